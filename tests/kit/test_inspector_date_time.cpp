// Day-and-time rows of the row inspector, on both databases: a shown-only row takes no typing and
// writes nothing; a typed one reads the text as the grid's date cells do (refused with its word,
// the old time shown again), shows a stored time in the one form whatever type the database gave
// it, and stores what it read in the form the period queries compare; a stored value left
// untouched is not read.
#include "KitFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace tarn;

namespace {

class InspectorDateTime : public test::KitEditing {
protected:
    // A document header: its creation time shown only, its last change typed.
    void SetUp() override
    {
        KitEditing::SetUp();
        if (IsSkipped())
            return;
        const QDateTime made(QDate(2026, 11, 30), QTime(17, 0));
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, CREATION_DATE, LAST_UPDATE_DATE) "
                                "VALUES (1, 'IN261201', ?, ?)"),
                 {made, made.addSecs(15 * 3600)});
        rows.load(c(), QStringLiteral("SELECT ID, CREATION_DATE, LAST_UPDATE_DATE FROM inv_material_transactions_main"));
        inspector.setRows({ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单时间")),
                           ui::InspectorRow::editableDateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改时间"))});
        inspector.setMessenger(ui::ValueMessenger::of(FormContextOf(*dm)));
        inspector.bind(&rows, 0);
        inspector.setVisible(true);
        QObject::connect(&inspector, &ui::RowInspector::edited, [this] { ++edits; });
    }
    QLineEdit* edit(const char* field) { return qobject_cast<QLineEdit*>(inspector.editor(QString::fromLatin1(field))); }
    // Typed as the operator types: the old text replaced, then Enter.
    void type(const QString& text)
    {
        QLineEdit* e = edit("LAST_UPDATE_DATE");
        e->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(e, &enter);
    }
    db::DataSet rows;
    ui::RowInspector inspector;
    int edits = 0;
};

TEST_F(InspectorDateTime, ATypedDayAndTimeIsReadOrRefusedAsTheGridCellsDo)
{
    TARN_REQUIRE_DB();
    ASSERT_NE(edit("LAST_UPDATE_DATE"), nullptr);
    EXPECT_TRUE(edit("CREATION_DATE")->isReadOnly()) << "a shown-only row";
    EXPECT_FALSE(edit("LAST_UPDATE_DATE")->isReadOnly());
    EXPECT_FALSE(inspector.setFieldText(QStringLiteral("CREATION_DATE"), QStringLiteral("2026-12-01")));
    // The stored time in the one form, whether the database gave a text (SQLite) or a date-time;
    // typed again as shown, it is no change.
    for (const QVariant& stored : {QVariant(QStringLiteral("2026-12-01 08:00:00")), QVariant(QDateTime(QDate(2026, 12, 1), QTime(8, 0)))}) {
        rows.setValue(0, 2, stored);
        rows.mergeChangeLog();
        inspector.refresh();
        EXPECT_EQ(edit("LAST_UPDATE_DATE")->text(), QStringLiteral("2026-12-01 08:00:00"));
        type(edit("LAST_UPDATE_DATE")->text());
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(rows.value(0, 2), stored);
    }

    const struct {
        const char* typed;
        QDateTime stored; // invalid: refused, or blank
        bool refused;
    } cases[] = {
        {"2026/12/1 6:30", QDateTime(QDate(2026, 12, 1), QTime(6, 30)), false},
        {"abc", {}, true},
        {"2026-12-16 09:45", QDateTime(QDate(2026, 12, 16), QTime(9, 45)), false},
        {"2026.12.16", QDateTime(QDate(2026, 12, 16), QTime(0, 0)), false},
        {"2026-02-30 08:00", {}, true},
        {"2026-12-16 24:00", {}, true},
        {"16/12/2026", {}, true},
        {"  ", {}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const QVariant before = rows.value(0, 2);
        const QString shownBefore = edit("LAST_UPDATE_DATE")->text();
        op.clear();
        type(QString::fromUtf8(k.typed));
        if (k.refused) {
            EXPECT_EQ(rows.value(0, 2), before);
            EXPECT_EQ(edit("LAST_UPDATE_DATE")->text(), shownBefore) << "the old time shown again";
            EXPECT_EQ(op.texts(), QStringList{QStringLiteral("修改时间：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG14"))});
            continue;
        }
        EXPECT_TRUE(op.texts().isEmpty());
        if (k.stored.isValid()) {
            EXPECT_EQ(rows.value(0, 2).typeId(), QMetaType::QDateTime);
            EXPECT_EQ(rows.value(0, 2).toDateTime(), k.stored);
            EXPECT_EQ(edit("LAST_UPDATE_DATE")->text(), k.stored.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        } else {
            EXPECT_TRUE(rows.value(0, 2).isNull());
        }
    }
}

// Through a grid's model, and a time still being typed when the owner saves (commitPending):
// stored as the period queries compare it.
TEST_F(InspectorDateTime, ATimeTypedIsStoredAsTheQueriesCompareIt)
{
    TARN_REQUIRE_DB();
    ui::DataSetModel model;
    model.setColumns({ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改时间"))});
    model.setDataSet(&rows);
    inspector.setModel(&model);
    edit("LAST_UPDATE_DATE")->setText(QStringLiteral("2026/12/2 6:30"));
    EXPECT_TRUE(inspector.commitPending());
    EXPECT_EQ(rows.value(0, 2).toDateTime(), QDateTime(QDate(2026, 12, 2), QTime(6, 30)));
    EXPECT_EQ(edits, 1);
    rows.applyUpdates(c(), QStringLiteral("inv_material_transactions_main"), {QStringLiteral("ID")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ID = 1 AND "
                                        "LAST_UPDATE_DATE >= ? AND LAST_UPDATE_DATE < ?"),
                         {QDate(2026, 12, 2).startOfDay(), QDate(2026, 12, 3).startOfDay()})
                  .toInt(),
              1);
    if (test::CurrentKind() == db::Kind::SQLite) {
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT LAST_UPDATE_DATE FROM inv_material_transactions_main WHERE ID = 1")).toString(),
                  QStringLiteral("2026-12-02 06:30:00"));
    }
    // A time an older version left as empty text, left untouched, is no change.
    rows.setValue(0, 2, QString());
    rows.mergeChangeLog();
    inspector.refresh();
    EXPECT_FALSE(inspector.commitPending());
}

// Only what was typed is read: a stored value shown and left as it is, whatever it holds (a text
// an older version kept in the column, a time with a fraction of a second), is neither refused
// nor written again; what is typed over it is read as ever.
TEST_F(InspectorDateTime, AStoredValueLeftUntouchedIsNotRead)
{
    TARN_REQUIRE_DB();
    const QDateTime fraction(QDate(2026, 12, 1), QTime(8, 0, 5, 250));
    for (const QVariant& stored : {QVariant(QStringLiteral("夜班")), QVariant(fraction)}) {
        SCOPED_TRACE(stored.toString().toStdString());
        rows.setValue(0, 2, stored);
        rows.mergeChangeLog();
        inspector.refresh();
        op.clear();
        EXPECT_TRUE(inspector.acceptPending());
        type(edit("LAST_UPDATE_DATE")->text());
        EXPECT_TRUE(op.texts().isEmpty());
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(rows.value(0, 2), stored);
    }
    type(QStringLiteral("白班"));
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("修改时间：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG14"))});
    EXPECT_EQ(rows.value(0, 2), QVariant(fraction));
    op.clear();
    edit("LAST_UPDATE_DATE")->setText(QStringLiteral("夜班"));
    EXPECT_FALSE(inspector.acceptPending()) << "typed, it is read and refused";
    EXPECT_EQ(op.texts().size(), 1);
    edit("LAST_UPDATE_DATE")->setText(QStringLiteral("2026-12-01 20:00"));
    EXPECT_TRUE(inspector.acceptPending());
    EXPECT_EQ(rows.value(0, 2).toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(20, 0)));
}

// A day row reads what is typed as the grid's date cells do ("2026.12.20" a day, "20261220" none)
// and takes no time of day; a stored day is shown by the same reading, a text that names none as
// it stands.
TEST_F(InspectorDateTime, ADayRowReadsATypedDayAsTheGridDoes)
{
    TARN_REQUIRE_DB();
    ui::RowInspector days;
    days.setRows({ui::InspectorRow::date(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改日期"))});
    days.setMessenger(ui::ValueMessenger::of(FormContextOf(*dm)));
    days.bind(&rows, 0);
    auto* edit = qobject_cast<QLineEdit*>(days.editor(QStringLiteral("LAST_UPDATE_DATE")));
    ASSERT_NE(edit, nullptr);
    const QString notADay = QStringLiteral("修改日期：") + msg(QStringLiteral("FormKit"), QStringLiteral("MSG_NotADay"));
    const struct {
        const char* typed;
        QDate stored; // invalid: refused, or blank
        bool refused;
    } cases[] = {
        {"2026.12.20", QDate(2026, 12, 20), false},
        {"20261220", {}, true},
        {"2026/12/2", QDate(2026, 12, 2), false},
        {"2026-12-3 00:00", QDate(2026, 12, 3), false},
        {"2026-12-3 08:00", {}, true},
        {"20/12/2026", {}, true},
        {"2026-02-30", {}, true},
        {" ", {}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        const QVariant before = rows.value(0, 2);
        op.clear();
        const bool taken = days.setFieldText(QStringLiteral("LAST_UPDATE_DATE"), QString::fromUtf8(k.typed));
        EXPECT_EQ(taken, !k.refused);
        if (k.refused) {
            EXPECT_EQ(op.texts(), QStringList{notADay});
            EXPECT_EQ(rows.value(0, 2), before);
            continue;
        }
        EXPECT_TRUE(op.texts().isEmpty());
        EXPECT_EQ(db::ToDateTime(rows.value(0, 2)), k.stored.isValid() ? k.stored.startOfDay() : QDateTime());
        EXPECT_EQ(edit->text(), k.stored.isValid() ? k.stored.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
    for (const char* stored : {"2026/12/1", "夜班"}) {
        rows.setValue(0, 2, QString::fromUtf8(stored));
        rows.mergeChangeLog();
        days.refresh();
        EXPECT_EQ(edit->text(), QString::fromUtf8(stored[0] == '2' ? "2026-12-01" : stored));
    }
}

} // namespace
