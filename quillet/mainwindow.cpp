#include "mainwindow.h"

#include "colormapcode.h"
#include "colormaptext.h"
#include "imagelimit.h"
#include "numberformat.h"
#include "programdirectory.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>

namespace {

QString chooseImageFileWithDialog()
{
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open image..."), QDir::homePath(),
                                        QStringLiteral("All Files (*.*)"));
}

QIcon programIcon()
{
    // A missing icon file gives a null icon, and with it Qt's default.
    return QIcon(quillet::programFile(QString::fromLatin1(MainWindow::IconFile)));
}

} // namespace

MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , _chooseImageFile(chooseImageFileWithDialog)
{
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
    actionZoomIn->setShortcuts(QKeySequence::ZoomIn);
    actionZoomOut->setShortcuts(QKeySequence::ZoomOut);
    actionAbout->setShortcuts(QKeySequence::HelpContents);

    connect(picker, &PickableColorLabel::hovered, this, &MainWindow::_showPosition);
    connect(picker, &PickableColorLabel::picked, this, &MainWindow::_updatePickInformation);
    connect(actionOpen, &QAction::triggered, this, &MainWindow::open);
    connect(actionGrabScreen, &QAction::triggered, this, &MainWindow::grabScreen);
    connect(actionQuit, &QAction::triggered, this, &MainWindow::quit);
    connect(actionAbout, &QAction::triggered, this, &MainWindow::about);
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
        connect(action, &QAction::triggered, picker, [this, size = size] { picker->setSampleSize(size); });
    }

    loupe->follow(picker);

    // Finished picks go into the history; a colour chosen there is picked
    // again, and so moves to its front.
    _pickHistory = std::make_unique<PickHistory>();
    pickHistory->setHistory(_pickHistory.get());
    connect(picker, &PickableColorLabel::pickFinished, _pickHistory.get(), &PickHistory::add);
    connect(pickHistory, &PickHistoryStrip::chosen, picker, &PickableColorLabel::pickColor);
    connect(actionClearHistory, &QAction::triggered, _pickHistory.get(), &PickHistory::clear);

    _codeModel = std::make_unique<CodeModel>();
    connect(_codeModel.get(), &QAbstractItemModel::dataChanged, this, &MainWindow::representationChanged);
    codeView->setModel(_codeModel.get());
    // Once only: later colours keep the widths, so the table does not jump.
    codeView->resizeColumnsToContents();
}

MainWindow::~MainWindow()
{
    // The models go before the child widgets; the views must not outlive
    // them, the table least of all while it holds an open editor.
    codeView->setModel(nullptr);
    pickHistory->setHistory(nullptr);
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
    _screenGrabber.setCapturer(std::move(capturer));
}

quillet::ScreenCapture MainWindow::captureScreenOrPortal(QScreen *screen)
{
    return ScreenGrabber::captureScreenOrPortal(screen);
}

void MainWindow::grabScreen()
{
    const std::optional<quillet::ScreenCapture> capture = _screenGrabber.grab(*this);
    if (!capture)
        return;
    if (capture->image.isNull()) {
        statusBar()->showMessage(QStringLiteral("Screen capture failed: %1").arg(capture->error), CaptureFailedMessageTime);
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

void MainWindow::_showSwatch(const QColor &color)
{
    colorLabel->setStyleSheet(QStringLiteral("background-color:%1").arg(color.name()));
}

void MainWindow::_updatePickInformation(const QPointF &, const QColor &color)
{
    _codeModel->load(color);
    _showSwatch(color);
}

void MainWindow::representationChanged(const QModelIndex &topLeft, const QModelIndex &,
                                       const QList<int> &roles)
{
    if (!roles.contains(Qt::EditRole))
        return;
    if (const auto *model = qobject_cast<const CodeModel *>(topLeft.model()))
        _showSwatch(model->_color);
}

void MainWindow::updateGradientViewWithColor(const QModelIndex &index)
{
    GradientModel &model = *gradientEditor->_gradientModel;
    // The picked colour, not a typed one: typing changes the code table only.
    // A refused edit leaves the model as it was, and copying its state is
    // then harmless.
    model.setData(index, picker->_color, Qt::EditRole);
    gradientEditor->_gradient = model._gradient;
    gradientEditor->_allColorMaps = model._allColorMaps;
    gradientEditor->gradientPreview->changeColorMaps(model._allColorMaps);
    gradientEditor->gradientPreview->changeCyclicMaps(model._gradient.allCyclicMaps());
}

void MainWindow::open()
{
    const QString path = _chooseImageFile();
    if (path.isEmpty())
        return;
    // A picture whose decoding could take minutes is refused before any of
    // it is decoded; the picture shown stays.
    try {
        quillet::checkImageFileDecodingTime(path);
    } catch (const std::runtime_error &error) {
        statusBar()->showMessage(QStringLiteral("Cannot show %1: %2").arg(QFileInfo(path).fileName(),
                                                                          QString::fromStdString(error.what())),
                                 UnreadableImageMessageTime);
        return;
    }
    // A file that is no readable image still replaces the picture, with an
    // empty one, so the title never names a file other than the one shown;
    // the status bar says why for a while.
    QImageReader reader(path);
    const QImage image = reader.read();
    picker->setImage(image);
    setWindowTitle(QStringLiteral("Quillet by Brannock - %1").arg(path));
    if (image.isNull())
        statusBar()->showMessage(QStringLiteral("Cannot show %1: %2").arg(QFileInfo(path).fileName(), reader.errorString()),
                                 UnreadableImageMessageTime);
}

void MainWindow::copy()
{
    const int entry = copyComboBox->currentIndex();
    QString text;
    if (entry >= 0 && entry < CodeFormEntries) {
        text = _codeModel->index(entry, CodeModel::ValueColumn).data(Qt::DisplayRole).toString();
    } else if (entry >= CodeFormEntries && entry < CodeFormEntries + int(CopiedColorMaps.size())) {
        const CopiedColorMap map = CopiedColorMaps[std::size_t(entry - CodeFormEntries)];
        text = gradientEditor->_gradient.buildColorMap(map.weight, map.mix);
    } else {
        return;
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void MainWindow::copyMap(GradientWeight weight, GradientMix mix, quillet::MapForm form)
{
    using quillet::MapForm;
    const ColorGradient &gradient = gradientEditor->_gradient;
    const QString slug = colorMapSlug();
    const QString name = quillet::mapFunctionName(form, weight, mix, false, slug);
    QString text;
    QString what;
    switch (form) {
    case MapForm::Polynomial:
        text = colorMapFunction(weight, mix, gradient.fit(256, weight, mix), slug);
        what = QStringLiteral("polynomial map");
        break;
    case MapForm::Cyclic:
        text = quillet::fittedMapCode(gradient.fitMap(quillet::MapBasis::fourier(), 256, weight, mix), name,
                                      quillet::CodeLanguage::GLSL);
        what = QStringLiteral("cyclic map");
        break;
    case MapForm::Exact:
        text = quillet::exactGradientCode(gradient.exactGradient(weight, mix), false, name, quillet::CodeLanguage::GLSL);
        what = QStringLiteral("exact gradient");
        break;
    }
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    statusBar()->showMessage(QStringLiteral("Copied the %1 of %2 as %3").arg(what, quillet::colorMapTitle(weight, mix), name),
                             CopiedMessageTime);
}

void MainWindow::paste()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard->mimeData();
    if (!data)
        return;
    // Read everything first: fetching the image from another program can
    // replace the clipboard's data under our feet.
    const bool hasImage = data->hasImage();
    const bool hasHtml = data->hasHtml();
    const QString html = hasHtml ? data->html() : QString();
    // The data afresh, as QClipboard::image() takes it: what was read above
    // may be gone by now.
    if (hasImage)
        if (const QMimeData *current = clipboard->mimeData())
            picker->loadFromMimeImage(*current);
    if (hasHtml)
        picker->loadFromHTML(html);
}

void MainWindow::quit()
{
    // Ends every running event loop, modal ones included; main() then returns 0.
    QCoreApplication::exit(0);
}

void MainWindow::about()
{
    QMessageBox box;
    box.setWindowIcon(programIcon());
    box.setText(QStringLiteral("Quillet, a colour picker for shader writers, is free software "
                               "under the MIT License, copyright \u00a9 2026 Brannock."));
    box.setWindowTitle(QStringLiteral("About Quillet"));
    box.setIcon(QMessageBox::Information);
    box.exec();
}
