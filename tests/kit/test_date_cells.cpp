// Date cells of the grids, on both databases: the editor is the one of the column's declared
// kind, a line of text whatever type the database gave the value (SQLite a text, PostgreSQL a
// date-time); what is typed is read as a day and time or refused, and what is stored is the
// one form the period queries compare.
#include "KitFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include <QLineEdit>
#include <memory>

using namespace tarn;

namespace {

class DateCells : public test::KitEditing {
protected:
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, DateCanbeUsedTo) "
                                "VALUES (1, 1, 'M-1', ?), (2, 1, 'M-2', NULL)"),
                 {QDateTime(QDate(2026, 12, 1), QTime(8, 0))});
    }
    // Types a text into a cell through the grid's own editor, as the operator does.
    static void type(QAbstractItemView& view, const QModelIndex& cell, const QString& text)
    {
        QAbstractItemDelegate* delegate = view.itemDelegate();
        std::unique_ptr<QWidget> editor(delegate->createEditor(view.viewport(), {}, cell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr) << "a date cell is typed into as text";
        delegate->setEditorData(line, cell);
        line->setText(text);
        delegate->setModelData(line, const_cast<QAbstractItemModel*>(cell.model()), cell);
    }
    QString storedText(int id)
    {
        return c().scalar(QStringLiteral("SELECT DateCanbeUsedTo FROM inv_material_transactions_Detail WHERE id = ?"), {id})
            .toString();
    }
    // Whether the line falls in the day by a comparison with bound times, as the period
    // queries ask.
    bool inDay(int id, const QDate& day)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE id = ? AND "
                                         "DateCanbeUsedTo >= ? AND DateCanbeUsedTo < ?"),
                          {id, day.startOfDay(), day.addDays(1).startOfDay()})
                   .toInt()
               == 1;
    }
};

// A data set's grid: the editor of a date column is a line of text, the typed text is read or
// refused (said, the old value kept), and a required date takes no blank.
TEST_F(DateCells, ATypedDayAndTimeIsReadOrRefusedWhateverTheDatabaseReturned)
{
    TARN_REQUIRE_DB();
    db::DataSet rows;
    rows.load(c(), QStringLiteral("SELECT id, DateCanbeUsedTo FROM inv_material_transactions_Detail ORDER BY id"));
    ASSERT_EQ(rows.rowCount(), 2);
    for (const bool required : {false, true}) {
        SCOPED_TRACE(required ? "required" : "may be blank");
        ui::GridColumn column = ui::GridColumn::dateTime(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期"));
        column.editable = true;
        column.required = required;
        ui::DataSetModel model;
        model.setColumns({column});
        model.setDataSet(&rows);
        ui::GridView view;
        view.setMessenger(ui::ValueMessenger::of(FormContextOf(*dm)));
        view.setSourceModel(&model);
        const QModelIndex cell = model.index(0, 0);
        rows.setValue(0, 1, QStringLiteral("2026-12-01 08:00:00"));   // as SQLite returns it

        const struct {
            const char* typed;
            QDateTime stored;   // invalid: refused, or blank
            ui::ValueRefusal refusal;
        } cases[] = {
            {"2026/12/1 6:30", QDateTime(QDate(2026, 12, 1), QTime(6, 30)), ui::ValueRefusal::None},
            {"abc", {}, ui::ValueRefusal::NotADate},
            {"2026-12-16 09:45", QDateTime(QDate(2026, 12, 16), QTime(9, 45)), ui::ValueRefusal::None},
            {"2026/12/16 9:45", QDateTime(QDate(2026, 12, 16), QTime(9, 45)), ui::ValueRefusal::None},
            {"2026.12.16", QDateTime(QDate(2026, 12, 16), QTime(0, 0)), ui::ValueRefusal::None},
            {"2026-02-30 08:00", {}, ui::ValueRefusal::NotADate},
            {"2026-12-16 24:00", {}, ui::ValueRefusal::NotADate},
            {"16/12/2026", {}, ui::ValueRefusal::NotADate},
            {"  ", {}, required ? ui::ValueRefusal::Blank : ui::ValueRefusal::None},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.typed);
            const QVariant before = rows.value(0, 1);
            op.clear();
            type(view, cell, QString::fromUtf8(k.typed));
            if (k.refusal != ui::ValueRefusal::None) {
                EXPECT_EQ(rows.value(0, 1), before);
                const QString key = k.refusal == ui::ValueRefusal::Blank ? QStringLiteral("MSG15") : QStringLiteral("MSG14");
                EXPECT_EQ(op.texts(), QStringList{QStringLiteral("有效期：") + msg(QStringLiteral("FormKit"), key)});
                continue;
            }
            EXPECT_TRUE(op.texts().isEmpty());
            if (k.stored.isValid()) {
                EXPECT_EQ(rows.value(0, 1).typeId(), QMetaType::QDateTime);
                EXPECT_EQ(rows.value(0, 1).toDateTime(), k.stored);
                // The editor opens on the value as the cell shows it.
                std::unique_ptr<QWidget> editor(view.itemDelegate()->createEditor(view.viewport(), {}, cell));
                view.itemDelegate()->setEditorData(editor.get(), cell);
                EXPECT_EQ(qobject_cast<QLineEdit*>(editor.get())->text(), k.stored.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            } else {
                EXPECT_TRUE(rows.value(0, 1).isNull());
            }
        }
    }
}

// A list's date column, held and saved: stored in the form the queries compare, so that a
// time typed as "2026/12/1 6:30" falls in its day; a text column over a date column becomes a
// date column by the table's facts.
TEST_F(DateCells, ADateTypedInAListIsStoredAsTheQueriesCompareIt)
{
    TARN_REQUIRE_DB();
    ui::TableListEdits edits(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
    ui::EditableGrid grid(FormContextOf(*dm), QStringLiteral("gridLines"));
    grid.setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料")),
                     ui::GridColumn::text(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期"))});
    grid.setEdits(&edits);
    grid.setEditable(QStringLiteral("DateCanbeUsedTo"));
    ASSERT_TRUE(grid.setQuery(QStringLiteral("SELECT id, ITEM_CODE, DateCanbeUsedTo FROM inv_material_transactions_Detail"), {},
                              QStringLiteral("id")));
    ui::ListRowsModel* rows = grid.rows();
    const int column = rows->columnOf(QStringLiteral("DateCanbeUsedTo"));
    EXPECT_EQ(rows->columns().at(column).kind, ui::GridColumn::Kind::DateTime);
    type(*grid.grid(), rows->index(rows->rowOfKey(2), column), QStringLiteral("2026/12/1 6:30"));
    type(*grid.grid(), rows->index(rows->rowOfKey(1), column), QStringLiteral("abc"));
    ASSERT_TRUE(grid.save());
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DateCanbeUsedTo FROM inv_material_transactions_Detail WHERE id = 1"))),
              QDateTime(QDate(2026, 12, 1), QTime(8, 0)));   // "abc" refused
    EXPECT_TRUE(inDay(1, QDate(2026, 12, 1)));
    EXPECT_TRUE(inDay(2, QDate(2026, 12, 1)));
    EXPECT_FALSE(inDay(2, QDate(2026, 11, 30)));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT DateCanbeUsedTo FROM inv_material_transactions_Detail WHERE id = 2"))),
              QDateTime(QDate(2026, 12, 1), QTime(6, 30)));
    if (test::CurrentKind() == db::Kind::SQLite) {
        EXPECT_EQ(storedText(2), QStringLiteral("2026-12-01 06:30:00"));
    }
}

} // namespace
