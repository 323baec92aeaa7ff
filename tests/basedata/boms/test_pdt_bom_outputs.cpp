// The outputs of the product BOM on both databases: the multi-level list (Chinese and English),
// the tree and the cost list written to workbooks and read back with WorkbookReader (one table of
// cells over a product with two made components of three components each), a recursive structure
// stopping every output with a message, and the copy into the engineering BOM (refusals, two
// copies, routing and inspection rows with shared pictures, a failed key rolling everything
// back). The form's entries, rights and routing export offscreen.
#include "BaseCodesFixture.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "SheetRoundTrip.h"
#include "basedata/BasedataForms.h"
#include "basedata/routings/TBomRoutingPage.h"
#include "basedata/boms/TPdtBomOutputs.h"
#include "basedata/boms/TfrmBomPdt.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "platform/ui/GridView.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdataMedia.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <limits>

using namespace tarn;
using basedata::TPdtBomOutputs;

namespace {

// The product P (node 100, a WIP item with its routing) has the made parts A and B (their own
// products 200 and 300 hold three bought components each), a bought X without planning factor
// and a bought Y at 2 per 4 with factor 1.1. A's product has a routing of 3 + 0.5; a1 to a3 have
// the yields 0.5, 1.5 and 0; X has a vendor price of 4.
class PdtOutputs : public test::BaseCodesDataTest<TPdtBomOutputs>, public test::SheetRoundTrip {
protected:
    // Items go in before nodes, because node() reads the item's code back from inv_items. The
    // yields are then adjusted, and the operations and vendor rows are added on top of the
    // finished structure.
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        // A skip raised inside the base SetUp leaves only that function, so this one has to return
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("张工"));
        // Records the path instead of launching a viewer, so a test can check which workbook would
        // have been opened.
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        // The fourth argument is the item's BOM_ID, the node of its own product. P points at 100,
        // A at 200 and B at 300; bought items keep 0.
        item(1, "P-01", "WIP", 100);
        item(2, "A-01", "WIP", 200);
        item(3, "B-01", "WIP", 300);
        item(4, "X-01", "PO");
        item(5, "Y-01", "PO");
        node(100, 0, 0, 1);
        // Nodes 101 and 102 have no children of their own. The parts of A and B hang under 200 and
        // 300 and are reached through the item's BOM_ID, not through PARENT.
        node(101, 100, 1, 2);
        node(102, 100, 1, 3);
        // The last argument is the planning factor, here 0. The list then leaves Use Qty blank,
        // the cost list shows a plan parameter of 0, and the tree still shows the plain quantity
        // 1.
        node(103, 100, 1, 4, 1, 1, 0);
        // Quantity 2 for 4 products at factor 1.1 gives 2 x 1.1 / 4 = 0.55, the usage that the
        // list, the tree and the cost list must agree on.
        node(104, 100, 1, 5, 2, 4, 1.1);
        node(200, 0, 0, 2);
        node(300, 0, 0, 3);
        // One number serves as both item and node key: a1 to a3 become 10 to 12 under node 200, b1
        // to b3 become 13 to 15 under node 300.
        int id = 10;
        for (const char* parent : {"a", "b"})
            for (int k = 1; k <= 3; ++k) {
                const QString code = QString::fromLatin1(parent) + QString::number(k);
                item(id, code.toLatin1().constData(), "PO");
                node(id, parent[0] == 'a' ? 200 : 300, 1, id);
                ++id;
            }
        // The WHERE clause limits the ELSE branch to node 12, so a3 gets 0 while the other nodes
        // keep the yield of 1 given by node().
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET COMPONENT_YIELD_FACTOR = CASE ID WHEN 10 THEN 0.5 "
                                "WHEN 11 THEN 1.5 ELSE 0 END WHERE ID IN (10, 11, 12)"));
        // The two prices add up to the processing cost in the cost list: 5 + 1 = 6 for P and 3 +
        // 0.5 = 3.5 for A. B has no operation, which gives the tree a made part without a routing.
        operation(1, 100, "T1", 5, 1, 30);
        operation(2, 200, "T2", 3, 0.5, 12);
        // Both rows name vendor 9 and item 4, tying the price of 4 to X. Y gets no vendor row.
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (4, 9, 100)"));
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, Ven_Item_PRICE, VenUnitChgeRate) "
                                "VALUES (1, 9, 4, 4, 1)"));
    }
    // Each text column gets its own prefix before the code (名, E-, S-, M-), so a cell filled from
    // the wrong column shows up as a wrong text and not as a lucky match.
    void item(int id, const char* code, const char* source, int bomId = 0)
    {
        const QString c8 = QString::fromLatin1(code);
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, NAME_Eng, SPECIFICATION, ITEM_SOURCE_TYPE, "
                                "UNIT_OF_ISSUE, ITEM_VERTION, BOM_ID, MAP_NO) VALUES (?, ?, ?, ?, ?, ?, 'PCS', 'V1', ?, ?)"),
                 {id, c8, QString(QStringLiteral("名") + c8), QString(QStringLiteral("E-") + c8),
                  QString(QStringLiteral("S-") + c8), QString::fromLatin1(source), bomId, QString(QStringLiteral("M-") + c8)});
    }
    // The item must exist already. NAME takes the bare code, unlike the item's own name with its
    // prefix, so a test can tell whether a name came from the node or from the item.
    void node(int id, int parent, int ptype, int itemId, double qty = 1, double productQty = 1, double planning = 1)
    {
        const QString code = c().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId}).toString();
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY, PRODUCT_QTY, PLANNING_FACTOR, COMPONENT_YIELD_FACTOR) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                 {id, parent, ptype, code, itemId, code, qty, productQty, planning});
    }
    // Labour goes to UNIT_PRICE, other to MAKE_PRICE and seconds to QUANTITY. The item id is
    // selected from the node's row, so an unknown nodeId inserts nothing. ImageID is 70 + id, for
    // example 71 for operation 1.
    void operation(int id, int nodeId, const char* code, double labour, double other, double seconds)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, NAME, SN_NUM, "
                                "QUANTITY, UNIT_PRICE, MAKE_PRICE, TechType, ImageID) "
                                "SELECT ?, ID, INV_ITEM_ID, ?, ?, 10, ?, ?, ?, 'A', ? FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"),
                 {id, QString::fromLatin1(code), QString(QStringLiteral("工序") + QString::fromLatin1(code)), seconds,
                  labour, other, 70 + id, nodeId});
    }
    // A table name cannot be bound as a parameter, so it is pasted into the statement; pass
    // literals only.
    int engineeringRows(const char* table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }

    // Paths handed to openFile, in order of opening. A test that exports more than once clears the
    // list itself between steps.
    QStringList opened;
};

// Each writer runs once over product 100 and one table of cells is then compared with the sheets
// read back. The Write methods are called directly, so no file question comes up.
TEST_F(PdtOutputs, ListsTreeAndCostListHoldTheirCells)
{
    TARN_REQUIRE_DB();
    const QString today = dm->TodayDateOnly().toString(QStringLiteral("yyyy-MM-dd"));
    auto m = [&](const char* key) { return msg("frmBomBase", key); };
    // The keys must match the sheet names in the table below: operator[] would quietly create an
    // empty sheet for a name that is not here.
    std::map<std::string, sheet::Sheet> sheets;
    sheets["list"] = write([&](sheet::WorkbookWriter& b) { EXPECT_TRUE(data->WriteBomList(b, 100, false)); });
    sheets["eng"] = write([&](sheet::WorkbookWriter& b) { EXPECT_TRUE(data->WriteBomList(b, 100, true)); });
    sheets["tree"] = write([&](sheet::WorkbookWriter& b) { EXPECT_TRUE(data->WriteBomTree(b, 100)); });
    // The result equals the last row filled: two title rows, then eleven lines (P, A, a1 to a3, B,
    // b1 to b3, X, Y) in rows 3 to 13.
    sheets["cost"] = write([&](sheet::WorkbookWriter& b) { EXPECT_EQ(data->WriteCostSheet(b, 100), 13); });
    struct Cell {
        const char* what;
        const char* sheet;
        int row, col; // 1-based, as the sheet shows them
        QString expected;
    };
    const std::vector<Cell> cells = {
        // List: block 1 from row 1 over the product, lines 7 to 10 in key order.
        {"product title", "list", 1, 1, msg("xlsheet", "MSG02")},
        {"product BOM type", "list", 2, 1, m("MSGA5")},
        {"parent code", "list", 2, 4, m("MSG81") + QStringLiteral("P-01")},
        {"version date", "list", 4, 7, m("MSG87") + today},
        {"first line number", "list", 7, 1, QStringLiteral("10")},
        {"first line in key order", "list", 7, 2, QStringLiteral("A-01")},
        {"factor 0: no Use Qty", "list", 9, 10, QString()},
        {"2 x 1.1 / 4", "list", 10, 10, QStringLiteral("0.55")},
        {"factor shown", "list", 10, 8, QStringLiteral("1.1")},
        {"signature", "list", 13, 1, m("MSGA1") + QStringLiteral("张工")},
        // Block 2 (A's product) 9 rows below line 10, its lines 25 to 27; block 3 (B) 9 below 27.
        {"second block", "list", 19, 1, msg("xlsheet", "MSG02")},
        {"second block's part", "list", 20, 4, m("MSG81") + QStringLiteral("A-01")},
        {"second block's lines", "list", 25, 2, QStringLiteral("a1")},
        {"second block's last line", "list", 27, 2, QStringLiteral("a3")},
        {"third block", "list", 36, 1, msg("xlsheet", "MSG02")},
        {"third block's part", "list", 37, 4, m("MSG81") + QStringLiteral("B-01")},
        {"third block's last line", "list", 44, 2, QStringLiteral("b3")},
        {"last footer", "list", 48, 1, m("MSGA3") + today},
        {"nothing after the last footer", "list", 49, 1, QString()},
        // English list: fixed titles and English names.
        {"English title", "eng", 1, 1, QStringLiteral("BOM OF PRODUCT(Act)")},
        {"English type", "eng", 2, 1, QStringLiteral("BOM TYPE BOM OF PDT(Act)")},
        {"English parent name", "eng", 2, 7, QStringLiteral("PARENT ITEM NAME E-P-01")},
        {"English line name", "eng", 7, 3, QStringLiteral("E-A-01")},
        {"English Use Qty", "eng", 10, 10, QStringLiteral("0.55")},
        // Tree: titles, the product with its routing in row 3, components by code, nested blocks.
        {"tree title", "tree", 1, 1, m("MSGA6")},
        {"tree last title", "tree", 1, 8, m("MSGB3")},
        {"product", "tree", 3, 1, QStringLiteral("P-01")},
        {"product's operation", "tree", 3, 6, QStringLiteral("T1")},
        {"operation seconds", "tree", 3, 8, QStringLiteral("30")},
        {"first component repeats its parent", "tree", 4, 1, QStringLiteral("P-01")},
        {"first component", "tree", 4, 3, QStringLiteral("A-01")},
        {"A's block", "tree", 5, 1, QStringLiteral("A-01")},
        {"A's operation", "tree", 5, 7, QStringLiteral("工序T2")},
        {"A's first component after its routing", "tree", 6, 3, QStringLiteral("a1")},
        {"parent repeated after a nested block", "tree", 9, 1, QStringLiteral("P-01")},
        {"B after A's block", "tree", 9, 3, QStringLiteral("B-01")},
        {"B's block without routing", "tree", 10, 3, QStringLiteral("b1")},
        {"X without factor", "tree", 13, 5, QStringLiteral("1")},
        {"tree quantity 2 / 4 x 1.1", "tree", 14, 5, QStringLiteral("0.55")},
        // Cost list: the product, then depth first by code, A's and B's rows from their products.
        {"cost title", "cost", 1, 1, QStringLiteral("产品BOM成本清单(PO件采购成本，WIP及SC为加工成本)")},
        {"plan parameter title", "cost", 2, 7, QStringLiteral("计划参数")},
        {"product at level 0", "cost", 3, 1, QStringLiteral("0")},
        {"product priced by its routing", "cost", 3, 10, QStringLiteral("6")},
        {"A at level 1", "cost", 4, 1, QStringLiteral("1")},
        {"A priced by its own product's routing", "cost", 4, 10, QStringLiteral("3.5")},
        {"a1 at level 2", "cost", 5, 1, QStringLiteral("2")},
        {"yield 0.5 doubles the plan parameter", "cost", 5, 7, QStringLiteral("2")},
        {"yield above 1 ignored", "cost", 6, 7, QStringLiteral("1")},
        {"yield 0 ignored", "cost", 7, 7, QStringLiteral("1")},
        {"B after A's rows", "cost", 8, 2, QStringLiteral("B-01")},
        {"X bought at its vendor price", "cost", 12, 10, QStringLiteral("4")},
        {"X without factor: plan parameter 0", "cost", 12, 7, QStringLiteral("0")},
        {"Y plan parameter 1.1 / 4", "cost", 13, 7, QStringLiteral("0.275")},
        {"Y usage", "cost", 13, 8, QStringLiteral("0.55")},
        {"source type", "cost", 13, 9, QStringLiteral("PO")},
        {"nothing after the last line", "cost", 14, 1, QString()},
    };
    for (const Cell& cell : cells) {
        // Puts the cell's description into a failure message, which would otherwise show only the
        // two texts. A mismatch does not end the loop, so one run reports each wrong cell.
        SCOPED_TRACE(cell.what);
        // The table counts from 1 and text() from 0, hence the subtraction.
        EXPECT_EQ(sheets[cell.sheet].text(cell.row - 1, cell.col - 1), cell.expected);
    }
}

// The Export methods wrap the writers with the file question and the opening of the result; an
// empty path means that no workbook was produced.
TEST_F(PdtOutputs, ExportsAskForTheFileAndOpenItAndARecursionStopsThemWithAMessage)
{
    TARN_REQUIRE_DB();
    // The answer has no extension on purpose: the export has to append .xlsx and return the
    // completed path.
    op.answerText(dir.filePath(QStringLiteral("list")));
    const QString list = data->ExportBomList(101, false); // a component: its item's product A
    EXPECT_EQ(list, dir.filePath(QStringLiteral("list.xlsx")));
    EXPECT_EQ(opened, QStringList{list});
    // Zero-based (1, 3) is the parent code cell at row 2, column 4. It names A and not P, which
    // shows that component 101 was resolved to product 200.
    EXPECT_EQ(read(list).text(1, 3), msg("frmBomBase", "MSG81") + QStringLiteral("A-01"));
    EXPECT_EQ(read(list).text(6, 1), QStringLiteral("a1"));

    // b2 is made of P itself: P, B, b2, P ... every output stops before it asks for a file.
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_SOURCE_TYPE = 'WIP', BOM_ID = 100 WHERE CODE = 'b2'"));
    opened.clear();
    // shown() hands over the collected texts and empties the collection, so this call drops what
    // the first export left and the next comparison sees only the recursion messages.
    shown();
    const QString loop = QStringLiteral("编码:b2递归调用!");
    // No file answer is queued for these three calls. One loop message each and nothing else shows
    // that the structure is walked before a file is asked for.
    EXPECT_TRUE(data->ExportBomList(100, false).isEmpty());
    EXPECT_TRUE(data->ExportBomTree(100).isEmpty());
    EXPECT_TRUE(data->ExportCostSheet(100).isEmpty());
    EXPECT_EQ(shown(), (QStringList{loop, loop, loop}));
    EXPECT_TRUE(opened.isEmpty());

    // No node: the message, nothing asked.
    EXPECT_TRUE(data->ExportCostSheet(0).isEmpty());
    EXPECT_EQ(shown(), QStringList{msg("frmBomPdt", "MSG16")});
}

// Covers the ways out before anything is written: no node, a component in place of a product, and
// a No to the second question.
TEST_F(PdtOutputs, CopyRefusesANonProductAndAsksTwice)
{
    TARN_REQUIRE_DB();
    // Node 0 yields MSG12 and component 101 yields MSG13; neither reaches the questions.
    EXPECT_EQ(data->CopyCommand(0), 0);
    EXPECT_EQ(data->CopyCommand(101), 0);
    EXPECT_EQ(shown(), (QStringList{msg("frmBomBase", "MSG12"), msg("frmBomBase", "MSG13")}));
    // Answers are used up in order: Yes to MSG46, then No to MSG47. A single Yes must not be
    // enough to copy.
    op.answerConfirm(true);
    op.answerConfirm(false);
    EXPECT_EQ(data->CopyCommand(100), 0);
    EXPECT_EQ(shown(), (QStringList{msg("frmBomPdt", "MSG46"), msg("frmBomPdt", "MSG47")}));
    EXPECT_EQ(engineeringRows("BOM_BILL_OF_MATERIALS"), 0);
}

// Copying the same product again must add a second independent root and neither reuse nor
// overwrite the first.
TEST_F(PdtOutputs, CopyingTwiceMakesTwoRootsWithRoutingAndInspectionRows)
{
    TARN_REQUIRE_DB();
    // The doubled quotes are SQL escapes, so the stored comment is O'Neil's. A copy that pasted
    // the text into a statement unescaped would fail on it.
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET COMMENT = 'O''Neil''s', TechCODE = 'T1', "
                            "remaining_item_code_1 = 'R-1' WHERE ID = 100"));
    // Hangs an inspection row on operation 1, with picture 90, so the copy has to carry a third
    // level below node and operation.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, "
                            "STD_VALUE, ck_Num, ImageID) VALUES (5, 1, 1, 'D1', 12.5, 1, 90)"));
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_TIE_ADD (ID, BOM_TECH_ID, TIE_ID) VALUES (1, 1, 1)"));
    // An engineering routing row whose node is gone is purged by the copy.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE) VALUES (500, 999, 'OLD')"));
    // Each copy asks two questions, so two copies need four answers.
    for (int i = 0; i < 4; ++i)
        op.answerConfirm(true);
    // The return value is the ID of the new root, used below to find the rows of each copy. The
    // second must be larger, as new keys are taken upwards.
    const qint64 first = data->CopyCommand(100);
    const qint64 second = data->CopyCommand(100);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    const QString done = msg("frmBomBase", "MSG64");
    EXPECT_EQ(shown(), (QStringList{msg("frmBomPdt", "MSG46"), msg("frmBomPdt", "MSG47"), done,
                                    QStringLiteral("已经复制到工程BOM中,重新打开工程BOM模块就可以看到"),
                                    msg("frmBomPdt", "MSG46"), msg("frmBomPdt", "MSG47"), done,
                                    QStringLiteral("已经复制到工程BOM中,重新打开工程BOM模块就可以看到")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0")), 2);
    // Two copies of one root and its four direct components make 10 rows. The parts under products
    // 200 and 300 are not copied along.
    EXPECT_EQ(engineeringRows("BOM_BILL_OF_MATERIALS"), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ?"), {first}), 4);
    db::Query root = c().query(QStringLiteral("SELECT * FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {first});
    ASSERT_TRUE(root.next());
    EXPECT_EQ(root.text(QStringLiteral("COMMENT")), QStringLiteral("O'Neil's"));
    // The node itself is named P-01, so this prefixed name proves that the copy takes the name
    // from inv_items. The version and the map number below come from the item too, whereas
    // COMMENT, TechCODE and the remaining item code come from the node.
    EXPECT_EQ(root.text(QStringLiteral("NAME")), QStringLiteral("名P-01"));
    EXPECT_EQ(root.text(QStringLiteral("INV_ITEM_VERTION")), QStringLiteral("V1"));
    EXPECT_EQ(root.text(QStringLiteral("MAP_NO")), QStringLiteral("M-P-01"));
    EXPECT_EQ(root.text(QStringLiteral("TechCODE")), QStringLiteral("T1"));
    EXPECT_EQ(root.text(QStringLiteral("remaining_item_code_1")), QStringLiteral("R-1"));
    EXPECT_EQ(root.integer(QStringLiteral("CREATED_BY")), 7);
    EXPECT_EQ(root.integer(QStringLiteral("LAST_LOGIN_ID")), 3);
    // The three inputs are copied as they stand, 2, 4 and 1.1, and are not folded into the usage
    // of 0.55.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? AND INV_ITEM_CODE = 'Y-01' "
                                   "AND COMPONENT_QUANTITY = 2 AND PRODUCT_QTY = 4 AND PLANNING_FACTOR = 1.1"),
                    {second}),
              1);
    // The routing of each root with its inspection row; the picture rows are shared.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE CODE = 'OLD'")), 0);
    // In the engineering routing Inv_item_id holds the ID of the engineering node, so one T1 row
    // is expected under each root. ImageID 71 is the number of the source operation, which means
    // no new picture was made.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id IN (?, ?) AND CODE = 'T1' "
                                   "AND UNIT_PRICE = 5 AND ImageID = 71 AND CREATED_BY = 7"),
                    {first, second}),
              2);
    // Joining through Technics_ID shows that each inspection row points at the operation copied
    // with it. Had the source key 1 been kept, the rows could not be matched one to each root.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech s JOIN inv_items_Technics t "
                                   "ON t.ID = s.Technics_ID WHERE t.Inv_item_id IN (?, ?) AND s.special_CODE = 'D1' "
                                   "AND s.STD_VALUE = 12.5 AND s.ImageID = 90"),
                    {first, second}),
              2);
}

// The failure is placed at the deepest level on purpose: the inspection row can only be written
// once its operation has a key, so there is earlier work to undo.
TEST_F(PdtOutputs, AFailedKeyBelowTheRootRollsTheWholeCopyBack)
{
    TARN_REQUIRE_DB();
    // Without this row the copy would never ask for a key in the inspection table and would
    // succeed.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE) "
                            "VALUES (5, 1, 1, 'D1')"));
    // The inspection table's keys are used up.
    c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Technics_ID) VALUES (?, 0)"),
             {std::numeric_limits<int>::max()});
    // An orphan that the copy purges. Its survival is the proof that the purge belongs to the same
    // transaction as the inserts.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE) VALUES (500, 999, 'OLD')"));
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_EQ(data->CopyCommand(100), 0);
    // Two questions and one error. This has to be an ASSERT, since back() on an empty list is
    // undefined.
    ASSERT_EQ(op.shown().size(), 3u);
    EXPECT_EQ(op.shown().back().kind, QStringLiteral("error"));
    // The error has to name the table whose key could not be had, not just report a failure.
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("inv_items_special_Tech")));
    EXPECT_EQ(engineeringRows("BOM_BILL_OF_MATERIALS"), 0);
    // The one row left is the orphan OLD; a T1 row that had stayed behind would make it two.
    EXPECT_EQ(engineeringRows("inv_items_Technics"), 1); // the purge went back as well
    EXPECT_EQ(engineeringRows("inv_items_special_Tech"), 1);
}

// --- The form --------------------------------------------------------------------------------------

class PdtOutputsForm : public PdtOutputs {
protected:
    // Opens the form through its registered entry, so the steps of a real opening run as well.
    // Rights and parameters must be set beforehand. The entry belongs to the local registry and is
    // used only while that exists.
    std::unique_ptr<basedata::TfrmBomPdt> open()
    {
        FormRegistry registry;
        basedata::RegisterForms(registry);
        const FormEntry* entry = registry.Find(QStringLiteral("BOMPDM"));
        // ASSERT cannot be used in a function that returns a value, so a missing entry is reported
        // here and nullptr returned; callers check the result.
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        std::unique_ptr<basedata::TfrmBomPdt> form = test::OpenedEntryAs<basedata::TfrmBomPdt>(*dm, *entry);
        // Drops whatever the opening itself showed, so a test starts with an empty record.
        op.clear();
        return form;
    }
};

// Opens the form twice with opposite rights. Menu states are checked first, then the commands are
// called directly, since each must refuse by itself even when its entry is disabled.
TEST_F(PdtOutputsForm, EntriesFollowRightsAndParameterAndWriteTheSelectedNode)
{
    TARN_REQUIRE_DB();
    // Set before the form opens; it supplies the _M8 ending of the routing export's title checked
    // further down.
    c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET SPECIFICATION = 'M8' WHERE ID = 100"));
    std::unique_ptr<basedata::TfrmBomPdt> form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->BOM2->title(), QStringLiteral("输出BOM清单"));
    EXPECT_FALSE(form->bom_ToExcelEng_ACT->isVisible());
    EXPECT_FALSE(form->menuOutPutChenBen->isEnabled());
    EXPECT_TRUE(form->bomToEng->isEnabled());

    // A category: the message, nothing asked.
    ASSERT_TRUE(form->SelectKey(1, basedata::TBomPdtData::Category));
    EXPECT_TRUE(form->bom_ToExcelTree_ACTClick().isEmpty());
    EXPECT_EQ(shown(), QStringList{msg("frmBomPdt", "MSG16")});

    ASSERT_TRUE(form->SelectKey(100, basedata::TBomPdtData::Product));
    op.answerText(dir.filePath(QStringLiteral("tree.xlsx")));
    const QString tree = form->bom_ToExcelTree_ACTClick();
    EXPECT_EQ(opened, QStringList{tree});
    // Zero-based (2, 0) is row 3, column 1, the product's own line below the two title rows.
    EXPECT_EQ(read(tree).text(2, 0), QStringLiteral("P-01"));
    // The direct call goes past the disabled menu entry. No file answer is queued here, and the
    // empty path shows that the command stopped.
    EXPECT_TRUE(form->menuOutPutChenBenClick().isEmpty()); // without the add right
    EXPECT_TRUE(form->bom_ToExcelEng_ACTClick().isEmpty()); // without 103015

    // The routing grid exported through the shell, titled label_SPECIFICATION.
    FormRegistry none;
    // Stands in for the main window and records export requests. Its registry can stay empty
    // because the test opens no form through it.
    test::FakeShell shell(*dm, none);
    dm->SetShell(&shell);
    form->btnOutClick();
    // The shell is a local object, so the data module must not keep a pointer to it after the
    // export.
    dm->SetShell(nullptr);
    // Guards the indexing below: without a recorded export, exports[0] would be out of range.
    ASSERT_EQ(shell.exports.size(), 1u);
    EXPECT_EQ(shell.exports[0].title, form->tv1->currentIndex().data().toString() + QStringLiteral("_M8"));
    // The same model object is expected, not a copy with equal contents. Its one row is P's
    // operation T1.
    EXPECT_EQ(shell.exports[0].model, form->RoutingPage->Gridadd->model());
    EXPECT_EQ(shell.exports[0].model->rowCount(), 1);

    // With the add right, 103015 and without the edit right.
    dm->GlobalParams().SetCanAdd(true);
    // Rights and the parameter are changed before the form is opened again, because the form keeps
    // the rights it had when it opened.
    dm->GlobalParams().SetSys103015(true);
    dm->GlobalParams().SetCanEdit(false);
    // The assignment destroys the first form. The new one starts without the earlier selection, so
    // product 100 is selected again below.
    form = open();
    EXPECT_TRUE(form->bom_ToExcelEng_ACT->isVisible());
    EXPECT_TRUE(form->menuOutPutChenBen->isEnabled());
    EXPECT_FALSE(form->bomToEng->isEnabled());
    ASSERT_TRUE(form->SelectKey(100, basedata::TBomPdtData::Product));
    EXPECT_EQ(form->bomToEngClick(), 0); // refused, with a word: the edit right is missing
    EXPECT_EQ(shown(), QStringList{msg("FormKit", "MSG_NoRight")});
    op.answerText(dir.filePath(QStringLiteral("cost.xlsx")));
    // Zero-based (2, 1) is row 3, column 2: the code of the product line at level 0. The cost list
    // needs the add right only, so it is written although the edit right is missing.
    EXPECT_EQ(read(form->menuOutPutChenBenClick()).text(2, 1), QStringLiteral("P-01"));
}

} // namespace
