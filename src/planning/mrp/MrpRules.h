// The arithmetic of the MRP run that needs no database: component quantities, the netting of
// one bucket, the horizon of an item, the release time of a made item and the rounding rules.
#pragma once
#include <QDate>
#include <QDateTime>
#include <vector>

namespace tarn::mrp {

// A component row of a product-BOM node as the explosion uses it.
struct BomComponent {
    int itemId = 0;
    double componentQty = 0;   // COMPONENT_QUANTITY
    double productQty = 0;     // PRODUCT_QTY: the parent quantity the row is given for
    double planningFactor = 0; // PLANNING_FACTOR
    double quantityRelated = 0; // QUANTITY_RELATED: a fixed addition per order
    double yieldFactor = 0;    // COMPONENT_YIELD_FACTOR
};

// A quantity rounded up to a whole number, with a tolerance of 0.0001 for float dust.
double RoundUpWhole(double q);
// The quantity of a component for a parent quantity. `wholeUnits`: the planned-order explosion
// with component decimals (711901) at 0 rounds up to whole units.
double ComponentQuantity(const BomComponent& row, double parentQty, bool wholeUnits);

// The figures of one netted bucket.
struct BucketFigures {
    double poh = 0;  // projected on hand after demand and receipts
    double net = 0;  // net requirement
    double porc = 0; // planned order receipt
    double pab = 0;  // projected available balance
};
// Nets a bucket: `start` is the on hand (first bucket) or the previous balance. Whatever falls
// below the safety stock is planned, at least the lot minimum.
BucketFigures NetBucket(double start, double grossReq, double receipts, double safetyStock,
                        double lotMinimum);

// The days an item is netted on: day start + 1 up to start + horizon.
struct ItemWindow {
    QDate start;
    int horizon = 0;
};
// An item whose earliest un-netted day lies before the session time (and after 2004-01-14)
// starts there, its horizon lengthened by the days passed (rounded up); others start today.
ItemWindow ItemWindowFor(const QDateTime& now, const QDate& earliestDay, int horizon);

// A routing step of a made item.
struct RoutingStep {
    double secondsPerBatch = 0; // QUANTITY
    double piecesPerBatch = 0;  // WIP_SameNum
};
// The release time of a made order received at `receive`: back from it by the routing's time
// over working hours per day (4 to 24, else 8), never before the session time.
QDateTime WipReleaseDate(const std::vector<RoutingStep>& routing, const QDateTime& receive,
                         double hoursPerDay, double quantity, const QDateTime& now);

} // namespace tarn::mrp
