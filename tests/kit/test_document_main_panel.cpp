// The document base's main panel above the lines (set once, pages added later stay below it)
// and a table document whose lines condition changes while it is shown (one item's lines at a
// time).
#include "DmTest.h"
#include "ExampleForms.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/GridView.h"
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>

using namespace tarn;

namespace {

// Covers two separate things: where a form's main panel stands in the splitter, and how a table
// document follows a lines condition replaced between loads. The first works on widgets alone,
// while the second drives the data object without a form and checks the result by SQL.
class DocumentMainPanel : public test::KitForms {};

TEST_F(DocumentMainPanel, SitsAboveTheLinesAndThePagesAddedLater)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<example::TfrmExampleInDoc> form(*dm);
    auto* panel = new QLabel(QStringLiteral("周视图"), &form);
    form.setMainPanel(panel);
    // Both labels have the form as parent, so the refused one is freed with the form at the
    // latest.
    form.setMainPanel(new QLabel(QStringLiteral("第二个"), &form)); // only one
    EXPECT_EQ(form.mainPanel(), panel);
    auto* split = qobject_cast<QSplitter*>(panel->parentWidget());
    ASSERT_NE(split, nullptr);
    QWidget* linesPane = form.linesGrid()->parentWidget();
    // Compared as neighbours rather than by fixed index, so whatever else the splitter holds does
    // not matter.
    EXPECT_EQ(split->indexOf(panel) + 1, split->indexOf(linesPane));
    form.addPage(QStringLiteral("图像"), new QLabel(QStringLiteral("图像页")));
    ASSERT_NE(form.pages(), nullptr);
    // The pages now hold the place directly after the panel that the lines had.
    EXPECT_EQ(split->indexOf(panel) + 1, split->indexOf(form.pages()));
    // A child widget counts as visible only once its window is shown.
    form.show();
    EXPECT_TRUE(panel->isVisible());
}

class DocumentLinesCondition : public test::DmTest {};

TEST_F(DocumentLinesCondition, ChangesWhileTheDocumentIsShown)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, CUR_STATE) VALUES (1, 'NEW')"));
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY) "
                            "VALUES (11, 1, 5, 1), (12, 1, 6, 2), (13, 1, 5, 3)"));
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("inv_material_transactions_main");
    t.linesTable = QStringLiteral("inv_material_transactions_Detail");
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    ui::TableDocument doc(c(), t, [](const QString&) { return QVariant(100); });
    doc.load(1);
    EXPECT_EQ(doc.lines().rowCount(), 3);
    doc.setLinesWhere(QStringLiteral("ITEM_ID = ?"), {5});
    doc.load(1);
    ASSERT_EQ(doc.lines().rowCount(), 2);
    // With item 5 alone shown, row 1 is id 13; without the condition it would be id 12.
    doc.lines().setValue(1, QStringLiteral("Trans_QUANTITY"), 7);
    doc.save(); // writes the lines shown only
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail")).toInt(), 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id = 13")).toDouble(), 7);
    // Replaces the earlier condition: were both applied, no line could be of item 5 and item 6 at
    // once and the count would be 0.
    doc.setLinesWhere(QStringLiteral("ITEM_ID = ?"), {6});
    doc.load(1);
    ASSERT_EQ(doc.lines().rowCount(), 1);
    EXPECT_EQ(doc.lines().value(0, QStringLiteral("id")).toInt(), 12);
}

} // namespace
