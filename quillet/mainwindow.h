#pragma once

#include "codemodel.h"
#include "colormapcode.h"
#include "gradientdocument.h"
#include "gradientexport.h"
#include "gradientimport.h"
#include "historystore.h"
#include "imagelimit.h"
#include "pickhistory.h"
#include "screencapture.h"
#include "screengrabber.h"
#include "ui_mainwindow.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The program's one window: the picker, the colour swatch, the loupe, the
// history of picks, the status-bar position display and the File/Edit/View/
// Help commands. Its widgets come from
// mainwindow.ui and are members of the window under their object names.
//
// It remembers between runs, in QSettings, the sizes of its splitters and the
// View menu's Keep Proportions and Decimals. What happened (a file that did
// not open, what Copy copied) is told in noticeLabel, a status-bar label the
// position display does not overwrite.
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
    // milliseconds.
    static constexpr int UnreadableImageMessageTime = 8000;
    // How long it says what Copy or the preview's menu copied.
    static constexpr int CopiedMessageTime = 4000;
    // How long it says why a screen capture failed.
    static constexpr int CaptureFailedMessageTime = 8000;
    // How long it says that Paste found nothing to take.
    static constexpr int NothingToPasteMessageTime = 8000;

    // Keys of the remembered choices.
    static constexpr auto SplitterSetting = "window/splitter";
    static constexpr auto SideSplitterSetting = "window/sideSplitter";
    static constexpr auto EditorSplitterSetting = "window/editorSplitter";
    static constexpr auto KeepProportionsSetting = "view/keepProportions";
    static constexpr auto DecimalsSetting = "view/decimals";
    static constexpr auto SampleSizeSetting = "view/sampleSize";
    static constexpr auto GeometrySetting = "window/geometry";
    static constexpr auto RecentGradientsSetting = "files/recentGradients";
    static constexpr auto RecentPicturesSetting = "files/recentPictures";
    static constexpr auto ImageFolderSetting = "files/imageFolder";
    static constexpr auto GradientFolderSetting = "files/gradientFolder";
    static constexpr auto ExportBandSetting = "files/exportBand";
    static constexpr auto MapLanguageSetting = "view/mapLanguage";
    static constexpr int MostRecentGradients = 8;
    static constexpr int MostRecentPictures = 8;
    // How soon after a change the window's geometry is written.
    static constexpr int GeometryWriteDelay = 1000;
    // Grab Screen's waits (see ScreenGrabber).
    static constexpr int HiddenWindowSettleTime = ScreenGrabber::HiddenWindowSettleTime;
    static constexpr int HiddenWindowWaitLimit = ScreenGrabber::HiddenWindowWaitLimit;

    // Raises Qt's limit on decoded image size to LargestImageMegabytes, for
    // the whole process; done when the window is built.
    static void allowLargeImages();

    // Asks the user for an image file; an empty path means cancelled.
    using ImageFileChooser = std::function<QString()>;
    // Asks the user for a gradient file to open (false) or save to (true);
    // an empty path means cancelled.
    using GradientFileChooser = std::function<QString(bool save)>;
    // Asks whether to save a modified gradient before it is set aside:
    // Save, Discard or Cancel.
    using SaveQuestion = std::function<QMessageBox::StandardButton()>;
    // Asks where to export the gradient and under which spacing and mix; an
    // empty path means cancelled.
    struct GradientExport {
        QString path;
        GradientWeight weight = GradientWeight::Unweighted;
        GradientMix mix = GradientMix::RGB;
    };
    using GradientExportChooser = std::function<GradientExport()>;
    // Takes a picture of the screen that holds the window's centre.
    using ScreenCapturer = ScreenGrabber::Capturer;

    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~MainWindow() override;

    // Replace the dialogs and the question, so that the commands can run
    // without a user at hand.
    void setImageFileChooser(ImageFileChooser chooser);
    void setGradientFileChooser(GradientFileChooser chooser);
    void setSaveQuestion(SaveQuestion question);
    void setGradientExportChooser(GradientExportChooser chooser);

    // Opens a gradient file as the document, or saves the document to one:
    // no dialog and no question. A refusal is shown as the menus show it
    // and gives false, everything unchanged.
    bool openGradient(const QString &path);
    bool saveGradient(const QString &path);
    // Takes another program's gradient (GIMP gradient or palette, CSS, SVG)
    // as the stops, one undoable change; a refusal as openGradient's.
    bool importGradient(const QString &path);
    // Writes the gradient for another program, the format by the path's
    // extension (.ggr, .gpl, .css, .svg), under one spacing and mix.
    bool exportGradient(const QString &path, GradientWeight weight, GradientMix mix);
    QUndoStack *undoStack();
    // Opens an image file into the picker as File > Open does.
    bool openImage(const QString &path);
    // Opens each file as the menus would: a gradient file (.qgrad) as the
    // document, after the question if the gradient is modified; anything
    // else as an image. The command line, drops and pastes of files.
    void openFiles(const QStringList &paths);

    // The gradient being edited.
    std::unique_ptr<GradientDocument> _gradientDocument;
    // Keeps _pickHistory between runs.
    std::unique_ptr<HistoryStore> _historyStore;
    // The gradient files opened or saved lately, newest first.
    static QStringList recentGradients();
    // The pictures opened lately, newest first (File > Open Recent Picture).
    static QStringList recentPictures();
    // Replaces the screen capture, so that tests decide what it gives.
    void setScreenCapturer(ScreenCapturer capturer);
    // The capture Grab Screen takes by default: through the desktop portal
    // on Wayland, else Qt's grab of the screen, and the portal where that
    // grab gives nothing.
    static quillet::ScreenCapture captureScreenOrPortal(QScreen *screen);

    static QString positionMessage(const QPointF &cursor);
    // "400 %": the zoom as the status bar shows it.
    static QString zoomMessage(double zoom);

    // Shows a notice in noticeLabel for `milliseconds`, replacing any other.
    void showNotice(const QString &notice, int milliseconds);

    // Permanent status-bar labels: notices, and the zoom while zoomed.
    QLabel *noticeLabel = nullptr;
    QLabel *zoomLabel = nullptr;
    // How many stops Draw Gradient samples: the gradient's count until the
    // user sets another.
    QSpinBox *drawnStopCount = nullptr;
    // The exposure float pictures show at, in stops; which values the code
    // forms give.
    QDoubleSpinBox *exposure = nullptr;
    QLabel *valuesLabel = nullptr;
    static constexpr double ExposureStep = 1.0 / 3.0;

    // The code table's model: the picked or typed colour in its nine forms.
    std::unique_ptr<CodeModel> _codeModel;
    // The colours picked lately, shown by the pickHistory strip.
    std::unique_ptr<PickHistory> _pickHistory;

    // The copy selector's colour-map entries 9..14: per spacing, the Oklab
    // mix before the RGB mix.
    struct CopiedColorMap {
        GradientWeight weight;
        GradientMix mix;
    };
    static constexpr int CodeFormEntries = 9;
    // "Copy as": the first nine code forms, the six colour maps, then the
    // code forms added after them (HLSL's constructors), each keeping its
    // place. The code table's row of an entry, or -1 for a map; the entry
    // of a row.
    static int codeRowOfEntry(int entry);
    static int entryOfCodeRow(int row);
    // "GLSL", "HLSL", "WGSL", "C", "Python".
    static QString mapLanguageName(quillet::CodeLanguage language);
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
    void newGradient();
    void openGradientFile();
    // Saves to the document's file, or asks for one; false when cancelled
    // or refused.
    bool saveGradientFile();
    bool saveGradientFileAs();
    // Hides the window, waits until the window system has taken it off the
    // screen, captures the screen that held its centre, shows the window
    // again and puts the capture into the picker as Open does. A failure
    // leaves the picture and says why in the status bar. Does nothing while
    // a capture is under way.
    void grabScreen();
    // Puts the copy selector's target on the clipboard as plain text: a code
    // form of the current colour, or a colour map of the edited gradient as a
    // GLSL function, fitted afresh.
    void copy();
    // Puts one of the edited gradient's maps on the clipboard as a GLSL
    // function with a new random suffix: the polynomial (as Copy writes it),
    // the cyclic map or the exact gradient; the status bar says which.
    void copyMap(GradientWeight weight, GradientMix mix, quillet::MapForm form);
    // Takes, in this order, an image, then (independently) HTML holding an
    // image from the clipboard into the picker; without either, a text that
    // one of the code forms reads as a valid colour, which becomes the code
    // table's colour as if typed there. With nothing usable, or when a
    // picture does not read, noticeLabel says so.
    void paste();
    // Takes a gradient in any text Import Gradient reads (CSS, SVG, GIMP)
    // from the clipboard as the stops, one undoable change; noticeLabel says
    // what came in or why nothing did.
    void pasteGradient();
    // The gradient as CSS (unweighted stops, RGB mix) on the clipboard.
    void copyGradient();
    // Asks for a file and a spacing and mix, then exports.
    void exportGradientFile();
    void quit();
    void about();
    // Lists every key of the window in a window of its own.
    void showKeyboardShortcuts();
    // Help > Manual (F1): the manual in a window of its own.
    void showManual();
    // The colour the swatch shows: the last pick, or a colour typed since.
    QColor currentColor() const;
    // Sets the double-clicked row's stop to the last picked colour; the editor
    // and its preview then take the model's new gradient and maps.
    void updateGradientViewWithColor(const QModelIndex &index);
    // Follows a colour typed into the code table with the swatch.
    void representationChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles);

protected:
    // A modified gradient is not closed without the question.
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Whether the document may be set aside: unmodified, saved, or
    // discarded by the user.
    bool _maySetGradientAside();
    // The document's gradient everywhere: table, editor, preview, actions,
    // title.
    void _showGradient();
    // Stops shown in the table and the preview without changing the
    // document: a drawing under way.
    void _showStops(const std::vector<Color> &stops);
    // An imported or pasted gradient as the stops, or why not; false then.
    bool _takeGradient(const quillet::ImportResult &result, const QString &from, const QString &commandText);
    void _updateStopActions();
    void _updateTitle();
    // The exposure box and the values label follow the picture and Linear
    // Values.
    void _updateValuesShown();
    // Says why the pick did not become a stop.
    void _refusedPickAsStop();
    int _currentStop() const;
    void _changeStop(const std::function<bool(int row)> &change, int rowAfter);
    void _restoreSettings();
    void _rememberGradientFile(const QString &path);
    // A recent files menu: an entry a file, opened by `open`; a file gone
    // is taken off, and said to be.
    void _fillRecentMenu(QMenu *menu, const char *key, int capacity, const QString &kind,
                         const std::function<void(const QString &)> &open);
    void _followCopySelection();
    void _selectCopiedRow();
    void _updatePickInformation(const QPointF &cursor, const QColor &color);
    void _showPosition(const QPointF &cursor);
    void _showSwatch(const QColor &color);
    void _fitToScreen();
    // View > Map Language: the map entries of "Copy as", the band menu and
    // Copy write colour maps in this language.
    void _setMapLanguage(quillet::CodeLanguage language);
    std::array<std::pair<QAction *, quillet::CodeLanguage>, 5> _mapLanguageActions() const;
    // A colour map of the gradient in the map language, named `name`.
    QString _mapCode(GradientWeight weight, GradientMix mix, quillet::MapForm form, const QString &name,
                     const QString &slug) const;
    // A colour as text into the code table: true when some form read it.
    bool _takeColorText(const QString &text);
    // The current colour as a stop takes it: typed, else picked.
    Color _currentColorAsStop() const;
    // The name an exported gradient carries.
    QString _exportedName() const;

    ImageFileChooser _chooseImageFile;
    GradientFileChooser _chooseGradientFile;
    SaveQuestion _askToSave;
    GradientExportChooser _chooseExport;
    // The user set drawnStopCount: it no longer follows the gradient.
    bool _drawnStopCountChosen = false;
    // The title without the gradient's part: the form's, or it with the
    // image's path after Open.
    QString _imageTitle;
    ScreenGrabber _screenGrabber;
    QTimer *_noticeTimer = nullptr;
    QTimer _geometryDelay;
    QColor _currentColor;
    quillet::CodeLanguage _mapLanguage = quillet::CodeLanguage::GLSL;
    // A colour typed into the code table since the last pick, as a stop.
    std::optional<Color> _typedStop;
    QMenu *_recentGradientsMenu = nullptr;
};
