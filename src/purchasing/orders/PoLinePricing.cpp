/*
 * Works out purchase line prices by plain arithmetic on its arguments, with no database access and
 * no state kept between calls. PricePlanLine settles the item-unit prices first, because the
 * vendor-unit prices it may have to derive are divided out of them and then passed through
 * RoundToMultiplier. PriceForQuantity stands apart from both and walks the quantity breaks of a
 * price row.
 */
#include "purchasing/orders/PoLinePricing.h"
#include <cmath>

namespace tarn::purchasing {

double RoundToMultiplier(double x, double m)
{
    if (m < 1)
        m = 1000;
    return std::nearbyint(x * m) / m;
}

PoLinePrices PricePlanLine(const PlanLinePriceInput& in)
{
    const double q = in.quantity;
    const double itemRate = in.item.rate > 0 ? in.item.rate : 1.0;
    PoLinePrices out;
    double p = 0, pt = 0, vt = 0, vn = 0;
    double r = itemRate;
    QString u = in.item.payUnit;
    double vq = q * r;
    if (in.row) {
        p = in.row->price1;
        pt = in.row->price1Tax;
        vt = in.row->venPrice;
        vn = in.row->venPriceNotax;
        if (r != 1) {
            p = vn * r;
            pt = vt * r;
        } else {
            if (vn == 0) {
                vn = p;
                vt = pt;
            }
            if (p == 0) {
                p = vn;
                pt = vt;
            }
        }
    }
    if (pt == 0)
        pt = (in.taxPercent / 100 + 1) * p;

    // Example: rate 4, venPriceNotax 2.5, no taxed price and tax 20 give p = 10 and pt = 12 above,
    // then vt = 12 / 4 = 3 and vn = 2.5 here.
    if (!(vt > 0)) {
        if (!in.item.payUnit.trimmed().isEmpty() && itemRate != 1) {
            r = itemRate;
            u = in.item.payUnit;
            vq = q * r;
            vt = pt / r;
            vn = p / r;
        } else {
            r = 1;
            u = in.item.unitOfIssue;
            vq = q;
            vt = pt;
        }
        vt = RoundToMultiplier(vt, in.multiplier);
        vn = RoundToMultiplier(vn, in.multiplier);
    }
    out.unitPrice = p;
    out.unitPriceTax = pt;
    out.rate = r;
    out.payUnit = u;
    out.venQty = vq;
    out.venPrice = vt;
    out.venPriceNotax = vn;
    return out;
}

BreakPrice PriceForQuantity(const VendorPriceRow& row, double quantity)
{
    BreakPrice out{row.price[0], row.priceTax[0]};
    for (int k = 1; k <= 3; ++k) {
        // The lot test is strict: a lot of 100 counts from quantities above 100, not at 100
        // itself.
        if (row.lot[k] < quantity && row.price[k] > 0 && row.price[k] < out.price)
            out = {row.price[k], row.priceTax[k]};
    }
    return out;
}

} // namespace tarn::purchasing
