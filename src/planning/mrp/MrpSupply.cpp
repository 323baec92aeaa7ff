/*
 * Turns open demand into day buckets and hands out open supply and stock in memory, then books
 * which supply lines were used. LoadIndepDemand fills the bucket store. The take methods then draw
 * down hashes that are read on first use, so what one bucket takes is gone for the next. When
 * affirmSR is set, taken supply is also booked line by line through BookAffirm. That needs
 * ResetAffirmQty or OpenAffirmSets to have read the sets first, and SaveAffirmQty afterwards to
 * write the changes back.
 */
#include "planning/mrp/MrpSupply.h"
#include "shared/StockLotCandidates.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <QStringList>
#include <algorithm>

namespace tarn::planning {

namespace {

const QString SupplySection = QStringLiteral("frmMrp_Plan");
// Lines per UPDATE in SaveAffirmQty; each line binds two values, so a full batch carries 400
// parameters.
constexpr int AffirmBatch = 200;

// COALESCE makes a missing received quantity count as 0. Without it the difference would be NULL,
// and the row would drop out of the sums and the > 0 tests.
QString OpenQty(const QString& a, const QString& b)
{
    return QStringLiteral("COALESCE(%1, 0) - COALESCE(%2, 0)").arg(a, b);
}

// Supply lines that have an open expected-supply row of their kind.
QString AffirmSql(const QString& table, const QString& itemColumn, const QString& dateColumn,
                  const QString& quantity, const QString& kind)
{
    // BookAffirm relies on the order by item: it walks forward from an item's first line until the
    // item changes. Within an item the date decides which line is used first, and the id settles
    // ties. The test on SUPPLY_KIND is needed because SUPPLY_LINE_ID is compared with ids of three
    // different tables, where the same number can occur more than once.
    const QString open = OpenQty(QStringLiteral("l.") + quantity, QStringLiteral("l.QTY_RECEIVED"));
    return QStringLiteral("SELECT l.id, l.%2, l.%3, %4 AS splyQty, COALESCE(l.MrpAffirmQty, 0) AS MrpAffirmQty "
                          "FROM %1 l WHERE %4 > 0 AND EXISTS (SELECT 1 FROM INV_ITEMS_SUPPLY s "
                          "WHERE s.SUPPLY_LINE_ID = l.id AND s.SUPPLY_KIND = '%5' AND %6 > 0) "
                          "ORDER BY l.%2, l.%3, l.id")
        .arg(table, itemColumn, dateColumn, open, kind,
             OpenQty(QStringLiteral("s.QUANTITY"), QStringLiteral("s.QTY_RECEIVED")));
}

// Twelve significant digits hide the noise of summed doubles: 0.1 + 0.2 shows as 0.3, and 5.0 as
// 5.
QString QtyText(double qty) { return QString::number(qty, 'g', 12); }

// "code(quantity)comment;" for a demand with a comment.
QString Remark(const QString& code, double qty, const QString& comment)
{
    // Item A100 with 5 pieces and the comment "rush" gives "A100(5)rush;". The closing semicolon
    // lets callers append further remarks without a separator of their own.
    return code + QLatin1Char('(') + QtyText(qty) + QLatin1Char(')') + comment + QLatin1Char(';');
}

} // namespace

int MrpSupply::AffirmSet::Changed() const
{
    // An exact comparison of doubles is enough here, since both values start as the same number
    // read and only a booking moves one of them. SaveAffirmQty picks its lines by the same test.
    return int(std::count_if(lines.begin(), lines.end(),
                             [](const AffirmLine& l) { return l.mrpAffirmQty != l.savedAffirmQty; }));
}

MrpSupply::MrpSupply(TdmUpdata& dm, const QDateTime& now) : dm_(dm), now_(now)
{
    // SaveAffirmQty puts these names into its UPDATE, so each must be the table that
    // OpenAffirmSets reads the same set from.
    cdsWipAll.table = QStringLiteral("WIP_Main");
    cdsSCAll.table = QStringLiteral("SC_LINE_ALL");
    cdsPoAll.table = QStringLiteral("PO_LINE_ALL");
    cdsInvAll.table = QStringLiteral("inv_warehouse_LOCATION");
}

// --- Calendar and demand ------------------------------------------------------------------------

void MrpSupply::SetCalendar(const TdmUpdata::WeekFlags& flags, const TdmUpdata::CalendarExceptions& exceptions)
{
    const bool weekday = std::any_of(flags.begin(), flags.end(), [](const QString& f) { return f == QLatin1String("Y"); });
    const bool extra = std::any_of(exceptions.begin(), exceptions.end(),
                                   [](const TdmUpdata::CalendarException& e) { return e.type == QLatin1String("+"); });
    // A week without working days still passes when at least one "+" exception exists. The check
    // comes before the members are set, so a refused calendar leaves the previous one in place.
    if (!weekday && !extra)
        throw MrpStop(dm_.GetMsg(SupplySection, QStringLiteral("MSG_NoWorkDay")));
    flags_ = flags;
    exceptions_ = exceptions;
    calendarSet_ = true;
}

void MrpSupply::LoadCalendar(db::Connection& conn)
{
    TdmUpdata::WeekFlags flags;
    int deptId = 0;
    dm_.LoadStdCalendar(conn, flags, deptId);
    SetCalendar(flags, dm_.LoadCalendarExceptions(conn));
}

QDate MrpSupply::PlaceDemandDay(const QDate& due) const
{
    const QDate p = dm_.PrevWorkingDay(flags_, due, exceptions_);
    // The comparison is with midnight of p, so the time of day in now_ counts. At 15:00 on the
    // 10th, a p of the 11th, 12th or 13th moves to the 14th in each case, by 3, 2 or 1 days, and a
    // p of the 14th stays. The tests must run from the nearest day outwards, because a p that
    // meets the first also meets the other two.
    const QDateTime start(p, QTime(0, 0));
    // Demand due within the next three days is moved on: it cannot be made in time anyway.
    if (now_.addDays(1) > start)
        return p.addDays(3);
    if (now_.addDays(2) > start)
        return p.addDays(2);
    if (now_.addDays(3) > start)
        return p.addDays(1);
    return p;
}

void MrpSupply::LoadIndepDemand(db::Connection& conn, MrpBucketStore& store, int days, const QDate& extractionDay,
                                bool write)
{
    if (!calendarSet_)
        LoadCalendar(conn);
    if (!store.PlanCodesLoaded())
        store.LoadPlanCodeRules(dm_, conn);
    const QDate today = now_.date();
    const QDateTime tomorrow(today.addDays(1), QTime(0, 0));
    // The query uses a strict "before", hence the extra day: with days = 30 the demand of the
    // thirtieth day after today still counts. With days = 0 the limit is tomorrow, and only
    // past-due and today's demand is read.
    const QDateTime horizonEnd(today.addDays(days + 1), QTime(0, 0));

    struct PastDue {
        int itemId = 0;
        int lineId = 0;
        QString code, sourceType, comment, urgent;
        int llc = 0;
        double qty = 0;
    };
    // Filled during the read and put into buckets only after it. The hash keeps indexes into the
    // vector rather than pointers, because push_back may move the elements.
    std::vector<PastDue> pastDue;
    QHash<QString, int> pastDueIndex;

    db::Query q = conn.query(
        QStringLiteral("SELECT a.INV_ITEM_ID, a.DEMAND_SOURCE_LINE_id, a.UOM_CODE, a.LINE_ITEM_QUANTITY, "
                       "a.REQUIREMENT_DATE, a.COMMENT, a.urgentNeed, a.refValue11, a.refValue12, a.refValue21, "
                       "a.refValue22, a.refValue31, a.refValue32, b.CODE, b.ITEM_SOURCE_TYPE, b.LOW_LEVEL_CODE "
                       "FROM INV_ITEMS_DEMAND a JOIN inv_items b ON b.ID = a.INV_ITEM_ID "
                       "WHERE a.REQUIREMENT_DATE < ? ORDER BY a.REQUIREMENT_DATE, a.INV_ITEM_ID"),
        {days > 0 ? horizonEnd : tomorrow});
    while (q.next()) {
        const int itemId = q.value(0).toInt();
        const int lineId = q.value(1).toInt();
        const double qty = q.value(3).toDouble();
        const QDateTime due = db::ToDateTime(q.value(4));
        const QString comment = db::TrimmedText(q.value(5));
        const QString urgent = db::TrimmedText(q.value(6));
        const QString code = db::TrimmedText(q.value(13));
        const QString sourceType = db::TrimmedText(q.value(14));
        // Rows without a requirement date do not get here, as a NULL date fails the condition of
        // the query.
        if (due < tomorrow) {
            // Past-due and today's demand, summed per item, unit, line, comment and urgency.
            const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                    .arg(itemId)
                                    .arg(db::TrimmedText(q.value(2)))
                                    .arg(lineId)
                                    .arg(comment, urgent);
            auto it = pastDueIndex.find(key);
            if (it == pastDueIndex.end()) {
                it = pastDueIndex.insert(key, int(pastDue.size()));
                // The quantity starts at 0 because the line after this block adds it for new and
                // known keys alike.
                pastDue.push_back({itemId, lineId, code, sourceType, comment, urgent, q.value(15).toInt(), 0});
            }
            pastDue[*it].qty += qty;
            continue;
        }
        const QDate p = PlaceDemandDay(due.date());
        // Several due days can end on the same p, so a later demand often meets an existing
        // bucket. It adds quantity, remark, line id and urgency, while the reference values stay
        // those of the demand that created the bucket.
        if (MrpBucket* row = store.Find(itemId, p)) {
            row->indepDemand += qty;
            if (!comment.isEmpty())
                row->description += Remark(code, qty, comment);
            if (row->soLineIdStr.trimmed().isEmpty())
                row->soLineIdStr = QString::number(lineId);
            else if (lineId > 0)
                row->soLineIdStr = MergeIdList(QString::number(lineId), row->soLineIdStr);
            // Urgency is only ever raised here: one urgent demand marks the whole bucket, and a
            // later one that is not urgent leaves the mark.
            if (urgent == QLatin1String("Y"))
                row->urgentNeed = urgent;
            continue;
        }
        MrpBucket& row = store.Append(itemId, p);
        row.itemCode = code;
        row.periodsTime = QDateTime(p, QTime(0, 0));
        row.sourceLineId = lineId;
        row.soLineIdStr = QString::number(lineId);
        // Columns 7 to 12 are refValue11 to refValue32 in the order of the SELECT, so a column
        // inserted before them shifts this loop and the reads of columns 13 to 15.
        for (int i = 0; i < 6; ++i)
            row.refValue[i] = q.value(7 + i).toDouble();
        row.urgentNeed = urgent;
        row.indepDemand = qty;
        if (!comment.isEmpty())
            row.description = Remark(code, qty, comment);
        store.AssignPlanCode(row, sourceType);
    }

    // Past-due demand goes into grossReq of the extraction day, not into indepDemand. One item can
    // have several entries here, differing in unit, line, comment or urgency; the first may create
    // the bucket and the others then add to it.
    for (const PastDue& d : pastDue) {
        if (MrpBucket* row = store.Find(d.itemId, extractionDay)) {
            row->grossReq += d.qty;
            if (row->soLineIdStr.trimmed().isEmpty())
                row->soLineIdStr = QString::number(d.lineId);
            else if (d.lineId > 0)
                row->soLineIdStr = MergeIdList(QString::number(d.lineId), row->soLineIdStr);
            if (!d.comment.isEmpty())
                row->description += Remark(d.code, d.qty, d.comment);
            continue;
        }
        MrpBucket& row = store.Append(d.itemId, extractionDay);
        row.itemCode = d.code;
        row.periodsTime = QDateTime(extractionDay, QTime(0, 0));
        row.grossReq = d.qty;
        row.soLineIdStr = QString::number(d.lineId);
        // The low-level code and the cleared calculated flag are set only for buckets created
        // here, not for those that already stood on the extraction day.
        row.itemLlc = d.llc;
        row.calculated = false;
        row.urgentNeed = d.urgent;
        if (!d.comment.isEmpty())
            row.description = Remark(d.code, d.qty, d.comment);
        store.AssignPlanCode(row, d.sourceType);
    }
    // With write off, the buckets stay in memory and saving them is left to the caller.
    if (write)
        store.Write(conn);
}

// --- Lists --------------------------------------------------------------------------------------

QString MrpSupply::MergeIdList(const QString& a, const QString& b)
{
    QString result = a;
    // The commas around the list make the search match whole ids: ",1," is not found in ",12,".
    // Only ids from b are checked, so a is taken over as it stands.
    QString seen = QLatin1Char(',') + a + QLatin1Char(',');
    for (const QString& part : b.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (id.isEmpty())
            continue;
        if (seen.contains(QLatin1Char(',') + id + QLatin1Char(',')))
            continue;
        seen += id + QLatin1Char(',');
        // A "0" from b gets in only while the result is still empty; beside a real id it is
        // dropped.
        if (result.trimmed().isEmpty())
            result = id;
        else if (id != QLatin1String("0"))
            result += QLatin1Char(',') + id;
    }
    return result;
}

QList<int> MrpSupply::IdsOf(const QString& list) const
{
    QList<int> ids;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        // Empty parts, as in "12,,15" or an empty list, are skipped and do not stop the run. An
        // empty list thus gives no ids, and the takers by sales-order line then return 0.
        if (id.isEmpty())
            continue;
        bool ok = false;
        const int n = id.toInt(&ok);
        if (!ok)
            throw MrpStop(dm_.GetMsg(SupplySection, QStringLiteral("MSG_BadIdList")) + list);
        ids << n;
    }
    return ids;
}

// --- Supply and stock ---------------------------------------------------------------------------

void MrpSupply::OpenSupplyTotals(db::Connection& conn)
{
    // Reading again restores the full quantities and so forgets what the run has already taken.
    // The takers therefore call this only while totalsOpen_ is false.
    cdsSR_Tatal.clear();
    const QString open = OpenQty(QStringLiteral("QUANTITY"), QStringLiteral("QTY_RECEIVED"));
    // The sum runs over the whole item, so a row received beyond its quantity lowers the total:
    // rows open by 5 and -2 leave 3. Items with nothing left open get no entry.
    db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, SUM(%1) AS QTY FROM INV_ITEMS_SUPPLY "
                                            "GROUP BY INV_ITEM_ID HAVING SUM(%1) > 0")
                                 .arg(open));
    while (q.next())
        cdsSR_Tatal.insert(q.value(0).toInt(), q.value(1).toDouble());
    totalsOpen_ = true;
}

void MrpSupply::OpenSupplyBySoLine(db::Connection& conn)
{
    cdsSR_Tatal_SoL.clear();
    const QString open = OpenQty(QStringLiteral("QUANTITY"), QStringLiteral("QTY_RECEIVED"));
    db::Query q = conn.query(QStringLiteral("SELECT INV_ITEM_ID, SoLineID, SUM(%1) AS QTY FROM INV_ITEMS_SUPPLY "
                                            "GROUP BY INV_ITEM_ID, SoLineID HAVING SUM(%1) > 0")
                                 .arg(open));
    while (q.next())
        cdsSR_Tatal_SoL.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toDouble());
    bySoLineOpen_ = true;
}

void MrpSupply::OpenStockBySoLine(db::Connection& conn)
{
    cdsItemLocQtyAll_sol.clear();
    // Keyed by item and sales-order line, so stock booked for one line is not offered to another
    // line of the same item.
    db::Query q = conn.query(QStringLiteral(
        "SELECT d.ITEM_ID, d.SoLineID, SUM(d.Qty_LotCanUse) AS oh FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE %1 "
        "GROUP BY d.ITEM_ID, d.SoLineID HAVING SUM(d.Qty_LotCanUse) > 0").arg(PostedStockIn(QStringLiteral("m"))));
    while (q.next())
        cdsItemLocQtyAll_sol.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toDouble());
    stockBySoLineOpen_ = true;
}

double MrpSupply::ScheduledReceipts(db::Connection& conn, int itemId, const QString& sourceType, double need)
{
    if (!totalsOpen_)
        OpenSupplyTotals(conn);
    double taken = 0;
    auto it = cdsSR_Tatal.find(itemId);
    if (it != cdsSR_Tatal.end()) {
        const double q = *it;
        // With 100 open, a need of 30 takes 30 and leaves 70; a following need of 90 gets 70 and
        // leaves 0. The caller has to cover the difference. The need must not be negative, or the
        // total would grow.
        if (q > need) {
            *it = q - need;
            taken = need;
        } else {
            *it = 0;
            taken = q;
        }
    }
    // The totals know no single lines, so the quantity taken is spread over the item's lines
    // separately, in the order of the set.
    if (affirmSR && taken > 0)
        BookSupplyAffirm(sourceType, itemId, taken);
    return taken;
}

double MrpSupply::ScheduledReceiptsBySoLine(db::Connection& conn, int itemId, int& line, const QString& sourceType,
                                            double need, QString& list)
{
    // The list is parsed before anything is taken, so a bad id stops the call with the quantities
    // untouched.
    const QList<int> ids = IdsOf(list);
    if (!bySoLineOpen_)
        OpenSupplyBySoLine(conn);
    double taken = 0;
    QStringList used;
    for (int id : ids) {
        auto it = cdsSR_Tatal_SoL.find({itemId, id});
        if (it == cdsSR_Tatal_SoL.end() || *it <= 0)
            continue;
        const double rest = need - taken;
        // With a need of 50 and lines holding 20 and 40, the first gives all 20 and the second
        // gives 30 and keeps 10. A line with open supply reached after the need is met gives
        // nothing, but still becomes `line` and joins the list.
        if (*it < rest) {
            taken += *it;
            *it = 0;
        } else {
            *it -= rest;
            taken = need;
        }
        line = id;
        used << QString::number(id);
    }
    // If no line had supply, the caller's list and `line` stay as they were.
    if (!used.isEmpty())
        list = used.join(QLatin1Char(','));
    if (affirmSR && taken > 0)
        BookSupplyAffirm(sourceType, itemId, taken);
    return taken;
}

double MrpSupply::OnHandBySoLines(db::Connection& conn, int itemId, const QString& list)
{
    const QList<int> ids = IdsOf(list);
    if (!stockBySoLineOpen_)
        OpenStockBySoLine(conn);
    double sum = 0;
    for (int id : ids) {
        auto it = cdsItemLocQtyAll_sol.find({itemId, id});
        // The whole quantity is taken whatever the bucket needs, and the entry is emptied so that
        // a later bucket with the same line does not count it again.
        if (it != cdsItemLocQtyAll_sol.end() && *it > 0) {
            sum += *it;
            *it = 0;
        }
    }
    return sum;
}

// --- Confirmed supply ---------------------------------------------------------------------------

void MrpSupply::OpenAffirm(db::Connection& conn, AffirmSet& set, const QString& sql)
{
    set.lines.clear();
    set.firstOfItem.clear();
    set.position = -1;
    db::Query q = conn.query(sql);
    while (q.next()) {
        AffirmLine l;
        l.id = q.value(0).toInt();
        l.itemId = q.value(1).toInt();
        l.date = db::ToDateTime(q.value(2));
        l.splyQty = q.value(3).toDouble();
        l.mrpAffirmQty = l.savedAffirmQty = q.value(4).toDouble();
        // Only the first index of an item is kept; this is enough because each query sorts by
        // item, which puts its lines side by side.
        if (!set.firstOfItem.contains(l.itemId))
            set.firstOfItem.insert(l.itemId, int(set.lines.size()));
        set.lines.push_back(l);
    }
    set.open = true;
}

void MrpSupply::OpenAffirmSets(db::Connection& conn)
{
    OpenAffirm(conn, cdsWipAll,
               AffirmSql(QStringLiteral("WIP_Main"), QStringLiteral("INV_ITEM_ID"), QStringLiteral("PLAN_DATE"),
                         QStringLiteral("POR"), QStringLiteral("WIP")));
    OpenAffirm(conn, cdsSCAll,
               AffirmSql(QStringLiteral("SC_LINE_ALL"), QStringLiteral("ITEM_ID"), QStringLiteral("POR_RECEIVE_DATE"),
                         QStringLiteral("QUANTITY"), QStringLiteral("SC")));
    OpenAffirm(conn, cdsPoAll,
               AffirmSql(QStringLiteral("PO_LINE_ALL"), QStringLiteral("ITEM_ID"), QStringLiteral("POR_RECEIVE_DATE"),
                         QStringLiteral("QUANTITY"), QStringLiteral("PO")));
    // The locations have no date, and the NULL column keeps the five columns in the positions
    // OpenAffirm reads.
    OpenAffirm(conn, cdsInvAll,
               QStringLiteral("SELECT ID, ITEM_ID, NULL AS NO_DATE, current_Number AS splyQty, "
                              "COALESCE(MrpAffirmQty, 0) AS MrpAffirmQty FROM inv_warehouse_LOCATION "
                              "WHERE current_Number > 0 ORDER BY ITEM_ID, ID"));
}

void MrpSupply::ResetAffirmQty(db::Connection& conn)
{
    // The newest order-management plan submitted whole (no line still 'N'): the run confirms
    // supply anew; a plan partly submitted keeps what earlier runs confirmed.
    const int waiting = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS WHERE opState = 'N' "
                                                   "AND MAIN_ID = (SELECT MAX(id) FROM OM_SCHEDULE_MAIN)"))
                            .toInt();
    // With no plan at all, MAX(id) is NULL, the count is 0 and the quantities are cleared as well.
    if (waiting == 0) {
        for (const char* table : {"WIP_Main", "SC_LINE_ALL", "PO_LINE_ALL"})
            conn.exec(QStringLiteral("UPDATE %1 SET MrpAffirmQty = 0 WHERE MrpAffirmQty <> 0").arg(QLatin1String(table)));
    }
    conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = 0 WHERE MrpAffirmQty <> 0"));
    // Must follow the updates, so that the sets start from the cleared quantities and not from the
    // old ones.
    OpenAffirmSets(conn);
    supplyMarker = {};
    stockMarker = {};
}

void MrpSupply::BookSupplyAffirm(const QString& sourceType, int itemId, double quantity)
{
    const QString type = sourceType.trimmed().toUpper();
    // Whatever is neither WIP nor SC, an empty source type included, is booked on the purchase
    // lines.
    AffirmSet& set = type == QLatin1String("WIP") ? cdsWipAll : type == QLatin1String("SC") ? cdsSCAll : cdsPoAll;
    BookAffirm(itemId, supplyMarker, set, quantity);
}

void MrpSupply::BookStockAffirm(int itemId, double quantity)
{
    BookAffirm(itemId, stockMarker, cdsInvAll, quantity);
}

void MrpSupply::BookAffirm(int itemId, Marker& marker, AffirmSet& set, double quantity)
{
    // The marker remembers one item whose lines are used up, which saves walking them again.
    // Nothing is booked while the set has not been read.
    if (!set.open || marker.itemId == itemId)
        return;
    const int size = int(set.lines.size());
    int row = set.position;
    // The stored position is usable only if it still points into this item. Otherwise the walk
    // restarts at the item's first line, which does no harm: full lines have 0 open and are passed
    // over.
    if (row < 0 || row >= size || set.lines[row].itemId != itemId) {
        row = set.firstOfItem.value(itemId, -1);
        if (row < 0) {
            marker.itemId = itemId;
            return;
        }
    }
    double rest = quantity;
    for (;;) {
        AffirmLine& l = set.lines[row];
        const double open = l.splyQty - l.mrpAffirmQty;
        // With lines of 30 and 50, booking 40 fills the first, puts 10 on the second and stays
        // there; booking 40 more fills the second exactly and leaves the item.
        if (open > rest) {
            l.mrpAffirmQty += rest;
            rest = 0;
        } else {
            l.mrpAffirmQty = l.splyQty;
            rest -= open;
            ++row;
        }
        if (rest <= 0 || row >= size || set.lines[row].itemId != itemId)
            break;
    }
    // The walk has left the item, so its lines are full. Any quantity still left, such as 20 of
    // 100 booked on lines holding 80, is dropped without a message.
    if (row >= size || set.lines[row].itemId != itemId) {
        marker.itemId = itemId;
        set.position = -1;
    } else {
        set.position = row;
    }
}

int MrpSupply::SaveAffirmQty(db::Connection& conn)
{
    int written = 0;
    for (AffirmSet* set : {&cdsWipAll, &cdsSCAll, &cdsPoAll, &cdsInvAll}) {
        std::vector<AffirmLine*> changed;
        for (AffirmLine& l : set->lines)
            if (l.mrpAffirmQty != l.savedAffirmQty)
                changed.push_back(&l);
        for (size_t start = 0; start < changed.size(); start += AffirmBatch) {
            const size_t end = std::min(changed.size(), start + AffirmBatch);
            QVariantList values;
            for (size_t i = start; i < end; ++i)
                values << changed[i]->id << changed[i]->mrpAffirmQty;
            // The new quantities travel as a typed VALUES list joined by id, so one statement
            // updates up to 200 lines with different values.
            conn.exec(QStringLiteral("WITH v(id, q) AS (VALUES %2) UPDATE %1 SET MrpAffirmQty = v.q FROM v WHERE %1.id = v.id")
                          .arg(set->table, db::TypedValues({QStringLiteral("INTEGER"), QStringLiteral("DOUBLE PRECISION")},
                                                           qsizetype(end - start))),
                      values);
        }
        // Marks the lines as written, so a second call writes nothing. This happens before the
        // caller commits; after a rollback the sets have to be read again.
        for (AffirmLine* l : changed)
            l->savedAffirmQty = l->mrpAffirmQty;
        written += int(changed.size());
    }
    return written;
}

} // namespace tarn::planning
