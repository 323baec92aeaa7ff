// Loading a scheduling run's input: a few set queries, each read once.
#include "planning/scheduling/ApsRunInput.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include <algorithm>

namespace tarn::planning {

namespace {

// A NULL date comes back as 0, the value the planner and the sort below read as "no date" through
// their tests for zero or less.
double InputDay(const db::Query& q, const char* column)
{
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? 0 : db::ToDayNumber(v);
}

// Only a capital Y counts, with blanks around it ignored; a lower-case y or any other text reads
// as no.
bool InputIsY(const db::Query& q, const char* column)
{
    return q.text(QLatin1String(column)).trimmed() == QLatin1String("Y");
}

// Fills the requisitions, their lines and their dependency rows. The order given to `reqs` here is
// the order in which ScheduleAll serves them, so a requisition further up gets its equipment
// before those below it.
void LoadRequisitions(db::Connection& c, ApsRunInput& in)
{
    // Open requisitions; a NULL ndSendOut does not pass "<> 'Y'", as the database compares.
    db::Query q = c.query(QStringLiteral(
        "SELECT ID, INV_ITEM_ID, PLAN_POR, Periods_Date, Periods_Time, POR_RECEIVE_Time, SOURCE_TYPE, SOURCE_LINE_id, "
        "SOLine_IDStr, urgentNeed, CanoutSub, StdNdHours FROM MRP_WIP_Requisition_ALL WHERE ndSendOut <> 'Y'"));
    while (q.next()) {
        RunReq r;
        r.id = q.integer(QStringLiteral("ID"));
        r.itemId = q.integer(QStringLiteral("INV_ITEM_ID"));
        r.planPor = q.number(QStringLiteral("PLAN_POR"));
        r.periodsDate = InputDay(q, "Periods_Date");
        r.periodsTime = InputDay(q, "Periods_Time");
        r.receiveTime = InputDay(q, "POR_RECEIVE_Time");
        r.sourceType = q.text(QStringLiteral("SOURCE_TYPE"));
        r.sourceLine = q.integer(QStringLiteral("SOURCE_LINE_id"));
        r.soLines = q.text(QStringLiteral("SOLine_IDStr"));
        r.urgentNeed = InputIsY(q, "urgentNeed");
        r.kitted = InputIsY(q, "CanoutSub");
        r.stdHours = q.number(QStringLiteral("StdNdHours"));
        in.reqs.push_back(r);
    }
    // Fully kitted first, then the earliest need (none last), the least work, the id.
    std::sort(in.reqs.begin(), in.reqs.end(), [](const RunReq& a, const RunReq& b) {
        // Kitting outranks the date: a kitted requisition needed on day 46010 comes before an
        // unkitted one needed on day 46000.
        if (a.kitted != b.kitted)
            return a.kitted;
        // A missing need time is stored as 0 and would sort as the earliest of all, so it is
        // tested before the times are compared.
        const bool an = a.receiveTime <= 0, bn = b.receiveTime <= 0;
        if (an != bn)
            return bn;
        if (a.receiveTime != b.receiveTime)
            return a.receiveTime < b.receiveTime;
        if (a.stdHours != b.stdHours)
            return a.stdHours < b.stdHours;
        // The id settles full ties. std::sort does not keep the order of equal elements, so
        // without it two runs on the same data could place work differently.
        return a.id < b.id;
    });

    // Ordered by ID within a requisition because ScheduleRouting takes the first line whose SN_NUM
    // matches the operation.
    db::Query l = c.query(QStringLiteral("SELECT MAIN_ID, SN_NUM, ndSendOut, OutDOHours FROM MRP_WIP_Requisition_LINES "
                                         "ORDER BY MAIN_ID, ID"));
    while (l.next())
        in.reqLines[l.integer(QStringLiteral("MAIN_ID"))].push_back(
            {l.integer(QStringLiteral("SN_NUM")), InputIsY(l, "ndSendOut"), l.number(QStringLiteral("OutDOHours"))});

    // All dependency rows are read, whatever the state of their requisitions. The dates loaded
    // here stand until CreateWorkOrder replaces them with those planned in this run.
    db::Query d = c.query(QStringLiteral("SELECT wipRID, subWipRID, ActbeginDate, ActendDate FROM MRP_WIP_Req_Depend"));
    while (d.next())
        in.depends.push_back({d.integer(QStringLiteral("wipRID")), d.integer(QStringLiteral("subWipRID")),
                              InputDay(d, "ActbeginDate"), InputDay(d, "ActendDate")});
    // The minimum runs over all requisitions, including those the first query leaves out.
    // CreateWorkOrder counts its day offset from this date.
    in.earliestDate = db::ToDayNumber(c.scalar(QStringLiteral("SELECT MIN(Periods_Date) FROM MRP_WIP_Requisition_ALL")));
}

// Reads the whole item table, not just the requisition items, because WriteBackNeedDates also
// looks up the purchased components of their bills.
void LoadItems(db::Connection& c, ApsRunInput& in)
{
    db::Query q = c.query(QStringLiteral(
        "SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE, BOM_ID, LOW_LEVEL_CODE, "
        "ITEM_SOURCE_TYPE, ItemWipType, MPS_BEST_NUM, RemainderId, RemainderCode, RemainderUnit, FULL_LEAD_TIME "
        "FROM inv_items"));
    while (q.next()) {
        RunItem i;
        i.info.id = q.integer(QStringLiteral("ID"));
        i.info.code = q.text(QStringLiteral("CODE"));
        i.info.name = q.text(QStringLiteral("NAME"));
        i.info.itemSpec = q.text(QStringLiteral("SPECIFICATION"));
        i.info.mapNo = q.text(QStringLiteral("MAP_NO"));
        i.info.remainderId = q.integer(QStringLiteral("RemainderId"));
        i.info.remainderCode = q.text(QStringLiteral("RemainderCode"));
        i.info.remainderUnit = q.text(QStringLiteral("RemainderUnit"));
        i.unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
        i.unitType = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE"));
        i.bomId = q.integer(QStringLiteral("BOM_ID"));
        i.lowLevel = q.integer(QStringLiteral("LOW_LEVEL_CODE"));
        i.sourceType = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
        i.wipType = q.text(QStringLiteral("ItemWipType")).trimmed();
        i.bestNum = q.number(QStringLiteral("MPS_BEST_NUM"));
        // The cast cuts off a fraction: a lead time of 2.7 days counts as 2.
        i.leadTime = int(q.number(QStringLiteral("FULL_LEAD_TIME")));
        // The deepest level is taken over all items, scheduled or not. WorkOrderStart measures
        // from it how much later a higher-level item starts.
        in.maxLowLevel = std::max(in.maxLowLevel, i.lowLevel);
        in.items.insert(i.info.id, i);
    }
    db::Query u = c.query(QStringLiteral("SELECT TYPE_NAME, NAME, CHANGE_NUM FROM BAS_UNIT_DETAIL"));
    while (u.next()) {
        const QPair<QString, QString> key{u.text(QStringLiteral("TYPE_NAME")), u.text(QStringLiteral("NAME"))};
        // When a unit is listed twice under one type, the first row read wins and later ones are
        // ignored.
        if (!in.unitChange.contains(key))
            in.unitChange.insert(key, u.number(QStringLiteral("CHANGE_NUM")));
    }
}

// Collects the operations per item in SN_NUM order, which is the sequence ScheduleRouting walks.
// The join on BOM_ID keeps out routing rows that belong to another product's BOM. OUTMES comes
// from a subquery with MAX, so several BAS_Technics rows with one code cannot multiply an
// operation, as a join would.
void LoadRoutings(db::Connection& c, ApsRunInput& in)
{
    // The routing of each requisition item's own product-BOM node.
    db::Query q = c.query(QStringLiteral(
        "SELECT t.id, t.Inv_item_id, t.CODE, t.NAME, t.UNIT_NAME, t.DESCRIPTION, t.BarCodeOk, t.CHECKTECH_FIRST, "
        "t.NdTechCheck, t.SN_NUM, t.SN_NUM_BEF, t.SN_NUM_AFT, t.WorkerNum, t.SN_NUM_TechInPdt, t.Scrap_Rate, "
        "t.Single_Compensate, t.TechRemainder, t.Weight, t.UNIT_PRICE, t.MAKE_PRICE, t.TechType, t.QUANTITY, "
        "t.TechFlowMinite, t.VendorCode, t.VendorName, "
        "(SELECT MAX(b.OUTMES) FROM BAS_Technics b WHERE b.CODE = t.CODE) AS OUTMES "
        "FROM BOM_PDT_items_Technics t JOIN inv_items i ON i.BOM_ID = t.BOM_PDT_ID AND i.ID = t.Inv_item_id "
        "WHERE i.ID IN (SELECT INV_ITEM_ID FROM MRP_WIP_Requisition_ALL) ORDER BY t.Inv_item_id, t.SN_NUM, t.id"));
    while (q.next()) {
        RunRouting r;
        ApsRoutingRow& t = r.row;
        t.id = q.integer(QStringLiteral("id"));
        t.itemId = q.integer(QStringLiteral("Inv_item_id"));
        t.code = q.text(QStringLiteral("CODE"));
        t.name = q.text(QStringLiteral("NAME"));
        t.unitName = q.text(QStringLiteral("UNIT_NAME"));
        t.description = q.text(QStringLiteral("DESCRIPTION"));
        t.barCodeOk = q.text(QStringLiteral("BarCodeOk"));
        t.checkFirst = q.text(QStringLiteral("CHECKTECH_FIRST"));
        t.ndTechCheck = q.text(QStringLiteral("NdTechCheck"));
        t.outMes = q.text(QStringLiteral("OUTMES"));
        t.snNum = q.integer(QStringLiteral("SN_NUM"));
        t.snBefore = q.integer(QStringLiteral("SN_NUM_BEF"));
        t.snAfter = q.integer(QStringLiteral("SN_NUM_AFT"));
        t.workerNum = q.integer(QStringLiteral("WorkerNum"));
        t.snInProduct = q.integer(QStringLiteral("SN_NUM_TechInPdt"));
        t.scrapRate = q.number(QStringLiteral("Scrap_Rate"));
        t.singleCompensate = q.number(QStringLiteral("Single_Compensate"));
        t.remainder = q.number(QStringLiteral("TechRemainder"));
        t.weight = q.number(QStringLiteral("Weight"));
        t.unitPrice = q.number(QStringLiteral("UNIT_PRICE"));
        t.makePrice = q.number(QStringLiteral("MAKE_PRICE"));
        // Trimmed because ScheduleRouting groups operations by the exact text; a trailing blank
        // would otherwise split one routing into two.
        r.techType = q.text(QStringLiteral("TechType")).trimmed();
        r.quantity = q.number(QStringLiteral("QUANTITY"));
        r.flowMinutes = q.number(QStringLiteral("TechFlowMinite"));
        r.vendorCode = q.text(QStringLiteral("VendorCode"));
        r.vendorName = q.text(QStringLiteral("VendorName"));
        in.routings[t.itemId].push_back(r);
    }
}

// Gathers what the planner needs to know about sales-order lines: which are already served, the
// dates their existing work orders span, their texts, and which still lack a promise date.
void LoadOrderLines(db::Connection& c, ApsRunInput& in)
{
    // Pairs of item and order line whose work order is in one of these states; ScheduleAll drops
    // such lines from a requisition's list.
    db::Query w = c.query(QStringLiteral("SELECT DISTINCT INV_ITEM_ID, SOURCE_LINE_id FROM WIP_Main "
                                         "WHERE CUR_State IN ('5', '6', '7') AND SOURCE_LINE_id > 0"));
    while (w.next())
        in.wipDown.insert({w.value(0).toInt(), w.value(1).toInt()});
    // The span of each order line's work orders other than proposals (which the run replaces).
    db::Query s = c.query(QStringLiteral("SELECT SOURCE_LINE_id, MIN(DATE_PLAN_START), MAX(DATE_PLAN_END) FROM WIP_Main "
                                         "WHERE SOURCE_LINE_id > 0 AND (CUR_State IS NULL OR CUR_State NOT IN ('00', '01')) "
                                         "GROUP BY SOURCE_LINE_id"));
    // A missing start or end becomes 0, which ScheduleAll replaces with the first real date it
    // finds. The query names NULL states explicitly, since NOT IN alone would leave those work
    // orders out.
    while (s.next())
        in.soLineSpan.insert(s.value(0).toInt(), {s.value(1).isNull() ? 0 : db::ToDayNumber(s.value(1)),
                                                  s.value(2).isNull() ? 0 : db::ToDayNumber(s.value(2))});
    db::Query t = c.query(QStringLiteral("SELECT ID, CstAddedInfo, DESCRIPTION FROM OM_So_Lines WHERE ID IN "
                                         "(SELECT SOURCE_LINE_id FROM MRP_WIP_Requisition_ALL) OR ID IN "
                                         "(SELECT DEMAND_SOURCE_LINE_id FROM INV_ITEMS_DEMAND)"));
    while (t.next())
        in.soLineText.insert(t.value(0).toInt(), {t.value(1).toString(), t.value(2).toString()});
    // The order lines that still wait for a promise date.
    in.openSoLines = OpenSoLinesByDay(c, &in.undatedSoLines);
}

// Reads the MRP rows that WriteBackNeedDates may give a need date, with their order-line list
// split into single ids.
void LoadNeedRows(db::Connection& c, ApsRunInput& in)
{
    // `in` must already carry the MRP run here. When this returns early, `calcRows` stays empty
    // and the later write-back finds nothing to date.
    if (in.mrpPlansMade || in.mrpMainId <= 0)
        return;
    db::Query q = c.query(QStringLiteral("SELECT ID, INV_ITEM_ID, SOLine_IDStr FROM MRP_ITEMS_Calculate "
                                         "WHERE MAIN_ID = ? AND POR > 0 AND SOLine_IDStr IS NOT NULL"),
                          {in.mrpMainId});
    while (q.next()) {
        QStringList ids;
        for (const QString& p : q.text(QStringLiteral("SOLine_IDStr")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids << p.trimmed();
        in.calcRows.push_back({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("INV_ITEM_ID")), ids});
    }
}

} // namespace

// The day is sorted here and not in the query, because the stored value may be a text that has to
// go through ReadStoredDay before it can be compared.
std::vector<RunOpenSoLine> OpenSoLinesByDay(db::Connection& conn, QStringList* undated)
{
    struct Read {
        RunOpenSoLine line;
        QDateTime day;
    };
    std::vector<Read> read;
    db::Query o = conn.query(QStringLiteral(
        "SELECT l.ID, l.INV_ITEM_ID, l.ORDER_QUANTITY, l.REQUESTED_DATE_CUR, h.ORDER_CODE FROM OM_So_Lines l "
        "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE h.CURRENT_STATE IN ('4', '5') AND l.ApsDo_DATE IS NULL "
        "ORDER BY l.INV_ITEM_ID, l.ID"));
    while (o.next()) {
        const db::StoredDay day = db::ReadStoredDay(o.value(3));
        // A text that names no day is reported under its order code, but the line is still kept
        // and sorts as undated.
        if (day.isUnread() && undated)
            *undated << db::NamedText(o.value(4).toString().trimmed(), day.unread);
        read.push_back({{o.value(0).toInt(), o.value(1).toInt(), o.value(2).toDouble()}, day.day});
    }
    // Read in item and id order, so that a stable sort by day keeps the id order within a day.
    std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
        // The item has to stay the leading key, as in the query, so that the sort moves lines
        // within their item only.
        if (a.line.itemId != b.line.itemId)
            return a.line.itemId < b.line.itemId;
        // Exactly one of the two is dated, and the dated one goes first.
        if (a.day.isValid() != b.day.isValid())
            return a.day.isValid();
        // Two undated lines compare as equal in both directions, which leaves them in id order and
        // gives the sort the consistent ordering it requires.
        return a.day.isValid() && a.day < b.day;
    });
    // The day has done its work in the sort and is dropped; from here the position in the list
    // alone carries the priority.
    std::vector<RunOpenSoLine> out;
    out.reserve(read.size());
    for (const Read& r : read)
        out.push_back(r.line);
    return out;
}

// Expects a fresh `in`: the loaders append to its lists, so a second call on the same object would
// double the requisitions and routings.
void LoadRunInput(db::Connection& c, ApsRunInput& in, bool perOrderLine)
{
    LoadRequisitions(c, in);
    LoadItems(c, in);
    LoadRoutings(c, in);
    LoadOrderLines(c, in);
    LoadNeedRows(c, in);
    in.kit = ApsKit::Load(c);
    // Left empty in the other mode, where ScheduleRequisition makes one work order for the whole
    // quantity and does not look at the needs.
    if (perOrderLine)
        in.solNeeds = Tdm_APS::qrySolWipNdQty(c, QStringLiteral("WIP"));
}

} // namespace tarn::planning
