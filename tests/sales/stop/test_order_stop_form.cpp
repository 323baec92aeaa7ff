// The stop window offscreen on both databases: the search with its column and salesperson, the
// lines with their check box and colours, the work-order page, the buttons with their questions
// and rights, and the print and design of the order template through the shell.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "StopFixture.h"
#include "RefValueTitles.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "basedata/BasedataForms.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "sales/SalesForms.h"
#include "sales/stop/TfrmSoStop.h"
#include "shared/FormRegistry.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using sales::TfrmSoStop;

namespace {

// Drives the real window offscreen, with a fake shell standing behind it to record prints, designs
// and opened forms. A test opens the form, searches, presses a button by calling its handler, and
// then checks the window, the operator's messages in op and the tables. Answers to questions must
// be queued in op before the handler is called. Rights and system switches are set before open(),
// so a test that changes one opens a second form.
class OrderStopForm : public test::StopTest {
protected:
    void SetUp() override
    {
        StopTest::SetUp();
        if (IsSkipped())
            return;
        // The base data forms are needed too: the item search that the window opens is looked up
        // through the shell by its class name.
        basedata::RegisterForms(forms);
        sales::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        // dm gets a bare pointer while the fixture keeps ownership, so TearDown has to take it
        // back before the shell goes.
        dm->SetShell(shell.get());
        // This switch makes the template button visible; the template test turns it off to see the
        // button disappear.
        dm->GlobalParams().SetSys201120(true, 0);
        customer(1, QStringLiteral("C01"), QStringLiteral("D01"));
        item(11, QStringLiteral("P11"));
        item(12, QStringLiteral("P12"));
        order(1, QStringLiteral("SO-B1"), QStringLiteral("4"), QStringLiteral("C01"), 1);
        order(2, QStringLiteral("SO-B2"), QStringLiteral("5"), QStringLiteral("C01"), 1, QStringLiteral("li"));
        line(201, 1, 11, 10, 0, QStringLiteral("2024-05-19 00:00:00"));   // past its date
        line(202, 1, 12, 4, 6);                                           // shipped beyond its quantity
        line(203, 1, 12, 2);
        workOrder(301, 201, QStringLiteral("2024-05-25 00:00:00"));
        // Belongs to the line that is hidden at first, so it would show up if the work-order page
        // did not keep to the current line.
        workOrder(302, 202, QStringLiteral("2024-05-25 00:00:00"));
    }
    // The order matters: dm must let go of the shell before it is destroyed, and the shell, built
    // on dm, must be gone before the base fixture cleans up. dm is tested first because this also
    // runs after a skipped set-up.
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        StopTest::TearDown();
    }
    std::unique_ptr<TfrmSoStop> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmSoStop>>(*dm);
        form->resize(1200, 760);
        form->show();
        // Drops whatever was said while the form opened, so a test sees only the messages its own
        // steps cause.
        op.clear();
        return form;
    }
    // Sorted, so the tests do not depend on the order in which the list shows its rows.
    static QStringList codes(const TfrmSoStop& form)
    {
        QStringList out;
        for (int row = 0; row < form.rowCount(); ++row)
            out << form.valueOfRow(row, QStringLiteral("ORDER_CODE")).toString();
        out.sort();
        return out;
    }
    // Left in the model's own order, which is part of what the tests expect. The conversion to int
    // makes the keys compare equal whichever number type the database returned.
    static QVariantList lineKeys(const TfrmSoStop& form)
    {
        QVariantList keys;
        for (int row = 0; row < form.detailModel()->rowCount(); ++row)
            keys << form.detailModel()->key(row).toInt();
        return keys;
    }
    // Declared before the shell that is built on it, so it is destroyed after the shell.
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(OrderStopForm, IsRegisteredUnderItsMenuCode)
{
    TARN_REQUIRE_DB();
    const FormEntry* entry = forms.Find(QString::fromLatin1(sales::SoStopCode));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->className, QString::fromLatin1(sales::SoStopClass));
}

TEST_F(OrderStopForm, WithoutTheAdvancedRightOnlyTheOperatorsOwnOrdersAreFound)
{
    TARN_REQUIRE_DB();
    auto form = open();
    EXPECT_EQ(form->rowCount(), 0);   // empty until searched
    EXPECT_FALSE(form->salesAgentBox()->isEnabled());
    EXPECT_EQ(form->salesAgentBox()->currentText(), QStringLiteral("zhang"));
    // Code can still change a disabled box. The search must hold to the operator's name by itself,
    // or the blank would also bring in SO-B2, which belongs to li.
    form->salesAgentBox()->setCurrentText(QString());   // what a disabled box never takes
    form->dpbtnFindClick();
    EXPECT_EQ(codes(*form), QStringList{QStringLiteral("SO-B1")});

    dm->GlobalParams().SetCanAdd(true);
    auto advanced = open();
    EXPECT_TRUE(advanced->salesAgentBox()->isEnabled());
    advanced->salesAgentBox()->setCurrentText(QString());
    advanced->dpbtnFindClick();
    EXPECT_EQ(codes(*advanced), (QStringList{QStringLiteral("SO-B1"), QStringLiteral("SO-B2")}));
    advanced->salesAgentBox()->setCurrentText(QStringLiteral("li"));
    advanced->dpbtnFindClick();
    EXPECT_EQ(codes(*advanced), QStringList{QStringLiteral("SO-B2")});
}

TEST_F(OrderStopForm, ATitleClickChoosesTheColumnSearchedAndNamesIt)
{
    TARN_REQUIRE_DB();
    // With this right a blank salesperson box covers both orders; without it the search by
    // customer below would find only one.
    dm->GlobalParams().SetCanAdd(true);
    auto form = open();
    form->salesAgentBox()->setCurrentText(QString());
    form->Grid1TitleButtonClick(QStringLiteral("CUSTOMER_NAME"));
    EXPECT_EQ(form->searchColumn(), QStringLiteral("CUSTOMER_NAME"));
    EXPECT_EQ(form->filterBar()->textCaption(), msg("frmSoStop", "MSG04"));
    form->filterBar()->setText(QStringLiteral("C01"));
    form->dpbtnFindClick();
    // The text needs only to be contained: C01 is found within 客户C01, the name on both orders.
    EXPECT_EQ(form->rowCount(), 2);

    form->Grid1TitleButtonClick(QStringLiteral("ORDER_TYPE"));
    EXPECT_EQ(form->filterBar()->textCaption(), msg("frmSoStop", "MSG16"));
    EXPECT_EQ(form->filterBar()->textEdit()->placeholderText(), QStringLiteral("标准订单为1，订单预测为0"));
    form->filterBar()->setText(QStringLiteral("x"));
    form->dpbtnFindClick();
    // A text that is no number is refused with the same hint the empty box shows.
    EXPECT_EQ(op.lastText(), QStringLiteral("标准订单为1，订单预测为0"));
    EXPECT_EQ(form->rowCount(), 2);   // the rows found before stay

    form->Grid1TitleButtonClick(QStringLiteral("COMMENT"));
    EXPECT_EQ(form->searchColumn(), QStringLiteral("ORDER_CODE"));
    EXPECT_EQ(form->filterBar()->textCaption(), msg("frmSoStop", "MSG01"));
}

TEST_F(OrderStopForm, LinesFollowTheCheckBoxAndShowTheirColoursAndWorkOrders)
{
    TARN_REQUIRE_DB();
    auto form = open();
    form->dpbtnFindClick();
    ASSERT_EQ(form->currentOrder().toInt(), 1);
    EXPECT_TRUE(form->openOnlyBox()->isChecked());
    EXPECT_EQ(lineKeys(*form), (QVariantList{201, 203}));
    EXPECT_EQ(form->lineColour(0), QColor(Qt::red));
    EXPECT_EQ(form->lineColour(1), QColor());
    form->openOnlyBox()->setChecked(false);
    EXPECT_EQ(lineKeys(*form), (QVariantList{201, 202, 203}));

    // A line's note is written as it is edited, held to its column (also after the box changed).
    QAbstractItemModel* lines = form->detailGrid()->model();
    // Columns are looked up by field name, and viewRow turns a row of the model into the grid's
    // row, so the test does not rely on the grid's layout.
    const int note = form->detailModel()->columnOf(QStringLiteral("DESCRIPTION"));
    ASSERT_TRUE(lines->setData(lines->index(form->detailGrid()->viewRow(0), note), QStringLiteral("先发一半")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM OM_So_Lines WHERE id = 201")).toString(),
              QStringLiteral("先发一半"));
    // The refused text of 101 characters must leave the earlier note in the table, neither cut nor
    // emptied.
    EXPECT_FALSE(lines->setData(lines->index(form->detailGrid()->viewRow(0), note), QString(101, QLatin1Char('x'))));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM OM_So_Lines WHERE id = 201")).toString(),
              QStringLiteral("先发一半"));

    // The work orders of the current line: the first one's; red, the line was due before their end.
    form->pages()->setCurrentIndex(0);
    ASSERT_EQ(form->workOrdersGrid()->model()->rowCount(), 1);
    EXPECT_EQ(form->workOrdersGrid()->model()->index(0, 0).data().toString(), QStringLiteral("D01"));
    // The work order ends on 25 May, still ahead of the session date, so the red can only come
    // from the line being due on 19 May.
    EXPECT_EQ(form->workOrderColour(0), QColor(Qt::red));
    form->pages()->setCurrentIndex(1);
    EXPECT_EQ(form->itemChangesGrid()->model()->rowCount(), 0);

    // "查看产品信息": the item search on the current line's item.
    form->N3Click();
    auto* items = qobject_cast<basedata::TfrmFindItemCode*>(shell->FormInstance(QStringLiteral("TfrmFindItemCode")));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->edtInput->text(), QStringLiteral("P11"));
    EXPECT_EQ(items->rowCount(), 1);
}

TEST_F(OrderStopForm, TheChoiceOfALineIsItsStateNewOrHeldByPlanning)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET OP_STATE = CASE WHEN id = 201 THEN 'NEW' ELSE 'OM_PLAN' END"));
    auto form = open();
    form->dpbtnFindClick();
    QAbstractItemModel* lines = form->detailGrid()->model();
    const int choice = form->detailModel()->columnOf(QStringLiteral("OP_STATE"));
    // The index is worked out anew at each call, so none is kept across an edit.
    const auto cell = [&](int row) { return lines->index(form->detailGrid()->viewRow(row), choice); };
    const auto lineState = [&](int id) {
        return c().scalar(QStringLiteral("SELECT OP_STATE FROM OM_So_Lines WHERE id = ?"), {id}).toString();
    };
    EXPECT_EQ(cell(0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(cell(1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    ASSERT_TRUE(lines->flags(cell(0)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(lines->setData(cell(0), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(lines->setData(cell(1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(lineState(201), QStringLiteral("OM_PLAN"));
    EXPECT_EQ(lineState(203), QStringLiteral("NEW"));
    EXPECT_EQ(cell(1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Without the edit right the choice stays as it is.
    dm->GlobalParams().SetCanEdit(false);
    auto viewer = open();
    viewer->dpbtnFindClick();
    QAbstractItemModel* shown = viewer->detailGrid()->model();
    EXPECT_FALSE(shown->setData(shown->index(viewer->detailGrid()->viewRow(0), choice), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(lineState(201), QStringLiteral("OM_PLAN"));
}

TEST_F(OrderStopForm, TheLinesShowTheReferenceValuesTheCompanyUses)
{
    TARN_REQUIRE_DB();
    test::UseTwoRefValues(c());
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET refValue11 = 2.5 WHERE ID = 201"));
    auto form = open();
    form->dpbtnFindClick();
    test::ExpectTwoRefValuesShown(*form->detailGrid());
    EXPECT_DOUBLE_EQ(form->detailModel()->value(0, QStringLiteral("refValue11")).toDouble(), 2.5);
}

TEST_F(OrderStopForm, ClosingByHandAsksTwiceAndStopsAtANo)
{
    TARN_REQUIRE_DB();
    auto form = open();
    form->dpbtnFindClick();
    // The first pass says no at once; the second says yes and then no. Clearing at the start of
    // each pass means the texts compared below are those of the second pass only: the question,
    // the notice about material needs and the repeated question.
    for (bool firstYes : {false, true}) {
        op.clear();
        op.answerConfirm(firstYes);
        op.answerConfirm(false);
        form->SpeedButton1Click();
        EXPECT_EQ(state(1), QStringLiteral("4"));
    }
    EXPECT_EQ(op.texts(), (QStringList{QStringLiteral("确定要关闭当前订单吗！"),
                                       QStringLiteral("此订单已经生成的物料需求在关闭后可用于其它订单，也可手工取消"),
                                       QStringLiteral("再次确认，您确定要关闭 客户C01下达的这个订单吗？")}));
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(true);
    form->SpeedButton1Click();
    EXPECT_EQ(state(1), QStringLiteral("9"));
    EXPECT_EQ(form->rowCount(), 0);   // read again: the order is no longer found
}

TEST_F(OrderStopForm, SendingBackCopiesTheLinesShownAndSavesTheListsEdits)
{
    TARN_REQUIRE_DB();
    auto form = open();
    form->dpbtnFindClick();
    const int comment = form->listRows()->columnOf(QStringLiteral("COMMENT"));
    // The comment is edited in the list and not saved by the test, so finding it in the table
    // below shows that sending back stores pending edits first.
    ASSERT_TRUE(form->grid()->model()->setData(form->grid()->model()->index(0, comment), QStringLiteral("改交期")));
    op.answerConfirm(true);
    form->btnChgeClick();
    EXPECT_EQ(rows(QStringLiteral("SELECT CURRENT_STATE, EditDept, COMMENT FROM OM_So_Headers WHERE ID = 1")),
              QStringList{QStringLiteral("REEDIT/D01/改交期")});
    EXPECT_EQ(rows(QStringLiteral("SELECT line_ID FROM OM_So_Lines_BACK ORDER BY line_ID")),
              (QStringList{QStringLiteral("201"), QStringLiteral("203")}));
    EXPECT_EQ(form->rowCount(), 0);

    // No order found: said, nothing asked.
    op.clear();
    form->btnChgeClick();
    EXPECT_EQ(op.texts(), QStringList{msg("frmSoStop", "MSG09")});
    // The template button has its own message for an empty list, different from the one for
    // sending back.
    form->btnModalCopyClick();
    EXPECT_EQ(op.lastText(), msg("frmSoStop", "MSG10"));
}

TEST_F(OrderStopForm, ATemplateIsSavedUnderTheCodeTyped)
{
    TARN_REQUIRE_DB();
    auto form = open();
    form->dpbtnFindClick();
    EXPECT_TRUE(form->templateButton()->isVisible());
    op.answerText(QStringLiteral("  "));   // blank: nothing
    form->btnModalCopyClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Main")), 0);
    EXPECT_EQ(op.askTextLimits(), QList<int>{20});   // held to stdCode
    // One entry means that only the question was shown: a blank code ends the action without a
    // message.
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].caption, msg("frmSoStop", "MSG11"));
    EXPECT_EQ(op.shown()[0].text, msg("frmSoStop", "MSG12"));
    op.clear();
    op.answerText(QStringLiteral("TPL-1"));
    form->btnModalCopyClick();
    // Two lines and not three, because the box is still checked and the template takes only the
    // lines shown.
    EXPECT_EQ(rows(QStringLiteral("SELECT m.stdCode, COUNT(*) FROM OM_SO_STD_Main m JOIN OM_SO_STD_Detail d ON d.MainID = m.ID "
                                  "GROUP BY m.stdCode")),
              QStringList{QStringLiteral("TPL-1/2")});
    EXPECT_EQ(op.lastText(), msg("frmSoStop", "MSG13") + QStringLiteral("TPL-1") + msg("frmSoStop", "MSG14"));

    dm->GlobalParams().SetSys201120(false, 0);
    auto hidden = open();
    EXPECT_FALSE(hidden->templateButton()->isVisible());
}

TEST_F(OrderStopForm, ButtonsFollowTheRights)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    auto form = open();
    form->dpbtnFindClick();
    // With an order found, the buttons below can only be off because the edit right is missing,
    // not because there is nothing to act on.
    ASSERT_EQ(form->rowCount(), 1);
    for (QToolButton* b : {form->closeButton(), form->returnButton(), form->templateButton(), form->orderPrintButton(),
                           form->designButton()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // The edit right is still off: the design button opens up by the print right alone and,
    // further down, by the user name admin without that right.
    dm->GlobalParams().SetCanPrint(true);
    EXPECT_TRUE(open()->designButton()->isEnabled());
    dm->GlobalParams().SetCanPrint(false);
    dm->GlobalParams().SetUserName(QStringLiteral("admin"));
    EXPECT_TRUE(open()->designButton()->isEnabled());
}

TEST_F(OrderStopForm, PrintAndDesignUseTheOneTemplate)
{
    TARN_REQUIRE_DB();
    auto form = open();
    form->btnPrintClick();   // no order found yet
    EXPECT_EQ(op.lastText(), msg("frmPO_Firm", "MSG03"));
    EXPECT_TRUE(shell->prints.empty());
    form->dpbtnFindClick();
    form->btnPrintClick();
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("Om_xiaoshoudingdan.rmf"));
    EXPECT_EQ(shell->prints[0].kind, ShellServices::BandReport);
    EXPECT_EQ(shell->prints[0].rows, 3);   // every line of the order
    form->btnPrnDesignClick();
    ASSERT_EQ(shell->designs.size(), 1u);
    // Designing must open the template that printing uses, with the same rows, so that what is
    // designed is what gets printed.
    EXPECT_EQ(shell->designs[0].name, shell->prints[0].name);
    EXPECT_EQ(shell->designs[0].rows, 3);
}

} // namespace
