/*
 * Drives the colour picker widget with mouse, key and wheel events and compares its picks, signals
 * and painted pixels with expected ones. Many tests load an image whose colours identify its
 * pixels, press somewhere and check the colour, either against the known pixel or against a
 * rendering of the widget. The rendering is grabbed before the presses it is compared with,
 * because a press moves the cursor that is painted over the picture. For zoomed views a separate
 * PickView gets the same sizes, zoom and pan as the picker and predicts where pixel boundaries and
 * the cursor fall.
 */
#include "gui/picker/pickablecolorlabel.h"

#include "mouse.h"
#include "app/pickview.h"
#include "app/programdirectory.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

QImage solidImage(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Each pixel's colour encodes its own coordinates, so a pick names the pixel.
QImage coordinateImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A colour channel ends at 255, so a colour can name only columns and rows up to 255. The 400
    // pixel wide images in the table below are therefore picked near their left side, at columns
    // 101 and 1.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(x, y, 77));
    return image;
}

// The two expected pixels differ when a screen pixel covers several image pixels. Pointer x = 50
// on a 200 pixel wide widget over 400 columns is position 0.25, column 100, but the centre of that
// screen pixel is 50.5, and 50.5 / 200 * 400 gives column 101.
struct PickCase {
    QSize widget;
    QSize image;
    QPointF pointer;
    QPointF relative;
    QPoint point;  // under the relative position
    QPoint picked; // under the centre of the screen pixel the pointer is in
};

class PickGeometry : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickGeometry, RelativePositionAndPixelUnderThePointer)
{
    const PickCase c = GetParam();
    const QPointF relative = PickableColorLabel::relativePosition(c.pointer, c.widget);
    EXPECT_DOUBLE_EQ(relative.x(), c.relative.x());
    EXPECT_DOUBLE_EQ(relative.y(), c.relative.y());
    // The position is rounded down, not towards zero: -0.005 * 100 is -0.5 and must give column
    // -1. Truncation would give 0 and pull a pointer left of the image into its first column.
    EXPECT_EQ(PickableColorLabel::imagePoint(relative, c.image), c.point);

    // Through real events the pick takes the pixel drawn at the pointer's
    // screen pixel: the colour names it, or is invalid outside the image.
    PickableColorLabel picker;
    picker.resize(c.widget);
    picker.setImage(coordinateImage(c.image));
    mouse::press(&picker, c.pointer);
    // Only the colour is taken from the centre of the screen pixel; the stored cursor keeps the
    // pointer's exact position.
    EXPECT_EQ(picker.cursor(), relative) << "the cursor sits at the pointer itself";
    // Covers 0 to width - 1 and 0 to height - 1, so the expected pixel (100, 50) of a 100 x 50
    // image counts as outside and leads to the invalid colour.
    const QRect inside(QPoint(0, 0), c.image);
    if (inside.contains(c.picked))
        EXPECT_EQ(picker.color(), QColor(c.picked.x(), c.picked.y(), 77));
    else
        EXPECT_FALSE(picker.color().isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PickGeometry,
    ::testing::Values(
        // Image twice the widget's size: screen pixel 50 shows image column 101.
        PickCase{{200, 100}, {400, 200}, {50, 25}, {0.25, 0.25}, {100, 50}, {101, 51}},
        // The last widget pixel over an image half the widget's size is the
        // image's last column, not one past it.
        PickCase{{200, 100}, {100, 50}, {199, 99}, {0.995, 0.99}, {99, 49}, {99, 49}},
        // The right half of a pixel belongs to that pixel, not the next one.
        PickCase{{300, 300}, {3, 3}, {199.5, 150}, {0.665, 0.5}, {1, 1}, {1, 1}},
        PickCase{{200, 100}, {400, 200}, {0, 0}, {0.0, 0.0}, {0, 0}, {1, 1}},
        // Beyond the widget: outside the image, never clamped into it.
        PickCase{{200, 100}, {100, 50}, {200, 100}, {1.0, 1.0}, {100, 50}, {100, 50}},
        PickCase{{200, 100}, {100, 50}, {-1, 50}, {-0.005, 0.5}, {-1, 25}, {-1, 25}},
        PickCase{{200, 100}, {100, 50}, {500, -250}, {2.5, -2.5}, {250, -125}, {250, -125}}));

// The strong form: render the picker, then press on every screen pixel and
// compare the pick with what was drawn there, for images that are enlarged
// and reduced by factors that do not divide evenly.
struct DrawnCase {
    QSize widget;
    QSize image;
};

class PickWhatIsDrawn : public ::testing::TestWithParam<DrawnCase> {};

// Neighbouring pixels of different colours.
QImage mixedImage(QSize size)
{
    // One column to the side changes red by 30 modulo 256 and one row changes green likewise, so a
    // pick that is off by one pixel shows. Red repeats after 128 columns (30 * 128 = 15 * 256),
    // but blue then differs by 128, which keeps such columns apart in the 200 pixel wide image.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(30 * x % 256, 30 * y % 256, (x * 7 + y * 13) % 256));
    return image;
}

TEST_P(PickWhatIsDrawn, EveryScreenPixel)
{
    const DrawnCase c = GetParam();
    PickableColorLabel picker;
    picker.resize(c.widget);
    const QImage image = mixedImage(c.image);
    picker.setImage(image);
    const QImage drawn = picker.grab().toImage();
    // The grabbed picture is measured in device pixels. The loops below use one index for widget
    // coordinates and picture pixels, which holds only while the two sizes are equal.
    ASSERT_EQ(drawn.size(), c.widget);

    // The pick cursor sits at the top-left corner until the first pick.
    const double reach = PickableColorLabel::CursorSize * c.widget.height() + 6.0;
    int mismatches = 0;
    for (int y = 0; y < c.widget.height(); ++y)
        for (int x = 0; x < c.widget.width(); ++x) {
            // The picture was grabbed before the first press, so only the cursor's starting place
            // hides image pixels in it, although the presses below move the cursor.
            if (x < reach && y < reach)
                continue;
            // Presses off the pixel's centre on purpose. With 200 image columns on 90 screen
            // columns, x = 0.25 lies over column 0 (0.55) but the centre, 0.5, over column 1
            // (1.11). Only a pick that goes by the centre agrees with the drawing.
            mouse::press(&picker, {x + 0.25, y + 0.75});
            mouse::release(&picker, {x + 0.25, y + 0.75});
            // The counter rises only when the colours differ, since && stops early. The first five
            // differences are reported one by one and the rest only add to the total checked at
            // the end.
            if (picker.color().rgb() != drawn.pixelColor(x, y).rgb() && ++mismatches <= 5)
                ADD_FAILURE() << "screen pixel " << x << "," << y << " on " << c.widget.width() << "x"
                              << c.widget.height();
        }
    EXPECT_EQ(mismatches, 0);
}

// The same at other zooms and pans: the view's edges and a middle. Grid
// lines (drawn between image pixels 8 or more screen pixels wide) are no
// part of the picture: a press on one picks the pixel beneath.
TEST_P(PickWhatIsDrawn, EveryScreenPixelZoomedAndPanned)
{
    const DrawnCase c = GetParam();
    PickableColorLabel picker;
    picker.resize(c.widget);
    const QImage image = mixedImage(c.image);
    struct View {
        double zoom;
        QPointF pan; // widget pixels after zooming about the centre
    };
    // Serves both as a zoom and as a pan distance far beyond what the view can follow, so the view
    // must stop at its own limits. Were a pan by it not stopped at the image's edge, the presses
    // below would find no image pixel.
    const double most = 1e9;
    for (const View view : {View{2.5, {0, 0}}, View{7, {-most, -most}}, View{7, {most, most}}, View{most, {0, 0}},
                            View{most, {most, -most}}}) {
        // Setting the image again brings the zoom back to 1, so each view starts from the whole
        // picture instead of adding to the one before. The cursor stays where the last press put
        // it.
        picker.setImage(image);
        picker.setZoom(view.zoom, {c.widget.width() / 2.0, c.widget.height() / 2.0});
        // Has to follow the zoom, because at zoom 1 the whole image is in view and there is
        // nothing to pan.
        picker.panBy(view.pan);
        const QImage drawn = picker.grab().toImage();
        ASSERT_EQ(drawn.size(), c.widget);

        // A model of the picker's view, given the same calls in the same order. It supplies the
        // positions of the pixel boundaries and of the cursor, and the equal zoom below confirms
        // that both stopped at the same limit.
        quillet::PickView geometry;
        geometry.setSizes(c.image, c.widget);
        geometry.setZoom(view.zoom, {c.widget.width() / 2.0, c.widget.height() / 2.0});
        geometry.panBy(view.pan);
        ASSERT_EQ(picker.zoom(), geometry.zoom());
        // Zoom 1 has no grid however large the image pixels are: 3 columns on 200 screen pixels
        // are about 67 wide each, yet the unzoomed test above compares every pixel outside the
        // cursor without an exception for lines.
        const bool grid = geometry.zoom() > 1.0
                          && geometry.pixelSizeOnScreen().width() >= PickableColorLabel::GridFromPixelSize
                          && geometry.pixelSizeOnScreen().height() >= PickableColorLabel::GridFromPixelSize;
        std::vector<bool> gridColumn(std::size_t(c.widget.width()), false);
        std::vector<bool> gridRow(std::size_t(c.widget.height()), false);
        // An image of n columns has n + 1 boundaries, counting both outer edges, so the loop runs
        // up to and including the width. Each boundary is rounded down to the screen column that
        // holds it, and those outside the widget are dropped.
        for (int k = 0; grid && k <= c.image.width(); ++k)
            if (const int x = int(std::floor(geometry.widgetX(k))); x >= 0 && x < c.widget.width())
                gridColumn[std::size_t(x)] = true;
        for (int k = 0; grid && k <= c.image.height(); ++k)
            if (const int y = int(std::floor(geometry.widgetY(k))); y >= 0 && y < c.widget.height())
                gridRow[std::size_t(y)] = true;

        // The pick cursor, where the last pick left it.
        const QPointF ring = geometry.widgetPosition(picker.cursor());
        const double reach = PickableColorLabel::CursorSize * c.widget.height() + 6.0;
        int mismatches = 0;
        int onGrid = 0;
        for (int y = 0; y < c.widget.height(); ++y)
            for (int x = 0; x < c.widget.width(); ++x) {
                // Skips a square around the place where the cursor stood when the picture was
                // grabbed. It must not follow picker.cursor() inside the loop, since the presses
                // move the cursor but leave the grabbed picture as it was.
                if (std::abs(x - ring.x()) < reach && std::abs(y - ring.y()) < reach)
                    continue;
                mouse::press(&picker, {x + 0.25, y + 0.75});
                mouse::release(&picker, {x + 0.25, y + 0.75});
                // The image is stretched over the whole widget here, so each screen pixel's centre
                // has an image pixel and the optional can be read without a test.
                const QPoint pixel = *picker.imagePixelAt({x + 0.5, y + 0.5});
                ASSERT_EQ(picker.color(), image.pixelColor(pixel)) << "a press takes the pixel beneath, grid or not";
                if (gridColumn[std::size_t(x)] || gridRow[std::size_t(y)]) {
                    // Counts the places where a line really changed the picture. The pixels of a
                    // marked row or column stay out of the mismatch count, as a line there is
                    // meant to differ from the pick.
                    onGrid += drawn.pixelColor(x, y).rgb() != picker.color().rgb();
                    continue;
                }
                if (picker.color().rgb() != drawn.pixelColor(x, y).rgb() && ++mismatches <= 5)
                    ADD_FAILURE() << "screen pixel " << x << "," << y << " at zoom " << picker.zoom();
            }
        EXPECT_EQ(mismatches, 0) << "zoom " << picker.zoom();
        // Zoomed until one image pixel is wider than the widget, no boundary
        // may lie in view.
        const bool lineInView = std::find(gridColumn.begin(), gridColumn.end(), true) != gridColumn.end()
                                || std::find(gridRow.begin(), gridRow.end(), true) != gridRow.end();
        if (grid && lineInView)
            EXPECT_GT(onGrid, 0) << "grid lines drawn at zoom " << picker.zoom();
        else
            EXPECT_EQ(onGrid, 0);
    }
}

// Four enlargements and one reduction. 131 screen pixels over 7 columns come to 18.7 each, so the
// drawn columns vary between 18 and 19 pixels, and a pick that rounds differently from the
// painting goes wrong at the boundaries.
INSTANTIATE_TEST_SUITE_P(Table, PickWhatIsDrawn,
                         ::testing::Values(DrawnCase{{200, 120}, {3, 3}}, DrawnCase{{200, 120}, {7, 7}},
                                           DrawnCase{{131, 97}, {7, 3}}, DrawnCase{{64, 50}, {3, 7}},
                                           DrawnCase{{90, 70}, {200, 150}}));

// Kept proportions: the picture area is the largest centred rectangle of the
// image's shape, the margins show the window's background and pick the
// invalid colour, and inside the area what is drawn is what is picked at
// every zoom, as over the whole widget.
class KeptProportions : public ::testing::TestWithParam<QSize> {};

TEST_P(KeptProportions, DrawnIsPickedAndMarginsPickNothing)
{
    const QSize imageSize = GetParam();
    const QSize widget(131, 97);
    PickableColorLabel picker;
    picker.resize(widget);
    picker.setKeepProportions(true);
    const QImage image = mixedImage(imageSize);
    picker.setImage(image);

    const QRect area = picker.pictureArea();
    // Largest: it spans the widget one way; of the image's shape to the
    // nearest whole pixel the other way; centred.
    const bool wide = qint64(widget.width()) * imageSize.height() <= qint64(widget.height()) * imageSize.width();
    // The shapes are compared by cross-multiplying, in 64 bits, which avoids both rounding and
    // overflow. For the 7 x 3 image 131 * 3 = 393 is at most 97 * 7 = 679, so it spans the width;
    // its height is 131 * 3 / 7 = 56.1, hence 56, and its top (97 - 56) / 2 = 20.
    if (wide) {
        EXPECT_EQ(area.width(), widget.width());
        // The lower bound of 1 matters for the 4096 x 1 image: 131 / 4096 rounds to 0, and without
        // the bound the picture would have no rows at all.
        EXPECT_EQ(area.height(), std::max(1, qRound(double(widget.width()) * imageSize.height() / imageSize.width())));
        EXPECT_EQ(area.top(), (widget.height() - area.height()) / 2);
    } else {
        EXPECT_EQ(area.height(), widget.height());
        // For the 3 x 7 image this is 97 * 3 / 7 = 41.6, hence 42 columns. The left margin is 89 /
        // 2 = 44 in whole numbers, so the right margin is one pixel wider.
        EXPECT_EQ(area.width(), std::max(1, qRound(double(widget.height()) * imageSize.width() / imageSize.height())));
        EXPECT_EQ(area.left(), (widget.width() - area.width()) / 2);
    }

    // The image's top left corner is position (0, 0), its bottom right (1, 1).
    QSignalSpy hovered(&picker, &PickableColorLabel::hovered);
    mouse::move(&picker, QPointF(area.topLeft()));
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to reach the area's
    // true edge, where the position has to be exactly 1.
    mouse::move(&picker, QPointF(area.right() + 1, area.bottom() + 1));
    ASSERT_EQ(hovered.size(), 2);
    EXPECT_EQ(hovered[0][0].toPointF(), QPointF(0.0, 0.0));
    EXPECT_EQ(hovered[1][0].toPointF(), QPointF(1.0, 1.0));

    const QColor background = picker.palette().color(QPalette::Window);
    // The whole picture, a moderate zoom that divides nothing evenly, and one far past the view's
    // limit.
    for (const double zoom : {1.0, std::sqrt(2.0), 1e9}) {
        picker.setImage(image);
        // QRectF keeps the half pixel: an area from 0 with width 131 has its centre at 65.5, where
        // QRect::center() would give 65. Picker and model must zoom about the same point or their
        // views drift apart.
        picker.setZoom(zoom, QRectF(area).center());
        const QImage drawn = picker.grab().toImage();
        quillet::PickView geometry;
        geometry.setKeepProportions(true);
        geometry.setSizes(imageSize, widget);
        geometry.setZoom(zoom, QRectF(area).center());
        ASSERT_EQ(picker.zoom(), geometry.zoom());
        ASSERT_EQ(geometry.area(), area) << "the margins stay at every zoom";
        const bool grid = geometry.zoom() > 1.0
                          && geometry.pixelSizeOnScreen().width() >= PickableColorLabel::GridFromPixelSize
                          && geometry.pixelSizeOnScreen().height() >= PickableColorLabel::GridFromPixelSize;
        // Grid lines are no part of the picture (see above).
        std::vector<bool> gridColumn(std::size_t(widget.width()), false);
        std::vector<bool> gridRow(std::size_t(widget.height()), false);
        for (int k = 0; grid && k <= imageSize.width(); ++k)
            if (const int x = int(std::floor(geometry.widgetX(k))); x >= 0 && x < widget.width())
                gridColumn[std::size_t(x)] = true;
        for (int k = 0; grid && k <= imageSize.height(); ++k)
            if (const int y = int(std::floor(geometry.widgetY(k))); y >= 0 && y < widget.height())
                gridRow[std::size_t(y)] = true;
        // Read before the presses, while it still matches the grabbed picture.
        const QPointF ring = geometry.widgetPosition(picker.cursor());
        const double reach = PickableColorLabel::CursorSize * widget.height() + 6.0;
        int mismatches = 0;
        for (int y = 0; y < widget.height(); ++y)
            for (int x = 0; x < widget.width(); ++x) {
                if (std::abs(x - ring.x()) < reach && std::abs(y - ring.y()) < reach)
                    continue;
                mouse::press(&picker, {x + 0.25, y + 0.75});
                mouse::release(&picker, {x + 0.25, y + 0.75});
                // Comes before the grid check, because boundaries are marked across the whole
                // widget and a marked row or column runs on through the margins, where no line may
                // be drawn.
                if (!area.contains(x, y)) {
                    // Asserts, so that a wrong margin ends the test at its first pixel instead of
                    // repeating the message for thousands of them.
                    ASSERT_FALSE(picker.color().isValid()) << "margin " << x << "," << y;
                    ASSERT_EQ(picker.pickedPixel(), std::nullopt);
                    if (drawn.pixelColor(x, y) != background && ++mismatches <= 5)
                        ADD_FAILURE() << "margin " << x << "," << y << " drawn in "
                                      << drawn.pixelColor(x, y).name().toStdString();
                    continue;
                }
                const QPoint pixel = *picker.imagePixelAt({x + 0.5, y + 0.5});
                ASSERT_EQ(picker.color(), image.pixelColor(pixel)) << x << "," << y;
                if (gridColumn[std::size_t(x)] || gridRow[std::size_t(y)])
                    continue;
                if (picker.color().rgb() != drawn.pixelColor(x, y).rgb() && ++mismatches <= 5)
                    ADD_FAILURE() << "screen pixel " << x << "," << y << " at zoom " << picker.zoom();
            }
        EXPECT_EQ(mismatches, 0) << imageSize.width() << "x" << imageSize.height() << " at zoom " << picker.zoom();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeptProportions, ::testing::Values(QSize(7, 3), QSize(3, 7), QSize(4096, 1)),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the size is written as 7x3.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST(KeptProportionsSwitch, StretchesAgainWhenOff)
{
    PickableColorLabel picker;
    picker.resize(200, 100);
    picker.setImage(mixedImage({10, 10}));
    EXPECT_FALSE(picker.keepProportions()) << "off by default, as the picture was always drawn";
    EXPECT_EQ(picker.pictureArea(), picker.rect());
    picker.setKeepProportions(true);
    // A square image on a 200 x 100 widget gets the full height, 100, and is centred, which leaves
    // a margin of 50 on each side. The next two checks sit half a pixel to either side of its left
    // edge.
    EXPECT_EQ(picker.pictureArea(), QRect(50, 0, 100, 100));
    EXPECT_EQ(picker.imagePixelAt({49.5, 50}), std::nullopt);
    EXPECT_EQ(picker.imagePixelAt({50.5, 50}), QPoint(0, 5));
    picker.setKeepProportions(false);
    EXPECT_EQ(picker.pictureArea(), picker.rect());
    EXPECT_EQ(picker.imagePixelAt({0.5, 50}), QPoint(0, 5));
}

// The parameterized tests above are registered as Table/PickGeometry, so plain tests may use the
// bare name without sharing their fixture.
TEST(PickGeometry, ZeroSizeWidgetPicksNothing)
{
    PickableColorLabel picker;
    picker.resize(0, 0);
    picker.setImage(solidImage({4, 4}, Qt::red));
    QSignalSpy picked(&picker, &PickableColorLabel::picked);
    QSignalSpy hovered(&picker, &PickableColorLabel::hovered);
    mouse::press(&picker, {0, 0});
    // A move with the button held both picks and hovers, which makes two picks with the press but
    // only one hover.
    mouse::move(&picker, {3, 1}, Qt::LeftButton);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_FALSE(picker.color().isValid());
    EXPECT_EQ(hovered.size(), 1);
    // The position is a quotient by the widget's width, and 3 / 0 is infinite in floating point.
    // The picker has to turn such a position into the invalid colour, not into a pixel index.
    EXPECT_TRUE(std::isinf(hovered.last().at(0).toPointF().x()));
    EXPECT_TRUE(picker.grab().isNull());
}

TEST(PickGeometry, EmptyImagePicksTheInvalidColour)
{
    PickableColorLabel picker;
    picker.resize(100, 100);
    picker.setImage(QImage());
    QSignalSpy picked(&picker, &PickableColorLabel::picked);
    mouse::press(&picker, {50, 50});
    ASSERT_EQ(picked.size(), 1);
    // The position is reported even without an image, since it depends only on the pointer and the
    // widget.
    EXPECT_EQ(picked.at(0).at(0).toPointF(), QPointF(0.5, 0.5));
    EXPECT_FALSE(picked.at(0).at(1).value<QColor>().isValid());
    // An invalid QColor still gives black as its name, so isValid() is what separates no pick from
    // a black pixel.
    EXPECT_EQ(picker.color().name(), QStringLiteral("#000000"));
}

struct ContrastCase {
    QColor color;
    QColor contrast;
};

class Contrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(Contrast, BlackOnlyStrictlyAbove186)
{
    EXPECT_EQ(PickableColorLabel::contrastColor(GetParam().color), GetParam().contrast);
}

// Yellow and cyan have the same plain mean, 170, yet need opposite contrasts, so the channels must
// not count equally. The greys 186 and 187 sit on either side of the threshold, and the invalid
// colour is treated like a dark one.
INSTANTIATE_TEST_SUITE_P(Table, Contrast,
                         ::testing::Values(ContrastCase{QColor(186, 186, 186), Qt::white},
                                           ContrastCase{QColor(187, 187, 187), Qt::black},
                                           ContrastCase{QColor(255, 255, 0), Qt::black},
                                           ContrastCase{QColor(0, 255, 255), Qt::white},
                                           ContrastCase{QColor(255, 255, 255), Qt::black},
                                           ContrastCase{QColor(), Qt::white}));

// Records the picker's signals in the order they arrive.
class SignalLog
{
public:
    explicit SignalLog(PickableColorLabel &picker)
    {
        // The lambdas capture this and no receiver object is given, so the connections last as
        // long as the picker. The log must stay at its address and must not be destroyed while the
        // picker can still emit.
        QObject::connect(&picker, &PickableColorLabel::picked, [this](QPointF, QColor) {
            entries.push_back("picked");
        });
        QObject::connect(&picker, &PickableColorLabel::hovered, [this](QPointF) {
            entries.push_back("hovered");
        });
    }
    // Hands over the entries and leaves the log empty, so each check sees only what arrived since
    // the one before.
    std::vector<std::string> take() { return std::exchange(entries, {}); }

private:
    std::vector<std::string> entries;
};

using Log = std::vector<std::string>;

// Widget and image are both 100 x 100, so a whole pointer coordinate is also the image pixel, and
// a position is the coordinate divided by 100.
class Picking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picker.resize(100, 100);
        picker.setImage(coordinateImage({100, 100}));
    }
    PickableColorLabel picker;
    // Declared after the picker because its constructor connects to it; members are built in the
    // order of their declaration.
    SignalLog log{picker};
};

TEST_F(Picking, PressPicksDragPicksBeforeHoveringReleaseEnds)
{
    mouse::move(&picker, {10, 10});
    EXPECT_EQ(log.take(), Log{"hovered"});
    EXPECT_FALSE(picker.color().isValid()) << "moving without a button must not pick";

    mouse::press(&picker, {20, 30});
    EXPECT_EQ(log.take(), Log{"picked"});
    EXPECT_EQ(picker.color(), QColor(20, 30, 77));
    EXPECT_EQ(picker.cursor(), QPointF(0.2, 0.3));

    mouse::move(&picker, {40, 50}, Qt::LeftButton);
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
    // inside the braces.
    EXPECT_EQ(log.take(), (Log{"picked", "hovered"}));
    EXPECT_EQ(picker.color(), QColor(40, 50, 77));

    mouse::release(&picker, {40, 50});
    EXPECT_EQ(log.take(), Log{}) << "a release does not pick";

    mouse::move(&picker, {60, 70});
    EXPECT_EQ(log.take(), Log{"hovered"});
    EXPECT_EQ(picker.color(), QColor(40, 50, 77));
    EXPECT_FALSE(picker.isPicking());
}

TEST_F(Picking, AnyButtonPicksAndAnyReleaseEndsTheDrag)
{
    mouse::press(&picker, {5, 6}, Qt::RightButton);
    EXPECT_EQ(picker.color(), QColor(5, 6, 77));
    // The last argument names the buttons already held, so this is a second press in the middle of
    // a drag, and it picks as well.
    mouse::press(&picker, {7, 8}, Qt::MiddleButton, Qt::RightButton);
    EXPECT_EQ(log.take(), (Log{"picked", "picked"}));
    EXPECT_EQ(picker.color(), QColor(7, 8, 77));

    // Right button still held, but picking has ended.
    mouse::release(&picker, {7, 8}, Qt::MiddleButton, Qt::RightButton);
    // The event still reports a held button, yet the picker only hovers: whether a drag is on is
    // the picker's own state and is not read from the move's buttons.
    mouse::move(&picker, {9, 9}, Qt::RightButton);
    EXPECT_EQ(log.take(), (Log{"hovered"}));
    EXPECT_EQ(picker.color(), QColor(7, 8, 77));
}

TEST_F(Picking, DragBeyondTheWidgetKeepsPickingTheInvalidColour)
{
    QSignalSpy picked(&picker, &PickableColorLabel::picked);
    mouse::press(&picker, {50, 50});
    mouse::move(&picker, {150, -20}, Qt::LeftButton);
    ASSERT_EQ(picked.size(), 2);
    // 150 / 100 and -20 / 100: the position is passed on as it is and not clamped to 0 to 1, and
    // the cursor follows it out of the picture.
    EXPECT_EQ(picked.last().at(0).toPointF(), QPointF(1.5, -0.2));
    EXPECT_FALSE(picked.last().at(1).value<QColor>().isValid());
    EXPECT_EQ(picker.cursor(), QPointF(1.5, -0.2));
}

TEST_F(Picking, SetImageKeepsCursorAndColourAndEmitsNothing)
{
    mouse::press(&picker, {25, 75});
    mouse::release(&picker, {25, 75});
    log.take();
    picker.setImage(solidImage({7, 3}, Qt::green));
    EXPECT_EQ(log.take(), Log{});
    // The cursor is stored as a fraction of the picture, so it keeps its place over an image of
    // another size. The colour is not read again: the new image is green all over, yet the picked
    // one stays.
    EXPECT_EQ(picker.cursor(), QPointF(0.25, 0.75));
    EXPECT_EQ(picker.color(), QColor(25, 75, 77));
    EXPECT_EQ(picker.image().size(), QSize(7, 3));
}

TEST(PickerStart, ReadsTheStartImageFromTheProgramDirectory)
{
    const PickableColorLabel picker;
    EXPECT_FALSE(picker.image().isNull());
    EXPECT_EQ(picker.cursor(), QPointF(0.0, 0.0));
    EXPECT_FALSE(picker.color().isValid());
    EXPECT_FALSE(picker.isPicking());
    EXPECT_TRUE(picker.hasMouseTracking());
    EXPECT_TRUE(picker.acceptDrops());
}

TEST(PickerStart, MissingStartImageLeavesThePickerEmptyButUsable)
{
    QTemporaryDir empty;
    // The picker reads its start image while it is constructed, so the empty directory has to be
    // set before that. The setting belongs to the whole process and is cleared right after the
    // construction, or later pickers would find no image either.
    quillet::setProgramDirectory(empty.path());
    PickableColorLabel picker;
    quillet::setProgramDirectory({});
    EXPECT_TRUE(picker.image().isNull());

    picker.resize(200, 200);
    mouse::press(&picker, {100.5, 100.5});
    EXPECT_FALSE(picker.color().isValid());
    // The cursor is still drawn: the crosshair's arm, past the rings, is white.
    const QImage painted = picker.grab().toImage();
    // At height 200 the cursor size is 10: the thick ring, of radius 5 and width 4, ends 7 pixels
    // out and the arm 10 pixels out, so 8 pixels out lies on the bare arm.
    EXPECT_EQ(painted.pixelColor(100 + 8, 100), QColor(Qt::white));
}

// The cursor painted at a half-pixel spot, so that the one-pixel crosshair
// covers exactly one pixel row and column.
class PaintedCursor : public ::testing::Test
{
protected:
    static constexpr int Side = 400; // cursor size s = 20
    static constexpr double S = 20.0;
    const QPointF centre{200.5, 200.5};
    const QColor background{128, 128, 128};

    // Relies on setImage() keeping the picked colour. The colour is picked from an image filled
    // with it, then the image is replaced, so the cursor is painted in the picked colour over a
    // background that differs from it.
    QImage paintAfterPicking(QColor picked)
    {
        PickableColorLabel picker;
        picker.resize(Side, Side);
        picker.setImage(solidImage({10, 10}, picked));
        mouse::press(&picker, centre);
        mouse::release(&picker, centre);
        // A plain background makes the ring stand out against it.
        picker.setImage(solidImage({10, 10}, background));
        return picker.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Pixel whose centre lies at the given distance from the cursor along the
    // lower-right diagonal.
    QColor diagonal(const QImage &image, double distance) const
    {
        // A distance along the diagonal is split equally between x and y. For 10 it is 7.07 each
        // way, pixel (207, 207), whose centre is 9.9 from the cursor and so in the middle of the
        // ring. The diagonal also avoids the crosshair.
        const double offset = distance / std::sqrt(2.0);
        return image.pixelColor(int(std::floor(centre.x() + offset)), int(std::floor(centre.y() + offset)));
    }

    // The plain sum of the channels, 0 to 765, and not QColor's own lightness, which ends at 255.
    // The grey background comes to 384.
    static int lightness(QColor c) { return c.red() + c.green() + c.blue(); }

    // Lightness of every pixel whose centre lies within [inner, outer] of the
    // cursor, leaving out the crosshair's row and column.
    std::vector<int> band(const QImage &image, double inner, double outer) const
    {
        std::vector<int> values;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double d = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                // Row and column 200 hold the crosshair because the centre is at 200.5; these
                // numbers have to change together with it.
                if (d >= inner && d <= outer && x != 200 && y != 200)
                    values.push_back(lightness(image.pixelColor(x, y)));
            }
        return values;
    }
};

TEST_F(PaintedCursor, DarkColourRingWithWhiteEdgesAndCrosshair)
{
    const QColor picked(0, 60, 200);
    const QImage image = paintAfterPicking(picked);
    ASSERT_EQ(image.size(), QSize(Side, Side));

    // Thick ring of radius s/2 and width 4, in the picked colour, drawn over
    // the crosshair.
    EXPECT_EQ(image.pixelColor(210, 200), picked);
    // Checked twice: the pixel before lies where ring and crosshair cross and shows which one is
    // on top, while this one lies on the ring alone.
    EXPECT_EQ(diagonal(image, S / 2), picked);
    // Crosshair arm between the rings' outside and its end at s.
    EXPECT_EQ(image.pixelColor(200 + 15, 200), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(200, 200 - 15), QColor(Qt::white));
    // Beyond the arm's end, and well inside the inner ring away from the arms:
    // the image.
    EXPECT_EQ(image.pixelColor(200 + 25, 200), background);
    EXPECT_EQ(diagonal(image, 2.0), background);

    // The thin edges, half a pixel wide and antialiased: lighter than both the
    // ring and the image just outside and inside.
    const auto outerEdge = band(image, 11.5, 13.0);
    const auto innerEdge = band(image, 7.0, 8.5);
    // The bands enclose the ring's borders at radius 12 and 8. An edge half a pixel wide covers a
    // pixel only in part, so just the lightest one counts: half white over the grey is (765 + 384)
    // / 2 = 574, above the limit of 534, which neither the grey nor the ring's own colour, 260,
    // can reach.
    EXPECT_GT(*std::max_element(outerEdge.begin(), outerEdge.end()), lightness(background) + 150);
    EXPECT_GT(*std::max_element(innerEdge.begin(), innerEdge.end()), lightness(background) + 150);
}

TEST_F(PaintedCursor, LightColourGetsBlackEdgesAndCrosshair)
{
    const QColor picked(255, 255, 0);
    const QImage image = paintAfterPicking(picked);
    EXPECT_EQ(diagonal(image, S / 2), picked);
    EXPECT_EQ(image.pixelColor(200 - 15, 200), QColor(Qt::black));

    const auto outerEdge = band(image, 11.5, 13.0);
    // The opposite of the dark case, so the darkest pixel counts: half black over the grey is 192,
    // below the limit of 234, while the yellow ring with its 510 is lighter than the grey.
    EXPECT_LT(*std::min_element(outerEdge.begin(), outerEdge.end()), lightness(background) - 150);
}

TEST(PaintedCursorStart, SitsAtTheTopLeftInBlackAndWhite)
{
    PickableColorLabel picker;
    picker.resize(400, 400);
    picker.setImage(solidImage({4, 4}, QColor(128, 128, 128)));
    // Nothing has been picked yet, so the cursor is centred on the widget's corner and only a
    // quarter of it is visible. The centre of pixel (7, 7) is 7.5 * sqrt(2) = 10.6 away, within
    // the ring's 8 to 12.
    const QImage image = picker.grab().toImage();
    // Thick ring of the invalid colour: black; crosshair: white.
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::black));
    // The arm is centred on the widget's upper edge, so half its width is cut off. White over half
    // of a grey 128 gives about 191; 16 pixels out lies between the ring's end at 12 and the arm's
    // at 20.
    EXPECT_GT(image.pixelColor(16, 0).lightness(), 170); // half a pixel of white over grey
    EXPECT_EQ(image.pixelColor(200, 200), QColor(128, 128, 128));
}

TEST(PaintedImage, StretchedWithoutSmoothing)
{
    PickableColorLabel picker;
    picker.resize(400, 200);
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::blue);
    picker.setImage(image);
    // Two columns on 400 pixels meet exactly at x = 200, where smoothing would mix red and blue.
    // The checks use rows 150 and 199, well clear of the cursor in the top left corner.
    const QImage painted = picker.grab().toImage();
    // Each half is one flat colour right up to the boundary between them.
    EXPECT_EQ(painted.pixelColor(199, 150), QColor(Qt::red));
    EXPECT_EQ(painted.pixelColor(200, 150), QColor(Qt::blue));
    EXPECT_EQ(painted.pixelColor(399, 199), QColor(Qt::blue));
}

} // namespace

namespace {

// The picker at 100 x 100 over a 100 x 100 image whose colours name their
// pixels, focused by a press as a user's click focuses it.
class Keys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picker.resize(100, 100);
        picker.setImage(coordinateImage({100, 100}));
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // Delivers the event to the picker itself, whichever widget has the focus, and returns
        // only once it has been handled, so the tests can check the result at once.
        QCoreApplication::sendEvent(&picker, &press);
    }

    PickableColorLabel picker;
};

struct ArrowCase {
    QPoint from;
    int key;
    Qt::KeyboardModifiers modifiers;
    QPoint to;
};

// Keys already derives from ::testing::Test, so the parameter comes from the bare interface;
// TestWithParam would bring in a second copy of that base.
class Arrows : public Keys, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, MoveThePickByPixelsClampedToTheImage)
{
    const ArrowCase c = GetParam();
    // The middle of the pixel, half a pixel away from each neighbour.
    mouse::press(&picker, QPointF(c.from) + QPointF(0.5, 0.5));
    mouse::release(&picker, QPointF(c.from) + QPointF(0.5, 0.5));
    ASSERT_EQ(picker.color(), QColor(c.from.x(), c.from.y(), 77));
    QSignalSpy picked(&picker, &PickableColorLabel::picked);
    key(c.key, c.modifiers);
    // Holds also where the image's edge stops the move: Right from (99, 40) stays on that pixel
    // and still emits one pick.
    ASSERT_EQ(picked.size(), 1) << "each move is a pick";
    EXPECT_EQ(picker.color(), QColor(c.to.x(), c.to.y(), 77));
    EXPECT_EQ(picked.last().at(1).value<QColor>(), picker.color());
    EXPECT_EQ(picker.pickedPixel(), c.to);
}

// An arrow moves by 1 pixel and with Shift by 10, and each result is clamped to 0 to 99. Left with
// Shift from x = 3 would be -7 and becomes 0, and Down with Shift from y = 95 would be 105 and
// becomes 99.
INSTANTIATE_TEST_SUITE_P(
    Table, Arrows,
    ::testing::Values(ArrowCase{{50, 50}, Qt::Key_Right, Qt::NoModifier, {51, 50}},
                      ArrowCase{{50, 50}, Qt::Key_Left, Qt::NoModifier, {49, 50}},
                      ArrowCase{{50, 50}, Qt::Key_Up, Qt::NoModifier, {50, 49}},
                      ArrowCase{{50, 50}, Qt::Key_Down, Qt::ShiftModifier, {50, 60}},
                      ArrowCase{{50, 50}, Qt::Key_Left, Qt::ShiftModifier, {40, 50}},
                      ArrowCase{{99, 40}, Qt::Key_Right, Qt::NoModifier, {99, 40}},
                      ArrowCase{{95, 99}, Qt::Key_Down, Qt::ShiftModifier, {95, 99}},
                      ArrowCase{{3, 0}, Qt::Key_Left, Qt::ShiftModifier, {0, 0}},
                      ArrowCase{{0, 4}, Qt::Key_Up, Qt::ShiftModifier, {0, 0}},
                      ArrowCase{{99, 95}, Qt::Key_Down, Qt::ShiftModifier, {99, 99}}));

TEST_F(Keys, ArrowsKeepThePickInViewWhenZoomed)
{
    // Ten screen pixels per image pixel about the top left corner leave columns 0 to 9 in view,
    // and x = 95.5 lies in column 9, the last one. The next column is out of view until the view
    // moves by one image pixel, which puts it at x = 90 to 100.
    picker.setZoom(10, {0, 0});
    mouse::press(&picker, {95.5, 5.5});
    mouse::release(&picker, {95.5, 5.5});
    ASSERT_EQ(picker.pickedPixel(), QPoint(9, 0));
    key(Qt::Key_Right);
    EXPECT_EQ(picker.pickedPixel(), QPoint(10, 0));
    EXPECT_EQ(picker.imagePixelAt({99.5, 5.5}), QPoint(10, 0)) << "the view followed by one pixel";
}

TEST_F(Keys, EscapeEndsTheDragWithThePickFromBefore)
{
    mouse::press(&picker, {20.5, 30.5});
    mouse::release(&picker, {20.5, 30.5});
    const QPointF cursor = picker.cursor();
    // Starts a second drag on top of a finished pick. Escape has to go back to that finished pick
    // and not to the point where this drag began.
    mouse::press(&picker, {60.5, 70.5});
    mouse::move(&picker, {61.5, 71.5}, Qt::LeftButton);
    ASSERT_EQ(picker.color(), QColor(61, 71, 77));
    // Connected only now, so it counts the signals from Escape on: one pick that tells listeners
    // about the restored colour, and none from the rest of the drag.
    QSignalSpy picked(&picker, &PickableColorLabel::picked);
    key(Qt::Key_Escape);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.last().at(0).toPointF(), cursor);
    EXPECT_EQ(picked.last().at(1).value<QColor>(), QColor(20, 30, 77));
    EXPECT_EQ(picker.color(), QColor(20, 30, 77));
    EXPECT_EQ(picker.cursor(), cursor);
    mouse::move(&picker, {80.5, 80.5}, Qt::LeftButton);
    mouse::release(&picker, {80.5, 80.5});
    EXPECT_EQ(picked.size(), 1) << "the rest of the drag and its release pick nothing";
    EXPECT_EQ(picker.color(), QColor(20, 30, 77));
}

TEST_F(Keys, WheelZoomsWithCtrlAndPansWhenZoomed)
{
    // The angle is given in eighths of a degree, so 120 is one notch of a usual wheel; a positive
    // y turns it away from the user, which zooms in. The pixel delta stays empty, which leaves
    // only the angle to go by.
    const auto wheel = [&](QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, picker.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&picker, &event);
    };
    wheel({50, 50}, {0, -120}, Qt::NoModifier);
    EXPECT_EQ(picker.zoom(), 1.0) << "nothing to pan at zoom 1";
    const std::optional<QPoint> under = picker.imagePixelAt({30.5, 70.5});
    wheel({30.5, 70.5}, {0, 240}, Qt::ControlModifier);
    EXPECT_NEAR(picker.zoom(), 2.0, 1e-12) << "two steps of sqrt(2)";
    EXPECT_EQ(picker.imagePixelAt({30.5, 70.5}), under) << "about the pointer";
    wheel({30.5, 70.5}, {0, -60}, Qt::ControlModifier);
    // Half a notch is a factor of 2 to the power of 0.25, so the zoom goes from 2 back to 2 to the
    // power of 0.75. Turns smaller than a notch count in proportion and are not rounded to whole
    // steps.
    EXPECT_NEAR(picker.zoom(), std::pow(2.0, 0.75), 1e-12) << "half a step back";

    picker.setZoom(4, {50, 50});
    // Read from the picker, because the earlier zooming about another point has already shifted
    // the view.
    const QPoint before = *picker.imagePixelAt({50.5, 50.5});
    wheel({50, 50}, {0, -120}, Qt::NoModifier);
    // At zoom 4 the view is 25 image pixels high, so a tenth is 2.5. The point checked moves from
    // about 58.4 to 60.9, which is two whole rows; a different start could make it three.
    EXPECT_EQ(*picker.imagePixelAt({50.5, 50.5}), before + QPoint(0, 2)) << "a tenth of the view down";
    wheel({50, 50}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(*picker.imagePixelAt({50.5, 50.5}), before + QPoint(2, 2)) << "Shift: sideways";
}

TEST_F(Keys, OpeningAnImageShowsAllOfIt)
{
    picker.setZoom(5, {10, 10});
    picker.setImage(coordinateImage({30, 20}));
    EXPECT_EQ(picker.zoom(), 1.0);
    // 99.5 / 100 * 30 is 29.85 and 99.5 / 100 * 20 is 19.9, so the widget's last pixel shows the
    // new image's last one only if the zoom and the shift of the old view are both gone.
    EXPECT_EQ(picker.imagePixelAt({99.5, 99.5}), QPoint(29, 19));
}

// The mean of each channel over the square's pixels inside the image.
QColor meanOf(const QImage &image, QPoint pixel, int size, bool deep)
{
    // Sizes are odd, so the square reaches equally far each way: 1 pixel for size 3, none for size
    // 1. The pixel has to lie inside the image, or no pixel is counted and the mean would divide
    // by 0.
    const int half = size / 2;
    qint64 sums[3] = {0, 0, 0};
    int count = 0;
    for (int y = pixel.y() - half; y <= pixel.y() + half; ++y)
        for (int x = pixel.x() - half; x <= pixel.x() + half; ++x) {
            // Positions outside are left out of the sum and of the count, so an edge does not
            // darken the mean.
            if (!image.valid(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            const int r = deep ? c.rgba64().red() : c.red();
            const int g = deep ? c.rgba64().green() : c.green();
            const int b = deep ? c.rgba64().blue() : c.blue();
            sums[0] += r, sums[1] += g, sums[2] += b;
            ++count;
        }
    // Halves are rounded away from 0. The checkerboard's corner has two pixels of red 1 and two of
    // red 250 inside, which makes 502 / 4 = 125.5 and so 126.
    const auto mean = [count](qint64 sum) { return int(std::lround(double(sum) / count)); };
    return deep ? QColor::fromRgba64(quint16(mean(sums[0])), quint16(mean(sums[1])), quint16(mean(sums[2])))
                : QColor(mean(sums[0]), mean(sums[1]), mean(sums[2]));
}

TEST(Averages, TheMeanOfTheSquareInsideTheImage)
{
    QImage checker(3, 3, QImage::Format_RGB32);
    QImage gradient(20, 10, QImage::Format_RGB32);
    QImage deep(12, 12, QImage::Format_RGBA64);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            checker.setPixelColor(x, y, (x + y) % 2 ? QColor(250, 10, 3) : QColor(1, 200, 99));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            gradient.setPixelColor(x, y, QColor(x * 12, y * 25, 255 - x * 7));
    // The factors spread the values over the 16-bit range without wrapping: the largest are 11 *
    // 5001 + 3 = 55014, 11 * 4999 + 1 = 54990 and 121 * 401 = 48521, all below 65536.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 5001 + 3), quint16(y * 4999 + 1), quint16(x * y * 401)));
    // 10 bits a channel, in steps of one 10-bit level: an 8-bit sum rounds
    // them away.
    QImage rgb30(6, 6, QImage::Format_RGB30);
    // A 10-bit level is 64 units of 16 bits. Four such levels share one 8-bit value, so the six
    // columns would fall together into two or three values if they were read with 8 bits.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            rgb30.setPixelColor(x, y, QColor::fromRgba64(quint16((300 + x) * 64), quint16((511 + y) * 64), quint16((2 + x + y) * 64)));
    // The same colours with red and blue in each other's place in the pixel. The source has no
    // alpha, so premultiplying changes nothing.
    const QImage bgr30 = rgb30.convertToFormat(QImage::Format_A2BGR30_Premultiplied);

    struct Case {
        const char *what;
        const QImage *image;
        QPoint pixel;
        int size;
    };
    // The squares that reach over an edge keep few pixels: 9 x 9 around (19, 9) of the gradient
    // covers columns 15 to 19 and rows 5 to 9, which is 25 of 81. Size 5 on the 3 x 3 checkerboard
    // averages the whole image.
    for (const Case c : {Case{"checkerboard, 3 x 3", &checker, {1, 1}, 3}, Case{"checkerboard, 5 x 5", &checker, {1, 1}, 5},
                         Case{"corner: 4 of 9 inside", &checker, {0, 0}, 3}, Case{"gradient, 5 x 5", &gradient, {7, 4}, 5},
                         Case{"gradient, 9 x 9 at the edge", &gradient, {19, 9}, 9},
                         Case{"16 bits, 3 x 3", &deep, {5, 6}, 3}, Case{"16 bits, corner 9 x 9", &deep, {11, 0}, 9},
                         Case{"10 bits RGB30, 3 x 3", &rgb30, {2, 2}, 3},
                         Case{"10 bits A2BGR30, 5 x 5", &bgr30, {3, 2}, 5}, Case{"a point", &gradient, {3, 3}, 1}}) {
        PickableColorLabel picker;
        picker.setImage(*c.image);
        picker.setSampleSize(c.size);
        // Tells the helper to average in 16 bits for the 10-bit images too; only the plain 8-bit
        // format is averaged and rounded in 8 bits.
        const bool deepImage = c.image->format() != QImage::Format_RGB32;
        const QColor got = picker.sampleAt(c.pixel);
        const QColor want = c.size == 1 ? c.image->pixelColor(c.pixel) : meanOf(*c.image, c.pixel, c.size, deepImage);
        // Compared with 16 bits a channel, so that a mean rounded to 8 bits on the way fails for
        // the deeper images.
        EXPECT_EQ(got.rgba64(), want.rgba64()) << c.what;
    }
    PickableColorLabel picker;
    picker.setSampleSize(4);
    EXPECT_EQ(picker.sampleSize(), 1) << "4 is no sample size";
}

} // namespace
