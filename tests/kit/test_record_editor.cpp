// The kit's record editor over rows of a data object: the grid only shows, the inspector shows
// the row of the grid's cursor and writes through the grid's model, a new row is typed in the
// inspector and saved by the navigator, a refused save keeps it; rows read again are shown
// again; without the edit right the rows can be browsed but not changed.
#include "KitFixture.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RecordEditor.h"
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

// Rules kept in memory: a rule without a text is refused.
class RuleRows final : public ui::DataSetRows {
public:
    RuleRows()
    {
        rules.setColumns({QStringLiteral("ID"), QStringLiteral("RULE_TEXT"), QStringLiteral("CHECK_NUM")});
        for (int id : {1, 2}) {
            const int row = rules.appendRow();
            rules.setValue(row, 0, id);
            rules.setValue(row, 1, QStringLiteral("规则%1").arg(id));
        }
        rules.mergeChangeLog();
        setDataSet(&rules);
    }
    int insertRow() override
    {
        const int row = rules.appendRow();
        rules.setValue(row, 0, rules.rowCount());
        return row;
    }
    bool postRow(int row) override
    {
        if (rules.value(row, 1).toString().isEmpty())
            return false;
        rules.mergeChangeLog();
        ++posts;
        return true;
    }
    bool deleteRow(int row) override
    {
        rules.deleteRow(row);
        rules.mergeChangeLog();
        return true;
    }

    db::DataSet rules;
    int posts = 0;
};

struct RuleEditor {
    RuleEditor()
    {
        model.setDataSet(&rows.rules);
        model.setColumns({ui::GridColumn::text(QStringLiteral("RULE_TEXT"), QStringLiteral("规则")),
                          ui::GridColumn::number(QStringLiteral("CHECK_NUM"), QStringLiteral("检查个数"), false, true)});
        editor = ui::NewRecordEditor(&holder, "GridRules", &model, rows, "NavRules",
                                     {ui::InspectorRow::text(QStringLiteral("RULE_TEXT"), QStringLiteral("规则")),
                                      ui::InspectorRow::integer(QStringLiteral("CHECK_NUM"), QStringLiteral("检查个数")),
                                      ui::InspectorRow::text(QStringLiteral("ID"), QStringLiteral("编号"), true)});
        editor.addTo(new QVBoxLayout(&holder));
        editor.navigator->Reload(0);
    }

    RuleRows rows;
    ui::DataSetModel model;
    QWidget holder;
    ui::RecordEditor editor;
};

TEST(RecordEditor, TheInspectorEditsTheRowOfTheCursor)
{
    RuleEditor r;
    ui::RowInspector& inspector = *r.editor.inspector;
    // The grid only shows.
    EXPECT_FALSE(r.editor.grid->model()->flags(r.editor.grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(inspector.fieldText(QStringLiteral("RULE_TEXT")), QStringLiteral("规则1"));
    r.editor.grid->setCurrentSourceRow(1);
    EXPECT_EQ(inspector.fieldText(QStringLiteral("RULE_TEXT")), QStringLiteral("规则2"));

    // A change typed is the grid's row at once, and saved when the cursor leaves it.
    ASSERT_TRUE(inspector.setFieldText(QStringLiteral("RULE_TEXT"), QStringLiteral("改过")));
    EXPECT_EQ(r.model.index(1, 0).data().toString(), QStringLiteral("改过"));
    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("ID"), QStringLiteral("9"))); // read-only
    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("CHECK_NUM"), QStringLiteral("三"))); // no number
    r.editor.navigator->nbFirst->click();
    EXPECT_EQ(r.rows.posts, 1);
    EXPECT_EQ(inspector.fieldText(QStringLiteral("RULE_TEXT")), QStringLiteral("规则1"));

    // A new row is the inspector's; refused while it has no text, saved with one.
    r.editor.navigator->nbInsert->click();
    ASSERT_EQ(r.rows.rules.rowCount(), 3);
    EXPECT_EQ(inspector.boundRow(), 2);
    EXPECT_EQ(inspector.fieldText(QStringLiteral("RULE_TEXT")), QString());
    EXPECT_FALSE(r.editor.postPending());
    EXPECT_EQ(r.editor.grid->currentSourceRow(), 2);
    ASSERT_TRUE(inspector.setFieldText(QStringLiteral("CHECK_NUM"), QStringLiteral("12")));
    ASSERT_TRUE(inspector.setFieldText(QStringLiteral("RULE_TEXT"), QStringLiteral("新规则")));
    EXPECT_TRUE(r.editor.postPending());
    EXPECT_EQ(r.rows.rules.value(2, QStringLiteral("CHECK_NUM")).toInt(), 12);

    // Delete: the inspector shows the row the cursor comes to; no row, nothing shown.
    r.editor.navigator->Delete();
    EXPECT_EQ(inspector.boundRow(), r.editor.grid->currentSourceRow());
    r.rows.rules.setColumns({QStringLiteral("ID"), QStringLiteral("RULE_TEXT"), QStringLiteral("CHECK_NUM")});
    r.editor.navigator->Reload(0);
    EXPECT_EQ(inspector.boundRow(), -1);
    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("RULE_TEXT"), QStringLiteral("无处可写")));
}

TEST(RecordEditor, WithoutTheEditRightTheRowsAreOnlyBrowsed)
{
    RuleEditor r;
    r.editor.setEditable(false);
    EXPECT_FALSE(r.editor.navigator->isEnabled());
    EXPECT_TRUE(r.editor.inspector->isReadOnly());
    r.editor.grid->setCurrentSourceRow(1);
    EXPECT_EQ(r.editor.inspector->fieldText(QStringLiteral("RULE_TEXT")), QStringLiteral("规则2"));
    EXPECT_FALSE(r.editor.inspector->setFieldText(QStringLiteral("RULE_TEXT"), QStringLiteral("改过")));
    EXPECT_FALSE(r.rows.hasChanges());
}

} // namespace
