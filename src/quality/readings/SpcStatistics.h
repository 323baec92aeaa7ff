// Control charts and process capability of one characteristic's readings: the chart chosen by
// the samples required, the summary of the subgroups, the limits and points of the mean chart
// and of its range, deviation or moving-range chart, and the capability figures. Plain
// computation; the factor table is read once from the database.
#pragma once
#include <map>
#include <optional>
#include <vector>

namespace tarn::db {
class Connection;
}

namespace tarn::quality {

// Three decimals of the value's shortest decimal form, ties to even (2.0125 -> 2.012).
double SpcRound(double value);

struct SpcFactors {
    double A2 = 0, d2 = 0, d3 = 0, D4 = 0; // mean and range
    double A3 = 0, B3 = 0, B4 = 0, c4 = 0; // mean and deviation
};
struct SpcMovingRangeFactors {
    double E2 = 0, d2 = 0, D4 = 0;
};

// The factors by subgroup size (Qlt_SPC_Variables_CanstantValues).
class SpcFactorTable {
public:
    static SpcFactorTable Load(db::Connection& c);
    // The factors of subgroup size n; none when the size has no row or the row no factors.
    std::optional<SpcFactors> ForSize(int n) const;
    // The moving range of two (row 2); none when missing.
    std::optional<SpcMovingRangeFactors> MovingRange() const { return movingRange_; }

    void Set(int n, const SpcFactors& f) { sizes_[n] = f; }
    void SetMovingRange(const SpcMovingRangeFactors& f) { movingRange_ = f; }

private:
    std::map<int, SpcFactors> sizes_;
    std::optional<SpcMovingRangeFactors> movingRange_;
};

enum class SpcChart { XMR, XbarR, XbarS };
// By the samples required of the characteristic: 1 (or less) single values, 2..9 mean and
// range, 10 and more (taken as at most 25) mean and deviation.
SpcChart SpcChartFor(int askChkNum);

// One reading row: the samples taken, in order (X1 .. X chkNum).
using SpcSubgroup = std::vector<double>;

struct SpcPoint {
    double upper = 0;             // subgroup mean, or the single value
    std::optional<double> lower;  // range, deviation or moving range (none on the first X-MR row)
};

struct SpcResult {
    SpcChart chart = SpcChart::XbarR;
    bool factorMissing = false; // nothing below is computed
    int k = 0, N = 0, n = 0;    // subgroups, samples, subgroup size
    double mean = 0, minimum = 0, maximum = 0;
    double rBar = 0;            // mean range, or mean moving range
    double usl = 0, lsl = 0, design = 0;
    double ucl = 0, lcl = 0;    // of the mean chart (lcl never below 0)
    double lowerCentre = 0, lowerUcl = 0;
    std::optional<double> lowerLcl; // the deviation chart's B3 line
    std::optional<double> stdDev, sigmaHat, skewness, kurtosis;
    std::optional<double> ca, cpu, cpl, cp, cpk;
    std::vector<SpcPoint> points;
    double upperAxisMin = 0, upperAxisMax = 0, lowerAxisMax = 0;
};

// Computes the chart over the rows in their listed order; rows with no samples are not
// subgroups. USL, LSL and the design value come from the characteristic.
SpcResult SpcCompute(SpcChart chart, const std::vector<SpcSubgroup>& rows, double usl, double lsl, double design,
                     const SpcFactorTable& factors);

} // namespace tarn::quality
