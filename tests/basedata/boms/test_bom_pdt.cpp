// The product BOM's data: the category tree with filed products and their components, filing
// by dragging, categories added, renamed and deleted, whole product BOMs deleted with their
// orphans, the product-row rules on a node post, the breakdown-standard rule in its three
// forms and the search for an item's active node, on both databases.
#include "BaseCodesFixture.h"
#include "basedata/boms/TBomPdtData.h"
#include "platform/db/DayNumber.h"
#include "shared/TGlobalParams.h"
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace tarn::test {
namespace {

using basedata::TBomPdtData;
using Placement = TBomPdtData::Placement;

// Runs the product BOM's data class against real rows and a tree model, then compares the
// database, the tree, the messages and the log. Tests insert rows with category() and node(), load
// the top level with open(), go down with expand() and fetch tree rows with find(). That order
// matters: find() sees just the loaded rows, and open() deletes the items of the former tree, so
// pointers taken before it are dead. Categories and nodes sit in two tables whose keys may
// coincide, so an ID names a tree row only together with its kind.
class BomPdt : public BaseCodesDataTest<TBomPdtData> {
protected:
    // Parent 0 makes a top category; otherwise it is the ID of another category.
    void category(int id, int parent, const QString& name)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_MAIN_PDT (ID, PARENT, NAME) VALUES (?, ?, ?)"),
                 {id, parent, name});
    }
    // A node of item `code` (an item of the same ID is made when missing).
    void node(int id, int parent, int ptype, const char* code, double start = 0, double stop = 0)
    {
        const QString itemCode = QString::fromLatin1(code);
        // Node and item share the ID, which lets a test reach the item by the node's number. An
        // item inserted beforehand is left as it is.
        if (count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"), {id}) == 0)
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                                    "VALUES (?, ?, ?, 'WIP', 'PCS')"),
                     {id, itemCode, QString(itemCode + QStringLiteral("-name"))});
        // PARENT is read by Ptype: with 0 it names a category, or is 0 for a product not yet
        // filed; with 1 it names another node of this table. The four factors start at 1, inside
        // the ranges that a post enforces.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, "
                                "START_USE_DATE, STOP_USE_DATE) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1, 1, ?, ?)"),
                 {id, parent, ptype, QString(itemCode + QStringLiteral("-name")), id, itemCode, date(start), date(stop)});
    }
    // Day 0 stands for "no date" and is stored as NULL.
    static QVariant date(double day) { return day > 0 ? QVariant(db::FromDayNumber(day)) : QVariant(); }
    QStandardItem* find(int id, TBomPdtData::Kind kind)
    {
        // The -1 asks for all hits. With the default of one, a category with the same key could
        // hide the product that is looked for.
        const QModelIndexList hits = tree.match(tree.index(0, 0), TdmUpdata::TreeKeyRole, id, -1,
                                                Qt::MatchExactly | Qt::MatchRecursive);
        for (const QModelIndex& i : hits)
            if (TBomPdtData::KindOf(tree.itemFromIndex(i)) == kind)
                return tree.itemFromIndex(i);
        // Also the result for a row whose branch has not been expanded yet, so a null need not
        // mean that the database row is gone.
        return nullptr;
    }
    void open()
    {
        tree.clear();
        data->LoadTreeLevel(tree, {}, true);
    }
    void expand(QStandardItem* n)
    {
        // Makes n the current row too, so a test that depends on the selection has to set it again
        // after expanding.
        selection.setCurrentIndex(n->index(), QItemSelectionModel::ClearAndSelect);
        // State 1 marks a branch still to be read; without this check a second expand() would load
        // it again.
        if (n->data(TdmUpdata::TreeStateRole).toInt() == 1)
            data->LoadTreeLevel(tree, n->index(), false);
    }
    QStringList labels(QStandardItem* parent)
    {
        QStringList out;
        for (int r = 0; r < parent->rowCount(); ++r)
            out << parent->child(r)->text();
        return out;
    }
    bool logged(const QString& tail)
    {
        // Kept in a local so that begin and end belong to the same set. Comparing the tail leaves
        // open what stands before it in the line.
        const QSet<QString> lines = logs();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.endsWith(tail); });
    }
    int nodeCount() { return count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT")); }

    QStandardItemModel tree;
    // Must stay below tree: members are built in this order and destroyed in reverse, so the tree
    // exists for as long as its selection model does.
    QItemSelectionModel selection{&tree};
};

TEST_F(BomPdt, AFreshDatabaseGetsOneTopCategoryAndTopProductsFollowTheCategories)
{
    data->EnsureRoot();
    // The second call finds the category made by the first and must add nothing, hence the count
    // of 1.
    data->EnsureRoot();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = 0")), 1);
    // Parent 0 with Ptype 0 is a product not yet filed. It stands at the top level, at index 1
    // behind the category.
    node(500, 0, 0, "A100");
    node(501, 500, 1, "B200");
    open();
    EXPECT_EQ(labels(tree.invisibleRootItem()), (QStringList{msg("frmBomBase", "MSG01"), QStringLiteral("A100-name")}));
    EXPECT_EQ(TBomPdtData::KindOf(tree.item(1)), TBomPdtData::Product);
    // With 104025 labels carry the code; components are read under their product.
    dm->GlobalParams().SetSys104025(true);
    // The switch is set before this load, so the texts below are made under it: code, underscore,
    // name.
    open();
    expand(tree.item(1));
    EXPECT_EQ(tree.item(1)->child(0)->text(), QStringLiteral("B200_B200-name"));
    EXPECT_EQ(TBomPdtData::KindOf(tree.item(1)->child(0)), TBomPdtData::Component);
}

TEST_F(BomPdt, ComponentsInStoredOrderOrByCodeWith104135)
{
    node(500, 0, 0, "P");
    // 503 goes in ahead of 502. The first expected order, Z2, A3, M4, is thus that of the IDs 502,
    // 503, 504 and not that of insertion.
    node(503, 500, 1, "A3");
    node(502, 500, 1, "Z2");
    node(504, 500, 1, "M4");
    for (bool byCode : {false, true}) {
        dm->GlobalParams().SetSys104135(byCode);
        open();
        // There is no category here, so the product is the first top row.
        expand(tree.item(0));
        EXPECT_EQ(labels(tree.item(0)), byCode ? QStringList({"A3-name", "M4-name", "Z2-name"})
                                               : QStringList({"Z2-name", "A3-name", "M4-name"}));
    }
}

TEST_F(BomPdt, DraggingFilesProductsAndNothingElse)
{
    category(1, 0, QStringLiteral("整机"));
    category(2, 1, QStringLiteral("电机"));
    category(3, 1, QStringLiteral("泵"));
    node(500, 0, 0, "P1");
    node(501, 500, 1, "C1");
    node(510, 0, 0, "P2");
    node(520, 0, 0, "P3");
    open();
    // A category or a component is not dragged.
    EXPECT_FALSE(data->StartDrag(find(1, TBomPdtData::Category)));
    // Component 501 is in the tree only after this; before it find() would return null.
    expand(find(500, TBomPdtData::Product));
    EXPECT_FALSE(data->StartDrag(find(501, TBomPdtData::Component)));
    EXPECT_EQ(shown(), (QStringList{msg("frmBomPdt", "MSG14"), msg("frmBomPdt", "MSG15")}));
    // No successful StartDrag comes before this, so filing has to refuse a component by itself.
    // The row keeps its parent 500.
    EXPECT_FALSE(data->FileProduct(tree, find(501, TBomPdtData::Component), find(1, TBomPdtData::Category), Placement::Child));
    EXPECT_FALSE(TBomPdtData::AcceptsDrop(find(500, TBomPdtData::Product)));
    EXPECT_EQ(count(QStringLiteral("SELECT PARENT FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 501")), 500);

    // On a top category: filed under it with Ptype 0, no question.
    QStandardItem* top = find(1, TBomPdtData::Category);
    EXPECT_FALSE(TBomPdtData::NeedsPlacement(top));
    // Loads sub-categories 2 and 3 first, so the product filed next can be seen to go in front of
    // them as child 0.
    expand(top);
    ASSERT_TRUE(data->StartDrag(find(500, TBomPdtData::Product)));
    ASSERT_TRUE(data->FileProduct(tree, find(500, TBomPdtData::Product), top, Placement::Child));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 500 AND Ptype = 0 AND PARENT = 1")), 1);
    EXPECT_EQ(TBomPdtData::KeyOf(top->child(0)), 500);
    // P1 was moved, not copied: four top rows before, three now.
    EXPECT_EQ(tree.rowCount(), 3); // category 1, P2, P3

    // Below the top: "下级节点" files under the target, "同级节点" under the target's parent.
    QStandardItem* sub = find(2, TBomPdtData::Category);
    EXPECT_TRUE(TBomPdtData::NeedsPlacement(sub));
    ASSERT_TRUE(data->FileProduct(tree, find(510, TBomPdtData::Product), sub, Placement::Child));
    // Target 3 has parent 1, so Sibling stores 1, while Child on target 2 stores 2.
    ASSERT_TRUE(data->FileProduct(tree, find(520, TBomPdtData::Product), find(3, TBomPdtData::Category), Placement::Sibling));
    EXPECT_EQ(count(QStringLiteral("SELECT PARENT FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 510")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT PARENT FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 520")), 1);
    // The product filed last under category 1 takes the first place, ahead of P1.
    EXPECT_EQ(TBomPdtData::KeyOf(find(1, TBomPdtData::Category)->child(0)), 520);
}

TEST_F(BomPdt, CategoriesAddedBesideAndUnder)
{
    category(1, 0, QStringLiteral("整机"));
    node(500, 0, 0, "P1");
    open();
    // No selection, or a product selected: nothing is added.
    EXPECT_TRUE(data->AddCategory(tree, selection, Placement::Sibling).isEmpty());
    selection.setCurrentIndex(find(500, TBomPdtData::Product)->index(), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(data->AddCategory(tree, selection, Placement::Sibling).isEmpty());
    EXPECT_EQ(shown(), (QStringList{msg("frmBomBase", "MSG04"), msg("frmBomPdt", "MSG04")}));

    selection.setCurrentIndex(find(1, TBomPdtData::Category)->index(), QItemSelectionModel::ClearAndSelect);
    // The return value is the name given to the new category; an empty one, as above, means that
    // nothing was added.
    EXPECT_EQ(data->AddCategory(tree, selection, Placement::Sibling), msg("frmBomPdt", "MSG05"));
    // Relies on the first call leaving category 1 selected. Had the selection moved to the new
    // category, this one would land under that, and the count for PARENT = 1 would be 0.
    EXPECT_EQ(data->AddCategory(tree, selection, Placement::Child), msg("frmBomPdt", "MSG05"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = 0")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = 1")), 1);
    // Category 1, the new one beside it, and P1.
    EXPECT_EQ(tree.rowCount(), 3);
    EXPECT_EQ(find(1, TBomPdtData::Category)->rowCount(), 1);
    EXPECT_EQ(TBomPdtData::KindOf(find(1, TBomPdtData::Category)->child(0)), TBomPdtData::Category);
    EXPECT_TRUE(logged(msg("frmBomPdt", "MSG07") + msg("frmBomPdt", "MSG05")));
}

TEST_F(BomPdt, RenameAndDeleteOfCategories)
{
    category(1, 0, QStringLiteral("整机"));
    category(2, 1, QStringLiteral("电机"));
    category(3, 0, QStringLiteral("空类"));
    category(4, 0, QStringLiteral("有产品"));
    node(500, 4, 0, "P1");
    open();
    // The pointer is used again after the rename: the item's text is changed in place, without a
    // new load.
    QStandardItem* whole = find(1, TBomPdtData::Category);
    // A blank or unchanged name does nothing; a quote is stored as typed.
    EXPECT_FALSE(data->RenameCategory(whole, QStringLiteral("  ")));
    EXPECT_FALSE(data->RenameCategory(whole, QStringLiteral("整机")));
    ASSERT_TRUE(data->RenameCategory(whole, QStringLiteral("O'Brien 整机")));
    // An apostrophe would end the literal if the name were pasted into the SQL text, so the stored
    // value is read back whole.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE ID = 1")).toString(),
              QStringLiteral("O'Brien 整机"));
    EXPECT_EQ(whole->text(), QStringLiteral("O'Brien 整机"));
    EXPECT_TRUE(logged(msg("frmBomPdt", "MSG09") + QStringLiteral("整机") + msg("frmBomPdt", "MSG10")
                       + QStringLiteral("O'Brien 整机")));
    // One line for three calls: the two refused renames leave no log.
    EXPECT_EQ(logs().size(), 1);

    // Holding a sub-category or a product: refused.
    struct Case {
        int id;
        bool deleted;
    };
    // 1 holds category 2, 4 holds product 500, 3 is empty. None of them has been expanded yet, so
    // the refusals do not depend on the test having loaded the children.
    for (const Case k : {Case{1, false}, Case{4, false}, Case{3, true}}) {
        op.clear();
        EXPECT_EQ(data->DeleteCategory(tree, find(k.id, TBomPdtData::Category)), k.deleted) << k.id;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE ID = ?"), {k.id}),
                  k.deleted ? 0 : 1);
        if (!k.deleted) {
            EXPECT_EQ(shown(), QStringList{msg("frmBomPdt", "MSG34")});
        }
    }
    EXPECT_EQ(find(3, TBomPdtData::Category), nullptr);
    EXPECT_TRUE(logged(msg("frmBomPdt", "MSG13") + QStringLiteral("空类")));
    // A product is not deleted as a category.
    expand(find(4, TBomPdtData::Category));
    data->DeleteCategoryClick(tree, find(500, TBomPdtData::Product));
    // The messages were last cleared before category 3 was deleted, so this exact list also shows
    // that its deletion gave no message.
    EXPECT_EQ(shown(), QStringList{msg("frmBomPdt", "MSG11")});
}

TEST_F(BomPdt, DeletingAProductBom)
{
    category(1, 0, QStringLiteral("整机"));
    // P1 -> S1 -> G1 (grandchild), P2 -> S2 with a routing, an inspection row and pictures.
    node(500, 1, 0, "P1");
    node(501, 500, 1, "S1");
    // A start day without a stop puts this node in use, two levels below the product that will be
    // asked about.
    node(502, 501, 1, "G1", 45000, 0);
    node(600, 1, 0, "P2");
    node(601, 600, 1, "S2");
    node(602, 601, 1, "G2", 45000, 45000); // stopped the day it started: not in use
    node(700, 1, 0, "P3");
    // Operation 1 belongs to P2's tree. Operation 2 belongs to P3, which stays and shows that the
    // purge spares what still has an owner.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, ImageID) VALUES "
                            "(1, 601, 601, 11), (2, 700, 700, 12)"));
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Technics_ID) VALUES (21, 1), (22, 2)"));
    c().exec(QStringLiteral("INSERT INTO BOM_Items_Technics_Image (id) VALUES (11), (12), (13)"));
    // An engineering operation without a picture must not stop the purge.
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (id, Inv_item_id, ImageID) VALUES (31, 601, NULL)"));
    open();
    expand(find(1, TBomPdtData::Category));

    // The search goes down through 501, which has no dates, to 502: 45000 - 0 is more than 1.
    // Under 600 the dates of 602 give 45000 - 45000 = 0.
    EXPECT_TRUE(data->IsBomInUse(500));
    EXPECT_FALSE(data->IsBomInUse(600));
    const int before = nodeCount();
    // Answered yes on purpose: the operator's consent does not get past a node in use.
    op.answerConfirm(true);
    EXPECT_FALSE(data->DeleteProductBom(tree, find(500, TBomPdtData::Product)));
    EXPECT_EQ(shown().last(), QStringLiteral("此产品或下级含有其他产品使用的数据（该产品或其下级部件分解标准为“Y”）,不能删除！"));
    EXPECT_EQ(nodeCount(), before);

    // No selection, a category, a "No": nothing.
    EXPECT_FALSE(data->DeleteProductBom(tree, nullptr));
    EXPECT_FALSE(data->DeleteProductBom(tree, find(1, TBomPdtData::Category)));
    op.answerConfirm(false);
    EXPECT_FALSE(data->DeleteProductBom(tree, find(600, TBomPdtData::Product)));
    EXPECT_EQ(nodeCount(), before);
    op.clear();

    op.answerConfirm(true);
    ASSERT_TRUE(data->DeleteProductBom(tree, find(600, TBomPdtData::Product)));
    EXPECT_EQ(shown().last(), QStringLiteral("产品BOM已经删除"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID IN (600, 601, 602)")), 0);
    // 600, 601 and 602 go: 7 nodes before, 4 after.
    EXPECT_EQ(nodeCount(), before - 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics")), 1);
    // Row 21 hung on operation 1 and goes with it; row 22 hangs on P3's operation.
    EXPECT_EQ(count(QStringLiteral("SELECT id FROM BOM_PDT_items_Technics_special")), 22);
    // Picture 11 goes with operation 1, and 13 goes because no operation refers to it. A plain NOT
    // IN over the ImageID values would delete nothing here: the NULL of operation 31 makes such a
    // condition unknown for 11 and 13.
    EXPECT_EQ(count(QStringLiteral("SELECT id FROM BOM_Items_Technics_Image")), 12);
    EXPECT_EQ(find(600, TBomPdtData::Product), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("删除产品BOM: P2-name")));
}

TEST_F(BomPdt, AFailedDeletionLeavesEveryRowAndIsShown)
{
    category(1, 0, QStringLiteral("整机"));
    node(600, 1, 0, "P2");
    node(601, 600, 1, "S2");
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id) VALUES (1, 601, 601)"));
    // The last purge cannot run: the deletion must not stop half way.
    c().exec(QStringLiteral("DROP TABLE BOM_Items_Technics_Image"));
    open();
    expand(find(1, TBomPdtData::Category));
    op.answerConfirm(true);
    EXPECT_FALSE(data->DeleteProductBom(tree, find(600, TBomPdtData::Product)));
    // The wording is left open; what counts is that the operator is told.
    EXPECT_FALSE(shown().last().isEmpty());
    // The nodes and the operation are still there although the failing step is the last one, so
    // the deletes have to be undone as one unit.
    EXPECT_EQ(nodeCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics")), 1);
    // The tree row and the log follow the stored result: neither may change unless the deletion
    // has succeeded.
    EXPECT_NE(find(600, TBomPdtData::Product), nullptr);
    EXPECT_FALSE(logged(QStringLiteral("删除产品BOM: P2-name")));
}

TEST_F(BomPdt, AMadeItemInAUnitThatConvertsIsRoutedInPieces)
{
    // Gives QTY a conversion, 1 BOX = 10 PCS, and leaves LEN without one.
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, TYPE_NAME, NAME, CHANGE_NUM) VALUES "
                            "(1, 'QTY', 'PCS', 1), (1, 'QTY', 'BOX', 10)"));
    struct Case {
        const char* source;
        const char* unit;
        const char* type;
        const char* itemUnit;
        const char* label;
    };
    // The first case alone changes its unit: it is made, and its type converts. The bought item
    // keeps BOX, the length keeps M for want of a conversion, and an empty source counts as PO.
    // The label shows the item's own unit, so the first case reads BOX there while ItemUnit()
    // gives PCS.
    const Case cases[] = {{"WIP", "BOX", "QTY", "PCS", "WIP , 单位:BOX"},
                          {"PO", "BOX", "QTY", "BOX", "PO , 单位:BOX"},
                          {"WIP", "M", "LEN", "M", "WIP , 单位:M"},
                          {"", "BOX", "QTY", "BOX", "PO , 单位:BOX"}};
    int id = 900;
    for (const Case& k : cases) {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE) "
                                "VALUES (?, ?, 'x', ?, ?, ?)"),
                 {id, QStringLiteral("U%1").arg(id), QString::fromLatin1(k.source), QString::fromLatin1(k.unit),
                  QString::fromLatin1(k.type)});
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (?, 0, 0, ?)"),
                 {id, id});
        // ItemUnit() and ItemTypeLabel() speak of the node selected here, so the selection comes
        // first.
        ASSERT_TRUE(data->SelectNode(id));
        EXPECT_EQ(data->ItemUnit(), QString::fromLatin1(k.itemUnit)) << id;
        EXPECT_EQ(data->ItemTypeLabel(), QString::fromUtf8(k.label)) << id;
        ++id;
    }
}

TEST_F(BomPdt, ANodePostBringsQuantitiesIntoRangeAndLogsIt)
{
    struct Case {
        const char* column;
        double value;
        double stored;
        const char* message; // nullptr: no message
    };
    // The yield must lie in 0 < y <= 1, so 1.5 and 0 both become 1 and 0.8 stays. The product base
    // and the planning factor have 1 as their lower bound. A component quantity of 0 is accepted,
    // while -2 becomes 1.
    const Case cases[] = {
        {"COMPONENT_YIELD_FACTOR", 1.5, 1, "产出因子也称为合格率，取值范围为：0<产出因子<=1，已修改为1"},
        {"COMPONENT_YIELD_FACTOR", 0, 1, "产出因子也称为合格率，取值范围为：0<产出因子<=1，已修改为1"},
        {"COMPONENT_YIELD_FACTOR", 0.8, 0.8, nullptr},
        {"PRODUCT_QTY", 0.5, 1, "产品基数不能小于1，已修改为1"},
        {"PLANNING_FACTOR", 0.9, 1, "计划百分比不能小于1，已修改为1"},
        {"COMPONENT_QUANTITY", -2, 1, "构件数量不正确，已修改为1"},
        {"COMPONENT_QUANTITY", 0, 0, nullptr},
    };
    node(500, 0, 0, "P1");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        // Reads the node anew, since the former round ended by changing the row directly in the
        // database.
        ASSERT_TRUE(data->SelectNode(500));
        data->Node().setValue(0, QString::fromLatin1(k.column), k.value);
        op.clear();
        // A value out of range does not fail the post: it is corrected, stored and reported.
        ASSERT_TRUE(data->PostNode());
        // A column name cannot be bound as a parameter, hence arg(); the names come from the table
        // above.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT %1 FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 500")
                                 .arg(QString::fromLatin1(k.column)))
                      .toDouble(),
                  k.stored);
        EXPECT_EQ(shown(), k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList{});
        // 1 lies in the range of each column used here, so the next post has one value at most to
        // correct.
        c().exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET %1 = 1 WHERE ID = 500").arg(QString::fromLatin1(k.column)));
    }
    EXPECT_TRUE(logged(QStringLiteral("修改产品BOM中 P1 的参数")));
}

TEST_F(BomPdt, TheBreakdownStandardInItsThreeForms)
{
    struct Case {
        double start, stop;
        bool active;
    };
    // "Yes" needs a start later than the stop, and 40000 against 39999 is enough. The other two
    // forms are narrower: that pair differs by 1, not by more than 1, so it does not block a
    // deletion, and the SQL test does not count it either. No dates, or a stop after the start,
    // fail in all three.
    const Case cases[] = {{40000, 0, true}, {40000, 39999, true}, {0, 0, false}, {39000, 40000, false}};
    int id = 800;
    for (const Case& k : cases) {
        // The byte array from toLatin1() lives until the end of this statement, so the pointer is
        // good for this call and no longer.
        node(id, 0, 0, QStringLiteral("X%1").arg(id).toLatin1().constData(), k.start, k.stop);
        ASSERT_TRUE(data->SelectNode(id));
        EXPECT_EQ(data->BomBreakDown(), k.active ? QStringLiteral("Yes") : QStringLiteral("No")) << id;
        // The SQL test at day 10000 and the deletion test agree here.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ? AND ")
                            + TBomPdtData::ActiveNodeCondition(QString()),
                        QVariantList{id} + TBomPdtData::ActiveNodeValues()),
                  k.start > 0 && k.stop == 0 ? 1 : 0)
            << id;
        EXPECT_EQ(data->IsBomInUse(id), k.start - k.stop > 1) << id;
        ++id;
    }
}

TEST_F(BomPdt, FindingAnItemOpensThePathToItsActiveNode)
{
    category(1, 0, QStringLiteral("整机"));
    category(2, 1, QStringLiteral("电机"));
    node(500, 2, 0, "P1", 45000);
    node(501, 500, 1, "S1");
    node(502, 501, 1, "G1", 45000);
    node(1, 0, 0, "Q1"); // a product whose key equals a category's
    // Links the two items to their nodes; BOM_ID can be set from ID because node and item share
    // it.
    c().exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ID WHERE ID IN (500, 502)"));
    // A known item without a BOM gets the same message as an unknown code. The doubled quote is
    // SQL for one, so the code is it'em.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, BOM_ID) VALUES (900, 'it''em', 'x', 0)"));
    open();

    EXPECT_FALSE(data->FindItem(tree, selection, QStringLiteral("  ")));
    EXPECT_FALSE(data->FindItem(tree, selection, QStringLiteral("it'em")));
    EXPECT_FALSE(data->FindItem(tree, selection, QStringLiteral("nothing")));
    EXPECT_EQ(shown(), (QStringList{msg("frmBomBase", "MSG19"), msg("frmBomBase", "MSG67"), msg("frmBomBase", "MSG67")}));

    // Root first and across both tables: 1 and 2 are categories, 500, 501 and 502 are nodes.
    EXPECT_EQ(data->BuildNodePath(502), QStringLiteral("1,2,500,501,502"));
    // Blanks around the code are cut off. The test has loaded just the top level, so the search
    // has to open the branches on the path itself.
    ASSERT_TRUE(data->FindItem(tree, selection, QStringLiteral(" G1 ")));
    QStandardItem* current = tree.itemFromIndex(selection.currentIndex());
    ASSERT_TRUE(current);
    EXPECT_EQ(TBomPdtData::KeyOf(current), 502);
    EXPECT_EQ(TBomPdtData::KindOf(current), TBomPdtData::Component);
    // Three steps up from 502 pass 501 and 500 and reach category 2. Q1 shares key 1 with the
    // start of the path, so a walk that matched keys without the kind could take the wrong row.
    EXPECT_EQ(TBomPdtData::KeyOf(current->parent()->parent()->parent()), 2);

    EXPECT_TRUE(data->BuildNodePath(999).isEmpty());
    // The three messages read above are no longer counted, so this one belongs to the missing node
    // 999.
    EXPECT_EQ(shown().size(), 1);
}

} // namespace
} // namespace tarn::test
