// The engineering BOM import: a block of product, children and an operation; blocks parted by
// an empty row; children that would make a BOM contain itself or repeat a sibling; quantities
// and times with their defaults and units; operation prices from the process; the check pass
// that marks unknown items and processes and imports nothing; and the dialog with its copy.
#include "BomBaseFixture.h"
#include "ImportBook.h"
#include "OpenedForm.h"
#include "basedata/boms/TEngBomLoadIn.h"
#include "basedata/boms/TfrmBomBase.h"
#include "basedata/boms/TfrmEngBomLondIn.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdataMedia.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace tarn;
using basedata::TEngBomLoadIn;
using test::BookRows;

namespace {

// The text the import writes into column J (index 9) of a row it took in; the tests also look for
// it in the copy of the book that the dialog saves.
const QString Done = QStringLiteral("已导入");

// Runs the import the way a user meets it: rows go into a real workbook, are read back and
// imported, and the resulting tables are then read as one string, so that a missing, surplus or
// misplaced row shows up in a single comparison.
class EngBomImport : public test::BomBaseTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp returns from that function only, so the IsSkipped check
        // after it has to leave this one too before the insert uses the connection.
        BomBaseTest::SetUp();
        if (IsSkipped())
            return;
        // Labour 6 and making 3 for 2 pieces in 60 seconds; hour price 5.
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, DESCRIPTION, Man_PRICE, MAKE_PRICE, "
                                "HourPrice, BASE_NUM, QUANTITY) VALUES ('T01', '车削', 'SEC/PCS', '外圆', 6, 3, 5, 2, 60), "
                                "('T02', '铣削', 'SEC/PCS', NULL, 1, 1, 1, 1, 0)"));
    }
    // Gives what the import returns: the number of nodes made, operations not counted, or -1 when
    // it refused. The first row lies at index 1 below a heading, so with lastRow left at 0 the
    // last row is size + 1, for example 4 for three rows.
    int Import(const BookRows& rows, bool minutes = true, int lastRow = 0)
    {
        // The counter gives each call its own file, since one test may import several books into
        // the same directory.
        const QString path = dir.filePath(QStringLiteral("bom%1.xlsx").arg(++books));
        test::WriteBook(path, rows);
        TEngBomLoadIn import(*dm);
        const int made = import.Import(test::ReadBook(path), lastRow ? lastRow : int(rows.size()) + 1, minutes);
        // Replaced by each import, so column() shows the marks of the last one and must be read
        // before the next call.
        written = import.Written();
        return made;
    }
    // Every node as "code@parentCode:level×quantity", by id.
    QString nodes()
    {
        QStringList out;
        // The LEFT JOIN keeps the products: their PARENT of 0 matches no node, so the parent code
        // comes out empty, as in "P1@:0x1".
        db::Query q = c().query(QStringLiteral(
            "SELECT n.INV_ITEM_CODE, p.INV_ITEM_CODE, n.CURRENT_LEVEL_CODE, n.COMPONENT_QUANTITY "
            "FROM BOM_BILL_OF_MATERIALS n LEFT JOIN BOM_BILL_OF_MATERIALS p ON p.ID = n.PARENT ORDER BY n.ID"));
        while (q.next())
            out << QStringLiteral("%1@%2:%3x%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return out.join(QLatin1Char(','));
    }
    // Every operation as "node code:SN code Q=… M=… U=… K=… H=… S=…", by id.
    QString operations()
    {
        QStringList out;
        // Here Inv_item_id holds the id of the BOM node, not of the inventory item, as the join
        // shows. The inner join leaves out an operation whose node does not exist.
        db::Query q = c().query(QStringLiteral(
            "SELECT n.INV_ITEM_CODE, t.SN_NUM, t.CODE, t.QUANTITY, t.TechFlowMinite, t.UNIT_PRICE, t.MAKE_PRICE, "
            "t.HourPrice, t.SellPrice FROM inv_items_Technics t JOIN BOM_BILL_OF_MATERIALS n ON n.ID = t.Inv_item_id "
            "ORDER BY t.ID"));
        while (q.next())
            out << QStringLiteral("%1:%2 %3 Q=%4 M=%5 U=%6 K=%7 H=%8 S=%9")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                            q.value(8).toString());
        return out.join(QLatin1Char(','));
    }
    // The texts written into column J (9), K or L of the rows, "" for none.
    QStringList column(int col, int rows)
    {
        QStringList out;
        // Data rows count from 1 because row 0 is the heading. The keys of the written cells are
        // pairs of row and column, both as zero-based sheet indexes.
        for (int r = 1; r <= rows; ++r) {
            const auto it = written.find({r, col});
            out << (it == written.end() ? QString() : it->second);
        }
        return out;
    }

    QTemporaryDir dir;
    int books = 0;
    basedata::ImportCells written;
};

// A, B, C, D, E, F, G, H, I
QStringList R(const char* a, const char* c = "", const char* e = "", const char* f = "", const char* h = "",
              const char* i = "", const char* g = "")
{
    // The arguments do not follow the sheet: g comes last because few rows need it, and B and D
    // stay empty. R("P1", "S1", "2") puts P1 in A, S1 in C and 2 in E.
    return {QString::fromUtf8(a), QString(), QString::fromUtf8(c), QString(), QString::fromUtf8(e),
            QString::fromUtf8(f), QString::fromUtf8(g), QString::fromUtf8(h), QString::fromUtf8(i)};
}

TEST_F(EngBomImport, ABlockBuildsTheProductItsLevelsAndItsOperation)
{
    TARN_REQUIRE_DB();
    // Set before the import because the node takes these values from its item when it is made;
    // distinct texts show that each one lands in its own column.
    c().exec(QStringLiteral("UPDATE inv_items SET ITEM_VERTION = 'V2', DESCRIPTION = '说明', SPECIFICATION = 'M-8', "
                            "MAP_NO = 'DWG-1' WHERE CODE = 'S1'"));
    // An empty A keeps the parent of the row above, so S1 goes under P1; the third row then names
    // S1 itself as the parent of C1. Three nodes are made, and the operation on the first row does
    // not raise the count.
    EXPECT_EQ(Import({R("P1", "", "", "T01", "10", "2"), R("", "S1", "2"), R("S1", "C1", "3")}), 3);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(nodes(), QStringLiteral("P1@:0x1,S1@P1:1x2,C1@S1:2x3"));
    // 2 minutes are 120 seconds: labour 6 / 2 pieces × 120 / 60 s = 6, making 3.
    EXPECT_EQ(operations(), QStringLiteral("P1:10 T01 Q=120 M=10 U=6 K=3 H=5 S=9"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 0")), 1);
    EXPECT_EQ(column(9, 3), (QStringList{Done, Done, Done}));
    EXPECT_EQ(col(int(c().scalar(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS WHERE INV_ITEM_CODE = 'S1'")).toInt()),
                  "NAME")
                  .toString(),
              QStringLiteral("部件一"));
    // The node carries its item's version, description, model and drawing number.
    db::Query q = c().query(QStringLiteral("SELECT INV_ITEM_VERTION, ASSEMBLY_COMMENT, SPECIFICATION, MAP_NO "
                                           "FROM BOM_BILL_OF_MATERIALS WHERE INV_ITEM_CODE = 'S1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
              (QStringList{QStringLiteral("V2"), QStringLiteral("说明"), QStringLiteral("M-8"), QStringLiteral("DWG-1")}));
}

TEST_F(EngBomImport, ImportedNodesHaveYieldBaseQuantityAndPlanningFactorOne)
{
    TARN_REQUIRE_DB();
    // One row gives two nodes, the product from A and its child from C, and the factors must be 1
    // on both.
    ASSERT_EQ(Import({R("P1", "S1", "2")}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE COMPONENT_YIELD_FACTOR = 1 "
                                   "AND PRODUCT_QTY = 1 AND PLANNING_FACTOR = 1")),
              2);
}

TEST_F(EngBomImport, BlocksRowsAndValuesAsTheyComeIn)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* what;
        BookRows rows;
        bool minutes;
        QString nodes;
        QString operations;
    };
    // A repeated child keeps its first quantity, 2 and not 5. Bad preparation times become 30
    // minutes and a negative standard time 1 second. Operation numbers go 10, 20 while the node
    // stays the same and restart when it changes, so P1, S1, P1 gives 10 three times, twice on P1.
    const Case cases[] = {
        {"an empty row parts two products", {R("P1", "S1"), R(""), R("S2", "C1")}, true,
         "P1@:0x1,S1@P1:1x1,S2@:0x1,C1@S2:1x1", ""},
        {"a child that is its parent or an ancestor makes nothing", {R("P1", "S1"), R("S1", "P1"), R("S1", "S1")}, true,
         "P1@:0x1,S1@P1:1x1", ""},
        {"the same child twice under one parent comes in once", {R("P1", "C1", "2"), R("", "C1", "5")}, true,
         "P1@:0x1,C1@P1:1x2", ""},
        {"quantities below 1 or no number give 1", {R("P1", "C1", "0.5"), R("", "C2", "abc")}, true,
         "P1@:0x1,C1@P1:1x1,C2@P1:1x1", ""},
        {"items named by their model text", {R("P1-spec", "S1-spec", "4")}, true, "P1@:0x1,S1@P1:1x4", ""},
        {"standard times in seconds; defaults for no number and negatives",
         {R("P1", "", "", "T02", "x", "2"), R("", "", "", "铣削", "-1", "-5")}, false, "P1@:0x1",
         "P1:10 T02 Q=2 M=30 U=1 K=1 H=1 S=2,P1:20 T02 Q=1 M=30 U=1 K=1 H=1 S=2"},
        {"the running number starts again on another node",
         {R("P1", "S1", "1", "T02", "1", "1"), R("S1", "", "", "T02", "1", "1"), R("P1", "", "", "T02", "1", "1")}, false,
         "P1@:0x1,S1@P1:1x1", "P1:10 T02 Q=1 M=1 U=1 K=1 H=1 S=2,S1:10 T02 Q=1 M=1 U=1 K=1 H=1 S=2,P1:10 T02 Q=1 M=1 U=1 K=1 H=1 S=2"},
        {"a parent not in the block's tree is skipped", {R("P1", "S1"), R("C2", "C1")}, true, "P1@:0x1,S1@P1:1x1", ""},
    };
    for (const Case& k : cases) {
        // Both tables are emptied before each case, because the expected strings describe
        // everything in them and not just what the case added.
        c().exec(QStringLiteral("DELETE FROM inv_items_Technics"));
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS"));
        // The exact number differs from case to case, so this only shows that the import ran; the
        // strings below check what it made.
        EXPECT_GE(Import(k.rows, k.minutes), 1) << k.what;
        EXPECT_TRUE(shown().isEmpty()) << k.what;
        EXPECT_EQ(nodes(), k.nodes) << k.what;
        EXPECT_EQ(operations(), k.operations) << k.what;
    }
}

TEST_F(EngBomImport, BadNumbersAreMarkedAndTheDefaultsTaken)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(Import({R("P1"), R("", "", "", "T02", "x", "y")}), 1);
    const QString time = QStringLiteral("工序准备时间（分钟）及工艺加工标准时间(秒)必须是数值");
    // One text covers both numbers and is written into K and L alike, whichever of them is wrong.
    // It is a warning: the row still comes in and J gets its done mark.
    EXPECT_EQ(column(10, 2), (QStringList{QString(), time}));
    EXPECT_EQ(column(11, 2), (QStringList{QString(), time}));
    EXPECT_EQ(column(9, 2), (QStringList{Done, Done}));
}

TEST_F(EngBomImport, UnknownItemsOrProcessesAreMarkedAndNothingComesIn)
{
    TARN_REQUIRE_DB();
    // The first row is valid on its own, which shows that one bad row anywhere holds back the
    // whole book. The other four each carry one fault: unknown parent, child, process code and
    // process name.
    EXPECT_EQ(Import({R("P1", "S1", "1", "T01", "1", "1"), R("PX", "C1"), R("", "CX"), R("", "", "", "TX"),
                      R("P1", "", "", "", "", "", "无此工艺")}),
              -1);
    EXPECT_EQ(shown(), QStringList{msg("frmEngBomLondIn", "MSG02")});
    EXPECT_EQ(nodes(), QString());
    EXPECT_EQ(operations(), QString());
    // J takes the parent's fault, K the child's and L the process's. The trailing spaces and
    // commas belong to the texts and are compared too.
    EXPECT_EQ(column(9, 5), (QStringList{QString(), QStringLiteral("父项编码(或规格型号)不存在， "), QString(), QString(), QString()}));
    EXPECT_EQ(column(10, 5), (QStringList{QString(), QString(), QStringLiteral("子项编码(或规格型号)不存在，"), QString(), QString()}));
    EXPECT_EQ(column(11, 5), (QStringList{QString(), QString(), QString(), QStringLiteral("工艺编码不存在 "), QStringLiteral("工艺编码不存在 ")}));
    // A last row of 1 covers the heading alone, so the import refuses although the book holds a
    // valid row.
    EXPECT_EQ(Import({R("P1")}, true, 1), -1);
    EXPECT_EQ(shown(), QStringList{msg("frmEngBomLondIn", "MSG01")});
}

class EngBomImportForm : public EngBomImport {
protected:
    void SetUp() override
    {
        EngBomImport::SetUp();
        if (IsSkipped())
            return;
        // Replaces the opening of a file with a note of its path, so the test can check which file
        // would open without starting another program.
        dm->Media().openFile = [this](const QString& path) { opened << path; };
    }
    QStringList opened;
};

TEST_F(EngBomImportForm, TheDialogImportsAndOpensTheCopyWithTheMarks)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<basedata::TfrmEngBomLondIn> dialog(*dm);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("frmEngBomLondIn"));
    EXPECT_EQ(dialog.edtNum->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog.rbnMinite->isChecked());
    EXPECT_EQ(dialog.rbnMinite->text(), QStringLiteral("分"));
    EXPECT_FALSE(dialog.RichEdit1->toPlainText().isEmpty());
    // Neither a text that is no number nor the heading row alone is accepted as the last row; no
    // file answer has been prepared at this point.
    for (const char* last : {"x", "1"}) {
        dialog.edtNum->setText(QString::fromLatin1(last));
        dialog.BitBtn1->click();
        EXPECT_EQ(shown(), QStringList{msg("frmEngBomLondIn", "MSG01")}) << last;
    }
    const QString book = dir.filePath(QStringLiteral("结构.xlsx"));
    test::WriteBook(book, {R("P1", "", "", "T01", "1", "60"), R("", "S1", "2")});
    op.answerText(book);
    dialog.rbnSecond->setChecked(true);
    // Two data rows below the heading end at row 3.
    dialog.edtNum->setText(QStringLiteral("3"));
    dialog.BitBtn1->click();
    EXPECT_FALSE(dialog.BitBtn1->isEnabled()) << "locked while the run goes";
    // The click returns while the import is still running, so the tables, the copy and the button
    // can be checked only after this wait.
    ASSERT_TRUE(dialog.Run().wait());
    EXPECT_TRUE(dialog.BitBtn1->isEnabled());
    EXPECT_EQ(dialog.Made(), 2);
    EXPECT_EQ(nodes(), QStringLiteral("P1@:0x1,S1@P1:1x2"));
    // With seconds chosen, 60 stays 60: labour 6 / 2 pieces × 60 / 60 s = 3, making 3 / 2 = 1.5,
    // together 4.5.
    EXPECT_EQ(operations(), QStringLiteral("P1:10 T01 Q=60 M=1 U=3 K=1.5 H=5 S=4.5"));
    const QString copy = dir.filePath(QStringLiteral("结构_导入结果.xlsx"));
    EXPECT_EQ(opened, QStringList{copy});
    // The copy is read back from disk to show that it holds the imported cells as well as the
    // marks.
    const sheet::Sheet result = test::ReadBook(copy);
    EXPECT_EQ(result.text(1, 0), QStringLiteral("P1"));
    EXPECT_EQ(result.text(1, 9), Done);
    EXPECT_EQ(result.text(2, 9), Done);
}

TEST_F(EngBomImportForm, TheEngineeringBomOffersTheImportAndAsksFirst)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys104005(true); // edit mode with the edit right
    node(1, 0, 0, P1);
    // This operation belongs to node 99, which is not in the tree; it must still be there after
    // the refusal.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE) VALUES (1, 99, 10, 'T01')"));
    test::OpenedForm<basedata::TfrmBomBase> form(*dm);
    // Drops what opening the form may have shown, so that the question is the one message left to
    // compare.
    op.clear();
    EXPECT_TRUE(form.EXCEL1->isEnabled());
    op.answerConfirm(false);
    form.EXCEL1Click();
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG74")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 1) << "no means nothing is purged";
}

} // namespace
