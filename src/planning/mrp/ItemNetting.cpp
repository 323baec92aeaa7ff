#include "planning/mrp/ItemNetting.h"

namespace tarn::mrp {

namespace {

QString Merge(const NettingHooks& hooks, const QString& a, const QString& b)
{
    return hooks.mergeIds ? hooks.mergeIds(a, b) : a;
}

void Code(const NettingHooks& hooks, const ItemPlan& item, BucketRow& row)
{
    if (hooks.planCode && item.sourceType != QLatin1String("WIP") && row.planCode.isEmpty())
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
    if (const BucketRow* first = rows.find(item.itemId, start); first && first->grossReq > 0) {
        g0 = first->grossReq;
        urgent = first->urgent;
    }
    double totalGross = 0;
    double balance = item.onHand;
    for (int i = 1; i <= item.window.horizon; ++i) {
        const QDate d = start.addDays(i);
        BucketRow* row = rows.find(item.itemId, d);
        if (!row) {
            // A day off without demand is not netted; the balance carries over.
            if (!days.IsWeekdayWorking(d) && i != 1)
                continue;
            row = &rows.append(item.itemId, d);
            row->time = d.startOfDay();
            row->sourceLine = item.itemLine;
            row->soLines = item.itemList;
            Code(hooks, item, *row);
        }
        double gross = item.level == 0 ? row->indepDemand : row->indepDemand + row->grossReq;
        if (i == 1)
            gross += g0;
        if (i == 1 ? gross > g0 : gross > 0)
            urgent = row->urgent;
        if (gross > 0)
            item.receiptList = row->soLines;

        double receipts = 0;
        const QDate receiptDay = d;
        if (hooks.scheduledReceipts && (gross > 0 || item.safetyStock > 0))
            receipts = hooks.scheduledReceipts(item, gross + item.safetyStock, item.receiptLine, item.receiptList);

        const BucketFigures f = NetBucket(balance, gross, receipts, item.safetyStock, item.lotMinimum);
        balance = f.pab;
        totalGross += gross;
        row->grossReq = gross;
        row->schlReceipts = receipts;
        row->projectedOH = f.poh;
        row->projectedAB = f.pab;
        row->netRequirement = f.net;
        row->porc = f.porc;
        row->urgent = row->urgent || urgent;
        row->calculated = true;
        if (f.porc > 0)
            urgent = row->urgent;
        QString bucketList = row->soLines;
        if (row->sourceLine >= 1)
            bucketList = Merge(hooks, bucketList, QString::number(row->sourceLine));
        item.itemLine = row->sourceLine;
        Code(hooks, item, *row);

        QDateTime receive = row->time;
        if (item.level == 0) {
            receive = QDateTime(d, QTime(17, 0));
            row->time = receive;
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
            releaseTime = releaseDate.startOfDay();
        }

        if (f.porc > 0) {
            BucketRow* release = rows.find(item.itemId, releaseDate);
            if (release) {
                release->por += f.porc;
                release->porReceiveDate = d;
                release->porReceiveTime = receive;
                if (made) {
                    // The release row of a made item stands on the day before its receipt,
                    // unless another row of the item holds that day already.
                    const QDate before = d.addDays(-1);
                    if (release->day != before && !rows.find(item.itemId, before))
                        rows.moveDay(*release, before);
                    release->time = releaseTime;
                    release->editDeptCleared = true;
                }
                release->urgent = release->urgent || urgent;
                if (item.level >= 1 && !release->soLines.contains(bucketList)) {
                    release->soLines = release->soLines.isEmpty() ? bucketList
                                                                  : Merge(hooks, release->soLines, bucketList);
                    if (release->sourceLine == 0)
                        release->sourceLine = item.itemLine;
                }
                Code(hooks, item, *release);
            } else {
                BucketRow& added = rows.append(item.itemId, releaseDate);
                added.por = f.porc;
                added.porReceiveDate = d;
                added.porReceiveTime = receive;
                added.urgent = urgent;
                added.sourceLine = item.itemLine;
                added.soLines = item.itemList;
                added.time = made ? releaseTime : releaseDate.startOfDay();
                added.editDeptCleared = made;
                Code(hooks, item, added);
            }
        }

        if (item.sourceType != QLatin1String("PO") && item.bomNode > 0 && (f.porc > 0 || receipts > 0)) {
            if (releaseDate < today) {
                releaseDate = today.addDays(1);
                if (!made)
                    releaseTime = releaseDate.startOfDay();
            }
            if (f.porc > 0 && hooks.explodePlanned)
                hooks.explodePlanned({item.itemId, item.bomNode, f.porc, urgent, item.itemLine, item.itemList,
                                      releaseDate.addDays(-1), releaseTime});
            if (receipts > 0 && hooks.explodeReceipt)
                hooks.explodeReceipt({item.itemId, item.bomNode, receipts, urgent, item.receiptLine,
                                      item.receiptList, receiptDay, receiptDay.startOfDay()});
        }
    }
    return totalGross;
}

} // namespace tarn::mrp
