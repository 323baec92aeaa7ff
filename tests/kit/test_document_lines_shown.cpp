// The lines a table document shows: only those of its condition are read and written back;
// the others stay in their table as they are.
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/ui/DocumentData.h"

using namespace tarn;

namespace {

// Loads one stock document through a table document whose lines carry an extra condition, edits
// one shown line, removes another and saves. Plain SQL on the same connection then checks the
// table itself, so a line the document never showed can be seen to survive the save.
class DocumentLinesShown : public test::DmTest {};

TEST_F(DocumentLinesShown, OnlyTheLinesOfTheConditionAreShownAndSaved)
{
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, CUR_STATE) VALUES (1, 'NEW')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, opState, Trans_QUANTITY) "
                            "VALUES (11, 1, 'A', 'Y', 1), (12, 1, 'B', 'N', 2), (13, 1, 'C', 'Y', 3)"));
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("inv_material_transactions_main");
    t.linesTable = QStringLiteral("inv_material_transactions_Detail");
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.linesWhere = QStringLiteral("opState = ? OR Trans_QUANTITY > ?");
    t.linesValues = {QStringLiteral("Y"), 5};
    int next = 100;
    ui::TableDocument doc(c(), t, [&next](const QString&) { return QVariant(++next); });
    doc.load(1);
    ASSERT_EQ(doc.lines().rowCount(), 2); // the OR stays inside its brackets
    EXPECT_EQ(doc.lines().value(0, QStringLiteral("ITEM_CODE")).toString(), "A");
    EXPECT_EQ(doc.lines().value(1, QStringLiteral("ITEM_CODE")).toString(), "C");
    doc.lines().setValue(0, QStringLiteral("Trans_QUANTITY"), 9);
    // Row 1 counts among the lines shown, so this is id 13, not id 12.
    doc.removeLine(1);
    doc.save();
    // Three lines less the removed 13 leaves 11 and 12.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = 1")).toInt(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = 12")).toDouble(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = 11")).toDouble(), 9);
}

} // namespace
