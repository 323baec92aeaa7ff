// The first-article forms driven offscreen on both databases: a request of an operation made
// and submitted, inspected with a measured line and submitted OK, closed, and found by the
// query; without the edit right every list shows and nothing can be done.
#include "DispatchFixture.h"
#include "OpenedForm.h"
#include "platform/db/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "production/ProductionForms.h"
#include "production/firstarticle/TfrmWipFstForms.h"
#include "shared/FormRegistry.h"
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <QLineEdit>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

class FirstArticleForms : public test::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        // A skip in the base SetUp does not end this function, so it is tested before the tables
        // are filled.
        if (IsSkipped())
            return;
        order(1, QStringLiteral("5"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 20);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 21, 6, {}, 12); // needs its first article
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, "
                                "special_NAME, STD_VALUE, Tech_code, ck_Num) VALUES (1, 1, 12, 'D1', '外径', 20, 'T2', 1)"));
    }
};

TEST_F(FirstArticleForms, RegisteredByMenuCode)
{
    FormRegistry registry;
    RegisterForms(registry);
    // Six menu codes have to be found, since a form left out of RegisterForms could not be looked
    // up by its code.
    for (const char* code : {"WIPFSTRQ", "WIPTECHFQ", "CHKPDTFST", "WIPFSTCTL", "WIPTECHFC", "WIPFSTQRY"})
        EXPECT_TRUE(registry.Find(QString::fromLatin1(code)) != nullptr) << code;
}

TEST_F(FirstArticleForms, RequestInspectCloseAndFind)
{
    {
        // The order's own request waits for the operation's first article.
        test::OpenedForm<TfrmWipFstNew> orders(*dm);
        orders.show();
        ASSERT_EQ(orders.rowCount(), 1);
        EXPECT_FALSE(orders.btnNew->isEnabled());
        orders.btnQryClick();
        EXPECT_EQ(shown(), QStringList{msg("frmWipFstNew", "MSG07")});
    }
    {
        test::OpenedForm<TfrmWipFstTech_New> requests(*dm);
        requests.show();
        // showLine takes the equipment and the line ID and answers whether the line was found; the
        // buttons then work on that line.
        ASSERT_TRUE(requests.showLine(QStringLiteral("E1"), 12));
        ASSERT_TRUE(requests.btnNew->isEnabled());
        requests.btnNewClick();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE WIP_TECH_ID = 12")), 1);
        EXPECT_EQ(shown(), QStringList());
        ASSERT_EQ(requests.detailModel()->rowCount(), 1);
        requests.btnSubmitClick();
        EXPECT_EQ(workNum(QStringLiteral("CHKPDTFST")), 1);
        // The second click meets a request already at state 2. It has to end in a message and add
        // no further work.
        requests.btnSubmitClick(); // already submitted
        EXPECT_EQ(shown(), QStringList{msg("frmWipFstTechNew", "MSG03")});
    }
    {
        test::OpenedForm<TfrmQltWipTechFst> inspect(*dm);
        inspect.show();
        ASSERT_EQ(inspect.rowCount(), 1);
        // D1 is the only characteristic of the operation, so the measured line added next takes
        // its code and its standard value 20.
        ASSERT_EQ(inspect.cbbSpecial->count(), 1);
        inspect.addMeasuredLine();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First_D WHERE Check_special_code = 'D1' AND STD_VALUE = 20")), 1);
        inspect.btnSubmitClick(); // no result chosen
        EXPECT_EQ(shown(), QStringList{msg("frmQltWipTechFst", "MSG02")});
        // The result is written past the form, directly into the table, so the form must read
        // again before the submit can see it.
        c().exec(QStringLiteral("UPDATE Qlt_Check_First SET CHECK_RESULT = 'OK', CHECK_MAN = '检验员'"));
        inspect.readAgain();
        // A measured line exists by now, so this submit asks no confirmation; a later test covers
        // the one without.
        inspect.btnSubmitClick();
        // The request has gone from state 2 to 3 and so leaves the list of those to inspect.
        EXPECT_EQ(inspect.rowCount(), 0);
        EXPECT_TRUE(dm->HasFirstArticleOK(12));
        EXPECT_EQ(workNum(QStringLiteral("WIPTECHFC")), 1);
    }
    {
        test::OpenedForm<TfrmWipFstTechQtlCtl> close(*dm);
        close.show();
        // The form opens on the NG page even when that is empty and the only row is on the OK
        // page.
        EXPECT_EQ(close.currentPage(), close.pageNg);
        EXPECT_EQ(close.pageOk->rowCount(), 1);
        // The argument picks the result to close, not the page being shown: false finds no NG row
        // and gives a message, while true closes the OK row with the NG page still in front.
        close.closeCurrent(false); // nothing failed
        EXPECT_EQ(shown(), QStringList{msg("frmWipFstQtlCtl", "MSG02")});
        close.closeCurrent(true);
        EXPECT_EQ(close.pageOk->rowCount(), 0);
    }
    test::OpenedForm<TfrmWipFstQry> query(*dm);
    query.show();
    // List 2 holds the operations' OK results and keeps them after closing, so the row closed
    // above is found here.
    EXPECT_EQ(query.lists[2]->rowCount(), 1);
    query.edtItemCode->setText(QStringLiteral("P9"));
    query.btnQryClick();
    EXPECT_EQ(query.lists[2]->rowCount(), 0);
}

TEST_F(FirstArticleForms, RequestsShowTheOrdersOperationsAndTakeTheRequestersComment)
{
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CHECKTECH_FIRST = 'Y' WHERE id = 12"));
    test::OpenedForm<TfrmWipFstTech_New> requests(*dm);
    requests.show();
    ASSERT_TRUE(requests.showLine(QStringLiteral("E1"), 11));
    requests.pages()->setCurrentWidget(requests.operationLines);
    QAbstractItemModel* ops = requests.operationLines->model();
    ASSERT_EQ(ops->rowCount(), 2);
    // A row without a colour of its own gives an invalid QColor, which differs from red, so the
    // comparison also holds for plainly drawn rows.
    const auto colour = [&](int row) { return ops->data(ops->index(row, 0), Qt::ForegroundRole).value<QColor>(); };
    // Only the operation whose first article is still to pass is red.
    EXPECT_NE(colour(0), QColor(Qt::red));
    EXPECT_EQ(colour(1), QColor(Qt::red));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET check_state = 'Y' WHERE ID = 12"));
    ASSERT_TRUE(requests.showLine(QStringLiteral("E1"), 12));
    requests.pages()->setCurrentWidget(requests.operationLines);
    EXPECT_NE(colour(1), QColor(Qt::red));
    // The pages may come in either order, but no page with another title is allowed.
    for (int i = 0; i < requests.pages()->count(); ++i)
        EXPECT_TRUE(requests.pages()->tabText(i) == QStringLiteral("当前工艺加工图")
                    || requests.pages()->tabText(i) == QStringLiteral("任务令工序"));

    // The requester's comment is written at once.
    requests.btnNewClick();
    ASSERT_EQ(requests.detailModel()->rowCount(), 1);
    auto* records = requests.detailModel();
    // Setting the cell is the whole save: the comment is read back from the table with no button
    // pressed in between.
    ASSERT_TRUE(records->setData(records->index(0, records->columnOf(QStringLiteral("COMMENT"))), QStringLiteral("急件"), Qt::EditRole));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COMMENT FROM Qlt_Check_First WHERE WIP_TECH_ID = 12")).toString(), QStringLiteral("急件"));

    test::OpenedForm<TfrmWipFstNew> orders(*dm);
    ASSERT_EQ(orders.pages()->count(), 1);
    EXPECT_EQ(orders.pages()->tabText(0), QStringLiteral("完成品图片"));
}

// The inspection time is typed into the cell's own editor as the inspector writes it: it is
// stored as a day and time, kept when the cell is left and through the submit; what is no day
// and time is refused with the stored time kept.
TEST_F(FirstArticleForms, TheInspectionTimeIsTypedAsADayAndTimeAndKept)
{
    // The request is put in at state 2 directly, which spares this test the request and submit
    // steps.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, WIP_ID, WIP_TECH_ID, ID_WIP_LINE, "
                            "INV_ITEM_CODE) VALUES (1, 'TECH', '2', 1, 12, 12, 'P1')"));
    test::OpenedForm<TfrmQltWipTechFst> inspect(*dm);
    inspect.show();
    ASSERT_EQ(inspect.rowCount(), 1);
    // From here on this name hides the fixture's rows() helper, so the test reads the database
    // through scalar().
    auto* rows = qobject_cast<ui::PagedQueryModel*>(inspect.grid()->sourceModel());
    ASSERT_NE(rows, nullptr);
    const int column = rows->columnOf(QStringLiteral("TIME_CHECK_END"));
    ASSERT_GE(column, 0);
    // Goes through the delegate's own steps, create, fill, type and write back, without opening
    // the editor in the grid. The index is taken anew on each call because the rows are read again
    // between calls. The ASSERT inside leaves only the lambda, not the test.
    const auto typeTime = [&](const QString& typed) {
        const QModelIndex cell = rows->index(0, column);
        QAbstractItemDelegate* delegate = inspect.grid()->itemDelegate();
        std::unique_ptr<QWidget> editor(delegate->createEditor(inspect.grid()->viewport(), {}, cell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr);
        delegate->setEditorData(line, cell);
        line->setText(typed);
        delegate->setModelData(line, rows, cell);
    };
    // The value goes through ToDateTime so that both databases can be compared with one QDateTime,
    // whatever form they return it in.
    const auto stored = [&] {
        return db::ToDateTime(c().scalar(QStringLiteral("SELECT TIME_CHECK_END FROM Qlt_Check_First WHERE id = 1")));
    };
    const QDateTime checked(QDate(2026, 12, 16), QTime(9, 45));
    // Dashes or slashes, 09 or 9 for the hour: both spellings must store the same moment and be
    // displayed in the same full form, seconds included.
    for (const char* typed : {"2026-12-16 09:45", "2026/12/16 9:45"}) {
        SCOPED_TRACE(typed);
        // The time is cleared for each spelling, or the second could pass on what the first had
        // stored.
        c().exec(QStringLiteral("UPDATE Qlt_Check_First SET TIME_CHECK_END = NULL"));
        inspect.readAgain();
        typeTime(QString::fromLatin1(typed));
        EXPECT_EQ(shown(), QStringList());
        EXPECT_EQ(stored(), checked);
        EXPECT_EQ(rows->index(0, column).data().toString(), QStringLiteral("2026-12-16 09:45:00"));
    }
    // The refused text leaves 09:45 from the last spelling in place, both the day and the time.
    typeTime(QStringLiteral("abc"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("检验时间：") + msg("FormKit", "MSG14")});
    EXPECT_EQ(stored(), checked);

    c().exec(QStringLiteral("UPDATE Qlt_Check_First SET CHECK_RESULT = 'OK', CHECK_MAN = '检验员'"));
    // A time an older version kept as a text that names none (SQLite alone) is said at the
    // submit, never recorded as the session's time.
    if (test::CurrentKind() == db::Kind::SQLite) {
        c().exec(QStringLiteral("UPDATE Qlt_Check_First SET TIME_CHECK_END = '上午' WHERE id = 1"));
        inspect.readAgain();
        // Drops whatever reading the odd value has said, so that the next check sees the submit's
        // message alone.
        shown();
        inspect.btnSubmitClick();
        EXPECT_EQ(shown(), QStringList{QStringLiteral("检验时间：") + msg("FormKit", "MSG14")});
        // The refusal comes before anything is written: the state is still 2 and the text stands
        // as it was. The trimming allows for a column that pads its values.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM Qlt_Check_First WHERE id = 1")).toString().trimmed(),
                  QStringLiteral("2"));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT TIME_CHECK_END FROM Qlt_Check_First WHERE id = 1")).toString(),
                  QStringLiteral("上午"));
        // Puts the proper time back, as the steps below run on both databases and expect it.
        c().exec(QStringLiteral("UPDATE Qlt_Check_First SET TIME_CHECK_END = ? WHERE id = 1"), {checked});
    }
    inspect.readAgain();
    // The answer has to be laid ready before the click, because the submit asks while it runs.
    op.answerConfirm(true);   // no measured line
    inspect.btnSubmitClick();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM Qlt_Check_First WHERE id = 1")).toString().trimmed(), QStringLiteral("3"));
    // The submit keeps the typed time and does not replace it with the current one.
    EXPECT_EQ(stored(), checked);
}

// A red line of the order's operations is picked for 新建, also when it runs on another
// equipment (or on none): the form lists that equipment's lines with the line current, and
// the request is the line's.
TEST_F(FirstArticleForms, ARedOperationIsPickedForANewRequestAlsoOnAnotherMachine)
{
    c().exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = 'E2', Equip_NAME = '设备E2', equipID = 2 WHERE ID = 12"));
    test::OpenedForm<TfrmWipFstTech_New> requests(*dm);
    requests.show();
    ASSERT_TRUE(requests.showLine(QStringLiteral("E1"), 11));
    // showLine brings the operations page forward by itself, with the row of the chosen line
    // current.
    EXPECT_EQ(requests.pages()->currentWidget(), requests.operationLines);
    QAbstractItemModel* ops = requests.operationLines->model();   // as shown: with its row colours
    ASSERT_EQ(ops->rowCount(), 2);
    const auto techOf = [&](int row) { return ops->data(ops->index(row, 1)).toString(); };
    const auto red = [&](int row) { return ops->data(ops->index(row, 0), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red); };
    EXPECT_EQ(techOf(requests.operationLines->currentSourceRow()), QStringLiteral("T1"));
    ASSERT_EQ(techOf(1), QStringLiteral("T2"));
    ASSERT_TRUE(red(1));

    // A click on the red line picks it.
    QCoreApplication::processEvents();
    // visualRect answers in viewport coordinates, so the click below must go to the viewport and
    // not to the grid. The events run first so that the layout is settled.
    const QRect cell = requests.operationLines->visualRect(requests.operationLines->model()->index(1, 1));
    QTest::mouseClick(requests.operationLines->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.cbbEquip->currentText(), QStringLiteral("E2"));
    // Guards the next check, as there is no key to ask for without a current row.
    ASSERT_GE(requests.currentRow(), 0);
    EXPECT_EQ(requests.keyOfRow(requests.currentRow()).toInt(), 12);
    EXPECT_EQ(requests.pages()->currentWidget(), requests.operationLines);
    EXPECT_EQ(techOf(requests.operationLines->currentSourceRow()), QStringLiteral("T2"));
    ASSERT_TRUE(requests.btnNew->isEnabled());
    requests.btnNewClick();
    // The request carries the picked line's equipment E2, not the E1 the form was first opened on.
    EXPECT_EQ(rows(QStringLiteral("SELECT WIP_TECH_ID, ID_WIP_LINE, Equip_CODE, TechCODE FROM Qlt_Check_First")),
              QStringList{QStringLiteral("12/12/E2/T2")});
    EXPECT_EQ(requests.detailModel()->rowCount(), 1);

    // A line without equipment is picked as well.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = NULL, Equip_NAME = NULL WHERE ID = 11"));
    ASSERT_TRUE(requests.showLine(QStringLiteral("E2"), 12));
    ASSERT_EQ(techOf(0), QStringLiteral("T1"));
    ASSERT_TRUE(requests.pickOperationLine(0));
    EXPECT_EQ(requests.cbbEquip->currentText(), QString());
    EXPECT_EQ(requests.keyOfRow(requests.currentRow()).toInt(), 11);
    requests.btnNewClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE WIP_TECH_ID = 11")), 1);
}

TEST_F(FirstArticleForms, WithoutTheEditRightEveryListShowsAndNothingIsDone)
{
    // One row waits for inspection and one is ready to close, so that the inspection and closing
    // lists have something to show.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, WIP_TECH_ID, ID_WIP_LINE, INV_ITEM_CODE) VALUES "
                            "(1, 'TECH', '2', 12, 12, 'P1'), (2, 'TECH', '3', 11, 11, 'P1')"));
    // The right is withdrawn before the three forms are opened, so each of them starts without it.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmWipFstTech_New> requests(*dm);
    requests.show();
    ASSERT_TRUE(requests.showLine(QStringLiteral("E1"), 12));
    EXPECT_FALSE(requests.btnNew->isEnabled());
    EXPECT_FALSE(requests.btnSubmit->isEnabled());
    test::OpenedForm<TfrmQltWipTechFst> inspect(*dm);
    inspect.show();
    EXPECT_EQ(inspect.rowCount(), 1);
    EXPECT_FALSE(inspect.btnSubmit->isEnabled());
    EXPECT_FALSE(inspect.cbbSpecial->isEnabled());
    test::OpenedForm<TfrmWipFstTechQtlCtl> close(*dm);
    close.show();
    EXPECT_EQ(close.pageOk->rowCount(), 1);
    // Called directly, past any disabled button, so the action itself has to refuse. Row 2 would
    // otherwise go from 3 to 5.
    close.closeCurrent(true);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, CUR_STATE FROM Qlt_Check_First ORDER BY id")),
              (QStringList{QStringLiteral("1/2"), QStringLiteral("2/3")}));
}

} // namespace
