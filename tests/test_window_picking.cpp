/*
 * Drives the main window with simulated mouse, key, menu and drop events and checks what it then
 * shows: swatch, position message, notice, title, zoom and picture. Where an action would need a
 * file dialog, a screen capture or the desktop's colour picker, a test first hands the window a
 * lambda that answers in its place, then triggers the action. Tests of failures keep a copy of the
 * picture beforehand and compare it afterwards, since a failed or cancelled action must leave it
 * alone. Positions are fractions of the picker, and the fixture's picture is expected to hold
 * #1a2b3c at a quarter of the width and #c0ffee at three quarters.
 */
#include "app/pickoverlaylayout.h"
#include "gui/screenpick/screenpickoverlay.h"
#include "windowfixture.h"

namespace {

// Picking follows the button: a press picks, a move with the left button held picks again, and a
// move after the release does not. The last move goes back over #c0ffee, so a pick made by mistake
// would show.
TEST_F(MainWindowTest, PickColoursTheSwatch)
{
    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#c0ffee"));
    mouse::move(window.picker, at(0.25, 0.5), Qt::LeftButton);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#1a2b3c"));
    mouse::release(window.picker, at(0.25, 0.5));
    mouse::move(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#1a2b3c"))
        << "moving without a button must leave the swatch alone";
}

// The press starts inside the picture and the drag leaves it at 1.5 widths, so this covers a drag
// that runs over the edge, not a press outside.
TEST_F(MainWindowTest, PickOutsideTheImageShowsBlack)
{
    mouse::press(window.picker, at(0.5, 0.5));
    mouse::move(window.picker, at(1.5, 0.5), Qt::LeftButton);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#000000"));
}

// The position follows the pointer with or without a button, unlike the pick. Whole numbers keep
// one decimal, as in 0.0 and 1.0.
TEST_F(MainWindowTest, StatusBarShowsTheRelativePosition)
{
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    mouse::move(window.picker, {0, 0});
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = 0.0, y = 0.0"));
    mouse::move(window.picker, at(0.5, 0.25));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = 0.5, y = 0.25"));
    mouse::press(window.picker, at(0.5, 0.5));
    // A drag past the left edge reports -0.5: the position is not clamped to the range 0 to 1,
    // though the colour there is no longer the picture's.
    mouse::move(window.picker, at(-0.5, 1.0), Qt::LeftButton);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = -0.5, y = 1.0"));
}

// Needs no window, as positionMessage is called on the class itself. 0.995 must not be rounded to
// two decimals, and 0.00001 turns into exponent form with a two-digit exponent.
TEST(PositionMessage, UsesTheShortestNumberTexts)
{
    EXPECT_EQ(quillet::StatusBar::positionMessage({0.995, 1e-05}),
              QStringLiteral("Position: x = 0.995, y = 1e-05"));
}

// Opening replaces the picture and the title but not the pick: swatch, colour and picker cursor
// keep what the press before it set.
TEST_F(MainWindowTest, OpenShowsTheImageAndNamesItInTheTitle)
{
    QImage image(3, 5, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const QString path = files.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(image.save(path));

    // Picks before opening, so the swatch holds a known colour from the old picture to compare
    // with.
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    const QString swatch = window.colorLabel->styleSheet();

    window.setImageFileChooser([&] { return path; });
    window.actionOpen->trigger();
    EXPECT_EQ(window.picker->image().size(), QSize(3, 5));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock - ") + path);
    // The last pick stays until the next one.
    EXPECT_EQ(window.colorLabel->styleSheet(), swatch);
    // The new picture is magenta all over, so a pick taken again from it would give #ff00ff
    // instead of the old picture's colour.
    EXPECT_EQ(window.picker->color(), QColor(0x1a, 0x2b, 0x3c));
    EXPECT_EQ(window.picker->cursor().x(), 0.25);
}

// A file that is no picture leaves the picture and the title; the notice
// says why, and the pointer moving over the picker does not wipe it out.
TEST_F(MainWindowTest, OpenOfANonImageKeepsThePictureAndSaysWhy)
{
    const QImage before = window.picker->image();
    const QString title = window.windowTitle();
    const QString path = writeFile(QStringLiteral("sky.hdr"), "not an image\n");
    window.setImageFileChooser([&] { return path; });
    window.open();
    EXPECT_EQ(window.picker->image(), before);
    EXPECT_EQ(window.windowTitle(), title);
    // The move writes a position message. The notice has a label of its own, so both texts can be
    // checked side by side after it.
    mouse::move(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Could not open sky.hdr: unsupported image format"));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Position:")));
    // For 8 s, then it goes.
    auto *timer = window.findChild<QTimer *>(QStringLiteral("noticeTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 8000);
    // Restarting with 1 ms also overwrites the interval, so the check for 8000 has to come first.
    // The short time spares the test the full wait.
    timer->start(1);
    // However busy the machine, within a few seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.noticeLabel()->text().isEmpty(); }, 5000));

    // Picking still works on the kept picture after the failed open.
    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#c0ffee"));
}

// A JPEG of a great many scans would keep the window busy for minutes.
TEST_F(MainWindowTest, OpenRefusesAJpegOfTooManyScansAndKeepsThePicture)
{
    const QImage before = window.picker->image();
    const QString title = window.windowTitle();
    // One scan over the limit. The expected message below spells out 100 and is not built from
    // MostJpegScans, so the two have to be kept in step.
    const QString path = writeFile(QStringLiteral("scans.jpg"), progressiveJpeg(quillet::MostJpegScans + 1));
    window.setImageFileChooser([&] { return path; });
    window.open();
    EXPECT_EQ(window.picker->image(), before);
    EXPECT_EQ(window.windowTitle(), title);
    const QString message = window.noticeLabel()->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not open scans.jpg: the JPEG image holds more than 100 scans")))
        << message.toStdString();

    // Exactly the limit is still accepted, which pins the boundary. 40 x 24 is the size of the
    // picture progressiveJpeg draws.
    const QString fine = writeFile(QStringLiteral("fine.jpg"), progressiveJpeg(quillet::MostJpegScans));
    window.setImageFileChooser([&] { return fine; });
    window.open();
    EXPECT_EQ(window.picker->image().size(), QSize(40, 24));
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
    // Runs in the middle of the grab, the one moment at which the hidden window can be seen from
    // here. Were the inner grabScreen not refused, it would call this lambda again without end;
    // the counter staying at 1 shows that it was.
    window.setScreenCapturer([&](QScreen *screen) {
        ++captures;
        hiddenWhileCapturing = !window.isVisible();
        asked = screen;
        window.grabScreen(); // a second grab while one is under way does nothing
        return quillet::ScreenCapture{screenshot, {}};
    });
    mouse::press(window.picker, at(0.75, 0.5));
    const QColor picked = window.picker->color();
    // Created after the press, so the spy counts only signals sent by the grab itself.
    QSignalSpy pickedSpy(window.picker, &PickableColorLabel::picked);

    window.actionGrabScreen->trigger();
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(hiddenWhileCapturing);
    EXPECT_EQ(asked, window.screen());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.picker->image(), screenshot);
    EXPECT_EQ(window.picker->color(), picked) << "the last pick is kept";
    EXPECT_EQ(pickedSpy.count(), 0) << "nothing is emitted";
    EXPECT_EQ(window.noticeLabel()->text(), QString()) << "nothing said of a success";
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Quillet by Brannock - Screen"))) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.picker->keepProportions()) << "the screen in its own shape";
    EXPECT_TRUE(window.actionKeepProportions->isChecked());
    // The action is checked and the picker keeps proportions, yet the stored setting stays false:
    // the grab changes the view without writing the choice down.
    EXPECT_FALSE(quillet::Settings::keepProportions()) << "the remembered choice is the user's";

    // The block on a second grab must be lifted when the first ends. The capturer tries its inner
    // grab again here, and the count still rises by just one.
    window.grabScreen();
    EXPECT_EQ(captures, 2) << "and the next grab runs";
}

// Edit > Pick from Screen: the window is off the screen while the screen is
// captured and frozen, and comes back with the colour picked as the
// current one (swatch, code table, history); after Escape as it was.
TEST_F(MainWindowTest, PickFromScreenMakesThePickTheCurrentColour)
{
    EXPECT_EQ(window.actionPickFromScreen->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    EXPECT_TRUE(window.menuEdit->actions().contains(window.actionPickFromScreen));
    QScreen *screen = window.screen();
    // The capture is in device pixels, the screen's geometry in logical ones: 1920 x 1080 at a
    // ratio of 1.5 needs 2880 x 1620.
    QImage screenshot((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(), QImage::Format_RGB32);
    screenshot.fill(QColor(0x20, 0x40, 0x60));
    // A single pixel differs from the rest, so a pick that is off by one gives #204060 and fails.
    screenshot.setPixelColor(10, 20, QColor(0xab, 0xcd, 0xef));
    bool hiddenWhileCapturing = false;
    // The first callable supplies the captures by screen, the second the desktop's picker. The
    // second answers with an error here, so the colour expected below can only come from the
    // overlay.
    window.setScreenPickCapturer(
        [&] {
            hiddenWhileCapturing = !window.isVisible();
            return quillet::ScreenPick::Shots{{{screen, screenshot}}, {}};
        },
        [] { return quillet::PortalColor{{}, false, QStringLiteral("not asked")}; });

    window.actionPickFromScreen->trigger();
    // The trigger returns while the pick is still running, and the window stays hidden until a
    // click or Escape ends it.
    ASSERT_TRUE(window.screenPick() && window.screenPick()->running());
    EXPECT_TRUE(hiddenWhileCapturing);
    EXPECT_FALSE(window.isVisible());
    quillet::ScreenPickOverlay &overlay = *window.screenPick()->overlays().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    // The logical pixel that holds device pixel (10, 20) at its top left.
    const QPointF centre = quillet::logicalPositionOf(QPoint(10, 20), screen->devicePixelRatio());
    // Cutting off the fraction gives the logical pixel: at a ratio of 2, device pixel (10, 20)
    // lies in logical pixel (5, 10).
    const QPoint at(int(centre.x()), int(centre.y()));
    QTest::mouseMove(&overlay, at);
    QTest::mouseClick(&overlay, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentColor(), QColor(0xab, 0xcd, 0xef));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#abcdef"));
    EXPECT_EQ(window.pickHistoryModel()->colors().front(), QColor(0xab, 0xcd, 0xef));

    // The second pick asks the same capturer again and has overlays of its own, so the overlay is
    // fetched anew rather than through the earlier reference.
    window.actionPickFromScreen->trigger();
    ASSERT_TRUE(window.screenPick()->running());
    QTest::keyClick(window.screenPick()->overlays().front().get(), Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentColor(), QColor(0xab, 0xcd, 0xef)) << "unchanged after Escape";
}

// No picture of the screen: the desktop's own picker, and where that fails
// too, both reasons in the status bar.
TEST_F(MainWindowTest, PickFromScreenWithoutAPictureAsksTheDesktop)
{
    window.setScreenPickCapturer([] { return quillet::ScreenPick::Shots{{}, QStringLiteral("no portal")}; },
                                 [] { return quillet::PortalColor{QColor(1, 2, 3), false, {}}; });
    window.actionPickFromScreen->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentColor(), QColor(1, 2, 3));

    // Now both ways fail. The notice joins the reasons in the order they were tried, and the
    // colour from the first round stays.
    window.setScreenPickCapturer([] { return quillet::ScreenPick::Shots{{}, QStringLiteral("no portal")}; },
                                 [] { return quillet::PortalColor{{}, false, QStringLiteral("no picker either")}; });
    window.actionPickFromScreen->trigger();
    EXPECT_EQ(window.currentColor(), QColor(1, 2, 3));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Pick from Screen failed: no portal; no picker either"));
}

// A capturer reports failure by a null image with a reason. The window must come back even then,
// or the user would be left without it.
TEST_F(MainWindowTest, AFailedGrabSaysWhyAndKeepsThePicture)
{
    const QImage before = window.picker->image();
    window.setScreenCapturer([](QScreen *) { return quillet::ScreenCapture{{}, QStringLiteral("cancelled")}; });
    window.actionGrabScreen->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.picker->image(), before);
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Screen capture failed: cancelled"));
}

// View: the zoom commands reach the picker, Fit shows the whole image, and
// Sample picks averages; the status bar's position stays a fraction of the
// image.
TEST_F(MainWindowTest, ViewMenuZoomsAndSamples)
{
    // Red holds x and green holds y, so no two pixels share a colour and a pick tells which pixel
    // it came from. Blue alternates between 0 and 200, which makes averages differ from single
    // pixels.
    QImage image(100, 80, QImage::Format_RGB32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixelColor(x, y, QColor(x, y, (x + y) % 2 ? 200 : 0));
    window.picker->setImage(image);
    window.actionZoomIn->trigger();
    EXPECT_NEAR(window.picker->zoom(), std::sqrt(2.0), 1e-12);
    // Two steps in and one out leave one step of the square root of 2, so zooming out undoes
    // zooming in.
    window.actionZoomIn->trigger();
    window.actionZoomOut->trigger();
    EXPECT_NEAR(window.picker->zoom(), std::sqrt(2.0), 1e-12);
    window.actionFit->trigger();
    EXPECT_EQ(window.picker->zoom(), 1.0);

    EXPECT_TRUE(window.actionSamplePoint->isChecked());
    window.actionSample3->trigger();
    EXPECT_EQ(window.picker->sampleSize(), 3);
    EXPECT_FALSE(window.actionSamplePoint->isChecked()) << "one sample size at a time";
    // The pixel is asked of the picker, so its parity is not fixed here and both averages are
    // allowed below: 4 x 200 / 9 gives 89, 5 x 200 / 9 gives 111.
    const QPoint pixel = *window.picker->imagePixelAt(at(0.5, 0.5));
    mouse::press(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.picker->color(), window.picker->sampleAt(pixel));
    // A checkerboard's blue over 3 x 3: 4 or 5 of 9 pixels at 200.
    EXPECT_TRUE(window.picker->color().blue() == 89 || window.picker->color().blue() == 111)
        << window.picker->color().blue();
    window.actionSamplePoint->trigger();
    EXPECT_EQ(window.picker->sampleSize(), 1);
    EXPECT_EQ(window.picker->color(), image.pixelColor(pixel)) << "the pick taken again, at the new size";

    // Another size takes the last pick again: the swatch, the code table
    // and the history's one entry, replaced rather than added.
    mouse::release(window.picker, at(0.5, 0.5));
    // Still one entry, although the size changed from 3 back to 1 after the press.
    ASSERT_EQ(window.pickHistoryModel()->colors(), QList<QColor>({image.pixelColor(pixel)}));
    window.actionSample5->trigger();
    const QColor averaged = window.picker->sampleAt(pixel);
    // Over 5 x 5 pixels, 12 or 13 of 25 have blue at 200, which averages to 96 or 104 and so can
    // equal neither 0 nor 200.
    EXPECT_NE(averaged, image.pixelColor(pixel));
    EXPECT_EQ(window.picker->color(), averaged);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:") + averaged.name());
    EXPECT_EQ(window.pickHistoryModel()->colors(), QList<QColor>({averaged}));
    window.actionSamplePoint->trigger();

    // The second argument is the point that stays in place while zooming, which is why the middle
    // still reads 0.5, 0.5 afterwards.
    window.picker->setZoom(4, at(0.5, 0.5));
    mouse::move(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.statusBar()->currentMessage(), quillet::StatusBar::positionMessage({0.5, 0.5}))
        << "zoomed about the middle, the middle is still the middle of the image";
}

// The chooser returns a null string, as for a dialog closed without a choice; neither title nor
// picture may change.
TEST_F(MainWindowTest, CancelledOpenChangesNothing)
{
    const QString title = window.windowTitle();
    const QImage before = window.picker->image();
    window.setImageFileChooser([] { return QString(); });
    window.open();
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(window.picker->image(), before);
}

// The label shows the zoom as a rounded percentage and is hidden at zoom 1. One step in is 1.414,
// shown as 141 %.
TEST_F(MainWindowTest, TheStatusBarShowsTheZoom)
{
    window.picker->setImage(QImage(100, 80, QImage::Format_RGB32));
    EXPECT_FALSE(window.zoomLabel()->isVisible()) << "nothing at zoom 1";
    window.actionZoomIn->trigger();
    EXPECT_TRUE(window.zoomLabel()->isVisible());
    EXPECT_EQ(window.zoomLabel()->text(), QStringLiteral("141 %"));
    window.picker->setZoom(4.0, at(0.5, 0.5));
    EXPECT_EQ(window.zoomLabel()->text(), QStringLiteral("400 %"));
    // Ctrl+=: the key of + without Shift.
    QTest::keyClick(&window, Qt::Key_Equal, Qt::ControlModifier);
    // One step up from 4 is 5.657. That it reads 566 % and not 565 % shows rounding rather than
    // cutting off.
    EXPECT_NEAR(window.picker->zoom(), 4.0 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(window.zoomLabel()->text(), QStringLiteral("566 %"));
    window.actionFit->trigger();
    EXPECT_FALSE(window.zoomLabel()->isVisible());
    mouse::move(window.picker, at(0.5, 0.5));
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(QStringLiteral("Position:")));
}

// A drop that does not come in says so, as a paste does; the picture stays.
TEST_F(MainWindowTest, AFailedDropKeepsThePictureAndSaysWhy)
{
    const QImage before = window.picker->image();
    QMimeData data;
    // The page's image is a data URL labelled as PNG whose content is no picture, so the failure
    // comes without any network access.
    data.setHtml(QStringLiteral("<img src=\"data:image/png;base64,UXVpbGxldA==\">"));
    const QPoint middle = window.picker->rect().center();
    // Qt delivers a drop to the widget that took the drag's entry.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.picker, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    QCoreApplication::sendEvent(window.picker, &drop);
    // Standard output must match to the letter, while standard error is read only to end its
    // capture.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Attempted to load unsupported html.\n");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(window.picker->image(), before);
    EXPECT_EQ(window.noticeLabel()->text(),
              QStringLiteral("The dropped page's image could not be read: the data is no picture this program can read"));
}

} // namespace
