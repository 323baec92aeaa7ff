// The adjustments of the planned releases at the end of a run, on the run's rows in memory.
#pragma once
#include "planning/mrp/ItemNetting.h"
#include <vector>

namespace tarn::mrp {

// A row with no demand, receipt or release of any kind; such rows are not kept.
bool IsEmptyBucket(const BucketRow& row);

// One item's releases gathered on its earliest release row (rows in order of day). Rows left
// with nothing are for the caller to drop.
void MergeItemReleases(const std::vector<BucketRow*>& itemRows);

// Purchased releases rounded up to whole units.
void RoundUpReleases(const std::vector<BucketRow*>& itemRows);

// Raises an item's releases to the need its sales-order lines still show: the release row with
// the smallest id takes the shortfall. false when the item has no release (the caller then adds
// one when the need is above 0).
bool RaiseReleasesToNeed(const std::vector<BucketRow*>& itemRows, double need);

// Scales a sales-order line's planned component quantities when its demand differs from the
// needed quantity of its product row: each component's needed quantity (its whole part) times
// demand / needed. 0 when the line needs no change.
double SoPlanRatio(double demand, double productNeed, double productPlanned);

} // namespace tarn::mrp
