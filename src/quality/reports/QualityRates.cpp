/*
 * Turns grouped sums into the figures of the reports: the sums come in by struct or argument, the
 * rates go out, and nothing is kept between calls. Functions that divide test the denominator
 * first and then give 0 or an empty optional. The two rounding functions share Hundredths and
 * differ in how they treat exact halves, so the choice between them is part of each figure.
 */
#include "quality/reports/QualityRates.h"
#include <cmath>

namespace tarn::quality {

namespace {

// A fraction computed in binary is a hair off its decimal value (0.125 × 100 = 12.499…):
// snap to the nearest millionth of a cent before rounding so halves are seen as halves.
double Hundredths(double value)
{
    const double scaled = value * 100.0;
    const double snapped = std::round(scaled * 1e6) / 1e6;
    return snapped;
}

} // namespace

// Works on hundredths: 0.125 gives 12.5, the lower neighbour 12 is even, so the result is 0.12,
// while 0.375 gives 37.5 and goes up to 0.38. Comparing diff with exactly 0.5 works because
// Hundredths has snapped the value.
double Round2Even(double value)
{
    const double scaled = Hundredths(value);
    const double lower = std::floor(scaled);
    const double diff = scaled - lower;
    double result = lower;
    if (diff > 0.5)
        result = lower + 1;
    else if (diff == 0.5)
        result = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return result / 100.0;
}

// std::round takes halves away from zero, so 0.125 becomes 0.13 and -0.125 becomes -0.13.
double Round2Away(double value)
{
    return std::round(Hundredths(value)) / 100.0;
}

DailyRates DailyReceiptRates(const ReceiptSums& s)
{
    DailyRates r;
    // The lot rate needs just the inspection count, so it is set before the early return for a
    // group without a sampled quantity.
    if (s.inspections > 0)
        r.lotPassRate = Round2Even(100.0 * s.passing / s.inspections);
    if (s.sampled <= 0)
        return r;
    // 3 bad of 2000 sampled give a PPM of 1500 and an unpassRate of 0.15 percent.
    r.ppm = Round2Even(s.bad / s.sampled * 1000000.0);
    r.unpassRate = Round2Even(s.bad / s.sampled * 100.0);
    // Divided by the quantity sent and left as a fraction: 95 of 100 give 0.95, not 95.
    if (s.sent > 0)
        r.passRate = Round2Even(s.passedGood / s.sent);
    return r;
}

std::optional<double> TrendLotPassRate(const ReceiptSums& s)
{
    if (s.inspections <= 0)
        return std::nullopt;
    return Round2Even(100.0 * s.passing / s.inspections);
}

std::optional<double> TrendUnpassRate(const ReceiptSums& s)
{
    if (s.sampled <= 0)
        return std::nullopt;
    return Round2Even(s.bad / s.sampled * 100.0);
}

std::optional<double> AnalysisLotPassRate(const ReceiptSums& s)
{
    if (s.inspections <= 0)
        return std::nullopt;
    return double(s.passing) / s.inspections;
}

std::optional<double> AnalysisUnformRate(const ReceiptSums& s)
{
    if (s.sampled <= 0)
        return std::nullopt;
    return s.bad / s.sampled;
}

OperationRates OperationTrendRates(const OperationSums& s)
{
    OperationRates r;
    if (s.finished == 0)
        return r;
    const auto rate = [&](double x) { return Round2Away(x / s.finished * 100.0); };
    r.pass = rate(s.passed);
    r.concession = rate(s.concession);
    r.rework = rate(s.rework);
    r.workScrap = rate(s.workScrap);
    r.materialScrap = rate(s.materialScrap);
    r.other = rate(s.other);
    return r;
}

double MonitorPassRate(double sampled, double rework, double blankOut, bool rounded)
{
    if (sampled <= 0)
        return 0;
    // With 50 sampled, 2 reworked and 1 blanked out this is 100 × 47 / 50 = 94.
    const double rate = 100.0 * (sampled - rework - blankOut) / sampled;
    return rounded ? Round2Away(rate) : rate;
}

double ReadingMean(double sum, int count)
{
    return count > 0 ? sum / count : 0;
}

} // namespace tarn::quality
