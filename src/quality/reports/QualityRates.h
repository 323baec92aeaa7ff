// The rates of the quality reports and monitors, computed from grouped sums so that both
// databases give the same figures: a rate whose denominator is nothing is 0 or empty as each
// report shows it.
#pragma once
#include <optional>

namespace tarn::quality {

// Rounded to two decimals, halves to the even neighbour (the reports' rates).
double Round2Even(double value);
// Rounded to two decimals, halves away from zero (as the database's ROUND).
double Round2Away(double value);

// Sums of the receipt inspections of one group (a day, a department, a reason).
// sent S, sampled N, bad W + B + D; good of the passing: Σ (S − W − B − D) over "PASS".
struct ReceiptSums {
    double sent = 0;
    double sampled = 0;
    double bad = 0;
    double passedGood = 0;
    int inspections = 0;
    int passing = 0;
};

// The daily report's receipt rates: PPM, passRate (a fraction of everything sent),
// UnpassRate and LotPassRate in percent; all 0 when nothing was sampled.
struct DailyRates {
    double ppm = 0;
    double passRate = 0;
    double unpassRate = 0;
    double lotPassRate = 0;
};
DailyRates DailyReceiptRates(const ReceiptSums& s);

// The trend report's rates in percent: empty without inspections or without a sampled quantity.
std::optional<double> TrendLotPassRate(const ReceiptSums& s);
std::optional<double> TrendUnpassRate(const ReceiptSums& s);
// The analysis report's rates, unrounded fractions, empty in the same cases.
std::optional<double> AnalysisLotPassRate(const ReceiptSums& s);
std::optional<double> AnalysisUnformRate(const ReceiptSums& s);

// Sums of operation reports of one operation and day: processed F, passed P, concession K,
// rework R, work and operator scrap E + E0, material scrap M, other O.
struct OperationSums {
    double finished = 0;
    double passed = 0;
    double concession = 0;
    double rework = 0;
    double workScrap = 0;
    double materialScrap = 0;
    double other = 0;
};
// Each in percent of F, two decimals (halves away from zero); all 0 when F is 0.
struct OperationRates {
    double pass = 0;
    double concession = 0;
    double rework = 0;
    double workScrap = 0;
    double materialScrap = 0;
    double other = 0;
};
OperationRates OperationTrendRates(const OperationSums& s);

// A monitor's pass rate ("合格率") of one inspection: 100 × (N − W − B) / N, 0 when N is not
// above 0; `rounded`: two decimals, halves away from zero.
double MonitorPassRate(double sampled, double rework, double blankOut, bool rounded);

// Mean of the readings of a trend point: the sum of the non-null, non-zero readings over
// their number; 0 when there is none.
double ReadingMean(double sum, int count);

} // namespace tarn::quality
