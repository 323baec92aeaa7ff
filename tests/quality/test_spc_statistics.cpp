// Control charts and capability of operation readings: the chart chosen by the samples
// required, the summary, limits and points of the three charts, the capability figures, the
// rounding, and the factor table as the schema seeds it (both databases).
#include "DmTest.h"
#include "quality/readings/SpcStatistics.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::quality;

namespace {

// The factors of the sizes the cases below use, as published.
SpcFactorTable SpcTestFactors()
{
    SpcFactorTable t;
    // The values are positional: A2, d2, d3, D4, A3, B3, B4, c4. Swapping two would still compile
    // and shift the limits. For the moving range the order is E2, d2, D4.
    t.Set(3, {1.023, 1.693, 0.888, 2.574, 1.954, 0, 2.568, 0.8862});
    t.Set(4, {0.729, 2.059, 0.880, 2.282, 1.628, 0, 2.266, 0.9213});
    t.Set(5, {0.577, 2.326, 0.864, 2.114, 1.427, 0, 2.089, 0.9400});
    t.SetMovingRange({2.660, 1.128, 3.267});
    return t;
}

// The count must not be negative, since the cast would turn it into a huge size.
std::vector<SpcSubgroup> SpcRepeat(int count, const SpcSubgroup& g)
{
    return std::vector<SpcSubgroup>(static_cast<size_t>(count), g);
}

} // namespace

// The change of chart lies between 9 and 10 samples, so both sides of it are checked; a single
// sample leaves no range within a subgroup and gets the moving range chart.
TEST(SpcStatistics, ChartFollowsTheSamplesRequired)
{
    EXPECT_EQ(SpcChartFor(1), SpcChart::XMR);
    EXPECT_EQ(SpcChartFor(5), SpcChart::XbarR);
    EXPECT_EQ(SpcChartFor(9), SpcChart::XbarR);
    EXPECT_EQ(SpcChartFor(10), SpcChart::XbarS);
    EXPECT_EQ(SpcChartFor(12), SpcChart::XbarS);
    EXPECT_EQ(SpcChartFor(30), SpcChart::XbarS);
}

TEST(SpcStatistics, RoundsTheDecimalValueTiesToEven)
{
    const struct {
        double in, out;
    } cases[] = {{2.0125, 2.012}, {2.0135, 2.014}, {0.0305, 0.030}, {2.01251, 2.013}, {-1.2345, -1.234}, {9.9995, 10.0}, {0.03, 0.03}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SpcRound(c.in), c.out) << c.in;
}

TEST(SpcStatistics, SummaryOfUnevenSubgroups)
{
    auto rows = SpcRepeat(10, {1.0, 1.1, 1.2, 1.3, 1.4});
    for (const SpcSubgroup& g : SpcRepeat(3, {1.0, 1.1, 1.2, 1.3}))
        rows.push_back(g);
    rows.push_back({}); // no samples: not a subgroup
    const SpcResult r = SpcCompute(SpcChart::XbarR, rows, 2, 0.5, 1.2, SpcTestFactors());
    ASSERT_FALSE(r.factorMissing);
    // N counts samples, 10 * 5 + 3 * 4 = 62, and k counts the subgroups that have samples, 10 + 3
    // = 13. The empty row adds to neither and gets no point.
    EXPECT_EQ(r.N, 62);
    EXPECT_EQ(r.k, 13);
    EXPECT_EQ(r.n, 5);
    EXPECT_EQ(r.points.size(), 13u);
    EXPECT_DOUBLE_EQ(r.minimum, 1.0);
    EXPECT_DOUBLE_EQ(r.maximum, 1.4);
}

TEST(SpcStatistics, MeanAndRangeChart)
{
    // Ranges 0.02, 0.03, 0.04 in subgroups of three.
    const std::vector<SpcSubgroup> rows = {{1.00, 1.01, 1.02}, {1.00, 1.03, 1.01}, {0.98, 1.02, 1.00}};
    const SpcResult r = SpcCompute(SpcChart::XbarR, rows, 1.1, 0.9, 1.0, SpcTestFactors());
    EXPECT_DOUBLE_EQ(r.rBar, 0.03);
    // The subgroup means 1.01, 1.01333 and 1.0 average 1.00778, rounded to 1.008. The limits start
    // from this rounded mean but are not rounded themselves: 1.008 + 1.023 * 0.03 = 1.03869.
    EXPECT_DOUBLE_EQ(r.mean, 1.008);
    EXPECT_NEAR(r.ucl, 1.008 + 1.023 * 0.03, 1e-12);
    EXPECT_NEAR(r.lowerUcl, 2.574 * 0.03, 1e-12);
    ASSERT_TRUE(r.sigmaHat);
    // 0.03 / 1.693 is about 0.0177 and rounds to 0.018; the capability figures below divide by
    // this rounded sigma.
    EXPECT_DOUBLE_EQ(*r.sigmaHat, SpcRound(0.03 / 1.693));
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_NEAR(*r.points[1].lower, 0.03, 1e-12);
    // Cpk is the nearer specification limit over three sigma.
    ASSERT_TRUE(r.cpk && r.cpu && r.cpl && r.cp && r.ca);
    // Here cpu = (1.1 - 1.008) / 0.054, about 1.70, and cpl = (1.008 - 0.9) / 0.054 = 2, so the
    // upper limit decides.
    EXPECT_NEAR(*r.cpk, std::min(*r.cpu, *r.cpl), 1e-12);
    EXPECT_NEAR(*r.cp, 0.2 / (6 * *r.sigmaHat), 1e-12);
    // The distance of the mean from the target, 0.008, over half the tolerance, 0.2 / 2 = 0.1.
    EXPECT_NEAR(*r.ca, 0.008 / 0.1, 1e-12);
}

TEST(SpcStatistics, CapabilityFiguresLeftEmpty)
{
    const std::vector<SpcSubgroup> flat = {{1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}};
    const SpcResult noSpread = SpcCompute(SpcChart::XbarR, flat, 1.1, 0.9, 1.0, SpcTestFactors());
    EXPECT_DOUBLE_EQ(noSpread.rBar, 0);
    EXPECT_TRUE(noSpread.ca);
    // Without spread sigma is 0 and these four would divide by it, so they stay empty; ca needs
    // only the mean and the specification.
    EXPECT_FALSE(noSpread.cpu || noSpread.cpl || noSpread.cp || noSpread.cpk);

    const std::vector<SpcSubgroup> rows = {{1.00, 1.01, 1.02}, {1.00, 1.03, 1.01}};
    // Equal specification limits leave a tolerance of 0, which ca would divide by. cpu and cpl
    // divide by sigma alone and are still given, while cpk stays empty with ca.
    const SpcResult noTolerance = SpcCompute(SpcChart::XbarR, rows, 1.0, 1.0, 1.0, SpcTestFactors());
    EXPECT_FALSE(noTolerance.ca || noTolerance.cpk);
    EXPECT_TRUE(noTolerance.cpu && noTolerance.cpl);
}

TEST(SpcStatistics, NegativeLowerLimitShownAsZero)
{
    const std::vector<SpcSubgroup> rows = {{0.01, 0.5, 0.02}, {0.6, 0.01, 0.03}};
    const SpcResult r = SpcCompute(SpcChart::XbarR, rows, 1, 0, 0.2, SpcTestFactors());
    // The mean is 0.195 and the mean range 0.54, so the plain limit would be 0.195 - 1.023 * 0.54,
    // about -0.36.
    EXPECT_DOUBLE_EQ(r.lcl, 0);
    EXPECT_GT(r.ucl, r.mean);
}

TEST(SpcStatistics, SingleValuesAndMovingRange)
{
    const SpcResult one = SpcCompute(SpcChart::XMR, {{5.0}}, 6, 4, 5, SpcTestFactors());
    EXPECT_EQ(one.N, 1);
    EXPECT_DOUBLE_EQ(one.rBar, 0);
    ASSERT_EQ(one.points.size(), 1u);
    // The first value has no predecessor and so no moving range, and a standard deviation needs at
    // least two values.
    EXPECT_FALSE(one.points[0].lower);
    EXPECT_FALSE(one.stdDev);

    // Only X1 of a row counts; a row with no samples is left out.
    const SpcResult r = SpcCompute(SpcChart::XMR, {{5.0, 9.0}, {}, {5.2}, {4.9}}, 6, 4, 5, SpcTestFactors());
    EXPECT_EQ(r.k, 3);
    EXPECT_EQ(r.n, 1);
    EXPECT_DOUBLE_EQ(r.mean, 5.033);
    // The moving ranges are 0.2 (5.0 to 5.2) and 0.3 (5.2 to 4.9), taken across the empty row, and
    // there is one fewer than there are values: 0.5 / 2 = 0.25.
    EXPECT_DOUBLE_EQ(r.rBar, 0.25);
    EXPECT_NEAR(r.ucl, 5.033 + 2.660 * 0.25, 1e-12);
    EXPECT_NEAR(r.lowerUcl, 3.267 * 0.25, 1e-12);
    EXPECT_NEAR(*r.points[2].lower, 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(*r.sigmaHat, SpcRound(0.25 / 1.128));
}

TEST(SpcStatistics, MeanAndDeviationChartUsesEachSubgroupsOwnDeviation)
{
    SpcFactorTable f = SpcTestFactors();
    const std::vector<SpcSubgroup> rows = {{1, 2, 3}, {2, 4, 6}};
    // The chart is passed in and not derived from the subgroup size, so three samples will do here
    // although SpcChartFor gives this chart for 10 and more.
    const SpcResult r = SpcCompute(SpcChart::XbarS, rows, 8, 0, 3, f);
    ASSERT_EQ(r.points.size(), 2u);
    // The divisor is n - 1: for 1, 2, 3 it is sqrt((1 + 0 + 1) / 2) = 1. The centre is the plain
    // mean of the deviations, (1 + 2) / 2 = 1.5.
    EXPECT_DOUBLE_EQ(*r.points[0].lower, 1.0);
    EXPECT_DOUBLE_EQ(*r.points[1].lower, 2.0);
    EXPECT_DOUBLE_EQ(r.lowerCentre, 1.5);
    EXPECT_DOUBLE_EQ(r.mean, 3.0);
    EXPECT_NEAR(r.ucl, 3 + 1.954 * 1.5, 1e-12);
    EXPECT_NEAR(r.lowerUcl, 2.568 * 1.5, 1e-12);
    ASSERT_TRUE(r.lowerLcl);
    EXPECT_DOUBLE_EQ(*r.lowerLcl, 0);
    EXPECT_DOUBLE_EQ(*r.sigmaHat, SpcRound(1.5 / 0.8862));
}

TEST(SpcStatistics, MissingFactorRowComputesNothing)
{
    // The test table has no row for six samples. A caller must check factorMissing first, since no
    // points or figures are filled in.
    const SpcResult r = SpcCompute(SpcChart::XbarR, SpcRepeat(4, {1, 2, 3, 4, 5, 6}), 8, 0, 3, SpcTestFactors());
    EXPECT_TRUE(r.factorMissing);
    EXPECT_TRUE(r.points.empty());
    EXPECT_FALSE(r.sigmaHat || r.cp);
    const SpcResult m = SpcCompute(SpcChart::XMR, {{1.0}, {2.0}}, 8, 0, 3, SpcFactorTable{});
    EXPECT_TRUE(m.factorMissing);
    EXPECT_TRUE(m.points.empty());
}

TEST(SpcStatistics, SkewnessAndKurtosisAreTheAdjustedSampleFigures)
{
    const SpcResult r = SpcCompute(SpcChart::XbarR, {{1, 2, 3, 4, 10}}, 12, 0, 4, SpcTestFactors());
    ASSERT_TRUE(r.skewness && r.kurtosis);
    // The mean is 4 and s squared 50 / 4 = 12.5. The cubes sum to 180, so skewness is 5 / (4 * 3)
    // * 180 / 12.5^1.5 = 1.697. The fourth powers sum to 1394, so kurtosis is 1.25 * 1394 / 156.25
    // - 8 = 3.152, which is 0 for a normal distribution.
    EXPECT_DOUBLE_EQ(*r.skewness, 1.697);
    EXPECT_DOUBLE_EQ(*r.kurtosis, 3.152);
}

// Needs the database of DmTest, unlike the cases above, because the factors are loaded through its
// connection.
class SpcFactorRows : public test::DmTest {};

// The seeded factors against the published tables and the formulas they come from.
TEST_F(SpcFactorRows, MatchThePublishedTables)
{
    if (IsSkipped())
        return;
    const SpcFactorTable t = SpcFactorTable::Load(c());
    // A single sample has no row by size; its factors come from MovingRange().
    EXPECT_FALSE(t.ForSize(1));
    const auto two = t.ForSize(2), last = t.ForSize(25);
    ASSERT_TRUE(two && last);
    EXPECT_DOUBLE_EQ(two->A2, 1.880);
    EXPECT_DOUBLE_EQ(two->D4, 3.267);
    EXPECT_DOUBLE_EQ(two->A3, 2.659);
    EXPECT_DOUBLE_EQ(two->B4, 3.267);
    EXPECT_DOUBLE_EQ(last->A2, 0.153);
    EXPECT_DOUBLE_EQ(last->A3, 0.606);
    EXPECT_DOUBLE_EQ(last->B3, 0.565);
    EXPECT_DOUBLE_EQ(last->B4, 1.435);
    const auto mr = t.MovingRange();
    ASSERT_TRUE(mr);
    EXPECT_DOUBLE_EQ(mr->E2, 2.660);
    EXPECT_DOUBLE_EQ(mr->d2, 1.128);
    // A moving range spans two neighbouring values, hence the same D4 as for size 2, and E2 is 3 /
    // 1.128 = 2.660.
    EXPECT_DOUBLE_EQ(mr->D4, 3.267);
    for (int n = 2; n <= 25; ++n) {
        const auto f = t.ForSize(n);
        ASSERT_TRUE(f) << n;
        const double root = std::sqrt(static_cast<double>(n));
        // c4 is sqrt(2 / (n - 1)) * gamma(n / 2) / gamma((n - 1) / 2); subtracting logarithms
        // avoids dividing large gamma values. For n = 2 it gives 0.7979.
        const double c4 = std::sqrt(2.0 / (n - 1)) * std::exp(std::lgamma(n / 2.0) - std::lgamma((n - 1) / 2.0));
        const double spread = 3 * std::sqrt(1 - c4 * c4) / c4;
        EXPECT_NEAR(f->c4, c4, 0.00005) << n;
        // A2 and D4 are recomputed from the table's own rounded d2 and d3, so they get a wider
        // tolerance than the figures that follow from the exact c4.
        EXPECT_NEAR(f->A2, 3 / (f->d2 * root), 0.002) << n;
        EXPECT_NEAR(f->D4, 1 + 3 * f->d3 / f->d2, 0.002) << n;
        EXPECT_NEAR(f->A3, 3 / (c4 * root), 0.0005) << n;
        EXPECT_NEAR(f->B4, 1 + spread, 0.0005) << n;
        // For small sizes 1 - spread is negative and the table holds 0: for n = 2 the spread is
        // about 2.267.
        EXPECT_NEAR(f->B3, std::max(0.0, 1 - spread), 0.0005) << n;
    }
}
