/*
 * Takes a picture of the screen in one of two ways, both returning either an image or a text that
 * says why there is none. One asks the window system directly; the other, built only with D-Bus,
 * asks the desktop portal. The portal answers in two parts: the reply to the call names a request
 * object, and a Response signal from that object carries the result. A local event loop waits for
 * the signal, a failed call or the deadline, whichever comes first.
 */
#include "screencapture.h"

#include <QPixmap>
#include <QScreen>

#if QUILLET_HAS_DBUS
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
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
    // Tells a real response from a wait that ended by error or deadline; code and results count
    // only once this is set.
    bool answered = false;
    uint code = 2;
    QVariantMap results;

Q_SIGNALS:
    void arrived();

public Q_SLOTS:
    void take(uint response, const QVariantMap &values)
    {
        // The first answer stands; a repeated signal must not replace the results.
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
    // A unique name of ":1.42" becomes "1_42" in the path.
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

bool subscribe(QDBusConnection &bus, const QString &path, PortalResponse &response)
{
    // Any sender: the portal answers from its unique name.
    return bus.connect(QString(), path, QString::fromLatin1(RequestInterface), QStringLiteral("Response"), &response,
                       SLOT(take(uint, QVariantMap)));
}

void unsubscribe(QDBusConnection &bus, const QString &path, PortalResponse &response)
{
    // The arguments must match those of subscribe exactly, or the connection is not found and
    // stays.
    bus.disconnect(QString(), path, QString::fromLatin1(RequestInterface), QStringLiteral("Response"), &response,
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

} // namespace

// Blocks its caller, but the nested loop keeps handling the program's other events meanwhile, so
// code elsewhere can run before this returns. The timeout bounds both the call and the whole wait.
ScreenCapture captureThroughPortal(QDBusConnection bus, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return {{}, QStringLiteral("no session bus")};

    // Random, so that two requests do not share a path, and padded to 16 hex digits: 255 would
    // give "quillet00000000000000ff".
    const QString token = QStringLiteral("quillet%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                            QLatin1Char('0'));
    // Subscribed before the call: the portal may answer before its reply
    // to the call arrives.
    PortalResponse response;
    QString path = requestPath(bus, token);
    if (!subscribe(bus, path, response))
        return {{}, QStringLiteral("cannot listen for the screenshot portal's answer")};

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(PortalService), QString::fromLatin1(PortalPath),
                                                       QString::fromLatin1(ScreenshotInterface),
                                                       QStringLiteral("Screenshot"));
    // The handle_token lets the portal build the very path subscribed to above.
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                     {QStringLiteral("interactive"), false}};
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, int(timeout.count())));

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&response, &PortalResponse::arrived, &loop, &QEventLoop::quit);
    QString failure;
    // A good reply does not end the wait, since the picture comes only with the signal. An error
    // does, because no signal will follow.
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            failure = callError(reply.error());
            loop.quit();
            return;
        }
        // Portals before version 0.9 chose the path themselves.
        const QString handle = reply.value().path();
        if (handle != path && !response.answered) {
            unsubscribe(bus, path, response);
            // The variable moves along with the subscription, so the unsubscribe after the loop
            // names the path in use.
            path = handle;
            subscribe(bus, path, response);
        }
    });
    deadline.start(timeout);
    // Quitting a loop that is not yet running has no effect, so an answer already here must skip
    // exec or it would sit until the deadline.
    if (!response.answered)
        loop.exec();
    unsubscribe(bus, path, response);

    // A response outranks a failed call. Without either, the deadline has passed, and 1500 ms is
    // reported as 1.5 s.
    if (!response.answered) {
        if (!failure.isEmpty())
            return {{}, failure};
        return {{}, QStringLiteral("no answer from the screenshot portal within %1 s").arg(double(timeout.count()) / 1000.0)};
    }
    if (response.code == 1)
        return {{}, QStringLiteral("cancelled")};
    if (response.code != 0)
        return {{}, QStringLiteral("the screenshot portal failed (response %1)").arg(response.code)};
    const QUrl uri(response.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return {{}, QStringLiteral("the portal's screenshot is no local file: %1").arg(uri.toString())};
    QImage image(uri.toLocalFile());
    if (image.isNull())
        return {{}, QStringLiteral("cannot read the portal's screenshot %1").arg(uri.toLocalFile())};
    return {image, {}};
}

#endif

} // namespace quillet

#if QUILLET_HAS_DBUS
#include "screencapture.moc"
#endif
