/*
 * Turns placed operations into rows to insert and keeps the in-memory plant in step with them.
 * CreateWorkOrder and WriteWipLine take a key from a reserved block, build an ApsRow and buffer
 * it; a line also books its equipment and, through WriteLineTies, its ties, so bookings exist
 * before the rows reach the database. A work order is created first because its lines carry its
 * id, and SetWorkOrderPlan corrects its dates while it is still buffered. Write then inserts the
 * three buffers, parents before children, and empties them.
 */
#include "planning/scheduling/ApsProposals.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "shared/KeyBlockReservation.h"
#include <algorithm>

namespace tarn::planning {

namespace {

QVariant Moment(double day)
{
    return db::FromDayNumber(day);
}

QVariant NonBlank(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s);
}

// Inserts the rows with multi-row statements: consecutive rows with the same columns go
// together, as many as keep a statement under both databases' limit of bound values.
long InsertAll(db::Connection& conn, const QString& table, const std::vector<ApsRow>& rows)
{
    constexpr int MaxValues = 30000;
    long statements = 0;
    size_t i = 0;
    while (i < rows.size()) {
        const auto& first = rows[i].cells;
        QStringList cols, marks;
        for (const auto& cell : first) {
            cols << cell.first;
            marks << QStringLiteral("?");
        }
        const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        // The row count follows from the column count: a tie row has 6 columns, so 30000 / 6 =
        // 5000 rows fit, while a work order's 28 columns give 1071. The inner max keeps an empty
        // row from dividing by zero; the outer one keeps at least one row per statement, so that i
        // advances.
        const size_t perStatement = std::max<size_t>(1, MaxValues / std::max<size_t>(1, first.size()));
        size_t j = i;
        QVariantList values;
        QStringList tuples;
        while (j < rows.size() && j - i < perStatement) {
            const auto& cells = rows[j].cells;
            // Column names must match in number, order and exact case, because values are bound by
            // position under the first row's column list. Operation lines differ in optional
            // columns such as EquipMngID; a change there starts a new statement at row j.
            bool same = cells.size() == first.size();
            for (size_t k = 0; same && k < cells.size(); ++k)
                same = cells[k].first == first[k].first;
            if (!same)
                break;
            for (const auto& cell : cells)
                values << cell.second;
            tuples << tuple;
            ++j;
        }
        conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, cols.join(QLatin1Char(',')),
                                                                       tuples.join(QLatin1Char(','))),
                  values);
        ++statements;
        i = j;
    }
    return statements;
}

} // namespace

// Set only appends, and a second cell of the same name would put the column twice into the INSERT.
// The match ignores case, while the stored name keeps its first spelling.
void ApsRow::Put(const QString& column, const QVariant& value)
{
    for (auto& [c, v] : cells)
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    Set(column, value);
}

QVariant ApsRow::Get(const QString& column) const
{
    for (const auto& [c, v] : cells)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

ApsProposals::ApsProposals(db::Connection& conn, ApsPlant& plant, std::function<QString()> nextWipCode,
                           std::function<QString()> nextLineCode)
    : conn_(conn), plant_(plant), nextWipCode_(std::move(nextWipCode)), nextLineCode_(std::move(nextLineCode))
{
}

// The sizes also apply to later blocks, and values below 1 are raised to 1. Size 0 fetches a block
// without using up a key. The && stops at a failure, so no line block is asked for when the
// work-order block is refused.
bool ApsProposals::ReserveKeys(int workOrders, int lines)
{
    wipBlock_ = std::max(1, workOrders);
    lineBlock_ = std::max(1, lines);
    return Take(wipKeys_, QStringLiteral("WIP_Main"), QStringLiteral("id"), 0) > 0
           && Take(lineKeys_, QStringLiteral("WIP_LINES"), QStringLiteral("ID"), 0) > 0;
}

// The next key of the block; a new block when it is used up. size 0: only make sure one is there.
int ApsProposals::Take(Block& b, const QString& table, const QString& key, int size)
{
    // A fresh Block has next 0 and last -1, so it counts as used up and the first call reserves.
    // If a reservation of 50 starts at 501, last is 550; the 51st key finds next at 551 and takes
    // another block. On failure the block is unchanged, so the next call tries again.
    if (b.next > b.last) {
        const int count = &b == &wipKeys_ ? wipBlock_ : lineBlock_;
        const int first = ReserveKeyBlock(conn_, table, key, count);
        if (first <= 0)
            return 0;
        b.next = first;
        b.last = first + count - 1;
    }
    if (size == 0)
        return b.next;
    return b.next++;
}

// The key comes first, so a failed reservation returns 0 before a code is drawn or a row is
// buffered. SetWorkOrderPlan may later overwrite the plan and receive dates, while Periods_Time
// and PLAN_DATE keep the requested start.
int ApsProposals::CreateWorkOrder(const ApsWorkOrderIn& in)
{
    const int id = Take(wipKeys_, QStringLiteral("WIP_Main"), QStringLiteral("id"), 1);
    if (id <= 0)
        return 0;
    ApsRow r;
    r.Set(QStringLiteral("id"), id);
    r.Set(QStringLiteral("WIP_ResID"), in.requisitionId);
    r.Set(QStringLiteral("MRP_ID"), 0);
    r.Set(QStringLiteral("INV_ITEM_ID"), in.item.id);
    r.Set(QStringLiteral("INV_ITEN_CODE"), in.item.code);
    r.Set(QStringLiteral("INV_ITEM_NAME"), in.item.name);
    r.Set(QStringLiteral("RemainderId"), in.item.remainderId);
    r.Set(QStringLiteral("RemainderCode"), in.item.remainderCode);
    r.Set(QStringLiteral("RemainderUnit"), in.item.remainderUnit);
    r.Set(QStringLiteral("SPECIFICATION"), NonBlank(in.item.itemSpec));
    r.Set(QStringLiteral("MAP_NO"), NonBlank(in.item.mapNo));
    r.Set(QStringLiteral("WIP_CODE"), nextWipCode_ ? nextWipCode_() : QString());
    r.Set(QStringLiteral("Periods_Time"), Moment(in.requestedStart));
    r.Set(QStringLiteral("PLAN_DATE"), Moment(in.requestedStart));
    r.Set(QStringLiteral("POR"), in.quantity);
    r.Set(QStringLiteral("PLAN_POR"), in.quantity);
    r.Set(QStringLiteral("MrpAffirmQty"), in.quantity);
    r.Set(QStringLiteral("POR_RECEIVE_DATE"), Moment(in.planEnd));
    r.Set(QStringLiteral("POR_RECEIVE_Time"), Moment(in.planEnd));
    r.Set(QStringLiteral("SOURCE_TYPE"), in.sourceType);
    r.Set(QStringLiteral("SOURCE_LINE_id"), in.soLineId);
    r.Set(QStringLiteral("SOLine_IDStr"), in.soLineIds);
    r.Set(QStringLiteral("DESCRIPTION"), QString(in.cstAddedInfo + QLatin1Char('_') + in.soDescription));
    r.Set(QStringLiteral("DATE_PLAN_START"), Moment(in.planStart));
    r.Set(QStringLiteral("positive_Start"), Moment(in.planStart));
    r.Set(QStringLiteral("DATE_PLAN_END"), Moment(in.planEnd));
    r.Set(QStringLiteral("positive_End"), Moment(in.planEnd));
    r.Set(QStringLiteral("CUR_State"), QStringLiteral("01"));
    mains_.push_back(std::move(r));
    return id;
}

int ApsProposals::WriteWipLine(const ApsLineIn& in)
{
    const int id = Take(lineKeys_, QStringLiteral("WIP_LINES"), QStringLiteral("ID"), 1);
    if (id <= 0)
        return 0;
    const ApsRoutingRow& t = in.routing;
    const bool outsourced = in.kind == ApsLineIn::Kind::Outsourced;
    const bool onEquipment = in.kind == ApsLineIn::Kind::Equipment;
    // equipID tells the kinds apart in the stored row: -9 for outsourced, the slot's id for
    // equipment, 0 for none. The hours follow the same split: outsourcing hours, slot hours, or a
    // fixed 10.
    const int equipId = outsourced ? -9 : onEquipment ? in.slot.equipId : 0;
    const double hours = onEquipment ? in.slot.hours : outsourced ? in.outDoHours : 10;

    ApsRow r;
    r.Set(QStringLiteral("ID"), id);
    r.Set(QStringLiteral("MRP_ID"), 0);
    r.Set(QStringLiteral("MAIN_ID"), in.mainId);
    // Without a cached item the routing row still supplies the item id, and the name, code and map
    // number are left out of the insert.
    r.Set(QStringLiteral("INV_ITEM_ID"), in.item.id > 0 ? in.item.id : t.itemId);
    if (in.item.id > 0) {
        r.Set(QStringLiteral("INV_ITEM_NAME"), in.item.name);
        r.Set(QStringLiteral("INV_ITEN_CODE"), in.item.code);
        r.Set(QStringLiteral("MAP_NO"), in.item.mapNo);
    }
    r.Set(QStringLiteral("TechNAME"), QString(QString::number(t.snNum) + QLatin1Char('_') + t.name));
    r.Set(QStringLiteral("TechCODE"), t.code);
    r.Set(QStringLiteral("TechUNIT"), t.unitName);
    r.Set(QStringLiteral("PdtTechID"), t.id);
    r.Set(QStringLiteral("DESCRIPTION"), t.description);
    r.Set(QStringLiteral("TECH_SN_NUM"), t.snNum);
    r.Set(QStringLiteral("SN_NUM_BEF"), t.snBefore);
    r.Set(QStringLiteral("SN_NUM_AFT"), t.snAfter);
    r.Set(QStringLiteral("WorkerNum"), t.workerNum);
    r.Set(QStringLiteral("SN_NUM_TechInPdt"), t.snInProduct);
    r.Set(QStringLiteral("Scrap_Rate"), t.scrapRate);
    r.Set(QStringLiteral("Single_Compensate"), t.singleCompensate);
    r.Set(QStringLiteral("BarCodeOk"), t.barCodeOk);
    r.Set(QStringLiteral("CHECKTECH_FIRST"), t.checkFirst);
    r.Set(QStringLiteral("NdTechCheck"), t.ndTechCheck);
    r.Set(QStringLiteral("OUTMES"), t.outMes.left(1));
    r.Set(QStringLiteral("SingleRemder"), t.remainder);
    r.Set(QStringLiteral("TechWeight"), t.weight);
    r.Set(QStringLiteral("TECH_UNIT_PRICE"), t.unitPrice);
    r.Set(QStringLiteral("ItemPriceUnit"), t.unitPrice);
    r.Set(QStringLiteral("TECH_MAKE_PRICE"), t.makePrice);
    r.Set(QStringLiteral("ItemPriceAll"), in.quantity * t.unitPrice);
    r.Set(QStringLiteral("QTY_PLAN"), in.quantity);
    r.Set(QStringLiteral("QTY_ACTUAL"), in.quantity);
    r.Set(QStringLiteral("STD_HOUR"), outsourced ? in.outDoHours : in.stdHours);
    r.Set(QStringLiteral("DATE_PLAN_END_BOM"), Moment(in.earliestStart));
    r.Set(QStringLiteral("WIP_CODE"), in.wipCode);
    r.Set(QStringLiteral("WIP_TECH_CODE"), nextLineCode_ ? nextLineCode_() : QString());
    r.Set(QStringLiteral("Equip_CODE"), outsourced ? in.vendorCode : onEquipment ? in.slot.equipCode : QString());
    r.Set(QStringLiteral("Equip_NAME"), outsourced ? in.vendorName : onEquipment ? in.slot.equipName : QString());
    r.Set(QStringLiteral("equipID"), equipId);
    if (equipId >= 1)
        r.Set(QStringLiteral("EquipMngID"), in.slot.mngId);
    r.Set(QStringLiteral("OP_ID"), outsourced ? -9 : in.slot.opId);
    r.Set(QStringLiteral("OP_CODE"), outsourced ? QString() : in.slot.opCode);
    r.Set(QStringLiteral("OP_NAME"), outsourced ? QString() : in.slot.opName);
    // A negative slot start is raised to 0 once here, so the stored dates, the equipment booking
    // and the tie bookings share one start.
    const double start = std::max(0.0, in.slot.start);
    r.Set(QStringLiteral("DATE_PLAN_START"), Moment(start));
    r.Set(QStringLiteral("positive_Start"), Moment(start));
    r.Set(QStringLiteral("DATE_PLAN_END"), Moment(in.slot.end));
    r.Set(QStringLiteral("positive_End"), Moment(in.slot.end));
    r.Set(QStringLiteral("TIME_NEED_IN_HOUR"), hours);
    lines_.push_back(std::move(r));

    // Only the equipment kind is booked here. An id the plant does not know is passed over, and
    // the line is kept all the same.
    if (onEquipment)
        if (PlantEquip* e = plant_.Equip(equipId))
            e->Book(t.code, start, in.slot.end);
    WriteLineTies(t.id, id, start, in.slot.end);
    return id;
}

// An operation without ties adds nothing. Otherwise each tie gives both a row and a booking of its
// needed amount over the line's whole span, and the two must stay together.
void ApsProposals::WriteLineTies(int routingTechId, int lineId, double start, double end)
{
    const auto it = plant_.routingTies.constFind(routingTechId);
    if (it == plant_.routingTies.constEnd())
        return;
    for (const RoutingTie& t : *it) {
        ApsRow r;
        r.Set(QStringLiteral("WIP_LINE_ID"), lineId);
        r.Set(QStringLiteral("TIE_ID"), t.tieId);
        r.Set(QStringLiteral("TIE_CODE"), t.code);
        r.Set(QStringLiteral("TIE_NAME"), t.name);
        r.Set(QStringLiteral("DESCRIPTION"), t.description);
        r.Set(QStringLiteral("NEED_QUANTITY"), t.need);
        ties_.push_back(std::move(r));
        plant_.ties[t.tieId].bookings.push_back({start, end, t.need});
    }
}

// Searches from the back, where the latest work orders are. Get ignores case, so "ID" finds the
// column set as "id". An unknown id changes nothing, and neither does one already written, because
// Write has emptied the buffer.
void ApsProposals::SetWorkOrderPlan(int id, double start, double end)
{
    for (auto it = mains_.rbegin(); it != mains_.rend(); ++it)
        if (it->Get(QStringLiteral("ID")).toInt() == id) {
            for (const char* c : {"DATE_PLAN_START", "positive_Start"})
                it->Put(QString::fromLatin1(c), Moment(start));
            for (const char* c : {"DATE_PLAN_END", "positive_End", "POR_RECEIVE_DATE", "POR_RECEIVE_Time"})
                it->Put(QString::fromLatin1(c), Moment(end));
            return;
        }
}

// The buffers are cleared only after the three inserts succeed; if one throws, the rows stay
// buffered and undoing the inserts is up to the caller's transaction. The statement count keeps
// growing over repeated calls.
void ApsProposals::Write(db::Connection& conn)
{
    statements_ += InsertAll(conn, QStringLiteral("WIP_Main"), mains_);
    statements_ += InsertAll(conn, QStringLiteral("WIP_LINES"), lines_);
    statements_ += InsertAll(conn, QStringLiteral("WIP_LINES_TIE_ADD"), ties_);
    mains_.clear();
    lines_.clear();
    ties_.clear();
}

} // namespace tarn::planning
