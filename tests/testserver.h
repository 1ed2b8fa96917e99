#pragma once

#include <QByteArray>
#include <QMap>
#include <QSslConfiguration>
#include <QString>
#include <QThread>

#include <optional>

// An HTTP(S) server on 127.0.0.1, on a port of its own, answering from a
// table of canned responses. It runs in a thread of its own, because the
// client under test blocks the thread that calls it.
class TestServer
{
public:
    struct Response {
        // Sent as it stands: status line, headers, blank line, body.
        QByteArray raw;
        // Accept the request and never answer.
        bool hang = false;
    };

    // With a TLS configuration (certificate and key) the server speaks HTTPS.
    explicit TestServer(QMap<QByteArray, Response> routes, std::optional<QSslConfiguration> tls = std::nullopt);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    quint16 port() const { return _port; }
    // "http://127.0.0.1:<port><path>" (https with TLS).
    std::string url(const char *path) const;

    static Response ok(const QByteArray &contentType, const QByteArray &body, const QByteArray &extraHeaders = {});
    static Response status(int code, const QByteArray &reason, const QByteArray &contentType, const QByteArray &body);
    static Response redirect(int code, const QByteArray &location);

private:
    QThread _thread;
    quint16 _port = 0;
    bool _tls;
};

// The self-signed certificate for 127.0.0.1 kept with the tests, and its key.
QString testCertificateFile();
QSslConfiguration testTlsConfiguration();
