/*
 * Simulates thirty days of work on the operation lines of orders in production and writes it as
 * tickets, ticket lines and completion records. It first loads the lines, the operators and three
 * running balances: room left in each plan, pieces passed per operation number and pieces already
 * processed per line. For each day roomOf decides which lines can still take work, and book
 * updates the balances so that later picks see the result. The database totals in WIP_LINES are
 * raised once at the end from the records written, so the balances in memory must follow the same
 * quantities until then.
 */
#include "DemoShopFloor.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "production/dispatch/Dispatch.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tarn {

namespace {
// Written to checkComment of each record made here. The closing update sums the records carrying
// this text, so it must not be shared with other records, or their quantities would be added to
// the lines a second time.
const char* const ShopFloorDemoComment = "车间历史";
constexpr int ShopFloorDemoDays = 30;
} // namespace

void AddDemoShopFloor(db::Connection& conn)
{
    // The closing update adds to existing totals, so a second run would count the work twice; a
    // ticket with this code prefix stops it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN WHERE doc_Code LIKE 'GD-HIS-%'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    // The module supplies the keys through GetNextID, so it is attached, given its parameters and
    // signed in before any row is written.
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 17));
    dm.LoadSysParams();
    SignInDemoPlanner(dm.GlobalParams());
    db::Connection& c = dm.Data_01();

    // The machined operation lines of the orders in production, by machine.
    QList<QVariantMap> lines;
    {
        // Sorting by machine puts the operations of one machine next to each other, which lets the
        // daily scan find a second line for the same ticket. The columns are read below by
        // lower-case names.
        db::Query q = c.query(QStringLiteral(
            "SELECT l.ID, l.MAIN_ID, l.INV_ITEM_ID, l.INV_ITEN_CODE, l.INV_ITEM_NAME, l.WIP_CODE, l.TechCODE, l.TechNAME, "
            "l.Equip_CODE, l.Equip_NAME, l.equipID, l.QTY_PLAN, l.QTY_ACTUAL, l.TECH_SN_NUM FROM WIP_LINES l "
            "JOIN WIP_Main w ON w.id = l.MAIN_ID "
            "WHERE w.CUR_State IN ('5', '6') AND l.Equip_CODE IS NOT NULL AND l.Equip_CODE <> '' "
            "ORDER BY l.Equip_CODE, l.MAIN_ID, l.TECH_SN_NUM, l.ID"));
        while (q.next() && lines.size() < 60)
            lines << production::RowMap(q);
    }
    QList<QVariantMap> workers;
    {
        db::Query q = c.query(QStringLiteral("SELECT id, CODE, NAME FROM WIP_EQUIPMENT_OPERATOR WHERE Use_State = 'INUSE' ORDER BY CODE, id"));
        while (q.next() && workers.size() < 4)
            workers << production::RowMap(q);
    }
    // Nothing has been inserted yet, so a later call can still add the history once there are
    // lines and operators.
    if (lines.isEmpty() || workers.isEmpty())
        return;
    // What each line's plan still holds, in whole pieces (less what it did already, by its
    // records or as it stands), less what this history books on it.
    QHash<qint64, double> finished;
    {
        // Sums all completion records of a line, submitted or not, unlike the processed quantity
        // further down.
        db::Query q = c.query(QStringLiteral("SELECT WIP_LINE_ID, SUM(ActFinishQty) FROM WIP_TECH_OPOR_Detail GROUP BY WIP_LINE_ID"));
        while (q.next())
            finished.insert(q.value(0).toLongLong(), q.value(1).toDouble());
    }
    std::vector<double> room;
    // The larger of the two figures counts as done, so neither source can make the plan look
    // emptier than it is. A plan of 20.5 with 6 recorded and 8 on the line leaves floor(12.5) =
    // 12. An overfilled line comes out negative and is not picked.
    for (const QVariantMap& l : std::as_const(lines))
        room.push_back(std::floor(l.value(QStringLiteral("qty_plan")).toDouble()
                                  - std::max(finished.value(l.value(QStringLiteral("id")).toLongLong()),
                                             l.value(QStringLiteral("qty_actual")).toDouble())));
    // An operation works only pieces its order's earlier operations passed (可加工数): what
    // each operation number of the orders passed, and what each line's submitted records took.
    QHash<qint64, QMap<int, double>> passedBySn;
    {
        // Lines of one order that share an operation number are added together. The inner map is
        // sorted by that number, which the loop in roomOf depends on.
        db::Query q = c.query(QStringLiteral("SELECT l.MAIN_ID, l.TECH_SN_NUM, SUM(COALESCE(l.QTY_CHECK_PASSED, 0)) FROM WIP_LINES l "
                                             "JOIN WIP_Main w ON w.id = l.MAIN_ID WHERE w.CUR_State IN ('5', '6') "
                                             "AND l.TECH_SN_NUM IS NOT NULL GROUP BY l.MAIN_ID, l.TECH_SN_NUM"));
        while (q.next())
            passedBySn[q.value(0).toLongLong()].insert(q.value(1).toInt(), q.value(2).toDouble());
    }
    QHash<qint64, double> processed;
    {
        // Reclaimed pieces are taken off, and records not yet submitted do not count.
        db::Query q = c.query(QStringLiteral("SELECT WIP_LINE_ID, SUM(COALESCE(ActFinishQty, 0) - COALESCE(ReclaimNum, 0)) "
                                             "FROM WIP_TECH_OPOR_Detail WHERE HasChanged = 'Y' GROUP BY WIP_LINE_ID"));
        while (q.next())
            processed.insert(q.value(0).toLongLong(), q.value(1).toDouble());
    }
    // How many whole pieces a line can take now: the least of its plan room and, for each earlier
    // operation of the order, what that one passed less what this line processed. With plan room
    // 10, earlier operations that passed 8 and 5, and 2 processed here, the result is min(10, 6,
    // 3) = 3.
    const auto roomOf = [&](int at) {
        const QVariantMap& l = lines.at(at);
        double r = room[size_t(at)];
        const QVariant sn = l.value(QStringLiteral("tech_sn_num"));
        // Without an operation number there is no order of operations to respect, so the plan
        // alone limits the line.
        if (sn.isNull())
            return r;
        // value() returns an empty map for an unknown order and adds no entry, so an order's first
        // operation is limited by its plan alone.
        const QMap<int, double>& passed = passedBySn.value(l.value(QStringLiteral("main_id")).toLongLong());
        for (auto it = passed.cbegin(); it != passed.cend() && it.key() < sn.toInt(); ++it)
            r = std::min(r, std::floor(it.value() - processed.value(l.value(QStringLiteral("id")).toLongLong())));
        return r;
    };
    // What a line's record of `qty` passed pieces takes of it and gives its successors.
    const auto book = [&](int at, double qty) {
        // All three balances move together. Without the processed quantity the same incoming
        // pieces could be worked twice; without the passed quantity later operations would never
        // see new pieces.
        const QVariantMap& l = lines.at(at);
        room[size_t(at)] -= qty;
        processed[l.value(QStringLiteral("id")).toLongLong()] += qty;
        const QVariant sn = l.value(QStringLiteral("tech_sn_num"));
        if (!sn.isNull())
            passedBySn[l.value(QStringLiteral("main_id")).toLongLong()][sn.toInt()] += qty;
    };

    // A closed ticket a day on one machine, its lines (two at most) that machine's operations
    // worked by the day's operator, a piece or three each, never more than an operation's
    // plan still holds nor than its earlier operations passed: a full line gives its turn to
    // the next one of the machine with room.
    // A day whose machines have no room left has no ticket.
    const auto machineOf = [&lines](int at) { return lines.at(at).value(QStringLiteral("equip_code")).toString(); };
    // Days run from -30 to -1, oldest first, so pieces passed on one day are available to later
    // operations on the next.
    for (int day = -ShopFloorDemoDays; day < 0; ++day) {
        const int n = day + ShopFloorDemoDays;
        // Operators take turns: with 4 of them, day -30 and day -26 go to the same one.
        const QVariantMap& worker = workers.at(n % workers.size());
        QList<int> picks;
        for (int j = 0; j < lines.size() && picks.size() < 2; ++j) {
            // The start moves on two lines a day and wraps round: with 10 lines, day -29 starts at
            // position 2 and day -25 at 0 again. Every line is tried once, so a day stays without
            // picks only if no line has room.
            const int at = (2 * n + j) % lines.size();
            if (roomOf(at) >= 1 && (picks.isEmpty() || machineOf(at) == machineOf(picks.first())))
                picks << at;
        }
        if (picks.isEmpty())
            continue;
        // The first pick's pieces may be what the second works on (one operation after the other).
        QList<double> quantities;
        for (int k = 0; k < picks.size(); ++k) {
            // The wish goes round 1, 2, 3 and is cut to the room left. Room is asked again here
            // because booking the first pick may have raised it: on day -29 the first pick books
            // 2, and a following operation that had 1 piece waiting can then take its full 3.
            const double qty = std::min<double>(1 + (n + k) % 3, roomOf(picks.at(k)));
            if (qty < 1) {
                // Keeps picks and quantities equally long for the insert loop. The first pick
                // always gets past this test, since it was chosen with room for a piece and
                // nothing was booked in between.
                picks = picks.mid(0, k);
                break;
            }
            book(picks.at(k), qty);
            quantities << qty;
        }
        const QVariantMap& first = lines.at(picks.first());
        const int header = dm.GetNextID(QStringLiteral("WIP_TECH_OPOR_MAIN"), QStringLiteral("ID"));
        // One ticket a day keeps the date-based code unique. The machine is taken from the first
        // pick and holds for the second, which was chosen on the same machine. The ticket is dated
        // 16:00 on the day before its work.
        c.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, EquipID, EquipCode, EquipName, ScheduStartTime, "
                              "ScheduFinishTime, ScheduManName, OperatorManID, OperatorManCode, OperatorManName, UPDATE_TO_NEXT, "
                              "CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, '王调度', ?, ?, ?, 'Y', ?)"),
               {header, QStringLiteral("GD-HIS-%1").arg(days.digits(day)), first.value(QStringLiteral("equipid")),
                first.value(QStringLiteral("equip_code")), first.value(QStringLiteral("equip_name")), days.at(day, 8),
                days.at(day, 17), worker.value(QStringLiteral("id")), worker.value(QStringLiteral("code")),
                worker.value(QStringLiteral("name")), days.at(day - 1, 16)});
        for (int k = 0; k < picks.size(); ++k) {
            const int pick = picks.at(k);
            const QVariantMap& line = lines.at(pick);
            const double qty = quantities.at(k);
            const int opor = dm.GetNextID(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("id"));
            // The first line runs from 8:00 to 12:00 and the second from 12:00 to 16:00, inside
            // the ticket's 8:00 to 17:00. All pieces worked are entered as finished and passed, as
            // book assumed.
            c.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                  "INV_ITEM_NAME, WIP_CODE, TechCODE, TechNAME, Equip_CODE, Equip_NAME, OP_ID, CODE, NAME, "
                                  "QTY_PLAN, QTY_ACTUAL_Schedule, ActFinishQty, QTY_CHECK_PASSED, SingleNeedMinite, TechFlowMinite, "
                                  "DATE_PLAN_START, DATE_PLAN_END, HasChanged) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 6, 15, ?, ?, 'Y')"),
                   {opor, header, line.value(QStringLiteral("main_id")), line.value(QStringLiteral("id")),
                    line.value(QStringLiteral("inv_item_id")), line.value(QStringLiteral("inv_iten_code")),
                    line.value(QStringLiteral("inv_item_name")), line.value(QStringLiteral("wip_code")),
                    line.value(QStringLiteral("techcode")), line.value(QStringLiteral("techname")),
                    line.value(QStringLiteral("equip_code")), line.value(QStringLiteral("equip_name")),
                    worker.value(QStringLiteral("id")), worker.value(QStringLiteral("code")), worker.value(QStringLiteral("name")),
                    line.value(QStringLiteral("qty_plan")), qty, qty, qty, days.at(day, 8 + 4 * k), days.at(day, 12 + 4 * k)});
            // The hours use the 15 and 6 minutes stored on the ticket line: 2 pieces take 15 + 12
            // = 27 minutes, or 0.45 hours. Change them in both places.
            c.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, "
                                  "OP_ID, ActFinishQty, QTY_SEND_CHECK, QTY_CHECK_PASSED, ActUsedHour, NdTechCheck, HaveChecked, "
                                  "HasChanged, checkComment, ClassNum, ActStart_time, ActEnd_time, CREATION_DATE) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'Y', 'Y', ?, 1, ?, ?, ?)"),
                   {dm.GetNextID(QStringLiteral("WIP_TECH_OPOR_Detail"), QStringLiteral("id")), opor, line.value(QStringLiteral("id")),
                    worker.value(QStringLiteral("code")), worker.value(QStringLiteral("name")), worker.value(QStringLiteral("id")),
                    qty, qty, qty, (15 + 6 * qty) / 60.0, QString::fromUtf8(ShopFloorDemoComment), days.at(day, 8 + 4 * k),
                    days.at(day, 12 + 4 * k), days.at(day, 12 + 4 * k)});
        }
    }
    // The operation lines carry what their records finished and passed.
    c.exec(QStringLiteral("UPDATE WIP_LINES SET "
                          "QTY_ACTUAL = COALESCE(QTY_ACTUAL, 0) + (SELECT SUM(d.ActFinishQty) FROM WIP_TECH_OPOR_Detail d "
                          "WHERE d.WIP_LINE_ID = WIP_LINES.ID AND d.checkComment = ?), "
                          "QTY_CHECK_PASSED = COALESCE(QTY_CHECK_PASSED, 0) + (SELECT SUM(d.QTY_CHECK_PASSED) FROM WIP_TECH_OPOR_Detail d "
                          "WHERE d.WIP_LINE_ID = WIP_LINES.ID AND d.checkComment = ?) "
                          "WHERE ID IN (SELECT WIP_LINE_ID FROM WIP_TECH_OPOR_Detail WHERE checkComment = ?)"),
           {QString::fromUtf8(ShopFloorDemoComment), QString::fromUtf8(ShopFloorDemoComment), QString::fromUtf8(ShopFloorDemoComment)});
    // The work list prints orders with a sales-order line: one when none has it.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main w JOIN OM_So_Lines s ON s.id = w.SOURCE_LINE_id "
                                "WHERE w.CUR_State IN ('5', '6')"))
            .toInt()
        == 0) {
        // Picks the lowest order in production whose item also appears on a sales order, and links
        // it to the lowest such line. When there is none the inner MIN is NULL, the comparison
        // matches no row and nothing changes.
        c.exec(QStringLiteral("UPDATE WIP_Main SET SOURCE_LINE_id = (SELECT MIN(s.id) FROM OM_So_Lines s "
                              "WHERE s.INV_ITEM_ID = WIP_Main.INV_ITEM_ID) "
                              "WHERE id = (SELECT MIN(w.id) FROM WIP_Main w WHERE w.CUR_State IN ('5', '6') "
                              "AND EXISTS (SELECT 1 FROM OM_So_Lines s WHERE s.INV_ITEM_ID = w.INV_ITEM_ID))"));
    }
}

} // namespace tarn
