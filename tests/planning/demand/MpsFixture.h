// Fixture of the master-schedule tests: a session on Wednesday 2026-03-04 10:00 (operator 7
// "zhang"), a Monday-to-Friday standard calendar, and helpers that store items, a submitted
// order-management plan with its lines, schedules and schedule lines.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Supplies a fixed clock and small insert helpers, so that a test can write down its whole
// planning situation in a few calls. The tests inherit from MpsTest, whose SetUp sets session,
// operator and calendar before any helper is used. The helpers write straight to the tables and
// check nothing, so the caller picks ids that do not clash and stores an item before an order that
// allocates it. The read helpers at the end turn a single value into a plain type for comparison.
inline const QDate MpsToday(2026, 3, 4);
inline const QDateTime MpsSession(MpsToday, QTime(10, 0));

class MpsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // After a skip in the base class there is no database to seed.
        if (IsSkipped())
            return;
        SetSessionTime(*dm, MpsSession);
        auto& p = dm->GlobalParams();
        p.SetUserID(7);
        p.SetUserName(QStringLiteral("zhang"));
        p.SetSys302020(5);
        // The calendar reaches from 30 days before the session to 300 days after it, 2026-02-02 to
        // 2026-12-29. Dates a test works with should stay inside that span.
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK, TUEWORK, WEDWORK, "
                                "THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD) VALUES (1, 1, ?, ?, 'Y', 'Y', 'Y', "
                                "'Y', 'Y', 'N', 'N', 'Y')"),
                 {MpsSession.addDays(-30), MpsSession.addDays(300)});
    }
    void item(int id, const QString& code, double lot = 0, double safety = 0)
    {
        // `lot` goes to MPS_BEST_NUM and `safety` to MRP_MIN_STOCK_NUM; both are 0 unless a test
        // sets them.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, LOW_LEVEL_CODE, "
                                "MPS_BEST_NUM, MRP_MIN_STOCK_NUM) VALUES (?, ?, ?, 'PCS', 'PO', 0, ?, ?)"),
                 {id, code, QString(QStringLiteral("name ") + code), lot, safety});
    }
    // A submitted plan ('Y', not taken).
    void plan(int id, const QString& taken = QStringLiteral("N"))
    {
        // `taken` is stored in Has_Change_Other, while the release flag is fixed to 'Y'.
        c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_MAIN (id, SCHEDULE_DATE, BUCKET_CYCLE, CAN_UPDATE_TO_MRP, "
                                "Has_Change_Other) VALUES (?, ?, 7, 'Y', ?)"),
                 {id, MpsSession, taken});
    }
    void planLine(int id, int planId, int itemId, double qty, const QDate& date, double change = 0,
                  const QString& ticked = QStringLiteral("Y"), const QDate& asked = {})
    {
        c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, PRODUCT_CODE, "
                                "PRODUCT_NAME, INV_ITEM_ID, UNIT_CODE, SOURCE_QUANTITY, SCHEDULE_QUANTITY, CHANGE_QUANTITY, "
                                "ASKED_DATE, SCHEDULE_DATE, opState, urgentNeed) VALUES (?, ?, '1', ?, ?, 'n', ?, 'PCS', ?, ?, ?, "
                                "?, ?, ?, 'N')"),
                 {id, planId, id + 1000, QStringLiteral("P%1").arg(itemId), itemId, qty, qty, change,
                  (asked.isValid() ? asked : date).startOfDay(), date.startOfDay(), ticked});
    }
    void schedule(int id, const QString& released, const QString& taken)
    {
        // Both flags must be given here, unlike in plan(), so a test states whether the schedule
        // is released and whether it was taken.
        c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN (ID, PLAN_DATE, CAN_UPDATE_TO_MRP, Has_Change_Other) "
                                "VALUES (?, ?, ?, ?)"),
                 {id, MpsSession, released, taken});
    }
    void scheduleLine(int id, int scheduleId, int itemId, double plan, const QDate& date, int offset = 0,
                      double change = 0)
    {
        // `offset` goes to DATE_CHANGE_QUANTITY and `change` to CHANGE_QUANTITY. The parameters
        // come in the opposite order to these columns, and as both are numbers a swapped call
        // would compile.
        c().exec(QStringLiteral("INSERT INTO MPS_MAIN_PLAN_ITEMS (ID, MAIN_ID, SOURCE_TYPE, SOURCE_line_ID, INV_ITEM_ID, "
                                "UNIT_CODE, SOURCE_QUANTITY, PLAN_QUANTITY, CHANGE_QUANTITY, ASKED_DATE, SCHEDULE_DATE, "
                                "DATE_CHANGE_QUANTITY, DESCRIPTION, urgentNeed) VALUES (?, ?, '1', ?, ?, 'PCS', ?, ?, ?, ?, ?, ?, "
                                "'d', 'N')"),
                 {id, scheduleId, id + 1000, itemId, plan, plan, change, date.startOfDay(), date.startOfDay(), offset});
    }
    void sysFloat(int id, double value)
    {
        // Changes an existing parameter row; an id that is not in the table changes nothing and
        // raises no error here.
        c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = ? WHERE id = ?"), {value, id});
    }
    // A missing or null value reads as 0, so a count of 0 cannot be told from a query that found
    // no row.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    QDate date(const QString& sql, const QVariantList& values = {}) { return db::ToDateTime(c().scalar(sql, values)).date(); }
    // Work order `id` from order planning, firmed ('5') for 10 of `product` and never issued: its
    // open supply, one component row (id * 10 + 1) needing `need` of `component`, which the item's
    // allocation holds.
    void firmedOrder(int id, int product, int component, double need)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            // The order, its supply and its component row go in as one declared step. For order 3
            // with a need of 4 this gives supply 3 of 10 pieces with none received, and component
            // row 31 needing 4.
            c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, SOURCE_TYPE, CUR_State, PLAN_POR, QTY_RECEIVED) "
                                    "VALUES (?, ?, ?, 'OM', '5', 10, 0)"),
                     {id, QStringLiteral("WO%1").arg(id), product});
            c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                    "QUANTITY, QTY_RECEIVED) VALUES (?, ?, 'WIP', ?, ?, 10, 0)"),
                     {id, product, id, id});
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED, Qty_add, "
                                    "QTY_used, CLOSEFLAG) VALUES (?, ?, 3, ?, ?, 0, 0, 0, 'N')"),
                     {id * 10 + 1, id, component, need});
        });
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            // COALESCE is needed because item() leaves the allocation unset, and null plus a
            // number stays null. Adding instead of setting lets several orders hold the same
            // component: needs of 4 and 6 make 10.
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + ? WHERE ID = ?"),
                     {need, component});
        });
    }
};

} // namespace tarn::test
