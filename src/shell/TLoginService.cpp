/*
 * Logs an operator in and opens the company database, either through the application server or
 * directly. FormCreate fills the form from the INI file and the settings store and remembers the
 * saved host, instance and alias, by which OpenCompanyDatabase later decides whether that alias
 * still fits. Through the server, the reply brings both the operator check and the enciphered
 * database parameters; directly, the database is opened first and the password is checked against
 * the Detail table. terminate_ and failures_ carry over from one attempt to the next, and
 * WriteBack stores the settings once a login has got through.
 */
#include "shell/TLoginService.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "shared/Cipher.h"
#include "shared/DbParams.h"
#include "shared/PasswordHash.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shell/ClientVersion.h"
#include "shell/ShellLog.h"
#include "shell/TAppServerLink.h"
#include "shell/TDbAliases.h"
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QRegularExpression>

namespace tarn {

namespace {

const QString IniUserInfo = QStringLiteral("USERINFO");
const QString IniAppServer = QStringLiteral("APPServer");
// The client's settings store and the key that takes the place of its registry key.
const QString Program = QStringLiteral("Brisken");
const QString ClientKey = QStringLiteral("TarnClient");

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "host:port", "[v6 address]:port" or a bare host; the port stays empty when none is given.
void SplitServer(const QString& server, QString& host, QString& port)
{
    const QString s = server.trimmed();
    host = s;
    port.clear();
    // The brackets keep the colons of the address apart from the one before the port: "[::1]:211"
    // has its closing bracket at index 4, so the host is "::1" and the port "211".
    if (s.startsWith(u'[')) {
        const qsizetype close = s.indexOf(u']');
        if (close > 0) {
            host = s.mid(1, close - 1);
            if (s.mid(close + 1).startsWith(u':'))
                port = s.mid(close + 2);
        }
    } else if (s.count(u':') == 1) {
        // Only a single colon separates a port, so "srv:211" gives "srv" and "211". With several
        // colons and no brackets the text is taken as a bare v6 address and stays whole as the
        // host.
        host = s.section(u':', 0, 0);
        port = s.section(u':', 1);
    }
}

// Starts the update receiver without waiting for it to end, and waits (5 s at most) until
// it listens, so that the server's sender finds it there. Its output goes to a file of the
// temporary folder.
bool StartReceiver(const QString& program, const QStringList& args, const QString& tempDir)
{
    QDir().mkpath(tempDir);
    const QString log = QDir(tempDir).filePath(QStringLiteral("quellan.log"));
    // A log left from an earlier run could already contain the text searched for below, and the
    // wait would end before the new receiver listens.
    QFile::remove(log);
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardOutputFile(log);
    // Both streams go to the same file; Append keeps the opening for the error stream from cutting
    // off what is already there.
    process.setStandardErrorFile(log, QIODevice::Append);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return false;
    QDeadlineTimer deadline(5000);
    // The detached process gives no signal to wait on, so its log is read again every 50 ms until
    // the listening line turns up or the deadline passes.
    while (!deadline.hasExpired()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("waiting on port"))
            return true;
        QThread::msleep(50);
    }
    // Running out of time is still a success for the caller, because the process was started. Only
    // a failed start returns false.
    qCWarning(lcShell).noquote() << "the update receiver (pid" << pid << ") did not report listening";
    return true;
}

} // namespace

TLoginService::TLoginService(TdmUpdata& dm, TClientIni& ini, TAppServerLink& link, TLoginOptions options)
    : dm_(dm), ini_(ini), link_(link), options_(std::move(options))
{
    updateEnv_.startProgram = [this](const QString& program, const QStringList& args) {
        return StartReceiver(program, args, dm_.GlobalParams().GetTempDir());
    };
    // The callbacks capture this, so the service must stay alive and in place while updateEnv_ is
    // used. With the link closed, the addresses are reported as unavailable and the download gives
    // no value instead of a result code.
    updateEnv_.endpoints = [this](QHostAddress& local, QHostAddress& server) {
        return link_.IsOpen() && link_.EndpointAddresses(local, server);
    };
    updateEnv_.downLoadFile = [this](const QString& ip, int port, const QString& file) -> std::optional<int> {
        if (!link_.IsOpen())
            return std::nullopt;
        return link_.DownLoadFile(ip, port, file);
    };
}

TLoginService::~TLoginService() = default;

bool TLoginService::IsThisComputer(const QString& host, const QString& computerName)
{
    // Only spellings are compared and nothing is looked up, so this computer's own network address
    // counts as another computer. WriteBack uses the same test to decide whether a direct login
    // may keep its password.
    const QString h = host.trimmed();
    return SameText(h, computerName) || h == QLatin1String("127.0.0.1") || SameText(h, QStringLiteral("localhost"))
           || h == QLatin1String("::1");
}

bool TLoginService::WebLoginAllowed(const QString& allowWebLogin, const QDateTime& now, const QDateTime& stop)
{
    // The stop moment itself is still allowed. A missing stop date refuses the login; it does not
    // mean an unlimited permission.
    return allowWebLogin.trimmed() == QLatin1String("Y") && stop.isValid() && now.isValid() && now <= stop;
}

QString TLoginService::GetMacAddress()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const QString mac = nic.hardwareAddress().toLower().replace(u':', u'-');
        // Six pairs of digits and five separators make 17 characters, which drops longer or empty
        // hardware addresses. The pattern asks for at least one character other than zero and
        // dash, so an all-zero address is passed over too. The first adapter that fits wins.
        if (mac.size() == 17 && mac.contains(QRegularExpression(QStringLiteral("[^0-]"))))
            return mac;
    }
    return {};
}

void TLoginService::ShowMsg(const char* key)
{
    dm_.ShowMsg(QStringLiteral("frmLogin"), QString::fromLatin1(key));
}

TLoginForm TLoginService::FormCreate()
{
    TLoginForm f;
    const os::SettingsStore registry(Program);
    // LoadServerList
    const TClientIni::HostList hosts = ini_.ReadHostList();
    f.hostList = hosts.hosts;
    recent_ = hosts.recent;
    // savedHost_ must be read here, before ConnectAppServer writes the newly entered host under
    // the same key. OpenCompanyDatabase needs the old value to notice that the server has changed.
    savedHost_ = ini_.ReadString(IniAppServer, QStringLiteral("ServerNAME"));
    if (savedHost_.trimmed().isEmpty())
        savedHost_ = registry.value(ClientKey, QStringLiteral("ServerName")).toString();
    f.host = savedHost_;
    savedInstance_ = registry.value(ClientKey, QStringLiteral("dbSQLName")).toString();

    f.userName = ini_.ReadString(IniUserInfo, QStringLiteral("USERNAME"));
    // The stored setting has the opposite sense of the form's: "N" for ConnectInLan means a
    // connection through the internet, and any other value counts as the local network.
    f.viaInternet = ini_.ReadString(IniUserInfo, QStringLiteral("ConnectInLan")) == QLatin1String("N");
    f.tabbedDocuments = ini_.ReadString(IniUserInfo, QStringLiteral("IsMulDoc"), QStringLiteral("Y")) != QLatin1String("N");
    savedAlias_ = ini_.ReadString(IniAppServer, QStringLiteral("AliasName"));
    f.port = ini_.SavedPortText();
    f.changeScreen = ini_.ChangeScreen();

    // LoadUserList
    f.userList = ini_.ReadUserList();
    if (f.userList.isEmpty())
        f.userList << QStringLiteral("admin");

    // A server given in the options replaces only what the form shows. savedHost_ keeps the stored
    // name, so the saved alias is not reused for a different server by mistake. Without a port in
    // the option, the saved port stays.
    if (!options_.server.trimmed().isEmpty()) {
        QString port;
        SplitServer(options_.server, f.host, port);
        if (!port.isEmpty())
            f.port = TClientIni::PortText(port);
    }
    return f;
}

// Emptying savedAlias_ matters as much as removing the alias: OpenCompanyDatabase compares it with
// aliasInUse_, and after this the comparison fails, so the alias is built anew.
void TLoginService::OptionChanged()
{
    if (savedAlias_.isEmpty())
        return;
    DeleteBdeAliases(savedAlias_);
    ini_.WriteString(IniAppServer, QStringLiteral("AliasName"), QString());
    ini_.Save();
    savedAlias_.clear();
}

void TLoginService::FormClose()
{
    link_.Close();
}

// A false result has two meanings that Login tells apart by the shared flags. With no second
// server configured and the host being this computer, UseAppServer is switched off and Login goes
// on with the direct way. In the other failures to connect, terminate_ is set and the login is
// cancelled.
bool TLoginService::ConnectAppServer(TLoginForm& f)
{
    TGlobalParams& gp = dm_.GlobalParams();
    const QString host = f.host.trimmed();
    if (host.isEmpty())
        return false;
    // The host is saved before the attempt, so the entry is kept even when no connection comes
    // about.
    ini_.WriteString(IniAppServer, QStringLiteral("ServerNAME"), f.host);
    ini_.Save();
    // The normalised port goes back into the form, because WriteBack later stores f.port as it
    // then stands.
    f.port = TClientIni::PortText(f.port);
    const auto port = quint16(f.port.toInt());
    if (link_.Open(host, port))
        return true;
    const QString second = ini_.ReadString(IniAppServer, QStringLiteral("TSTSERVER")).trimmed();
    if (second.isEmpty()) {
        if (gp.GetUseAppServer())
            ShowMsg("MSG007");
        if (IsThisComputer(host, gp.GetComputerName()))
            gp.SetUseAppServer(false); // the direct login on the server's own computer
        else
            terminate_ = true;
        return false;
    }
    // The second server is tried on the port entered for the first one.
    if (link_.Open(second, port))
        return true;
    ShowMsg("MSG007");
    terminate_ = true;
    return false;
}

bool TLoginService::DirectDatabase(DbLogin& d)
{
    const quint16 key = quint16(dm_.GlobalParams().GetScramblingKey());
    // The database comes from the options first, then from the INI file, then from the built-in
    // default.
    QString text = options_.database.trimmed();
    if (text.isEmpty())
        text = ini_.ReadString(IniUserInfo, QStringLiteral("DB01NAME"), QString::fromLatin1(DefaultDirectDatabase)).trimmed();
    db::ConnectionParams p = db::ConnectionParams::fromUrl(text);
    // A relative SQLite path is resolved against the program folder, not the current working
    // directory, so the same file is found wherever the client is started from. With the program
    // in /opt/client, "data/erp.db" becomes /opt/client/data/erp.db; an absolute path stays as it
    // is.
    if (p.kind == db::Kind::SQLite)
        p.path = QFileInfo(QDir(dm_.ProgramDir()), p.path).absoluteFilePath();
    d.databaseText = p.kind == db::Kind::SQLite ? p.path : p.describe(); // never the password

    d.user = p.user.isEmpty() ? ini_.ReadString(IniUserInfo, QStringLiteral("DBUSER"), QString::fromLatin1(DefaultDirectUser))
                              : p.user;
    // Only PostgreSQL needs a password here. One in the database text comes first, then the one
    // WriteBack kept in the settings store, and only then is the operator asked. Cancelling the
    // question returns false, and Login leaves the form open.
    if (p.kind == db::Kind::PostgreSQL && p.password.isEmpty()) {
        const QString stored = os::SettingsStore(Program).value(ClientKey, QStringLiteral("DBPW")).toString();
        if (!stored.isEmpty()) {
            p.password = DecryptPassword(stored, key);
        } else {
            const std::optional<QString> asked = dm_.Op().askText(QStringLiteral("请输入SQL server sa用户的密码"), {}, true);
            if (!asked)
                return false;
            p.password = *asked;
        }
    }
    d.password = p.password;
    p.user = d.user;
    d.params = p;
    const DbServerFields fields = DbFieldsFromParams(p);
    d.serverName = fields.serverName;
    d.instance = p.kind == db::Kind::SQLite ? QString() : fields.instance;
    d.database = fields.database;
    aliasInUse_ = ini_.ReadString(IniUserInfo, QStringLiteral("AliasName"), QString::fromLatin1(DefaultDirectAlias));
    return true;
}

int TLoginService::LoginThroughAlias(const DbLogin& d)
{
    const QString name = aliasInUse_ + QStringLiteral("_01");
    // An alias that is not defined gives -1, which OpenCompanyDatabase treats like a refused
    // login, since only 0 counts as opened. The user and password come from d because
    // CreateBdeAlias stores the alias without them.
    const std::optional<db::ConnectionParams> params = TDbAliases(Program).Find(name);
    if (!params)
        return -1;
    // The data module opens only a company database, looked at read-only first: a missing,
    // mistyped or foreign file is refused and left as it was.
    dm_.DefineAlias(name, *params);
    return dm_.SetDatabaseLogin(aliasInUse_, d.user, d.password);
}

void TLoginService::CreateBdeAlias(const QString& alias, const DbLogin& d, const TLoginForm& f)
{
    db::ConnectionParams params = d.params;
    QString host = d.serverName;
    if (f.viaInternet && params.kind == db::Kind::PostgreSQL) {
        host = f.host.trimmed(); // the database is reached under the server's public name
        params.host = host;
    }
    TDbAliases aliases(Program);
    const QStringList stale{alias + QStringLiteral("_01"), alias + QStringLiteral("_SYS"), QStringLiteral("Tarn_Erp_01"),
                            QStringLiteral("Tarn_Erp_SYS")};
    for (const QString& name : stale)
        aliases.Remove(name);
    // The parameters are a copy, so clearing the credentials keeps them out of the alias store
    // while d still holds them for LoginThroughAlias.
    params.user.clear();
    params.password.clear();
    aliases.Define(alias + QStringLiteral("_01"), params);
    os::SettingsStore registry(Program);
    // FormCreate reads both values at a later start: the instance as savedInstance_, and the host
    // when the INI file names none.
    registry.setValue(ClientKey, QStringLiteral("ServerName"), host);
    registry.setValue(ClientKey, QStringLiteral("dbSQLName"), d.instance);
}

void TLoginService::DeleteBdeAliases(const QString& alias)
{
    TDbAliases aliases(Program);
    aliases.Remove(alias + QStringLiteral("_01"));
    aliases.Remove(alias + QStringLiteral("_SYS"));
}

bool TLoginService::OpenCompanyDatabase(const DbLogin& d, const TLoginForm& f)
{
    // sysName is filled only from the application server's reply. "Y" there discards the saved
    // alias even when host and instance are unchanged.
    if (d.sysName == QLatin1String("Y") || !SameText(savedHost_, d.serverName) || !SameText(d.instance, savedInstance_))
        OptionChanged(); // the server's parameters changed: the saved alias is stale
    int opened = -1;
    // The existing alias is tried only when the saved host, the host of the database and the host
    // in the form are all the same, and the instance and alias match as well. Saved "SRV1",
    // database "srv1" and form "SRV1" pass, as case is ignored; with "SRV2" in the form, opened
    // stays -1 and the alias is rebuilt.
    if (SameText(savedHost_, d.serverName) && SameText(d.serverName, f.host) && SameText(d.instance, savedInstance_)
        && !aliasInUse_.trimmed().isEmpty() && aliasInUse_ == savedAlias_)
        opened = LoginThroughAlias(d);
    // A failed try with the saved alias is not final: the alias is rebuilt once from the current
    // parameters, and only a second failure ends the login.
    if (opened != 0) {
        CreateBdeAlias(aliasInUse_, d, f);
        opened = LoginThroughAlias(d);
        if (opened != 0) {
            ShowMsg("MSG005");
            terminate_ = true;
            return false;
        }
    }
    return true;
}

// Returns 1 for a match, 0 for a refused password, -3 for a user who is not an operator and -11
// for an unknown name. Refused picks its messages by these codes, and Login goes on only from 1
// upwards.
int TLoginService::CheckOperatorDirect(const QString& userName, const QString& password)
{
    db::Connection& conn = dm_.Data_01();
    int id = 0;
    QString stored, isOperator;
    {
        // Names are compared without case, and among several equal ones the lowest ID is taken.
        // The query ends with this block, so it is gone before the UPDATE below runs on the same
        // connection.
        db::Query q = conn.query(QStringLiteral("SELECT ID, Password, IsOperator FROM Detail "
                                                "WHERE LOWER(NAME) = LOWER(?) ORDER BY ID"),
                                 {userName});
        if (!q.next())
            return -11;
        id = q.integer(QStringLiteral("ID"));
        stored = q.value(QStringLiteral("Password")).toString();
        isOperator = q.text(QStringLiteral("IsOperator"));
    }
    if (isOperator == QLatin1String("N"))
        return -3;
    // An IsOperator that is neither "Y" nor "N", an empty one included, is answered like a wrong
    // password.
    if (isOperator != QLatin1String("Y"))
        return 0;
    const QString plain = password.trimmed();
    bool rehash = false;
    bool match = false;
    if (IsPasswordHash(stored)) {
        match = VerifyPassword(plain, stored, &rehash);
    } else {
        // Stored by an older installation in the cipher's text form: accepted once, then
        // replaced by its hash.
        const QString cipher = EncryptPassword(plain, quint16(dm_.GlobalParams().GetScramblingKey()));
        match = ConstantTimeEquals(stored.toUtf8(), cipher.toUtf8());
        rehash = match;
    }
    if (!match)
        return 0;
    if (rehash) {
        QString error;
        if (!db::TryStatement(conn, [&] {
                // The old stored value in the WHERE clause makes this a no-op if the password was
                // changed in the meantime, so the new one is not overwritten. A failure is only
                // logged: the operator has already proved the password.
                conn.exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = ? AND Password = ?"),
                          {HashPassword(plain), id, stored});
            }, &error))
            qCWarning(lcShell).noquote() << "password of operator" << id << "not rehashed:" << error;
    }
    return 1;
}

void TLoginService::ShowLoginError(int code)
{
    if (code == -3)
        ShowMsg("err23");
    else if (code == -11)
        ShowMsg("err26");
}

TLoginResult TLoginService::Refused(int result)
{
    Operator& op = dm_.Op();
    if (result < 0)
        ShowLoginError(result);
    // Each refusal counts, whatever its code, and the count lasts over repeated calls of Login on
    // the same service.
    ++failures_;
    bool again = true;
    // Only 0 and -3 ask whether to try again. With the other codes the form simply stays open
    // until the limit is reached.
    if (result == 0)
        again = op.confirm(QStringLiteral("用户名称或密码错误，请重新输入！"), QStringLiteral(" warning"));
    else if (result == -3)
        again = op.confirm(QStringLiteral("THE USER IS NOT Operator！ Input Again?"), QStringLiteral(" warning"));
    if (!again)
        terminate_ = true;
    // At the limit the login ends even if the operator has just agreed to another try.
    if (failures_ >= MaxFailures) {
        op.showMessage(QStringLiteral("用户名称或密码错误，请核实后再试!"), TdmUpdata::ProgramTitle());
        return TLoginResult::Cancel;
    }
    return terminate_ ? TLoginResult::Cancel : TLoginResult::Stay;
}

TLoginResult TLoginService::Login(TLoginForm& f)
{
    TGlobalParams& gp = dm_.GlobalParams();
    Operator& op = dm_.Op();
    if (f.host.trimmed().isEmpty()) {
        ShowMsg("MSG001");
        return TLoginResult::Stay;
    }
    gp.SetViaInternet(f.viaInternet);
    gp.SetTabbedDocuments(f.tabbedDocuments);

    int result = 0;
    const QString name = f.userName;
    const auto key = quint16(gp.GetScramblingKey());
    const QString computer = gp.GetComputerName();

    const bool connected = ConnectAppServer(f);
    // ConnectAppServer may have switched UseAppServer off, so the flag is read after the call.
    // Still on means that the direct way is not open to this client.
    if (!connected && gp.GetUseAppServer()) {
        ShowMsg("MSG002");
        return TLoginResult::Cancel;
    }
    if (terminate_)
        return TLoginResult::Cancel;

    aliasInUse_.clear();
    DbLogin d;
    const bool direct = !connected;
    if (!direct) {
        const std::optional<TAppServerLink::LoginReply> reply =
            link_.LoginMe_TestVision(name, EncryptPassword(f.password.trimmed(), key), computer);
        // A positive value from the server is more than a yes: it is later used as the ID of the
        // session's LoginLog row.
        result = reply ? reply->value : 0;
        if (result > 0) {
            gp.SetUseAppServer(true);
            // The reply's fields arrive enciphered with the scrambling key. The raw fields, not
            // these plain ones, go to DbParamsFromLoginReply, which gets the key as well.
            d.user = DecryptPassword(reply->sAdmin, key);
            d.password = DecryptPassword(reply->sAdminPwd, key);
            d.serverName = DecryptPassword(reply->dbsvName, key);
            d.instance = DecryptPassword(reply->tarnSqlSvName, key);
            d.database = DecryptPassword(reply->db01Name, key);
            d.sysName = DecryptPassword(reply->dbsysName, key);
            aliasInUse_ = DecryptPassword(reply->aliaseName, key);
            d.params = DbParamsFromLoginReply(reply->dbsvName, reply->tarnSqlSvName, reply->db01Name,
                                              reply->sAdmin, reply->sAdminPwd, key);
            gp.SetDbUser(d.user);
            gp.SetDbPassword(d.password);
        }
    } else {
        // Direct: the database first, then the operator's check against it.
        if (!DirectDatabase(d))
            return TLoginResult::Stay;
        gp.SetDbUser(d.user);
        gp.SetDbPassword(d.password);
        if (!OpenCompanyDatabase(d, f)) {
            // A kept password the database refused is asked for again at the next start.
            os::SettingsStore(Program).remove(ClientKey, QStringLiteral("DBPW"));
            return TLoginResult::Cancel;
        }
        try {
            // The check reads the Detail table over Data_01, so it can only follow
            // OpenCompanyDatabase. On the server's way the order is reversed: the operator is
            // checked first and the database opened afterwards.
            result = CheckOperatorDirect(name, f.password);
        } catch (const db::DbError& e) {
            qCWarning(lcShell).noquote() << "operator check failed:" << e.message();
            // A database error during the check leads to the same question as a wrong password
            // instead of leaving Login as an exception.
            result = 0;
        }
    }
    if (result < 1)
        return Refused(result);

    if (!direct && !OpenCompanyDatabase(d, f))
        return TLoginResult::Cancel;
    db::Connection& conn = dm_.Data_01();

    if (!f.viaInternet) {
        TClientUpdate update(dm_, ini_, updateEnv_);
        if (update.CheckClientUpdate(QString::fromLatin1(ClientVersion)))
            terminate_ = true; // the new client is installed; this one ends after the login
    } else {
        op.showMessage(QStringLiteral("客户端通过互联网连接，不能进行自动升级！若提示版本不对，请复制最新版本的客户端到安装目录，手工替代！"),
                       TdmUpdata::ProgramTitle());
    }

    // The session date: the database server's time.
    double today = 0;
    // If the statement fails, today stays 0, which is below the limit in the next line, and the
    // local clock is used instead. A server time that gives an implausibly small day number is
    // replaced in the same way.
    db::TryStatement(conn, [&] { today = db::ToDayNumber(conn.serverNow()); });
    if (today <= 10000)
        today = db::ToDayNumber(os::now());
    gp.SetToday(today);

    if (f.password.trimmed().isEmpty())
        ShowMsg("MSG006");

    // The database's own time is read along with the row, so the end of the web permission is
    // judged by the server's clock and not by that of the client's computer.
    db::Query row = conn.query(QStringLiteral("SELECT d.*, %1 AS curdate FROM Detail d WHERE UPPER(d.NAME) = ? ORDER BY d.ID")
                                   .arg(conn.dialect().now()),
                               {name.toUpper()});
    if (row.next()) {
        const int userId = row.integer(QStringLiteral("ID"));
        const int deptId = row.integer(QStringLiteral("PARENT"));
        if (direct) {
            // Until here result is the 1 from CheckOperatorDirect; now it becomes the ID of the
            // new LoginLog row, which SetLoginLogID and the UPDATE below rely on.
            result = dm_.BeginLoginLog(userId, name, deptId);
            if (result <= 0) {
                // No session without its LoginLog row: the main window builds nothing for a
                // session 0.
                ShowMsg("MSG009");
                return TLoginResult::Cancel;
            }
        }
        const QString businessType = row.text(QStringLiteral("BUSINESS_TYPE")).trimmed();
        const QString venOrCus = row.text(QStringLiteral("VenOrCusCODE")).trimmed();
        // Business types 8 and 9 cannot work without a VenOrCusCODE. Clearing the name in the form
        // means the refused user is not offered there again.
        if ((businessType == QLatin1String("8") || businessType == QLatin1String("9")) && venOrCus.isEmpty()) {
            op.showMessage(QStringLiteral("您好，请联系厂家在操作用户信息中设置客户编码！"), TdmUpdata::ProgramTitle());
            f.userName.clear();
            return TLoginResult::Cancel;
        }
        const bool isAdmin = name.toUpper() == QLatin1String("ADMIN");
        bool web = false;
        if (f.viaInternet) {
            const bool allowed = WebLoginAllowed(row.text(QStringLiteral("AllowWebLogin")),
                                                 row.dateTime(QStringLiteral("curdate")),
                                                 row.dateTime(QStringLiteral("StopWebLoginDate")));
            // The user ADMIN, in any case, is let in without the web permission, but the session
            // is still marked as a web login.
            if (!allowed && !isAdmin) {
                f.userName.clear();
                ShowMsg("MSG008");
                return TLoginResult::Cancel;
            }
            web = true;
        }
        gp.SetBusinessType(businessType);
        gp.SetVenOrCusCode(venOrCus);
        gp.SetUserID(userId);
        gp.SetDeptID(deptId);
        gp.SetComputerName(computer);
        gp.SetUserName(name);
        gp.SetEnglishName(row.text(QStringLiteral("English_NAME")));
        gp.SetLoginLogID(result);
        QString deptCode;
        // A failed query or a missing department leaves the code empty and does not stop the
        // login.
        db::TryStatement(conn, [&] {
            deptCode = conn.scalar(QStringLiteral("SELECT CODE FROM dept WHERE ID = ?"), {deptId}).toString().trimmed();
        });
        gp.SetDeptCode(deptCode);
        gp.SetUserCode(row.text(QStringLiteral("CODE")));
        gp.SetReportDirLogin(QDir(dm_.ProgramDir()).filePath(QStringLiteral("Report")) + u'/');
        QString error;
        // The web flag and the hardware address are extra details of the session row, so a failure
        // here is logged and the login goes on.
        if (!db::TryStatement(conn, [&] {
                conn.exec(QStringLiteral("UPDATE LoginLog SET WebLogin = ?, MACAddress = ? WHERE ID = ?"),
                          {web ? QStringLiteral("Y") : QStringLiteral("N"), GetMacAddress(), result});
            }, &error))
            qCWarning(lcShell).noquote() << "session row not marked:" << error;
    }
    gp.SetChangeScreen(f.changeScreen);
    gp.SetAppServerHost(f.host);
    WriteBack(f, d, direct);
    // terminate_ can be set even after a complete login, when the update has installed a new
    // client. The session values and settings are written by then, and Cancel only ends this
    // client.
    return terminate_ ? TLoginResult::Cancel : TLoginResult::Ok;
}

void TLoginService::WriteBack(const TLoginForm& f, const DbLogin& d, bool direct)
{
    TGlobalParams& gp = dm_.GlobalParams();
    ini_.WriteString(IniUserInfo, QStringLiteral("USERNAME"), f.userName);
    ini_.WriteString(IniUserInfo, QStringLiteral("ConnectInLan"), f.viaInternet ? QStringLiteral("N") : QStringLiteral("Y"));
    ini_.WriteString(IniUserInfo, QStringLiteral("IsMulDoc"), f.tabbedDocuments ? QStringLiteral("Y") : QStringLiteral("N"));
    ini_.WriteString(IniUserInfo, QStringLiteral("AutoUpdate"), QStringLiteral("Y"));
    ini_.WriteString(IniAppServer, QStringLiteral("ServerNAME"), f.host.trimmed());
    ini_.RememberHost(f.host, recent_);
    // This alias is what FormCreate reads as savedAlias_ at the next start, which makes its reuse
    // possible.
    ini_.WriteString(IniAppServer, QStringLiteral("AliasName"), aliasInUse_);
    ini_.WriteString(IniAppServer, QStringLiteral("SckPort"), f.port);

    // The database password never goes into the INI file: the settings store keeps it
    // enciphered for the next direct login, and only then.
    os::SettingsStore registry(Program);
    // Writing an empty value also clears a password that the INI file may still hold under this
    // key.
    ini_.WriteString(IniUserInfo, QStringLiteral("DBPW"), QString());
    // All three conditions are needed: the login was direct, the host is this computer and the
    // application server is switched off. Only then are the direct settings kept, and only
    // PostgreSQL has a password to store.
    if (direct && IsThisComputer(f.host, gp.GetComputerName()) && !gp.GetUseAppServer()) {
        if (d.params.kind == db::Kind::PostgreSQL)
            registry.setValue(ClientKey, QStringLiteral("DBPW"),
                              EncryptPassword(d.password, quint16(gp.GetScramblingKey())));
        ini_.WriteString(IniUserInfo, QStringLiteral("DBSQLNAME"), d.instance);
        ini_.WriteString(IniUserInfo, QStringLiteral("DB01NAME"), d.databaseText);
        ini_.WriteString(IniUserInfo, QStringLiteral("AliasName"), aliasInUse_);
        ini_.File().writeBool(IniUserInfo, QStringLiteral("USEAPP"), false);
    } else {
        ini_.File().writeBool(IniUserInfo, QStringLiteral("USEAPP"), true);
        // Any other kind of login removes the password an earlier direct login left behind.
        registry.remove(ClientKey, QStringLiteral("DBPW"));
    }
    // Saving comes last so that the values set in both branches reach the file together.
    ini_.Save();
}

} // namespace tarn
