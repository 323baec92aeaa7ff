// The contact log and to-do page driven offscreen: log entries created more than three days from
// the session date only show, a new entry carries its defaults and the page stands on the last
// entry; to-dos are the operator's own or everyone's, of all customers or the current one, a
// pending one due within a day is red, a double click names its customer; the window's close
// deletes finished past to-dos only.
#include "FollowFixture.h"
#include "OpenedForm.h"
#include "platform/ui/RowNavigator.h"
#include "sales/customers/TCustomerFollowData.h"
#include "sales/customers/TCustomerPages.h"
#include <QCheckBox>
#include <QColor>

using namespace tarn;
using namespace tarn::sales;

namespace {

class LogPage : public test::FollowTest {
protected:
    void entry(int id, qint64 customer, const QDateTime& contacted, const QDateTime& created)
    {
        c().exec(QStringLiteral("INSERT INTO CST_CONSUMER_CONTACT (ID, Consum_ID, LX_DATE, CREATION_DATE, CONTACT_INFO, "
                                "CREATED_BY) VALUES (?, ?, ?, ?, ?, 'ZHANG')"),
                 {id, customer, contacted, created, QStringLiteral("entry %1").arg(id)});
    }
    void toDo(int id, qint64 customer, const QDateTime& due, const char* state, const char* by = "ZHANG")
    {
        c().exec(QStringLiteral("INSERT INTO CST_CONSUMER_TimeToDo (ID, Consum_ID, ToDo_DATE, Work_INFO, active_state, "
                                "CREATED_BY) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, customer, due, QStringLiteral("todo %1").arg(id), QString::fromLatin1(state),
                  QString::fromLatin1(by)});
    }
    static QStringList works(const ui::DataSetModel& model)
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << cell(model, row, "Work_INFO");
        return out;
    }
    static bool red(const ui::DataSetModel& model, int row)
    {
        return model.index(row, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
    }
};

TEST_F(LogPage, EntriesOlderThanThreeDaysOnlyShowAndTheNewestIsCurrent)
{
    TARN_REQUIRE_DB();
    entry(1, Acme, now().addDays(-1), now().addDays(-4));
    entry(2, Acme, now().addDays(-5), now().addDays(-3));
    entry(3, Bolts, now(), now());
    test::OpenedForm<TCustomerLogPage> page(*dm);
    page.setCustomer(Acme);
    ASSERT_EQ(page.LogModel->rowCount(), 2);
    // Ordered by the contact's date, the cursor on the last one.
    EXPECT_EQ(cell(*page.LogModel, 0, "CONTACT_INFO"), QStringLiteral("entry 2"));
    EXPECT_EQ(page.wwDBGrid2->currentSourceRow(), 1);
    EXPECT_TRUE(editable(*page.LogModel, 0, "CONTACT_INFO")) << "created 3 days back";
    EXPECT_FALSE(editable(*page.LogModel, 1, "CONTACT_INFO")) << "created 4 days back";
    EXPECT_FALSE(set(*page.LogModel, 1, "CONTACT_INFO", QStringLiteral("changed")));

    page.LogNavigator->Insert();
    const int row = page.wwDBGrid2->currentSourceRow();
    ASSERT_EQ(row, 2);
    const db::DataSet& rows = page.LogData().Rows();
    EXPECT_EQ(rows.value(row, QStringLiteral("Consum_ID")).toLongLong(), Acme);
    EXPECT_EQ(rows.value(row, QStringLiteral("LX_DATE")).toDateTime(), now());
    EXPECT_EQ(rows.value(row, QStringLiteral("CREATION_DATE")).toDateTime(), now());
    EXPECT_EQ(rows.value(row, QStringLiteral("CREATED_BY")).toString(), QStringLiteral("ZHANG"));
    EXPECT_TRUE(editable(*page.LogModel, row, "CONTACT_INFO"));
    ASSERT_TRUE(set(*page.LogModel, row, "CONTACT_INFO", QStringLiteral("报价已发")));
    ASSERT_TRUE(set(*page.LogModel, 0, "CONTACT_INFO", QStringLiteral("已回访")));

    // Moving to another customer writes the pending change of the one left.
    page.setCustomer(Bolts);
    EXPECT_EQ(page.LogModel->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CST_CONSUMER_CONTACT WHERE Consum_ID = ? AND CONTACT_INFO IN "
                                   "('报价已发', '已回访', 'entry 1')"),
                    {Acme}),
              3);
    page.setCustomer(0);
    EXPECT_EQ(page.LogModel->rowCount(), 0);
    page.LogNavigator->Insert();
    EXPECT_EQ(page.LogModel->rowCount(), 0) << "no new entry without a customer";
}

TEST_F(LogPage, ToDosFollowTheirFiltersAndPendingOnesDueWithinADayAreRed)
{
    TARN_REQUIRE_DB();
    toDo(1, Acme, now().addSecs(12 * 3600), "Y");
    toDo(2, Acme, now().addDays(2), "Y");
    toDo(3, Bolts, now().addDays(-1), "N");
    toDo(4, Bolts, now().addDays(-1), "Y", "LI");
    test::OpenedForm<TCustomerLogPage> page(*dm);
    QList<qint64> chosen;
    QObject::connect(&page, &TCustomerLogPage::toDoCustomerChosen, [&](qint64 customer) { chosen << customer; });
    EXPECT_EQ(works(*page.ToDoModel), QStringList({"todo 3", "todo 1", "todo 2"})) << "the operator's own";
    EXPECT_FALSE(red(*page.ToDoModel, 0)) << "finished";
    EXPECT_TRUE(red(*page.ToDoModel, 1)) << "due in twelve hours";
    EXPECT_FALSE(red(*page.ToDoModel, 2)) << "due in two days";
    EXPECT_EQ(cell(*page.ToDoModel, 1, "CstCode"), QStringLiteral("C001"));

    page.ckbxTodo->setChecked(false);
    page.ckbxTodoClick();
    EXPECT_EQ(page.ckbxTodo->text(), QStringLiteral("全部待办事宜"));
    EXPECT_EQ(works(*page.ToDoModel), QStringList({"todo 3", "todo 4", "todo 1", "todo 2"}));
    page.setCustomer(Bolts);
    page.ckbxCur->setChecked(true);
    page.ckbxCurClick();
    EXPECT_EQ(works(*page.ToDoModel), QStringList({"todo 3", "todo 4"}));
    page.setCustomer(Acme);
    EXPECT_EQ(works(*page.ToDoModel), QStringList({"todo 1", "todo 2"})) << "the filter follows the customer";

    // A new to-do of the current customer, still to do and due now.
    page.ToDoNavigator->Insert();
    const int row = page.wwDBGrid3->currentSourceRow();
    const db::DataSet& rows = page.ToDoData().Rows();
    EXPECT_EQ(rows.value(row, QStringLiteral("Consum_ID")).toLongLong(), Acme);
    EXPECT_EQ(rows.value(row, QStringLiteral("ToDo_DATE")).toDateTime(), now());
    EXPECT_EQ(rows.value(row, QStringLiteral("active_state")).toString(), QStringLiteral("Y"));
    EXPECT_EQ(rows.value(row, QStringLiteral("CREATED_BY")).toString(), QStringLiteral("ZHANG"));
    ASSERT_TRUE(page.savePending());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CST_CONSUMER_TimeToDo WHERE Consum_ID = ?"), {Acme}), 3);

    page.wwDBGrid3DblClick(0);
    EXPECT_EQ(chosen, QList<qint64>({Acme}));
}

TEST_F(LogPage, WithoutTheAddRightOnlyTheOperatorsOwnToDosShow)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanAdd(false);
    test::OpenedForm<TCustomerLogPage> page(*dm);
    EXPECT_TRUE(page.ckbxTodo->isChecked());
    EXPECT_FALSE(page.ckbxTodo->isEnabled());
}

TEST_F(LogPage, ClosingDeletesFinishedPastToDosOfEveryOperatorOnly)
{
    TARN_REQUIRE_DB();
    toDo(1, Acme, now().addDays(-1), "N");
    toDo(2, Acme, now().addDays(-1), "N", "LI");
    toDo(3, Acme, now().addDays(-1), "Y");
    toDo(4, Acme, now().addDays(1), "N");
    EXPECT_EQ(DeleteFinishedToDos(*dm), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM CST_CONSUMER_TimeToDo ORDER BY ID")), QStringList({"3", "4"}));
}

// Finished to-dos an older version left with no date, or (SQLite) with one kept as a text: the
// one reading reads the text; a passed day goes, a text that names none ("12/20", which sorts
// before every day) and no date stay, and so does a day to come kept as a text.
TEST_F(LogPage, ClosingReadsAKeptDateOnceAndKeepsAToDoWhoseDateNamesNone)
{
    TARN_REQUIRE_DB();
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    for (int id = 1; id <= 4; ++id)
        toDo(id, Acme, now().addDays(1), "N");
    c().exec(QStringLiteral("UPDATE CST_CONSUMER_TimeToDo SET ToDo_DATE = NULL WHERE ID = 1"));
    const struct {
        int id;
        QString kept;
    } texts[] = {{2, QStringLiteral("12/20")}, {3, now().addDays(-2).toString(QStringLiteral("yyyy/M/d"))},
                 {4, now().addDays(30).toString(QStringLiteral("yyyy/M/d"))}};
    if (lite)
        for (const auto& t : texts)
            c().exec(QStringLiteral("UPDATE CST_CONSUMER_TimeToDo SET ToDo_DATE = ? WHERE ID = ?"), {t.kept, t.id});
    EXPECT_EQ(DeleteFinishedToDos(*dm), lite ? 1 : 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM CST_CONSUMER_TimeToDo ORDER BY ID")),
              lite ? QStringList({"1", "2", "4"}) : QStringList({"1", "2", "3", "4"}));
}

} // namespace
