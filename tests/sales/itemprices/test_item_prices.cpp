// The list prices of saleable items: the search by code, rows saved as settings of their own,
// the newest row as the price in force, and the window over them offscreen.
#include "ItemPriceFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "sales/itemprices/TItemPriceData.h"
#include "sales/itemprices/TfrmOM_ItemPrice_Code.h"
#include "shared/TGlobalParams.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace tarn;

namespace {

// Seeds four items and then tests the price data object directly before testing the window built
// around it. The calls build on each other: Open, FindItems to fill the item list, ScrollItem to
// make one item current, and only then InsertPrice, setValue on Prices() and PostPrice. Results
// are read back from the data object, from the table by SQL, and through the price query of the
// data module, so a saved row is checked at both ends. Messages put to the user are collected by
// shown().
class ItemPrices : public test::ItemPriceTest {
protected:
    void SetUp() override
    {
        // A skip in the base SetUp leaves only that function, so the check that follows keeps the
        // items from being stored when the test is not going to run.
        ItemPriceTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("P-100"), QStringLiteral("pump"));
        item(2, QStringLiteral("P-200"), QStringLiteral("valve"));
        // The trailing "N" marks the item as not for sale. Its code shares the prefix "P-" with
        // the first two, so a search that ignored the mark would list three items.
        item(3, QStringLiteral("P-300"), QStringLiteral("bolt"), QStringLiteral("N"));
        item(4, QStringLiteral("X-1'%"), QStringLiteral("odd"));
    }
    // Lists the codes in row order, so comparing the result with a list also checks the order of
    // the items.
    QStringList codes(sales::TItemPriceData& data)
    {
        QStringList out;
        for (int row = 0; row < data.Items().rowCount(); ++row)
            out << data.Items().value(row, QStringLiteral("CODE")).toString();
        return out;
    }
    // Asks the data module for the price instead of reading the price table, so a test sees which
    // of several stored rows takes effect.
    double listPrice(int itemId)
    {
        TdmUpdata::CustomerPrice price;
        dm->GetCustomerPrice(itemId, QStringLiteral("NOBODY"), QString(), 1, price);
        return price.listPrice;
    }
};

TEST_F(ItemPrices, SearchFindsSaleableItemsByAPartOfTheCodeTakenLiterally)
{
    sales::TItemPriceData data(*dm);
    data.Open();
    struct Case {
        QString text;
        QStringList found;
    } cases[] = {
        {QStringLiteral("P-"), {QStringLiteral("P-100"), QStringLiteral("P-200")}},   // P-300 is not for sale
        {QStringLiteral("p-2"), {QStringLiteral("P-200")}},
        {QStringLiteral("1'%"), {QStringLiteral("X-1'%")}},                            // quote and '%' as typed
        {QStringLiteral("%"), {QStringLiteral("X-1'%")}},
        {QStringLiteral("none"), {}},
    };
    // One data object runs through the cases in turn, so each search must replace the list left by
    // the one before.
    for (const Case& k : cases) {
        // True means that the search ran, not that it found something: "none" also returns true
        // and leaves an empty list.
        EXPECT_TRUE(data.FindItems(k.text)) << k.text.toStdString();
        EXPECT_EQ(codes(data), k.found) << k.text.toStdString();
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ItemPrices, AnEmptySearchSaysSoAndKeepsTheItemsListed)
{
    sales::TItemPriceData data(*dm);
    data.Open();
    ASSERT_TRUE(data.FindItems(QStringLiteral("P-")));
    // Row 1 of P-100 and P-200 is P-200, whose id is 2. A current row other than the first shows
    // that a refused search does not reset the position.
    ASSERT_TRUE(data.ScrollItem(1));
    for (const QString& text : {QString(), QStringLiteral("   ")}) {
        EXPECT_FALSE(data.FindItems(text));
        // Exactly one message is expected on both passes, which works because reading shown() also
        // empties it.
        EXPECT_EQ(shown(), QStringList{msg("frmQlt_CheckQry", "MSG03")});
        EXPECT_EQ(codes(data), (QStringList{QStringLiteral("P-100"), QStringLiteral("P-200")}));
        EXPECT_EQ(data.CurrentItemId(), 2);
    }
}

TEST_F(ItemPrices, ARowSavedUnchangedIsASettingOfItsOwnAndTheNewestRowIsThePriceInForce)
{
    // Price row 50 for item 1 at 12, dated before the session day, so the rows added below are
    // newer.
    sellPrice(50, 1, 12, QStringLiteral("2024-05-01 00:00:00"));
    sales::TItemPriceData data(*dm);
    data.Open();
    ASSERT_TRUE(data.FindItems(QStringLiteral("P-100")));
    ASSERT_TRUE(data.ScrollItem(0));
    ASSERT_EQ(data.Prices().rowCount(), 1);

    // Two rows added and saved without a value typed: each its own key, date and creator.
    for (int i = 0; i < 2; ++i) {
        const int row = data.InsertPrice();
        ASSERT_GE(row, 0);
        ASSERT_TRUE(data.PostPrice(row));
    }
    // The date limit leaves out the seeded row of 1 May. DISTINCT makes the count fall to 1 if
    // both new rows shared a key.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM inv_items_SELL_PRICE WHERE Inv_item_id = 1 "
                                   "AND CREATED_BY = 7 AND CREATION_DATE >= '2024-05-20 00:00:00'")),
              2);
    // One seeded row plus two added ones: posting adds rows and does not overwrite the old one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_SELL_PRICE")), 3);

    // A price typed into the newest row is the list price an order line finds.
    const int row = data.InsertPrice();
    data.Prices().setValue(row, QStringLiteral("PRICE1"), 15.5);
    data.Prices().setValue(row, QStringLiteral("DESCRIPTION"), QStringLiteral("summer"));
    ASSERT_TRUE(data.PostPrice(row));
    // The seeded row still holds 12, so getting 15.5 shows that the newer row has taken over.
    EXPECT_DOUBLE_EQ(listPrice(1), 15.5);
    // Read again, the newest row stands first.
    ASSERT_TRUE(data.ScrollItem(0));
    // The remark identifies the row, since only the last one was given "summer".
    EXPECT_EQ(data.Prices().value(0, QStringLiteral("DESCRIPTION")).toString(), QStringLiteral("summer"));
}

TEST_F(ItemPrices, RowsAreRefusedWithoutAnItemTheRightOrARemarkThatFits)
{
    sales::TItemPriceData data(*dm);
    data.Open();
    // InsertPrice reports a refusal as -1 and otherwise returns the index of the new row, which is
    // why other tests check for 0 or more.
    EXPECT_EQ(data.InsertPrice(), -1);   // no item current

    ASSERT_TRUE(data.FindItems(QStringLiteral("P-100")));
    ASSERT_TRUE(data.ScrollItem(0));
    const int row = data.InsertPrice();
    // 101 characters are more than the remark may hold, so the row stays unsaved and PostPrice
    // shows one message.
    data.Prices().setValue(row, QStringLiteral("DESCRIPTION"), QString(101, QLatin1Char('x')));
    EXPECT_FALSE(data.PostPrice(row));
    EXPECT_EQ(shown().size(), 1);
    // Leaving the item is refused too while the row cannot be saved.
    EXPECT_FALSE(data.ScrollItem(-1));
    EXPECT_EQ(data.CurrentItemId(), 1);
    // Dropping the unsaved row is what frees the item: the same ScrollItem(-1) that was refused
    // above now succeeds, and nothing has reached the table.
    data.CancelPrices();
    EXPECT_TRUE(data.ScrollItem(-1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_SELL_PRICE")), 0);

    // The right is withdrawn before the second data object is created, so the test does not depend
    // on when the object reads it.
    dm->GlobalParams().SetCanEdit(false);
    sales::TItemPriceData readOnly(*dm);
    readOnly.Open();
    ASSERT_TRUE(readOnly.FindItems(QStringLiteral("P-100")));
    ASSERT_TRUE(readOnly.ScrollItem(0));
    EXPECT_EQ(readOnly.InsertPrice(), -1);
}

TEST_F(ItemPrices, TheWindowFindsAnItemAndSavesThePriceTypedInTheInspector)
{
    sellPrice(50, 2, 20, QStringLiteral("2024-05-01 00:00:00"));
    test::OpenedForm<sales::TfrmOM_ItemPrice_Code> form(*dm);
    // The empty search comes first, and reading its message here clears the way for the check at
    // the end that no other message appeared.
    form.btnFindClick();   // nothing typed
    EXPECT_EQ(shown(), QStringList{msg("frmQlt_CheckQry", "MSG03")});

    form.edtcode->setText(QStringLiteral("P-"));
    form.btnFind->click();
    ASSERT_EQ(form.Grid1->model()->rowCount(), 2);
    // The first item found becomes current by itself, without a row being chosen.
    EXPECT_EQ(form.dataIp1->fieldText(QStringLiteral("CODE")), QStringLiteral("P-100"));
    // isVisibleTo asks whether the button would show if the form did, so the answer holds without
    // a window on the screen.
    EXPECT_FALSE(form.btnSave->isVisibleTo(&form));   // on the item page

    // The item page's hints.
    form.dataIp1AfterSelectCell(QStringLiteral("WareHouse_In_Check"));
    EXPECT_EQ(form.lblHint->text(), msg("frmtv_ItemBase", "MSG11"));
    form.dataIp1AfterSelectCell(QStringLiteral("CheckTech_NEED"));
    EXPECT_EQ(form.lblHint->text(), msg("frmtv_ItemBase", "MSG13"));
    form.dataIp1AfterSelectCell(QStringLiteral("NAME"));
    EXPECT_TRUE(form.lblHint->text().isEmpty());

    // Choosing the second item must carry through to the item inspector and to the price list,
    // which then holds the row stored for item 2.
    form.Grid1->setCurrentSourceRow(1);
    EXPECT_EQ(form.dataIp1->fieldText(QStringLiteral("CODE")), QStringLiteral("P-200"));
    form.pgCtrl->setCurrentIndex(1);
    EXPECT_TRUE(form.btnSave->isVisibleTo(&form));
    ASSERT_EQ(form.Grid2->model()->rowCount(), 1);
    EXPECT_EQ(form.dataIp2->fieldText(QStringLiteral("PRICE1")), QStringLiteral("20"));

    // The new row must become the current one, because the values that follow are typed into the
    // inspector without choosing a row.
    form.DBNavigator1->Insert();
    ASSERT_EQ(form.Grid2->model()->rowCount(), 2);
    ASSERT_TRUE(form.dataIp2->setFieldText(QStringLiteral("PRICE1"), QStringLiteral("21.5")));
    ASSERT_TRUE(form.dataIp2->setFieldText(QStringLiteral("NAME2"), QStringLiteral("100")));
    ASSERT_TRUE(form.dataIp2->setFieldText(QStringLiteral("PRICE2"), QStringLiteral("19")));
    EXPECT_TRUE(form.btnSaveClick());
    // Leaving out the seeded ID 50 leaves just the new row. rows() joins the columns with "/", and
    // the final 7 is the operator who created it.
    EXPECT_EQ(rows(QStringLiteral("SELECT PRICE1, NAME2, PRICE2, CREATED_BY FROM inv_items_SELL_PRICE WHERE ID <> 50")),
              QStringList{QStringLiteral("21.5/100/19/7")});
    EXPECT_DOUBLE_EQ(listPrice(2), 21.5);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ItemPrices, WithoutTheEditRightThePricesOnlyShow)
{
    sellPrice(50, 1, 12, QStringLiteral("2024-05-01 00:00:00"));
    // Withdrawn before the window is built, so its controls come up locked.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<sales::TfrmOM_ItemPrice_Code> form(*dm);
    form.edtcode->setText(QStringLiteral("P-100"));
    form.btnFindClick();
    form.pgCtrl->setCurrentIndex(1);
    EXPECT_TRUE(form.dataIp2->isReadOnly());
    EXPECT_FALSE(form.DBNavigator1->isEnabled());
    EXPECT_FALSE(form.btnSave->isEnabled());
    EXPECT_FALSE(form.dataIp2->setFieldText(QStringLiteral("PRICE1"), QStringLiteral("99")));
    // The form is closed before the table is read, so a price saved on closing would show up as
    // well.
    form.close();
    EXPECT_EQ(rows(QStringLiteral("SELECT PRICE1 FROM inv_items_SELL_PRICE")), QStringList{QStringLiteral("12")});
}

} // namespace
