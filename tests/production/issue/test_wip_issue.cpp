// Material issue to work orders: kit quantities, building documents, lot choice, posting with
// its voucher, finishing and closing orders and the form's close, on both databases.
#include "AllocationCheck.h"
#include "OtherFunction.h"
#include "WipIssueFixture.h"
#include "production/issue/WipIssue.h"
#include "production/materialreturn/WorkshopReturn.h"
#include "production/orders/WipOrders.h"
#include "production/receipt/WipReceipt.h"
#include "shared/StockDocs.h"

using namespace tarn;
using production::WipIssue;

namespace {

class WipIssueFlow : public test::WipIssueTest {
protected:
    void SetUp() override
    {
        WipIssueTest::SetUp();
        if (IsSkipped())
            return;
        issue = std::make_unique<WipIssue>(*dm);
    }
    void TearDown() override
    {
        issue.reset();
        WipIssueTest::TearDown();
    }
    // Order 1 of 10 P1: 5 per set... 50 of M1 (lots 30 on L1, 40 on L2) and 20 of M2 (one
    // location without lot).
    void standard()
    {
        item(1, QStringLiteral("M1"), 2, QStringLiteral("PO"), 50);
        item(2, QStringLiteral("M2"), 3, QStringLiteral("PO"), 20);
        item(9, QStringLiteral("P1"), 0, QStringLiteral("WIP"));
        location(QStringLiteral("L1"), 1, 30);
        location(QStringLiteral("L2"), 1, 40);
        location(QStringLiteral("L3"), 2, 100);
        lotA = lot(1, QStringLiteral("L1"), 30);
        lotB = lot(1, QStringLiteral("L2"), 40);
        order(1, 9, 10);
        component(101, 1, 1, 50);
        component(102, 1, 2, 20);
    }
    QStringList docLines()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT d.ITEM_CODE, d.WAREHOUSE_AREA_LOCATION_CODE, d.Trans_QUANTITY FROM "
                                               "inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON "
                                               "m.ID = d.doc_ID WHERE m.Transaction_type = 'O' ORDER BY d.id"));
        while (q.next())
            out << QStringLiteral("%1@%2=%3").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed())
                       .arg(q.value(2).toDouble());
        return out;
    }
    bool locked(int orderId)
    {
        return !c().scalar(QStringLiteral("SELECT InvDocTime FROM WIP_Main WHERE id = ?"), {orderId}).isNull();
    }

    std::unique_ptr<WipIssue> issue;
    int lotA = 0, lotB = 0;
};

TEST_F(WipIssueFlow, KitQuantityOfEveryOrderInOneStatement)
{
    item(1, QStringLiteral("M1"));
    item(2, QStringLiteral("M2"));
    item(3, QStringLiteral("M3"));
    item(4, QStringLiteral("M4"));
    item(9, QStringLiteral("P1"));
    location(QStringLiteral("L1"), 1, 3);
    location(QStringLiteral("L2"), 2, 9);
    location(QStringLiteral("L4"), 4, 2.9999);
    struct Case { int order; int item1; double need1; double issued1; int item2; double need2; double kit; };
    const Case cases[] = {
        {1, 1, 5, 0, 2, 2, 6},   // 10 / 5 x 3 = 6 and 10 / 2 x 9 = 45
        {2, 4, 5, 0, 2, 2, 6},   // 10 / 5 x 2.9999 = 5.9998: counts as 6
        {3, 3, 5, 0, 2, 2, 0},   // an open line without stock
        {4, 1, 5, 5, 0, 0, 0},   // no open line
    };
    int key = 100;
    for (const Case& k : cases) {
        order(k.order, 9, 10);
        component(++key, k.order, k.item1, k.need1, k.issued1);
        if (k.item2)
            component(++key, k.order, k.item2, k.need2);
    }
    // A line without a need of its own counts in no minimum.
    component(++key, 1, 3, 0, 0, 4);
    const QHash<int, double> kit = WipIssue::KitQuantities(*dm);
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(kit.value(k.order, 0), k.kit) << k.order;
        EXPECT_DOUBLE_EQ(issue->KitQuantity(k.order), k.kit) << k.order;
    }
    // The list: empty until searched; the search text is a bound value.
    EXPECT_EQ(issue->Orders(QStringLiteral("WIP_CODE"), QString()).rowCount(), 0);
    const db::DataSet all = issue->Orders(QStringLiteral("WIP_CODE"), QStringLiteral("WO"));
    ASSERT_EQ(all.rowCount(), 4);
    EXPECT_DOUBLE_EQ(all.value(0, QStringLiteral("CanOutQty")).toDouble(), 6);
    EXPECT_EQ(issue->Orders(QStringLiteral("WIP_CODE"), QStringLiteral("%")).rowCount(), 0);
    EXPECT_EQ(issue->Orders(QStringLiteral("x; DROP TABLE WIP_Main"), QStringLiteral("P1")).rowCount(), 4);
    EXPECT_EQ(issue->Orders(QStringLiteral("WIP_CODE"), QStringLiteral("WO3")).rowCount(), 1);
}

TEST_F(WipIssueFlow, LineLimit)
{
    const struct { double x; int d; double b; } cases[] = {
        {2.0008, 0, 2}, {2.0011, 0, 3}, {1.23496, 2, 1.24}, {2, -1, 2},
        // The nudge stays far below half a unit of the last decimal.
        {8.4 * 24, 4, 201.6}, {1.23449, 4, 1.2345}, {0.99994, 4, 0.9999}, {0.99995, 4, 1}, {1.0000004, 6, 1}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(WipIssue::LineLimit(k.x, k.d), k.b) << k.x << ' ' << k.d;
}

// At four decimals, 24 of 30 sets of 8.4 issue 201.6, and the lot keeps whole tenths.
TEST_F(WipIssueFlow, AnIssueTakesWhatItNeedsToTheLastDecimal)
{
    dm->GlobalParams().SetSys711901(4);
    item(5, QStringLiteral("M5"), 2, QStringLiteral("PO"), 252);
    item(9, QStringLiteral("P1"), 0, QStringLiteral("WIP"));
    location(QStringLiteral("L5"), 5, 250);
    const int lot5 = lot(5, QStringLiteral("L5"), 250);
    order(1, 9, 30);
    component(101, 1, 5, 8.4 * 30);
    ASSERT_EQ(issue->BuildWholeOrder(1, 24), WipIssue::Result::Done);
    EXPECT_EQ(docLines(), QStringList{QStringLiteral("M5@L5=201.6")});
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    const double rest = number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lot5});
    EXPECT_NEAR(rest, 48.4, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L5'")), 48.4, 1e-9);
    EXPECT_NEAR(allotted(101), 201.6, 1e-9);
}

TEST_F(WipIssueFlow, BuildTakesTheSetsAskedFromLotsAndLocksTheOrder)
{
    standard();
    // Kit: 10 / 50 x 50 = 10 and 10 / 20 x 20 = 10. Three sets: 15 of M1 and 6 of M2.
    ASSERT_EQ(issue->BuildWholeOrder(1, 3), WipIssue::Result::Done);
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("M1@L1=15"), QStringLiteral("M2@L3=6")}));
    EXPECT_TRUE(locked(1));
    EXPECT_FALSE(issue->CanClose());
    EXPECT_EQ(text(QStringLiteral("SELECT OPERATE_TYPE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("WIP"));
    EXPECT_EQ(text(QStringLiteral("SELECT VENDOR_CODE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("D03"));
    EXPECT_EQ(text(QStringLiteral("SELECT MIN(MRP_PLAN_CODE) FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                   {issue->DocId()}),
              QStringLiteral("O_WO1"));

    // Built again: the order's own document is shown.
    WipIssue other(*dm);
    op.clear();
    EXPECT_EQ(other.BuildWholeOrder(1), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG02")));
    EXPECT_EQ(other.DocId(), issue->DocId());
    // Another order needing M1 is blocked by the waiting document.
    order(2, 9, 1);
    component(201, 2, 1, 5);
    op.clear();
    EXPECT_EQ(other.BuildWholeOrder(2), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG29")) + QStringLiteral("code=P1  ,")
                                 + msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG06")) + QStringLiteral("=WO1"));
}

TEST_F(WipIssueFlow, SetsBeyondTheLimitIssueEveryOpenQuantity)
{
    standard();
    DeclareAllocationBaseline([&] { // a bare write: the check keeps its offset
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 10 WHERE id = 101"));
    });
    ASSERT_EQ(issue->BuildWholeOrder(1, 11), WipIssue::Result::Done);
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("M1@L1=30"), QStringLiteral("M1@L2=10"), QStringLiteral("M2@L3=20")}));
}

TEST_F(WipIssueFlow, BuildGuards)
{
    standard();
    order(2, 9, 10);
    component(201, 2, 1, 5, 5);
    const struct { int order; const char* key; } cases[] = {{0, "MSG05"}, {99, "MSG05"}, {2, "MSG03"}};
    for (const auto& k : cases) {
        op.clear();
        EXPECT_EQ(issue->BuildWholeOrder(k.order), WipIssue::Result::Refused) << k.order;
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QString::fromLatin1(k.key))) << k.order;
    }
    // A lock held elsewhere.
    ASSERT_TRUE(dm->LockSourceDoc(QStringLiteral("WIP"), 1));
    op.clear();
    EXPECT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此WIP！"));
    dm->UnlockSourceDoc(QStringLiteral("WIP"), 1);
    // Every material handled by another operator: no line, and the lock released.
    dm->GlobalParams().SetSys711095(true);
    c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id, OpNAME) VALUES (1, 1, 999, '别人')"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id, OpNAME) VALUES (2, 2, 999, '别人')"));
    op.clear();
    EXPECT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(issue->CanClose());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
}

// A build refused after its document took a code stores no document and gives the code back:
// the next document of the day takes it, whole-order or by operation. Without the numbering
// rule nothing is built under "error" and the order stays free.
TEST_F(WipIssueFlow, ARefusedBuildGivesItsCodeBack)
{
    standard();
    const auto counter = [&] { return count(QStringLiteral("SELECT COALESCE(last_code_num, 0) FROM tblcode_publish WHERE id = 56")); };
    const auto issueDocs = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'"));
    };
    const int before = counter();
    dm->GlobalParams().SetSys711095(true);
    c().exec(QStringLiteral("INSERT INTO inv_items_Op (ID, item_ID, Op_id, OpNAME) VALUES (1, 1, 999, '别人'), (2, 2, 999, '别人')"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        op.clear();
        EXPECT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Refused);
        EXPECT_EQ(op.lastText(), QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
        EXPECT_EQ(counter(), before) << attempt;
    }
    EXPECT_EQ(issueDocs(), 0);
    dm->GlobalParams().SetSys711095(false);

    // By operation: the operation's only line is of an item gone, the other operation's posts.
    dm->GlobalParams().SetSys712040(true);
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE) VALUES (1, 1, 'OP1')"));
    DeclareAllocationBaseline([&] { // bare writes: an item deleted under its open line
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET TechCODE = CASE id WHEN 101 THEN 'OP1' ELSE 'OP2' END"));
        c().exec(QStringLiteral("DELETE FROM inv_items WHERE ID = 1"));
    });
    op.clear();
    EXPECT_EQ(issue->BuildWholeOrder(1, 0, QStringLiteral("OP1")), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(issueDocs(), 0);
    op.clear();
    ASSERT_EQ(issue->BuildWholeOrder(1, 0, QStringLiteral("OP2")), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_EQ(counter(), before + 1);
    issue->Cancel();
    dm->GlobalParams().SetSys712040(false);

    // No numbering rule: said once, no document, the order free for the next try.
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 56"));
    const int docsBefore = issueDocs();
    op.clear();
    EXPECT_NE(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    EXPECT_TRUE(op.texts().contains(msg(QStringLiteral("dmUpdata"), QStringLiteral("err012")))) << op.texts().join(u'|').toStdString();
    EXPECT_EQ(issueDocs(), docsBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE INV_DOC_CODE = 'error'")), 0);
    EXPECT_FALSE(locked(1));
}

// With sales-order material, an order short of its plan by exactly 0.01 set is asked nothing.
TEST_F(WipIssueFlow, KitShortByOneHundredthAsksNothing)
{
    standard();
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE WIP_Main SET PLAN_POR = 10.01 WHERE id = 1"));
    ASSERT_DOUBLE_EQ(issue->KitQuantity(1), 10);
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    for (const auto& shown : op.shown())
        EXPECT_NE(shown.kind, QStringLiteral("confirm")) << shown.text.toStdString();
}

// With sales-order material and no kit, every line is built without location and ticked: the
// stocked one is given its lot, and exactly it posts once the stockless one is unticked; a
// stockless line left ticked refuses the issue for want of a lot.
TEST_F(WipIssueFlow, AShortIssuePostsItsStockedLineOnceTheStocklessOneIsUnticked)
{
    dm->GlobalParams().SetSys201040(true);
    item(1, QStringLiteral("M1"), 2, QStringLiteral("PO"), 10);
    item(3, QStringLiteral("M3"), 1, QStringLiteral("PO"), 5);
    item(9, QStringLiteral("P1"), 0, QStringLiteral("WIP"));
    location(QStringLiteral("L1"), 1, 30);
    const int lot1 = lot(1, QStringLiteral("L1"), 30);
    order(1, 9, 10);
    component(101, 1, 1, 10);
    component(103, 1, 3, 5);
    for (int question = 0; question < 3; ++question)
        op.answerConfirm(true);   // no kit: go on
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    db::DataSet& lines = issue->Lines();
    ASSERT_EQ(lines.rowCount(), 2);
    const int stocked = CellText(lines, 0, "ITEM_CODE") == QLatin1String("M1") ? 0 : 1, stockless = 1 - stocked;
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(CellText(lines, r, "opState"), QStringLiteral("Y")) << r;
        EXPECT_EQ(CellText(lines, r, "Has_Change_Other"), QStringLiteral("N")) << r;
        EXPECT_EQ(CellText(lines, r, "Material_Source_type"), QStringLiteral("INV")) << r;
    }
    const db::DataSet choices = issue->LotChoices(stocked);
    ASSERT_EQ(choices.rowCount(), 1);
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(issue->ChooseLot(stocked, choices, 0), WipIssue::Result::Done);

    const QString noLot = QStringLiteral("按订单领料，必须指定批次，请选择该库位中的物料批次，然后再提交");
    const struct { bool stockedTicked, stocklessTicked; WipIssue::Result result; } cases[] = {
        {true, true, WipIssue::Result::Refused},
        {false, true, WipIssue::Result::Refused},
        {true, false, WipIssue::Result::Done},
    };
    for (const auto& k : cases) {
        SetCell(issue->Lines(), stocked, "opState", k.stockedTicked ? QStringLiteral("Y") : QStringLiteral("N"));
        SetCell(issue->Lines(), stockless, "opState", k.stocklessTicked ? QStringLiteral("Y") : QStringLiteral("N"));
        op.clear();
        op.answerConfirm(true);
        EXPECT_EQ(issue->PostIssueDoc(), k.result) << k.stockedTicked << k.stocklessTicked;
        if (k.result == WipIssue::Result::Refused) {
            EXPECT_EQ(op.lastText(), noLot);
        }
    }
    EXPECT_EQ(docLines(), QStringList{QStringLiteral("M1@L1=10")});
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lot1}), 20);
    EXPECT_DOUBLE_EQ(allotted(101), 10);
    EXPECT_DOUBLE_EQ(allotted(103), 0);
}

TEST_F(WipIssueFlow, AShortLotSplitsTheLine)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1, 2), WipIssue::Result::Done);
    db::DataSet& lines = issue->Lines();
    ASSERT_EQ(CellText(lines, 0, "ITEM_CODE"), QStringLiteral("M1"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 4 WHERE id = ?"), {lotB});
    const db::DataSet choices = issue->LotChoices(0);
    int row = -1;
    for (int r = 0; r < choices.rowCount(); ++r)
        if (choices.value(r, QStringLiteral("inLineID")).toInt() == lotB)
            row = r;
    ASSERT_GE(row, 0);
    // The drop-down of the location cell reads the same rows, keyed by location and lot.
    db::DataSet lookup;
    lookup.load(c(), WipIssue::LotLookupSelect(*dm), {1});
    ASSERT_EQ(lookup.rowCount(), choices.rowCount());
    QStringList keys;
    for (int r = 0; r < lookup.rowCount(); ++r)
        keys << lookup.value(r, QStringLiteral("ID")).toString().trimmed();
    EXPECT_TRUE(keys.contains(WipIssue::LotChoiceKey(choices, row))) << keys.join(u',').toStdString();
    op.answerConfirm(true);
    ASSERT_EQ(issue->ChooseLot(0, choices, row), WipIssue::Result::Done);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG11")));
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_DOUBLE_EQ(CellNum(lines, 0, "QTY_NEEDED"), 10);
    EXPECT_DOUBLE_EQ(CellNum(lines, 0, "Trans_QUANTITY"), 4);
    EXPECT_EQ(lines.value(0, QStringLiteral("intransLineID")).toInt(), lotB);
    EXPECT_DOUBLE_EQ(CellNum(lines, 2, "QTY_NEEDED"), 6);
    EXPECT_EQ(CellText(lines, 2, "ITEM_CODE"), QStringLiteral("M1"));
    // Without a department nothing is offered to choose.
    SetCell(issue->Header(), 0, "Vendor_id", 0);
    op.clear();
    EXPECT_EQ(issue->ChooseLot(0, choices, row), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG28")));
}

// With sales-order material a made item's lot held by an open sales order is refused; one of a
// finished or closed order may be taken after checking.
TEST_F(WipIssueFlow, ALotHeldByAnOpenSalesOrderIsRefused)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, CURRENT_STATE) VALUES (1, '5'), (2, '9')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID) VALUES (61, 1), (62, 2)"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = CASE WHEN id = ? THEN 61 ELSE 62 END "
                            "WHERE id IN (?, ?)"),
             {lotA, lotA, lotB});
    const db::DataSet choices = issue->LotChoices(0);
    ASSERT_EQ(choices.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const bool held = choices.value(r, QStringLiteral("inLineID")).toInt() == lotA;
        const QVariant before = issue->Lines().value(0, QStringLiteral("intransLineID"));
        op.clear();
        EXPECT_EQ(CellText(choices, r, "CanUse"), held ? QStringLiteral("订单占用不可挪用") : QStringLiteral("可以选择_请核对"));
        EXPECT_EQ(issue->ChooseLot(0, choices, r), held ? WipIssue::Result::Refused : WipIssue::Result::Done);
        if (held) {
            EXPECT_EQ(op.lastText(), QStringLiteral("订单占用不可挪用"));
            EXPECT_EQ(issue->Lines().value(0, QStringLiteral("intransLineID")), before);
        } else {
            EXPECT_EQ(issue->Lines().value(0, QStringLiteral("intransLineID")).toInt(), lotB);
        }
    }
}

// Why a made item issued by sales order offers no lot: lots of no order line (MSG41), stock
// without any open lot (MSG42), no stock (MSG40).
TEST_F(WipIssueFlow, NoLotToChooseSaysWhy)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    dm->GlobalParams().SetSys201040(true);
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP' WHERE ID = 1"));
    const struct { const char* change; const char* key; } cases[] = {
        {"UPDATE inv_material_transactions_Detail SET SoLineID = 0 WHERE ITEM_ID = 1", "MSG41"},
        {"UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE ITEM_ID = 1", "MSG42"},
        {"UPDATE inv_warehouse_LOCATION SET current_Number = 0 WHERE ITEM_ID = 1", "MSG40"},
    };
    for (const auto& k : cases) {
        c().exec(QString::fromLatin1(k.change));
        EXPECT_EQ(issue->LotChoices(0).rowCount(), 0) << k.key;
        op.clear();
        issue->ExplainNoLots(0);
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QString::fromLatin1(k.key))) << k.change;
    }
}

TEST_F(WipIssueFlow, PostingMovesStockOrderAndAllocationsAndFinishesTheOrder)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                   "AND CUR_STATE = '3'")),
              1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotA}), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotB}), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L3'")), 80);
    EXPECT_DOUBLE_EQ(allotted(101), 50);
    EXPECT_DOUBLE_EQ(allotted(102), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 0);
    EXPECT_EQ(orderState(1), QStringLiteral("6"));
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(issue->CanClose());
    EXPECT_FALSE(issue->HasDocument());
    EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'InvInWIP'")), 1);
    test::ExpectAllocationsMatchRows(c());
}

// Two lines of one item: the order's line and the item's allocation change by their sum, once
// the posting stands; a posting refused after them (its voucher) leaves both as they were,
// and lines of another order or the subcontract side (-9) are never touched.
TEST_F(WipIssueFlow, TwoLinesOfOneItemAddUpAndARefusalKeepsThemAsBefore)
{
    standard();
    order(2, 9, 4);
    component(201, 2, 1, 8, 3);
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED) "
                                "VALUES (109, 1, -9, 1, 50, 7)"));
    });
    dm->GlobalParams().SetSys801005(true);
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    ASSERT_EQ(docLines(), (QStringList{QStringLiteral("M1@L1=30"), QStringLiteral("M1@L2=20"), QStringLiteral("M2@L3=20")}));
    auto allocated = [&](int itemId) {
        return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId});
    };
    // The voucher's balancing account is missing: refused after the order's bookkeeping.
    c().exec(QStringLiteral("UPDATE FnAcFetch SET km_code = '' WHERE id = 230"));
    op.answerConfirm(true);
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Failed);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(allotted(101), 0);
    EXPECT_DOUBLE_EQ(allotted(102), 0);
    EXPECT_DOUBLE_EQ(allocated(1), 50);
    EXPECT_DOUBLE_EQ(allocated(2), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotB}), 40);

    c().exec(QStringLiteral("UPDATE FnAcFetch SET km_code = '5001' WHERE id = 230"));
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    EXPECT_DOUBLE_EQ(allotted(101), 50);
    EXPECT_DOUBLE_EQ(allotted(102), 20);
    EXPECT_DOUBLE_EQ(allocated(1), 0);
    EXPECT_DOUBLE_EQ(allocated(2), 0);
    EXPECT_DOUBLE_EQ(allotted(201), 3);
    EXPECT_DOUBLE_EQ(allotted(109), 7);
    seeded.ExpectUnchanged(c());
}

TEST_F(WipIssueFlow, ALotThatYieldsLessPostsWhatItGave)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1, 1), WipIssue::Result::Done);
    ASSERT_EQ(docLines().first(), QStringLiteral("M1@L1=5"));
    // Another client took all but 3 meanwhile.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 3 WHERE id = ?"), {lotA});
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    EXPECT_EQ(docLines(), (QStringList{QStringLiteral("M1@L1=3"), QStringLiteral("M2@L3=2")}));
    EXPECT_DOUBLE_EQ(allotted(101), 3);
    EXPECT_DOUBLE_EQ(allotted(102), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 27);
    EXPECT_EQ(orderState(1), QStringLiteral("5"));
}

// A lot emptied meanwhile refuses its line by name; nothing is posted.
TEST_F(WipIssueFlow, ALotThatYieldsNothingRefusesTheLine)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1, 1), WipIssue::Result::Done);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE id = ?"), {lotA});
    op.answerConfirm(true);
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Failed);
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("LOT%1").arg(lotA))) << op.lastText().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(allotted(102), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L3'")), 100);
}

TEST_F(WipIssueFlow, AnOverIssueStaysWithTheDepartment)
{
    item(1, QStringLiteral("M1"), 2, QStringLiteral("PO"), 10);
    item(9, QStringLiteral("P1"));
    location(QStringLiteral("L1"), 1, 30);
    lot(1, QStringLiteral("L1"), 30);
    order(1, 9, 10);
    component(101, 1, 1, 10);
    dm->GlobalParams().SetSys712060(true);
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    issue->SetQuantity(0, 12);
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    EXPECT_DOUBLE_EQ(allotted(101), 12);
    EXPECT_EQ(text(QStringLiteral("SELECT dept_id || '/' || wip_id || '/' || inv_item_id || '/' || Loc_code FROM "
                                  "WIP_DEPT_ITEMS_content")),
              QStringLiteral("3/1/1/L1"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT item_quantity FROM WIP_DEPT_ITEMS_content")), 12);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT qry_used FROM WIP_DEPT_ITEMS_content")), 10);
    test::ExpectAllocationsMatchRows(c());
    // Without 712060 the quantity is held to the need.
    dm->GlobalParams().SetSys712060(false);
    order(2, 9, 10);
    component(201, 2, 1, 10);
    ASSERT_EQ(issue->BuildWholeOrder(2), WipIssue::Result::Done);
    issue->SetQuantity(0, 12);
    EXPECT_DOUBLE_EQ(CellNum(issue->Lines(), 0, "Trans_QUANTITY"), 10);
}

TEST_F(WipIssueFlow, ARefusedStepRollsEverythingBack)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    // The location without lot lost its stock meanwhile.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 1 WHERE CODE = 'L3'"));
    op.answerConfirm(true);
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Failed);
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotA}), 30);
    EXPECT_DOUBLE_EQ(allotted(101), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 50);
    EXPECT_EQ(orderState(1), QStringLiteral("5"));
    EXPECT_FALSE(issue->CanClose());

    // Posted by another client meanwhile: nothing is posted twice.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 100 WHERE CODE = 'L3'"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ?"), {issue->DocId()});
    op.clear();
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG11")));
    EXPECT_DOUBLE_EQ(allotted(101), 0);
}

// A component line deleted after the document was built: its material would leave stock with
// no line recording it. The issue is refused by the item's name and nothing is posted.
TEST_F(WipIssueFlow, AComponentLineGoneMeanwhileRefusesTheIssue)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    DeclareAllocationBaseline([&] { // another client's delete, bare: the check keeps its offset
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE id = 102"));
    });
    op.answerConfirm(true);
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Failed);
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("M2 "))) << op.lastText().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L3'")), 100);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotA}), 30);
    EXPECT_DOUBLE_EQ(allotted(101), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 50);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), 20);
    EXPECT_EQ(orderState(1), QStringLiteral("5"));
}

// A repair order's one line is the repaired item itself (dept_id -3, written by approval): its
// issue posts onto that line without a 领料部门 being chosen, beside a normal order holding the
// same item, whose line takes only its own issue. A repair order whose line is gone is still
// refused and posts nothing.
TEST_F(WipIssueFlow, ARepairOrderIsIssuedOntoItsOwnLine)
{
    item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"), 0);
    location(QStringLiteral("L9"), 9, 20);
    const int lotP = lot(9, QStringLiteral("L9"), 20);
    for (int id : {7, 8})
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, ENABLE_TO_NEXT, QTY_RECEIVED) SELECT ?, ?, '3', 'HAND', 0, ID, CODE, "
                                "NAME, 4, 'Y', 0 FROM inv_items WHERE ID = 9"),
                 {id, QStringLiteral("WX%1").arg(id)});
    ASSERT_EQ(production::WipApprove(*dm, true).Approve().toFive, 2);
    auto repairLine = [&](int orderId) {
        return count(QStringLiteral("SELECT id FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND dept_id = -3"), {orderId});
    };
    ASSERT_GT(repairLine(7), 0);
    // A normal order needing the same item, issued by department 3.
    order(2, 9, 1);
    component(201, 2, 9, 3);
    auto onHand = [&] { return number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L9'")); };

    ASSERT_EQ(issue->BuildWholeOrder(7), WipIssue::Result::Done);
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(repairLine(7)), 4);
    EXPECT_EQ(orderState(7), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(onHand(), 16);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotP}), 16);
    EXPECT_DOUBLE_EQ(allotted(201), 0);
    EXPECT_DOUBLE_EQ(allotted(repairLine(8)), 0);

    ASSERT_EQ(issue->BuildWholeOrder(2), WipIssue::Result::Done);
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allotted(201), 3);
    EXPECT_DOUBLE_EQ(allotted(repairLine(7)), 4);
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(onHand(), 13);

    // The second repair order's line deleted after its document was built.
    ASSERT_EQ(issue->BuildWholeOrder(8), WipIssue::Result::Done);
    DeclareAllocationBaseline([&] { // another client's delete, bare: the check keeps its offset
        c().exec(QStringLiteral("DELETE FROM WIP_SubItems_ALL WHERE WIP_ID = 8"));
    });
    op.clear();
    op.answerConfirm(true);
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Failed);
    EXPECT_EQ(op.lastText(), QStringLiteral("P1 不在此任务令的物料中，不能出库"));
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(onHand(), 13);
    EXPECT_EQ(orderState(8), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(allotted(201), 3);
}

// A repair order's line is planned use of the repaired item from its approval on, as a firmed
// line is: its issue and its closing lower the allocation by what they issue or release, so the
// allocation never falls below what other orders hold (P1: none; P2: 3 of a normal order). The
// completion receipt uses the issued pieces up, so 车间退料 offers nothing of the order. A
// department chosen on the document (the line becomes that department's) changes none of it.
TEST_F(WipIssueFlow, ARepairOrdersLineIsAllocatedIssuedAndUsedUp)
{
    item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"), 0);
    item(8, QStringLiteral("P2"), 5, QStringLiteral("WIP"), 3);
    location(QStringLiteral("L9"), 9, 20);
    location(QStringLiteral("L8"), 8, 20);
    location(QStringLiteral("F7"), 0, 0);
    location(QStringLiteral("F6"), 0, 0);
    lot(9, QStringLiteral("L9"), 20);
    lot(8, QStringLiteral("L8"), 20);
    order(2, 9, 1);
    component(201, 2, 8, 3);
    // Repair orders: 7 (P1 4) and 8 (P2 4) issued as they stand, 6 (P2 2) to department 3,
    // 5 (P1 2) closed after 1 was issued.
    for (const auto& [id, itemId, qty] : {std::tuple{7, 9, 4}, {8, 8, 4}, {6, 8, 2}, {5, 9, 2}})
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, MRP_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, ENABLE_TO_NEXT, QTY_RECEIVED, QTY_ACCEPT) SELECT ?, ?, '3', 'HAND', 0, "
                                "ID, CODE, NAME, ?, 'Y', 0, 0 FROM inv_items WHERE ID = ?"),
                 {id, QStringLiteral("WX%1").arg(id), qty, itemId});
    auto allocation = [&](int itemId) {
        return number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = ?"), {itemId});
    };
    auto line = [&](int orderId, const char* column) {
        return number(QStringLiteral("SELECT %1 FROM WIP_SubItems_ALL WHERE WIP_ID = ?").arg(QLatin1String(column)), {orderId});
    };
    auto post = [&](int orderId, int dept, double quantity = -1) {
        op.clear();
        if (issue->BuildWholeOrder(orderId) != WipIssue::Result::Done || (dept > 0 && !issue->SetDepartment(dept)))
            return false;
        if (quantity >= 0)
            issue->SetQuantity(0, quantity);
        op.answerConfirm(true);
        return issue->PostIssueDoc() == WipIssue::Result::Done;
    };
    ASSERT_EQ(production::WipApprove(*dm, true).Approve().toFive, 4);
    EXPECT_DOUBLE_EQ(allocation(9), 6);
    EXPECT_DOUBLE_EQ(allocation(8), 9);

    ASSERT_TRUE(post(7, 0)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(9), 2);
    ASSERT_TRUE(post(8, 0)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(8), 5);
    ASSERT_TRUE(post(6, 3)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(8), 3);
    EXPECT_DOUBLE_EQ(line(6, "dept_id"), 3);
    EXPECT_DOUBLE_EQ(line(6, "QTY_ALLOTED"), 2);
    ASSERT_TRUE(post(5, 0, 1)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(9), 1);
    op.clear();
    op.answerConfirm(true);
    ASSERT_EQ(issue->CloseOrder(5), WipIssue::Result::Done) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(9), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT CLOSEFLAG FROM WIP_SubItems_ALL WHERE WIP_ID = 5")), QStringLiteral("Y"));
    // The normal order beside them takes its own 3, and what it held is released.
    ASSERT_TRUE(post(2, 0)) << op.lastText().toStdString();
    EXPECT_DOUBLE_EQ(allocation(8), 0);
    EXPECT_DOUBLE_EQ(allotted(201), 3);
    EXPECT_DOUBLE_EQ(line(8, "QTY_ALLOTED"), 4);
    for (int id : {7, 8, 6, 2})
        EXPECT_EQ(orderState(id), QStringLiteral("6")) << id;

    // The repaired pieces received: the line is used up, whichever department holds it.
    production::WipReceipt receipt(*dm);
    for (const auto& [id, qty] : {std::pair{7, 4}, {6, 2}}) {
        SCOPED_TRACE(id);
        op.clear();
        ASSERT_EQ(receipt.Prepare(id), production::WipReceipt::Prepared::Done) << op.lastText().toStdString();
        SetCell(receipt.Lines(), 0, "Trans_QUANTITY", qty);
        SetCell(receipt.Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F%1").arg(id));
        op.answerConfirm(true);
        ASSERT_EQ(receipt.Post(), production::WipReceipt::Posted::Done) << op.lastText().toStdString();
        EXPECT_EQ(orderState(id), QStringLiteral("8"));
        EXPECT_DOUBLE_EQ(line(id, "QTY_used"), qty);
    }
    const QString candidates = production::WorkshopReturn::CandidateQuery();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (%1) x WHERE x.ID IN (7, 6)").arg(candidates)), 0);
    production::WorkshopReturn returns(*dm);
    EXPECT_FALSE(returns.ChooseOrder(returns.Create(), 7));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_subitem_back_ITEMS_detail")), 0);
    EXPECT_DOUBLE_EQ(allocation(9), 0);
    EXPECT_DOUBLE_EQ(allocation(8), 0);
    test::ExpectAllocationsMatchRows(c());
}

TEST_F(WipIssueFlow, TheVoucherCreditsRoundedLinesAndDebitsTheirSum)
{
    item(1, QStringLiteral("M1"), 0.3333);
    item(2, QStringLiteral("M2"), 0.335, QStringLiteral("WIP"));
    item(9, QStringLiteral("P1"));
    location(QStringLiteral("L1"), 1, 10);
    location(QStringLiteral("L2"), 2, 10);
    order(1, 9, 1);
    component(101, 1, 1, 3);
    component(102, 1, 2, 1);
    dm->GlobalParams().SetSys801005(true);
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    const int docId = issue->DocId();
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    db::Query m = c().query(QStringLiteral("SELECT id, SourceType, SourceID, sourceDocCode, pz_date, DESCRIPTION FROM "
                                           "FS_finance_pz_Main"));
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(1).toString().trimmed(), QStringLiteral("11"));
    EXPECT_EQ(m.value(2).toInt(), docId);
    EXPECT_EQ(m.value(3).toString().trimmed(), QStringLiteral("WO1"));
    EXPECT_EQ(db::ToDateTime(m.value(4)).date(), QDate(2024, 6, 12));
    const int mainId = m.value(0).toInt();
    EXPECT_FALSE(m.next());
    auto money = [&](const char* column, const char* code) {
        return number(QStringLiteral("SELECT %1 FROM FS_finance_pz_Detail WHERE Main_id = ? AND km_code = ?").arg(QString::fromLatin1(column)),
                      {mainId, QString::fromLatin1(code)});
    };
    EXPECT_DOUBLE_EQ(money("DF_MONEY", "1403"), 1.00);
    EXPECT_DOUBLE_EQ(money("DF_MONEY", "1405"), 0.34);
    // The sum of the rounded credits, not the rounded sum 1.3349.
    EXPECT_DOUBLE_EQ(money("JF_MONEY", "5001"), 1.34);
    EXPECT_EQ(text(QStringLiteral("SELECT DESCRIPTION FROM FS_finance_pz_Detail WHERE Main_id = ? AND km_code = '5001'"), {mainId}),
              QStringLiteral("WIP出库，在途物料"));
    EXPECT_EQ(count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'CredInput'")), 1);
}

// With the voucher, each line whose item has no price asks first, after its code; declined,
// nothing is posted.
TEST_F(WipIssueFlow, AnUnpricedItemAsksBeforeThePosting)
{
    standard();
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 0 WHERE ID = 2"));
    dm->GlobalParams().SetSys801005(true);
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    const QString asked = QStringLiteral("M2 ") + msg(QString::fromLatin1(WipIssue::Section), QStringLiteral("MSG38"));
    op.answerConfirm(true);
    op.answerConfirm(false);
    EXPECT_EQ(issue->PostIssueDoc(), WipIssue::Result::Refused);
    EXPECT_EQ(op.texts().count(asked), 1) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {issue->DocId()}),
              QStringLiteral("NEW"));
    EXPECT_DOUBLE_EQ(allotted(102), 0);

    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    ASSERT_EQ(issue->PostIssueDoc(), WipIssue::Result::Done);
    EXPECT_EQ(op.texts().count(asked), 1);
    EXPECT_DOUBLE_EQ(allotted(102), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT DF_MONEY FROM FS_finance_pz_Detail WHERE Itemcode = 'M2'")), 0);
}

TEST_F(WipIssueFlow, CancellingDropsTheDocumentAndFreesTheOrder)
{
    standard();
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    EXPECT_EQ(issue->Cancel(), WipIssue::Result::Dropped);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID NOT IN "
                                   "(SELECT ID FROM inv_material_transactions_main)")),
              0);
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(issue->CanClose());
}

TEST_F(WipIssueFlow, FinishAndCloseWaitForUnpostedDocuments)
{
    standard();
    order(2, 9, 4);
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] { component(201, 2, 1, 8, 3); });
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    WipIssue other(*dm);
    op.clear();
    EXPECT_EQ(other.FinishIssue(2), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG18")));
    EXPECT_EQ(other.CloseOrder(2), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG18")));
    EXPECT_EQ(orderState(2), QStringLiteral("5"));
    ASSERT_EQ(issue->Cancel(), WipIssue::Result::Dropped);

    // Finished by hand: the open allocation goes, the order to '6'.
    op.answerConfirm(true);
    EXPECT_EQ(other.FinishIssue(2), WipIssue::Result::Done);
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 45);
    op.clear();
    EXPECT_EQ(other.FinishIssue(2), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG17")));
    seeded.ExpectUnchanged(c());
}

// Finishing an order releases the open rest of each of its lines, two lines of one item
// together.
TEST_F(WipIssueFlow, FinishingReleasesTheRestOfTwoLinesOfOneItem)
{
    standard();
    order(2, 9, 4);
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] {
        component(201, 2, 1, 8, 3);
        component(202, 2, 1, 4);
    });
    op.answerConfirm(true);
    ASSERT_EQ(issue->FinishIssue(2), WipIssue::Result::Done);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 41);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), 20);
    seeded.ExpectUnchanged(c());
}

TEST_F(WipIssueFlow, ClosingAnOrderExpectsWhatWasReceived)
{
    standard();
    const test::AllocationBaseline seeded = DeclareAllocationBaseline([&] {
        c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = 2 WHERE id = 1"));
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 10 WHERE id = 101"));
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, QUANTITY) "
                                "VALUES (1, 9, 'WIP', 1, 10)"));
    });
    op.answerConfirm(false);
    EXPECT_EQ(issue->CloseOrder(1), WipIssue::Result::Refused);
    EXPECT_EQ(orderState(1), QStringLiteral("5"));
    op.answerConfirm(true);
    ASSERT_EQ(issue->CloseOrder(1), WipIssue::Result::Done);
    EXPECT_EQ(orderState(1), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT QUANTITY FROM INV_ITEMS_SUPPLY WHERE ID = 1")), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 1")), 10);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_SubItems_ALL WHERE WIP_ID = 1 AND CLOSEFLAG = 'Y'")), 2);
    op.clear();
    EXPECT_EQ(issue->CloseOrder(1), WipIssue::Result::Refused);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG31")));
    seeded.ExpectUnchanged(c());
}

// A closed order that never received material goes, unless the shop floor worked on it.
TEST_F(WipIssueFlow, ClosedOrdersWithShopFloorRecordsAreKept)
{
    item(1, QStringLiteral("M1"));
    item(9, QStringLiteral("P1"));
    for (int id : {1, 2, 3}) {
        order(id, 9, 1, QStringLiteral("8"));
        component(100 + id, id, 1, 1);
    }
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE) VALUES (31, 3, 'T1')"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID, HasChanged) VALUES (21, 2, 0, 'Y')"));
    // Order 3: a completion record on its operation, of a ticket line no longer there.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty) VALUES (1, 22, 31, 1)"));
    dm->PurgeOrphanWipRows();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 3")), 1);
}

// Opening the issue window moves firmed orders without component lines on to '6'. Order 7 has
// none of its own, only subcontract line 7's material list (its key from the other counter):
// it moves; order 8 has a line of its own and stays.
TEST_F(WipIssueFlow, AnOrderWithoutItsOwnLinesFinishesThoughASubcontractListSharesItsKey)
{
    item(1, QStringLiteral("M1"));
    item(9, QStringLiteral("P1"), 1, QStringLiteral("WIP"));
    order(7, 9, 1);
    order(8, 9, 1);
    component(801, 8, 1, 5);
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, NEED_QTY, QTY_ALLOTED) "
                            "VALUES (701, 7, -9, 1, 5, 0)"));
    WipIssue::FinishOrdersWithoutComponents(*dm);
    EXPECT_EQ(orderState(7), QStringLiteral("6"));
    EXPECT_EQ(orderState(8), QStringLiteral("5"));
}

TEST_F(WipIssueFlow, TheFormCloseSweepsOnceOnAnOddDay)
{
    standard();
    order(2, 9, 1);
    component(201, 2, 1, 5, 5);
    component(202, 2, 2, 2, 1.9995);  // within the whole-number tolerance
    order(3, 9, 1);
    component(301, 3, 1, 5, 4);
    ASSERT_EQ(dm->GetSysState(WipIssue::SweepStateRow), 0);
    // The sweep keeps what was typed in the list.
    EXPECT_TRUE(issue->Close({}, {}, {{3, QStringLiteral("WantOutQty"), 4.0}, {3, QStringLiteral("UPDATE_TO_NEXT"), QStringLiteral("Y")}}));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT WantOutQty FROM WIP_Main WHERE id = 3")), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT UPDATE_TO_NEXT FROM WIP_Main WHERE id = 3")), QStringLiteral("Y"));
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_EQ(orderState(3), QStringLiteral("5"));
    EXPECT_EQ(dm->GetSysState(WipIssue::SweepStateRow), 1);
    // The second close of the day sweeps nothing.
    DeclareAllocationBaseline([&] { // a bare write: the check keeps its offset
        c().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_ALLOTED = 5 WHERE id = 301"));
    });
    EXPECT_TRUE(issue->Close());
    EXPECT_EQ(orderState(3), QStringLiteral("5"));
    // An even day resets the mark.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 14), QTime(9, 30)));
    EXPECT_TRUE(issue->Close());
    EXPECT_EQ(dm->GetSysState(WipIssue::SweepStateRow), 0);
    EXPECT_EQ(orderState(3), QStringLiteral("5"));

    // A built document holds the form open; other operators' documents in the making stay.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
    ASSERT_EQ(issue->BuildWholeOrder(1), WipIssue::Result::Done);
    op.clear();
    EXPECT_FALSE(issue->Close());
    EXPECT_EQ(op.lastText(), QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
    WipIssue other(*dm);
    EXPECT_TRUE(other.Close());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O'")), 1);
    // A waiting document keeps the sweep from changing orders.
    EXPECT_EQ(orderState(3), QStringLiteral("5"));
    EXPECT_EQ(dm->GetSysState(WipIssue::SweepStateRow), 1);
}

TEST_F(WipIssueFlow, TheSweepActsByTheEditRightOfTheFormsOpening)
{
    standard();
    order(2, 9, 1);
    component(201, 2, 1, 5, 5);
    // Opened without the edit right: a function opened since with it does not make it sweep.
    dm->GlobalParams().SetCanEdit(false);
    WipIssue viewer(*dm);
    test::OpenAnotherFunction(*dm, true, true, true);
    EXPECT_EQ(viewer.SweepFullyIssued(), 0);
    EXPECT_EQ(orderState(2), QStringLiteral("5"));
    // Opened with it: it sweeps after a function without it.
    test::OpenAnotherFunction(*dm, false, false, false);
    EXPECT_EQ(issue->SweepFullyIssued(), 1);
    EXPECT_EQ(orderState(2), QStringLiteral("6"));
    EXPECT_EQ(orderState(1), QStringLiteral("5"));
}

} // namespace
