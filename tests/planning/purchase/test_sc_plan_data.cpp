// The subcontract plan on both databases: suggestions written to the subcontract table with the
// plan code, the run's subcontract stamps, the counter raised only when suggestions were
// written, and the 60-day balance from subcontract orders.
#include "PurchasePlanFixture.h"
#include "shared/Tdm_MRP.h"

using namespace tarn;
using namespace tarn::planning;

namespace {

// Runs the subcontract plan without a form: generate() loads the lines, quotas and order history,
// splits the quantities among the vendors and writes the suggestions. The tests seed the tables
// first and then compare what was written, the stamps on the run and the work counter.
class ScPlanDataTest : public test::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        if (IsSkipped())
            return;
        // The counter starts at 0 on this row. generate() raises it by its SCAUDIT label and
        // scWork() reads it back by the same label.
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES ('SCAUDIT', 'SCAUDIT', '1', '1', 'SCAUDIT', 'm', 's', 'c', 0)"));
    }
    void scRequirement(int id, int runId, int itemId, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO MRP_SC_Requisition_ALL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEN_CODE, PLAN_POR, "
                                "Periods_Date, PLAN_DATE, MRP_PLAN_CODE, SOURCE_TYPE, ENABLE_TO_NEXT, UPDATE_TO_NEXT) "
                                "VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), ?, ?, ?, ?, 'MRP', 'Y', 'N')"),
                 {id, runId, itemId, itemId, qty, QDateTime(QDate(2024, 5, 21), QTime()).addDays(id),
                  QDateTime(QDate(2024, 5, 22), QTime()), QStringLiteral("SC%1").arg(id)});
    }
    PlanWritten generate(int runId)
    {
        const PlanKind kind = PlanKind::Subcontract();
        Tdm_MRP mrp(*dm);
        // Both queries have to be open before takeQuotas() and takeHistory() below read from them.
        mrp.OpenItemAllot(c());
        mrp.OpenScHistory(c());
        PlanInput in;
        in.sessionNow = dm->Today();
        in.plainSizing = kind.subcontract;
        in.lines = PlanInput::LoadLines(c(), kind, runId, true);
        in.takeQuotas(mrp.qryItemAllot);
        in.takeHistory(mrp.qry_sc_before, mrp.qry_sc_ven_bef);
        PlanSession s = session();
        // The counter is handed over as a callback on the connection WritePlan passes in; the
        // first test shows that it is not raised when nothing was written.
        s.raiseWork = [this](db::Connection& conn) { dm->IncMenuWorkNum(conn, QStringLiteral("SCAUDIT")); };
        return WritePlan(c(), kind, runId, SplitAmongVendors(in), s);
    }
    int scWork() { return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'SCAUDIT'")); }
};

TEST_F(ScPlanDataTest, SuggestionsWrittenWithPlanCodeAndRunStamped)
{
    run(1);
    run(2);
    item(1, QStringLiteral("S-1"), QStringLiteral("SC"));
    vendor(1, QStringLiteral("VA"));
    vendor(2, QStringLiteral("VB"));
    quota(1, 1, 70, 0);
    quota(1, 2, 30, 0);
    scRequirement(1, 2, 1, 10);
    // Takes ID 4 without a vendor, so the new suggestions must continue with 5 and 6. The vendor
    // filter in the check leaves this row out.
    c().exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (4, 2)"));

    const PlanWritten w = generate(2);
    EXPECT_EQ(w.suggestions, 2);
    // 70 % and 30 % of 10 give VA 7 and VB 3, both carrying the plan code of the line they came
    // from.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, VENDOR_CODE, ALLOT_QTY, CHANGE_TO_QTY, SC_CODE, UPDATE_TO_NEXT "
                                  "FROM SC_Requisition_ALL WHERE VENDOR_CODE IS NOT NULL ORDER BY ID")),
              QStringList({"5/VA/7/7/SC1/N", "6/VB/3/3/SC1/N"}));
    // Only run 2 gets the subcontract stamps, and its purchase stamp stays empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, COALESCE(SCPLAN_TO_SC, '-'), COALESCE(SC_BY_NAME, '-'), "
                                  "COALESCE(POPLAN_TO_PO, '-') FROM MRP_MAIN ORDER BY ID")),
              QStringList({"1/-/-/-", "2/Y/计划员/-"}));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT SCLAST_DATE FROM MRP_MAIN WHERE ID = 2"))), dm->Today().addDays(1));
    EXPECT_EQ(scWork(), 1);

    // A selected line of an item without subcontractors writes nothing: no counter.
    item(2, QStringLiteral("S-2"), QStringLiteral("SC"));
    scRequirement(2, 2, 2, 5);
    EXPECT_EQ(generate(2).suggestions, 0);
    EXPECT_EQ(scWork(), 1);
}

// The orders are dated five days before the server's clock, so they stay inside the 60 days
// whenever the test runs.
TEST_F(ScPlanDataTest, RecentSubcontractOrdersBalanceTheVendors)
{
    run(1);
    item(1, QStringLiteral("S-1"), QStringLiteral("SC"));
    vendor(1, QStringLiteral("VA"));
    vendor(2, QStringLiteral("VB"));
    quota(1, 1, 50, 0);
    quota(1, 2, 50, 0);
    // VA made 60 of the last 100 by subcontract; purchases do not count here.
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, STATUS_CODE, FIRM_DATE) VALUES (1, 'VA', '5', ?), "
                            "(2, 'VB', '5', ?)"),
             {c().serverNow().addDays(-5), c().serverNow().addDays(-5)});
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY) VALUES (1, 1, 1, 60), (2, 2, 1, 40)"));
    // A purchase of 500 from VB. Counted in, it would put VB far above its half and turn the
    // result round.
    history(9, 2, 1, 500);
    scRequirement(1, 1, 1, 10);
    generate(1);
    // VA already has 60 of 100 against a quota of 50 % and gets no row. VB, at 40, gets its own
    // half of the 10, which is 5, and not the whole line.
    EXPECT_EQ(rows(QStringLiteral("SELECT VENDOR_CODE, CHANGE_TO_QTY FROM SC_Requisition_ALL")), QStringList({"VB/5"}));
}

} // namespace
