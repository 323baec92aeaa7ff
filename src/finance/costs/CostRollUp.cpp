/*
 * Recosts flagged orders inside one run lock and one database transaction. Run hands purchase
 * orders straight to their costing function, while LevelPass and CarryReturns work out which work
 * orders, subcontract orders and returns are due. The steps pass work on through the NewCostIn
 * flags in the database: CarryReturns flags the lines that consumed returned material, and the
 * second LevelPass finds the work orders behind them. An order that cannot be costed becomes a
 * DbError and so ends in the same rollback as a failed statement.
 */
#include "finance/costs/CostRollUp.h"
#include "finance/costs/CostRunLock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/OrderCosting.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

namespace {

const QString StockLines = QStringLiteral("inv_material_transactions_Detail");

// The unit costs a returned line takes from the issue it reverses.
const char* const ReturnedUnits[] = {"Price_Of_Unit_INV_Notax", "ScPrice_Unit", "ManPrice_Unit", "MakePrice_Unit",
                                     "Depreciation_Unit", "Repairs_Unit", "Premiums_Unit", "BusinessCost_Unit",
                                     "LightWater_Unit", "OtherCost_Unit", "GasCost_Unit", "RentCost_Unit",
                                     "transport_Unit"};

// Builds the SET list that copies the unit costs from the row aliased `from`; with src it starts
// Price_Of_Unit_INV_Notax = src.Price_Of_Unit_INV_Notax, ScPrice_Unit = src.ScPrice_Unit. Both
// updates in CarryReturns use it, so a column added to the array is carried by both.
QString CopiedUnits(const QString& from)
{
    QStringList sets;
    for (const char* c : ReturnedUnits)
        sets << QStringLiteral("%1 = %2.%1").arg(QLatin1String(c), from);
    return sets.join(QStringLiteral(", "));
}

// Reads the result to its end before returning, so callers change the tables only after the query
// is used up. A NULL would come back as 0, which is why the statements leave out rows without an
// order id.
QList<int> Ids(db::Connection& conn, const QString& sql, const QVariantList& values = {})
{
    QList<int> ids;
    db::Query q = conn.query(sql, values);
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

[[noreturn]] void OrderFailed(const char* what, int id)
{
    throw db::DbError(QStringLiteral("costing of %1 %2 failed").arg(QLatin1String(what)).arg(id));
}

} // namespace

CostRollUp::Result CostRollUp::Run(const Progress& progress)
{
    Result result;
    // Taken before the transaction opens, so that the claim is not part of it. As tx is declared
    // later it is destroyed first, and the lock is freed only after the commit or rollback.
    CostRunLock lock(dm_, conn_);
    if (!lock.held()) {
        result.locked = false;
        result.holder = lock.holder();
        return result;
    }
    db::Connection& conn = conn_;
    // A refusal stays in result.cancelled, so a later yes does not restart the work: the remaining
    // steps are skipped and the run ends in the rollback below.
    const auto goOn = [&](int step) {
        if (progress && !progress(step))
            result.cancelled = true;
        return !result.cancelled;
    };
    db::Transaction tx(conn);
    try {
        if (goOn(1))
            for (int header : Ids(conn, QStringLiteral("SELECT DISTINCT HEADER_ID FROM PO_LINE_ALL WHERE NewCostIn = 'Y' "
                                                       "AND HEADER_ID IS NOT NULL ORDER BY HEADER_ID"))) {
                if (!CostPoReceipt(conn_, header))
                    OrderFailed("purchase order", header);
                ++result.orders;
            }
        const int top = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(LOW_LEVEL_CODE), 0) FROM inv_items")).toInt();
        if (goOn(3))
            LevelPass(top, result);
        if (goOn(4))
            CarryReturns(QStringLiteral("WIBK"), result);
        if (goOn(5))
            CarryReturns(QStringLiteral("SCINSUBITEM"), result);
        // The second pass picks up work orders whose issued material was flagged by the two
        // CarryReturns steps, again from the highest code down.
        if (goOn(6))
            LevelPass(top, result);
        if (result.cancelled) {
            tx.rollback();
            return result;
        }
        tx.commit();
        // The work is committed by now, so step 7 only reports the end, and its answer must not
        // turn a finished run into a cancelled one.
        goOn(7);
        result.cancelled = false;
    } catch (const db::DbError& e) {
        tx.rollback();
        result.error = e.message();
    }
    return result;
}

// Goes from code top down to 0, work orders before subcontract orders within a level. The ids are
// queried anew for each level, so flags set while costing a deeper level count for the next; one
// list read in advance would miss them.
void CostRollUp::LevelPass(int top, Result& result)
{
    db::Connection& conn = conn_;
    for (int level = top; level >= 0; --level) {
        // Orders whose receipt of an item of this level was flagged, and those of this level's
        // products whose issued material changed cost.
        const QList<int> workOrders = Ids(
            conn,
            QStringLiteral("SELECT m.SOURCE_HEADER_ID FROM inv_material_transactions_main m "
                           "JOIN %1 d ON d.doc_ID = m.ID JOIN inv_items i ON i.ID = d.ITEM_ID "
                           "JOIN WIP_Main w ON w.id = d.SOURCE_LINE_ID "
                           "WHERE m.OPERATE_TYPE = 'WIP' AND m.Transaction_type = 'I' AND i.LOW_LEVEL_CODE = ? "
                           "AND w.NewCostIn = 'Y' AND m.SOURCE_HEADER_ID IS NOT NULL "
                           "UNION SELECT m.SOURCE_HEADER_ID FROM inv_material_transactions_main m "
                           "JOIN inv_items i ON i.ID = m.SC_INV_ITEM_ID "
                           "WHERE m.OPERATE_TYPE = 'WIP' AND m.Transaction_type = 'O' AND i.LOW_LEVEL_CODE = ? "
                           "AND m.SOURCE_HEADER_ID IS NOT NULL "
                           "AND EXISTS (SELECT 1 FROM %1 d WHERE d.doc_ID = m.ID AND d.NewCostIn = 'Y') ORDER BY 1")
                .arg(StockLines),
            {level, level});
        for (int wip : workOrders) {
            if (!CostWipReceipt(conn_, wip))
                OrderFailed("work order", wip);
            ++result.orders;
        }
        const QList<int> subcontracts = Ids(
            conn,
            QStringLiteral("SELECT DISTINCT m.SOURCE_HEADER_ID FROM inv_material_transactions_main m "
                           "JOIN %1 d ON d.doc_ID = m.ID JOIN inv_items i ON i.ID = d.ITEM_ID "
                           "JOIN SC_LINE_ALL s ON s.id = d.SOURCE_LINE_ID "
                           "WHERE m.OPERATE_TYPE = 'SC' AND m.Transaction_type = 'I' AND i.LOW_LEVEL_CODE = ? "
                           "AND s.NewCostIn = 'Y' AND m.SOURCE_HEADER_ID IS NOT NULL ORDER BY 1")
                .arg(StockLines),
            {level});
        for (int sc : subcontracts) {
            if (!CostScReceipt(conn_, sc))
                OrderFailed("subcontract order", sc);
            ++result.orders;
        }
    }
}

// Returned material takes the unit costs of the issue lines it reverses (the latest issue line
// of the item wins) and hands them on to the lines that consumed the returned lots.
// WIBK returns name their work order in WipOutDocID, matched with the issues' header
// SOURCE_HEADER_ID; SCINSUBITEM returns name their subcontract line in the header
// SOURCE_LINE_ID, matched with the issues' line SOURCE_LINE_ID.
void CostRollUp::CarryReturns(const QString& kind, Result& result)
{
    db::Connection& conn = conn_;
    const bool workshop = kind == QLatin1String("WIBK");
    const QString returnKey = workshop ? QStringLiteral("WipOutDocID") : QStringLiteral("SOURCE_LINE_ID");
    const QString issueKind = workshop ? QStringLiteral("WIP") : QStringLiteral("SC");
    const QString issueKey = workshop ? QStringLiteral("sm.SOURCE_HEADER_ID") : QStringLiteral("src.SOURCE_LINE_ID");
    const QString latestKey = workshop ? QStringLiteral("m2.SOURCE_HEADER_ID") : QStringLiteral("s2.SOURCE_LINE_ID");
    const QList<int> keys = Ids(conn,
                                QStringLiteral("SELECT DISTINCT m.%1 FROM inv_material_transactions_main m "
                                               "WHERE m.OPERATE_TYPE = ? AND m.Transaction_type = 'I' AND m.%1 IS NOT NULL "
                                               "AND EXISTS (SELECT 1 FROM %2 d WHERE d.doc_ID = m.ID AND d.NewCostIn = 'Y') "
                                               "ORDER BY 1")
                                    .arg(returnKey, StockLines),
                                {kind});
    for (int key : keys) {
        const int returned = conn.exec(
            QStringLiteral("UPDATE %1 SET %2, NewCostIn = 'N' FROM inv_material_transactions_main rm, "
                           "inv_material_transactions_main sm, %1 src "
                           "WHERE rm.ID = %1.doc_ID AND rm.OPERATE_TYPE = ? AND rm.Transaction_type = 'I' AND rm.%3 = ? "
                           "AND sm.OPERATE_TYPE = ? AND sm.Transaction_type = 'O' AND src.doc_ID = sm.ID "
                           "AND %4 = ? AND src.ITEM_ID = %1.ITEM_ID "
                           "AND src.id = (SELECT MAX(s2.id) FROM %1 s2 JOIN inv_material_transactions_main m2 "
                           "ON m2.ID = s2.doc_ID WHERE m2.OPERATE_TYPE = ? AND m2.Transaction_type = 'O' "
                           "AND %5 = ? AND s2.ITEM_ID = %1.ITEM_ID)")
                .arg(StockLines, CopiedUnits(QStringLiteral("src")), returnKey, issueKey, latestKey),
            {kind, key, issueKind, key, issueKind, key});
        if (returned == 0)
            continue;
        // Lines tied to a return by intransLineID take its new costs and are flagged Y, while the
        // return line itself was set to N above. This flag is what brings their work orders into
        // the next LevelPass.
        conn.exec(QStringLiteral("UPDATE %1 SET %2, NewCostIn = 'Y' FROM %1 r, inv_material_transactions_main rm "
                                 "WHERE %1.intransLineID = r.id AND %1.ITEM_ID = r.ITEM_ID AND rm.ID = r.doc_ID "
                                 "AND rm.OPERATE_TYPE = ? AND rm.Transaction_type = 'I' AND rm.%3 = ?%4")
                      .arg(StockLines, CopiedUnits(QStringLiteral("r")), returnKey,
                           workshop ? QString() : QStringLiteral(" AND r.SOURCE_LINE_ID = rm.SOURCE_LINE_ID")),
                  {kind, key});
        ++result.orders;
    }
}

} // namespace tarn::finance
