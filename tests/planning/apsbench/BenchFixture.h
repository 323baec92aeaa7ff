// A company with proposals of the scheduler for the workbench tests: items with bills and
// stock, requisitions, proposal work orders with operation lines on equipment of a process.
#pragma once
#include "scheduling/ApsFixture.h"
#include "planning/apsbench/ApsBenchData.h"
#include "shared/TGlobalParams.h"
#include <memory>

// A day of December 2026 (the fixture's Monday is the 14th).
inline QDateTime On(int day, int hour, int minute = 0) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); }

namespace tarn::test {

// Each helper inserts its rows straight into the tables, with ids the test picks for what it
// refers to later and keys from nextKey_ for the rest. Nothing checks that rows belong together: a
// Line needs the id of a Proposal as its wip, and its tech has to match an Equipment's for the two
// to meet.
class BenchFixture : public ApsFixture {
protected:
    void SetUp() override
    {
        // The base comes first, as dm is used below. If it skipped the test, data stays null, and
        // the test body does not run either.
        ApsFixture::SetUp();
        if (IsSkipped())
            return;
        data = std::make_unique<planning::ApsBenchData>(*dm);
        dm->GlobalParams().SetSys302630(7);
    }
    // Adds a location on each call, the first being ID 50000 with code L50000; a second call for
    // the same item adds another row and leaves the first as it was.
    void Stock(int item, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (?, ?, ?, ?)"),
                 {nextKey_, QStringLiteral("L%1").arg(nextKey_), item, qty});
        ++nextKey_;
    }
    // A made item (bill node = its id + 1000) with one component per (item, quantity per unit).
    void MadeItem(int id, const std::vector<std::pair<int, double>>& components)
    {
        // MadeItem(1, {{2, 3.0}}) on a fresh fixture gives item 1 the bill node 1001 and hangs
        // item 2 under it with 3 per unit, as node 50000.
        Item(id, QStringLiteral("WIP"), id + 1000);
        for (const auto& [comp, per] : components) {
            // A component already there is kept as it is, so two bills can share one. A component
            // that is itself made needs its own MadeItem() first, or it goes in here as 'PO'.
            if (!c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"), {comp}).toInt())
                Item(comp, QStringLiteral("PO"));
            Node(nextKey_++, id + 1000, comp, per);
        }
    }
    // The quantity goes into both PLAN_POR and POR; an empty canoutSub is stored as a null, not as
    // an empty text.
    void Requisition(int id, int item, double qty, const QDateTime& need, double hours, const QString& canoutSub = {})
    {
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, POR, "
                                "POR_RECEIVE_DATE, StdNdHours, CanoutSub, UPDATE_TO_NEXT, ndSendOut) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Y', 'N')"),
                 {id, item, QStringLiteral("I%1").arg(item), qty, qty, need, hours,
                  canoutSub.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(canoutSub)});
    }
    // The planned end is always one day after the start, and the code follows the id: proposal 7
    // is 'W7'.
    void Proposal(int id, int item, double qty, const QDateTime& start, const QString& state = QStringLiteral("01"), int dept = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR, POR, CUR_State, "
                                "DATE_PLAN_START, DATE_PLAN_END, WIP_CODE, InvOutDeptid, ENABLE_TO_NEXT) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
                 {id, item, QStringLiteral("I%1").arg(item), QStringLiteral("物料%1").arg(item), qty, qty, state, start,
                  start.addDays(1), QStringLiteral("W%1").arg(id), dept});
    }
    // One machine with one process. A second call with the same id would insert the machine again,
    // not just add a process.
    void Equipment(int id, const QString& code, int dept, const QString& tech)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State) VALUES (?, ?, ?, ?, 'INUSE')"),
                 {id, dept, code, QString(code + QStringLiteral("机床"))});
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, QUANTITY) VALUES (?, ?, ?, ?, 1)"),
                 {nextKey_++, id, code, tech});
    }
    // Item 'I1', code 'W' and quantity 5 are the same on every line, whatever its proposal holds;
    // by default the line has equipment id 0.
    void Line(int id, int wip, const QString& tech, const QDateTime& start, const QDateTime& end, int equipId = 0,
              const QString& equipCode = {})
    {
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEN_CODE, INV_ITEM_NAME, TechCODE, DATE_PLAN_START, DATE_PLAN_END, "
                                "equipID, Equip_CODE, WIP_CODE, QTY_PLAN) VALUES (?, ?, 'I1', '物料1', ?, ?, ?, ?, ?, 'W', 5)"),
                 {id, wip, tech, start, end, equipId, equipCode});
    }
    QVariant Value(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    // The pattern is used as given: without % it has to match the whole comment.
    int Logged(const QString& like)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {like}).toInt();
    }

    std::unique_ptr<planning::ApsBenchData> data;

private:
    // Shared by locations, bill nodes and equipment processes; it starts high to stay clear of the
    // small ids that tests pick.
    int nextKey_ = 50000;
};

} // namespace tarn::test
