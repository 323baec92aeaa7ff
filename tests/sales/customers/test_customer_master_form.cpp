// The customer master driven offscreen: opened by its menu code as a window of its own with its
// tabs and pages in order, the customer page following parameter 209001 and the rights, a new
// customer saved through the navigator, the category pop-up, the salesman's own customers only,
// the currency set back after the message, the import's category check and the handover
// opened through the shell.
#include "../../kit/KitFixture.h"
#include "CustomerFixture.h"
#include "OpenedForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "sales/SalesForms.h"
#include "sales/customers/TfrmOm_Consumer_New.h"
#include "shared/FormRegistry.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace tarn;
using sales::TfrmOm_Consumer_New;

namespace {

// Drives the customer master's form without a user, by calling its click and exit handlers and its
// navigator, and checks the widgets together with what reached the database. Parameters, rights
// and rows that a test needs at opening are set before open(). selectNode then loads a category's
// customers, and CurrentRow and CurrentCategory tell where the form stands afterwards. Answers for
// dialogs are queued in op before the click that asks for them.
class CustomerMasterForm : public test::CustomerTest {
protected:
    // Drops the messages recorded while the form opened, so that a later shown() holds only what
    // the test itself caused. The caller owns the form.
    std::unique_ptr<TfrmOm_Consumer_New> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmOm_Consumer_New>>(*dm);
        op.clear();
        return form;
    }
    static QStringList tabs(const QTabWidget* pages)
    {
        QStringList out;
        for (int i = 0; i < pages->count(); ++i)
            out << pages->tabText(i);
        return out;
    }
};

TEST_F(CustomerMasterForm, OpensByItsMenuCodeWithItsPagesInOrder)
{
    FormRegistry registry;
    sales::RegisterForms(registry);
    const FormEntry* entry = registry.Find(QStringLiteral("CONSUMER"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmOm_Consumer_New"));
    EXPECT_EQ(entry->hosting, FormHosting::Window);
    // The entry hands back a plain widget, which this pointer owns. The cast below gives null if
    // the registry created another class.
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmOm_Consumer_New*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(tabs(form->pgCtrl),
              (QStringList{QStringLiteral("客户信息"), QStringLiteral("客户维护记录"), QStringLiteral("报价及维护"),
                           QStringLiteral("信用情况"), QStringLiteral("客户联系人"), QStringLiteral("送货相关"),
                           QStringLiteral("特定物料供应商")}));
    EXPECT_EQ(form->pgCtrl->currentIndex(), 1) << "the contact log first";
    // value() gives an empty text when there is no second tab, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(tabs(form->PageControl1).value(1), QStringLiteral("列表查询"));
    // The test stores no category; opening the form reads the roots, and that read adds the first
    // one.
    EXPECT_EQ(form->treeModel()->rowCount(), 1) << "the first category of an empty table";
    // Without 209001 the short page: no flow departments, no currency.
    EXPECT_TRUE(form->cvpConsum->editor(QStringLiteral("NAME")));
    // editor() gives null for a field that the page does not contain.
    EXPECT_FALSE(form->cvpConsum->editor(QStringLiteral("OrderAuditDept")));
    EXPECT_FALSE(form->cvpConsum->editor(QStringLiteral("INVOICECURRENCE")));
    // isVisibleTo asks whether the combo would appear once the form does, so the answer does not
    // depend on the form being on screen.
    EXPECT_FALSE(form->lkpLMnyType->isVisibleTo(form));
}

TEST_F(CustomerMasterForm, NewCustomerSavedThroughTheNavigator)
{
    dm->GlobalParams().SetSys209001(true);
    category(1, 0, QStringLiteral("华东"));
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (2, 1, '103', 'sales')"));
    auto form = open();
    // The selected category becomes the new customer's type_ID, the 1 in the saved row below.
    ASSERT_TRUE(form->selectNode(1));
    EXPECT_TRUE(form->cvpConsum->editor(QStringLiteral("OrderAuditDept")));
    form->DBNavigator1->Insert();
    // The form opens on page 1, the contact log; inserting has to turn to page 0, where the
    // customer's fields are.
    EXPECT_EQ(form->pgCtrl->currentIndex(), 0);
    const int row = form->CurrentRow();
    ASSERT_GE(row, 0);
    EXPECT_FALSE(form->edtCode->isReadOnly());
    form->edtCode->setText(QStringLiteral("C100"));
    // Setting the text from code does not move the focus, so the exit handler that carries the
    // code into the row is called by hand.
    form->edtCodeExit();
    form->gridModel()->setFieldValue(row, QStringLiteral("NAME"), QStringLiteral("新客户"));
    ASSERT_TRUE(form->DBNavigator1->Post());
    // rows() joins the columns of a record with slashes. Only code and name were entered; the
    // category, the owner LI and the initials XKH of 新客户 were filled in on the way.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODE, type_ID, belong_to_op, NamePy FROM CONSUMER_Detail")),
              QStringList{QStringLiteral("C100/1/LI/XKH")});
    // A stored code is read-only.
    EXPECT_TRUE(form->edtCode->isReadOnly());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(form->cvpConsum->editor(QStringLiteral("belong_to_op")))->isReadOnly());
}

TEST_F(CustomerMasterForm, ThePopUpAddsAndDeletesCategories)
{
    category(1, 0, QStringLiteral("华东"));
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"), 1);
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    op.answerText(QStringLiteral("上海"));
    form->tv1NewMidClick();
    // Discards what adding the category recorded, so that the next check sees MSG14 alone.
    shown();
    // The new category becomes the current one. Id 1 is taken, so its id must be higher.
    const int child = form->CurrentCategory();
    ASSERT_GT(child, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_type_New WHERE parentID = 1")), 1);
    ASSERT_TRUE(form->selectNode(1));
    // Deletes the current category. It is refused here because the tree now shows the new child
    // under it.
    form->N1Click();
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG14")}) << "the tree shows a child";
    ASSERT_TRUE(form->selectNode(child));
    form->N1Click();
    // After the child is deleted its parent is current again, so the form does not stay on a
    // category that is gone.
    EXPECT_EQ(form->CurrentCategory(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_type_New")), 1);
}

TEST_F(CustomerMasterForm, ASalesmanWithoutTheAddRightSeesOnlyHisOwnCustomers)
{
    dm->GlobalParams().SetCanAdd(false);
    category(1, 0, QStringLiteral("华东"));
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"), 1, QStringLiteral("LI"));
    customer(2, QStringLiteral("C02"), QStringLiteral("乙"), 1, QStringLiteral("WANG"));
    customer(3, QStringLiteral("C03"), QStringLiteral("丙"), 1);
    auto form = open();
    // isVisible() is false for every child of a hidden window, so the checks on the pages need the
    // form shown.
    form->show();
    ASSERT_TRUE(form->selectNode(1));
    EXPECT_TRUE(form->pgCtrl->isVisible());
    EXPECT_FALSE(form->CstChange->isEnabled());
    // The rows stand in the order C01, C02, C03, so this step enters WANG's customer and the next
    // one the customer without an owner, which is claimed on entry.
    form->DBNavigator1->Next();
    EXPECT_FALSE(form->pgCtrl->isVisible()) << "another salesman's customer";
    form->DBNavigator1->Next();
    EXPECT_TRUE(form->pgCtrl->isVisible());
    EXPECT_EQ(stored(3, "belong_to_op"), QStringLiteral("LI")) << "claimed";
}

TEST_F(CustomerMasterForm, WithoutTheEditRightThePageOnlyShows)
{
    dm->GlobalParams().SetCanEdit(false);
    category(1, 0, QStringLiteral("华东"));
    auto form = open();
    // Qt sends the request for a custom menu only under CustomContextMenu, so with this policy the
    // tree does not offer its category pop-up that way.
    EXPECT_EQ(form->tv1->contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_FALSE(form->DBNavigator1->isEnabled());
    EXPECT_FALSE(form->BitBtn1->isEnabled());
}

TEST_F(CustomerMasterForm, CurrencyPickedIsSetBackToTheOneOfTheOrders)
{
    dm->GlobalParams().SetSys209001(true);
    // The currency combo looks its codes up in this table, so both must be stored for EUR to be
    // accepted and USD to be shown again.
    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('USD', '美元'), ('EUR', '欧元')"));
    category(1, 0, QStringLiteral("华东"));
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"), 1);
    order(10, QStringLiteral("C01"), QStringLiteral("USD"));
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    ASSERT_TRUE(form->lkpLMnyType->commitText(QStringLiteral("EUR")));
    EXPECT_EQ(shown(), QStringList{msg("frmOm_Consumer_New", "MSG05") + QStringLiteral("USD") + msg("frmOm_Consumer_New", "MSG06")});
    EXPECT_EQ(form->Data().rows().value(0, QStringLiteral("INVOICECURRENCE")).toString(), QStringLiteral("USD"));
    // The combo has to follow the row; otherwise it would still show EUR while USD is what gets
    // saved.
    EXPECT_EQ(form->lkpLMnyType->code(), QStringLiteral("USD"));
}

TEST_F(CustomerMasterForm, ImportNeedsACategoryAndTheHandoverOpensThroughTheShell)
{
    auto form = open();
    // The tree has its first category, but none is selected after opening, and the import needs a
    // selected one.
    form->BitBtn1Click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please select a type node then try it again!")});

    // The handover window is another area's; a stand-in of its class shows the request.
    FormRegistry registry;
    registry.RegisterClass(FormOf(QStringLiteral("TfrmCstChange"), [](TdmUpdata&, QWidget* parent) { return new QWidget(parent); }));
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    form->CstChangeClick();
    EXPECT_TRUE(shell.FindFormInstance(QStringLiteral("TfrmCstChange")));
    // The shell is a local object and dm outlives it, so the pointer is cleared before the shell
    // goes out of scope.
    dm->SetShell(nullptr);
}

} // namespace
