/*
 * Holds an operator login to one computer by means of the operator's Detail row. SessionHeartbeat
 * compares the row's loginPC with this computer and either refuses, leaving the other name in
 * OtherLoginPC, or stamps the row. CheckBeforeOpen calls it, reads loginPC back and turns a
 * refusal into a message.
 */
#include "shell/TSessionCheck.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn {

QString TSessionCheck::GetComputerName()
{
    return os::computerName();
}

QString TSessionCheck::GetLoginPC(int userId)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT loginPC FROM Detail WHERE ID = ?"), {userId})
        .toString()
        .trimmed();
}

bool TSessionCheck::SessionHeartbeat()
{
    db::Connection& conn = dm_.Data_01();
    TGlobalParams& gp = dm_.GlobalParams();
    const QString self = gp.GetComputerName();
    // This is SQL text, not a value: the database works out both the age and the new stamp, so
    // they share one clock.
    const QString now = conn.dialect().now();
    {
        // The inner block ends the query before the UPDATE runs on the same connection.
        db::Query q = conn.query(QStringLiteral("SELECT loginPC, %1 AS lastLginM FROM Detail WHERE ID = ?")
                                     .arg(conn.dialect().diffMinutes(QStringLiteral("Login_LAST_time"), now)),
                                 {gp.GetUserID()});
        if (q.next()) {
            const QString loginPc = q.text(QStringLiteral("loginPC"));
            const int minutes = q.integer(QStringLiteral("lastLginM")); // no heartbeat yet: 0
            // Another computer's stamp 9 minutes old refuses, one 10 minutes old gives way; this
            // computer's own name passes at any age.
            if (!loginPc.isEmpty() && loginPc != self && minutes < HoldMinutes) {
                gp.SetOtherLoginPC(loginPc);
                return false;
            }
        }
    }
    // SQLite has one writer: while a long run writes, the stamp waits for the next beat
    // rather than for the run's lock.
    if (conn.dialect().isSQLite() && ui::LongRun::WriterBusy())
        return true;
    conn.exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = %1, Login_LAST_time = %1, loginPC = ? WHERE ID = ?")
                  .arg(now),
              {self, gp.GetUserID()});
    return true;
}

bool TSessionCheck::CheckBeforeOpen()
{
    TGlobalParams& gp = dm_.GlobalParams();
    if (!SessionHeartbeat()) {
        // A refusal always names the computer (a row without one holds no login).
        ShowOtherComputer(gp.GetOtherLoginPC().trimmed());
        return false;
    }
    // A true heartbeat does not prove that the row names this computer: the stamp may have been
    // put off, or another computer may have stamped since.
    const QString loginPc = GetLoginPC(gp.GetUserID());
    if (loginPc != gp.GetComputerName()) {
        ShowOtherComputer(loginPc);
        return false;
    }
    return true;
}

void TSessionCheck::ShowOtherComputer(const QString& computer)
{
    const QString section = QStringLiteral("frmMain");
    dm_.Op().showMessage(dm_.GetMsg(section, QStringLiteral("MSG16")) + computer
                             + dm_.GetMsg(section, QStringLiteral("MSG17")),
                         TdmUpdata::ProgramTitle());
}

} // namespace tarn
