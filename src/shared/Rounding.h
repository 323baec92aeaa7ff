// Rounding of quantities, prices and costs to a number of decimals, ties to the even neighbour.
#pragma once
#include <cmath>

namespace tarn {

inline double RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

} // namespace tarn
