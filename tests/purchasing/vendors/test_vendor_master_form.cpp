// The vendor master, the hand-over and the look-up driven offscreen: opened by their menu codes
// with the pages in order, the vendor page following parameter 409001 and the rights, a new
// vendor saved through the navigator, a category deleted from the pop-up, a buyer without the
// add right kept to his own vendors, the currency set back, the expiring vendors in red, the
// price list with the other vendors of an item, the hand-over of ticked vendors and the look-up.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "PriceListStandIn.h"
#include "VendorFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "purchasing/PurchasingForms.h"
#include "purchasing/vendors/TVendorPages.h"
#include "purchasing/vendors/TfrmPo_Vendor_New.h"
#include "purchasing/vendors/TfrmVenChange.h"
#include "purchasing/vendors/TfrmVendorInfo.h"
#include "shared/FormRegistry.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace tarn;
using purchasing::TfrmPo_Vendor_New;

namespace {

// Fixture for the tests that drive whole forms: they call the click handlers directly, queue the
// answers to dialogs beforehand and compare what the form shows with what the tables hold.
class VendorMasterForm : public test::VendorTest {
protected:
    // Opens the vendor form and drops the messages raised on the way, so that shown() later holds
    // only those of the test. Parameters and rights are set before this call, because the form
    // takes them over when it opens.
    std::unique_ptr<TfrmPo_Vendor_New> open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmPo_Vendor_New>>(*dm);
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

TEST_F(VendorMasterForm, OpensByItsMenuCodeWithItsPagesInOrder)
{
    FormRegistry registry;
    purchasing::RegisterForms(registry);
    // The menu finds the form by this code; its class name is compared too, since forms are also
    // looked up by class name in the shell.
    const FormEntry* entry = registry.Find(QStringLiteral("VENDOR"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmPo_Vendor_New"));
    ASSERT_TRUE(registry.Find(QStringLiteral("VENDORINFO")));
    // The entry hands out a plain widget that the caller owns; the cast below proves that the
    // class built is the one the entry names.
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmPo_Vendor_New*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(tabs(form->pgCtrl), (QStringList{QStringLiteral("供应商信息"), QStringLiteral("沟通记录"), QStringLiteral("信用记录"),
                                               QStringLiteral("联系人"), QStringLiteral("报价维护")}));
    EXPECT_EQ(form->pgCtrl->currentIndex(), 1) << "the contact log first";
    // Without 409001 the short page: no flow departments, no currency.
    EXPECT_TRUE(form->cvpVendor->editor(QStringLiteral("NAME")));
    // The vendor page gives no editor for a field it does not show, so a null pointer tells that
    // the field is left out.
    EXPECT_FALSE(form->cvpVendor->editor(QStringLiteral("OrderAuditDept")));
    EXPECT_FALSE(form->cvpVendor->editor(QStringLiteral("SITE")));
}

TEST_F(VendorMasterForm, NewVendorSavedThroughTheNavigator)
{
    // The page is built from this parameter, so it has to be set before the form opens; the flow
    // department field below exists only with it.
    dm->GlobalParams().SetSys409001(true);
    category(1, 0, QStringLiteral("原材料"));
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    EXPECT_TRUE(form->cvpVendor->editor(QStringLiteral("OrderAuditDept")));
    // The form opens on the contact log; inserting brings the vendor page to the front, where the
    // new row is filled in.
    form->DBNavigator1->Insert();
    EXPECT_EQ(form->pgCtrl->currentIndex(), 0);
    const int row = form->CurrentRow();
    ASSERT_GE(row, 0);
    form->edtCode->setText(QStringLiteral("V100"));
    // Setting the text in code does not move the focus, so the exit handler that takes the code
    // over into the row is called by hand.
    form->edtCodeExit();
    form->gridModel()->setFieldValue(row, QStringLiteral("NAME"), QStringLiteral("新供应商"));
    ASSERT_TRUE(form->DBNavigator1->Post());
    // Only the code and the name were entered: category 1 comes from the selected node, and XGYS
    // are the initials of 新供应商.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODE, type_ID, NamePy FROM VENDOR_Detail")), QStringList{QStringLiteral("V100/1/XGYS")});
    EXPECT_TRUE(form->edtCode->isReadOnly()) << "a stored code stays";
}

TEST_F(VendorMasterForm, ThePopUpDeletesALeafOnly)
{
    category(1, 0, QStringLiteral("原材料"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    // The name for the new category has to be queued before the click, because the handler asks
    // for it at once.
    op.answerText(QStringLiteral("钢材"));
    form->tv1NewMidClick();
    // Reading the messages also clears them, so the later check sees only the refusal.
    shown();
    // After the command the new child is the current node, which is how the test learns its key.
    const int child = form->CurrentCategory();
    ASSERT_GT(child, 1);
    ASSERT_TRUE(form->selectNode(1));
    // The parent now has a child and is refused with a message; the child itself is a leaf and
    // goes, which leaves one category.
    form->N1Click();
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG14")});
    ASSERT_TRUE(form->selectNode(child));
    form->N1Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_type_New")), 1);
}

TEST_F(VendorMasterForm, ABuyerWithoutTheAddRightSeesOnlyHisOwnVendors)
{
    dm->GlobalParams().SetCanAdd(false);
    category(1, 0, QStringLiteral("原材料"));
    // One vendor for each case: V01 is the buyer's own, V02 belongs to somebody else and V03 to
    // nobody.
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1, QStringLiteral("LI"));
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"), 1, QStringLiteral("WANG"));
    vendor(3, QStringLiteral("V03"), QStringLiteral("丙"), 1);
    auto form = open();
    // A widget inside a window that is not shown never counts as visible, so without this the
    // isVisible checks would fail for any vendor.
    form->show();
    ASSERT_TRUE(form->selectNode(1));
    EXPECT_TRUE(form->pgCtrl->isVisible());
    EXPECT_FALSE(form->VenChange->isEnabled());
    EXPECT_FALSE(form->tsPrices->btnPrice->isEnabled());
    // Moving the row is enough to switch the pages: they disappear on V02 and come back on V03.
    form->DBNavigator1->Next();
    EXPECT_FALSE(form->pgCtrl->isVisible()) << "another buyer's vendor";
    form->DBNavigator1->Next();
    EXPECT_TRUE(form->pgCtrl->isVisible());
    // Stepping onto the unowned vendor stored the buyer in the database, with nothing posted by
    // the test.
    EXPECT_EQ(stored(3, "belong_to_op"), QStringLiteral("LI")) << "claimed";
}

TEST_F(VendorMasterForm, WithoutTheEditRightThePageOnlyShows)
{
    dm->GlobalParams().SetCanEdit(false);
    category(1, 0, QStringLiteral("原材料"));
    auto form = open();
    // The pop-up with the category commands needs another context menu policy; with the default
    // one the tree offers none of them.
    EXPECT_EQ(form->tv1->contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_FALSE(form->DBNavigator1->isEnabled());
    EXPECT_FALSE(form->BitBtn1->isEnabled());
    EXPECT_FALSE(form->tsPrices->btnPrice->isEnabled());
}

TEST_F(VendorMasterForm, CurrencyIsSetBackToTheOneOfTheOrderLines)
{
    dm->GlobalParams().SetSys409001(true);
    // The order lines' currency comes with the complete order tables.
    ASSERT_TRUE(c().columnFacts().column(QStringLiteral("PO_LINE_ALL"), QStringLiteral("Currency")));
    // Both currencies are entered in the table, so that EUR is a known choice and the refusal
    // comes from the order line alone.
    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('USD', '美元'), ('EUR', '欧元')"));
    category(1, 0, QStringLiteral("原材料"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    order(10, QStringLiteral("V01"));
    // The line belongs to order 10, which names V01 by its code; that chain ties the vendor to
    // USD.
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, Currency) VALUES (1, 10, 'USD')"));
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    // The commit itself succeeds; the check that follows puts USD back into the row and shows the
    // message.
    ASSERT_TRUE(form->lkpLMnyType->commitText(QStringLiteral("EUR")));
    EXPECT_EQ(shown(), QStringList{vendorMsg("MSG05")});
    EXPECT_EQ(form->Data().rows().value(0, QStringLiteral("INVOICECURRENCE")).toString(), QStringLiteral("USD"));
}

TEST_F(VendorMasterForm, ExpiringVendorsAreRedAndThePriceListShowsOtherVendors)
{
    category(1, 0, QStringLiteral("原材料"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"), 1);
    // The end on 25 May is five days from the day of the tests, inside the ten-day limit; V02 gets
    // no end date and keeps the normal colour.
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id = 1"), {QDateTime(QDate(2024, 5, 25), QTime())});
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (50, 'P50', '轴承')"));
    // Both vendors quote item 50. With V01 selected, the upper check finds the item once, and the
    // list of other vendors holds V02 but not V01 itself.
    c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1) VALUES (1, 1, 50, 9.5), (2, 2, 50, 9.8)"));
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    const QModelIndex first = form->Grid1->model()->index(0, 0);
    EXPECT_EQ(form->Grid1->model()->data(first, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_NE(form->Grid1->model()->data(form->Grid1->model()->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    ASSERT_EQ(form->tsPrices->wwDBGrid4->model()->rowCount(), 1);
    EXPECT_EQ(form->tsPrices->wwDBGrid4->model()->index(0, 0).data().toString(), QStringLiteral("P50"));
    ASSERT_EQ(form->tsPrices->wwDBGrid5->model()->rowCount(), 1);
    EXPECT_EQ(form->tsPrices->wwDBGrid5->model()->index(0, 0).data().toString(), QStringLiteral("V02"));
}

TEST_F(VendorMasterForm, ImportNeedsACategoryAndTheHandOverOpensThroughTheShell)
{
    auto form = open();
    // No node has been selected, so the import has no category to put vendors into and stops with
    // the message before anything else.
    form->BitBtn1Click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please select a type node then try it again!")});
    FormRegistry registry;
    purchasing::RegisterForms(registry);
    test::FakeShell shell(*dm, registry);
    // The form opens other forms through the shell held by the data module, so the shell has to be
    // set before the click.
    dm->SetShell(&shell);
    form->VenChangeClick();
    EXPECT_TRUE(shell.FindFormInstance(QStringLiteral("TfrmVenChange")));
    // The shell is local to the test while the data module lives on in the fixture; the pointer is
    // cleared before the shell is gone.
    dm->SetShell(nullptr);
}

TEST_F(VendorMasterForm, QuoteButtonOpensThePriceListOnTheVendor)
{
    category(1, 0, QStringLiteral("原材料"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    FormRegistry registry;
    registry.Register(QStringLiteral("VENITEM"), FormOf(QStringLiteral("TfrmVenItemPriceDoc"), [](TdmUpdata&, QWidget* parent) {
                          return new test::PriceListStandIn(parent);
                      }));
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    form->btnPriceClick();
    auto* prices = qobject_cast<test::PriceListStandIn*>(shell.FormInstance(QStringLiteral("TfrmVenItemPriceDoc")));
    ASSERT_TRUE(prices);
    // The price list receives the code of the current vendor, not its id, and is opened unlocked.
    EXPECT_EQ(prices->shownCode, QStringLiteral("V01"));
    EXPECT_FALSE(prices->shownLocked);
    dm->SetShell(nullptr);
}

TEST_F(VendorMasterForm, OldLogEntriesOnlyShowAndAToDoPicksItsVendor)
{
    category(1, 0, QStringLiteral("原材料"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"), 1);
    // Seen from 20 May, the 16th is four days back and the 17th three, so the two entries fall on
    // either side of the lock.
    const QDateTime old(QDate(2024, 5, 16), QTime(9, 0));
    const QDateTime recent(QDate(2024, 5, 17), QTime(9, 0));
    c().exec(QStringLiteral("INSERT INTO VENDOR_CONTACT (ID, Vendor_ID, LX_DATE, CONTACT_INFO, CREATION_DATE, CREATED_BY) "
                            "VALUES (1, 1, ?, 'old', ?, 'li'), (2, 1, ?, 'recent', ?, 'li')"),
             {old, old, recent, recent});
    // The to-do belongs to V02 although V01 gets selected below: the list is not limited to the
    // current vendor when the form opens.
    c().exec(QStringLiteral("INSERT INTO Vendor_TimeToDo (ID, Vendor_ID, ToDo_DATE, Work_INFO, active_state, CREATED_BY) "
                            "VALUES (1, 2, ?, 'call', 'Y', 'li')"),
             {recent});
    auto form = open();
    ASSERT_TRUE(form->selectNode(1));
    purchasing::TVendorLogPage* page = form->tsLog;
    ASSERT_EQ(page->LogModel->rowCount(), 2);
    const int info = page->LogModel->columnOf(QStringLiteral("CONTACT_INFO"));
    // The lock works through the model: without the editable flag the grid cannot start an edit,
    // so the user sees the rule before saving.
    EXPECT_FALSE(page->LogModel->flags(page->LogModel->index(0, info)) & Qt::ItemIsEditable) << "four days old";
    EXPECT_TRUE(page->LogModel->flags(page->LogModel->index(1, info)) & Qt::ItemIsEditable) << "three days old";
    // The due to-do stands in red; a double click lists its vendor alone.
    ASSERT_EQ(page->ToDoModel->rowCount(), 1);
    EXPECT_EQ(page->ToDoModel->data(page->ToDoModel->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A contact's sex shows in Chinese and is stored as it was.
    form->tsContacts->Navigator->Insert();
    auto* contacts = form->tsContacts->Model;
    const QModelIndex sex = contacts->index(0, contacts->columnOf(QStringLiteral("CONTACT_SEX")));
    // The edit role takes the stored word FEMALE and the display role translates it, so the
    // Chinese text never gets into the table.
    ASSERT_TRUE(contacts->setData(sex, QStringLiteral("FEMALE"), Qt::EditRole));
    EXPECT_EQ(sex.data().toString(), QStringLiteral("女"));
    ASSERT_TRUE(form->tsContacts->Navigator->Post());
    EXPECT_EQ(rows(QStringLiteral("SELECT CONTACT_SEX FROM VENDOR_CONTACTOR WHERE VENDOR_ID = 1")), QStringList{QStringLiteral("FEMALE")});
    // The double click narrows the vendor grid from the two vendors of the category to the one the
    // to-do belongs to.
    page->wwDBGrid3DblClick(0);
    ASSERT_EQ(form->Data().rows().rowCount(), 1);
    EXPECT_EQ(form->Data().rows().value(0, QStringLiteral("CODE")).toString(), QStringLiteral("V02"));
}

TEST_F(VendorMasterForm, HandOverFormMovesTheTickedVendors)
{
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), QVariant(), QStringLiteral("WANG"));
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"), QVariant(), QStringLiteral("WANG"));
    test::OpenedForm<purchasing::TfrmVenChange> form(*dm);
    // Choosing the old buyer fills the grid with his vendors, so this has to come before the
    // ticking.
    form.cbbOld()->setCurrentText(QStringLiteral("WANG"));
    ASSERT_EQ(form.grid()->model()->rowCount(), 2);
    // Ticks the second row, V02, through the check box of the first column, as a user would; V01
    // stays unticked and keeps its buyer.
    form.grid()->model()->setData(form.grid()->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    form.cbbNew()->setCurrentText(QStringLiteral("LI"));
    // The click returns the number of vendors moved.
    EXPECT_EQ(form.BitBtn1Click(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT CODE, belong_to_op FROM VENDOR_Detail ORDER BY id")),
              (QStringList{QStringLiteral("V01/WANG"), QStringLiteral("V02/LI")}));
}

TEST_F(VendorMasterForm, LookUpFindsByTheColumnChosen)
{
    vendor(1, QStringLiteral("V01"), QStringLiteral("上海钢材"));
    vendor(2, QStringLiteral("V02"), QStringLiteral("钢材上海"));
    test::OpenedForm<purchasing::TfrmVendorInfo> form(*dm);
    EXPECT_EQ(form.grid()->model()->rowCount(), 0) << "nothing typed, nothing shown";
    // A click on the title of column 1 makes NAME the column searched; both codes lack the text
    // typed below, so a search by code would find nothing.
    form.Grid1TitleButtonClick(1);
    EXPECT_EQ(form.searchColumn(), QStringLiteral("NAME"));
    form.filterBar()->setText(QStringLiteral("上海"));
    form.runQuery();
    ASSERT_EQ(form.grid()->model()->rowCount(), 2);
    // Both names contain 上海, at the start in V01 and after two characters in V02; the earlier
    // match comes first.
    EXPECT_EQ(form.grid()->model()->index(0, 0).data().toString(), QStringLiteral("V01"));
}

} // namespace
