#include "planning/mrp/RunEnd.h"
#include <cmath>

namespace tarn::mrp {

bool IsEmptyBucket(const BucketRow& row)
{
    return row.indepDemand == 0 && row.grossReq == 0 && row.schlReceips == 0 && row.porc == 0 && row.por == 0;
}

void MergeItemReleases(const std::vector<BucketRow*>& itemRows)
{
    BucketRow* first = nullptr;
    double total = 0;
    for (BucketRow* row : itemRows) {
        if (row->por > 0 && !first)
            first = row;
        total += row->por;
    }
    if (!first || !(total > std::trunc(first->por)))
        return;
    for (BucketRow* row : itemRows)
        row->por = 0;
    first->por = total;
}

void RoundUpReleases(const std::vector<BucketRow*>& itemRows)
{
    for (BucketRow* row : itemRows)
        if (row->por > 0)
            row->por = RoundUpWhole(row->por);
}

bool RaiseReleasesToNeed(const std::vector<BucketRow*>& itemRows, double need)
{
    BucketRow* smallest = nullptr;
    double total = 0;
    for (BucketRow* row : itemRows) {
        if (!(row->por > 0))
            continue;
        total += row->por;
        if (!smallest || row->id < smallest->id)
            smallest = row;
    }
    if (!smallest)
        return false;
    if (need - total > 0)
        smallest->por += need - total;
    return true;
}

double SoPlanRatio(double demand, double productNeed, double productPlanned)
{
    if (productNeed == 0)
        return 0;
    const double ratio = demand / productNeed;
    if ((productNeed == demand && demand == productPlanned) || productPlanned / productNeed == ratio)
        return 0;
    return ratio;
}

} // namespace tarn::mrp
