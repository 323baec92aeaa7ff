// Fixture of the purchase-plan data tests: a run with requirement lines, items with quota
// vendors and price rows, order history, and the work-list row of the orders-from-plan form.
#pragma once
#include "BaseCodesFixture.h"
#include "planning/purchase/PlanGeneration.h"
#include "planning/purchase/PlanLines.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Gives the purchase-plan tests short helpers that insert the rows a plan is computed from, and
// the session and stamp values a plan is written with. Parents go in before children: a
// requirement copies its item's code and an order its vendor's code by subselect, so a missing
// parent leaves that code null. The user name set in SetUp is what session() and stamp() later
// hand on, and workNum() reads the counter that the session's raiseWork increases.
class PlanTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("计划员"));
        // The counter starts at 0, so workNum() equals the number of times work was raised. The
        // row says POAUDIT while raiseWork passes POAudit, so the lookup must ignore case.
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('POAUDIT', 'POAUDIT', '1', '1', 'POAUDIT', 'm', 's', 'c', 0)"));
    }
    void run(int id)
    {
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE) VALUES (?, ?)"), {id, QDateTime(QDate(2024, 5, 1), QTime())});
    }
    void item(int id, const QString& code, const QString& source = QStringLiteral("PO"), double safety = 0)
    {
        // MAP_NO is a single blank on purpose: the written suggestion is expected to hold null
        // there.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, DESCRIPTION, FULL_LEAD_TIME, "
                                "ITEM_SOURCE_TYPE, MRP_MIN_STOCK_NUM) VALUES (?, ?, ?, 'M8', ' ', '说明', 7, ?, ?)"),
                 {id, code, QString(QStringLiteral("物料") + code), source, safety});
    }
    void vendor(int id, const QString& code, int days = 100)
    {
        // A negative number of days gives a vendor that has already expired.
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, END_DATE) VALUES (?, ?, ?, ?)"),
                 {id, code, QString(QStringLiteral("供应商") + code), dm->Today().addDays(days)});
    }
    void quota(int itemId, int vendorId, double share, int lot = 1, int pack = 0, double usable = 100)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, ?, ?)"),
                 {itemId, vendorId, share});
        // The share is kept per item and vendor, while lot, pack and usable level sit on the
        // vendor's own item row. Its id, such as 102 for item 1 and vendor 2, is unique as long as
        // vendor ids stay below 100.
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, CODE, NAME, START_AUTO_LOT_NUMBER, "
                                "MIN_PACK_NUMBER, CanUselevel) VALUES (?, ?, ?, 'VI', '供方物料', ?, ?, ?)"),
                 {itemId * 100 + vendorId, vendorId, itemId, lot, pack, usable});
    }
    void requirement(int id, int runId, int itemId, double qty, const QString& source = QStringLiteral("MRP"),
                     const QString& taken = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO MRP_PO_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, "
                                "Periods_Date, PLAN_DATE, MRP_PLAN_CODE, SOURCE_TYPE, ENABLE_TO_NEXT, UPDATE_TO_NEXT, "
                                "SOLine_IDStr, EngComment, urgentNeed) VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), "
                                "?, ?, ?, ?, ?, 'Y', ?, '12,13', '急', 'Y')"),
                 {id, runId, itemId, itemId, qty, QDateTime(QDate(2024, 5, 21), QTime()).addDays(id),
                  QDateTime(QDate(2024, 5, 22), QTime()), QStringLiteral("PR%1").arg(id), source, taken});
    }
    // A confirmed order line of the vendor `days` ago by the server's clock.
    void history(int id, int vendorId, int itemId, double qty, int days = -10)
    {
        // Header and line share one id, so each call makes an order of its own. The offset is
        // negative for the past and counts from the server's time, as the history window does.
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, STATUS_CODE, FIRM_DATE) "
                                "VALUES (?, ?, (SELECT CODE FROM VENDOR_Detail WHERE id = ?), '5', ?)"),
                 {id, vendorId, vendorId, c().serverNow().addDays(days)});
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY) VALUES (?, ?, ?, ?)"),
                 {id, id, itemId, qty});
    }
    int workNum() { return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'POAUDIT'")); }
    planning::PlanSession session()
    {
        planning::PlanSession s;
        s.sessionNow = dm->Today();
        s.userName = dm->GlobalParams().GetUserName();
        // The callback holds the fixture's pointer, so a session must not outlive the test that
        // made it.
        s.raiseWork = [this](db::Connection& conn) { dm->IncMenuWorkNum(conn, QStringLiteral("POAudit")); };
        return s;
    }
    planning::LineStamp stamp() { return {7, dm->GlobalParams().GetUserName(), dm->Today()}; }
};

} // namespace tarn::test
