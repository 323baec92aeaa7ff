// The customer item-code lookup: the column searched, the customer of the box, the month window
// of the orders, the blank search, the item pages of the result shown and the entry of other
// windows, offscreen on both databases.
#include "ItemPriceFixture.h"
#include "OpenedForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "sales/itemprices/TCstItemLookup.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace tarn;

namespace {

// Stores two items, two customers, three price lines and five orders placed around the edges of
// the month window, then runs searches in the lookup window. One search fills two results: the
// price lines, read through the form's own rows, and the order lines, read through resultRows().
// The customer box, the chosen column and the month count take effect at the next search, which is
// why the tests search again after changing them. The item pages follow the current row of
// whichever result is shown.
class CstItemLookup : public test::ItemPriceTest {
protected:
    void SetUp() override
    {
        ItemPriceTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // inserts below would run with no database.
        if (IsSkipped())
            return;
        item(1, QStringLiteral("P-100"), QStringLiteral("pump"));
        item(2, QStringLiteral("P-200"), QStringLiteral("valve"));
        customer(1, QStringLiteral("C01"), QStringLiteral("Acme"));
        customer(2, QStringLiteral("C02"), QStringLiteral("Bolt & Co"));
        // The apostrophe is searched for later; pasted unescaped into an SQL literal it would end
        // the literal early.
        priceLine(1, QStringLiteral("C01"), 1, QStringLiteral("AC-77"), QStringLiteral("Acme pump 50'"));
        priceLine(2, QStringLiteral("C02"), 1, QStringLiteral("BC-9"), QStringLiteral("big pump"));
        priceLine(3, QStringLiteral("C02"), 2, QStringLiteral("BC-10"), QStringLiteral("valve"));
        // Session 2024-05-20: six months back is 2023-11-01.
        orderLine(10, QStringLiteral("C01"), QStringLiteral("4"), QStringLiteral("2024-05-02 00:00:00"), 1, QStringLiteral("P-100"));
        // Recent enough for any window, so only its state NEW can keep this order out.
        orderLine(11, QStringLiteral("C01"), QStringLiteral("NEW"), QStringLiteral("2024-05-03 00:00:00"), 1, QStringLiteral("P-100"));
        // Orders 12 and 13 lie one hour apart around midnight of 2023-11-01: the first moment of
        // the window counts, the hour before does not.
        orderLine(12, QStringLiteral("C02"), QStringLiteral("5"), QStringLiteral("2023-11-01 00:00:00"), 1, QStringLiteral("P-100"));
        orderLine(13, QStringLiteral("C02"), QStringLiteral("9"), QStringLiteral("2023-10-31 23:00:00"), 1, QStringLiteral("P-100"));
        orderLine(14, QStringLiteral("C02"), QStringLiteral("4"), QStringLiteral("2024-04-01 00:00:00"), 2, QStringLiteral("P-200"),
                  QStringLiteral("BC-10"));
    }
    static QStringList column(ui::ListForm& form, const char* field)
    {
        QStringList out;
        for (int row = 0; row < form.rowCount(); ++row)
            out << form.valueOfRow(row, QString::fromLatin1(field)).toString();
        return out;
    }
    // The order's id is stored as the HEADER_ID of its single line, so these texts name the orders
    // found.
    static QStringList orderIds(sales::TfrmFindCstItemCode& form)
    {
        QStringList out;
        for (int row = 0; row < form.resultRows()->rowCount(); ++row)
            out << form.resultRows()->value(row, QStringLiteral("HEADER_ID")).toString();
        return out;
    }
};

TEST_F(CstItemLookup, TheBoxsCodeBeforeTwoUnderscoresIsTheCustomer)
{
    // Blanks around the text are dropped; without two underscores the whole text is the code, and
    // a blank box gives an empty code.
    EXPECT_EQ(sales::TCstItemLookup::CustomerCodeOf(QStringLiteral(" C01__Acme ")), QStringLiteral("C01"));
    EXPECT_EQ(sales::TCstItemLookup::CustomerCodeOf(QStringLiteral("C02")), QStringLiteral("C02"));
    EXPECT_EQ(sales::TCstItemLookup::CustomerCodeOf(QStringLiteral("  ")), QString());
    // Six months back from 20 May is 20 November, and the window opens on the first of that month.
    EXPECT_EQ(sales::TCstItemLookup::MonthWindowStart(QDate(2024, 5, 20), 6), QDate(2023, 11, 1));
    // February has no 31st; the start must still fall in February and not slip into March.
    EXPECT_EQ(sales::TCstItemLookup::MonthWindowStart(QDate(2024, 3, 31), 1), QDate(2024, 2, 1));

    test::OpenedForm<sales::TfrmFindCstItemCode> form(*dm);
    EXPECT_EQ(form.cbbCostom->count(), 3);   // none, C01, C02
    EXPECT_EQ(form.cbbCostom->itemText(1), QStringLiteral("C01__Acme"));
    form.cbbCostom->setCurrentIndex(1);
    form.edtInput->setText(QStringLiteral("P-100"));
    form.BitBtn2Click();
    EXPECT_EQ(column(form, "CONSUMER_CODE"), QStringList{QStringLiteral("C01")});
    // Order 11 has the same customer and item but is NEW, so order 10 stands alone.
    EXPECT_EQ(orderIds(form), QStringList{QStringLiteral("10")});

    form.cbbCostom->setCurrentIndex(0);      // all customers
    form.BitBtn2Click();
    EXPECT_EQ(column(form, "CONSUMER_CODE"), (QStringList{QStringLiteral("C01"), QStringLiteral("C02")}));
}

TEST_F(CstItemLookup, OrdersStillNewOrOlderThanTheMonthWindowAreNotListed)
{
    test::OpenedForm<sales::TfrmFindCstItemCode> form(*dm);
    EXPECT_EQ(form.edtMonth->value(), 6);
    EXPECT_EQ(form.edtMonth->minimum(), 1);
    EXPECT_EQ(form.edtMonth->maximum(), 200);
    form.edtInput->setText(QStringLiteral("P-"));
    form.BitBtn2Click();
    // By item, newest order first; 11 is NEW, 13 ordered before 2023-11-01.
    EXPECT_EQ(orderIds(form), (QStringList{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14")}));
    // Order 14, dated exactly 2024-04-01 00:00, stays in, while order 12 of November drops out.
    form.edtMonth->setValue(1);              // from 2024-04-01
    form.BitBtn2Click();
    EXPECT_EQ(orderIds(form), (QStringList{QStringLiteral("10"), QStringLiteral("14")}));
    // Seven months reach back to 2023-10-01 and bring in order 13; order 11 stays out for its
    // state, which leaves four.
    form.edtMonth->setValue(7);
    form.BitBtn2Click();
    EXPECT_EQ(orderIds(form).size(), 4);
}

TEST_F(CstItemLookup, ATitleClickChoosesTheColumnSearchedAndItsLabel)
{
    test::OpenedForm<sales::TfrmFindCstItemCode> form(*dm);
    // One row per title clicked: the column then searched, the section and key of the message used
    // as label, the text typed and the results expected. Titles match in any letter case, and
    // UNIT_OF_ISSUE falls back to CODE.
    struct Case {
        const char* title;
        const char* column;
        const char* section;
        const char* key;
        const char* text;
        QStringList prices;   // customer codes of the price lines found
        QStringList orders;
    } cases[] = {
        {"CST_ITEM_NAME", "CST_ITEM_NAME", "frmFindItemCode", "MSG13", "pump 50'", {QStringLiteral("C01")}, {}},
        {"cst_item_code", "CST_ITEM_CODE", "frmFindItemCode", "MSG12", "BC-1", {QStringLiteral("C02")}, {QStringLiteral("14")}},
        {"NAME", "NAME", "frmInv_In_Po", "MSG26", "VALVE", {QStringLiteral("C02")}, {}},
        {"UNIT_OF_ISSUE", "CODE", "frmFindItemCode", "MSG06", "P-2", {QStringLiteral("C02")}, {QStringLiteral("14")}},
        {"CODE", "CODE", "frmFindItemCode", "MSG06", "%", {}, {}},
    };
    // The form is kept between cases, so each click must replace the column of the case before.
    // "BC-1" finds BC-10 but not BC-9, "VALVE" finds "valve", and "%" finds nothing because it is
    // taken as a plain character, not as a wildcard.
    for (const auto& k : cases) {
        form.Grid1TitleButtonClick(QString::fromLatin1(k.title));
        EXPECT_EQ(form.SearchColumn(), QString::fromLatin1(k.column)) << k.title;
        EXPECT_EQ(form.filterBar()->textCaption(), msg(k.section, k.key)) << k.title;
        form.edtInput->setText(QString::fromUtf8(k.text));
        form.BitBtn2Click();
        EXPECT_EQ(column(form, "CONSUMER_CODE"), k.prices) << k.title;
        EXPECT_EQ(orderIds(form), k.orders) << k.title;
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CstItemLookup, ABlankTextSaysWhatToTypeAndSearchesNothing)
{
    test::OpenedForm<sales::TfrmFindCstItemCode> form(*dm);
    form.edtInput->setText(QStringLiteral("P-100"));
    // Clicks the button instead of calling its handler, so the connection between the two is
    // tested as well.
    form.BitBtn2->click();
    ASSERT_EQ(form.rowCount(), 2);
    form.Grid1TitleButtonClick(QStringLiteral("NAME"));
    form.edtInput->setText(QStringLiteral("  "));
    form.BitBtn2->click();
    // The message is put together from three texts, the middle one being the label of the column
    // chosen by the title click.
    EXPECT_EQ(shown(), QStringList{msg("frmFindItemCode", "MSG04") + msg("frmInv_In_Po", "MSG26") + msg("frmFindItemCode", "MSG05")});
    // The blank search must leave the two rows of the earlier search standing.
    EXPECT_EQ(form.rowCount(), 2);
}

TEST_F(CstItemLookup, TheItemPagesShowTheItemOfTheResultShownAndTheEntryOfOtherWindowsRuns)
{
    test::OpenedForm<sales::TfrmFindCstItemCode> form(*dm);
    // Sets the customer box and runs the search in one call, with no button pressed.
    form.ShowItem(QStringLiteral("P-"), QStringLiteral("C02"));
    EXPECT_EQ(form.cbbCostom->currentText(), QStringLiteral("C02__Bolt & Co"));
    ASSERT_EQ(column(form, "CODE"), (QStringList{QStringLiteral("P-100"), QStringLiteral("P-200")}));
    EXPECT_EQ(orderIds(form), (QStringList{QStringLiteral("12"), QStringLiteral("14")}));
    EXPECT_EQ(form.ItemPages[0]->fieldText(QStringLiteral("CODE")), QStringLiteral("P-100"));

    form.resultPages()->setCurrentIndex(1);  // the order lines: 12 (P-100) first
    // Row 1 is order 14, whose item is P-200; the item page must move with the order grid now that
    // its result is shown.
    form.Grid2->setCurrentSourceRow(1);
    EXPECT_EQ(form.ItemPages[0]->fieldText(QStringLiteral("CODE")), QStringLiteral("P-200"));
    // A page not shown is filled when it is shown; back on the price lines, their row's item.
    form.pages()->setCurrentIndex(2);
    EXPECT_EQ(form.ItemPages[2]->fieldText(QStringLiteral("ID")), QStringLiteral("2"));
    form.resultPages()->setCurrentIndex(0);
    EXPECT_EQ(form.ItemPages[2]->fieldText(QStringLiteral("ID")), QStringLiteral("1"));
    form.pages()->setCurrentIndex(0);
    // This page last showed P-200 and was hidden when the result changed, so it has to be filled
    // again on return.
    EXPECT_EQ(form.ItemPages[0]->fieldText(QStringLiteral("CODE")), QStringLiteral("P-100"));

    // A double click on a price line puts its customer into the box.
    form.cbbCostom->setCurrentIndex(0);
    form.Grid1->setCurrentSourceRow(0);
    form.Grid1DblClick();
    EXPECT_EQ(form.cbbCostom->currentText(), QStringLiteral("C02__Bolt & Co"));

    // "输出" hands the grid shown to the export dialog (no shell here: nothing happens).
    form.btnOutClick();
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
