// The customer price lists driven offscreen: opened by the menu with no list, given a customer
// by the customer window's page, the lists newest first with the expired ones red, the item
// picker's proposal, the calculator panel, the line search, the quotation printed and its
// template designed through the shell, and the clean-up and rebuild when the window closes.
#include "../../kit/KitFixture.h"
#include "OpenedForm.h"
#include "PriceFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/SalesForms.h"
#include "sales/prices/TCustomerPricesPage.h"
#include "sales/prices/TPriceCalcPanel.h"
#include "sales/prices/TfrmSoCstPriceDoc.h"
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QToolButton>

using namespace tarn;
using sales::TfrmSoCstPriceDoc;
using A = ui::DocumentAction;

namespace {

// Each test works on customer C01 with two lists: CP1 from January, expired, with P01, and CP2
// from March with P02. open() shows the real window on them, and the tests press its buttons or
// emit the signals a user would cause. A fake shell records prints and designs instead of carrying
// them out.
class PriceListForm : public test::PriceListTest {
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        if (IsSkipped())
            return;
        // The registry is filled first because the shell is built on it and the menu test looks up
        // its entry there.
        sales::RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        dm->GlobalParams().SetSys209005(true);
        dm->GlobalParams().SetSys201135(true);
        // The calculator test's figures fit this 17 percent: 10 without tax is 11.7 with it.
        // Changing the value means changing them too.
        dm->GlobalParams().SetSys201060(17);
        dm->GlobalParams().SetSys209010(2);
        customer(1, QStringLiteral("C01"), QStringLiteral("USD"));
        item(11, QStringLiteral("P01"), 8, 4);
        item(12, QStringLiteral("P02"), 20, 10);
        list(1, QStringLiteral("C01"), QStringLiteral("2024-01-01 08:00:00"));
        list(2, QStringLiteral("C01"), QStringLiteral("2024-03-01 08:00:00"));
        // The list expires on the day before the session date of 2024-05-20. List 2 keeps an empty
        // CONSUMER_ID and is still expected under the customer, so it has to be found by its
        // customer code.
        c().exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET CONSUMER_ID = 1, INACTIVE_DATE = '2024-05-19 00:00:00' WHERE ID = 1"));
        line(1, 1, 11, QStringLiteral("P01"), 9, QStringLiteral("K-1"));
        line(2, 2, 12, QStringLiteral("P02"), 21, QStringLiteral("K-2"));
    }
    void TearDown() override
    {
        // The data object holds a plain pointer to the shell, so it has to be cleared before the
        // shell is destroyed. The pointer dm itself is tested because TearDown also runs after a
        // skipped SetUp.
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        PriceListTest::TearDown();
    }
    // Opens the window on a customer; 0 opens it without one, as from the menu.
    std::unique_ptr<TfrmSoCstPriceDoc> open(int customerId = 1)
    {
        auto form = std::make_unique<test::OpenedForm<TfrmSoCstPriceDoc>>(*dm);
        form->resize(1100, 700);
        form->show();
        if (customerId > 0)
            form->ShowCustomer(customerId);
        // Whatever was said while opening is dropped, so a test compares only the messages it
        // causes itself.
        op.clear();
        return form;
    }
    static QString listCode(const TfrmSoCstPriceDoc& form)
    {
        return form.inspector()->fieldText(QStringLiteral("CSTPRC_CODE"));
    }
    QString priceMsg(const char* key) const { return msg("frmSoCstPriceDoc", key); }

    FormRegistry forms;
    // Declared after the registry it was built with, so it is also destroyed before it.
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(PriceListForm, FromTheMenuItShowsNoListAndAddsNone)
{
    const FormEntry* entry = forms.Find(QStringLiteral("CNSMPRICE"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->className, QStringLiteral("TfrmSoCstPriceDoc"));
    // The entry hands out a plain QWidget owned here; the cast below gives null if the registry
    // built another class.
    std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
    auto* form = qobject_cast<TfrmSoCstPriceDoc*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->keys().isEmpty());
    // A new list belongs to a customer, and none has been chosen yet.
    EXPECT_FALSE(form->isEnabled(A::New));
    EXPECT_EQ(form->documentsGrid()->objectName(), QStringLiteral("Grid1"));
    EXPECT_EQ(form->linesGrid()->objectName(), QStringLiteral("Grid2"));
    EXPECT_TRUE(form->isEnabled(form->BitBtn4));
}

TEST_F(PriceListForm, ListsNewestFirstExpiredInRedLinesWithTheirBreaks)
{
    auto form = open();
    // The creation date decides the order: March (2) stands before January (1).
    ASSERT_EQ(form->keys(), (QVariantList{2, 1}));
    EXPECT_EQ(listCode(*form), QStringLiteral("CP2"));
    EXPECT_TRUE(form->IsExpired(1));
    EXPECT_FALSE(form->IsExpired(2));
    // The expiry cell of the expired list is painted red.
    int expiry = -1;
    // The column is found by its field, because its position depends on which columns the
    // parameters show.
    for (int i = 0; i < form->documentsModel()->columns().size(); ++i)
        if (form->documentsModel()->columns().at(i).field == QLatin1String("INACTIVE_DATE"))
            expiry = i;
    ASSERT_GE(expiry, 0);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(form->documentsGrid()->itemDelegateForColumn(expiry));
    ASSERT_TRUE(delegate);
    // initStyleOption is protected in Qt. The using declaration opens it, so the test can read the
    // text colour the delegate sets without painting anything.
    struct Peek : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };
    for (const int row : {0, 1}) {
        QStyleOptionViewItem option;
        static_cast<Peek*>(delegate)->initStyleOption(&option, form->documentsGrid()->model()->index(row, expiry));
        // Checks both directions: row 1, the expired list, has to be red, and row 0 must not be.
        EXPECT_EQ(option.palette.color(QPalette::Text) == QColor(Qt::red), row == 1) << row;
    }

    const ui::DataSetModel* lines = form->linesModel();
    EXPECT_GE(lines->columnOf(QStringLiteral("LOT_NUM3")), 0);
    EXPECT_LT(lines->columnOf(QStringLiteral("LOT_NUM4")), 0);
    EXPECT_TRUE(lines->headerData(lines->columnOf(QStringLiteral("PRICE1_NoTax")), Qt::Horizontal).toString()
                    .startsWith(QStringLiteral("批量及价格1")));
    EXPECT_GE(lines->columnOf(QStringLiteral("Export_TaxRate")), 0);
    EXPECT_FALSE(form->isEnabled(A::Delete)) << "a list with lines stays";

    // Without foreign pricing the currency and export columns are hidden.
    dm->GlobalParams().SetSys201135(false);
    // A second window is opened after the change, and only that one is asked about its columns.
    auto home = open();
    EXPECT_LT(home->linesModel()->columnOf(QStringLiteral("Export_TaxRate")), 0);
    EXPECT_EQ(home->inspector()->editor(QStringLiteral("Currency")), nullptr);
}

TEST_F(PriceListForm, ThePickerProposesThePriceAndTheListIsStampedOnSave)
{
    // Written to the table directly and before the window opens, since the proposed price below
    // depends on it.
    c().exec(QStringLiteral("UPDATE syscode_publish SET float_value = 25 WHERE id = 201010"));
    auto form = open();
    ASSERT_TRUE(form->newDocument());
    EXPECT_EQ(form->inspector()->fieldText(QStringLiteral("CONSUMER_CODE")), QStringLiteral("C01"));
    ASSERT_TRUE(form->addLine());
    const int column = form->linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE"));
    auto* picker = qobject_cast<ui::LookupDelegate*>(form->linesGrid()->itemDelegateForColumn(column));
    ASSERT_TRUE(picker);
    const auto p01 = dm->qryItem_sell()->resolve(QStringLiteral("P01"));
    ASSERT_EQ(p01.match, ui::LookupSource::Match::Found);
    // Stands for the user's pick in the drop-down; the row comes from the same lookup source that
    // a typed code would be resolved by.
    emit picker->rowChosen(form->linesGrid()->model()->index(0, column), p01.row);
    EXPECT_EQ(form->linesModel()->displayText(0, form->linesModel()->columnOf(QStringLiteral("INV_ITEM_NAME"))),
              QStringLiteral("name P01"));
    // P01's unit cost of 8 raised by 25 percent: 8 * 1.25 = 10. The material cost of 4 would have
    // given 5.
    EXPECT_DOUBLE_EQ(form->data().lines().value(0, QStringLiteral("PRICE1_NoTax")).toDouble(), 10);
    ASSERT_TRUE(form->saveDocument());
    const QVariant key = form->data().key();
    EXPECT_EQ(form->data().documentKeys().value(0), key) << "the new list is the newest";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_MAIN WHERE ID = ? AND LAST_UPDATED_BY = 7"), {key}), 1);
    // The test sets neither value itself: the item id comes from the picked row and the lot number
    // is filled in on the way to the save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_DETAIL WHERE MAIN_ID = ? AND INV_ITEM_ID = 11 "
                                   "AND START_AUTO_LOT_NUMBER = 1"), {key}), 1);

    // Without parameter 209005 the lines are not edited.
    dm->GlobalParams().SetSys209005(false);
    auto locked = open();
    // The list itself can still be edited without the parameter; only its lines are closed, so
    // there is no adding and no picker on the item code.
    ASSERT_TRUE(locked->editDocument());
    EXPECT_FALSE(locked->isEnabled(A::AddLine));
    EXPECT_EQ(locked->linesGrid()->itemDelegateForColumn(column), nullptr);
}

TEST_F(PriceListForm, TheCalculatorFillsTheOtherFieldAndRefusesText)
{
    auto form = open();
    sales::TPriceCalcPanel* calc = form->pnlCalc;
    ASSERT_TRUE(calc && calc->isVisible());
    calc->edtNoTax1->setText(QStringLiteral("10"));
    // setText does not move the focus, so the handler for leaving the field is called by hand.
    calc->edtNoTax1Exit();
    EXPECT_EQ(calc->edtTax1->text(), QStringLiteral("11.7"));
    calc->edtTax1->setText(QStringLiteral("23.4"));
    calc->edtTax1Exit();
    // The way back divides: 23.4 / 1.17 = 20.
    EXPECT_EQ(calc->edtNoTax1->text(), QStringLiteral("20"));
    calc->edtNoTax1->setText(QStringLiteral("-1"));
    calc->edtNoTax1Exit();
    EXPECT_EQ(calc->edtTax1->text(), QStringLiteral("23.4")) << "nothing for a negative number";
    calc->edtTax1->setText(QStringLiteral("abc"));
    calc->edtTax1Exit();
    // This is the only message, so the -1 above was passed over in silence, while text that is no
    // number is reported.
    EXPECT_EQ(shown(), QStringList{priceMsg("MSG06")});
    // After the refusal the other field keeps what it had, here the -1 typed before.
    EXPECT_EQ(calc->edtNoTax1->text(), QStringLiteral("-1"));
}

TEST_F(PriceListForm, TheLineSearchFollowsTheClickedTitle)
{
    auto form = open();
    EXPECT_EQ(form->edtCstItem->toolTip(), QStringLiteral("按物料编码"));
    form->edtCstItem->clear();
    form->SpeedButton1->click();
    // An empty search text is answered with a message instead of a search.
    EXPECT_EQ(shown(), QStringList{priceMsg("MSG05")});

    QHeaderView* titles = form->linesGrid()->horizontalHeader();
    // Emitting the header's signal stands for a click on the title, which chooses the column to
    // search by.
    emit titles->sectionClicked(form->linesModel()->columnOf(QStringLiteral("CST_ITEM_CODE")));
    EXPECT_EQ(form->edtCstItem->toolTip(), QStringLiteral("按客户项目编码"));
    form->edtCstItem->setText(QStringLiteral("k-1"));
    form->SpeedButton1->click();
    // The search ignores case, k-1 finding K-1, and is not bound to the current list: the window
    // stood on CP2 and moves to CP1, which has the line.
    EXPECT_EQ(listCode(*form), QStringLiteral("CP1"));
    EXPECT_EQ(form->linesGrid()->currentSourceRow(), 0);
    emit titles->sectionClicked(form->linesModel()->columnOf(QStringLiteral("CST_ITEM_NAME")));
    EXPECT_EQ(form->edtCstItem->toolTip(), QStringLiteral("按客户项目品名规格"));
    emit titles->sectionClicked(form->linesModel()->columnOf(QStringLiteral("UNIT_OF_ISSUE")));
    // A title that offers no search of its own falls back to the item code. The hint is worded
    // differently from the one shown at opening, so the field is checked as well.
    EXPECT_EQ(form->edtCstItem->toolTip(), QStringLiteral("按项目编码"));
    EXPECT_EQ(form->lineSearchField(), QStringLiteral("INV_ITEM_CODE"));
}

TEST_F(PriceListForm, TheQuotationIsPrintedWithItsLinesAndDesignedWithTheRight)
{
    auto form = open();
    ASSERT_TRUE(form->runAction(form->btnPrint));
    ASSERT_EQ(shell->prints.size(), 1u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("om_baojiadan.rmf"));
    EXPECT_EQ(shell->prints[0].kind, ShellServices::BandReport);
    // One row for the one line of CP2, the list current after opening.
    EXPECT_EQ(shell->prints[0].rows, 1);

    // A list without lines, and no list at all.
    ASSERT_TRUE(form->newDocument());
    // An empty list can be saved; it is the print that refuses it.
    ASSERT_TRUE(form->saveDocument());
    form->runAction(form->btnPrint);
    EXPECT_EQ(shown(), QStringList{priceMsg("MSG04")});
    auto none = open(0);
    none->runAction(none->btnPrint);
    EXPECT_EQ(shown(), QStringList{priceMsg("MSG03")});
    // Still the one print from the start: neither refusal reached the shell.
    EXPECT_EQ(shell->prints.size(), 1u);

    // "修改报表格式": the print right, or the operator ADMIN.
    EXPECT_FALSE(form->isEnabled(form->btnPrnDesign));
    // The name is given in small letters, so the comparison with ADMIN must not depend on case.
    // The window is opened again after the change.
    dm->GlobalParams().SetUserName(QStringLiteral("admin"));
    auto admin = open();
    ASSERT_TRUE(admin->runAction(admin->btnPrnDesign));
    ASSERT_EQ(shell->designs.size(), 1u);
    EXPECT_EQ(shell->designs[0].name, QStringLiteral("om_baojiadan.rmf"));
}

TEST_F(PriceListForm, ClosingSavesCleansUpAndTheCustomerPageShowsThePricesInUse)
{
    test::OpenedForm<sales::TCustomerPricesPage> page(*dm);
    page.setCustomer(1);
    // The lists were stored by plain SQL, and the prices in use are filled only by a rebuild, so
    // the page starts empty.
    EXPECT_EQ(page.Rows().rowCount(), 0);
    // The page opens the window through the shell, on the row's list and line.
    TfrmSoCstPriceDoc* form = page.N3Click();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->keys(), (QVariantList{2, 1}));

    // A list emptied in the window, an edit pending: closing writes it, then cleans up.
    form->show();
    // Leaves a saved list without lines, the first of the two that closing has to remove.
    ASSERT_TRUE(form->newDocument());
    ASSERT_TRUE(form->saveDocument());
    ASSERT_TRUE(form->showDocument(1));
    ASSERT_EQ(listCode(*form), QStringLiteral("CP1"));
    ASSERT_TRUE(form->editDocument());
    form->linesGrid()->setCurrentSourceRow(0);
    // Takes the only line of list 1 without saving. Closing has to write this first; otherwise the
    // list would still have its line at the clean-up and would stay.
    ASSERT_TRUE(form->removeLine());
    EXPECT_TRUE(form->close());
    // Lets queued events run before the tables and the page are read.
    QApplication::processEvents();
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM CONSUMER_PRICE_MAIN ORDER BY ID")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, PdtM_ID, PdtDID FROM CONSUMER_PRICE_USEING WHERE Cid = 1")),
              QStringList{QStringLiteral("P02/2/2")});
    ASSERT_EQ(page.Rows().rowCount(), 1) << "the page shows the rebuilt rows";

    // Opened again from the page's row: its list and line are current.
    page.wwDBGrid5->setCurrentSourceRow(0);
    // This time the page has a current row, so the window has to go to that row's list and line
    // instead of just the customer.
    TfrmSoCstPriceDoc* again = page.N3Click();
    ASSERT_TRUE(again);
    EXPECT_EQ(listCode(*again), QStringLiteral("CP2"));
    EXPECT_EQ(again->linesGrid()->currentSourceRow(), 0);
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<sales::TCustomerPricesPage> viewOnly(*dm);   // built in a form opened without the edit right
    viewOnly.setCustomer(1);
    viewOnly.wwDBGrid5->setCurrentSourceRow(0);
    // Without the edit right no window is opened, and the null pointer tells the caller so.
    EXPECT_EQ(viewOnly.N3Click(), nullptr) << "needs the edit right";
}

} // namespace
