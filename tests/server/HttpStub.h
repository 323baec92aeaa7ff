// A small HTTP server on the loopback address standing in for the update site: serves
// files from memory and records the paths asked for. Runs on the thread that creates it.
#pragma once
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace tarn::test {

class HttpStub : public QTcpServer {
public:
    HttpStub()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }
    // Content of the update site's file `name` (under /UpFiles/testupdt/).
    void put(const QString& name, const QByteArray& content) { files_[QStringLiteral("/UpFiles/testupdt/") + name] = content; }
    const QStringList& requests() const { return requests_; }
    // The file names asked for, without the site's folder.
    QStringList names() const
    {
        QStringList n;
        for (const QString& r : requests_)
            n << r.section(u'/', -1);
        return n;
    }

private:
    void Serve(QTcpSocket* socket)
    {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(buffer.split(' ').value(1));
        pending_.remove(socket);
        requests_ << path;
        QByteArray response;
        if (files_.contains(path)) {
            const QByteArray& body = files_[path];
            response = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body;
        } else {
            response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        socket->write(response);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QMap<QString, QByteArray> files_;
    QMap<QTcpSocket*, QByteArray> pending_;
    QStringList requests_;
};

} // namespace tarn::test
