#include "DemoOperationRecords.h"
#include "DemoKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include <QHash>
#include <QList>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

// The records that count for an operation line (TdmUpdata::SumOperationReports): submitted,
// and either not inspected or inspected and passed.
const char* const CountingRecord =
    "d.HasChanged = 'Y' AND (COALESCE(d.NdTechCheck, '') <> 'Y' OR (d.HaveChecked = 'Y' AND d.Pass_RESULT = 'PASS'))";

// Below this a difference of quantities is rounding.
constexpr double Tolerance = 0.0005;

// One operation line of an order as the steps left it.
struct OperationLine {
    qint64 id = 0;
    qint64 order = 0;
    QVariant sn;            // the operation number; null for a line outside the order's routing
    double plan = 0;
    double standing = 0;    // QTY_CHECK_PASSED as a step set it
    double counted = 0;     // what its counting records passed
    double processed = 0;   // what its submitted records worked, less the rework that came back
    double backing = 0;     // what a record of its own must add
};

// The order's operation numbers, each with its lines, the last first.
QList<QList<OperationLine*>> GroupsFromLast(QList<OperationLine>& lines)
{
    QMap<int, QList<OperationLine*>> bySn;
    for (OperationLine& l : lines)
        if (!l.sn.isNull())
            bySn[l.sn.toInt()] << &l;
    QList<QList<OperationLine*>> groups;
    for (auto it = bySn.cend(); it != bySn.cbegin();)
        groups << *--it;
    return groups;
}

// Shares `backing` out among a group's lines: first what each line's own figure asks, then to
// the lines with room in their plans, the rest to the last one.
void ShareOut(const QList<OperationLine*>& group, double backing)
{
    for (OperationLine* l : group) {
        const double own = std::min(backing, std::max(0.0, l->standing - l->counted));
        l->backing += own;
        backing -= own;
    }
    for (OperationLine* l : group) {
        if (backing <= Tolerance)
            return;
        const double room = std::min(backing, std::max(0.0, l->plan - l->counted - l->backing));
        l->backing += room;
        backing -= room;
    }
    if (backing > Tolerance)
        group.last()->backing += backing;
}

// The closed ticket of the line's machine, its line and the record of `quantity` passed pieces,
// worked by the machine's operator (else the shop's first one) before `end`.
void WriteBackingRecord(db::Connection& conn, qint64 lineId, double quantity, const QDateTime& end)
{
    const auto next = [&conn](const char* table, const char* key) {
        return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(QLatin1String(key), QLatin1String(table)))
            .toLongLong();
    };
    const QString employees = QStringLiteral("FROM WIP_EQUIPMENT_OPERATOR o JOIN HR_Personal p ON p.CODE = o.CODE "
                                             "WHERE o.Use_State = 'INUSE'");
    QVariant worker = conn.scalar(QStringLiteral("SELECT MIN(o.id) %1 AND EXISTS (SELECT 1 FROM WIP_LINES l WHERE l.ID = ? "
                                                 "AND (o.EquipID = l.equipID OR o.Equipcode = l.Equip_CODE))")
                                      .arg(employees),
                                  {lineId});
    if (worker.isNull())
        worker = conn.scalar(QStringLiteral("SELECT MIN(o.id) %1").arg(employees));
    const QDateTime start = end.addSecs(-2 * 3600);
    const qint64 header = next("WIP_TECH_OPOR_MAIN", "ID");
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, EquipID, EquipCode, EquipName, ScheduStartTime, "
                             "ScheduFinishTime, OperatorManID, OperatorManCode, OperatorManName, UPDATE_TO_NEXT, CREATION_DATE) "
                             "SELECT ?, ?, l.equipID, l.Equip_CODE, l.Equip_NAME, ?, ?, o.id, o.CODE, o.NAME, 'Y', ? "
                             "FROM WIP_LINES l LEFT JOIN WIP_EQUIPMENT_OPERATOR o ON o.id = ? WHERE l.ID = ?"),
              {header, QStringLiteral("GD-BK-%1").arg(lineId), start, end, start, worker, lineId});
    const qint64 ticket = next("WIP_TECH_OPOR", "id");
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                             "WIP_CODE, TechCODE, TechNAME, Equip_CODE, Equip_NAME, OP_ID, CODE, NAME, QTY_PLAN, "
                             "QTY_ACTUAL_Schedule, ActFinishQty, QTY_SEND_CHECK, QTY_CHECK_PASSED, SingleNeedMinite, "
                             "TechFlowMinite, DATE_PLAN_START, DATE_PLAN_END, HasChanged) "
                             "SELECT ?, ?, l.MAIN_ID, l.ID, COALESCE(l.INV_ITEM_ID, m.INV_ITEM_ID), "
                             "COALESCE(NULLIF(l.INV_ITEN_CODE, ''), m.INV_ITEN_CODE), COALESCE(NULLIF(l.INV_ITEM_NAME, ''), "
                             "m.INV_ITEM_NAME), m.WIP_CODE, l.TechCODE, l.TechNAME, l.Equip_CODE, l.Equip_NAME, o.id, o.CODE, "
                             "o.NAME, l.QTY_PLAN, ?, ?, ?, ?, 6, 15, ?, ?, 'Y' FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                             "LEFT JOIN WIP_EQUIPMENT_OPERATOR o ON o.id = ? WHERE l.ID = ?"),
              {ticket, header, quantity, quantity, quantity, quantity, start, end, worker, lineId});
    conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, "
                             "OP_ID, ActFinishQty, QTY_SEND_CHECK, QTY_CHECK_PASSED, ActUsedHour, UNIT_PRICE, NdTechCheck, "
                             "HasChanged, ClassNum, ActStart_time, ActEnd_time, CREATION_DATE) "
                             "SELECT ?, ?, l.ID, o.CODE, o.NAME, o.id, ?, ?, ?, ?, COALESCE(l.TECH_UNIT_PRICE, 0), '', 'Y', 1, "
                             "?, ?, ? FROM WIP_LINES l LEFT JOIN WIP_EQUIPMENT_OPERATOR o ON o.id = ? WHERE l.ID = ?"),
              {next("WIP_TECH_OPOR_Detail", "id"), ticket, quantity, quantity, quantity,
               std::round((15 + 6 * quantity) / 60.0 * 1000) / 1000, start, end, end, worker, lineId});
}

} // namespace

void NameTheWorkersOfCompletionRecords(db::Connection& conn)
{
    const QString employed = QStringLiteral("SELECT 1 FROM HR_Personal p WHERE p.CODE = WIP_TECH_OPOR_Detail.OperatorManCode");
    conn.exec(QStringLiteral(
                  "UPDATE WIP_TECH_OPOR_Detail SET OperatorManCode = COALESCE("
                  "(SELECT h.OperatorManCode FROM WIP_TECH_OPOR t JOIN WIP_TECH_OPOR_MAIN h ON h.ID = t.MAIN_ID "
                  "JOIN HR_Personal p ON p.CODE = h.OperatorManCode WHERE t.id = WIP_TECH_OPOR_Detail.TECH_OPOR_ID), "
                  "(SELECT o.CODE FROM WIP_EQUIPMENT_OPERATOR o JOIN HR_Personal p ON p.CODE = o.CODE "
                  "WHERE o.id = WIP_TECH_OPOR_Detail.OP_ID), "
                  "(SELECT MIN(o.CODE) FROM WIP_EQUIPMENT_OPERATOR o JOIN HR_Personal p ON p.CODE = o.CODE "
                  "JOIN WIP_LINES l ON l.ID = WIP_TECH_OPOR_Detail.WIP_LINE_ID WHERE o.Use_State = 'INUSE' "
                  "AND (o.EquipID = l.equipID OR o.Equipcode = l.Equip_CODE)), "
                  "(SELECT MIN(o.CODE) FROM WIP_EQUIPMENT_OPERATOR o JOIN HR_Personal p ON p.CODE = o.CODE "
                  "WHERE o.Use_State = 'INUSE')) WHERE NOT EXISTS (%1)")
                  .arg(employed));
    const QString name = QStringLiteral("(SELECT p.NAME FROM HR_Personal p WHERE p.CODE = WIP_TECH_OPOR_Detail.OperatorManCode)");
    const QString op = QStringLiteral("(SELECT MIN(o.id) FROM WIP_EQUIPMENT_OPERATOR o WHERE o.CODE = WIP_TECH_OPOR_Detail.OperatorManCode)");
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET OperatorManName = %1, OP_ID = COALESCE(%2, OP_ID) "
                             "WHERE EXISTS (%3) AND (COALESCE(OperatorManName, '') <> %1 OR OP_ID IS NULL "
                             "OR NOT EXISTS (SELECT 1 FROM WIP_EQUIPMENT_OPERATOR o WHERE o.id = WIP_TECH_OPOR_Detail.OP_ID "
                             "AND o.CODE = WIP_TECH_OPOR_Detail.OperatorManCode))")
                  .arg(name, op, employed));
}

void BackOperationsWithRecords(db::Connection& conn, const QDateTime& moment)
{
    // Every operation line with what its records report, by order.
    QMap<qint64, QList<OperationLine>> orders;
    {
        db::Query q = conn.query(
            QStringLiteral("SELECT l.ID, l.MAIN_ID, l.TECH_SN_NUM, COALESCE(l.QTY_PLAN, 0), COALESCE(l.QTY_CHECK_PASSED, 0), "
                           "(SELECT COALESCE(SUM(COALESCE(d.QTY_CHECK_PASSED, 0) + COALESCE(d.QTY_CONCESSION, 0)), 0) "
                           "FROM WIP_TECH_OPOR_Detail d WHERE d.WIP_LINE_ID = l.ID AND %1), "
                           "(SELECT COALESCE(SUM(COALESCE(d.ActFinishQty, 0) - COALESCE(d.ReclaimNum, 0)), 0) "
                           "FROM WIP_TECH_OPOR_Detail d WHERE d.WIP_LINE_ID = l.ID AND d.HasChanged = 'Y') "
                           "FROM WIP_LINES l WHERE l.MAIN_ID IN (SELECT id FROM WIP_Main) ORDER BY l.MAIN_ID, l.ID")
                .arg(QLatin1String(CountingRecord)));
        while (q.next()) {
            OperationLine l;
            l.id = q.value(0).toLongLong();
            l.order = q.value(1).toLongLong();
            l.sn = q.value(2);
            l.plan = q.value(3).toDouble();
            l.standing = q.value(4).toDouble();
            l.counted = q.value(5).toDouble();
            l.processed = q.value(6).toDouble();
            orders[l.order] << l;
        }
    }
    QHash<qint64, double> received;
    QHash<qint64, QDateTime> done;   // before which the backing records are dated
    {
        db::Query q = conn.query(QStringLiteral(
            "SELECT m.id, COALESCE(m.QTY_RECEIVED, 0), (SELECT MIN(r.CREATION_DATE) FROM inv_material_transactions_main r "
            "WHERE r.Transaction_type = 'I' AND r.OPERATE_TYPE = 'WIP' AND r.SOURCE_HEADER_ID = m.id), "
            "(SELECT MIN(COALESCE(d.ActEnd_time, d.CREATION_DATE)) FROM WIP_TECH_OPOR_Detail d JOIN WIP_LINES l "
            "ON l.ID = d.WIP_LINE_ID WHERE l.MAIN_ID = m.id AND d.HasChanged = 'Y'), m.DATE_ACTUAL_END FROM WIP_Main m"));
        while (q.next()) {
            received.insert(q.value(0).toLongLong(), q.value(1).toDouble());
            QDateTime at = moment;
            for (int column = 2; column <= 4; ++column)
                if (const QDateTime t = db::ToDateTime(q.value(column)); t.isValid() && t < at)
                    at = t;
            done.insert(q.value(0).toLongLong(), at);
        }
    }

    for (auto it = orders.begin(); it != orders.end(); ++it) {
        QList<OperationLine>& lines = it.value();
        // From the last operation back: each passed at least what it stood at and what the next
        // one worked (the last one: what the order received), within its plan.
        const QList<QList<OperationLine*>> groups = GroupsFromLast(lines);
        double next = received.value(it.key());
        for (const QList<OperationLine*>& group : groups) {
            double standing = 0, counted = 0, plan = 0, processed = 0;
            for (const OperationLine* l : group) {
                standing += l->standing;
                counted += l->counted;
                plan += l->plan;
                processed += l->processed;
            }
            const double need = std::min(std::max({standing, counted, next}), std::max(plan, counted));
            const double backing = need - counted;
            if (backing > Tolerance)
                ShareOut(group, backing);
            next = processed + std::max(0.0, backing);
        }
        // A line outside the routing keeps what it stood at; an order of such lines only passed
        // what it received on each.
        for (OperationLine& l : lines) {
            if (!l.sn.isNull())
                continue;
            const double need = groups.isEmpty() ? std::min(std::max(l.standing, received.value(it.key())), std::max(l.plan, l.standing))
                                                 : l.standing;
            if (need - l.counted > Tolerance)
                l.backing = need - l.counted;
        }
        // The records, the earliest operation first.
        const int count = int(groups.size());
        int position = 0;
        for (OperationLine& l : lines) {
            if (l.backing <= Tolerance)
                continue;
            int index = count;
            for (int g = 0; g < count; ++g)
                if (groups.at(g).contains(&l))
                    index = g;   // from the last: 0 is the last operation
            WriteBackingRecord(conn, l.id, l.backing, done.value(it.key(), moment).addSecs(-3600 * (index + 1) - 60 * position++));
        }
    }

    // The lines carry what their records passed, and an order finished what its last operation passed.
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET QTY_CHECK_PASSED = (SELECT COALESCE(SUM(COALESCE(d.QTY_CHECK_PASSED, 0) "
                             "+ COALESCE(d.QTY_CONCESSION, 0)), 0) FROM WIP_TECH_OPOR_Detail d WHERE d.WIP_LINE_ID = WIP_LINES.ID "
                             "AND %1)")
                  .arg(QLatin1String(CountingRecord)));
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET QTY_ACTUAL = QTY_CHECK_PASSED WHERE COALESCE(QTY_ACTUAL, 0) < QTY_CHECK_PASSED"));
    conn.exec(QStringLiteral("UPDATE WIP_Main SET FINISH_NUM = (SELECT COALESCE(l.QTY_CHECK_PASSED, 0) FROM WIP_LINES l "
                             "WHERE l.MAIN_ID = WIP_Main.id ORDER BY l.TECH_SN_NUM DESC, l.ID DESC LIMIT 1) "
                             "WHERE EXISTS (SELECT 1 FROM WIP_LINES l WHERE l.MAIN_ID = WIP_Main.id)"));
    const std::pair<const char*, const char*> keys[] = {
        {"WIP_TECH_OPOR_MAIN", "ID"}, {"WIP_TECH_OPOR", "id"}, {"WIP_TECH_OPOR_Detail", "id"}};
    ReserveDemoKeys(conn, keys);
}

} // namespace tarn
