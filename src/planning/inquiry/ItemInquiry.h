// What the planner's item inquiry reads: one item's stock by location and lot, its open supply
// (purchase, subcontract, work orders, inspections) and demand (sales orders, forecasts,
// work-order components), its settings and quotas, and the items below their safety stock.
// Every statement is built from bound conditions; the item code is never spliced in.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/BoundConditions.h"
#include <QDate>

namespace tarn::db {
class Connection;
class Dialect;
} // namespace tarn::db

namespace tarn::planning {

// A statement and its values.
struct BoundQuery {
    QString sql;
    QVariantList values;
};

class TItemInquiry {
public:
    // Stock by location and lot: count-set locations as one row with lot 0 and no date, the
    // other locations with their open stock-in lots (empty lot columns without one), by date.
    static BoundQuery Stock(const QString& itemCode);
    // Purchase lines of orders not in '7' or '8' with less received than ordered.
    static BoundQuery OpenPurchases(const QString& itemCode);
    // Subcontract lines of orders not in '7' or '8', line not in '4', not fully received,
    // with the expected quantity of their supply row.
    static BoundQuery OpenSubcontracts(const QString& itemCode);
    // Work orders not in 'NEW', '8', '00', '01' with less received than planned.
    static BoundQuery OpenWorkOrders(const QString& itemCode);
    // Receipt inspections still waiting ('NEW').
    static BoundQuery PendingInspections(const QString& itemCode);
    // Lines of sales orders in '4' or '5'.
    static BoundQuery SalesDemand(const QString& itemCode);
    // Forecast lines in '4' or '5' due on `today` + the lapse days or later, and those whose
    // requested day is a text an older version kept, listed with it as it stands.
    static BoundQuery ForecastDemand(const db::Dialect& dialect, const QString& itemCode, const QDate& today, int sys201003);
    // Work-order components still to be allotted.
    static BoundQuery ComponentDemand(const QString& itemCode);
    static BoundQuery ItemSettings(const QString& itemCode);
    // The item's quotas with the vendors' price lines, the largest share first.
    static BoundQuery Quotas(const QString& itemCode);

    // The source type a choice of "低于安全库存物料明细" stands for, by its first letter:
    // "SC", "WIP", "PO" (with the items without one), or empty for all.
    static QString SourceTypeOfChoice(const QString& choice);
    // Items whose safety stock exceeds their stock (count-set locations plus open lots
    // elsewhere), numbered by code (RN, no ORDER BY of its own): one grouped statement.
    static BoundQuery BelowSafety(const QString& choice);

    // The day a forecast must be due on or after: today + max(sys201003, -5).
    static QDate ForecastFrom(const QDate& today, int sys201003);
};

} // namespace tarn::planning
