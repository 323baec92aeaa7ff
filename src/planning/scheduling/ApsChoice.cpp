/*
 * Finds an equipment and a time slot for one operation and, for an urgent one, splits its quantity
 * over several. ChooseEquipment collects the candidates and tries them in up to three passes; each
 * try goes through TryEquipSlot, which has FitOnCalendar walk the working hours and then tests the
 * result against the booked spans. Start times are day numbers derived from the predecessor's
 * span, so an operation may overlap its predecessor. Urgent books each part in the plant at once,
 * so that later tries are tested against it; the other passes return the slot and book nothing.
 */
#include "planning/scheduling/ApsChoice.h"
#include "platform/db/DayNumber.h"
#include "shared/Rounding.h"
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn::planning {

namespace {

constexpr int LogNoCoefficient = 10112;

// QUANTITY, times LOTQTY when that is above 1.
double LotCoefficient(const PlantTech& t)
{
    return t.lotQty > 1 ? t.quantity * t.lotQty : t.quantity;
}

} // namespace

double SecondsPerPiece(double routingQuantity, const QString& unitName)
{
    // Any other unit, a blank one included, is taken as seconds: 1.5 MINUTE/PCS gives 90, 1.5 of
    // an unknown unit stays 1.5.
    const QString u = unitName.trimmed().toUpper();
    if (u == QLatin1String("MINUTE/PCS"))
        return routingQuantity * 60;
    if (u == QLatin1String("HOUR/PCS"))
        return routingQuantity * 3600;
    return routingQuantity;
}

ApsSlotFinder::ApsSlotFinder(ApsPlant& plant, ApsChoiceSettings settings, ApsChoiceReport report)
    : plant_(plant), settings_(settings), report_(std::move(report))
{
    // The hours are a divisor in WorkingDays, so 0 must not get through.
    if (settings_.dayHours <= 0)
        settings_.dayHours = 8;
}

std::vector<const PlantTech*> ApsSlotFinder::Candidates(const ApsOperation& op) const
{
    std::vector<const PlantTech*> out;
    const auto it = plant_.techs.constFind(op.techCode);
    if (it == plant_.techs.constEnd())
        return out;
    for (const PlantTech& t : *it) {
        const QString& line = plant_.equips[size_t(t.equip)].productLine;
        // An ordinary item takes only equipment outside the product lines. A flow item takes
        // equipment of its line or, while none is fixed, of any line.
        if (!op.flowItem ? line.isEmpty() : (op.productLine.isEmpty() ? !line.isEmpty() : line == op.productLine))
            out.push_back(&t);
    }
    // The sort is stable, so candidates keep the plant's order behind the defaults. Within a fixed
    // line that order is left untouched.
    if (!op.flowItem || op.productLine.isEmpty())
        std::stable_sort(out.begin(), out.end(), [](const PlantTech* a, const PlantTech* b) {
            return a->isDefault && !b->isDefault;
        });
    return out;
}

double ApsSlotFinder::WorkingDays(const ApsOperation& op, double coefficient) const
{
    // Infinity makes the callers' test for a predecessor span longer than the work fail, so they
    // start from the predecessor's start.
    if (coefficient <= 0)
        return std::numeric_limits<double>::infinity();
    // 960 pieces of 60 seconds at coefficient 2 and 8 hours a day: 57600 / (2 * 8 * 3600) = 1 day.
    return op.TotalSeconds() / (coefficient * settings_.dayHours * 3600);
}

double ApsSlotFinder::OpenStart(const ApsOperation& op, double ps, double pe, double coefficient, double offset) const
{
    if (!settings_.sys302601)
        return pe + offset;
    const double s = WorkingDays(op, coefficient);
    // When the predecessor runs longer than this work, the start is set back from its end so that
    // both finish at about the same time. With ps 45000, pe 45003, s 1, 100 pieces and 8 hours, p
    // is 3 * 8 / 2400 = 0.01 and the start 45002.01, plus flowDays and offset.
    if (pe - ps > s && ps > 0) {
        const double p = op.quantity > 0 ? (pe - ps) * settings_.dayHours / (op.quantity * 24) : 0;
        return pe - s + op.flowDays + p + offset;
    }
    return ps + op.flowDays + offset;
}

void ApsSlotFinder::Fill(const PlantTech& tech, ApsSlot& slot) const
{
    const PlantEquip& e = plant_.equips[size_t(tech.equip)];
    slot.equipId = e.id;
    slot.equipCode = e.code;
    slot.equipName = e.name;
    slot.deptPlace = e.deptPlace;
    slot.deptId = e.deptId;
    slot.productLine = e.productLine;
    slot.mngId = e.mngId;
    slot.opId = tech.opId;
    slot.opCode = tech.opCode;
    slot.opName = tech.opName;
}

bool ApsSlotFinder::FitOnCalendar(const PlantTech& tech, double start, double quantity, double secondsPerPiece,
                                  ApsSlot& slot)
{
    const double c = LotCoefficient(tech);
    const PlantEquip& e = plant_.equips[size_t(tech.equip)];
    if (c <= 0) {
        // The same equipment is tried again in later passes and rounds, so the message is limited
        // to one per choice.
        if (!noCoefficient_.contains(e.id)) {
            noCoefficient_.insert(e.id);
            if (report_.message)
                report_.message(QStringLiteral("MSG27"), e.code + QLatin1Char(' ') + tech.techCode, LogNoCoefficient);
        }
        return false;
    }
    // Set-up does not shrink with the coefficient: 30 minutes plus 100 pieces of 72 seconds at
    // coefficient 2 is 0.5 + 1 = 1.5 hours.
    const double hours = tech.prepareMinutes / 60 + quantity * secondsPerPiece / c / 3600;
    const ApsWalkResult walk = WalkCalendar(e.calendar, hours, db::FromDayNumber(start));
    if (!walk.ok)
        return false;
    const double s = db::ToDayNumber(walk.start), en = db::ToDayNumber(walk.end);
    if (s < FirstRealDay || en > plant_.horizonEnd)
        return false;
    slot.start = s;
    slot.end = en;
    slot.hours = hours;
    return true;
}

bool ApsSlotFinder::TryEquipSlot(const PlantTech& tech, double start, double quantity, double secondsPerPiece,
                                 ApsSlot& slot)
{
    ++tries_;
    // Worked out in a local slot, so the caller's slot stays unchanged when the try fails. The
    // walk has to come before the booking test, which needs the real start and end.
    ApsSlot fit;
    if (!FitOnCalendar(tech, start, quantity, secondsPerPiece, fit))
        return false;
    if (plant_.equips[size_t(tech.equip)].Busy(tech.techCode, fit.start, fit.end))
        return false;
    Fill(tech, fit);
    slot = fit;
    return true;
}

bool ApsSlotFinder::CheckTieCapacity(int routingTechId, double start, double end) const
{
    const auto it = plant_.routingTies.constFind(routingTechId);
    if (it == plant_.routingTies.constEnd())
        return true;
    for (const RoutingTie& t : *it) {
        const PlantTie tie = plant_.ties.value(t.tieId);
        if (tie.stock - tie.Booked(start, end) < t.need)
            return false;
    }
    return true;
}

bool ApsSlotFinder::ChooseEquipment(ApsOperation& op, const ApsPartWriter& writePart)
{
    // Cleared for each operation, so equipment without a coefficient is reported again for the
    // next one.
    noCoefficient_.clear();
    op.unplaced = 0;
    const std::vector<const PlantTech*> cands = Candidates(op);
    if (cands.empty()) {
        if (report_.message)
            report_.message(QStringLiteral("MSG24"), op.techCode, 0);
        if (op.flowItem && report_.localLog)
            report_.localLog(QStringLiteral("当前流水线: ") + op.productLine);
        return false;
    }
    if (op.urgent)
        return Urgent(op, cands, writePart);

    const double ps = op.predStart;
    // A predecessor end that already lies in the past is replaced by the earliest start, which
    // keeps the formulas from aiming at past time.
    const double pe = settings_.now > op.predEnd ? op.earliestStart : op.predEnd;
    const double piece = op.secondsPerPiece / 86400;
    const double horizon = plant_.horizonEnd;
    auto take = [&](const ApsSlot& slot) {
        op.slot = slot;
        // The choice fixes the line in the operation; a later choice given this line sees only its
        // equipment.
        if (op.flowItem)
            op.productLine = slot.productLine;
        return true;
    };
    ApsSlot slot;

    // 1. The work order's product line.
    if (!op.productLine.isEmpty())
        for (const PlantTech* t : cands) {
            // Only flow items find a match here, since the candidates of other items have no line.
            if (plant_.equips[size_t(t->equip)].productLine != op.productLine)
                continue;
            const double s = WorkingDays(op, LotCoefficient(*t));
            // With ps 45000, pe 45002, s 0.5 and no flowDays the start is 45001.5 plus one piece's
            // time; if the work takes longer than the span, it is 45000 plus one piece's time.
            const double start = (pe - ps - op.flowDays > s && ps > 0) ? op.flowDays + (pe - s) + piece
                                                                       : ps + op.flowDays + piece;
            if (start < horizon && TryEquipSlot(*t, start, op.quantity, op.secondsPerPiece, slot))
                return take(slot);
        }
    // 2. The default equipment.
    for (const PlantTech* t : cands) {
        if (!t->isDefault)
            continue;
        const double s = WorkingDays(op, LotCoefficient(*t));
        const double base = (pe - ps > s && ps > 0) ? pe - s : ps;
        const double start = op.flowDays + base + piece;
        if (start < horizon && TryEquipSlot(*t, start, op.quantity, op.secondsPerPiece, slot))
            return take(slot);
    }
    // 3. Every candidate, 30 minutes later after each round, up to the horizon.
    const double p = op.quantity > 0 ? (pe - ps) * settings_.dayHours / (op.quantity * 24) : 0;
    // The growing offset ends the search: once every candidate's start has reached the horizon,
    // `before` stays false and the operation has no slot.
    for (double offset = 0;; offset += Step) {
        bool before = false;
        for (const PlantTech* t : cands) {
            const double start = OpenStart(op, ps, pe, t->quantity, offset);
            if (start >= horizon)
                continue;
            before = true;
            if (!TryEquipSlot(*t, start, op.quantity, op.secondsPerPiece, slot))
                continue;
            // A slot ending before the predecessor does follows it instead.
            if (slot.end <= pe) {
                // Kept because slot.end is overwritten before the start is computed from the old
                // value.
                const double end = slot.end;
                slot.end = pe + p / 24;
                slot.start = ps + (pe - end) + p / 24;
            }
            return take(slot);
        }
        if (!before)
            return false;
    }
}

bool ApsSlotFinder::Urgent(ApsOperation& op, const std::vector<const PlantTech*>& cands,
                           const ApsPartWriter& writePart)
{
    const auto [cnt, sum] = plant_.TechQty(op.techCode);
    if (cnt == 0)
        return false;
    const double techQty = RoundTo(sum, 0);
    const double q = op.quantity;
    const double batch = op.batch > 1 ? op.batch : q;
    // Guards the division by techQty below; a rounded sum under 1 leaves nothing to split over.
    if (techQty < 1)
        return false;

    const double ps = op.predStart;
    const double pe = settings_.now > op.predEnd ? op.earliestStart : op.predEnd;
    const double horizon = plant_.horizonEnd;

    // Less than one piece without a batch has no whole-number split: placed whole on the first
    // free candidate.
    const bool whole = q < 1 && op.batch <= 1;
    double part = q;
    if (!whole && cnt > 1) {
        const long long qi = (long long)std::floor(q), t = (long long)std::floor(techQty), b = (long long)std::floor(batch);
        // An even share larger than the batch is used as the part: 1000 pieces, techQty 4 and
        // batch 100 give 250. A remainder in whole pieces adds 1, so that the shares cover the
        // quantity.
        if (q / techQty > batch) {
            part = q / techQty + (t > 0 && qi % t > 0 ? 1 : 0);
        } else {
            // Otherwise the part follows the number of full batches: 900 pieces in batches of 300
            // give n = 3 and a part of 300. Without a batch, `batch` equals q, n is 1 and the part
            // is the whole quantity.
            const long long n = (long long)std::floor(q / batch);
            if (n > 0)
                part = (b > 0 && qi % b != 0) ? q / double(n) + double((qi % b) % n) : q / double(n);
        }
    }

    double remaining = q;
    bool placed = false;
    size_t first = 0;
    ApsSlot slot;
    double offset = 0;
    while (remaining > 0) {
        bool before = false, placedNow = false;
        const size_t n = cands.size();
        // The round's starting point is copied because `first` moves with each placement. The next
        // round then begins behind the equipment used last, which spreads the parts.
        const size_t from = first;
        for (size_t k = 0; k < n && remaining > 0; ++k) {
            const size_t i = (from + k) % n;
            const PlantTech& t = *cands[i];
            const double share = part * t.quantity;
            // A share is split off only if at least another full share remains; otherwise this
            // candidate takes the whole rest and no small tail is left. 900 with shares of 300
            // goes out as 300, 300 and 300.
            const bool fits = whole ? false : remaining - 2 * share >= 0;
            const double portion = fits ? share : remaining;
            const double start = OpenStart(op, ps, pe, t.quantity, offset);
            if (start >= horizon)
                continue;
            before = true;
            if (!TryEquipSlot(t, start, portion, op.secondsPerPiece, slot))
                continue;
            // Must precede the next try, or a further part could land on the same span of this
            // equipment.
            plant_.equips[size_t(t.equip)].Book(op.techCode, slot.start, slot.end);
            if (writePart)
                writePart(slot, portion, portion * op.secondsPerPiece / 3600);
            // Ends up holding the last part placed, not the span of the whole operation.
            op.slot = slot;
            remaining = fits ? remaining - share : 0;
            placed = placedNow = true;
            first = (i + 1) % n;
        }
        if (!before)
            break;
        // The start moves on only after a round without a placement; after a success the other
        // candidates get another chance at the same time.
        if (!placedNow)
            offset += Step;
    }
    // Parts placed before the horizon stay placed; a rest left over is no slot for the operation.
    op.unplaced = std::max(0.0, remaining);
    // A quantity of 0 never enters the loop and so counts as not found.
    return placed && op.unplaced <= 0;
}

} // namespace tarn::planning
