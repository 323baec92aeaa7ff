// The branch commands of the engineering BOM: copy and paste of a branch with its checks,
// deletion of a leaf, of a branch and of the branches below a node, and clearing the whole
// engineering BOM.
#include "BomBaseFixture.h"
#include "basedata/boms/TBomBranchData.h"
#include "shared/TLanguageFile.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {
namespace {

using basedata::TBomBranchData;

// Product 1: P1 (1) > S1 (2, two operations, one of QUANTITY 0, one characteristic) > C1 (3).
// Product 2: S2 (10) > C2 (11), S1 (12) ... only where a case adds it.
class BomBranchTest : public BomBaseTest {
protected:
    // A skip in the base SetUp only leaves that function, so this one has to return by itself
    // before it uses the database.
    void SetUp() override
    {
        BomBaseTest::SetUp();
        if (IsSkipped())
            return;
        branch = std::make_unique<TBomBranchData>(*dm);
        node(1, 0, 0, P1);
        node(2, 1, 1, S1);
        node(3, 2, 2, C1);
        node(10, 0, 0, S2);
        node(11, 10, 1, C2);
        // These values differ from the defaults of a new node, so a test can tell a copied factor
        // from a default one. PRODUCT_QTY and TechCODE are set as well because a paste must not
        // carry them over.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET COMPONENT_QUANTITY = 2.5, COMPONENT_YIELD_FACTOR = 0.9, "
                                "PLANNING_FACTOR = 80, PRODUCT_QTY = 4, TechCODE = 'T1' WHERE ID IN (2, 3)"));
        // Operation 501 has quantity 0, which a paste has to turn into 1, and it is the one with a
        // characteristic. With 510 on the second product the fixture holds three operations.
        operation(501, 2, 0);
        operation(502, 2, 3);
        operation(510, 10, 1);
        c().exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Technics_ID) VALUES (601, 501)"));
    }
    // The node's key goes into Inv_item_id, the column by which operations are found for a node.
    void operation(int id, int nodeId, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE, NAME, QUANTITY) VALUES (?, ?, ?, ?, ?)"),
                 {id, nodeId, QStringLiteral("OP%1").arg(id), QStringLiteral("工序%1").arg(id), qty});
    }
    // Answers 0 when the parent has no child with the item, so a result above 0 proves that the
    // copy exists. With several matches the newest key is taken.
    int copyOf(int parent, int itemId)
    {
        return count(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? AND INV_ITEM_ID = ?"),
                     {parent, itemId});
    }
    int rows() { return count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")); }
    std::unique_ptr<TBomBranchData> branch;
};

TEST_F(BomBranchTest, PasteCopiesTheBranchWithItsFactorsAndOperations)
{
    // Branch 2 > 3 goes under node 11 of the other product: a new S1 under 11 and a new C1 under
    // that S1.
    ASSERT_TRUE(branch->CopyBranch(2));
    EXPECT_EQ(branch->CopyRootID(), 1);
    const auto pasted = branch->PasteBranch(11);
    ASSERT_TRUE(pasted.has_value()) << shown().join(QLatin1Char('|')).toStdString();
    // The text keeps the name N2 of the source node although the pasted node has a new key.
    EXPECT_EQ(pasted->text, QStringLiteral("S1_N2"));
    EXPECT_EQ(copyOf(11, S1), pasted->id);
    const int child = copyOf(pasted->id, C1);
    ASSERT_GT(child, 0);
    for (int id : {pasted->id, child}) {
        EXPECT_DOUBLE_EQ(col(id, "COMPONENT_QUANTITY").toDouble(), 2.5);
        EXPECT_DOUBLE_EQ(col(id, "COMPONENT_YIELD_FACTOR").toDouble(), 0.9);
        EXPECT_DOUBLE_EQ(col(id, "PLANNING_FACTOR").toDouble(), 80);
        // The source has PRODUCT_QTY 4 and TechCODE T1. The copy starts again at 1 and without a
        // code, while the other three factors are taken over as they are.
        EXPECT_DOUBLE_EQ(col(id, "PRODUCT_QTY").toDouble(), 1);
        EXPECT_TRUE(col(id, "TechCODE").toString().isEmpty());
        EXPECT_EQ(col(id, "CREATED_BY").toInt(), 7);
    }
    // The operations come along (QUANTITY 0 made 1 by the check), their characteristics do not.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = ?"), {pasted->id}), 2);
    // The list names the source node 2 beside the copy, so the quantity of the source's own
    // operation 501 must have been changed from 0 as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id IN (?, 2) AND QUANTITY = 0"),
                    {pasted->id}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech")), 1);
    // The source is untouched and the copy is used up.
    EXPECT_EQ(copyOf(1, S1), 2);
    EXPECT_EQ(copyOf(2, C1), 3);
    // A successful paste consumes the copy, unlike a failed one, which keeps it for another try.
    EXPECT_FALSE(branch->HasCopy());
}

TEST_F(BomBranchTest, PasteRefusals)
{
    // prepare brings the data into the refused state and copied 0 means that no branch is copied.
    // Apart from the second case, the target is node 11 in the other product.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int copied, target;
        const char* refusal;
    };
    // Where the case speaks of the target's item, the row changed is node 10, the parent of target
    // 11, which then has the item S1 of the copied node. In the last case S1 is a sibling of the
    // target instead, and the message is a different one.
    const std::vector<Case> cases{
        {"nothing copied", [] {}, 0, 11, "MSG32"},
        {"inside the source product", [] {}, 2, 3, "MSG34"},
        {"branch holds the target's item", [this] { c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET INV_ITEM_ID = ? WHERE ID = 10"), {S1}); }, 2, 11, "MSG53"},
        {"WIP node without operations", [this] { c().exec(QStringLiteral("DELETE FROM inv_items_Technics WHERE Inv_item_id = 2")); }, 2, 11, "MSG54"},
        {"bought node with children", [this] { node(4, 3, 3, C2); }, 2, 11, "MSG55"},
        {"item already under the target's parent", [this] { node(12, 10, 1, S1); }, 2, 11, "MSG37"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one database, so each starts by undoing the others: nodes 4 and 12 go,
        // node 10 gets S2 back and node 2 gets an operation again if a case removed them.
        // Otherwise an earlier refusal could hide the expected one.
        c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS WHERE ID IN (4, 12)"));
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS SET INV_ITEM_ID = ? WHERE ID = 10"), {S2});
        if (count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = 2")) == 0)
            operation(501, 2, 1);
        k.prepare();
        branch->ClearCopy();
        if (k.copied) {
            ASSERT_TRUE(branch->CopyBranch(k.copied));
        }
        // Called for its effect: reading the messages empties the list, so the check after the
        // paste sees only the refusal.
        shown();
        const int before = rows();
        EXPECT_FALSE(branch->PasteBranch(k.target).has_value());
        EXPECT_EQ(shown(), QStringList{msg("frmBomBase", k.refusal)});
        EXPECT_EQ(rows(), before);
    }
}

TEST_F(BomBranchTest, PasteOfADeepBranchGivesEachNodeItsNewParent)
{
    // S1 (2) > C1 (3) and S2 (20) > C2 (21) > ... a chain below the copied node.
    node(20, 2, 2, S2);
    // The operation sits on a node below the copied one, so its copy shows that operations follow
    // at every depth and not only at the branch's root.
    operation(520, 20, 2);
    node(21, 20, 3, C2);
    // The target is a new product with an item of its own, because a target that already holds an
    // item of the branch would be refused.
    item(201, "P9", "产品九", "WIP");
    node(30, 0, 0, 201);
    ASSERT_TRUE(branch->CopyBranch(2));
    const auto pasted = branch->PasteBranch(30);
    ASSERT_TRUE(pasted.has_value()) << shown().join(QLatin1Char('|')).toStdString();
    const int s2 = copyOf(pasted->id, S2);
    ASSERT_GT(s2, 0);
    EXPECT_GT(copyOf(s2, C2), 0);
    EXPECT_GT(copyOf(pasted->id, C1), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = ?"), {s2}), 1);
    // The fixture's 5 nodes and the 3 added here make 8; the copied branch of S1, C1, S2 and C2
    // adds 4.
    EXPECT_EQ(rows(), 12);
}

TEST_F(BomBranchTest, APasteFailingPartWayLeavesNoPastedRow)
{
    // The copy of the child C1 breaks a rule the copy of S1 passed.
    c().exec(QStringLiteral("CREATE UNIQUE INDEX UX_TEST_ONE_C1 ON BOM_BILL_OF_MATERIALS (INV_ITEM_ID) WHERE INV_ITEM_ID = 104"));
    // The index accepts the existing C1 row and rejects a second one, so the paste fails only
    // after the copy of S1 was inserted. The 5 nodes and 3 operations counted below are those of
    // the fixture, so the started paste was taken back completely.
    ASSERT_TRUE(branch->CopyBranch(2));
    shown();
    EXPECT_FALSE(branch->PasteBranch(11).has_value());
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 3);
    EXPECT_TRUE(branch->HasCopy());
}

TEST_F(BomBranchTest, LeafDeletionLogsFirstAndRefusesNodesWithChildrenAndTheLastRow)
{
    // Node 2 still has child 3, so the deletion is refused. The log line is there all the same,
    // because it is written before the check.
    EXPECT_FALSE(branch->DeleteSelectedLeaf(2, QStringLiteral("S1_N2")));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "MSG005")});
    const QSet<QString> logged = logs();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString& line) {
        return line.endsWith(msg("frmBomBase", "MSG08") + QStringLiteral("S1_N2"));
    }));

    op.answerConfirm(true);
    EXPECT_TRUE(branch->DeleteSelectedLeaf(3, QStringLiteral("C1_N3")));
    EXPECT_EQ(rows(), 4);

    c().exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS WHERE ID <> 11"));
    shown();
    op.answerConfirm(true);
    // Node 11 is the only row left and has no children. Even a confirmed deletion is refused,
    // since the table must keep its last node.
    EXPECT_FALSE(branch->DeleteLeafNode(11));
    EXPECT_EQ(shown(), (QStringList{msg("dmUpdata", "MSG028"), msg("dmUpdata", "MSG006")}));
    EXPECT_EQ(rows(), 1);
}

TEST_F(BomBranchTest, BranchDeletionRemovesNodesOperationsAndCharacteristics)
{
    op.answerConfirm(true);
    // DeleteBranchBelow keeps the node it is given, so of nodes 1, 2 and 3 only node 1 remains.
    // DeleteBranchAll further down takes node 10 away together with its child.
    EXPECT_TRUE(branch->DeleteBranchBelow(1, QStringLiteral("P1_N1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID IN (1, 2, 3)")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech")), 0);

    op.answerConfirm(true);
    EXPECT_TRUE(branch->DeleteBranchAll(10, QStringLiteral("S2_N10")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID IN (10, 11)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 0);

    // A declined question must leave everything as it is: node 1, the only row remaining from the
    // deletions above, is still there.
    op.answerConfirm(false);
    EXPECT_FALSE(branch->DeleteBranchAll(1, QStringLiteral("P1_N1")));
    EXPECT_EQ(rows(), 1);
}

TEST_F(BomBranchTest, ClearingTheEngineeringBomNeedsAdminAndKeepsOpenReservations)
{
    TGlobalParams& gp = dm->GlobalParams();
    branch->SetRights({true, true, false});
    // A key reserved above the largest committed one stays reserved.
    c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('inv_items', ?), ('inv_items', 5000)"), {S1});
    // Two confirmations are waiting each time, so a refusal can only come from the user name. A
    // longer name that begins with admin is not enough, while aDmIn below passes because case is
    // ignored.
    for (const char* name : {"Bob", "administrator"}) {
        gp.SetUserName(QString::fromLatin1(name));
        shown();
        op.answerConfirm(true);
        op.answerConfirm(true);
        EXPECT_FALSE(branch->MenuDeleteAllClick());
        EXPECT_TRUE(shown().contains(msg("frmBomBase", "MSG59")));
        EXPECT_EQ(rows(), 5);
    }
    gp.SetUserName(QStringLiteral("aDmIn"));
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_TRUE(branch->MenuDeleteAllClick());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_Tech")), 0);
    // The reservation of S1 goes because an item with that key exists. The one of 5000 belongs to
    // no stored item yet and has to survive the clearing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'inv_items' AND KEY_ID = ?"), {S1}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ID_PUBLISH WHERE TABLENAME = 'inv_items' AND KEY_ID = 5000")), 1);
}

// Operations deleted with their nodes leave reservations far above the table's largest key: the
// keys of a later paste go above them.
TEST_F(BomBranchTest, APasteAfterDeletionsGetsKeysAboveKeptReservations)
{
    c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('inv_items_Technics', 511), "
                            "('inv_items_Technics', 512), ('inv_items_Technics', 513), ('inv_items_Technics', 50000)"));
    ASSERT_TRUE(branch->CopyBranch(2));
    const auto pasted = branch->PasteBranch(11);
    ASSERT_TRUE(pasted.has_value()) << shown().join(QLatin1Char('|')).toStdString();
    // The largest operation key is 510 and the next gap in the reservations is 514, but the keys
    // must start above the highest reservation, 50000. The minimum is checked so that neither of
    // the two copied operations lies in the gap.
    EXPECT_EQ(count(QStringLiteral("SELECT MIN(ID) FROM inv_items_Technics WHERE Inv_item_id = ?"), {pasted->id}), 50001);
}

// GB2312 and ENGLISH have their own texts of the branch commands; BIG5 and Local carry the GB2312
// text.
TEST(BomBranchTexts, EveryLanguageHasTheKeys)
{
    // The texts are read straight from the language files, so this test needs neither the fixture
    // nor a database.
    const auto text = [](const char* lang, const char* section, const char* key) {
        return ReadMessage(SourcePath(QStringLiteral("resources/Multi_lang/%1/sys_Message.ini").arg(QString::fromLatin1(lang))),
                           QString::fromLatin1(section), QString::fromLatin1(key));
    };
    const std::pair<const char*, std::vector<const char*>> keys[] = {
        {"frmBomBase", {"MSG08", "MSG30", "MSG31", "MSG32", "MSG33", "MSG34", "MSG35", "MSG36", "MSG37", "MSG38", "MSG51",
                        "MSG52", "MSG53", "MSG54", "MSG55", "MSG59"}},
        {"dmUpdata", {"MSG004", "MSG005", "MSG006", "MSG028"}},
        {"LogMes", {"MSG06"}},
    };
    for (const auto& [section, list] : keys)
        for (const char* key : list) {
            const std::string what = std::string(section) + "/" + key;
            const QString chinese = text("GB2312", section, key);
            // Emptiness is checked separately, because a key absent from all files would give
            // equal empty texts and pass the comparison of the copies. The check for a difference
            // catches an English entry that merely repeats the Chinese one.
            EXPECT_FALSE(chinese.isEmpty()) << what;
            EXPECT_FALSE(text("ENGLISH", section, key).isEmpty()) << what;
            EXPECT_NE(text("ENGLISH", section, key), chinese) << what;
            for (const char* copy : {"BIG5", "Local"})
                EXPECT_EQ(text(copy, section, key), chinese) << copy << " " << what;
        }
}

} // namespace
} // namespace tarn::test
