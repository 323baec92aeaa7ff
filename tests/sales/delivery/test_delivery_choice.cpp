// The hand choice of a delivery line's location and lot, on both databases: the candidates, the
// running totals two lines share, the split of a short lot, a line choosing again, the lots an
// order holds, and the component trees of the document page.
#include "DeliveryChoiceFixture.h"
#include <QStandardItemModel>

using namespace tarn;
using namespace tarn::sales;

namespace {

using Choice = test::ChoiceTest;
using Outcome = TDeliveryChoice::Outcome;

TEST_F(Choice, CandidatesListLocationsWithoutLotFirstThenLotsByClass)
{
    Location(QStringLiteral("L-A"), 1, 16);
    Location(QStringLiteral("L-B"), 1, 4);     // no open lot on it
    Location(QStringLiteral("L-C"), 1, 0);     // empty: not offered
    Location(QStringLiteral("L-D"), 2, 9);     // another item
    Lot(11, QStringLiteral("L-A"), 1, 10, "2");
    Lot(12, QStringLiteral("L-A"), 1, 6, "1");
    Lot(13, QStringLiteral("L-A"), 1, 0, "1"); // used up
    Line(1, 1, 8);
    Open();
    const db::DataSet& list = choice->enter(Row(1));
    ASSERT_EQ(list.rowCount(), 3);
    auto at = [&](int row, const char* column) { return list.value(row, QString::fromLatin1(column)); };
    EXPECT_EQ(at(0, "WAREHOUSE_AREA_LOCATION_CODE").toString().trimmed(), "L-B");
    EXPECT_EQ(at(0, "inLineID").toInt(), 0);
    EXPECT_DOUBLE_EQ(at(0, "current_Number").toDouble(), 4);
    EXPECT_EQ(at(1, "inLineID").toInt(), 12);
    EXPECT_EQ(at(2, "inLineID").toInt(), 11);
    EXPECT_EQ(at(2, "locLotCode").toString().trimmed(), "LOT11");
    EXPECT_DOUBLE_EQ(at(2, "Qty_LotCanUse").toDouble(), 10);
    EXPECT_EQ(at(2, "WAREHOUSE_CODE").toString().trimmed(), "WH1");
    EXPECT_EQ(at(2, "WAREHOUSE_AREA_CODE").toString().trimmed(), "A1");
    EXPECT_TRUE(at(2, "CanUse").toString().isEmpty()); // without 201040 every row may be chosen
}

TEST_F(Choice, AShortLotGivesWhatItHasAndYesAddsALineForTheRest)
{
    Location(QStringLiteral("L-A"), 1, 20);
    Lot(11, QStringLiteral("L-A"), 1, 5, "2");
    Line(1, 1, 8, 1, "1");
    Open();

    ask.answers = {true, false};
    const TDeliveryChoice::Result r = Choose(1, QStringLiteral("L-A"), 11);
    EXPECT_EQ(r.outcome, Outcome::Split);
    EXPECT_DOUBLE_EQ(r.taken, 5);
    EXPECT_EQ(ask.asked, QStringList{msg(QStringLiteral("frmFi_Option"), QStringLiteral("MSG21"))});
    const int row = Row(1);
    EXPECT_DOUBLE_EQ(At(row, "Trans_QUANTITY").toDouble(), 5);
    EXPECT_DOUBLE_EQ(At(row, "QTY_NEEDED").toDouble(), 5);          // the rest went to the new line
    EXPECT_DOUBLE_EQ(At(row, "Qty_LotCanUse").toDouble(), 5);
    EXPECT_DOUBLE_EQ(At(row, "Trans_Location_QUANTITY").toDouble(), 20);
    EXPECT_EQ(At(row, "intransLineID").toInt(), 11);
    EXPECT_EQ(At(row, "locLotCode").toString(), "LOT11");
    EXPECT_EQ(At(row, "WAREHOUSE_AREA_LOCATION_CODE").toString(), "L-A");
    EXPECT_EQ(At(row, "WAREHOUSE_CODE").toString(), "WH1");
    EXPECT_EQ(At(row, "ItemClass").toString(), "2");

    ASSERT_EQ(r.newRow, doc->lines().rowCount() - 1);
    const int added = r.newRow;
    EXPECT_GT(At(added, "id").toInt(), 0);
    EXPECT_NE(At(added, "id").toInt(), 1);
    EXPECT_EQ(At(added, "doc_ID").toInt(), DocId);
    EXPECT_EQ(At(added, "SOURCE_LINE_ID").toInt(), 1);
    EXPECT_EQ(At(added, "ITEM_ID").toInt(), 1);
    EXPECT_EQ(At(added, "ITEM_CODE").toString(), "P-100");
    EXPECT_EQ(At(added, "SPECIFICATION").toString(), "φ40");
    EXPECT_EQ(At(added, "MAP_NO").toString(), "D-100");
    EXPECT_DOUBLE_EQ(At(added, "Price_of_Unit").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(At(added, "QTY_NEEDED").toDouble(), 3);
    EXPECT_DOUBLE_EQ(At(added, "Trans_QUANTITY").toDouble(), 3);
    EXPECT_EQ(At(added, "ItemClass").toString(), "1");               // the class before the choice
    EXPECT_EQ(At(added, "opState").toString(), "Y");
    EXPECT_EQ(At(added, "Material_Source_type").toString(), "INV");  // checked for a location at submission
    EXPECT_TRUE(At(added, "WAREHOUSE_AREA_LOCATION_CODE").toString().isEmpty());
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(11), 5);

    // The new line chooses the same way; the lot has nothing left for it.
    const TDeliveryChoice::Result again = Choose(At(added, "id").toInt(), QStringLiteral("L-A"), 11);
    EXPECT_DOUBLE_EQ(again.taken, 0);
    EXPECT_EQ(again.outcome, Outcome::Applied); // "no" adds no line
    EXPECT_EQ(doc->lines().rowCount(), 2);

    // The split line is saved with the document.
    doc->save();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {DocId}).toInt(),
              2);
}

TEST_F(Choice, NoToTheShortLotKeepsOneLine)
{
    Location(QStringLiteral("L-A"), 1, 20);
    Lot(11, QStringLiteral("L-A"), 1, 5);
    Line(1, 1, 8);
    Open();
    ask.answers = {false};
    const TDeliveryChoice::Result r = Choose(1, QStringLiteral("L-A"), 11);
    EXPECT_EQ(r.outcome, Outcome::Applied);
    EXPECT_EQ(r.newRow, -1);
    EXPECT_EQ(doc->lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(At(Row(1), "Trans_QUANTITY").toDouble(), 5);
    EXPECT_DOUBLE_EQ(At(Row(1), "QTY_NEEDED").toDouble(), 8);
}

TEST_F(Choice, LinesSharingALotOrALocationNeverPlanMoreThanItHolds)
{
    Location(QStringLiteral("L-A"), 1, 30);
    Location(QStringLiteral("L-B"), 1, 7);   // no lot
    Lot(11, QStringLiteral("L-A"), 1, 10);
    Line(1, 1, 6);
    Line(2, 1, 6);
    Line(3, 1, 10);
    Line(4, 1, 10);
    Open();
    ask.answers.assign(3, false); // no new lines for the rests

    EXPECT_DOUBLE_EQ(Choose(1, QStringLiteral("L-A"), 11).taken, 6);
    EXPECT_DOUBLE_EQ(Choose(2, QStringLiteral("L-A"), 11).taken, 4);
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(11), 10);
    EXPECT_DOUBLE_EQ(choice->plannedFromLocation(QStringLiteral("L-A")), 10);

    EXPECT_DOUBLE_EQ(Choose(3, QStringLiteral("L-B"), 0).taken, 7);
    const int row3 = Row(3);
    EXPECT_EQ(At(row3, "intransLineID").toInt(), 0);
    EXPECT_DOUBLE_EQ(At(row3, "Qty_LotCanUse").toDouble(), 7);   // the location's quantity stands for the lot
    EXPECT_EQ(At(row3, "ItemClass").toString(), "1");             // no lot: the class asked for stays
    EXPECT_DOUBLE_EQ(Choose(4, QStringLiteral("L-B"), 0).taken, 0);
    EXPECT_DOUBLE_EQ(choice->plannedFromLocation(QStringLiteral("L-B")), 7);
    EXPECT_EQ(choice->cdsOutInID().rowCount(), 4);
    EXPECT_EQ(choice->cdsSOLine().rowCount(), 1);

    // A new generation starts from nothing planned.
    choice->reset();
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(11), 0);
    EXPECT_EQ(choice->cdsLoc().rowCount(), 0);
}

TEST_F(Choice, ChoosingAgainGivesBackThePreviousPlanAndTheSameChoiceDoesNothing)
{
    Location(QStringLiteral("L-A"), 1, 30);
    Location(QStringLiteral("L-B"), 1, 30);
    Lot(11, QStringLiteral("L-A"), 1, 10);
    Lot(12, QStringLiteral("L-B"), 1, 10);
    Line(1, 1, 6);
    Line(2, 1, 6);
    Open();

    Choose(1, QStringLiteral("L-A"), 11);
    // The same row once more: no second plan, no question.
    EXPECT_EQ(Choose(1, QStringLiteral("L-A"), 11).outcome, Outcome::Unchanged);
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(11), 6);
    EXPECT_EQ(choice->cdsOutInID().rowCount(), 1);

    // Another lot: lot 11 and its location get the 6 back.
    EXPECT_DOUBLE_EQ(Choose(1, QStringLiteral("L-B"), 12).taken, 6);
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(11), 0);
    EXPECT_DOUBLE_EQ(choice->plannedFromLocation(QStringLiteral("L-A")), 0);
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(12), 6);
    EXPECT_EQ(choice->cdsOutInID().rowCount(), 1);
    EXPECT_DOUBLE_EQ(Choose(2, QStringLiteral("L-A"), 11).taken, 6);
    EXPECT_TRUE(ask.asked.isEmpty());

    // Leaving without a candidate, or a cell not entered, changes nothing.
    EXPECT_EQ(choice->leave(Row(1), -1).outcome, Outcome::NoChoice);
    EXPECT_EQ(choice->leave(Row(1), 0).outcome, Outcome::NoChoice); // line 2's cell was entered last
}

TEST_F(Choice, LotsHeldByAnOrderAreRefusedWithSalesOrderMaterial)
{
    dm->GlobalParams().SetSys201040(true);
    Order(1, "5", 1, 2, 10);   // the order being delivered
    Order(2, "8", 2, 2, 10);   // finished
    Order(3, "9", 3, 2, 10);   // closed
    Order(4, "6", 4, 2, 10);   // delivered, lots still held
    Location(QStringLiteral("L-A"), 2, 40);
    Location(QStringLiteral("L-B"), 2, 5);
    Lot(11, QStringLiteral("L-A"), 2, 10, "1", 1);
    Lot(12, QStringLiteral("L-A"), 2, 10, "1", 2);
    Lot(13, QStringLiteral("L-A"), 2, 10, "1", 3);
    Lot(14, QStringLiteral("L-A"), 2, 10, "1", 4);
    Lot(15, QStringLiteral("L-B"), 2, 5, "1", 0);  // not made for an order: no lot here
    Line(1, 2, 6, 1);
    Open();
    choice->enter(Row(1));
    auto canUse = [&](const QString& location, int lot) {
        const int row = Candidate(location, lot);
        return row < 0 ? QStringLiteral("-") : choice->candidates().value(row, QStringLiteral("CanUse")).toString().trimmed();
    };
    EXPECT_EQ(canUse(QStringLiteral("L-A"), 11), QString::fromUtf8(ChoiceTaken));
    EXPECT_EQ(canUse(QStringLiteral("L-A"), 12), QString::fromUtf8(ChoiceCheck));
    EXPECT_EQ(canUse(QStringLiteral("L-A"), 13), QString::fromUtf8(ChoiceCheck));
    EXPECT_EQ(canUse(QStringLiteral("L-A"), 14), QString::fromUtf8(ChoiceTaken));
    EXPECT_EQ(canUse(QStringLiteral("L-B"), 15), QStringLiteral("-"));
    EXPECT_EQ(canUse(QStringLiteral("L-B"), 0), QString::fromUtf8(ChoiceFree));

    // The line holds L-B; the lot of its own order is refused and L-B stays.
    ask.answers = {false};
    Choose(1, QStringLiteral("L-B"), 0);
    const double planned = choice->plannedFromLocation(QStringLiteral("L-B"));
    ask.clear();
    const TDeliveryChoice::Result r = Choose(1, QStringLiteral("L-A"), 11);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    const int row = Row(1);
    EXPECT_EQ(At(row, "WAREHOUSE_AREA_LOCATION_CODE").toString(), "L-B");
    EXPECT_EQ(At(row, "intransLineID").toInt(), 0);
    EXPECT_DOUBLE_EQ(choice->plannedFromLot(11), 0);
    EXPECT_DOUBLE_EQ(choice->plannedFromLocation(QStringLiteral("L-B")), planned);
    ASSERT_EQ(ask.said.size(), 1);
    EXPECT_TRUE(ask.said.last().contains(QString::fromUtf8(ChoiceTaken)));
    // The lot of a finished order may be given.
    EXPECT_EQ(Choose(1, QStringLiteral("L-A"), 12).outcome, Outcome::Applied);
    EXPECT_EQ(choice->treeOrderLine(TDeliveryChoice::Tree::Lot), 2);

    // A bought item: every lot made for an order may be chosen.
    Location(QStringLiteral("L-P"), 1, 5);
    Order(1, "5", 5, 1, 10);
    Lot(16, QStringLiteral("L-P"), 1, 5, "1", 1);
    Line(2, 1, 5, 5);
    doc->load(DocId);
    choice->enter(Row(2));
    EXPECT_EQ(canUse(QStringLiteral("L-P"), 16), QString::fromUtf8(ChoiceFree));

    // Without the parameter the order's own lot is a lot like any other.
    dm->GlobalParams().SetSys201040(false);
    choice->reset();
    EXPECT_EQ(Choose(1, QStringLiteral("L-A"), 11).outcome, Outcome::Applied);
    EXPECT_TRUE(choice->lineCurrent(Row(1)));
    EXPECT_EQ(choice->tree(TDeliveryChoice::Tree::Requirement).rowCount(), 0);
}

// A made product (bill 20) of a made part (bill 21, with one bought piece) and a bought part,
// as recorded for order lines 1 and 2; line 1 swaps the bought part for item 6.
class ChoiceTrees : public test::ChoiceTest {
protected:
    void SetUp() override
    {
        ChoiceTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys201040(true);
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID) VALUES "
                                "(3, 'W-300', '箱体', 'WIP', 21), (4, 'P-400', '螺栓', 'PO', 0), (5, 'P-500', '垫片', 'PO', 0), "
                                "(6, 'P-600', '不锈钢螺栓', 'PO', 0)"));
        for (int line : {1, 2})
            c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, ITEM_TYPE, NdQty, PlanQty, BomID) "
                                    "VALUES (?, 0, 2, 'WIP', 1, 1, 20), (?, 20, 3, 'WIP', 1, 1, 21), (?, 20, ?, 'PO', 4, 4, 0), "
                                    "(?, 21, 5, 'PO', 2, 2, 0)"),
                     {line, line, line, line == 1 ? 6 : 4, line});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, New_Item_id, "
                                "Need_QUANTITY, NdChgeToNum, TechComment) VALUES (1, 1, 20, 4, 6, 4, 4, '客户指定不锈钢')"));
        Order(1, "5", 1, 2, 10);
        Order(2, "8", 2, 2, 10);
        Location(QStringLiteral("L-A"), 2, 20);
        Lot(11, QStringLiteral("L-A"), 2, 10, "1", 2);
        Line(1, 2, 5, 1);
    }
    static QStringList Children(const QStandardItem* node)
    {
        QStringList texts;
        for (int i = 0; i < node->rowCount(); ++i)
            texts << node->child(i)->text();
        return texts;
    }
};

TEST_F(ChoiceTrees, TheRequirementTreeExpandsTheOrderLinesRecordedComponentsLevelByLevel)
{
    Open();
    using Tree = TDeliveryChoice::Tree;
    EXPECT_TRUE(choice->lineCurrent(Row(1)));
    QStandardItemModel& tree = choice->tree(Tree::Requirement);
    ASSERT_EQ(tree.rowCount(), 1);
    QStandardItem* root = tree.item(0);
    EXPECT_EQ(root->text(), "W-200_减速机");
    EXPECT_EQ(root->data(TdmUpdata::TreeKeyRole).toInt(), 20);
    EXPECT_EQ(choice->substitutions(Tree::Requirement).rowCount(), 1);

    EXPECT_EQ(choice->nodeSelected(Tree::Requirement, root->index()), -1);
    EXPECT_EQ(Children(root), (QStringList{"P-600_不锈钢螺栓", "W-300_箱体"}));  // by bill
    choice->nodeSelected(Tree::Requirement, root->index()); // expanded once only
    EXPECT_EQ(root->rowCount(), 2);
    QStandardItem* part = root->child(1);
    choice->nodeSelected(Tree::Requirement, part->index());
    EXPECT_EQ(Children(part), QStringList{"P-500_垫片"});
    // A bought component has nothing below it; selecting it finds its substitution.
    QStandardItem* bolt = root->child(0);
    EXPECT_EQ(choice->nodeSelected(Tree::Requirement, bolt->index()), 0);
    EXPECT_EQ(bolt->rowCount(), 0);
    const db::DataSet& changes = choice->substitutions(Tree::Requirement);
    EXPECT_EQ(changes.value(0, QStringLiteral("SUB_ITEM_CODE")).toString().trimmed(), "P-400");
    EXPECT_EQ(changes.value(0, QStringLiteral("New_ITEM_NAME")).toString().trimmed(), "不锈钢螺栓");
    EXPECT_EQ(changes.value(0, QStringLiteral("TechComment")).toString().trimmed(), "客户指定不锈钢");
    EXPECT_EQ(choice->tree(Tree::Lot).rowCount(), 0);
}

TEST_F(ChoiceTrees, TheLotTreeFollowsTheOrderLineTheChosenLotWasMadeFor)
{
    Open();
    using Tree = TDeliveryChoice::Tree;
    choice->lineCurrent(Row(1));
    Choose(1, QStringLiteral("L-A"), 11);
    EXPECT_EQ(choice->treeOrderLine(Tree::Lot), 2);
    QStandardItem* root = choice->tree(Tree::Lot).item(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), "W-200_减速机");
    choice->nodeSelected(Tree::Lot, root->index());
    EXPECT_EQ(Children(root), (QStringList{"P-400_螺栓", "W-300_箱体"}));   // line 2 keeps the plain bolt
    EXPECT_EQ(choice->substitutions(Tree::Lot).rowCount(), 0);

    // The line now holds a lot; while goods made for its own order line are in stock its
    // location stays as it is.
    EXPECT_TRUE(choice->lineCurrent(Row(1)));
    Lot(12, QStringLiteral("L-A"), 2, 3, "1", 1);
    EXPECT_FALSE(choice->lineCurrent(Row(1)));
    EXPECT_EQ(choice->tree(Tree::Lot).rowCount(), 0);  // a line made current clears the lot tree
}

} // namespace
