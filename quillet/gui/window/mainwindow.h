#pragma once

#include "app/codemodel.h"
#include "app/gradientdocument.h"
#include "app/historystore.h"
#include "app/pickhistory.h"
#include "gui/picker/screengrabber.h"
#include "gui/window/screencommands.h"
#include "gui/window/clipboardcommands.h"
#include "gui/window/gradientfilecommands.h"
#include "gui/window/statusbar.h"
#include "intake/imagelimit.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace quillet {
class StopCommands;
} // namespace quillet

// The program's one window. It builds the form (mainwindow.ui, whose
// widgets are members under their object names) and wires the parts that
// do the work: the status bar (quillet::StatusBar), the gradient's file
// commands (quillet::GradientFileCommands), the clipboard commands
// (quillet::ClipboardCommands), the stop commands (quillet::StopCommands),
// the remembered settings (quillet::Settings), the picker, the loupe, the
// history and the code table. What it decides itself is only what is the
// window's: its title, the current colour and where a stop comes from.
class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT

public:
    // The form, compiled in by uic.
    static constexpr auto UIFile = "mainwindow.ui";
    static constexpr auto IconFile = "brannock.ico";
    // The manual (Help > Manual), among the data files.
    static constexpr auto ManualFile = "manual.md";

    // Largest image to open, in megabytes as decoded.
    static constexpr int LargestImageMegabytes = int(quillet::LargestOpenedImageBytes >> 20);
    // How long noticeLabel says why a picture did not come in, in
    // milliseconds; what Copy copied; why a screen capture failed.
    static constexpr int UnreadableImageMessageTime = 8000;
    static constexpr int CopiedMessageTime = quillet::ClipboardCommands::CopiedMessageTime;
    static constexpr int CaptureFailedMessageTime = quillet::ScreenCommands::FailureNoticeTime;
    // How soon after a change the window's geometry is written.
    static constexpr int GeometryWriteDelay = 1000;
    // Grab Screen's waits (see quillet::ScreenGrabber).
    static constexpr int HiddenWindowSettleTime = quillet::ScreenGrabber::HiddenWindowSettleTime;
    static constexpr int HiddenWindowWaitLimit = quillet::ScreenGrabber::HiddenWindowWaitLimit;

    // Raises Qt's limit on decoded image size to LargestImageMegabytes, for
    // the whole process; done when the window is built.
    static void allowLargeImages();

    // Asks the user for an image file; an empty path means cancelled.
    using ImageFileChooser = std::function<QString()>;
    // Takes a picture of the screen that holds the window's centre.
    using ScreenCapturer = quillet::ScreenGrabber::Capturer;
    // Pick from Screen's pictures of every screen, and the desktop's own
    // picker where there are none (see quillet::ScreenPick).
    using ScreenPickCapturer = quillet::ScreenPick::Capturer;
    using DesktopPicker = quillet::ScreenCommands::DesktopPicker;

    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~MainWindow() override;

    // The parts the window wires, for whoever drives it without a user.
    quillet::GradientDocument *gradientDocument() const { return gradientEditor->document(); }
    quillet::GradientFileCommands *gradientFiles() const { return _gradientFiles; }
    quillet::ClipboardCommands *clipboardCommands() const { return _clipboard; }
    quillet::StatusBar *statusBarParts() const { return _statusBar; }
    CodeModel *codeModel() const { return _codeModel.get(); }
    quillet::PickHistory *pickHistoryModel() const { return _pickHistory.get(); }
    QUndoStack *undoStack() const { return gradientDocument()->undoStack(); }
    // The status bar's own widgets.
    QLabel *noticeLabel() const { return _statusBar->noticeLabel(); }
    QLabel *zoomLabel() const { return _statusBar->zoomLabel(); }
    QSpinBox *drawnStopCount() const { return _statusBar->drawnStopCount(); }
    QDoubleSpinBox *exposure() const { return _statusBar->exposure(); }
    QLabel *valuesLabel() const { return _statusBar->valuesLabel(); }

    // Replaces the Open dialog, so that the command runs without a user.
    void setImageFileChooser(ImageFileChooser chooser);
    // Replaces the screen capture, so that tests decide what it gives.
    void setScreenCapturer(ScreenCapturer capturer);
    void setScreenPickCapturer(ScreenPickCapturer capturer, DesktopPicker desktop);

    // Opens an image file into the picker as File > Open does; false, the
    // picture kept and the notice saying why, when it does not open.
    bool openImage(const QString &path);
    // Opens each file as the menus would: a gradient file (.qgrad) as the
    // document, after the question if the gradient is modified; anything
    // else as an image. The command line, drops and pastes of files.
    void openFiles(const QStringList &paths);
    // The pictures opened lately, newest first (File > Open Recent Picture).
    static QStringList recentPictures();

    // Shows a notice in noticeLabel for `milliseconds`, replacing any other.
    void showNotice(const QString &notice, int milliseconds);
    // The colour the swatch shows: the last pick, or a colour typed since.
    QColor currentColor() const { return _currentColor; }

public Q_SLOTS:
    void open();
    // Hides the window, waits until the window system has taken it off the
    // screen, captures the screen that held its centre, shows the window
    // again and puts the capture into the picker as Open does. A failure
    // leaves the picture and says why in the status bar.
    void grabScreen() { _screen->grabScreen(); }
    // Edit > Pick from Screen: hides the window, freezes every screen for
    // a pick (quillet::ScreenPick), and shows the window again with the
    // colour picked as the current one, or as it was after Escape.
    void pickFromScreen() { _screen->pickFromScreen(); }
    // The pick from the screen under way, if any.
    quillet::ScreenPick *screenPick() const { return _screen->screenPick(); }
    // The clipboard commands (quillet::ClipboardCommands).
    void copy() { _clipboard->copy(); }
    void paste() { _clipboard->paste(); }
    void quit();
    void about();
    // Lists every key of the window in a window of its own.
    void showKeyboardShortcuts();
    // Help > Manual (F1): the manual in a window of its own.
    void showManual();
    // Sets the double-clicked row's stop to the current colour, one
    // undoable change.
    void updateGradientViewWithColor(const QModelIndex &index);
    // Follows a colour typed into the code table with the swatch.
    void representationChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

protected:
    // A modified gradient is not closed without the question.
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void _wirePicker();
    void _wireHistory();
    void _wireCodeTable();
    void _wireGradient();
    void _wireViewChoices();
    void _wireUndo();
    void _wireRecentMenus();
    void _layOut();
    void _restoreSettings();
    void _updateTitle();
    void _updateValuesShown();
    // Says why the current colour did not become a stop.
    void _refusedPickAsStop();
    void _updatePickInformation(const QPointF &cursor, const QColor &color);
    void _showSwatch(const QColor &color);
    // A grab of the screen shown as Open shows a picture.
    void _showGrabbedScreen(const QImage &picture);
    void _fitToScreen();
    // The current colour as a stop takes it: typed, else picked.
    Color _currentColorAsStop() const;

    ImageFileChooser _chooseImageFile;
    quillet::StatusBar *_statusBar = nullptr;
    quillet::GradientFileCommands *_gradientFiles = nullptr;
    quillet::ClipboardCommands *_clipboard = nullptr;
    // The colour the current one is compared with (Ctrl+click in the history).
    std::optional<QColor> _comparedColor;
    quillet::StopCommands *_stopCommands = nullptr;
    // The code table's model: the picked or typed colour in its forms.
    std::unique_ptr<CodeModel> _codeModel;
    // The colours picked lately, shown by the pickHistory strip, and their
    // keeping between runs.
    std::unique_ptr<quillet::PickHistory> _pickHistory;
    std::unique_ptr<quillet::HistoryStore> _historyStore;
    // The title without the gradient's part: the form's, or it with the
    // image's path after Open.
    QString _imageTitle;
    quillet::ScreenCommands *_screen = nullptr;
    QTimer _geometryDelay;
    QColor _currentColor;
    // A colour typed into the code table since the last pick, as a stop.
    std::optional<Color> _typedStop;
    // The contrast of the current colour with the compared one, or why
    // there is none.
    void _showContrast();
};
