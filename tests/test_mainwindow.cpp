/*
 * Tests the main window as its user works it: mouse, key, drop and clipboard events go to a
 * MainWindow, and the assertions read its widgets, notices and members. The fixtures build on each
 * other: MainWindowTest shows a two-colour picture, CodeTableTest adds typing into the code table,
 * and the gradient, document and history fixtures add their own helpers. File choosers, the save
 * question, screen capture and downloads are replaced by callbacks. Settings and clipboard belong
 * to the whole process, which lets a second window check what the first one stored.
 */
#include "mainwindow.h"

#include "casename.h"
#include "colormaptext.h"
#include "download.h"
#include "foreignmimedata.h"
#include "glslang.h"
#include "jpegscans.h"
#include "mouse.h"
#include "picture.h"
#include "pickhistorystrip.h"
#include "programdirectory.h"
#include "programdirectoryoverride.h"
#include "testimages.h"

#include <QApplication>
#include <QTableWidget>
#include <QSplitter>
#include <QDialog>
#include <QDropEvent>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QScrollBar>
#include <QTextBrowser>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1000, 700);
        window.show();
        // Editors close when their window loses the focus.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Two columns of known colours, each covering half of the picker.
        QImage image(2, 1, QImage::Format_RGB32);
        // The left half is #1a2b3c and the right half #c0ffee, so at(0.25, 0.5) and at(0.75, 0.5)
        // fall in the middle of one colour each. Many tests below rely on these two values, and on
        // there being a picture to pick from.
        image.setPixelColor(0, 0, QColor(0x1a, 0x2b, 0x3c));
        image.setPixelColor(1, 0, QColor(0xc0, 0xff, 0xee));
        window.picker->setImage(image);
    }

    // Fractions of the picker's current size. They may lie outside 0..1: at(1.5, 0.5) is a point
    // half a width beyond the right edge, which the tests use for drags that leave the picker.
    QPointF at(double rx, double ry) const
    {
        return {rx * window.picker->width(), ry * window.picker->height()};
    }

    // What Paste wrote on standard output and standard error.
    std::pair<std::string, std::string> paste()
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // What is written between the start of the captures and their end below is what a test
        // sees, so the paste has to do its work before trigger() returns. Output from a later turn
        // of the event loop would be missed.
        window.actionPaste->trigger();
        // Both captures must be ended here, whatever the test looks at: GoogleTest allows one
        // capture of a stream at a time, and the next paste() starts new ones.
        std::string out = ::testing::internal::GetCapturedStdout();
        return {out, ::testing::internal::GetCapturedStderr()};
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a test that compares contents first
        // asserts that the file was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        // The file is closed, and its bytes flushed, when this object goes at the return. The
        // caller can hand the path to the window at once.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    MainWindow window;
    // Declared after the window, so the directory and its files are removed first, while the
    // window still exists.
    QTemporaryDir files;
};

TEST_F(MainWindowTest, PickColoursTheSwatch)
{
    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#c0ffee"));
    // The left button goes with this move, which makes it a drag, and a drag picks as it goes. The
    // last move of the test carries no button and is mere hovering.
    mouse::move(window.picker, at(0.25, 0.5), Qt::LeftButton);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#1a2b3c"));
    mouse::release(window.picker, at(0.25, 0.5));
    mouse::move(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#1a2b3c"))
        << "moving without a button must leave the swatch alone";
}

TEST_F(MainWindowTest, PickOutsideTheImageShowsBlack)
{
    mouse::press(window.picker, at(0.5, 0.5));
    // Half a width beyond the right edge there is no pixel. The pick reads black there, rather
    // than holding on to #c0ffee, the nearest colour inside.
    mouse::move(window.picker, at(1.5, 0.5), Qt::LeftButton);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#000000"));
}

TEST_F(MainWindowTest, StatusBarShowsTheRelativePosition)
{
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    mouse::move(window.picker, {0, 0});
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = 0.0, y = 0.0"));
    mouse::move(window.picker, at(0.5, 0.25));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = 0.5, y = 0.25"));
    mouse::press(window.picker, at(0.5, 0.5));
    // A drag beyond the left edge goes on reporting its true position: x is -0.5, not held at 0.
    // Whole numbers keep one decimal, as in 1.0.
    mouse::move(window.picker, at(-0.5, 1.0), Qt::LeftButton);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = -0.5, y = 1.0"));
}

TEST(PositionMessage, UsesTheShortestNumberTexts)
{
    // 0.995 keeps its three digits and 0.00001 turns to exponent form. A fixed count of two
    // decimals would show the second as 0.00.
    EXPECT_EQ(MainWindow::positionMessage({0.995, 1e-05}),
              QStringLiteral("Position: x = 0.995, y = 1e-05"));
}

TEST_F(MainWindowTest, OpenShowsTheImageAndNamesItInTheTitle)
{
    QImage image(3, 5, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const QString path = files.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(image.save(path));

    // A pick is made first, so that opening a file has something to disturb. The swatch, the
    // picker's colour and its cursor are compared with it at the end.
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    const QString swatch = window.colorLabel->styleSheet();

    window.setImageFileChooser([&] { return path; });
    window.actionOpen->trigger();
    EXPECT_EQ(window.picker->_image.size(), QSize(3, 5));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock - ") + path);
    // The last pick stays until the next one.
    EXPECT_EQ(window.colorLabel->styleSheet(), swatch);
    EXPECT_EQ(window.picker->_color, QColor(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(window.picker->_cursor.x(), 0.25);
}

// A file that is no picture leaves the picture and the title; the notice
// says why, and the pointer moving over the picker does not wipe it out.
TEST_F(MainWindowTest, OpenOfANonImageKeepsThePictureAndSaysWhy)
{
    const QImage before = window.picker->_image;
    const QString title = window.windowTitle();
    const QString path = writeFile(QStringLiteral("sky.hdr"), "not an image\n");
    // The chooser stands in for the file dialog: it returns the path that the user would have
    // chosen, and an empty string where the dialog is cancelled.
    window.setImageFileChooser([&] { return path; });
    window.open();
    EXPECT_EQ(window.picker->_image, before);
    EXPECT_EQ(window.windowTitle(), title);
    // Hovering writes the position into the status bar. The notice sits in a label of its own, so
    // both can be read at the same time afterwards.
    mouse::move(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Could not open sky.hdr: unsupported image format"));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Position:")));
    // For 8 s, then it goes.
    auto *timer = window.findChild<QTimer *>(QStringLiteral("noticeTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 8000);
    // Starting the timer again with 1 ms spares the test the 8 s. The interval has to be read
    // before this line, since start(1) replaces it.
    timer->start(1);
    // However busy the machine, within a few seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.noticeLabel->text().isEmpty(); }, 5000));

    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#c0ffee"));
}

// A JPEG of a great many scans would keep the window busy for minutes.
TEST_F(MainWindowTest, OpenRefusesAJpegOfTooManyScansAndKeepsThePicture)
{
    const QImage before = window.picker->_image;
    const QString title = window.windowTitle();
    // One scan above the limit here and exactly the limit further down: the two files together pin
    // the boundary. The refused one must leave no trace but the notice.
    const QString path = writeFile(QStringLiteral("scans.jpg"), progressiveJpeg(quillet::MostJpegScans + 1));
    window.setImageFileChooser([&] { return path; });
    window.open();
    EXPECT_EQ(window.picker->_image, before);
    EXPECT_EQ(window.windowTitle(), title);
    const QString message = window.noticeLabel->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not open scans.jpg: the JPEG image holds more than 100 scans")))
        << message.toStdString();

    const QString fine = writeFile(QStringLiteral("fine.jpg"), progressiveJpeg(quillet::MostJpegScans));
    window.setImageFileChooser([&] { return fine; });
    window.open();
    EXPECT_EQ(window.picker->_image.size(), QSize(40, 24));
}

// An 8K texture at 16 bits a channel: 512 MiB decoded, over Qt's default
// limit of 128 MB. A flat picture compresses to little on disk.
TEST_F(MainWindowTest, OpenTakesAnEightKSixteenBitImage)
{
    const QString path = files.filePath(QStringLiteral("texture.png"));
    {
        // 8192 x 8192 pixels of 8 bytes make 512 MiB. The braces free this copy before the window
        // decodes the file into another of the same size.
        QImage texture(8192, 8192, QImage::Format_RGBA64);
        texture.fill(QColor::fromRgba64(0x1234, 0xabcd, 0x5678));
        QImageWriter writer(path);
        writer.setCompression(1);
        ASSERT_TRUE(writer.write(texture)) << writer.errorString().toStdString();
    }
    window.setImageFileChooser([&] { return path; });
    window.open();
    ASSERT_EQ(window.picker->_image.size(), QSize(8192, 8192)) << window.noticeLabel->text().toStdString();
    mouse::press(window.picker, at(0.5, 0.5));
    // Compared at 16 bits a channel. A picture brought down to 8 bits on its way would give 0x1212
    // for 0x1234, and a comparison by name() would not notice.
    EXPECT_EQ(window.picker->_color.rgba64(), QColor::fromRgba64(0x1234, 0xabcd, 0x5678).rgba64());
}

// Grab Screen with a stand-in capture: the window is off the screen while
// the capture runs and back afterwards; the capture shows as Open would
// show it.
TEST_F(MainWindowTest, GrabScreenShowsTheCaptureAsOpenDoes)
{
    QImage screenshot(40, 30, QImage::Format_RGB32);
    screenshot.fill(QColor(0x12, 0x34, 0x56));
    bool hiddenWhileCapturing = false;
    QScreen *asked = nullptr;
    int captures = 0;
    // Runs in place of the real capture and records what it finds: whether the window is hidden
    // and which screen is asked for. The nested grabScreen() must return without capturing, or it
    // would call this function again without end. That is also why captures is expected to be 1.
    window.setScreenCapturer([&](QScreen *screen) {
        ++captures;
        hiddenWhileCapturing = !window.isVisible();
        asked = screen;
        window.grabScreen(); // a second grab while one is under way does nothing
        return quillet::ScreenCapture{screenshot, {}};
    });
    mouse::press(window.picker, at(0.75, 0.5));
    const QColor picked = window.picker->_color;
    // Created after the press above, so it counts just what the grab emits. Showing a new picture
    // is not a pick, and code that listens for picks must not hear of one.
    QSignalSpy pickedSpy(window.picker, &PickableColorLabel::picked);

    window.actionGrabScreen->trigger();
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(hiddenWhileCapturing);
    EXPECT_EQ(asked, window.screen());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.picker->_image, screenshot);
    EXPECT_EQ(window.picker->_color, picked) << "the last pick is kept";
    EXPECT_EQ(pickedSpy.count(), 0) << "nothing is emitted";
    EXPECT_EQ(window.noticeLabel->text(), QString()) << "nothing said of a success";

    // The refusal of a nested grab has to be lifted once the first grab is over; otherwise the
    // command would work once in the life of the window.
    window.grabScreen();
    EXPECT_EQ(captures, 2) << "and the next grab runs";
}

TEST_F(MainWindowTest, AFailedGrabSaysWhyAndKeepsThePicture)
{
    const QImage before = window.picker->_image;
    // An empty image with a text is how a capture reports failure. The text goes into the notice,
    // and the window must come back on this path as it does after a success.
    window.setScreenCapturer([](QScreen *) { return quillet::ScreenCapture{{}, QStringLiteral("cancelled")}; });
    window.actionGrabScreen->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.picker->_image, before);
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Screen capture failed: cancelled"));
}

// View: the zoom commands reach the picker, Fit shows the whole image, and
// Sample picks averages; the status bar's position stays a fraction of the
// image.
TEST_F(MainWindowTest, ViewMenuZoomsAndSamples)
{
    // Red holds x, green y and blue a checkerboard of 0 and 200. Over 3 x 3 pixels, 4 x 200 / 9 is
    // 88.9 and 5 x 200 / 9 is 111.1, so an averaged blue is 89 or 111 and cannot be mistaken for
    // that of a single pixel.
    QImage image(100, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixelColor(x, y, QColor(x, y, (x + y) % 2 ? 200 : 0));
    window.picker->setImage(image);
    window.actionZoomIn->trigger();
    // One step is a factor of the square root of 2, so two steps in make 2 and one step out gives
    // 1.41 again. The comparison has a tolerance because the factor is irrational, while Fit sets
    // exactly 1.
    EXPECT_NEAR(window.picker->zoom(), std::sqrt(2.0), 1e-12);
    window.actionZoomIn->trigger();
    window.actionZoomOut->trigger();
    EXPECT_NEAR(window.picker->zoom(), std::sqrt(2.0), 1e-12);
    window.actionFit->trigger();
    EXPECT_EQ(window.picker->zoom(), 1.0);

    EXPECT_TRUE(window.actionSamplePoint->isChecked());
    window.actionSample3->trigger();
    EXPECT_EQ(window.picker->sampleSize(), 3);
    EXPECT_FALSE(window.actionSamplePoint->isChecked()) << "one sample size at a time";
    // The pixel under the middle is looked up once and used below for the expected colours. It
    // stays the right one while the zoom is 1, which Fit has just restored.
    const QPoint pixel = *window.picker->imagePixelAt(at(0.5, 0.5));
    mouse::press(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.picker->_color, window.picker->sampleAt(pixel));
    // A checkerboard's blue over 3 x 3: 4 or 5 of 9 pixels at 200.
    EXPECT_TRUE(window.picker->_color.blue() == 89 || window.picker->_color.blue() == 111)
        << window.picker->_color.blue();
    window.actionSamplePoint->trigger();
    EXPECT_EQ(window.picker->sampleSize(), 1);
    EXPECT_EQ(window.picker->_color, image.pixelColor(pixel)) << "the pick taken again, at the new size";

    // Another size takes the last pick again: the swatch, the code table
    // and the history's one entry, replaced rather than added.
    mouse::release(window.picker, at(0.5, 0.5));
    ASSERT_EQ(window._pickHistory->colors(), QList<QColor>({image.pixelColor(pixel)}));
    window.actionSample5->trigger();
    const QColor averaged = window.picker->sampleAt(pixel);
    // The mean of 5 x 5 is sure to differ from the pixel: 12 or 13 of the 25 hold 200, so blue
    // comes to 96 or 104, never to 0 or 200.
    EXPECT_NE(averaged, image.pixelColor(pixel));
    EXPECT_EQ(window.picker->_color, averaged);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:") + averaged.name());
    EXPECT_EQ(window._pickHistory->colors(), QList<QColor>({averaged}));
    window.actionSamplePoint->trigger();

    // Zooming keeps the picture point under the given position where it is. That is why the middle
    // of the widget still reports 0.5, 0.5, though it now shows a quarter of the picture's width.
    window.picker->setZoom(4, at(0.5, 0.5));
    mouse::move(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.statusBar()->currentMessage(), MainWindow::positionMessage({0.5, 0.5}))
        << "zoomed about the middle, the middle is still the middle of the image";
}

TEST(MainWindowKeys, ViewKeys)
{
    const MainWindow window;
    // Ctrl+= besides the platform's keys: Ctrl++ needs Shift on US keyboards.
    const QList<QKeySequence> zoomIn = window.actionZoomIn->shortcuts();
    // The platform's keys are asked for rather than spelt out, since they differ between platforms
    // and the list may even be empty.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::ZoomIn))
        EXPECT_TRUE(zoomIn.contains(key)) << key.toString().toStdString();
    EXPECT_TRUE(zoomIn.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
    EXPECT_TRUE(zoomIn.contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    EXPECT_FALSE(window.actionZoomOut->shortcuts().isEmpty());
    // A key for Zoom Out is required in any case, as the line above checks. The exact list is
    // compared where the platform names one.
    if (!QKeySequence::keyBindings(QKeySequence::ZoomOut).isEmpty()) {
        EXPECT_EQ(window.actionZoomOut->shortcuts(), QKeySequence::keyBindings(QKeySequence::ZoomOut));
    }
    EXPECT_EQ(window.actionFit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

TEST(MainWindowKeys, GrabScreenIsCtrlG)
{
    const MainWindow window;
    EXPECT_EQ(window.actionGrabScreen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // Held down, the key would grab again each time the window comes back.
    EXPECT_FALSE(window.actionGrabScreen->autoRepeat());
    EXPECT_TRUE(window.menuFile->actions().contains(window.actionGrabScreen));
}

TEST(MainWindowKeys, QuitAlwaysHasAKey)
{
    const MainWindow window;
    EXPECT_FALSE(window.actionQuit->shortcuts().isEmpty());
    // Run on the offscreen platform too (see CMakeLists.txt), which names no
    // Quit key.
    if (QKeySequence::keyBindings(QKeySequence::Quit).isEmpty()) {
        EXPECT_EQ(window.actionQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }
}

TEST_F(MainWindowTest, CancelledOpenChangesNothing)
{
    const QString title = window.windowTitle();
    const QImage before = window.picker->_image;
    // An empty path is what the chooser gives when the user cancels. It must not be taken for a
    // file that fails to open.
    window.setImageFileChooser([] { return QString(); });
    window.open();
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(window.picker->_image, before);
}

// The code table, as a user edits it: open the Value cell's editor, type,
// press Return.
class CodeTableTest : public MainWindowTest
{
protected:
    // Column 2 is the Value column. It is read through the view's model, so this is the text the
    // table shows at this moment.
    QString value(int row) const
    {
        return window.codeView->model()->index(row, 2).data().toString();
    }

    // Opens the Value cell's editor by F2 or by a double-click and returns it, or null when none
    // opened. The editor is found as a QLineEdit below the table, so one left over from an earlier
    // edit could be returned in its place; callers must see to it that closed editors are deleted.
    QLineEdit *openEditor(int row, bool byKey)
    {
        const QModelIndex cell = window.codeView->model()->index(row, 2);
        if (byKey) {
            window.codeView->setCurrentIndex(cell);
            QTest::keyClick(window.codeView, Qt::Key_F2);
        } else {
            mouse::doubleClick(window.codeView->viewport(), window.codeView->visualRect(cell).center());
        }
        return window.codeView->findChild<QLineEdit *>();
    }

    void type(int row, const QString &text, bool byKey = false)
    {
        QLineEdit *editor = openEditor(row, byKey);
        ASSERT_NE(editor, nullptr) << "no editor opened";
        EXPECT_EQ(editor->text(), value(row)) << "the editor opens with the row's text";
        EXPECT_EQ(editor->selectedText(), value(row)) << "selected, so typing replaces it";
        // The text arrives key by key, as from a keyboard. The first key replaces the selected
        // text, so the old value need not be deleted first.
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the typed text through a queued call; the
        // editor goes at the next turn of the event loop.
        QApplication::processEvents();
        // Qt carries out deleteLater() when control returns to the event loop, and processEvents()
        // alone does not do it here. Without this line the next openEditor() could find the editor
        // that has just been closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(CodeTableTest, StartsWithBlackAndShowsEveryPick)
{
    EXPECT_EQ(window.codeView->model(), window._codeModel.get());
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.00, 0.00, 0.00)"));
    mouse::press(window.picker, at(0.75, 0.5));
    // Rows 4 and 8 show the same pick as whole numbers and as hex: 0xc0, 0xff and 0xee are 192,
    // 255 and 238.
    EXPECT_EQ(value(4), QStringLiteral("[192, 255, 238]"));
    EXPECT_EQ(value(8), QStringLiteral("#c0ffee"));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#c0ffee"));
}

// A typed colour becomes the current colour: the swatch, the rows and one
// entry of the history; the picker keeps its pick where it made it.
TEST_F(CodeTableTest, TypedColourBecomesTheCurrentColour)
{
    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    type(4, QStringLiteral("[18, 52, 86]"));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#123456"));
    EXPECT_EQ(window.currentColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(value(8), QStringLiteral("#123456"));
    // 18, 52 and 86 of 255 are 0.071, 0.204 and 0.337, shown with two decimals.
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.07, 0.20, 0.34)"));
    // Two colours live side by side here: the picker keeps the one it picked, and currentColor()
    // gives the one last picked or typed. The swatch, the table and the history follow the second.
    EXPECT_EQ(window.picker->_color, QColor(0xc0, 0xff, 0xee));
    EXPECT_EQ(window._pickHistory->colors(), QList<QColor>({QColor(0x12, 0x34, 0x56), QColor(0xc0, 0xff, 0xee)}))
        << "one entry, as a pick makes";
    // A pick replaces it again.
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    EXPECT_EQ(window.currentColor(), QColor(0x1a, 0x2b, 0x3c));
}

TEST_F(CodeTableTest, EditKeyOpensTheEditorToo)
{
    type(8, QStringLiteral("#ff8000"), true);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#ff8000"));
}

TEST_F(CodeTableTest, RefusedEditChangesNothingAndSaysWhy)
{
    mouse::press(window.picker, at(0.25, 0.5));
    // Two components are too few for a vec3, and CSS has no vec3, so the text fails in both
    // readings. The notice quotes it, because the row shows its former value again and the typed
    // text is gone.
    type(0, QStringLiteral("vec3(1.00, 0.50)"));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#1a2b3c"));
    EXPECT_EQ(value(8), QStringLiteral("#1a2b3c"));
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Not a colour in any code form or in CSS: vec3(1.00, 0.50)"));
}

// Any row takes a colour in any form, as shaders and style sheets write it:
// its own form first, then the others, then CSS.
TEST_F(CodeTableTest, EveryRowTakesEveryForm)
{
    // The texts all mean #4080ff. 0.25 x 255 is 63.75, rounded to 64 or 0x40; 0.5 x 255 is 127.5,
    // rounded to 128 or 0x80. The HSL colour works out at 0.25, 0.5, 1.0 as well. Each text goes
    // into a row whose own form is a different one.
    const std::pair<int, const char *> typed[] = {
        {8, "vec3(0.25, 0.5, 1.0);"}, {0, "#4080ff"}, {4, "float3(0.25, 0.5, 1.0)"}, {2, "rgb(64 128 255)"},
        {6, "(64, 128, 255)"},        {7, "hsl(220, 100%, 62.5%)"}};
    for (const auto &[row, text] : typed) {
        // Back to black before each text. Otherwise a refused text would leave the #4080ff of the
        // round before and pass unnoticed.
        type(0, QStringLiteral("#000000"));
        type(row, QString::fromLatin1(text));
        EXPECT_EQ(value(8), QStringLiteral("#4080ff")) << "row " << row << ": " << text;
    }
}

TEST_F(CodeTableTest, NewImageKeepsTheTable)
{
    mouse::press(window.picker, at(0.25, 0.5));
    // An empty picture takes away the pixel that was picked, but the table shows the current
    // colour, and that stays until the next pick or typed text.
    window.picker->setImage(QImage());
    EXPECT_EQ(value(8), QStringLiteral("#1a2b3c"));
}

// The gradient editor as the user reaches it: a double-click on a row of
// its table.
class GradientEditorInWindowTest : public CodeTableTest
{
protected:
    // The model is owned by the gradient editor inside the window. Tests reach into it for the
    // exact values that its cells show rounded or as colours.
    GradientModel &model() { return *window.gradientEditor->_gradientModel; }

    void doubleClickStop(int row, int column = 0)
    {
        QTableView *table = window.gradientEditor->tableView;
        const QModelIndex cell = model().index(row, column);
        // A row outside the visible part has a rectangle outside the viewport, and the
        // double-click would miss it. Scrolling comes first for that reason.
        table->scrollTo(cell);
        mouse::doubleClick(table->viewport(), table->visualRect(cell).center());
    }

    // The stop as the gradient stores it, in floats and possibly beyond 0..1. stopShown() below
    // gives the 8-bit colour that the table paints for it.
    glm::vec3 stop(int row) { return model()._gradient._colors[std::size_t(row)]._color; }

    // The colour a stop's row is painted in.
    QColor stopShown(int row) { return model().index(row, 0).data(Qt::BackgroundRole).value<QColor>(); }
};

TEST_F(GradientEditorInWindowTest, BeforeAnyPickAStopBecomesBlack)
{
    // No pick has been made yet, so the current colour is the black that the code table starts
    // with.
    doubleClickStop(3);
    EXPECT_EQ(stop(3), glm::vec3(0, 0, 0));
    EXPECT_EQ(stopShown(3), QColor(0, 0, 0));
}

TEST_F(GradientEditorInWindowTest, AStopTakesThePickedColourAndEverythingFollows)
{
    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    // A copy, not a reference: the model works its weights out anew when a stop changes, and the
    // old ones are needed for the comparison.
    const auto rgbBefore = model()._rgbWeights;
    doubleClickStop(6, 2);

    EXPECT_EQ(stopShown(6), QColor(0xc0, 0xff, 0xee));
    EXPECT_EQ(stop(0), DefaultGradient._colors[0]._color);
    EXPECT_NE(model()._rgbWeights, rgbBefore);
    // Column 2 shows the weights for stops spaced in RGB. The cell must equal a fresh calculation
    // from the changed gradient, even for row 4, whose own stop was not touched.
    EXPECT_EQ(model().index(4, 2).data().toDouble(), model()._gradient.determineWeights(GradientWeight::RGB)[4]);

    GradientEditor &editor = *window.gradientEditor;
    // The editor holds a gradient of its own beside the model's. The size is asserted before the
    // loop, which indexes both.
    ASSERT_EQ(editor._gradient._colors.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(editor._gradient._colors[k]._color, model()._gradient._colors[k]._color) << k;
    // Three comparisons with different purposes: the editor agrees with the model, both agree with
    // maps fitted afresh, and these are no longer the built-in ones. Without the last, a change
    // that reached nothing would pass the first two.
    EXPECT_TRUE(editor._allColorMaps == model()._allColorMaps);
    EXPECT_TRUE(editor._allColorMaps == model()._gradient.allColorMaps());
    EXPECT_FALSE(editor._allColorMaps == DefaultGradient.allColorMaps());
    // The preview was handed the new maps and draws them at its next paint.
    EXPECT_TRUE(editor.gradientPreview->_colorMaps == model()._allColorMaps);
    EXPECT_TRUE(editor.gradientPreview->_reload);
    // The count is taken before the grab, since grabbing makes the preview paint. One paint must
    // lead to exactly one build, however many changes came before it.
    const int builds = editor.gradientPreview->_builds;
    editor.gradientPreview->grabFramebuffer();
    EXPECT_EQ(editor.gradientPreview->_builds, builds + 1);
}

// What the swatch shows is what a stop takes: a typed colour too, until
// the next pick.
TEST_F(GradientEditorInWindowTest, ATypedColourIsWhatAStopTakes)
{
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    ::testing::internal::CaptureStderr();
    type(0, QStringLiteral("vec3(1.0, 0.0, 1.0)"));
    ASSERT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#ff00ff"));
    // Column 3 is used here and column 0 elsewhere: a double-click in either sets the colour of
    // the row's stop.
    doubleClickStop(1, 3);
    // Qt writes "edit: editing failed" to standard error when a view is told to edit a cell that
    // gives no editor. The Return that closed the editor would cause it if it also reached the
    // table as a request to edit.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("editing failed"), std::string::npos) << "the Return that closes an editor opens none: " << err;
    EXPECT_EQ(stopShown(1), QColor(0xff, 0x00, 0xff));
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    doubleClickStop(2, 3);
    EXPECT_EQ(stopShown(2), QColor(0x1a, 0x2b, 0x3c));
}

// The gradient as a document in the window: each change one command,
// undone and redone the whole road, the title, files and the question
// before unsaved work is set aside.
class GradientDocumentInWindowTest : public GradientEditorInWindowTest
{
protected:
    void SetUp() override
    {
        GradientEditorInWindowTest::SetUp();
        // Both callbacks read their members when they are called, not now. A test can therefore
        // change answer and chosenFile as it goes along, and questions tells how often the window
        // asked.
        window.setSaveQuestion([this] {
            ++questions;
            return answer;
        });
        // One callback serves opening and saving, and its argument is ignored. A test has to set
        // chosenFile to what the next dialog should return; left empty, it stands for a cancelled
        // dialog.
        window.setGradientFileChooser([this](bool) { return chosenFile; });
    }

    void pick(double rx)
    {
        // The release belongs to it: a press alone colours the swatch, but the history gets its
        // entry when the button goes up.
        mouse::press(window.picker, at(rx, 0.5));
        mouse::release(window.picker, at(rx, 0.5));
    }

    void setCurrentStop(int row)
    {
        // The stop commands act on the table's current row, whatever its column. Tests set it
        // before triggering a command and again after changes that may have moved it.
        QTableView *table = window.gradientEditor->tableView;
        table->setCurrentIndex(model().index(row, 0));
    }

    std::vector<glm::vec3> stops()
    {
        // Taken from the document rather than from the table, in unrounded floats. Comparing two
        // such lists tells whether an undo gave back the very same values.
        std::vector<glm::vec3> colours;
        for (const Color &c : window._gradientDocument->stops())
            colours.push_back(c._color);
        return colours;
    }

    // Everything a stop change reaches agrees with the document.
    void expectEverywhere()
    {
        // A gradient built afresh from the document is the measure. The table's model, the editor
        // and the preview hold copies of their own, so one that was not told of a change shows up
        // here. The row count is asserted first because the loops index by it.
        const ColorGradient gradient(window._gradientDocument->stops());
        GradientEditor &editor = *window.gradientEditor;
        ASSERT_EQ(model().rowCount(), int(gradient._colors.size()));
        for (std::size_t k = 0; k < gradient._colors.size(); ++k) {
            EXPECT_EQ(model()._gradient._colors[k]._color, gradient._colors[k]._color);
            EXPECT_EQ(editor._gradient._colors[k]._color, gradient._colors[k]._color);
        }
        const std::vector<ColorMap> maps = gradient.allColorMaps();
        EXPECT_TRUE(editor._allColorMaps == maps);
        EXPECT_TRUE(model()._allColorMaps == maps);
        EXPECT_TRUE(editor.gradientPreview->_colorMaps == maps);
        // The last row's cell in column 3 shows the last weight for Oklab spacing. It stands for
        // the whole column, which is worked out from the stops together.
        EXPECT_EQ(model().index(int(gradient._colors.size()) - 1, 3).data().toDouble(),
                  gradient.determineWeights(GradientWeight::Oklab).back());
    }

    int questions = 0;
    // Cancel by default, so a question that a test did not expect keeps the gradient as it is
    // instead of dropping it.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QString chosenFile;
};

TEST_F(GradientDocumentInWindowTest, ADoubleClickIsOneUndoableChange)
{
    const auto start = stops();
    pick(0.75);
    doubleClickStop(3);
    EXPECT_EQ(stopShown(3), QColor(0xc0, 0xff, 0xee));
    EXPECT_EQ(window.undoStack()->count(), 1);
    EXPECT_TRUE(window.actionUndo->isEnabled());
    // Stops are named by their row counted from 0: the double-click on row 3 gives "Stop 3".
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Replace Stop 3"));
    EXPECT_FALSE(window.actionRedo->isEnabled());
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), start);
    expectEverywhere();
    EXPECT_TRUE(window.gradientEditor->_allColorMaps == DefaultGradient.allColorMaps()) << "the built-in maps to the bit";
    EXPECT_EQ(window.actionRedo->text(), QStringLiteral("Redo Replace Stop 3"));
    window.actionRedo->trigger();
    EXPECT_EQ(stopShown(3), QColor(0xc0, 0xff, 0xee));
    expectEverywhere();
}

TEST_F(GradientDocumentInWindowTest, TheStopCommandsActOnTheCurrentRow)
{
    pick(0.25);
    setCurrentStop(2);
    window.actionInsertStopBefore->trigger();
    ASSERT_EQ(model().rowCount(), 9);
    EXPECT_EQ(stopShown(2), QColor(0x1a, 0x2b, 0x3c)) << "the picked colour, before the current stop";
    EXPECT_EQ(window.gradientEditor->tableView->currentIndex().row(), 2);
    expectEverywhere();
    window.actionInsertStopAfter->trigger();
    EXPECT_EQ(model().rowCount(), 10);
    EXPECT_EQ(stopShown(3), QColor(0x1a, 0x2b, 0x3c));
    // The stop that was in row 2 at the start: the insertion before it pushed it to row 3, and the
    // insertion after the new row 2 pushed it on to row 4. The moves below take it up to row 3 and
    // back down.
    const QColor third = stopShown(4);
    setCurrentStop(4);
    window.actionMoveStopUp->trigger();
    EXPECT_EQ(stopShown(3), third);
    EXPECT_EQ(window.gradientEditor->tableView->currentIndex().row(), 3);
    window.actionMoveStopDown->trigger();
    EXPECT_EQ(stopShown(4), third);
    window.actionDeleteStop->trigger();
    EXPECT_EQ(model().rowCount(), 9);
    expectEverywhere();
    const auto before = stops();
    window.actionReverseStops->trigger();
    const auto reversed = stops();
    // Reversing leaves the first stop where it is and turns the others round: of nine stops, row 1
    // takes the old row 8 and row 8 the old row 1.
    EXPECT_EQ(reversed[0], before[0]);
    for (std::size_t k = 1; k < before.size(); ++k)
        EXPECT_EQ(reversed[k], before[before.size() - k]);
    expectEverywhere();
    // The keys in the table.
    QTableView *table = window.gradientEditor->tableView;
    table->setFocus();
    setCurrentStop(1);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(model().rowCount(), 8);
    QTest::keyClick(table, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(table->currentIndex().row(), 2);
    // Two insertions, two moves, a deletion and the reversal from the menus, then a deletion and a
    // move by key: eight commands, one for each action.
    EXPECT_EQ(window.undoStack()->count(), 8);
    while (window.undoStack()->canUndo())
        window.actionUndo->trigger();
    // The maps are compared with ==, not with a tolerance. Undo has to bring back the stored
    // values themselves, and not work them out by reversing each step.
    EXPECT_TRUE(window.gradientEditor->_allColorMaps == DefaultGradient.allColorMaps());
}

TEST_F(GradientDocumentInWindowTest, TheCommandsKnowTheirLimits)
{
    setCurrentStop(0);
    EXPECT_FALSE(window.actionMoveStopUp->isEnabled()) << "the first row moves no higher";
    EXPECT_TRUE(window.actionMoveStopDown->isEnabled());
    setCurrentStop(7);
    EXPECT_FALSE(window.actionMoveStopDown->isEnabled());
    // The current row is set again in every round, because a deletion changes which rows there
    // are.
    while (model().rowCount() > 2) {
        setCurrentStop(0);
        window.actionDeleteStop->trigger();
    }
    setCurrentStop(0);
    EXPECT_FALSE(window.actionDeleteStop->isEnabled()) << "two stops at least";
    // From the two stops left, 30 insertions lead to the upper bound. The loop asks the model for
    // its count, so the commands must really reach the table.
    while (model().rowCount() < 32)
        window.actionInsertStopAfter->trigger();
    EXPECT_FALSE(window.actionInsertStopBefore->isEnabled()) << "32 at most";
    EXPECT_FALSE(window.actionInsertStopAfter->isEnabled());
    expectEverywhere();
}

TEST_F(GradientDocumentInWindowTest, TheTitleNamesTheGradientOnceItMatters)
{
    const QString start = window.windowTitle();
    EXPECT_EQ(start, QStringLiteral("Quillet by Brannock")) << "as before while nothing changed";
    doubleClickStop(1);
    // windowTitle() gives back the text as it was set, so Qt's placeholder [*] stays in it whether
    // or not there are changes. isWindowModified() tells the two states apart.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock \u2014 Untitled gradient[*]"));
    EXPECT_TRUE(window.isWindowModified());
    // With its one change undone, an untitled gradient is again what a new window holds, so its
    // name leaves the title along with the mark.
    window.actionUndo->trigger();
    EXPECT_EQ(window.windowTitle(), start);
    EXPECT_FALSE(window.isWindowModified());
    doubleClickStop(1);
    ASSERT_TRUE(window.saveGradient(files.filePath(QStringLiteral("sunset.qgrad"))));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock \u2014 sunset.qgrad[*]"));
    EXPECT_FALSE(window.isWindowModified());
    const QString image = files.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(image));
    ASSERT_TRUE(window.openImage(image));
    // The picture's path and the gradient's name share the title, and the picture comes first.
    // Opening a picture must not drop the gradient's part.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock - %1 \u2014 sunset.qgrad[*]").arg(image));
}

TEST_F(GradientDocumentInWindowTest, SavedAndOpenedTheGradientIsTheSame)
{
    pick(0.75);
    setCurrentStop(4);
    window.actionInsertStopAfter->trigger();
    doubleClickStop(0);
    const auto saved = stops();
    // A name without a suffix, as a user may type it into the dialog. The file on disk must carry
    // .qgrad, which the next lines use to open it again.
    chosenFile = files.filePath(QStringLiteral("g"));
    ASSERT_TRUE(window.saveGradientFileAs());
    EXPECT_TRUE(QFile::exists(files.filePath(QStringLiteral("g.qgrad")))) << "the suffix added";
    window.newGradient();
    EXPECT_EQ(questions, 0) << "nothing unsaved to ask about";
    EXPECT_EQ(model().rowCount(), 8);
    ASSERT_TRUE(window.openGradient(files.filePath(QStringLiteral("g.qgrad"))));
    EXPECT_EQ(stops(), saved);
    EXPECT_FALSE(window.undoStack()->canUndo()) << "opening starts a fresh stack";
    expectEverywhere();
}

TEST_F(GradientDocumentInWindowTest, ARefusedFileChangesNothingAndSaysWhy)
{
    doubleClickStop(2);
    const auto before = stops();
    const QString title = window.windowTitle();
    // Well-formed JSON of the right format and version, with a single stop where a gradient needs
    // two. The refusal thus comes from the rule about stops and not from a parse error.
    const QString path = writeFile(QStringLiteral("one.qgrad"), "{\"format\": \"quillet-gradient\", \"version\": 1, \"stops\": [[0, 0, 0]]}");
    EXPECT_FALSE(window.openGradient(path));
    EXPECT_EQ(stops(), before);
    EXPECT_EQ(window.windowTitle(), title);
    // The undo stack is checked too: a refused file must neither add a command nor start the stack
    // afresh.
    EXPECT_EQ(window.undoStack()->count(), 1);
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Cannot open gradient one.qgrad: 1 stops"))) << box->text().toStdString();
    box->close();
    // The next refusal uses the same object name. If the closed box still existed, findChild()
    // further down could return it with the old text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A plain file stands where the path below needs a folder, so file/g.qgrad cannot be created.
    // That holds even for a user whose rights would get past a write-protected folder.
    QFile notAFolder(files.filePath(QStringLiteral("file")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    EXPECT_FALSE(window.saveGradient(files.filePath(QStringLiteral("file/g.qgrad"))));
    EXPECT_TRUE(window.isWindowModified());
    box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Cannot save gradient g.qgrad: "))) << box->text().toStdString();
}

// F2 or Return on a stop's row edits its colour as text, in any code
// form; text that does not read is refused with a notice.
TEST_F(GradientDocumentInWindowTest, AStopTakesTypedText)
{
    QTableView *table = window.gradientEditor->tableView;
    table->setFocus();
    setCurrentStop(4);
    // Each text differs from the stop as it then is, so each is a real change: 0.37 is 94.35 of
    // 255, where the hex text before it has 95. The third text brings 95 back, which the check
    // after the loop relies on.
    const char *const texts[] = {"#5f3dc4", "vec3(0.37, 0.24, 0.77)", "[95, 61, 196]"};
    for (const char *text : texts) {
        QTest::keyClick(table, Qt::Key_F2);
        auto *editor = table->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << text;
        EXPECT_EQ(editor->text(), stopShown(4).name()) << "the editor starts from the stop's hex";
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Replace Stop 4")) << text;
    }
    EXPECT_EQ(stopShown(4).name(), QStringLiteral("#5f3dc4"));
    // Counted after the three accepted texts. The refused one must leave this number alone: an
    // undo step that changes nothing would puzzle the user.
    const int changes = window.undoStack()->count();
    QTest::keyClick(table, Qt::Key_Return);
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "Return edits too";
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("not a colour"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(window.undoStack()->count(), changes) << "refused, the stop unchanged";
    EXPECT_EQ(stopShown(4).name(), QStringLiteral("#5f3dc4"));
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Not a colour in any code form: not a colour"));
}

// Rows dragged within the table move their stop; colours dropped on a row
// (from the history strip, from other programs, as #rrggbb text) set it.
// A stop beyond 0..1 (a bright float pick) shows the values it holds, at
// the chosen decimals and, under Linear Values, decoded; its editor opens
// with them, and handing them back changes nothing.
TEST_F(GradientDocumentInWindowTest, ABrightStopShowsItsValues)
{
    // Set through the document, since an 8-bit colour cannot go beyond 1. The painted background
    // is held to 1 in each channel, which makes this stop white, while its text keeps the numbers.
    ASSERT_TRUE(window._gradientDocument->replaceStop(2, Color(5.15f, 4.55f, 3.69f, ColorSpace::RGB)));
    // Reads the cell each time it is called, so one line serves before and after each change of
    // the decimals and of Linear Values.
    const auto name = [&] { return model().index(2, 0).data().toString(); };
    EXPECT_EQ(name(), QStringLiteral("5.15, 4.55, 3.69"));
    EXPECT_EQ(stopShown(2), QColor(Qt::white)) << "painted in the clamped colour";
    EXPECT_EQ(model().index(1, 0).data().value<QColor>(), stopShown(1)) << "others keep their hex";
    window.actionDecimals3->trigger();
    EXPECT_EQ(name(), QStringLiteral("5.150, 4.550, 3.690"));
    window.actionLinearValues->trigger();
    // The expected text decodes the stored values first and rounds afterwards. Decoding the
    // rounded text would give other last digits.
    EXPECT_EQ(name(), QStringLiteral("%1, %2, %3")
                          .arg(srgbToLinear(5.15f), 0, 'f', 3)
                          .arg(srgbToLinear(4.55f), 0, 'f', 3)
                          .arg(srgbToLinear(3.69f), 0, 'f', 3));
    // Both settings go back, so that the editor opens with encoded values at two decimals, the
    // form expected below.
    window.actionLinearValues->trigger();
    window.actionDecimals2->trigger();

    QTableView *table = window.gradientEditor->tableView;
    table->setFocus();
    setCurrentStop(2);
    const int changes = window.undoStack()->count();
    QTest::keyClick(table, Qt::Key_F2);
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("vec3(5.15, 4.55, 3.69)"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(window.undoStack()->count(), changes) << "handed back unchanged, the stop keeps its values";
}

TEST_F(GradientDocumentInWindowTest, DragsAndDropsOnTheTable)
{
    GradientModel &stopsModel = model();
    // Column 2 is as good as any: what is dragged is the stop of that row, offered as a colour and
    // as hex text.
    std::unique_ptr<QMimeData> dragged(stopsModel.mimeData({stopsModel.index(1, 2)}));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(qvariant_cast<QColor>(dragged->colorData()), stopShown(1)) << "a stop dragged out is its colour";
    EXPECT_EQ(dragged->text(), stopShown(1).name());
    const QColor second = stopShown(1);
    // Row and column -1 with a valid parent is Qt's way of saying that the drop fell on that item,
    // not between two. With this data the model moves the stop instead of copying its colour.
    ASSERT_TRUE(stopsModel.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, stopsModel.index(5, 0)));
    EXPECT_EQ(stopShown(5), second) << "dropped on row 5, the stop moved there";
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Move Stop 1"));
    expectEverywhere();

    // A swatch of the history strip, dropped through the view.
    QMimeData *swatch = PickHistoryStrip::colorMimeData(QColor(0x12, 0x34, 0x56));
    QTableView *table = window.gradientEditor->tableView;
    const QPoint onRow3 = table->visualRect(stopsModel.index(3, 1)).center();
    // Entry, move and drop in the order of a real drag, sent to the viewport, which is the widget
    // under the pointer in an item view. The swatch stays the test's own and is deleted
    // afterwards.
    QDragEnterEvent enter(onRow3, Qt::CopyAction, swatch, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(onRow3, Qt::CopyAction, swatch, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(onRow3, Qt::CopyAction, swatch, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &drop);
    EXPECT_EQ(stopShown(3), QColor(0x12, 0x34, 0x56));
    delete swatch;

    QMimeData text;
    text.setText(QStringLiteral("#abcdef"));
    ASSERT_TRUE(stopsModel.dropMimeData(&text, Qt::CopyAction, -1, -1, stopsModel.index(0, 0)));
    EXPECT_EQ(stopShown(0), QColor(0xab, 0xcd, 0xef));
    QMimeData words;
    words.setText(QStringLiteral("a sunset"));
    EXPECT_FALSE(stopsModel.canDropMimeData(&words, Qt::CopyAction, -1, -1, stopsModel.index(0, 0)));
    // The moved stop, the swatch and the hex text make three commands. The words were refused and
    // made none.
    EXPECT_EQ(window.undoStack()->count(), 3);
}

// The command line, drops and pastes of files open them as the menus do:
// gradients as the document, anything else as a picture.
TEST_F(GradientDocumentInWindowTest, FilesOpenAsFromTheMenus)
{
    GradientDocument saved(DefaultGradient._colors);
    // A ninth stop with blue at 1.5: the row count tells this file from a new gradient, which has
    // eight.
    saved.insertStop(0, Color(0.5f, 0.25f, 1.5f));
    const QString gradient = files.filePath(QStringLiteral("wide.qgrad"));
    ASSERT_EQ(saved.save(gradient), std::nullopt);
    const QString image = files.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(QImage(5, 3, QImage::Format_RGB32).save(image));

    // One call with both kinds of file. Neither may push the other out: the title must name both
    // in the end.
    window.openFiles({gradient, image});
    EXPECT_EQ(window._gradientDocument->path(), gradient);
    EXPECT_EQ(model().rowCount(), 9);
    EXPECT_EQ(window.picker->_image.size(), QSize(5, 3));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock - %1 \u2014 wide.qgrad[*]").arg(image));

    // A file that does not exist is reported by its bare name, and the picture opened before it
    // stays.
    window.openFiles({files.filePath(QStringLiteral("gone.png"))});
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Could not open gone.png: file not found"));
    EXPECT_EQ(window.picker->_image.size(), QSize(5, 3));

    // Pasted from a file manager.
    window.newGradient();
    auto *data = new QMimeData;
    // The clipboard takes ownership of the data in setMimeData(), so it is not deleted here. The
    // gradient was replaced by a new one just before, so its path can come from this paste alone.
    data->setUrls({QUrl::fromLocalFile(gradient)});
    QGuiApplication::clipboard()->setMimeData(data);
    window.actionPaste->trigger();
    EXPECT_EQ(window._gradientDocument->path(), gradient);
}

// Another program's gradient comes in as one undoable change, and says
// what it did not keep.
// Another program's gradient opens as a new, untitled gradient named after
// its file: the gradient saved before is never written over by Save.
TEST_F(GradientDocumentInWindowTest, ImportsOpenAsANewUntitledGradient)
{
    const QString saved = files.filePath(QStringLiteral("mypick.qgrad"));
    doubleClickStop(1);
    ASSERT_EQ(window._gradientDocument->save(saved), std::nullopt);
    const QByteArray savedBytes = readFile(saved);
    const QString path = writeFile(QStringLiteral("sunset.ggr"),
                                   "GIMP Gradient\nName: Sunset\n2\n0 0.25 0.5 1 0 0 1 0 0 1 1 0 0\n"
                                   "0.5 0.75 1 0 0 1 1 0 1 0 1 0 0 0 0\n");
    ASSERT_TRUE(window.importGradient(path));
    // Two segments, red to blue and blue to green. The blue where they meet counts once, which
    // leaves three stops.
    EXPECT_EQ(stops(), std::vector<glm::vec3>({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Imported 3 stops from sunset.ggr; positions and blend modes are not kept"));
    EXPECT_TRUE(window._gradientDocument->path().isEmpty());
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Untitled gradient (sunset)"))) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Import Gradient"));
    expectEverywhere();
    // chosenFile is still empty, so the dialog this leads to counts as cancelled. An import has no
    // path of its own, and Save must not fall back on the file of the gradient before it.
    window.actionSaveGradient->trigger();
    EXPECT_EQ(readFile(saved), savedBytes) << "Save asks for a file; it never writes over mypick";
    window.actionUndo->trigger();
    EXPECT_EQ(stops().size(), DefaultGradient._colors.size()) << "undone to a new gradient's stops";

    // Modified: the question comes first; Cancel keeps everything.
    answer = QMessageBox::Cancel;
    const QString palette = writeFile(QStringLiteral("warm.gpl"), "GIMP Palette\n255 0 0\n0 0 255\n");
    // The palette is brought in while there is an unsaved change. The answer is Cancel at first
    // and Discard at the second try with the same file.
    doubleClickStop(2);
    const auto kept = stops();
    const int asked = questions;
    EXPECT_FALSE(window.importGradient(palette));
    EXPECT_EQ(questions, asked + 1);
    EXPECT_EQ(stops(), kept);
    answer = QMessageBox::Discard;
    ASSERT_TRUE(window.importGradient(palette));
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Imported 2 stops from warm.gpl"));

    const auto imported = stops();
    // The third line has nine numbers, fewer than a segment needs. The answer is still Discard by
    // now, so the refusal comes from the file and not from the question.
    const QString bad = writeFile(QStringLiteral("bad.ggr"), "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1\n");
    EXPECT_FALSE(window.importGradient(bad));
    EXPECT_EQ(stops(), imported);
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Cannot import bad.ggr: line 3: expected 15 numbers"));
}

// Paste Gradient takes the texts Import reads; Copy Gradient gives CSS
// that Paste takes back.
TEST_F(GradientDocumentInWindowTest, PasteAndCopyGradient)
{
    const auto before = stops();
    // The text is a whole CSS declaration, not just the function, and it mixes hex colours with a
    // name. The position 40% is dropped, as the notice says.
    QGuiApplication::clipboard()->setText(QStringLiteral("background: linear-gradient(90deg, #ff0000 0%, #0000ff 40%, lime);"));
    window.actionPasteGradient->trigger();
    EXPECT_EQ(stops(), std::vector<glm::vec3>({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Pasted 3 stops; positions and blend modes are not kept"));
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Paste Gradient"));
    expectEverywhere();

    const auto pasted = stops();
    // One unreadable colour refuses the paste as a whole. The red stop that did read must not come
    // in alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("linear-gradient(red, bleu)"));
    window.actionPasteGradient->trigger();
    EXPECT_EQ(stops(), pasted);
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Cannot paste a gradient: line 1: \"bleu\" is no colour stop"));

    window.actionCopyGradient->trigger();
    // The gradient runs round in a circle, so three stops are written at 0, 1/3 and 2/3 and the
    // first is repeated at 100% to close it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("linear-gradient(to right, #ff0000 0%, #0000ff 33.3333%, #00ff00 66.6667%, #ff0000 100%)"));
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), before);
    // The clipboard now holds the copied text with its four colours. The last repeats the first,
    // and reading it back must give three stops again, not four.
    window.actionPasteGradient->trigger();
    EXPECT_EQ(stops(), pasted);
    EXPECT_EQ(window.undoStack()->count(), 1) << "the redo of the first paste was replaced by the second";
}

// Export writes the format its name says, under the chosen spacing and
// mix, and Import reads it back to the same stops.
TEST_F(GradientDocumentInWindowTest, ExportedGradientsImportBack)
{
    // Each import opens a new gradient; the changes made between are not kept.
    answer = QMessageBox::Discard;
    const std::vector<Color> original = window._gradientDocument->stops();
    // Gives back a file name with the spacing and the mix that a user would choose in the dialog.
    // The command itself writes out.svg, which the loop below finds already there.
    window.setGradientExportChooser([this] {
        return MainWindow::GradientExport{files.filePath(QStringLiteral("out.svg")), GradientWeight::RGB, GradientMix::RGB};
    });
    window.actionExportGradient->trigger();
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("Exported the gradient to out.svg (%1)")
                                              .arg(quillet::colorMapTitle(GradientWeight::RGB, GradientMix::RGB)));
    for (const char *name : {"out.svg", "out.ggr"}) {
        const QString path = files.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path)) {
            ASSERT_TRUE(window.exportGradient(path, GradientWeight::Oklab, GradientMix::RGB));
        }
        // Turned round before the import, so that an import which changed nothing could not pass
        // for one that read the stops back.
        window._gradientDocument->reverseStops();
        ASSERT_TRUE(window.importGradient(path)) << name;
        ASSERT_EQ(window._gradientDocument->stops().size(), original.size());
        for (std::size_t k = 0; k < original.size(); ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(window._gradientDocument->stops()[k]._color[c], original[k]._color[c], 1e-6) << name << " stop " << k;
    }
    // The format is chosen by the suffix, and this one names none that is known. The refusal must
    // come before the file is created, as the check at the end shows.
    EXPECT_FALSE(window.exportGradient(files.filePath(QStringLiteral("out.png")), GradientWeight::RGB, GradientMix::RGB));
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Cannot export out.png: the name ends in none of .ggr, .gpl, .css and .svg"));
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("out.png"))));

    // The exported file carries the gradient's name: an import's, its
    // file's; a new one's, "Untitled"; saved, its file's base name.
    EXPECT_EQ(window._gradientDocument->name(), QStringLiteral("out"));
    window.newGradient();
    // The second line of a .ggr file carries the gradient's name. A missing file gives an empty
    // line, which matches none of the names expected below.
    const auto nameLine = [&](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').value(1) : QByteArray();
    };
    ASSERT_TRUE(window.exportGradient(files.filePath(QStringLiteral("untitled.ggr")), GradientWeight::RGB, GradientMix::RGB));
    EXPECT_EQ(nameLine(files.filePath(QStringLiteral("untitled.ggr"))), "Name: Untitled");
    ASSERT_EQ(window._gradientDocument->save(files.filePath(QStringLiteral("mypick.qgrad"))), std::nullopt);
    ASSERT_TRUE(window.exportGradient(files.filePath(QStringLiteral("named.ggr")), GradientWeight::RGB, GradientMix::RGB));
    EXPECT_EQ(nameLine(files.filePath(QStringLiteral("named.ggr"))), "Name: mypick");
}

// Shift+drag draws: live in the table without a command, one "Draw
// Gradient" command at the release; Escape and Undo give back the gradient
// to the bit.
TEST_F(GradientDocumentInWindowTest, DrawnGradients)
{
    QImage image(4, 1, QImage::Format_RGB32);
    const QColor colours[] = {QColor(10, 20, 30), QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
    for (int x = 0; x < 4; ++x)
        image.setPixelColor(x, 0, colours[x]);
    window.picker->setImage(image);
    const auto before = stops();
    ASSERT_EQ(window.drawnStopCount->value(), int(before.size())) << "the count follows the gradient";
    // Set with the focus in the box, as a user does it. From here on the count is the user's:
    // after the undo back to eight stops, the next drawing still makes four.
    window.drawnStopCount->setFocus();
    window.drawnStopCount->setValue(4);
    window.drawnStopCount->clearFocus();

    // Shift goes with the press alone. The press decides that this is a drawing, and the moves
    // that follow need no key.
    mouse::press(window.picker, at(0.01, 0.5), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    mouse::move(window.picker, at(0.6, 0.5), Qt::LeftButton);
    EXPECT_TRUE(window.picker->isDrawingGradient());
    EXPECT_EQ(model().rowCount(), 4) << "the table shows the drawing live";
    EXPECT_EQ(window._gradientDocument->stops().size(), before.size()) << "the document is not touched";
    EXPECT_FALSE(window._gradientDocument->isModified());
    EXPECT_EQ(window.undoStack()->count(), 0);
    // Escape arrives while the button is still down. The release comes later and finds no drawing
    // to finish, so it must not add a command.
    QTest::keyClick(window.picker, Qt::Key_Escape);
    EXPECT_FALSE(window.picker->isDrawingGradient());
    EXPECT_EQ(stops(), before);
    mouse::release(window.picker, at(0.6, 0.5));
    EXPECT_EQ(stops(), before) << "the release after Escape draws nothing";
    expectEverywhere();

    // From the first pixel to beyond the last: the release at 1.2 counts as the right edge. Four
    // stops spread over four pixels take each colour once, so the result is known exactly.
    mouse::press(window.picker, at(0.0, 0.5), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    mouse::move(window.picker, at(0.5, 0.5), Qt::LeftButton);
    mouse::release(window.picker, at(1.2, 0.5));
    std::vector<glm::vec3> drawn;
    // The expected stops are the 8-bit colours turned into floats, compared without a tolerance.
    for (const QColor &c : colours)
        drawn.push_back({float(c.redF()), float(c.greenF()), float(c.blueF())});
    EXPECT_EQ(stops(), drawn);
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Draw Gradient"));
    expectEverywhere();
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), before);

    // The mode draws without Shift; the count stays the user's.
    window.actionDrawGradient->trigger();
    // Drawn from right to left, so the stops come out in the opposite order. There is no move
    // between press and release: the release alone must complete the line.
    mouse::press(window.picker, at(0.99, 0.5));
    mouse::release(window.picker, at(0.0, 0.5));
    std::reverse(drawn.begin(), drawn.end());
    EXPECT_EQ(stops(), drawn);
    window.actionDrawGradient->trigger();
    mouse::press(window.picker, at(0.3, 0.5));
    mouse::release(window.picker, at(0.3, 0.5));
    EXPECT_EQ(stops(), drawn) << "a plain press picks again";
    EXPECT_EQ(window.drawnStopCount->value(), 4);
}

// A PFM of one row, little-endian, written as the format has it.
QByteArray pfmRow(const std::vector<std::array<float, 3>> &pixels)
{
    // PF marks three channels, then follow the width and a height of 1. The negative scale tells
    // that the floats are little-endian; they are appended as they lie in memory, so this needs a
    // little-endian machine. PFM stores its rows from the bottom up, which makes no difference
    // with a single row.
    QByteArray bytes = "PF\n" + QByteArray::number(qsizetype(pixels.size())) + " 1\n-1.0\n";
    for (const auto &pixel : pixels)
        for (const float v : pixel)
            bytes.append(reinterpret_cast<const char *>(&v), 4);
    return bytes;
}

// A float picture's picks carry its values, unclamped, to the code forms
// and, encoded, to the stops; the exposure changes what shows, never the
// values; NaN shows magenta, is written as no GLSL, and is no stop.
TEST_F(CodeTableTest, FloatPicturesArePickedAsTheyAre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The table is chosen for its extremes: values above 1, one too small for two decimals, the
    // largest half float, and a pixel each with NaN and infinity. The tests below address these
    // pixels by their place in the row.
    const std::vector<std::array<float, 3>> pixels{{0.0f, 1.0f, 4.25f}, {4.25f, 1.5f, 0.03f}, {1e-4f, 0.1f, 1e5f},
                                                    {65504.0f, 0.5f, 0.25f}, {nan, 0.0f, 0.0f}, {inf, 1.0f, 1.0f}};
    const QString path = writeFile(QStringLiteral("render.pfm"), pfmRow(pixels));
    ASSERT_TRUE(window.openImage(path));
    ASSERT_TRUE(window.picker->picture().isFloat());
    EXPECT_TRUE(window.exposure->isEnabled());
    EXPECT_EQ(window.valuesLabel->text(), QStringLiteral("Linear values of a float picture"));
    // The centre of a pixel while the whole picture fills the picker: pixel 1 of 6 lies at 1.5 /
    // 6, a quarter of the width. At another zoom the point may show another pixel, so the loop
    // below asks the picker which one it is.
    const auto centreOf = [&](int x) { return at((x + 0.5) / double(pixels.size()), 0.5); };
    const auto pickAt = [&](int x) {
        mouse::press(window.picker, centreOf(x));
        mouse::release(window.picker, centreOf(x));
    };

    for (const double exposure : {0.0, -2.0, 10.0 / 3.0}) {
        window.exposure->setValue(exposure);
        EXPECT_DOUBLE_EQ(window.picker->exposure(), exposure);
        for (const double zoom : {1.0, 3.0}) {
            // Each round starts from the whole picture, because setZoom() alone would build on the
            // part that the round before left in view.
            window.picker->fit();
            window.picker->setZoom(zoom, centreOf(1));
            const QPointF onSecond = centreOf(1);
            const std::optional<QPoint> pixel = window.picker->imagePixelAt(onSecond);
            ASSERT_TRUE(pixel);
            mouse::press(window.picker, onSecond);
            mouse::release(window.picker, onSecond);
            const glm::vec3 expected(pixels[std::size_t(pixel->x())][0], pixels[std::size_t(pixel->x())][1],
                                     pixels[std::size_t(pixel->x())][2]);
            // Compared with == on floats: neither zoom nor exposure may alter a value on its way
            // from the file to the pick.
            EXPECT_EQ(window.picker->pickedValue()._color, expected) << "zoom " << zoom;
            // What is drawn is what is picked, at this exposure.
            EXPECT_EQ(window.picker->_color, quillet::Picture::shownColor(Color(expected.r, expected.g, expected.b), exposure));
            // For a float picture _image holds what is shown, at the exposure of the moment. It
            // must agree with the colour of the pick, or the user would see one colour and pick
            // another.
            EXPECT_EQ(window.picker->_image.pixelColor(*pixel), window.picker->_color);
        }
        window.picker->fit();
    }
    // Three steps of Brighter make a whole stop, to the bit.
    window.exposure->setValue(0.0);
    // Three additions of a third in floating point need not add up to exactly 1. The window has to
    // count in steps or round, since the value is compared without a tolerance.
    for (int step = 0; step < 3; ++step)
        window.actionExposureUp->trigger();
    EXPECT_EQ(window.picker->exposure(), 1.0);
    // E and Shift+E, keys desktops leave to programs (Ctrl+Alt+arrows
    // switch workspaces), pressed over the picker.
    EXPECT_EQ(window.actionExposureUp->shortcut(), QKeySequence(Qt::Key_E));
    EXPECT_EQ(window.actionExposureDown->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_E));
    // Three presses undo the three steps above and must arrive at exactly 0. The keys go to the
    // picker, where the pointer and the focus are while picking.
    QTest::keyClick(window.picker, Qt::Key_E, Qt::ShiftModifier);
    QTest::keyClick(window.picker, Qt::Key_E, Qt::ShiftModifier);
    QTest::keyClick(window.picker, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(window.picker->exposure(), 0.0);
    QTest::keyClick(window.picker, Qt::Key_E);
    EXPECT_NEAR(window.picker->exposure(), 1.0 / 3.0, 1e-12);
    window.exposure->setValue(0.0);
    pickAt(1);
    EXPECT_EQ(value(0), QStringLiteral("vec3(4.25, 1.50, 0.03)"));
    pickAt(2);
    // Two decimals would turn 0.0001 into 0.00, so a value that small is written in exponent form.
    // The others in the same text keep their plain form.
    EXPECT_EQ(value(0), QStringLiteral("vec3(1.00e-4, 0.10, 100000.00)"));
    EXPECT_EQ(value(5), QStringLiteral("[1.00e-4, 0.10, 100000.00]"));

    // The stop takes the values encoded by the sRGB curve.
    window.gradientEditor->tableView->setCurrentIndex(window.gradientEditor->_gradientModel->index(0, 0));
    window.actionInsertStopBefore->trigger();
    const Color stop = window._gradientDocument->stops().front();
    // The sRGB curve is a straight line near black and a power above it. 0.0001 becomes 12.92 x
    // 0.0001 = 0.0013, and 100000 becomes about 127.8. The stop thus goes far beyond 1, and
    // nothing cuts it off.
    EXPECT_NEAR(stop._color.r, 12.92 * 1e-4, 1e-7);
    EXPECT_NEAR(stop._color.b, 1.055 * std::pow(1e5, 1 / 2.4) - 0.055, 1e-2);

    // 3 x 3 averages in float: the pixel and its neighbours in the row.
    window.actionSample3->trigger();
    pickAt(1);
    // The picture is one row high, so of the 3 x 3 square just three pixels exist: (1.0 + 1.5 +
    // 0.1) / 3 = 0.867. The places outside do not count as black.
    EXPECT_FLOAT_EQ(window.picker->pickedValue()._color.g, float((1.0 + 1.5 + 0.1) / 3.0));
    window.actionSamplePoint->trigger();

    // NaN: magenta, no GLSL, no stop.
    pickAt(4);
    // Magenta marks a pixel that has no colour to show. The code forms differ: GLSL has no way to
    // write such a value, while the Python list can say float('nan').
    EXPECT_EQ(window.picker->_color, QColor(255, 0, 255));
    EXPECT_EQ(value(0), QStringLiteral("not a number"));
    EXPECT_EQ(value(5), QStringLiteral("[float('nan'), 0.00, 0.00]"));
    // A known text goes onto the clipboard first, so that a copy which is refused can be told from
    // one that wrote something else.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    window.copyComboBox->setCurrentIndex(0);
    window.actionCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(window.noticeLabel->text().contains(QStringLiteral("nothing copied"))) << window.noticeLabel->text().toStdString();
    const std::size_t count = window._gradientDocument->stops().size();
    // An infinite or undefined channel would spoil the weights and maps worked out from the stops,
    // so the command does nothing and says why.
    window.actionInsertStopAfter->trigger();
    EXPECT_EQ(window._gradientDocument->stops().size(), count);
    EXPECT_EQ(window.noticeLabel->text(), QStringLiteral("The picked value is not a number or infinite: it cannot be a stop"));
    pickAt(5);
    EXPECT_EQ(window.picker->_color, QColor(255, 255, 255));

    // The loupe names the centre pixel's values.
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 5, y 0  inf 1 1"));

    // The history keeps the values: the white of the sun's 4.25 comes back
    // from its swatch with them.
    pickAt(1);
    pickAt(3);
    const QList<std::optional<Color>> kept = window._pickHistory->values();
    int sun = -1;
    // Found by its float values, since the 8-bit colours of bright pixels can be alike. Its place
    // in the strip depends on the picks made earlier in the test.
    for (int k = 0; k < kept.size(); ++k)
        if (kept[k] && kept[k]->_color == glm::vec3(4.25f, 1.5f, 0.03f))
            sun = k;
    ASSERT_GE(sun, 0);
    mouse::press(window.pickHistory, QRectF(window.pickHistory->swatchRect(sun)).center());
    mouse::release(window.pickHistory, QRectF(window.pickHistory->swatchRect(sun)).center());
    // The swatch shows a colour held to 8 bits, but the entry carries the values behind it.
    // Without them this click would pick plain 8-bit numbers.
    EXPECT_EQ(window.picker->pickedValue()._color, glm::vec3(4.25f, 1.5f, 0.03f));
    EXPECT_EQ(value(0), QStringLiteral("vec3(4.25, 1.50, 0.03)"));
}

// Float and half-float TIFF come through Qt's TIFF plugin as float
// pictures, their values as stored.
TEST_F(CodeTableTest, FloatTiffPicturesOpenAsFloats)
{
    for (const QImage::Format format : {QImage::Format_RGBA32FPx4, QImage::Format_RGBA16FPx4}) {
        QImage image(2, 1, format);
        // 4.25, 0.5 and 0.125 are sums of a few powers of two and exact in a half float too, so
        // both formats can be compared without a tolerance.
        image.setPixelColor(0, 0, QColor::fromRgbF(4.25f, 0.5f, 0.125f));
        image.setPixelColor(1, 0, QColor::fromRgbF(0.0f, 1.0f, 2.0f));
        const QString path = files.filePath(QStringLiteral("render-%1.tif").arg(int(format)));
        QImageWriter writer(path, "tiff");
        // Qt's TIFF support is a separate plugin that may be missing. Then the test is skipped
        // rather than failed.
        if (!writer.write(image))
            GTEST_SKIP() << "no TIFF writer for float pictures here: " << writer.errorString().toStdString();
        ASSERT_TRUE(window.openImage(path));
        ASSERT_TRUE(window.picker->picture().isFloat());
        mouse::press(window.picker, at(0.25, 0.5));
        mouse::release(window.picker, at(0.25, 0.5));
        EXPECT_EQ(window.picker->pickedValue()._color, glm::vec3(4.25f, 0.5f, 0.125f)) << "format " << format;
        EXPECT_EQ(value(0), QStringLiteral("vec3(4.25, 0.50, 0.13)"));
    }
}

// Linear Values: an 8-bit picture's fraction forms decoded by the sRGB
// curve, hex as it is; the status bar says which values show.
TEST_F(CodeTableTest, LinearValuesDecodeEightBitPictures)
{
    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.valuesLabel->text(), QStringLiteral("sRGB values"));
    EXPECT_FALSE(window.exposure->isEnabled());
    const QString encoded = value(0);
    window.actionLinearValues->trigger();
    EXPECT_EQ(window.valuesLabel->text(), QStringLiteral("Linear values (sRGB decoded)"));
    // The byte is made a fraction, decoded and then rounded to two decimals. For 0xc0 the encoded
    // fraction is 0.75 and the decoded one 0.53, so the two settings show clearly different texts.
    const auto decoded = [](int byte) { return QString::number(srgbToLinear(byte / 255.0), 'f', 2); };
    EXPECT_EQ(value(0), QStringLiteral("vec3(%1, %2, %3)").arg(decoded(0xc0), decoded(0xff), decoded(0xee)));
    EXPECT_EQ(value(8), QStringLiteral("#c0ffee"));
    window.actionLinearValues->trigger();
    EXPECT_EQ(value(0), encoded);
}

// Before New, Open, Quit and closing the window, a modified gradient asks:
// Cancel keeps everything, Discard goes on, Save saves first (and a save
// that fails or is cancelled cancels).
TEST_F(GradientDocumentInWindowTest, UnsavedWorkIsAskedAbout)
{
    const QString other = files.filePath(QStringLiteral("other.qgrad"));
    {
        GradientDocument saved(DefaultGradient._colors);
        saved.reverseStops();
        // A file with other stops than the built-in ones, written by a document of its own. The
        // window's gradient takes no part in this.
        ASSERT_EQ(saved.save(other), std::nullopt);
    }
    doubleClickStop(5);
    const auto edited = stops();

    answer = QMessageBox::Cancel;
    window.newGradient();
    // The file is ready to be opened, so Cancel is all that keeps the edited gradient in its place
    // here.
    chosenFile = other;
    window.openGradientFile();
    window.close();
    EXPECT_TRUE(window.isVisible()) << "closing was cancelled";
    window.quit();
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(stops(), edited) << "Cancel keeps the gradient";

    answer = QMessageBox::Save;
    chosenFile.clear(); // the Save As dialog cancelled: so is the question
    window.newGradient();
    EXPECT_EQ(stops(), edited);
    chosenFile = files.filePath(QStringLiteral("kept.qgrad"));
    // Now the dialog has a name to give. The question is answered with Save, the file is written,
    // and just then does the new gradient take over.
    window.newGradient();
    EXPECT_TRUE(QFile::exists(chosenFile)) << "saved first";
    EXPECT_EQ(model().rowCount(), 8);
    EXPECT_FALSE(window.isWindowModified());

    doubleClickStop(5);
    answer = QMessageBox::Discard;
    chosenFile = other;
    // Discard goes on without writing. chosenFile names the file to open here, where a moment ago
    // it named the one to save.
    window.openGradientFile();
    EXPECT_EQ(window._gradientDocument->path(), other) << "discarded, and the other opened";
    doubleClickStop(1);
    window.close();
    EXPECT_FALSE(window.isVisible()) << "discarded and closed";
    // Four questions were answered with Cancel, two with Save and two with Discard. The two new
    // gradients made after a completed save or a discard needed no further one.
    EXPECT_EQ(questions, 8);
}

// The history of picks as the user makes it, over a picture of three
// columns: red, green, blue.
class PickHistoryInWindowTest : public GradientEditorInWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: it shows the window and sets its own two-colour picture,
        // which the next lines replace.
        GradientEditorInWindowTest::SetUp();
        QImage image(3, 1, QImage::Format_RGB32);
        image.setPixelColor(0, 0, Red);
        image.setPixelColor(1, 0, Green);
        image.setPixelColor(2, 0, Blue);
        window.picker->setImage(image);
    }

    // The middle of one of the three columns: 1/6, 1/2 and 5/6 of the width.
    QPointF column(int k) const { return at((k + 0.5) / 3.0, 0.5); }

    void click(int k)
    {
        mouse::press(window.picker, column(k));
        mouse::release(window.picker, column(k));
    }

    void key(int key)
    {
        // Sent straight to the picker, so these tests do not depend on which widget has the focus.
        // Only the press is sent, as the walk goes by presses.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.picker, &press);
    }

    QList<QColor> history() const { return window._pickHistory->colors(); }
    // Entry 0 is the newest. The rectangles are asked for again at each call, because entries
    // change places as picks are made.
    QPointF entry(int index) const { return QRectF(window.pickHistory->swatchRect(index)).center(); }

    const QColor Red{0xff, 0x00, 0x00};
    const QColor Green{0x00, 0xff, 0x00};
    const QColor Blue{0x00, 0x00, 0xff};
};

// From the keyboard alone: Tab reaches the picker and leaves the tables
// (their cells are walked with the arrow keys), Space picks the pixel under
// the middle of the picker, then the last pick, and the arrows walk on.
TEST_F(PickHistoryInWindowTest, TheKeyboardAlonePicks)
{
    EXPECT_FALSE(window.codeView->tabKeyNavigation());
    EXPECT_FALSE(window.gradientEditor->tableView->tabKeyNavigation());
    EXPECT_TRUE(window.picker->focusPolicy() & Qt::TabFocus);
    // Nothing has been picked yet, so Space takes the middle of the picker, which lies in the
    // green column. Later in the test it repeats the last pick instead.
    key(Qt::Key_Space);
    EXPECT_EQ(window.picker->_color, Green);
    EXPECT_EQ(window._pickHistory->colors(), QList<QColor>({Green}));
    key(Qt::Key_Right);
    EXPECT_EQ(window.picker->_color, Blue);
    key(Qt::Key_Space);
    EXPECT_EQ(window.picker->_color, Blue) << "the last pick again";
    EXPECT_EQ(window._pickHistory->colors().front(), Blue);
}

TEST_F(PickHistoryInWindowTest, ADragAddsTheColourWhereItEnds)
{
    mouse::press(window.picker, column(0));
    mouse::move(window.picker, column(1), Qt::LeftButton);
    mouse::move(window.picker, column(2), Qt::LeftButton);
    EXPECT_TRUE(history().isEmpty()) << "nothing before the release";
    // The drag passed red, green and blue. Just the colour under the button's release is kept, so
    // a long drag does not fill the strip.
    mouse::release(window.picker, column(2));
    EXPECT_EQ(history(), QList<QColor>({Blue}));
    click(0);
    EXPECT_EQ(history(), QList<QColor>({Red, Blue}));
    // Blue is already in the history, in second place. A colour is held once, so it moves forward
    // and the list does not grow.
    click(2);
    EXPECT_EQ(history(), QList<QColor>({Blue, Red})) << "a colour held moves to the front";
    EXPECT_EQ(window.pickHistory->grab().toImage().pixelColor(window.pickHistory->swatchRect(1).center()), Red);
}

// A walk with the arrow keys is one entry, its latest colour; another
// pick, or a press, ends it.
TEST_F(PickHistoryInWindowTest, AnArrowKeyWalkIsOneEntry)
{
    click(0);
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Green, Red}));
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Blue, Red}));
    // Left and right in turn between green and blue, ending on blue. Each press replaces the
    // walk's entry, so the length stays the same.
    for (int k = 0; k < 8; ++k)
        key(k % 2 ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(history(), QList<QColor>({Blue, Red})) << "eight presses, one colour";
    key(Qt::Key_Left);
    EXPECT_EQ(history(), QList<QColor>({Green, Red}));
    // The walk arrives at red, which an earlier click has left in the history. A colour is held
    // once, so one entry remains.
    key(Qt::Key_Left);
    EXPECT_EQ(history(), QList<QColor>({Red})) << "the walk's entry, not the older red, is replaced";

    // Another key ends the walk: the next arrow starts a new entry.
    key(Qt::Key_Right);
    // The step before this turned the walk's entry green, and the older red was there again: a
    // walk replaces its own entry and takes nothing picked earlier. This key moves nothing but
    // ends the walk, so the blue that follows comes in beside the green.
    key(Qt::Key_A);
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Blue, Green, Red}));
    // So does a press on the picker, and a pick from the history.
    mouse::press(window.picker, column(0));
    mouse::release(window.picker, column(0));
    // The press picked red and moved it to the front. The arrow then starts a new walk with green,
    // which moves from the back to the front and leaves red in place.
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Green, Red, Blue}));
}

TEST_F(PickHistoryInWindowTest, APickOutsideThePictureIsNotKept)
{
    click(0);
    // Overshooting the picker's edge.
    mouse::press(window.picker, column(2));
    mouse::move(window.picker, at(1.2, 0.5), Qt::LeftButton);
    mouse::release(window.picker, at(1.2, 0.5));
    // Outside the picture the picker holds an invalid QColor, whose name reads #000000. That is
    // how it can show black and still be told from a black pixel.
    EXPECT_EQ(window.picker->_color, QColor()) << "black, as before";
    EXPECT_EQ(history(), QList<QColor>({Red}));
    // A press in a margin of a picture in its own proportions.
    window.actionKeepProportions->setChecked(true);
    const QRect area = window.picker->pictureArea();
    // The margin must exist for the press below to land in it. Half of area.top() is its middle,
    // well clear of the picture.
    ASSERT_GT(area.top(), 0) << "a 3 x 1 picture leaves margins above and below";
    mouse::press(window.picker, QPointF(area.center().x(), area.top() / 2.0));
    mouse::release(window.picker, QPointF(area.center().x(), area.top() / 2.0));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#000000"));
    EXPECT_EQ(history(), QList<QColor>({Red}));
}

TEST_F(PickHistoryInWindowTest, TheCurrentColourIsMarked)
{
    click(0);
    click(1);
    EXPECT_EQ(window.pickHistory->markedSwatch(), 0);
    // Entry 1 is red at this moment. The click picks it again, which moves it to the front, and so
    // the mark is expected at 0.
    mouse::press(window.pickHistory, entry(1));
    mouse::release(window.pickHistory, entry(1));
    EXPECT_EQ(window.picker->_color, Red);
    EXPECT_EQ(window.pickHistory->markedSwatch(), 0) << "red moved to the front";
    // The mark is drawn: black inside white, around the swatch.
    const QImage strip = window.pickHistory->grab().toImage();
    const QRect swatch = window.pickHistory->swatchRect(0);
    // The frame is drawn over the swatch's own edge: white on the outermost pixel and black one
    // further in.
    EXPECT_EQ(strip.pixelColor(swatch.topLeft()), QColor(Qt::white));
    EXPECT_EQ(strip.pixelColor(swatch.topLeft() + QPoint(1, 1)), QColor(Qt::black));
    EXPECT_EQ(window.pickHistory->grab().toImage().pixelColor(window.pickHistory->swatchRect(1).topLeft() + QPoint(1, 1)),
              Green) << "no mark on the others";
    mouse::press(window.picker, at(1.2, 0.5));
    // The pick outside gives black, and no entry has that colour. The mark must go, not stay on
    // the colour of the pick before.
    EXPECT_EQ(window.pickHistory->markedSwatch(), std::nullopt) << "black is not in the history";
}

TEST_F(PickHistoryInWindowTest, EscapeAddsNothing)
{
    click(0);
    mouse::press(window.picker, column(1));
    mouse::move(window.picker, column(2), Qt::LeftButton);
    // Escape cancels the drag while the button is down. The release that follows must not count as
    // the end of a pick.
    key(Qt::Key_Escape);
    mouse::release(window.picker, column(2));
    EXPECT_EQ(history(), QList<QColor>({Red}));
}

TEST_F(PickHistoryInWindowTest, ClickingAnEntryPicksItsColourAgain)
{
    click(0);
    click(1);
    click(2);
    ASSERT_EQ(history(), QList<QColor>({Blue, Green, Red}));
    const QPointF cursor = window.picker->_cursor;
    // Set up after the three clicks, so it counts just what the strip causes. One click must give
    // one signal: listeners add to the history, and a second signal would do so twice.
    QSignalSpy picked(window.picker, &PickableColorLabel::picked);

    // The third entry: red.
    mouse::press(window.pickHistory, entry(2));
    mouse::release(window.pickHistory, entry(2));
    ASSERT_EQ(picked.size(), 1);
    // The second argument of picked is the colour. The rest of the window hears of a pick from the
    // strip through the same signal as of one in the picture.
    EXPECT_EQ(picked.first().at(1).value<QColor>(), Red);
    EXPECT_EQ(window.picker->_color, Red);
    EXPECT_EQ(window.picker->_cursor, cursor) << "the cursor stays where the last pick left it";
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#ff0000"));
    EXPECT_EQ(value(8), QStringLiteral("#ff0000"));
    EXPECT_EQ(value(4), QStringLiteral("[255, 0, 0]"));
    // Red comes from the back to the front, and the other two keep their order.
    EXPECT_EQ(history(), QList<QColor>({Red, Blue, Green}));
    doubleClickStop(2);
    EXPECT_EQ(stopShown(2), Red) << "a stop takes the colour picked from the history";
}

TEST_F(PickHistoryInWindowTest, AnEntryDragsOutAsAColourAndAsText)
{
    click(1);
    std::unique_ptr<QMimeData> dragged;
    // Replaces the start of a real drag, which would run an event loop of its own until the drop.
    // The test takes over the data that it would have handed on, and frees it through the
    // unique_ptr.
    window.pickHistory->setDragStarter([&](QWidget *, QMimeData *data) { dragged.reset(data); });
    mouse::press(window.pickHistory, entry(0));
    // Three times the distance from which Qt counts a press as a drag, so the result does not
    // depend on the platform's setting.
    mouse::move(window.pickHistory, entry(0) + QPointF(0, 3 * QApplication::startDragDistance()), Qt::LeftButton);
    mouse::release(window.pickHistory, entry(0) + QPointF(0, 3 * QApplication::startDragDistance()));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(qvariant_cast<QColor>(dragged->colorData()), Green);
    EXPECT_TRUE(dragged->hasFormat(QStringLiteral("application/x-color")));
    EXPECT_EQ(dragged->text(), QStringLiteral("#00ff00"));
    // The press went down on a swatch, but with a drag it must not pick. Neither the picker's
    // colour nor the order of the history changes.
    EXPECT_EQ(window.picker->_color, Green);
    EXPECT_EQ(history(), QList<QColor>({Green})) << "a drag out is no pick";
}

TEST_F(PickHistoryInWindowTest, ClearHistoryEmptiesTheStrip)
{
    click(0);
    click(1);
    window.actionClearHistory->trigger();
    EXPECT_TRUE(history().isEmpty());
    // The place where the first swatch was is empty now, so a click there finds nothing.
    EXPECT_EQ(window.pickHistory->swatchAt(window.pickHistory->swatchRect(0).center()), std::nullopt);
    EXPECT_EQ(window.picker->_color, Green) << "the pick itself stays";
    click(2);
    EXPECT_EQ(history(), QList<QColor>({Blue}));
}

// The preview's context menu copies the band's map in each form.
TEST_F(GradientEditorInWindowTest, TheBandMenuCopiesEachForm)
{
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    // The fifth band: Oklab-spaced stops, RGB mix.
    std::unique_ptr<QMenu> menu(preview.bandMenu(4));
    // The caller owns the menu. It is not shown: its actions can be read and triggered as they
    // are.
    QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    // The band's name first, as "Copy as" names it.
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Oklab-spaced stops, RGB mix"));
    // "Copy as" lists the Oklab mix before the RGB mix for each spacing, so this band, which is
    // number 4, is map entry 5 there.
    EXPECT_TRUE(window.copyComboBox->itemText(MainWindow::CodeFormEntries + 5).endsWith(actions[0]->text()));
    actions.removeFirst();
    const struct {
        const char *text;
        const char *start;
        const char *form;
    } forms[] = {
        {"Copy Polynomial Map", "vec3 cmap_OklabRGB_", "polynomial map"},
        {"Copy Cyclic Map", "vec3 cmap_cyclic_OklabRGB_", "cyclic map"},
        {"Copy Exact Gradient", "vec3 gradient_OklabRGB_", "exact gradient"},
    };
    QStringList names;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(actions[k]->text(), QString::fromLatin1(forms[k].text));
        actions[k]->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(QString::fromLatin1(forms[k].start))) << copied.toStdString();
        // The name is the second word up to the bracket: "vec3 cmap_OklabRGB_x(float t)" gives
        // cmap_OklabRGB_x.
        const QString name = copied.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0);
        names << name;
        EXPECT_EQ(window.noticeLabel->text(),
                  QStringLiteral("Copied the %1 of Oklab-spaced stops, RGB mix as %2").arg(QLatin1String(forms[k].form), name));
        // Each text has to compile as it was copied, with nothing but a version line before it and
        // a main() that calls it once after it.
        expectValidFragmentShader(QStringLiteral("#version 120\n%1void main() { gl_FragColor = vec4(%2(0.3), 1.0); }\n")
                                      .arg(copied, name)
                                      .toUtf8());
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3);
    // The polynomial is what Copy writes for that entry, but for the suffix.
    const QString polynomial = QGuiApplication::clipboard()->text();
    // The clipboard still held the loop's last form, the exact gradient, when it was read above.
    // The copy made here is the polynomial map, and the last check tells the two apart.
    actions[0]->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    window.copyComboBox->setCurrentIndex(MainWindow::CodeFormEntries + 5);
    window.actionCopy->trigger();
    const QString fromCopy = QGuiApplication::clipboard()->text();
    // Drops the first line, which carries the function's name. The name ends in a part that is new
    // with each copy, so whole texts would differ.
    const auto withoutName = [](QString text) { return text.section(QLatin1Char('\n'), 1); };
    EXPECT_EQ(withoutName(copied), withoutName(fromCopy));
    EXPECT_NE(polynomial, copied);
}

// A row of the code table is a form: selecting it chooses that form in
// "Copy as", so Copy takes what the user selected, and the other way round.
TEST_F(CodeTableTest, TheSelectedRowIsWhatCopyTakes)
{
    // Returns the rows that are selected in full, and an empty list where there is none, as after
    // a choice that has no row in the table.
    const auto selectedRows = [this] {
        QList<int> rows;
        for (const QModelIndex &index : window.codeView->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    };
    EXPECT_EQ(selectedRows(), QList<int>{0}) << "the first entry's row at the start";
    const QModelIndex language = window._codeModel->index(4, 0);
    mouse::press(window.codeView->viewport(), window.codeView->visualRect(language).center());
    mouse::release(window.codeView->viewport(), window.codeView->visualRect(language).center());
    EXPECT_EQ(window.copyComboBox->currentIndex(), 4);
    window.actionCopy->trigger();
    // Nothing has been picked, so the fifth form, a Python list of whole numbers, shows black.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[0, 0, 0]"));

    window.copyComboBox->setCurrentIndex(8);
    EXPECT_EQ(selectedRows(), QList<int>{8});
    // A pick resets the table; the chosen form stays selected.
    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(selectedRows(), QList<int>{8});
    // The map entries come after the code forms in the list. Choosing one clears the selection,
    // and the next form selects its row again.
    window.copyComboBox->setCurrentIndex(MainWindow::CodeFormEntries + 2);
    EXPECT_TRUE(selectedRows().isEmpty()) << "a colour map is no row";
    window.copyComboBox->setCurrentIndex(2);
    EXPECT_EQ(selectedRows(), QList<int>{2});
}

// The editor starts from the row's text; handed back unchanged it leaves
// the colour exactly as it was, even where two decimals would read as a
// neighbour (#01c1da shows as vec3(0.00, 0.76, 0.85), which reads #00c2d9).
TEST_F(CodeTableTest, AnEditorClosedUnchangedChangesNothing)
{
    QImage cyan(1, 1, QImage::Format_RGB32);
    cyan.setPixelColor(0, 0, QColor(0x01, 0xc1, 0xda));
    window.picker->setImage(cyan);
    mouse::press(window.picker, at(0.5, 0.5));
    mouse::release(window.picker, at(0.5, 0.5));
    // By double-click and by F2: both ways open the same editor and must follow the same rule.
    for (const bool byKey : {false, true}) {
        QLineEdit *editor = openEditor(0, byKey);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("vec3(0.00, 0.76, 0.85)"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The model's colour is compared in full, not by its text. Reading the two-decimal text
        // back would have changed it without a visible sign in that row.
        EXPECT_EQ(window._codeModel->_color.rgba64(), QColor(0x01, 0xc1, 0xda).rgba64());
        EXPECT_EQ(value(8), QStringLiteral("#01c1da"));
    }
    // Return on any cell of a row edits the row's colour.
    window.codeView->setCurrentIndex(window._codeModel->index(3, 0));
    QTest::keyClick(window.codeView, Qt::Key_Return);
    QLineEdit *editor = window.codeView->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "Return opens the editor";
    EXPECT_EQ(editor->text(), value(3));
    EXPECT_TRUE(window.codeView->toolTip().contains(QStringLiteral("F2")));
}

// View > Decimals: the fraction forms and Copy at 2 to 5 decimals, one at
// a time; three carry every 8-bit colour through its text and back.
TEST_F(CodeTableTest, DecimalsSetThePrecisionOfEveryFractionForm)
{
    QImage cyan(1, 1, QImage::Format_RGB32);
    cyan.setPixelColor(0, 0, QColor(0x01, 0xc1, 0xda));
    window.picker->setImage(cyan);
    mouse::press(window.picker, at(0.5, 0.5));
    EXPECT_TRUE(window.actionDecimals2->isChecked()) << "two by default, as before";
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.00, 0.76, 0.85)"));
    window.actionDecimals3->trigger();
    EXPECT_FALSE(window.actionDecimals2->isChecked());
    // The same colour at one more decimal: 1, 193 and 218 of 255 are 0.0039, 0.7569 and 0.8549.
    // The forms in whole numbers are not affected.
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.004, 0.757, 0.855)"));
    EXPECT_EQ(value(7), QStringLiteral("{0.004, 0.757, 0.855}"));
    EXPECT_EQ(value(4), QStringLiteral("[1, 193, 218]"));
    window.copyComboBox->setCurrentIndex(5);
    window.actionCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[0.004, 0.757, 0.855]"));
    // Typed back, the text is the same colour.
    type(2, value(2));
    // Three decimals are enough for 8 bits, since neighbouring bytes lie 0.0039 apart: 0.757 x 255
    // is 193.04 and rounds to 193, where 0.76 gave 194.
    EXPECT_EQ(value(8), QStringLiteral("#01c1da"));
    window.actionDecimals5->trigger();
    EXPECT_EQ(value(1), QStringLiteral("vec4(0.00392, 0.75686, 0.85490, 1.)"));
    // One action each for 2, 3, 4 and 5 decimals.
    EXPECT_EQ(window.menuDecimals->actions().size(), 4);
    EXPECT_TRUE(window.menuView->actions().contains(window.menuDecimals->menuAction()));
}

TEST_F(MainWindowTest, TheStatusBarShowsTheZoom)
{
    window.picker->setImage(QImage(100, 80, QImage::Format_RGB32));
    EXPECT_FALSE(window.zoomLabel->isVisible()) << "nothing at zoom 1";
    window.actionZoomIn->trigger();
    EXPECT_TRUE(window.zoomLabel->isVisible());
    // The factor 1.414 as a whole percentage. From 4, one more step gives 4 x 1.414 = 5.657, which
    // is shown as 566 %.
    EXPECT_EQ(window.zoomLabel->text(), QStringLiteral("141 %"));
    window.picker->setZoom(4.0, at(0.5, 0.5));
    EXPECT_EQ(window.zoomLabel->text(), QStringLiteral("400 %"));
    // Ctrl+=: the key of + without Shift.
    QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
    // The key went to the window and not to the picker, so it worked as a shortcut of the Zoom In
    // command.
    EXPECT_NEAR(window.picker->zoom(), 4.0 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(window.zoomLabel->text(), QStringLiteral("566 %"));
    window.actionFit->trigger();
    EXPECT_FALSE(window.zoomLabel->isVisible());
    // The zoom has a label of its own, so the position keeps its place in the status bar's
    // message.
    mouse::move(window.picker, at(0.5, 0.5));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Position:")));
}

// Help > Keyboard Shortcuts lists every key of every menu command, and the
// keys no menu shows.
TEST_F(MainWindowTest, KeyboardShortcutsListsEveryShortcut)
{
    window.actionKeyboardShortcuts->trigger();
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("keyboardShortcutsDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *table = dialog->findChild<QTableWidget *>();
    ASSERT_NE(table, nullptr);
    QStringList keys;
    QStringList commands;
    // Column 0 holds the keys of a command, joined by commas, and column 1 the command with its
    // menu. Both are collected first, to be searched for each action below.
    for (int row = 0; row < table->rowCount(); ++row) {
        keys << table->item(row, 0)->text();
        commands << table->item(row, 1)->text();
    }
    int withKeys = 0;
    for (QAction *action : window.findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            ++withKeys;
            const QString text = key.toString(QKeySequence::NativeText);
            // The text of a row is split into single keys before comparing. A plain search would
            // find F1 in the text F11 as well.
            EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return k.split(QStringLiteral(", ")).contains(text); }))
                << action->objectName().toStdString() << ": " << text.toStdString();
        }
    }
    // Guards the loop above: if the window had no actions with keys, it would check nothing and
    // still pass.
    EXPECT_GE(withKeys, 10);
    EXPECT_TRUE(commands.contains(QStringLiteral("File > Open")));
    EXPECT_TRUE(commands.contains(QStringLiteral("View > Zoom In")));
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QString &c) { return c.startsWith(QStringLiteral("Picker: move")); }));
    // Wide enough that no description is cut and nothing scrolls sideways.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // A maximum of 0 means that the scroll bar has nowhere to go: the columns fit the width of the
    // dialog when it opens.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    int widest = 0;
    for (const QString &command : std::as_const(commands))
        widest = std::max(widest, table->fontMetrics().horizontalAdvance(command));
    EXPECT_GE(table->columnWidth(1), widest);
    dialog->close();
}

// Help > Manual (F1): the README's sections for users in a window of its
// own; About keeps its menu entry.
TEST_F(MainWindowTest, TheManualOpensOnF1)
{
    EXPECT_TRUE(window.actionManual->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    EXPECT_TRUE(window.actionAbout->shortcuts().isEmpty());
    // Triggered by its action rather than by F1, whose place among the shortcuts was checked just
    // before.
    window.actionManual->trigger();
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("manualDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *browser = dialog->findChild<QTextBrowser *>();
    ASSERT_NE(browser, nullptr);
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("What Quillet does")));
    EXPECT_TRUE(text.contains(QStringLiteral("Typing a colour")));
    EXPECT_FALSE(text.contains(QStringLiteral("How the code is laid out"))) << "the developers' part is left out";
    window.actionManual->trigger();
    // The second call has to find the first window again. Counting by object name shows whether
    // another was made.
    EXPECT_EQ(window.findChildren<QDialog *>(QStringLiteral("manualDialog")).size(), 1) << "one window, raised again";
    dialog->close();
}

// The window at a laptop's size and at the smallest it allows: no widget
// covers another, and every row of both tables can be scrolled to and used.
class WindowLayout : public ::testing::TestWithParam<bool> {};

// Compares the visible children of a widget in pairs and then does the same inside each of them.
// Windows of their own, hidden widgets and empty rectangles are left out, since they cover
// nothing. Geometry is relative to the parent, so just siblings can be compared directly.
void expectNoOverlap(const QWidget *parent)
{
    QList<const QWidget *> shown;
    for (const QObject *child : parent->children())
        if (const auto *widget = qobject_cast<const QWidget *>(child);
            widget && !widget->isWindow() && widget->isVisible() && !widget->geometry().isEmpty())
            shown << widget;
    for (qsizetype a = 0; a < shown.size(); ++a) {
        for (qsizetype b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->metaObject()->className() << " " << shown[a]->objectName().toStdString() << " and "
                << shown[b]->metaObject()->className() << " " << shown[b]->objectName().toStdString() << " in "
                << parent->objectName().toStdString();
        expectNoOverlap(shown[a]);
    }
}

TEST_P(WindowLayout, EveryRowIsReachableAndNothingOverlaps)
{
    MainWindow window;
    // true stands for the smallest size that the layout allows, false for the room left on a small
    // laptop screen.
    const QSize size = GetParam() ? window.minimumSizeHint() : QSize(1280, 680);
    EXPECT_LE(window.minimumSizeHint().width(), 1280);
    EXPECT_LE(window.minimumSizeHint().height(), 680) << "a 1366 x 768 screen with a panel holds the window";
    window.resize(size);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    // A layout that needs more room would have enlarged the window, and the checks below would
    // then run at another size than intended.
    ASSERT_EQ(window.size(), size);
    expectNoOverlap(&window);
    // The picture gives up its room first: the Value column whole and
    // three code rows at least show, at the smallest size too.
    QTableView *codeTable = window.codeView;
    // The right edge of the Value column in viewport coordinates. If it lies beyond the viewport,
    // the ends of the values are cut off.
    const int valueRight = codeTable->columnViewportPosition(CodeModel::ValueColumn) + codeTable->columnWidth(CodeModel::ValueColumn);
    EXPECT_LE(valueRight, codeTable->viewport()->width()) << "the Value column is cut";
    EXPECT_GE(codeTable->viewport()->height(), 3 * codeTable->rowHeight(0)) << "fewer than three code rows show";

    QImage magenta(4, 4, QImage::Format_RGB32);
    magenta.fill(QColor(0xff, 0x00, 0xff));
    window.picker->setImage(magenta);
    mouse::press(window.picker, QPointF(window.picker->width() / 2.0, window.picker->height() / 2.0));
    mouse::release(window.picker, QPointF(window.picker->width() / 2.0, window.picker->height() / 2.0));

    // Each code row: scrolled to, its Value cell double-clicked, an editor.
    QTableView *code = window.codeView;
    for (int row = 0; row < window._codeModel->rowCount(); ++row) {
        const QModelIndex cell = window._codeModel->index(row, CodeModel::ValueColumn);
        code->scrollTo(cell);
        const QRect rect = code->visualRect(cell);
        ASSERT_TRUE(code->viewport()->rect().contains(rect.center())) << "code row " << row;
        mouse::doubleClick(code->viewport(), rect.center());
        QLineEdit *editor = code->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "code row " << row;
        EXPECT_EQ(editor->text(), cell.data().toString());
        // Escape closes the editor without a change, so each of the following rows still shows the
        // picked colour.
        QTest::keyClick(editor, Qt::Key_Escape);
        // A closed editor goes at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each stop: scrolled to and double-clicked, it takes the picked colour.
    QTableView *stops = window.gradientEditor->tableView;
    GradientModel &model = *window.gradientEditor->_gradientModel;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex cell = model.index(row, 0);
        stops->scrollTo(cell);
        const QRect rect = stops->visualRect(cell);
        ASSERT_TRUE(stops->viewport()->rect().contains(rect.center())) << "stop " << row;
        mouse::doubleClick(stops->viewport(), rect.center());
        // The cell's text is a hex name, which QVariant turns into a QColor. Starting from the
        // built-in colours, the row shows magenta because the double-click arrived.
        EXPECT_EQ(cell.data().value<QColor>(), QColor(0xff, 0x00, 0xff)) << "stop " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLayout, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Smallest" : "Laptop"; });

// The history of picks, the sample size and the recent gradients are
// written when they change: a second window sees them while the first is
// still open, and again after it has gone.
TEST(WhatLasts, HistorySampleSizeAndRecentGradients)
{
    QTemporaryDir files;
    const QString gradient = files.filePath(QStringLiteral("kept.qgrad"));
    // Held by a pointer, so that the test can let the first window go in the middle and look at
    // what it has left behind.
    auto first = std::make_unique<MainWindow>();
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(0x11, 0x22, 0x33));
    image.setPixelColor(1, 0, QColor(0xaa, 0xbb, 0xcc));
    first->picker->setImage(image);
    first->resize(1000, 700);
    const auto pickAt = [&](double rx) {
        const QPointF at(rx * first->picker->width(), first->picker->height() / 2.0);
        mouse::press(first->picker, at);
        mouse::release(first->picker, at);
    };
    pickAt(0.25);
    pickAt(0.75);
    first->actionSample5->trigger();
    ASSERT_TRUE(first->saveGradient(gradient));
    // The history is written with a delay, so that a series of picks does not write each time. The
    // wait goes 300 ms beyond it, since the second window reads what is stored while the first is
    // still open.
    QTest::qWait(HistoryStore::WriteDelay + 300);

    // The last pick taken again at 5 x 5: the mean of the two pixels, in
    // its place.
    const auto expectKept = [&](const char *when) {
        MainWindow second;
        // The 5 x 5 square holds both pixels of this picture. (0x11 + 0xaa) / 2 is 93.5 and rounds
        // to 94, or 0x5e; the other channels give 110.5 and 127.5, hence 0x6f and 0x80. The mean
        // took the place of the second pick, and the first stayed.
        EXPECT_EQ(second._pickHistory->colors(), QList<QColor>({QColor(0x5e, 0x6f, 0x80), QColor(0x11, 0x22, 0x33)})) << when;
        EXPECT_EQ(second.picker->sampleSize(), 5) << when;
        EXPECT_TRUE(second.actionSample5->isChecked()) << when;
        EXPECT_EQ(MainWindow::recentGradients(), QStringList{gradient}) << when;
    };
    expectKept("while the first window is open");
    // There is no wait after this one: the window goes at once. The cleared list has to be stored
    // by then, or the third window would read the old picks.
    first->actionClearHistory->trigger();
    first.reset();
    MainWindow third;
    EXPECT_TRUE(third._pickHistory->colors().isEmpty()) << "Clear History clears the stored history too";
    EXPECT_EQ(third.picker->sampleSize(), 5) << "after the first window has gone";
    EXPECT_EQ(MainWindow::recentGradients(), QStringList{gradient});
    QFile::remove(gradient);
    // The menu fills itself when it is about to open. Emitting the signal by hand does this
    // without showing it.
    third.findChild<QMenu *>(QStringLiteral("menuRecentGradients"))->aboutToShow();
    const QList<QAction *> entries = third.findChild<QMenu *>(QStringLiteral("menuRecentGradients"))->actions();
    ASSERT_EQ(entries.size(), 1);
    // The file was deleted above, yet the entry is still listed: its absence is found when it is
    // chosen, not when the menu is filled.
    entries.front()->trigger();
    EXPECT_TRUE(MainWindow::recentGradients().isEmpty()) << "a missing file is taken off the list";
    EXPECT_TRUE(third.noticeLabel->text().contains(QStringLiteral("is gone"))) << third.noticeLabel->text().toStdString();
}

// What the window remembers between runs: Keep Proportions, Decimals and
// where its splitters were left. A first run has the defaults.
TEST(RememberedChoices, OutliveTheWindow)
{
    QList<int> side;
    QList<int> editor;
    {
        MainWindow window;
        // Needs settings that are empty when the test begins. It also keeps a window from storing
        // its defaults, which would freeze them for later runs.
        EXPECT_TRUE(QSettings().allKeys().isEmpty()) << "a start writes nothing";
        EXPECT_FALSE(window.actionKeepProportions->isChecked());
        EXPECT_FALSE(window.picker->keepProportions());
        EXPECT_TRUE(window.actionDecimals2->isChecked());
        window.resize(1280, 680);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.actionKeepProportions->trigger();
        EXPECT_TRUE(window.picker->keepProportions());
        window.actionDecimals4->trigger();
        // Dragged as the user drags them.
        for (QSplitter *splitter : {window.sideSplitter, window.gradientEditor->editorSplitter}) {
            QSplitterHandle *handle = splitter->handle(1);
            // The handle between the two parts is pressed in its middle and pulled up by 30
            // pixels. The sizes are read after the release, as the user left them.
            const QPointF middle = QRectF(handle->rect()).center();
            mouse::press(handle, middle);
            mouse::move(handle, middle + QPointF(0, -30), Qt::LeftButton);
            mouse::release(handle, middle + QPointF(0, -30));
        }
        side = window.sideSplitter->sizes();
        editor = window.gradientEditor->editorSplitter->sizes();
    }
    MainWindow again;
    // The same size as the first window, since splitter sizes in pixels can be compared just
    // between windows of equal height.
    again.resize(1280, 680);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.actionKeepProportions->isChecked());
    EXPECT_TRUE(again.picker->keepProportions());
    EXPECT_TRUE(again.actionDecimals4->isChecked());
    // The checked action and the model's setting are checked apart: restoring the one without the
    // other would show a menu that does not match the table.
    EXPECT_EQ(again._codeModel->decimals(), 4);
    EXPECT_EQ(again.codeView->model()->index(0, 2).data().toString(), QStringLiteral("vec3(0.0000, 0.0000, 0.0000)"));
    EXPECT_EQ(again.sideSplitter->sizes(), side);
    EXPECT_EQ(again.gradientEditor->editorSplitter->sizes(), editor);
}

// The first window, and one remembered from a larger screen, fit the
// screen they open on: the title bar and the status bar stay in reach.
TEST(WindowOnScreen, FitsTheScreenItOpensOn)
{
    QByteArray large;
    {
        MainWindow big;
        big.setGeometry(2000, 1500, 4000, 3000);
        large = big.saveGeometry();
    }
    // Written as a previous run would have left it: a window of 4000 x 3000, with its corner at
    // 2000, 1500. It is removed again at the end, so that windows made later do not open with it.
    QSettings().setValue(QString::fromLatin1(MainWindow::GeometrySetting), large);
    {
        MainWindow window;
        const QRect available = window.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window.geometry())) << "at " << window.geometry().x() << ", " << window.geometry().y()
                                                           << " of " << window.geometry().width() << " x "
                                                           << window.geometry().height();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The frame with its title bar is checked once the window is shown, because the window
        // system adds it then. Before that, geometry() covers the contents alone.
        EXPECT_TRUE(available.contains(window.frameGeometry()));
        EXPECT_TRUE(available.contains(window.statusBar()->mapToGlobal(window.statusBar()->rect().bottomRight())));
    }
    QSettings().remove(QString::fromLatin1(MainWindow::GeometrySetting));
}

// File > Open Recent Picture: the pictures opened lately, newest first; a
// file gone is taken off when chosen.
TEST(WhatLasts, RecentPictures)
{
    QTemporaryDir files;
    MainWindow window;
    QStringList paths;
    for (const char *name : {"a.png", "b.png"}) {
        paths << files.filePath(QString::fromLatin1(name));
        // The width depends on how many paths there are by now: a.png becomes 4 x 2 and b.png 5 x
        // 2. The size of the picture shown later tells which of them was opened.
        QImage image(3 + int(paths.size()), 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(paths.back()));
        ASSERT_TRUE(window.openImage(paths.back()));
    }
    // The newest comes first, so the order is the reverse of the opening.
    EXPECT_EQ(MainWindow::recentPictures(), QStringList({paths[1], paths[0]}));
    auto *menu = window.findChild<QMenu *>(QStringLiteral("menuRecentPictures"));
    ASSERT_NE(menu, nullptr);
    menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("a.png"));
    // Entry 1 is a.png, the older one. Opening it moves it to the front, so that b.png is entry 1
    // afterwards.
    menu->actions()[1]->trigger();
    EXPECT_EQ(window.picker->_image.size(), QSize(4, 2)) << "a.png opened again";
    EXPECT_EQ(MainWindow::recentPictures(), QStringList({paths[0], paths[1]}));
    QFile::remove(paths[1]);
    menu->aboutToShow();
    // Its file is gone by now. Choosing it reports that and shortens the list to a.png.
    menu->actions()[1]->trigger();
    EXPECT_EQ(MainWindow::recentPictures(), QStringList({paths[0]}));
    EXPECT_TRUE(window.noticeLabel->text().contains(QStringLiteral("taken off the recent pictures")));
    QSettings().remove(QString::fromLatin1(MainWindow::RecentPicturesSetting));
}

// What Copy puts on the clipboard, entry by entry.
struct CopyCase {
    // The place in "Copy as". Entries below 9 need nothing else, as they copy a colour; the later
    // ones also name the spacing and the mix that their map must have.
    int entry;
    // Colour-map entries only.
    const char *weightName = nullptr;
    const char *mixName = nullptr;
    GradientWeight weight = GradientWeight::Unweighted;
    GradientMix mix = GradientMix::RGB;
};

// The fixture it builds on is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in the Test base a second time.
class CopyEntries : public GradientEditorInWindowTest, public ::testing::WithParamInterface<CopyCase>
{
protected:
    QString copied(int entry)
    {
        window.copyComboBox->setCurrentIndex(entry);
        window.actionCopy->trigger();
        return QGuiApplication::clipboard()->text();
    }

    // The function without its random slug.
    static QString withoutSlug(QString function)
    {
        // The slug may itself contain an underscore, so its fixed length of 22 characters before
        // the bracket marks where it starts. The part before it, with spacing and mix, is kept for
        // comparison.
        return function.replace(QRegularExpression(QStringLiteral("^(vec3 cmap_\\w+?_)[A-Za-z0-9_]{22}\\(")),
                                QStringLiteral("\\1SLUG("));
    }
};

TEST_P(CopyEntries, CopiesItsTarget)
{
    const CopyCase c = GetParam();
    // The first nine entries copy the current colour in one form. They are tried with the black of
    // the start, with a pick and with a typed colour, and then the test is over for them.
    if (c.entry < 9) {
        const Representation form = CodeModel::RowMetadata[std::size_t(c.entry)].representation;
        EXPECT_EQ(copied(c.entry), formatRepresentation(form, QColor(0, 0, 0))) << "black before any pick";
        mouse::press(window.picker, at(0.75, 0.5));
        mouse::release(window.picker, at(0.75, 0.5));
        const QString text = copied(c.entry);
        EXPECT_EQ(text, formatRepresentation(form, QColor(0xc0, 0xff, 0xee)));
        // Said where the position display cannot overwrite it.
        EXPECT_EQ(window.noticeLabel->text(),
                  QStringLiteral("Copied %1: %2").arg(window.copyComboBox->itemText(c.entry), text));
        type(4, QStringLiteral("[18, 52, 86]"));
        EXPECT_EQ(copied(c.entry), formatRepresentation(form, QColor(18, 52, 86))) << "a typed colour";
        return;
    }
    // Copied twice without a change in between: the two functions must differ in their names
    // alone, so that both can be pasted into one shader.
    const QString first = copied(c.entry);
    const QString second = copied(c.entry);
    const QString name = QStringLiteral("vec3 cmap_%1%2_").arg(QString::fromLatin1(c.weightName), QString::fromLatin1(c.mixName));
    EXPECT_TRUE(first.startsWith(name)) << first.toStdString();
    EXPECT_NE(first, second) << "a new slug every time";
    EXPECT_EQ(withoutSlug(first), withoutSlug(second)) << "and nothing else new";
    // The reference is built straight from the built-in gradient. It has a random slug too, so
    // that is taken off both sides.
    EXPECT_EQ(withoutSlug(first), withoutSlug(DefaultGradient.buildColorMap(c.weight, c.mix)));
    EXPECT_EQ(window.noticeLabel->text(),
              QStringLiteral("Copied %1 as %2")
                  .arg(window.copyComboBox->itemText(c.entry), second.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0)));

    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    doubleClickStop(2);
    // A copy of the gradient after the edit. The window has to fit the map to these stops, not
    // hand out one that it made earlier.
    const ColorGradient edited = model()._gradient;
    const QString after = copied(c.entry);
    EXPECT_EQ(withoutSlug(after), withoutSlug(edited.buildColorMap(c.weight, c.mix))) << "the edited gradient, fitted afresh";
    EXPECT_NE(withoutSlug(after), withoutSlug(first));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyEntries,
    ::testing::Values(CopyCase{0}, CopyCase{1}, CopyCase{2}, CopyCase{3}, CopyCase{4}, CopyCase{5}, CopyCase{6},
                      CopyCase{7}, CopyCase{8},
                      CopyCase{9, "Unweighted", "Oklab", GradientWeight::Unweighted, GradientMix::Oklab},
                      CopyCase{10, "Unweighted", "RGB", GradientWeight::Unweighted, GradientMix::RGB},
                      CopyCase{11, "RGB", "Oklab", GradientWeight::RGB, GradientMix::Oklab},
                      CopyCase{12, "RGB", "RGB", GradientWeight::RGB, GradientMix::RGB},
                      CopyCase{13, "Oklab", "Oklab", GradientWeight::Oklab, GradientMix::Oklab},
                      CopyCase{14, "Oklab", "RGB", GradientWeight::Oklab, GradientMix::RGB}));

// View > Map Language: the map entries of "Copy as", Edit > Copy and the
// band menu write colour maps in the chosen language, each compiled or run
// by the language's own tool; the choice lasts.
TEST_F(GradientEditorInWindowTest, ColourMapsInEveryLanguage)
{
    QTemporaryDir folder;
    // Runs a tool to its end and gives back what it printed. A tool that is missing, takes longer
    // than two minutes or returns an error fails the test, with its error output in the message.
    const auto runs = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    };
    // Puts a copied text into a file for the tools that read one. The name decides the suffix, by
    // which gcc knows the language.
    const auto written = [&](const QString &name, const QString &text) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    };
    struct Language {
        QAction *action;
        const char *name;
    };
    const Language languages[] = {{window.actionMapLanguageHlsl, "HLSL"}, {window.actionMapLanguageWgsl, "WGSL"},
                                  {window.actionMapLanguageC, "C"}, {window.actionMapLanguagePython, "Python"}};
    // Finds the function's name in any of the languages: a word that begins with cmap or gradient
    // and is followed by an opening bracket.
    static const QRegularExpression functionName(QStringLiteral("\\b((?:cmap|gradient)\\w*)\\("));
    for (const Language &language : languages) {
        language.action->trigger();
        EXPECT_TRUE(window.copyComboBox->itemText(9).startsWith(QString::fromLatin1(language.name) + QStringLiteral(" colour map: ")))
            << window.copyComboBox->itemText(9).toStdString();
        QStringList texts;
        window.copyComboBox->setCurrentIndex(9);
        window.actionCopy->trigger();
        texts << QGuiApplication::clipboard()->text();
        // The first text came from "Copy as" and is a polynomial map. The cyclic and the exact
        // form have no entry there, so copyMap() is called for them.
        for (const quillet::MapForm form : {quillet::MapForm::Cyclic, quillet::MapForm::Exact}) {
            window.copyMap(GradientWeight::RGB, GradientMix::Oklab, form);
            texts << QGuiApplication::clipboard()->text();
        }
        for (const QString &text : texts) {
            const QString name = functionName.match(text).captured(1);
            ASSERT_FALSE(name.isEmpty()) << language.name << ": " << text.toStdString();
            const QString kind = QString::fromLatin1(language.name);
            if (kind == QLatin1String("HLSL")) {
                // The map is called from a small main(), since a function that nothing uses does
                // not make a whole pixel shader.
                expectValidHlslPixelShader((text + QStringLiteral("\nfloat4 main(float4 position : SV_Position) : SV_Target "
                                                                  "{ return float4(%1(position.x), 1.0); }\n")
                                                       .arg(name))
                                               .toUtf8());
            } else if (kind == QLatin1String("WGSL")) {
                const QByteArray names = runs(QStringLiteral("node"), {QStringLiteral(QUILLET_TEST_SOURCE_DIR "/wgsl_functions.mjs"),
                                                                       QStringLiteral(QUILLET_WGSL_REFLECT),
                                                                       written(QStringLiteral("map.wgsl"), text)});
                // A script lists the functions it finds in the module, one to a line. The name
                // must be among them, which shows that the text was read as WGSL.
                EXPECT_TRUE(QString::fromUtf8(names).split(u'\n').contains(name)) << names.toStdString();
            } else if (kind == QLatin1String("C")) {
                // The syntax is checked without building anything. Warnings count as errors, so
                // the text must also be clean C99 in the eyes of -Wall.
                runs(QStringLiteral("gcc"), {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                                             QStringLiteral("-fsyntax-only"), written(QStringLiteral("map.c"), text)});
            } else {
                // Python has no compile step that would tell as much, so the function is run once
                // at 0.25 and the length of its result is printed.
                const QByteArray out = runs(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QStringLiteral("import sys\nns = {}\nexec(open(sys.argv[1]).read(), ns)\n"
                                                                                  "print(len(ns[sys.argv[2]](0.25)))"),
                                             written(QStringLiteral("map.py"), text), name});
                EXPECT_EQ(out.trimmed(), "3") << "three channels";
            }
        }
    }
    // Made while the first window still exists, so the language must have been stored when it was
    // chosen, not when the window closes.
    MainWindow again;
    EXPECT_TRUE(again.actionMapLanguagePython->isChecked()) << "the choice lasts";
    EXPECT_TRUE(again.copyComboBox->itemText(9).startsWith(QStringLiteral("Python colour map: ")));
    again.actionMapLanguageGlsl->trigger();
    EXPECT_TRUE(again.copyComboBox->itemText(9).startsWith(QStringLiteral("GLSL colour map: ")));
}

TEST_F(CodeTableTest, CopyWithNoEntryLeavesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
    // Index -1 is how a combo box says that nothing is chosen. Taken as an index into the forms,
    // it would reach before their start.
    window.copyComboBox->setCurrentIndex(-1);
    window.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
}

// What Paste makes of the clipboard's contents: pictures first, then a
// colour as text; what it could not use it says in noticeLabel.
struct PasteCase {
    const char *what;
    bool image;        // a 2 x 9 picture
    const char *html;  // "{png}": Base64 of a 4 x 3 PNG
    const char *text;
    bool fileUrls;
    // In the table, {} gives the default QSize, for which isEmpty() is true. Such a case expects
    // the picture from before the paste.
    QSize shown;       // empty: the picture stays
    bool message;      // the console's failure lines
    const char *notice = "";   // how noticeLabel's text starts; "" for none
    const char *colour = "#000000"; // the code table's colour afterwards
};

class Pasting : public MainWindowTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Pasting, TakesPicturesThenColourText)
{
    const PasteCase c = GetParam();
    auto *data = new QMimeData;
    if (c.image) {
        QImage image(2, 9, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        data->setImageData(image);
    }
    if (c.html) {
        // A real PNG is encoded here and put in the place of {png} as Base64. Texts without the
        // placeholder are not touched by the replacement.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 3, QImage::Format_RGB32).save(&buffer, "PNG");
        data->setHtml(QString::fromLatin1(c.html).replace(QStringLiteral("{png}"), QString::fromLatin1(png.toBase64())));
    }
    if (c.text)
        data->setText(QString::fromLatin1(c.text));
    if (c.fileUrls)
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    QGuiApplication::clipboard()->setMimeData(data);
    // Every server answers 404; what is no URL is refused as always.
    window.picker->setDownloader([](const std::string &url) -> QByteArray {
        // No test reaches the network this way. Addresses that are not http or https go on to the
        // real function, whose own refusal is part of the expected notice.
        if (!quillet::httpUrlOf(url))
            return quillet::download(url);
        throw std::runtime_error("HTTP 404 from \"" + url + "\"");
    });

    const QImage before = window.picker->_image;
    // The picture is remembered first, then the paste runs with both outputs captured.
    const auto [out, err] = paste();

    if (c.shown.isEmpty())
        EXPECT_EQ(window.picker->_image, before) << c.what;
    else
        EXPECT_EQ(window.picker->_image.size(), c.shown) << c.what;
    // The console line about HTML appears in those cases where a pasted page gave no picture. In
    // the others both outputs must stay empty.
    EXPECT_EQ(out, c.message ? "Attempted to load unsupported html.\n" : "") << c.what;
    EXPECT_EQ(err.empty(), !c.message) << c.what;
    const QString notice = window.noticeLabel->text();
    if (*c.notice)
        EXPECT_TRUE(notice.startsWith(QString::fromUtf8(c.notice))) << c.what << ": " << notice.toStdString();
    else
        EXPECT_EQ(notice, QString()) << c.what;
    EXPECT_EQ(window._codeModel->_color.name(), QString::fromLatin1(c.colour)) << c.what;
    // Black stands for a case that pastes no colour. The swatch still has no style sheet then, so
    // it must not end with the colour; in the other cases it must.
    EXPECT_EQ(window.colorLabel->styleSheet().endsWith(QString::fromLatin1(c.colour)), std::string(c.colour) != "#000000")
        << c.what << ": the swatch follows a pasted colour as it follows a typed one";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pasting,
    ::testing::Values(
        PasteCase{"image only", true, nullptr, nullptr, false, {2, 9}, false},
        PasteCase{"HTML only", false, "<img src=\"data:image/png;base64,{png}\">", nullptr, false, {4, 3}, false},
        PasteCase{"image and HTML: the HTML's image wins", true, "<img src=\"data:image/png;base64,{png}\">", nullptr,
                  false, {4, 3}, false},
        PasteCase{"image and failing HTML: the image stays", true, "<img src=\"picture.png\">", nullptr, false, {2, 9},
                  true, "The pasted page's image could not be read: not an absolute http or https URL"},
        PasteCase{"HTML of a 404 page", false, "<img src=\"http://127.0.0.1:9/missing.png\">", "#ff8000", false, {},
                  true, "The pasted page's image could not be read: HTTP 404 from \"http://127.0.0.1:9/missing.png\""},
        PasteCase{"HTML of data that is no picture", false, "<img src=\"data:image/png;base64,UXVpbGxldA==\">",
                  nullptr, false, {}, true, "The pasted page's image could not be read: the data is no picture"},
        PasteCase{"HTML without img, and a colour as text", false, "<p>#123456</p>", "#123456", false, {}, false, "",
                  "#123456"},
        PasteCase{"a hex colour", false, nullptr, "#ff8000", false, {}, false, "", "#ff8000"},
        PasteCase{"a GLSL colour", false, nullptr, "  vec3(1.0, 0.5, 0.0)\n", false, {}, false, "", "#ff8000"},
        PasteCase{"a Python list", false, nullptr, "[18, 52, 86]", false, {}, false, "", "#123456"},
        PasteCase{"a colour name", false, nullptr, "papayawhip", false, {}, false, "", "#ffefd5"},
        // As shaders and style sheets write colours.
        PasteCase{"HLSL's constructor", false, nullptr, "float3(0.25, 0.5, 1.0)", false, {}, false, "", "#4080ff"},
        PasteCase{"copied with its semicolon", false, nullptr, " vec3(0.25, 0.5, 1.0);\n", false, {}, false, "", "#4080ff"},
        PasteCase{"an argument with its comma", false, nullptr, "vec4(0.25, 0.5, 1.0, 0.5),", false, {}, false, "", "#4080ff"},
        PasteCase{"an initialiser", false, nullptr, "{0.25f, 0.5f, 1.0f, 1.0f}", false, {}, false, "", "#4080ff"},
        PasteCase{"a tuple", false, nullptr, "(64, 128, 255)", false, {}, false, "", "#4080ff"},
        PasteCase{"CSS rgb()", false, nullptr, "rgb(255, 128, 0)", false, {}, false, "", "#ff8000"},
        PasteCase{"CSS hsl()", false, nullptr, "hsl(120deg 100% 25%);", false, {}, false, "", "#008000"},
        PasteCase{"CSS oklch()", false, nullptr, "oklch(0.627955 0.257683 29.2339)", false, {}, false, "", "#ff0000"},
        PasteCase{"an unknown name", false, nullptr, "papayawhipped", false, {}, false, "Nothing to paste"},
        PasteCase{"a form cut short", false, nullptr, "vec3(1.0, 0.5)", false, {}, false, "Nothing to paste"},
        PasteCase{"HTML as text", false, nullptr, "<img src=\"data:image/png;base64,{png}\">", false, {}, false,
                  "Nothing to paste"},
        PasteCase{"a URL as text", false, nullptr, "https://127.0.0.1/picture.png", false, {}, false,
                  "Nothing to paste"},
        // Files copied in a file manager open as from the menus.
        PasteCase{"file names", false, nullptr, nullptr, true, {}, false, "Could not open picture.png: file not found"}),
    CaseName());

// Another program's PNG on the clipboard that would take 977 MiB decoded:
// refused, although Open takes images up to 1 GiB.
TEST_F(MainWindowTest, PastedImageBombsAreRefused)
{
    QGuiApplication::clipboard()->setMimeData(
        new ForeignImageData(QStringLiteral("image/png"), pngAnnouncing(16000, 16000)));
    const QImage before = window.picker->_image;
    const auto [out, err] = paste();
    EXPECT_EQ(out, "Attempted to load unsupported image binary.\n");
    // The size comes from the header alone, and the refusal names it. The notice of what was wrong
    // goes to standard error, the general line to standard output.
    EXPECT_NE(err.find("16000 x 16000"), std::string::npos) << err;
    EXPECT_EQ(window.picker->_image, before);

    // The same kind of data with a small picture is taken. The refusal above was therefore about
    // the size, and not about another program's data as such.
    QGuiApplication::clipboard()->setMimeData(new ForeignImageData(QStringLiteral("image/png"), pngBytes(6, 2)));
    window.actionPaste->trigger();
    EXPECT_EQ(window.picker->_image.size(), QSize(6, 2));
}

// The program itself, started from a directory whose data files lack the
// shader template (or hold a broken one): it stops at once with a report.
TEST(ProgramStart, WithoutAUsableShaderTemplateTheProgramStops)
{
    // A copy of the program in a folder of its own, so that it looks there for its data files and
    // the real ones stay as they are.
    QTemporaryDir directory;
    const QString program = directory.filePath(QStringLiteral("quillet"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PROGRAM), program));
    for (const char *file : {"default.png", "brannock.ico"})
        ASSERT_TRUE(QFile::copy(quillet::programFile(QString::fromLatin1(file)),
                                directory.filePath(QString::fromLatin1(file))));
    const QString shader = directory.filePath(QStringLiteral("gradientpreview.frag"));
    // The first round leaves the template out, the second writes one with a section that is never
    // closed. The order matters, since the file stays once it is there.
    for (const char *templateText : {static_cast<const char *>(nullptr), "{{#colorMaps}} never closed"}) {
        if (templateText) {
            QFile file(shader);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(templateText);
        }
        QProcess process;
        process.start(program, {});
        ASSERT_TRUE(process.waitForFinished(30000)) << "the program kept running";
        // A normal exit with a code other than 0: the program has to end by itself with a report
        // that names the file, not by a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(process.exitCode(), 0);
        const QString report = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(report.contains(QStringLiteral("gradientpreview.frag"))) << report.toStdString();
    }
}

TEST(MainWindowStart, FormIconAndStartImage)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock"));
    EXPECT_FALSE(window.picker->_image.isNull());
    const auto sizes = window.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
    EXPECT_TRUE(window.styleSheet().isEmpty());
    // The swatch has no colour of its own until the first pick. The tests that compare its style
    // sheet rely on this start.
    EXPECT_TRUE(window.colorLabel->styleSheet().isEmpty());
}

TEST(MainWindowStart, CopySelectorListsTheTargetsInOrder)
{
    MainWindow window;
    // Nine code forms, six colour maps and two HLSL constructors.
    ASSERT_EQ(window.copyComboBox->count(), 17);
    const char *codeForms[] = {"GLSL vec3",        "GLSL vec4",          "HLSL float3",
                               "HLSL float4",      "Python List[int]",   "Python List[float]",
                               "Python QColor",    "C color_t",          "CSS hex"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(window.copyComboBox->itemText(i), QString::fromLatin1(codeForms[i]));
    // Colour maps: per stop spacing, the Oklab mix before the RGB mix, named
    // as the preview's tooltips and the exporter's reports name them.
    const GradientWeight weights[] = {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab};
    // Two entries share one spacing: 9 and 10 give index 0, 11 and 12 index 1, 13 and 14 index 2.
    // The odd one of each pair is the Oklab mix.
    for (int i = 9; i < 15; ++i) {
        const GradientMix mix = i % 2 ? GradientMix::Oklab : GradientMix::RGB;
        EXPECT_EQ(window.copyComboBox->itemText(i),
                  QStringLiteral("GLSL colour map: ") + quillet::colorMapTitle(weights[(i - 9) / 2], mix));
    }
    // Then HLSL's constructors, each with its row at the table's end.
    EXPECT_EQ(window.copyComboBox->itemText(15), QStringLiteral("HLSL float3(…)"));
    EXPECT_EQ(window.copyComboBox->itemText(16), QStringLiteral("HLSL float4(…)"));
    // The six maps stand between the forms in the list but have no row in the table. Hence entries
    // 15 and 16 are rows 9 and 10, and an entry in between gives -1.
    EXPECT_EQ(MainWindow::codeRowOfEntry(15), 9);
    EXPECT_EQ(MainWindow::codeRowOfEntry(16), 10);
    EXPECT_EQ(MainWindow::codeRowOfEntry(12), -1);
    EXPECT_EQ(MainWindow::entryOfCodeRow(10), 16);
    EXPECT_EQ(MainWindow::entryOfCodeRow(3), 3);
}

TEST(MainWindowStart, MissingDataFilesLeaveAnEmptyPickerAndDefaultIcon)
{
    // Everything but the shader template, without which the window cannot be.
    QTemporaryDir directory;
    ASSERT_TRUE(QFile::copy(quillet::programFile(QStringLiteral("gradientpreview.frag")),
                            directory.filePath(QStringLiteral("gradientpreview.frag"))));
    // In force while this object lives, and so made before the window, which reads its files as it
    // is built.
    const ProgramDirectoryOverride override(directory.path());
    MainWindow window;
    EXPECT_TRUE(window.picker->_image.isNull());
    EXPECT_TRUE(window.windowIcon().availableSizes().isEmpty());
    window.resize(600, 400);
    window.show();
    // A press where there is no picture must be harmless: it picks black, as a press outside a
    // picture does.
    mouse::press(window.picker, {10, 10});
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#000000"));
}

TEST(MainWindowCommands, AboutNamesProgramLicenceAndHolder)
{
    MainWindow window;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasIcon = false;
    bool shown = false;
    // Looks for the box until it is there, reads it and closes it; nothing
    // in here may return early and leave the box waiting for ever. Whatever
    // modal widget is still open after 10 s is closed as well.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            hasIcon = !box->windowIcon().availableSizes().isEmpty();
            box->accept();
        } else if (modal && closer.property("ticks").toInt() > 1000) {
            modal->close();
        }
        closer.setProperty("ticks", closer.property("ticks").toInt() + 1);
    });
    closer.start(10);
    // The call comes back when the box is closed. Until then the box's own event loop runs, and
    // the timer above works inside it.
    window.actionAbout->trigger();
    closer.stop();
    // Asserted first: without a box, the texts compared below would just be empty and say little
    // about the cause.
    ASSERT_TRUE(shown) << "no message box";
    EXPECT_EQ(title, QStringLiteral("About Quillet"));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_TRUE(hasIcon);
    EXPECT_TRUE(text.contains(QStringLiteral("Quillet")));
    EXPECT_TRUE(text.contains(QStringLiteral("MIT License")));
    EXPECT_TRUE(text.contains(QStringLiteral("Brannock")));
    EXPECT_TRUE(text.contains(QStringLiteral(QUILLET_VERSION))) << text.toStdString();
}

// A drop that does not come in says so, as a paste does; the picture stays.
TEST_F(MainWindowTest, AFailedDropKeepsThePictureAndSaysWhy)
{
    const QImage before = window.picker->_image;
    QMimeData data;
    data.setHtml(QStringLiteral("<img src=\"data:image/png;base64,UXVpbGxldA==\">"));
    const QPoint middle = window.picker->rect().center();
    // Qt delivers a drop to the widget that took the drag's entry.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The entry must be accepted before the drop is sent, as in a real drag. The page holds an
    // image address, which is enough to accept it; whether the image can be read shows at the
    // drop.
    QCoreApplication::sendEvent(window.picker, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both outputs are captured around this call. The error text is fetched as well, though it is
    // not compared, because the capture has to be ended.
    QCoreApplication::sendEvent(window.picker, &drop);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Attempted to load unsupported html.\n");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(window.picker->_image, before);
    EXPECT_EQ(window.noticeLabel->text(),
              QStringLiteral("The dropped page's image could not be read: the data is no picture this program can read"));
}

TEST(MainWindowCommands, QuitEndsTheEventLoopWithStatusZero)
{
    MainWindow window;
    window.show();
    // With a delay of 0 the action fires in the first turn of the event loop, so after exec() has
    // started. Triggered before it, the quit would come too early to end the loop.
    QTimer::singleShot(0, window.actionQuit, &QAction::trigger);
    // A watchdog, so a Quit that does nothing fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(42); });
    watchdog.start(10000);
    // The status tells who ended the loop: 0 for the Quit command, 42 for the watchdog after 10 s.
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
