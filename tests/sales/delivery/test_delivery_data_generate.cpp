// Generating a sales stock-out on both databases: which locations and lots are picked and how
// much, the need of an order line, the document's columns, and the guards that end a
// generation (with the order's lock as it must be afterwards).
#include "DeliveryDataFixture.h"
#include "platform/db/Query.h"

using namespace tarn;
using namespace tarn::sales;
using Gen = TSoDeliveryDocs::Generated;

namespace {

using DeliveryGenerate = test::DeliveryDataTest;

// Each case rebuilds stock and order, generates, and compares quantity, lot and location of the
// picked lines in their order. Lot 0 stands for goods taken from a location without an open lot.
TEST_F(DeliveryGenerate, PicksLocationsWithoutLotFirstThenLotsByClass)
{
    struct Case {
        const char* what;
        std::function<void(test::DeliveryDataTest&)> stock;
        double need;
        std::vector<test::DeliveryDataTest::Picked> expected;
    };
    const Case cases[] = {
        {"class 1 lot of 6, class 2 lot of 10, need 8: 6 + 2",
         [](auto& t) {
             // Lot 102 is added first and could fill the need of 8 by itself; still the class 1
             // lot gives its 6 first and class 2 the missing 2.
             t.AddLocation(11, 1, 10);
             t.AddLocation(12, 1, 10);
             t.AddLot(102, 1, 12, 10, "2");
             t.AddLot(101, 1, 11, 6, "1");
         },
         8, {{6, 101, "L-11", 1}, {2, 102, "L-12", 1}}},
        {"a location without open lot first, whole, lot 0",
         [](auto& t) {
             // L-13 holds 3 while its lot is down to 0, so it counts as a location without open
             // lot: it gives its 3 at lot 0, and lot 101 the other 5.
             t.AddLocation(11, 1, 5);
             t.AddLot(101, 1, 11, 5, "1");
             t.AddLocation(13, 1, 3); // its lot is used up
             t.AddLot(103, 1, 13, 0, "1");
         },
         8, {{3, 0, "L-13", 1}, {5, 101, "L-11", 1}}},
        {"stock short of the need: what there is",
         [](auto& t) { t.AddLocation(11, 1, 2); },
         8, {{2, 0, "L-11", 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        // Header 900 is the receipt that the lots of AddLot belong to, so it outlives the cases
        // while its lines are replaced.
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID <> 900"));
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers"));
        AddOrder(1);
        AddLine({.id = 1, .ordered = k.need});
        k.stock(*this);
        ASSERT_EQ(Generate(1), Gen::Done);
        EXPECT_EQ(PickedLines(), k.expected);
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = NULL"));
    }
}

TEST_F(DeliveryGenerate, WritesTheDocumentAndLinesFromOrderAndCustomer)
{
    c().exec(QStringLiteral("UPDATE CONSUMER_Detail SET OrderPrintDept = 'D01,D02'"));
    AddOrder(1);
    AddLine({.id = 1, .ordered = 4});
    AddLocation(11, 1, 10);
    AddLot(101, 1, 11, 10);
    ASSERT_EQ(Generate(1), Gen::Done);
    // A generated document keeps its order locked and its window from closing until it is
    // submitted or cancelled.
    EXPECT_TRUE(Locked(1));
    EXPECT_FALSE(docs->MayClose());

    // What was saved, read back from the database.
    db::DataSet h;
    h.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = 1"));
    ASSERT_EQ(h.rowCount(), 1);
    auto head = [&](const char* column) { return h.value(0, QString::fromLatin1(column)); };
    EXPECT_FALSE(head("INV_DOC_CODE").toString().trimmed().isEmpty());
    EXPECT_EQ(head("Transaction_type").toString(), "O");
    EXPECT_EQ(head("OPERATE_TYPE").toString(), "SO");
    EXPECT_EQ(head("OPERATE_DOC_NAME").toString(), "SO");
    EXPECT_EQ(head("CUR_STATE").toString(), "NEW");
    EXPECT_EQ(head("OPERATE_DOC_CODE").toString(), OrderCode(1));
    EXPECT_EQ(head("VENDOR_CODE").toString(), "C01");
    EXPECT_EQ(head("vendor_name").toString(), "华东机电");
    EXPECT_EQ(head("Vendor_id").toInt(), 1);
    EXPECT_EQ(head("WipOutDocCode").toString(), "PO-1");
    EXPECT_EQ(head("SHIP_METHOD_CODE").toString(), "汽运");
    EXPECT_EQ(head("EditDept").toString(), "D01,D02");
    EXPECT_EQ(head("PAY_TIME_LONG").toInt(), 30);
    EXPECT_EQ(head("DOC_CREATED_DATE").toDateTime(), session);

    db::DataSet l;
    l.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {head("ID")});
    ASSERT_EQ(l.rowCount(), 1);
    auto line = [&](const char* column) { return l.value(0, QString::fromLatin1(column)); };
    EXPECT_EQ(line("SOURCE_LINE_ID").toInt(), 1);
    EXPECT_EQ(line("SoLineID").toInt(), 1);
    EXPECT_EQ(line("ITEM_CODE").toString(), "P-100");
    EXPECT_EQ(line("ITEM_NAME").toString(), "轴承座");
    EXPECT_EQ(line("SPECIFICATION").toString(), "φ40");
    EXPECT_EQ(line("UNIT_OF_ISSUE").toString(), "个");
    EXPECT_EQ(line("MRP_PLAN_CODE").toString(), "O_" + OrderCode(1));
    EXPECT_EQ(line("SOURCE_LINE_QTY").toDouble(), 4);
    // The quantities side by side: 10 on the location, 10 left in the lot, 4 needed and 4 picked.
    // CheckOutLines later compares the picked quantity with the other three.
    EXPECT_EQ(line("Trans_Location_QUANTITY").toDouble(), 10);
    EXPECT_EQ(line("Qty_LotCanUse").toDouble(), 10);
    EXPECT_EQ(line("QTY_NEEDED").toDouble(), 4);
    EXPECT_EQ(line("Trans_QUANTITY").toDouble(), 4);
    EXPECT_EQ(line("locLotCode").toString(), "LOT-101");
    EXPECT_EQ(line("WAREHOUSE_CODE").toString(), "W1");
    EXPECT_EQ(line("WAREHOUSE_AREA_CODE").toString(), "A1");
    EXPECT_EQ(line("Price_of_Unit").toDouble(), 11.7);
    EXPECT_EQ(line("Price_Of_Unit_INV").toDouble(), 11.7);
    // At this stage the price without tax is the sales price of 10 (11.7 with tax); submission
    // replaces it with the cost of the lot.
    EXPECT_EQ(line("Price_Of_Unit_INV_Notax").toDouble(), 10);
    EXPECT_EQ(line("CstLotNo").toString(), "PLAN-7");
    EXPECT_EQ(line("SHIP_CODE_ACT").toString(), "F-88");
    EXPECT_EQ(line("ItemClass").toString(), "1");
    EXPECT_EQ(line("Material_Source_type").toString(), "INV");
    EXPECT_EQ(line("opState").toString(), "Y");
    EXPECT_EQ(line("Has_Change_Other").toString(), "N");
    EXPECT_EQ(line("CREATION_DATE").toDateTime(), session);
    EXPECT_EQ(docs->documentKeys(), QVariantList{head("ID")});
}

TEST_F(DeliveryGenerate, OnlyTheFirstOpenLineOfAnItemIsPicked)
{
    AddOrder(1);
    AddLine({.id = 1, .ordered = 3});
    AddLine({.id = 2, .ordered = 4});
    AddLocation(11, 1, 20);
    ASSERT_EQ(Generate(1), Gen::Done);
    EXPECT_EQ(PickedLines(), (std::vector<Picked>{{3, 0, "L-11", 1}}));
}

TEST_F(DeliveryGenerate, GoodsMadeForAnotherLineCountAsALocationWithoutLot)
{
    dm->GlobalParams().SetSys201040(true);
    AddOrder(1);
    AddLine({.id = 1, .item = 2, .ordered = 5});
    AddLocation(11, 2, 6);
    AddLot(101, 2, 11, 6, "1", /*soLine*/ 77);
    // Made for this very line: these lots are what it may deliver.
    AddLocation(12, 2, 4);
    AddLot(102, 2, 12, 4, "1", 1);
    ASSERT_EQ(Generate(1), Gen::Done);
    EXPECT_EQ(PickedLines(), (std::vector<Picked>{{5, 0, "L-11", 1}}));
}

// The open quantity is ordered less shipped, plus returns if 201055 is on, and an arranged
// quantity above 0 caps it: 3 of 10 gives 3, 12 of 10 gives 10. With 0 decimals the result goes up
// to the next whole number, yet a tiny excess is dropped: 4.0005 gives 4, 4.002 gives 5.
TEST_F(DeliveryGenerate, TheNeedOfALine)
{
    struct Case {
        const char* what;
        int decimals;
        bool withReturns;
        double ordered, shipped, back, told;
        double expected;
    };
    // In the last two cases 201055 decides: with it, 10 - 10 + 2 leaves 2; without it, 10 - 8
    // leaves 2, where counting the returns would give 4.
    const Case cases[] = {
        {"arranged 3 of 10 open", 2, false, 10, 0, 0, 3, 3},
        {"arranged 12 of 10 open", 2, false, 10, 0, 0, 12, 10},
        {"0 decimals, 4.0005 open", 0, false, 4.0005, 0, 0, 0, 4},
        {"0 decimals, 4.0 open", 0, false, 4, 0, 0, 0, 4},
        {"0 decimals, 4.002 open", 0, false, 4.002, 0, 0, 0, 5},
        {"2 decimals round half to even", 2, false, 2.125, 0, 0, 0, 2.12},
        {"returns reopen with 201055", 0, true, 10, 10, 2, 0, 2},
        {"returns ignored without 201055", 0, false, 10, 8, 2, 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dm->GlobalParams().SetSys711901(k.decimals);
        dm->GlobalParams().SetSys201055(k.withReturns);
        EXPECT_DOUBLE_EQ(docs->NeedOf(k.ordered, 0, k.shipped, k.back, k.told), k.expected);
    }
}

TEST_F(DeliveryGenerate, ArrangedQuantityLimitsThePickAndZeroSkipsWithReturnsOn)
{
    AddOrder(1);
    AddLine({.id = 1, .ordered = 10, .tell = 3});
    AddLocation(11, 1, 20);
    ASSERT_EQ(Generate(1), Gen::Done);
    EXPECT_EQ(PickedLines(), (std::vector<Picked>{{3, 0, "L-11", 1}}));

    // With 201055 on, Generate passes over a line whose arranged quantity is 0, so order 2 ends
    // without lines and unlocked. NeedOf doesn't do this itself: in the cases above it gives 2
    // with 201055 on and nothing arranged.
    dm->GlobalParams().SetSys201055(true);
    AddOrder(2);
    AddLine({.id = 2, .order = 2, .ordered = 10, .tell = 0});
    script.said.clear();
    EXPECT_EQ(Generate(2), Gen::NoLines);
    EXPECT_EQ(script.said, QStringList{"可能物料设置了操作员，不能生成出库数据"});
    EXPECT_FALSE(Locked(2));
    EXPECT_TRUE(docs->MayClose());
}

TEST_F(DeliveryGenerate, GuardsEndTheGenerationAndLeaveTheLockRight)
{
    // A fully delivered order: MSG09, no lock.
    AddOrder(1);
    AddLine({.id = 1, .ordered = 5, .shipped = 5});
    EXPECT_EQ(Generate(1), Gen::NothingOpen);
    EXPECT_EQ(script.said.last(), msg("frmFi_Option", "MSG09"));
    EXPECT_FALSE(Locked(1));

    // Held by another window: the lock text, nothing written.
    AddOrder(2);
    AddLine({.id = 2, .order = 2, .ordered = 5});
    AddLocation(11, 1, 20);
    // A lock is the time in InvDocTime: a fresh one blocks, while one from three hours ago, as set
    // further down, doesn't.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = ") + c().dialect().now() + QStringLiteral(" WHERE ID = 2"));
    EXPECT_EQ(Generate(2), Gen::Locked);
    EXPECT_EQ(script.said.last(), "此销售订单已经有其他人在处理，若是生成出库单后异常退出，1小时后才能处理！");
    EXPECT_EQ(NewDocs(2), 0);

    // A lock left behind from an earlier hour has expired; then a second try finds the NEW
    // document: MSG08.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET InvDocTime = ? WHERE ID = 2"),
             {QDateTime::currentDateTime().addSecs(-3 * 3600)});
    EXPECT_EQ(Generate(2), Gen::Done);
    // The first call has just locked the order, yet the answer is HasNewDoc and not Locked: the
    // order's NEW document is what gets reported.
    EXPECT_EQ(Generate(2), Gen::HasNewDoc);
    EXPECT_EQ(script.said.last(), msg("frmFi_Option", "MSG08"));

    // No longer released.
    AddOrder(3, "4");
    EXPECT_EQ(Generate(3), Gen::OrderTaken);
    EXPECT_EQ(docs->Generate(QVariant()), Gen::NoOrder);
}

TEST_F(DeliveryGenerate, RefusedForcedDeliveryWritesNothingAndUnlocks)
{
    dm->GlobalParams().SetSys201040(true);
    AddOrder(1);
    AddLine({.id = 1, .item = 1, .ordered = 2});
    AddLine({.id = 2, .item = 2, .ordered = 5}); // nothing made for it yet
    AddLocation(11, 1, 20);
    AddLocation(12, 2, 3);
    script.answers = {false};
    EXPECT_EQ(Generate(1), Gen::Declined);
    EXPECT_EQ(script.asked.size(), 1);
    EXPECT_EQ(NewDocs(1), 0);
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID <> 900")), 0);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(docs->MayClose());

    // Yes: the forced line waits for the operator's location, with the need of its share.
    script.answers = {true};
    ASSERT_EQ(Generate(1), Gen::Done);
    ASSERT_EQ(docs->lines().rowCount(), 2);
    EXPECT_EQ(docs->lines().value(1, QStringLiteral("ITEM_CODE")).toString(), "W-200");
    EXPECT_TRUE(docs->lines().value(1, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().isEmpty());
    EXPECT_EQ(docs->lines().value(1, QStringLiteral("QTY_NEEDED")).toDouble(), 3);
    EXPECT_EQ(docs->lines().value(1, QStringLiteral("Trans_QUANTITY")).toDouble(), 0);
}

TEST_F(DeliveryGenerate, PendingMrpAsksAndLogs)
{
    c().exec(QStringLiteral("DELETE FROM Tarnsys_state WHERE id = 3202"));
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (3202, 1)"));
    AddOrder(1);
    AddLine({.id = 1, .ordered = 2});
    AddLocation(11, 1, 20);
    // No answer is scripted, which counts as a no.
    EXPECT_EQ(Generate(1), Gen::Declined);
    EXPECT_FALSE(Locked(1));
    script.answers = {true};
    EXPECT_EQ(Generate(1), Gen::Done);
    // The log entry lists item and quantity, here P-100:2, and the leading % leaves room for text
    // before it.
    EXPECT_EQ(Num(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                  {QString(QStringLiteral("%在经营计划生成后进行销售出库,订单号 ") + OrderCode(1) +
                           QStringLiteral("，涉及的产品编码是:P-100:2 ,"))}),
              1);
    // With 712085 on there is a block text as long as the state is set; clearing the state empties
    // it, though 712085 stays on.
    dm->GlobalParams().SetSys712085(true);
    EXPECT_FALSE(docs->GenerationBlockText().isEmpty());
    dm->SetSysState(TSoDeliveryDocs::MrpPendingState, 0);
    EXPECT_TRUE(docs->GenerationBlockText().isEmpty());
}

TEST_F(DeliveryGenerate, OrderPageSearchesAndTheDeliverableQuantity)
{
    AddOrder(1);
    AddOrder(2);
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET CUSTOMER_CODE = 'C02' WHERE ID = 2"));
    AddLine({.id = 1, .ordered = 10, .shipped = 4});
    AddLine({.id = 2, .order = 2, .item = 2, .ordered = 3});
    AddLocation(11, 1, 2.3456);
    AddLocation(12, 1, 1);

    QString select;
    QVariantList values;
    EXPECT_FALSE(docs->OrdersStatement(QStringLiteral("  "), &select, &values));
    EXPECT_EQ(script.said.last(), "请输入或选择查询关键字！");
    ASSERT_TRUE(docs->OrdersStatement(QStringLiteral("C02"), &select, &values));
    db::DataSet orders;
    orders.load(c(), select, values);
    ASSERT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(orders.value(0, QStringLiteral("ID")).toInt(), 2);
    // A quote in the text is searched for, not run.
    ASSERT_TRUE(docs->OrdersStatement(QStringLiteral("x')>0 OR 1=1 --"), &select, &values));
    // The text reaches the database as a bound value, so it matches no order; run as SQL, its OR
    // 1=1 would have let orders through.
    orders.load(c(), select, values);
    EXPECT_EQ(orders.rowCount(), 0);

    EXPECT_EQ(TSoDeliveryDocs::OrderSearchColumnOf("ORDER_CODE").label, "MSG16");
    EXPECT_EQ(TSoDeliveryDocs::OrderSearchColumnOf("DATE_ORDERED").column, "PURCHASE_ORDER_CODE");
    EXPECT_EQ(TSoDeliveryDocs::LineSearchColumnOf("MAP_NO").label, "MSG09");

    // Stock 3.3456 against 6 open: cut down to 3 decimals.
    const db::DataSet lines = docs->OpenLines(1);
    ASSERT_EQ(lines.rowCount(), 1);
    // 10 ordered less 4 shipped leaves 6 open, against 2.3456 + 1 = 3.3456 on hand. The smaller
    // one counts, cut to 3.345; rounding would give 3.346, more than there is.
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("CanOutQty")).toDouble(), 3.345);
    EXPECT_DOUBLE_EQ(docs->CanOutQty(2), 0);

    docs->SetLineSearchColumn(QStringLiteral("INV_ITEM_NAME"));
    EXPECT_EQ(docs->FindItemOrder(QVariantList{1, 2}, QStringLiteral("减速")), QVariant(2));
    EXPECT_TRUE(docs->FindItemOrder(QVariantList{1, 2}, QStringLiteral(" ")).isNull());
    EXPECT_EQ(script.said.last(), msg("frmOM_OrderOutPut_New", "MSG06"));
}

TEST_F(DeliveryGenerate, ArrangedQuantityEditsAreSaved)
{
    AddOrder(1);
    AddLine({.id = 1, .ordered = 10});
    db::DataSet lines = docs->OpenLines(1);
    lines.setValue(0, QStringLiteral("TellSendQty"), 6);
    // Saving also clears the change marks of the set handed in, so a second save of it finds
    // nothing new.
    docs->SaveOrderLines(lines);
    EXPECT_EQ(Num(QStringLiteral("SELECT TellSendQty FROM OM_So_Lines WHERE id = 1")), 6);
    EXPECT_FALSE(lines.hasChanges());
}

} // namespace
