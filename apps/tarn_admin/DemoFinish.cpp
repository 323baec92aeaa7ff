#include "DemoFinish.h"
#include "DemoDay.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QSet>

namespace tarn {

namespace {

// Columns that record when a row was written or last changed (not what it plans).
const QSet<QString>& StampColumns()
{
    static const QSet<QString> names = {QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_DATE"),
                                        QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("CREATEDATE"),
                                        QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("LAST_OP_DATE"),
                                        QStringLiteral("LAST_CALCULATE_DATE")};
    return names;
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

// Steps that write the days after the demo day still leave their rows stamped no later than
// the moment the demo is made.
void StampNoLaterThan(db::Connection& conn, const QDateTime& moment)
{
    for (const QString& table : Tables(conn)) {
        if (!db::IsIdentifier(table))
            continue;
        for (const db::ColumnFact& column : conn.columnFacts().columns(table))
            if (column.type.contains(QLatin1String("TIMESTAMP")) && StampColumns().contains(column.name.toUpper()))
                conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 > ?").arg(table, column.name), {moment, moment});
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
    StampNoLaterThan(conn, moment);
    tx.commit();
}

} // namespace tarn
