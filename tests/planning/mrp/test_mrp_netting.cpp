// The bucket loop of one item and the explosion of its releases, over a plain table of rows.
#include "planning/mrp/Explosion.h"
#include "planning/mrp/ItemNetting.h"
#include "planning/mrp/RunEnd.h"
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace tarn;
using namespace tarn::mrp;

namespace {

// Rows by (item, day), as the run's store finds them.
class PlainTable : public BucketTable {
public:
    BucketRow* find(int itemId, const QDate& day) override
    {
        auto it = rows_.find({itemId, day.toJulianDay()});
        return it == rows_.end() ? nullptr : it->second.get();
    }
    BucketRow& append(int itemId, const QDate& day) override
    {
        auto& slot = rows_[{itemId, day.toJulianDay()}];
        slot = std::make_unique<BucketRow>();
        slot->itemId = itemId;
        slot->periodsDate = day;
        return *slot;
    }
    void moveDay(BucketRow& row, const QDate& day) override
    {
        auto node = rows_.extract({row.itemId, row.periodsDate.toJulianDay()});
        node.mapped()->periodsDate = day;
        node.key() = {row.itemId, day.toJulianDay()};
        rows_.insert(std::move(node));
    }
    int count() const { return int(rows_.size()); }

private:
    std::map<std::pair<int, qint64>, std::unique_ptr<BucketRow>> rows_;
};

const TdmUpdata::WeekFlags Week = {"Y", "Y", "Y", "Y", "Y", "N", "N"};
const QDate Today(2026, 3, 2); // a Monday
const QDateTime Now(Today, QTime(10, 0));

ItemPlan Purchased(int horizon)
{
    ItemPlan item;
    item.itemId = 7;
    item.sourceType = QStringLiteral("PO");
    item.window = {Today, horizon};
    return item;
}

} // namespace

TEST(MrpNetting, SafetyStockAndDemand)
{
    PlainTable rows;
    rows.append(7, Today.addDays(3)).indepDemand = 2; // bucket 3, a Thursday
    ItemPlan item = Purchased(3);
    item.safetyStock = 5;
    const WorkDays days(Week, {}, Now, Today.addDays(30));
    const double gross = NetItem(item, rows, days, Today, {});
    EXPECT_DOUBLE_EQ(gross, 2);
    const BucketRow* b1 = rows.find(7, Today.addDays(1));
    const BucketRow* b2 = rows.find(7, Today.addDays(2));
    const BucketRow* b3 = rows.find(7, Today.addDays(3));
    ASSERT_TRUE(b1 && b2 && b3);
    EXPECT_DOUBLE_EQ(b1->netRequirement, 5);
    EXPECT_DOUBLE_EQ(b1->porc, 5);
    EXPECT_DOUBLE_EQ(b1->projectedAB, 5);
    EXPECT_DOUBLE_EQ(b1->por, 5); // lead time 0: released on the receipt day
    EXPECT_DOUBLE_EQ(b2->porc, 0);
    EXPECT_DOUBLE_EQ(b2->projectedAB, 5);
    EXPECT_DOUBLE_EQ(b3->projectedOH, 3);
    EXPECT_DOUBLE_EQ(b3->netRequirement, 2);
    EXPECT_DOUBLE_EQ(b3->porc, 2);
    EXPECT_DOUBLE_EQ(b3->projectedAB, 5);
    EXPECT_TRUE(b3->calculated);
    EXPECT_EQ(b3->periodsTime, QDateTime(Today.addDays(3), QTime(17, 0)));
}

TEST(MrpNetting, HorizonWeekendsAndLeadTime)
{
    PlainTable rows;
    rows.append(7, QDate(2026, 3, 7)).indepDemand = 4; // a Saturday with demand
    rows.append(7, QDate(2026, 3, 16)).indepDemand = 9; // a Monday
    ItemPlan item = Purchased(14);
    item.leadTime = 3;
    const TdmUpdata::CalendarExceptions off = {{QDate(2026, 3, 12), "-"}};
    const WorkDays days(Week, off, Now, Today.addDays(30));
    NetItem(item, rows, days, Today, {});
    // Working days and demand days get rows; Sunday the 8th and the 14th, 15th do not.
    EXPECT_TRUE(rows.find(7, QDate(2026, 3, 7))->calculated);
    EXPECT_EQ(rows.find(7, QDate(2026, 3, 8)), nullptr);
    EXPECT_EQ(rows.find(7, QDate(2026, 3, 15)), nullptr);
    // Monday's receipt of 9 is released three working days back, past Thursday off: Tuesday.
    EXPECT_DOUBLE_EQ(rows.find(7, QDate(2026, 3, 16))->porc, 9);
    const BucketRow* release = rows.find(7, QDate(2026, 3, 10));
    ASSERT_TRUE(release);
    EXPECT_DOUBLE_EQ(release->por, 9);
    EXPECT_EQ(release->porReceiveDate.date(), QDate(2026, 3, 16));
    // Saturday's 4 released on Wednesday the 4th.
    EXPECT_DOUBLE_EQ(rows.find(7, QDate(2026, 3, 4))->por, 4);

    // A horizon of 2 nets two buckets.
    PlainTable two;
    ItemPlan short2 = Purchased(2);
    NetItem(short2, two, days, Today, {});
    EXPECT_EQ(two.count(), 2);
}

TEST(MrpNetting, ReceiptsAndLotMinimum)
{
    PlainTable rows;
    rows.append(7, Today.addDays(1)).indepDemand = 30;
    rows.append(7, Today.addDays(2)).indepDemand = 30;
    rows.append(7, Today.addDays(3)).indepDemand = 30;
    ItemPlan item = Purchased(3);
    item.lotMinimum = 100;
    double open = 40; // open supply, taken from the first bucket with need
    NettingHooks hooks;
    hooks.scheduledReceipts = [&](const ItemPlan&, double need, int&, QString&) {
        const double taken = std::min(open, need);
        open -= taken;
        return taken;
    };
    const WorkDays days(Week, {}, Now, Today.addDays(30));
    NetItem(item, rows, days, Today, hooks);
    EXPECT_DOUBLE_EQ(rows.find(7, Today.addDays(1))->schlReceips, 30);
    EXPECT_DOUBLE_EQ(rows.find(7, Today.addDays(2))->schlReceips, 10);
    EXPECT_DOUBLE_EQ(rows.find(7, Today.addDays(2))->netRequirement, 20);
    EXPECT_DOUBLE_EQ(rows.find(7, Today.addDays(2))->porc, 100);
    EXPECT_DOUBLE_EQ(rows.find(7, Today.addDays(3))->projectedOH, 50);
    EXPECT_DOUBLE_EQ(rows.find(7, Today.addDays(3))->porc, 0);
}

TEST(MrpNetting, MadeParentExplodesBeforeItsRelease)
{
    PlainTable rows;
    rows.append(1, Today.addDays(3)).indepDemand = 10;
    ItemPlan parent;
    parent.itemId = 1;
    parent.sourceType = QStringLiteral("WIP");
    parent.bomNode = 100;
    parent.window = {Today, 3};
    parent.itemList = QStringLiteral("55");
    std::vector<NodeComponent> components(2);
    components[0].bom = {2, 2, 1, 1, 0, 0.95};
    components[1].bom = {3, 1, 1, 1, 0, 0};
    components[1].sourceType = QStringLiteral("WIP");
    NettingHooks hooks;
    hooks.mergeIds = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a + "," + b; };
    ExplodeContext ctx{rows, hooks, true, {}, nullptr, {}};
    hooks.wipRelease = [&](const ItemPlan&, const QDateTime& receive, double q) {
        return WipReleaseDate({{3600, 1}}, receive, 8, q, Now); // 10 h: a day and a quarter
    };
    hooks.explodePlanned = [&](const Explosion& e) { ExplodePlannedOrder(e, components, ctx); };
    const WorkDays days(Week, {}, Now, Today.addDays(30));
    NetItem(parent, rows, days, Today, hooks);
    // Received on Thursday 17:00, released Wednesday 11:00; the release row stands on Wednesday.
    const BucketRow* release = rows.find(1, Today.addDays(2));
    ASSERT_TRUE(release);
    EXPECT_DOUBLE_EQ(release->por, 10);
    EXPECT_EQ(release->periodsTime, QDateTime(Today.addDays(2), QTime(11, 0)));
    // Components are needed the day before the release, at its time.
    const BucketRow* c2 = rows.find(2, Today.addDays(1));
    const BucketRow* c3 = rows.find(3, Today.addDays(1));
    ASSERT_TRUE(c2 && c3);
    EXPECT_DOUBLE_EQ(c2->grossReq, 22);
    EXPECT_DOUBLE_EQ(c3->grossReq, 10);
    EXPECT_EQ(c2->periodsTime, release->periodsTime);
    EXPECT_EQ(c2->soLineIdStr, QStringLiteral("55"));
    EXPECT_FALSE(c2->calculated);
}

TEST(MrpNetting, ScheduledReceiptTakesOnlyOpenComponentNeed)
{
    PlainTable rows;
    std::vector<NodeComponent> components(2);
    components[0].bom = {2, 2, 1, 1, 0, 0};
    components[1].bom = {3, 1, 1, 1, 0, 0};
    OpenNeed open{{2, 5}};
    NettingHooks hooks;
    ExplodeContext ctx{rows, hooks, true, {}, nullptr, {}};
    ExplodeScheduledReceipt({1, 100, 4, false, 9, QStringLiteral("9"), Today.addDays(2), {}}, components, open, ctx);
    EXPECT_DOUBLE_EQ(rows.find(2, Today.addDays(2))->grossReq, 5);
    EXPECT_DOUBLE_EQ(open[2], 0);
    // All issued: a row with nothing, left for the level's purge.
    ASSERT_TRUE(rows.find(3, Today.addDays(2)));
    EXPECT_DOUBLE_EQ(rows.find(3, Today.addDays(2))->grossReq, 0);
}

// Substitutions of two sales-order lines for component 2 (substitute 9), applied while a planned
// order of 10 of the parent explodes for lines 55 and 56.
TEST(MrpNetting, SubstitutionsDivertComponentDemand)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, ItemSubstitution>> lines; // line -> substitution
        double component, substitute;                        // gross requirements after
        double planned55, planned56;                         // HaveChgeToQty after
    };
    const Case cases[] = {
        // 1 of 2 becomes 2 of 9: line 55 has 8 open (4 of 2), line 56 takes the other 6 of 2 as 12.
        {"open quantity spills to the next line",
         {{55, {{9, 1, 2}, 8, 0}}, {56, {{9, 1, 2}, 100, 0}}}, 0, 20, 8, 12},
        // Only 4 of 9 still open on line 56: the remaining 6 stay on component 2.
        {"what no line takes stays on the component", {{56, {{9, 1, 1}, 5, 1}}}, 6, 4, 0, 5},
        // Line 55 has no quantity to convert from: skipped, not a factor of 0 swallowing the demand.
        {"a row without a component quantity is skipped",
         {{55, {{9, 0, 5}, 100, 0}}, {56, {{9, 1, 1}, 4, 0}}}, 6, 4, 0, 4},
        {"only such a row diverts nothing", {{55, {{9, -1, 5}, 100, 0}}}, 10, 0, 0, 0},
        // New_Item_id 0: the component itself in another quantity (2 of it for every 1).
        {"a quantity change of the component itself", {{56, {{0, 1, 2}, 100, 0}}}, 20, 0, 0, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlainTable rows;
        std::vector<NodeComponent> components(1);
        components[0].bom = {2, 1, 1, 1, 0, 0};
        ItemSubstitutions subs;
        for (const auto& [line, s] : k.lines)
            subs[2].insert(line, s);
        NettingHooks hooks;
        hooks.mergeIds = [](const QString& a, const QString& b) -> QString { return b + "," + a; };
        ExplodeContext ctx{rows, hooks, true, {}, &subs, [](int id) {
                               NodeComponent c;
                               c.code = QStringLiteral("I%1").arg(id);
                               return c;
                           }};
        const QDateTime release(Today.addDays(3), QTime(9, 0));
        ExplodePlannedOrder({1, 100, 10, false, 0, QStringLiteral("55_56"), Today.addDays(2), release}, components,
                            ctx);
        const BucketRow* c2 = rows.find(2, Today.addDays(2));
        EXPECT_DOUBLE_EQ(c2 ? c2->grossReq : 0, k.component);
        const BucketRow* s9 = rows.find(9, Today.addDays(2));
        EXPECT_DOUBLE_EQ(s9 ? s9->grossReq : 0, k.substitute);
        if (s9) {
            EXPECT_EQ(s9->itemCode, QStringLiteral("I9"));
            EXPECT_EQ(s9->periodsTime, release);
            EXPECT_EQ(s9->sourceLineId, 55); // the parent's line, the first of its list
        }
        EXPECT_DOUBLE_EQ(subs[2].value(55).planned, k.planned55);
        EXPECT_DOUBLE_EQ(subs[2].value(56).planned, k.planned56);
    }
}

namespace {
std::vector<BucketRow> Releases(std::initializer_list<std::pair<int, double>> idPor)
{
    std::vector<BucketRow> rows;
    int day = 0;
    for (auto [id, por] : idPor) {
        BucketRow r;
        r.id = id;
        r.por = por;
        r.periodsDate = Today.addDays(++day);
        rows.push_back(r);
    }
    return rows;
}
std::vector<BucketRow*> Pointers(std::vector<BucketRow>& rows)
{
    std::vector<BucketRow*> out;
    for (BucketRow& r : rows)
        out.push_back(&r);
    return out;
}
} // namespace

TEST(MrpRunEnd, ReleaseAdjustments)
{
    // 3 on day 5 and 4 on day 9 end as 7 on day 5; the day-9 row is left empty.
    auto merged = Releases({{1, 0}, {2, 3}, {3, 4}});
    merged[0].grossReq = 1;
    MergeItemReleases(Pointers(merged));
    EXPECT_DOUBLE_EQ(merged[1].por, 7);
    EXPECT_DOUBLE_EQ(merged[2].por, 0);
    EXPECT_TRUE(IsEmptyBucket(merged[2]));
    EXPECT_FALSE(IsEmptyBucket(merged[0]));
    auto single = Releases({{1, 2.5}});
    MergeItemReleases(Pointers(single));
    EXPECT_DOUBLE_EQ(single[0].por, 2.5);

    // Purchased releases rounded up: 2.2 gives 3; dust is no unit.
    auto rounded = Releases({{1, 2.2}, {2, 3.00001}, {3, 0}});
    RoundUpReleases(Pointers(rounded));
    EXPECT_DOUBLE_EQ(rounded[0].por, 3);
    EXPECT_DOUBLE_EQ(rounded[1].por, 3);
    EXPECT_DOUBLE_EQ(rounded[2].por, 0);

    // The line needs 12 against 10 planned: the release with the smallest id gets 2.
    auto raised = Releases({{9, 6}, {4, 4}, {2, 0}});
    EXPECT_TRUE(RaiseReleasesToNeed(Pointers(raised), 12));
    EXPECT_DOUBLE_EQ(raised[1].por, 6);
    EXPECT_DOUBLE_EQ(raised[0].por, 6);
    EXPECT_TRUE(RaiseReleasesToNeed(Pointers(raised), 5));
    EXPECT_DOUBLE_EQ(raised[1].por, 6);
    auto none = Releases({{1, 0}});
    EXPECT_FALSE(RaiseReleasesToNeed(Pointers(none), 3));
}

TEST(MrpRunEnd, SalesOrderPlanRatio)
{
    EXPECT_DOUBLE_EQ(SoPlanRatio(6, 4, 4), 1.5);
    EXPECT_DOUBLE_EQ(SoPlanRatio(6, 4, 6), 0);   // planned already for the demand
    EXPECT_DOUBLE_EQ(SoPlanRatio(4, 4, 4), 0);
    EXPECT_DOUBLE_EQ(SoPlanRatio(6, 0, 0), 0);   // no product row: unchanged
    // A component's needed 2.5 counts as 2: 2 × 1.5 = 3.
    EXPECT_DOUBLE_EQ(std::trunc(2.5) * SoPlanRatio(6, 4, 4), 3);
}
