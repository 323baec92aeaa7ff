// Costing: the rate formula, allocation of period overheads by money share with its save
// checks and run lock, and the month-end roll-up over a three-level month (both databases).
#include "FinanceFixture.h"
#include "finance/costs/CostAllocation.h"
#include "finance/costs/CostRate.h"
#include "finance/costs/CostRates.h"
#include "finance/costs/CostRollUp.h"
#include "finance/costs/CostRunLock.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Query.h"

using namespace tarn;
using finance::CostAllocation;

namespace {

// A vendor's amount depends on the type letter. Q takes the quantity, 2000 x 5 / 1000 = 10, and M
// takes the money, 30000 x 5 / 1000 = 150. F returns the rate itself, and an empty type counts as
// M. Each row also fills the input its type must ignore, so picking the wrong one shows.
TEST(CostRateAmount, VendorAndProcessTypes)
{
    const struct {
        const char* type;
        double money, quantity, rate, expected;
    } vendor[] = {{"Q", 0, 2000, 5, 10}, {"M", 30000, 7, 5, 150}, {"F", 30000, 2000, 5, 5}, {"", 30000, 2000, 5, 150}};
    for (const auto& v : vendor)
        EXPECT_DOUBLE_EQ(finance::CostRate::Amount(QString::fromLatin1(v.type), v.money, v.quantity, v.rate), v.expected)
            << v.type;
    // Operation rates carry no division by a thousand: Q gives 500 x 0.2 = 100.
    EXPECT_DOUBLE_EQ(finance::CostRate::OperationAmount(QStringLiteral("Q"), 9, 500, 0.2), 100);
    // T multiplies the first number by the rate, 2.5 x 30 = 75, and leaves the 500 alone.
    EXPECT_DOUBLE_EQ(finance::CostRate::OperationAmount(QStringLiteral("T"), 2.5, 500, 30), 75);
    EXPECT_DOUBLE_EQ(finance::CostRate::OperationAmount(QStringLiteral("F"), 2.5, 500, 30), 30);
    // A null type falls back to T, whereas the vendor formula falls back to M.
    EXPECT_DOUBLE_EQ(finance::CostRate::OperationAmount(QString(), 2.5, 500, 30), 75);
}

// Seeds one month whose documents stand in the ratio 1 to 3, so the split of an overhead of 1,000
// can be worked out by hand. The tests below rely on these figures, and a changed price or
// quantity here shifts their expected amounts.
class CostShare : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // February 2024: work orders of money 5,000 and 15,000, subcontract lines of 2,000 and
        // 6,000, a purchase line of 1,000; one order of each outside the month.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, ManPrice, MakePrice, QTY_ACCEPT, DATE_ACTUAL_START, DATE_ACTUAL_END) "
                                "VALUES (1, 30, 20, 100, '2024-02-02 08:00:00', '2024-02-20 08:00:00'), "
                                "(2, 100, 50, 100, '2024-02-03 08:00:00', NULL), "
                                "(3, 100, 50, 100, '2024-01-03 08:00:00', NULL)"));
        // These lines serve the operation basis: 10 x (3 + 1) = 40 and 30 x (3 + 1) = 120,
        // together 160. The third line ended in March and must stay out, although its own order
        // began in January.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, QTY_CHECK_PASSED, TECH_UNIT_PRICE, TECH_MAKE_PRICE, "
                                "DATE_ACTUAL_END) VALUES (1, 1, 10, 3, 1, '2024-02-10 08:00:00'), "
                                "(2, 2, 30, 3, 1, '2024-02-11 08:00:00'), (3, 3, 5, 1, 1, '2024-03-11 08:00:00')"));
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, UNIT_PRICE, QTY_ACCEPT, DATE_ACTUAL_START, "
                                "ACT_ACCEPT_DATE) VALUES (1, 1, 20, 100, '2024-02-05 08:00:00', '2024-02-25 08:00:00'), "
                                "(2, 1, 60, 100, '2024-02-06 08:00:00', NULL), (3, 2, 1, 1, '2024-01-06 08:00:00', NULL)"));
        // The unit factor is part of the money: 10 x 50 x 2 = 1,000. Without it the base would
        // come out as 500.
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, UNIT_PRICE, QTY_ACCEPT, VenUnitChgeRate, "
                                "ACT_ACCEPT_DATE) VALUES (1, 1, 10, 50, 2, '2024-02-07 08:00:00')"));
    }
    // Builds a February row of 1,000 that passes the save checks when its arguments do. Money and
    // percentages stay text, as typed, because the checks have to judge unreadable input too.
    static CostAllocation::NewRow Row(const char* type, bool wip, const char* wipPct, bool sc, const char* scPct,
                                      bool po = false, const char* poPct = "0")
    {
        CostAllocation::NewRow r;
        r.money = QStringLiteral("1000");
        r.shareType = QString::fromLatin1(type);
        r.begin = CostAllocation::MonthStart(QDate(2024, 2, 1));
        r.end = CostAllocation::MonthEnd(QDate(2024, 2, 1));
        r.wip = wip, r.sc = sc, r.po = po;
        r.wipPercent = QString::fromLatin1(wipPct), r.scPercent = QString::fromLatin1(scPct);
        r.poPercent = QString::fromLatin1(poPct);
        return r;
    }
    // The column name is spliced into the statement, since a placeholder can bind a value but not
    // a name. Only the id is bound.
    double wipValue(int id, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM WIP_Main WHERE id = ?").arg(QLatin1String(column)), {id});
    }
};

// The default period is a whole month, here a leap February ending on the 29th. Only the date of
// the end is compared, so the test doesn't depend on how late in the day the period closes.
TEST_F(CostShare, BasesAndDefaultPeriod)
{
    CostAllocation alloc(*dm);
    QDateTime b, e;
    alloc.DefaultPeriod(b, e);
    EXPECT_EQ(b, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(e.date(), QDate(2024, 2, 29));
    // This setting picks the work order basis. When on, the orders' own money counts, 5,000 +
    // 15,000. When off, the base is the operation lines' 160. The test sets it both ways because
    // the two figures come from different tables.
    dm->GlobalParams().SetSys302045(true);
    const CostAllocation::Bases orders = alloc.AllBases(b, e);
    EXPECT_DOUBLE_EQ(orders.workOrders, 20000);
    EXPECT_DOUBLE_EQ(orders.subcontract, 8000);
    EXPECT_DOUBLE_EQ(orders.purchase, 1000);
    dm->GlobalParams().SetSys302045(false);
    EXPECT_DOUBLE_EQ(alloc.Base(CostAllocation::Target::WorkOrders, b, e), 160);
}

TEST_F(CostShare, AllocatesByMoneyShareOnce)
{
    dm->GlobalParams().SetSys302045(true);
    CostAllocation alloc(*dm);
    const int id = alloc.Store(Row("1", true, "60", true, "40"));
    // Storing a row only records it. HaveSet stays N until the allocation has run, and that flag
    // is what later decides whether the row may be allocated or cancelled.
    EXPECT_EQ(text(QStringLiteral("SELECT HaveSet FROM CostShareList WHERE id = ?"), {id}), QStringLiteral("N"));
    ASSERT_TRUE(alloc.AllocateRow(id));
    EXPECT_NEAR(wipValue(1, "Depreciation"), 150, 1e-9);
    EXPECT_NEAR(wipValue(2, "Depreciation"), 450, 1e-9);
    // The flag marks a document whose cost has changed. The month-end roll-up starts from it, so
    // an allocation that forgot to set it would never reach the stock costs.
    EXPECT_EQ(text(QStringLiteral("SELECT NewCostIn FROM WIP_Main WHERE id = 1")), QStringLiteral("Y"));
    // Order 3 started in January, so it gets NULL rather than a zero.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT Depreciation FROM WIP_Main WHERE id = 3")).isNull());
    EXPECT_NEAR(number(QStringLiteral("SELECT Depreciation FROM SC_LINE_ALL WHERE id = 1")), 100, 1e-9);
    EXPECT_EQ(text(QStringLiteral("SELECT NewCostIn FROM SC_LINE_ALL WHERE id = 2")), QStringLiteral("Y"));
    // Purchase lines were not ticked on this row, so they receive nothing, even though the month
    // has a purchase base of 1,000.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT Depreciation FROM PO_LINE_ALL WHERE id = 1")).isNull());
    // Once allocated, a row is neither allocated again nor cancelled.
    EXPECT_FALSE(alloc.AllocateRow(id));
    EXPECT_EQ(alloc.AllocateAll().allocated, 0);
    // The amount is still 150, which shows that the two refused attempts did not add a second
    // share on top.
    EXPECT_NEAR(wipValue(1, "Depreciation"), 150, 1e-9);
    EXPECT_EQ(alloc.Remove(id), CostAllocation::Cancel::Allocated);
    EXPECT_EQ(alloc.Remove(id + 100), CostAllocation::Cancel::NotFound);
    // A row that is stored but not yet allocated can still be deleted, and the count below then
    // finds only the allocated one.
    const int open = alloc.Store(Row("2", true, "100", false, "0"));
    EXPECT_EQ(alloc.Remove(open), CostAllocation::Cancel::Deleted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CostShareList")), 1);
}

// The maker of an overhead amount is named whole: the column is as wide as the login name (50).
TEST_F(CostShare, AFullLoginNameIsStoredWhole)
{
    // 49 equal characters and a different last one make exactly 50. Losing even the final
    // character would therefore show in the comparison.
    const QString name = QString(49, u'张') + QStringLiteral("三");
    // The width is read from the database itself, so the test fails on a narrower column before
    // the stored name is looked at.
    const auto fact = c().columnFacts().column(QStringLiteral("CostShareList"), QStringLiteral("created_by_Name"));
    ASSERT_TRUE(fact.has_value());
    EXPECT_EQ(fact->maxLength, 50);
    dm->GlobalParams().SetUserName(name);
    const int id = CostAllocation(*dm).Store(Row("1", true, "100", false, "0"));
    EXPECT_EQ(text(QStringLiteral("SELECT created_by_Name FROM CostShareList WHERE id = ?"), {id}), name);
}

// Labour is type A, and where it lands depends on the same setting as the base. On the operation
// basis 1,000 is split 40 to 120, so the lines get 250 and 750. On the order basis ManPrice_Align
// of order 1 gets 1,000 x 5,000 / 20,000 = 250.
TEST_F(CostShare, LabourFollowsTheWorkOrderBasis)
{
    CostAllocation alloc(*dm);
    // Operation basis: the operation lines get labour, their orders the flag.
    ASSERT_TRUE(alloc.AllocateRow(alloc.Store(Row("A", true, "100", false, "0"))));
    EXPECT_NEAR(number(QStringLiteral("SELECT ManPrice FROM WIP_LINES WHERE ID = 1")), 250, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("SELECT ManPrice FROM WIP_LINES WHERE ID = 2")), 750, 1e-9);
    // On the operation basis the order's own labour column must stay NULL, or the same money would
    // be held in two places.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ManPrice_Align FROM WIP_Main WHERE id = 1")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE NewCostIn = 'Y'")), 2);
    dm->GlobalParams().SetSys302045(true);
    ASSERT_TRUE(alloc.AllocateRow(alloc.Store(Row("A", true, "100", false, "0"))));
    EXPECT_NEAR(wipValue(1, "ManPrice_Align"), 250, 1e-9);
    // The second run worked on the order basis, so the line still holds the 250 of the first run.
    EXPECT_NEAR(number(QStringLiteral("SELECT ManPrice FROM WIP_LINES WHERE ID = 1")), 250, 1e-9);
}

// Covers two ways an allocation can move no money: a base of zero, which still completes the row,
// and a row that fails, which must stay open. The next two blocks differ in what HaveSet says
// afterwards.
TEST_F(CostShare, FallenBaseAndFailedRowChangeNothing)
{
    dm->GlobalParams().SetSys302045(true);
    CostAllocation alloc(*dm);
    // A month without documents: the row is allocated and nothing moves.
    CostAllocation::NewRow empty = Row("3", true, "100", false, "0");
    empty.begin = CostAllocation::MonthStart(QDate(2025, 6, 1));
    empty.end = CostAllocation::MonthEnd(QDate(2025, 6, 1));
    const int id = alloc.Store(empty);
    ASSERT_TRUE(alloc.AllocateRow(id));
    EXPECT_EQ(text(QStringLiteral("SELECT HaveSet FROM CostShareList WHERE id = ?"), {id}), QStringLiteral("Y"));
    // With no documents in June 2025 the share would be a division by zero. Neither the Premiums
    // column of type 3 nor any flag may be written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE Premiums IS NOT NULL OR NewCostIn = 'Y'")), 0);
    // A row that cannot be allocated stops the run and stays unallocated; rows before it are done.
    const int good = alloc.Store(Row("4", true, "100", false, "0"));
    // Written straight into the table, with a type of Z and no period. Its id of 900 lies above
    // that of the good row, so the good one has its turn first.
    c().exec(QStringLiteral("INSERT INTO CostShareList (id, ShareType, Money, ndWIP, WipPercent, HaveSet) "
                            "VALUES (900, 'Z', 10, 'Y', 100, 'N')"));
    // A failed run reports both facts at once: how many rows were completed and why it stopped.
    // The caller needs both, because the finished rows are kept.
    const CostAllocation::RunResult run = alloc.AllocateAll();
    EXPECT_EQ(run.allocated, 1);
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_EQ(text(QStringLiteral("SELECT HaveSet FROM CostShareList WHERE id = ?"), {good}), QStringLiteral("Y"));
    EXPECT_EQ(text(QStringLiteral("SELECT HaveSet FROM CostShareList WHERE id = 900")), QStringLiteral("N"));
    // Type 4 goes to BusinessCost: 1,000 x 5,000 / 20,000 = 250, kept despite the later failure.
    EXPECT_NEAR(wipValue(1, "BusinessCost"), 250, 1e-9);
}

// Check returns the message key of the first rule broken, or an empty text when the row may be
// saved. Several cases break two rules on purpose, so the expected key also pins the order of the
// checks.
TEST_F(CostShare, SaveChecksInOrder)
{
    // The purchase base is zero here. The case of three short percentages also lacks that base,
    // yet must report the sum, which proves that percentages are judged before bases.
    const CostAllocation::Bases bases{20000, 8000, 0};
    const CostAllocation::Bases noWip{0, 8000, 1000};
    // The row is taken by value, so each case changes one thing on its own copy of an otherwise
    // valid row.
    const auto with = [](CostAllocation::NewRow r, const std::function<void(CostAllocation::NewRow&)>& f) {
        f(r);
        return r;
    };
    // The total has a small tolerance below 100: 60 + 39.999995 passes, while 60 + 40.000001 is
    // out of range. A total of 90 gives a different message for one, two or three ticked targets.
    // A ticked target with a zero share needs no base, since no money goes there.
    const struct {
        const char* name;
        CostAllocation::NewRow row;
        CostAllocation::Bases bases;
        const char* key;
    } cases[] = {
        {"money text", with(Row("1", true, "100", false, "0"), [](auto& r) { r.money = QStringLiteral("x"); }), bases, "MSG_CostMoney"},
        {"money zero", with(Row("1", true, "100", false, "0"), [](auto& r) { r.money = QStringLiteral("0"); }), bases, "MSG_CostMoney"},
        {"no type", Row("", true, "100", false, "0"), bases, "MSG_CostType"},
        {"dates", with(Row("1", true, "100", false, "0"), [](auto& r) { std::swap(r.begin, r.end); }), bases, "MSG_CostDates"},
        {"percent text", Row("1", true, "abc", false, "0"), bases, "MSG_CostPercentSum3"},
        {"labour unticked", Row("A", true, "100", false, "10"), bases, "MSG_CostLabourOnly"},
        {"negative", Row("1", true, "100", false, "-1"), bases, "MSG_CostPercentRange"},
        {"over 100", Row("1", true, "60", true, "40.000001"), bases, "MSG_CostPercentRange"},
        {"within", Row("1", true, "60", true, "39.999995"), bases, ""},
        {"thirds", Row("1", true, "33.3", true, "33.3", true, "33.4"), {1, 1, 1}, ""},
        {"no target", Row("1", false, "100", false, "0"), bases, "MSG_CostNoTarget"},
        {"two short", Row("1", true, "50", true, "40"), bases, "MSG_CostPercentSum2"},
        {"one short", Row("1", true, "90", false, "0"), bases, "MSG_CostPercent1"},
        {"three short", Row("1", true, "50", true, "20", true, "20"), bases, "MSG_CostPercentSum3"},
        {"wip base", Row("1", true, "100", false, "0"), noWip, "MSG_CostWipBase"},
        {"purchase base", Row("1", false, "0", false, "0", true, "100"), bases, "MSG_CostPoBase"},
        {"zero share needs no base", Row("1", true, "0", true, "100"), noWip, ""},
    };
    // A null and an empty QString compare equal, so the blank key matches either form of a passed
    // check. The case name is printed because all cases share this one line.
    for (const auto& k : cases)
        EXPECT_EQ(CostAllocation::Check(k.row, k.bases), QString::fromLatin1(k.key)) << k.name;
}

// The lock is row 3302 of the state table: curState 1 means taken, strInfo names the holder and
// dateInfo says when. An hour-old lock still holds, and a refused run hands back the holder's
// name.
TEST_F(CostShare, RunLockRefusesSecondClient)
{
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1, strInfo = 'PC9', dateInfo = ? WHERE id = 3302"),
             {dm->SessionNow().addSecs(-3600)});
    CostAllocation alloc(*dm);
    const CostAllocation::RunResult refused = alloc.AllocateAll();
    EXPECT_FALSE(refused.locked);
    EXPECT_EQ(refused.holder, QStringLiteral("PC9"));
    // The roll-up respects the same lock as the allocation, so the two cannot run against each
    // other.
    EXPECT_FALSE(finance::CostRollUp(*dm, c()).Run().locked);
    // A lock left for a day has expired; a run frees it again.
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET dateInfo = ? WHERE id = 3302"), {dm->SessionNow().addDays(-2)});
    // The lock of two days ago is taken over. Ages are set relative to SessionNow, so the test
    // doesn't depend on the real clock.
    EXPECT_TRUE(alloc.AllocateAll().locked);
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3302")), 0);
}

// NULL, zero and negative factors each become 1, while the valid 2.5 stays: 3 x 1 + 2.5 = 5.5. The
// return value counts only the rows that were changed.
TEST_F(CostShare, RepairsUnitFactors)
{
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, VenUnitChgeRate) VALUES "
                            "(1, NULL), (2, 0), (3, -1), (4, 2.5)"));
    EXPECT_EQ(CostAllocation(*dm).RepairUnitFactors(), 3);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(VenUnitChgeRate) FROM inv_material_transactions_Detail")), 5.5);
}

// A month of three levels: component C (level 2) bought, issued to work order 2 making B
// (level 1), B issued to work order 3 making A (level 0); 4 of C returned from order 2 and
// issued to order 3.
class CostRollUpMonth : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        if (IsSkipped())
            return;
        // The low level code gives the costing order. C at level 2 has to be costed before B at
        // level 1, and B before A, because each product takes over the unit cost of what it
        // consumed.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, LOW_LEVEL_CODE) VALUES (100, 'A', 0), (200, 'B', 1), "
                                "(300, 'C', 2)"));
        // The only order document flagged at the start. Its depreciation of 20 over 100 pieces
        // gives 0.2 a piece, which should then travel through both work orders.
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QTY_ACCEPT, UNIT_PRICE, Ven_Unit_Qty, "
                                "Depreciation, NewCostIn) VALUES (1, 10, 300, 100, 5, 100, 20, 'Y')"));
        // Both orders start with N, and the tests still expect them to be costed. The roll-up
        // therefore has to reach them through the changed material and not through their own flag.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, INV_ITEM_ID, QTY_ACCEPT, ManPrice_Align, Repairs, NewCostIn) "
                                "VALUES (2, 200, 20, 60, 10, 'N'), (3, 100, 5, 25, 0, 'N')"));
        // The order of these calls fixes the ids, as each document and line takes the next number.
        // An issue names the receipt it drew from in intransLineID, and a receipt names its order
        // in SOURCE_LINE_ID.
        receiptC = line(doc("I", "PO"), 300, 100, {{"SOURCE_LINE_ID", 1}, {"Price_Of_Unit_INV_Notax", 5}});
        issueC = line(doc("O", "WIP", 2, 200), 300, 40, {{"intransLineID", receiptC}, {"Price_Of_Unit_INV_Notax", 5}});
        receiptB = line(doc("I", "WIP", 2), 200, 20, {{"SOURCE_LINE_ID", 2}});
        issueB = line(doc("O", "WIP", 3, 100), 200, 10, {{"intransLineID", receiptB}});
        const int back = doc("I", "WIBK");
        // The return is linked by WipOutDocID instead of a receipt line. The value 2 is the id of
        // the second document created above, the issue of C, so adding a document before it would
        // break the link.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET WipOutDocID = 2 WHERE ID = ?"), {back});
        // No price is given, so the 5 expected later must come from the roll-up.
        returnC = line(back, 300, 4, {{"NewCostIn", QStringLiteral("Y")}});
        reissueC = line(doc("O", "WIP", 3, 100), 300, 4, {{"intransLineID", returnC}});
        receiptA = line(doc("I", "WIP", 3), 100, 5, {{"SOURCE_LINE_ID", 3}});
    }
    int doc(const char* type, const char* kind, int sourceHeader = 0, int product = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "SOURCE_HEADER_ID, SC_INV_ITEM_ID) VALUES (?, ?, ?, ?, ?)"),
                 {++docs_, QString::fromLatin1(type), QString::fromLatin1(kind), sourceHeader, product});
        return docs_;
    }
    int line(int docId, int item, double qty, const std::initializer_list<std::pair<const char*, QVariant>>& more)
    {
        QStringList columns{QStringLiteral("id"), QStringLiteral("doc_ID"), QStringLiteral("ITEM_ID"),
                            QStringLiteral("Trans_QUANTITY"), QStringLiteral("VenUnitChgeRate")};
        // A unit factor of 1 keeps conversion out of the figures.
        QVariantList values{++lines_, docId, item, qty, 1};
        for (const auto& [column, value] : more)
            columns << QString::fromLatin1(column), values << value;
        // The number of placeholders follows the values: with two extra columns there are seven
        // values, so one question mark and six more. Columns and values are appended in pairs,
        // which keeps them aligned.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (%1) VALUES (?%2)")
                     .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(int(values.size()) - 1)),
                 values);
        return lines_;
    }
    double unit(int lineId, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?").arg(QLatin1String(column)),
                      {lineId});
    }
    // Every cost figure the roll-up writes, as text.
    QStringList snapshot()
    {
        // Both queries are ordered by id, so two snapshots can be compared item by item. They
        // include NewCostIn, which means a flag cleared by a run that was undone would show as
        // well.
        QStringList all;
        for (const QString& sql :
             {QStringLiteral("SELECT id, Price_Of_Unit_INV_Notax, ManPrice_Unit, MakePrice_Unit, Depreciation_Unit, "
                             "Repairs_Unit, NewCostIn FROM inv_material_transactions_Detail ORDER BY id"),
              QStringLiteral("SELECT id, MaterialPriceTatle, ManPriceTatle, MakePriceTatle, DepreciationTatle, NewCostIn "
                             "FROM WIP_Main ORDER BY id")}) {
            db::Query q = c().query(sql);
            while (q.next())
                for (int i = 0; i < 7 && q.value(i).isValid(); ++i)
                    all << q.value(i).toString();
        }
        return all;
    }
    // SetUp stores the line ids here so that the tests can name a movement by its role.
    int receiptC = 0, issueC = 0, receiptB = 0, issueB = 0, returnC = 0, reissueC = 0, receiptA = 0;

private:
    // Each test gets a fresh fixture object, so numbering starts again from 1.
    int docs_ = 0, lines_ = 0;
};

// The callback receives the step number and returns true to go on. A complete run ends with step
// 7.
TEST_F(CostRollUpMonth, UnitCostsLevelByLevel)
{
    QList<int> steps;
    const finance::CostRollUp::Result run = finance::CostRollUp(*dm, c()).Run([&](int step) {
        steps << step;
        return true;
    });
    // The unit costs below mean nothing after a failed run, so the test stops here and prints the
    // error.
    ASSERT_TRUE(run.ok()) << run.error.toStdString();
    EXPECT_EQ(steps.last(), 7);

    // C: its allocated depreciation per piece, on the receipt and on what consumed it.
    const double depC = 20.0 / 100;
    for (int id : {receiptC, issueC, returnC, reissueC})
        EXPECT_DOUBLE_EQ(unit(id, "Depreciation_Unit"), depC) << id;
    // The returned pieces take the price of 5 at which they had been issued.
    EXPECT_DOUBLE_EQ(unit(returnC, "Price_Of_Unit_INV_Notax"), 5);
    // B: 40 of C at 5 and depC, own labour 60 and repairs 10, over 20 pieces.
    const double matB = 40 * 5 / 20.0, manB = 60 / 20.0, depB = 40 * depC / 20, repB = 10 / 20.0;
    // B comes to 10 material, 3 labour, 0.4 depreciation and 0.5 repairs a piece. Its issue must
    // carry the same figures as its receipt, or A would be costed from stale values.
    // MakePrice_Unit holds depreciation and repairs together, 0.9.
    for (int id : {receiptB, issueB}) {
        EXPECT_DOUBLE_EQ(unit(id, "Price_Of_Unit_INV_Notax"), matB) << id;
        EXPECT_DOUBLE_EQ(unit(id, "ManPrice_Unit"), manB) << id;
        EXPECT_DOUBLE_EQ(unit(id, "Depreciation_Unit"), depB) << id;
        EXPECT_DOUBLE_EQ(unit(id, "MakePrice_Unit"), depB + repB) << id;
    }
    // A: 10 of B and the 4 returned C, own labour 25, over 5 pieces.
    EXPECT_DOUBLE_EQ(unit(receiptA, "Price_Of_Unit_INV_Notax"), (10 * matB + 4 * 5) / 5);
    // Labour adds up over the levels: 25 of its own and 10 x 3 brought in with B make 55, or 11 a
    // piece. Material works out at (100 + 20) / 5 = 24.
    EXPECT_DOUBLE_EQ(unit(receiptA, "ManPrice_Unit"), (25 + 10 * manB) / 5);
    EXPECT_DOUBLE_EQ(unit(receiptA, "Depreciation_Unit"), (10 * depB + 4 * depC) / 5);
    // The overheads of both inputs are carried along: (10 x 0.9 + 4 x 0.2) / 5 = 1.96, of which
    // 0.96 is depreciation.
    EXPECT_DOUBLE_EQ(unit(receiptA, "MakePrice_Unit"), (10 * (depB + repB) + 4 * depC) / 5);
    // A finished run clears the flags on work orders and purchase lines, and that is why the
    // second run below finds nothing to do.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE NewCostIn = 'Y'")), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT NewCostIn FROM PO_LINE_ALL WHERE id = 1")), QStringLiteral("N"));

    // Nothing newly flagged: a second run changes nothing.
    const QStringList before = snapshot();
    ASSERT_TRUE(finance::CostRollUp(*dm, c()).Run().ok());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CostRollUpMonth, FailureOrCancelLeavesNothing)
{
    const QStringList before = snapshot();
    // The callback refuses step 4, so the run stops after earlier steps have already worked. The
    // unchanged snapshot shows that their results were undone.
    EXPECT_TRUE(finance::CostRollUp(*dm, c()).Run([](int step) { return step < 4; }).cancelled);
    EXPECT_EQ(snapshot(), before);
    // A subcontract receipt whose order table cannot be read fails the run after the purchase
    // and work orders were costed: all of it is rolled back.
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QTY_ACCEPT, NewCostIn) VALUES (9, 9, 200, 1, 'Y')"));
    line(doc("I", "SC", 9), 200, 1, {{"SOURCE_LINE_ID", 9}});
    // Taken again because the new receipt is a row of its own, and before the rename, so it is the
    // state the failed run has to return to.
    const QStringList withReceipt = snapshot();
    c().exec(QStringLiteral("ALTER TABLE SC_LINE_ALL RENAME TO SC_LINE_ALL_gone"));
    const finance::CostRollUp::Result run = finance::CostRollUp(*dm, c()).Run();
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_EQ(snapshot(), withReceipt);
    // The purchase line is not part of the snapshot and is checked separately. Its flag must
    // survive, or the next run would skip this cost change.
    EXPECT_EQ(text(QStringLiteral("SELECT NewCostIn FROM PO_LINE_ALL WHERE id = 1")), QStringLiteral("Y"));
    // The run lock is released after a failure too, so nobody has to wait for it to expire.
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3302")), 0);
}

} // namespace

namespace {

class CostRateRows : public test::FinanceTest {};

TEST_F(CostRateRows, TemplateCopyAndProcessPaste)
{
    // The template's twenty values, each distinct.
    QStringList sets;
    int n = 0;
    const QStringList columns = finance::CostRates::VendorColumns();
    // The counter rises with every column, so no two amounts are equal and a copy that mixed up
    // columns would show. A number in the first column would be 1.5, and a type column after it
    // would get Q. Type letters repeat in a cycle of three.
    for (const QString& column : columns)
        sets << (column.endsWith(QLatin1String("_Type")) ? QStringLiteral("%1 = '%2'").arg(column, QLatin1String("FQM").mid(n++ % 3, 1))
                                                         : QStringLiteral("%1 = %2").arg(column).arg(++n * 1.5));
    // The template is the row with vendor id 0, which already exists and is only updated here.
    c().exec(QStringLiteral("UPDATE Vendor_Cost SET %1 WHERE Venid = 0").arg(sets.join(QStringLiteral(", "))));
    finance::CostRates rates(*dm);
    EXPECT_FALSE(rates.HasVendorRates(5));
    ASSERT_TRUE(rates.CopyTemplate(5));
    EXPECT_TRUE(rates.HasVendorRates(5));
    // A vendor that already has rates is refused, so a second copy cannot overwrite figures edited
    // in the meantime.
    EXPECT_FALSE(rates.CopyTemplate(5));
    for (const QString& column : columns)
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT %1 FROM Vendor_Cost WHERE Venid = 5").arg(column)).toString(),
                  c().scalar(QStringLiteral("SELECT %1 FROM Vendor_Cost WHERE Venid = 0").arg(column)).toString())
            << column.toStdString();

    // Process 1 has values that differ from those of process 2 in each column listed, so a column
    // left out of the paste would be noticed.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, ManPrice_SE, MakePrice_SE, Repairs_SE, "
                            "TechPrice_Type, ManPrice_Type, Repairs_Type) VALUES (1, 1, 'P1', 12, 3, 0.5, 'Q', 'F', 'T'), "
                            "(2, 1, 'P2', 0, 0, 0, 'T', 'T', 'T')"));
    // Reads exactly the columns that a paste covers, in the list's own order, so two rows can be
    // compared as a whole.
    const auto rowOf = [&](int id) {
        QStringList values;
        db::Query q = c().query(QStringLiteral("SELECT %1 FROM WIP_EQUIPMENT_Technics WHERE id = ?")
                                    .arg(finance::CostRates::ProcessColumns().join(QStringLiteral(", "))),
                                {id});
        q.next();
        for (int i = 0; i < finance::CostRates::ProcessColumns().size(); ++i)
            values << q.value(i).toString();
        return values;
    };
    const QStringList first = rowOf(1);
    // Pasting a row onto itself succeeds and must leave it as it was.
    ASSERT_TRUE(rates.PasteProcessRates(1, 1));
    EXPECT_EQ(rowOf(1), first);
    ASSERT_TRUE(rates.PasteProcessRates(1, 2));
    EXPECT_EQ(rowOf(2), first);
    // The code identifies the process and is not part of the rates, so it stays P2.
    EXPECT_EQ(text(QStringLiteral("SELECT CODE FROM WIP_EQUIPMENT_Technics WHERE id = 2")), QStringLiteral("P2"));
    // There is no process 9 to copy from, so the paste reports false.
    EXPECT_FALSE(rates.PasteProcessRates(9, 2));
}

} // namespace
