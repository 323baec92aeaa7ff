// The interface object ITarnAppServer: one instance per client connection, holding its
// session. Its calls run on the server's worker threads; the database connection (ADOConn_01)
// belongs to the worker thread that runs the call, as a connection belongs to the thread that
// opened it, and serves the sessions whose calls that thread runs.
#pragma once
#include "platform/rpc/Server.h"
#include <QDateTime>
#include <memory>
#include <optional>

namespace tarn {

namespace db { class Connection; }
class TAppServerState;

class TTarnAppServer : public rpc::Handler {
public:
    explicit TTarnAppServer(std::shared_ptr<TAppServerState> state);
    ~TTarnAppServer() override;

    rpc::Reply call(const QString& method, const QVariantList& args) override;

    // The methods of the interface (argument lists as in docs/protocol.md).
    rpc::Reply LoginMe_TestVision(const QVariantList& args);
    rpc::Reply UserLoginBegin(const QVariantList& args);
    rpc::Reply GetNext_id(const QVariantList& args);
    rpc::Reply UserLoginEnd(const QVariantList& args);
    rpc::Reply LoginMe_New(const QVariantList& args);
    rpc::Reply LoginMe_MultiApp(const QVariantList& args);
    rpc::Reply GetFtpInfo(const QVariantList& args);
    rpc::Reply LoginMe_FN(const QVariantList& args);
    rpc::Reply DownLoadFile(const QVariantList& args);

    bool loggedIn() const override { return session_.loggedIn; }
    int loginLogId() const { return session_.loginLogId; }

private:
    struct OperatorRow {
        int id = 0;
        int parent = 0;
        QString password;
        QString isOperator;
    };

    // 0 when the company database is connected, -1 (and a message on the server's
    // screen) when it cannot be reached even with the configuration read anew.
    int ConnectCompanyDb();
    // The connection of this thread to the company database, opened when there is none (or
    // the configuration changed); throws when it cannot be opened.
    db::Connection& Db();
    struct ThreadDb;
    ThreadDb& ThisThreadDb();
    // A refused login in the server's log: who, from where, and why (never the password).
    void LogRefusedLogin(const QString& userName, const QString& computerName, const QString& reason) const;
    void RequireLogin(const QString& method) const;
    std::optional<OperatorRow> FindOperator(const QString& userName);
    // 1 when the operator may log in with this enciphered password, else 0 or -3.
    int CheckOperator(const OperatorRow& row, const QString& cipherPassword);
    // Why CheckOperator gave `check` (0 or -3), for the log.
    static QString RefusalReason(const OperatorRow& row, int check);
    // Opens the session after a successful check; its LoginLog ID (0 when none could be
    // reserved).
    int BeginSession(const QString& userName, const OperatorRow& row, const QString& computerName);
    // The check and session of LoginMe_New and LoginMe_MultiApp: out[1] and out[2] get the
    // operator's ID and department, `value` the method's result (the LoginLog ID, or 0 / -3).
    // The session's LoginLog ID when a session was opened (0 when no key could be reserved).
    std::optional<int> LoginWithDepartment(const QString& userName, const QString& password,
                                           const QString& computerName, QVariantList& out, int& value);
    int OpenLoginLog(int userId, int deptId, const QString& userName, const QString& computerName,
                     QDateTime* started);
    // GetNext_id's reservation (KeyReservation.h): the next free key, 0 only when none could
    // be reserved within the time limit.
    int ReserveKey(const QString& table, const QString& field);
    // The LoginLog key of a new session, reserved so that simultaneous logins all succeed.
    int ReserveSessionKey();

    struct Session {
        bool loggedIn = false;
        QString userName;
        int userId = 0;
        int deptId = 0;
        int loginLogId = 0;
        QString computerName;
        QString onlineLine;
    };

    std::shared_ptr<TAppServerState> state_;
    Session session_;
};

// The on-line line of a login: name, login time and computer, in the window's format.
QString OnlineLine(const QString& userName, const QDateTime& loginTime, const QString& computerName);

// True for a plain file name of the update folder: not empty, no separator, no "..".
bool IsPlainFileName(const QString& name);

} // namespace tarn
