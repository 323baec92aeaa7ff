/*
 * Turns subgroups of samples into chart points, control limits and capability figures. SpcCompute
 * summarises the non-empty subgroups, fetches the factors for the chart, sets limits and sigma
 * through SpcLimits, then adds shape, capability and axis scales. The order matters: limits need
 * the mean, and capability needs both the mean and the estimated sigma. Means, centre lines and
 * sigma are rounded before later steps use them, so changing SpcRound moves the limits too.
 */
#include "SpcStatistics.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tarn::quality {

double SpcRound(double value)
{
    if (!std::isfinite(value))
        return value;
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so the rounding works on the decimal a person would see and not on its binary neighbour. 400
    // characters hold even the longest fixed forms.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc())
        return std::nearbyint(value * 1000) / 1000;
    std::string s(buf, end);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.erase(0, 1);
    const auto dot = s.find('.');
    // Three decimals or fewer need no rounding; past this point rest has at least one digit.
    if (dot == std::string::npos || s.size() - dot - 1 <= 3)
        return value;
    // Digits kept (integer part and three decimals) as one whole number of thousandths.
    std::string kept = s.substr(0, dot) + s.substr(dot + 1, 3);
    const std::string rest = s.substr(dot + 4);
    // 0.12351 leaves "51", which is above half; 0.1235 leaves "5", an exact tie.
    const bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above;
    // On a tie the last kept digit decides: 2.0125 keeps 2012, even, and stays 2.012; 2.0135 keeps
    // 2013, odd, and becomes 2.014.
    const bool up = above || (tie && (kept.back() - '0') % 2 == 1);
    // Add one thousandth by carrying through the digits.
    if (up) {
        // Nines turn to 0 while the carry moves left. For 9.9996, 9999 becomes 0000, the index
        // runs below 0 and a leading 1 makes 10000, read as 10.000.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
            kept[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<size_t>(i)];
    }
    // The point is placed from the right, so it stays correct when the carry has added a digit.
    const std::string text = kept.substr(0, kept.size() - 3) + '.' + kept.substr(kept.size() - 3);
    const double r = std::strtod(text.c_str(), nullptr);
    return negative ? -r : r;
}

SpcFactorTable SpcFactorTable::Load(db::Connection& c)
{
    SpcFactorTable t;
    db::Query q = c.query(QStringLiteral("SELECT * FROM Qlt_SPC_Variables_CanstantValues ORDER BY id"));
    auto num = [&q](const char* column) { return q.value(QString::fromLatin1(column)); };
    while (q.next()) {
        // The row's id serves as the subgroup size.
        const int n = num("id").toInt();
        // A row without XbarR_d2 is not entered, so ForSize finds nothing for that size and
        // SpcCompute reports factorMissing.
        if (!num("XbarR_d2").isNull()) {
            SpcFactors f;
            f.A2 = num("XbarR_A2").toDouble();
            f.d2 = num("XbarR_d2").toDouble();
            f.d3 = num("XbarR_d3").toDouble();
            f.D4 = num("XbarR_d4").toDouble();
            f.A3 = num("XbarS_A3").toDouble();
            f.B3 = num("XbarS_B3").toDouble();
            f.B4 = num("XbarS_B4").toDouble();
            f.c4 = num("XbarS_c4").toDouble();
            t.Set(n, f);
        }
        // A moving range spans two neighbouring values, hence the row of size 2.
        if (n == 2 && !num("XoneR_E2").isNull())
            t.SetMovingRange({num("XoneR_E2").toDouble(), num("XoneR_d2").toDouble(), num("XoneR_d4").toDouble()});
    }
    return t;
}

std::optional<SpcFactors> SpcFactorTable::ForSize(int n) const
{
    const auto it = sizes_.find(n);
    if (it == sizes_.end())
        return std::nullopt;
    return it->second;
}

SpcChart SpcChartFor(int askChkNum)
{
    const int m = std::min(askChkNum, 25);
    if (m <= 1)
        return SpcChart::XMR;
    return m <= 9 ? SpcChart::XbarR : SpcChart::XbarS;
}

namespace {

// Adjusted sample skewness and excess kurtosis (G1, G2) of the values about their own mean.
void SpcShape(const std::vector<double>& v, SpcResult& r)
{
    const double count = static_cast<double>(v.size());
    // The skewness divides by count - 2 and the kurtosis also by count - 3, so they need 3 and 4
    // values; below that they stay empty.
    if (v.size() < 3)
        return;
    double sum = 0;
    for (double x : v)
        sum += x;
    const double mean = sum / count;
    double m2 = 0, m3 = 0, m4 = 0;
    for (double x : v) {
        const double d = x - mean;
        m2 += d * d;
        m3 += d * d * d;
        m4 += d * d * d * d;
    }
    m2 /= count;
    m3 /= count;
    m4 /= count;
    // Equal values have no spread, and both figures divide by it.
    if (m2 <= 0)
        return;
    const double g1 = m3 / std::pow(m2, 1.5);
    r.skewness = SpcRound(std::sqrt(count * (count - 1)) / (count - 2) * g1);
    if (v.size() < 4)
        return;
    const double g2 = m4 / (m2 * m2) - 3;
    // For 1, 2, 3, 4: m2 is 1.25, m4 is 2.5625 and g2 is -1.36, so the result is 3 / 2 * (5 *
    // -1.36 + 6) = -1.2.
    r.kurtosis = SpcRound((count - 1) / ((count - 2) * (count - 3)) * ((count + 1) * g2 + 6));
}

// Figures whose divisor would be zero stay empty. With limits 8 and 12, mean 11 and sigma 0.5: ca
// = 0.5, cpu = 0.667, cpl = 2, cp = 1.333 and cpk = 1.333 * (1 - 0.5) = 0.667, the smaller of cpu
// and cpl. A negative ca means the mean lies below the middle.
void SpcCapability(SpcResult& r)
{
    const double half = (r.usl - r.lsl) / 2;
    const double middle = (r.usl + r.lsl) / 2;
    if (half > 0)
        r.ca = (r.mean - middle) / half;
    if (r.sigmaHat && *r.sigmaHat > 0) {
        const double s3 = 3 * *r.sigmaHat;
        r.cpu = (r.usl - r.mean) / s3;
        r.cpl = (r.mean - r.lsl) / s3;
        if (r.usl - r.lsl >= 0)
            r.cp = (r.usl - r.lsl) / (2 * s3);
    }
    if (half > 0 && r.cp)
        r.cpk = *r.cp * (1 - std::fabs(r.mean - middle) / half);
}

// Measures about the given centre, which need not be the values' own mean. `sample` divides by
// count - 1; when nothing is left to divide by, the result is 0.
double SpcDeviation(const std::vector<double>& values, double about, bool sample)
{
    double squares = 0;
    for (double x : values)
        squares += (x - about) * (x - about);
    const double divisor = static_cast<double>(values.size()) - (sample ? 1 : 0);
    return divisor > 0 ? std::sqrt(squares / divisor) : 0;
}

// The mean chart's limits at `spread` times the lower chart's centre line, that chart's upper
// limit, and sigma estimated from the centre line.
void SpcLimits(SpcResult& r, double centre, double spread, double upper, double sigmaDivisor)
{
    // Needs r.mean set beforehand. With mean 10, centre 2 and spread 0.5 the limits are 11 and 9.
    r.ucl = r.mean + spread * centre;
    r.lcl = std::max(0.0, r.mean - spread * centre);
    r.lowerCentre = centre;
    r.lowerUcl = upper * centre;
    // A factor of 0 leaves sigmaHat empty, and SpcCapability then gives no cpu, cpl, cp or cpk.
    if (sigmaDivisor != 0)
        r.sigmaHat = SpcRound(centre / sigmaDivisor);
}

} // namespace

SpcResult SpcCompute(SpcChart chart, const std::vector<SpcSubgroup>& rows, double usl, double lsl, double design,
                     const SpcFactorTable& factors)
{
    SpcResult r;
    r.chart = chart;
    r.usl = usl;
    r.lsl = lsl;
    r.design = design;
    // Pointers into the caller's rows, used only during this call. Dropping empty rows here makes
    // front(), minmax_element and the divisions by size valid below.
    std::vector<const SpcSubgroup*> groups;
    for (const SpcSubgroup& g : rows)
        if (!g.empty())
            groups.push_back(&g);
    // Samples of 0 or less are left out here, yet they still count in the mean, N, the extremes
    // and the ranges.
    std::vector<double> positive; // the samples the deviation and shape figures use

    if (chart == SpcChart::XMR) {
        const auto f = factors.MovingRange();
        if (!f) {
            r.factorMissing = true;
            return r;
        }
        double sum = 0, moving = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            // Only the first sample of a row is plotted on this chart.
            const double x = groups[i]->front();
            sum += x;
            r.minimum = i == 0 ? x : std::min(r.minimum, x);
            r.maximum = i == 0 ? x : std::max(r.maximum, x);
            if (x > 0)
                positive.push_back(x);
            SpcPoint p{x, std::nullopt};
            if (i > 0) {
                p.lower = std::fabs(x - groups[i - 1]->front());
                moving += *p.lower;
            }
            r.points.push_back(p);
        }
        r.k = r.N = static_cast<int>(groups.size());
        r.n = 1;
        r.mean = r.N > 0 ? SpcRound(sum / r.N) : 0;
        // N values give N - 1 moving ranges: 5, 7, 4 gives (2 + 3) / 2 = 2.5.
        r.rBar = r.N > 1 ? SpcRound(moving / (r.N - 1)) : 0;
        SpcLimits(r, r.rBar, f->E2, f->D4, f->d2);
    } else {
        double sum = 0, ranges = 0;
        bool first = true;
        for (const SpcSubgroup* g : groups) {
            const auto [lo, hi] = std::minmax_element(g->begin(), g->end());
            ranges += *hi - *lo;
            r.minimum = first ? *lo : std::min(r.minimum, *lo);
            r.maximum = first ? *hi : std::max(r.maximum, *hi);
            first = false;
            for (double x : *g) {
                sum += x;
                if (x > 0)
                    positive.push_back(x);
            }
            r.N += static_cast<int>(g->size());
        }
        r.k = static_cast<int>(groups.size());
        r.mean = r.N > 0 ? SpcRound(sum / r.N) : 0;
        if (r.k > 0) {
            // The average size rounded up: subgroups of 5, 5 and 4 give (14 + 3 - 1) / 3 = 5, so a
            // short last subgroup doesn't change the factors.
            r.n = (r.N + r.k - 1) / r.k;
            r.rBar = SpcRound(ranges / r.k);
        }
        const auto f = factors.ForSize(r.n);
        if (!f) {
            // Starts again from an empty result, so no partly computed sums or limits reach the
            // caller.
            r = SpcResult{};
            r.chart = chart;
            r.factorMissing = true;
            return r;
        }
        if (chart == SpcChart::XbarR) {
            SpcLimits(r, r.rBar, f->A2, f->D4, f->d2);
            // Divides by the full count here, while the mean and deviation chart below divides by
            // count - 1.
            r.stdDev = SpcRound(SpcDeviation(positive, r.mean, false));
            for (const SpcSubgroup* g : groups) {
                const auto [lo, hi] = std::minmax_element(g->begin(), g->end());
                double s = 0;
                for (double x : *g)
                    s += x;
                r.points.push_back({s / static_cast<double>(g->size()), *hi - *lo});
            }
        } else {
            // Each subgroup's deviation about its own mean; a subgroup of one has none.
            double deviations = 0;
            for (const SpcSubgroup* g : groups) {
                double s = 0;
                for (double x : *g)
                    s += x;
                const double m = s / static_cast<double>(g->size());
                const double si = SpcDeviation(*g, m, true);
                deviations += si;
                r.points.push_back({m, si});
            }
            const double sBar = r.k > 0 ? SpcRound(deviations / r.k) : 0;
            SpcLimits(r, sBar, f->A3, f->B4, f->c4);
            r.lowerLcl = f->B3 * sBar;
            if (positive.size() >= 2)
                r.stdDev = SpcRound(SpcDeviation(positive, r.mean, true));
            else
                r.stdDev = 0.0;
        }
    }
    SpcShape(positive, r);
    SpcCapability(r);
    // Scales that hold the limits and every point.
    r.upperAxisMin = std::min({r.lsl, r.lcl, r.minimum}) - 0.01;
    r.upperAxisMax = std::max({r.usl, r.ucl, r.maximum}) + 0.01;
    // Starts from the upper limit, so its line fits even when every point lies below it.
    double lowerTop = r.lowerUcl;
    for (const SpcPoint& p : r.points)
        if (p.lower)
            lowerTop = std::max(lowerTop, *p.lower);
    r.lowerAxisMax = lowerTop + 0.1;
    return r;
}

} // namespace tarn::quality
