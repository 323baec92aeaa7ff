// Receipt lines read from workbook rows, and the move of a location's content (refused by a
// target that holds another item, also as an open lot or filled meanwhile), on both databases.
#include "InventoryFixture.h"
#include "inventory/LocationMove.h"
#include "inventory/OtherStockDocs.h"
#include "platform/db/Query.h"
#include "shared/StockDocs.h"

using namespace tarn;
using inventory::LocationMove;
using inventory::OtherStockIn;

namespace {

// Sets up items M1 (id 1) and M2 (id 2) and feeds lists of strings to the import in place of a
// workbook, so each test can spell out its rows as data.
class StockImportTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("M1"), 2.5);
        item(2, QStringLiteral("M2"), 1);
    }
    int import(OtherStockIn& doc, const QList<QStringList>& rows, int lastRow, basedata::ImportCells& marks)
    {
        // Cells outside the given rows read as empty text, as in a sheet with short rows. The
        // lambda holds the rows by reference, which is enough because the import has finished with
        // it when this returns.
        return doc.ImportRows([&rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); },
                              lastRow, marks);
    }
    static QStringList row(const QString& code, const QString& price, const QString& qty, const QString& mark = {})
    {
        // Fixes the column layout the import reads: code in column 0, price in 5, quantity in 6
        // and the imported mark in 7, counted from 0.
        return {code, QString(), QString(), QString(), QString(), price, qty, mark};
    }
};

TEST_F(StockImportTest, RowsTwoToNBecomeLinesAndAreMarked)
{
    OtherStockIn doc(*dm);
    doc.Start();
    // Each row covers one case: the heading, a code with blanks and in lower case, a row already
    // marked, a quantity of 0, an empty row, a plain good row, and one past the end. Only the
    // second and sixth become lines.
    const QList<QStringList> rows = {row(QStringLiteral("编码"), QStringLiteral("单价"), QStringLiteral("数量")),
                                     row(QStringLiteral(" m1 "), QStringLiteral("1.5"), QStringLiteral("4")),
                                     row(QStringLiteral("M2"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("已导入")),
                                     row(QStringLiteral("M2"), QStringLiteral("2"), QStringLiteral("0")),
                                     row(QString(), QString(), QString()),
                                     row(QStringLiteral("M2"), QStringLiteral("3"), QStringLiteral("5")),
                                     row(QStringLiteral("M1"), QStringLiteral("9"), QStringLiteral("9"))};
    basedata::ImportCells marks;
    EXPECT_EQ(import(doc, rows, 6, marks), 2); // the row after n is not read
    ASSERT_EQ(doc.lines().rowCount(), 2);
    // The cell read " m1 ", so the code was trimmed and matched regardless of case, and the line
    // carries the item's own spelling.
    EXPECT_EQ(CellText(doc.lines(), 0, "ITEM_CODE"), QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(CellNum(doc.lines(), 0, "Trans_QUANTITY"), 4);
    EXPECT_DOUBLE_EQ(CellNum(doc.lines(), 0, "Price_of_Unit"), 1.5);
    EXPECT_DOUBLE_EQ(CellNum(doc.lines(), 0, "Price_Of_Unit_INV_Notax"), 1.5);
    EXPECT_EQ(CellText(doc.lines(), 1, "ITEM_CODE"), QStringLiteral("M2"));
    // Marks are keyed by row and column from 0. The row that already carried the mark gets no new
    // one, and neither do the skipped rows.
    EXPECT_EQ(marks, (basedata::ImportCells{{{1, 7}, QStringLiteral("已导入")}, {{5, 7}, QStringLiteral("已导入")}}));
}

// More rows than one block of line keys, of items read once each: every line has its own key
// and the columns a line of its item chosen by hand gets.
TEST_F(StockImportTest, ManyRowsOfFewItemsFillEachLineAsChoosingTheItemDoes)
{
    // M1 came in on L1 before: its lines are proposed there.
    location(QStringLiteral("L1"), 1, 5);
    lot(1, QStringLiteral("L1"), 5);
    OtherStockIn doc(*dm);
    doc.Start();
    QList<QStringList> rows = {row(QStringLiteral("编码"), QStringLiteral("单价"), QStringLiteral("数量"))};
    // Every third row is M2, starting with the first, which gives 14 of M2 and 26 of M1.
    // Quantities run from 1 to 40, so a line that landed in the wrong place would show.
    for (int i = 0; i < 40; ++i)
        rows << row(i % 3 == 0 ? QStringLiteral("M2") : QStringLiteral("m1"), QStringLiteral("1"), QString::number(i + 1));
    basedata::ImportCells marks;
    // The last row is counted from 1 and includes the heading: 41 rows give 40 lines.
    ASSERT_EQ(import(doc, rows, int(rows.size()), marks), 40);
    OtherStockIn byHand(*dm);
    byHand.Start();
    QSet<int> keys;
    for (int r = 0; r < 40; ++r) {
        const int itemId = r % 3 == 0 ? 2 : 1;
        // Builds the same line through SetItem on a second document and uses it as the expected
        // result, so the import is held to whatever choosing an item by hand fills in.
        const int h = byHand.appendLine();
        ASSERT_TRUE(byHand.SetItem(h, itemId));
        for (const char* column : {"ITEM_ID", "ITEM_CODE", "ITEM_NAME", "UNIT_OF_ISSUE", "WAREHOUSE_CODE", "WAREHOUSE_AREA_CODE",
                                   "ItemClass", "WAREHOUSE_AREA_LOCATION_CODE"})
            EXPECT_EQ(CellText(doc.lines(), r, column), CellText(byHand.lines(), h, column)) << r << ' ' << column;
        EXPECT_DOUBLE_EQ(CellNum(doc.lines(), r, "Trans_QUANTITY"), r + 1);
        const int key = doc.lines().value(r, QStringLiteral("id")).toInt();
        EXPECT_GT(key, 0);
        // The lot code is the line's own key written as text, so it must follow the key of the
        // same line.
        EXPECT_EQ(CellText(doc.lines(), r, "locLotCode"), QString::number(key));
        keys.insert(key);
    }
    // The set drops duplicates, so a key handed out twice would leave fewer than 40.
    EXPECT_EQ(keys.size(), 40);
}

TEST_F(StockImportTest, ABadRowStopsTheImportBeforeAnyLine)
{
    // Each bad row is the third of its sheet, with the text expected for it. A price that is not a
    // number is reported like a blank one.
    const struct { const char* why; QStringList bad; const char* key; } cases[] = {
        {"blank price", row(QStringLiteral("M1"), QString(), QStringLiteral("1")), "MSG25"},
        {"quantity without code", row(QString(), QStringLiteral("1"), QStringLiteral("1")), "MSG26"},
        {"not a number", row(QStringLiteral("M1"), QStringLiteral("abc"), QStringLiteral("1")), "MSG25"},
        {"unknown item", row(QStringLiteral("NOPE"), QStringLiteral("1"), QStringLiteral("1")), "MSG27"},
    };
    for (const auto& k : cases) {
        OtherStockIn doc(*dm);
        doc.Start();
        // Messages from the previous case are cleared, because the full list of texts is compared
        // below.
        op.clear();
        basedata::ImportCells marks;
        const QList<QStringList> rows = {row(QStringLiteral("编码"), QString(), QString()),
                                         row(QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("2")), k.bad};
        EXPECT_EQ(import(doc, rows, 3, marks), -1) << k.why;
        EXPECT_EQ(doc.lines().rowCount(), 0) << k.why;
        EXPECT_TRUE(marks.empty());
        // The row number shown counts from 1 with the heading included: the bad row has index 2
        // and is reported as 3.
        EXPECT_EQ(op.texts(), (QStringList{msg(QStringLiteral("frmInv_InputRec"), QString::fromLatin1(k.key)),
                                           QStringLiteral("EXCEL 问题行号:3")}))
            << k.why;
    }
}

// Starts with S1 holding 8 of M1, 3 of them recorded as degraded, and T1 in the other warehouse.
// T1 still names M2 but holds nothing, so a successful move there also shows that a leftover item
// id does not block an empty target.
class LocationMoveTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("M1"), 1);
        item(2, QStringLiteral("M2"), 1);
        location(QStringLiteral("S1"), 1, 8, 3);
        location(QStringLiteral("T1"), 2, 0, 0, 2);
    }
    // A move of S1 as listed to the target.
    LocationMove::Result move(const QString& target)
    {
        LocationMove m(*dm);
        const db::DataSet sources = m.SourceLocations(1);
        // Exactly one source is expected, and row 0 is taken as S1. T4 also holds M1 in a later
        // test, yet it must not show up in this list.
        EXPECT_EQ(sources.rowCount(), 1);
        m.SetSource(QStringLiteral("W1"), QStringLiteral("A"), sources, 0);
        m.SetTarget(QStringLiteral("W2"), QStringLiteral("B"), target);
        return m.Complete();
    }
    // The refusal of a target that holds another item.
    QString heldBy(const QString& target, const QString& holder)
    {
        // Passing the three values in one arg call fills the placeholders together, so a percent
        // sign inside a value cannot be taken for a placeholder.
        return msg(QStringLiteral("dmUpdata"), QStringLiteral("err027")).arg(QStringLiteral("M1 (S1)"), target, holder);
    }
    // Every row a move writes, to see that a refused one wrote nothing.
    QStringList footprint()
    {
        QStringList rows;
        for (const char* sql : {"SELECT CODE, ITEM_ID, current_Number, DegreeQty, Source_doc_lineID FROM inv_warehouse_LOCATION",
                                "SELECT id, WAREHOUSE_AREA_LOCATION_CODE, Qty_LotCanUse FROM inv_material_transactions_Detail",
                                "SELECT COUNT(*) FROM inv_warehouse_LOCATION_MOVE"}) {
            // Sorting by the first column keeps the row order stable, so two footprints can be
            // compared as plain lists.
            db::Query q = c().query(QString::fromLatin1(sql) + QStringLiteral(" ORDER BY 1"));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.columnCount(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(QLatin1Char('/'));
            }
        }
        return rows;
    }
};

TEST_F(LocationMoveTest, TheContentWithItsDegradedPartAndOpenLotsGoesToTheTarget)
{
    const int a = lot(1, QStringLiteral("S1"), 5);
    // A lot with nothing left to use is closed. It must stay recorded at S1 while the open one
    // follows the goods.
    const int closed = lot(1, QStringLiteral("S1"), 0);
    EXPECT_EQ(move(QStringLiteral("T1")), LocationMove::Result::Moved);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("S1")), 0);
    // The emptied source keeps its item id; only its quantities drop to 0.
    EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'S1'")), 1);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("T1")), 8);
    // The degraded quantity travels with the goods: 3 at T1 and 0 left at S1.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT DegreeQty FROM inv_warehouse_LOCATION WHERE CODE = 'T1'")), 3);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT DegreeQty FROM inv_warehouse_LOCATION WHERE CODE = 'S1'")), 0);
    // T1 named item 2 before the move and must now name item 1.
    EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'T1'")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail WHERE id = ?"), {a}),
              QStringLiteral("T1"));
    EXPECT_EQ(text(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail WHERE id = ?"),
                   {closed}),
              QStringLiteral("S1"));
    // Joins the logged source and target into one text, so a swapped warehouse, area or location
    // shows up in a single comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT SourceLoc_CODE || '>' || TargetWH_CODE || TargetAE_CODE || TargetLoc_CODE FROM "
                                  "inv_warehouse_LOCATION_MOVE")),
              QStringLiteral("S1>W2BT1"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MOVE_Number FROM inv_warehouse_LOCATION_MOVE")), 8);
}

TEST_F(LocationMoveTest, RefusedMovesChangeNothing)
{
    location(QStringLiteral("T2"), 2, 1, 0, 2); // holds goods
    location(QStringLiteral("T3"), 2, 0, 0, 2);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = 2 WHERE CODE = 'T3'")); // incoming M2
    {
        LocationMove m(*dm);
        const db::DataSet sources = m.SourceLocations(1);
        m.SetSource(QStringLiteral("W1"), QStringLiteral("A"), sources, 0);
        // 9 is more than the 8 at S1, so the call is answered with a message and the quantity
        // keeps its earlier value.
        m.SetQuantity(9);
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_MoveOp"), QStringLiteral("MSG08")));
        EXPECT_DOUBLE_EQ(m.Quantity(), 8);
        // With a quantity of 0 and a valid target, completing the move is what gets refused.
        m.SetQuantity(0);
        m.SetTarget(QStringLiteral("W2"), QStringLiteral("B"), QStringLiteral("T1"));
        EXPECT_EQ(m.Complete(), LocationMove::Result::Refused);
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_MoveOp"), QStringLiteral("MSG10")));
    }
    EXPECT_EQ(move(QStringLiteral("T2")), LocationMove::Result::Refused);
    EXPECT_EQ(op.lastText(), heldBy(QStringLiteral("T2"), QStringLiteral("M2 物料M2")));
    // T3 holds nothing yet, but goods of M2 are on their way to it, and that is enough to count as
    // held by another item.
    EXPECT_EQ(move(QStringLiteral("T3")), LocationMove::Result::Refused);
    EXPECT_EQ(op.lastText(), heldBy(QStringLiteral("T3"), QStringLiteral("M2 物料M2")));
    location(QStringLiteral("T4"), 1, 2, 0, 2); // holds goods of the moved item: not empty
    EXPECT_EQ(move(QStringLiteral("T4")), LocationMove::Result::Refused);
    // A target holding the same item gets a different text from one holding another item.
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_MoveOp"), QStringLiteral("MSG12")));
    {
        // The source changed after it was listed.
        LocationMove m(*dm);
        const db::DataSet sources = m.SourceLocations(1);
        m.SetSource(QStringLiteral("W1"), QStringLiteral("A"), sources, 0);
        m.SetTarget(QStringLiteral("W2"), QStringLiteral("B"), QStringLiteral("T1"));
        // The listed row still says 8 while the table now says 6, so completing must notice the
        // difference and refuse instead of moving a stale quantity.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 6 WHERE CODE = 'S1'"));
        EXPECT_EQ(m.Complete(), LocationMove::Result::Refused);
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmInv_MoveOp"), QStringLiteral("MSG11")));
    }
    // The 6 comes from the direct update above, not from any move.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("S1")), 6);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("T1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION_MOVE")), 0);
}

// A target at 0 that still holds an open lot of another item is not empty, and a target that
// another client fills after it was chosen refuses the goods in the move's own statement.
TEST_F(LocationMoveTest, ATargetWithAnotherItemsOpenLotOrFilledMeanwhileIsRefused)
{
    // Gives the source an open lot too, so a move that was refused only after moving lots would
    // show in the footprint.
    lot(1, QStringLiteral("S1"), 8);
    location(QStringLiteral("T2"), 2, 0, 0, 2);
    lot(2, QStringLiteral("T2"), 5);
    // Taken once the setup is complete, so any difference afterwards is the work of the refused
    // move.
    const QStringList before = footprint();
    EXPECT_EQ(move(QStringLiteral("T2")), LocationMove::Result::Refused);
    EXPECT_EQ(op.lastText(), heldBy(QStringLiteral("T2"), QStringLiteral("M2 物料M2")));
    EXPECT_EQ(footprint(), before);
    // The refused move must also have ended its transaction, or later work on this connection
    // would run inside it.
    EXPECT_EQ(c().transactionDepth(), 0);

    LocationMove m(*dm);
    const db::DataSet sources = m.SourceLocations(1);
    m.SetSource(QStringLiteral("W1"), QStringLiteral("A"), sources, 0);
    // T1 is still empty when it is chosen, so nothing known at this point speaks against it.
    m.SetTarget(QStringLiteral("W2"), QStringLiteral("B"), QStringLiteral("T1"));
    {
        // A second data module with its own operator and its own connection plays the other
        // client. It puts 3 of M2 on T1, and the return value 0 means the goods were accepted.
        test::ScriptedOperator otherOp;
        TdmUpdata other(otherOp, programDir());
        other.AttachConnection(db->connect());
        ASSERT_EQ(other.PutItemOnLocation(QStringLiteral("T1"), 2, QStringLiteral("1"), QStringLiteral("PCS"), 3), 0);
    }
    // Taken after the other client's goods arrived, so its 3 pieces belong to the state that must
    // stay unchanged.
    const QStringList filled = footprint();
    EXPECT_EQ(m.Complete(), LocationMove::Result::Refused);
    EXPECT_EQ(op.lastText(), heldBy(QStringLiteral("T1"), QStringLiteral("M2 物料M2")));
    EXPECT_EQ(footprint(), filled);
    // The other client's 3 remain at T1 and the source keeps its 8: the refused move neither
    // overwrote the target nor emptied the source.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("T1")), 3);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("S1")), 8);
}

} // namespace
