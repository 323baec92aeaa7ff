// The MRP run's arithmetic: component quantities, netting, item windows, release times and
// working days.
#include "planning/mrp/MrpRules.h"
#include "planning/mrp/WorkDays.h"
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::mrp;

TEST(MrpRules, ComponentQuantity)
{
    struct Case { double cq, pf, q, yield, pq, rel; bool whole; double expected; };
    const Case cases[] = {
        {2, 1, 10, 0.95, 1, 0, true, 22},
        {2, 1, 10, 0.95, 1, 0, false, 20.0 / 0.95},
        {1, 1, 3.00005, 0, 0, 0, true, 3},   // the 0.0001 tolerance
        {1, 1, 3.0002, 0, 0, 0, true, 4},
        {3, 1, 10, 0, 1.0005, 0, false, 30}, // within 0.001 of 1: not divided by
        {3, 1, 10, 0, 0, 0, false, 30},      // 0: not divided by
        {3, 1, 10, 0, 4, 0, false, 7.5},
        {1, 0.5, 10, 0, 0, 2, false, 7},     // planning factor, then the fixed addition
    };
    for (const Case& c : cases) {
        BomComponent row;
        row.componentQty = c.cq;
        row.planningFactor = c.pf;
        row.yieldFactor = c.yield;
        row.productQty = c.pq;
        row.quantityRelated = c.rel;
        EXPECT_NEAR(ComponentQuantity(row, c.q, c.whole), c.expected, 1e-9) << c.q << " " << c.whole;
    }
}

TEST(MrpRules, NettingKeepsTheSafetyStock)
{
    // Safety stock 5, on hand 0, a demand of 2 on the third bucket.
    const double demand[] = {0, 0, 2};
    std::vector<BucketFigures> out;
    double balance = 0;
    for (double gr : demand) {
        out.push_back(NetBucket(balance, gr, 0, 5, 0));
        balance = out.back().pab;
    }
    EXPECT_DOUBLE_EQ(out[0].net, 5);
    EXPECT_DOUBLE_EQ(out[0].porc, 5);
    EXPECT_DOUBLE_EQ(out[0].pab, 5);
    EXPECT_DOUBLE_EQ(out[1].net, 0);
    EXPECT_DOUBLE_EQ(out[1].porc, 0);
    EXPECT_DOUBLE_EQ(out[1].pab, 5);
    EXPECT_DOUBLE_EQ(out[2].poh, 3);
    EXPECT_DOUBLE_EQ(out[2].net, 2);
    EXPECT_DOUBLE_EQ(out[2].porc, 2);
    EXPECT_DOUBLE_EQ(out[2].pab, 5);

    // The lot minimum is a floor, not a multiple.
    const BucketFigures lot = NetBucket(10, 40, 0, 0, 100);
    EXPECT_DOUBLE_EQ(lot.net, 30);
    EXPECT_DOUBLE_EQ(lot.porc, 100);
    EXPECT_DOUBLE_EQ(lot.pab, 70);
    EXPECT_DOUBLE_EQ(NetBucket(10, 40, 0, 0, 20).porc, 30);
    // A negative balance is lifted to the safety stock; receipts count before netting.
    const BucketFigures negative = NetBucket(-4, 3, 1, 2, 0);
    EXPECT_DOUBLE_EQ(negative.poh, -6);
    EXPECT_DOUBLE_EQ(negative.porc, 8);
    EXPECT_DOUBLE_EQ(negative.pab, 2);
    EXPECT_DOUBLE_EQ(NetBucket(5, 3, 0, 2, 100).porc, 0);
}

TEST(MrpRules, ItemWindow)
{
    const QDate today(2026, 3, 4);
    const QDateTime now(today, QTime(10, 0));
    // A first row today at a session time after midnight: buckets today + 1 … today + H + 1.
    ItemWindow w = ItemWindowFor(now, today, 2);
    EXPECT_EQ(w.start, today);
    EXPECT_EQ(w.horizon, 3);
    // Ten days past: H + 11 buckets, ending on today + H + 1 as well.
    w = ItemWindowFor(now, today.addDays(-10), 100);
    EXPECT_EQ(w.start, today.addDays(-10));
    EXPECT_EQ(w.horizon, 111);
    EXPECT_EQ(w.start.addDays(w.horizon), today.addDays(101));
    // Later first rows, and rows before 2004-01-14, start today.
    w = ItemWindowFor(now, today.addDays(3), 100);
    EXPECT_EQ(w.start, today);
    EXPECT_EQ(w.horizon, 100);
    w = ItemWindowFor(now, QDate(2004, 1, 1), 100);
    EXPECT_EQ(w.start, today);
    // At exactly midnight today nothing has passed.
    w = ItemWindowFor(today.startOfDay(), today, 5);
    EXPECT_EQ(w.horizon, 5);
}

TEST(MrpRules, WipReleaseDate)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(8, 0));
    const QDateTime receive(QDate(2026, 3, 10), QTime(17, 0));
    // 3 batches of 60 s and 25 pieces of 120 s: 3180 s over 8 h days, 0.1104 day.
    const std::vector<RoutingStep> routing = {{60, 10}, {120, 1}};
    const QDateTime release = WipReleaseDate(routing, receive, 8, 25, now);
    EXPECT_NEAR(release.secsTo(receive) / 86400.0, 0.1104, 0.0001);
    // Hours per day outside 4 to 24 count as 8.
    EXPECT_EQ(WipReleaseDate(routing, receive, 30, 25, now), release);
    EXPECT_EQ(WipReleaseDate(routing, receive, 0, 25, now), release);
    // No routing: the receive time itself, or the session time when that is later.
    EXPECT_EQ(WipReleaseDate({}, receive, 8, 25, now), receive);
    EXPECT_EQ(WipReleaseDate({}, now.addDays(-1), 8, 25, now), now);
    EXPECT_EQ(WipReleaseDate({{3600.0 * 8 * 20, 1}}, receive, 8, 1, now), now);
}

TEST(MrpRules, WorkDaysCountBackOverWeekAndExceptions)
{
    const TdmUpdata::WeekFlags week = {"Y", "Y", "Y", "Y", "Y", "N", "N"};
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0)); // a Monday
    const QDate monday(2026, 3, 16);
    WorkDays plain(week, {}, now, monday.addDays(30));
    // Lead time 3 from a Monday: Friday, Thursday, Wednesday.
    EXPECT_EQ(plain.SubtractWorkDays(monday, 3), QDate(2026, 3, 11));
    EXPECT_EQ(plain.SubtractWorkDays(monday, 0), monday);
    EXPECT_EQ(plain.SubtractWorkDays(QDate(2026, 3, 15), 0), QDate(2026, 3, 15));
    EXPECT_FALSE(plain.IsWeekdayWorking(QDate(2026, 3, 14)));
    // Thursday off, the Saturday before it worked.
    const TdmUpdata::CalendarExceptions exceptions = {{QDate(2026, 3, 12), "-"}, {QDate(2026, 3, 7), "+"}};
    WorkDays withExceptions(week, exceptions, now, monday.addDays(30));
    EXPECT_EQ(withExceptions.SubtractWorkDays(monday, 3), QDate(2026, 3, 10));
    EXPECT_EQ(withExceptions.SubtractWorkDays(QDate(2026, 3, 9), 1), QDate(2026, 3, 7));
    // Days past the index are worked out as well.
    WorkDays shortIndex(week, exceptions, now, QDate(2026, 3, 5));
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(shortIndex.SubtractWorkDays(monday, n), withExceptions.SubtractWorkDays(monday, n)) << n;
}
