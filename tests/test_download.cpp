#include "download.h"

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

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

QByteArray gzipStream(const QByteArray &data)
{
    const QByteArray zlib = zlibStream(data);
    const QByteArray deflate = zlib.mid(2, zlib.size() - 6); // no zlib header, no Adler-32
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10) + deflate + littleEndian(crc32(data))
           + littleEndian(quint32(data.size()));
}

class DownloadTest : public ::testing::Test
{
protected:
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
          })
    {
    }

    quillet::DownloadOptions shortLimits() const
    {
        quillet::DownloadOptions options;
        options.limits.connect = 1s;
        options.limits.lowSpeedTime = 1s;
        options.limits.total = 2s;
        options.limits.maxBodyBytes = 1024 * 1024;
        return options;
    }

    QByteArray png;
    TestServer server;
};

TEST_F(DownloadTest, TheBodyOfAnImage)
{
    EXPECT_EQ(quillet::download(server.url("/picture.png")), png);
}

TEST_F(DownloadTest, AnErrorPageIsABodyLikeAnyOther)
{
    EXPECT_EQ(quillet::download(server.url("/missing")), QByteArray("<html><body>gone</body></html>"));
}

TEST_F(DownloadTest, RedirectsAreFollowed)
{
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
    EXPECT_LT(clock.elapsed(), 10000) << "a limit of 2 s";
}

TEST_F(DownloadTest, BodiesOverTheSizeLimitAreRefused)
{
    for (const char *path : {"/announced-large", "/unannounced-large"}) {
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
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_THROW(quillet::download("http://127.0.0.1:" + std::to_string(port) + "/x"), std::runtime_error);
}

struct UrlCase {
    const char *url;
    bool http;
};

class UrlKinds : public ::testing::TestWithParam<UrlCase> {};

// Anything but an absolute http(s) URL fails before the client sees it.
TEST_P(UrlKinds, OnlyAbsoluteHttpUrls)
{
    const UrlCase c = GetParam();
    EXPECT_EQ(quillet::isHttpUrl(c.url), c.http) << c.url;
    if (!c.http) {
        EXPECT_THROW(quillet::download(c.url), std::runtime_error) << c.url;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UrlKinds,
                         ::testing::Values(UrlCase{"http://127.0.0.1:1/picture.png", true},
                                           UrlCase{"https://example.invalid/a?b=c&d", true},
                                           UrlCase{"HTTP://127.0.0.1/", true},
                                           UrlCase{"picture.png", false}, UrlCase{"/images/picture.png", false},
                                           UrlCase{"", false}, UrlCase{"file:///etc/hostname", false},
                                           UrlCase{"ftp://127.0.0.1/picture.png", false},
                                           UrlCase{"data:image/jpeg;base64,/9j/", false},
                                           UrlCase{"http://", false}, UrlCase{"http:picture.png", false},
                                           UrlCase{"//127.0.0.1/picture.png", false}));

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
    quillet::DownloadOptions trusting;
    trusting.trustedCertificates = testCertificateFile().toStdString();
    EXPECT_EQ(quillet::download(server.url("/picture.png"), trusting), png);
}

} // namespace
