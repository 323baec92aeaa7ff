// The contact, delivery-term and designated-vendor pages driven offscreen: a new contact's name,
// the pick lists and the sex hint; a name used by another contact of the customer is refused
// with nothing changed; a default term clears the others; a vendor picked fills its link and
// saves it, once per customer; none of them takes a row without a customer.
#include "FollowFixture.h"
#include "OpenedForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "sales/customers/TCustomerFollowData.h"
#include "sales/customers/TCustomerPages.h"
#include <QComboBox>
#include <QLabel>

using namespace tarn;
using namespace tarn::sales;

namespace {

// Drives the three pages on the fixture's data module: each test stores its rows, opens a page,
// gives it a customer and then acts through the navigator, the model or a column's delegate. The
// results are checked on two sides, in the page's model and by SQL that joins the columns of a row
// with slashes, so a change that reaches only one side fails. The customer must be set before a
// row is inserted, since the new row takes its customer from the page. Pending edits stay in the
// page until a post, a change of customer or an action that saves by itself.
class ContactPages : public test::FollowTest {
protected:
    // The telephone is built from the name ("王芳" gets "tel 王芳"), so a stored row can still be
    // recognised after its name has been changed.
    void contact(qint64 customer, const char* name)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR, CONTACT_TEL) VALUES (?, ?, ?)"),
                 {customer, QString::fromUtf8(name), QString(QStringLiteral("tel ") + QString::fromUtf8(name))});
    }
    // The texts a column's pick list offers.
    static QStringList offered(ui::GridView& grid, const ui::DataSetModel& model, const char* field)
    {
        // Asks the column's own delegate for an editor, so the list is the one an operator would
        // get at this moment. The grid needs at least one row, because the editor is created for
        // row 0.
        const int column = model.columnOf(QString::fromLatin1(field));
        QWidget* editor = grid.itemDelegateForColumn(column)->createEditor(grid.viewport(), {}, grid.model()->index(0, column));
        QStringList out;
        // An editor that is not a combo box yields an empty list, which fails the caller's
        // comparison instead of crashing.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
        // The view did not open this editor, so it will not close it either; without the delete it
        // would live on as a child of the viewport.
        delete editor;
        return out;
    }
};

TEST_F(ContactPages, ANewContactIsNamedByTheDateAndPicksItsListsOnEntry)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TCustomerContactsPage> page(*dm);
    // Inserting before a customer is set must leave the model empty; the same call after
    // setCustomer adds the row.
    page.Navigator->Insert();
    EXPECT_EQ(page.Model->rowCount(), 0) << "no contact without a customer";
    page.setCustomer(Acme);
    page.Navigator->Insert();
    ASSERT_EQ(page.Model->rowCount(), 1);
    EXPECT_EQ(cell(*page.Model, 0, "CONTACTOR"), QStringLiteral("新联系人2024-05-20"));
    EXPECT_EQ(page.Data().Rows().value(0, QStringLiteral("Consum_ID")).toLongLong(), Acme);
    EXPECT_EQ(offered(*page.Grid, *page.Model, "CONTACT_SEX"), QStringList({"", "MALE", "FEMALE"}));
    EXPECT_EQ(offered(*page.Grid, *page.Model, "CONTACT_TYPE"), QStringList({"", "采购"}));
    // The lists are read when entered.
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmbh, Xmnr) VALUES (46, '02', '主管')"));
    EXPECT_EQ(offered(*page.Grid, *page.Model, "CONTACT_POSITION"), QStringList({"", "经理", "主管"}));

    enter(*page.Grid, *page.Model, "CONTACT_SEX");
    EXPECT_EQ(page.Hint->text(), msg("frmtv_Consumer_Contact", "MSG01"));
    // Guards the line above: if the message text were missing, two empty strings would compare
    // equal and prove nothing.
    EXPECT_FALSE(page.Hint->text().isEmpty());
    // Entering a column without a hint has to clear the one left by the sex column.
    enter(*page.Grid, *page.Model, "CONTACT_TEL");
    EXPECT_TRUE(page.Hint->text().isEmpty());

    // A text longer than its column is refused in the grid.
    EXPECT_FALSE(set(*page.Model, 0, "CONTACT_TEL", QString(31, u'1')));
    ASSERT_TRUE(set(*page.Model, 0, "CONTACT_SEX", QStringLiteral("FEMALE")));
    page.setCustomer(Bolts); // the pending contact is written first
    EXPECT_EQ(rows(QStringLiteral("SELECT Consum_ID, CONTACTOR, CONTACT_SEX FROM CONSUMER_CONTACTOR")),
              QStringList({QStringLiteral("11/新联系人2024-05-20/FEMALE")}));
}

TEST_F(ContactPages, ANameOfAnotherContactIsRefusedAndNothingChanges)
{
    TARN_REQUIRE_DB();
    // 王芳 is stored first but shown second. The three names sort alike by code point and by pinyin,
    // so the expected order holds under either collation.
    contact(Acme, "王芳");
    contact(Acme, "李明");
    contact(Bolts, "赵强");
    test::OpenedForm<TCustomerContactsPage> page(*dm);
    page.setCustomer(Acme);
    ASSERT_EQ(page.Model->rowCount(), 2); // 李明, 王芳
    ASSERT_TRUE(set(*page.Model, 0, "CONTACTOR", QStringLiteral("王芳")));
    // Drops the messages recorded so far, so that shown() below holds just those raised by the
    // post.
    op.clear();
    EXPECT_FALSE(page.Navigator->Post());
    EXPECT_EQ(shown(), QStringList({msg("frmtv_Consumer_Contact", "MSG02")}));
    const QStringList stored = {QStringLiteral("11/李明/tel 李明"), QStringLiteral("11/王芳/tel 王芳"),
                                QStringLiteral("12/赵强/tel 赵强")};
    const QString all = QStringLiteral("SELECT Consum_ID, CONTACTOR, CONTACT_TEL FROM CONSUMER_CONTACTOR "
                                       "ORDER BY Consum_ID, CONTACTOR");
    EXPECT_EQ(rows(all), stored);

    // A name of another customer's contact is free; the renamed contact alone changes.
    ASSERT_TRUE(set(*page.Model, 0, "CONTACTOR", QStringLiteral("赵强")));
    ASSERT_TRUE(page.Navigator->Post());
    // "tel 李明" beside the name 赵强 shows that the existing row was renamed and no new one was
    // added.
    EXPECT_EQ(rows(all), QStringList({QStringLiteral("11/王芳/tel 王芳"), QStringLiteral("11/赵强/tel 李明"),
                                      QStringLiteral("12/赵强/tel 赵强")}));
}

TEST_F(ContactPages, WithoutTheEditRightContactsOnlyShow)
{
    TARN_REQUIRE_DB();
    contact(Acme, "王芳");
    // The right is withdrawn before the page is opened; a right that changes while a page is open
    // is not covered here.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TCustomerContactsPage> page(*dm);
    page.setCustomer(Acme);
    EXPECT_FALSE(editable(*page.Model, 0, "CONTACT_TEL"));
    EXPECT_FALSE(page.Navigator->isEnabled());
}

TEST_F(ContactPages, ADefaultTermClearsTheOthers)
{
    TARN_REQUIRE_DB();
    const QString term = QStringLiteral("INSERT INTO CONSUMER_SENDPAY (ID, MAIN_ID, SHIPMODE, isDefault) VALUES (?, ?, ?, ?)");
    // Two customers start with a default term each. The one of Bolts is there to show that
    // clearing stops at the customer being edited.
    c().exec(term, {1, Acme, QStringLiteral("快递"), QStringLiteral("Y")});
    c().exec(term, {2, Acme, QStringLiteral("自提"), QStringLiteral("N")});
    c().exec(term, {3, Bolts, QStringLiteral("快递"), QStringLiteral("Y")});
    test::OpenedForm<TCustomerSendPayPage> page(*dm);
    page.Navigator->Insert();
    EXPECT_EQ(page.Model->rowCount(), 0) << "a term needs a customer";
    page.setCustomer(Acme);
    EXPECT_EQ(offered(*page.Grid, *page.Model, "SHIPMODE"), QStringList({"", "快递", "自提"}));

    page.Navigator->Insert();
    const int row = page.Grid->currentSourceRow();
    EXPECT_EQ(page.Data().Rows().value(row, QStringLiteral("MAIN_ID")).toLongLong(), Acme);
    EXPECT_EQ(page.Data().Rows().value(row, QStringLiteral("CREATED_BY")).toInt(), 7);
    ASSERT_TRUE(set(*page.Model, row, "SHIPMODE", QStringLiteral("自提")));
    // Ticking "缺省" writes the term at once.
    ASSERT_TRUE(set(*page.Model, row, "isDefault", Qt::Checked, Qt::CheckStateRole));
    // Term 1 went from Y to N, term 3 of Bolts kept its Y, and the new term comes last because its
    // ID is the highest.
    EXPECT_EQ(rows(QStringLiteral("SELECT MAIN_ID, SHIPMODE, isDefault FROM CONSUMER_SENDPAY ORDER BY ID")),
              QStringList({"11/快递/N", "11/自提/N", "12/快递/Y", "11/自提/Y"}));
    // The page's own rows must follow the table; otherwise the grid could still show two defaults
    // for one customer.
    EXPECT_EQ(page.Model->index(0, page.Model->columnOf(QStringLiteral("isDefault"))).data(Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));
    // The tick must leave nothing pending, neither in the new term nor in the cleared ones.
    EXPECT_FALSE(page.Data().hasChanges());
}

TEST_F(ContactPages, APickedVendorIsLinkedOncePerCustomer)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TCustomerVendorsPage> page(*dm);
    page.setCustomer(Acme);
    page.Navigator->Insert();
    ASSERT_EQ(page.Model->rowCount(), 1);

    // The code typed into the picker fills the link and saves it.
    const int column = page.Model->columnOf(QStringLiteral("Vencode"));
    const QModelIndex index = page.Grid->model()->index(0, column);
    QAbstractItemDelegate* delegate = page.Grid->itemDelegateForColumn(column);
    // The editor is created and committed by hand in the order a view uses: create, enter the
    // text, hand the value to the model, delete.
    QWidget* editor = delegate->createEditor(page.Grid->viewport(), {}, index);
    auto* picker = qobject_cast<ui::LookupCombo*>(editor);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->commitText(QStringLiteral("V02")));
    // Committing the text only settles the picker's choice; this call carries it into the row,
    // where the link is filled and saved.
    delegate->setModelData(editor, page.Grid->model(), index);
    delete editor;
    EXPECT_EQ(cell(*page.Model, 0, "VenName"), QStringLiteral("油漆供应商"));
    // No post was made, so a page without changes means the pick itself wrote the link.
    EXPECT_FALSE(page.Data().hasChanges());
    EXPECT_EQ(rows(QStringLiteral("SELECT CustId, Venid, Vencode, VenName FROM CustVenInfo")),
              QStringList({QStringLiteral("11/22/V02/油漆供应商")}));

    // The same vendor again is refused; the link stays once.
    page.Navigator->Insert();
    op.clear();
    // Choosing is called directly on the second, still unsaved row; vendor 22 is already linked to
    // customer 11, so it returns false with a message.
    EXPECT_FALSE(page.Data().ChooseVendor(page.Grid->currentSourceRow(), Paint));
    EXPECT_EQ(shown(), QStringList({msg("frmtv_Consumer_Contact", "MSG03")}));
    // The refusal leaves the inserted row in place, and cancelling takes it away again.
    page.Navigator->Cancel();
    ASSERT_EQ(page.Model->rowCount(), 1);
    // On a row already saved, a choice updates that link: 11/22/V02 becomes 11/21/V01.
    EXPECT_TRUE(page.Data().ChooseVendor(0, Steel));
    EXPECT_EQ(rows(QStringLiteral("SELECT CustId, Venid, Vencode FROM CustVenInfo")), QStringList({"11/21/V01"}))
        << "the link's vendor changed, no second link";
}

} // namespace
