// The customer master's data work on both databases: the category tree and its commands, the
// customers listed per category and found by the search, the save and delete rules, the
// salesman's claim, and the invoice currency held to the one of the customer's orders.
#include "CustomerFixture.h"
#include "platform/db/DataSet.h"
#include <algorithm>

using namespace tarn;
using Ownership = sales::TCustomerMasterData::Ownership;

namespace {

// Runs the customer master's data object against the test database and compares three results: the
// rows it lists, the columns it stores and the messages it shows. A test writes its categories,
// customers and orders with SQL first and then calls SelectCategory or Search, which fill
// data->rows(); the row numbers passed to the other calls refer to that list. shown() hands out
// the messages since its last call, so each check sees only the newer ones. An answer to a
// question has to be set through op before the call that asks it.
class CustomerMaster : public test::CustomerTest {
protected:
    // Asks for the children of a null key, which are the roots, and writes each as id:label, for
    // example 1:华东. This is not a pure read: on an empty category table it stores the first
    // category.
    QStringList roots()
    {
        QStringList out;
        for (const ui::CategoryNode& n : data->childNodes(QVariant()))
            out << QStringLiteral("%1:%2").arg(n.key.toInt()).arg(n.text);
        return out;
    }
    QString itemMsg(const char* key) const { return msg("frm_ItemNewCreate", key); }
    QString customerMsg(const char* key) const { return msg("frmOm_Consumer_New", key); }
};

TEST_F(CustomerMaster, EmptyCategoryTableGetsItsFirstCategory)
{
    // Reading the roots is what inserts the row, so this call has to come before the count.
    EXPECT_EQ(roots(), QStringList{QStringLiteral("1:NEW_TYPE")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_type_New WHERE id = 1 AND parentID = 0")), 1);
    EXPECT_EQ(roots(), QStringList{QStringLiteral("1:NEW_TYPE")}) << "read again, not added twice";
}

TEST_F(CustomerMaster, CustomersWithoutCategoryShowUnderEveryRootOnly)
{
    category(1, 0, QStringLiteral("华东"));
    category(2, 0, QStringLiteral("华南"));
    category(3, 1, QStringLiteral("上海"));
    category(4, 99, QStringLiteral("孤儿")); // its parent is gone: a root
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"), 1);
    customer(2, QStringLiteral("C02"), QStringLiteral("乙"), 3);
    customer(3, QStringLiteral("C03"), QStringLiteral("丙"));
    customer(4, QStringLiteral("C04"), QStringLiteral("丁"), 0);
    // Category 3 is missing here because its parent 1 exists, while 4 counts as a root because no
    // row has id 99.
    EXPECT_EQ(roots(), (QStringList{QStringLiteral("1:华东"), QStringLiteral("2:华南"), QStringLiteral("4:孤儿")}));
    struct Case { int node; QStringList codes; };
    // C03 (null type) and C04 (type 0) both count as having no category, so they appear under
    // roots 1, 2 and 4 but not under 3. C02 belongs to 3 and is not listed under the parent 1: a
    // node lists its own customers, not those of its sub-categories.
    const Case cases[] = {
        {1, {QStringLiteral("C01"), QStringLiteral("C03"), QStringLiteral("C04")}},
        {2, {QStringLiteral("C03"), QStringLiteral("C04")}},
        {3, {QStringLiteral("C02")}},
        {4, {QStringLiteral("C03"), QStringLiteral("C04")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.node);
        data->SelectCategory(k.node);
        EXPECT_EQ(listed(), k.codes);
    }
}

TEST_F(CustomerMaster, CategoryCommandsKeepTheirRules)
{
    // Levels 0..5: a child under the level-5 node is refused.
    for (int id = 1; id <= 6; ++id)
        category(id, id - 1, QStringLiteral("L%1").arg(id - 1));
    // Id n sits at level n - 1. Id 5 is at level 4, so its child would be at level 5, the deepest
    // allowed; id 6 is already there and returns no parent.
    EXPECT_EQ(data->ChildParent(5), std::optional<int>(5));
    EXPECT_FALSE(data->ChildParent(6).has_value());
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG11")});
    // Id 0 stands for no category, so there is nothing to place a sibling next to.
    EXPECT_FALSE(data->SiblingParent(0).has_value());
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG13")});

    // A label once per parent: a sibling says MSG09, a child MSG11.
    EXPECT_EQ(data->NewCategory(0, QStringLiteral("L0"), false), 0);
    // L1 is already the label of category 2 under parent 1. The return value 0 means nothing was
    // added, and the last argument selects the child's message instead of the sibling's.
    EXPECT_EQ(data->NewCategory(1, QStringLiteral("L1"), true), 0);
    EXPECT_EQ(shown(), (QStringList{itemMsg("MSG09"), itemMsg("MSG11")}));
    // Ids 1 to 6 are taken, so a new key must be above 6. Its parent 1 is at level 0, which puts
    // the new category at level 1.
    const int fresh = data->NewCategory(1, QStringLiteral("新类"), true);
    EXPECT_GT(fresh, 6);
    EXPECT_EQ(data->Level(fresh), 1);
    EXPECT_TRUE(data->RenameCategory(fresh, QStringLiteral("改名")));
    EXPECT_EQ(data->CategoryOf(fresh)->label, QStringLiteral("改名"));
}

TEST_F(CustomerMaster, DeletedCategoryHandsItsCustomersToTheParent)
{
    category(1, 0, QStringLiteral("华东"));
    category(2, 1, QStringLiteral("上海"));
    category(3, 2, QStringLiteral("浦东"));
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"), 2);
    customer(2, QStringLiteral("C02"), QStringLiteral("乙"), 1);

    // The second argument says whether the tree shows a child under the category. The call goes by
    // that flag and not by the table: category 3 is under 2 in both calls, yet only the one with
    // true is refused.
    EXPECT_FALSE(data->DeleteCategory(2, true));
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG14")});
    // Its sub-category never shown: it stays and becomes a root.
    EXPECT_TRUE(data->DeleteCategory(2, false));
    // Customer 1 moves from the deleted category 2 to that category's parent, 1.
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("1"));
    EXPECT_EQ(roots(), (QStringList{QStringLiteral("1:华东"), QStringLiteral("3:浦东")}));
    // A root hands its customers to no category (0).
    EXPECT_TRUE(data->DeleteCategory(1, false));
    // Customer 1 came to category 1 through the first deletion and customer 2 was there from the
    // start, so deleting the root sets both to 0.
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("0"));
    EXPECT_EQ(stored(2, "type_ID"), QStringLiteral("0"));
    // Category 1 has no row by now, so the same call that succeeded before is answered like a
    // missing selection.
    EXPECT_FALSE(data->DeleteCategory(1, false));
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG13")});
}

TEST_F(CustomerMaster, MovingCustomersNeedsTheEditRight)
{
    category(1, 0, QStringLiteral("华东"));
    category(2, 0, QStringLiteral("华南"));
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"), 1);
    // The first flag is the edit right and the second the add right. Without the first, the move
    // is refused and the stored category stays 1.
    data->SetRights({false, false, false});
    EXPECT_FALSE(data->moveRows({1}, 2));
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("1"));
    data->SetRights({true, false, false});
    EXPECT_TRUE(data->moveRows({1}, 2));
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("2"));
    // The result tells whether a customer was moved, so a move into the category it already has
    // gives false, just as an unknown target does.
    EXPECT_FALSE(data->moveRows({1}, 2)) << "already there";
    EXPECT_FALSE(data->moveRows({1}, 77)) << "no such category";
}

TEST_F(CustomerMaster, NewCustomerTakesTheCategoryAndTheOperator)
{
    category(1, 0, QStringLiteral("华东"));
    data->SelectCategory(1);
    const int row = data->NewCustomer();
    ASSERT_GE(row, 0);
    const db::DataSet& rows = data->rows();
    EXPECT_EQ(rows.value(row, QStringLiteral("PARENT")).toInt(), -1);
    EXPECT_EQ(rows.value(row, QStringLiteral("type_ID")).toInt(), 1);
    // The operator is recorded in two forms: CREATED_BY takes the number 7, while belong_to_op
    // takes the user name in capitals, so li becomes LI.
    EXPECT_EQ(rows.value(row, QStringLiteral("CREATED_BY")).toInt(), 7);
    EXPECT_EQ(rows.value(row, QStringLiteral("belong_to_op")).toString(), QStringLiteral("LI"));
    // Without a category the four stay empty.
    data->SelectCategory(0);
    // The selection was changed to 0 before this call, because NewCustomer takes its defaults from
    // the category selected at that moment.
    const int bare = data->NewCustomer();
    EXPECT_TRUE(data->rows().value(bare, QStringLiteral("type_ID")).isNull());
    EXPECT_TRUE(data->rows().value(bare, QStringLiteral("belong_to_op")).isNull());
}

TEST_F(CustomerMaster, SavingRefusesATakenCodeAndKeepsTheInitialsInStep)
{
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"));
    data->SelectCategory(0);
    db::DataSet& rows = data->rows();

    // Empty code or name: refused without a message.
    const int row = data->NewCustomer();
    rows.setValue(row, QStringLiteral("NAME"), QStringLiteral("上海机电"));
    // A code of blanks only counts as empty.
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("  "));
    EXPECT_FALSE(data->Post(row));
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("C02"));
    rows.setValue(row, QStringLiteral("NAME"), QString());
    EXPECT_FALSE(data->Post(row));
    EXPECT_TRUE(shown().isEmpty());

    // Another customer's code, in any case: MSG03.
    rows.setValue(row, QStringLiteral("NAME"), QStringLiteral("上海机电"));
    // The stored code is C01. The comparison ignores case, so c01 is taken as well.
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("c01"));
    EXPECT_FALSE(data->Post(row));
    EXPECT_EQ(shown(), QStringList{customerMsg("MSG03")});
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("C02"));
    ASSERT_TRUE(data->Post(row));
    // The key is read back from the row after the successful Post, and stored() then uses it to
    // look at the database instead of the data set.
    const int id = rows.value(row, QStringLiteral("ID")).toInt();
    // One initial for each character of the name: 上海机电 gives S, H, J, D.
    EXPECT_EQ(stored(id, "NamePy"), QStringLiteral("SHJD"));

    // Saved again under its own code: accepted; the initials follow the new name.
    rows.setValue(row, QStringLiteral("NAME"), QStringLiteral("北京"));
    // The check for a taken code has to leave out the row being saved, or no customer could be
    // saved a second time.
    EXPECT_TRUE(data->Post(row));
    EXPECT_EQ(stored(id, "NamePy"), QStringLiteral("BJ"));
    // C01 and the new customer: the refused posts left no row behind, and the second successful
    // one updated its row instead of adding another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail")), 2);
}

TEST_F(CustomerMaster, DeletionAsksIsRefusedWithOrdersAndIsWrittenAtOnce)
{
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"));
    customer(2, QStringLiteral("C02"), QStringLiteral("乙"));
    // This order has a line without a currency; its customer code alone is enough to block the
    // deletion of C01.
    order(10, QStringLiteral("C01"));
    data->SelectCategory(0);

    op.answerConfirm(false);
    EXPECT_FALSE(data->DeleteCustomer(rowOf(QStringLiteral("C02"))));
    op.answerConfirm(true);
    EXPECT_FALSE(data->DeleteCustomer(rowOf(QStringLiteral("C01"))));
    // The question MSG10 is recorded once for each attempt. The refusal MSG01 comes only after the
    // second one, so the orders are looked up after the operator has said yes.
    EXPECT_EQ(shown(), (QStringList{msg("frmtv_Consumer", "MSG10"), msg("frmtv_Consumer", "MSG10"), customerMsg("MSG01")}));

    op.answerConfirm(true);
    EXPECT_TRUE(data->DeleteCustomer(rowOf(QStringLiteral("C02"))));
    // Gone from the database before any other save, and logged.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE ID = 2")), 0);
    const QSet<QString> logged = logs();
    // Only the end of the log text is compared, the message followed by the customer's code, so
    // whatever stands before it may change.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [&](const QString& text) { return text.endsWith(customerMsg("MSG02") + QStringLiteral("C02")); }));
    data->SelectCategory(0);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("C01")});
}

TEST_F(CustomerMaster, AnOperatorWithoutTheAddRightClaimsUnownedCustomersOnly)
{
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"));
    customer(2, QStringLiteral("C02"), QStringLiteral("乙"), QVariant(), QStringLiteral("WANG"));
    // The owner is compared without outer blanks and without regard to case, so " Li " is the
    // operator li.
    customer(3, QStringLiteral("C03"), QStringLiteral("丙"), QVariant(), QStringLiteral(" Li "));
    data->SelectCategory(0);
    data->SetRights({true, true, false});
    EXPECT_EQ(data->EnterCustomer(rowOf(QStringLiteral("C01"))), Ownership::Shown);
    // With the add right another salesman's customer is shown too; the owner matters only without
    // it.
    EXPECT_EQ(data->EnterCustomer(rowOf(QStringLiteral("C02"))), Ownership::Shown);
    EXPECT_TRUE(stored(1, "belong_to_op").isEmpty()) << "the add right claims nothing";

    data->SetRights({true, false, false});
    // C01 has no owner, so entering it makes the operator its owner. The second entry below gives
    // Shown, because by then the customer is his own.
    EXPECT_EQ(data->EnterCustomer(rowOf(QStringLiteral("C01"))), Ownership::Claimed);
    EXPECT_EQ(stored(1, "belong_to_op"), QStringLiteral("LI"));
    EXPECT_FALSE(data->rows().hasChanges()) << "the claim is stored, nothing left to save";
    EXPECT_EQ(data->EnterCustomer(rowOf(QStringLiteral("C01"))), Ownership::Shown);
    EXPECT_EQ(data->EnterCustomer(rowOf(QStringLiteral("C02"))), Ownership::Hidden);
    EXPECT_EQ(data->EnterCustomer(rowOf(QStringLiteral("C03"))), Ownership::Shown);
}

TEST_F(CustomerMaster, InvoiceCurrencyStaysTheOneOfTheOrders)
{
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"));
    customer(2, QStringLiteral("C02"), QStringLiteral("乙"));
    // Order 10 has no currency on its line and order 11 has USD, so the currency has to be found
    // past the empty one.
    order(10, QStringLiteral("C01"));
    order(11, QStringLiteral("C01"), QStringLiteral("USD"));
    data->SelectCategory(0);
    db::DataSet& rows = data->rows();
    const int withOrders = rowOf(QStringLiteral("C01"));
    rows.setValue(withOrders, QStringLiteral("INVOICECURRENCE"), QStringLiteral("EUR"));
    // True means that the entered currency was replaced. EUR is set back to USD in the row, and
    // the message names USD between its two parts.
    EXPECT_TRUE(data->CurrencyLeft(withOrders));
    EXPECT_EQ(shown(), QStringList{customerMsg("MSG05") + QStringLiteral("USD") + customerMsg("MSG06")});
    EXPECT_EQ(rows.value(withOrders, QStringLiteral("INVOICECURRENCE")).toString(), QStringLiteral("USD"));
    EXPECT_FALSE(data->CurrencyLeft(withOrders)) << "the same currency says nothing";

    const int without = rowOf(QStringLiteral("C02"));
    rows.setValue(without, QStringLiteral("INVOICECURRENCE"), QStringLiteral("EUR"));
    // C02 has no orders to agree with, so EUR stays and no message appears.
    EXPECT_FALSE(data->CurrencyLeft(without));
    EXPECT_EQ(rows.value(without, QStringLiteral("INVOICECURRENCE")).toString(), QStringLiteral("EUR"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(CustomerMaster, CurrencyGoesIntoThePriceListsAfterTheQuestion)
{
    customer(1, QStringLiteral("C01"), QStringLiteral("甲"));
    // customer() leaves the currency empty, so it is set here, before SelectCategory reads the
    // rows.
    c().exec(QStringLiteral("UPDATE CONSUMER_Detail SET INVOICECURRENCE = 'USD' WHERE ID = 1"));
    // Lists 1 and 2 belong to C01 and both become USD, whether empty or already filled. List 3
    // belongs to C09 and keeps EUR.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (id, CONSUMER_CODE, Currency) VALUES (1, 'C01', NULL), "
                            "(2, 'C01', 'EUR'), (3, 'C09', 'EUR')"));
    data->SelectCategory(0);
    op.answerConfirm(false);
    // A declined question gives -1, which keeps it apart from a count of the lists written.
    EXPECT_EQ(data->WriteCurrencyToPriceLists(0), -1);
    op.answerConfirm(true);
    EXPECT_EQ(data->WriteCurrencyToPriceLists(0), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, Currency FROM CONSUMER_PRICE_MAIN ORDER BY id")),
              (QStringList{QStringLiteral("1/USD"), QStringLiteral("2/USD"), QStringLiteral("3/EUR")}));
    EXPECT_EQ(shown(), (QStringList{itemMsg("MSG36"), itemMsg("MSG36"), customerMsg("MSG07")}));
}

TEST_F(CustomerMaster, SearchBindsTheTextAndMatchesNameCodeOrSalesman)
{
    customer(1, QStringLiteral("C01"), QStringLiteral("上海机电"));
    customer(2, QStringLiteral("SH02"), QStringLiteral("北京"), QVariant(), QStringLiteral("ZHANG"));
    customer(3, QStringLiteral("C03"), QStringLiteral("O'Brien 100%"));
    struct Case { QString text; QStringList codes; };
    // The percent sign is searched as a plain character: as a wildcard it would list all three
    // customers instead of C03 alone. The apostrophe must not end the SQL text, and sh and zhang
    // match the capitals stored in the code and in the owner.
    const Case cases[] = {
        {QStringLiteral("上海"), {QStringLiteral("C01")}},
        {QStringLiteral("sh"), {QStringLiteral("SH02")}},
        {QStringLiteral("zhang"), {QStringLiteral("SH02")}},
        {QStringLiteral("O'B"), {QStringLiteral("C03")}},
        {QStringLiteral("0%"), {QStringLiteral("C03")}},
        {QStringLiteral("%"), {QStringLiteral("C03")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        ASSERT_TRUE(data->Search(k.text));
        EXPECT_EQ(listed(), k.codes);
    }
    EXPECT_FALSE(data->Search(QString())) << "an empty text does nothing";
    // The list of the last case is still there, so the refused search did not clear the rows.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("C03")});
}

} // namespace
