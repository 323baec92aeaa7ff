// Subcontract orders from the run's suggestions on both databases: one order per vendor with
// lines numbered on, prices from the quota-and-price rows, the department and counter of the
// flow's first state, lines per sales-order need, the messages, and all or nothing.
#include "ScFixture.h"
#include "purchasing/subcontract/ScFromPlan.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

// Converts planted suggestions straight through ScFromPlan, without a form, and compares the
// resulting orders, counters and messages with tables of cases. SetUp stores the vendors, items
// and prices that all tests share, while each test adds its own suggestions to run 2. Tests that
// loop over cases call clear() first, because orders left from one case would be extended by the
// next. Orders are compared as vendor:line=quantity@sales line, where 0 means no sales line.
class ScFromPlanTest : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        if (IsSkipped())
            return;
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"), 0, {}, QStringLiteral("SC"));
        item(2, QStringLiteral("A-2"), 0, {}, QStringLiteral("SC"));
        item(3, QStringLiteral("B-1"), 0, {}, QStringLiteral("SC"));
        flowVendor(5, QStringLiteral("VA"));
        flowVendor(6, QStringLiteral("VB"));
        // A-1 has a price row for both vendors, at 10 and at 9, so the price depends on the
        // vendor. VB has none for A-2, which the case "no price row" relies on.
        quota(1, 5, 1, QStringLiteral("A-1"), 10, 11.3);
        quota(2, 5, 2, QStringLiteral("A-2"), 4, 4.52);
        quota(3, 6, 3, QStringLiteral("B-1"), 2, 2.26);
        quota(4, 6, 1, QStringLiteral("A-1"), 9, 10.17);
    }
    // Makes a new converter for each call, so a second conversion in one test can learn of the
    // first from the database only.
    ScFromPlan::Result convert(int run = 2)
    {
        ScFromPlan conv(*dm);
        return conv.Convert(c(), run);
    }
    // Removes orders and suggestions but leaves vendors, prices, needs and work counters, so a
    // test that changes those between cases must reset them itself. Table names cannot be bound as
    // parameters, hence the arg().
    void clear()
    {
        for (const char* t : {"SC_LINE_ALL", "SC_HEADERS_ALL", "SC_Requisition_ALL"})
            c().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    }
};

TEST_F(ScFromPlanTest, OrdersPerVendorAndMessages)
{
    struct Suggest { const char* vendor; int itemId; const char* itemCode; double qty; const char* taken; };
    struct Case {
        const char* name;
        std::vector<Suggest> lines;
        QStringList orders;
        QStringList said; // the codes named by messages
        int stillOpen;
        bool nothingOpen;
    };
    // In the first case the 9 is already taken ("Y") and is not ordered, so VA gets lines of 5 and
    // 7. VX has no vendor row: its suggestion stays open and is reported, while VA's 4 is ordered
    // all the same. A missing price, by contrast, does not hold the suggestion back.
    const Case cases[] = {
        {"two lines of VA, one of VB",
         {{"VA", 1, "A-1", 5, "N"}, {"VB", 3, "B-1", 6, "N"}, {"VA", 2, "A-2", 7, "N"}, {"VA", 2, "A-2", 9, "Y"}},
         {"VA:1=5@0,2=7@0", "VB:1=6@0"}, {}, 0, false},
        {"every suggestion converted", {{"VA", 1, "A-1", 5, "Y"}, {"VB", 3, "B-1", 6, "Y"}}, {}, {}, 0, true},
        {"vendor without row", {{"VX", 1, "A-1", 5, "N"}, {"VA", 1, "A-1", 4, "N"}}, {"VA:1=4@0"}, {"VX"}, 1, false},
        {"no price row", {{"VB", 2, "A-2", 3, "N"}}, {"VB:1=3@0"}, {"A-2"}, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Clearing before a case, not after it, keeps the last case's line for the price check
        // below the loop.
        clear();
        int id = 0;
        for (const Suggest& s : k.lines)
            suggestion(2, ++id, QString::fromLatin1(s.vendor), s.itemId, QString::fromLatin1(s.itemCode), s.qty,
                       QString::fromLatin1(s.taken));
        const ScFromPlan::Result r = convert();
        EXPECT_EQ(orders(), k.orders);
        EXPECT_EQ(r.nothingOpen, k.nothingOpen);
        EXPECT_EQ(open(2), k.stillOpen);
        // The two lists are joined; no case here fills both, so their order does not matter.
        EXPECT_EQ(r.unknownVendors + r.itemsWithoutPrice, k.said);
        const QStringList said = ScFromPlan(*dm).Messages(r);
        // The closing message comes last, after any that name a vendor or an item.
        EXPECT_EQ(said.last(), dm->GetMsg(QStringLiteral("frmSC_PR"), k.nothingOpen ? QStringLiteral("MSG01") : QStringLiteral("MSG04")));
        // Exactly one message may contain the code, so a repeated warning fails as well as a
        // missing one.
        for (const QString& code : k.said)
            EXPECT_TRUE(said.filter(code).size() == 1) << code.toStdString();
    }
    // The last case: the item without a price row is ordered at 0.
    EXPECT_EQ(cells(QStringLiteral("SELECT UNIT_PRICE, UNIT_PRICE_TAX, COMMITED_AMOUNT FROM SC_LINE_ALL")),
              QStringList{QStringLiteral("0/0/0")});
}

TEST_F(ScFromPlanTest, LineCopiesSuggestionItemAndPrice)
{
    // 5 lies within 0..10 and is therefore copied to the line as its receiving tolerance.
    dm->GlobalParams().SetSys711050(5);
    suggestion(2, 1, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 5, QStringLiteral("N"), 77);
    const ScFromPlan::Result r = convert();
    EXPECT_EQ(r.orders, 1);
    // The amount is the quantity times the price without tax: 5 × 10 = 50. The three fives after
    // it are the quantity, MrpAffirmQty and the tolerance, and 77 is the sales line given with the
    // suggestion, stored both as a number and as text.
    EXPECT_EQ(cells(QStringLiteral("SELECT h.STATUS_CODE, h.MRP_ID, h.VENDOR_ID, h.VENDOR_NAME, h.EditDept, h.CREATED_BY, "
                                   "l.ITEM_CODE, l.UNIT_CODE, l.MRP_PLAN_CODE, l.PR_CODE, l.UNIT_PRICE, l.UNIT_PRICE_TAX, "
                                   "l.COMMITED_AMOUNT, l.QUANTITY, l.MrpAffirmQty, l.QTY_RCV_TOLERANCE, l.SOURCE_LINE_id, "
                                   "l.SOLine_IDStr, l.CUR_STATE FROM SC_HEADERS_ALL h JOIN SC_LINE_ALL l ON l.HEADER_ID = h.id")),
              QStringList{QStringLiteral("PREPARE/2/5/供应商VA/INP/%1/A-1/PCS/SC1/SC1/10/11.3/50/5/5/5/77/77/NEW")
                              .arg(dm->GlobalParams().GetUserID())});
    // Only the prefix of the order code is checked here.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT PO_CODE FROM SC_HEADERS_ALL")).toString().startsWith(QStringLiteral("SCM")));

    // A tolerance outside 0..10 is not copied; the vendor's open order takes the new line after
    // its own.
    dm->GlobalParams().SetSys711050(20);
    // Suggestion 1 is already converted, so the second conversion finds just this one.
    suggestion(2, 2, QStringLiteral("VA"), 2, QStringLiteral("A-2"), 3);
    EXPECT_EQ(convert().ordersExtended, 1);
    EXPECT_EQ(orders(), QStringList{QStringLiteral("VA:1=5@77,2=3@0")});
    // The result is one row with an empty cell, not an empty list: the line exists and has no
    // tolerance.
    EXPECT_EQ(cells(QStringLiteral("SELECT QTY_RCV_TOLERANCE FROM SC_LINE_ALL WHERE LINE_NUM = 2")), QStringList{QString()});
}

TEST_F(ScFromPlanTest, FirstStateOfFlowChoosesDepartmentAndCounter)
{
    struct Case {
        const char* flow;
        const char* dept;
        const char* code;
    };
    // Only the first letter of the flow differs in effect: A gives INP, B gives AUD and D gives
    // CNF. The order's status is PREPARE in all three.
    const Case cases[] = {{"ABD", "INP", "SCPrepare"}, {"BD", "AUD", "SCApprove"}, {"D", "CNF", "SCFirm"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flow);
        clear();
        dm->GlobalParams().SetSys402001Text(QString::fromLatin1(k.flow));
        suggestion(2, 1, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 5);
        convert();
        EXPECT_EQ(cells(QStringLiteral("SELECT STATUS_CODE, EditDept FROM SC_HEADERS_ALL")),
                  QStringList{QStringLiteral("PREPARE/") + QString::fromLatin1(k.dept)});
        // Counters are not cleared between cases, but each case has its own code and department,
        // so 1 is expected every time.
        EXPECT_EQ(deptWorkNum(QString::fromLatin1(k.code), QString::fromLatin1(k.dept)), 1);
    }
}

TEST_F(ScFromPlanTest, PerSalesOrderLineOrdersEachNeedOnce)
{
    // With this switch on, the quantities come from the sales-order needs and not from the
    // suggestion.
    dm->GlobalParams().SetSys201040(true);
    struct Suggest { const char* vendor; int itemId; const char* itemCode; double qty; };
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> needs; // sales line, plan quantity of item 1
        std::vector<Suggest> lines;
        QStringList orders;
    };
    // A suggestion of 100 against needs of 60 and 70 orders 130, since a need is not split;
    // against 30 and 20 it orders just 50. Without needs there is no order at all. With two
    // vendors, VA's 30 is met by need 101, so VB gets the remaining need of 20 although 40 was
    // suggested.
    const Case cases[] = {
        {"needs above the suggestion", {{101, 60}, {102, 70}}, {{"VA", 1, "A-1", 100}}, {"VA:1=60@101,2=70@102"}},
        {"needs below the suggestion", {{101, 30}, {102, 20}}, {{"VA", 1, "A-1", 100}}, {"VA:1=30@101,2=20@102"}},
        {"item without needs", {}, {{"VA", 2, "A-2", 10}}, {}},
        {"two vendors of one item", {{101, 30}, {102, 20}}, {{"VA", 1, "A-1", 30}, {"VB", 1, "A-1", 40}},
         {"VA:1=30@101", "VB:1=20@102"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        // clear() does not touch the needs, which live in these two tables; those of the case
        // before would otherwise be counted again.
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines_SubItemAll"));
        c().exec(QStringLiteral("DELETE FROM INV_ITEMS_DEMAND"));
        for (const auto& [line, qty] : k.needs)
            need(line, 1, qty);
        int id = 0;
        for (const Suggest& s : k.lines)
            suggestion(2, ++id, QString::fromLatin1(s.vendor), s.itemId, QString::fromLatin1(s.itemCode), s.qty);
        convert();
        EXPECT_EQ(orders(), k.orders);
        EXPECT_EQ(open(2), 0); // every suggestion converted, with lines or without
    }
}

TEST_F(ScFromPlanTest, FailureLeavesSuggestionsAndOrdersUnchanged)
{
    // Two vendors mean two orders, so a conversion that kept part of its work would show.
    suggestion(2, 1, QStringLiteral("VA"), 1, QStringLiteral("A-1"), 5);
    suggestion(2, 2, QStringLiteral("VB"), 3, QStringLiteral("B-1"), 5);
    // The orders find no code rule once the suggestions are claimed.
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 4020"));
    EXPECT_ANY_THROW(convert());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SC_LINE_ALL")), 0);
    // Both suggestions had been claimed before the failure, so being open again shows that the
    // claim was undone with the rest.
    EXPECT_EQ(open(2), 2);
    // The overall and the department counter are added so that one check covers both.
    EXPECT_EQ(workNum(QStringLiteral("SCPrepare")) + deptWorkNum(QStringLiteral("SCPrepare"), QStringLiteral("INP")), 0);
}

} // namespace
