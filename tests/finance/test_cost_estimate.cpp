// Full-cost estimates: purchase lines from vendor rates with their standard columns, subcontract
// lines with the cumulated cost of their issued material, work orders from process rates and
// completion figures; each submission spreads by quantity onto the receipts and on to the lots'
// consumers in one transaction (both databases).
#include "FinanceFixture.h"
#include "finance/costs/CostEstimate.h"
#include "platform/db/Query.h"

using namespace tarn;
using finance::CostEstimate;
using Kind = finance::CostEstimate::Kind;

namespace {

// Shared ground for the purchase, subcontract and work order tests: three items, one vendor with
// rates and helpers that write orders and stock documents straight into the tables. The amounts
// are small and round so that an expected cost can be worked out by hand from the rows.
class Estimates : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts would run on a fixture that was not set up.
        if (IsSkipped())
            return;
        // The unit price gives the planned cost later: accepted quantity times INV_PRICE_UNIT,
        // such as 50 pumps at 9 for a PlanPrice of 450.
        c().exec(QStringLiteral("INSERT INTO inv_items (id, CODE, NAME, INV_PRICE_UNIT) VALUES (1, 'P-1', 'bolt', 2.5), "
                                "(2, 'S-1', 'frame', 4), (3, 'W-1', 'pump', 9)"));
        // Vendor 1 has rates (labour F 50, depreciation Q 10, repairs M 5), vendor 2 none.
        c().exec(QStringLiteral("INSERT INTO Vendor_Cost (Venid, ManPrice_SE, ManPrice_Type, Depreciation_SE, "
                                "Depreciation_Type, Repairs_SE, Repairs_Type) VALUES (1, 50, 'F', 10, 'Q', 5, 'M')"));
    }
    // Header and line share the id, so an id can be used once per test. The line's item code stays
    // 'P-1' whichever item is passed, which is why messages about these lines read "PO2 P-1".
    void poLine(int id, int vendor, double accepted, double price, int item = 1)
    {
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE) "
                                "VALUES (?, ?, '8', ?, ?)"),
                 {id, QStringLiteral("PO%1").arg(id), vendor, QStringLiteral("V%1").arg(vendor)});
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, UNIT_PRICE, QTY_ACCEPT, "
                                "ACT_ACCEPT_DATE) VALUES (?, ?, ?, 'P-1', ?, ?, '2024-02-20 10:00:00')"),
                 {id, id, item, price, accepted});
    }
    // A stock document of `type` and `operate` with lines (id, source line, quantity, lot taken from).
    struct StockLine {
        // For a receipt, source is the order line it came from. For an issue with a lot, the lot
        // is the id of the receipt line it was taken from, and 0 stands for no lot.
        int id, source;
        double quantity;
        int lot;
    };
    // Lines are written without CostOk_SE, so they count as not costed until a test sets the flag
    // or a submission does.
    void stockDoc(int id, const char* type, const char* operate, const QList<StockLine>& lines)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE) "
                                "VALUES (?, ?, ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(operate)});
        // A lot of 0 is bound as a typed null, so a line without a lot is not tied to a stock line
        // numbered 0.
        for (const StockLine& l : lines)
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, "
                                    "Trans_QUANTITY, intransLineID) VALUES (?, ?, ?, 1, ?, ?)"),
                     {l.id, id, l.source, l.quantity, l.lot ? QVariant(l.lot) : QVariant(QMetaType::fromType<int>())});
    }
    // The column name is put into the text because SQL parameters can carry values but not
    // identifiers.
    double cost(int stockLine, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM Trans_Lines_Cost WHERE TransLid = ?").arg(QLatin1String(column)),
                      {stockLine});
    }
    QString msg(const char* key) { return dm->GetMsg(QStringLiteral("FrmCostEstimate"), QString::fromLatin1(key)); }
};

TEST_F(Estimates, PurchaseLineFromVendorRatesAndStandard)
{
    poLine(1, 1, 100, 2);
    poLine(2, 1, 100, 2, 2);
    // The newest year counts; item 2 has no standard row.
    c().exec(QStringLiteral("INSERT INTO inv_items_stdPrice (ItemId, year, stdManPrice, StdRepairs) VALUES "
                            "(1, 2022, 0.5, 0.5), (1, 2023, 0.1, 0.02)"));
    CostEstimate est(*dm);
    ASSERT_TRUE(est.EstimatePoLine(1).ok);
    ASSERT_TRUE(est.EstimatePoLine(2).ok);
    // MakePrice_SE is depreciation 1 plus repairs 1; labour stays outside it. The standards are
    // shares of the line's money: 0.1 * 200 = 20 and 0.02 * 200 = 4. The 2022 row would have given
    // 100 for both.
    const struct {
        const char* column;
        double expected;
    } cases[] = {{"MtrlPrice_SE", 200}, {"ManPrice_SE", 50},  {"Depreciation_SE", 1}, {"Repairs_SE", 1},
                 {"MakePrice_SE", 2},   {"Premiums_SE", 0},   {"ManPrice_STD", 20},   {"Repairs_STD", 4}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT %1 FROM Po_LINE_Cost WHERE PoLid = 1").arg(QLatin1String(k.column))),
                         k.expected)
            << k.column;
    // A standard that is not set stays null instead of becoming 0, both for a single column and
    // for an item without a standard row.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT MakePrice_STD FROM Po_LINE_Cost WHERE PoLid = 1")).isNull());
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ManPrice_STD FROM Po_LINE_Cost WHERE PoLid = 2")).isNull());
    // No amount is rounded: 3 at 0.37 with depreciation Q 10 gives 0.03.
    poLine(3, 1, 3, 0.37);
    ASSERT_TRUE(est.EstimatePoLine(3).ok);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Depreciation_SE FROM Po_LINE_Cost WHERE PoLid = 3")), 10 * 3 / 1000.0);
    // The money is 3 * 0.37 = 1.11, so repairs come to 0.00555. Rounding to cents would show here
    // as 0.01.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Repairs_SE FROM Po_LINE_Cost WHERE PoLid = 3")), 5 * (3 * 0.37) / 1000);
    // An estimated line keeps its (perhaps corrected) row.
    c().exec(QStringLiteral("UPDATE Po_LINE_Cost SET ManPrice_SE = 55 WHERE PoLid = 1"));
    // A repeated estimate reports ok with written false, so a caller can tell "already there" from
    // a failure. The value 55 differs from the rate's 50 and would be lost if the row were
    // computed again.
    const CostEstimate::Result again = est.EstimatePoLine(1);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.written);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM Po_LINE_Cost WHERE PoLid = 1")), 55);
}

// Follows one purchase line of 200 through two receipts, 60 and 40 pieces, to an issue of 30 taken
// from the first receipt.
TEST_F(Estimates, SubmissionSpreadsOntoReceiptsAndConsumers)
{
    poLine(1, 1, 100, 2);
    stockDoc(10, "I", "PO", {{101, 1, 60, 0}, {102, 1, 40, 0}});
    stockDoc(20, "O", "WIP", {{201, 7, 30, 101}});
    CostEstimate est(*dm);
    // Submission needs a stored estimate and does not make one itself.
    EXPECT_EQ(est.SubmitPoLine(1).message, msg("MSG_NoEstimate"));
    ASSERT_TRUE(est.EstimatePoLine(1).ok);
    const CostEstimate::Result r = est.SubmitPoLine(1);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The shares go by quantity over the accepted 100: material 200 * 60 / 100 = 120 and 200 * 40
    // / 100 = 80. Labour 50 gives the second receipt 20, and the making cost of 2 gives the first
    // 1.2.
    EXPECT_DOUBLE_EQ(cost(101, "MtrlPrice_SE"), 120);
    EXPECT_DOUBLE_EQ(cost(102, "MtrlPrice_SE"), 80);
    EXPECT_DOUBLE_EQ(cost(102, "ManPrice_SE"), 20);
    EXPECT_DOUBLE_EQ(cost(101, "MakePrice_SE"), 1.2);
    EXPECT_DOUBLE_EQ(cost(101, "Repairs_SE"), 0.6);
    // The consumer of 30 from the lot of 60 takes half of that lot.
    EXPECT_DOUBLE_EQ(cost(201, "MtrlPrice_SE"), 60);
    // The first receipt carries labour of 50 * 60 / 100 = 30, and half of it goes on to the
    // consumer.
    EXPECT_DOUBLE_EQ(cost(201, "ManPrice_SE"), 15);
    // The flag is set on both receipts and on the consumer, which lets the consumer's work order
    // count this issue as costed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE CostOk_SE = 'Y'")), 3);
    EXPECT_EQ(text(QStringLiteral("SELECT CostOk_SE FROM PO_LINE_ALL WHERE id = 1")), QStringLiteral("Y"));
    // Submitted once only: a second submission (another client's) changes nothing.
    c().exec(QStringLiteral("UPDATE Trans_Lines_Cost SET MtrlPrice_SE = 1 WHERE TransLid = 101"));
    const CostEstimate::Result twice = est.SubmitPoLine(1);
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.message, msg("MSG_Submitted").arg(QStringLiteral("PO1 P-1")));
    EXPECT_DOUBLE_EQ(cost(101, "MtrlPrice_SE"), 1);
    // After submission an estimate is refused outright, unlike the repeat before submission, which
    // reports ok and leaves the row alone.
    EXPECT_FALSE(est.EstimatePoLine(1).ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Trans_Lines_Cost")), 3);
}

// A line with nothing accepted has no quantity to spread, so it can be closed without receipts.
// With 50 accepted and no receipt line the cost would have nowhere to go, and the submission must
// fail as a whole.
TEST_F(Estimates, AcceptedQuantityDecidesWhetherReceiptsAreNeeded)
{
    poLine(1, 1, 0, 2);   // nothing accepted: submitted without stock-line rows
    poLine(2, 1, 50, 2);  // accepted, but no receipt line: refused, nothing kept
    CostEstimate est(*dm);
    // The line with nothing accepted gets an estimate row too; its submission depends on that row.
    ASSERT_EQ(est.EstimateAll(Kind::Purchase, {1, 2}).done, 2);
    EXPECT_TRUE(est.SubmitPoLine(1).ok);
    EXPECT_EQ(text(QStringLiteral("SELECT CostOk_SE FROM PO_LINE_ALL WHERE id = 1")), QStringLiteral("Y"));
    const CostEstimate::Result refused = est.SubmitPoLine(2);
    EXPECT_EQ(refused.message, msg("MSG_NoReceipt").arg(QStringLiteral("PO2 P-1")));
    // The flag and the stock-line costs must stay untouched together, otherwise the line would
    // count as submitted with its cost spread nowhere.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT CostOk_SE FROM PO_LINE_ALL WHERE id = 2")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Trans_Lines_Cost")), 0);
    // A batch stops at the refused line and leaves the lines after it.
    poLine(3, 1, 0, 2);
    est.EstimatePoLine(3);
    const CostEstimate::BatchResult batch = est.SubmitAll(Kind::Purchase, {2, 3});
    EXPECT_EQ(batch.done, 0);
    EXPECT_FALSE(batch.failure.ok);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT CostOk_SE FROM PO_LINE_ALL WHERE id = 3")).isNull());
}

// The ids are worked through in the order given. The vendor without rates comes first, so the good
// line after it must be left without an estimate.
TEST_F(Estimates, VendorWithoutRatesStopsTheBatch)
{
    poLine(1, 2, 100, 2);
    poLine(2, 1, 100, 2);
    CostEstimate est(*dm);
    const CostEstimate::BatchResult batch = est.EstimateAll(Kind::Purchase, {1, 2});
    EXPECT_EQ(batch.done, 0);
    EXPECT_EQ(batch.failure.message, QStringLiteral("供应商：V2 没有设置订单费率，请设置后再试！"));
    // The rate code carries the vendor's code apart from the message text, so a caller need not
    // take it out of the wording.
    EXPECT_EQ(batch.failure.rateCode, QStringLiteral("V2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Po_LINE_Cost")), 0);
}

class SubcontractEstimate : public Estimates {
protected:
    void SetUp() override
    {
        Estimates::SetUp();
        // The base SetUp returns early on a skip, but control still comes back here, so the check
        // has to be made again.
        if (IsSkipped())
            return;
        // With 20 instead of 50, own labour and the issue's labour of 5 add up to 25.
        c().exec(QStringLiteral("UPDATE Vendor_Cost SET ManPrice_SE = 20 WHERE Venid = 1"));
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE) VALUES "
                                "(1, 'SC1', '8', 1, 'V1'), (2, 'SC2', '8', 2, 'V2')"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, UNIT_PRICE, QTY_ACCEPT, "
                                "ACT_ACCEPT_DATE) VALUES (1, 1, 2, 'S-1', 3, 100, '2024-02-20 10:00:00'), "
                                "(2, 1, 2, 'S-1', 3, 10, '2024-02-20 10:00:00')"));
        // Line 1: one costed issue line; line 2: one costed and one not.
        stockDoc(30, "O", "SC", {{301, 1, 100, 0}, {302, 2, 5, 0}, {303, 2, 5, 0}});
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET CostOk_SE = 'Y' WHERE id IN (301, 302)"));
        c().exec(QStringLiteral("INSERT INTO Trans_Lines_Cost (TransLid, MtrlPrice_SE, ScPrice_SE, ManPrice_SE, MakePrice_SE, "
                                "Depreciation_SE, transport_SE) VALUES (301, 400, 7, 5, 3, 1, 2), (302, 1, 0, 0, 0, 0, 0)"));
        // This receipt has the same source line as issue 301. The document's type, "I" against
        // "O", tells finished goods coming in from material going out.
        stockDoc(40, "I", "SC", {{401, 1, 100, 0}});
    }
};

// The columns without the _SE ending hold the line's own part, and their _SE partners the total
// with the issued material. The estimate stores the own part and the material; the submission adds
// up the rest and passes it to the receipt.
TEST_F(SubcontractEstimate, CumulatesOwnPartAndIssuedMaterial)
{
    CostEstimate est(*dm);
    EXPECT_EQ(est.SubmitScLine(1).message, QStringLiteral("请先进行费用估算！"));
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT CostOk_SE FROM SC_LINE_ALL WHERE id = 1")).isNull());
    ASSERT_TRUE(est.EstimateScLine(1).ok);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ScPrice FROM SC_LINE_Cost WHERE ScLid = 1")), 300);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice FROM SC_LINE_Cost WHERE ScLid = 1")), 20);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT MtrlPrice_SE FROM SC_LINE_Cost WHERE ScLid = 1")), 400);
    const CostEstimate::Result r = est.SubmitScLine(1);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Labour is 20 + 5 and subcontract price 300 + 7. The making cost is the own 1 + 1.5 plus the
    // issue's 3, so 5.5. PlanPrice is 100 pieces at the item's unit price of 4.
    const struct {
        const char* column;
        double expected;
    } cases[] = {{"ManPrice_SE", 25},  {"ScPrice_SE", 307},     {"PlanPrice", 400},   {"MtrlPrice_SE", 400},
                 {"Repairs_SE", 1.5},  {"Depreciation_SE", 2},  {"transport_SE", 2},  {"MakePrice_SE", 5.5}};
    // Own part: depreciation Q 10 on 100 pieces 1, repairs M 5 on 300 money 1.5; issued: 1 and 2.
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT %1 FROM SC_LINE_Cost WHERE ScLid = 1").arg(QLatin1String(k.column))),
                         k.expected)
            << k.column;
    // The receipt holds the whole accepted quantity of 100, so it takes the full 307 and 400.
    EXPECT_DOUBLE_EQ(cost(401, "ScPrice_SE"), 307);
    EXPECT_DOUBLE_EQ(cost(401, "MtrlPrice_SE"), 400);
    EXPECT_EQ(text(QStringLiteral("SELECT CostOk_SE FROM SC_LINE_ALL WHERE id = 1")), QStringLiteral("Y"));
}

TEST_F(SubcontractEstimate, ListsOnlyLinesWithAllIssuesCosted)
{
    CostEstimate est(*dm);
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime to(QDate(2024, 4, 1), QTime(0, 0));
    // The list's SQL is wrapped as a subquery, so the test depends on its ID column alone, and the
    // outer ordering makes the ids comparable as a list.
    const auto listed = [&](Kind kind, const QString& code, bool all) {
        const CostEstimate::ListSql l = CostEstimate::ListQuery(kind, from, to, code, all);
        QList<int> ids;
        db::Query q = c().query(QStringLiteral("SELECT ID FROM (%1) x ORDER BY ID").arg(l.sql), l.values);
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    };
    EXPECT_EQ(listed(Kind::Subcontract, QString(), false), QList<int>{1});
    // The estimate applies the same rule as the list, so a line with an uncosted issue is refused
    // even when its id is passed directly.
    EXPECT_EQ(est.EstimateScLine(2).message, msg("MSG_MaterialsOpen").arg(QStringLiteral("SC1 S-1")));
    poLine(5, 1, 10, 1);
    poLine(6, 2, 10, 1);
    EXPECT_EQ(listed(Kind::Purchase, QStringLiteral("V1"), false), QList<int>{5});
    // An underscore is a wildcard in SQL LIKE and would match V1 and V2. The empty result shows
    // that typed text is taken literally.
    EXPECT_EQ(listed(Kind::Purchase, QStringLiteral("_"), false), QList<int>{});
    // A submitted line leaves the normal list and comes back when the last argument asks for
    // submitted lines as well.
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET CostOk_SE = 'Y' WHERE id = 5"));
    EXPECT_EQ(listed(Kind::Purchase, QString(), false), QList<int>{6});
    EXPECT_EQ(listed(Kind::Purchase, QString(), true), (QList<int>{5, 6}));
    // The start is one day before the accept date of 20 February at 10:00, with the time of day
    // kept.
    EXPECT_EQ(est.DefaultStart(Kind::Purchase), QDateTime(QDate(2024, 2, 19), QTime(10, 0)));
}

// Adds work order 1 for 50 pumps with three operations, their process rates, completion reports,
// one costed issue and two receipts that share the 50 pieces as 20 and 30.
class WorkOrderEstimate : public Estimates {
protected:
    void SetUp() override
    {
        Estimates::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, QTY_ACCEPT, CUR_State, "
                                "Periods_Time) VALUES (1, 'WO1', 3, 'W-1', 50, '8', '2024-02-10 00:00:00')"));
        // Equipment 5: process A (labour T 30, depreciation Q 0.2, repairs F 10), B (fixed 40
        // of rent), C without labour rate.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, ManPrice_SE, ManPrice_Type, "
                                "Depreciation_SE, Depreciation_Type, Repairs_SE, Repairs_Type, RentCost_SE, RentCost_Type) "
                                "VALUES (1, 5, 'A', 30, 'T', 0.2, 'Q', 10, 'F', 0, 'F'), "
                                "(2, 5, 'B', 1, 'F', 0, 'F', 0, 'F', 40, 'F'), (3, 5, 'C', 0, 'T', 1, 'F', 0, 'F', 0, 'F')"));
        // An operation finds its rates by equipment and process code together, here equipment 5
        // with A, B or C.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, Equip_CODE, equipID) VALUES "
                                "(11, 1, 'A', 'EQ5', 5), (12, 1, 'B', 'EQ5', 5), (13, 1, 'C', 'EQ5', 5)"));
        // Completion records: A in two reports (1 h + 1.5 h, 200 + 300), B one; C none yet.
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, ActFinishQty, ActUsedHour) VALUES "
                                "(1, 11, 200, 1), (2, 11, 300, 1.5), (3, 12, 50, 1)"));
        // One issue line, costed, and the receipt of 50.
        stockDoc(50, "O", "WIP", {{501, 1, 10, 0}});
        // Unless this issue is flagged as costed, the order is neither listed nor ready to be
        // submitted.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET CostOk_SE = 'Y' WHERE id = 501"));
        c().exec(QStringLiteral("INSERT INTO Trans_Lines_Cost (TransLid, MtrlPrice_SE, ManPrice_SE, MakePrice_SE, "
                                "Depreciation_SE, GasCost_SE) VALUES (501, 600, 4, 7, 3, 4)"));
        stockDoc(60, "I", "WIP", {{601, 1, 20, 0}, {602, 1, 30, 0}});
    }
};

// For process rates, T is an amount per hour worked, Q an amount per finished piece, without the
// division by a thousand used for vendors, and F a fixed amount per operation.
TEST_F(WorkOrderEstimate, OperationsFromProcessRatesAndCompletions)
{
    CostEstimate est(*dm);
    ASSERT_TRUE(est.EstimateWorkOrder(1).ok);
    // Operation A adds up its reports first: 2.5 hours * 30 = 75 and 500 pieces * 0.2 = 100. The
    // fixed repairs of 10 count once, not once per report. The making cost is 100 + 10, again
    // without labour.
    const struct {
        int line;
        double man, dep, rep, rent, make;
    } cases[] = {{11, 75, 100, 10, 0, 110}, {12, 1, 0, 0, 40, 40}};
    for (const auto& k : cases) {
        db::Query q = c().query(QStringLiteral("SELECT ManPrice_SE, Depreciation_SE, Repairs_SE, RentCost_SE, MakePrice_SE, "
                                               "Wipid FROM WIP_LINES_Cost WHERE WipLid = ?"),
                                {k.line});
        ASSERT_TRUE(q.next()) << k.line;
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("ManPrice_SE")), k.man) << k.line;
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("Depreciation_SE")), k.dep) << k.line;
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("Repairs_SE")), k.rep) << k.line;
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("RentCost_SE")), k.rent) << k.line;
        EXPECT_DOUBLE_EQ(q.number(QStringLiteral("MakePrice_SE")), k.make) << k.line;
        EXPECT_EQ(q.integer(QStringLiteral("Wipid")), 1);
    }
    // The operation without completion record is not costed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_Cost")), 2);
    // Operation C has neither a completion record nor a cost row and does not hold up the
    // submission.
    const CostEstimate::Result r = est.SubmitWorkOrder(1);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    db::Query o = c().query(QStringLiteral("SELECT * FROM WIP_Main_Cost WHERE Wipid = 1"));
    ASSERT_TRUE(o.next());
    // The order's total is the operations' 110 + 40 plus the 7 of making cost that came with the
    // issued material.
    EXPECT_DOUBLE_EQ(o.number(QStringLiteral("MakePrice_SE")), 150 + 3 + 4);
    EXPECT_DOUBLE_EQ(o.number(QStringLiteral("ManPrice_SE")), 76 + 4);
    EXPECT_DOUBLE_EQ(o.number(QStringLiteral("MtrlPrice_SE")), 600);
    // Operation A's 100 plus the 3 of the issued material.
    EXPECT_DOUBLE_EQ(o.number(QStringLiteral("Depreciation_SE")), 103);
    EXPECT_DOUBLE_EQ(o.number(QStringLiteral("PlanPrice")), 450);
    // The order's cost is spread over the accepted 50: material 600 * 20 / 50 = 240, and making
    // cost 157 * 30 / 50 = 94.2 for the other receipt.
    EXPECT_DOUBLE_EQ(cost(601, "MtrlPrice_SE"), 240);
    EXPECT_DOUBLE_EQ(cost(602, "MakePrice_SE"), 157 * 30 / 50.0);
    EXPECT_EQ(text(QStringLiteral("SELECT CostOk FROM WIP_Main WHERE id = 1")), QStringLiteral("Y"));
}

TEST_F(WorkOrderEstimate, MissingProcessRateStopsAndSecondRunFillsTheRest)
{
    // This report gives operation C 5 pieces and 2 hours, so it now needs a rate. Its labour rate
    // of 0 counts as not set, although its depreciation rate is filled.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, ActFinishQty, ActUsedHour) VALUES (4, 13, 5, 2)"));
    CostEstimate est(*dm);
    const CostEstimate::Result r = est.EstimateWorkOrder(1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("设备： EQ5 的加工工艺 C 没有设置成本信息，请设置后再执行！"));
    EXPECT_EQ(r.rateCode, QStringLiteral("EQ5"));
    // The two operations estimated before the failure keep their rows, unlike a refused
    // submission, which leaves nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_Cost")), 2);
    // Submitting with an operation unestimated is refused.
    EXPECT_EQ(est.SubmitWorkOrder(1).message, QStringLiteral("请先进行费用估算！"));
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT CostOk FROM WIP_Main WHERE id = 1")).isNull());
    // Once the rate is set, a second estimate fills only the missing operation.
    c().exec(QStringLiteral("UPDATE WIP_LINES_Cost SET ManPrice_SE = 70 WHERE WipLid = 11"));
    // The new rate gives 2 hours * 3 = 6 for operation C. The 70 on operation A, where the rate
    // would give 75, shows that existing rows are passed over.
    c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET ManPrice_SE = 3 WHERE id = 3"));
    ASSERT_TRUE(est.EstimateWorkOrder(1).ok);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM WIP_LINES_Cost WHERE WipLid = 11")), 70);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ManPrice_SE FROM WIP_LINES_Cost WHERE WipLid = 13")), 6);
}

TEST_F(WorkOrderEstimate, ListedOnlyWithAllIssuesCosted)
{
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime to(QDate(2024, 4, 1), QTime(0, 0));
    const auto listed = [&](const QString& code) {
        const CostEstimate::ListSql l = CostEstimate::ListQuery(Kind::WorkOrder, from, to, code, false);
        return count(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(l.sql), l.values);
    };
    // The code filter works on the start of the item code, here W-1; the order's own code WO1 does
    // not match it.
    EXPECT_EQ(listed(QStringLiteral("W-")), 1);
    EXPECT_EQ(listed(QStringLiteral("P-")), 0);
    // A further issue without the costed flag is enough to take the order off the list.
    stockDoc(51, "O", "WIP", {{511, 1, 1, 0}});
    EXPECT_EQ(listed(QString()), 0);
    EXPECT_FALSE(CostEstimate(*dm).SubmitWorkOrder(1).ok);
    // Work orders start 30 days before their period time, 10 February back to 11 January, where
    // purchase lines go back one day.
    EXPECT_EQ(CostEstimate(*dm).DefaultStart(Kind::WorkOrder), QDateTime(QDate(2024, 1, 11), QTime(0, 0)));
}

} // namespace
