// The workbooks of the engineering BOM, on both databases, read back with WorkbookReader: the BOM
// list with a block per made component (the next nine rows below the last line), in Chinese and in
// English, the cost and quote list, and the operator's file question and the opened file.
#include "BomRoutingFixture.h"
#include "ScriptedOperator.h"
#include "SheetRoundTrip.h"
#include "basedata/boms/TBomOutputs.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TdmUpdataMedia.h"
#include "shared/TGlobalParams.h"
#include <QFile>
#include <QTemporaryDir>

using namespace tarn;
using basedata::TBomOutputs;

namespace {

// Writes the engineering BOM workbooks from a small shaft tree and compares the cells read back
// from them. SetUp extends the routing fixture's rows so that the quantities can be worked out by
// hand. The tests then go one of two ways: straight into a writer through write(), or through the
// export calls, where a scripted operator answers the file question. Cell positions count from 0,
// so text(6, 1) is the second column of row 7. Exported files are not really opened; a hook
// collects their paths in opened.
class BomOutputs : public test::BomRoutingTest, public test::SheetRoundTrip {
protected:
    void SetUp() override
    {
        BomRoutingTest::SetUp();
        // A skip raised in the base SetUp leaves that function alone, so this one has to return by
        // itself before it touches dm.
        if (IsSkipped())
            return;
        out = std::make_unique<TBomOutputs>(*dm);
        dm->Media().openFile = [this](const QString& path) { opened << path; };
        dm->GlobalParams().SetUserName(QStringLiteral("张工"));
        // The shaft: the pin (bought), the plate and the wire (made), 2 per 4 at yield 0.5.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, INV_ITEM_ID, INV_ITEM_CODE) "
                                "VALUES (23, ?, 'w', ?, 'W-01'), (31, 22, 'n', ?, 'N-01')"),
                 {ShaftNode, Wire, Pin});
        // No WHERE: the lines of the whole table get the same figures. 2 / 4 gives a use of 0.5,
        // and 0.5 over the yield 0.5 gives 1, so the cost sheet's two quantities can be told
        // apart.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET COMPONENT_QUANTITY = 2, PLANNING_FACTOR = 1, "
                                "PRODUCT_QTY = 4, COMPONENT_YIELD_FACTOR = 0.5, QUANTITY_RELATED = 0.1"));
        // The prefix shows the column and the rest shows the item: S-01 becomes E-S-01 as a name
        // and S-S-01 as a specification.
        c().exec(QStringLiteral("UPDATE inv_items SET NAME_Eng = 'E-' || CODE, SPECIFICATION = 'S-' || CODE, "
                                "ITEM_VERTION = 'V1'"));
        // Has to follow the update of the whole table, which would set the factor back to 1. The 3
        // tells the shaft's header from the plate's, which shows 1.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET PLANNING_FACTOR = 3 WHERE ID = ?"), {ShaftNode});
    }
    QString msg(const char* key) { return dm->GetMsg(QStringLiteral("frmBomBase"), QLatin1String(key)); }

    std::unique_ptr<TBomOutputs> out;
    QStringList opened;
};

TEST_F(BomOutputs, BomListWritesABlockPerMadeComponentNineRowsApart)
{
    TARN_REQUIRE_DB();
    const QString today = dm->TodayDateOnly().toString(QStringLiteral("yyyy-MM-dd"));
    // ASSERT_TRUE returns from the lambda, not from the test, so the cell checks below still run
    // after a failed write.
    const sheet::Sheet s = write([&](sheet::WorkbookWriter& book) { ASSERT_TRUE(out->WriteBomList(book, ShaftNode, false)); });
    // Block 1 (rows 1..): header, titles in row 6, the pin, plate and wire in rows 7 to 9.
    EXPECT_EQ(s.text(0, 0), msg("MSG79"));
    // Without this a missing text would pass unnoticed, as an empty message equals an empty cell.
    EXPECT_FALSE(msg("MSG79").isEmpty());
    EXPECT_EQ(s.text(1, 3), msg("MSG81") + QStringLiteral("S-01"));
    EXPECT_EQ(s.text(1, 6), msg("MSG82") + QStringLiteral("轴"));
    EXPECT_EQ(s.text(2, 6), msg("MSG84") + QStringLiteral("3"));
    EXPECT_EQ(s.text(3, 0), msg("MSG85") + QStringLiteral("V1"));
    EXPECT_EQ(s.text(3, 6), msg("MSG87") + today);
    EXPECT_EQ(s.text(5, 0), msg("MSG90"));
    EXPECT_EQ(s.text(5, 9), msg("MSG98"));
    const QStringList codes{s.text(6, 1), s.text(7, 1), s.text(8, 1)};
    EXPECT_EQ(codes, (QStringList{QStringLiteral("N-01"), QStringLiteral("P-01"), QStringLiteral("W-01")}));
    // Lines are numbered in tens: the first is 10, the third 30.
    EXPECT_EQ(s.text(6, 0), QStringLiteral("10"));
    EXPECT_EQ(s.text(8, 0), QStringLiteral("30"));
    EXPECT_EQ(s.text(6, 2), QStringLiteral("销"));
    EXPECT_EQ(s.text(6, 8), QStringLiteral("PO"));
    // The yield and the parent's factor stay out of it: over the yield 0.5 it would be 1, times
    // the shaft's 3 it would be 1.5.
    EXPECT_EQ(s.text(6, 9), QStringLiteral("0.5")); // 1 x 2 / 4
    // The closing rows move with the number of lines. The last line is at index 8, so they stand
    // at 9, 11 and 12, that is 1, 3 and 4 below it.
    EXPECT_EQ(s.text(9, 0), msg("MSG99"));
    EXPECT_EQ(s.text(11, 0), msg("MSGA1") + QStringLiteral("张工"));
    EXPECT_EQ(s.text(12, 0), msg("MSGA3") + today);
    // Block 2 (the plate, node 22) at row 9 + 9 = 18 with its pin in row 24; block 3 (the wire)
    // at row 24 + 9 = 33 without lines.
    EXPECT_EQ(s.text(17, 0), msg("MSG79"));
    EXPECT_EQ(s.text(18, 3), msg("MSG81") + QStringLiteral("P-01"));
    EXPECT_EQ(s.text(19, 6), msg("MSG84") + QStringLiteral("1"));
    EXPECT_EQ(s.text(23, 1), QStringLiteral("N-01"));
    // A made component without lines still gets its block. Its titles are at 32 + 5 = 37 and the
    // closing rows start directly below, at 38.
    EXPECT_EQ(s.text(32, 0), msg("MSG79"));
    EXPECT_EQ(s.text(33, 3), msg("MSG81") + QStringLiteral("W-01"));
    EXPECT_EQ(s.text(38, 0), msg("MSG99"));
    // The last closing row is at 37 + 4 = 41, which makes 42 rows. A further block for the bought
    // pin would make the sheet longer.
    EXPECT_EQ(s.rowCount(), 42);
}

TEST_F(BomOutputs, EnglishBomListShowsEnglishNamesAndFixedTitles)
{
    TARN_REQUIRE_DB();
    const sheet::Sheet s = write([&](sheet::WorkbookWriter& book) { ASSERT_TRUE(out->WriteBomList(book, ShaftNode, true)); });
    EXPECT_EQ(s.text(0, 0), QStringLiteral("BOM OF ENGINEERING"));
    EXPECT_EQ(s.text(1, 6), QStringLiteral("PARENT ITEM NAME E-S-01"));
    EXPECT_EQ(s.text(2, 0), QStringLiteral("Specification S-S-01"));
    const QStringList titles{s.text(5, 0), s.text(5, 2), s.text(5, 5), s.text(5, 9)};
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Sub Item RowNum"), QStringLiteral("sub Item Name"),
                                   QStringLiteral("Component Qty"), QStringLiteral("Use Qty")}));
    EXPECT_EQ(s.text(6, 2), QStringLiteral("E-N-01"));
    EXPECT_EQ(s.text(10, 0), QStringLiteral("Total"));
    EXPECT_EQ(s.text(18, 6), QStringLiteral("PARENT ITEM NAME E-P-01"));
}

TEST_F(BomOutputs, CostSheetListsEveryLineWithItsPlanningParameterAndCost)
{
    TARN_REQUIRE_DB();
    // Keyed by 22, the plate's node; 6 + 2 = 8 is the figure expected in the plate's row.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, UNIT_PRICE, MAKE_PRICE) "
                            "VALUES (1, 22, 10, 'T10', 6, 2)"));
    // The return value counts the two heading rows as well: 2 + 5 nodes = 7, the same as
    // rowCount() at the end.
    const sheet::Sheet s = write([&](sheet::WorkbookWriter& book) { EXPECT_EQ(out->WriteCostSheet(book, ShaftNode), 7); });
    EXPECT_EQ(s.text(0, 0), QStringLiteral("工程BOM成本清单(PO件采购成本，WIP及SC为加工成本)"));
    EXPECT_EQ(s.text(1, 0), QStringLiteral("子件层次"));
    EXPECT_EQ(s.text(1, 6), QStringLiteral("计划参数"));
    EXPECT_EQ(s.text(1, 10), QStringLiteral("成本"));
    // Row 3 the shaft at level 0; the pin (p 0.5, q 1), the plate with its pin, the wire.
    const QStringList levels{s.text(2, 0), s.text(3, 0), s.text(4, 0), s.text(5, 0), s.text(6, 0)};
    // Depth first: the plate's own pin at level 2 comes before the wire, which goes back to level
    // 1.
    EXPECT_EQ(levels, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("1")}));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("N-01"));
    EXPECT_EQ(s.text(3, 6), QStringLiteral("0.5"));
    EXPECT_EQ(s.text(3, 7), QStringLiteral("1"));
    EXPECT_EQ(s.text(4, 1), QStringLiteral("P-01"));
    EXPECT_EQ(s.text(4, 9), QStringLiteral("8")); // the plate node's routing
    EXPECT_EQ(s.text(4, 10), QStringLiteral("8"));
    EXPECT_EQ(s.text(6, 1), QStringLiteral("W-01"));
    EXPECT_EQ(s.rowCount(), 7);
}

TEST_F(BomOutputs, ExportsAskForTheFileAndOpenIt)
{
    TARN_REQUIRE_DB();
    // Typed without a suffix, so .xlsx is added; cost.XLSX further down has one in capitals and is
    // kept as typed.
    op.answerText(dir.filePath(QStringLiteral("bom")));
    const QString list = out->ExportBomList(ShaftNode, false);
    EXPECT_EQ(list, dir.filePath(QStringLiteral("bom.xlsx")));
    EXPECT_EQ(opened, QStringList{list});
    EXPECT_EQ(read(list).text(6, 1), QStringLiteral("N-01"));

    op.answerText(dir.filePath(QStringLiteral("cost.XLSX")));
    const QString cost = out->ExportCostSheet(ShaftNode);
    EXPECT_EQ(cost, dir.filePath(QStringLiteral("cost.XLSX")));
    EXPECT_EQ(read(cost).text(2, 1), QStringLiteral("S-01"));

    // Cancelled, a missing node, a folder that does not exist: nothing written or opened.
    opened.clear();
    op.answerText(std::nullopt);
    EXPECT_TRUE(out->ExportCostSheet(ShaftNode).isEmpty());
    op.answerText(dir.filePath(QStringLiteral("none.xlsx")));
    EXPECT_TRUE(out->ExportBomList(999, true).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.xlsx"))));
    // Empties the record of questions and messages, so that the size of 2 below counts the last
    // export alone.
    op.clear();
    op.answerText(dir.filePath(QStringLiteral("no/such/dir/x.xlsx")));
    EXPECT_TRUE(out->ExportBomList(ShaftNode, false).isEmpty());
    // An ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(op.shown().size(), 2u); // the file question, then the error
    EXPECT_EQ(op.shown().back().kind, QStringLiteral("error"));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
