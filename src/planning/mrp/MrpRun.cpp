/*
 * Carries out the MRP calculation for the newest MRP_MAIN row. After the early checks it loads
 * buckets and lookups, then nets items level by level in memory, so that the releases of one level
 * become demand on the levels below. NetItem reaches the bucket store through StoreTable, and
 * supply, plan codes and explosion through hooks that capture locals of Run(). Purges and resets
 * are tried in a preview transaction that is rolled back, then repeated in the final transaction
 * that writes the results. An exception ends the run as RolledBack, and for anything but a
 * cancellation the message names the current step.
 */
#include "planning/mrp/MrpRun.h"
#include "planning/mrp/Explosion.h"
#include "planning/mrp/ItemNetting.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "planning/mrp/MrpSupply.h"
#include "planning/mrp/OtherInComponents.h"
#include "planning/mrp/RunEnd.h"
#include "planning/mrp/RunInput.h"
#include "planning/mrp/SoComponentCheck.h"
#include "planning/mrp/SoComponentPlan.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/LocalLogEntries.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>
#include <algorithm>
#include <map>

namespace tarn::mrp {

namespace {

const QString Section = QStringLiteral("frmMrp_Plan");

// The run stops where it stands; everything is rolled back and the message names the step.
struct Cancelled {};

// The store seen through the bucket loop's table.
class StoreTable : public BucketTable {
public:
    explicit StoreTable(planning::MrpBucketStore& store) : store_(store) {}
    BucketRow* find(int itemId, const QDate& day) override { return store_.Find(itemId, day); }
    BucketRow& append(int itemId, const QDate& day) override { return store_.Append(itemId, day); }
    void moveDay(BucketRow& row, const QDate& day) override
    {
        // The day is changed on a copy that is handed to Post; the row the caller refers to is not
        // edited here.
        BucketRow moved = row;
        moved.periodsDate = day;
        store_.Post(std::move(moved));
    }
private:
    planning::MrpBucketStore& store_;
};

// A row of a later level left with nothing: deleted at the end of the level that made it, so it
// neither starts nor lists its item.
bool Dropped(const BucketRow& row)
{
    // Netted rows are not counted as dropped even when empty; the RemoveIf calls in Run() take
    // those out.
    return !row.calculated && IsEmptyBucket(row);
}

// The day a missing release of an item goes on: the run's first day for purchased items, else
// the day before its parent's earliest bucket (today + 1 without a parent item, the first day
// + 1 when the parent has no bucket).
QDate MissingReleaseDay(planning::MrpBucketStore& store, const RunInput& input, int itemId, const QDate& firstDay,
                        const QDate& today)
{
    const ItemFacts facts = input.items.value(itemId);
    if (facts.sourceType == QLatin1String("PO"))
        return firstDay;
    // Looks for a node that lists the item as a component, then for an item that owns this node. A
    // node without an owning item is passed over and the search goes on. With several possible
    // parents the first one met in container order decides.
    int parentItem = 0;
    for (auto it = input.nodes.constBegin(); it != input.nodes.constEnd() && parentItem == 0; ++it)
        for (const NodeRow& row : *it)
            if (row.component.bom.itemId == itemId) {
                for (auto p = input.items.constBegin(); p != input.items.constEnd(); ++p)
                    if (p->bomNode == it.key() && p->bomNode > 0) {
                        parentItem = p.key();
                        break;
                    }
                break;
            }
    if (parentItem == 0)
        return today; // the day before today + 1
    // The front row is taken as the parent's earliest bucket, so the code depends on ItemBuckets
    // listing days in ascending order.
    const std::vector<BucketRow*> parentRows = store.ItemBuckets(parentItem);
    if (parentRows.empty())
        return firstDay.addDays(1);
    return parentRows.front()->periodsDate.addDays(-1);
}

// Raises releases to the sales-order lines' need; an item without a release gets one.
void CheckAgainstSoComponents(planning::MrpBucketStore& store, const RunInput& input, const QHash<int, double>& need,
                              const QDate& today, int firstLine)
{
    // Found once before the loop, so rows appended below do not shift it. It stays invalid when
    // the store is empty, and today is used in its place.
    QDate firstDay;
    for (const BucketRow& row : store.Rows())
        if (!firstDay.isValid() || row.periodsDate < firstDay)
            firstDay = row.periodsDate;
    for (auto it = need.constBegin(); it != need.constEnd(); ++it) {
        std::vector<BucketRow*> rows = store.ItemBuckets(it.key());
        // RaiseReleasesToNeed comes first in the condition, so it is tried for every item in need,
        // even one missing from the items. Only when it returns false do the other tests decide
        // whether a release must be created.
        if (RaiseReleasesToNeed(rows, it.value()) || !(it.value() > 0) || !input.items.contains(it.key()))
            continue;
        if (!rows.empty()) {
            // The item has buckets but nothing was raised, so the whole need is added to the
            // release of its first bucket.
            rows.front()->por += it.value();
            continue;
        }
        const QDate day = MissingReleaseDay(store, input, it.key(), firstDay.isValid() ? firstDay : today, today);
        BucketRow& row = store.Append(it.key(), day);
        row.itemCode = input.items.value(it.key()).code;
        row.periodsTime = day.startOfDay();
        row.porReceiveDate = row.porReceiveTime = day.startOfDay();
        row.grossReq = row.por = it.value();
        // The level loop is over when this row is made, so it is marked as netted here and carries
        // its demand and release directly.
        row.calculated = true;
        row.sourceLineId = firstLine;
        row.soLineIdStr = QString::number(firstLine);
    }
}

} // namespace

QString AutoRunQuestion(const TdmUpdata& dm, const MrpRunOptions& options)
{
    // An empty text means there is nothing to ask: either no automatic run is set or its hour has
    // come. With autoRunHour 20, a start at 19:59 gets the question and one at 20:00 does not.
    if (!options.autoRun || dm.SessionNow().time().hour() >= options.autoRunHour)
        return {};
    return QStringLiteral("您希望现在执行MRP计算，还是等到") + QString::number(options.autoRunHour) +
           QStringLiteral("点后系统自动运行，现在运行？");
}

MrpRun::MrpRun(TdmUpdata& dm, db::Connection& conn, MrpRunOptions options, MrpRunCallbacks callbacks)
    : dm_(dm), conn_(conn), options_(options), callbacks_(std::move(callbacks))
{
}

MrpRunResult MrpRun::Run()
{
    // The successful path does not assign a state, so the default of MrpRunResult stands for a
    // finished run.
    MrpRunResult result;
    QElapsedTimer clock;
    clock.start();
    TGlobalParams& p = dm_.GlobalParams();
    // Read once and used for windows, release times and the store, so a run that passes midnight
    // still plans from a single day.
    const QDateTime now = dm_.SessionNow();
    const QDate today = now.date();
    const int operatorId = p.GetUserID();
    // The entries go to this computer's local log (a few at a time: at the start, after the
    // levels, at the end or the rollback) and are handed to the caller too.
    struct PendingLog {
        TdmUpdata& dm;
        QList<LocalLogEntry> entries;
        void Write()
        {
            // Entries are cleared after writing, so a later Write(), the destructor's included,
            // adds only new ones.
            WriteLocalLogEntries(dm, entries);
            entries.clear();
        }
        // Covers the early returns and the error paths. The object lives outside the try block, so
        // the final transaction is already closed when the last entries are written.
        ~PendingLog() { Write(); }
    } pending{dm_, {}};
    auto log = [&](const QString& key, const QString& value) {
        pending.entries.append({key, value});
        result.log << key + QLatin1Char('=') + value;
    };
    if (callbacks_.autoRunState)
        callbacks_.autoRunState(AutoRunState::Running);
    log(dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG26")), p.GetUserName());

    const int horizon = p.GetSys302001();
    if (horizon < 2) {
        log(dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG27")), QString::number(horizon));
        result.state = MrpRunResult::State::Refused;
        result.message = dm_.GetMsg(Section, QStringLiteral("MSG01"));
        return result;
    }
    db::Query main = conn_.query(QStringLiteral("SELECT ID, Has_Change_Other, CREATION_DATE FROM MRP_MAIN "
                                                "ORDER BY ID DESC LIMIT 1"));
    // No run at all and a run whose flag is no longer 'N' are refused alike.
    if (!main.next() || main.text(QStringLiteral("Has_Change_Other")).trimmed() != QLatin1String("N")) {
        result.state = MrpRunResult::State::Refused;
        result.message = dm_.GetMsg(Section, QStringLiteral("MSG02"));
        return result;
    }
    const int mainId = main.integer(QStringLiteral("ID"));
    QDate extractionDay = main.dateTime(QStringLiteral("CREATION_DATE")).date();
    if (!extractionDay.isValid())
        extractionDay = today;
    // A run is written whole or not at all: one netted row means it is done, and a second
    // start does nothing (rows for days an item had passed stay un-netted by rule).
    if (conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND MRP_CALCULATED = 'Y'"),
                     {mainId}).toInt() > 0) {
        result.state = MrpRunResult::State::NothingToDo;
        return result;
    }

    // Declared outside the try block because the handlers put it into their message; set it before
    // each new stage.
    QString step;
    try {
        // Sales-order mode. It switches stock and receipts of items that are not purchased to
        // figures per order line, turns on substitutions and splits each item's line list into
        // open and released lines.
        const bool soMode = p.GetSys201040();
        const bool wholeUnits = p.GetSys711901() == 0;
        // A repair the load relies on: committed before the load.
        step = QStringLiteral("FixLotAvailability");
        if (p.GetSys301080() || soMode)
            TdmUpdata::FixLotAvailability(conn_);

        step = QStringLiteral("ScaleSoComponentPlan");
        // The updates are only held here; WriteSoComponentPlan stores them in the final
        // transaction.
        const std::vector<SoComponentPlanUpdate> soPlan = ScaleSoComponentPlan(conn_);

        step = QStringLiteral("load");
        log(QStringLiteral("10101"), QStringLiteral("MRP开始于：") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        planning::MrpBucketStore store(mainId, extractionDay, now, operatorId);
        store.Load(conn_);
        store.LoadPlanCodeRules(dm_, conn_);
        RunInput input = LoadRunInput(conn_);
        // Sales-order-specific material: the lines with a released order of each kind, once.
        QHash<QString, TdmUpdata::ReleasedLines> released;
        if (soMode) {
            for (const char* kind : {"WIP", "SC", "PO"})
                released.insert(QLatin1String(kind), TdmUpdata::LoadReleasedLines(conn_, QLatin1String(kind)));
        }
        // Checked before netting, because working down the levels needs each component to lie
        // below its parent, which a loop in the product structure cannot satisfy.
        if (const QString cycle = FindNodeCycle(input); !cycle.isEmpty())
            throw planning::MrpStop(dm_.GetMsg(Section, QStringLiteral("MSG_BomCycle")) + cycle);
        planning::MrpSupply supply(dm_, now);
        supply.affirmSR = options_.affirmSR;
        if (soMode)
            supply.OpenStockBySoLine(conn_);
        TdmUpdata::WeekFlags flags;
        int dept = 0;
        // Without a standard calendar the run goes on with five 'Y' flags followed by two 'N'
        // flags.
        if (!dm_.LoadStdCalendar(conn_, flags, dept))
            flags = {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                     QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N")};
        const TdmUpdata::CalendarExceptions exceptions = dm_.LoadCalendarExceptions(conn_);
        OtherInResult otherIn;
        const bool rebuildOtherIn = p.GetSys301080() && !soMode;
        const bool checkSo = p.GetSys301080() || soMode;
        QHash<int, double> soNeed;
        int firstDemandLine = 0;
        {
            // The supply purge and the confirmed-quantity reset are seen by the load and written
            // with the results: applied here, read, and undone until the write.
            db::Transaction preview(conn_);
            TdmUpdata::PurgeClosedSupply(conn_);
            if (p.GetSys302030()) {
                // Opened after the purge and inside the preview, so the totals are read from the
                // supply that remains. They are loaded under the same switch that later installs
                // the scheduledReceipts hook; keep the two conditions together.
                supply.OpenSupplyTotals(conn_);
                if (soMode)
                    supply.OpenSupplyBySoLine(conn_);
            }
            if (options_.affirmSR) {
                log(QStringLiteral("10101"), QStringLiteral("重新设置在途供应商的确认数量，如MRP只处理部分订单，则确认数量会少于实际需要数量！（经营计划选择提交的情况）"));
                supply.ResetAffirmQty(conn_);
            }
            if (rebuildOtherIn) {
                step = QStringLiteral("RebuildOtherInComponents");
                // Done here for its cycle messages and for the reads that follow. The rollback
                // undoes its rows, and the write stage builds them again.
                otherIn = RebuildOtherInComponents(conn_, wholeUnits);
                for (const QString& cycle : otherIn.cycles)
                    log(dm_.GetMsg(Section, QStringLiteral("MSG_Cycle")), cycle);
            }
            if (checkSo) {
                // Must be read before the rollback, while the purge and any rebuilt components are
                // still visible on this connection.
                soNeed = SoComponentNeed(conn_, soMode);
                firstDemandLine = conn_.scalar(QStringLiteral("SELECT MIN(DEMAND_SOURCE_LINE_id) FROM INV_ITEMS_DEMAND")).toInt();
            }
            // From here on only the figures held in memory carry the effect of the preview; the
            // tables are back to their former content.
            preview.rollback();
        }
        pending.Write();

        const QDate lastDay = today.addDays(horizon + 400);
        const WorkDays days(flags, exceptions, now, lastDay);
        // A setting of 0 means 8 hours; other values outside 4 to 24 are turned into 8 by
        // WipReleaseDate.
        const double hoursPerDay = p.GetSys201026() == 0 ? 8 : p.GetSys201026();
        StoreTable table(store);

        NettingHooks hooks;
        hooks.mergeIds = &planning::MrpSupply::MergeIdList;
        hooks.planCode = [&](const ItemPlan& item, BucketRow& row) {
            row.itemCode = item.code;
            store.AssignPlanCode(row, item.sourceType);
        };
        // Without this setting the hook stays empty and no open supply is looked up for scheduled
        // receipts.
        if (p.GetSys302030())
            hooks.scheduledReceipts = [&](const ItemPlan& item, double need, int& line, QString& list) {
                // Purchased items use the overall totals even in sales-order mode; other kinds are
                // matched line by line, with line and list passed along.
                if (soMode && item.sourceType != QLatin1String("PO"))
                    return supply.ScheduledReceiptsBySoLine(conn_, item.itemId, line, item.sourceType, need, list);
                return supply.ScheduledReceipts(conn_, item.itemId, item.sourceType, need);
            };
        // An item without a routing gets no working time, so its release equals the receipt time,
        // or the session time if that is later.
        hooks.wipRelease = [&](const ItemPlan& item, const QDateTime& receive, double q) {
            return WipReleaseDate(input.routings.value(item.itemId), receive, hoursPerDay, q, now);
        };
        // Set anew for each item just before NetItem; the explodeReceipt hook reads it through its
        // reference capture.
        OpenNeed* openNeed = nullptr;
        ExplodeContext ctx{table, hooks, wholeUnits,
                           [&](const NodeComponent& c, BucketRow& row) {
                               row.itemCode = c.code;
                               // A component without a source type gets its plan code as a
                               // purchased one.
                               store.AssignPlanCode(row, c.sourceType.isEmpty() ? QStringLiteral("PO") : c.sourceType);
                           },
                           // Sales-order-specific material diverts components to the lines' substitutes.
                           soMode ? &input.substitutions : nullptr,
                           [&](int itemId) { return input.Describe(itemId); }};
        // With this setting on, planned releases are not passed down to components by this hook;
        // scheduled receipts still are, through the next one.
        if (!p.GetSys302035())
            hooks.explodePlanned = [&](const Explosion& e) { ExplodePlannedOrder(e, input.Components(e.bomNode), ctx); };
        hooks.explodeReceipt = [&](const Explosion& e) {
            // An empty stand-by for sales-order mode, where openNeed is null and the open
            // component need comes from the per-line function instead.
            OpenNeed none;
            ExplodeScheduledReceipt(e, input.Components(e.bomNode), openNeed ? *openNeed : none, ctx,
                                    soMode ? [&](int component, const QString& lines, double q) {
                                        return TakeOpenComponentNeedBySoLine(input, component, lines, q);
                                    } : std::function<double(int, const QString&, double)>());
        };


        result.phases.loadMs = clock.restart();
        // Level by level: an item's releases are its components' demand before they are netted.
        const int maxLevel = input.maxLevel;
        for (int level = 0; level <= maxLevel; ++level) {
            step = QStringLiteral("level %1").arg(level);
            if (callbacks_.level)
                callbacks_.level(level, maxLevel);
            std::map<int, QDate> items; // item id ascending, with its earliest un-netted day
            // The store is scanned again on each level, because explosions of earlier levels have
            // added rows to it.
            for (const BucketRow& row : store.Rows()) {
                if (row.calculated || Dropped(row))
                    continue;
                // An item missing from the items is netted with zeros, on level 0.
                if (input.items.value(row.itemId).lowLevel != level)
                    continue;
                // emplace keeps an entry that already exists, so the test below lowers its day
                // when an earlier row turns up.
                auto [it, added] = items.emplace(row.itemId, row.periodsDate);
                if (!added && row.periodsDate < it->second)
                    it->second = row.periodsDate;
            }
            // A level without items ends the loop only if no row is waiting anywhere. With items
            // on levels 0, 1 and 3, level 2 is passed through and level 3 is still netted.
            if (items.empty() && level > 0) {
                // Within this block the name hides the log collector declared above.
                bool pending = false;
                for (const BucketRow& row : store.Rows())
                    pending = pending || (!row.calculated && !Dropped(row));
                if (!pending)
                    break;
            }
            // Works from the collected ids and not from Rows(), since netting appends and removes
            // store rows, which must not happen during a walk over them.
            for (const auto& [itemId, earliest] : items) {
                // Asked before each item and nowhere after the level loop, so a run cannot be
                // cancelled once it has reached the end stage or the write.
                if (callbacks_.cancelled && callbacks_.cancelled())
                    throw Cancelled{};
                const ItemFacts facts = input.items.value(itemId);
                if (callbacks_.item)
                    callbacks_.item(dm_.GetMsg(Section, QStringLiteral("MSG75")) + facts.code);
                step = QStringLiteral("level %1, %2").arg(level).arg(facts.code);
                ItemPlan item;
                item.itemId = itemId;
                item.code = facts.code;
                item.sourceType = facts.sourceType;
                item.bomNode = facts.bomNode;
                item.level = level;
                item.lotMinimum = facts.lotMinimum;
                item.leadTime = facts.leadTime;
                const bool purchasedOrOpen = facts.sourceType.isEmpty() || facts.sourceType == QLatin1String("PO");
                // The condition covers both tests before the choice is made: with the setting off
                // each item keeps its safety stock, with it on only purchased items and those
                // without a source type do.
                item.safetyStock = !p.GetSys302040() || purchasedOrOpen ? facts.safetyStock : 0;
                item.window = ItemWindowFor(now, earliest, horizon);
                // The item's line and list: the last row's line, all rows' lists merged.
                for (const BucketRow* row : store.ItemBuckets(itemId)) {
                    if (Dropped(*row))
                        continue;
                    item.itemLine = row->sourceLineId;
                    item.itemList = planning::MrpSupply::MergeIdList(item.itemList, row->soLineIdStr);
                }
                // A made or subcontracted item without a product structure is only logged; its own
                // netting goes on.
                if ((facts.sourceType == QLatin1String("WIP") || facts.sourceType == QLatin1String("SC")) &&
                    facts.bomNode <= 0)
                    log(dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG28")) + facts.code +
                            dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG29")),
                        p.GetUserName());
                if (soMode) {
                    // Splits the merged list by whether a line already has a released order of the
                    // item's kind. An empty half is passed on as "0", and the item's line is
                    // cleared when no open line is left.
                    const TdmUpdata::SoLineSplit split =
                        TdmUpdata::SplitByKind(released.value(facts.sourceType), itemId, item.itemList);
                    item.itemList = split.open.isEmpty() ? QStringLiteral("0") : split.open;
                    if (split.open.isEmpty())
                        item.itemLine = 0;
                    item.receiptList = split.released.isEmpty() ? QStringLiteral("0") : split.released;
                    item.receiptLine = split.firstReleased;
                }
                const bool purchased = facts.sourceType == QLatin1String("PO");
                // Needs the receipt list from the split above: in sales-order mode, stock of items
                // that are not purchased is looked up for the released lines only. Otherwise the
                // general stock counts, 0 if the item has none.
                item.onHand = soMode && !purchased ? supply.OnHandBySoLines(conn_, itemId, item.receiptList)
                                                   : input.stock.value(itemId);
                // The index operator creates an empty entry for an item without open need, so
                // outside sales-order mode the hook has an entry to work on.
                openNeed = soMode ? nullptr : &input.openNeed[itemId];
                // Rows from this position on were added during NetItem, by the item itself or by
                // its explosions; the item id in the filter below spares the components' rows.
                const int appendedFrom = store.Count();
                const double gross = NetItem(item, table, days, today, hooks);
                // The item's own new rows left with nothing would go at the level's end; nothing
                // of this level or a later one touches the item again, so they go now and their
                // memory serves the next item.
                store.RemoveIf([itemId = itemId](const BucketRow& r) { return r.itemId == itemId && r.calculated && IsEmptyBucket(r); },
                               appendedFrom);
                // Stock covers demand only up to what is there: 40 on hand against a gross of 25
                // books 25, while zero or negative stock books nothing.
                const double booked = std::min(item.onHand, gross);
                if (booked > 0 && options_.affirmSR)
                    supply.BookStockAffirm(itemId, booked);
            }
            // The level's end deletes the rows that hold nothing; they are never written.
            store.RemoveIf(IsEmptyBucket);
            // Not reached when the loop breaks early, so the count stops at the last level worked
            // through.
            result.levels = level + 1;
        }

        pending.Write();
        result.phases.netMs = clock.restart();
        // End of the run: releases merged, purchased releases rounded up.
        step = QStringLiteral("FinishRun");
        // Holds pointers into the store, so no row may be appended or removed until the loop below
        // is done. The RemoveIf after it ends their use.
        QHash<int, std::vector<BucketRow*>> byItem;
        for (BucketRow& row : store.Rows())
            byItem[row.itemId].push_back(&row);
        for (auto it = byItem.begin(); it != byItem.end(); ++it) {
            // Puts each item's rows in date order before they are merged and rounded.
            std::sort(it->begin(), it->end(), [](const BucketRow* a, const BucketRow* b) {
                return a->periodsDate < b->periodsDate;
            });
            // Merging comes before rounding, so that rounding works on the merged quantities.
            if (p.GetSys303040())
                MergeItemReleases(*it);
            const QString type = input.items.value(it.key()).sourceType;
            if (p.GetSys302025() && (type.isEmpty() || type == QLatin1String("PO")))
                RoundUpReleases(*it);
        }
        store.RemoveIf(IsEmptyBucket);
        // Comes after merging and rounding, so what the check adds is neither merged nor rounded,
        // and after the last removal of empty rows.
        if (checkSo) {
            step = QStringLiteral("CheckAgainstSoComponents");
            CheckAgainstSoComponents(store, input, soNeed, today, firstDemandLine);
        }

        // One write: the buckets, the confirmed quantities, the purge, the other stock-in
        // components and the finished state.
        result.phases.endMs = clock.restart();
        step = QStringLiteral("write");
        db::Transaction tx(conn_);
        // Repeats for good what the preview undid, before the new buckets are written.
        TdmUpdata::PurgeClosedSupply(conn_);
        if (rebuildOtherIn)
            RebuildOtherInComponents(conn_, wholeUnits);
        store.Write(conn_);
        WriteSoComponentPlan(conn_, soPlan);
        if (options_.affirmSR) {
            // The reset must run again because the preview's was rolled back. The sets are copied
            // out first and put back afterwards, so that SaveAffirmQty writes the figures from the
            // netting and not those left by the reset.
            planning::MrpSupply::AffirmSet wip = supply.cdsWipAll, sc = supply.cdsSCAll, po = supply.cdsPoAll,
                                           inv = supply.cdsInvAll;
            supply.ResetAffirmQty(conn_);
            supply.cdsWipAll = wip;
            supply.cdsSCAll = sc;
            supply.cdsPoAll = po;
            supply.cdsInvAll = inv;
        }
        supply.SaveAffirmQty(conn_);
        // Part of the same transaction as the results, so a failed write leaves the state row as
        // it was.
        conn_.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = 3202"));
        dm_.LogOperation(conn_, 10101, dm_.GetMsg(Section, QStringLiteral("MSG04")));
        tx.commit();
        result.phases.writeMs = clock.restart();
        // Taken after the commit and counts the rows left in the store once empty ones were
        // removed.
        result.rows = store.Count();
        log(QStringLiteral("10101"), QStringLiteral("MRP结束于：") + dm_.SessionNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // The automatic run goes on to the executable plans at once, without their question
        // while the explosion of planned releases is on.
        result.startExecutablePlans = options_.autoRun;
        result.executablePlansUnasked = options_.autoRun && !p.GetSys302035();
        return result;
    } catch (const Cancelled&) {
        result.state = MrpRunResult::State::RolledBack;
        result.message = dm_.GetMsg(Section, QStringLiteral("MSG_Cancelled"));
    } catch (const planning::MrpStop& e) {
        result.state = MrpRunResult::State::RolledBack;
        result.message = dm_.GetMsg(Section, QStringLiteral("MSG_RunFailed")) + step + QStringLiteral(": ") + e.message();
    } catch (const std::exception& e) {
        // A failure after the final transaction has begun also ends here. The transaction object
        // has left scope by then without a commit if the error came before it.
        result.state = MrpRunResult::State::RolledBack;
        result.message = dm_.GetMsg(Section, QStringLiteral("MSG_RunFailed")) + step + QStringLiteral(": ") +
                         QString::fromStdString(e.what());
    }
    return result;
}

} // namespace tarn::mrp
