/*
 * Checks that fittedWindowGeometry moves and shrinks a window until it lies, frame included,
 * inside the available screen area. A table of cases runs through one loop, each failure naming
 * its case; an empty screen area is tested apart.
 */
#include "app/windowfit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char *what;
    QRect window;
    QRect available;
    QSize minimum;
    QRect expected;
};

// The frame allowed for: a border of 4 and a title of 30.
const QMargins Frame(4, 30, 4, 4);

TEST(WindowFit, TheWholeWindowLiesInsideTheScreen)
{
    // The frame takes 8 off the width and 34 off the height: 1366 x 740 leaves 1358 x 706, so 860
    // shrinks to 706. For the window off the right, x becomes 1366 - 4 - 800 = 562.
    const FitCase cases[] = {
        {"the form's size on a laptop of 1366 x 768", QRect(0, 0, 1180, 860), QRect(0, 0, 1366, 740), QSize(600, 400),
         QRect(4, 30, 1180, 706)},
        {"the form at scale 2 on 1920 x 1080 (960 x 540 logical)", QRect(0, 0, 1180, 860), QRect(0, 0, 960, 512),
         QRect(0, 0, 600, 400).size(), QRect(4, 30, 952, 478)},
        {"room enough: left as it is", QRect(100, 80, 800, 600), QRect(0, 0, 1920, 1050), QSize(600, 400),
         QRect(100, 80, 800, 600)},
        {"remembered off the right of a smaller screen", QRect(1500, 200, 800, 600), QRect(0, 0, 1366, 740), QSize(600, 400),
         QRect(562, 136, 800, 600)},
        {"a second screen to the left", QRect(-3000, -50, 800, 600), QRect(-1920, 0, 1920, 1080), QSize(600, 400),
         QRect(-1916, 30, 800, 600)},
        {"a screen smaller than the minimum: the title stays in reach", QRect(50, 50, 1180, 860), QRect(0, 0, 500, 300),
         QSize(600, 400), QRect(4, 30, 600, 400)},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(quillet::fittedWindowGeometry(c.window, c.available, c.minimum, Frame), c.expected) << c.what;
    EXPECT_EQ(quillet::fittedWindowGeometry(QRect(5, 5, 10, 10), QRect(), QSize(), Frame), QRect(5, 5, 10, 10))
        << "no screen known: nothing to fit";
}

} // namespace
