#include "intake/screencapture.h"

#include "intake/imagelimit.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cmath>

#if QUILLET_HAS_DBUS
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#endif

namespace quillet {

ScreenCapture captureScreen(QScreen *screen)
{
    if (!screen)
        return {{}, QStringLiteral("no screen")};
    // Window 0: the whole screen, in device pixels.
    QImage image = screen->grabWindow(0).toImage();
    if (image.isNull())
        return {{}, QStringLiteral("the window system gave no picture of the screen")};
    return {image, {}};
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

#if QUILLET_HAS_DBUS

namespace {

constexpr auto PortalService = "org.freedesktop.portal.Desktop";
constexpr auto PortalPath = "/org/freedesktop/portal/desktop";
constexpr auto ScreenshotInterface = "org.freedesktop.portal.Screenshot";
constexpr auto RequestInterface = "org.freedesktop.portal.Request";

// The portal's answer: the Response signal of the request object.
class PortalResponse : public QObject
{
    Q_OBJECT

public:
    bool answered = false;
    uint code = 2;
    QVariantMap results;

Q_SIGNALS:
    void arrived();

public Q_SLOTS:
    void take(uint response, const QVariantMap &values)
    {
        if (answered)
            return;
        answered = true;
        code = response;
        results = values;
        Q_EMIT arrived();
    }
};

// The object path at which the portal creates the request for this token:
// the caller's unique name without its ":" and with "." as "_".
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

bool subscribe(QDBusConnection &bus, const QString &path, PortalResponse &response)
{
    // From the portal alone: Qt follows the well-known name to the unique
    // name that owns it, so another connection that answers on the same
    // path first is not heard.
    return bus.connect(QString::fromLatin1(PortalService), path, QString::fromLatin1(RequestInterface), QStringLiteral("Response"), &response,
                       SLOT(take(uint, QVariantMap)));
}

void unsubscribe(QDBusConnection &bus, const QString &path, PortalResponse &response)
{
    bus.disconnect(QString::fromLatin1(PortalService), path, QString::fromLatin1(RequestInterface), QStringLiteral("Response"), &response,
                   SLOT(take(uint, QVariantMap)));
}

QString callError(const QDBusError &error)
{
    if (error.type() == QDBusError::ServiceUnknown)
        return QStringLiteral("no screenshot portal on the session bus");
    if (error.type() == QDBusError::UnknownInterface || error.type() == QDBusError::UnknownMethod
        || error.type() == QDBusError::UnknownObject)
        return QStringLiteral("the desktop portal on the session bus takes no screenshots");
    return QStringLiteral("the screenshot portal refused: %1").arg(error.message());
}

// The bytes of the portal's screenshot file. Opened without blocking and
// checked on the descriptor to be a regular file: a FIFO or a device at that
// path would otherwise block the open, or the read, for ever.
QByteArray readRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        throw std::runtime_error(std::strerror(errno));
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw std::runtime_error(std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw std::runtime_error("it is no regular file");
    if (status.st_size > LargestOpenedImageBytes)
        throw std::runtime_error("it is over " + std::to_string(LargestOpenedImageBytes >> 20) + " MiB");
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error(std::strerror(errno));
        if (got == 0)
            break;
        if (bytes.size() + got > LargestOpenedImageBytes)
            throw std::runtime_error("it is over " + std::to_string(LargestOpenedImageBytes >> 20) + " MiB");
        bytes.append(buffer, got);
    }
    return bytes;
}

// One request to the desktop portal's Screenshot interface (Screenshot,
// PickColor), its Response awaited in a local event loop: subscribed to
// before the call, as the portal requires, and heard only from the
// portal's own connection.
struct PortalAnswer {
    bool answered = false;
    uint code = 2;
    QVariantMap results;
    QString failure;
};

PortalAnswer askPortal(QDBusConnection &bus, const QString &method, QVariantMap options, std::chrono::milliseconds timeout)
{
    PortalAnswer answer;
    const QString token = QStringLiteral("quillet%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                            QLatin1Char('0'));
    // Subscribed before the call: the portal may answer before its reply
    // to the call arrives.
    PortalResponse response;
    QString path = requestPath(bus, token);
    if (!subscribe(bus, path, response)) {
        answer.failure = QStringLiteral("cannot listen for the screenshot portal's answer");
        return answer;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(PortalService), QString::fromLatin1(PortalPath),
                                                       QString::fromLatin1(ScreenshotInterface), method);
    options.insert(QStringLiteral("handle_token"), token);
    call << QString() << options;
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, int(timeout.count())));

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&response, &PortalResponse::arrived, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            answer.failure = callError(reply.error());
            loop.quit();
            return;
        }
        // Portals before version 0.9 chose the path themselves.
        const QString handle = reply.value().path();
        if (handle != path && !response.answered) {
            unsubscribe(bus, path, response);
            path = handle;
            subscribe(bus, path, response);
        }
    });
    deadline.start(timeout);
    if (!response.answered)
        loop.exec();
    unsubscribe(bus, path, response);

    answer.answered = response.answered;
    answer.code = response.code;
    answer.results = response.results;
    if (!answer.answered && answer.failure.isEmpty())
        answer.failure =
            QStringLiteral("no answer from the screenshot portal within %1 s").arg(double(timeout.count()) / 1000.0);
    return answer;
}

} // namespace

ScreenCapture captureThroughPortal(QDBusConnection bus, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return {{}, QStringLiteral("no session bus")};
    const PortalAnswer answer = askPortal(bus, QStringLiteral("Screenshot"), {{QStringLiteral("interactive"), false}}, timeout);
    if (!answer.answered)
        return {{}, answer.failure};
    if (answer.code == 1)
        return {{}, QStringLiteral("cancelled")};
    if (answer.code != 0)
        return {{}, QStringLiteral("the screenshot portal failed (response %1)").arg(answer.code)};
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return {{}, QStringLiteral("the portal's screenshot is no local file: %1").arg(uri.toString())};
    // Decoded as a file the user opens, under the same limit, and only in
    // a format whose decoding time is bounded.
    QImage image;
    try {
        image = decodeUntrustedImage(readRegularFile(uri.toLocalFile()), LargestOpenedImageBytes);
    } catch (const std::exception &error) {
        return {{}, QStringLiteral("cannot read the portal's screenshot %1: %2")
                        .arg(uri.toLocalFile(), QString::fromLocal8Bit(error.what()))};
    }
    if (image.isNull())
        return {{}, QStringLiteral("cannot read the portal's screenshot %1: no image").arg(uri.toLocalFile())};
    return {image, {}};
}

PortalColor pickColorThroughPortal(QDBusConnection bus, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return {{}, false, QStringLiteral("no session bus")};
    const PortalAnswer answer = askPortal(bus, QStringLiteral("PickColor"), {}, timeout);
    if (!answer.answered)
        return {{}, false, answer.failure};
    if (answer.code == 1)
        return {{}, true, QStringLiteral("cancelled")};
    if (answer.code != 0)
        return {{}, false, QStringLiteral("the desktop's colour picker failed (response %1)").arg(answer.code)};
    // "color": a structure of three doubles, 0..1.
    const QVariant color = answer.results.value(QStringLiteral("color"));
    if (!color.canConvert<QDBusArgument>())
        return {{}, false, QStringLiteral("the desktop's colour picker gave no colour")};
    const QDBusArgument argument = color.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return {{}, false, QStringLiteral("the desktop's colour picker gave no colour")};
    double red = 0.0, green = 0.0, blue = 0.0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const auto inRange = [](double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; };
    if (!inRange(red) || !inRange(green) || !inRange(blue))
        return {{}, false, QStringLiteral("the desktop's colour picker gave a colour outside 0..1")};
    return {QColor::fromRgbF(float(red), float(green), float(blue)), false, {}};
}

#endif

QImage screenPartOf(const QImage &desktop, const QRect &desktopArea, const QRect &screenArea, qreal devicePixelRatio)
{
    if (desktop.isNull() || desktopArea.isEmpty() || screenArea.isEmpty())
        return {};
    // The picture covers the desktop's logical area at one scale, the
    // largest screen's where screens differ.
    const double scale = double(desktop.width()) / desktopArea.width();
    const QRect part(QPoint(qRound((screenArea.left() - desktopArea.left()) * scale),
                            qRound((screenArea.top() - desktopArea.top()) * scale)),
                     QSize(qRound(screenArea.width() * scale), qRound(screenArea.height() * scale)));
    QImage image = desktop.copy(part);
    // At the screen's own density: device pixels one for one.
    const QSize device(qRound(screenArea.width() * devicePixelRatio), qRound(screenArea.height() * devicePixelRatio));
    if (image.size() != device)
        image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
}

} // namespace quillet

#if QUILLET_HAS_DBUS
#include "screencapture.moc"
#endif
