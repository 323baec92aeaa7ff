// The split of requirement lines among the quota vendors, in memory: sizing by usable level,
// minimum lot and pack size, the surplus of a minimum lot carried to the item's next lines,
// the 60-day balance, zero proportions and expired vendors.
#include "planning/purchase/PlanGeneration.h"
#include <gtest/gtest.h>

using namespace tarn::planning;

namespace {

// Feeds hand-built lines, quotas and history to SplitAmongVendors and checks the suggestions
// without a database. Line() and Quota() build the input, and Shown() turns the result into short
// strings that the tables can compare. Purchase and subcontract sizing each have a table of cases;
// the remaining tests cover what depends on history or on the prompts. Lines are worked in order
// and a lot's surplus passes to later lines, so the order of lines in a case is part of its
// meaning.
const QDateTime Now(QDate(2024, 5, 20), QTime(9, 0));

PlanLine Line(int id, double qty, int item = 1, bool enabled = true, bool open = true)
{
    return {id, item, QStringLiteral("I-%1").arg(item), QStringLiteral("物料"), qty, enabled, open};
}

PlanQuota Quota(const char* code, double share, double lot, double pack = 0, double usable = 100, int days = 30)
{
    PlanQuota q;
    // VA becomes vendor 1, VB vendor 2 and so on, so a code needs a capital letter as its second
    // character.
    q.vendorId = code[1] - 'A' + 1;
    q.vendorCode = QString::fromLatin1(code);
    q.proportion = share;
    q.lot = lot;
    q.pack = pack;
    q.usable = usable;
    // Zero days leaves the end date null, which the split treats like an expired vendor; a
    // negative number gives a date in the past.
    q.endDate = days == 0 ? QDateTime() : Now.addDays(days);
    return q;
}

// "vendor:ALLOT_QTY/MRP_POR_ALLot" of each suggestion, in order.
QStringList Shown(const PlanResult& r)
{
    QStringList out;
    for (const PlanSuggestion& s : r.suggestions)
        out << QStringLiteral("%1:%2/%3").arg(s.quota.vendorCode).arg(s.allotQty).arg(s.share);
    return out;
}

struct SplitCase {
    const char* name;
    std::vector<PlanLine> lines;
    std::vector<PlanQuota> quotas;
    QStringList expected;
    // A line met from an earlier lot's surplus is listed here although it has no suggestion of its
    // own.
    std::vector<int> taken;
};

TEST(PlanSplit, TableOfCases)
{
    const SplitCase cases[] = {
        {"one vendor, pack 25", {Line(1, 100)}, {Quota("VA", 100, 30, 25)}, {"VA:100/100"}, {1}},
        {"one vendor, pack 30", {Line(1, 100)}, {Quota("VA", 100, 30, 30)}, {"VA:120/100"}, {1}},
        {"60/40", {Line(1, 100)}, {Quota("VA", 60, 30, 25), Quota("VB", 40, 30, 25)}, {"VA:75/60", "VB:50/40"}, {1}},
        {"usable 95", {Line(1, 100)}, {Quota("VA", 100, 1, 0, 95)}, {"VA:106/100"}, {1}},
        {"usable out of range counts 100", {Line(1, 100)}, {Quota("VA", 100, 1, 0, 120)}, {"VA:100/100"}, {1}},
        {"minimum lot carried", {Line(1, 20), Line(2, 25), Line(3, 10)}, {Quota("VA", 100, 50)},
         {"VA:50/50", "VA:50/50"}, {1, 2, 3}},
        {"surplus stays with its item", {Line(1, 20, 1), Line(2, 25, 2)}, {Quota("VA", 100, 50)}, {"VA:50/50", "VA:50/50"},
         {1, 2}},
        {"unselected and taken lines passed over", {Line(1, 10, 1, false), Line(2, 10, 1, true, false)},
         {Quota("VA", 100, 1)}, {}, {}},
        {"share below lot takes the lot", {Line(1, 100)}, {Quota("VA", 20, 30), Quota("VB", 80, 1)},
         {"VA:30/30", "VB:80/80"}, {1}},
    };
    for (const SplitCase& k : cases) {
        SCOPED_TRACE(k.name);
        PlanInput in;
        in.sessionNow = Now;
        in.lines = k.lines;
        // Every item in a case gets the same quotas, so the case with two items differs from the
        // carried one just in the item, and each item orders its own lot.
        for (const PlanLine& l : k.lines)
            if (k.quotas.size())
                in.quotas[l.itemId] = k.quotas;
        const PlanResult r = SplitAmongVendors(in);
        EXPECT_EQ(Shown(r), k.expected);
        EXPECT_EQ(r.taken, k.taken);
        EXPECT_FALSE(r.aborted);
    }
}

// Subcontracting sizes by the minimum lot alone: no usable level, pack or rounding; the
// surplus of a lot is carried like the purchase plan's.
TEST(PlanSplit, SubcontractSizingTable)
{
    const SplitCase cases[] = {
        {"lot 30, pack 25, usable 90", {Line(1, 100)}, {Quota("VA", 100, 30, 25, 90)}, {"VA:100/100"}, {1}},
        {"70/30 of 10", {Line(1, 10)}, {Quota("VA", 70, 0), Quota("VB", 30, 0)}, {"VA:7/7", "VB:3/3"}, {1}},
        {"three of 33.3 %", {Line(1, 10)}, {Quota("VA", 33.3, 0), Quota("VB", 33.3, 0), Quota("VC", 33.3, 0)},
         {"VA:3.33/3.33", "VB:3.33/3.33", "VC:3.33/3.33"}, {1}},
        {"share below lot takes the lot", {Line(1, 100)}, {Quota("VA", 20, 30), Quota("VB", 80, 1)},
         {"VA:30/30", "VB:80/80"}, {1}},
        {"lot surplus carried", {Line(1, 20), Line(2, 10), Line(3, 15), Line(4, 10)}, {Quota("VA", 100, 50)},
         {"VA:50/50", "VA:50/50"}, {1, 2, 3, 4}},
    };
    for (const SplitCase& k : cases) {
        SCOPED_TRACE(k.name);
        PlanInput in;
        in.sessionNow = Now;
        // This switch alone selects subcontract sizing. The quotas still carry pack and usable
        // level, which shows that they are ignored.
        in.plainSizing = true;
        in.lines = k.lines;
        for (const PlanLine& l : k.lines)
            in.quotas[l.itemId] = k.quotas;
        const PlanResult r = SplitAmongVendors(in);
        EXPECT_EQ(Shown(r), k.expected);
        EXPECT_EQ(r.taken, k.taken);
    }
}

TEST(PlanSplit, VendorAboveItsRecentShareWaits)
{
    PlanInput in;
    in.sessionNow = Now;
    in.lines = {Line(1, 100)};
    in.quotas[1] = {Quota("VA", 50, 1), Quota("VB", 50, 1)};
    // VA has 60 of the item's 100, more than its 50 percent, while VB has no history and so stands
    // at 0. Vendor history is keyed by item id and vendor code, joined by a bar.
    in.history[1] = 100;
    in.vendorHistory[QStringLiteral("1|VA")] = 60;
    const PlanResult r = SplitAmongVendors(in);
    EXPECT_EQ(Shown(r), QStringList({"VB:50/50"})); // the other half stays unplanned
    EXPECT_EQ(r.taken, std::vector<int>({1}));
}

TEST(PlanSplit, ZeroProportionTakesTheWholeAndEndsTheLoop)
{
    PlanInput in;
    in.sessionNow = Now;
    in.lines = {Line(1, 100)};
    // VA gets its 30 first. VB's zero share then takes the full 100, not the remaining 70, and is
    // recorded as a proportion of 100. VC comes after it and is neither planned nor reported.
    in.quotas[1] = {Quota("VA", 30, 1), Quota("VB", 0, 1), Quota("VC", 0, 1)};
    QStringList told;
    PlanPrompts prompts;
    prompts.zeroShare = [&](const PlanLine&, const PlanQuota& q) { told << q.vendorCode; };
    const PlanResult r = SplitAmongVendors(in, prompts);
    EXPECT_EQ(Shown(r), QStringList({"VA:30/30", "VB:100/100"}));
    EXPECT_EQ(told, QStringList({"VB"}));
    EXPECT_EQ(r.zeroShareLines.size(), 1u);
    EXPECT_DOUBLE_EQ(r.suggestions[1].proportion, 100);
}

TEST(PlanSplit, ExpiredVendorIsAskedAboutAndNoEndsTheGeneration)
{
    PlanInput in;
    in.sessionNow = Now;
    in.lines = {Line(1, 10, 1), Line(2, 10, 2), Line(3, 10, 2)};
    in.quotas[1] = {Quota("VA", 100, 1)};
    in.quotas[2] = {Quota("VB", 100, 1, 0, 100, -1), Quota("VC", 0, 1, 0, 100, 0)}; // expired, no END_DATE
    QStringList asked;
    PlanPrompts prompts;
    prompts.keepExpired = [&](const PlanLine& l, const PlanQuota& q) {
        asked << QStringLiteral("%1/%2").arg(l.id).arg(q.vendorCode);
        // The question is noted before the answer is given, so the first two get a yes and the
        // third a no.
        return asked.size() < 3;
    };
    const PlanResult r = SplitAmongVendors(in, prompts);
    EXPECT_EQ(asked, QStringList({"2/VB", "2/VC", "3/VB"})); // asked again for the item's next line
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(Shown(r), QStringList({"VA:10/10", "VB:10/10"})); // what was computed before the "No"
    EXPECT_EQ(r.taken, std::vector<int>({1, 2}));
}

TEST(PlanSplit, ItemWithoutQuotaStaysOpen)
{
    PlanInput in;
    in.sessionNow = Now;
    in.lines = {Line(1, 10, 7)};
    const PlanResult r = SplitAmongVendors(in);
    // The line counts as selected, but without a vendor it is not taken and remains for a later
    // generation.
    EXPECT_TRUE(r.missingQuota);
    EXPECT_TRUE(r.anySelected);
    EXPECT_TRUE(r.taken.empty());
}

} // namespace
