// The client's connection to the application server (SocketCN): open only while the login
// dialog is open. It carries the two calls the client makes, LoginMe_TestVision and
// DownLoadFile.
#pragma once
#include <QHostAddress>
#include <QString>
#include <memory>
#include <optional>

namespace tarn {

namespace rpc { class Client; }

class TAppServerLink {
public:
    TAppServerLink();
    ~TAppServerLink();
    TAppServerLink(const TAppServerLink&) = delete;
    TAppServerLink& operator=(const TAppServerLink&) = delete;

    // Connects to host:port; false when the server cannot be reached.
    bool Open(const QString& host, quint16 port);
    void Close();
    bool IsOpen() const;
    const QString& Host() const { return host_; }
    quint16 Port() const { return port_; }

    // The reply of LoginMe_TestVision: the result and its in/out values (database values
    // enciphered with the credential key).
    struct LoginReply {
        int value = 0;
        int userId = 0;
        QString sAdmin, sAdminPwd, dbsvName, db01Name, dbsysName, tarnSqlSvName, aliaseName;
    };
    // Nothing when the call itself failed (connection lost, error reply).
    std::optional<LoginReply> LoginMe_TestVision(const QString& userName, const QString& cipherPassword,
                                                 const QString& computerName);
    // The server's result, nothing when the call failed.
    std::optional<int> DownLoadFile(const QString& ipAddress, int ipPort, const QString& fileName);

    // This computer's address as the server reaches it, and the server's address as the
    // update receiver will see it: the two ends of a connection to the server. False when
    // the server cannot be reached.
    bool EndpointAddresses(QHostAddress& local, QHostAddress& server) const;

private:
    std::unique_ptr<rpc::Client> client_;
    QString host_;
    quint16 port_ = 0;
};

} // namespace tarn
