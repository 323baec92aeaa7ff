// The vendor master's data work on both databases: the category tree and its commands, the
// vendors per category and found by the search, the save and delete rules, the buyer's claim,
// the currency held to the one of the order lines, and the vendors about to end.
#include "VendorFixture.h"
#include "platform/db/DataSet.h"
#include <algorithm>

using namespace tarn;
using Ownership = purchasing::TVendorMasterData::Ownership;

namespace {

// Fixture for the data class without its form: the tests call its commands directly, set the
// rights by hand and check the messages shown and the rows stored.
class VendorMaster : public test::VendorTest {
protected:
    QStringList roots()
    {
        // A null parent asks for the top level; each root is written as id:label, so one
        // comparison covers keys, labels and order.
        QStringList out;
        for (const ui::CategoryNode& n : data->childNodes(QVariant()))
            out << QStringLiteral("%1:%2").arg(n.key.toInt()).arg(n.text);
        return out;
    }
};

TEST_F(VendorMaster, TreeListsRootsAndTheVendorsOfEachCategory)
{
    EXPECT_EQ(roots(), QStringList{QStringLiteral("1:NEW_TYPE")}) << "an empty table gets its first category";
    // Reading the roots has just stored a category with id 1; it is removed so that the test can
    // use that id itself.
    c().exec(QStringLiteral("DELETE FROM VENDOR_type_New"));
    category(1, 0, QStringLiteral("原材料"));
    category(2, 0, QStringLiteral("外协"));
    category(3, 1, QStringLiteral("钢材"));
    // Parent 99 does not exist. The node is listed among the roots, since otherwise it and its
    // vendors could not be reached in the tree.
    category(4, 99, QStringLiteral("孤儿"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"), 3);
    // V03 has no category and is expected under node 1, beside V01.
    vendor(3, QStringLiteral("V03"), QStringLiteral("丙"));
    EXPECT_EQ(roots(), (QStringList{QStringLiteral("1:原材料"), QStringLiteral("2:外协"), QStringLiteral("4:孤儿")}));
    struct Case { int node; QStringList codes; };
    // A node lists its own vendors and not those of its children: V02 sits in category 3 below 1
    // and is missing under 1. Node 0 lists all vendors.
    const Case cases[] = {
        {1, {QStringLiteral("V01"), QStringLiteral("V03")}},
        {3, {QStringLiteral("V02")}},
        {0, {QStringLiteral("V01"), QStringLiteral("V02"), QStringLiteral("V03")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.node);
        data->SelectCategory(k.node);
        EXPECT_EQ(listed(), k.codes);
    }
}

TEST_F(VendorMaster, CategoryCommandsKeepTheirRules)
{
    // Builds a single chain in which each node is the child of the one before: id 1 is level 0 and
    // id 6 is level 5, the deepest level allowed.
    for (int id = 1; id <= 6; ++id)
        category(id, id - 1, QStringLiteral("L%1").arg(id - 1));
    // Node 5 is level 4, so it may still take a child, and the call gives back its own id as the
    // parent to use.
    EXPECT_EQ(data->ChildParent(5), std::optional<int>(5));
    EXPECT_FALSE(data->ChildParent(6).has_value()) << "no child under a level-5 node";
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG11")});
    EXPECT_FALSE(data->SiblingParent(0).has_value());
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG13")});
    // The label L0 is already taken at the top level; a result of 0 means that no category was
    // created, while a new one returns its key.
    EXPECT_EQ(data->NewCategory(0, QStringLiteral("L0"), false), 0);
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG09")});
    const int fresh = data->NewCategory(1, QStringLiteral("新类"), true);
    EXPECT_GT(fresh, 6);
    EXPECT_TRUE(data->RenameCategory(fresh, QStringLiteral("改名")));
    EXPECT_EQ(data->CategoryOf(fresh)->label, QStringLiteral("改名"));
    // Without the edit right nothing changes.
    data->SetRights({false, false, false}); // the rights its form opened with
    // Apart from the label, the call is the one that succeeded above, so only the missing right
    // can be the cause of the 0.
    EXPECT_EQ(data->NewCategory(1, QStringLiteral("另一类"), true), 0);
    EXPECT_FALSE(data->RenameCategory(fresh, QStringLiteral("再改")));
    EXPECT_FALSE(data->DeleteCategory(fresh, false));
    EXPECT_EQ(data->CategoryOf(fresh)->label, QStringLiteral("改名"));
}

TEST_F(VendorMaster, DeletedLeafHandsItsVendorsToTheParent)
{
    category(1, 0, QStringLiteral("原材料"));
    category(2, 1, QStringLiteral("钢材"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 2);
    // Category 1 still has a child, so it is refused with a message; only a leaf can be deleted.
    EXPECT_FALSE(data->DeleteCategory(1, true));
    EXPECT_EQ(shown(), QStringList{itemMsg("MSG14")});
    // Vendor 1 moves from category 2 to its parent 1 together with the deletion; otherwise it
    // would point to a category that no longer exists.
    EXPECT_TRUE(data->DeleteCategory(2, false));
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_type_New WHERE id = 2")), 0);
}

TEST_F(VendorMaster, MovingVendorsNeedsTheEditRight)
{
    category(1, 0, QStringLiteral("原材料"));
    category(2, 0, QStringLiteral("外协"));
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"), 1);
    // The first flag is the edit right. It is read on each call, so the same move fails now and
    // succeeds once the flag is set.
    data->SetRights({false, false, false});
    EXPECT_FALSE(data->moveRows({1}, 2));
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("1"));
    data->SetRights({true, false, false});
    EXPECT_TRUE(data->moveRows({1}, 2));
    EXPECT_EQ(stored(1, "type_ID"), QStringLiteral("2"));
}

TEST_F(VendorMaster, NewVendorIsValidSixHundredDaysInItsCategory)
{
    category(1, 0, QStringLiteral("原材料"));
    data->SelectCategory(1);
    // The new row takes its category from the one selected before, so SelectCategory has to come
    // first.
    const int row = data->NewVendor();
    ASSERT_GE(row, 0);
    const db::DataSet& rows = data->rows();
    EXPECT_EQ(rows.value(row, QStringLiteral("PARENT")).toInt(), -1);
    EXPECT_EQ(rows.value(row, QStringLiteral("type_ID")).toInt(), 1);
    EXPECT_EQ(rows.value(row, QStringLiteral("CREATED_BY")).toInt(), 7);
    // Counted from 20 May 2024, 600 days end on 10 January 2026; only the dates are compared, not
    // the time of day.
    EXPECT_EQ(db::ToDateTime(rows.value(row, QStringLiteral("END_DATE"))).date(), QDate(2024, 5, 20).addDays(600));
}

TEST_F(VendorMaster, SavingRefusesATakenCodeAndKeepsTheInitials)
{
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"));
    data->SelectCategory(0);
    db::DataSet& rows = data->rows();
    const int row = data->NewVendor();
    rows.setValue(row, QStringLiteral("NAME"), QStringLiteral("上海钢材"));
    // The same unsaved row goes through both refusals below; a refused Post leaves it in the list,
    // and only the code is changed between the attempts.
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral(" "));
    EXPECT_FALSE(data->Post(row));
    EXPECT_TRUE(shown().isEmpty()) << "a blank code is refused without a message";
    // The code differs from the stored V01 only in case and is still refused as taken.
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("v01"));
    EXPECT_FALSE(data->Post(row));
    EXPECT_EQ(shown(), QStringList{vendorMsg("MSG03")});
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("V02"));
    ASSERT_TRUE(data->Post(row));
    const int id = rows.value(row, QStringLiteral("ID")).toInt();
    // The initials are made from the name while saving: 上海钢材 gives SHGC, without the test setting
    // the field.
    EXPECT_EQ(stored(id, "NamePy"), QStringLiteral("SHGC"));
    // The import posts without the checks; the database still keeps codes unique.
    data->SetChecksEnabled(false);
    const int copy = data->NewVendor();
    rows.setValue(copy, QStringLiteral("NAME"), QStringLiteral("乙"));
    rows.setValue(copy, QStringLiteral("CODE"), QStringLiteral("V02"));
    // A refusal by the database comes back as false, just like a failed check, and not as an
    // exception.
    EXPECT_FALSE(data->Post(copy));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE CODE = 'V02'")), 1);
}

TEST_F(VendorMaster, VendorsNamedByOrdersStayAndDeletionsAreLogged)
{
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"));
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"));
    vendor(3, QStringLiteral("V03"), QStringLiteral("丙"));
    // Orders name their vendor by code, not by id; the last argument of the second one makes it a
    // subcontract order.
    order(10, QStringLiteral("V01"));
    order(11, QStringLiteral("V02"), true);
    data->SelectCategory(0);
    // The answers are queued before the questions are asked, one for each of the two deletions;
    // the orders are checked only after the yes, which is why each attempt shows two messages.
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_FALSE(data->DeleteVendor(rowOf(QStringLiteral("V01"))));
    EXPECT_FALSE(data->DeleteVendor(rowOf(QStringLiteral("V02")))) << "subcontract orders count too";
    EXPECT_EQ(shown(), (QStringList{vendorMsg("MSG08"), vendorMsg("MSG01"), vendorMsg("MSG08"), vendorMsg("MSG01")}));
    // No order names V03, so here the answer no is the only thing that keeps it.
    op.answerConfirm(false);
    EXPECT_FALSE(data->DeleteVendor(rowOf(QStringLiteral("V03"))));
    op.answerConfirm(true);
    EXPECT_TRUE(data->DeleteVendor(rowOf(QStringLiteral("V03"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail")), 2);
    const QSet<QString> logged = logs();
    // The log texts come as an unordered set and may start with other words, so the test looks for
    // one that ends with the message and the code.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [&](const QString& text) { return text.endsWith(vendorMsg("MSG02") + QStringLiteral("V03")); }));
}

TEST_F(VendorMaster, ABuyerWithoutTheAddRightClaimsUnownedVendorsOnly)
{
    vendor(1, QStringLiteral("V01"), QStringLiteral("甲"));
    vendor(2, QStringLiteral("V02"), QStringLiteral("乙"), QVariant(), QStringLiteral("WANG"));
    data->SelectCategory(0);
    // The second flag is the add right; with it the unowned V01 is shown and stays unowned.
    data->SetRights({true, true, false});
    EXPECT_EQ(data->EnterVendor(rowOf(QStringLiteral("V01"))), Ownership::Shown);
    EXPECT_TRUE(stored(1, "belong_to_op").isEmpty()) << "the add right claims nothing";
    data->SetRights({true, false, false});
    // Entering the row writes the buyer to the database at once, without a Post; on the next visit
    // V01 is his own and merely shown. V02 belongs to WANG, so it is hidden and not taken over.
    EXPECT_EQ(data->EnterVendor(rowOf(QStringLiteral("V01"))), Ownership::Claimed);
    EXPECT_EQ(stored(1, "belong_to_op"), QStringLiteral("LI"));
    EXPECT_EQ(data->EnterVendor(rowOf(QStringLiteral("V01"))), Ownership::Shown);
    EXPECT_EQ(data->EnterVendor(rowOf(QStringLiteral("V02"))), Ownership::Hidden);
}

TEST_F(VendorMaster, VendorsEndingWithinTenDaysAreFlagged)
{
    vendor(1, QStringLiteral("V09"), QStringLiteral("九天"));
    vendor(2, QStringLiteral("V10"), QStringLiteral("十天"));
    vendor(3, QStringLiteral("V11"), QStringLiteral("无期"));
    // Counted from 20 May, the 29th is nine days off and flagged, the 30th is exactly ten and not;
    // V11 is given no end date and is never flagged for it.
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id = 1"), {QDateTime(QDate(2024, 5, 29), QTime())});
    c().exec(QStringLiteral("UPDATE VENDOR_Detail SET END_DATE = ? WHERE id = 2"), {QDateTime(QDate(2024, 5, 30), QTime())});
    data->SelectCategory(0);
    EXPECT_TRUE(data->Expiring(rowOf(QStringLiteral("V09"))));
    EXPECT_FALSE(data->Expiring(rowOf(QStringLiteral("V10"))));
    EXPECT_FALSE(data->Expiring(rowOf(QStringLiteral("V11"))));
}

TEST_F(VendorMaster, SearchBindsTheTextAndIgnoresCase)
{
    vendor(1, QStringLiteral("V01"), QStringLiteral("上海钢材"));
    vendor(2, QStringLiteral("SH02"), QStringLiteral("北京"), QVariant(), QStringLiteral("ZHANG"));
    vendor(3, QStringLiteral("V03"), QStringLiteral("O'Brien 100%"));
    struct Case { QString text; QStringList codes; };
    // Between them the cases reach the name, the code and the buyer. The quote in O'B must not end
    // the SQL text, and % has to be taken literally: as a wildcard it would list all three
    // vendors.
    const Case cases[] = {
        {QStringLiteral("钢材"), {QStringLiteral("V01")}},
        {QStringLiteral("sh"), {QStringLiteral("SH02")}},
        {QStringLiteral("zhang"), {QStringLiteral("SH02")}},
        {QStringLiteral("O'B"), {QStringLiteral("V03")}},
        {QStringLiteral("%"), {QStringLiteral("V03")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        ASSERT_TRUE(data->Search(k.text));
        EXPECT_EQ(listed(), k.codes);
    }
    // An empty text is refused with false instead of listing everything.
    EXPECT_FALSE(data->Search(QString()));
}

} // namespace
