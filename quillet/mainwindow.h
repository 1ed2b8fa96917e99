#pragma once

#include "codemodel.h"
#include "ui_mainwindow.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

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

    // Largest image to open, in megabytes as decoded.
    static constexpr int LargestImageMegabytes = 1024;
    // How long the status bar says why a file did not open, in milliseconds.
    static constexpr int UnreadableImageMessageTime = 8000;

    // Raises Qt's limit on decoded image size to LargestImageMegabytes, for
    // the whole process; done when the window is built.
    static void allowLargeImages();

    // Asks the user for an image file; an empty path means cancelled.
    using ImageFileChooser = std::function<QString()>;

    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~MainWindow() override;

    // Replaces the Open dialog, so that Open can run without a user at hand.
    void setImageFileChooser(ImageFileChooser chooser);

    static QString positionMessage(const QPointF &cursor);

    // The code table's model: the picked or typed colour in its nine forms.
    std::unique_ptr<CodeModel> _codeModel;

    // The copy selector's colour-map entries 9..14: per spacing, the Oklab
    // mix before the RGB mix.
    struct CopiedColorMap {
        GradientWeight weight;
        GradientMix mix;
    };
    static constexpr int CodeFormEntries = 9;
    static constexpr std::array<CopiedColorMap, 6> CopiedColorMaps{{
        {GradientWeight::Unweighted, GradientMix::Oklab},
        {GradientWeight::Unweighted, GradientMix::RGB},
        {GradientWeight::RGB, GradientMix::Oklab},
        {GradientWeight::RGB, GradientMix::RGB},
        {GradientWeight::Oklab, GradientMix::Oklab},
        {GradientWeight::Oklab, GradientMix::RGB},
    }};

public Q_SLOTS:
    void open();
    // Puts the copy selector's target on the clipboard as plain text: a code
    // form of the current colour, or a colour map of the edited gradient as a
    // GLSL function, fitted afresh.
    void copy();
    // Takes an image, then (independently) HTML from the clipboard into the
    // picker; text, links and file names are not used.
    void paste();
    void quit();
    void about();
    // Sets the double-clicked row's stop to the last picked colour; the editor
    // and its preview then take the model's new gradient and maps.
    void updateGradientViewWithColor(const QModelIndex &index);
    // Follows a colour typed into the code table with the swatch.
    void representationChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles);

private:
    void _updatePickInformation(const QPointF &cursor, const QColor &color);
    void _showPosition(const QPointF &cursor);
    void _showSwatch(const QColor &color);

    ImageFileChooser _chooseImageFile;
};
