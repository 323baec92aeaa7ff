// Rounding of quantities, prices and costs to a number of decimals, ties to the even neighbour.
#pragma once
#include <cmath>

namespace tarn {

inline double RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

// What still counts as outstanding of an issued material kept to `decimals` (0: none set):
// anything short by more than half the last digit kept.
inline double OpenThreshold(int decimals)
{
    return decimals > 0 ? 0.5 * std::pow(10.0, -decimals) : 0.001;
}

} // namespace tarn
