#pragma once

#include "ui_mainwindow.h"

#include <QMainWindow>

#include <functional>

// The program's one window: the picker, the colour swatch, the status-bar
// position display and the File/Edit/Help commands. Its widgets come from
// mainwindow.ui and are members of the window under their object names.
class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    // The form, compiled in by uic.
    static constexpr auto UIFile = "mainwindow.ui";
    static constexpr auto IconFile = "brannock.ico";

    // Asks the user for an image file; an empty path means cancelled.
    using ImageFileChooser = std::function<QString()>;

    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    // Replaces the Open dialog, so that Open can run without a user at hand.
    void setImageFileChooser(ImageFileChooser chooser);

    static QString positionMessage(const QPointF &cursor);

public Q_SLOTS:
    void open();
    void quit();
    void about();

private:
    void _updatePickInformation(const QPointF &cursor, const QColor &color);
    void _showPosition(const QPointF &cursor);

    ImageFileChooser _chooseImageFile;
};
