/*
 * Checks picking a colour from the screen, from the reading of the arguments to the text, exit
 * status and clipboard at the end. The first part compares parsed command lines and plain geometry
 * with tables. The second freezes the primary screen with a picture of random colours in place of
 * a screenshot, sends mouse and key events to the overlay and compares the colours signalled with
 * the picture's pixels. The last part runs the whole command over the same frozen screen, or over
 * the desktop's own picker where there is no screenshot.
 */
#include "app/commandline.h"
#include "app/historystore.h"
#include "app/pickoverlaylayout.h"
#include "gui/picker/loupe.h"
#include "gui/screenpick/pickcommand.h"
#include "gui/screenpick/screenpick.h"
#include "gui/screenpick/screenpickoverlay.h"
#include "intake/imagesample.h"

#include "casename.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

namespace {

using quillet::CommandLine;

// ---- The command line ------------------------------------------------------

struct LineCase {
    const char *what;
    // Without the program's name, which the test puts in front.
    QStringList arguments;
    CommandLine::Action action;
    // From here on the defaults are what a line without the option reads as, so a row names these
    // fields just as far as it needs them.
    Representation form = Representation::Hex;
    // Empty means that the option was not given, which differs from any number: the window's
    // choice is filled in later, by withWindowChoices.
    std::optional<int> decimals = {};
    std::optional<int> sampleSize = {};
    bool copy = false;
    bool newline = true;
    // A part of the refusal, where refused.
    const char *why = "";
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure instead of
// the bytes of the struct.
void PrintTo(const LineCase &line, std::ostream *out)
{
    *out << line.what;
}

class CommandLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLines, ReadAsTheUserMeantThem)
{
    const LineCase &expected = GetParam();
    // The last argument says that the GUI has already taken its own options, so whatever option is
    // still unknown, such as --frob, is refused.
    const CommandLine line = quillet::readCommandLine(QStringList{QStringLiteral("quillet")} + expected.arguments, true);
    ASSERT_EQ(line.action, expected.action) << line.text.toStdString();
    if (expected.action == CommandLine::Action::Refused) {
        // A part of the message is enough, so the wording around it may change without breaking
        // the table.
        EXPECT_NE(line.text.indexOf(QLatin1String(expected.why)), -1) << line.text.toStdString();
        // What a refused line holds in its pick options is left open. Help and the list of formats
        // are compared below like a pick, and so must leave the defaults: with --average=4 and -h
        // the sample size stays empty.
        return;
    }
    EXPECT_EQ(line.pick.form, expected.form);
    EXPECT_EQ(line.pick.decimals, expected.decimals);
    EXPECT_EQ(line.pick.sampleSize, expected.sampleSize);
    EXPECT_EQ(line.pick.copy, expected.copy);
    EXPECT_EQ(line.pick.newline, expected.newline);
}

using A = CommandLine::Action;
// The rows are filled by position. Those that are refused spell out the defaults in the middle to
// reach the last field, the part of the message expected; a new field put before it has to be
// added to these rows too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLines,
    ::testing::Values(
        LineCase{"the window", {QStringLiteral("a.png")}, A::Window},
        LineCase{"a pick in hex", {QStringLiteral("--pick")}, A::Pick},
        LineCase{"every option",
                 {QStringLiteral("--pick"), QStringLiteral("--format"), QStringLiteral("vec3"), QStringLiteral("--decimals"),
                  QStringLiteral("4"), QStringLiteral("--average"), QStringLiteral("5"), QStringLiteral("--copy"),
                  QStringLiteral("--no-newline")},
                 A::Pick, Representation::Vec3, 4, 5, true, false},
        LineCase{"format names ignore case", {QStringLiteral("--pick"), QStringLiteral("--format=Float4-Call")}, A::Pick,
                 Representation::Float4Call},
        LineCase{"help", {QStringLiteral("--help")}, A::Help},
        LineCase{"help wins over a fault", {QStringLiteral("--pick"), QStringLiteral("--average=4"), QStringLiteral("-h")},
                 A::Help},
        LineCase{"the list of formats", {QStringLiteral("--list-formats")}, A::ListFormats, Representation::Hex},
        LineCase{"an unknown format", {QStringLiteral("--pick"), QStringLiteral("--format=rgb")}, A::Refused,
                 Representation::Hex, {}, {}, false, true, "no format \"rgb\""},
        LineCase{"an average the picker has not", {QStringLiteral("--pick"), QStringLiteral("--average"), QStringLiteral("4")},
                 A::Refused, Representation::Hex, {}, {}, false, true, "1, 3, 5 or 9"},
        LineCase{"too many decimals", {QStringLiteral("--pick"), QStringLiteral("--decimals=6")}, A::Refused,
                 Representation::Hex, {}, {}, false, true, "2 to 5"},
        LineCase{"a pick option without a pick", {QStringLiteral("--copy")}, A::Refused, Representation::Hex, {}, {},
                 false, true, "--copy goes with --pick"},
        LineCase{"files with a pick", {QStringLiteral("--pick"), QStringLiteral("a.png")}, A::Refused,
                 Representation::Hex, {}, {}, false, true, "opens no files"},
        LineCase{"an unknown option", {QStringLiteral("--frob")}, A::Refused, Representation::Hex, {}, {}, false, true,
                 "frob"},
        LineCase{"a format without its name", {QStringLiteral("--pick"), QStringLiteral("--format")}, A::Refused,
                 Representation::Hex, {}, {}, false, true, "format"}),
    CaseName());

// Before the GUI has taken its options, they pass: -platform offscreen
// reads as unknown letters and a file.
TEST(CommandLine, TheGuisOwnOptionsPassBeforeItHasTakenThem)
{
    const CommandLine line = quillet::readCommandLine(
        {QStringLiteral("quillet"), QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--pick")}, false);
    EXPECT_EQ(line.action, A::Pick) << line.text.toStdString();
}

// ---- Where things go on the frozen screen ----------------------------------

struct PixelCase {
    const char *what;
    // In logical coordinates, as mouse events carry them, fractions included.
    QPointF position;
    double ratio;
    // In device pixels, the coordinates of the picture: logical 50.5 at a ratio of 2 is pixel 101.
    QPoint pixel;
};

class DevicePixels : public ::testing::TestWithParam<PixelCase>
{
};

TEST_P(DevicePixels, AreThoseUnderTheHotSpot)
{
    // The product is rounded down, but with a little tolerance. (100 + 170/256) * 1.5 is about
    // 150.996 and must give 150, so rounding to the nearest would be wrong; 101 / 1.5 * 1.5 may
    // come out a hair under 101 and must still give 101, so a bare floor would be wrong too.
    EXPECT_EQ(quillet::devicePixelAt(GetParam().position, GetParam().ratio), GetParam().pixel);
    // And back: a pixel's centre lies in it.
    EXPECT_EQ(quillet::devicePixelAt(quillet::logicalPositionOf(GetParam().pixel, GetParam().ratio), GetParam().ratio),
              GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePixels,
    ::testing::Values(PixelCase{"scale one", {321, 123}, 1.0, {321, 123}},
                      PixelCase{"scale two, even", {50, 7}, 2.0, {100, 14}},
                      PixelCase{"scale two, odd", {50.5, 7.5}, 2.0, {101, 15}},
                      // X11 at 1.5: device 101 reported as 101 / 1.5, whose
                      // product comes back just under 101.
                      PixelCase{"scale one and a half, a division come back", {101 / 1.5, 1000 / 1.5}, 1.5, {101, 1000}},
                      // Wayland at 1.5: a position in 1/256, inside a pixel.
                      PixelCase{"scale one and a half, inside a pixel", {100 + 170 / 256.0, 0.5}, 1.5, {150, 0}},
                      PixelCase{"the last pixel of a 4K screen at 1.25", {3839 / 1.25, 2159 / 1.25}, 1.25, {3839, 2159}}),
    CaseName());

TEST(Loupe, StaysOnTheScreenBesideThePointer)
{
    // The sizes make the table easy to follow: with a gap of 24 the loupe goes at 100 + 24 = 124.
    // At x = 1279 it would leave the screen on the right, so it goes to the other side, at 1279 -
    // 24 - 180 = 1075; at y = 1023 it goes to 1023 - 24 - 200 = 799.
    const QRect screen(0, 0, 1280, 1024);
    const QSize loupe(180, 200);
    struct {
        QPoint pointer;
        QPoint expected;
    } cases[] = {
        {{100, 100}, {124, 124}},      // below right
        {{1279, 100}, {1075, 124}},    // the right edge: to the left
        {{100, 1023}, {124, 799}},     // the bottom: above
        {{1279, 1023}, {1075, 799}},   // the corner: above left
        {{0, 0}, {24, 24}},            // the other corner
    };
    // Each axis changes side on its own, which is why the edges and the corner are separate rows.
    for (const auto &c : cases) {
        const QPoint at = quillet::loupePosition(c.pointer, loupe, screen, 24);
        EXPECT_EQ(at, c.expected) << c.pointer.x() << "," << c.pointer.y();
        // These two hold for whatever position is expected above, and would catch a wrong number
        // in the table itself.
        EXPECT_TRUE(screen.contains(QRect(at, loupe)));
        EXPECT_FALSE(QRect(at, loupe).contains(c.pointer)) << "the loupe hides the pixel picked";
    }
    // A screen smaller than the loupe: its top left.
    EXPECT_EQ(quillet::loupePosition({50, 50}, loupe, QRect(0, 0, 100, 100), 24), QPoint(0, 0));
}

// ---- The pick --------------------------------------------------------------

// Each pixel its own colour, as far as 24 bits go.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same picture in every run, so a failure can be repeated.
    QRandomGenerator random(46);
    for (int y = 0; y < size.height(); ++y) {
        // The cast relies on the 32-bit format chosen above, where one pixel is one QRgb. Going
        // line by line leaves the distance between lines to QImage.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The top byte is set to 0xff, as RGB32 expects, and the low 24 bits are random.
        // Neighbours therefore almost surely differ, and a pick that is off by one pixel shows as
        // a wrong colour.
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

class FrozenScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen);
        ratio = screen->devicePixelRatio();
        // The picture has the screen's device pixels, not its logical ones: 800 x 600 at a ratio
        // of 2 becomes 1600 x 1200. The tests rely on this when they use a device pixel as an
        // index into it.
        picture = noise((QSizeF(screen->geometry().size()) * ratio).toSize());
    }

    // One shot, of the primary screen, and no error text. The picks get this through a lambda
    // instead of a real capture, so the tests know the colour of any pixel.
    quillet::ScreenPick::Shots shots() const { return {{{screen, picture}}, {}}; }

    static void mouse(QWidget &widget, QEvent::Type type, QPointF position, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The button is the one that caused the event, the next argument those held after it. A
        // release therefore names its button but holds none, and a motion has neither.
        QMouseEvent event(type, position, widget.mapToGlobal(position), type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
                          modifiers);
        // Delivered directly, not through the queue: the overlay's handler has run when this
        // returns, so the tests can check the result without waiting.
        QApplication::sendEvent(&widget, &event);
    }
    static void click(QWidget &widget, QPointF position, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The pointer arrives before it presses, as a real one would. The modifiers go with the
        // press and the release and not with this motion.
        mouse(widget, QEvent::MouseMove, position);
        mouse(widget, QEvent::MouseButtonPress, position, button, modifiers);
        mouse(widget, QEvent::MouseButtonRelease, position, button, modifiers);
    }

    QScreen *screen = nullptr;
    double ratio = 1.0;
    QImage picture;
};

TEST_F(FrozenScreen, ShowsTheScreenAtItsDevicePixelsAndPicksTheOneClicked)
{
    quillet::ScreenPick pick([this] { return shots(); });
    // The spies are set up before the start, since they record just what is emitted after they are
    // connected.
    QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
    QSignalSpy finished(&pick, &quillet::ScreenPick::finished);
    ASSERT_TRUE(pick.start()) << pick.error().toStdString();
    ASSERT_EQ(pick.overlays().size(), 1u);
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    EXPECT_EQ(overlay.geometry(), screen->geometry());
    EXPECT_TRUE(overlay.isVisible());
    // What the window draws is the picture, one device pixel for one.
    const QImage drawn = overlay.grab(QRect(QPoint(200, 300), QSize(40, 30))).toImage().convertToFormat(QImage::Format_RGB32);
    // At a ratio of 2 the 40 x 30 logical area is 80 x 60 pixels, compared with the picture from
    // (400, 600) on. Scaling or smoothing in the drawing would change the noise and fail here.
    ASSERT_EQ(drawn.size(), (QSizeF(40, 30) * ratio).toSize());
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(drawn.pixel(x, y), picture.pixel(qRound(200 * ratio) + x, qRound(300 * ratio) + y)) << x << "," << y;

    // A click between two logical pixels at scale 2 is a device pixel of
    // its own.
    const QPointF at(321.5, 123.5);
    click(overlay, at);
    ASSERT_EQ(picked.size(), 1);
    // At a ratio of 2 this is (643, 247), an odd pixel that whole logical coordinates could not
    // reach; at a ratio of 1 the halves drop away and it is (321, 123).
    const QPoint pixel = quillet::devicePixelAt(at, ratio);
    EXPECT_EQ(picked[0][0].value<QColor>(), QColor(picture.pixel(pixel)));
    // The second argument of the signal tells whether the pick goes on afterwards: false for a
    // plain click, true with Ctrl held.
    EXPECT_FALSE(picked[0][1].toBool());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(pick.running());
}

TEST_F(FrozenScreen, PicksEveryCornerExactly)
{
    // In device pixels, so the last column and row are those of the picture, at width - 1 and
    // height - 1.
    const QSize device = picture.size();
    for (const QPoint corner : {QPoint(0, 0), QPoint(device.width() - 1, 0), QPoint(0, device.height() - 1),
                                QPoint(device.width() - 1, device.height() - 1)}) {
        // A plain click ends the pick, so each corner needs a new one.
        quillet::ScreenPick pick([this] { return shots(); });
        QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
        ASSERT_TRUE(pick.start());
        quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
        click(overlay, quillet::logicalPositionOf(corner, ratio));
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked[0][0].value<QColor>(), QColor(picture.pixel(corner))) << corner.x() << "," << corner.y();
        // The loupe stayed on the screen and off the pixel.
        const QRect loupe = overlay.loupe().geometry();
        // The overlay is read here after the click has ended the pick, so ending it must not
        // delete the overlay at once.
        EXPECT_TRUE(overlay.rect().contains(loupe));
        EXPECT_FALSE(loupe.contains(quillet::logicalPositionOf(corner, ratio).toPoint()));
    }
}

TEST_F(FrozenScreen, ArrowsMoveOneDevicePixelAndSpacePicksIt)
{
    quillet::ScreenPick pick([this] { return shots(); });
    QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
    ASSERT_TRUE(pick.start());
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    const QPointF at(100, 80);
    mouse(overlay, QEvent::MouseMove, at);
    const QPoint start = quillet::devicePixelAt(at, ratio);
    // The pixel is an optional, and an empty one compares unequal, so this also checks that the
    // motion was taken.
    ASSERT_EQ(overlay.pixel(), start);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(&overlay, Qt::Key_Right);
    QTest::keyClick(&overlay, Qt::Key_Down);
    QTest::keyClick(&overlay, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&overlay, Qt::Key_Up, Qt::ShiftModifier);
    // An arrow moves by one device pixel and with Shift by ten: 3 + 10 to the right, and 1 down
    // less 10 up. At a ratio of 1 the pixel goes from (100, 80) to (113, 71).
    const QPoint moved = start + QPoint(13, -9);
    EXPECT_EQ(overlay.pixel(), moved);
    EXPECT_EQ(overlay.loupe().centre(), moved) << "the loupe follows the keys";
    QTest::keyClick(&overlay, Qt::Key_Space);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].value<QColor>(), QColor(picture.pixel(moved)));
}

// On a slow machine the keys come before the motion their moves of the
// pointer cause: that motion names pixels the keys have moved on from,
// and is not taken; a motion of the user's own afterwards is.
TEST_F(FrozenScreen, TheMotionOfTheKeysOwnMovesComesLateAndIsNotTaken)
{
    quillet::ScreenPick pick([this] { return shots(); });
    QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
    ASSERT_TRUE(pick.start());
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    const QPointF at(100, 80);
    mouse(overlay, QEvent::MouseMove, at);
    const QPoint start = quillet::devicePixelAt(at, ratio);
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(&overlay, Qt::Key_Right);
    // Where the overlay is after the three keys, while no motion has reached it yet.
    const QPoint moved = start + QPoint(3, 0);
    // The motion of the first two moves, late.
    for (int k = 1; k <= 2; ++k) {
        // The first two steps alone are sent: the third names the pixel where the overlay already
        // is, and would prove nothing. At a ratio of 1 the late motions say x = 101 and 102 while
        // the overlay must stay at 103.
        const QPointF centre = quillet::logicalPositionOf(start + QPoint(k, 0), ratio);
        mouse(overlay, QEvent::MouseMove, QPointF(std::floor(centre.x()), std::floor(centre.y())));
        EXPECT_EQ(overlay.pixel(), moved) << k;
    }
    // With Ctrl the pick goes on, so the overlay can still take the user's motion below.
    QTest::keyClick(&overlay, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].value<QColor>(), QColor(picture.pixel(moved)));
    // The user moves.
    mouse(overlay, QEvent::MouseMove, QPointF(300, 200));
    EXPECT_EQ(overlay.pixel(), quillet::devicePixelAt(QPointF(300, 200), ratio));
}

TEST_F(FrozenScreen, BracketsChangeTheAverageThroughThePickersSizes)
{
    quillet::ScreenPick pick([this] { return shots(); });
    QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
    ASSERT_TRUE(pick.start());
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    mouse(overlay, QEvent::MouseMove, QPointF(200, 150));
    // The sizes are 1, 3, 5 and 9, and the pick starts at 1. The fourth press of the right bracket
    // finds no larger one and stays at 9 instead of going round to 1; the left bracket then goes
    // back to 5.
    const int expected[] = {3, 5, 9, 9, 5};
    const Qt::Key keys[] = {Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketRight,
                            Qt::Key_BracketLeft};
    for (int k = 0; k < 5; ++k) {
        QTest::keyClick(&overlay, keys[k]);
        EXPECT_EQ(pick.sampleSize(), expected[k]) << k;
    }
    EXPECT_NE(overlay.keysText().indexOf(QStringLiteral("average 5 × 5")), -1) << overlay.keysText().toStdString();
    QTest::keyClick(&overlay, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1);
    // The expected colour comes from the same averaging function, so this checks that the
    // overlay's pixel and the size chosen reach it, not the arithmetic of the average.
    EXPECT_EQ(picked[0][0].value<QColor>(), quillet::sampleSquare(picture, *overlay.pixel(), 5));
    EXPECT_NE(picked[0][0].value<QColor>(), QColor(picture.pixel(*overlay.pixel()))) << "noise averages to another colour";
}

TEST_F(FrozenScreen, CtrlClickPicksAndGoesOn)
{
    quillet::ScreenPick pick([this] { return shots(); });
    QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
    QSignalSpy finished(&pick, &quillet::ScreenPick::finished);
    ASSERT_TRUE(pick.start());
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    // Two picks that go on and one that ends: the same overlay serves all three, and finished
    // comes once, after the last.
    click(overlay, QPointF(10, 10), Qt::LeftButton, Qt::ControlModifier);
    click(overlay, QPointF(20, 10), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(pick.running());
    EXPECT_EQ(finished.size(), 0);
    click(overlay, QPointF(30, 10));
    ASSERT_EQ(picked.size(), 3);
    EXPECT_TRUE(picked[0][1].toBool());
    EXPECT_TRUE(picked[1][1].toBool());
    EXPECT_FALSE(picked[2][1].toBool());
    // The middle pick is compared with its own pixel, so a pick that kept repeating the first
    // colour would fail.
    EXPECT_EQ(picked[1][0].value<QColor>(), QColor(picture.pixel(quillet::devicePixelAt(QPointF(20, 10), ratio))));
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(FrozenScreen, EscapeOrARightClickCancels)
{
    // Both ways out must behave alike, each on a new pick, since either ends it.
    for (const bool escape : {true, false}) {
        quillet::ScreenPick pick([this] { return shots(); });
        QSignalSpy picked(&pick, &quillet::ScreenPick::picked);
        QSignalSpy finished(&pick, &quillet::ScreenPick::finished);
        ASSERT_TRUE(pick.start());
        quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
        if (escape)
            QTest::keyClick(&overlay, Qt::Key_Escape);
        else
            click(overlay, QPointF(40, 40), Qt::RightButton);
        EXPECT_EQ(picked.size(), 0);
        // A cancel is told by finished arriving without any picked before it; whoever listens
        // needs the signal in this case as well.
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(pick.running());
    }
}

TEST_F(FrozenScreen, TheWheelZoomsTheLoupe)
{
    quillet::ScreenPick pick([this] { return shots(); });
    ASSERT_TRUE(pick.start());
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    mouse(overlay, QEvent::MouseMove, QPointF(300, 300));
    const int before = overlay.loupe().width();
    // Qt counts the wheel in eighths of a degree, 120 for a usual step, so 360 is three steps.
    QWheelEvent wheel(QPointF(300, 300), overlay.mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&overlay, &wheel);
    // The loupe shows 15 blocks across, and a step makes each a pixel wider: 3 * 15 = 45 pixels in
    // all.
    EXPECT_EQ(overlay.loupe().width(), before + 3 * 15) << "three steps, a pixel wider each block";
}

// The line of keys keeps out of the pointer's way: along the bottom while
// the pointer is in the top half, along the top otherwise.
TEST_F(FrozenScreen, TheLineOfKeysIsAtTheEdgeAwayFromThePointer)
{
    quillet::ScreenPick pick([this] { return shots(); });
    ASSERT_TRUE(pick.start());
    quillet::ScreenPickOverlay &overlay = *pick.overlays().front();
    mouse(overlay, QEvent::MouseMove, QPointF(50, 10));
    // QRect::bottom is the last row inside the rectangle, so equal values mean that the line ends
    // flush with the window.
    EXPECT_EQ(overlay.keysLineArea().bottom(), overlay.rect().bottom());
    // The same overlay is used again, so the line has to move with the pointer and not just be
    // placed at the start.
    mouse(overlay, QEvent::MouseMove, QPointF(50, overlay.height() - 10));
    EXPECT_EQ(overlay.keysLineArea().top(), 0);
    EXPECT_FALSE(overlay.keysLineArea().contains(QPoint(50, overlay.height() - 10)));
    EXPECT_NE(overlay.keysText().indexOf(QStringLiteral("Esc or right click: cancel")), -1);
}

TEST_F(FrozenScreen, NoPictureIsAnErrorAndNothingShows)
{
    // The shots carry no picture but an error text, which must come back from error() unchanged.
    quillet::ScreenPick pick([] { return quillet::ScreenPick::Shots{{}, QStringLiteral("the portal refused")}; });
    EXPECT_FALSE(pick.start());
    EXPECT_EQ(pick.error(), QStringLiteral("the portal refused"));
    EXPECT_FALSE(pick.running());
}

// ---- quillet --pick --------------------------------------------------------

class PickFromCommandLine : public FrozenScreen
{
protected:
    struct Run {
        // PickedStatus, PickCancelledStatus or PickFailedStatus in the tests below, so that a
        // script can tell a cancel from a failure.
        int status;
        QString out;
        QString err;
        // Empty where nothing was copied, which is not the same as an empty text.
        std::optional<QString> copied;
    };

    // Runs the command; `act` does what the user does once the screen is
    // frozen.
    Run run(quillet::PickOptions options, const std::function<void(quillet::ScreenPickOverlay &)> &act,
            std::function<quillet::PortalColor()> desktop = [] { return quillet::PortalColor{{}, false, QStringLiteral("none")}; },
            bool screenshot = true)
    {
        Run result{};
        // The two writers append to the result rather than to the real output streams. They hold
        // references to the local result, which is fine because the command does not outlive this
        // function.
        quillet::PickCommand command(
            options, {[&](const QString &text) { result.out += text; }, [&](const QString &text) { result.err += text; }},
            [this, screenshot] {
                // Without a screenshot the command gets the reason instead of a picture, and turns
                // to the desktop's picker given below.
                return screenshot ? shots() : quillet::ScreenPick::Shots{{}, QStringLiteral("no portal")};
            },
            std::move(desktop));
        // The user's part runs inside run(), once the screen is frozen, and must end the pick by a
        // plain click, a key or a cancel. It takes the first overlay, so it needs a pick that has
        // started.
        result.status = command.run([&](quillet::ScreenPick &pick) { act(*pick.overlays().front()); });
        result.copied = command.copied();
        return result;
    }

    // QColor::name gives #rrggbb, which is also what the command prints in its default form.
    QString hexAt(QPointF at) const { return QColor(picture.pixel(quillet::devicePixelAt(at, ratio))).name(); }
};

TEST_F(PickFromCommandLine, PrintsTheCodeTablesTextAndKeepsTheHistory)
{
    // The three choices are given, so the text expected does not hang on what the window has
    // stored.
    quillet::PickOptions options;
    options.form = Representation::Vec3;
    options.decimals = 3;
    options.sampleSize = 1;
    const QPointF at(77, 55);
    const Run result = run(options, [&](quillet::ScreenPickOverlay &overlay) { click(overlay, at); });
    EXPECT_EQ(result.status, quillet::PickedStatus);
    const QColor color(picture.pixel(quillet::devicePixelAt(at, ratio)));
    // The expected text comes from the function that formats the code table, so the command and
    // the window cannot drift apart unnoticed.
    EXPECT_EQ(result.out, formatRepresentation(Representation::Vec3, color, 3) + QLatin1Char('\n'));
    EXPECT_EQ(result.err, QString());
    EXPECT_FALSE(result.copied);
    // The command writes to the history's default path, so the file is read back from there. The
    // newest colour stands first, whatever earlier picks have left behind it.
    QFile stored(quillet::HistoryStore::defaultPath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const auto colors = quillet::HistoryStore::colorsOf(stored.readAll());
    ASSERT_TRUE(colors);
    ASSERT_FALSE(colors->isEmpty());
    EXPECT_EQ(colors->front(), color);
}

TEST_F(PickFromCommandLine, TheWindowsChoicesWhereNoneIsGiven)
{
    // Nothing is given, so the empty decimals and sample size are filled in: 2 decimals and a
    // single pixel.
    const quillet::PickOptions chosen = quillet::PickCommand::withWindowChoices({});
    EXPECT_EQ(chosen.decimals, 2);
    EXPECT_EQ(chosen.sampleSize, 1);
    EXPECT_EQ(chosen.form, Representation::Hex);
}

TEST_F(PickFromCommandLine, SeveralPicksALineEachOnTheClipboardToo)
{
    // A known text beforehand, so that what is found at the end must have come from this run.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    quillet::PickOptions options;
    options.copy = true;
    // This drops the newline after the last colour alone; the one between two colours stays.
    options.newline = false;
    options.sampleSize = 1;
    const Run result = run(options, [&](quillet::ScreenPickOverlay &overlay) {
        // Ctrl keeps the pick going for the second colour; the plain click after it ends the
        // command.
        click(overlay, QPointF(5, 6), Qt::LeftButton, Qt::ControlModifier);
        click(overlay, QPointF(7, 8));
    });
    EXPECT_EQ(result.status, quillet::PickedStatus);
    const QString both = hexAt(QPointF(5, 6)) + QLatin1Char('\n') + hexAt(QPointF(7, 8));
    EXPECT_EQ(result.out, both) << "no newline after the last";
    // The clipboard ends with both lines, not just the last colour, and agrees with the output to
    // the character.
    EXPECT_EQ(result.copied, both);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), both);
}

TEST_F(PickFromCommandLine, ACancelPrintsNothingAndLeavesTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    quillet::PickOptions options;
    // Copying is asked for, so the clipboard stays as it was because of the cancel and not because
    // the option is off.
    options.copy = true;
    const Run result = run(options, [](quillet::ScreenPickOverlay &overlay) { QTest::keyClick(&overlay, Qt::Key_Escape); });
    EXPECT_EQ(result.status, quillet::PickCancelledStatus);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(PickFromCommandLine, WithoutAScreenshotTheDesktopsPickerAndSaysSo)
{
    quillet::PickOptions options;
    options.form = Representation::ListInt;
    // No screen is frozen here, so the user's part does nothing and the colour comes from the
    // function that stands for the desktop's picker.
    const Run picked = run(
        options, [](quillet::ScreenPickOverlay &) {},
        [] { return quillet::PortalColor{QColor::fromRgbF(1.0f, 0.5f, 0.0f), false, {}}; }, false);
    EXPECT_EQ(picked.status, quillet::PickedStatus);
    // A half is 127.5 of 255 and is rounded up to 128.
    EXPECT_EQ(picked.out, QStringLiteral("[255, 128, 0]\n"));
    // The notice goes to the error output even though the pick succeeds, so the output holds the
    // colour alone and can be read by another program.
    EXPECT_NE(picked.err.indexOf(QStringLiteral("no picture of the screen (no portal)")), -1) << picked.err.toStdString();
    EXPECT_NE(picked.err.indexOf(QStringLiteral("desktop's own colour picker")), -1);

    const Run cancelled = run(
        options, [](quillet::ScreenPickOverlay &) {}, [] { return quillet::PortalColor{{}, true, QStringLiteral("cancelled")}; },
        false);
    // The picker's cancelled flag decides, although an error text comes with it: the status is
    // that of a cancel, not of a failure.
    EXPECT_EQ(cancelled.status, quillet::PickCancelledStatus);
    EXPECT_EQ(cancelled.out, QString());

    const Run failed = run(
        options, [](quillet::ScreenPickOverlay &) {},
        [] { return quillet::PortalColor{{}, false, QStringLiteral("no screenshot portal on the session bus")}; }, false);
    EXPECT_EQ(failed.status, quillet::PickFailedStatus);
    EXPECT_EQ(failed.out, QString());
    // Both reasons are in the message, first why there was no screenshot and then why the
    // desktop's picker failed.
    EXPECT_NE(failed.err.indexOf(QStringLiteral("cannot pick from the screen: no portal; no screenshot portal")), -1)
        << failed.err.toStdString();
}

} // namespace
