/*
 * Fills the tables with requirements and their operations, then the machine load, then the
 * demands, all in one transaction. Values come from arithmetic on running numbers, so the same
 * arguments on the same data give the same rows. The load rewrites existing work-order lines
 * before it adds new ones; both loops share one counter and one clock per machine, so the spans of
 * a machine do not overlap. The returned facts are counted in the loops, not read back from the
 * tables.
 */
#include "RefCompanyCapacity.h"
#include "RefCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QDateTime>
#include <QVariantList>
#include <vector>

namespace tarn::bench {

namespace {

// Process of a machine's k-th line: each machine runs two processes (RefCompany::Processes).
QString MachineProcess(int machine, int k)
{
    // The parity of k picks one of two neighbouring processes: machine 3 gets offset 4 for an even
    // k and 5 for an odd one, so RP1005 or RP1006 before the offset wraps at RefProcesses.
    return QStringLiteral("RP%1").arg(1001 + (2 * (machine - 1) + k % 2) % RefCompany::RefProcesses);
}

} // namespace

RefCapacityFacts AddCapacity(db::Connection& conn, int items, int madeItems, const QDate& today, RefCapacitySize size)
{
    RefCapacityFacts facts;
    // Made items are taken to be every stride-th ID: 1000 items with 300 made give a stride of 3
    // and the IDs 3, 6 up to 900. Needs items >= madeItems > 0, as madeItems is a divisor and a
    // stride of 0 would turn every item ID into 0.
    const int stride = items / madeItems;
    const QDateTime day0(today, QTime(8, 0));
    db::Transaction tx(conn);
    // Requirements of the made items, spread over the horizon, with their operations.
    for (int n = 1; n <= size.requirements; ++n) {
        const int item = ((n - 1) % madeItems + 1) * stride;
        // Starts lie 1 to horizonDays days after today, on the hour from 08:00 to 15:00. With 60
        // days, n = 65 starts on day 6 at 09:00.
        const QDateTime start = day0.addDays(1 + n % size.horizonDays).addSecs(3600 * (n % 8));
        const double qty = 10 + n % 50;
        // The row is selected from inv_items, so an item ID that is not there inserts nothing,
        // though the loop still counts it.
        conn.exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                                 "POR, PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, POR_RECEIVE_DATE, POR_RECEIVE_Time, "
                                 "ndSendOut, ENABLE_TO_NEXT) SELECT ?, 0, ID, CODE, NAME, ?, ?, ?, ?, ?, ?, ?, 'N', 'N' "
                                 "FROM inv_items WHERE ID = ?"),
                  {n, qty, qty, start, start, start, start.addDays(3), start.addDays(3), item});
        for (int s = 1; s <= size.linesPerRequirement; ++s) {
            // Numbers the lines without gaps across requirements: with six lines each, requirement
            // 2 starts at ID 7.
            const int id = (n - 1) * size.linesPerRequirement + s;
            const QString tech = QStringLiteral("RP%1").arg(1001 + (id * 7) % RefCompany::RefProcesses);
            conn.exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, INV_ITEM_ID, SN_NUM, TechCODE, "
                                     "TechNAME, QTY_PLAN, Periods_Date, DATE_PLAN_START, TIME_NEED_IN_HOUR, TECHQTY, "
                                     "TechFlowMinite, WIP_SameNum, ndSendOut, OutDOHours, TECH_IMP_Value) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 1, ?, ?, ?)"),
                      {id, n, item, s * 10, tech, QStringLiteral("工序%1").arg(s), qty, start, start, 30 + id % 90,
                       id % 5, id % 97 == 0 ? QStringLiteral("Y") : QStringLiteral("N"), 4 + id % 20,
                       QString::number(id % 3)});
            ++facts.lines;
        }
        ++facts.requirements;
    }
    // Work-order lines planned on the machines: the existing ones first, then new ones of the
    // same orders, each machine's spans one after the other.
    std::vector<QDateTime> cursor(RefCompany::RefMachines + 1, day0);
    // Plans load line k and moves its machine's clock on, so it must run once per line, in order.
    // The values in out follow the first six placeholders of both the UPDATE and the INSERT below.
    const auto span = [&](int k, QVariantList& out) {
        const int machine = k % RefCompany::RefMachines + 1;
        const double hours = 1 + k % 8;
        const QDateTime start = cursor[size_t(machine)];
        const QDateTime end = start.addSecs(qint64(hours * 3600));
        // An end at 22:00 or 23:00 sends the next span to 08:00 of the following day; after any
        // other end the next span starts right there.
        cursor[size_t(machine)] = end.time().hour() >= 22 ? QDateTime(end.date().addDays(1), QTime(8, 0)) : end;
        // Every fourth line gets a null QtyComeIn, the others a number from 0 to 59.
        out = {QStringLiteral("M%1").arg(machine), MachineProcess(machine, k), start, end, hours,
               k % 4 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(double(k % 60))};
    };
    std::vector<int> existing;
    int orders = 0;
    {
        // The IDs are read in full and the query is closed before the updates of the same table
        // begin. Their order also makes the last one the highest.
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM WIP_LINES ORDER BY ID"));
        while (q.next())
            existing.push_back(q.integer(QStringLiteral("ID")));
        orders = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")).toInt();
    }
    int k = 0;
    for (int id : existing) {
        if (k >= size.loadLines)
            break;
        QVariantList v;
        span(k++, v);
        conn.exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = ?, TechCODE = ?, DATE_PLAN_START = ?, DATE_PLAN_END = ?, "
                                 "TIME_NEED_IN_HOUR = ?, QTY_ACTUAL = 100, QtyComeIn = ? WHERE ID = ?"),
                  v + QVariantList{id});
    }
    // One above the highest existing ID, so new lines cannot collide with old ones.
    const int firstNew = existing.empty() ? 1 : existing.back() + 1;
    // k runs on from the updates, so both loops together reach loadLines. New lines go round the
    // orders, whose IDs are taken to be 1 to orders, and each round raises the sequence by 10 from
    // 40: with 4000 orders, n = 4001 is order 2 at 50. Without orders the loop is skipped.
    for (int n = 0; k < size.loadLines && orders > 0; ++n) {
        QVariantList v;
        span(k++, v);
        conn.exec(QStringLiteral("INSERT INTO WIP_LINES (Equip_CODE, TechCODE, DATE_PLAN_START, DATE_PLAN_END, "
                                 "TIME_NEED_IN_HOUR, QtyComeIn, ID, MAIN_ID, TECH_SN_NUM, CUR_State, QTY_PLAN, QTY_ACTUAL) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '6', 100, 100)"),
                  v + QVariantList{firstNew + n, n % orders + 1, 40 + (n / orders) * 10});
    }
    // Less than the requested number when there are no orders to carry new lines.
    facts.loadLines = k;
    // New processing demands of the made items.
    for (int n = 1; n <= size.demands; ++n) {
        // Steps through the made items by sevens: of 300, demand 1 takes the 7th, demand 2 the
        // 14th and demand 43 the 1st again.
        const int item = ((n * 7 - 1) % madeItems + 1) * stride;
        const QDateTime start = day0.addDays(2 + n % size.horizonDays);
        const double qty = 5 + n % 40;
        conn.exec(QStringLiteral("INSERT INTO MRP_WIP_NEW_Requisition (ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, POR, "
                                 "PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, UPDATE_TO_NEXT, urgentNeed, SOURCE_LINE_id) "
                                 "SELECT ?, ID, CODE, NAME, ?, ?, ?, ?, ?, 'N', ?, 0 FROM inv_items WHERE ID = ?"),
                  {n, qty, qty, start, start, start, n % 10 == 0 ? QStringLiteral("Y") : QStringLiteral("N"), item});
        ++facts.demands;
    }
    tx.commit();
    return facts;
}

} // namespace tarn::bench
