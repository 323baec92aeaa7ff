// Session and operation logs: LoginLog (one row per session), LoginLogDetail (one row per
// logged operation) and the local diagnostic file syslog.ini. Times are the session
// date-time, never the computer's clock.
#include "shared/TdmUpdata.h"
#include "shared/LocalLogEntries.h"
#include "shared/SetupRuns.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/IniFile.h"
#include "shared/TLanguageFile.h"
#include <QDesktopServices>
#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

const QString InsertDetail = QStringLiteral(
    "INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (?, ?, ?, ?)");

// An INI line holds one key and one value: line breaks would start a new line.
QString OneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

int TdmUpdata::BeginLoginLog(int userId, const QString& userName, int deptId)
{
    const int id = GetNextID(QStringLiteral("LoginLog"), QStringLiteral("ID"));
    if (id <= 0)
        return id;
    Data_01().exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME, DEPT_ID, START_TIME, COMPUTER_NAME) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, userId, userName, deptId, SessionNow(), GlobalParams().GetComputerName()});
    return id;
}

void TdmUpdata::EndLoginLog()
{
    QString error;
    const bool ok = IsConnected() && db::TryStatement(Data_01(), [&] {
        Data_01().exec(QStringLiteral("UPDATE LoginLog SET END_TIME = ? WHERE ID = ?"),
                       {SessionNow(), GlobalParams().GetLoginLogID()});
        // The operator is no longer on line: the colleagues' lists stop showing it so at once,
        // not ten minutes after its last heartbeat.
        Data_01().exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = NULL WHERE ID = ?"), {GlobalParams().GetUserID()});
    }, &error);
    if (!ok)
        qCWarning(lcShared) << "EndLoginLog: the session end was not recorded:" << error;
}

int TdmUpdata::LogOperation(int code, const QString& detail)
{
    return LogOperation(Data_01(), code, detail);
}

int TdmUpdata::LogOperation(db::Connection& conn, int code, const QString& detail)
{
    LogOperationLater(*this, code, detail)(conn);
    return 0;
}

std::function<void(db::Connection&)> LogOperationLater(TdmUpdata& dm, int code, const QString& detail)
{
    // The texts belong to the installation: sys_Message.ini of the report folder.
    QString reportDir = dm.GlobalParams().GetReportDir();
    if (reportDir.isEmpty())
        reportDir = QDir(dm.ProgramDir()).filePath(QStringLiteral("Report"));
    const QString text = ReadMessage(QDir(reportDir).filePath(QStringLiteral("sys_Message.ini")),
                                     QStringLiteral("OLD_INFO"), QString::number(code));
    const QVariantList values{dm.GlobalParams().GetUserID(), dm.GlobalParams().GetLoginLogID(), dm.SessionNow(),
                              QString(text + QLatin1Char('_') + detail)};
    return [values](db::Connection& conn) { conn.exec(InsertDetail, values); };
}

void TdmUpdata::LogOp1(const QString& detail)
{
    LogOperation(1, detail);
}

void TdmUpdata::LogOperationText(const QString& text)
{
    LogOperationText(Data_01(), text);
}

void TdmUpdata::LogOperationText(db::Connection& conn, const QString& text)
{
    conn.exec(InsertDetail, {GlobalParams().GetUserID(), GlobalParams().GetLoginLogID(), SessionNow(), text});
}

void TdmUpdata::WriteLocalLog(const QString& key, const QString& value)
{
    WriteLocalLogEntries(*this, {{key, value}});
}

void WriteLocalLogEntries(TdmUpdata& dm, const QList<LocalLogEntry>& entries)
{
    if (entries.isEmpty())
        return;
    // Long runs write from their worker thread while the window may write too.
    static QMutex writing;
    const QMutexLocker lock(&writing);
    os::IniFile& file = dm.LocalLog();
    file.load(); // other programs on this computer may have written since
    const QString section = TdmUpdata::FormatLongDateTime(dm.SessionNow());
    for (const auto& [key, value] : entries)
        file.writeString(section, key.trimmed().isEmpty() ? QStringLiteral("20100") : OneLine(key.trimmed()),
                         OneLine(value));
    if (!file.save())
        qCWarning(lcShared) << "cannot write the local log" << file.path();
}

void TdmUpdata::OpenLocalLog()
{
    if (!QFile::exists(localLog_->path()))
        localLog_->save();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(localLog_->path())))
        qCWarning(lcShared) << "cannot open the local log" << localLog_->path();
}

QString TdmUpdata::ReplaceQuotes(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1Char('&'));
    out.replace(QLatin1Char('"'), QLatin1Char('&'));
    return out;
}

} // namespace tarn
