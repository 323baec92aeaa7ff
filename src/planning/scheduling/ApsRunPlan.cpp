/*
 * Works out the schedule in memory: requisitions become work orders, and their operations are
 * placed through the slot finder. ScheduleAll takes the requisitions in loaded order and passes
 * those that qualify through ScheduleRequisition and CreateWorkOrder to ScheduleRouting, which
 * hands the finished lines to the proposal rows. Dependency dates, timed-out operation codes,
 * needs already served and the list of work orders made carry over from one requisition to the
 * next, so the order affects the outcome. AllocatePlanDates and WriteBackNeedDates read that list
 * and therefore have to run after ScheduleAll. Dates, marks and log entries collect in the change
 * set.
 */
#include "planning/scheduling/ApsRunPlan.h"
#include "platform/db/DayNumber.h"
#include <QMap>
#include <algorithm>
#include <cmath>
#include <exception>

namespace tarn::planning {

namespace {

constexpr double Tick = 0.0001;          // a start this close to now counts as now
constexpr double LevelStep = 0.16;       // per low-level code above the deepest
constexpr double NoEquipmentDays = 10;
constexpr double NoEquipmentHours = 10;

QString RunLineList(const QStringList& ids)
{
    return ids.join(QLatin1Char(','));
}

} // namespace

// Shifts a start `d` against the span `a` to `b` of the requisitions it depends on. If the own
// span is at least as long, the start goes just past the middle of theirs: a=100, b=104, d=98,
// receive=104 gives 102.01. If it is shorter, half of it is laid before their end: a=100, b=110,
// d=102, receive=106 gives 110 - 2 + 0.01 = 108.01.
DependMove DependRule(double a, double b, double d, double receive)
{
    DependMove m;
    if (!(b > a))
        return m;
    // Set before any date is worked out: a real span counts as handled even when the start stays,
    // and ApplyDependDates marks the requisition on this flag.
    m.moved = true;
    // A receive time that is missing or before the start gives an own span of zero instead of a
    // negative one.
    const double f = std::max(receive, d);
    const double own = f - d, theirs = b - a;
    // The others start earlier and finish at least 0.01 day before the own end, so the requested
    // start can stay.
    if (a < d && !(b + 0.01 > f))
        return m;
    double start = 0;
    if (own >= theirs) {
        if (!(a < d))
            start = a + theirs / 2 + 0.01;
    } else {
        const double candidate = b - own / 2 + 0.01;
        // The start is never pulled earlier; a candidate at or before the requested one is
        // dropped.
        if (candidate > d)
            start = candidate;
    }
    if (start > 0)
        m.newStart = start;
    return m;
}

// A requested start still ahead stands. One that has passed moves to 8:00 tomorrow, plus 0.16 day
// for each level above the deepest, so that components get a head start on what they go into. With
// now 46000.5, deepest level 3 and an item of level 1, the result is 46001.3333 + 0.32 =
// 46001.6533, about 15:40.
double WorkOrderStart(double requested, double now, int dayOffset, int maxLowLevel, int lowLevel)
{
    const double tomorrow8 = std::floor(now) + 1 + 8.0 / 24;
    if (requested > now + Tick || requested >= tomorrow8 + dayOffset)
        return requested;
    return tomorrow8 + (maxLowLevel - lowLevel) * LevelStep;
}

double NextTry(double start)
{
    // Minute 30 or more: the next hour at minute - 30, else the same hour at minute + 30;
    // seconds kept. Both are 30 minutes later.
    return start + ApsSlotFinder::Step;
}

ApsRunPlanner::ApsRunPlanner(ApsRunInput& in, ApsRunChanges& out, ApsProposals& rows, ApsSlotFinder& finder,
                             ApsRunSettings settings, Msg msg)
    : in_(in), out_(out), rows_(rows), finder_(finder), s_(std::move(settings)), msg_(std::move(msg))
{
}

// An entry is one string with the caption first and a tab between; it is collected in the change
// set, not written out here.
void ApsRunPlanner::LocalLog(const QString& text, const QString& caption)
{
    out_.localLog << caption + QLatin1Char('\t') + text;
}

// Serves the requisitions one by one and counts each as scheduled, skipped or failed. `step` is
// called outside the try block, so an exception it throws ends the loop instead of counting as a
// failed requisition.
void ApsRunPlanner::ScheduleAll(const std::function<void(int, int)>& step)
{
    const int total = int(in_.reqs.size());
    int done = 0;
    // Taken by reference because ApplyDependDates moves the dates inside the requisition, and the
    // horizon test and the work order below must see the moved ones.
    for (RunReq& r : in_.reqs) {
        if (step)
            step(done, total);
        ++done;
        // The order does not depend on the requested start, so a move keeps it.
        ApplyDependDates(r);

        const RunItem item = in_.items.value(r.itemId);
        // Order lines already served by a running or finished work order of the item drop out.
        QStringList kept;
        for (const QString& part : r.soLines.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString id = part.trimmed();
            if (!in_.wipDown.contains({r.itemId, id.toInt()}) && !kept.contains(id))
                kept << id;
        }
        // The first line left stands for the requisition; when none is left, its own source line
        // does.
        const int soLine = kept.isEmpty() ? r.sourceLine : kept.first().toInt();
        // Splitting an urgent operation needs the setting, the flag on the requisition and a batch
        // size above one.
        const bool urgent = s_.urgentOn && r.urgentNeed && item.bestNum > 1;

        double kit = 0;
        if (s_.scope != ApsKitScope::All)
            kit = in_.kit.Quantity(r.itemId, r.planPor);
        // The kit decides whether to schedule, not how much: with 100 planned and a kit for 60,
        // ReadyAll skips the requisition, while Part schedules it for the full 100. In scope All
        // neither test applies.
        const bool kitSkip = (s_.scope == ApsKitScope::ReadyAll && kit < r.planPor)
                             || (s_.scope == ApsKitScope::Part && kit <= 0);
        // The horizon is tested on the start after the dependency move, so a requisition can drop
        // out because of that move. The moved start and the mark already recorded for it stay.
        if (kitSkip || r.periodsTime > in_.horizonEnd) {
            ++out_.skipped;
            continue;
        }
        try {
            ScheduleRequisition(r, soLine, RunLineList(kept), urgent);
            ++out_.scheduled;
        } catch (const std::exception& e) {
            // An error ends this requisition only; the loop goes on with the next one.
            ++out_.failed;
            LocalLog(msg_("LogMes", "MSG55") + QString::fromUtf8(e.what()), msg_("LogMes", "MSG36") + item.info.code);
        }
        if (soLine > 0) {
            // The line's span over all its work orders: the others and this run's.
            QPair<double, double> span = in_.soLineSpan.value(soLine, {0, 0});
            for (const Made& m : made_)
                if (m.soLine == soLine) {
                    // A start of 0 means none is known yet, so the first real one replaces it. A
                    // stored span of 46005 to 46010 and a new work order of 46003 to 46008 give
                    // 46003 to 46010.
                    if (m.start > 0 && (span.first <= 0 || m.start < span.first))
                        span.first = m.start;
                    span.second = std::max(span.second, m.end);
                }
            out_.soMarks[soLine] = {span.first, span.second, r.planPor};
        }
    }
    if (step)
        step(total, total);
}

// Combines the dependency rows of this requisition into one span and lets DependRule move the
// start. Rows whose other requisition was planned earlier in this run already hold its planned
// dates; the others still hold the loaded ones.
bool ApsRunPlanner::ApplyDependDates(RunReq& r)
{
    double a = 0, b = 0;
    bool any = false;
    for (const RunDepend& d : in_.depends)
        if (d.wipRID == r.id) {
            any = true;
            // The latest begin and the latest end are taken separately and may come from different
            // rows: 100 to 103 and 101 to 102 give 101 to 103.
            a = std::max(a, d.begin);
            b = std::max(b, d.end);
        }
    if (!any)
        return false;
    const DependMove m = DependRule(a, b, r.periodsTime, r.receiveTime);
    if (!m.moved)
        return false;
    if (m.newStart > 0) {
        // Both fields move together: CreateWorkOrder takes the start from periodsTime and the day
        // offset from periodsDate.
        r.periodsTime = m.newStart;
        r.periodsDate = m.newStart;
        out_.movedStart[r.id] = m.newStart;
    }
    // Marked even when the start did not change, since the dependency has then been taken into
    // account.
    out_.haveSet.insert(r.id);
    return true;
}

// Makes one work order for the whole quantity or, in order-line mode, one per open need. With 100
// planned and needs of 60, 50 and 30, the first leaves 40; the second is more than that, so it is
// logged, made for its full 50 and ends the loop. The need of 30 stays open for a later
// requisition of the item.
void ApsRunPlanner::ScheduleRequisition(const RunReq& r, int soLine, const QString& soLines, bool urgent)
{
    if (!s_.perOrderLine) {
        CreateWorkOrder(r, r.planPor, soLine, soLines, urgent);
        return;
    }
    // One work order per order line with open need of the item, for that need; a need that an
    // earlier requisition of the item took is not made again.
    double remaining = r.planPor;
    // Sizes the marks on the first call; later calls keep those already set, which is how a need
    // taken by an earlier requisition stays taken.
    needMade_.resize(in_.solNeeds.size(), false);
    for (size_t i = 0; i < in_.solNeeds.size(); ++i) {
        const Tdm_APS::SolWipNeed& n = in_.solNeeds[i];
        if (n.itemId != r.itemId || needMade_[i])
            continue;
        // Marked before the work order is made, so a need whose creation throws is not tried again
        // by the next requisition.
        needMade_[i] = true;
        const bool shortOf = remaining < n.actnd;
        if (shortOf)
            OpLog(ApsRun::LogCode1, QStringLiteral("制造件 id") + QString::number(r.itemId)
                                        + QStringLiteral("在进行 WIP 分单时汇总数量：") + QString::number(r.planPor)
                                        + QStringLiteral("少于单个需求数量！"));
        CreateWorkOrder(r, n.actnd, n.soLineId, QString::number(n.soLineId), urgent);
        remaining -= n.actnd;
        if (shortOf)
            break;
    }
}

// Creates the work order first, because its lines need the key and code, then places the routing
// and writes the resulting dates back to the work order, the dependencies and the list of work
// orders made.
void ApsRunPlanner::CreateWorkOrder(const RunReq& r, double quantity, int soLine, const QString& soLines, bool urgent)
{
    const RunItem item = in_.items.value(r.itemId);
    // Whole days between the earliest requisition date and this one; the fractions are cut first,
    // so the time of day plays no part. Without either date the offset is 0.
    const int dayOffset = in_.earliestDate > 0 && r.periodsDate > 0
                              ? int(std::floor(r.periodsDate) - std::floor(in_.earliestDate))
                              : 0;
    const double start = WorkOrderStart(r.periodsTime, in_.now, dayOffset, in_.maxLowLevel, item.lowLevel);

    // Converts the item's unit to pieces for the time calculation; the work order itself keeps the
    // quantity in its own unit. With a change number of 12 for the unit and 1 for PCS the factor
    // is 12, so 10 units are planned as 120 pieces.
    double factor = 1;
    const QString unit = item.unit.trimmed();
    if (!unit.isEmpty() && unit != QLatin1String("PCS") && unit != s_.apsUnit) {
        const double own = in_.unitChange.value({item.unitType, unit}, 0);
        double base = in_.unitChange.value({item.unitType, QStringLiteral("PCS")}, 0);
        // Where the unit type has no PCS row, the scheduling unit from the settings serves as the
        // base.
        if (base <= 0 && !s_.apsUnit.isEmpty())
            base = in_.unitChange.value({item.unitType, s_.apsUnit}, 0);
        factor = base > 0 ? own / base : 0;
        if (factor == 0)
            LocalLog(QStringLiteral("计量单位 ") + unit
                     + QStringLiteral("与排产使用的计量单位 PCS 没有换算关系，请参考系统设置的103060设置制造件的计量单位！"));
    }

    ApsWorkOrderIn wo;
    wo.requisitionId = r.id;
    wo.sourceType = r.sourceType;
    wo.item = item.info;
    wo.quantity = quantity;
    wo.requestedStart = r.periodsTime;
    wo.planStart = start;
    // Provisional: SetWorkOrderPlan replaces start and end once the operations are placed.
    wo.planEnd = start;
    wo.soLineId = soLine;
    wo.soLineIds = soLines;
    const auto text = in_.soLineText.value(soLine);
    wo.cstAddedInfo = text.first;
    wo.soDescription = text.second;
    const int mainId = rows_.CreateWorkOrder(wo);
    // The exception reaches ScheduleAll, which counts the requisition as failed.
    if (mainId <= 0)
        throw std::runtime_error("no key for a work order");
    // Reads the code from the last row, which holds the work order just added as long as no other
    // is created in between.
    const QString wipCode = rows_.WorkOrders().back().Get(QStringLiteral("WIP_CODE")).toString();

    auto [planStart, planEnd] = ScheduleRouting(r, item, mainId, wipCode, quantity * factor, start, urgent);
    if (planStart <= 0) {
        // Nothing placed (no routing): the need time as end, never before the start.
        planStart = start;
        planEnd = std::max(start, r.receiveTime);
    }
    rows_.SetWorkOrderPlan(mainId, planStart, planEnd);
    // Passes the planned dates on to the requisitions that depend on this one; those still to come
    // in the run read them in ApplyDependDates.
    for (RunDepend& d : in_.depends)
        if (d.subWipRID == r.id) {
            d.begin = planStart;
            d.end = planEnd;
        }
    out_.actDates[r.id] = {planStart, planEnd};
    // Keeps the unconverted quantity, since AllocatePlanDates sets it against order-line
    // quantities.
    made_.push_back({r.itemId, soLine, quantity, planStart, planEnd});
}

// Treats the operations of one techType as one routing and tries these in turn until one is placed
// completely. Returns the earliest start and the end of the last line written, or zeros when no
// line was written. `quantity` is already converted to pieces.
std::pair<double, double> ApsRunPlanner::ScheduleRouting(const RunReq& r, const RunItem& item, int mainId,
                                                         const QString& wipCode, double quantity, double start,
                                                         bool urgent)
{
    // An item without routing rows gets an empty list here, which leaves `groups` empty and leads
    // to the logged return below.
    const std::vector<RunRouting>& routing = in_.routings[r.itemId];
    QStringList groups;
    for (const RunRouting& t : routing)
        if (!groups.contains(t.techType))
            groups << t.techType;
    // The sort order is the order of preference; operations with an empty techType form the first
    // group.
    std::sort(groups.begin(), groups.end());
    if (groups.isEmpty()) {
        LocalLog(msg_("LogMes", "MSG37") + item.info.code);
        return {0, 0};
    }
    const std::vector<RunReqLine>& reqLines = in_.reqLines[r.id];
    const bool flowItem = item.wipType == QLatin1String("F");

    double woStart = 0, woEnd = 0;
    // The point in time the next group starts from, moved along as operations are placed or given
    // up.
    double reached = start;
    QString productLine;
    for (const QString& group : groups) {
        bool finite = true;
        bool failed = false;
        double prevStart = reached, prevEnd = reached, earliest = reached;
        for (const RunRouting& t : routing) {
            if (t.techType != group || failed)
                continue;
            const RunReqLine* rl = nullptr;
            for (const RunReqLine& l : reqLines)
                if (l.sn == t.row.snNum) {
                    rl = &l;
                    break;
                }
            ApsLineIn line;
            line.mainId = mainId;
            line.wipCode = wipCode;
            line.routing = t.row;
            line.item = item.info;
            line.quantity = quantity;

            // Outsourced work needs no equipment: it starts when the previous operation ends and
            // lasts the agreed hours, so 36 hours after 46005.0 end at 46006.5.
            if (rl && rl->sendOut && s_.outsourcing) {
                line.kind = ApsLineIn::Kind::Outsourced;
                line.vendorCode = t.vendorCode;
                line.vendorName = t.vendorName;
                line.outDoHours = rl->outHours;
                line.earliestStart = earliest;
                line.slot.start = prevEnd;
                line.slot.end = prevEnd + rl->outHours / 24;
                rows_.WriteWipLine(line);
                if (woStart <= 0 || line.slot.start < woStart)
                    woStart = line.slot.start;
                woEnd = line.slot.end;
                prevStart = line.slot.start;
                prevEnd = line.slot.end;
                // The next operation has to wait for the goods to come back, unlike after an
                // operation on equipment, where it may start from the predecessor's start.
                earliest = line.slot.end;
                reached = prevEnd;
                continue;
            }
            const double seconds = SecondsPerPiece(t.quantity, t.row.unitName);
            // Written as a negation so that a result that is not a number fails too, not just zero
            // or less.
            if (!(seconds > 0)) {
                LocalLog(msg_("LogMes", "MSG57") + item.info.code);
                OpLog(ApsRun::LogProblem, msg_("frmMrp_Plan", "MSG20"));
                failed = true;
                break;
            }
            // An operation code that timed out earlier in the run is not searched for again unless
            // the setting asks for it; it goes straight to the line without equipment.
            if (!s_.keepTimedOut && !t.row.code.isEmpty() && timedOut_.contains(t.row.code))
                finite = false;
            // With this setting, an operation no equipment can do fails its group before a line is
            // written for it. For a flow item, equipment counts only if it belongs to a product
            // line.
            if (s_.noEquipmentFails && finite) {
                bool any = false;
                for (const PlantTech& pt : in_.plant.techs.value(t.row.code))
                    if (!flowItem || !in_.plant.equips[size_t(pt.equip)].productLine.isEmpty())
                        any = true;
                if (!any) {
                    OpLog(ApsRun::LogProblem, t.row.code + msg_("frmMrp_Plan", "MSG21"));
                    failed = true;
                    break;
                }
            }

            double tryStart = earliest;
            // Bounds how late a slot may start; with 48 try hours it may lie at most two days
            // after the earliest start.
            const double windowEnd = tryStart + s_.tryHours / 24;
            ApsOperation op;
            op.techCode = t.row.code;
            op.unitName = t.row.unitName;
            op.secondsPerPiece = seconds;
            op.quantity = quantity;
            op.flowDays = t.flowMinutes / 1440;
            op.flowItem = flowItem;
            op.urgent = urgent;
            op.batch = item.bestNum;
            // `placed` just ends the search; `onEquipment` tells a found slot from a search that
            // was given up.
            bool placed = false, onEquipment = false;
            std::vector<ApsLineIn> parts;
            std::vector<ApsLineIn> kept;   // parts of an urgent split that ran out of horizon
            double open = quantity;        // what is still to place
            while (!placed) {
                if (tryStart < in_.horizonEnd && finite) {
                    op.quantity = open;
                    op.predStart = prevStart;
                    op.predEnd = prevEnd;
                    op.earliestStart = tryStart;
                    op.productLine = productLine;
                    parts.clear();
                    // The parts of an urgent split are collected, not written at once, so a try
                    // that is turned down leaves no lines behind.
                    ApsPartWriter writer;
                    if (urgent)
                        writer = [&](const ApsSlot& slot, double portion, double stdHours) {
                            ApsLineIn p = line;
                            p.slot = slot;
                            p.quantity = portion;
                            p.stdHours = stdHours;
                            p.earliestStart = tryStart;
                            parts.push_back(p);
                        };
                    const bool found = finder_.ChooseEquipment(op, writer);
                    const bool tools = found && (urgent || finder_.CheckTieCapacity(t.row.id, op.slot.start, op.slot.end));
                    // A slot that starts beyond the window is turned down even when equipment and
                    // tools are free.
                    if (tools && op.slot.start <= windowEnd) {
                        placed = onEquipment = true;
                        break;
                    }
                    // A split that placed only some parts keeps them; the rest goes as an operation not found.
                    if (urgent && !found && !parts.empty() && op.unplaced > 0) {
                        // With 100 asked for and 70 placed, the 70 are set aside and later tries
                        // look for the remaining 30.
                        kept.insert(kept.end(), parts.begin(), parts.end());
                        open = op.unplaced;
                        const QString text = t.row.code + msg_(ApsRun::RunSection, "MSG_UrgentRest")
                                             + QString::number(open);
                        LocalLog(text);
                        OpLog(ApsRun::LogProblem, text);
                    }
                    tryStart = NextTry(tryStart);
                    // The choice starts from the predecessor, not from this start: a later try
                    // finds the same slot (or none) again. Only missing tools may free up later.
                    if (!found || tools)
                        while (tryStart <= windowEnd && tryStart < in_.horizonEnd)
                            tryStart = NextTry(tryStart);
                    // Running out of the window notes the code as timed out, and clearing `finite`
                    // makes the next pass give up. Reaching the horizon first also gives up, but
                    // without that note.
                    if (tryStart > windowEnd) {
                        finite = false;
                        if (!timedOut_.contains(t.row.code))
                            timedOut_ += (timedOut_.isEmpty() ? QString() : QStringLiteral(",")) + t.row.code;
                        const QString text = t.row.code + ApsRun::TimeOutText;
                        LocalLog(text);
                        OpLog(ApsRun::LogProblem, text);
                    }
                    continue;
                }
                placed = true;
            }
            line.earliestStart = tryStart;
            // Parts set aside are written whether or not the rest found equipment, and they can
            // set the start of the work order.
            for (const ApsLineIn& p : kept) {
                rows_.WriteWipLine(p);
                if (woStart <= 0 || p.slot.start < woStart)
                    woStart = p.slot.start;
            }
            if (onEquipment) {
                if (urgent && !parts.empty()) {
                    for (const ApsLineIn& p : parts)
                        rows_.WriteWipLine(p);
                } else {
                    line.slot = op.slot;
                    // Pieces times seconds, in hours: 200 pieces at 90 seconds make 5 hours.
                    line.stdHours = quantity * seconds / 3600;
                    rows_.WriteWipLine(line);
                }
                // Once a flow item has a product line, the search for its following operations is
                // given that line.
                if (flowItem && !op.slot.productLine.isEmpty())
                    productLine = op.slot.productLine;
            } else {
                // Gives the unplaced quantity a provisional line from the last start tried, so the
                // work remains visible in the plan. The group then counts as failed and the next
                // techType gets its turn.
                line.kind = ApsLineIn::Kind::NoEquipment;
                line.slot = {};
                line.slot.start = tryStart;
                line.slot.end = tryStart + NoEquipmentDays;
                line.slot.hours = NoEquipmentHours;
                line.quantity = open;
                line.stdHours = open * seconds / 3600;
                rows_.WriteWipLine(line);
                op.slot = line.slot;
                failed = true;
            }
            if (woStart <= 0 || op.slot.start < woStart)
                woStart = op.slot.start;
            woEnd = op.slot.end;
            prevStart = op.slot.start;
            prevEnd = op.slot.end;
            // Operations may overlap: the next one is searched from this one's start, with this
            // one's end handed to the finder as predEnd.
            earliest = op.slot.start;
            reached = failed ? tryStart : prevStart;
        }
        // A group with all its operations placed settles the routing; the remaining ones are
        // alternatives and are not used.
        if (!failed)
            break;
    }
    return {woStart, woEnd};
}

// Promises order lines from the proposals of their item, earliest end first. With 60 ending on
// 46010 and 50 ending on 46012, a line of 40 gets 46011; a following line of 30 takes the 20 left
// and 10 of the second, and gets 46013.
void ApsRunPlanner::AllocatePlanDates()
{
    // Proposals of each item by planned end, each with the quantity already promised.
    QMap<int, std::vector<std::pair<Made, double>>> byItem;
    for (const Made& m : made_)
        byItem[m.itemId].push_back({m, 0.0});
    for (auto& list : byItem)
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& x, const auto& y) { return x.first.end < y.first.end; });
    // The list comes sorted by requested day within each item, so earlier requests draw on the
    // earlier proposals.
    for (const RunOpenSoLine& line : in_.openSoLines) {
        auto it = byItem.find(line.itemId);
        if (it == byItem.end())
            continue;
        double rest = line.quantity;
        for (auto& [m, used] : *it) {
            if (used >= m.quantity)
                continue;
            const double free = m.quantity - used;
            if (rest <= free) {
                // The promise is one day after the end of the proposal that completes the
                // quantity.
                out_.planDates[line.id] = m.end + 1;
                used += rest;
                break;
            }
            // The line uses up this proposal and goes on to the next. If they all run out it gets
            // no date, yet what it used stays used.
            used = m.quantity;
            rest -= free;
        }
    }
}

// Gives the MRP rows of purchased components two dates: when to release the order and when the
// parts are needed, which is the start of the work order.
void ApsRunPlanner::WriteBackNeedDates(const std::function<QDate(int, const QDate&)>& workDaysBack)
{
    for (const Made& m : made_) {
        const RunItem item = in_.items.value(m.itemId);
        const std::vector<ApsKit::Component>* bill = in_.kit.Bill(m.itemId);
        // Without a bill there are no components, and without an order line nothing ties the work
        // order to an MRP row.
        if (!bill || m.soLine <= 0)
            continue;
        const QString line = QString::number(m.soLine);
        const QDateTime start = db::FromDayNumber(m.start);
        for (const ApsKit::Component& c : *bill) {
            const RunItem comp = in_.items.value(c.itemId);
            const QString type = comp.sourceType.trimmed().toUpper();
            // Components with no source type are treated as purchased; those with any type other
            // than PO are passed over.
            if (!type.isEmpty() && type != QLatin1String("PO"))
                continue;
            const QDate back = workDaysBack(comp.leadTime, start.date());
            // The calendar only moves the day; the release keeps the time of day of the work
            // order's start.
            const double release = db::ToDayNumber(QDateTime(back, start.time()));
            for (const RunCalcRow& row : in_.calcRows)
                if (row.itemId == c.itemId && row.soLines.contains(line))
                    out_.needDates[row.id] = {release, m.start};
        }
    }
}

} // namespace tarn::planning
