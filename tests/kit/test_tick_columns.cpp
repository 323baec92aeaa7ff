// Tick columns whose box stores values of the column's own ('NEW' ticked, '8' not), in a
// grid over a data set and in a list whose ticks are written at once or all together.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include <QToolButton>

using namespace tarn;

namespace {

// Shared by the model test and the form below, so both work with the same pair: a ticked box
// stands for 'NEW', an unticked one for '8'.
const ui::GridColumn NewTick =
    ui::GridColumn::tick(QStringLiteral("CUR_STATE"), QStringLiteral("选择"), QStringLiteral("NEW"), QStringLiteral("8"), true);

// Works on the model and an in-memory data set alone, so it needs no database: first how stored
// values show as boxes, then what a changed box stores.
TEST(TickColumns, TheBoxShowsAndStoresTheColumnsOwnValues)
{
    db::DataSet rows;
    rows.setColumns({QStringLiteral("CUR_STATE")});
    // The exact ticked value, the same in lower case with spaces around it, the unticked value, a
    // plain flag's 'Y', and null. Only the first two show ticked: case and outer spaces don't
    // count, and whatever is not 'NEW' is shown unticked, not just '8'.
    const QVariantList stored = {QStringLiteral("NEW"), QStringLiteral(" new "), QStringLiteral("8"), QStringLiteral("Y"), QVariant()};
    for (const QVariant& v : stored)
        rows.setValue(rows.appendRow(), 0, v);
    ui::DataSetModel model;
    model.setColumns({NewTick});
    model.setDataSet(&rows);
    const QList<int> shown = {Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked};
    for (int row = 0; row < rows.rowCount(); ++row)
        EXPECT_EQ(model.data(model.index(row, 0), Qt::CheckStateRole).toInt(), shown.at(row)) << row;

    // Both directions on rows that start the other way: row 2 goes from '8' to 'NEW', row 0 from
    // 'NEW' to '8'.
    ASSERT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(rows.value(2, 0).toString(), QStringLiteral("NEW"));
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(rows.value(0, 0).toString(), QStringLiteral("8"));
    // A plain flag keeps 'Y' / 'N'.
    const ui::GridColumn flag = ui::GridColumn::flag(QStringLiteral("F"), QString());
    EXPECT_TRUE(flag.isTicked(QStringLiteral("y")));
    EXPECT_EQ(flag.tickValue(false), QStringLiteral("N"));
}

// The example's stock-in documents, ticked while their state is 'NEW'.
class NewDocTicks : public ui::ListForm {
public:
    // Columns, query, edits and tick column are all set before runQuery(), so the form opens with
    // its rows already read; a test must insert its documents before it builds the form.
    explicit NewDocTicks(TdmUpdata& dm, ui::ListEdits* edits = nullptr) : ui::ListForm(FormContextOf(dm))
    {
        setColumns({NewTick, ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
        // ID is selected without being a column of the grid: it is the key by which rowOfKey()
        // finds a document and a write names its row.
        setListQuery(QStringLiteral("SELECT ID, CUR_STATE, INV_DOC_CODE FROM inv_material_transactions_main"), {},
                     QStringLiteral("ID"));
        // A test may pass its own edits, which stay the test's; without them the form's member is
        // used, already constructed when this body runs.
        setEdits(edits ? edits : &edits_);
        setTickColumn(QStringLiteral("CUR_STATE"));
        runQuery();
    }
    QToolButton* button(const char* name) const { return findChild<QToolButton*>(QLatin1String(name)); }

private:
    ui::TableListEdits edits_{QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID")};
};

class TickList : public test::KitEditing {
protected:
    // Reads the table itself, not the form's rows, so a tick that only changed the screen would
    // not pass. Each row gives "ID/state", as "1/NEW", in the order of ID; the state is trimmed so
    // padding makes no difference.
    QStringList States()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT ID, CUR_STATE FROM inv_material_transactions_main ORDER BY ID"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString().trimmed();
        return out;
    }
};

TEST_F(TickList, ATickWritesTheColumnsValuesAtOnceAndForEveryRow)
{
    TARN_REQUIRE_DB();
    // Document 1 starts ticked and 2 and 3 unticked, which leaves one to untick, one to tick and
    // one that the single ticks must not touch.
    for (int doc = 1; doc <= 3; ++doc)
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                                "CUR_STATE) VALUES (?, 'I', 'OTHER', ?, ?)"),
                 {doc, QStringLiteral("IN24060%1").arg(doc), doc == 1 ? QStringLiteral("NEW") : QStringLiteral("8")});
    test::OpenedForm<NewDocTicks> list(*dm);
    ASSERT_EQ(list.rowCount(), 3);
    QAbstractItemModel* shown = list.grid()->model();
    // Goes through the grid's own model, as a click on the box would, so the list's row is first
    // turned into the grid's row. boxOf reads the list's rows directly and needs no such step.
    const auto tick = [&](int doc, Qt::CheckState state) {
        return shown->setData(shown->index(list.grid()->viewRow(list.rowOfKey(doc)), 0), state, Qt::CheckStateRole);
    };
    const auto boxOf = [&](int doc) { return list.listRows()->data(list.listRows()->index(list.rowOfKey(doc), 0), Qt::CheckStateRole); };
    EXPECT_EQ(boxOf(1).toInt(), int(Qt::Checked));
    EXPECT_EQ(boxOf(2).toInt(), int(Qt::Unchecked));

    // Nothing is saved between the ticks and States(): each setData() has written its row by the
    // time it returns.
    ASSERT_TRUE(tick(1, Qt::Unchecked));
    ASSERT_TRUE(tick(2, Qt::Checked));
    EXPECT_EQ(States(), (QStringList{QStringLiteral("1/8"), QStringLiteral("2/NEW"), QStringLiteral("3/8")}));
    EXPECT_EQ(boxOf(2).toInt(), int(Qt::Checked));

    // The states are mixed here (8, NEW, 8), so the button has to bring ticked and unticked rows
    // alike to one value.
    list.button("btnTickAll")->click();
    EXPECT_EQ(States(), (QStringList{QStringLiteral("1/NEW"), QStringLiteral("2/NEW"), QStringLiteral("3/NEW")}));
    list.button("btnUntickAll")->click();
    EXPECT_EQ(States(), (QStringList{QStringLiteral("1/8"), QStringLiteral("2/8"), QStringLiteral("3/8")}));
    EXPECT_TRUE(op.shown().empty());
}

// Writes of one row at a time only: 全选 is refused with a word and writes nothing.
class OneRowAtATime : public ui::ListEdits {
public:
    QString table() const override { return QStringLiteral("inv_material_transactions_main"); }
    // Borrows the table's ordinary write for a single row. The write of every row is left as the
    // base class has it, and that is what makes the form refuse.
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override
    {
        ui::TableListEdits(table(), QStringLiteral("ID")).writeValue(conn, key, field, value);
    }
};

TEST_F(TickList, EditsWithoutAWriteOfEveryRowRefuseTheTickOfAll)
{
    TARN_REQUIRE_DB();
    for (int doc = 1; doc <= 2; ++doc)
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, INV_DOC_CODE, "
                                "CUR_STATE) VALUES (?, 'I', 'OTHER', ?, '8')"),
                 {doc, QStringLiteral("IN24060%1").arg(doc)});
    // Declared before the form, so it is destroyed after it.
    OneRowAtATime edits;
    test::OpenedForm<NewDocTicks> list(*dm, &edits);
    list.button("btnTickAll")->click();
    EXPECT_EQ(States(), (QStringList{QStringLiteral("1/8"), QStringLiteral("2/8")}));
    // Exactly one message, and it names the field that could not be written for all rows.
    ASSERT_EQ(op.shown().size(), size_t(1));
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("CUR_STATE"))) << op.lastText().toStdString();
}

} // namespace
