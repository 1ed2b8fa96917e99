/*
 * Drives a PickableColorLabel through its ways of taking in a picture: HTML, encoded bytes, MIME
 * data, and drag and drop events. The base fixture first gives the picker a known picture, runs
 * one intake at a time with stdout and stderr captured, and hands back the picture and both texts
 * as an Outcome. A success has to be silent, while a failure has to print its fixed line, say why
 * on stderr and leave the picture alone. Downloads go to servers started by the tests on the local
 * machine or to functions set in place of the downloader.
 */
#include "gui/picker/pickablecolorlabel.h"

#include "intake/download.h"
#include "foreignmimedata.h"
#include "hostilehtml.h"
#include "intake/jpegscans.h"
#include "testimages.h"
#include "testserver.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Compared with the whole of stdout, line break included, so printing anything more during a
// failed HTML intake fails the tests as well.
const std::string HtmlLine = "Attempted to load unsupported html.\n";

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Puts the PNG prefix before whatever bytes it gets; the test of JPEG scans uses it for a JPEG.
QString inlinePng(const QByteArray &bytes)
{
    return QStringLiteral("data:image/png;base64,") + base64(bytes);
}

// What the picker shows and what it wrote while it took something in.
struct Outcome {
    QImage image;
    std::string out;
    std::string err;
};

// The picker lives for one test and keeps its picture from one intake to the next, so within a
// test the order of the intakes matters.
class ImageIntakeTest : public ::testing::Test
{
protected:
    ImageIntakeTest()
    {
        // A new QImage has uninitialized pixels, so it is filled before it is shown and compared.
        // Its 7 x 7 size also differs from the sizes the table of HTML cases expects, so a picture
        // that was replaced is noticed.
        before = QImage(7, 7, QImage::Format_RGB32);
        before.fill(Qt::magenta);
        picker.setImage(before);
    }

    // Runs one intake and collects its effects, which must be complete when the call returns, as
    // nothing waits for later events. The intake must not throw or call run itself: both streams
    // would still be captured, and gtest aborts when a second capture of the same stream begins.
    template <typename Intake>
    Outcome run(Intake intake)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        intake();
        Outcome outcome;
        outcome.out = ::testing::internal::GetCapturedStdout();
        outcome.err = ::testing::internal::GetCapturedStderr();
        outcome.image = picker.image();
        return outcome;
    }

    Outcome loadHtml(const QString &html)
    {
        return run([&] { picker.loadFromHTML(html); });
    }

    // Fits HTML failures only, because of the line it expects, and only as long as no earlier
    // intake in the test has replaced the first picture.
    void expectFailure(const Outcome &outcome, const std::string &what)
    {
        EXPECT_EQ(outcome.out, HtmlLine) << what;
        EXPECT_FALSE(outcome.err.empty()) << what << ": a report of what failed";
        EXPECT_EQ(outcome.image, before) << what << ": the picture stays";
    }

    // Says nothing about the picture, since silence goes with a new picture as well as with HTML
    // that has none. The caller checks which of the two it was.
    void expectSilent(const Outcome &outcome, const std::string &what)
    {
        EXPECT_EQ(outcome.out, "") << what;
        EXPECT_EQ(outcome.err, "") << what;
    }

    PickableColorLabel picker;
    QImage before;
};

// How one piece of HTML ends. "{server}" stands for the test server's
// address, "{png}" for the Base64 of a 3 x 2 PNG.
struct HtmlCase {
    const char *what;
    const char *html;
    // Failure and NoPicture are checked alike. They tell the reader where a case ends: Failure
    // when the src yields no data, NoPicture when data arrived but could not be shown as a
    // picture.
    enum { Unchanged, Failure, NoPicture, Shown } outcome;
    // Read for Shown only, so other rows leave it out. A Shown row without it would expect the
    // invalid size -1 x -1 and fail.
    QSize size = {};
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in next to the one from ImageIntakeTest.
class HtmlIntake : public ImageIntakeTest, public ::testing::WithParamInterface<HtmlCase>
{
protected:
    // Made once and shared by all cases. The 3 x 2 and 5 x 4 sizes tell in the table which of the
    // two was decoded.
    static inline const QByteArray Png = pngBytes(3, 2);
    static inline const QByteArray Jpeg = encodedImage("JPEG", 5, 4);

    // The pictures differ in size, so the size shown also proves which path was requested. Paths
    // are listed as they arrive in the request: the src " {server}/odd name?a=x|y&b={1}\n" has to
    // lose its outer white space and have its space, bar and braces percent-encoded to reach the
    // third one.
    HtmlIntake()
        : server({{"/picture.png", TestServer::ok("image/png", Png)},
                  {"/query?a=1&b=2", TestServer::ok("image/png", pngBytes(4, 4))},
                  {"/odd%20name?a=x%7Cy&b=%7B1%7D", TestServer::ok("image/png", pngBytes(2, 5))},
                  {"/missing", TestServer::status(404, "Not Found", "text/html", "<html><body>gone</body></html>")}})
    {
    }

    // Fills in the placeholders when the test runs, as the table is built before there is a server
    // with an address. The closing brace is part of each name, so {png} does not match within
    // {png-lines}, and Base64 has no braces that a later replacement could find. Other braces,
    // such as {1}, are left alone.
    QString expand(const char *html) const
    {
        const QString png = base64(Png);
        // The same PNG broken into lines of 16, as mail and editors do.
        QString lines;
        // mid stops at the end of the text, so the last line may be shorter: 20 characters would
        // give lines of 16 and 4.
        for (int i = 0; i < png.size(); i += 16)
            lines += png.mid(i, 16) + QStringLiteral("\r\n");
        return QString::fromUtf8(html)
            .replace(QStringLiteral("{server}"), QString::fromStdString(server.url("")))
            .replace(QStringLiteral("{png}"), png)
            .replace(QStringLiteral("{png-lines}"), lines)
            .replace(QStringLiteral("{png-half}"), png.left(png.size() / 2))
            .replace(QStringLiteral("{png-rest}"), png.mid(png.size() / 2))
            .replace(QStringLiteral("{png-unpadded}"), png.left(png.indexOf(u'=')))
            .replace(QStringLiteral("{jpeg}"), base64(Jpeg));
    }

    TestServer server;
};

TEST_P(HtmlIntake, EndsAsExpected)
{
    const HtmlCase c = GetParam();
    const Outcome outcome = loadHtml(expand(c.html));
    switch (c.outcome) {
    case HtmlCase::Unchanged:
        // HTML without an img is not an error, so it prints nothing and changes nothing.
        expectSilent(outcome, c.what);
        EXPECT_EQ(outcome.image, before) << c.what;
        break;
    case HtmlCase::Failure:
        expectFailure(outcome, c.what);
        break;
    case HtmlCase::NoPicture:
        // Data that is no picture, an error page included, is a failure:
        // the picture stays.
        expectFailure(outcome, c.what);
        break;
    case HtmlCase::Shown:
        expectSilent(outcome, c.what);
        EXPECT_EQ(outcome.image.size(), c.size) << c.what;
        break;
    }
}

// An img without src fails even though the next img could be shown: the search does not move on.
// The prefix counts only in its exact spelling, so image/jpeg or DATA: is treated as a URL to
// download and fails there, while a JPEG behind the PNG prefix is shown because the content
// decides the format. The unpadded case depends on the length of the PNG: the added A leaves an
// incomplete group of four if the padding was two characters or none, but would complete it if the
// padding was one.
INSTANTIATE_TEST_SUITE_P(
    Table, HtmlIntake,
    ::testing::Values(
        HtmlCase{"no img", "<p>no picture here</p>", HtmlCase::Unchanged},
        HtmlCase{"inline PNG", "<img src=\"data:image/png;base64,{png}\">", HtmlCase::Shown, {3, 2}},
        HtmlCase{"upper-case names", "<P><IMG ALT=x SRC=\"data:image/png;base64,{png}\"></P>", HtmlCase::Shown, {3, 2}},
        HtmlCase{"Base64 in lines", "<img src=\"data:image/png;base64,{png-lines}\">", HtmlCase::Shown, {3, 2}},
        HtmlCase{"every prefix is removed", "<img src=\"data:image/png;base64,{png-half}data:image/png;base64,{png-rest}\">",
                 HtmlCase::Shown, {3, 2}},
        HtmlCase{"a JPEG behind the PNG prefix", "<img src=\"data:image/png;base64,{jpeg}\">", HtmlCase::Shown, {5, 4}},
        HtmlCase{"prefix and nothing else", "<img src=\"data:image/png;base64,\">", HtmlCase::NoPicture},
        HtmlCase{"Base64 that is no image", "<img src=\"data:image/png;base64,UXVpbGxldA==\">", HtmlCase::NoPicture},
        HtmlCase{"unpadded Base64", "<img src=\"data:image/png;base64,{png-unpadded}A\">", HtmlCase::Failure},
        HtmlCase{"first img without src", "<img alt=\"none\"><img src=\"data:image/png;base64,{png}\">",
                 HtmlCase::Failure},
        HtmlCase{"inline JPEG media type", "<img src=\"data:image/jpeg;base64,{jpeg}\">", HtmlCase::Failure},
        HtmlCase{"prefix in another case", "<img src=\"DATA:image/png;base64,{png}\">", HtmlCase::Failure},
        HtmlCase{"relative src", "<img src=\"picture.png\">", HtmlCase::Failure},
        HtmlCase{"empty src", "<img src=\"\">", HtmlCase::Failure},
        HtmlCase{"file URL", "<img src=\"file:///etc/hostname\">", HtmlCase::Failure},
        HtmlCase{"ftp URL", "<img src=\"ftp://127.0.0.1/picture.png\">", HtmlCase::Failure},
        HtmlCase{"downloaded PNG", "<img src=\"{server}/picture.png\">", HtmlCase::Shown, {3, 2}},
        HtmlCase{"&amp; in the URL", "<img src=\"{server}/query?a=1&amp;b=2\">", HtmlCase::Shown, {4, 4}},
        HtmlCase{"404 page", "<img src=\"{server}/missing\">", HtmlCase::NoPicture},
        HtmlCase{"a URL as browsers take it", "<img src=\" {server}/odd name?a=x|y&b={1}\n\">", HtmlCase::Shown,
                 {2, 5}}));

// HTML that once froze the window for minutes or crashed it, from a web
// page through the clipboard: the image behind it shows.
TEST_F(ImageIntakeTest, HostileHtmlStillShowsItsImage)
{
    const std::string image = "<img src=\"" + inlinePng(pngBytes(3, 4)).toStdString() + "\">";
    for (const std::string &shape : {hostilehtml::nestedDivs(1 << 20), hostilehtml::nestedFormatting(1 << 20)}) {
        // The shape's own image has no src that could be loaded, so everything from the last <img
        // on is replaced with an inline PNG of 3 x 4.
        const std::string html = shape.substr(0, shape.rfind("<img")) + image;
        const Outcome outcome = loadHtml(QString::fromStdString(html));
        // Messages quote only the first 24 characters, enough to tell the shapes apart without
        // printing a megabyte.
        expectSilent(outcome, html.substr(0, 24));
        EXPECT_EQ(outcome.image.size(), QSize(3, 4)) << html.substr(0, 24);
    }
}

// A report quotes the page's URL: escape sequences in it must not reach the
// terminal, and a URL of megabytes must not become a line of megabytes.
TEST_F(ImageIntakeTest, ReportsAreSafeForTheTerminal)
{
    // Character references reach control characters that the HTML itself
    // could not carry.
    const QString hostile = QStringLiteral("picture&#x1b;[31m&#27;]0;title&#7;.png") + QString(7 << 20, u'x');
    // The hexadecimal 1b and the decimal 27 both stand for the escape character and 7 for the
    // bell, so once the references are resolved the src holds the raw characters. The 7 << 20
    // letters behind them add 7340032 characters.
    const Outcome outcome = loadHtml(QStringLiteral("<img src=\"%1\">").arg(hostile));
    expectFailure(outcome, "a relative URL");
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << outcome.err.substr(0, 300);
    EXPECT_EQ(outcome.err.find('\x07'), std::string::npos);
    // The doubled backslash makes this a search for the visible text \x1b. The report must
    // therefore spell the character out, not drop it, and must keep the beginning of the URL when
    // it shortens it.
    EXPECT_NE(outcome.err.find("picture\\x1b[31m"), std::string::npos) << outcome.err.substr(0, 300);
    EXPECT_LT(outcome.err.size(), 1000u);
}

TEST_F(ImageIntakeTest, FailedDownloadsKeepThePicture)
{
    const TestServer server({{"/silent", {QByteArray(), true}}});
    // The downloader refers to these options and the picker outlives them, so no download may
    // start with it once this test body has ended. The limit of one second is what ends the wait
    // for the server that does not answer.
    quillet::DownloadOptions options;
    options.limits.total = std::chrono::seconds(1);
    picker.setDownloader([&](const std::string &url) { return quillet::download(url, options); });
    expectFailure(loadHtml(QStringLiteral("<img src=\"%1\">").arg(QString::fromStdString(server.url("/silent")))),
                  "a silent server");

    // Port 0 lets the system choose a free port. Closing the server again leaves an address where
    // nobody listens, and the port has to be read before that, since a closed server reports 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/picture.png").arg(closed.serverPort());
    closed.close();
    expectFailure(loadHtml(QStringLiteral("<img src=\"%1\">").arg(refused)), "a refused connection");

    const TestServer secure({{"/picture.png", TestServer::ok("image/png", pngBytes())}}, testTlsConfiguration());
    // Goes back to the default options. Under the one-second limit a slow TLS handshake would look
    // just like the refusal expected here.
    picker.setDownloader([](const std::string &url) { return quillet::download(url); });
    expectFailure(loadHtml(QStringLiteral("<img src=\"%1\">").arg(QString::fromStdString(secure.url("/picture.png")))),
                  "an untrusted certificate");
}

TEST_F(ImageIntakeTest, TheWindowShowsAWaitCursorWhileDownloading)
{
    bool waiting = false;
    // The downloader is called in the middle of the intake, so it is the place to see the cursor
    // that is gone again when loadHtml returns. overrideCursor gives null when none is set, hence
    // the check before its shape is read.
    picker.setDownloader([&](const std::string &) {
        waiting = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return pngBytes();
    });
    expectSilent(loadHtml(QStringLiteral("<img src=\"http://127.0.0.1/picture.png\">")), "download");
    EXPECT_TRUE(waiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored afterwards";

    // Leaves the intake by an exception, a different way out than the return above. The override
    // cursor belongs to the whole application, so one left behind would stay for the tests that
    // follow.
    picker.setDownloader([&](const std::string &) -> QByteArray { throw std::runtime_error("no network"); });
    loadHtml(QStringLiteral("<img src=\"http://127.0.0.1/picture.png\">"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored after a failure too";
}

TEST_F(ImageIntakeTest, Binary)
{
    const Outcome png = run([&] { picker.loadFromBinary(pngBytes(6, 5)); });
    expectSilent(png, "PNG");
    EXPECT_EQ(png.image.size(), QSize(6, 5));
    // The colour pngBytes paints with: this shows that the pixels arrived and not merely an image
    // of the right size.
    EXPECT_EQ(png.image.pixelColor(0, 0), QColor(10, 200, 30));

    const Outcome garbage = run([&] { picker.loadFromBinary("definitely not an image"); });
    EXPECT_EQ(garbage.out, "Attempted to load unsupported image binary.\n");
    EXPECT_NE(garbage.err.find("no picture"), std::string::npos) << garbage.err;
    // The picture that stays is the 6 x 5 one from the first half, not the one the fixture set, so
    // expectFailure would not fit here.
    EXPECT_EQ(garbage.image.size(), QSize(6, 5)) << "the picture stays";
}

// A PNG of a few dozen bytes that would take 977 MiB decoded, from every
// intake that takes data without the user choosing a file: refused, with the
// failure lines, and the picture stays. Open's own, larger limit (set by the
// main window for the whole process) makes no difference.
TEST_F(ImageIntakeTest, ImageBombsAreRefusedEverywhere)
{
    const QByteArray bomb = pngAnnouncing(16000, 16000);
    const TestServer server({{"/bomb.png", TestServer::ok("image/png", bomb)}});
    const std::string binaryLine = "Attempted to load unsupported image binary.\n";
    // The limit holds for the whole process and is put back at the end of the test. Everything in
    // between uses EXPECT, because a failed ASSERT would return early and leave the raised limit
    // to later tests.
    const int qtLimit = QImageReader::allocationLimit();
    // In MiB. The bomb needs 16000 x 16000 x 4 bytes, just under 977 MiB, so Qt itself would let
    // it pass at 1024 and the refusal has to come from the intake's own limit.
    QImageReader::setAllocationLimit(1024);

    const Outcome binary = run([&] { picker.loadFromBinary(bomb); });
    EXPECT_EQ(binary.out, binaryLine);
    EXPECT_NE(binary.err.find("16000 x 16000"), std::string::npos) << binary.err;
    EXPECT_EQ(binary.image, before);

    expectFailure(loadHtml(QStringLiteral("<img src=\"%1\">").arg(inlinePng(bomb))), "inline");
    expectFailure(loadHtml(QStringLiteral("<img src=\"%1\">").arg(QString::fromStdString(server.url("/bomb.png")))),
                  "downloaded");

    const ForeignImageData dropped(QStringLiteral("image/png"), bomb);
    const Outcome drop = run([&] { picker.loadFromMimeImage(dropped); });
    EXPECT_EQ(drop.out, binaryLine);
    EXPECT_NE(drop.err.find("256 MiB"), std::string::npos) << drop.err;
    EXPECT_EQ(drop.image, before);

    // The same kind of data in a harmless size is accepted, so it was the size that was refused
    // and not the source. This has to come last, as it replaces the picture the checks above
    // compare with.
    const ForeignImageData small(QStringLiteral("image/png"), pngBytes(5, 8));
    const Outcome taken = run([&] { picker.loadFromMimeImage(small); });
    expectSilent(taken, "a small image");
    EXPECT_EQ(taken.image.size(), QSize(5, 8));
    QImageReader::setAllocationLimit(qtLimit);
}

// A JPEG of more scans than the limit, from every intake: refused before it
// is decoded, with the failure lines and why, and the picture stays. Its
// inline form under the PNG prefix is decoded by content like any other.
TEST_F(ImageIntakeTest, ScanBombsAreRefusedEverywhere)
{
    // One scan above the limit is the smallest count that must be refused. The reason checked
    // below names 100, so a change of MostJpegScans needs a change there too.
    const QByteArray bomb = progressiveJpeg(quillet::MostJpegScans + 1);
    const TestServer server({{"/scans.jpg", TestServer::ok("image/jpeg", bomb)}});
    const std::string binaryLine = "Attempted to load unsupported image binary.\n";
    // The line on stdout depends on the way in, HTML or binary, while the reason on stderr has to
    // be the same for all of them. Each call compares with the first picture, so a single bomb
    // that got through would fail the later calls as well.
    const auto expectScansNamed = [&](const Outcome &outcome, const std::string &line, const char *what) {
        EXPECT_EQ(outcome.out, line) << what;
        EXPECT_NE(outcome.err.find("more than 100 scans"), std::string::npos) << what << ": " << outcome.err;
        EXPECT_EQ(outcome.image, before) << what << ": the picture stays";
    };
    expectScansNamed(run([&] { picker.loadFromBinary(bomb); }), binaryLine, "binary");
    expectScansNamed(loadHtml(QStringLiteral("<img src=\"%1\">").arg(inlinePng(bomb))), HtmlLine, "inline");
    expectScansNamed(
        loadHtml(QStringLiteral("<img src=\"%1\">").arg(QString::fromStdString(server.url("/scans.jpg")))),
        HtmlLine, "downloaded");
    const ForeignImageData offered(QStringLiteral("image/jpeg"), bomb);
    expectScansNamed(run([&] { picker.loadFromMimeImage(offered); }), binaryLine, "dropped or pasted");
}

// Drags and drops as the window system delivers them.
class DragAndDrop : public ImageIntakeTest
{
protected:
    // sendEvent delivers at once, so the answer can be read right after it. Drag events start out
    // ignored, which means true comes only from a widget that accepted.
    bool dragEnter(QMimeData &data)
    {
        QDragEnterEvent event({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&picker, &event);
        return event.isAccepted();
    }

    Outcome drop(QMimeData &data)
    {
        // Qt delivers a drop to the widget that took the drag's entry.
        EXPECT_TRUE(dragEnter(data));
        // The capture begins after the entry, so the Outcome covers what the drop itself writes.
        return run([&] {
            QDropEvent event({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&picker, &event);
            // If this fails, gtest prints the report while stdout is captured, so its text ends up
            // in the Outcome and the checks for silence or an exact line fail too.
            EXPECT_FALSE(event.isAccepted()) << "the drop is not marked accepted";
        });
    }

    // The 2 x 9 size differs from those of the pictures in the HTML, so a test that offers both
    // can tell by the size which one is shown.
    static QImage dropped()
    {
        QImage image(2, 9, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        return image;
    }
};

// Local files (a file manager's drag) are taken, to be opened as the menus
// open them; remote URLs and text are not.
TEST_F(DragAndDrop, ImagesHtmlAndFilesAreTakenRemoteUrlsAndTextRefused)
{
    QMimeData image;
    image.setImageData(dropped());
    EXPECT_TRUE(dragEnter(image));
    QMimeData html;
    // The entry is judged by the kind of data alone: this src could not be loaded, yet the drag is
    // taken.
    html.setHtml(QStringLiteral("<img src=\"x\">"));
    EXPECT_TRUE(dragEnter(html));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/sunset.qgrad"))});
    EXPECT_TRUE(dragEnter(files));
    // The spy records only what is emitted after it is made, so it has to exist before the drop.
    QSignalSpy opened(&picker, &PickableColorLabel::filesDropped);
    drop(files);
    // An ASSERT, because the next line reads the first signal and must not run without one. Both
    // paths come in a single signal, in the order they were dragged.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toStringList(), QStringList({QStringLiteral("/tmp/picture.png"), QStringLiteral("/tmp/sunset.qgrad")}));
    QMimeData remote;
    remote.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")), QUrl(QStringLiteral("https://127.0.0.1/a.png"))});
    EXPECT_FALSE(dragEnter(remote)) << "one remote URL refuses the drag";
    QMimeData text;
    // Markup offered as plain text is still text and is not searched for an img.
    text.setText(QStringLiteral("<img src=\"x\">"));
    EXPECT_FALSE(dragEnter(text));
}

TEST_F(DragAndDrop, AnImage)
{
    QMimeData data;
    data.setImageData(dropped());
    const Outcome outcome = drop(data);
    expectSilent(outcome, "image");
    EXPECT_EQ(outcome.image.size(), QSize(2, 9));
}

// drop expects the entry to be accepted, so the bomb is taken as a drag like any other image and
// is refused only once it is dropped and its data is read.
TEST_F(DragAndDrop, AnotherProgramsImageBombIsRefused)
{
    ForeignImageData data(QStringLiteral("image/png"), pngAnnouncing(16000, 16000));
    const Outcome outcome = drop(data);
    EXPECT_EQ(outcome.out, "Attempted to load unsupported image binary.\n");
    EXPECT_EQ(outcome.image, before);
}

TEST_F(DragAndDrop, Html)
{
    QMimeData data;
    data.setHtml(QStringLiteral("<img src=\"%1\">").arg(inlinePng(pngBytes(4, 3))));
    const Outcome outcome = drop(data);
    expectSilent(outcome, "HTML");
    EXPECT_EQ(outcome.image.size(), QSize(4, 3));
}

// Both pictures could be shown here. The 8 x 1 size is that of the server's picture, so the HTML
// was followed even though an image was already at hand.
TEST_F(DragAndDrop, ImageAndHtmlTheHtmlsImageWins)
{
    const TestServer server({{"/picture.png", TestServer::ok("image/png", pngBytes(8, 1))}});
    QMimeData data;
    data.setImageData(dropped());
    data.setHtml(QStringLiteral("<img src=\"%1\">").arg(QString::fromStdString(server.url("/picture.png"))));
    const Outcome outcome = drop(data);
    expectSilent(outcome, "both");
    EXPECT_EQ(outcome.image.size(), QSize(8, 1));
}

// The relative src fails and is reported as usual, but the drop still brings a picture: the 2 x 9
// one offered beside the HTML. The one shown before the drop is gone, which is why expectFailure
// does not fit.
TEST_F(DragAndDrop, ImageAndHtmlWhoseDownloadFailsTheImageStays)
{
    QMimeData data;
    data.setImageData(dropped());
    data.setHtml(QStringLiteral("<img src=\"picture.png\">"));
    const Outcome outcome = drop(data);
    EXPECT_EQ(outcome.out, HtmlLine);
    EXPECT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.image.size(), QSize(2, 9));
}

} // namespace
