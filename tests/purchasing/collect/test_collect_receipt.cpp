// Collective receipt on both databases: the allocation over the selected open lines, the
// guards before anything is built, one-transaction submission with relative order-line and
// supply updates, and a refused location leaving everything as it was.
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "receiving/ReceiptFixture.h"

using namespace tarn;
using namespace tarn::purchasing;
using Gen = PoCollectReceipt::Generated;
using Sub = PoCollectReceipt::Submitted;

namespace {

class Collect : public test::ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (IsSkipped())
            return;
        stockItem(1, QStringLiteral("RM001"));
        releasedOrder(10);
        releasedOrder(11);
        // Open 10, 20, 30 due on the 1st, 2nd and 3rd; one line of another order due later.
        poLine(101, 10, 1, 10);
        poLine(102, 11, 1, 20);
        poLine(103, 10, 1, 30);
        poLine(104, 11, 1, 40);
        for (int i = 1; i <= 4; ++i)
            c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET POR_RECEIVE_DATE = ? WHERE id = ?"),
                     {QDateTime(QDate(2024, 6, i == 4 ? 20 : i), QTime(10, 0)), 100 + i});
    }
    // Lists the lines due by June 3rd, ticks them all and computes.
    void listed(PoCollectReceipt& r)
    {
        ASSERT_TRUE(r.ListLines(QStringLiteral("RM001"), 5, QDate(2024, 6, 3)));
        ASSERT_EQ(r.OrderLines().rowCount(), 3);
        r.SelectAll(true);
        PoCollectReceipt::Totals t;
        bool canCreate = false;
        ASSERT_TRUE(r.Compute(t, canCreate));
        ASSERT_TRUE(canCreate);
    }
    Sub submitAt(PoCollectReceipt& r, const QString& location)
    {
        EXPECT_TRUE(r.SetLocation(location)) << op.lastText().toStdString();
        r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
        op.answerConfirm(true);
        return r.Submit();
    }
};

TEST(CollectAllocation, SpreadsOverSelectedLinesEarliestFirst)
{
    struct Case {
        const char* name;
        QList<bool> selected;
        double q;
        QList<double> expected;
    };
    const QList<double> open{10, 20, 30};
    const QList<Case> cases{
        {"within the collectible", {true, true, true}, 25, {10, 15, 0}},
        {"exactly the collectible", {true, true, true}, 60, {10, 20, 30}},
        {"above: the first takes the excess", {true, true, true}, 70, {20, 20, 30}},
        {"an unselected line between takes nothing", {true, false, true}, 25, {10, 0, 15}},
        {"above with a gap", {true, false, true}, 50, {20, 0, 30}},
        {"nothing selected", {false, false, false}, 5, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PoCollectReceipt::Allocate(open, c.selected, c.q), c.expected) << c.name;
}

TEST_F(Collect, VendorsLinesAndTotals)
{
    PoCollectReceipt r(*dm);
    EXPECT_EQ(r.Vendors(QString()).rowCount(), 0);
    EXPECT_EQ(op.lastText(), "请先输入完整的物料编码");
    const db::DataSet vendors = r.Vendors(QStringLiteral(" RM001 "));
    ASSERT_EQ(vendors.rowCount(), 1);
    EXPECT_EQ(vendors.value(0, QStringLiteral("VENDOR_ID")).toInt(), 5);

    EXPECT_FALSE(r.ListLines(QStringLiteral("RM001"), 0, QDate(2024, 6, 3)));
    EXPECT_EQ(op.lastText(), "请输入物料编码，并选择具体的供应商，然后再试");
    PoCollectReceipt::Totals t;
    bool canCreate = true;
    EXPECT_FALSE(r.Compute(t, canCreate));
    EXPECT_EQ(op.lastText(), "请先查询采购项，再计算可入库量！");

    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET QTY_RECEIVED = 4, Ven_Unit_PRICE = 13, Ven_Unit_PRICE_Notax = 11.5 WHERE id = 103"));
    ASSERT_TRUE(r.ListLines(QStringLiteral("RM001"), 5, QDate(2024, 6, 3)));
    QStringList due;
    for (int row = 0; row < r.OrderLines().rowCount(); ++row)
        due << r.OrderLines().value(row, QStringLiteral("ID")).toString();
    EXPECT_EQ(due, (QStringList{"101", "102", "103"})) << "by due date, the line due later left out";
    r.Select(0, true);
    r.Select(2, true);
    ASSERT_TRUE(r.Compute(t, canCreate));
    EXPECT_DOUBLE_EQ(t.ordered, 40);
    EXPECT_DOUBLE_EQ(t.received, 4);
    EXPECT_DOUBLE_EQ(t.collectible, 36);
    EXPECT_DOUBLE_EQ(t.price, 12.53);      // (10 x 11.3 + 26 x 13) / 36
    EXPECT_DOUBLE_EQ(t.priceNotax, 11.08); // (10 x 10 + 26 x 11.5) / 36
}

TEST_F(Collect, GenerationRefusesBadQuantities)
{
    struct Case {
        const char* entered;
        bool allowOver;
        bool confirm;
        const char* message;
    };
    const QList<Case> cases{
        {"1,5", false, false, "入库数量必须是半角阿拉伯数字！"},
        {"abc", false, false, "入库数量必须是半角阿拉伯数字！"},
        {"0", false, false, "可入库数量，新入库数量都不能小于等于0，请修改后再试"},
        {"-3", false, false, "可入库数量，新入库数量都不能小于等于0，请修改后再试"},
        {"70", false, false, "入库数量不允许超过可入库量"},
        {"70", true, false, "入库数量超过了可接收的数量，确认提交吗？"},
    };
    for (const Case& k : cases) {
        PoCollectReceipt r(*dm);
        listed(r);
        dm->GlobalParams().SetSys711090(k.allowOver);
        op.answerConfirm(k.confirm);
        EXPECT_EQ(r.Generate(QString::fromUtf8(k.entered)), Gen::Refused) << k.entered;
        EXPECT_EQ(op.lastText(), QString::fromUtf8(k.message)) << k.entered;
        EXPECT_FALSE(r.HasDocument());
    }
    PoCollectReceipt r(*dm);
    ASSERT_TRUE(r.ListLines(QStringLiteral("RM001"), 5, QDate(2024, 6, 3)));
    PoCollectReceipt::Totals t;
    bool canCreate = false;
    r.Compute(t, canCreate); // nothing selected: collectible 0
    EXPECT_EQ(r.Generate(QStringLiteral("5")), Gen::Refused);
    EXPECT_EQ(op.lastText(), "可入库数量，新入库数量都不能小于等于0，请修改后再试");
}

TEST_F(Collect, SubmissionStoresTheReceiptAndAllocatesTheExcess)
{
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET PR_CODE = 'PR-9' WHERE id = 101"));
    PoCollectReceipt r(*dm);
    listed(r);
    dm->GlobalParams().SetSys711090(true);
    op.answerConfirm(true);
    ASSERT_EQ(r.Generate(QStringLiteral("70")), Gen::Done);
    EXPECT_EQ(op.lastText(), "已经生成入库信息，请按指示存放物料，并在输入送货单信息后提交.");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0) << "held in the form";
    ASSERT_EQ(r.Lines().rowCount(), 1);
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("MRP_PLAN_CODE")).toString(), "PR-9");

    ASSERT_EQ(submitAt(r, QStringLiteral("L1")), Sub::Done) << op.lastText().toStdString();
    EXPECT_EQ(op.lastText(), "已完成入库");
    EXPECT_FALSE(r.HasDocument());
    EXPECT_EQ(cells(QStringLiteral("SELECT id, QTY_RECEIVED, QTY_ACCEPT FROM PO_LINE_ALL ORDER BY id")),
              (QStringList{"101/20/20", "102/20/20", "103/30/30", "104/0/0"}));
    EXPECT_EQ(cells(QStringLiteral("SELECT SUPPLY_LINE_ID, QTY_RECEIVED FROM INV_ITEMS_SUPPLY ORDER BY SUPPLY_LINE_ID")),
              (QStringList{"101/20", "102/20", "103/30", "104/0"}));
    EXPECT_EQ(cells(QStringLiteral("SELECT CUR_STATE, COMMENT, SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE "
                                   "FROM inv_material_transactions_main")),
              QStringList{"3/采购多订单汇总入库/10/I/PO"});
    EXPECT_EQ(cells(QStringLiteral("SELECT SOURCE_LINE_ID, SOURCE_LINE_QTY, QTY_NEEDED, Trans_QUANTITY, QTY_ACCEPT, Line_STATE, "
                                   "locLotCode, Price_Of_Unit_INV FROM inv_material_transactions_Detail")),
              QStringList{"101/60/60/70/70/3/1/11.3"});
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 70);
    EXPECT_EQ(cells(QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL ORDER BY id")), (QStringList{"6", "6"}));
    const QString logged = cells(QStringLiteral("SELECT COMMENT FROM LoginLogDetail")).join(QLatin1Char('|')) + QLatin1Char('|');
    EXPECT_TRUE(logged.contains(QStringLiteral("采购汇总入库,ItemCode:RM001 ,汇总可入库数量：60 ,实际入库数量：70|")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("采购汇总入库PO10|"))) << logged.toStdString();
}

TEST_F(Collect, TwoReceiptsOfTheSameLinesBothCount)
{
    PoCollectReceipt a(*dm), b(*dm);
    listed(a);
    listed(b);
    ASSERT_EQ(a.Generate(QStringLiteral("25")), Gen::Done);
    ASSERT_EQ(b.Generate(QStringLiteral("25")), Gen::Done);
    dm->GlobalParams().SetSys711001(true); // the second goes onto the same location
    ASSERT_EQ(submitAt(a, QStringLiteral("L1")), Sub::Done);
    ASSERT_EQ(submitAt(b, QStringLiteral("L1")), Sub::Done);
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_RECEIVED FROM PO_LINE_ALL ORDER BY id")), (QStringList{"20", "30", "0", "0"}));
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 50);
}

TEST_F(Collect, GuardsBeforeAndAtSubmission)
{
    // An unsubmitted receipt of the item stops generation.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                            "VALUES (900, 'I', 'PO', 'NEW')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE) VALUES (901, 900, 'RM001')"));
    {
        PoCollectReceipt r(*dm);
        listed(r);
        EXPECT_EQ(r.Generate(QStringLiteral("5")), Gen::Stopped);
        EXPECT_EQ(op.lastText(), "已经生成了此物料的采购入库单，还没有提交，只有提交才能生成新的汇总入库单");
        EXPECT_FALSE(r.HasDocument());
    }
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = 900"));

    // Outside the operator's item types: a document without a line, refused until cancelled.
    PoCollectReceipt r(*dm);
    listed(r);
    dm->GlobalParams().SetSys711085(true);
    ASSERT_EQ(r.Generate(QStringLiteral("5")), Gen::Done);
    EXPECT_EQ(r.Lines().rowCount(), 0);
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    EXPECT_EQ(r.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), "请给出存放位置，然后再提交！");
    r.Cancel();
    EXPECT_FALSE(r.HasDocument());
    EXPECT_EQ(r.Submit(), Sub::Refused);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG10")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 1);
}

TEST_F(Collect, LocationsAndARefusedPostingChangeNothing)
{
    location(5, QStringLiteral("L5"), 1, 8); // holds the item already
    PoCollectReceipt r(*dm);
    listed(r);
    ASSERT_EQ(r.Generate(QStringLiteral("25")), Gen::Done);
    EXPECT_FALSE(r.SetLocation(QStringLiteral("L5")));
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20")));
    EXPECT_TRUE(r.Lines().value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).isNull());
    dm->GlobalParams().SetSys711001(true);
    ASSERT_TRUE(r.SetLocation(QStringLiteral("L5")));
    EXPECT_EQ(r.Lines().value(0, QStringLiteral("locLotCode")).toString(), r.Lines().value(0, QStringLiteral("id")).toString());
    EXPECT_DOUBLE_EQ(r.Lines().value(0, QStringLiteral("Trans_Location_QUANTITY")).toDouble(), 8);

    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION WHERE CODE = 'L5'")); // gone meanwhile
    op.answerConfirm(true);
    EXPECT_EQ(r.Submit(), Sub::Failed);
    EXPECT_TRUE(r.HasDocument()) << "the document stays in the form";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(QTY_RECEIVED) FROM PO_LINE_ALL")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(QTY_RECEIVED) FROM INV_ITEMS_SUPPLY")), 0);
}

TEST_F(Collect, LocationsFallBackToEveryAreaAndAnotherItemRefusesTheReceipt)
{
    PoCollectReceipt r(*dm);
    listed(r);
    ASSERT_EQ(r.Generate(QStringLiteral("25")), Gen::Done);
    // RM001 names no warehouse and area: every empty location is offered.
    const db::DataSet places = r.LocationChoices();
    QStringList codes;
    for (int row = 0; row < places.rowCount(); ++row)
        codes << places.value(row, QStringLiteral("CODE")).toString().trimmed();
    codes.sort();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4")}));

    // L2 was empty when chosen; another item's stock arrives there before the submission.
    ASSERT_TRUE(r.SetLocation(QStringLiteral("L2")));
    stockItem(2, QStringLiteral("RM002"));
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 2, current_Number = 4 WHERE CODE = 'L2'"));
    r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-7"));
    op.answerConfirm(true);
    EXPECT_EQ(r.Submit(), Sub::Failed);
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                                 .arg(QStringLiteral("RM001 (1)"), QStringLiteral("L2"), QStringLiteral("RM002 物料RM002")));
    EXPECT_EQ(value(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = 'L2'")), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(QTY_RECEIVED) FROM PO_LINE_ALL")), 0);
}

} // namespace
