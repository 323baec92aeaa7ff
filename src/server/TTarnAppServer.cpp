/*
 * Answers the clients' remote calls: login, key reservation, FTP details and file sending. call()
 * finds the method by name; a login method checks the operator, opens a login log row and fills
 * session_, which RequireLogin then demands for the later methods. session_ belongs to this
 * object, while the database connection belongs to the worker thread, so code here gets it through
 * Db() and does not keep it between calls. In/out arguments travel back as a list whose positions
 * are fixed by the method's signature. Database errors that get as far as call() become failed
 * calls.
 */
#include "server/TTarnAppServer.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/rpc/ArgReader.h"
#include "server/ServerLog.h"
#include "server/TAppServerState.h"
#include "shared/Cipher.h"
#include "shared/KeyReservation.h"
#include "shared/PasswordHash.h"
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>

namespace tarn {

namespace {

// The database parameters of a login reply, enciphered, from out[first] on: user, password,
// server, company database, system database (or the reconfigured marker), instance.
void EncipherDatabase(QVariantList& out, int first, const TServerConfig& cfg, const QString& systemDb,
                      quint16 key)
{
    // The order is that of the reply, and `out` needs six places from `first` on. With first = 3
    // the values land in out[3] to out[8], the instance last.
    const QString values[] = {cfg.user, cfg.password, cfg.serverName, cfg.database, systemDb, cfg.instance};
    for (const QString& v : values)
        out[first++] = EncryptPassword(v, key);
}

constexpr auto DateTimeFormat = "yyyy-MM-dd HH:mm:ss";

[[noreturn]] void Refused(const QString& text)
{
    throw rpc::CallError(rpc::ErrorCode::Refused, text);
}

} // namespace

QString OnlineLine(const QString& userName, const QDateTime& loginTime, const QString& computerName)
{
    // An invalid time is shown as the word for "now". The finished text is also the key for taking
    // the line off the list, so the session keeps it rather than building it again.
    const QString time = loginTime.isValid() ? loginTime.toString(QString::fromLatin1(DateTimeFormat))
                                             : QStringLiteral(" 当前");
    return userName + QStringLiteral("    在   ") + time + QStringLiteral(" 登陆系统,   计算机是:") + computerName;
}

// Accepts a single name inside a folder. Both kinds of slash are refused on every platform, as are
// the colon of a drive letter and control characters. Two dots in a row are refused anywhere, so
// "setup..zip" fails while "setup.1.zip" passes.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == u':')
            return false;
    // A single dot has passed the tests above, yet it names the folder itself.
    return name != QLatin1String(".");
}

TTarnAppServer::TTarnAppServer(std::shared_ptr<TAppServerState> state) : state_(std::move(state)) {}

TTarnAppServer::~TTarnAppServer() = default;

rpc::Reply TTarnAppServer::call(const QString& method, const QVariantList& args)
{
    using Method = rpc::Reply (TTarnAppServer::*)(const QVariantList&);
    // Names are matched exactly, upper and lower case included. A new remote method needs its
    // entry here, otherwise it is answered as unknown.
    static const std::pair<const char*, Method> methods[] = {
        {"LoginMe_TestVision", &TTarnAppServer::LoginMe_TestVision},
        {"UserLoginBegin", &TTarnAppServer::UserLoginBegin},
        {"GetNext_id", &TTarnAppServer::GetNext_id},
        {"UserLoginEnd", &TTarnAppServer::UserLoginEnd},
        {"LoginMe_New", &TTarnAppServer::LoginMe_New},
        {"LoginMe_MultiApp", &TTarnAppServer::LoginMe_MultiApp},
        {"GetFtpInfo", &TTarnAppServer::GetFtpInfo},
        {"LoginMe_FN", &TTarnAppServer::LoginMe_FN},
        {"DownLoadFile", &TTarnAppServer::DownLoadFile},
    };
    for (const auto& [name, fn] : methods)
        if (method == QLatin1String(name)) {
            try {
                // A CallError thrown by the method, such as a refusal, is not caught here and
                // keeps its own code.
                return (this->*fn)(args);
            } catch (const db::DbError& e) {
                // The session's statement failed: the caller sees a failed call. The text
                // of a database error never holds a password (statements bind values).
                qCWarning(lcServer).noquote() << method << "failed:" << e.message();
                throw rpc::CallError(rpc::ErrorCode::Internal, method + QStringLiteral(": ") + e.message());
            }
        }
    return rpc::Reply::Failure(rpc::ErrorCode::UnknownMethod, QStringLiteral("unknown method ") + method);
}

// ---- Connection and session ----

// What a worker thread keeps: its connection to the company database and the configuration
// it was opened with.
struct TTarnAppServer::ThreadDb : rpc::WorkerState {
    std::unique_ptr<db::Connection> conn;
    // The configuration generation `conn` was opened under; a different current number means the
    // connection may point to another database.
    quint64 generation = 0;
};

// Returns the calling worker's record and creates it on first use. dynamic_cast gives null for an
// empty slot and for a state of another type, and both are replaced. The reference is good on this
// thread only, so it must not be kept for a later call.
TTarnAppServer::ThreadDb& TTarnAppServer::ThisThreadDb()
{
    std::unique_ptr<rpc::WorkerState>& slot = threadState();
    if (auto* mine = dynamic_cast<ThreadDb*>(slot.get()))
        return *mine;
    slot = std::make_unique<ThreadDb>();
    return static_cast<ThreadDb&>(*slot);
}

// Makes sure this thread has a working connection: 0 when it has, -1 after two failed attempts.
// Login methods and GetFtpInfo call it first because, unlike Db(), it tests an existing connection
// and can fetch changed settings.
int TTarnAppServer::ConnectCompanyDb()
{
    ThreadDb& t = ThisThreadDb();
    if (t.conn && t.generation == state_->configGeneration()) {
        // Still alive? A database server that restarted leaves a dead connection behind.
        if (db::TryStatement(*t.conn, [&] { t.conn->scalar(QStringLiteral("SELECT 1")); }))
            return 0;
    }
    t.conn.reset();
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second attempt follows a fresh read of the store, in case the settings were changed
        // there since they were loaded.
        if (attempt == 1)
            state_->reloadConfig();
        // Read before the configuration. If another thread changes it in between, the connection
        // carries the older number and is opened again at its next use; the other order could
        // leave an old connection marked as current.
        const quint64 generation = state_->configGeneration();
        try {
            t.conn = db::OpenCompanyDatabase(state_->config().params());
            t.generation = generation;
            return 0;
        } catch (const db::DbError& e) {
            qCWarning(lcServer).noquote() << "session" << connection().id << ":" << e.message();
        }
    }
    // Reached only after both attempts failed, so the operator sees one message and not one per
    // attempt.
    state_->reportError(QStringLiteral("错误，不能与服务器建立连接！请检查配置参数，并确定数据库服务器已经运行"));
    return -1;
}

// The connection for statements. It reopens when the configuration changed but sends no test
// query, so a connection that died is noticed only by the next statement. There is one attempt,
// and failure is a CallError rather than a return value. The reference lasts until the connection
// is replaced, so it is fetched anew in each method.
db::Connection& TTarnAppServer::Db()
{
    ThreadDb& t = ThisThreadDb();
    if (t.conn && t.generation == state_->configGeneration())
        return *t.conn;
    t.conn.reset();
    const quint64 generation = state_->configGeneration();
    try {
        t.conn = db::OpenCompanyDatabase(state_->config().params());
    } catch (const db::DbError& e) {
        throw rpc::CallError(rpc::ErrorCode::Internal,
                             QStringLiteral("the company database is not connected: ") + e.message());
    }
    t.generation = generation;
    return *t.conn;
}

void TTarnAppServer::RequireLogin(const QString& method) const
{
    if (!session_.loggedIn)
        Refused(method + QStringLiteral(": not logged in"));
}

std::optional<TTarnAppServer::OperatorRow> TTarnAppServer::FindOperator(const QString& userName)
{
    // Names are compared without regard to case. When several rows match, the lowest ID wins, so
    // the same operator is found at each login.
    db::Query q = Db().query(QStringLiteral("SELECT ID, PARENT, Password, IsOperator FROM Detail "
                                            "WHERE LOWER(NAME) = LOWER(?) ORDER BY ID"),
                             {userName});
    if (!q.next())
        return std::nullopt;
    OperatorRow row;
    row.id = q.integer(QStringLiteral("ID"));
    row.parent = q.integer(QStringLiteral("PARENT"));
    row.password = q.value(QStringLiteral("Password")).toString(); // blanks are significant
    row.isOperator = q.text(QStringLiteral("IsOperator"));
    return row;
}

// Returns 1 for a good login, -3 for a row flagged N and 0 for any other refusal. The flag is
// tested before the password, so a row flagged N gives -3 whatever password was sent. The login
// methods pass refusal codes on to the client, which makes the numbers part of the interface.
int TTarnAppServer::CheckOperator(const OperatorRow& row, const QString& cipherPassword)
{
    if (row.isOperator == QLatin1String("N"))
        return -3;
    if (row.isOperator != QLatin1String("Y"))
        return 0;
    bool rehash = false;
    bool match = false;
    if (IsPasswordHash(row.password)) {
        // The client sends the password enciphered with the shared key, so it is deciphered before
        // it is checked against the hash. VerifyPassword can ask through `rehash` for a new hash
        // to be stored.
        match = VerifyPassword(DecryptPassword(cipherPassword, state_->key()), row.password, &rehash);
    } else {
        // Stored by an older installation in the cipher's text form: compared as it stands,
        // then replaced by its hash.
        match = ConstantTimeEquals(row.password.toUtf8(), cipherPassword.toUtf8());
        rehash = match;
    }
    if (!match)
        return 0;
    // Runs only after a match. Failing to store the hash is logged and the login still counts; the
    // next one tries again.
    if (rehash) {
        const QString hash = HashPassword(DecryptPassword(cipherPassword, state_->key()));
        QString error;
        int changed = 0;
        // Only the value just checked is replaced: a password changed meanwhile stays.
        if (!db::TryStatement(Db(), [&] {
                // In SQL, NULL = NULL is not true, so COALESCE lets an empty password stored as
                // NULL match too. When the value was changed meanwhile, no row matches, `changed`
                // stays 0 and nothing is logged.
                changed = Db().exec(QStringLiteral("UPDATE Detail SET Password = ? "
                                                   "WHERE ID = ? AND COALESCE(Password, '') = COALESCE(?, '')"),
                                    {hash, row.id, row.password});
            }, &error))
            qCWarning(lcServer).noquote() << "password of operator" << row.id << "not rehashed:" << error;
        else if (changed > 0)
            qCInfo(lcServer) << "password of operator" << row.id << "stored as a hash";
    }
    return 1;
}

// Gives the log the reason behind a code: 0 stands for both a bad flag and a wrong password, and
// the flag tells them apart. Meant for a check other than 1, as a good login would be called a
// wrong password.
QString TTarnAppServer::RefusalReason(const OperatorRow& row, int check)
{
    if (check == -3)
        return QStringLiteral("not an operator");
    if (row.isOperator != QLatin1String("Y"))
        return QStringLiteral("operator flag neither Y nor N");
    return QStringLiteral("wrong password");
}

void TTarnAppServer::LogRefusedLogin(const QString& userName, const QString& computerName, const QString& reason) const
{
    // Name and computer come from the peer: quoted, with control characters escaped, so that
    // they cannot forge lines of the log.
    qCWarning(lcServer).nospace() << "login refused (" << qUtf8Printable(reason) << "): name " << userName
                                  << ", computer " << computerName << ", address "
                                  << qUtf8Printable(connection().peerAddress.toString()) << ':'
                                  << connection().peerPort << ", connection " << connection().id;
}

// Turns a checked operator into this connection's session and returns the login log key. The
// caller must have had 1 from CheckOperator, as nothing is checked here.
int TTarnAppServer::BeginSession(const QString& userName, const OperatorRow& row, const QString& computerName)
{
    QDateTime started;
    // Comes first because it can throw: then session_ is still logged out and no line has been
    // added to the on-line list.
    const int loginId = OpenLoginLog(row.id, row.parent, userName, computerName, &started);
    session_.loggedIn = true;
    session_.userName = userName;
    session_.userId = row.id;
    session_.deptId = row.parent;
    session_.computerName = computerName;
    session_.loginLogId = loginId;
    // Kept in the session so that UserLoginEnd can remove exactly this text from the shared list.
    session_.onlineLine = OnlineLine(userName, started, computerName);
    state_->addOnlineLine(session_.onlineLine);
    qCInfo(lcServer).noquote() << "login of" << userName << "from" << computerName << "session" << loginId;
    return loginId;
}

int TTarnAppServer::OpenLoginLog(int userId, int deptId, const QString& userName, const QString& computerName,
                                 QDateTime* started)
{
    db::Connection& conn = Db();
    const int id = ReserveSessionKey();
    QDateTime now;
    // The database's clock is preferred, so that times from several computers agree. If it cannot
    // be read, this computer's clock is used and the login goes on.
    db::TryStatement(conn, [&] { now = conn.serverNow(); });
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    if (started)
        *started = now;
    // Without a key no row is written, and the caller gets the number as it is. `started` is
    // already set by then.
    if (id <= 0)
        return id;
    // The log row and the operator's on-line mark are committed together, so no login shows up in
    // one table only.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME, DEPT_ID, START_TIME, COMPUTER_NAME) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {id, userId, userName.left(50), deptId, now, computerName.left(50)});
    // The dialect's expression for the present time is SQL text and cannot be bound, so it is put
    // in with arg(); the values stay bound. The computer name is cut to 30 characters here and to
    // 50 above, so a name of 40 is whole in LoginLog and shortened in Detail.
    conn.exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = %1, loginPC = ? WHERE ID = ?")
                  .arg(conn.dialect().now()),
              {computerName.left(30), userId});
    tx.commit();
    return id;
}

int TTarnAppServer::ReserveKey(const QString& table, const QString& field)
{
    // The qualified name reaches the shared function, which this member of the same name would
    // otherwise hide. Names from a client must be checked before they get here, as GetNext_id
    // does.
    return tarn::ReserveKey(Db(), table, field);
}

int TTarnAppServer::ReserveSessionKey()
{
    // Many clients log in at the same moment (the start of a shift): the reservation tries
    // the next free key until it gets one.
    return ReserveKey(QStringLiteral("LoginLog"), QStringLiteral("ID"));
}

// ---- Login methods ----

rpc::Reply TTarnAppServer::LoginMe_TestVision(const QVariantList& args)
{
    rpc::ArgReader a(args);
    // The count is checked before any argument is read by its index.
    a.requireCount(11);
    const QString userName = a.string(0);
    const QString password = a.string(1);
    const QString computerName = a.string(2);
    // UserID, SAdmin, SAdminPWd, DBSVName, DB01Name, DBSYSNAME, TarnSQLSVName, AliaseName
    QVariantList out{a.integer(3), a.string(4), a.string(5), a.string(6), a.string(7), a.string(8),
                     a.string(9), a.string(10)};
    // One copy of the configuration and one of the key serve the whole reply, so its fields fit
    // together even when the window stores new settings meanwhile.
    const TServerConfig cfg = state_->config();
    const quint16 key = state_->key();
    out[6] = cfg.instance;
    out[7] = cfg.aliasName;
    // The result is not needed: if there is still no connection, Db() inside FindOperator tries
    // once more and then ends the call with an error.
    ConnectCompanyDb();
    const auto row = FindOperator(userName);
    if (!row) {
        LogRefusedLogin(userName, computerName, QStringLiteral("no operator of that name"));
        // This method has a code of its own, -11, for an unknown name; LoginMe_New and
        // LoginMe_MultiApp answer 0.
        return rpc::Reply::Success(-11, out);
    }
    out[0] = row->id;
    const int check = CheckOperator(*row, password);
    if (check != 1) {
        LogRefusedLogin(userName, computerName, RefusalReason(*row, check));
        return rpc::Reply::Success(check, out);
    }
    const int loginId = BeginSession(userName, *row, computerName);
    // Fills out[1] to out[6], which replaces the plain instance set above. The reconfigured marker
    // takes the place of the system database's name, so out[5] holds an enciphered "Y" or an
    // enciphered empty text.
    EncipherDatabase(out, 1, cfg, cfg.reconfigured, key);
    out[7] = EncryptPassword(cfg.aliasName, key);
    // The result is the login log key, the number the client hands back to UserLoginEnd.
    return rpc::Reply::Success(loginId, out);
}

// The part LoginMe_New and LoginMe_MultiApp share. It writes the operator's ID and department to
// out[1] and out[2], so a caller's list must begin with errMsg, UserID, DeptID. `value` is the
// number to answer in every case: 0 for an unknown name, the code of CheckOperator for a refusal,
// the login log key for a session. The returned optional is empty unless a session was begun.
std::optional<int> TTarnAppServer::LoginWithDepartment(const QString& userName, const QString& password,
                                                       const QString& computerName, QVariantList& out,
                                                       int& value)
{
    value = 0;
    const auto row = FindOperator(userName);
    if (!row) {
        LogRefusedLogin(userName, computerName, QStringLiteral("no operator of that name"));
        return std::nullopt;
    }
    out[1] = row->id;
    out[2] = row->parent;
    const int check = CheckOperator(*row, password);
    if (check != 1) {
        LogRefusedLogin(userName, computerName, RefusalReason(*row, check));
        value = check;
        return std::nullopt;
    }
    value = BeginSession(userName, *row, computerName);
    return value;
}

rpc::Reply TTarnAppServer::LoginMe_New(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(15);
    const QString userName = a.string(0);
    const QString password = a.string(1);
    const QString computerName = a.string(2);
    // errMsg, UserID, DeptID, SAdmin, SAdminPWd, DBSVName, DB01Name, DBSYSNAME, TarnSQLSVName,
    // APPSVSTR, def_languge, def_money
    QVariantList out{a.string(3), a.integer(4), a.integer(5), a.string(6), a.string(7), a.string(8),
                     a.string(9), a.string(10), a.string(11), a.string(12), a.string(13), a.string(14)};
    const TServerSettings& settings = state_->settings();
    const TServerConfig cfg = state_->config();
    const quint16 key = state_->key();
    // Read from the INI file during the call, as are language and currency below, so an edited
    // file counts from the next login on without a restart.
    const QString databaseSys = settings.IniString(QStringLiteral("DBServer"), QStringLiteral("databaseSYS"),
                                                   QStringLiteral("Tarn_Erp_SYS"));
    out[8] = cfg.instance;
    out[10] = settings.IniString(QStringLiteral("LANGUGE"), QStringLiteral("def_Languge"), QStringLiteral("cn_GB2312"));
    out[11] = settings.IniString(QStringLiteral("LANGUGE"), QStringLiteral("def_MONEY"), QStringLiteral("CNY"));
    ConnectCompanyDb();
    int value = 0;
    // Tests whether the optional holds a value, not whether that value is other than 0. The six
    // parameters go to out[3] to out[8], so a refused login keeps out[3] to out[7] as sent.
    if (LoginWithDepartment(userName, password, computerName, out, value))
        EncipherDatabase(out, 3, cfg, databaseSys, key);
    return rpc::Reply::Success(value, out);
}

// Works like LoginMe_New, with the database alias in place of the application server, language and
// currency fields. An unreachable database is answered with 0, like a refused login, and not with
// a failed call.
rpc::Reply TTarnAppServer::LoginMe_MultiApp(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(13);
    const QString userName = a.string(0);
    const QString password = a.string(1);
    const QString computerName = a.string(2);
    // errMsg, UserID, DeptID, SAdmin, SAdminPWd, DBSVName, DB01Name, DBSYSNAME, TarnSQLSVName,
    // AliaseName
    QVariantList out{a.string(3), a.integer(4), a.integer(5), a.string(6), a.string(7), a.string(8),
                     a.string(9), a.string(10), a.string(11), a.string(12)};
    const TServerConfig cfg = state_->config();
    const quint16 key = state_->key();
    const QString databaseSys = state_->settings().IniString(QStringLiteral("DBServer"), QStringLiteral("databaseSYS"),
                                                             QStringLiteral("Tarn_Erp_SYS"));
    out[8] = cfg.instance;
    out[9] = cfg.aliasName;
    if (ConnectCompanyDb() != 0) {
        LogRefusedLogin(userName, computerName, QStringLiteral("the company database cannot be reached"));
        return rpc::Reply::Success(0, out);
    }
    int value = 0;
    if (LoginWithDepartment(userName, password, computerName, out, value)) {
        EncipherDatabase(out, 3, cfg, databaseSys, key);
        out[9] = EncryptPassword(cfg.aliasName, key);
    }
    return rpc::Reply::Success(value, out);
}

rpc::Reply TTarnAppServer::LoginMe_FN(const QVariantList& args)
{
    // Nothing is checked here, so nothing is granted: the answer of a refused login, with
    // every in/out argument as sent.
    rpc::ArgReader a(args);
    a.requireCount(11);
    // The values are not used; reading them puts each through the reader as the declared type.
    // Index 5 is missing because it is the integer, read for the reply below.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10})
        a.string(i);
    LogRefusedLogin(a.string(0), a.string(2), QStringLiteral("LoginMe_FN grants no login"));
    return rpc::Reply::Success(0, {a.string(4), a.integer(5), a.string(6), a.string(7), a.string(8), a.string(9),
                                   a.string(10)});
}

// ---- Methods of a logged-in session ----

rpc::Reply TTarnAppServer::UserLoginBegin(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(4);
    RequireLogin(QStringLiteral("UserLoginBegin"));
    // Adds a login log row from the client's own values and returns its key. session_ is not
    // changed, so UserLoginEnd does not accept that key; it ends only the session begun at login.
    return rpc::Reply::Success(OpenLoginLog(a.integer(0), a.integer(1), a.string(2), a.string(3), nullptr));
}

rpc::Reply TTarnAppServer::GetNext_id(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(2);
    RequireLogin(QStringLiteral("GetNext_id"));
    const QString table = a.string(0);
    const QString field = a.string(1);
    db::Connection& conn = Db();
    // Table and column names cannot be bound as parameters, so they must be plain identifiers
    // before they are used at all. The || stops at the first failure, so the database is asked
    // only about well-formed names, and about the column only when the table exists.
    if (!db::IsIdentifier(table) || !db::IsIdentifier(field) || !conn.tableExists(table)
        || !conn.columnExists(table, field))
        throw rpc::CallError(rpc::ErrorCode::BadArguments,
                             QStringLiteral("GetNext_id: %1.%2 is not a column of the database").arg(table, field));
    return rpc::Reply::Success(ReserveKey(table, field));
}

// Ends this connection's session: it closes the log row, clears the on-line mark, removes the list
// line and resets session_. The database comes first, so if a statement throws, the session stays
// logged in and the client can call again.
rpc::Reply TTarnAppServer::UserLoginEnd(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(1);
    RequireLogin(QStringLiteral("UserLoginEnd"));
    const int loginId = a.integer(0);
    // A client can end only its own session: with login key 57, a call for 58 is refused and
    // changes nothing.
    if (loginId != session_.loginLogId)
        Refused(QStringLiteral("UserLoginEnd: session %1 is not this connection's").arg(loginId));
    db::Connection& conn = Db();
    QDateTime now;
    db::TryStatement(conn, [&] { now = conn.serverNow(); });
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    conn.exec(QStringLiteral("UPDATE LoginLog SET END_TIME = ? WHERE ID = ?"), {now, loginId});
    // The operator leaves the colleagues' lists of who is on line at once.
    conn.exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = NULL WHERE ID = ?"), {session_.userId});
    state_->removeOnlineLine(session_.onlineLine);
    qCInfo(lcServer).noquote() << "logout of" << session_.userName << "session" << loginId;
    // From here on RequireLogin refuses until a new login. The database connection stays open, as
    // it belongs to the worker thread and serves other sessions.
    session_ = Session();
    return rpc::Reply::Success();
}

// Returns the four FTP values enciphered with result 0, or -1 with the arguments just as sent when
// the database, the row or the server name is missing.
rpc::Reply TTarnAppServer::GetFtpInfo(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(4);
    RequireLogin(QStringLiteral("GetFtpInfo"));
    // ServerName, UpdateDir, FtpUserName, FtpUserPassWd
    const QVariantList sent{a.string(0), a.string(1), a.string(2), a.string(3)};
    if (ConnectCompanyDb() != 0)
        return rpc::Reply::Success(-1, sent);
    db::Connection& conn = Db();
    QStringList fields;
    const bool read = db::TryStatement(conn, [&] {
        // The columns are listed in the order of the reply, not of their numbers: charField5 is
        // second because UpdateDir is the second argument. A reordering here would mix up the
        // values without any error.
        db::Query q = conn.query(QStringLiteral("SELECT charField1, charField5, charField2, charField3 "
                                                "FROM syscode_publish WHERE id = 1041"));
        if (q.next())
            for (int i = 0; i < 4; ++i)
                fields << q.value(i).toString();
    });
    // `fields` stays empty when the row does not exist, so that is tested before fields[0] is
    // read.
    if (!read || fields.isEmpty() || fields[0].trimmed().isEmpty())
        return rpc::Reply::Success(-1, sent);
    const quint16 key = state_->key();
    QVariantList out;
    for (const QString& f : fields)
        out << EncryptPassword(f, key);
    return rpc::Reply::Success(0, out);
}

// Starts the sender program, which is given the client's address, port and file name, and answers
// without waiting for it to end. Result 0 therefore means that the sender was started, not that
// the file arrived; -1 means there is no such file or the sender did not start.
rpc::Reply TTarnAppServer::DownLoadFile(const QVariantList& args)
{
    rpc::ArgReader a(args);
    a.requireCount(3);
    RequireLogin(QStringLiteral("DownLoadFile"));
    const QString ipAddress = a.string(0);
    const int ipPort = a.integer(1);
    const QString fileName = a.string(2);
    // QHostAddress takes only a numeric address, so a host name counts as null and is turned down.
    // Ports run from 1 to 65535.
    if (QHostAddress(ipAddress).isNull() || ipPort < 1 || ipPort > 65535)
        throw rpc::CallError(rpc::ErrorCode::BadArguments, QStringLiteral("DownLoadFile: not an address and port"));
    if (!IsPlainFileName(fileName))
        Refused(QStringLiteral("DownLoadFile: not a file name of the update folder"));
    const QString folder = state_->updateFolder();
    // A missing file and a folder of that name both end here, before a process is started.
    if (!QFileInfo(QDir(folder).filePath(fileName)).isFile())
        return rpc::Reply::Success(-1);
    const QString sender = state_->senderProgram();
    qint64 pid = 0;
    // An empty program name is caught before the start. The arguments go as a list, so spaces in
    // the file name need no quoting, and the update folder becomes the working directory, where
    // the bare name can be found.
    if (sender.isEmpty()
        || !QProcess::startDetached(sender, {ipAddress, QString::number(ipPort), fileName}, folder, &pid)) {
        qCWarning(lcServer).noquote() << "DownLoadFile: cannot start the sender" << sender;
        return rpc::Reply::Success(-1);
    }
    qCInfo(lcServer).noquote() << "sending" << fileName << "to" << ipAddress << ipPort << "( pid" << pid << ")";
    // The caller is answered after the wait the interface promises, on the connection's timer
    // rather than on this worker, which serves the next call meanwhile.
    rpc::Reply reply = rpc::Reply::Success(0);
    // With the default of 2000 the answer leaves two seconds after the start; a negative setting
    // counts as 0, an immediate answer.
    reply.delayMs = qMax(0, state_->downloadWaitMs());
    return reply;
}

} // namespace tarn
