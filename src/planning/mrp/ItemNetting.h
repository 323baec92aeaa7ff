// The bucket loop of one item: gross requirement, scheduled receipts, netting, planned receipts
// and their releases, day by day over the item's window, and the planned-order explosion of a
// parent's release into its components' gross requirements. Works on any table of bucket rows
// through BucketTable, so the run's store and the tests' plain table serve alike.
#pragma once
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpRules.h"
#include "planning/mrp/WorkDays.h"
#include <QString>
#include <functional>
#include <vector>

namespace tarn::mrp {

// A bucket row (MRP_ITEMS_Calculate) of the run's store.
using BucketRow = planning::MrpBucket;

inline bool IsUrgent(const BucketRow& row) { return row.urgentNeed == QLatin1String("Y"); }
inline void MarkUrgent(BucketRow& row, bool urgent)
{
    if (urgent)
        row.urgentNeed = QStringLiteral("Y");
}

// The rows of the run, found by (item, day).
class BucketTable {
public:
    virtual ~BucketTable() = default;
    virtual BucketRow* find(int itemId, const QDate& day) = 0;
    // A new row of the item on the day, with the next row id.
    virtual BucketRow& append(int itemId, const QDate& day) = 0;
    // Moves a row to another day (a made item's release row lands on the day before its receipt).
    virtual void moveDay(BucketRow& row, const QDate& day) = 0;
};

// What the loop knows of the item.
struct ItemPlan {
    int itemId = 0;
    QString code;
    QString sourceType; // upper-cased: "PO", "WIP", "SC", "CSM" or empty
    int bomNode = 0;
    int level = 0;
    double onHand = 0;
    double safetyStock = 0;
    double lotMinimum = 0;
    int leadTime = 0;
    ItemWindow window;
    int itemLine = 0;
    QString itemList;
    int receiptLine = 0;
    QString receiptList;
};

// A parent's release or receipt to explode into its components.
struct Explosion {
    int itemId = 0;
    int bomNode = 0;
    double quantity = 0;
    bool urgent = false;
    int line = 0;
    QString list;
    QDate day;      // the components' need day
    QDateTime time; // the parent's release or receipt time
};

// The services the loop calls; an empty function is skipped.
struct NettingHooks {
    // Scheduled receipts taken for a need (may change the receipt line and list).
    std::function<double(const ItemPlan&, double need, int& line, QString& list)> scheduledReceipts;
    // A made item's release time for a receipt.
    std::function<QDateTime(const ItemPlan&, const QDateTime& receive, double quantity)> wipRelease;
    std::function<void(const Explosion&)> explodePlanned; // only while the explosion of releases is on
    std::function<void(const Explosion&)> explodeReceipt;
    // The merge of two lists of sales-order lines.
    std::function<QString(const QString&, const QString&)> mergeIds;
    // A plan code for a row of an item not made in house that has none.
    std::function<void(const ItemPlan&, BucketRow&)> planCode;
};

// Nets the item's buckets; returns its total gross requirement.
double NetItem(ItemPlan& item, BucketTable& rows, const WorkDays& days, const QDate& today,
               const NettingHooks& hooks);

} // namespace tarn::mrp
