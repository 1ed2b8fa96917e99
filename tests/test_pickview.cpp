#include "app/pickview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

quillet::PickView viewOf(QSize image, QSize widget)
{
    quillet::PickView view;
    view.setSizes(image, widget);
    return view;
}

// At zoom 1 every widget pixel shows the image pixel under its centre,
// computed in whole numbers.
TEST(PickView, ZoomOneIsTheWholeImageExactly)
{
    for (const auto &[image, widget] : {std::pair{QSize(400, 200), QSize(200, 100)},
                                        std::pair{QSize(3, 3), QSize(300, 300)},
                                        std::pair{QSize(7, 5), QSize(701, 333)},
                                        std::pair{QSize(6000, 4000), QSize(757, 743)}}) {
        const quillet::PickView view = viewOf(image, widget);
        EXPECT_EQ(view.zoom(), 1.0);
        for (int x = 0; x < widget.width(); ++x)
            ASSERT_EQ(view.column(x), int((2 * qint64(x) + 1) * image.width() / (2 * qint64(widget.width()))));
        for (int y = 0; y < widget.height(); ++y)
            ASSERT_EQ(view.row(y), int((2 * qint64(y) + 1) * image.height() / (2 * qint64(widget.height()))));
        EXPECT_EQ(view.column(-1), std::nullopt);
        EXPECT_EQ(view.column(widget.width()), std::nullopt);
        EXPECT_EQ(view.imageFraction({50, 25}), QPointF(50.0 / widget.width(), 25.0 / widget.height()));
    }
}

TEST(PickView, ZoomShowsAFractionOfTheImage)
{
    quillet::PickView view = viewOf({1000, 800}, {500, 400});
    for (const double zoom : {2.5, 7.0, 20.0}) {
        view.setZoom(zoom, {250, 200});
        ASSERT_EQ(view.zoom(), zoom);
        const int left = *view.column(0);
        const int right = *view.column(499);
        EXPECT_NEAR(right - left, 1000 / zoom, 1.5) << zoom;
        EXPECT_NEAR(*view.row(399) - *view.row(0), 800 / zoom, 1.5) << zoom;
        // Zoomed about the centre: the centre stays the centre.
        EXPECT_NEAR(view.viewRect().center().x(), 500.0, 1e-9);
    }
    view.panBy({-100, 0});
    EXPECT_NEAR(view.viewRect().center().x(), 500.0 - 100.0 * (1000.0 / 20.0) / 500.0, 1e-9) << "panned left";
}

struct AnchorCase {
    double from;
    double to;
    QPointF anchor;
};

class ZoomAnchors : public ::testing::TestWithParam<AnchorCase> {};

// The image point under the anchor stays under it, within half a widget
// pixel (for anchors where the view need not stop at the image's edge).
TEST_P(ZoomAnchors, KeepTheImagePointUnderTheAnchor)
{
    const AnchorCase c = GetParam();
    quillet::PickView view = viewOf({640, 480}, {320, 240});
    view.setZoom(c.from, {160, 120});
    const QPointF before = view.imageFraction(c.anchor);
    view.setZoom(c.to, c.anchor);
    const QPointF at = view.widgetPosition(before);
    EXPECT_NEAR(at.x(), c.anchor.x(), 0.5);
    EXPECT_NEAR(at.y(), c.anchor.y(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Table, ZoomAnchors,
                         ::testing::Values(AnchorCase{1, 2, {0, 0}}, AnchorCase{1, 4, {319, 239}},
                                           AnchorCase{1, 3, {100, 50}}, AnchorCase{2, 8, {10, 200}},
                                           AnchorCase{8, 2, {160, 120}}, AnchorCase{4, 1.5, {200, 100}},
                                           AnchorCase{1.4142135623730951, 2, {77.5, 33.25}}));

TEST(PickView, LimitsHold)
{
    quillet::PickView view = viewOf({200, 100}, {400, 400});
    // One image pixel 64 widget pixels across at 64 * 200 / 400 = 32; down
    // at 64 * 100 / 400 = 16. The larger one holds, so both get there.
    EXPECT_DOUBLE_EQ(view.maxZoom(), 32.0);
    view.setZoom(1000, {0, 0});
    EXPECT_DOUBLE_EQ(view.zoom(), 32.0);
    view.setZoom(0.1, {0, 0});
    EXPECT_EQ(view.zoom(), 1.0);
    // Image pixels 100 widget pixels wide already: no zoom beyond 1.
    EXPECT_EQ(viewOf({3, 3}, {300, 300}).maxZoom(), 1.0);
    EXPECT_EQ(viewOf({30, 30}, {300, 300}).maxZoom(), 6.4);

    // The view never leaves the image.
    view.setZoom(8, {0, 0});
    view.panBy({-10000, -10000});
    EXPECT_EQ(view.viewRect().topLeft(), QPointF(0, 0));
    view.panBy({10000, 10000});
    EXPECT_DOUBLE_EQ(view.viewRect().right(), 200.0);
    EXPECT_DOUBLE_EQ(view.viewRect().bottom(), 100.0);
    EXPECT_EQ(view.column(399), 199);
}

// Lookup textures and colour ramps: one pixel high or wide, yet every pixel
// can be brought under the pointer.
TEST(PickView, LongThinImagesZoomUntilTheirPixelsAreLarge)
{
    for (const auto &[image, widget] : {std::pair{QSize(4096, 1), QSize(640, 480)},
                                        std::pair{QSize(1, 4096), QSize(640, 480)}}) {
        quillet::PickView view = viewOf(image, widget);
        view.setZoom(1e9, {0, 0});
        const QSizeF pixel = view.pixelSizeOnScreen();
        EXPECT_DOUBLE_EQ(std::min(pixel.width(), pixel.height()), quillet::PickView::LargestPixel) << image.width();
        // Neighbouring pixels lie 64 widget pixels apart along the strip.
        if (image.width() > 1) {
            EXPECT_EQ(*view.column(0), 0);
            EXPECT_EQ(*view.column(64), 1);
            EXPECT_EQ(view.row(0), 0);
            EXPECT_EQ(view.row(widget.height() - 1), 0);
        } else {
            EXPECT_EQ(*view.row(0), 0);
            EXPECT_EQ(*view.row(64), 1);
        }
    }
}

TEST(PickView, FitRestoresTheWholeView)
{
    quillet::PickView view = viewOf({7, 5}, {701, 333});
    view.setZoom(30, {10, 10});
    view.panBy({50, 50});
    view.fit();
    EXPECT_EQ(view.zoom(), 1.0);
    EXPECT_EQ(view.viewRect(), QRectF(0, 0, 7, 5));
    for (int x = 0; x < 701; ++x)
        ASSERT_EQ(view.column(x), int((2 * x + 1) * 7 / (2 * 701)));
    // Zooming back to 1 by steps gives the same exact view.
    view.setZoom(2, {100, 100});
    view.setZoom(1.0000000001, {3, 3});
    EXPECT_EQ(view.viewRect(), QRectF(0, 0, 7, 5));
}

TEST(PickView, EnsureVisiblePansAsLittleAsNeeded)
{
    quillet::PickView view = viewOf({100, 100}, {100, 100});
    view.setZoom(10, {0, 0});
    ASSERT_EQ(view.viewRect(), QRectF(0, 0, 10, 10));
    view.ensureVisible({10, 3});
    EXPECT_EQ(view.viewRect(), QRectF(1, 0, 10, 10));
    view.ensureVisible({0, 99});
    EXPECT_EQ(view.viewRect(), QRectF(0, 90, 10, 10));
    view.ensureVisible({5, 95});
    EXPECT_EQ(view.viewRect(), QRectF(0, 90, 10, 10)) << "visible already";
}

TEST(PickView, NewSizesKeepTheZoomAndCentre)
{
    quillet::PickView view = viewOf({1000, 1000}, {500, 500});
    view.setZoom(4, {250, 250});
    view.setSizes({1000, 1000}, {400, 300});
    EXPECT_EQ(view.zoom(), 4.0);
    EXPECT_NEAR(view.viewRect().center().x(), 500.0, 1e-9);
    EXPECT_EQ(viewOf({}, {400, 300}).column(10), std::nullopt) << "no image, no pixel";
}

} // namespace

// The picture area of kept proportions: the largest rectangle of the
// image's shape in whole widget pixels, centred.
struct AreaCase {
    QSize image;
    QSize widget;
    QRect area;
};

class KeptProportionsArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(KeptProportionsArea, IsTheLargestCentredRectangleOfTheImagesShape)
{
    const AreaCase c = GetParam();
    quillet::PickView view;
    view.setKeepProportions(true);
    view.setSizes(c.image, c.widget);
    EXPECT_EQ(view.area(), c.area);
    // At zoom 1 the area's corner pixels show what the whole-view rule
    // p = floor((2x + 1) W / 2w) gives, counted from the area's corner.
    const auto rule = [](int x, int w, int W) { return int((2 * qint64(x) + 1) * W / (2 * qint64(w))); };
    const int w = c.area.width(), h = c.area.height(), W = c.image.width(), H = c.image.height();
    EXPECT_EQ(view.imagePixelAt(QPointF(c.area.topLeft()) + QPointF(0.5, 0.5)), QPoint(rule(0, w, W), rule(0, h, H)));
    EXPECT_EQ(view.imagePixelAt(QPointF(c.area.bottomRight()) + QPointF(0.5, 0.5)),
              QPoint(rule(w - 1, w, W), rule(h - 1, h, H)));
    EXPECT_EQ(view.imageFraction(QPointF(c.area.topLeft())), QPointF(0, 0));
    EXPECT_EQ(view.widgetPosition({1.0, 1.0}), QPointF(c.area.topLeft() + QPoint(c.area.width(), c.area.height())));
    // Zoomed in as far as it goes, the margins stay.
    view.setZoom(1e9, QRectF(c.area).center());
    EXPECT_EQ(view.area(), c.area);
    EXPECT_EQ(view.column(c.area.left() - 1), std::nullopt);
    EXPECT_EQ(view.row(c.area.bottom() + 1), std::nullopt);
    EXPECT_TRUE(view.column(c.area.left()).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptProportionsArea,
    ::testing::Values(AreaCase{{16, 10}, {800, 800}, {0, 150, 800, 500}},
                      AreaCase{{10, 16}, {800, 800}, {150, 0, 500, 800}},
                      // 131 * 3 / 7 = 56.14: rounded to 56, centred 20 from the top.
                      AreaCase{{7, 3}, {131, 97}, {0, 20, 131, 56}},
                      AreaCase{{3, 7}, {131, 97}, {44, 0, 42, 97}},
                      // Thinner than one widget pixel: one pixel high.
                      AreaCase{{4096, 1}, {131, 97}, {0, 48, 131, 1}},
                      AreaCase{{5, 5}, {5, 5}, {0, 0, 5, 5}},
                      // An odd margin puts the extra pixel after the area.
                      AreaCase{{2, 1}, {10, 8}, {0, 1, 10, 5}}));

TEST(PickView, StretchedUnlessToldOtherwise)
{
    quillet::PickView view;
    view.setSizes({16, 10}, {800, 800});
    EXPECT_FALSE(view.keepProportions());
    EXPECT_EQ(view.area(), QRect(0, 0, 800, 800));
    view.setKeepProportions(true);
    view.setZoom(4, {400, 400});
    view.setKeepProportions(false);
    EXPECT_EQ(view.zoom(), 1.0) << "a new shape starts from the whole image";
    EXPECT_EQ(view.area(), QRect(0, 0, 800, 800));
}
