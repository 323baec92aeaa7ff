/*
 * Wraps one rpc::Client for the login: Open connects it, the two calls go through it, and Close
 * drops the connection. Failures are logged here and come back as false or an empty optional, so a
 * caller has to test the result before using it. EndpointAddresses does not use that client but
 * the host and port kept by the last Open.
 */
#include "shell/TAppServerLink.h"
#include "platform/rpc/Client.h"
#include "shell/ShellLog.h"
#include <QTcpSocket>

namespace tarn {

TAppServerLink::TAppServerLink() : client_(std::make_unique<rpc::Client>()) {}

// Defined here because the header only forward-declares rpc::Client, and unique_ptr needs the
// complete type to delete it.
TAppServerLink::~TAppServerLink() = default;

bool TAppServerLink::Open(const QString& host, quint16 port)
{
    // Stored before the attempt, so Host, Port and EndpointAddresses refer to this server even
    // when connecting fails.
    host_ = host;
    port_ = port;
    if (client_->connectToHost(host, port))
        return true;
    qCInfo(lcShell).noquote() << "application server" << host << port << "not reached:" << client_->errorString();
    return false;
}

void TAppServerLink::Close()
{
    client_->disconnect();
}

bool TAppServerLink::IsOpen() const
{
    return client_->isConnected();
}

std::optional<TAppServerLink::LoginReply> TAppServerLink::LoginMe_TestVision(const QString& userName,
                                                                             const QString& cipherPassword,
                                                                             const QString& computerName)
{
    // The 0 and the seven empty strings are places for the eight in/out values, in the order in
    // which r.out is read below.
    const rpc::Reply r = client_->call(QStringLiteral("LoginMe_TestVision"),
                                       {userName, cipherPassword, computerName, 0, QString(), QString(), QString(),
                                        QString(), QString(), QString(), QString()});
    // A reply with another number of values counts as a failure too; this keeps the indexes 0 to 7
    // below in range.
    if (!r.ok() || r.out.size() != 8) {
        qCWarning(lcShell).noquote() << "LoginMe_TestVision failed:" << r.message;
        return std::nullopt;
    }
    LoginReply reply;
    reply.value = r.result.toInt();
    reply.userId = r.out[0].toInt();
    reply.sAdmin = r.out[1].toString();
    reply.sAdminPwd = r.out[2].toString();
    reply.dbsvName = r.out[3].toString();
    reply.db01Name = r.out[4].toString();
    reply.dbsysName = r.out[5].toString();
    reply.tarnSqlSvName = r.out[6].toString();
    reply.aliaseName = r.out[7].toString();
    return reply;
}

std::optional<int> TAppServerLink::DownLoadFile(const QString& ipAddress, int ipPort, const QString& fileName)
{
    const rpc::Reply r = client_->call(QStringLiteral("DownLoadFile"), {ipAddress, ipPort, fileName});
    if (!r.ok()) {
        qCWarning(lcShell).noquote() << "DownLoadFile failed:" << r.message;
        return std::nullopt;
    }
    return r.result.toInt();
}

bool TAppServerLink::EndpointAddresses(QHostAddress& local, QHostAddress& server) const
{
    // A short connection of its own: the server drops it unused.
    QTcpSocket probe;
    probe.connectToHost(host_, port_);
    // Blocks the calling thread until the connection stands or the timeout passes; on failure both
    // output addresses stay untouched.
    if (!probe.waitForConnected(rpc::DefaultConnectTimeoutMs))
        return false;
    local = probe.localAddress();
    server = probe.peerAddress();
    probe.disconnectFromHost();
    return true;
}

} // namespace tarn
