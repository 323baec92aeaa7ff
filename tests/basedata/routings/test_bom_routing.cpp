// The routing of an engineering BOM node, on both databases: operation numbers, the corrections
// of a post, processes matched by unit and copied with their prices, standard times and quotes,
// outsourcing, standard routings applied (units checked first, one transaction) and saved, the
// components issued per operation, inspection characteristics numbered per operation and item,
// and operation pictures shared between operations.
#include "BomRoutingFixture.h"
#include "Pictures.h"
#include "basedata/routings/TBomRoutingData.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include <QImage>
#include <QTemporaryDir>

using namespace tarn;
using basedata::TBomRoutingData;

namespace {

// Most routing tests below share this fixture: a TBomRoutingData on the test database, a helper
// that opens a node, and readers for a cell of an operation row. Expectations on the dataset show
// what the operator would see; those on SQL show what was really written.
class BomRouting : public test::BomRoutingTest {
protected:
    void SetUp() override
    {
        BomRoutingTest::SetUp();
        // The dereference of dm needs a database, so a test skipped by the base SetUp leaves data
        // null; the test bodies must then stop at TARN_REQUIRE_DB before using it.
        if (!IsSkipped())
            data = std::make_unique<TBomRoutingData>(*dm);
    }
    // Opens a node and throws away the messages collected so far, since reading them with shown()
    // also clears them. An expectation on shown() after this call therefore sees just the messages
    // of the step under test.
    void show(qint64 node, qint64 item)
    {
        data->SetNode(node, item);
        shown();
    }
    QVariant value(int row, const char* column) { return data->ItemTech().value(row, QLatin1String(column)); }
    // A null cell reads as 0 here, so tests that must tell null from zero ask value(...).isNull()
    // instead.
    double num(int row, const char* column) { return value(row, column).toDouble(); }
    std::unique_ptr<TBomRoutingData> data;
};

TEST_F(BomRouting, NextOperationFollowsTheLastUnlessTheFirstIsBelowTen)
{
    TARN_REQUIRE_DB();
    // The second argument is the row ID and the third the operation number, so IDs 110, 120 and
    // 130 carry the numbers 10, 20 and 30.
    for (int sn : {10, 20, 30})
        addOperation(ShaftNode, 100 + sn, sn, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    // The last number here is 7, so plain continuation would give 17. The 10 expected further down
    // can come only from the rule for a first number below ten.
    addOperation(PlateNode, 205, 5, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    addOperation(PlateNode, 207, 7, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    show(ShaftNode, Shaft);
    EXPECT_EQ(data->NextSN(), 40);
    // The insert returns the index of the new row, 3 after the three loaded ones, and has already
    // filled in its number and its node.
    const int row = data->cdsItemTechAfterInsert();
    ASSERT_EQ(row, 3);
    EXPECT_EQ(value(row, "SN_NUM").toInt(), 40);
    // In inv_items_Technics the column Inv_item_id holds the BOM node, not the item, which is why
    // the queries on that table bind ShaftNode.
    EXPECT_EQ(value(row, "Inv_item_id").toLongLong(), ShaftNode);
    // The row that is not yet written counts too: 40 + 10 = 50.
    EXPECT_EQ(data->NextSN(), 50);
    EXPECT_FALSE(data->PostOperation(row)) << "a new row without a process is not written";
    EXPECT_EQ(data->ItemTech().rowCount(), 4);
    // Leaving the node discards the row without a process, so both the dataset and the table are
    // back at three operations.
    data->ApplyPending();
    EXPECT_EQ(data->ItemTech().rowCount(), 3) << "and goes when the node is left";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = ?"), {ShaftNode}), 3);
    show(PlateNode, Plate);
    EXPECT_EQ(data->NextSN(), 10) << "a first operation below 10 restarts the numbering";
    // Node 0 stands for no node; an insert then adds nothing and answers -1.
    show(0, 0);
    EXPECT_EQ(data->cdsItemTechAfterInsert(), -1);
}

TEST_F(BomRouting, APostCorrectsOutOfRangeValuesWithTheirMessages)
{
    TARN_REQUIRE_DB();
    // One typed value with what the post must store and say. A case without a message expects
    // silence, not merely a different text.
    struct Case {
        qint64 node, item;
        const char* column;
        double typed, saved;
        const char* message; // empty: no message
    };
    // The pairs mark the limits: QUANTITY refuses -0.5 but keeps 0, whereas WIP_SameNum already
    // corrects 0 because its minimum is 1. TechRemainder 0.3 is kept for the plate and reset for
    // the shaft, so that limit depends on the item as well as on the value.
    const Case cases[] = {
        {ShaftNode, Shaft, "TechFlowMinite", -1, 10, "工序准备时间不能小于0！已修改为10分钟"},
        {ShaftNode, Shaft, "QUANTITY", -0.5, 1, "工序标准工时不能小于0！已修改为1秒"},
        {ShaftNode, Shaft, "WIP_SameNum", 0, 1, "工序同时加工数量不能小于1！已修改为1"},
        {ShaftNode, Shaft, "UNIT_PRICE", -3, 0, "人工单价不能小于0！已修改为0"},
        {ShaftNode, Shaft, "MAKE_PRICE", -0.01, 0, "其他成本不能小于0！已修改为0"},
        {ShaftNode, Shaft, "TechRemainder", -1, 0, "边角料不能小于0！已修改为0"},
        {ShaftNode, Shaft, "TechRemainder", 0.3, 0, "此制造件没有定义边角料，不能设置边角料的值！已修改为0"},
        {PlateNode, Plate, "TechRemainder", 0.3, 0.3, ""},
        {ShaftNode, Shaft, "QUANTITY", 0, 0, ""},
    };
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    addOperation(PlateNode, 102, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    // The cases reuse the same two operations, so each starts from the values that earlier ones
    // saved. Reopening the node loads them and clears old messages.
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(k.column)).arg(k.typed).toStdString());
        show(k.node, k.item);
        // Setting the cell alone stores the raw value; the correction, its message and the write
        // are all expected from PostOperation.
        data->ItemTech().setValue(0, QLatin1String(k.column), k.typed);
        ASSERT_TRUE(data->PostOperation(0));
        EXPECT_EQ(shown(), *k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList());
        // A column name cannot be a bound parameter, so it is joined into the statement; it comes
        // from the table above. Each node has a single operation, which makes the scalar
        // unambiguous.
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT ") + QLatin1String(k.column)
                                        + QStringLiteral(" FROM inv_items_Technics WHERE Inv_item_id = ?"),
                                    {k.node})
                             .toDouble(),
                         k.saved);
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT LAST_UPDATED_BY FROM inv_items_Technics WHERE ID = 101")).toInt(), 7);
}

TEST_F(BomRouting, AProcessIsTakenOnlyWhenItsUnitFitsTheItemAndBringsItsPrices)
{
    TARN_REQUIRE_DB();
    // The rule is not symmetric: an item counted in PCS accepts a process per KG, but an item in
    // KG refuses one per PCS. Comparing the two units for equality would break the first case.
    EXPECT_TRUE(TBomRoutingData::UnitFits(QStringLiteral("PCS"), QStringLiteral("MINUTE/KG")));
    EXPECT_TRUE(TBomRoutingData::UnitFits(QStringLiteral("KG"), QStringLiteral("MINUTE/KG")));
    EXPECT_FALSE(TBomRoutingData::UnitFits(QStringLiteral("KG"), QStringLiteral("HOUR/PCS")));

    show(WireNode, Wire);
    EXPECT_EQ(data->ItemUnit(), QStringLiteral("KG"));
    int row = data->cdsItemTechAfterInsert();
    // Refusal leaves the row open with the typed code, so the operator can correct it. The next
    // attempt uses this same row.
    EXPECT_FALSE(data->lpcbTechExit(row, QStringLiteral("T10")));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSGB6")});
    EXPECT_EQ(value(row, "CODE").toString(), QStringLiteral("T10")) << "the code stays";
    EXPECT_TRUE(value(row, "NAME").isNull()) << "nothing else is copied";
    ASSERT_TRUE(data->lpcbTechExit(row, QStringLiteral("T30")));
    EXPECT_EQ(value(row, "NAME").toString(), QStringLiteral("拉丝"));
    EXPECT_DOUBLE_EQ(num(row, "QUANTITY"), 1) << "a process without a time gives 1";
    EXPECT_DOUBLE_EQ(num(row, "SellPrice"), 5);

    show(ShaftNode, Shaft);
    row = data->cdsItemTechAfterInsert();
    // No PostOperation follows, yet the query below finds the row: a successful choice of a
    // process writes the operation itself.
    ASSERT_TRUE(data->lpcbTechExit(row, QStringLiteral("T20")));
    EXPECT_TRUE(shown().isEmpty());
    db::Query q = c().query(QStringLiteral("SELECT NAME, UNIT_NAME, QUANTITY, UNIT_PRICE, MAKE_PRICE, SellPrice, "
                                           "TechFlowMinite, WIP_SameNum, VendorCode FROM inv_items_Technics WHERE Inv_item_id = ?"),
                            {ShaftNode});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("UNIT_NAME")), QStringLiteral("MINUTE/PCS"));
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("QUANTITY")), 30);
    // The process prices cover BASE_NUM pieces and are divided on copying: 10 / 3 = 3.33333 and 2
    // / 3 = 0.66667.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("UNIT_PRICE")), 3.33333) << "per piece of BASE_NUM 3, 5 decimals";
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MAKE_PRICE")), 0.66667);
    // The quote is the sum of the two rounded prices, 3.33333 + 0.66667 = 4, compared with a
    // tolerance because the addition is in floating point.
    EXPECT_NEAR(q.number(QStringLiteral("SellPrice")), 4, 1e-9);
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("WIP_SameNum")), 4);
    EXPECT_EQ(q.text(QStringLiteral("VendorCode")), QStringLiteral("V09"));
}

TEST_F(BomRouting, StandardTimeConvertsToTheProcessUnitForItsCosts)
{
    TARN_REQUIRE_DB();
    // The operation is in minutes although T10 is used per hour elsewhere, so the costs come out
    // right only if the time is converted between the units.
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("MINUTE/PCS"), 2);
    show(ShaftNode, Shaft);
    dm->GlobalParams().SetSys104170(false);
    // Even with the parameter off the cost is computed, 2 for labour plus 0.2 for the other costs,
    // but it reaches only the quote. The parameter decides whether the two price columns are
    // filled as well.
    data->edtQtyExit(0);
    EXPECT_TRUE(value(0, "UNIT_PRICE").isNull()) << "without 104170 the prices stay";
    EXPECT_DOUBLE_EQ(num(0, "SellPrice"), 2.2) << "the quote is the computed cost";

    dm->GlobalParams().SetSys104170(true);
    data->edtQtyExit(0);
    EXPECT_DOUBLE_EQ(num(0, "UNIT_PRICE"), 2) << "2 minutes at 60 an hour";
    EXPECT_DOUBLE_EQ(num(0, "MAKE_PRICE"), 0.2);

    // An answer of 1 is treated as no entry, so the standard time stays at 2 and the prices are
    // not recalculated.
    data->edtQtyDblClick(0, 1);
    EXPECT_DOUBLE_EQ(num(0, "QUANTITY"), 2) << "the dialog's 1 changes nothing";
    data->edtQtyDblClick(0, 150);
    EXPECT_DOUBLE_EQ(num(0, "QUANTITY"), 150);
    // 150 minutes are 2.5 hours, and 2.5 x 60 = 150.
    EXPECT_DOUBLE_EQ(num(0, "UNIT_PRICE"), 150);

    // needHour times HourPrice gives 20 x 10 = 200, more than the 165 that 150 minutes cost at the
    // rates above (150 + 15), so the larger figure becomes the quote.
    data->ItemTech().setValue(0, QStringLiteral("needHour"), 20.0);
    data->ItemTech().setValue(0, QStringLiteral("HourPrice"), 10.0);
    data->edthourExit(0);
    EXPECT_DOUBLE_EQ(num(0, "SellPrice"), 200) << "the quote is at least seconds x price";
    // Read from the table to show that leaving the field also saves the row.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SellPrice FROM inv_items_Technics WHERE ID = 101")).toDouble(), 200);
}

TEST_F(BomRouting, OutsourcingTakesTheProcessVendorOrIsRefused)
{
    TARN_REQUIRE_DB();
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    addOperation(ShaftNode, 102, 20, QStringLiteral("T20"), QStringLiteral("MINUTE/PCS"));
    show(ShaftNode, Shaft);
    // T10 has no vendor to take over, so the mark is refused and cleared again; an operation must
    // not stay outsourced without one.
    data->ItemTech().setValue(0, QStringLiteral("ndSendOut"), QStringLiteral("Y"));
    data->ccbIsScSelectExit(0);
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG58")});
    EXPECT_TRUE(value(0, "ndSendOut").toString().isEmpty());

    data->ItemTech().setValue(1, QStringLiteral("ndSendOut"), QStringLiteral("Y"));
    // Set before the vendor is taken over, so that a copy from the process that overwrote an
    // existing term would show.
    data->ItemTech().setValue(1, QStringLiteral("MinHours"), 5.0);
    data->ccbIsScSelectExit(1);
    EXPECT_EQ(value(1, "VendorID").toInt(), 9);
    EXPECT_EQ(value(1, "VendorName").toString(), QStringLiteral("热处理厂"));
    EXPECT_DOUBLE_EQ(num(1, "MinHours"), 5) << "a term of its own is kept";
    // Taking the mark back must also drop the vendor in the table. toInt gives 0 for a null as
    // well, so this accepts either form of no vendor.
    data->ItemTech().setValue(1, QStringLiteral("ndSendOut"), QStringLiteral("N"));
    data->ccbIsScSelectExit(1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT VendorID FROM inv_items_Technics WHERE ID = 102")).toInt(), 0);
}

TEST_F(BomRouting, ComponentsAreIssuedPerOperationAndHoldTheirOperation)
{
    TARN_REQUIRE_DB();
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    show(ShaftNode, Shaft);
    // The two components start without an operation, one with a null TechCODE and one with an
    // empty one; a filter on just one of these forms would lose a component.
    EXPECT_EQ(data->FreeComponents().rowCount(), 2) << "null and empty both count as free";
    // The four buttons work in pairs: 1 and 3 issue one or all free components at the operation, 2
    // and 4 release one or all of them.
    ASSERT_TRUE(data->spbtn1Click(0, 0));
    EXPECT_EQ(data->TiedComponents().rowCount(), 1);
    EXPECT_EQ(data->FreeComponents().rowCount(), 1);
    // Deleting the operation now would leave a component pointing to a code that the node no
    // longer has, so it is refused until the components are released.
    EXPECT_FALSE(data->DeleteOperation(0));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG39")});
    ASSERT_TRUE(data->spbtn3Click(0));
    // The link is the code of the operation, stored in TechCODE of the component's BOM row.
    // Nothing is kept on the operation itself.
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS WHERE TechCODE = 'T10' ORDER BY ID")),
              QList<int>({21, 22}));
    ASSERT_TRUE(data->spbtn2Click(0, 0));
    EXPECT_EQ(data->TiedComponents().rowCount(), 1);
    ASSERT_TRUE(data->spbtn4Click(0));
    EXPECT_EQ(data->TiedComponents().rowCount(), 0);
    EXPECT_EQ(data->FreeComponents().rowCount(), 2);
    ASSERT_TRUE(data->DeleteOperation(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 0);
    EXPECT_FALSE(data->spbtn3Click(0)) << "without operations the lists are only closed";
    EXPECT_EQ(data->FreeComponents().rowCount(), 0);
}

// Adds two standard routings: STD-A, whose steps are all per piece, and STD-KG, which mixes a step
// per KG with one per PCS and so cannot be applied to an item in KG.
class StandardRoutings : public BomRouting {
protected:
    void SetUp() override
    {
        BomRouting::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO BAS_STD_Technics_Main (id, CODE, NAME) VALUES (1, 'STD-A', '轴类'), "
                                "(2, 'STD-KG', '线材')"));
        const QString step = QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE, NAME, "
                                            "UNIT_NAME, QUANTITY, Man_PRICE, MAKE_PRICE, needHour, BASE_NUM, TechType) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The first step inserted has the higher Serial_Num, 30 against 5, so applying by id
        // instead of by serial number would give the wrong order. Its time of 0 and base of 3
        // exercise the default time and the division of prices.
        c().exec(step, {1, 1, 30, QStringLiteral("T20"), QStringLiteral("热处理"), QStringLiteral("MINUTE/PCS"), 0.0, 10.0,
                        2.0, 4.0, 3.0, QStringLiteral("A")});
        c().exec(step, {2, 1, 5, QStringLiteral("T10"), QStringLiteral("车削"), QStringLiteral("HOUR/PCS"), 2.0, 1.0, 0.5,
                        1.0, 1.0, QStringLiteral("A")});
        c().exec(step, {3, 2, 10, QStringLiteral("T30"), QStringLiteral("拉丝"), QStringLiteral("MINUTE/KG"), 1.0, 1.0, 0.0,
                        0.0, 1.0, QStringLiteral("A")});
        // This step alone makes the routing unfit for the wire. It comes last, so a check that
        // stopped at the first step would miss it.
        c().exec(step, {4, 2, 20, QStringLiteral("T10"), QStringLiteral("车削"), QStringLiteral("HOUR/PCS"), 1.0, 1.0, 0.0,
                        0.0, 1.0, QStringLiteral("A")});
    }
};

TEST_F(StandardRoutings, AppliedStepsAreNumberedAndPricedAndAMismatchKeepsTheOperations)
{
    TARN_REQUIRE_DB();
    addOperation(WireNode, 101, 10, QStringLiteral("T30"), QStringLiteral("MINUTE/KG"));
    show(WireNode, Wire);
    // No answer to a confirmation has been prepared here, as the mismatch must be found before the
    // question and before any operation is deleted.
    EXPECT_FALSE(data->ApplyStandardRouting(2));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSGB7")}) << "the units are checked before anything is asked";
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM inv_items_Technics WHERE Inv_item_id = ?"), {WireNode}), QList<int>{101})
        << "the node keeps its operations";

    addOperation(ShaftNode, 102, 10, QStringLiteral("T30"), QStringLiteral("MINUTE/KG"));
    show(ShaftNode, Shaft);
    // The shaft already has an operation, so replacing is asked first, and a no must leave row 102
    // in place.
    op.answerConfirm(false);
    EXPECT_FALSE(data->ApplyStandardRouting(1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE ID = 102")), 1);
    op.answerConfirm(true);
    ASSERT_TRUE(data->ApplyStandardRouting(1));
    // The steps' own numbers 5 and 30 are not copied; the operations are numbered again by tens.
    EXPECT_EQ(column(QStringLiteral("SELECT SN_NUM FROM inv_items_Technics WHERE Inv_item_id = ? ORDER BY SN_NUM"),
                     {ShaftNode}),
              QList<int>({10, 20}));
    ASSERT_EQ(data->ItemTech().rowCount(), 2);
    EXPECT_EQ(value(0, "CODE").toString(), QStringLiteral("T10")) << "in the order of the steps";
    EXPECT_DOUBLE_EQ(num(0, "QUANTITY"), 2);
    EXPECT_DOUBLE_EQ(num(0, "HourPrice"), 30) << "from the process";
    // HourPrice 30 is not part of the step but is read from the process T10. The quote is the
    // larger of 1 x 30 and 1 + 0.5.
    EXPECT_DOUBLE_EQ(num(0, "SellPrice"), 30) << "1 second at 30 beats 1.5";
    EXPECT_DOUBLE_EQ(num(1, "QUANTITY"), 1) << "a step without time gives 1";
    // 10 / 3 and 4 / 3 are rounded to 3 decimals here, while choosing a single process keeps 5.
    // The two paths differ, so sharing one rounding would change stored prices.
    EXPECT_DOUBLE_EQ(num(1, "UNIT_PRICE"), 3.333) << "per piece of BASE_NUM 3, 3 decimals";
    EXPECT_DOUBLE_EQ(num(1, "needHour"), 1.333);
    EXPECT_NEAR(num(1, "SellPrice"), 4, 1e-9);
    EXPECT_EQ(value(1, "VendorCode").toString(), QStringLiteral("V09"));
    EXPECT_EQ(data->NextSN(), 30);
    // Id 0 means that no routing was chosen; the call ends without touching the operations.
    EXPECT_FALSE(data->ApplyStandardRouting(0));
}

TEST_F(StandardRoutings, SavedRoutingNumbersItsStepsByTensWhateverTheOperationNumbers)
{
    TARN_REQUIRE_DB();
    show(PlateNode, Plate);
    // A node without operations has nothing to save and is refused with a message before a code is
    // asked for.
    EXPECT_FALSE(data->SaveAsStandard());
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG44")});

    addOperation(PlateNode, 101, 5, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    addOperation(PlateNode, 102, 7, QStringLiteral("T20"), QStringLiteral("MINUTE/PCS"));
    addOperation(PlateNode, 103, 35, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    // Changed directly in the table, so the node has to be opened afterwards for the dataset to
    // hold the new price.
    c().exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE = 2.5 WHERE ID = 102"));
    show(PlateNode, Plate);
    op.answerText(QStringLiteral("   "));
    EXPECT_FALSE(data->SaveAsStandard());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main")), 2) << "a blank code ends";
    // The quote in the code would break a statement put together from text, so the insert must
    // bind it or escape it.
    op.answerText(QStringLiteral("STD-P'1"));
    ASSERT_TRUE(data->SaveAsStandard());
    EXPECT_EQ(op.lastText(), msg("frmBomBase", "MSG61") + QStringLiteral("STD-P'1") + msg("frmBomBase", "MSG62"));
    const int mainId = c().scalar(QStringLiteral("SELECT id FROM BAS_STD_Technics_Main WHERE CODE = ?"),
                                  {QStringLiteral("STD-P'1")})
                           .toInt();
    // Ids 1 and 2 belong to the routings of SetUp, so the new header must have received an id of
    // its own beyond them.
    ASSERT_GT(mainId, 2);
    // The operation numbers 5, 7 and 35 keep their order but are saved as 10, 20 and 30.
    EXPECT_EQ(column(QStringLiteral("SELECT Serial_Num FROM BAS_STD_Technics_DETAIL WHERE Main_id = ? ORDER BY Serial_Num"),
                     {mainId}),
              QList<int>({10, 20, 30}));
    // Operation 102 is second in the node and so becomes step 20; its UNIT_PRICE arrives in the
    // column Man_PRICE.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT Man_PRICE FROM BAS_STD_Technics_DETAIL WHERE Main_id = ? AND "
                                               "Serial_Num = 20"),
                                {mainId})
                         .toDouble(),
                     2.5);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CREATED_BY FROM BAS_STD_Technics_Main WHERE id = ?"), {mainId}).toInt(), 7);
}

TEST_F(BomRouting, CharacteristicsAreNumberedPerOperationAndListedOnlyForTheNodesItem)
{
    TARN_REQUIRE_DB();
    // The fractions are chosen for the rounding expected below. Halves go to the even neighbour:
    // 4.5 gives 4, 12.5 gives 12 and 13.5 gives 14, while 12.7 simply becomes 13. Rounding halves
    // up would fail for D1 and D2.
    c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, AskChkNum, ChkBaseNum) "
                            "VALUES ('D1', '外径', 1, 'mm', 20, 5, 12.5), ('D2', '长度', 1, 'mm', 80, 4.5, 13.5), "
                            "('D3', '硬度', 2, 'HRC', 45, 2, 12.7)"));
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    addOperation(ShaftNode, 102, 20, QStringLiteral("T20"), QStringLiteral("MINUTE/PCS"));
    // A row of the same operation written for another item.
    c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Inv_item_id, Technics_ID, ck_Num) VALUES (900, ?, 101, 7)"),
             {Plate});
    show(ShaftNode, Shaft);
    EXPECT_EQ(data->TechSpe().rowCount(), 0) << "another item's rows are not listed";
    // Despite its name this gives the last number in use, 0 when there is none; a new row gets one
    // more, so the first is numbered 1.
    EXPECT_EQ(data->NextCkNum(), 0);

    const struct { const char* code; double ask, base; } picks[] = {{"D1", 5, 12}, {"D2", 4, 14}, {"D3", 2, 13}};
    for (const auto& pick : picks) {
        const int row = data->cdsTechSpeAfterInsert(0);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(data->wddSpecealExit(row, QLatin1String(pick.code)));
        ASSERT_TRUE(data->PostCharacteristic(row));
        EXPECT_DOUBLE_EQ(data->TechSpe().value(row, QStringLiteral("AskChkNum")).toDouble(), pick.ask) << pick.code;
        EXPECT_DOUBLE_EQ(data->TechSpe().value(row, QStringLiteral("ChkBaseNum")).toDouble(), pick.base) << pick.code;
    }
    EXPECT_FALSE(data->wddSpecealExit(0, QStringLiteral("NONE")));
    // In this table Inv_item_id holds the item, not the node as in inv_items_Technics. Binding
    // ShaftNode here would look for the wrong key.
    const QString ckNums = QStringLiteral("SELECT ck_Num FROM inv_items_special_Tech WHERE Inv_item_id = ? AND Technics_ID = ? "
                                          "ORDER BY ck_Num");
    EXPECT_EQ(column(ckNums, {Shaft, 101}), QList<int>({1, 2, 3}));
    // Number 3 is the third pick, D3, whose TYPE of 2 is stored as SAMPLE_TYPE together with the
    // code of its operation.
    db::Query q = c().query(QStringLiteral("SELECT Tech_code, Tech_name, SAMPLE_TYPE, special_NAME, CREATED_BY FROM "
                                           "inv_items_special_Tech WHERE ck_Num = 3 AND Inv_item_id = ?"),
                            {Shaft});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("Tech_code")), QStringLiteral("T10"));
    EXPECT_EQ(q.value(QStringLiteral("SAMPLE_TYPE")).toInt(), 2);
    EXPECT_EQ(q.text(QStringLiteral("special_NAME")), QStringLiteral("硬度"));

    // Removes number 3 and leaves 1 and 2, which is why the counter reads 2 once the operation is
    // entered again.
    ASSERT_TRUE(data->DeleteCharacteristic(2));
    // Moving to another operation reloads the list of characteristics, so row 0 below belongs to
    // operation 102.
    data->cdsItemTechAfterScroll(1);
    ASSERT_GE(data->cdsTechSpeAfterInsert(1), 0);
    // No definition was picked for this row, and it is still saved with its number.
    ASSERT_TRUE(data->PostCharacteristic(0));
    EXPECT_EQ(column(ckNums, {Shaft, 102}), QList<int>{1}) << "each operation counts from 1";
    data->cdsItemTechAfterScroll(0);
    EXPECT_EQ(data->NextCkNum(), 2) << "entered again, numbering continues after the last remaining";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech WHERE Inv_item_id = ?"), {Plate}), 1);
}

TEST_F(BomRouting, OperationPicturesAreSharedAndDeletedOnlyWhenUnused)
{
    TARN_REQUIRE_DB();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("op.jpg"));
    {
        // The inner scope closes the file, which flushes it to disk before the import reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(EncodeJpeg(test::FilledPicture())) > 0);
    }

    dm->GlobalParams().SetSys103001(100);
    addOperation(ShaftNode, 101, 10, QStringLiteral("T10"), QStringLiteral("HOUR/PCS"));
    addOperation(ShaftNode, 102, 20, QStringLiteral("T20"), QStringLiteral("MINUTE/PCS"));
    show(ShaftNode, Shaft);
    TPictureHolder picture;
    // Without a chosen operation there is nothing to attach a picture to, and an operation without
    // a picture has none to delete. Each case gives its own message, checked together below.
    EXPECT_FALSE(data->btnImgInClick(-1, picture));
    EXPECT_FALSE(data->btnImgDelClick(0, picture));
    EXPECT_EQ(shown(), QStringList({msg("frmBomBase", "MSG56"), msg("frmBomBase", "MSG57")}));
    // No value stands for a cancelled file dialog, as opposed to an empty name.
    op.answerText(std::nullopt);
    EXPECT_FALSE(data->btnImgInClick(0, picture)) << "no file, nothing stored";
    op.answerText(file);
    ASSERT_TRUE(data->btnImgInClick(0, picture));
    const int key = c().scalar(QStringLiteral("SELECT ImageID FROM inv_items_Technics WHERE ID = 101")).toInt();
    ASSERT_GT(key, 0);
    // Sharing means that two operations hold the same ImageID; the picture itself is stored once.
    c().exec(QStringLiteral("UPDATE inv_items_Technics SET ImageID = ? WHERE ID = 102"), {key});

    shown();
    op.answerConfirm(false);
    EXPECT_FALSE(data->btnImgInClick(0, picture)) << "replacing is asked first";
    EXPECT_EQ(shown(), QStringList{QStringLiteral("导入新的图片会删除当前图片，确认这样吗？")});

    // Deleting takes the picture off operation 101 and empties the holder, but the stored row must
    // stay as long as operation 102 refers to it.
    ASSERT_TRUE(data->btnImgDelClick(0, picture));
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_Image WHERE id = ?"), {key}), 1)
        << "another operation still shows it";
    // ImageID of the second operation was changed in the table after loading, so the node is
    // opened again to see it.
    show(ShaftNode, Shaft);
    TPictureHolder second;
    ASSERT_TRUE(data->LoadTechPicture(1, second));
    EXPECT_EQ(second.Image().size(), QSize(40, 30));
    // This was the last reference, so now the stored picture goes too and no orphan is left
    // behind.
    ASSERT_TRUE(data->btnImgDelClick(1, second));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_Image")), 0);

    // The picture of a characteristic.
    ASSERT_GE(data->cdsTechSpeAfterInsert(0), 0);
    // The picture needs a saved characteristic to belong to, so the import is refused until the
    // row is posted.
    EXPECT_FALSE(data->ImportSpecialPicture(0, picture)) << "an unsaved characteristic first";
    ASSERT_TRUE(data->PostCharacteristic(0));
    shown();
    op.answerText(file);
    ASSERT_TRUE(data->ImportSpecialPicture(0, picture));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_special_Image")), 1);
    ASSERT_TRUE(data->DeleteSpecialPicture(0, picture));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_special_Image")), 0);
    // Clears earlier messages so that the expectation sees just the one from deleting a picture
    // that is already gone.
    shown();
    EXPECT_FALSE(data->DeleteSpecialPicture(0, picture));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请先选择检验项目，若有图片会显示，然后才能删除对应的图片")});
}

} // namespace
