#include "DemoFinish.h"
#include "DemoCodeCounters.h"
#include "DemoDay.h"
#include "DemoOperationRecords.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QSet>

namespace tarn {

namespace {

// Date columns of what is to come, not of what was done: plans, promises, requirements,
// validity. They may lie after the moment the demo is made.
const QSet<QString>& AheadColumns()
{
    static const QSet<QString> names = {
        // Plans and schedules.
        QStringLiteral("PLAN_DATE"), QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END"),
        QStringLiteral("DATE_PLAN_END_BOM"), QStringLiteral("PERIODS_DATE"), QStringLiteral("PERIODS_TIME"),
        QStringLiteral("POSITIVE_START"), QStringLiteral("POSITIVE_END"), QStringLiteral("SCHEDUSTARTTIME"),
        QStringLiteral("SCHEDUFINISHTIME"), QStringLiteral("EXCEPTION_DATE"), QStringLiteral("NDDATE"),
        QStringLiteral("OM_SCHEDULE_ITEMS.SCHEDULE_DATE"), QStringLiteral("MPS_MAIN_PLAN_ITEMS.SCHEDULE_DATE"),
        QStringLiteral("MRP_WIP_REQ_DEPEND.ACTBEGINDATE"), QStringLiteral("MRP_WIP_REQ_DEPEND.ACTENDDATE"),
        QStringLiteral("TODO_DATE"),
        // Promises, requirements and dues.
        QStringLiteral("PROMISE_DATE"), QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("DATE_REQUESTED_CURRENT"),
        QStringLiteral("ASKED_DATE"), QStringLiteral("REQUIREMENT_DATE"), QStringLiteral("NEED_DATE"),
        QStringLiteral("NEED_BY_DATE"), QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("POR_RECEIVE_TIME"),
        QStringLiteral("MRP_POR_DATE"), QStringLiteral("CHANGE_TO_DATE"), QStringLiteral("NDPAYDATE"),
        QStringLiteral("INV_ITEMS_SUPPLY.RECEIPT_DATE"),
        // Validity and periods.
        QStringLiteral("END_DATE"), QStringLiteral("INACTIVE_DATE"), QStringLiteral("STOPDATE"),
        QStringLiteral("SHAREEDATE"), QStringLiteral("DATECANBEUSEDTO"),
        // A month's balances are dated the 20th of their month.
        QStringLiteral("FS_FINANCE_YEFSE.CREATION_DATE"),
    };
    return names;
}

bool LiesAhead(const QString& table, const QString& column)
{
    const QString name = column.toUpper();
    return AheadColumns().contains(name) || AheadColumns().contains(table.toUpper() + QLatin1Char('.') + name);
}

QStringList Tables(db::Connection& conn)
{
    const QString sql = conn.dialect().isSQLite()
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
                            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                             "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
    QStringList tables;
    for (db::Query q = conn.query(sql); q.next();)
        tables << q.value(0).toString();
    return tables;
}

// Steps that write the demo day write hours of it (the opening of the day, a shift's end) that
// may lie after the moment it is made: what they record moves back to that moment. No step
// writes a record of a later day.
void RecordedNoLaterThan(db::Connection& conn, const QDateTime& moment)
{
    const QDateTime dayEnd(moment.date().addDays(1), QTime(0, 0));
    for (const QString& table : Tables(conn)) {
        if (!db::IsIdentifier(table))
            continue;
        for (const db::ColumnFact& column : conn.columnFacts().columns(table))
            if (column.type.contains(QLatin1String("TIMESTAMP")) && !LiesAhead(table, column.name))
                conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 > ? AND %2 < ?").arg(table, column.name),
                          {moment, moment, dayEnd});
    }
}

// What a ticket line shows of its operation line and order where the step that wrote it left
// it out (by column: the line's value, else the order's).
void NameTicketLines(db::Connection& conn)
{
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET equipID = (SELECT e.ID FROM WIP_EQUIPMENT e WHERE e.CODE = WIP_LINES.Equip_CODE) "
                             "WHERE equipID IS NULL AND Equip_CODE IS NOT NULL"));
    // A line without a machine of its own is worked on its tickets' machine.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET equipID = (SELECT MIN(e.ID) FROM WIP_TECH_OPOR t JOIN WIP_TECH_OPOR_MAIN h "
                             "ON h.ID = t.MAIN_ID JOIN WIP_EQUIPMENT e ON e.CODE = h.EquipCode WHERE t.WIP_LINE_ID = WIP_LINES.ID) "
                             "WHERE equipID IS NULL"));
    const QString from = QStringLiteral(" FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                                        "LEFT JOIN WIP_TECH_OPOR_MAIN h ON h.ID = WIP_TECH_OPOR.MAIN_ID "
                                        "WHERE l.ID = WIP_TECH_OPOR.WIP_LINE_ID");
    struct Fill { const char* column; const char* value; };
    const Fill fills[] = {
        {"INV_ITEN_CODE", "COALESCE(NULLIF(l.INV_ITEN_CODE, ''), m.INV_ITEN_CODE)"},
        {"INV_ITEM_NAME", "COALESCE(NULLIF(l.INV_ITEM_NAME, ''), m.INV_ITEM_NAME)"},
        {"WIP_CODE", "COALESCE(NULLIF(l.WIP_CODE, ''), m.WIP_CODE)"},
        {"TechCODE", "l.TechCODE"},
        {"TechNAME", "l.TechNAME"},
        {"Equip_CODE", "COALESCE(NULLIF(l.Equip_CODE, ''), h.EquipCode)"},
        {"Equip_NAME", "COALESCE(NULLIF(l.Equip_NAME, ''), h.EquipName)"},
    };
    for (const Fill& f : fills)
        conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET %1 = (SELECT %2%3) WHERE COALESCE(%1, '') = '' "
                                 "AND WIP_LINE_ID IN (SELECT ID FROM WIP_LINES)")
                      .arg(QLatin1String(f.column), QLatin1String(f.value), from));
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET INV_ITEM_ID = (SELECT COALESCE(l.INV_ITEM_ID, m.INV_ITEM_ID)%1) "
                             "WHERE INV_ITEM_ID IS NULL AND WIP_LINE_ID IN (SELECT ID FROM WIP_LINES)")
                  .arg(from));
}

// A purchase, subcontract or work-order stock-in names its order's code, as the receipt
// forms write it, where the step that wrote it named only the order's key (by the header or
// by a line) or its own document.
void StockInsNameTheirOrder(db::Connection& conn)
{
    const QString m = QStringLiteral("inv_material_transactions_main");
    const QString line = QStringLiteral("(SELECT MIN(d.SOURCE_LINE_ID) FROM inv_material_transactions_Detail d "
                                        "WHERE d.doc_ID = inv_material_transactions_main.ID AND d.SOURCE_LINE_ID > 0)");
    const struct { const char* type; QString order; } kinds[] = {
        {"PO", QStringLiteral("COALESCE((SELECT o.PO_CODE FROM PO_HEADERS_ALL o WHERE o.id = %1.SOURCE_HEADER_ID), "
                              "(SELECT o.PO_CODE FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL o ON o.id = l.HEADER_ID WHERE l.ID = %2))")
                   .arg(m, line)},
        {"SC", QStringLiteral("COALESCE((SELECT o.PO_CODE FROM SC_HEADERS_ALL o WHERE o.id = %1.SOURCE_HEADER_ID), "
                              "(SELECT o.PO_CODE FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL o ON o.id = l.HEADER_ID WHERE l.ID = %2))")
                   .arg(m, line)},
        {"WIP", QStringLiteral("COALESCE((SELECT o.WIP_CODE FROM WIP_Main o WHERE o.id = %1.SOURCE_HEADER_ID), "
                               "(SELECT o.WIP_CODE FROM WIP_Main o WHERE o.id = %2))")
                    .arg(m, line)},
    };
    for (const auto& k : kinds)
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET OPERATE_DOC_CODE = %1 WHERE Transaction_type = 'I' "
                                 "AND OPERATE_TYPE = ? AND %1 IS NOT NULL AND COALESCE(OPERATE_DOC_CODE, '') <> %1")
                      .arg(k.order),
                  {QLatin1String(k.type)});
}

} // namespace

QDateTime DemoMoment(db::Connection& conn)
{
    const QDateTime now = conn.serverNow();
    const QDate day = DemoDay(conn);
    return day == now.date() ? now : QDateTime(day, QTime(11, 30));
}

void FinishDemoCompany(db::Connection& conn)
{
    const QDateTime moment = DemoMoment(conn);
    db::Transaction tx(conn);
    // Sales-order-specific material: the work-order issue shows the orders' requirements and
    // their batches. On at the end, so that every step wrote as it was written for.
    conn.exec(QStringLiteral("UPDATE syscode_publish SET char_Value = 'Y' WHERE id = 201040"));
    NameTicketLines(conn);
    NameTheWorkersOfCompletionRecords(conn);
    BackOperationsWithRecords(conn, moment);
    StockInsNameTheirOrder(conn);
    RecordedNoLaterThan(conn, moment);
    RaiseCountersPastDemoCodes(conn);
    tx.commit();
}

} // namespace tarn
