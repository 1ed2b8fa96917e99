// quillet --pick on a Wayland session, from inside: the pick command as the
// program runs it (the desktop portal's screenshot, a frozen screen on each
// output, the colours printed), driven by this program with events sent to
// the overlays, since a headless sway session has no input devices that
// swaymsg's pointer commands could move. Run by wayland_end_to_end.sh, which
// gives what each output shows as the truth:
//   wayland_pick OUTPUT=PICTURE.png|- [OUTPUT=PICTURE.png|- ...]
// Prints what it finds and exits 0 only when every output is frozen whole
// under an overlay of its own, at its device pixels, and every pick on an
// output given a picture is its pixel at the device position clicked. An
// output given "-" is frozen and shown but not checked pixel for pixel: on
// a desktop of mixed scales the portal's one picture has it resampled.
#include "app/pickoverlaylayout.h"
#include "gui/screenpick/pickcommand.h"
#include "gui/screenpick/screenpickoverlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <cstdio>

namespace {

void click(QWidget &widget, QPointF position, Qt::KeyboardModifiers modifiers)
{
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, widget.mapToGlobal(position), button,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
        QApplication::sendEvent(&widget, &event);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brannock"));
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QHash<QString, QImage> truth;
    for (int k = 1; k < argc; ++k) {
        const QString argument = QString::fromLocal8Bit(argv[k]);
        const qsizetype equals = argument.indexOf(u'=');
        const bool unchecked = argument.mid(equals + 1) == QStringLiteral("-");
        const QImage picture = unchecked ? QImage() : QImage(argument.mid(equals + 1)).convertToFormat(QImage::Format_RGB32);
        if (equals < 0 || (!unchecked && picture.isNull())) {
            std::fprintf(stderr, "usage: wayland_pick OUTPUT=PICTURE.png ...\n");
            return 2;
        }
        truth.insert(argument.left(equals), picture);
    }
    std::printf("platform: %s, %lld screens\n", qPrintable(QGuiApplication::platformName()),
                static_cast<long long>(QGuiApplication::screens().size()));

    // What is clicked on each screen, and what its pixel must print.
    QStringList expected;
    QString out;
    QString err;
    quillet::PickOptions options;
    options.sampleSize = 1;
    options.decimals = 2;
    quillet::PickCommand command(options, {[&](const QString &text) { out += text; }, [&](const QString &text) { err += text; }});
    bool ready = true;
    const int status = command.run([&](quillet::ScreenPick &pick) {
        const auto &overlays = pick.overlays();
        for (std::size_t k = 0; k < overlays.size(); ++k) {
            quillet::ScreenPickOverlay &overlay = *overlays[k];
            const QString name = overlay.pickedScreen()->name();
            const double ratio = overlay.devicePixelRatioF();
            if (!QTest::qWaitForWindowExposed(&overlay, 20000)) {
                std::printf("FAIL: the frozen screen on %s was never shown\n", qPrintable(name));
                ready = false;
                continue;
            }
            if (!truth.contains(name)) {
                std::printf("FAIL: an output %s that the test does not know\n", qPrintable(name));
                ready = false;
                continue;
            }
            const QImage &picture = truth.value(name);
            const QRect screen = overlay.pickedScreen()->geometry();
            std::printf("%s: scale %g, %d x %d logical at %d, %d; the overlay %d x %d at %d, %d, its picture %d x %d\n",
                        qPrintable(name), ratio, screen.width(), screen.height(), screen.x(), screen.y(),
                        overlay.width(), overlay.height(), overlay.geometry().x(), overlay.geometry().y(),
                        overlay.picture().width(), overlay.picture().height());
            if (overlay.geometry() != screen || overlay.picture().size() != (QSizeF(screen.size()) * ratio).toSize()
                || (!picture.isNull() && overlay.picture().size() != picture.size())) {
                std::printf("FAIL: %s is not frozen whole at its device pixels\n", qPrintable(name));
                ready = false;
                continue;
            }
            if (picture.isNull())
                continue;
            const int w = picture.width();
            const int h = picture.height();
            const QPoint points[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2 + 1, h / 3 + 1}};
            for (const QPoint point : points) {
                expected << QColor(picture.pixel(point)).name();
                click(overlay, quillet::logicalPositionOf(point, ratio), Qt::ControlModifier);
            }
        }
        pick.cancel();
    });
    std::printf("status %d\n%s%s", status, qPrintable(out), qPrintable(err));
    if (!ready)
        return 1;
    const QString want = expected.join(u'\n') + u'\n';
    if (expected.isEmpty() || status != quillet::PickedStatus || out != want) {
        std::printf("FAIL: expected\n%s", qPrintable(want));
        return 1;
    }
    std::printf("%lld picks, each the pixel clicked\n", static_cast<long long>(expected.size()));
    return 0;
}
