// Dispatch driven offscreen on both databases: the line list by equipment, a ticket made,
// its operator chosen, a line unticked and saved; the form refusing to close while a ticket
// is prepared; the open tickets and the person query's message; the buttons by right.
#include "DispatchFixture.h"
#include "OpenedForm.h"
#include "OtherFunction.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "production/ProductionForms.h"
#include "production/dispatch/Tfrm_MESEQPWKSCH.h"
#include "shared/FormRegistry.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using namespace tarn::production;

namespace {

// Drives the dispatch form page by page against real tables: lines listed by equipment, a ticket
// prepared from them, saved or cancelled, then found among the open tickets. SetUp gives order 1
// three lines, 11 and 12 on E1 and 13 on E2, and the expected row counts follow from these. The
// button handlers are called directly; their effect is read back from the form, the database and
// shown(), which hands over the messages since its last call. Rights are set before a form is
// opened, because it keeps the add right it was opened with.
class DispatchForms : public test::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be tested
        // here before dm and the tables are used.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys303001(3);
        order(1, QStringLiteral("5"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 20);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 21, 6, {}, 12);
        line(13, 1, 30, QStringLiteral("T2"), QStringLiteral("E2"), 2, 21, 6, {}, 12);
    }
};

TEST_F(DispatchForms, RegisteredByMenuCode)
{
    FormRegistry registry;
    RegisterForms(registry);
    EXPECT_TRUE(registry.Find(QStringLiteral("MESEQPWKSCH")) != nullptr);
}

TEST_F(DispatchForms, MakesChoosesAndSavesATicket)
{
    test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
    form.show();
    TDispatchLinesPage& lines = *form.pageLines;
    EXPECT_EQ(form.tabs()->tabText(1), QStringLiteral("工作任务分配（调度）"));
    // Without an equipment no ticket can be made; an unknown one is said.
    lines.btnQryClick();
    EXPECT_EQ(lines.rowCount(), 3);
    EXPECT_FALSE(lines.btnCreateWork->isEnabled());
    lines.cbbEquip->setCurrentText(QStringLiteral("NOPE"));
    lines.btnQryClick();
    EXPECT_EQ(shown(), QStringList{msg("frm_MESEQPWKSCH", "MSG07")});
    EXPECT_FALSE(lines.btnCreateWork->isEnabled());

    lines.cbbEquip->setCurrentText(QStringLiteral("E1"));
    lines.btnQryClick();
    EXPECT_EQ(lines.rowCount(), 2);
    ASSERT_TRUE(lines.btnCreateWork->isEnabled());
    lines.btnCreateWorkClick();
    TDispatchTicketPage& ticket = *form.pageTicket;
    EXPECT_EQ(form.currentPage(), &ticket);
    // While a ticket is being prepared the line list cannot be queried anew underneath it.
    EXPECT_FALSE(lines.btnQry->isEnabled());
    ASSERT_EQ(ticket.gridLines->sourceModel()->rowCount(), 2);
    // mayClose does more than answer: when it refuses it also shows the message, filled with the
    // ticket tab's title.
    EXPECT_FALSE(form.mayClose()); // a ticket is being prepared, and the page says so
    EXPECT_EQ(shown(), QStringList{msg("FormKit", "MSG17").arg(QStringLiteral("工作任务分配（调度）"))});

    // The operator of E1, then line 12 unticked.
    ASSERT_EQ(ticket.cbbOperator->count(), 2);
    ticket.cbbOperator->setCurrentIndex(1);
    // Setting the index from code does not emit the combo's activated signal as a user's choice
    // does, so the handler is called by hand.
    ticket.operatorChosen(1);
    QAbstractItemModel* model = ticket.gridLines->sourceModel();
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    ticket.BitBtn4Click();
    EXPECT_EQ(form.currentPage(), &lines);
    EXPECT_TRUE(form.mayClose());
    EXPECT_EQ(rows(QStringLiteral("SELECT WIP_LINE_ID, CODE, NAME FROM WIP_TECH_OPOR")), QStringList{QStringLiteral("11/OP1/张三")});
    EXPECT_DOUBLE_EQ(scheduled(11), 10);
    EXPECT_DOUBLE_EQ(scheduled(12), 0);

    // The open ticket of E1 on page 3; the person query without a filter is refused.
    form.showPage(form.pageOpen);
    EXPECT_EQ(form.pageOpen->cbbEquip->findText(QStringLiteral("E1__车床一")), 1);
    form.pageOpen->btnQryClick();
    // The one row is the ticket just saved.
    EXPECT_EQ(form.pageOpen->rowCount(), 1);
    form.pagePersons->BitBtn8Click();
    EXPECT_EQ(shown(), QStringList{msg("frm_MESEQPWKSCH", "MSG06")});
}

TEST_F(DispatchForms, ThePersonChoiceIsNarrowedByDepartmentAndGroup)
{
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, Dept, SubGroup) VALUES (1, 'OP1', '张三', '车间', '一组'), "
                            "(2, 'OP2', '李四', '车间', '二组'), (3, 'OP3', '王五', '仓库', '一组')"));
    test::OpenedForm<TPersonTicketsPage> page(*dm);
    const auto persons = [&] {
        QStringList out;
        // Blank entries are skipped, so the cases compare real persons only.
        for (int i = 0; i < page.cbbPerson->count(); ++i)
            if (!page.cbbPerson->itemText(i).isEmpty())
                out << page.cbbPerson->itemText(i);
        return out;
    };
    struct Case { const char* dept; const char* group; QStringList shown; };
    const Case cases[] = {
        {"车间", "", {QStringLiteral("OP1"), QStringLiteral("OP2")}},
        {"车间", "一组", {QStringLiteral("OP1")}},
        {"", "一组", {QStringLiteral("OP1"), QStringLiteral("OP3")}},
        {"", "", {QStringLiteral("OP1"), QStringLiteral("OP2"), QStringLiteral("OP3")}},
    };
    // One page serves the four cases in turn, so each also proves that the filter before it was
    // given up; the last clears both fields and gets all three persons back.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.dept) + "/" + k.group);
        // No button is pressed after the typing: the person list has to follow the edited text by
        // itself. For 车间 with 一组 only OP1 meets both, as OP2 is in 二组 and OP3 in 仓库.
        page.cbbDept->setEditText(QString::fromUtf8(k.dept));
        page.cbbGroup->setEditText(QString::fromUtf8(k.group));
        EXPECT_EQ(persons(), k.shown);
    }
}

TEST_F(DispatchForms, TheEquipmentCellOffersTheMachinesOfTheLinesOperationAndMovesItAtOnce)
{
    test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
    form.show();
    TDispatchLinesPage& lines = *form.pageLines;
    lines.btnQryClick();
    const auto edit = [&](int key, const QString& code) {
        const int row = lines.rowOfKey(key);
        // rowOfKey answers with a row of the list and viewRow turns it into the row the grid
        // displays, which is what edit and indexWidget need.
        const QModelIndex cell =
            lines.grid()->model()->index(lines.grid()->viewRow(row), lines.listRows()->columnOf(QStringLiteral("Equip_CODE")));
        lines.grid()->setCurrentIndex(cell);
        lines.grid()->edit(cell);
        auto* combo = qobject_cast<ui::LookupCombo*>(lines.grid()->indexWidget(cell));
        if (!combo)
            return QStringList();
        QStringList offered;
        // The offers are read before Return is pressed, since that key commits and closes the
        // editor.
        for (const ui::LookupRow& r : combo->source()->search(QString()))
            offered << r.code;
        combo->lineEdit()->setText(code);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        // Qt's item delegates commit on Return through a queued call, so the events must run
        // before the caller looks at the database.
        QApplication::processEvents();
        return offered;
    };
    // Line 11 runs T1, which both lathes can do; no machine is set up for line 12's T2.
    const int first = lines.valueOfRow(lines.rowOfKey(1), QStringLiteral("ID")).toInt() == 11 ? 1 : 2;
    EXPECT_EQ(edit(first, QStringLiteral("E2")), (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
    // The name moves along with the code, and no save button was needed.
    EXPECT_EQ(rows(QStringLiteral("SELECT Equip_CODE, Equip_NAME FROM WIP_LINES WHERE ID = 11")), QStringList{QStringLiteral("E2/车床二")});
    const int second = first == 1 ? 2 : 1;
    EXPECT_EQ(edit(second, QStringLiteral("E2")), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT Equip_CODE FROM WIP_LINES WHERE ID = 12")), QStringList{QStringLiteral("E1")})
        << "a machine that cannot run the operation is refused";
}

TEST_F(DispatchForms, TheLinesAndTicketFollowTheAddRightOfTheOpening)
{
    // Line 12 is another manager's (the session's operator is 7).
    c().exec(QStringLiteral("UPDATE WIP_LINES SET EquipMngID = 99 WHERE ID = 12"));
    dm->GlobalParams().SetCanAdd(false);
    {
        // Opened without the add right: a function opened since with it changes nothing.
        test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
        form.show();
        // Opening another function changes the rights in the shared parameters, here to include
        // adding; the form already open must not pick that up.
        test::OpenAnotherFunction(*dm, true, true, true);
        TDispatchLinesPage& lines = *form.pageLines;
        lines.cbbEquip->setCurrentText(QStringLiteral("E1"));
        lines.btnQryClick();
        EXPECT_EQ(lines.rowCount(), 1);
        lines.btnCreateWorkClick();
        ASSERT_EQ(form.currentPage(), form.pageTicket);
        EXPECT_EQ(form.pageTicket->gridLines->sourceModel()->rowCount(), 1);
        // Cancelling ends the prepared ticket before the form goes out of scope.
        form.pageTicket->BitBtn5Click();
    }
    // Opened with it: every line, after a function without it.
    dm->GlobalParams().SetCanAdd(true);
    test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
    form.show();
    test::OpenAnotherFunction(*dm, true, false, true);
    form.pageLines->cbbEquip->setCurrentText(QStringLiteral("E1"));
    form.pageLines->btnQryClick();
    EXPECT_EQ(form.pageLines->rowCount(), 2);
}

TEST_F(DispatchForms, CancelLeavesTheLinesAndWithoutTheEditRightNothingIsMade)
{
    {
        test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
        form.show();
        form.pageLines->cbbEquip->setCurrentText(QStringLiteral("E1"));
        form.pageLines->btnQryClick();
        form.pageLines->btnCreateWorkClick();
        form.pageTicket->BitBtn5Click();
        EXPECT_TRUE(form.mayClose());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")), 0);
        EXPECT_DOUBLE_EQ(scheduled(11), 0);
    }
    // The edit right is withdrawn before the form is opened. The same E1 lines that allow a ticket
    // elsewhere are then still listed, but neither button can be used.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<Tfrm_MESEQPWKSCH> form(*dm);
    form.show();
    form.pageLines->cbbEquip->setCurrentText(QStringLiteral("E1"));
    form.pageLines->btnQryClick();
    EXPECT_EQ(form.pageLines->rowCount(), 2);
    EXPECT_FALSE(form.pageLines->btnCreateWork->isEnabled());
    EXPECT_FALSE(form.pageLines->btnClose->isEnabled());
}

} // namespace
