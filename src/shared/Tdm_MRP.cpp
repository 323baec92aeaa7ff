/*
 * Fills the planning datasets and keeps two state rows in the database, on whatever connection the
 * caller hands in. Each Open method runs its query and leaves the rows in public members, so it
 * has to be called before those members are read. The purchase and subcontract histories share one
 * statement builder and differ only in their tables. The lock methods are tied together by the
 * computer name: taking the lock writes it, freeing compares it, and a refusal reports the stored
 * one.
 */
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
    // Rows count from 0, so three runs give 2, the latest, and an empty table gives -1.
    return qryMrpMain.rowCount() - 1;
}

void Tdm_MRP::OpenItems(db::Connection& conn)
{
    qryItem.load(conn, QStringLiteral("SELECT * FROM inv_items"));
}

void Tdm_MRP::OpenCalendarShifts(db::Connection& conn, int calendarId)
{
    // Within one sequence number the latest start comes first: 20:30, then 20:00, then 8:00.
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

void Tdm_MRP::OpenItemAllot(db::Connection& conn)
{
    // The inner joins drop a quota whose item, vendor or vendor item row is absent. VENDOR_ID as
    // last sort key keeps vendors with equal proportions in a stable order.
    qryItemAllot.load(
        conn, QStringLiteral(
                  "SELECT DISTINCT a.ITEM_ID, a.VENDOR_ID, d.CODE AS VENDOR_CODE, d.name AS VENDOR_NAME, a.ALLOT_proportion, "
                  "c.START_AUTO_LOT_NUMBER, c.MIN_PACK_NUMBER, c.CODE AS VENDOR_ITEM_CODE, c.NAME AS VENDOR_ITEM_NAME, "
                  "c.CanUselevel, b.FULL_LEAD_TIME, c.LOT_NUM1, c.LOT_NUM2, c.LOT_NUM3, c.LOT_NUM4, c.LOT_NUM5, "
                  "c.PRICE1, c.PRICE2, c.PRICE3, c.PRICE4, c.PRICE5, c.PRICE1_tax, c.PRICE2_tax, c.PRICE3_tax, "
                  "c.PRICE4_tax, c.PRICE5_tax, c.Ven_Item_PRICE, c.Ven_Item_PRICE2, c.Ven_Item_PRICE3, c.Ven_Item_PRICE4, "
                  "c.Ven_Item_PRICE5, c.Ven_Item_PRICE_Notax, b.Ven_Item_Pay_Unit, b.VenUnitChgeRate, d.END_DATE "
                  "FROM inv_items_allot a JOIN inv_items b ON b.ID = a.ITEM_ID "
                  "JOIN VENDOR_items c ON c.VENDOR_ID = a.VENDOR_ID AND c.INV_ITEM_ID = a.ITEM_ID "
                  "JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID "
                  "ORDER BY a.ITEM_ID, a.ALLOT_proportion DESC, a.VENDOR_ID"));
}

QString Tdm_MRP::HistorySql(db::Connection& conn, const QString& headerTable, const QString& lineTable, bool byVendor)
{
    // The same expression is selected and grouped by, so codes such as " ab1" and "AB1" add up in
    // one row.
    const QString vendor = QStringLiteral("UPPER(TRIM(h.VENDOR_CODE))");
    // The multi-argument arg() fills all markers in one pass, so inserted text is not searched for
    // markers again. A header without a FIRM_DATE fails the comparison and is left out; a null
    // quantity counts as 0.
    return QStringLiteral("SELECT l.ITEM_ID%1, SUM(COALESCE(l.QUANTITY, 0)) AS QTY FROM %2 l JOIN %3 h ON h.id = l.HEADER_ID "
                          "WHERE h.FIRM_DATE > %4 GROUP BY l.ITEM_ID%5")
        .arg(byVendor ? QStringLiteral(", ") + vendor + QStringLiteral(" AS VENDOR_CODE") : QString(), lineTable,
             headerTable, conn.dialect().addDays(conn.dialect().now(), QStringLiteral("-60")),
             byVendor ? QStringLiteral(", ") + vendor : QString());
}

void Tdm_MRP::OpenPoHistory(db::Connection& conn)
{
    const QString h = QStringLiteral("PO_HEADERS_ALL"), l = QStringLiteral("PO_LINE_ALL");
    qry_PO_before.load(conn, HistorySql(conn, h, l, false));
    qry_PO_VEN_bef.load(conn, HistorySql(conn, h, l, true));
}

void Tdm_MRP::OpenScHistory(db::Connection& conn)
{
    const QString h = QStringLiteral("SC_HEADERS_ALL"), l = QStringLiteral("SC_LINE_ALL");
    qry_sc_before.load(conn, HistorySql(conn, h, l, false));
    qry_sc_ven_bef.load(conn, HistorySql(conn, h, l, true));
}

QString Tdm_MRP::ComputerName() const
{
    return dm_.GlobalParams().GetComputerName().trimmed();
}

bool Tdm_MRP::TakeLock(db::Connection& conn, QString* holder)
{
    const QDateTime dayBefore = dm_.SessionNow().addDays(-1);
    // Test and write are one statement, because a separate read first would let two clients both
    // see the row free. With a session time of Tuesday 14:00, a lock stamped Monday 14:00 or
    // earlier can be taken over.
    const int taken = conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ?, dateInfo = %1, strInfo = ? "
                                               "WHERE id = ? AND (curState = ? OR dateInfo <= ?)")
                                    .arg(conn.dialect().now()),
                                {LockTaken, ComputerName(), LockState, LockFree, dayBefore});
    if (taken == 1)
        return true;
    // Reached when no row was changed. The name is read by a second statement, so it serves the
    // message only; on success the caller's string stays untouched.
    if (holder)
        *holder = db::TrimmedText(conn.scalar(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = ?"), {LockState}));
    return false;
}

bool Tdm_MRP::FreeLock(db::Connection& conn)
{
    // Matching strInfo keeps a client whose lock was taken over after a day from freeing the new
    // holder's.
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
