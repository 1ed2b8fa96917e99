#include "gui/window/mainwindow.h"

#include "app/programdirectory.h"
#include "app/settings.h"
#include "app/windowfit.h"
#include "core/formats/gradientformats.h"
#include "core/limits.h"
#include "gui/gradient/blendcommands.h"
#include "gui/gradient/diagnosticspanel.h"
#include "gui/gradient/stopcommands.h"
#include "gui/picker/historyfollow.h"
#include "gui/picker/loupefollow.h"
#include "gui/window/copyselection.h"
#include "gui/window/editkeys.h"
#include "gui/window/keyboardshortcuts.h"
#include "gui/window/manualwindow.h"
#include "gui/window/standardkeys.h"
#include "gui/window/viewchoices.h"
#include "gui/window/windowlayout.h"
#include "intake/imagesample.h"
#include "intake/pictureintake.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <cmath>

using quillet::Settings;

namespace {

QString chooseImageFileWithDialog()
{
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open image..."),
                                                      Settings::folder(Settings::ImageFolder),
                                                      quillet::openablePictureFilters().join(QStringLiteral(";;")));
    if (!path.isEmpty())
        Settings::setFolderOf(Settings::ImageFolder, path);
    return path;
}

QIcon programIcon()
{
    // A missing icon file gives a null icon, and with it Qt's default.
    return QIcon(quillet::programFile(QString::fromLatin1(MainWindow::IconFile)));
}

// Puts `made` where the form's `action` was, under its name and keys.
QAction *replaceAction(QMenu *menu, QAction *action, QAction *made)
{
    made->setObjectName(action->objectName());
    made->setShortcuts(action->shortcuts());
    made->setToolTip(action->toolTip());
    menu->insertAction(action, made);
    menu->removeAction(action);
    action->deleteLater();
    return made;
}

} // namespace

MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , _chooseImageFile(chooseImageFileWithDialog)
{
    allowLargeImages();
    setupUi(this);
    setWindowIcon(programIcon());
    quillet::giveStandardKeys(*this);
    _imageTitle = windowTitle();

    const auto notify = [this](const QString &notice, int milliseconds) { showNotice(notice, milliseconds); };
    _statusBar = new quillet::StatusBar(statusBar(), actionDrawGradient);
    _gradientFiles = new quillet::GradientFileCommands(*gradientDocument(), this, notify);
    _codeModel = std::make_unique<CodeModel>();
    _clipboard = new quillet::ClipboardCommands(
        copyComboBox, *_codeModel, picker, *_gradientFiles, [this] { return gradientEditor->gradient(); },
        [this](const QStringList &paths) { openFiles(paths); }, notify, this);
    _stopCommands = new quillet::StopCommands(
        *gradientDocument(), gradientEditor,
        {actionInsertStopBefore, actionInsertStopAfter, actionDeleteStop, actionMoveStopUp, actionMoveStopDown,
         actionReverseStops},
        [this] { return _currentColorAsStop(); }, [this] { _refusedPickAsStop(); }, notify, this);

    connect(actionOpen, &QAction::triggered, this, &MainWindow::open);
    _screen = new quillet::ScreenCommands(
        *this, *picker, notify, [this](const QImage &picture) { _showGrabbedScreen(picture); }, this);
    connect(actionGrabScreen, &QAction::triggered, _screen, &quillet::ScreenCommands::grabScreen);
    connect(actionPickFromScreen, &QAction::triggered, _screen, &quillet::ScreenCommands::pickFromScreen);
    connect(actionQuit, &QAction::triggered, this, &MainWindow::quit);
    connect(actionAbout, &QAction::triggered, this, &MainWindow::about);
    connect(actionManual, &QAction::triggered, this, &MainWindow::showManual);
    connect(actionKeyboardShortcuts, &QAction::triggered, this, &MainWindow::showKeyboardShortcuts);
    connect(actionCopy, &QAction::triggered, _clipboard, &quillet::ClipboardCommands::copy);
    connect(actionPaste, &QAction::triggered, _clipboard, &quillet::ClipboardCommands::paste);
    connect(actionPasteGradient, &QAction::triggered, _clipboard, &quillet::ClipboardCommands::pasteGradient);
    connect(actionCopyGradient, &QAction::triggered, _clipboard, &quillet::ClipboardCommands::copyGradient);
    connect(gradientEditor->gradientPreview, &GradientPreview::copyRequested, _clipboard,
            &quillet::ClipboardCommands::copyMap);
    connect(actionNewGradient, &QAction::triggered, _gradientFiles, &quillet::GradientFileCommands::newGradient);
    connect(actionOpenGradient, &QAction::triggered, _gradientFiles, &quillet::GradientFileCommands::openGradientFile);
    connect(actionSaveGradient, &QAction::triggered, _gradientFiles, &quillet::GradientFileCommands::saveGradientFile);
    connect(actionSaveGradientAs, &QAction::triggered, _gradientFiles,
            &quillet::GradientFileCommands::saveGradientFileAs);
    connect(actionImportGradient, &QAction::triggered, _gradientFiles,
            &quillet::GradientFileCommands::importGradientFile);
    connect(actionExportGradient, &QAction::triggered, _gradientFiles,
            &quillet::GradientFileCommands::exportGradientFile);

    _wirePicker();
    _wireHistory();
    _wireCodeTable();
    _wireGradient();
    _wireViewChoices();
    _wireUndo();
    _wireRecentMenus();
    _layOut();
    _restoreSettings();

    // A command's explanation shows beside it in its menu and in the status
    // bar while it is hovered (see event() for one without).
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->setToolTipsVisible(true);
    for (QAction *action : findChildren<QAction *>())
        if (action->statusTip().isEmpty() && action->toolTip() != action->iconText())
            action->setStatusTip(action->toolTip());
}

MainWindow::~MainWindow()
{
    // The models go before the child widgets; the views must not outlive
    // them, the table least of all while it holds an open editor.
    _historyStore.reset();
    if (_geometryDelay.isActive())
        Settings::setState(Settings::Geometry, saveGeometry());
    codeView->setModel(nullptr);
    pickHistory->setHistory(nullptr);
    gradientDocument()->disconnect(this);
}

void MainWindow::_wirePicker()
{
    connect(picker, &PickableColorLabel::zoomChanged, _statusBar, &quillet::StatusBar::showZoom);
    connect(picker, &PickableColorLabel::hovered, _statusBar, &quillet::StatusBar::showPosition);
    connect(picker, &PickableColorLabel::filesDropped, this, &MainWindow::openFiles);
    connect(picker, &PickableColorLabel::dropFailed, this,
            [this](const QString &notice) { showNotice(notice, UnreadableImageMessageTime); });
    connect(picker, &PickableColorLabel::picked, this, &MainWindow::_updatePickInformation);
    connect(actionZoomIn, &QAction::triggered, picker, &PickableColorLabel::zoomIn);
    connect(actionZoomOut, &QAction::triggered, picker, &PickableColorLabel::zoomOut);
    connect(actionFit, &QAction::triggered, picker, &PickableColorLabel::fit);

    // The loupe magnifies what the picker shows.
    quillet::followPicker(*loupe, *picker);

    // Exposure and Linear Values: how float pictures show, and which values
    // the fraction forms give.
    connect(_statusBar, &quillet::StatusBar::exposureChanged, picker, &PickableColorLabel::setExposure);
    connect(actionExposureUp, &QAction::triggered, _statusBar, [this] { _statusBar->stepExposure(1); });
    connect(actionExposureDown, &QAction::triggered, _statusBar, [this] { _statusBar->stepExposure(-1); });
    connect(actionExposureReset, &QAction::triggered, _statusBar, &quillet::StatusBar::resetExposure);
    connect(actionLinearValues, &QAction::toggled, this, [this](bool on) {
        _codeModel->setLinearValues(on);
        gradientEditor->gradientModel()->setLinearValues(on);
        _updateValuesShown();
    });
    connect(picker, &PickableColorLabel::imageChanged, this, &MainWindow::_updateValuesShown);
    _updateValuesShown();
}

void MainWindow::_wireHistory()
{
    _pickHistory = std::make_unique<quillet::PickHistory>();
    quillet::followPicks(*_pickHistory, *pickHistory, *picker);
    connect(actionClearHistory, &QAction::triggered, _pickHistory.get(), &quillet::PickHistory::clear);
    _historyStore = std::make_unique<quillet::HistoryStore>(*_pickHistory, quillet::HistoryStore::defaultPath());
    _historyStore->load();
    // Picks from the screen by `quillet --pick` show here at once.
    _historyStore->followFile();
}

void MainWindow::_wireCodeTable()
{
    connect(_codeModel.get(), &QAbstractItemModel::dataChanged, this, &MainWindow::representationChanged);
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
    codeView->setMinimumWidth(codeView->verticalHeader()->sizeHint().width() + codeView->horizontalHeader()->length() + frame
                              + codeView->verticalScrollBar()->sizeHint().width());
    codeView->setMinimumHeight(codeView->horizontalHeader()->sizeHint().height() + 3 * codeView->verticalHeader()->defaultSectionSize()
                               + frame);
    quillet::editColumnOnKeys(codeView, CodeModel::ValueColumn);

    quillet::linkCopySelection(codeView, copyComboBox);
}

void MainWindow::_wireGradient()
{
    quillet::GradientDocument *document = gradientDocument();
    connect(document, &quillet::GradientDocument::fileChanged, this, &MainWindow::_updateTitle);
    using quillet::BlendSpace;
    using quillet::HuePath;
    new quillet::BlendCommands(*document, {{{actionSpaceStored, BlendSpace::Stored}, {actionSpaceLinear, BlendSpace::Linear}}},
                               {{{actionHueNone, HuePath::None},
                                 {actionHueShorter, HuePath::Shorter},
                                 {actionHueLonger, HuePath::Longer},
                                 {actionHueIncreasing, HuePath::Increasing},
                                 {actionHueDecreasing, HuePath::Decreasing}}},
                               this);
    // View > Diagnostics, and a band's "Show Diagnostics".
    quillet::DiagnosticsPanel *panel = gradientEditor->diagnosticsPanel();
    connect(actionDiagnostics, &QAction::toggled, panel, &QWidget::setVisible);
    connect(actionDiagnostics, &QAction::triggered, this, &Settings::setDiagnostics);
    connect(gradientEditor->gradientPreview, &GradientPreview::diagnosticsRequested, this, [this, panel](int band) {
        panel->setBand(band);
        if (!actionDiagnostics->isChecked()) {
            actionDiagnostics->setChecked(true);
            Settings::setDiagnostics(true);
        }
    });
    // The contrast with a history swatch chosen with Ctrl+click follows the
    // current colour.
    connect(pickHistory, &quillet::PickHistoryStrip::comparedChosen, this, [this](const QColor &color) {
        _comparedColor = color;
        _showContrast();
    });
    connect(document, &quillet::GradientDocument::blendChanged, _statusBar,
            [this, document] { _statusBar->showBlend(document->blend()); });
    _statusBar->showBlend(document->blend());
    connect(gradientEditor, &GradientEditor::doubleClicked, this, &MainWindow::updateGradientViewWithColor);

    // Draw Gradient: a drawing shows live through the document without
    // changing it, and becomes one command at its end.
    connect(document, &quillet::GradientDocument::stopsChanged, _statusBar,
            [this, document] { _statusBar->followStopCount(int(document->stops().size())); });
    connect(_statusBar, &quillet::StatusBar::drawnStopCountChanged, picker, &PickableColorLabel::setDrawnStopCount);
    _statusBar->followStopCount(int(document->stops().size()));
    connect(actionDrawGradient, &QAction::toggled, picker, &PickableColorLabel::setDrawsGradient);
    connect(picker, &PickableColorLabel::gradientDrawing, document, &quillet::GradientDocument::showDrawing);
    connect(picker, &PickableColorLabel::gradientDrawingCancelled, document, &quillet::GradientDocument::endDrawing);
    connect(picker, &PickableColorLabel::gradientDrawingRefused, this, [this, document](const QString &why) {
        document->endDrawing();
        showNotice(QStringLiteral("Draw Gradient: %1").arg(why), UnreadableImageMessageTime);
    });
    connect(picker, &PickableColorLabel::gradientDrawn, document, [document](const std::vector<Color> &stops) {
        if (!document->replaceStops(stops, QStringLiteral("Draw Gradient")))
            document->endDrawing();
    });
}

void MainWindow::_wireViewChoices()
{
    quillet::wireViewChoices(*this, *this, *picker, *_codeModel, *gradientEditor->gradientModel(), *_clipboard);
}

void MainWindow::_wireUndo()
{
    // Undo and Redo name the change they undo or redo, and are enabled
    // while there is one: the stack's own actions, where the form's were.
    QUndoStack *stack = undoStack();
    actionUndo = replaceAction(menuEdit, actionUndo, stack->createUndoAction(this));
    actionRedo = replaceAction(menuEdit, actionRedo, stack->createRedoAction(this));
}

void MainWindow::_wireRecentMenus()
{
    auto *recentGradients = new QMenu(QStringLiteral("Open &Recent Gradient"), menuFile);
    recentGradients->setObjectName(QStringLiteral("menuRecentGradients"));
    menuFile->insertMenu(actionSaveGradient, recentGradients);
    connect(recentGradients, &QMenu::aboutToShow, this, [this, recentGradients] {
        _gradientFiles->fillRecentMenu(recentGradients, true, [this](const QString &path) {
            if (_gradientFiles->maySetGradientAside())
                _gradientFiles->openGradient(path);
        });
    });
    auto *recentPictures = new QMenu(QStringLiteral("Open Recent &Picture"), menuFile);
    recentPictures->setObjectName(QStringLiteral("menuRecentPictures"));
    menuFile->insertMenu(menuFile->actions().value(menuFile->actions().indexOf(actionOpen) + 1), recentPictures);
    connect(recentPictures, &QMenu::aboutToShow, this, [this, recentPictures] {
        _gradientFiles->fillRecentMenu(recentPictures, false, [this](const QString &path) { openImage(path); });
    });
}

void MainWindow::_layOut()
{
    quillet::layOutWindow(*this);
    _geometryDelay.setSingleShot(true);
    _geometryDelay.setInterval(GeometryWriteDelay);
    connect(&_geometryDelay, &QTimer::timeout, this, [this] { Settings::setState(Settings::Geometry, saveGeometry()); });
}

void MainWindow::_restoreSettings()
{
    restoreGeometry(Settings::state(Settings::Geometry));
    _fitToScreen();
    const std::pair<QSplitter *, const char *> splitters[] = {{splitter, Settings::Splitter},
                                                               {sideSplitter, Settings::SideSplitter},
                                                               {gradientEditor->editorSplitter, Settings::EditorSplitter}};
    for (const auto &[moved, key] : splitters) {
        moved->restoreState(Settings::state(key));
        connect(moved, &QSplitter::splitterMoved, this,
                [moved = moved, key = key] { Settings::setState(key, moved->saveState()); });
    }
    actionKeepProportions->setChecked(Settings::keepProportions());
    // After the splitters, whose states may hold the panel's visibility.
    actionDiagnostics->setChecked(Settings::diagnostics());
    gradientEditor->diagnosticsPanel()->setVisible(actionDiagnostics->isChecked());
    quillet::restoreViewChoices(*this, *picker, *_clipboard);
}

void MainWindow::showNotice(const QString &notice, int milliseconds)
{
    _statusBar->showNotice(notice, milliseconds);
}

void MainWindow::_fitToScreen()
{
    // The form's size, or one remembered from a larger screen, fits the
    // screen the window opens on, at any scale: its status bar and title
    // bar stay within reach. The frame is not known before the window
    // shows; a title bar's height and a border are allowed for.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    const int title = fontMetrics().height() * 2;
    const QRect fitted = quillet::fittedWindowGeometry(geometry(), screen->availableGeometry(), minimumSizeHint(),
                                                       QMargins(4, title, 4, 4));
    if (fitted != geometry())
        setGeometry(fitted);
}

void MainWindow::showManual()
{
    if (const QString why = quillet::showManualWindow(this, QString::fromLatin1(ManualFile)); !why.isEmpty())
        showNotice(why, UnreadableImageMessageTime);
}

void MainWindow::showKeyboardShortcuts()
{
    quillet::showKeyboardShortcuts(this, quillet::keyboardShortcuts(*menuBar()));
}

void MainWindow::allowLargeImages()
{
    // Qt refuses images over 128 MB by default: any 8-bit picture over about
    // 33 megapixels, a 6000 x 4000 16-bit photo. Shader authors open 8K
    // textures; 1 GiB holds an 8192 x 8192 image at 16 bits a channel.
    QImageReader::setAllocationLimit(LargestImageMegabytes);
}

void MainWindow::setImageFileChooser(ImageFileChooser chooser)
{
    _chooseImageFile = std::move(chooser);
}

void MainWindow::setScreenCapturer(ScreenCapturer capturer)
{
    _screen->setGrabCapturer(std::move(capturer));
}

void MainWindow::setScreenPickCapturer(ScreenPickCapturer capturer, DesktopPicker desktop)
{
    _screen->setPickCapturer(std::move(capturer), std::move(desktop));
}

void MainWindow::_showGrabbedScreen(const QImage &picture)
{
    picker->setImage(picture);
    // The title names what is shown: no longer the file opened before.
    _imageTitle = QStringLiteral("Quillet by Brannock - Screen");
    _updateTitle();
    // A screen stretched to the picker's shape is no screen the user saw:
    // it shows in its proportions, View > Keep Proportions checked so, and
    // the remembered choice left as it was (only the menu's own trigger
    // stores it).
    actionKeepProportions->setChecked(true);
}

void MainWindow::_showSwatch(const QColor &color)
{
    _currentColor = color;
    colorLabel->setStyleSheet(QStringLiteral("background-color:%1").arg(color.name()));
    _showContrast();
}

void MainWindow::_showContrast()
{
    if (!_comparedColor)
        return;
    // A pick that is not a number shows as magenta; its contrast would be
    // the magenta's.
    const glm::vec3 value = _currentColorAsStop()._color;
    if (std::isnan(value.r) || std::isnan(value.g) || std::isnan(value.b))
        _statusBar->showContrastText(QStringLiteral("no contrast for a value that is not a number"));
    else if (!std::isfinite(value.r) || !std::isfinite(value.g) || !std::isfinite(value.b))
        _statusBar->showContrastText(QStringLiteral("no contrast for an infinite value"));
    else
        _statusBar->showContrast(_currentColor, *_comparedColor);
}

Color MainWindow::_currentColorAsStop() const
{
    return _typedStop.value_or(picker->pickedStop());
}

void MainWindow::_updatePickInformation(const QPointF &, const QColor &color)
{
    // A pick replaces a typed colour as the current one.
    _typedStop.reset();
    if (picker->pickedLinear())
        _codeModel->load(color, picker->pickedValue());
    else
        _codeModel->load(color);
    _showSwatch(color);
}

void MainWindow::representationChanged(const QModelIndex &topLeft, const QModelIndex &, const QList<int> &roles)
{
    if (!roles.contains(Qt::EditRole))
        return;
    const auto *model = qobject_cast<const CodeModel *>(topLeft.model());
    if (!model)
        return;
    // A typed colour becomes the current one, as a pick does: the swatch,
    // one entry of the history, and what a stop takes. The picker keeps
    // its own pick where it made it.
    _showSwatch(model->color());
    const std::optional<Color> values = model->floatValues();
    _typedStop = values ? quillet::Picture::encoded(*values) : quillet::stopColorOf(model->color());
    _pickHistory->endRun();
    _pickHistory->add(model->color(), values);
    pickHistory->setCurrentColor(model->color());
}

void MainWindow::updateGradientViewWithColor(const QModelIndex &index)
{
    // The current colour, picked or typed. One undoable change; the
    // document's change then goes the whole road to the table, the editor
    // and the preview.
    if (!gradientDocument()->replaceStop(index.row(), _currentColorAsStop()))
        _refusedPickAsStop();
}

void MainWindow::_refusedPickAsStop()
{
    const Color stop = _currentColorAsStop();
    const bool finite = std::isfinite(stop._color.r) && std::isfinite(stop._color.g) && std::isfinite(stop._color.b);
    // Inserting at 32 stops is refused by the disabled actions already.
    if (!finite)
        showNotice(QStringLiteral("The picked value is not a number or infinite: it cannot be a stop"), UnreadableImageMessageTime);
    else if (const std::optional<QString> why = quillet::whyNoStop(stop))
        showNotice(QStringLiteral("The picked value cannot be a stop: %1").arg(*why), UnreadableImageMessageTime);
    else if (gradientDocument()->stops().size() < std::size_t(quillet::MaximumStops))
        showNotice(QStringLiteral("The picked colour cannot be a stop"), UnreadableImageMessageTime);
}

void MainWindow::_updateValuesShown()
{
    const bool floats = picker->picture().isFloat();
    _statusBar->showValues(floats, actionLinearValues->isChecked());
    actionExposureUp->setEnabled(floats);
    actionExposureDown->setEnabled(floats);
    actionExposureReset->setEnabled(floats);
}

void MainWindow::_updateTitle()
{
    const quillet::GradientDocument &document = *gradientDocument();
    if (document.path().isEmpty() && !document.isModified()) {
        setWindowModified(false);
        setWindowTitle(_imageTitle);
        return;
    }
    QString name = document.path().isEmpty() ? QStringLiteral("Untitled gradient") : QFileInfo(document.path()).fileName();
    if (!document.name().isEmpty())
        name += QStringLiteral(" (%1)").arg(document.name());
    setWindowTitle(QStringLiteral("%1 \u2014 %2[*]").arg(_imageTitle, name));
    setWindowModified(document.isModified());
}

QStringList MainWindow::recentPictures()
{
    return Settings::recentPictures().files();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (isVisible())
        _geometryDelay.start();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (isVisible())
        _geometryDelay.start();
}

bool MainWindow::event(QEvent *event)
{
    // A menu item without a status tip, or the end of one, sends an empty
    // tip, which would blank the bar: the pointer's position comes back.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent *>(event)->tip().isEmpty()) {
        _statusBar->showLastPosition();
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (_gradientFiles->maySetGradientAside())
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
        // A gradient format's file is a gradient: Quillet's own opens, the
        // others it reads import; anything else is a picture.
        const auto *format = QFileInfo(path).suffix().isEmpty() ? nullptr : quillet::findGradientFormat(path);
        if (format && format->own) {
            if (_gradientFiles->maySetGradientAside())
                _gradientFiles->openGradient(path);
        } else if (format && format->read) {
            _gradientFiles->importGradient(path);
        } else {
            openImage(path);
        }
    }
}

bool MainWindow::openImage(const QString &path)
{
    // A picture that does not open leaves the one shown, and the title that
    // names its file; the notice says why.
    const quillet::OpenedPicture opened = quillet::openPictureFile(path);
    if (opened.image.isNull()) {
        showNotice(opened.why, UnreadableImageMessageTime);
        return false;
    }
    picker->setImage(opened.image);
    _imageTitle = QStringLiteral("Quillet by Brannock - %1").arg(path);
    _updateTitle();
    Settings::recentPictures().remember(path);
    if (!opened.notice.isEmpty())
        showNotice(opened.notice, UnreadableImageMessageTime);
    return true;
}

void MainWindow::quit()
{
    if (!_gradientFiles->maySetGradientAside())
        return;
    // Ends every running event loop, modal ones included; main() then returns 0.
    QCoreApplication::exit(0);
}

void MainWindow::about()
{
    QMessageBox box;
    box.setWindowIcon(programIcon());
    box.setText(QStringLiteral("Quillet %1, a colour picker for shader writers, is free software "
                               "under the MIT License, copyright \u00a9 2026 Brannock.")
                    .arg(QStringLiteral(QUILLET_VERSION)));
    box.setWindowTitle(QStringLiteral("About Quillet"));
    box.setIcon(QMessageBox::Information);
    box.exec();
}
