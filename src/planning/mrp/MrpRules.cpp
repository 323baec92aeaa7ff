/*
 * Pure calculations on the values passed in: component quantity, bucket netting, an item's
 * planning window and the start of a made order. None of them keeps state between calls.
 */
#include "planning/mrp/MrpRules.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::mrp {

double RoundUpWhole(double q)
{
    return TdmUpdata::WholeComponentQty(q);
}

double ComponentQuantity(const BomComponent& row, double parentQty, bool wholeUnits)
{
    TdmUpdata::BomQty b;
    b.componentQty = row.componentQty;
    b.planningFactor = row.planningFactor;
    b.yield = row.yieldFactor;
    b.productQty = row.productQty;
    b.related = row.quantityRelated;
    const double q = TdmUpdata::ComponentQty(b, parentQty);
    return wholeUnits ? RoundUpWhole(q) : q;
}

BucketFigures NetBucket(double start, double grossReq, double receipts, double safetyStock,
                        double lotMinimum)
{
    BucketFigures f;
    f.poh = start + receipts - grossReq;
    if (f.poh < safetyStock) {
        // With start 10, demand 25, safety stock 5 and lot minimum 30, poh is -15, net 20, porc 30
        // and pab 15.
        f.net = safetyStock - f.poh;
        f.porc = f.net < lotMinimum ? lotMinimum : f.net; // a floor, not a multiple
    }
    f.pab = f.poh + f.porc;
    return f;
}

ItemWindow ItemWindowFor(const QDateTime& now, const QDate& earliestDay, int horizon)
{
    static const QDate oldest(2004, 1, 14);
    if (earliestDay.isValid() && earliestDay > oldest) {
        const qint64 ms = earliestDay.startOfDay().msecsTo(now);
        if (ms > 0) {
            const qint64 dayMs = 24LL * 3600 * 1000;
            // Started days count whole: from Monday 00:00 to Wednesday 10:00 is 58 hours, so 3
            // days, and a horizon of 30 becomes 33.
            const int passed = int((ms + dayMs - 1) / dayMs);
            return {earliestDay, horizon + passed};
        }
    }
    return {now.date(), horizon};
}

QDateTime WipReleaseDate(const std::vector<RoutingStep>& routing, const QDateTime& receive,
                         double hoursPerDay, double quantity, const QDateTime& now)
{
    const double h = (hoursPerDay < 4 || hoursPerDay > 24) ? 8 : hoursPerDay;
    double seconds = 0;
    // Started batches count in full, and a batch size below 1 is taken as 1, which also avoids
    // dividing by zero.
    for (const RoutingStep& s : routing)
        seconds += std::ceil(quantity / std::max(s.piecesPerBatch, 1.0)) * s.secondsPerBatch;
    // Working hours stretch over calendar days: an hour of work is 1/h of a day.
    const double days = seconds / 3600.0 / h;
    // Four batches of 3600 s are 4 hours; at 8 hours per day that is half a day, so 12 clock hours
    // back.
    const QDateTime release = receive.addMSecs(-qint64(std::llround(days * 86400000.0)));
    return release < now ? now : release;
}

} // namespace tarn::mrp
