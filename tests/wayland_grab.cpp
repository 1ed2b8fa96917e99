// The real main window on a Wayland session: Grab Screen, then the picker's
// picture against the picture the session shows. Run by
// wayland_end_to_end.sh inside a headless sway session, whose background is
// the pattern given; prints what it finds and exits 0 only when every pixel
// matches.
//   wayland_grab PATTERN.png
#include "gui/window/mainwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wayland_grab PATTERN.png\n");
        return 2;
    }
    const QImage pattern = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (pattern.isNull()) {
        std::fprintf(stderr, "wayland_grab: cannot read %s\n", argv[1]);
        return 2;
    }
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000)) {
        std::printf("FAIL: the window was never shown\n");
        return 1;
    }
    window.actionGrabScreen->trigger();

    const QImage captured = window.picker->image().convertToFormat(QImage::Format_RGB32);
    if (captured.isNull()) {
        std::printf("FAIL: no capture: %s\n", qPrintable(window.statusBar()->currentMessage()));
        return 1;
    }
    if (captured.size() != pattern.size()) {
        std::printf("FAIL: the capture is %d x %d, the screen %d x %d\n", captured.width(), captured.height(),
                    pattern.width(), pattern.height());
        return 1;
    }
    int differing = 0;
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            differing += captured.pixel(x, y) != pattern.pixel(x, y);
    std::printf("capture %d x %d, %d of %d pixels differ from the screen\n", captured.width(), captured.height(),
                differing, pattern.width() * pattern.height());
    return differing == 0 ? 0 : 1;
}
