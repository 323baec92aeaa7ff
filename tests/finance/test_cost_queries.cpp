// The cost queries: sales profit per item, an item's documents against standard and estimate,
// and the composition of a sales-order line through the lots it delivered (both databases).
#include "FinanceFixture.h"
#include "finance/costs/CostQueries.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

using namespace tarn;
using finance::CostQueries;

namespace {

// Checks the cost queries directly, without a form, against small sets of documents whose results
// can be worked out by hand. The helpers insert stock documents and their lines and load a select
// into a data set; a select and its values come from paired functions and must be used together.
// The first two tests cover profit per item and an item's documents against standard and estimate.
// The last follows one delivery back through its lot to the work order, then down to components,
// operations and issued lots, passing the share from step to step.
class CostQueryData : public test::FinanceTest {
protected:
    // The creation date is fixed at 10 February 2024, so a test steers whether a document is found
    // by the range it asks for.
    void doc(int id, const char* type, const char* operate)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "CREATION_DATE) VALUES (?, ?, ?, '2024-02-10 09:00:00')"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(operate)});
    }
    // The source is the order line for a sale and the work order for a WIP document. The lot is
    // the id of the receipt line the goods came from, with 0 for none.
    void line(int id, int docId, int item, double qty, int source, int lot = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Trans_QUANTITY, "
                                "SOURCE_LINE_ID, intransLineID) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, docId, item, qty, source, lot});
    }
    db::DataSet rows(const QString& sql, const QVariantList& values)
    {
        db::DataSet d;
        d.load(c(), sql, values);
        return d;
    }
};

TEST_F(CostQueryData, SalesProfitTotalsAndMargin)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME) VALUES (1, 'GAIN-A', 'a'), (2, 'GAIN-B', 'b'), "
                            "(3, 'OTHER', 'c')"));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, UNIT_PRICE_NoTax) VALUES "
                            "(11, 1, 1, 10), (12, 1, 2, 0), (13, 1, 3, 5)"));
    doc(1, "O", "SO");
    // 100 of A at 10: revenue 1000; material 6, labour 1, depreciation 0.5, transport 0.5 per unit: 800.
    line(1, 1, 1, 100, 11);
    // The make price of 9 is left out of the 800 on purpose: it is reported in its own column but
    // does not enter the total cost.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_INV_Notax = 6, ManPrice_Unit = 1, "
                            "MakePrice_Unit = 9, Depreciation_Unit = 0.5, transport_Unit = 0.5 WHERE id = 1"));
    line(2, 1, 2, 10, 12);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_INV_Notax = 3 WHERE id = 2"));
    // A line whose order line is another item's does not count.
    line(3, 1, 1, 50, 13);
    const db::DataSet r = rows(CostQueries::SalesProfitSelect() + QStringLiteral(" ORDER BY RN"),
                               CostQueries::SalesProfitValues(QStringLiteral("GAIN"),
                                                              QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
                                                              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))));
    ASSERT_EQ(r.rowCount(), 2);
    // For A the margin is (1000 - 800) / 1000 = 20 percent. B costs 10 x 3 = 30 but earns nothing,
    // and its margin is given as 0 instead of dividing by zero.
    const struct {
        int row;
        const char* field;
        double expected;
    } cases[] = {{0, "Revenue", 1000}, {0, "TotalCost", 800}, {0, "Margin", 20}, {0, "MakePrice", 900},
                 {0, "Depreciation", 50}, {1, "Revenue", 0},   {1, "TotalCost", 30}, {1, "Margin", 0}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(r.value(k.row, QString::fromLatin1(k.field)).toDouble(), k.expected) << k.row << k.field;
    // Listed by the latest delivery date only.
    EXPECT_EQ(rows(CostQueries::SalesProfitSelect(),
                   CostQueries::SalesProfitValues(QStringLiteral("GAIN"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                  QDateTime(QDate(2024, 3, 31), QTime(0, 0))))
                  .rowCount(),
              0);
}

TEST_F(CostQueryData, ItemRowsAgainstStandardAndEstimate)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME, ITEM_SOURCE_TYPE) VALUES (1, 'ITEM-PO', 'p', 'PO'), "
                            "(2, 'ITEM-SC', 's', 'SC')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, ITEM_ID, QTY_ACCEPT, ACT_ACCEPT_DATE, MaterialPrice, ManPrice, "
                            "Repairs) VALUES (5, 1, 10, '2024-02-03 10:00:00', 100, 7, 3), "
                            "(6, 1, 0, '2024-02-04 10:00:00', 0, 0, 0)"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, ITEM_ID, QTY_ACCEPT, ACT_ACCEPT_DATE, MaterialPrice, ScPriceTatle, "
                            "ManPriceTatle, RentCostTatle) VALUES (8, 2, 4, '2024-02-05 10:00:00', 40, 12, 8, 2)"));
    // Standard prices are per unit and belong to an item and a year.
    c().exec(QStringLiteral("INSERT INTO inv_items_stdPrice (ItemId, year, stdMtrlPrice, StdRepairs, Stdtransport) "
                            "VALUES (1, 2023, 9.5, 0.25, 0.001)"));
    // The estimate, by contrast, is held as totals for the purchase line.
    c().exec(QStringLiteral("INSERT INTO Po_LINE_Cost (PoLid, MtrlPrice_SE, ManPrice_SE, Repairs_SE) VALUES (5, 95, 6, 2)"));
    const db::DataSet r = rows(CostQueries::ItemCostSelect() + QStringLiteral(" ORDER BY RN"),
                               CostQueries::ItemCostValues(QStringLiteral("ITEM"), QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
                                                           QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))));
    // Two purchase lines and one subcontract line, in that order by RN.
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(0, QStringLiteral("DocKind")).toString(), QStringLiteral("PO"));
    // The make price has a different source for each kind: repairs, 3, for a purchase line and
    // rent, 2, for the subcontract line.
    EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("MakePrice")).toDouble(), 3);
    EXPECT_EQ(r.value(2, QStringLiteral("DocKind")).toString(), QStringLiteral("SC"));
    EXPECT_DOUBLE_EQ(r.value(2, QStringLiteral("ScPrice")).toDouble(), 12);
    EXPECT_DOUBLE_EQ(r.value(2, QStringLiteral("MakePrice")).toDouble(), 2);

    // The comparisons take the actual figures by position, so they are collected in the order
    // ElementFields gives.
    QList<double> actual;
    for (const QString& f : CostQueries::ElementFields())
        actual << r.value(0, f).toDouble();
    // The year is passed in, not taken from the documents: 2023 prices are set against a 2024
    // receipt.
    const QList<finance::CostElement> standard = CostQueries::AgainstStandard(c(), 1, 2023, 10, actual);
    ASSERT_EQ(standard.size(), CostQueries::ElementCaptions().size());
    // 9.5 x 10 = 95. The actual 100 less 95 gives the difference of 5, so a positive figure means
    // dearer than standard.
    EXPECT_DOUBLE_EQ(standard[0].compared, 95);
    EXPECT_DOUBLE_EQ(standard[0].difference(), 5);
    EXPECT_DOUBLE_EQ(standard[3].compared, 2.51);   // 2.5 + 0.01
    const QList<finance::CostElement> estimate = CostQueries::AgainstEstimate(c(), QStringLiteral("PO"), 5, 10, actual);
    ASSERT_FALSE(estimate.isEmpty());
    // The 6 is used as stored. Multiplying it by the quantity, as the standard is, would give 60.
    EXPECT_DOUBLE_EQ(estimate[2].compared, 6);
    EXPECT_DOUBLE_EQ(estimate[2].difference(), 1);
    // A row with accepted quantity 0 shows neither.
    EXPECT_TRUE(CostQueries::AgainstStandard(c(), 1, 2023, 0, actual).isEmpty());
    EXPECT_TRUE(CostQueries::AgainstEstimate(c(), QStringLiteral("PO"), 6, 0, actual).isEmpty());
}

TEST_F(CostQueryData, DeliveredShareLeadsToTheWorkOrderFigures)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID, INV_PRICE_UNIT) VALUES "
                            "(1, 'PUMP', 'pump', 'WIP', 70, 0), (2, 'SHAFT', 'shaft', 'WIP', 0, 3), (3, 'BOLT', 'bolt', 'PO', 0, 1)"));
    // Planned 250 and received 200 differ, so that a standard quantity divided by the plan can be
    // told from an actual one divided by the receipt.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, INV_ITEM_ID, PLAN_POR, QTY_ACCEPT, QTY_RECEIVED) VALUES (40, 1, 250, 200, 200)"));
    // The rows differ in dept_id to test the filter. The NULL row matters, because a plain
    // inequality with -9 would drop it as well.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY) VALUES "
                            "(1, 40, 2, 1, 500), (2, 40, 3, -9, 99), (3, 40, 3, 0, 100), (4, 40, 1, -3, 5), (5, 40, 3, NULL, 50)"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TECH_SN_NUM) VALUES (1, 40, 'T1', 1)"));
    // The operation's prices are found through the item's BOM, 70, and the process code T1.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, UNIT_PRICE, MAKE_PRICE) "
                            "VALUES (1, 70, 1, 'T1', 2, 0.5)"));
    doc(1, "I", "WIP");
    line(10, 1, 1, 200, 40);          // the lot of 200 the order received
    doc(2, "O", "SO");
    line(20, 2, 1, 50, 0, 10);        // 50 delivered from it
    doc(3, "O", "WIP");
    line(30, 3, 2, 400, 40, 31);      // the order was issued 400 shafts of a lot of 800
    doc(4, "I", "WIP");
    line(31, 4, 2, 800, 41);
    line(32, 3, 3, 100, 40, 0);       // bought bolts are no child

    double share = 0;
    ASSERT_TRUE(CostQueries::ShareOf(50, 200, share));
    EXPECT_DOUBLE_EQ(share, 0.25);
    // A total of zero yields no share, and the result says so in place of a division.
    EXPECT_FALSE(CostQueries::ShareOf(50, 0, share));
    const QString text = CostQueries::NodeText(QStringLiteral("PUMP"), QStringLiteral("pump"), true, 0.25);
    // The share is written behind the _^ mark, and ShareOfText reads it back from there. A node
    // without the mark has no share to give.
    EXPECT_EQ(text, QStringLiteral("PUMP__pump_^0.25"));
    double read = 0;
    ASSERT_TRUE(CostQueries::ShareOfText(text, read));
    EXPECT_DOUBLE_EQ(read, 0.25);
    EXPECT_FALSE(CostQueries::ShareOfText(QStringLiteral("PUMP__pump"), read));

    const CostQueries::Producer p = CostQueries::ProducerOf(c(), 20, 0.25);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.kind, QStringLiteral("WIP"));
    EXPECT_EQ(p.source, 40);
    EXPECT_DOUBLE_EQ(p.attributable, 50);
    const db::DataSet parts = rows(CostQueries::ComponentsSelect(false), CostQueries::ComponentsValues(p.source, p.attributable));
    // The subcontract list's row is no component; those of no issuing department (0, or none
    // in an older row) and a repaired item (-3) are.
    ASSERT_EQ(parts.rowCount(), 4);
    // The order received 200 of a plan of 250; component need 500: 50 x 500 / 250 = 100.
    EXPECT_DOUBLE_EQ(parts.value(0, QStringLiteral("StdQty")).toDouble(), 100);
    // The actual goes by what was received: 500 x 50 / 200 = 125. The money below is the standard
    // 100 at the shaft's inventory price of 3.
    EXPECT_DOUBLE_EQ(parts.value(0, QStringLiteral("ActQty")).toDouble(), 125);
    EXPECT_DOUBLE_EQ(parts.value(0, QStringLiteral("StdMoney")).toDouble(), 300);
    // By the plan again: 100 x 50 / 250 = 20, then 5 gives 1 and 50 gives 10.
    EXPECT_DOUBLE_EQ(parts.value(1, QStringLiteral("StdQty")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(parts.value(2, QStringLiteral("StdQty")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(parts.value(3, QStringLiteral("StdQty")).toDouble(), 10);
    const db::DataSet ops = rows(CostQueries::OperationsSelect(), CostQueries::OperationsValues(40, p.attributable));
    ASSERT_EQ(ops.rowCount(), 1);
    // The 50 attributable pieces at 2 for labour and 0.5 for making.
    EXPECT_DOUBLE_EQ(ops.value(0, QStringLiteral("StdManPrice")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(ops.value(0, QStringLiteral("StdMakePrice")).toDouble(), 25);
    const QList<QPair<int, QString>> children = CostQueries::IssuedLots(c(), p, 0.25);
    // Of the two issues only the shafts lead further down, as they carry a lot that was itself
    // made.
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0].first, 30);
    EXPECT_EQ(children[0].second, QStringLiteral("SHAFT__shaft_^0.12"));   // 0.25 x 400 / 800 = 0.125, to even
    // A line without an item.
    line(50, 2, 0, 5, 0, 0);
    // Item 0 matches no item, and hasItem lets a caller tell this case before going on.
    EXPECT_FALSE(CostQueries::ProducerOf(c(), 50, 1).hasItem);
}

} // namespace
