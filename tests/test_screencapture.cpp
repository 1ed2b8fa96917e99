#include "intake/screencapture.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A session bus of the test's own: a dbus-daemon that knows no services, so
// that nothing is started on demand, and the test's stand-in is the only
// portal there is.
class PrivateBus
{
public:
    PrivateBus()
    {
        const QString config = _directory.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=" + _directory.path().toUtf8()
                   + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        _daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                      QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (_daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        _daemon.kill();
        _daemon.waitForFinished();
    }

    // A connection of its own, under a name of its own.
    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(address, name); }

    QString address;

private:
    QTemporaryDir _directory;
    QProcess _daemon;
};

// What the stand-in portal answers to Screenshot.
struct Answer {
    bool answers = true;
    uint response = 0;
    QString uri;
};

// Another program on the bus that answers on the caller's request path
// before the portal does, with a picture of its own.
struct Impostor {
    QDBusConnection bus;
    QString uri;
};

// org.freedesktop.portal.Screenshot as the real portal speaks it: the
// Response signal goes out on the request path the caller's token names,
// and here before the method returns, so only a caller that listened first
// hears it.
class StandInPortal : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    StandInPortal(QObject *parent, QDBusConnection bus, Answer answer, std::optional<Impostor> impostor = {})
        : QDBusAbstractAdaptor(parent)
        , _bus(bus)
        , _answer(answer)
        , _impostor(std::move(impostor))
    {
    }

    int calls = 0;
    QVariantMap options;
    // What PickColor answers as the colour: three doubles, or anything.
    QVariant color;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &given, const QDBusMessage &message)
    {
        ++calls;
        options = given;
        QString sender = message.service();
        sender.remove(0, 1).replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, given.value(QStringLiteral("handle_token")).toString());
        if (_impostor) {
            _impostor->bus.send(response(path, 0, _impostor->uri));
            // The portal's own answer comes a while later.
            QTimer::singleShot(300, this, [this, path] { _bus.send(response(path, _answer.response, _answer.uri)); });
        } else if (_answer.answers) {
            _bus.send(response(path, _answer.response, _answer.uri));
        }
        return QDBusObjectPath(path);
    }

    QDBusObjectPath PickColor(const QString &, const QVariantMap &given, const QDBusMessage &message)
    {
        ++calls;
        QString sender = message.service();
        sender.remove(0, 1).replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, given.value(QStringLiteral("handle_token")).toString());
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        QVariantMap results;
        if (color.isValid())
            results.insert(QStringLiteral("color"), color);
        signal << _answer.response << results;
        _bus.send(signal);
        return QDBusObjectPath(path);
    }

private:
    static QDBusMessage response(const QString &path, uint code, const QString &uri)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        QVariantMap results;
        if (!uri.isEmpty())
            results.insert(QStringLiteral("uri"), uri);
        signal << code << results;
        return signal;
    }

    QDBusConnection _bus;
    Answer _answer;
    std::optional<Impostor> _impostor;
};

class PortalClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(portalSide.isConnected());
        ASSERT_TRUE(client.isConnected());
        picture = QImage(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                picture.setPixelColor(x, y, QColor(x * 30, y * 50, 200));
        ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("screenshot.png"))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(files.filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }

    // Puts the stand-in on the bus under the portal's name.
    StandInPortal *serve(Answer answer, std::optional<Impostor> impostor = {})
    {
        auto *object = new QObject(&owner);
        auto *portal = new StandInPortal(object, portalSide, answer, std::move(impostor));
        EXPECT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), object));
        EXPECT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        return portal;
    }

    QString fileUri() const { return QUrl::fromLocalFile(files.filePath(QStringLiteral("screenshot.png"))).toString(); }

    PrivateBus bus;
    QDBusConnection portalSide = bus.connect(QStringLiteral("portal"));
    QDBusConnection client = bus.connect(QStringLiteral("client"));
    QObject owner;
    QTemporaryDir files;
    QImage picture;
};

TEST_F(PortalClient, TheScreenshotFileIsTheImage)
{
    StandInPortal *portal = serve({true, 0, fileUri()});
    const quillet::ScreenCapture capture = quillet::captureThroughPortal(client, 5s);
    EXPECT_EQ(capture.error, QString());
    EXPECT_EQ(capture.image.convertToFormat(QImage::Format_RGB32), picture) << "heard although it came first";
    EXPECT_EQ(portal->calls, 1);
    EXPECT_EQ(portal->options.value(QStringLiteral("interactive")), QVariant(false));
    EXPECT_TRUE(QFile::exists(files.filePath(QStringLiteral("screenshot.png")))) << "the portal's file stays";
}

// Only the portal's answer counts, not the first on the request's path.
TEST_F(PortalClient, AnAnswerFromAnotherConnectionIsNotHeard)
{
    QImage other(3, 3, QImage::Format_RGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(files.filePath(QStringLiteral("other.png"))));
    const QDBusConnection impostor = bus.connect(QStringLiteral("impostor"));
    ASSERT_TRUE(impostor.isConnected());
    serve({true, 0, fileUri()},
          Impostor{impostor, QUrl::fromLocalFile(files.filePath(QStringLiteral("other.png"))).toString()});
    const quillet::ScreenCapture capture = quillet::captureThroughPortal(client, 5s);
    EXPECT_EQ(capture.error, QString());
    EXPECT_EQ(capture.image.convertToFormat(QImage::Format_RGB32), picture) << "the portal's picture";
}

// A FIFO where the file should be: refused at once. Should the open block
// after all, a writer comes after a while, so that the test fails rather
// than hangs.
TEST_F(PortalClient, AFifoForTheFileIsRefusedWithoutBlocking)
{
    const QByteArray fifo = QFile::encodeName(files.filePath(QStringLiteral("fifo.png")));
    std::atomic<bool> done = false;
    std::thread unblock([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(50ms);
        if (!done) {
            const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    });
    serve({true, 0, QUrl::fromLocalFile(QString::fromLocal8Bit(fifo)).toString()});
    const quillet::ScreenCapture capture = quillet::captureThroughPortal(client, 5s);
    done = true;
    unblock.join();
    EXPECT_TRUE(capture.image.isNull());
    EXPECT_TRUE(capture.error.endsWith(QStringLiteral("fifo.png: it is no regular file"))) << capture.error.toStdString();
}

TEST_F(PortalClient, EveryCaptureHasATokenOfItsOwn)
{
    StandInPortal *portal = serve({true, 0, fileUri()});
    quillet::captureThroughPortal(client, 5s);
    const QString first = portal->options.value(QStringLiteral("handle_token")).toString();
    quillet::captureThroughPortal(client, 5s);
    const QString second = portal->options.value(QStringLiteral("handle_token")).toString();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
}

struct RefusalCase {
    const char *what;
    Answer answer;
    const char *error; // the start of the error

    friend void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.what; }
};

class PortalRefusals : public PortalClient, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PortalRefusals, GiveAnErrorAndNoImage)
{
    RefusalCase c = GetParam();
    c.answer.uri.replace(QStringLiteral("{dir}"), files.path());
    serve(c.answer);
    QElapsedTimer clock;
    clock.start();
    const quillet::ScreenCapture capture = quillet::captureThroughPortal(client, 300ms);
    EXPECT_TRUE(capture.image.isNull()) << c.what;
    EXPECT_TRUE(capture.error.startsWith(QString::fromUtf8(c.error))) << c.what << ": " << capture.error.toStdString();
    EXPECT_LT(clock.elapsed(), 5000) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortalRefusals,
    ::testing::Values(RefusalCase{"cancelled", {true, 1, {}}, "cancelled"},
                      RefusalCase{"another failure", {true, 2, {}}, "the screenshot portal failed (response 2)"},
                      RefusalCase{"no answer", {false, 0, {}}, "no answer from the screenshot portal within 0.3 s"},
                      RefusalCase{"not a file URL", {true, 0, QStringLiteral("https://127.0.0.1/s.png")},
                                  "the portal's screenshot is no local file"},
                      RefusalCase{"a missing file", {true, 0, QStringLiteral("file://{dir}/missing.png")},
                                  "cannot read the portal's screenshot"},
                      RefusalCase{"a directory", {true, 0, QStringLiteral("file://{dir}")},
                                  "cannot read the portal's screenshot"}));

// Run on X11 at a scale factor of 2 (see CMakeLists.txt): the picture has
// the screen's device pixels, twice its logical size.
TEST(ScreenGrab, TakesTheWholeScreenInDevicePixels)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->devicePixelRatio(), 2.0) << "run this test with QT_SCALE_FACTOR=2";
    const quillet::ScreenCapture capture = quillet::captureScreen(screen);
    EXPECT_EQ(capture.error, QString());
    EXPECT_EQ(capture.image.size(), screen->geometry().size() * 2);
}

TEST_F(PortalClient, NoPortalOnTheBusFailsAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    const quillet::ScreenCapture capture = quillet::captureThroughPortal(client, 10s);
    EXPECT_TRUE(capture.image.isNull());
    EXPECT_EQ(capture.error, QStringLiteral("no screenshot portal on the session bus"));
    EXPECT_LT(clock.elapsed(), 5000) << "not after the timeout";
}

} // namespace

#include "test_screencapture.moc"

namespace {

QVariant threeDoubles(double r, double g, double b)
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << r << g << b;
    argument.endStructure();
    return QVariant::fromValue(argument);
}

} // namespace

// Where there is no screenshot, the desktop's own picker: its colour in
// 0..1, a cancel told apart from a failure, and a colour that is no
// colour refused.
TEST_F(PortalClient, TheDesktopsPickerGivesItsColour)
{
    serve({true, 0, {}})->color = threeDoubles(1.0, 0.5, 0.25);
    const quillet::PortalColor picked = quillet::pickColorThroughPortal(client, 5s);
    ASSERT_TRUE(picked.color) << picked.error.toStdString();
    // At 16 bits a channel, as every fraction a QColor holds.
    EXPECT_EQ(*picked.color, QColor::fromRgbF(1.0f, 0.5f, 0.25f));
    EXPECT_FALSE(picked.cancelled);
}

TEST_F(PortalClient, TheDesktopsPickerCancelledOrWrong)
{
    serve({true, 1, {}});
    const quillet::PortalColor cancelled = quillet::pickColorThroughPortal(client, 5s);
    EXPECT_FALSE(cancelled.color);
    EXPECT_TRUE(cancelled.cancelled);
}

TEST_F(PortalClient, TheDesktopsPickerOutsideTheRangeIsRefused)
{
    serve({true, 0, {}})->color = threeDoubles(1.5, 0.0, 0.0);
    const quillet::PortalColor wrong = quillet::pickColorThroughPortal(client, 5s);
    EXPECT_FALSE(wrong.color);
    EXPECT_FALSE(wrong.cancelled);
    EXPECT_NE(wrong.error.indexOf(QStringLiteral("outside 0..1")), -1) << wrong.error.toStdString();
}

TEST_F(PortalClient, NoPortalForTheDesktopsPickerFailsAtOnce)
{
    const quillet::PortalColor none = quillet::pickColorThroughPortal(client, 60s);
    EXPECT_FALSE(none.color);
    EXPECT_FALSE(none.cancelled);
    EXPECT_EQ(none.error, QStringLiteral("no screenshot portal on the session bus"));
}

// A picture of the whole desktop cut into its screens: each at its own
// device pixels, the one at scale 1 taken from a picture at the larger
// scale one pixel in two.
TEST(DesktopPicture, IsCutIntoItsScreens)
{
    // Two screens side by side, 4 x 3 and 2 x 3 logical pixels, the
    // picture at scale 2: the second screen's pixels in it are blocks of
    // 2 x 2.
    QImage desktop(12, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            desktop.setPixel(x, y, x < 8 ? qRgb(x * 20, y * 40, 7) : qRgb(x / 2 * 20, y / 2 * 40, 99));
    const QRect area(0, 0, 6, 3);
    const QImage left = quillet::screenPartOf(desktop, area, QRect(0, 0, 4, 3), 2.0);
    ASSERT_EQ(left.size(), QSize(8, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(left.pixel(x, y), desktop.pixel(x, y)) << x << "," << y;
    const QImage right = quillet::screenPartOf(desktop, area, QRect(4, 0, 2, 3), 1.0);
    ASSERT_EQ(right.size(), QSize(2, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(right.pixel(x, y), desktop.pixel(8 + 2 * x, 2 * y)) << x << "," << y;
    EXPECT_TRUE(quillet::screenPartOf(QImage(), area, QRect(0, 0, 4, 3), 1.0).isNull());
}
