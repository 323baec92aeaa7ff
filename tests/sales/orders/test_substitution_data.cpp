// The substitutions of one order line on both databases: the product tree with the data its
// nodes carry, rows added (the root refused, a second add on a component adding nothing, a
// line taken by planning refused), the substitutes of the component's interchange group with
// the low-level code raised or kept, the posting checks, and the delete with its question and
// its log. The product's codes hold '_'.
#include "DemoOrderSubstitution.h"
#include "OrderDataFixture.h"
#include "SubstitutionFixture.h"
#include "platform/db/Query.h"
#include "sales/orders/TSoLineSubstitutions.h"

using namespace tarn;
using sales::SubstitutionNode;
using sales::TSoLineSubstitutions;

namespace {

class Substitutions : public test::OrderDataTest {
protected:
    void SetUp() override
    {
        OrderDataTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        // With parameter 201040 off BuildTree returns false and Editable() is false, so the tests
        // need it on.
        dm->GlobalParams().SetSys201040(true);
        test::StoreSubstitutionProduct(c());
        order(1);
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, OP_STATE) "
                                "VALUES (10, 1, ?, 'P_10', 5, 'NEW')"),
                 {test::ProductP});
        subs = std::make_unique<TSoLineSubstitutions>(*dm, c(), questions);
        // The line is handed over as values. The state NEW given here is not the last word: the
        // planning test changes only the table and is refused all the same. The last value, C01,
        // comes back in the log text of a delete.
        subs->SetLine({10, test::ProductP, QStringLiteral("P_10"), QStringLiteral("NEW"), QStringLiteral("C01")});
    }
    // The node of a component reached from the root through the codes given.
    SubstitutionNode node(const QStringList& path)
    {
        // Root() is empty until BuildTree has succeeded, so a test builds the tree before it calls
        // node(). An unknown code fails the test, but the walk goes on from the last node found.
        SubstitutionNode at = *subs->Root();
        for (const QString& code : path) {
            bool found = false;
            for (const SubstitutionNode& child : subs->Children(at))
                if (child.itemCode == code) {
                    // The range of the loop was evaluated once at its start, so moving on to the
                    // child does not change the list being walked. There is no break: of two
                    // children with the same code the last one wins.
                    at = child;
                    found = true;
                }
            EXPECT_TRUE(found) << code.toStdString();
        }
        return at;
    }
    QVariant stored(int id, const char* column)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text, while the key
        // is bound. Each call reads the table anew.
        return c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Lines_Item_Changes WHERE ID = ?").arg(QLatin1String(column)),
                          {id});
    }
    int storedRows() { return count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes WHERE SOLINEID = 10")); }
    int lowLevel(int item) { return count(QStringLiteral("SELECT LOW_LEVEL_CODE FROM inv_items WHERE ID = ?"), {item}); }
    // Builds the tree and adds the row of a component; its key.
    int addRow(const QStringList& path)
    {
        // Rebuilds the tree even if the test already has one, because node() needs its root.
        EXPECT_TRUE(subs->BuildTree());
        const int row = subs->Add(node(path));
        EXPECT_GE(row, 0) << questions.said.join(QLatin1Char('|')).toStdString();
        // Add returns a row index, or -1 when it refuses. The index is turned into the stored key,
        // which stays usable in SQL; a refusal gives 0, which no test takes for a key.
        return row < 0 ? 0 : subs->Rows().value(row, QStringLiteral("ID")).toInt();
    }

    // Created in SetUp, because the data object and the connection it is given are not ready when
    // the fixture is constructed.
    std::unique_ptr<TSoLineSubstitutions> subs;
};

TEST_F(Substitutions, TheTreeCarriesNodeParentAndQuantityAsData)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(subs->BuildTree());
    const SubstitutionNode root = *subs->Root();
    EXPECT_TRUE(root.isRoot);
    EXPECT_EQ(root.bomNode, 100);
    // The code itself holds '_', so the text cannot be split back into code and name. That is why
    // the node has to carry its data in fields.
    EXPECT_EQ(root.text(), QStringLiteral("P_10_名称P_10"));

    const std::vector<SubstitutionNode> top = subs->Children(root);
    ASSERT_EQ(top.size(), 2u);
    // A component's text is code, quantity and name: A_1, 2 and 名称A_1.
    EXPECT_EQ(top[0].text(), QStringLiteral("A_1_2_名称A_1"));
    EXPECT_EQ(top[1].text(), QStringLiteral("B-20_4_名称B-20"));
    const SubstitutionNode c30 = node({QStringLiteral("A_1"), QStringLiteral("C-30")});
    EXPECT_EQ(c30.bomNode, 102);
    EXPECT_EQ(c30.itemId, test::PartC);
    EXPECT_EQ(c30.parentItemId, test::PartA);
    EXPECT_EQ(c30.parentCode, QStringLiteral("A_1"));
    EXPECT_EQ(c30.parentBomNode, 101);   // the parent's row in the product, not its own node
    // A_1 has two numbers: 101 is its row in the product, which C-30 names as its parent, and 110
    // is its childNode. Mixing them up would store a wrong BomParentid.
    EXPECT_EQ(top[0].childNode, 110);
    // The quantity is per direct parent: 3 per A_1, not the 6 that one P_10 needs.
    EXPECT_DOUBLE_EQ(c30.quantity, 3);
    EXPECT_TRUE(subs->Children(c30).empty());
    EXPECT_TRUE(subs->HasChildren(top[0]));
    EXPECT_FALSE(subs->HasChildren(c30));
    // The node survives the trip through a tree key.
    EXPECT_EQ(SubstitutionNode::fromVariant(c30.toVariant()).text(), c30.text());
    // The parent's code is not part of the text, so comparing texts alone would not notice its
    // loss.
    EXPECT_EQ(SubstitutionNode::fromVariant(c30.toVariant()).parentCode, QStringLiteral("A_1"));
    EXPECT_TRUE(questions.said.isEmpty());
}

TEST_F(Substitutions, NoTreeWithoutProductBomOrParameter)
{
    TARN_REQUIRE_DB();
    // The line was set before this change, so BuildTree has to read the product's BOM when it is
    // called. A BOM_ID of 0 counts as no BOM.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 0 WHERE ID = ?"), {test::ProductP});
    EXPECT_FALSE(subs->BuildTree());
    EXPECT_FALSE(subs->Root().has_value());
    EXPECT_EQ(questions.said, QStringList{entry("MSG23")});

    questions.clear();
    // The product still has no BOM here, yet nothing may be said: with the parameter off the call
    // ends silently and MSG23 does not appear.
    dm->GlobalParams().SetSys201040(false);
    EXPECT_FALSE(subs->BuildTree());
    EXPECT_FALSE(subs->Editable());
    EXPECT_TRUE(questions.said.isEmpty());
}

TEST_F(Substitutions, AddTakesTheNodesDataNotItsTextAndWritesAtOnce)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(subs->BuildTree());
    // The finished product cannot be replaced.
    EXPECT_EQ(subs->Add(*subs->Root()), -1);
    EXPECT_EQ(questions.said, QStringList{TSoLineSubstitutions::RootRefusal});
    EXPECT_EQ(storedRows(), 0);

    const int id = addRow({QStringLiteral("A_1"), QStringLiteral("C-30")});
    ASSERT_GT(id, 0);
    // The ITEM columns name the direct parent A_1, not the ordered product P_10; the SUB_ITEM
    // columns name the component to be replaced.
    EXPECT_EQ(stored(id, "ITEM_CODE").toString().trimmed(), QStringLiteral("A_1"));
    EXPECT_EQ(stored(id, "ITEM_ID").toInt(), test::PartA);
    EXPECT_EQ(stored(id, "Fitemid").toInt(), test::PartA);
    EXPECT_EQ(stored(id, "SUB_ITEM_ID").toInt(), test::PartC);
    EXPECT_EQ(stored(id, "SUB_ITEM_CODE").toString().trimmed(), QStringLiteral("C-30"));
    EXPECT_EQ(stored(id, "SUB_ITEM_NAME").toString().trimmed(), QStringLiteral("名称C-30"));
    // Both quantities start as the node's 3. NdChgeToNum is the one a user changes afterwards, as
    // the posting test does.
    EXPECT_DOUBLE_EQ(stored(id, "Need_QUANTITY").toDouble(), 3);
    EXPECT_DOUBLE_EQ(stored(id, "NdChgeToNum").toDouble(), 3);
    EXPECT_EQ(stored(id, "BomParentid").toInt(), 101);
    // The row's figure per product: A_1's 2 per P_10 times C-30's 3 per A_1.
    EXPECT_DOUBLE_EQ(dm->GetBomLineWithChanges(10, 101) * stored(id, "NdChgeToNum").toDouble(), 6);
    EXPECT_EQ(stored(id, "USE_STATE").toString(), QStringLiteral("N"));

    // A second add on the same component finds its row.
    const int again = subs->Add(node({QStringLiteral("A_1"), QStringLiteral("C-30")}));
    // The second add returns the index of the existing row instead of -1, so a caller can put its
    // grid on that row in both cases.
    EXPECT_EQ(subs->Rows().value(again, QStringLiteral("ID")).toInt(), id);
    EXPECT_EQ(storedRows(), 1);
    // The rows are read again with the line.
    subs->SetLine(subs->Line());
    // RowOf looks up by the component's item id. Finding the row at index 0 after SetLine shows
    // that it was loaded from the table.
    EXPECT_EQ(subs->RowOf(test::PartC), 0);
}

TEST_F(Substitutions, ALineTakenByPlanningGetsNoSubstitution)
{
    TARN_REQUIRE_DB();
    // Only the table changes, as when planning takes the line while it is open elsewhere; the
    // object still holds NEW from SetUp.
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET OP_STATE = 'OM_PLAN' WHERE ID = 10"));
    ASSERT_TRUE(subs->BuildTree());   // the tree shows, read-only
    EXPECT_EQ(questions.said, QStringList{entry("MSG24")});
    EXPECT_FALSE(subs->Editable());
    // Cleared so that the next check sees only what Add says: it has to refuse by itself, even
    // after BuildTree has given the same message.
    questions.clear();
    EXPECT_EQ(subs->Add(node({QStringLiteral("B-20")})), -1);
    EXPECT_EQ(questions.said, QStringList{entry("MSG24")});
    EXPECT_EQ(storedRows(), 0);
}

TEST_F(Substitutions, SubstitutesComeFromTheComponentsGroupAndKeepLowLevelCodesInOrder)
{
    TARN_REQUIRE_DB();
    const int id = addRow({QStringLiteral("B-20")});
    const SubstitutionNode b20 = node({QStringLiteral("B-20")});
    const int row = subs->RowOf(test::PartB);
    // The row and the chosen tree node are passed together and have to mean the same component;
    // the cases below pass a pair that does not match.
    db::DataSet offered = subs->Alternatives(row, &b20);
    QStringList codes;
    for (int r = 0; r < offered.rowCount(); ++r)
        codes << offered.value(r, QStringLiteral("CODE")).toString().trimmed();
    // The group is offered in code order and includes the component itself.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("B-20"), QStringLiteral("B-21"), QStringLiteral("B-22")}));

    // Another node chosen in the tree, or a product branch: nothing is offered.
    const SubstitutionNode a1 = node({QStringLiteral("A_1")});
    questions.clear();
    // -1 stands for no group. A node of another component and no node at all are refused with the
    // same message, hence the two equal entries expected below.
    EXPECT_EQ(subs->AlternativeGroup(row, &a1), -1);
    EXPECT_EQ(subs->AlternativeGroup(row, nullptr), -1);
    EXPECT_EQ(questions.said, QStringList(2, TSoLineSubstitutions::NoComponentRefusal));
    // A branch can get a row of its own although no substitutes are offered for it. The index of
    // B-20's row is used again further down, so this add must not move that row.
    const int branchRow = subs->Add(a1);
    questions.clear();
    EXPECT_EQ(subs->Alternatives(branchRow, &a1).rowCount(), 0);
    EXPECT_EQ(questions.said, QStringList{TSoLineSubstitutions::BranchRefusal});

    // A substitute of another group is not taken.
    EXPECT_FALSE(subs->ChooseSubstitute(row, &b20, test::OtherX));
    // toInt() gives 0 for a null too, so the check holds whether the column is empty or 0.
    EXPECT_EQ(stored(id, "New_Item_id").toInt(), 0);

    // A lower low-level code is raised to the component's (1); a higher one stays.
    const struct {
        int item;
        const char* code;
        // The larger of the substitute's own code and the component's 1: B-21 ends at 1, and B-22
        // keeps its 3.
        int lowLevelAfter;
    } cases[] = {{test::SubLow, "B-21", 1}, {test::SubHigh, "B-22", 3}};
    // Both choices go to the same row, so the second also shows that an earlier substitute is
    // replaced in every copied column.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        ASSERT_TRUE(subs->ChooseSubstitute(row, &b20, k.item));
        EXPECT_EQ(stored(id, "New_Item_id").toInt(), k.item);
        EXPECT_EQ(stored(id, "New_ITEM_CODE").toString().trimmed(), QString::fromLatin1(k.code));
        EXPECT_EQ(stored(id, "New_ITEM_NAME").toString().trimmed(), QStringLiteral("名称") + QString::fromLatin1(k.code));
        EXPECT_EQ(stored(id, "UNIT_CODE").toString().trimmed(), QStringLiteral("PCS"));
        EXPECT_EQ(stored(id, "USE_STATE").toString(), QStringLiteral("N"));
        EXPECT_EQ(lowLevel(k.item), k.lowLevelAfter);
    }
    // Only the substitute's code may move; the component keeps its own.
    EXPECT_EQ(lowLevel(test::PartB), 1);
}

TEST_F(Substitutions, APostIsCheckedAndWrittenAtOnce)
{
    TARN_REQUIRE_DB();
    const int id = addRow({QStringLiteral("B-20")});
    const int row = subs->RowOf(test::PartB);
    // A reference to the object's own rows: setValue changes them in memory, and Post then checks
    // and writes them.
    db::DataSet& rows = subs->Rows();

    rows.setValue(row, QStringLiteral("NdChgeToNum"), 2.5);
    rows.setValue(row, QStringLiteral("TechComment"), QStringLiteral("客户要求用不锈钢"));
    ASSERT_TRUE(subs->Post(row));
    EXPECT_DOUBLE_EQ(stored(id, "NdChgeToNum").toDouble(), 2.5);
    EXPECT_EQ(stored(id, "TechComment").toString().trimmed(), QStringLiteral("客户要求用不锈钢"));

    // Refused posts leave the stored row and give the row its stored values back.
    const struct {
        const char* field;
        QVariant value;
        QString refusal;
    } refused[] = {{"NdChgeToNum", -1, TSoLineSubstitutions::NegativeRefusal},
                   {"New_ITEM_CODE", QStringLiteral("B'20"), msg("dmUpdata", "err024")}};
    // The second case relies on the first being undone. If the -1 stayed in the row, the post of
    // B'20 could be refused for the quantity instead of the quote in the code.
    for (const auto& k : refused) {
        SCOPED_TRACE(k.field);
        questions.clear();
        rows.setValue(row, QString::fromLatin1(k.field), k.value);
        EXPECT_FALSE(subs->Post(row));
        EXPECT_EQ(questions.said, QStringList{k.refusal});
        EXPECT_FALSE(rows.hasChanges());
        // 2.5 is the value of the last accepted post, not the 4 the row began with.
        EXPECT_DOUBLE_EQ(stored(id, "NdChgeToNum").toDouble(), 2.5);
        EXPECT_TRUE(stored(id, "New_ITEM_CODE").toString().trimmed().isEmpty());
    }
}

TEST_F(Substitutions, DeleteAsksAndLogsWhatWasReplaced)
{
    TARN_REQUIRE_DB();
    const int id = addRow({QStringLiteral("B-20")});
    const SubstitutionNode b20 = node({QStringLiteral("B-20")});
    const int row = subs->RowOf(test::PartB);
    // The substitute is chosen first because the log names both codes, B-20->B-21.
    ASSERT_TRUE(subs->ChooseSubstitute(row, &b20, test::SubLow));

    // A refused question must leave the row in place, so the same index serves for the second
    // attempt.
    questions.answers = {false};
    EXPECT_FALSE(subs->Delete(row));
    EXPECT_EQ(questions.asked, QStringList{TSoLineSubstitutions::DeleteQuestion});
    EXPECT_EQ(storedRows(), 1);

    questions.answers = {true};
    ASSERT_TRUE(subs->Delete(row));
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(subs->Rows().rowCount(), 0);
    // The log text is put together from the line's values given in SetUp, the two codes of the row
    // and the line's key.
    EXPECT_TRUE(logged(QStringLiteral("删除C01订单行P_10 的物料替代，可引起呆料！（B-20->B-21)SOLineid=10")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_Item_Changes WHERE ID = ?"), {id}), 0);
}

// The demo step: an order of C001 whose line replaces a bought component by its interchange
// partner; a component without one joins the group of a namesake first. Only once.
TEST_F(Substitutions, TheDemoOrderGetsItsSubstitution)
{
    TARN_REQUIRE_DB();
    customer(2, QStringLiteral("C001"));
    const struct {
        const char* name;
        bool namesake;   // no component has a partner; an item named like B-20 has one
        // The New_Item_id expected in the row; 28 is the namesake inserted below.
        int partner;
    } cases[] = {{"partner in the group", false, test::SubLow}, {"namesake's group joined", true, 28}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Both cases share one database, and the step adds its order only once, so the order of
        // the case before has to go. Lines are deleted before headers because they are found
        // through their header's order code.
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines_Item_Changes"));
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE HEADER_ID IN (SELECT ID FROM OM_So_Headers WHERE "
                                "PURCHASE_ORDER_CODE = ?)"),
                 {DemoSubstitutionOrder(DemoDays(c()))});
        c().exec(QStringLiteral("DELETE FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = ?"),
                 {DemoSubstitutionOrder(DemoDays(c()))});
        if (k.namesake) {
            // B-20 and C-30 lose their groups. Item 28 then gets B-20's name under another code
            // and a place in group 7, which leaves the name as the link between the two.
            c().exec(QStringLiteral("DELETE FROM ItemChgeDetail WHERE Itemid IN (?, ?)"), {test::PartB, test::PartC});
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE) "
                                    "VALUES (28, 'B-20L', '名称B-20', 'PCS', 'PO')"));
            c().exec(QStringLiteral("INSERT INTO ItemChgeDetail (Mid, Itemid) VALUES (7, 28)"));
        }
        AddDemoOrderSubstitution(c());
        // The second call must find the order and add nothing; the count of 1 below depends on it.
        AddDemoOrderSubstitution(c());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = ?"),
                        {DemoSubstitutionOrder(DemoDays(c()))}),
                  1);
        const QStringList stored = rows(QStringLiteral(
            "SELECT c.SUB_ITEM_ID, c.New_Item_id, c.ITEM_CODE, c.USE_STATE FROM OM_So_Lines_Item_Changes c "
            "JOIN OM_So_Lines l ON l.ID = c.SOLINEID JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
            "WHERE h.PURCHASE_ORDER_CODE = 'DEMO-SUB-0514' AND h.CURRENT_STATE = 'NEW'"));
        EXPECT_EQ(stored, QStringList{QStringLiteral("%1/%2/P_10/N").arg(int(test::PartB)).arg(k.partner)});
        // count() returns the first value of the query, here the group number: B-20 was in group 7
        // from the start in the first case and has joined it in the second.
        EXPECT_EQ(count(QStringLiteral("SELECT Mid FROM ItemChgeDetail WHERE Itemid = ?"), {test::PartB}), 7);
    }
}

} // namespace
