/*
 * Checks quillet::download, httpUrlOf and isHttpUrl against a server on this machine that gives
 * canned answers. DownloadTest builds the picture and a server with a table of paths: plain,
 * redirected, encoded, oversized and silent answers. Its tests ask for paths and compare the
 * returned bytes with the picture, or catch std::runtime_error and look for words in its message.
 * shortLimits() tightens time and size for tests that run into a limit. The URL table works
 * without a server, and the TLS test starts its own.
 */
#include "intake/download.h"

#include "testimages.h"
#include "testserver.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace std::chrono_literals;

// The HTTP "deflate" coding: a zlib stream.
QByteArray zlibStream(const QByteArray &data)
{
    return qCompress(data, 9).mid(4); // drops Qt's length prefix
}

// Takes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// Rewraps the deflate data of a zlib stream as gzip: both formats carry the same compressed data
// and differ in header and trailer. The gzip trailer holds the CRC-32 and then the length of the
// uncompressed data, so both are taken from data, not from deflate.
QByteArray gzipStream(const QByteArray &data)
{
    const QByteArray zlib = zlibStream(data);
    // Two bytes in front and four behind make the six: a zlib stream of 106 bytes leaves 100.
    const QByteArray deflate = zlib.mid(2, zlib.size() - 6); // no zlib header, no Adler-32
    // The length of 10 is spelled out because the header contains zero bytes, at which a plain C
    // string would end.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + deflate + littleEndian(crc32(data))
           + littleEndian(quint32(data.size()));
}

// googletest builds a new fixture for each TEST_F, so the tests share neither the server nor
// anything it keeps.
class DownloadTest : public ::testing::Test
{
protected:
    // Redirect targets on the server itself are bare paths, which need no host or port. The chain
    // entries count down, so the number in the path is the number of redirects before the picture:
    // /chain3 goes to /chain2, /chain1 and then /picture.png.
    DownloadTest()
        : png(pngBytes())
        , server({
              {"/picture.png", TestServer::ok("image/png", png)},
              {"/missing", TestServer::status(404, "Not Found", "text/html", "<html><body>gone</body></html>")},
              {"/first", TestServer::redirect(301, "/second")},
              {"/second", TestServer::redirect(302, "/picture.png")},
              {"/to-file", TestServer::redirect(302, "file:///etc/hostname")},
              {"/gzip", TestServer::ok("image/png", gzipStream(png), "Content-Encoding: gzip\r\n")},
              {"/deflate", TestServer::ok("image/png", zlibStream(png), "Content-Encoding: deflate\r\n")},
              {"/silent", {QByteArray(), true}},
              {"/announced-large", TestServer::ok("image/png", QByteArray(2 * 1024 * 1024, 'x'))},
              {"/unannounced-large", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(2 * 1024 * 1024, 'x')}},
              // 2 MiB of zeros in a few kilobytes: the limit counts what
              // arrives after decoding.
              {"/compressed-large", TestServer::ok("image/png", gzipStream(QByteArray(2 * 1024 * 1024, '\0')),
                                                   "Content-Encoding: gzip\r\n")},
              {"/loop", TestServer::redirect(302, "/loop")},
              {"/chain11", TestServer::redirect(302, "/chain10")},
              {"/chain10", TestServer::redirect(302, "/chain9")},
              {"/chain9", TestServer::redirect(302, "/chain8")},
              {"/chain8", TestServer::redirect(302, "/chain7")},
              {"/chain7", TestServer::redirect(302, "/chain6")},
              {"/chain6", TestServer::redirect(302, "/chain5")},
              {"/chain5", TestServer::redirect(302, "/chain4")},
              {"/chain4", TestServer::redirect(302, "/chain3")},
              {"/chain3", TestServer::redirect(302, "/chain2")},
              {"/chain2", TestServer::redirect(302, "/chain1")},
              {"/chain1", TestServer::redirect(302, "/picture.png")},
          })
    {
    }

    quillet::DownloadOptions shortLimits() const
    {
        quillet::DownloadOptions options;
        options.limits.connect = 1s;
        options.limits.lowSpeedTime = 1s;
        options.limits.total = 2s;
        // Half the size of the 2 MiB bodies in the table, so those go well over it.
        options.limits.maxBodyBytes = 1024 * 1024;
        return options;
    }

    // Has to stay declared before server: members are initialised in the order of declaration, and
    // the server's table is built from png.
    QByteArray png;
    TestServer server;
};

TEST_F(DownloadTest, TheBodyOfAnImage)
{
    EXPECT_EQ(quillet::download(server.url("/picture.png")), png);
}

TEST_F(DownloadTest, AnErrorStatusIsAFailureThatNamesIt)
{
    // EXPECT_THROW would not show the message, so the call is made in a try block and ADD_FAILURE
    // reports the case where nothing is thrown.
    try {
        quillet::download(server.url("/missing"));
        ADD_FAILURE() << "an error page was taken as the picture";
    } catch (const std::runtime_error &error) {
        // rfind with position 0 can match at the start alone, so this asks whether the message
        // begins with the text. The text stops before the port, which differs from run to run.
        EXPECT_EQ(std::string(error.what()).rfind("HTTP 404 from \"http://127.0.0.1:", 0), 0u) << error.what();
    }
}

TEST_F(DownloadTest, RedirectsAreFollowed)
{
    // Two hops, a 301 and then a 302, before the picture.
    EXPECT_EQ(quillet::download(server.url("/first")), png);
}

TEST_F(DownloadTest, ContentEncodingsAreUndone)
{
    EXPECT_EQ(quillet::download(server.url("/gzip")), png);
    EXPECT_EQ(quillet::download(server.url("/deflate")), png);
}

TEST_F(DownloadTest, RedirectToAFileIsRefused)
{
    try {
        quillet::download(server.url("/to-file"));
        ADD_FAILURE() << "a redirect to a file was followed";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("file"), std::string::npos) << error.what();
    }
}

TEST_F(DownloadTest, ASilentServerFailsWithinTheTimeLimit)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(quillet::download(server.url("/silent"), shortLimits()), std::runtime_error);
    // Far above the 2 s total, so a slow machine does not fail the test, yet low enough to show
    // that the limit ended the wait.
    EXPECT_LT(clock.elapsed(), 10000) << "a limit of 2 s";
}

TEST_F(DownloadTest, RedirectsEndAfterTen)
{
    // The longest chain that still succeeds. It runs with the default options, so the count of ten
    // is the default one.
    EXPECT_EQ(quillet::download(server.url("/chain10")), png) << "ten redirects are followed";
    for (const char *path : {"/chain11", "/loop"}) {
        try {
            // Should redirects go on without a count, /loop would run into the 2 s limit instead
            // of hanging the test, and the check for "redirect" in the message is there to tell
            // the two apart.
            quillet::download(server.url(path), shortLimits());
            ADD_FAILURE() << path << " was followed to its end";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find("redirect"), std::string::npos) << error.what();
        }
    }
}

TEST_F(DownloadTest, BodiesOverTheSizeLimitAreRefused)
{
    // A precondition of the /compressed-large case: what travels is below 64 KiB, far under the
    // limit of 1 MiB, so a refusal can come only from counting decoded bytes.
    ASSERT_LT(gzipStream(QByteArray(2 * 1024 * 1024, '\0')).size(), 64 * 1024) << "compressed, it is small";
    // /unannounced-large has no Content-Length and ends with the connection, so its size shows
    // only while it arrives.
    for (const char *path : {"/announced-large", "/unannounced-large", "/compressed-large"}) {
        try {
            quillet::download(server.url(path), shortLimits());
            ADD_FAILURE() << path << " was taken";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(quillet::download(server.url("/picture.png"), shortLimits()), png) << "small bodies pass";
}

TEST(Download, ARefusedConnectionFails)
{
    // Listening on port 0 makes the system pick a free port. The number is read before close(),
    // since a closed server reports 0, and after it nothing listens there.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_THROW(quillet::download("http://127.0.0.1:" + std::to_string(port) + "/x"), std::runtime_error);
}

// One row of the table below: an img src and the URL expected from it.
struct UrlCase {
    const char *src;
    const char *url; // what is fetched; nullptr: refused before any connection
};

class UrlKinds : public ::testing::TestWithParam<UrlCase> {};

// An img src as browsers read it: trimmed, tabs and line breaks removed,
// what may not stand in a URL percent-encoded. Anything but an absolute
// http(s) URL fails before the client sees it.
TEST_P(UrlKinds, AbsoluteHttpUrlsAsBrowsersReadThem)
{
    const UrlCase c = GetParam();
    const std::optional<std::string> url = quillet::httpUrlOf(c.src);
    // A null url has to become nullopt here, because a std::string must not be built from a null
    // pointer.
    EXPECT_EQ(url, c.url ? std::optional<std::string>(c.url) : std::nullopt) << c.src;
    EXPECT_EQ(quillet::isHttpUrl(c.src), c.url != nullptr) << c.src;
    // The accepted URLs are not fetched; their hosts are loopback addresses or reserved names that
    // do not resolve.
    if (!c.url) {
        EXPECT_THROW(quillet::download(c.src), std::runtime_error) << c.src;
    }
}

// Valid escapes stay as written (%41, %e9), while a percent sign without two hex digits is itself
// escaped: %zz gives %25zz. Brackets are kept around an IPv6 host but escaped in a path, and a
// second # becomes %23, since the first one starts the fragment.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlKinds,
    ::testing::Values(UrlCase{"http://127.0.0.1:1/picture.png", "http://127.0.0.1:1/picture.png"},
                      UrlCase{"https://example.invalid/a?b=c&d", "https://example.invalid/a?b=c&d"},
                      UrlCase{"HTTP://127.0.0.1/", "http://127.0.0.1/"},
                      UrlCase{"  https://a.invalid/x.png \n", "https://a.invalid/x.png"},
                      UrlCase{"https://a.invalid/x\n.p\tng\r", "https://a.invalid/x.png"},
                      UrlCase{"https://a.invalid/?a=x|y", "https://a.invalid/?a=x%7Cy"},
                      UrlCase{"https://a.invalid/{1}^`\"<>", "https://a.invalid/%7B1%7D%5E%60%22%3C%3E"},
                      UrlCase{"https://a.invalid/%zz/100%", "https://a.invalid/%25zz/100%25"},
                      UrlCase{"https://a.invalid/%41%e9", "https://a.invalid/%41%e9"},
                      UrlCase{"https://a.invalid/a b/\xc3\xa9", "https://a.invalid/a%20b/%C3%A9"},
                      UrlCase{"https://a.invalid/[x]#f#g", "https://a.invalid/%5Bx%5D#f%23g"},
                      UrlCase{"http://[::1]:8080/x", "http://[::1]:8080/x"},
                      UrlCase{"picture.png", nullptr}, UrlCase{"/images/picture.png", nullptr},
                      UrlCase{"", nullptr}, UrlCase{"   ", nullptr}, UrlCase{"file:///etc/hostname", nullptr},
                      UrlCase{"ftp://127.0.0.1/picture.png", nullptr},
                      UrlCase{"data:image/jpeg;base64,/9j/", nullptr}, UrlCase{"javascript:alert(1)", nullptr},
                      UrlCase{"http://", nullptr}, UrlCase{"http:picture.png", nullptr},
                      UrlCase{"//127.0.0.1/picture.png", nullptr}, UrlCase{"http://exa mple.invalid/", nullptr}));

// HTTPS with a self-signed certificate: refused by default, taken when the
// client is told to trust exactly that certificate. So verification runs.
TEST(DownloadHttps, CertificatesAreVerified)
{
    const QByteArray png = pngBytes();
    const TestServer server({{"/picture.png", TestServer::ok("image/png", png)}}, testTlsConfiguration());
    try {
        quillet::download(server.url("/picture.png"));
        ADD_FAILURE() << "an unknown certificate was accepted";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("certificate"), std::string::npos) << error.what();
    }
    // Used for both remaining downloads, so the next two outcomes differ in the host name alone.
    quillet::DownloadOptions trusting;
    trusting.trustedCertificates = testCertificateFile().toStdString();
    EXPECT_EQ(quillet::download(server.url("/picture.png"), trusting), png);

    // Trusted, but made out to 127.0.0.1, not to the host asked for.
    const std::string otherName = "https://localhost:" + std::to_string(server.port()) + "/picture.png";
    try {
        quillet::download(otherName, trusting);
        ADD_FAILURE() << "a certificate for another host was accepted";
    } catch (const std::runtime_error &error) {
        // Asking for "host name" shows that the name check failed, not the trust in the
        // certificate.
        EXPECT_NE(std::string(error.what()).find("host name"), std::string::npos) << error.what();
    }
}

} // namespace
