#include "shared/Tdm_MRP.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {
const QString Section = QStringLiteral("frmMrp_Plan");
} // namespace

Tdm_MRP::Tdm_MRP(TdmUpdata& dm) : dm_(dm) {}

int Tdm_MRP::OpenMrpMain(db::Connection& conn)
{
    qryMrpMain.load(conn, QStringLiteral("SELECT * FROM MRP_MAIN ORDER BY ID"));
    return qryMrpMain.rowCount() - 1;
}

void Tdm_MRP::OpenItems(db::Connection& conn)
{
    qryItem.load(conn, QStringLiteral("SELECT * FROM inv_items"));
}

void Tdm_MRP::OpenCalendars(db::Connection& conn)
{
    const QDateTime now = dm_.SessionNow();
    qryCanLanda.load(conn, QStringLiteral("SELECT * FROM WIP_CALENDAR WHERE BEGIN_DATE <= ? AND END_DATE > ? ORDER BY ID"),
                     {now, now});
}

void Tdm_MRP::OpenCalendarShifts(db::Connection& conn, int calendarId)
{
    qryCanlanda_Detail.load(conn,
                            QStringLiteral("SELECT * FROM WIP_CALENDAR_DETAIL WHERE MAIN_ID = ? "
                                           "ORDER BY SEQ_NUM, BEGIN_HOUR DESC, BEGIN_MINUTE DESC"),
                            {calendarId});
}

void Tdm_MRP::OpenTech(db::Connection& conn, int pdtId)
{
    qryTech.load(conn, QStringLiteral("SELECT * FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? ORDER BY SN_NUM"),
                 {pdtId});
}

QString Tdm_MRP::ComputerName() const
{
    return dm_.GlobalParams().GetComputerName().trimmed();
}

bool Tdm_MRP::TakeLock(db::Connection& conn, QString* holder)
{
    const QDateTime dayBefore = dm_.SessionNow().addDays(-1);
    const int taken = conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ?, dateInfo = %1, strInfo = ? "
                                               "WHERE id = ? AND (curState = ? OR dateInfo <= ?)")
                                    .arg(conn.dialect().now()),
                                {LockTaken, ComputerName(), LockState, LockFree, dayBefore});
    if (taken == 1)
        return true;
    if (holder)
        *holder = db::TrimmedText(conn.scalar(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = ?"), {LockState}));
    return false;
}

bool Tdm_MRP::FreeLock(db::Connection& conn)
{
    return conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ? WHERE id = ? AND strInfo = ?"),
                     {LockFree, LockState, ComputerName()})
        > 0;
}

void Tdm_MRP::RunFinished(db::Connection& conn)
{
    conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = ?"), {PendingPlanState});
}

QString Tdm_MRP::LockRefusalText(const QString& holder) const
{
    return dm_.GetMsg(Section, QStringLiteral("MSG_LockHeld1")) + holder + dm_.GetMsg(Section, QStringLiteral("MSG_LockHeld2"));
}

} // namespace tarn
