/*
 * Joins the picker, the code table, the pick history and the gradient editor into one window and
 * carries out its menu commands. A picked or typed colour becomes the current colour, which fills
 * the swatch and the history and is what the insert and replace commands take as a stop. The stop
 * commands change the gradient document; its stopsChanged signal then refreshes table, editor and
 * preview. Commands that would put an edited gradient aside go through _maySetGradientAside first.
 * The constructor makes the objects, then the connections, then reads the remembered choices back
 * from QSettings, so that these reach receivers already connected.
 */
#include "mainwindow.h"

#include "colormapcode.h"
#include "colormaptext.h"
#include "editkeys.h"
#include "imagelimit.h"
#include "imagesample.h"
#include "keyboardshortcuts.h"
#include "numberformat.h"
#include "pictureintake.h"
#include "recentfiles.h"
#include "windowfit.h"
#include "programdirectory.h"
#include "savedfile.h"

#include <QActionGroup>
#include <QClipboard>
#include <QMenu>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QVBoxLayout>
#include <QTextBrowser>
#include <QDialogButtonBox>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>

namespace {

// The folder a dialog last took a file from, else the home folder.
QString lastFolder(const char *key)
{
    const QString folder = QSettings().value(QString::fromLatin1(key)).toString();
    // An unset key gives an empty string, and QDir takes an empty path for the current directory,
    // which exists. Emptiness is therefore tested apart, and a folder deleted since the last run
    // falls back to the home folder too.
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

QString chooseImageFileWithDialog()
{
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open image..."),
                                                      lastFolder(MainWindow::ImageFolderSetting),
                                                      quillet::openablePictureFilters().join(QStringLiteral(";;")));
    // Cancelling gives an empty path and leaves the remembered folder as it was.
    if (!path.isEmpty())
        QSettings().setValue(QString::fromLatin1(MainWindow::ImageFolderSetting), QFileInfo(path).absolutePath());
    return path;
}

// One chooser for both directions, told apart by `save`. It reads the remembered folder but does
// not write it: that happens in _rememberGradientFile, once a file has really been opened or
// saved, so a refused file does not move the next dialog.
QString chooseGradientFileWithDialog(bool save)
{
    const QString folder = lastFolder(MainWindow::GradientFolderSetting);
    if (save)
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Gradient"), folder,
                                            QStringLiteral("Quillet gradients (*.qgrad)"));
    // Import uses this dialog as well as Open, so the first filter lists the other programs'
    // formats beside the program's own.
    return QFileDialog::getOpenFileName(
        nullptr, QStringLiteral("Open Gradient"), folder,
        QStringLiteral("Gradients (*.qgrad *.ggr *.gpl *.css *.svg);;Quillet gradients (*.qgrad);;GIMP gradients and "
                       "palettes (*.ggr *.gpl);;CSS and SVG (*.css *.svg);;All files (*)"));
}

// The six spacings and mixes in the copy selector's order, the default
// (unweighted stops, RGB mix) chosen; then the file, its format by the
// filter unless the name says.
MainWindow::GradientExport chooseExportWithDialogs(QWidget *window)
{
    QStringList bands;
    for (const auto &map : MainWindow::CopiedColorMaps)
        bands << quillet::colorMapTitle(map.weight, map.mix);
    bool ok = false;
    // The band chosen last time, at first unweighted stops with the RGB mix.
    const int last = std::clamp(QSettings().value(QString::fromLatin1(MainWindow::ExportBandSetting), 1).toInt(), 0,
                                int(bands.size()) - 1);
    // The list cannot be edited, so the answer is one of `bands`. `ok` turns false on cancel.
    const QString band = QInputDialog::getItem(window, QStringLiteral("Export Gradient"),
                                               QStringLiteral("Spacing and mix of the exported gradient:"), bands,
                                               last, false, &ok);
    // The empty path of a default GradientExport is the sign for "nothing chosen" that
    // exportGradientFile tests.
    if (!ok)
        return {};
    // indexOf gives -1 for a text that is not in the list; raised to 0 it still indexes the array
    // of maps.
    const qsizetype index = std::max<qsizetype>(0, bands.indexOf(band));
    // Written as soon as the band is chosen, so it is remembered even when the file dialog that
    // follows is cancelled.
    QSettings().setValue(QString::fromLatin1(MainWindow::ExportBandSetting), int(index));
    const auto chosen = MainWindow::CopiedColorMaps[std::size_t(index)];
    const QStringList filters{QStringLiteral("GIMP gradient (*.ggr)"), QStringLiteral("GIMP palette (*.gpl)"),
                              QStringLiteral("CSS (*.css)"), QStringLiteral("SVG (*.svg)")};
    QString filter = filters.front();
    QString path = QFileDialog::getSaveFileName(window, QStringLiteral("Export Gradient"),
                                                lastFolder(MainWindow::GradientFolderSetting),
                                                filters.join(QStringLiteral(";;")), &filter);
    // A name typed without a suffix takes the one of the chosen filter. "GIMP gradient (*.ggr)"
    // after its first "." is "ggr)", and without the bracket "ggr", so "sunset" becomes
    // "sunset.ggr". This rests on each filter naming a single pattern.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + filter.section(u'.', 1).chopped(1);
    return {path, chosen.weight, chosen.mix};
}

QMessageBox::StandardButton askToSaveWithDialog(QWidget *window)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillet"),
                    QStringLiteral("The gradient has changes that are not saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setInformativeText(QStringLiteral("Save them first?"));
    box.setDefaultButton(QMessageBox::Save);
    // Blocks until answered. Escape counts as Cancel, the button with the reject role, so leaving
    // the question unanswered never discards the changes.
    return QMessageBox::StandardButton(box.exec());
}

// Says why a gradient file was refused, in the window, without waiting.
void showRefusal(QWidget *window, const QString &title, const QString &text)
{
    // On the heap, since open() returns at once and the box has to outlive this call;
    // WA_DeleteOnClose frees it when the user closes it.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("gradientRefusal"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QIcon programIcon()
{
    // A missing icon file gives a null icon, and with it Qt's default.
    return QIcon(quillet::programFile(QString::fromLatin1(MainWindow::IconFile)));
}

// "Unsupported image format" as the middle of a sentence.
QString lowerFirst(QString text)
{
    // A capital as second letter marks an abbreviation, which keeps its case: "HTTP error" stays,
    // while "Unsupported image format" becomes "unsupported image format". Empty text comes back
    // as it is, since there is no first letter to touch.
    if (!text.isEmpty() && !(text.size() > 1 && text[1].isUpper()))
        text[0] = text[0].toLower();
    return text;
}

QString setting(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

// Builds the window in an order that matters: setupUi first, for the widgets and actions that the
// rest uses, then each model before its connections, and the remembered settings near the end. The
// dialogs are held as functions, so that the setters further down can put others in their place.
MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , _chooseImageFile(chooseImageFileWithDialog)
    , _chooseGradientFile(chooseGradientFileWithDialog)
    , _askToSave([this] { return askToSaveWithDialog(this); })
    , _chooseExport([this] { return chooseExportWithDialogs(this); })
{
    // The limit belongs to the whole process, not to one reader, so it is set once before the
    // window can open a picture.
    allowLargeImages();
    setupUi(this);
    setWindowIcon(programIcon());

    // The form cannot name the platform's standard keys, only fixed ones.
    actionOpen->setShortcuts(QKeySequence::Open);
    actionQuit->setShortcuts(QKeySequence::Quit);
    // Some platforms name no Quit key (Windows, Qt's offscreen platform).
    if (actionQuit->shortcuts().isEmpty())
        actionQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    actionCopy->setShortcuts(QKeySequence::Copy);
    actionPaste->setShortcuts(QKeySequence::Paste);
    // Ctrl++ takes Shift on keyboards where + shares its key with =; Ctrl+=
    // is the same key unshifted.
    QList<QKeySequence> zoomIn = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    // The platform's own keys stay in front; an extra one is added where it is missing, so the
    // action never lists a sequence twice.
    for (const QKeySequence &extra : {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        if (!zoomIn.contains(extra))
            zoomIn.append(extra);
    actionZoomIn->setShortcuts(zoomIn);
    actionZoomOut->setShortcuts(QKeySequence::ZoomOut);
    // As with Quit, a platform that names no key for this gets a fixed one, or the command would
    // have no key at all.
    if (actionZoomOut->shortcuts().isEmpty())
        actionZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    actionManual->setShortcuts(QKeySequence::HelpContents);

    // Notices and the zoom stay where the position display cannot
    // overwrite them.
    noticeLabel = new QLabel(statusBar());
    noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    statusBar()->addPermanentWidget(noticeLabel);
    zoomLabel = new QLabel(statusBar());
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->setToolTip(QStringLiteral("The picker's zoom"));
    zoomLabel->hide();
    statusBar()->addPermanentWidget(zoomLabel);
    _noticeTimer = new QTimer(this);
    _noticeTimer->setObjectName(QStringLiteral("noticeTimer"));
    _noticeTimer->setSingleShot(true);
    connect(_noticeTimer, &QTimer::timeout, noticeLabel, &QLabel::clear);
    // At a zoom of exactly 1.0 the label hides again, so it takes room in the status bar just
    // while it has something to tell.
    connect(picker, &PickableColorLabel::zoomChanged, this, [this](double zoom) {
        zoomLabel->setText(zoomMessage(zoom));
        zoomLabel->setVisible(zoom != 1.0);
    });
    // Dropped files go the same way as files pasted from a file manager: openFiles tells gradients
    // from pictures.
    connect(picker, &PickableColorLabel::filesDropped, this, &MainWindow::openFiles);
    connect(picker, &PickableColorLabel::dropFailed, this,
            [this](const QString &notice) { showNotice(notice, UnreadableImageMessageTime); });

    connect(picker, &PickableColorLabel::hovered, this, &MainWindow::_showPosition);
    connect(picker, &PickableColorLabel::picked, this, &MainWindow::_updatePickInformation);
    connect(actionOpen, &QAction::triggered, this, &MainWindow::open);
    connect(actionGrabScreen, &QAction::triggered, this, &MainWindow::grabScreen);
    connect(actionQuit, &QAction::triggered, this, &MainWindow::quit);
    connect(actionAbout, &QAction::triggered, this, &MainWindow::about);
    connect(actionManual, &QAction::triggered, this, &MainWindow::showManual);
    connect(actionKeyboardShortcuts, &QAction::triggered, this, &MainWindow::showKeyboardShortcuts);
    connect(actionCopy, &QAction::triggered, this, &MainWindow::copy);
    connect(actionPaste, &QAction::triggered, this, &MainWindow::paste);
    connect(gradientEditor, &GradientEditor::doubleClicked, this, &MainWindow::updateGradientViewWithColor);
    connect(gradientEditor->gradientPreview, &GradientPreview::copyRequested, this, &MainWindow::copyMap);
    connect(actionZoomIn, &QAction::triggered, picker, &PickableColorLabel::zoomIn);
    connect(actionZoomOut, &QAction::triggered, picker, &PickableColorLabel::zoomOut);
    connect(actionFit, &QAction::triggered, picker, &PickableColorLabel::fit);
    // One sample size at a time; a choice of the running program only.
    auto *samples = new QActionGroup(this);
    const std::pair<QAction *, int> sampleSizes[] = {
        {actionSamplePoint, 1}, {actionSample3, 3}, {actionSample5, 5}, {actionSample9, 9}};
    for (const auto &[action, size] : sampleSizes) {
        samples->addAction(action);
        // triggered follows a choice by the user and not setChecked, so _restoreSettings has to
        // hand the remembered size to the picker itself. The lambda keeps its own copy of the
        // size, as the loop variable is gone by the time the action runs.
        connect(action, &QAction::triggered, picker, [this, size = size] {
            picker->setSampleSize(size);
            QSettings().setValue(setting(SampleSizeSetting), size);
        });
    }

    // Choices take effect however they are made; only the user's are
    // written back, so a start with the remembered ones writes nothing.
    connect(actionKeepProportions, &QAction::toggled, picker, &PickableColorLabel::setKeepProportions);
    connect(actionKeepProportions, &QAction::triggered, this,
            [](bool keep) { QSettings().setValue(setting(KeepProportionsSetting), keep); });

    loupe->follow(picker);

    // Finished picks go into the history, and a walk with the arrow keys as
    // one entry; a colour chosen there is picked again, and so moves to its
    // front. The strip marks the colour picked now.
    _pickHistory = std::make_unique<PickHistory>();
    // The window owns the history and the strip merely points to it. The destructor takes the
    // pointer back before the history goes.
    pickHistory->setHistory(_pickHistory.get());
    // A float pick goes into the history with its values.
    const auto pickedValues = [this] { return picker->pickedLinear() ? std::optional(picker->pickedValue()) : std::nullopt; };
    connect(picker, &PickableColorLabel::pickFinished, this,
            [this, pickedValues](const QColor &color) { _pickHistory->add(color, pickedValues()); });
    connect(picker, &PickableColorLabel::stepPicked, this,
            [this, pickedValues](const QColor &color) { _pickHistory->addStep(color, pickedValues()); });
    connect(picker, &PickableColorLabel::stepsInterrupted, _pickHistory.get(), &PickHistory::endRun);
    connect(picker, &PickableColorLabel::pickResampled, this, [this, pickedValues](const QColor &before, const QColor &after) {
        _pickHistory->replace(before, after, pickedValues());
    });
    connect(picker, &PickableColorLabel::picked, pickHistory,
            [this](const QPointF &, const QColor &color) { pickHistory->setCurrentColor(color); });
    connect(pickHistory, &PickHistoryStrip::chosenAt, this, [this](int index) {
        // Local copies, because the pick made below goes back into the history and can reorder it
        // while these entries are still in use.
        const QList<QColor> colors = _pickHistory->colors();
        const QList<std::optional<Color>> values = _pickHistory->values();
        // An index that no longer fits the list is ignored rather than read out of bounds.
        if (index < 0 || index >= colors.size())
            return;
        // An entry stored with float values is picked again with them; its display colour alone
        // could not bring them back.
        if (values[index])
            picker->pickValues(colors[index], *values[index]);
        else
            picker->pickColor(colors[index]);
    });
    connect(actionClearHistory, &QAction::triggered, _pickHistory.get(), &PickHistory::clear);
    // The store works on the history object made above, so it comes after it here and goes before
    // it in the destructor.
    _historyStore = std::make_unique<HistoryStore>(*_pickHistory, HistoryStore::defaultPath());
    _historyStore->load();

    _codeModel = std::make_unique<CodeModel>();
    connect(_codeModel.get(), &QAbstractItemModel::dataChanged, this, &MainWindow::representationChanged);
    // The refused text is flattened to one line and cut to 80 characters, so that a long paste
    // cannot stretch the status bar.
    connect(_codeModel.get(), &CodeModel::refused, this, [this](const QString &text) {
        showNotice(QStringLiteral("Not a colour in any code form or in CSS: %1").arg(text.simplified().left(80)),
                   UnreadableImageMessageTime);
    });
    codeView->setModel(_codeModel.get());
    // Once only: later colours keep the widths, so the table does not jump.
    codeView->resizeColumnsToContents();
    // However small the window, the code table keeps its Value column whole
    // and three rows: the picture gives up its room first.
    const int frame = 2 * codeView->frameWidth();
    // Row header, all columns, both frame edges and a vertical scroll bar: even with the bar
    // showing, the columns fit without scrolling sideways.
    codeView->setMinimumWidth(codeView->verticalHeader()->sizeHint().width() + codeView->horizontalHeader()->length() + frame
                              + codeView->verticalScrollBar()->sizeHint().width());
    codeView->setMinimumHeight(codeView->horizontalHeader()->sizeHint().height() + 3 * codeView->verticalHeader()->defaultSectionSize()
                               + frame);
    editColumnOnKeys(codeView, CodeModel::ValueColumn);
    // Has to follow setModel, which gives the view a new selection model; a connection to the one
    // before would hear nothing.
    _followCopySelection();

    // The fraction forms' decimals, one count at a time.
    auto *decimals = new QActionGroup(this);
    const std::pair<QAction *, int> decimalCounts[] = {
        {actionDecimals2, 2}, {actionDecimals3, 3}, {actionDecimals4, 4}, {actionDecimals5, 5}};
    for (const auto &[action, count] : decimalCounts) {
        decimals->addAction(action);
        // toggled follows each change of the checked state, those made by _restoreSettings
        // included, so a remembered count reaches both models here. The action being switched off
        // fires too, hence the test of `on`.
        connect(action, &QAction::toggled, this, [this, count = count](bool on) {
            if (on) {
                _codeModel->setDecimals(count);
                gradientEditor->_gradientModel->setDecimals(count);
            }
        });
        // triggered leaves out changes made by code, so the settings are written just for the
        // user's own choice.
        connect(action, &QAction::triggered, this,
                [count = count] { QSettings().setValue(setting(DecimalsSetting), count); });
    }

    // The form's title is the picture's part of the window title until a file is opened;
    // _updateTitle puts the gradient's name behind it.
    _imageTitle = windowTitle();
    // The document starts with the stops the editor already shows, so both agree before the first
    // change.
    _gradientDocument = std::make_unique<GradientDocument>(gradientEditor->_gradient._colors);
    // The stop commands further down change nothing but the document; what the editor shows
    // follows from this signal. A change that went round the document would be lost at the next
    // refresh and could not be undone.
    connect(_gradientDocument.get(), &GradientDocument::stopsChanged, this, &MainWindow::_showGradient);
    connect(_gradientDocument.get(), &GradientDocument::fileChanged, this, &MainWindow::_updateTitle);
    connect(actionNewGradient, &QAction::triggered, this, &MainWindow::newGradient);
    connect(actionOpenGradient, &QAction::triggered, this, &MainWindow::openGradientFile);
    connect(actionSaveGradient, &QAction::triggered, this, &MainWindow::saveGradientFile);
    connect(actionSaveGradientAs, &QAction::triggered, this, &MainWindow::saveGradientFileAs);
    // Import asks about unsaved changes later than Open does: importGradient puts the question
    // once the file has proved readable.
    connect(actionImportGradient, &QAction::triggered, this, [this] {
        const QString path = _chooseGradientFile(false);
        if (!path.isEmpty())
            importGradient(path);
    });
    connect(actionExportGradient, &QAction::triggered, this, &MainWindow::exportGradientFile);
    connect(actionPasteGradient, &QAction::triggered, this, &MainWindow::pasteGradient);
    connect(actionCopyGradient, &QAction::triggered, this, &MainWindow::copyGradient);

    // Draw Gradient: the mode and the count of its stops, beside each other
    // in the status bar. A drawing shows live without touching the
    // document, and becomes one command at its end.
    auto *drawButton = new QToolButton(statusBar());
    drawButton->setDefaultAction(actionDrawGradient);
    drawButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    drawnStopCount = new QSpinBox(statusBar());
    drawnStopCount->setObjectName(QStringLiteral("drawnStopCount"));
    drawnStopCount->setRange(GradientDocument::MinimumStops, GradientDocument::MaximumStops);
    drawnStopCount->setSuffix(QStringLiteral(" stops"));
    drawnStopCount->setToolTip(QStringLiteral("How many stops Draw Gradient samples along its line"));
    drawnStopCount->setValue(int(_gradientDocument->stops().size()));
    statusBar()->insertPermanentWidget(0, drawButton);
    statusBar()->insertPermanentWidget(1, drawnStopCount);
    // The value was set before valueChanged is connected below, so the picker is told once by
    // hand.
    picker->setDrawnStopCount(drawnStopCount->value());
    // _drawnStopCountChosen records that the count is the user's. Until it is set, _showGradient
    // keeps the box at the number of stops the gradient has.
    connect(drawnStopCount, &QSpinBox::valueChanged, this, [this](int count) {
        picker->setDrawnStopCount(count);
        // valueChanged follows changes made by code as well; the focus tells the user's own
        // changes, such as the arrow buttons, from those.
        if (drawnStopCount->hasFocus())
            _drawnStopCountChosen = true;
    });
    // Enter, or leaving the box, also settles the count as the user's, even when the number is the
    // same as before.
    connect(drawnStopCount, &QAbstractSpinBox::editingFinished, this, [this] { _drawnStopCountChosen = true; });
    connect(actionDrawGradient, &QAction::toggled, picker, &PickableColorLabel::setDrawsGradient);
    // A preview while the line is being drawn. With fewer stops than a gradient may have, the
    // gradient shown last stays.
    connect(picker, &PickableColorLabel::gradientDrawing, this, [this](const std::vector<Color> &stops) {
        if (stops.size() >= std::size_t(GradientDocument::MinimumStops))
            _showStops(stops);
    });
    // The document was not touched during the drawing, so showing it again is all it takes to
    // remove the preview.
    connect(picker, &PickableColorLabel::gradientDrawingCancelled, this, &MainWindow::_showGradient);
    connect(picker, &PickableColorLabel::gradientDrawingRefused, this, [this](const QString &why) {
        _showGradient();
        showNotice(QStringLiteral("Draw Gradient: %1").arg(why), UnreadableImageMessageTime);
    });
    // If the document does not take the stops, the preview would stay in the editor although no
    // gradient holds it; showing the document again removes it.
    connect(picker, &PickableColorLabel::gradientDrawn, this, [this](const std::vector<Color> &stops) {
        if (!_gradientDocument->replaceStops(stops, QStringLiteral("Draw Gradient")))
            _showGradient();
    });

    // Exposure and Linear Values: how float pictures show, and which values
    // the fraction forms give.
    exposure = new QDoubleSpinBox(statusBar());
    exposure->setObjectName(QStringLiteral("exposure"));
    exposure->setRange(-10.0, 10.0);
    exposure->setSingleStep(ExposureStep);
    exposure->setDecimals(2);
    exposure->setPrefix(QStringLiteral("Exposure "));
    exposure->setToolTip(QStringLiteral("The exposure a float picture is shown at, in stops; its values stay as they are"));
    valuesLabel = new QLabel(statusBar());
    valuesLabel->setObjectName(QStringLiteral("valuesLabel"));
    statusBar()->insertPermanentWidget(0, valuesLabel);
    statusBar()->insertPermanentWidget(1, exposure);
    // The box shows two decimals; the exposure is the nearest third of a
    // stop, so that three steps make a whole one.
    const auto thirds = [](double stops) { return std::round(stops * 3.0) / 3.0; };
    // The box gives two decimals and the picker gets thirds: 0.33 becomes round(0.99) / 3 = 1/3,
    // and 0.67 becomes round(2.01) / 3 = 2/3.
    connect(exposure, &QDoubleSpinBox::valueChanged, picker, [this, thirds](double stops) { picker->setExposure(thirds(stops)); });
    // The language colour maps are copied in, one at a time.
    auto *mapLanguages = new QActionGroup(this);
    for (const auto &[action, language] : _mapLanguageActions()) {
        mapLanguages->addAction(action);
        connect(action, &QAction::triggered, this, [this, language = language] {
            _setMapLanguage(language);
            QSettings().setValue(setting(MapLanguageSetting), int(language));
        });
    }
    // setValue rounds to the box's two decimals, so 2/3 is kept as 0.67. Putting each step back on
    // the nearest third stops that rounding from adding up over many steps; at the ends of the
    // range the box holds the value itself.
    connect(actionExposureUp, &QAction::triggered, this, [this, thirds] { exposure->setValue(thirds(exposure->value() + ExposureStep)); });
    connect(actionExposureDown, &QAction::triggered, this,
            [this, thirds] { exposure->setValue(thirds(exposure->value() - ExposureStep)); });
    connect(actionExposureReset, &QAction::triggered, this, [this] { exposure->setValue(0.0); });
    // The code table and the gradient table switch together, so that the same colour never reads
    // as linear in one and as sRGB in the other.
    connect(actionLinearValues, &QAction::toggled, this, [this](bool on) {
        _codeModel->setLinearValues(on);
        gradientEditor->_gradientModel->setLinearValues(on);
        _updateValuesShown();
    });
    connect(picker, &PickableColorLabel::imageChanged, this, &MainWindow::_updateValuesShown);
    // imageChanged tells of later pictures; the state at the start is set by hand.
    _updateValuesShown();

    actionOpenGradient->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    actionSaveGradient->setShortcuts(QKeySequence::Save);
    if (actionSaveGradient->shortcuts().isEmpty())
        actionSaveGradient->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actionSaveGradientAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    // Undo and Redo name the change they undo or redo.
    QUndoStack *stack = _gradientDocument->undoStack();
    actionUndo->setShortcuts(QKeySequence::Undo);
    if (actionUndo->shortcuts().isEmpty())
        actionUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    actionRedo->setShortcuts(QKeySequence::Redo);
    if (actionRedo->shortcuts().isEmpty())
        actionRedo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(actionUndo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(actionRedo, &QAction::triggered, stack, &QUndoStack::redo);
    // Brings both actions in line with the stack. The stack announces its index and its two "can"
    // states by separate signals, so all three lead here. The names come from the command: after a
    // drawing, Undo reads "Undo Draw Gradient".
    const auto followStack = [this, stack] {
        actionUndo->setEnabled(stack->canUndo());
        actionUndo->setText(stack->canUndo() ? QStringLiteral("Undo %1").arg(stack->undoText()) : QStringLiteral("Undo"));
        actionRedo->setEnabled(stack->canRedo());
        actionRedo->setText(stack->canRedo() ? QStringLiteral("Redo %1").arg(stack->redoText()) : QStringLiteral("Redo"));
    };
    connect(stack, &QUndoStack::indexChanged, this, followStack);
    connect(stack, &QUndoStack::canUndoChanged, this, followStack);
    connect(stack, &QUndoStack::canRedoChanged, this, followStack);
    // The signals tell of changes alone, so the first state is set by a direct call; without it
    // both actions would keep what the form gives them.
    followStack();

    // The stop commands act on the table's current row; in the table they
    // have their keys and its context menu.
    QTableView *stops = gradientEditor->tableView;
    actionDeleteStop->setShortcut(QKeySequence::Delete);
    actionMoveStopUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    actionMoveStopDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction *action : {actionInsertStopBefore, actionInsertStopAfter, actionDeleteStop, actionMoveStopUp,
                            actionMoveStopDown, actionReverseStops}) {
        // The keys count while the table or a child of it has the focus. Delete and Ctrl+Up thus
        // keep their usual meaning in the other widgets.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        stops->addAction(action);
    }
    stops->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Moves to the given row in the column the user was in, or in the first column when there is
    // no current cell.
    const auto setCurrentStop = [stops](int row) {
        stops->setCurrentIndex(stops->model()->index(row, stops->currentIndex().isValid() ? stops->currentIndex().column() : 0));
    };
    connect(actionInsertStopBefore, &QAction::triggered, this, [this, setCurrentStop] {
        // Without a current row _currentStop gives -1; raised to 0, the new stop goes in front of
        // the first.
        const int row = std::max(_currentStop(), 0);
        // The new stop takes the row itself and pushes the old one down. setCurrentStop relies on
        // the table having been refreshed through stopsChanged by then, as the row has to exist in
        // the model.
        if (_gradientDocument->insertStop(row, _currentColorAsStop()))
            setCurrentStop(row);
        else
            _refusedPickAsStop();
    });
    connect(actionInsertStopAfter, &QAction::triggered, this, [this, setCurrentStop] {
        const int current = _currentStop();
        // Without a current row the stop goes to the end: with 5 stops that is row 5. With row 2
        // current it becomes row 3.
        const int row = current < 0 ? int(_gradientDocument->stops().size()) : current + 1;
        if (_gradientDocument->insertStop(row, _currentColorAsStop()))
            setCurrentStop(row);
        else
            _refusedPickAsStop();
    });
    connect(actionDeleteStop, &QAction::triggered, this, [this, setCurrentStop] {
        const int row = _currentStop();
        // The row number stays, so the stop that moves up becomes the current one, except at the
        // end: deleting row 4 of 5 leaves rows 0 to 3, and min(4, 3) makes row 3 current.
        if (_gradientDocument->deleteStop(row))
            setCurrentStop(std::min(row, int(_gradientDocument->stops().size()) - 1));
    });
    // In the first row, or with none current, there is nothing to move up to, and
    // _updateStopActions keeps the action disabled. The current cell goes with the stop, and stays
    // where it is when the document refuses the move.
    connect(actionMoveStopUp, &QAction::triggered, this, [this, setCurrentStop] {
        const int row = _currentStop();
        if (_gradientDocument->moveStop(row, row - 1))
            setCurrentStop(row - 1);
    });
    connect(actionMoveStopDown, &QAction::triggered, this, [this, setCurrentStop] {
        const int row = _currentStop();
        if (_gradientDocument->moveStop(row, row + 1))
            setCurrentStop(row + 1);
    });
    connect(actionReverseStops, &QAction::triggered, this, [this] { _gradientDocument->reverseStops(); });
    // Which stop commands make sense depends on the current row as well as on the number of stops,
    // so a mere move of the cursor has to update them too.
    connect(stops->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::_updateStopActions);
    // Typed, dropped and dragged stops are changes like any other.
    const auto replaceStop = [this](int row, const QColor &color) {
        const Color stop = quillet::stopColorOf(color);
        // whyNoStop knows a reason for some colours; where it has none, the general words stand
        // in.
        if (!_gradientDocument->replaceStop(row, stop))
            showNotice(QStringLiteral("That colour cannot be a stop: %1")
                           .arg(GradientDocument::whyNoStop(stop).value_or(QStringLiteral("it is refused"))),
                       UnreadableImageMessageTime);
    };
    connect(gradientEditor, &GradientEditor::stopTyped, this, replaceStop);
    connect(gradientEditor->_gradientModel.get(), &GradientModel::colorDropped, this, replaceStop);
    // Dragging a row asks for a move instead of making it in the model, so the drag becomes a
    // change of the document like the menu commands.
    connect(gradientEditor->_gradientModel.get(), &GradientModel::moveRequested, this,
            [this, setCurrentStop](int from, int to) {
                if (_gradientDocument->moveStop(from, to))
                    setCurrentStop(to);
            });
    connect(gradientEditor, &GradientEditor::stopTextRefused, this, [this](const QString &text) {
        showNotice(QStringLiteral("Not a colour in any code form: %1").arg(text.left(80)), UnreadableImageMessageTime);
    });
    // The document has announced no change yet, so the actions get their first state here.
    _updateStopActions();

    // The right column starts with the picked colour at its size and the
    // whole code table; the gradient editor takes what is left, and gives it
    // up first when the window shrinks. Tables scroll under their rows.
    pickPanel->setMaximumHeight(pickPanel->sizeHint().height());
    // Column header, all rows and both frame edges: the height at which the table shows everything
    // without scrolling.
    const auto tableHeight = [](const QTableView *table) {
        return table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length()
               + 2 * table->frameWidth();
    };
    sideSplitter->setStretchFactor(0, 0);
    sideSplitter->setStretchFactor(1, 0);
    sideSplitter->setStretchFactor(2, 1);
    // Across, the picture takes what the window gains and gives up what it
    // loses; the right column is never dragged away.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setCollapsible(1, false);
    sideSplitter->setCollapsible(1, false);
    // These are weights rather than fixed heights: QSplitter spreads what is over or missing by
    // their proportions. Remembered sizes replace them in _restoreSettings.
    sideSplitter->setSizes({pickPanel->sizeHint().height(),
                            tableHeight(codeView) + codePanelLayout->spacing() + copyComboBox->sizeHint().height(),
                            gradientEditor->minimumSizeHint().height()});
    gradientEditor->editorSplitter->setStretchFactor(0, 0);
    gradientEditor->editorSplitter->setStretchFactor(1, 1);
    gradientEditor->editorSplitter->setSizes({tableHeight(gradientEditor->tableView),
                                              gradientEditor->gradientPreview->minimumHeight()});
    // Each step of a move or resize starts this single-shot timer again, so the geometry is
    // written once, GeometryWriteDelay after the last step, and not for each pixel of a drag. The
    // destructor writes what is still waiting.
    _geometryDelay.setSingleShot(true);
    _geometryDelay.setInterval(GeometryWriteDelay);
    connect(&_geometryDelay, &QTimer::timeout, this, [this] { QSettings().setValue(setting(GeometrySetting), saveGeometry()); });
    _recentGradientsMenu = new QMenu(QStringLiteral("Open &Recent Gradient"), menuFile);
    _recentGradientsMenu->setObjectName(QStringLiteral("menuRecentGradients"));
    menuFile->insertMenu(actionSaveGradient, _recentGradientsMenu);
    // The menu is filled anew each time it is about to open, so files opened or forgotten in the
    // meantime show up correctly.
    connect(_recentGradientsMenu, &QMenu::aboutToShow, this, [this] {
        _fillRecentMenu(_recentGradientsMenu, RecentGradientsSetting, MostRecentGradients, QStringLiteral("gradients"),
                        [this](const QString &path) {
                            // openGradient does not ask about unsaved changes, so its callers here
                            // do. The picture menu below needs no question, because opening a
                            // picture leaves the gradient alone.
                            if (_maySetGradientAside())
                                openGradient(path);
                        });
    });
    auto *recentPictures = new QMenu(QStringLiteral("Open Recent &Picture"), menuFile);
    recentPictures->setObjectName(QStringLiteral("menuRecentPictures"));
    // Goes in front of the action that follows Open. Should Open be the last one, value() gives a
    // null action, and insertMenu then appends the menu at the end.
    menuFile->insertMenu(menuFile->actions().value(menuFile->actions().indexOf(actionOpen) + 1), recentPictures);
    connect(recentPictures, &QMenu::aboutToShow, this, [this, recentPictures] {
        _fillRecentMenu(recentPictures, RecentPicturesSetting, MostRecentPictures, QStringLiteral("pictures"),
                        [this](const QString &path) { openImage(path); });
    });
    // Runs after the toggled connections above, so that a choice checked here reaches the picker
    // and the models, and after the setSizes calls, which would otherwise overwrite the remembered
    // sizes.
    _restoreSettings();
    const std::pair<QSplitter *, const char *> splitters[] = {
        {splitter, SplitterSetting},
        {sideSplitter, SideSplitterSetting},
        {gradientEditor->editorSplitter, EditorSplitterSetting}};
    // The lambda holds its own copies of the splitter's pointer and the key, since the array ends
    // with the constructor.
    for (const auto &[moved, key] : splitters)
        connect(moved, &QSplitter::splitterMoved, this,
                [moved = moved, key = key] { QSettings().setValue(setting(key), moved->saveState()); });
}

// Puts the remembered choices back and writes none. A value that is missing or fits no action
// leaves the default standing, so settings edited by hand or written by another release do no
// harm.
void MainWindow::_restoreSettings()
{
    const QSettings settings;
    // On the first start the key is unset, and restoreGeometry refuses the empty array: the window
    // keeps the form's size.
    restoreGeometry(settings.value(setting(GeometrySetting)).toByteArray());
    // Works on the geometry just restored, so it has to come second.
    _fitToScreen();
    const int sampleSize = settings.value(setting(SampleSizeSetting), 1).toInt();
    const std::pair<QAction *, int> sampleSizes[] = {
        {actionSamplePoint, 1}, {actionSample3, 3}, {actionSample5, 5}, {actionSample9, 9}};
    // A number that matches none of the four actions is ignored. setChecked does not fire
    // triggered, so the picker is told directly.
    for (const auto &[action, size] : sampleSizes)
        if (size == sampleSize) {
            action->setChecked(true);
            picker->setSampleSize(size);
        }
    // restoreState refuses an empty array as well, which leaves the sizes the constructor set.
    splitter->restoreState(settings.value(setting(SplitterSetting)).toByteArray());
    sideSplitter->restoreState(settings.value(setting(SideSplitterSetting)).toByteArray());
    gradientEditor->editorSplitter->restoreState(settings.value(setting(EditorSplitterSetting)).toByteArray());
    // Reaches the picker through toggled, which fires if this changes the action's state.
    actionKeepProportions->setChecked(settings.value(setting(KeepProportionsSetting), false).toBool());
    // The language is stored as the number of its enumerator, so those numbers have to stay the
    // same for settings already written to keep their meaning.
    const int mapLanguage = settings.value(setting(MapLanguageSetting), int(quillet::CodeLanguage::GLSL)).toInt();
    for (const auto &[action, language] : _mapLanguageActions())
        if (int(language) == mapLanguage) {
            action->setChecked(true);
            _setMapLanguage(language);
        }
    // 2, and each number without an action of its own, such as 9, falls to two decimals.
    switch (settings.value(setting(DecimalsSetting), CodeModel::FewestDecimals).toInt()) {
    case 3: actionDecimals3->setChecked(true); break;
    case 4: actionDecimals4->setChecked(true); break;
    case 5: actionDecimals5->setChecked(true); break;
    default: actionDecimals2->setChecked(true); break;
    }
}

// "Copy as" lists CodeFormEntries code forms, then the colour maps, then the code rows that are
// left. Were there 10 form entries, 6 maps and 12 rows, entry 3 would be row 3, entries 10 to 15
// maps without a row (-1), entry 16 row 10, and entry 18 past the end (-1). The box's own -1, for
// nothing chosen, gives -1 too.
int MainWindow::codeRowOfEntry(int entry)
{
    const int maps = int(CopiedColorMaps.size());
    const int rows = int(CodeModel::RowMetadata.size());
    if (entry >= 0 && entry < CodeFormEntries)
        return entry;
    if (entry >= CodeFormEntries + maps && entry < rows + maps)
        return entry - maps;
    return -1;
}

// The way back from codeRowOfEntry: rows behind the first block skip the maps that lie between.
// With the same numbers, row 10 is entry 10 + 6 = 16. The row has to be a valid one, as it is not
// checked here.
int MainWindow::entryOfCodeRow(int row)
{
    return row < CodeFormEntries ? row : row + int(CopiedColorMaps.size());
}

// Ties the table's selection and the "Copy as" box together in both directions. This does not run
// in circles: the box emits nothing when set to the entry it already has, and _selectCopiedRow
// returns early when the row is already selected.
void MainWindow::_followCopySelection()
{
    // A row of the code table is a form to copy: selecting one chooses it
    // in "Copy as", and choosing a form there selects its row.
    codeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next widget: walking the cells would change the
    // copied form behind the user's back.
    codeView->setTabKeyNavigation(false);
    connect(codeView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // An empty selection leaves the box alone. _selectCopiedRow clears the selection when a
        // colour map is chosen, and that must not take the choice away again.
        const QModelIndexList rows = codeView->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            copyComboBox->setCurrentIndex(entryOfCodeRow(rows.front().row()));
    });
    connect(copyComboBox, &QComboBox::currentIndexChanged, this, &MainWindow::_selectCopiedRow);
    // Every pick resets the table, and with it the selection.
    connect(_codeModel.get(), &QAbstractItemModel::modelReset, this, &MainWindow::_selectCopiedRow);
    // At the start the box decides and the table follows.
    _selectCopiedRow();
}

void MainWindow::_selectCopiedRow()
{
    const int row = codeRowOfEntry(copyComboBox->currentIndex());
    // A colour map has no row in the code table, so nothing may look chosen there.
    if (row < 0) {
        codeView->clearSelection();
        return;
    }
    // Stops here when the right row is already the selection, which also ends the echo of a
    // selection that began in the table.
    const QModelIndexList rows = codeView->selectionModel()->selectedRows();
    if (rows.size() == 1 && rows.front().row() == row)
        return;
    // The current cell moves only with the selection the user made.
    codeView->selectionModel()->select(_codeModel->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MainWindow::showNotice(const QString &notice, int milliseconds)
{
    noticeLabel->setText(notice);
    // Starting a running timer begins its time anew, so a notice that follows another closely is
    // shown for its full time and not wiped by the earlier one's end.
    _noticeTimer->start(milliseconds);
}

// Rounded to whole percent: 1.5 gives "150 %" and 0.333 gives "33 %".
QString MainWindow::zoomMessage(double zoom)
{
    return QStringLiteral("%1 %").arg(qRound(zoom * 100.0));
}

QString MainWindow::_exportedName() const
{
    // Its own name, else its file's, else what the title calls it.
    if (!_gradientDocument->name().trimmed().isEmpty())
        return _gradientDocument->name();
    // completeBaseName drops just the last suffix: "warm.sky.qgrad" gives "warm.sky".
    if (!_gradientDocument->path().isEmpty())
        return QFileInfo(_gradientDocument->path()).completeBaseName();
    return QStringLiteral("Untitled");
}

void MainWindow::_fitToScreen()
{
    // The form's size, or one remembered from a larger screen, fits the
    // screen the window opens on, at any scale: its status bar and title
    // bar stay within reach. The frame is not known before the window
    // shows; a title bar's height and a border are allowed for.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A maximized or full-screen window has its size from the window system; setting a geometry
    // would fight with that.
    if (!screen || isMaximized() || isFullScreen())
        return;
    // Two lines of text stand in for the title bar's height, so the allowance grows with the font
    // and the display's scale.
    const int title = fontMetrics().height() * 2;
    const QRect fitted = quillet::fittedWindowGeometry(geometry(), screen->availableGeometry(), minimumSizeHint(),
                                                       QMargins(4, title, 4, 4));
    if (fitted != geometry())
        setGeometry(fitted);
}

void MainWindow::showManual()
{
    // One window, raised again when asked for again.
    if (auto *open = findChild<QDialog *>(QStringLiteral("manualDialog"))) {
        // A dialog found by its name is still open: WA_DeleteOnClose removes a closed one, and the
        // next call then builds it again.
        open->raise();
        open->activateWindow();
        return;
    }
    // Opened before the dialog is made, so a missing file ends in a notice and not in an empty
    // window.
    QFile file(quillet::programFile(QString::fromLatin1(ManualFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        showNotice(QStringLiteral("The manual is not installed here (%1)").arg(QString::fromLatin1(ManualFile)),
                   UnreadableImageMessageTime);
        return;
    }
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("manualDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Quillet Manual"));
    auto *browser = new QTextBrowser(dialog);
    browser->setOpenExternalLinks(true);
    browser->setMarkdown(QString::fromUtf8(file.readAll()));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close carries the reject role, so its click arrives as rejected() and not as accepted().
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    // About 90 average characters wide and 45 lines high, but not higher than the main window.
    dialog->resize(fontMetrics().averageCharWidth() * 90, std::min(height(), fontMetrics().height() * 45));
    // Shown without blocking, so the manual can stay open beside the work.
    dialog->show();
}

// The member hides the free function of the same name, hence the leading "::" in the call. The
// list is made from the menu bar at each call, so it gives the keys as they are at that moment.
void MainWindow::showKeyboardShortcuts()
{
    ::showKeyboardShortcuts(this, keyboardShortcuts(*menuBar()));
}

MainWindow::~MainWindow()
{
    // The models go before the child widgets; the views must not outlive
    // them, the table least of all while it holds an open editor.
    _historyStore.reset();
    // A move or resize whose delay has not run out would be lost with the timer, so it is written
    // now, while the window still has its geometry.
    if (_geometryDelay.isActive())
        QSettings().setValue(setting(GeometrySetting), saveGeometry());
    codeView->setModel(nullptr);
    pickHistory->setHistory(nullptr);
    // The document is destroyed after this body, and its parts can still emit signals while they
    // go. Cut off here, those cannot reach slots that use widgets and models already half taken
    // apart.
    _gradientDocument->disconnect(this);
}

void MainWindow::allowLargeImages()
{
    // Qt refuses images over 128 MB by default: any 8-bit picture over about
    // 33 megapixels, a 6000 x 4000 16-bit photo. Shader authors open 8K
    // textures; 1 GiB holds an 8192 x 8192 image at 16 bits a channel.
    QImageReader::setAllocationLimit(LargestImageMegabytes);
}

// The function given stands in for the file dialog; an empty string from it means that no file was
// chosen.
void MainWindow::setImageFileChooser(ImageFileChooser chooser)
{
    _chooseImageFile = std::move(chooser);
}

void MainWindow::setScreenCapturer(ScreenCapturer capturer)
{
    _screenGrabber.setCapturer(std::move(capturer));
}

quillet::ScreenCapture MainWindow::captureScreenOrPortal(QScreen *screen)
{
    return ScreenGrabber::captureScreenOrPortal(screen);
}

void MainWindow::grabScreen()
{
    // No value means there is neither a picture nor an error to tell of: the picture stays and no
    // notice appears.
    const std::optional<quillet::ScreenCapture> capture = _screenGrabber.grab(*this);
    if (!capture)
        return;
    // A capture holds a picture or an error, so a null picture is the sign to read the error.
    if (capture->image.isNull()) {
        showNotice(QStringLiteral("Screen capture failed: %1").arg(capture->error), CaptureFailedMessageTime);
        return;
    }
    picker->setImage(capture->image);
}

QString MainWindow::positionMessage(const QPointF &cursor)
{
    return QStringLiteral("Position: x = %1, y = %2")
        .arg(quillet::formatShortest(cursor.x()), quillet::formatShortest(cursor.y()));
}

void MainWindow::_showPosition(const QPointF &cursor)
{
    statusBar()->showMessage(positionMessage(cursor));
}

// Sets the current colour and the swatch in one place, so the two cannot differ. color.name() is
// the #rrggbb form, which means the swatch shows 8 bits a channel even for a float pick.
void MainWindow::_showSwatch(const QColor &color)
{
    _currentColor = color;
    colorLabel->setStyleSheet(QStringLiteral("background-color:%1").arg(color.name()));
}

QColor MainWindow::currentColor() const
{
    return _currentColor;
}

// A colour typed into the code table goes before the picker's own pick, until the next pick clears
// _typedStop.
Color MainWindow::_currentColorAsStop() const
{
    return _typedStop.value_or(picker->pickedStop());
}

void MainWindow::_updatePickInformation(const QPointF &, const QColor &color)
{
    // A pick replaces a typed colour as the current one.
    _typedStop.reset();
    // A float pick hands over its values beside the display colour, so that the code forms can be
    // written from them; the other picks have just the colour.
    if (picker->pickedLinear())
        _codeModel->load(color, picker->pickedValue());
    else
        _codeModel->load(color);
    _showSwatch(color);
}

// Hears the code table's model. Picks load the model too, through a reset, while a typed colour
// arrives here as a change of data.
void MainWindow::representationChanged(const QModelIndex &topLeft, const QModelIndex &,
                                       const QList<int> &roles)
{
    // A change without the edit role is no typed colour and must not add to the history. An empty
    // list, which in Qt stands for all roles, is passed over as well.
    if (!roles.contains(Qt::EditRole))
        return;
    // An invalid index has a null model, which the cast passes on as null, so one test covers both
    // that and a model of another type.
    const auto *model = qobject_cast<const CodeModel *>(topLeft.model());
    if (!model)
        return;
    // A typed colour becomes the current one, as a pick does: the swatch,
    // one entry of the history, and what a stop takes. The picker keeps
    // its own pick where it made it.
    _showSwatch(model->_color);
    const std::optional<Color> values = model->floatValues();
    // Where the typed code gives float values the stop is made from those, so it is not held to
    // what the display colour can carry.
    _typedStop = values ? quillet::Picture::encoded(*values) : quillet::stopColorOf(model->_color);
    // A walk with the arrow keys ends here, so its steps and the typed colour stay separate
    // entries.
    _pickHistory->endRun();
    _pickHistory->add(model->_color, values);
    pickHistory->setCurrentColor(model->_color);
}

void MainWindow::updateGradientViewWithColor(const QModelIndex &index)
{
    // The current colour, picked or typed. One undoable change; the
    // document's change then goes the whole road to the table, the editor
    // and the preview.
    if (!_gradientDocument->replaceStop(index.row(), _currentColorAsStop()))
        _refusedPickAsStop();
}

// Called after the document has refused the current colour, and gives the most telling reason
// first: not finite, then the document's own reason, then general words. At the full number of
// stops, with nothing wrong in the colour, it stays silent.
void MainWindow::_refusedPickAsStop()
{
    const Color stop = _currentColorAsStop();
    const bool finite = std::isfinite(stop._color.r) && std::isfinite(stop._color.g) && std::isfinite(stop._color.b);
    // Inserting at 32 stops is refused by the disabled actions already.
    if (!finite)
        showNotice(QStringLiteral("The picked value is not a number or infinite: it cannot be a stop"), UnreadableImageMessageTime);
    else if (const std::optional<QString> why = GradientDocument::whyNoStop(stop))
        showNotice(QStringLiteral("The picked value cannot be a stop: %1").arg(*why), UnreadableImageMessageTime);
    else if (_gradientDocument->stops().size() < std::size_t(GradientDocument::MaximumStops))
        showNotice(QStringLiteral("The picked colour cannot be a stop"), UnreadableImageMessageTime);
}

QUndoStack *MainWindow::undoStack()
{
    return _gradientDocument->undoStack();
}

// The table's current row, or -1 without one. The stop commands and _updateStopActions all depend
// on that -1.
int MainWindow::_currentStop() const
{
    const QModelIndex current = gradientEditor->tableView->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void MainWindow::_showGradient()
{
    _showStops(_gradientDocument->stops());
    // Until the user sets a count, Draw Gradient samples as many stops as the gradient has, so a
    // drawing keeps the number.
    if (!_drawnStopCountChosen) {
        // Without the blocker, valueChanged would take this for the user's choice whenever the box
        // has the focus. The signal being held back, the picker is told by hand below.
        const QSignalBlocker quiet(drawnStopCount);
        drawnStopCount->setValue(int(_gradientDocument->stops().size()));
        picker->setDrawnStopCount(drawnStopCount->value());
    }
}

// Shows stops without touching the document, so a drawing's preview and the document's own stops
// take the same way. Code copied by copy() or copyMap() comes from the editor's gradient set here,
// and so from what is on show; export and CSS copy read the document.
void MainWindow::_showStops(const std::vector<Color> &stops)
{
    const ColorGradient gradient(stops);
    // Worked out once and shared by the table, the editor and the preview, so the three always
    // show maps of the same stops.
    std::vector<ColorMap> maps = gradient.allColorMaps();
    gradientEditor->_gradientModel->change(maps, gradient);
    gradientEditor->_gradient = gradient;
    gradientEditor->_allColorMaps = maps;
    gradientEditor->gradientPreview->changeColorMaps(maps);
    gradientEditor->gradientPreview->changeCyclicMaps(gradient.allCyclicMaps());
    // Changing the model can take away the current row, so the actions are looked at again
    // afterwards.
    _updateStopActions();
}

void MainWindow::_updateValuesShown()
{
    // Exposure changes how float pictures are shown and means nothing for the others, so its
    // controls follow the kind of picture.
    const bool floats = picker->picture().isFloat();
    exposure->setEnabled(floats);
    actionExposureUp->setEnabled(floats);
    actionExposureDown->setEnabled(floats);
    actionExposureReset->setEnabled(floats);
    valuesLabel->setText(floats ? QStringLiteral("Linear values of a float picture")
                         : actionLinearValues->isChecked() ? QStringLiteral("Linear values (sRGB decoded)")
                                                           : QStringLiteral("sRGB values"));
}

void MainWindow::_updateStopActions()
{
    const int count = int(_gradientDocument->stops().size());
    const int row = _currentStop();
    actionInsertStopBefore->setEnabled(count < GradientDocument::MaximumStops);
    actionInsertStopAfter->setEnabled(count < GradientDocument::MaximumStops);
    // A deletion has to leave MinimumStops behind, so at that number it is off even with a row
    // chosen.
    actionDeleteStop->setEnabled(row >= 0 && count > GradientDocument::MinimumStops);
    actionMoveStopUp->setEnabled(row > 0);
    // The last row has nothing below it: with 5 stops, row 4 gives 5 < 5, which is false. Row -1
    // is caught by the first test.
    actionMoveStopDown->setEnabled(row >= 0 && row + 1 < count);
}

void MainWindow::_updateTitle()
{
    const GradientDocument &document = *_gradientDocument;
    // An untitled gradient without changes is what the program starts with, so the title names the
    // picture alone.
    if (document.path().isEmpty() && !document.isModified()) {
        setWindowModified(false);
        setWindowTitle(_imageTitle);
        return;
    }
    QString name = document.path().isEmpty() ? QStringLiteral("Untitled gradient") : QFileInfo(document.path()).fileName();
    if (!document.name().isEmpty())
        name += QStringLiteral(" (%1)").arg(document.name());
    // This form of arg() fills both places in one pass, so a picture's path that itself contains
    // "%2" is not taken for a place to fill.
    setWindowTitle(QStringLiteral("%1 \u2014 %2[*]").arg(_imageTitle, name));
    // Comes after the title, whose [*] is where Qt shows the mark for unsaved changes. Set on a
    // title without that placeholder, Qt would warn and show no mark.
    setWindowModified(document.isModified());
}

// The chooser is called with true to save and false to open or import; an empty path from it means
// cancelled.
void MainWindow::setGradientFileChooser(GradientFileChooser chooser)
{
    _chooseGradientFile = std::move(chooser);
}

// Save and Discard are the two answers that act; anything else keeps the gradient where it is.
void MainWindow::setSaveQuestion(SaveQuestion question)
{
    _askToSave = std::move(question);
}

// Does not ask about unsaved changes, so callers go through _maySetGradientAside first. A file
// that is refused joins neither the recent list nor the remembered folder.
bool MainWindow::openGradient(const QString &path)
{
    if (const std::optional<QString> why = _gradientDocument->open(path)) {
        showRefusal(this, QStringLiteral("Open Gradient"),
                    QStringLiteral("Cannot open gradient %1: %2").arg(QFileInfo(path).fileName(), *why));
        return false;
    }
    _rememberGradientFile(path);
    return true;
}

// The result matters to whoever waits for the save: _maySetGradientAside passes it on, so a window
// whose gradient could not be written stays open.
bool MainWindow::saveGradient(const QString &path)
{
    if (const std::optional<QString> why = _gradientDocument->save(path)) {
        showRefusal(this, QStringLiteral("Save Gradient"),
                    QStringLiteral("Cannot save gradient %1: %2").arg(QFileInfo(path).fileName(), *why));
        return false;
    }
    _rememberGradientFile(path);
    return true;
}

bool MainWindow::importGradient(const QString &path)
{
    // Another program's gradient opens as a new, untitled one named after
    // its file, as Open opens a file: Save never writes it over the
    // gradient open before. The unsaved-changes question comes first.
    const quillet::ImportResult result = quillet::importGradientFile(path);
    // Just a file that was read well resets the document; a refused one goes straight to
    // _takeGradient for its message, and the gradient stays.
    if (std::holds_alternative<quillet::ImportedGradient>(result)) {
        if (!_maySetGradientAside())
            return false;
        // The default stops are a base for a moment: _takeGradient puts the imported ones over
        // them as a command of its own.
        _gradientDocument->reset(DefaultGradient._colors);
        _gradientDocument->setName(QFileInfo(path).completeBaseName());
    }
    return _takeGradient(result, QFileInfo(path).fileName(), QStringLiteral("Import Gradient"));
}

// The shared end of import and paste. `from` is the file's name for the messages, and empty for a
// paste.
bool MainWindow::_takeGradient(const quillet::ImportResult &result, const QString &from, const QString &commandText)
{
    // A file is named in a box, as Open and Save do; a paste in the status
    // bar, where its text is not in the way of another try.
    const bool pasted = from.isEmpty();
    // Gives false in each case, so that the places below can tell the reason and leave in one
    // statement.
    const auto refuse = [&](const QString &why) {
        if (pasted)
            showNotice(QStringLiteral("Cannot paste a gradient: %1").arg(why), NothingToPasteMessageTime);
        else
            showRefusal(this, commandText, QStringLiteral("Cannot import %1: %2").arg(from, why));
        return false;
    };
    if (const auto *refused = std::get_if<quillet::ImportRefusal>(&result))
        return refuse(refused->why);
    const auto &imported = std::get<quillet::ImportedGradient>(result);
    // After a refusal the stops are gone through for the first one with a reason that can be told;
    // if none has one, general words follow.
    if (!_gradientDocument->replaceStops(imported.stops, commandText)) {
        for (const Color &stop : imported.stops)
            if (const std::optional<QString> why = GradientDocument::whyNoStop(stop))
                return refuse(*why);
        return refuse(QStringLiteral("its colours cannot be stops"));
    }
    QString notice = pasted ? QStringLiteral("Pasted %1 stops").arg(imported.stops.size())
                            : QStringLiteral("Imported %1 stops from %2").arg(imported.stops.size()).arg(from);
    // What the import could not keep is added to the notice, so a gradient that looks different
    // from its source is explained.
    if (imported.droppedPositions)
        notice += QStringLiteral("; positions and blend modes are not kept");
    if (imported.sampledHues)
        notice += QStringLiteral("; segments turning round the hue are sampled into stops");
    // Twice the usual time, as the text can be two or three times as long.
    showNotice(notice, CopiedMessageTime * 2);
    return true;
}

// An export is not a save: the document keeps its path and its mark for unsaved changes. The
// suffix of the path picks the format, and an unknown one is refused before any text is made.
bool MainWindow::exportGradient(const QString &path, GradientWeight weight, GradientMix mix)
{
    const QString file = QFileInfo(path).fileName();
    const std::optional<quillet::GradientFileFormat> format = quillet::gradientFileFormat(path);
    if (!format) {
        showRefusal(this, QStringLiteral("Export Gradient"),
                    QStringLiteral("Cannot export %1: the name ends in none of .ggr, .gpl, .css and .svg").arg(file));
        return false;
    }
    const QByteArray text = quillet::writeGradient(ColorGradient(_gradientDocument->stops()), weight, mix, *format,
                                                   _exportedName());
    if (const std::optional<QString> why = quillet::saveWholeFile(path, text)) {
        showRefusal(this, QStringLiteral("Export Gradient"), QStringLiteral("Cannot export %1: %2").arg(file, *why));
        return false;
    }
    showNotice(QStringLiteral("Exported the gradient to %1 (%2)").arg(file, quillet::colorMapTitle(weight, mix)), CopiedMessageTime * 2);
    return true;
}

void MainWindow::exportGradientFile()
{
    const GradientExport chosen = _chooseExport();
    // The folder is remembered after a successful export, under the same key as for Open and Save.
    // An empty path means the dialogs were cancelled.
    if (!chosen.path.isEmpty() && exportGradient(chosen.path, chosen.weight, chosen.mix))
        QSettings().setValue(setting(GradientFolderSetting), QFileInfo(chosen.path).absolutePath());
}

void MainWindow::setGradientExportChooser(GradientExportChooser chooser)
{
    _chooseExport = std::move(chooser);
}

void MainWindow::pasteGradient()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QByteArray text;
    // SVG under its own media type is taken as its bytes and goes before plain text. With no data,
    // or data of neither kind, `text` stays empty and the next test answers.
    if (data && data->hasFormat(QStringLiteral("image/svg+xml")))
        text = data->data(QStringLiteral("image/svg+xml"));
    else if (data && data->hasText())
        text = data->text().toUtf8();
    if (text.trimmed().isEmpty()) {
        showNotice(QStringLiteral("Nothing to paste: the clipboard holds no gradient"), NothingToPasteMessageTime);
        return;
    }
    // Checked before parsing, so a huge text on the clipboard costs no reading time.
    if (text.size() > quillet::LargestImportBytes) {
        showNotice(QStringLiteral("Cannot paste a gradient: the text is larger than 1 MiB"), NothingToPasteMessageTime);
        return;
    }
    _takeGradient(quillet::readAnyGradient(text), {}, QStringLiteral("Paste Gradient"));
}

void MainWindow::copyGradient()
{
    // Always the unweighted RGB form, whatever was last exported.
    const QByteArray css = quillet::writeGradient(ColorGradient(_gradientDocument->stops()), GradientWeight::Unweighted,
                                                  GradientMix::RGB, quillet::GradientFileFormat::Css);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(css).trimmed());
    showNotice(QStringLiteral("Copied the gradient as CSS"), CopiedMessageTime);
}

QStringList MainWindow::recentGradients()
{
    return quillet::RecentFiles(setting(RecentGradientsSetting), MostRecentGradients).files();
}

QStringList MainWindow::recentPictures()
{
    return quillet::RecentFiles(setting(RecentPicturesSetting), MostRecentPictures).files();
}

// Called after a successful open or save, never for a refused file.
void MainWindow::_rememberGradientFile(const QString &path)
{
    quillet::RecentFiles(setting(RecentGradientsSetting), MostRecentGradients).remember(path);
    QSettings().setValue(setting(GradientFolderSetting), QFileInfo(path).absolutePath());
}

void MainWindow::_fillRecentMenu(QMenu *menu, const char *key, int capacity, const QString &kind,
                                 const std::function<void(const QString &)> &open)
{
    // Deletes the actions of the last filling, which the menu owns, and their connections with
    // them, so entries do not pile up.
    menu->clear();
    const QStringList recent = quillet::RecentFiles(setting(key), capacity).files();
    for (const QString &path : recent) {
        // The action runs long after this call has ended, so the lambda holds copies. `key` is a
        // bare pointer and has to name a constant that lives as long as the program.
        connect(menu->addAction(QFileInfo(path).fileName()), &QAction::triggered, this, [this, path, key, capacity, kind, open] {
            // Looked up at the click, as the file can vanish while its entry stands in the menu. A
            // missing one is taken off the list and `open` is not called.
            if (!QFileInfo::exists(path)) {
                quillet::RecentFiles(setting(key), capacity).forget(path);
                showNotice(QStringLiteral("%1 is gone: taken off the recent %2").arg(path, kind), UnreadableImageMessageTime);
                return;
            }
            open(path);
        });
    }
    menu->setEnabled(true);
    // An empty menu would show nothing to explain itself; a grey entry does.
    if (recent.isEmpty())
        menu->addAction(QStringLiteral("No recent %1").arg(kind))->setEnabled(false);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Sizes set before the window shows come from the form and the settings, not from the user,
    // and need no writing.
    if (isVisible())
        _geometryDelay.start();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // As for a resize. Both use the one timer, so a drag that moves and resizes at once is still
    // written once.
    if (isVisible())
        _geometryDelay.start();
}

// Whether the gradient may be replaced: because it has no changes, because they have just been
// saved, or because the user gives them up.
bool MainWindow::_maySetGradientAside()
{
    if (!_gradientDocument->isModified())
        return true;
    switch (_askToSave()) {
    case QMessageBox::Save:
        // A save that fails, or whose file dialog is cancelled, counts as no, so the changes are
        // not lost by a wrong turn.
        return saveGradientFile();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::newGradient()
{
    if (_maySetGradientAside())
        _gradientDocument->reset(DefaultGradient._colors);
}

void MainWindow::openGradientFile()
{
    // Asked before the file dialog, so that Cancel ends the command at once.
    if (!_maySetGradientAside())
        return;
    const QString path = _chooseGradientFile(false);
    if (!path.isEmpty())
        openGradient(path);
}

bool MainWindow::saveGradientFile()
{
    // A gradient that has no file yet needs a name first, which is what Save As asks for.
    if (_gradientDocument->path().isEmpty())
        return saveGradientFileAs();
    return saveGradient(_gradientDocument->path());
}

bool MainWindow::saveGradientFileAs()
{
    QString path = _chooseGradientFile(true);
    if (path.isEmpty())
        return false;
    // Whatever follows the last dot counts as a suffix: "dusk" gets the program's own, while
    // "v1.2" already has "2" and stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".%1").arg(QLatin1String(GradientDocument::FileSuffix));
    return saveGradient(path);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An ignored close event keeps the window open.
    if (_maySetGradientAside())
        event->accept();
    else
        event->ignore();
}

void MainWindow::open()
{
    const QString path = _chooseImageFile();
    if (!path.isEmpty())
        openImage(path);
}

void MainWindow::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // Gradients are told by their suffix, in upper or lower case; everything else is tried as
        // a picture.
        if (QFileInfo(path).suffix().compare(QLatin1String(GradientDocument::FileSuffix), Qt::CaseInsensitive) == 0) {
            // Cancel leaves out just this gradient; the files after it in the list are still
            // opened.
            if (_maySetGradientAside())
                openGradient(path);
        } else {
            openImage(path);
        }
    }
}

bool MainWindow::openImage(const QString &path)
{
    // A picture that does not open leaves the one shown, and the title that
    // names its file; the notice says why.
    const auto refuse = [this, &path](const QString &why) {
        showNotice(QStringLiteral("Could not open %1: %2").arg(QFileInfo(path).fileName(), lowerFirst(why)),
                   UnreadableImageMessageTime);
    };
    // The float readers look first and go by the file's first bytes. No value means that the file
    // is no float picture, and Qt's readers get their turn below.
    if (const std::optional<quillet::OpenedFloatPicture> opened = quillet::openFloatPicture(path)) {
        // A value with a null picture is a float picture that failed. It ends here, as Qt's
        // readers do not know these formats and could give just a less useful reason.
        if (opened->image.isNull()) {
            refuse(opened->why);
            return false;
        }
        picker->setImage(opened->image);
        _imageTitle = QStringLiteral("Quillet by Brannock - %1").arg(path);
        _updateTitle();
        quillet::RecentFiles(setting(RecentPicturesSetting), MostRecentPictures).remember(path);
        // The reader leaves this text in the picture when it took one part of a file; without it
        // there is nothing more to tell.
        if (const QString part = opened->image.text(QStringLiteral("OpenEXR part")); !part.isEmpty())
            showNotice(QStringLiteral("Opened part %1 of %2, the first with colour").arg(part, QFileInfo(path).fileName()),
                       UnreadableImageMessageTime);
        return true;
    }
    // A picture whose decoding could take minutes is refused before any of
    // it is decoded.
    try {
        // Throws with the reason when it refuses the file; the catch below turns that into the
        // same notice as other failures.
        quillet::checkImageFileDecodingTime(path);
    } catch (const std::runtime_error &error) {
        refuse(QString::fromStdString(error.what()));
        return false;
    }
    // Kept as a variable, because the reason for a failed read has to be asked of the same reader
    // afterwards.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        refuse(reader.errorString());
        return false;
    }
    picker->setImage(image);
    _imageTitle = QStringLiteral("Quillet by Brannock - %1").arg(path);
    _updateTitle();
    quillet::RecentFiles(setting(RecentPicturesSetting), MostRecentPictures).remember(path);
    return true;
}

void MainWindow::copy()
{
    const int entry = copyComboBox->currentIndex();
    QString text;
    QString notice;
    // Three cases: an entry with a row in the code table, a colour map, and neither of them, as
    // when nothing is chosen, where the clipboard is left alone.
    if (const int row = codeRowOfEntry(entry); row >= 0) {
        // The display text is copied, so the clipboard gets exactly what the table shows, with its
        // decimals and linear or sRGB values.
        text = _codeModel->index(row, CodeModel::ValueColumn).data(Qt::DisplayRole).toString();
        // This text stands in the table where a form cannot write the value. On the clipboard it
        // would be no code, so what was there before is kept.
        if (text == QLatin1String(NotANumberText)) {
            showNotice(QStringLiteral("%1 has no way to write a NaN or an infinity: nothing copied").arg(copyComboBox->currentText()),
                       CopiedMessageTime);
            return;
        }
        notice = QStringLiteral("Copied %1: %2").arg(copyComboBox->currentText(), text);
    } else if (entry >= CodeFormEntries && entry < CodeFormEntries + int(CopiedColorMaps.size())) {
        // The test above holds the index inside the array: the first map is entry CodeFormEntries
        // and so index 0.
        const CopiedColorMap map = CopiedColorMaps[std::size_t(entry - CodeFormEntries)];
        const QString slug = colorMapSlug();
        const QString name = quillet::mapFunctionName(quillet::MapForm::Polynomial, map.weight, map.mix, false, slug);
        text = _mapCode(map.weight, map.mix, quillet::MapForm::Polynomial, name, slug);
        // The function's name, which the code that uses it calls.
        static const QRegularExpression function(QStringLiteral("\\b(cmap_\\w+)\\("));
        // The name is read back from the code because the GLSL branch of _mapCode does not use the
        // name it is handed. From "vec3 cmap_dusk(" the pattern takes "cmap_dusk".
        notice = QStringLiteral("Copied %1 as %2").arg(copyComboBox->currentText(), function.match(text).captured(1));
    } else {
        return;
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    showNotice(notice, CopiedMessageTime);
}

// Makes the code for both copy() and copyMap(), so the same choice gives the same text from the
// menu and from the preview.
QString MainWindow::_mapCode(GradientWeight weight, GradientMix mix, quillet::MapForm form, const QString &name,
                             const QString &slug) const
{
    using quillet::MapForm;
    // The editor's gradient and not the document's: what is copied is what the preview shows, even
    // in the middle of a drawing.
    const ColorGradient &gradient = gradientEditor->_gradient;
    QString text;
    switch (form) {
    case MapForm::Polynomial:
        // GLSL's is the copied function as it always was.
        text = _mapLanguage == quillet::CodeLanguage::GLSL
                   ? colorMapFunction(weight, mix, gradient.fit(256, weight, mix), slug)
                   : quillet::fittedMapCode(gradient.fitMap(quillet::MapBasis::polynomial(), 256, weight, mix), name,
                                            _mapLanguage);
        break;
    case MapForm::Cyclic:
        text = quillet::fittedMapCode(gradient.fitMap(quillet::MapBasis::fourier(), 256, weight, mix), name, _mapLanguage);
        break;
    case MapForm::Exact:
        // The exact form is written from the gradient itself, without the fit that the two forms
        // above go through.
        text = quillet::exactGradientCode(gradient.exactGradient(weight, mix), false, name, _mapLanguage);
        break;
    }
    // C's #include and Python's import, so that the text runs as pasted.
    if (const QString preamble = quillet::codePreamble(_mapLanguage); !preamble.isEmpty())
        text = preamble + QLatin1Char('\n') + text;
    return text;
}

// Answers the gradient preview's request to copy, with the form chosen there; "Copy as" in copy()
// offers the polynomial form alone.
void MainWindow::copyMap(GradientWeight weight, GradientMix mix, quillet::MapForm form)
{
    using quillet::MapForm;
    const QString slug = colorMapSlug();
    const QString name = quillet::mapFunctionName(form, weight, mix, false, slug);
    QString what;
    switch (form) {
    case MapForm::Polynomial: what = QStringLiteral("polynomial map"); break;
    case MapForm::Cyclic: what = QStringLiteral("cyclic map"); break;
    case MapForm::Exact: what = QStringLiteral("exact gradient"); break;
    }
    QGuiApplication::clipboard()->setText(_mapCode(weight, mix, form, name, slug), QClipboard::Clipboard);
    showNotice(QStringLiteral("Copied the %1 of %2 as %3").arg(what, quillet::colorMapTitle(weight, mix), name),
               CopiedMessageTime);
}

void MainWindow::_setMapLanguage(quillet::CodeLanguage language)
{
    // Set before the labels change, and read by _mapCode at the next copy. The text already on the
    // clipboard stays in the language it was copied in.
    _mapLanguage = language;
    // The map entries of "Copy as" name the language they copy in.
    for (std::size_t k = 0; k < CopiedColorMaps.size(); ++k)
        copyComboBox->setItemText(CodeFormEntries + int(k), QStringLiteral("%1 colour map: %2")
                                                              .arg(mapLanguageName(language),
                                                                   quillet::colorMapTitle(CopiedColorMaps[k].weight,
                                                                                          CopiedColorMaps[k].mix)));
}

// The one list of which action stands for which language, used both to connect the actions and to
// restore the choice. A new language needs an entry here and a larger array size.
std::array<std::pair<QAction *, quillet::CodeLanguage>, 5> MainWindow::_mapLanguageActions() const
{
    return {{{actionMapLanguageGlsl, quillet::CodeLanguage::GLSL},
             {actionMapLanguageHlsl, quillet::CodeLanguage::HLSL},
             {actionMapLanguageWgsl, quillet::CodeLanguage::WGSL},
             {actionMapLanguageC, quillet::CodeLanguage::C},
             {actionMapLanguagePython, quillet::CodeLanguage::Python}}};
}

// There is no default case, so compilers can warn when an enumerator is added and not named here.
// The empty string is for a value outside the enumeration.
QString MainWindow::mapLanguageName(quillet::CodeLanguage language)
{
    switch (language) {
    case quillet::CodeLanguage::GLSL: return QStringLiteral("GLSL");
    case quillet::CodeLanguage::HLSL: return QStringLiteral("HLSL");
    case quillet::CodeLanguage::WGSL: return QStringLiteral("WGSL");
    case quillet::CodeLanguage::C: return QStringLiteral("C");
    case quillet::CodeLanguage::Python: return QStringLiteral("Python");
    }
    return {};
}

bool MainWindow::_takeColorText(const QString &text)
{
    // Gives the form that reads the text as a colour together with the text to enter there, or
    // nothing when the text is no colour.
    const std::optional<std::pair<Representation, QString>> form = CodeModel::readableForm(text);
    if (!form)
        return false;
    // The row is looked up by its form, so the rows can change their order without breaking the
    // paste. setData then does what typing into that cell does, and its result says whether the
    // colour was taken.
    for (int row = 0; row < _codeModel->rowCount(); ++row)
        if (CodeModel::RowMetadata[std::size_t(row)].representation == form->first)
            return _codeModel->setData(_codeModel->index(row, CodeModel::ValueColumn), form->second);
    return false;
}

// Tries what the clipboard holds in turn: image, HTML, files, then text as a colour. The last
// notice appears when none of them gave anything.
void MainWindow::paste()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    // Read everything first: fetching the image from another program can
    // replace the clipboard's data under our feet.
    const bool hasImage = data && quillet::carriesPicture(*data);
    const bool hasHtml = data && data->hasHtml();
    const QString html = hasHtml ? data->html() : QString();
    const QString text = data && data->hasText() ? data->text() : QString();
    bool taken = false;
    // The data afresh, as QClipboard::image() takes it: what was read above
    // may be gone by now.
    if (hasImage) {
        if (const QMimeData *current = clipboard->mimeData()) {
            const PickableColorLabel::Loaded loaded = picker->loadFromMimeImage(*current);
            if (loaded.failed)
                showNotice(QStringLiteral("The pasted picture could not be read: %1").arg(loaded.reason),
                           UnreadableImageMessageTime);
            // A picture that failed counts as taken too: its own notice must not be followed by
            // one that says the clipboard holds nothing.
            taken = true;
        }
    }
    if (hasHtml) {
        // Uses the copy of the HTML made above, as the clipboard's data may have been replaced
        // while the image was fetched.
        const PickableColorLabel::Loaded loaded = picker->loadFromHTML(html);
        if (loaded.failed)
            showNotice(QStringLiteral("The pasted page's image could not be read: %1").arg(loaded.reason),
                       UnreadableImageMessageTime);
        // HTML without a picture neither shows nor fails, so `taken` keeps its value and a colour
        // copied from a web page can still be read from its text below.
        taken = taken || loaded.failed || loaded.shown;
    }
    if (taken)
        return;
    // Files copied in a file manager open as they would from the menus.
    if (const QStringList files = data ? quillet::localFilesOf(*data) : QStringList(); !files.isEmpty()) {
        openFiles(files);
        return;
    }
    // A colour as text, as shaders write it: in the first code form that
    // reads it as a colour, as if typed into that form's row; else any
    // colour CSS writes, as its exact values.
    if (_takeColorText(text))
        return;
    showNotice(QStringLiteral("Nothing to paste: the clipboard holds no picture and no colour"), NothingToPasteMessageTime);
}

void MainWindow::quit()
{
    // Leaving the event loop sends the window no close event, so closeEvent would not ask; the
    // question is put here instead.
    if (!_maySetGradientAside())
        return;
    // Ends every running event loop, modal ones included; main() then returns 0.
    QCoreApplication::exit(0);
}

void MainWindow::about()
{
    QMessageBox box;
    // The box has no parent whose icon it could take over, so it gets the program's icon directly.
    box.setWindowIcon(programIcon());
    box.setText(QStringLiteral("Quillet %1, a colour picker for shader writers, is free software "
                               "under the MIT License, copyright \u00a9 2026 Brannock.")
                    .arg(QStringLiteral(QUILLET_VERSION)));
    box.setWindowTitle(QStringLiteral("About Quillet"));
    box.setIcon(QMessageBox::Information);
    box.exec();
}
