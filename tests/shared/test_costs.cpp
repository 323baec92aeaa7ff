// Receipt costing of purchase, subcontract and work orders, and the per-line cost totals with
// their roll-up, on both databases.
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"

using namespace tarn;

namespace {

// doc and line build the stock rows a costing reads; lineValue and rowValue read back what it
// wrote. Order matters when building: line needs the key that doc returns, and a consuming line
// needs the key of the line it draws on.
class Costs : public test::DmTest {
protected:
    // A stock document: "I" or "O", its OPERATE_TYPE, the work order and product of an issue.
    int doc(const QString& type, const QString& operateType, int sourceHeader = 0, int product = 0)
    {
        // Arguments left out are stored as 0, not NULL. The receipts in these tests therefore
        // carry source header 0 and are tied to their order through SOURCE_LINE_ID on the line.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "SOURCE_HEADER_ID, SC_INV_ITEM_ID) VALUES (?, ?, ?, ?, ?)"),
                 {++docKey_, type, operateType, sourceHeader, product});
        return docKey_;
    }
    // A stock line with further columns.
    int line(int docId, int itemId, double qty, const QVariantMap& more = {})
    {
        QStringList columns{QStringLiteral("id"), QStringLiteral("doc_ID"), QStringLiteral("ITEM_ID"),
                            QStringLiteral("Trans_QUANTITY")};
        // These four values match the four fixed columns above by position, so both lists must
        // change together.
        QVariantList values{++lineKey_, docId, itemId, qty};
        // Name and value are appended in the same step, which keeps the two lists aligned whatever
        // order the map yields. The names become part of the SQL text and must be real columns;
        // the values are bound.
        for (auto it = more.begin(); it != more.end(); ++it) {
            columns << it.key();
            values << it.value();
        }
        // One placeholder per value: a "?" and then ", ?" for each of the rest, so the four fixed
        // values alone give "?, ?, ?, ?".
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (%1) VALUES (?%2)")
                     .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(int(values.size()) - 1)),
                 values);
        return lineKey_;
    }
    QVariant lineValue(int id, const QString& column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?").arg(column), {id});
    }
    QVariant rowValue(const QString& table, int id, const QString& column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, table), {id});
    }
    int docKey_ = 0;
    // Line keys start at 1001, document keys at 1, and order rows are inserted with small ids. A
    // stock line's id thus never equals a document's or an order's within a test, and a mixed-up
    // key cannot match by chance.
    int lineKey_ = 1000;
};

TEST_F(Costs, WorkOrderTotalsAndUnitCosts)
{
    // Work order 1 of item 100: 100 accepted, own labour 200, depreciation 50 on the header
    // and 30 on an operation line; 1,000 of material issued to it.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, QTY_ACCEPT, ManPrice_Align, Depreciation) "
                            "VALUES (1, 100, 100, 200, 50), (2, 100, 0, 10, 0)"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, Depreciation) VALUES (1, 1, 30), (2, 2, 4)"));
    const int issue = doc(QStringLiteral("O"), QStringLiteral("WIP"), 1, 100);
    // Material is quantity times price times VenUnitChgeRate: 40 * 20 * 1 = 800 here and 10 * 40 *
    // 0.5 = 200 on the next line, together the 1,000 expected below.
    line(issue, 200, 40, {{QStringLiteral("Price_Of_Unit_INV_Notax"), 20}, {QStringLiteral("VenUnitChgeRate"), 1}});
    line(issue, 201, 10, {{QStringLiteral("Price_Of_Unit_INV_Notax"), 40}, {QStringLiteral("VenUnitChgeRate"), 0.5}});
    // An issue of another work order and a receipt of another kind stay out.
    line(doc(QStringLiteral("O"), QStringLiteral("WIP"), 2, 100), 200, 5,
         {{QStringLiteral("Price_Of_Unit_INV_Notax"), 99}, {QStringLiteral("VenUnitChgeRate"), 1}});
    const int receipt = line(doc(QStringLiteral("I"), QStringLiteral("WIP")), 100, 100,
                             {{QStringLiteral("SOURCE_LINE_ID"), 1}});
    const int otherKind = line(doc(QStringLiteral("I"), QStringLiteral("PO")), 100, 100,
                               {{QStringLiteral("SOURCE_LINE_ID"), 1}});
    // The next level consumed 30 of the receipt; a stock-in line pointing at it is no issue.
    const int nextIssue = line(doc(QStringLiteral("O"), QStringLiteral("WIP"), 9, 500), 100, 30,
                               {{QStringLiteral("intransLineID"), receipt}, {QStringLiteral("NewCostIn"), QStringLiteral("N")}});
    const int notIssue = line(doc(QStringLiteral("I"), QStringLiteral("OTHER")), 100, 30,
                              {{QStringLiteral("intransLineID"), receipt}});
    // A flagged issue document of the same product is settled, with all its lines.
    const int flaggedDoc = doc(QStringLiteral("O"), QStringLiteral("WIP"), 7, 100);
    // The document names order 7, so its lines add no material to order 1; product 100 is what
    // connects them. Starting values of Y here and X on the sibling make the N expected of both a
    // visible change.
    const int flagged = line(flaggedDoc, 200, 1, {{QStringLiteral("NewCostIn"), QStringLiteral("Y")}});
    const int sibling = line(flaggedDoc, 201, 1, {{QStringLiteral("NewCostIn"), QStringLiteral("X")}});
    // One of its lines consumed the receipt (an order of the product using the product): it is
    // settled and then flagged again with the costs.
    const int ownUse = line(flaggedDoc, 100, 2, {{QStringLiteral("intransLineID"), receipt}});

    ASSERT_TRUE(dm->CostWipReceipt(1));

    const QString wip = QStringLiteral("WIP_Main");
    EXPECT_DOUBLE_EQ(rowValue(wip, 1, QStringLiteral("MaterialPriceTatle")).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(rowValue(wip, 1, QStringLiteral("MaterialPrice")).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(rowValue(wip, 1, QStringLiteral("ManPriceTatle")).toDouble(), 200);
    // 50 from the header plus 30 from the operation line. MakePriceTatle below repeats this 80,
    // which shows that the labour of 200 is not part of it.
    EXPECT_DOUBLE_EQ(rowValue(wip, 1, QStringLiteral("DepreciationTatle")).toDouble(), 80);
    EXPECT_DOUBLE_EQ(rowValue(wip, 1, QStringLiteral("MakePriceTatle")).toDouble(), 80);
    EXPECT_DOUBLE_EQ(rowValue(wip, 1, QStringLiteral("ScPriceTatle")).toDouble(), 0);
    EXPECT_EQ(rowValue(wip, 1, QStringLiteral("NewCostIn")).toString(), QStringLiteral("N"));
    // Unit costs are the totals divided by the 100 accepted: 1000 / 100 = 10, 200 / 100 = 2, 80 /
    // 100 = 0.8. Consumers take over the same unit figures whatever quantity they drew, here 30
    // and 2.
    for (int id : {receipt, nextIssue, ownUse}) {
        SCOPED_TRACE(id);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Price_Of_Unit_INV_Notax")).toDouble(), 10);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("ManPrice_Unit")).toDouble(), 2);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Depreciation_Unit")).toDouble(), 0.8);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("MakePrice_Unit")).toDouble(), 0.8);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Repairs_Unit")).toDouble(), 0);
    }
    EXPECT_EQ(lineValue(nextIssue, QStringLiteral("NewCostIn")).toString(), QStringLiteral("Y"));
    // This pins the order of the steps: settling the flagged document sets N, and passing on the
    // receipt's costs then sets Y. The other way round the line would end as N.
    EXPECT_EQ(lineValue(ownUse, QStringLiteral("NewCostIn")).toString(), QStringLiteral("Y"));
    EXPECT_TRUE(lineValue(otherKind, QStringLiteral("Price_Of_Unit_INV_Notax")).isNull());
    EXPECT_TRUE(lineValue(notIssue, QStringLiteral("Price_Of_Unit_INV_Notax")).isNull());
    EXPECT_EQ(lineValue(flagged, QStringLiteral("NewCostIn")).toString(), QStringLiteral("N"));
    EXPECT_EQ(lineValue(sibling, QStringLiteral("NewCostIn")).toString(), QStringLiteral("N"));

    // Received 0: the totals, but no unit costs.
    const int receipt2 = line(doc(QStringLiteral("I"), QStringLiteral("WIP")), 100, 0, {{QStringLiteral("SOURCE_LINE_ID"), 2}});
    ASSERT_TRUE(dm->CostWipReceipt(2));
    // The issue kept out of order 1 belongs here: 5 * 99 * 1 = 495. The 4 in MakePriceTatle comes
    // from the operation line alone.
    EXPECT_DOUBLE_EQ(rowValue(wip, 2, QStringLiteral("MaterialPriceTatle")).toDouble(), 495);
    EXPECT_DOUBLE_EQ(rowValue(wip, 2, QStringLiteral("ManPriceTatle")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(rowValue(wip, 2, QStringLiteral("MakePriceTatle")).toDouble(), 4);
    EXPECT_TRUE(lineValue(receipt2, QStringLiteral("Price_Of_Unit_INV_Notax")).isNull());
    // An unknown order changes nothing and is no failure.
    EXPECT_TRUE(dm->CostWipReceipt(999));
}

// The totals add the order's own part, then its operation lines', then the issued material's,
// in that order: 0.1 + 0.2 + 0.3 comes out as that sum does, to the last bit, not as 0.6.
TEST_F(Costs, WorkOrderTotalsAddTheirPartsInOrder)
{
    // Labour and repairs get the same three parts, so one expected sum serves every column
    // checked.
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, QTY_ACCEPT, ManPrice_Align, Repairs) VALUES (3, 100, 0, 0.1, 0.1)"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, ManPrice, Repairs) VALUES (5, 3, 0.2, 0.2)"));
    // Quantity 1 keeps the issued part at exactly 0.3, and price 0 keeps material out of the
    // picture.
    line(doc(QStringLiteral("O"), QStringLiteral("WIP"), 3, 100), 200, 1,
         {{QStringLiteral("ManPrice_Unit"), 0.3}, {QStringLiteral("Repairs_Unit"), 0.3},
          {QStringLiteral("Price_Of_Unit_INV_Notax"), 0}, {QStringLiteral("VenUnitChgeRate"), 1}});
    ASSERT_TRUE(dm->CostWipReceipt(3));
    // Added from left to right this gives 0.6000000000000001, while 0.3 + 0.2 + 0.1 gives 0.6, so
    // the last bit reveals the order of addition.
    const double stepByStep = 0.1 + 0.2 + 0.3;
    // If both values were equal, the comparison below could not tell one order from another, so
    // the test stops here.
    ASSERT_NE(stepByStep, 0.6);
    // EXPECT_EQ is needed because EXPECT_DOUBLE_EQ tolerates a few units in the last place and
    // would accept 0.6. MakePriceTatle takes the repairs but not the labour; with both it would be
    // about 1.2.
    for (const char* column : {"ManPriceTatle", "RepairsTatle", "MakePriceTatle"})
        EXPECT_EQ(rowValue(QStringLiteral("WIP_Main"), 3, QString::fromLatin1(column)).toDouble(), stepByStep) << column;
}

TEST_F(Costs, PurchaseOrderUnitCosts)
{
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QTY_ACCEPT, UNIT_PRICE, Ven_Unit_Qty, "
                            "UNIT_PRICE_TAX, Depreciation, transport, ManPrice) VALUES "
                            "(1, 10, 300, 100, 5, 2, 5.65, 20, 7, 50), (2, 10, 301, 0, 3, 1, 3.39, 8, 0, 8)"));
    const int receiptDoc = doc(QStringLiteral("I"), QStringLiteral("PO"));
    const int receipt = line(receiptDoc, 300, 100, {{QStringLiteral("SOURCE_LINE_ID"), 1}});
    const int skipped = line(receiptDoc, 301, 0, {{QStringLiteral("SOURCE_LINE_ID"), 2}});
    const int otherItem = line(receiptDoc, 999, 1, {{QStringLiteral("SOURCE_LINE_ID"), 1}});
    const int issue = line(doc(QStringLiteral("O"), QStringLiteral("WIP"), 5, 600), 300, 60,
                           {{QStringLiteral("intransLineID"), receipt}});
    ASSERT_TRUE(dm->CostPoReceipt(10));

    // UNIT_PRICE 5 times Ven_Unit_Qty 2. This is a price per unit, whereas MaterialPrice of a work
    // order or subcontract line holds the total.
    EXPECT_DOUBLE_EQ(rowValue(QStringLiteral("PO_LINE_ALL"), 1, QStringLiteral("MaterialPrice")).toDouble(), 10);
    EXPECT_EQ(rowValue(QStringLiteral("PO_LINE_ALL"), 1, QStringLiteral("NewCostIn")).toString(), QStringLiteral("N"));
    // A line with nothing accepted is skipped entirely.
    EXPECT_TRUE(rowValue(QStringLiteral("PO_LINE_ALL"), 2, QStringLiteral("MaterialPrice")).isNull());
    EXPECT_TRUE(rowValue(QStringLiteral("PO_LINE_ALL"), 2, QStringLiteral("NewCostIn")).isNull());
    EXPECT_TRUE(lineValue(skipped, QStringLiteral("Depreciation_Unit")).isNull());
    EXPECT_TRUE(lineValue(otherItem, QStringLiteral("Depreciation_Unit")).isNull());
    // The order line's amounts divided by the 100 accepted: 20 gives 0.2, 7 gives 0.07, 50 gives
    // 0.5. Price_of_Unit is UNIT_PRICE_TAX as it stands, neither divided nor multiplied by
    // Ven_Unit_Qty.
    for (int id : {receipt, issue}) {
        SCOPED_TRACE(id);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Depreciation_Unit")).toDouble(), 0.2);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("transport_Unit")).toDouble(), 0.07);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Repairs_Unit")).toDouble(), 0);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("ManPrice_Unit")).toDouble(), 0.5);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Price_of_Unit")).toDouble(), 5.65);
    }
    // The receipt gets its unit costs with the flag untouched; the issue that consumed it is
    // flagged Y.
    EXPECT_TRUE(lineValue(receipt, QStringLiteral("NewCostIn")).isNull());
    EXPECT_EQ(lineValue(issue, QStringLiteral("NewCostIn")).toString(), QStringLiteral("Y"));
}

TEST_F(Costs, SubcontractLineTotalsAndUnitCosts)
{
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QTY_ACCEPT, UNIT_PRICE, ManPrice, Repairs) "
                            "VALUES (1, 20, 400, 10, 4, 5, 1), (2, 20, 401, 0, 4, 1, 0)"));
    const int issue = doc(QStringLiteral("O"), QStringLiteral("SC"));
    // SOURCE_LINE_ID ties the issue to its order line, as the document has no source header. It
    // brings 10 * 3 * 1 = 30 of material, 10 * 0.5 = 5 of subcontract price and 10 * 0.1 = 1 of
    // repairs.
    line(issue, 200, 10,
         {{QStringLiteral("SOURCE_LINE_ID"), 1}, {QStringLiteral("Price_Of_Unit_INV_Notax"), 3},
          {QStringLiteral("VenUnitChgeRate"), 1}, {QStringLiteral("ScPrice_Unit"), 0.5}, {QStringLiteral("Repairs_Unit"), 0.1}});
    line(issue, 201, 2, {{QStringLiteral("SOURCE_LINE_ID"), 2}, {QStringLiteral("Price_Of_Unit_INV_Notax"), 1},
                         {QStringLiteral("VenUnitChgeRate"), 1}});
    const int receipt = line(doc(QStringLiteral("I"), QStringLiteral("SC")), 400, 10, {{QStringLiteral("SOURCE_LINE_ID"), 1}});
    const int receipt2 = line(doc(QStringLiteral("I"), QStringLiteral("SC")), 401, 0, {{QStringLiteral("SOURCE_LINE_ID"), 2}});
    // An issue of yet another kind, SO: consumers are found through intransLineID, not through the
    // type of order they serve.
    const int next = line(doc(QStringLiteral("O"), QStringLiteral("SO")), 400, 4, {{QStringLiteral("intransLineID"), receipt}});
    ASSERT_TRUE(dm->CostScReceipt(20));

    const QString sc = QStringLiteral("SC_LINE_ALL");
    struct Expect {
        const char* column;
        double line1, line2;
    };
    const Expect totals[] = {
        {"MaterialPriceTatle", 30, 2}, {"MaterialPrice", 30, 2}, {"ScPriceTatle", 45, 0}, {"ManPriceTatle", 5, 1},
        {"RepairsTatle", 2, 0},        {"MakePriceTatle", 2, 0}, {"DepreciationTatle", 0, 0},
    };
    for (const Expect& e : totals) {
        SCOPED_TRACE(e.column);
        EXPECT_DOUBLE_EQ(rowValue(sc, 1, QString::fromLatin1(e.column)).toDouble(), e.line1);
        EXPECT_DOUBLE_EQ(rowValue(sc, 2, QString::fromLatin1(e.column)).toDouble(), e.line2);
    }
    // Unlike a purchase line with nothing accepted, which is skipped, this line gets its totals
    // and its flag; only the unit costs are left out.
    EXPECT_EQ(rowValue(sc, 2, QStringLiteral("NewCostIn")).toString(), QStringLiteral("N"));
    // Totals divided by the 10 accepted: 30 gives 3, 45 gives 4.5, 5 gives 0.5 and 2 gives 0.2.
    for (int id : {receipt, next}) {
        SCOPED_TRACE(id);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Price_Of_Unit_INV_Notax")).toDouble(), 3);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("ScPrice_Unit")).toDouble(), 4.5);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("ManPrice_Unit")).toDouble(), 0.5);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("Repairs_Unit")).toDouble(), 0.2);
        EXPECT_DOUBLE_EQ(lineValue(id, QStringLiteral("MakePrice_Unit")).toDouble(), 0.2);
    }
    EXPECT_EQ(lineValue(next, QStringLiteral("NewCostIn")).toString(), QStringLiteral("Y"));
    EXPECT_TRUE(lineValue(receipt2, QStringLiteral("ScPrice_Unit")).isNull());
}

TEST_F(Costs, AFailedCostingWritesNothingOfTheOrderAndKeepsTheCallersTransaction)
{
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, QTY_ACCEPT, ManPrice_Align) VALUES (1, 100, 10, 20)"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QTY_ACCEPT, UNIT_PRICE, Ven_Unit_Qty) "
                            "VALUES (1, 10, 300, 5, 2, 1)"));
    // The operation lines are gone, so the second statement of the work-order costing fails.
    c().exec(QStringLiteral("DROP TABLE WIP_LINES"));
    {
        // The costing runs inside a transaction the test already holds. It must undo its own
        // writes without ending the outer one, or POR = 7 and the purchase costing that follows
        // would be lost.
        db::Transaction tx(c());
        c().exec(QStringLiteral("UPDATE WIP_Main SET POR = 7 WHERE id = 1"));
        EXPECT_FALSE(dm->CostWipReceipt(1));
        // The caller's transaction goes on.
        EXPECT_TRUE(dm->CostPoReceipt(10));
        tx.commit();
    }
    // Read after the commit, so a partial write left in the transaction by the failed costing
    // would show here.
    EXPECT_TRUE(rowValue(QStringLiteral("WIP_Main"), 1, QStringLiteral("ManPriceTatle")).isNull());
    EXPECT_TRUE(rowValue(QStringLiteral("WIP_Main"), 1, QStringLiteral("NewCostIn")).isNull());
    EXPECT_EQ(rowValue(QStringLiteral("WIP_Main"), 1, QStringLiteral("POR")).toDouble(), 7);
    EXPECT_EQ(rowValue(QStringLiteral("PO_LINE_ALL"), 1, QStringLiteral("MaterialPrice")).toDouble(), 2);
    // On its own it fails the same way and leaves nothing.
    EXPECT_FALSE(dm->CostWipReceipt(1));
    EXPECT_TRUE(rowValue(QStringLiteral("WIP_Main"), 1, QStringLiteral("ManPriceTatle")).isNull());
}

class LineCosts : public Costs {
protected:
    TdmUpdata::CostElements elements(double scale)
    {
        TdmUpdata::CostElements e{};
        // Every element gets a value of its own, 10, 20, 30 and so on times the scale, so two
        // swapped columns cannot go unnoticed.
        for (size_t i = 0; i < e.size(); ++i)
            e[i] = scale * double(i + 1) * 10;
        return e;
    }
    // Gives an empty vector when the line has no cost row. The column order below must be that of
    // TdmUpdata::CostElements, because expectShare compares by index.
    std::vector<double> costRow(int lineId)
    {
        db::Query q = c().query(QStringLiteral("SELECT * FROM Trans_Lines_Cost WHERE TransLid = ?"), {lineId});
        std::vector<double> v;
        if (q.next())
            for (const char* column :
                 {"MtrlPrice_SE", "ScPrice_SE", "ManPrice_SE", "MakePrice_SE", "Depreciation_SE", "Repairs_SE",
                  "Premiums_SE", "BusinessCost_SE", "lightWater_SE", "OtherCost_SE", "GasCost_SE", "RentCost_SE",
                  "transport_SE"})
                v.push_back(q.number(QString::fromLatin1(column)));
        return v;
    }
    int costRows(int lineId)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM Trans_Lines_Cost WHERE TransLid = ?"), {lineId}).toInt();
    }
    // Expects the finished state, one cost row and the mark Y, so call it only after MarkCostDone
    // or a roll-up.
    void expectShare(int lineId, double share)
    {
        const std::vector<double> got = costRow(lineId);
        const TdmUpdata::CostElements want = elements(share);
        // Stops before the loop would read past the end of an empty result. It leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << "element " << i;
        // costRow reads just the first row, so a duplicate is caught only by this count.
        EXPECT_EQ(costRows(lineId), 1);
        EXPECT_EQ(lineValue(lineId, QStringLiteral("CostOk_SE")).toString(), QStringLiteral("Y"));
    }
};

TEST_F(LineCosts, InsertClearAndMark)
{
    const int l = line(doc(QStringLiteral("I"), QStringLiteral("PO")), 1, 5);
    ASSERT_TRUE(dm->InsertLineCost(l, elements(1)));
    // Inserting costs does not mark the line; that is the separate step MarkCostDone.
    EXPECT_TRUE(lineValue(l, QStringLiteral("CostOk_SE")).isNull());
    EXPECT_TRUE(dm->MarkCostDone(l));
    expectShare(l, 1);
    EXPECT_FALSE(dm->MarkCostDone(99999));
    dm->ClearLineCost(l);
    EXPECT_EQ(costRows(l), 0);
    // The second call covers a line that has no cost row left.
    dm->ClearLineCost(l);
}

TEST_F(LineCosts, RollUpSharesOutByQuantity)
{
    const int lot = line(doc(QStringLiteral("I"), QStringLiteral("WIP")), 1, 100);
    const int empty = line(doc(QStringLiteral("I"), QStringLiteral("WIP")), 1, 0);
    ASSERT_TRUE(dm->InsertLineCost(lot, elements(1)));
    const int issues = doc(QStringLiteral("O"), QStringLiteral("WIP"));
    const int a = line(issues, 1, 30, {{QStringLiteral("intransLineID"), lot}});
    const int b = line(issues, 1, 70, {{QStringLiteral("intransLineID"), lot}});
    // The line has a quantity of its own, 5, but its source has 0, so there is no share to work
    // out.
    const int z = line(issues, 1, 5, {{QStringLiteral("intransLineID"), empty}});
    ASSERT_TRUE(dm->InsertLineCost(a, elements(9))); // an old result is replaced
    // Loaded once and kept in memory, so the second roll-up below can use it again after the
    // column is renamed.
    db::DataSet lots;
    lots.load(c(), QStringLiteral("SELECT id, Trans_QUANTITY FROM inv_material_transactions_Detail WHERE id IN (?, ?)"),
              {lot, empty});
    ASSERT_TRUE(dm->RollUpLineCost(lots));
    // 30 of the lot's 100 take 0.3 of each element, so the first one, 10, becomes 3; the other 70
    // take 0.7. Together the two issues carry the lot's whole cost.
    expectShare(a, 0.3);
    expectShare(b, 0.7);
    EXPECT_EQ(costRows(z), 0); // a line without quantity passes nothing
    EXPECT_TRUE(lineValue(z, QStringLiteral("CostOk_SE")).isNull());

    // The mark cannot be written: the line's consumers keep what they had.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET CostOk_SE = NULL"));
    c().exec(QStringLiteral("ALTER TABLE inv_material_transactions_Detail RENAME COLUMN CostOk_SE TO CostOk_Gone"));
    c().exec(QStringLiteral("DELETE FROM Trans_Lines_Cost WHERE TransLid = ?"), {lot});
    // Doubled costs make old and new results differ: a roll-up that went through would give the
    // first element of a as 20 * 0.3 = 6, while the earlier value is 3.
    ASSERT_TRUE(dm->InsertLineCost(lot, elements(2)));
    db::Transaction tx(c());
    EXPECT_FALSE(dm->RollUpLineCost(lots));
    // A roll-up replaces a consumer's old row, so finding one row that still holds 3 shows that
    // the removal was undone along with the new insert.
    EXPECT_EQ(costRows(a), 1);
    EXPECT_NEAR(costRow(a).at(0), 3, 1e-9);
    EXPECT_TRUE(dm->InsertLineCost(z, elements(1))); // the caller's transaction goes on
    tx.commit();
}

} // namespace
