// The routing of a product BOM node, on both databases: renumbering and the running cost of a
// routing read, new operations, the corrections of a post and the price log, processes matched by
// the item unit (the previous process kept on a mismatch) and priced per piece or from the time,
// outsourcing, the delete refused while components are issued, components shared by two
// operations of one process, pictures shared with another row, characteristics, standard times
// from production and the cost estimate.
#include "BomRoutingFixture.h"
#include "Pictures.h"
#include "basedata/routings/TPdtRoutingData.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include <QImage>
#include <QTemporaryDir>

using namespace tarn;
using basedata::TPdtRoutingData;

namespace {

// Runs TPdtRoutingData without a window: the tests call its handlers by row number, as a form
// would, and check the loaded rows as well as the tables behind them. SetUp adds a small product
// tree and one more process to the data of the base fixture, then builds the object on it.
// Operations written straight into the table must be there before show loads them, and a later
// direct change needs another show. An edit sets the cell first and calls the matching handler
// after it. Messages are compared through shown, which also empties its list.
class PdtRouting : public test::BomRoutingTest {
protected:
    static constexpr qint64 ShaftPdt = 31; // product node of the shaft, with the pin and the plate
    // The wire is a root of its own and its item is kept in KG, so it serves both as the node that
    // work on the shaft must leave alone and as the item that a per-piece process does not fit.
    static constexpr qint64 WirePdt = 33;
    static constexpr qint64 PinPdt = 41;
    static constexpr qint64 PlatePdt = 42;

    void SetUp() override
    {
        BomRoutingTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop itself
        // before it uses the connection.
        if (IsSkipped())
            return;
        // The last placeholder is PRODUCT_QTY. The pin's 4.0 and 2.0 therefore mean four pins for
        // two products, 4 / 2 = 2 each, which the cost estimate below relies on.
        const QString node = QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                            "COMPONENT_QUANTITY, PLANNING_FACTOR, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, "
                                            "QUANTITY_RELATED) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 1, 0)");
        c().exec(node, {ShaftPdt, 0, QStringLiteral("轴"), Shaft, QStringLiteral("S-01"), 1.0, 1.0});
        c().exec(node, {PinPdt, ShaftPdt, QStringLiteral("销"), Pin, QStringLiteral("N-01"), 4.0, 2.0});
        c().exec(node, {PlatePdt, ShaftPdt, QStringLiteral("板"), Plate, QStringLiteral("P-01"), 1.0, 1.0});
        c().exec(node, {WirePdt, 0, QStringLiteral("线材"), Wire, QStringLiteral("W-01"), 1.0, 1.0});
        // T40 has no time of its own and its prices are for 4 pieces, so a row that takes it must
        // get the prices 2 / 4 = 0.5 and 1 / 4 = 0.25.
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, Man_PRICE, MAKE_PRICE, "
                                "TechFlowMinite, WIP_SameNum) VALUES ('T40', '装配', 'SEC/PCS', 0, 4, 2, 1, 3, 2)"));
        data = std::make_unique<TPdtRoutingData>(*dm);
    }
    // Writes the row past the data object, so none of its corrections run and the time stays 0
    // until the routing is read. The code doubles as the name; labour goes to UNIT_PRICE and other
    // to MAKE_PRICE.
    void addPdtOperation(qint64 node, qint64 item, int id, int sn, const QString& code, double labour = 0,
                         double other = 0)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (ID, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, "
                                "UNIT_NAME, QUANTITY, UNIT_PRICE, MAKE_PRICE) VALUES (?, ?, ?, ?, ?, ?, 'HOUR/PCS', 0, ?, ?)"),
                 {id, node, item, sn, code, code, labour, other});
    }
    // Drops the messages that loading may bring up, so the next shown() holds only those of the
    // step under test. The node comes first and the item second, while LoadCostEstimate takes them
    // the other way round; both are plain numbers, so a swap would compile.
    void show(qint64 node, qint64 item)
    {
        data->SetNode(node, item);
        shown();
    }
    QVariant value(int row, const char* column) { return data->ItemTech().value(row, QLatin1String(column)); }
    // A null cell also reads as 0 here, so an expected 0 does not prove that a 0 was stored.
    double num(int row, const char* column) { return value(row, column).toDouble(); }
    std::unique_ptr<TPdtRoutingData> data;
};

TEST_F(PdtRouting, ARoutingReadIsRenumberedAndGetsItsRunningCost)
{
    TARN_REQUIRE_DB();
    // The price has a fourth decimal but the expected costs are exactly 10, 13 and 17, so it must
    // be rounded on its way into the running cost.
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_MATERIAL = 10.0004 WHERE ID = ?"), {Shaft});
    addPdtOperation(ShaftPdt, Shaft, 501, 1, QStringLiteral("T10"), 2, 1);
    addPdtOperation(ShaftPdt, Shaft, 502, 2, QStringLiteral("T10"), 3, 1);
    addPdtOperation(ShaftPdt, Shaft, 503, 3, QStringLiteral("T20"), 1, 0);
    addPdtOperation(WirePdt, Wire, 504, 7, QStringLiteral("T30")); // another node: untouched
    show(ShaftPdt, Shaft);
    ASSERT_EQ(data->ItemTech().rowCount(), 3);
    EXPECT_EQ(column(QStringLiteral("SELECT SN_NUM FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? ORDER BY ID"), {ShaftPdt}),
              QList<int>({10, 20, 30}));
    // Each row holds the sums of the operations before it, without its own. Row 1 has 2 and 1 from
    // row 0, so 10 + 2 + 1 = 13; row 2 has 2 + 3 = 5 and 1 + 1 = 2, so 10 + 5 + 2 = 17. The last
    // operation's own price of 1 shows up nowhere.
    struct Before {
        double labour, other, single;
    } expected[] = {{0, 0, 10}, {2, 1, 13}, {5, 2, 17}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_DOUBLE_EQ(num(row, "UNIT_PRICE_Tatal_Before"), expected[row].labour) << row;
        EXPECT_DOUBLE_EQ(num(row, "MAKE_PRICE_Tatal_Before"), expected[row].other) << row;
        EXPECT_DOUBLE_EQ(num(row, "Single_Compensate"), expected[row].single) << row;
        EXPECT_DOUBLE_EQ(num(row, "QUANTITY"), 1) << "a time of 0 becomes 1";
    }
    // Read from the table because reading the routing must itself save the running cost; the test
    // has posted nothing.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT Single_Compensate FROM BOM_PDT_items_Technics WHERE ID = 502")).toDouble(), 13);
    EXPECT_EQ(data->NextSnNum(), 40);
    // The new row takes the last number plus 10, and the node and item come from SetNode, so show
    // must have run before.
    const int row = data->cdsItemTechAfterInsert();
    ASSERT_EQ(row, 3);
    EXPECT_EQ(value(row, "SN_NUM").toInt(), 40);
    EXPECT_EQ(value(row, "BOM_PDT_ID").toLongLong(), ShaftPdt);
    EXPECT_EQ(value(row, "Inv_item_id").toLongLong(), Shaft);
    EXPECT_DOUBLE_EQ(num(row, "WIP_SameNum"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT SN_NUM FROM BOM_PDT_items_Technics WHERE ID = 504")), 7);
}

TEST_F(PdtRouting, APostCorrectsItsValuesAndLogsAChangedPrice)
{
    TARN_REQUIRE_DB();
    addPdtOperation(ShaftPdt, Shaft, 501, 10, QStringLiteral("T10"), 2, 1);
    show(ShaftPdt, Shaft);
    struct Case {
        const char* column;
        double value, corrected;
        const char* message;
    } cases[] = {
        {"TechFlowMinite", -1, 10, "工序准备时间不能小于0！已修改为10分钟"},
        {"QUANTITY", -2, 1, "工序标准工时不能小于0！已修改为1秒"},
        {"WIP_SameNum", 0.5, 1, "工序同时加工数量不能小于1！已修改为1"},
        {"UNIT_PRICE", -3, 0, "人工单价不能小于0！已修改为0"},
        {"MAKE_PRICE", -4, 0, "其他成本不能小于0！已修改为0"},
        {"TechRemainder", -5, 0, "边角料不能小于0！已修改为0"},
        {"TechRemainder", 2, 2, ""}, // a product row takes an offcut weight without an offcut item
    };
    // The cases run one after another on the same row, so each correction stays in place for the
    // next. A bad value is replaced, not refused: the handler returns true and the corrected value
    // is already in the table. The replacement differs by column, 10 for a negative preparation
    // time but 0 for a negative price.
    for (const Case& k : cases) {
        data->ItemTech().setValue(0, QLatin1String(k.column), k.value);
        ASSERT_TRUE(data->cds_ItemTechBeforePost(0)) << k.column;
        EXPECT_EQ(shown(), *k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList()) << k.column;
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT ") + QLatin1String(k.column)
                                    + QStringLiteral(" FROM BOM_PDT_items_Technics WHERE ID = 501")).toDouble(),
                         k.corrected) << k.column;
    }
    const QString logged = QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?");
    // The log is written from the corrected value, so the typed -3 appears as 0. The pattern has
    // no closing wildcard, so the comment has to end with the new price.
    EXPECT_EQ(count(logged, {QStringLiteral("%工序T10，其单价由2 更改为: 0")}), 1) << "the price set to 0 was logged";
    data->ItemTech().setValue(0, QStringLiteral("UNIT_PRICE"), 2.5);
    ASSERT_TRUE(data->PostOperation(0));
    EXPECT_EQ(count(logged, {QStringLiteral("%_修改 S-01 的工序T10，其单价由0 更改为: 2.5")}), 1);
    // Neither this post nor MAKE_PRICE going from 1 to 0 above adds a price entry; the total stays
    // at the two for 2 to 0 and 0 to 2.5.
    data->ItemTech().setValue(0, QStringLiteral("DESCRIPTION"), QStringLiteral("去毛刺"));
    ASSERT_TRUE(data->PostOperation(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '%单价由%'")), 2)
        << "no log while the price stays";
}

TEST_F(PdtRouting, AProcessMustFitTheItemUnitAndIsPricedPerPieceOrFromTheTime)
{
    TARN_REQUIRE_DB();
    // A KG item refuses a process in SEC/PCS and keeps the previous process.
    addPdtOperation(WirePdt, Wire, 504, 10, QStringLiteral("T30"));
    show(WirePdt, Wire);
    // The enter handler runs while T30 is still in the row, then the code is typed over, and the
    // exit handler comes last. The refusal has to leave T30 in both the row and the table, so both
    // are checked.
    data->lpcbTechEnter(0);
    data->ItemTech().setValue(0, QStringLiteral("CODE"), QStringLiteral("T40"));
    EXPECT_FALSE(data->lpcbTechExit(0, QStringLiteral("T40")));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSGB8")});
    EXPECT_EQ(value(0, "CODE").toString(), QStringLiteral("T30"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CODE FROM BOM_PDT_items_Technics WHERE ID = 504")).toString(),
              QStringLiteral("T30"));

    // A PCS item takes it: no row time, so the process's time and its prices per BASE_NUM pieces.
    show(ShaftPdt, Shaft);
    int row = data->cdsItemTechAfterInsert();
    data->ItemTech().setValue(row, QStringLiteral("DESCRIPTION"), QStringLiteral("按图装配"));
    // The exit handler fills the row and also saves it: T40 is counted in the table below without
    // a call to PostOperation.
    ASSERT_TRUE(data->lpcbTechExit(row, QStringLiteral("T40")));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(value(row, "UNIT_NAME").toString(), QStringLiteral("SEC/PCS"));
    EXPECT_DOUBLE_EQ(num(row, "QUANTITY"), 1) << "the process has no time";
    EXPECT_DOUBLE_EQ(num(row, "UNIT_PRICE"), 0.5);
    EXPECT_DOUBLE_EQ(num(row, "MAKE_PRICE"), 0.25);
    EXPECT_DOUBLE_EQ(num(row, "TechFlowMinite"), 3);
    EXPECT_DOUBLE_EQ(num(row, "WIP_SameNum"), 2);
    EXPECT_EQ(value(row, "DESCRIPTION").toString(), QStringLiteral("按图装配")) << "a description typed stays";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? AND CODE = 'T40'"),
                    {ShaftPdt}),
              1);

    // A row timed in minutes on a process per hour: Man_PRICE x minutes / 60, only with 104170.
    row = data->cdsItemTechAfterInsert();
    ASSERT_TRUE(data->lpcbTechExit(row, QStringLiteral("T10")));
    const double before = num(row, "UNIT_PRICE");
    data->ItemTech().setValue(row, QStringLiteral("UNIT_NAME"), QStringLiteral("MINUTE/PCS"));
    data->ItemTech().setValue(row, QStringLiteral("QUANTITY"), 30.0);
    data->edtQtyExit(row);
    EXPECT_DOUBLE_EQ(num(row, "UNIT_PRICE"), before) << "prices stay without parameter 104170";
    // The same call is repeated with only the parameter changed, which shows that it alone decides
    // whether a new time reprices the row. It stays on for the T20 row below.
    dm->GlobalParams().SetSys104170(true);
    data->edtQtyExit(row);
    EXPECT_DOUBLE_EQ(num(row, "UNIT_PRICE"), 30); // 60 x 30 / 60
    EXPECT_DOUBLE_EQ(num(row, "MAKE_PRICE"), 3);
    // T20 per minute for 30 minutes of 3 pieces: further divided by QUANTITY 30 and BASE_NUM 3.
    row = data->cdsItemTechAfterInsert();
    ASSERT_TRUE(data->lpcbTechExit(row, QStringLiteral("T20")));
    data->ItemTech().setValue(row, QStringLiteral("UNIT_NAME"), QStringLiteral("HOUR/PCS"));
    // The row is in hours and T20 is priced by the minute, so 0.5 first becomes 30 minutes. 10 x
    // 30 / 30 / 3 is 3.333..., and the comparison holds only if the price is rounded to five
    // decimals.
    data->ItemTech().setValue(row, QStringLiteral("QUANTITY"), 0.5);
    data->edtQtyExit(row);
    EXPECT_DOUBLE_EQ(num(row, "UNIT_PRICE"), 3.33333); // 10 x 0.5 x 60 / 30 / 3, 5 decimals
}

TEST_F(PdtRouting, OutsourcingNeedsTheProcessVendor)
{
    TARN_REQUIRE_DB();
    addPdtOperation(ShaftPdt, Shaft, 501, 10, QStringLiteral("T10"));
    addPdtOperation(ShaftPdt, Shaft, 502, 20, QStringLiteral("T20"));
    show(ShaftPdt, Shaft);
    // T10 has no vendor, so the mark is taken back along with the message. T20 has V09, which the
    // handler copies into the row and saves.
    data->ItemTech().setValue(0, QStringLiteral("ndSendOut"), QStringLiteral("Y"));
    data->ccbIsScSelectExit(0);
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG58")});
    EXPECT_TRUE(value(0, "ndSendOut").toString().isEmpty());
    data->ItemTech().setValue(1, QStringLiteral("ndSendOut"), QStringLiteral("Y"));
    data->ccbIsScSelectExit(1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT VendorCode FROM BOM_PDT_items_Technics WHERE ID = 502")).toString(),
              QStringLiteral("V09"));
}

TEST_F(PdtRouting, ComponentsFollowTheProcessCodeAndHoldTheOperation)
{
    TARN_REQUIRE_DB();
    addPdtOperation(ShaftPdt, Shaft, 501, 10, QStringLiteral("T10"));
    addPdtOperation(ShaftPdt, Shaft, 502, 20, QStringLiteral("T20"));
    addPdtOperation(ShaftPdt, Shaft, 503, 30, QStringLiteral("T10"));
    show(ShaftPdt, Shaft);
    ASSERT_EQ(data->FreeComponents().rowCount(), 2);
    // Ties the first free component while row 0 is current. The tie belongs to the process code
    // T10 and not to that row, so row 2, also T10, cannot be deleted either, though nothing was
    // tied there directly.
    ASSERT_TRUE(data->spbtn1Click(0, 0));
    EXPECT_EQ(data->TiedComponents().rowCount(), 1);
    // No grid moves the cursor here, so the scroll handler is called by hand to load the component
    // lists of row 2.
    data->cdsItemTechAfterScroll(2);
    EXPECT_EQ(data->TiedComponents().rowCount(), 1) << "the other operation of the process shows it too";
    EXPECT_EQ(data->FreeComponents().rowCount(), 1);
    EXPECT_FALSE(data->DeleteOperation(2));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG71")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ?"), {ShaftPdt}), 3);
    // spbtn3Click ties the component still free and spbtn4Click releases both. The row deleted
    // afterwards is T20, which had no components at any point, so the two T10 rows remain.
    ASSERT_TRUE(data->spbtn3Click(2));
    EXPECT_EQ(data->TiedComponents().rowCount(), 2);
    ASSERT_TRUE(data->spbtn4Click(2));
    EXPECT_EQ(data->FreeComponents().rowCount(), 2);
    EXPECT_TRUE(data->DeleteOperation(1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ?"), {ShaftPdt}), 2);
}

TEST_F(PdtRouting, CharacteristicsAndPicturesOfOperations)
{
    TARN_REQUIRE_DB();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("op.jpg"));
    {
        // The inner block closes the file before it is read; otherwise the picture could still sit
        // in the buffer of QFile.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(EncodeJpeg(test::FilledPicture())) > 0);
    }
    dm->GlobalParams().SetSys103001(100);
    c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, AskChkNum, ChkBaseNum) "
                            "VALUES ('K1', '外径', 2, 'MM', 20, 5.4, 100)"));
    addPdtOperation(ShaftPdt, Shaft, 501, 10, QStringLiteral("T10"));
    addPdtOperation(ShaftPdt, Shaft, 502, 20, QStringLiteral("T20"));
    show(ShaftPdt, Shaft);
    for (int i = 1; i <= 2; ++i) {
        // One operation may hold the same characteristic twice: the rows differ by ck_Num, counted
        // 1 and 2. The AskChkNum of 5.4 is stored as the whole number 5.
        const int row = data->cdsTechSpeAfterInsert(0);
        ASSERT_GE(row, 0);
        EXPECT_EQ(data->TechSpe().value(row, QStringLiteral("ck_Num")).toInt(), i);
        ASSERT_TRUE(data->wddSpecealExit(row, QStringLiteral("K1")));
        ASSERT_TRUE(data->PostCharacteristic(row));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics_special WHERE Technics_ID = 501 "
                                   "AND Inv_item_id = ? AND special_NAME = '外径' AND AskChkNum = 5"),
                    {Shaft}),
              2);
    data->cdsItemTechAfterScroll(0);
    EXPECT_EQ(data->LastCkNum(), 2);

    TPictureHolder picture;
    // The answer is queued before the click because the file prompt is answered within that call.
    op.answerText(file);
    ASSERT_TRUE(data->btnImgInClick(0, picture));
    const int key = c().scalar(QStringLiteral("SELECT ImageID FROM BOM_PDT_items_Technics WHERE ID = 501")).toInt();
    ASSERT_GT(key, 0);
    // The sharing is set in the table only, and the loaded row 1 does not know of it. The first
    // delete must therefore find the other user of the picture in the database and merely unlink
    // row 0.
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET ImageID = ? WHERE ID = 502"), {key});
    ASSERT_TRUE(data->btnImgDelClick(0, picture));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_Image WHERE id = ?"), {key}), 1)
        << "the other operation still shows it";
    // Reading again brings the shared ImageID into row 1. Its delete ends the last use, so the
    // picture itself goes too.
    show(ShaftPdt, Shaft);
    ASSERT_TRUE(data->btnImgDelClick(1, picture));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_Items_Technics_Image WHERE id = ?"), {key}), 0);
}

TEST_F(PdtRouting, StandardTimesFromProductionAreSecondsPerPiece)
{
    TARN_REQUIRE_DB();
    // With 30 days, the line planned 3 days ago counts and the one from 40 days ago does not. If
    // it did, its 600 minutes for 1 piece would give 660 x 60 / 121, about 327 seconds, instead of
    // 30.
    dm->GlobalParams().SetSys1048(30);
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_CODE, CODE, DEFAULT_TECH_EQUEIP) "
                            "VALUES (1, 'E1', 'T10', 'Y')"));
    const QString line = QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, Equip_CODE, TechCODE, "
                                        "DATE_PLAN_START) VALUES (?, 1, ?, 'E1', 'T10', ?)");
    const QString report = QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_LINE_ID, actUsedMinite, QTY_SEND_CHECK, "
                                          "QtyChkErrSelf, QtyChkErr) VALUES (?, 1, ?, ?, ?, ?, 0)");
    const QDateTime now = dm->SessionNow();
    c().exec(line, {1, Shaft, now.addDays(-3)});
    // Pieces in QtyChkErrSelf are added to those sent: 100 + 10 + 10 = 120 in 40 + 20 = 60
    // minutes, so 3600 / 120 = 30 seconds. Without them it would be 3600 / 110, nearly 33.
    c().exec(report, {1, 1, 40.0, 100.0, 10.0});
    c().exec(report, {2, 1, 20.0, 10.0, 0.0});
    c().exec(line, {2, Shaft, now.addDays(-40)}); // before the range
    c().exec(report, {3, 2, 600.0, 1.0, 0.0});
    addPdtOperation(ShaftPdt, Shaft, 501, 10, QStringLiteral("T10"));
    addPdtOperation(ShaftPdt, Shaft, 502, 20, QStringLiteral("T20"));
    show(ShaftPdt, Shaft);
    EXPECT_EQ(data->StdTimeFromProduction(), 1);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QUANTITY FROM BOM_PDT_items_Technics WHERE ID = 501")).toDouble(),
                     30) << "120 pieces in 60 minutes";
    EXPECT_DOUBLE_EQ(num(1, "QUANTITY"), 1) << "no production of T20";
}

TEST_F(PdtRouting, CostEstimateOfMadeAndOutsourcedNodes)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 2.5, sellPrice = 4 WHERE ID = ?"), {Pin});
    c().exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 7 WHERE ID = ?"), {Plate});
    addPdtOperation(ShaftPdt, Shaft, 501, 10, QStringLiteral("T10"), 2, 1);
    addPdtOperation(ShaftPdt, Shaft, 502, 20, QStringLiteral("T20"), 3, 0.125);
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET QUANTITY = 90, SellPrice = 6 WHERE BOM_PDT_ID = ?"), {ShaftPdt});
    // The estimate works from its own arguments, so SetNode is not needed first.
    data->LoadCostEstimate(QStringLiteral("WIP"), Shaft, ShaftPdt);
    ASSERT_EQ(data->WipTech().rowCount(), 2);
    EXPECT_EQ(data->ScItem().rowCount(), 0);
    // 2 + 1 + 3 + 0.125 = 6.125, which a double holds exactly, so this pins the rule that a half
    // is rounded up. The time of 90 has no part in the sum.
    EXPECT_EQ(TPdtRoutingData::FooterText(data->SumRoutingCost().money), QStringLiteral("6.13"));
    EXPECT_EQ(TPdtRoutingData::FooterText(data->SumRoutingCost().sell), QStringLiteral("12.00"));
    ASSERT_EQ(data->WipMaterial().rowCount(), 2);
    EXPECT_DOUBLE_EQ(data->WipMaterial().value(0, QStringLiteral("Std_Qty")).toDouble(), 2) << "4 per 2";
    EXPECT_EQ(TPdtRoutingData::FooterText(data->SumWipMaterialCost().money), QStringLiteral("12.00")); // 2 x 2.5 + 7
    // The sell total adds sellPrice without the quantity: 4 for the pin, not 2 x 4.
    EXPECT_EQ(TPdtRoutingData::FooterText(data->SumWipMaterialCost().sell), QStringLiteral("4.00"));
    // Loading the estimate also writes to the node: 90 + 90 = 180, and 180 / 60 = 3 goes into
    // WIP_SingleTime.
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT WIP_SingleTime FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"),
                                {ShaftPdt}).toDouble(),
                     3) << "180 seconds";
    // Derived figures such as Std_Qty must not mark the set as edited, or merely looking at the
    // costs would leave changes to save.
    EXPECT_FALSE(data->WipMaterial().hasChanges());

    // The same object is loaded again, so the operations of the WIP estimate have to be cleared
    // and not just left unused.
    data->LoadCostEstimate(QStringLiteral("SC"), Shaft, ShaftPdt);
    EXPECT_EQ(data->WipTech().rowCount(), 0);
    ASSERT_EQ(data->ScItem().rowCount(), 1);
    EXPECT_EQ(data->ScMaterial().rowCount(), 2);
    EXPECT_EQ(TPdtRoutingData::FooterText(data->SumScMaterialCost().money), QStringLiteral("12.00"));
}

} // namespace
