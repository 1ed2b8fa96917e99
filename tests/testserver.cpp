/*
 * Runs a small HTTP or HTTPS server on the local machine that answers requests from a fixed table
 * of paths. The constructor starts a thread, which creates the server and hands the port back
 * through a promise, so url() is usable once construction is done. Sockets and replies are then
 * handled in that thread, and the destructor ends it.
 */
#include "testserver.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>

TestServer::Response TestServer::ok(const QByteArray &contentType, const QByteArray &body,
                                    const QByteArray &extraHeaders)
{
    // Content-Length is counted from the body, and extraHeaders goes in as it is, so each extra
    // line has to bring its own line end.
    return {"HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body};
}

TestServer::Response TestServer::status(int code, const QByteArray &reason, const QByteArray &contentType,
                                        const QByteArray &body)
{
    return {"HTTP/1.1 " + QByteArray::number(code) + " " + reason + "\r\nContent-Type: " + contentType
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
}

TestServer::Response TestServer::redirect(int code, const QByteArray &location)
{
    return {"HTTP/1.1 " + QByteArray::number(code) + " Moved\r\nLocation: " + location
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
}

TestServer::TestServer(QMap<QByteArray, Response> routes, std::optional<QSslConfiguration> tls)
    : _tls(tls.has_value())
{
    // The thread's lambda holds this promise by reference. That works because the constructor
    // waits on the future below and does not return before the value is set.
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    // Everything of the server lives in its thread: made there when the
    // thread starts, deleted there when its event loop ends.
    QObject::connect(&_thread, &QThread::started, [routes, tls, &listening, this] {
        QTcpServer *server;
        if (tls) {
            auto *secure = new QSslServer;
            secure->setSslConfiguration(*tls);
            server = secure;
        } else {
            server = new QTcpServer;
        }
        QObject::connect(&_thread, &QThread::finished, server, &QObject::deleteLater);
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [server, routes] {
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request, routes] {
                    request->append(socket->readAll());
                    // A request may arrive in pieces, so they are gathered until the blank line
                    // that ends the headers. The path is the second word: "GET /a HTTP/1.1" gives
                    // "/a".
                    if (!request->contains("\r\n\r\n"))
                        return;
                    const QByteArray path = request->split(' ').value(1);
                    const Response response = routes.value(path, status(404, "Not Found", "text/plain", "no such path"));
                    if (response.hang)
                        return; // keeps the connection open and silent
                    socket->write(response.raw);
                    // Closes only after the queued reply has been written.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system choose a free port; a failed listen is reported as port 0.
        listening.set_value(server->listen(QHostAddress::LocalHost, 0) ? server->serverPort() : 0);
    });
    _thread.start();
    _port = port.get();
}

TestServer::~TestServer()
{
    // The thread must have ended before its QThread member is destroyed, hence the wait after
    // quit.
    _thread.quit();
    _thread.wait();
}

std::string TestServer::url(const char *path) const
{
    return (_tls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(_port) + path;
}

QString testCertificateFile()
{
    return QStringLiteral(QUILLET_TEST_DATA_DIR "/localhost-cert.pem");
}

QSslConfiguration testTlsConfiguration()
{
    QFile certificate(testCertificateFile());
    QFile key(QStringLiteral(QUILLET_TEST_DATA_DIR "/localhost-key.pem"));
    certificate.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
    configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}
