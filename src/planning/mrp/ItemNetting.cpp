/*
 * Carries an item's projected balance through its window, one day at a time, and writes demand,
 * receipts, net requirement and planned quantities onto its bucket rows. Each planned receipt is
 * then posted as a release on the row of its release day, and a parent's releases and receipts go
 * to the explosion hooks as component need. Components must therefore be netted after their
 * parents. An item is netted once per filling of its rows, since its gross requirement is
 * overwritten with the independent demand added in.
 */
#include "planning/mrp/ItemNetting.h"

namespace tarn::mrp {

namespace {

QString Merge(const NettingHooks& hooks, const QString& a, const QString& b)
{
    return hooks.mergeIds ? hooks.mergeIds(a, b) : a;
}

void Code(const NettingHooks& hooks, const ItemPlan& item, BucketRow& row)
{
    if (hooks.planCode && item.sourceType != QLatin1String("WIP") && row.wipCode.isEmpty())
        hooks.planCode(item, row);
}

} // namespace

double NetItem(ItemPlan& item, BucketTable& rows, const WorkDays& days, const QDate& today,
               const NettingHooks& hooks)
{
    const bool made = item.sourceType == QLatin1String("WIP");
    const QDate start = item.window.start;
    double g0 = 0;
    bool urgent = false;
    // The start day itself is not netted: its gross requirement and urgency move into day 1, so 5
    // on the start day and 3 on day 1 give 8.
    if (const BucketRow* first = rows.find(item.itemId, start); first && first->grossReq > 0) {
        g0 = first->grossReq;
        urgent = IsUrgent(*first);
    }
    double totalGross = 0;
    double balance = item.onHand;
    for (int i = 1; i <= item.window.horizon; ++i) {
        const QDate d = start.addDays(i);
        BucketRow* row = rows.find(item.itemId, d);
        // Day 1 gets a row even on a day off, as the start day's requirement needs a bucket to
        // land in.
        if (!row) {
            // A day off without demand is not netted; the balance carries over.
            if (!days.IsWeekdayWorking(d) && i != 1)
                continue;
            row = &rows.append(item.itemId, d);
            row->itemCode = item.code;
            row->periodsTime = planning::BucketDay(d);
            row->sourceLineId = item.itemLine;
            row->soLineIdStr = item.itemList;
            Code(hooks, item, *row);
        }
        // Independent demand counts at each level, the bucket's exploded grossReq only below level
        // 0.
        double gross = item.level == 0 ? row->indepDemand : row->indepDemand + row->grossReq;
        if (i == 1)
            gross += g0;
        // Day 1 takes its own flag only when it adds demand beyond the start day's; a day without
        // demand keeps the flag carried so far.
        if (i == 1 ? gross > g0 : gross > 0)
            urgent = IsUrgent(*row);
        if (gross > 0)
            item.receiptList = row->soLineIdStr;

        double receipts = 0;
        const QDate receiptDay = d;
        // The need is passed on without taking off the balance. With gross 0 the hook still runs
        // for the safety stock, using the receipt line and list left by earlier days.
        if (hooks.scheduledReceipts && (gross > 0 || item.safetyStock > 0))
            receipts = hooks.scheduledReceipts(item, gross + item.safetyStock, item.receiptLine, item.receiptList);

        const BucketFigures f = NetBucket(balance, gross, receipts, item.safetyStock, item.lotMinimum);
        balance = f.pab;
        totalGross += gross;
        row->grossReq = gross;
        row->schlReceips = receipts;
        row->projectedOH = f.poh;
        row->projectedAB = f.pab;
        row->netRequirement = f.net;
        row->porc = f.porc;
        MarkUrgent(*row, urgent);
        row->calculated = true;
        if (f.porc > 0)
            urgent = IsUrgent(*row);
        QString bucketList = row->soLineIdStr;
        if (row->sourceLineId >= 1)
            bucketList = Merge(hooks, bucketList, QString::number(row->sourceLineId));
        // Rows appended on later days start out with this line.
        item.itemLine = row->sourceLineId;
        Code(hooks, item, *row);

        QDateTime receive = row->periodsTime;
        if (item.level == 0) {
            receive = planning::BucketDayAt(d, 17);
            row->periodsTime = receive;
        }
        // Purchased and other items release by their lead time in working days; made items by
        // their routing. A subcontracted or customer-supplied parent releases at 00:00 of its day.
        QDate releaseDate;
        QDateTime releaseTime;
        if (made && f.porc > 0 && hooks.wipRelease) {
            releaseTime = hooks.wipRelease(item, receive, f.porc);
            releaseDate = releaseTime.date();
        } else {
            releaseDate = days.SubtractWorkDays(d, item.leadTime);
            releaseTime = planning::BucketDay(releaseDate);
        }

        if (f.porc > 0) {
            BucketRow* release = rows.find(item.itemId, releaseDate);
            if (release) {
                // Releases of several receipts can share a day: 40 and 60 give 100, while the
                // receive date and time become those of the later receipt.
                release->por += f.porc;
                release->porReceiveDate = planning::BucketDay(d);
                release->porReceiveTime = receive;
                if (made) {
                    // The release row of a made item stands on the day before its receipt,
                    // unless it is the receipt's own bucket or another row holds that day.
                    const QDate before = d.addDays(-1);
                    if (release != row && release->periodsDate != before && !rows.find(item.itemId, before))
                        rows.moveDay(*release, before);
                    // After a move the time can still lie on the routed release day, so day and
                    // time of this row may differ.
                    release->periodsTime = releaseTime;
                    release->editDept.clear();
                }
                MarkUrgent(*release, urgent);
                if (item.level >= 1 && !release->soLineIdStr.contains(bucketList)) {
                    release->soLineIdStr = release->soLineIdStr.isEmpty() ? bucketList
                                                                  : Merge(hooks, release->soLineIdStr, bucketList);
                    if (release->sourceLineId == 0)
                        release->sourceLineId = item.itemLine;
                }
                Code(hooks, item, *release);
            } else {
                BucketRow& added = rows.append(item.itemId, releaseDate);
                added.itemCode = item.code;
                added.por = f.porc;
                added.porReceiveDate = planning::BucketDay(d);
                added.porReceiveTime = receive;
                MarkUrgent(added, urgent);
                added.sourceLineId = item.itemLine;
                added.soLineIdStr = item.itemList;
                added.periodsTime = made ? releaseTime : planning::BucketDay(releaseDate);
                
                Code(hooks, item, added);
            }
        }

        if (item.sourceType != QLatin1String("PO") && item.bomNode > 0 && (f.porc > 0 || receipts > 0)) {
            // A release behind today is exploded as if it were tomorrow's; with the day taken off
            // below, its components are needed today. The release row keeps its own day, and a
            // made item its routed time.
            if (releaseDate < today) {
                releaseDate = today.addDays(1);
                if (!made)
                    releaseTime = planning::BucketDay(releaseDate);
            }
            if (f.porc > 0 && hooks.explodePlanned)
                hooks.explodePlanned({item.itemId, item.bomNode, f.porc, urgent, item.itemLine, item.itemList,
                                      releaseDate.addDays(-1), releaseTime});
            if (receipts > 0 && hooks.explodeReceipt)
                hooks.explodeReceipt({item.itemId, item.bomNode, receipts, urgent, item.receiptLine,
                                      item.receiptList, receiptDay, planning::BucketDay(receiptDay)});
        }
    }
    return totalGross;
}

} // namespace tarn::mrp
