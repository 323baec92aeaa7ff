/*
 * Turns filters and keys into bound SQL on the shop floor's tables and returns the rows as value
 * maps or text pairs. The board's list and both forms of the equipment queue go through one
 * statement builder, which adds the calculated columns; callers supply the condition and its
 * values. That condition stands in the statement twice, so its values must be bound twice, in the
 * same order. The completion and closed-ticket queries number their rows inside an unordered
 * statement, and the list methods sort by that number. Two methods write: one fills in missing
 * routing step numbers, the other deletes unworked ticket lines.
 */
#include "production/shopfloor/WorkBoard.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "production/shopfloor/ShopFloorSql.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"

namespace tarn::production {

namespace {

// Reads the first two columns by position, so the SELECT must name the wanted pair in that order;
// a NULL becomes an empty text.
QList<QPair<QString, QString>> BoardPairs(db::Query q)
{
    QList<QPair<QString, QString>> pairs;
    while (q.next())
        pairs.append({q.value(0).toString(), q.value(1).toString()});
    return pairs;
}

// Adds an equality test and its value together, which keeps the '?' marks and the bound list in
// step. `column` is pasted into the SQL text, so it must be a name fixed in the code.
void BoardCondition(QString& sql, QVariantList& values, const char* column, const QString& value)
{
    // A blank filter adds neither text nor value: it means no restriction, not a search for empty
    // cells.
    if (value.trimmed().isEmpty())
        return;
    sql += QStringLiteral(" AND b.%1 = ?").arg(QString::fromLatin1(column));
    values << value.trimmed();
}

// The board's statement over the open ticket lines that `where` (on b, c, f; values bound)
// keeps. The calculated columns read the lines, components and records of the listed orders
// only, each in one grouped pass.
QString BoardStatement(const db::Dialect& d, const QString& where, bool ordered = true)
{
    // Picks the orders for the first step `w` with the condition of the main SELECT, so the later
    // steps read those orders only. The item and routing tables (d, e) are not joined here, so
    // `where` must not name them.
    const QString from = QStringLiteral(
        "FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID JOIN WIP_LINES c ON c.id = b.WIP_LINE_ID "
        "JOIN WIP_Main f ON f.id = c.MAIN_ID WHERE a.UPDATE_TO_NEXT = 'N' %1").arg(where);
    // Pieces a line can work before issued material is counted. The order's first operation takes
    // its scheduled quantity; a later one takes what the line `prev_id` passed, concessions
    // included, but 0 while any earlier line has a completion awaiting inspection. With 50
    // scheduled at step 10 and 30 passed there, step 10 gives 50 and step 20 gives 30, or 0 while
    // a record of step 10 waits.
    const QString q = QStringLiteral(
        "(CASE WHEN fo.sn IS NULL OR c.TECH_SN_NUM <= fo.sn THEN COALESCE(b.QTY_ACTUAL_Schedule, 0) "
        "WHEN COALESCE(pv.waiting, 0) = 0 THEN COALESCE(pp.qty, 0) ELSE 0 END)");
    // The scarcest component limits the sets, hence MIN over `k`. With a plan of 200 and a need of
    // 100, 80 allotted and 30 used, `issued` gives 200 / 100 * (80 - 30) = 100 sets. In `avail` 20
    // are still open: stock of 15 makes 30 sets, stock of 50 is cut to 20 and makes 40. An order
    // without open components has no `avail` row and shows 0. CanDoQty is the smaller of
    // CanDoQtyOpen and the issued sets. Scrap adds up to and including the line's own step: 2 at
    // step 10 and 3 at step 20 show 5 at step 20.
    return QString(QStringLiteral(
               "WITH w AS (SELECT DISTINCT c.MAIN_ID AS id %1), "
               "l AS (SELECT x.id, x.MAIN_ID, x.TECH_SN_NUM, x.QtyChkErrSelf, x.QtyChkErr FROM WIP_LINES x "
               "WHERE x.MAIN_ID IN (SELECT id FROM w)), "
               // A grouped self-join rather than a running window: the planner can index its result.
               "scrap AS (SELECT x.id, SUM(COALESCE(y.QtyChkErrSelf, 0) + COALESCE(y.QtyChkErr, 0)) AS total FROM l x "
               "JOIN l y ON y.MAIN_ID = x.MAIN_ID AND y.TECH_SN_NUM <= x.TECH_SN_NUM GROUP BY x.id), "
               "firstop AS (SELECT MAIN_ID, MIN(TECH_SN_NUM) AS sn FROM l GROUP BY MAIN_ID), "
               // Earlier completions still awaiting inspection, and what each line passed.
               "waiting AS (SELECT r.WIP_LINE_ID, COUNT(*) AS n FROM WIP_TECH_OPOR_Detail r "
               "WHERE r.WIP_LINE_ID IN (SELECT id FROM l) AND r.NdTechCheck = 'Y' AND COALESCE(r.HaveChecked, '') = '' "
               "GROUP BY r.WIP_LINE_ID), "
               "passed AS (SELECT r.WIP_LINE_ID, SUM(COALESCE(r.QTY_CHECK_PASSED, 0) + COALESCE(r.QTY_CONCESSION, 0)) AS qty "
               "FROM WIP_TECH_OPOR_Detail r WHERE r.WIP_LINE_ID IN (SELECT id FROM l) GROUP BY r.WIP_LINE_ID), "
               "prev AS (SELECT x.id, MAX(y.id) AS prev_id, SUM(COALESCE(p.n, 0)) AS waiting FROM l x "
               "JOIN l y ON y.MAIN_ID = x.MAIN_ID AND y.TECH_SN_NUM < x.TECH_SN_NUM "
               "LEFT JOIN waiting p ON p.WIP_LINE_ID = y.id GROUP BY x.id), "
               // Sets of issued material and of stock; a line that cannot count makes 0.
               "issued AS (SELECT t.WIP_ID, CASE WHEN COUNT(*) > COUNT(t.k) THEN 0 ELSE MIN(t.k) END AS sets FROM "
               "(SELECT s.WIP_ID, m.PLAN_POR / s.NEED_QTY * (COALESCE(s.QTY_ALLOTED, 0) - COALESCE(s.QTY_used, 0)) AS k "
               "FROM WIP_SubItems_ALL s JOIN WIP_Main m ON m.id = s.WIP_ID WHERE s.WIP_ID IN (SELECT id FROM w) "
               "AND ") + WipComponentRows("s") + QStringLiteral(" AND s.NEED_QTY > 0) t GROUP BY t.WIP_ID), "
               // Each component's stock is one indexed sum.
               "avail AS (SELECT t.WIP_ID, CASE WHEN COUNT(*) > COUNT(t.k) THEN 0 ELSE MIN(t.k) END AS sets FROM "
               "(SELECT u.WIP_ID, u.plan / u.need * CASE WHEN u.qty IS NULL THEN NULL WHEN u.qty < u.open THEN u.qty "
               "ELSE u.open END AS k FROM (SELECT s.WIP_ID, m.PLAN_POR AS plan, s.NEED_QTY AS need, "
               "s.NEED_QTY - COALESCE(s.QTY_ALLOTED, 0) AS open, (SELECT SUM(x.current_Number) FROM inv_warehouse_LOCATION x "
               "WHERE x.ITEM_ID = s.INV_ITEM_ID AND x.current_Number > 0) AS qty "
               "FROM WIP_SubItems_ALL s JOIN WIP_Main m ON m.id = s.WIP_ID "
               "WHERE s.WIP_ID IN (SELECT id FROM w) AND ") + WipComponentRows("s") + QStringLiteral(" AND s.NEED_QTY > 0 "
               "AND s.NEED_QTY - COALESCE(s.QTY_ALLOTED, 0) > 0) u) t GROUP BY t.WIP_ID) "
               "SELECT b.*, a.doc_Code, a.OperatorManID, a.OperatorManCode, a.OperatorManName, c.TECH_SN_NUM, "
               "c.SN_NUM_BEF, c.SN_NUM_AFT, e.NdTechCheck, d.bom_id, c.QTY_PLAN AS LineQtyPlan, c.WIP_CODE AS LineWipCode, "
               "c.QTY_CHECK_PASSED AS LineQtyPassed, c.equipID, c.QTY_HAVE_SCHDULED, e.SN_NUM_BEF AS SnBef2, "
               "e.SN_NUM_AFT AS SnAft2, f.SOURCE_LINE_id AS SourceLineId, c.MAIN_ID AS WipMainId, "
               // The kit from stock is named apart from the ticket's own CanOutQty column.
               // The neighbour operations, from the routing where the line has none.
               "CASE WHEN COALESCE(c.SN_NUM_BEF, 0) = 0 THEN e.SN_NUM_BEF ELSE c.SN_NUM_BEF END AS PrevSn, "
               "CASE WHEN COALESCE(c.SN_NUM_AFT, 0) = 0 THEN e.SN_NUM_AFT ELSE c.SN_NUM_AFT END AS NextSn, "
               "ROW_NUMBER() OVER (ORDER BY c.DATE_PLAN_START, b.id) AS BoardRow, "
               "COALESCE(sc.total, 0) AS errQtybef, COALESCE(u.sets, 0) AS CanInQty, %2 AS StockKitQty, "
               "%3 AS CanDoQtyOpen, CASE WHEN %3 < COALESCE(u.sets, 0) THEN %3 ELSE COALESCE(u.sets, 0) END AS CanDoQty "
               "FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID JOIN WIP_LINES c ON c.id = b.WIP_LINE_ID "
               "JOIN WIP_Main f ON f.id = c.MAIN_ID LEFT JOIN inv_items d ON d.id = c.INV_ITEM_ID "
               "LEFT JOIN BOM_PDT_items_Technics e ON e.BOM_PDT_ID = d.bom_id AND e.SN_NUM = c.TECH_SN_NUM "
               "LEFT JOIN scrap sc ON sc.id = c.id LEFT JOIN firstop fo ON fo.MAIN_ID = c.MAIN_ID "
               "LEFT JOIN prev pv ON pv.id = c.id LEFT JOIN passed pp ON pp.WIP_LINE_ID = pv.prev_id "
               "LEFT JOIN issued u ON u.WIP_ID = c.MAIN_ID LEFT JOIN avail v ON v.WIP_ID = c.MAIN_ID "
               "WHERE a.UPDATE_TO_NEXT = 'N' %4%5"))
        .arg(from, shopfloor::Truncated3(d, QStringLiteral("COALESCE(v.sets, 0)")), q, where,
             ordered ? QStringLiteral(" ORDER BY c.DATE_PLAN_START, b.id") : QString());
}

} // namespace

// Trims as BoardCondition does, so a filter of spaces counts as blank in both places.
bool BoardFilter::blank() const
{
    return equipCode.trimmed().isEmpty() && techCode.trimmed().isEmpty() && operatorName.trimmed().isEmpty()
           && itemCode.trimmed().isEmpty();
}

int WorkBoard::RefreshMinutes(bool on, double value)
{
    if (!on)
        return 0;
    // The fraction is cut off: 7.9 gives 7, while 0.5 is below 1 and gives 3, so an enabled
    // refresh never gets an interval of 0.
    return value < 1 ? 3 : static_cast<int>(value);
}

// The COALESCE calls keep orders whose source type or state is NULL: a bare comparison with NULL
// is not true in SQL and would drop them.
QPair<QString, QVariantList> WorkBoard::RowsQuery(const BoardFilter& filter, bool ordered) const
{
    // Hand-made orders never show; extra orders do.
    QString where = QStringLiteral("AND COALESCE(f.SOURCE_TYPE, '') <> 'HAND' AND COALESCE(f.CUR_State, '') NOT IN ('7', '8')");
    QVariantList values;
    BoardCondition(where, values, "Equip_CODE", filter.equipCode);
    BoardCondition(where, values, "TechCODE", filter.techCode);
    BoardCondition(where, values, "NAME", filter.operatorName);
    BoardCondition(where, values, "INV_ITEN_CODE", filter.itemCode);
    // Two copies, because BoardStatement places the condition once in `w` and once in the main
    // SELECT. With two filters set, four values are bound: first, second, first, second.
    return {BoardStatement(dm_.Data_01().dialect(), where, ordered), values + values};
}

WorkBoard::WorkBoard(TdmUpdata& dm) : dm_(dm), canAdd_(LoadedRights(dm).canAdd) {}

WorkBoard::Read WorkBoard::Rows(const BoardFilter& filter, QList<QVariantMap>& rows)
{
    // Checked before any SQL is built, so a user without the add right cannot read the whole board
    // by leaving the filters empty.
    if (filter.blank() && !canAdd_)
        return Read::FilterNeeded;
    const auto [sql, values] = RowsQuery(filter);
    rows = shopfloor::Rows(dm_.Data_01().query(sql, values));
    return Read::Listed;
}

// Looks at open tickets only, without the order conditions of RowsQuery, so an offered equipment
// can still list no rows.
QList<QPair<QString, QString>> WorkBoard::Equipment()
{
    return BoardPairs(dm_.Data_01().query(QStringLiteral(
        "SELECT DISTINCT b.Equip_CODE, b.Equip_NAME FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID "
        "WHERE a.UPDATE_TO_NEXT = 'N' ORDER BY b.Equip_CODE, b.Equip_NAME")));
}

QList<QPair<QString, QString>> WorkBoard::Operations(const QString& equipCode)
{
    return OpenTicketPairs(QStringLiteral("b.TechCODE, b.TechNAME"), equipCode);
}

// The name comes first because the board filters on b.NAME; the code only accompanies it.
QList<QPair<QString, QString>> WorkBoard::Operators(const QString& equipCode)
{
    return OpenTicketPairs(QStringLiteral("b.NAME, b.CODE"), equipCode);
}

// `columns` goes into both the select list and ORDER BY: SELECT DISTINCT may sort only by selected
// expressions on some databases, and the shared text guarantees that. It is pasted in, so it must
// come from the code. A blank `equipCode` covers all equipment.
QList<QPair<QString, QString>> WorkBoard::OpenTicketPairs(const QString& columns, const QString& equipCode)
{
    QString where;
    QVariantList values;
    BoardCondition(where, values, "Equip_CODE", equipCode);
    return BoardPairs(dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT %1 FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID "
                       "WHERE a.UPDATE_TO_NEXT = 'N' %2 ORDER BY %1").arg(columns, where),
        values));
}

// Narrowed by the other three filters; `itemCode` is left out on purpose of the list, so that
// choosing one item does not hide the rest.
QList<QPair<QString, QString>> WorkBoard::Items(const BoardFilter& filter)
{
    QString where;
    QVariantList values;
    BoardCondition(where, values, "Equip_CODE", filter.equipCode);
    BoardCondition(where, values, "TechCODE", filter.techCode);
    BoardCondition(where, values, "NAME", filter.operatorName);
    return BoardPairs(dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT b.INV_ITEN_CODE, b.INV_ITEM_NAME FROM WIP_TECH_OPOR b "
                       "JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID WHERE a.UPDATE_TO_NEXT = 'N' %1 "
                       "ORDER BY b.INV_ITEN_CODE, b.INV_ITEM_NAME").arg(where),
        values));
}

// Finds the equipment first, then lists its open lines. The conditions of RowsQuery on source type
// and order state do not apply here, so the queue can hold lines the board leaves out.
QList<QVariantMap> WorkBoard::EquipmentQueue(int wipId, int sn)
{
    const QVariant equip = dm_.Data_01().scalar(
        QStringLiteral("SELECT MAX(equipID) FROM WIP_LINES WHERE MAIN_ID = ? AND TECH_SN_NUM = ?"), {wipId, sn});
    // MAX returns a row even when nothing matches, so NULL covers both a missing operation and one
    // without equipment; either way the queue is empty.
    if (equip.isNull())
        return {};
    const QString sql = BoardStatement(dm_.Data_01().dialect(), QStringLiteral("AND c.equipID = ?"));
    return shopfloor::Rows(dm_.Data_01().query(sql, {equip, equip}));
}

// Does the equipment lookup inside the statement instead of beforehand. When the lookup finds
// nothing, the comparison with NULL keeps no row, which matches the empty list of EquipmentQueue.
QString WorkBoard::QueueQuery() const
{
    return BoardStatement(dm_.Data_01().dialect(),
                          QStringLiteral("AND c.equipID = (SELECT MAX(x.equipID) FROM WIP_LINES x WHERE x.MAIN_ID = ? "
                                         "AND x.TECH_SN_NUM = ?)"),
                          false);
}

// OperationImage compares SN_NUM_TechInPdt with '=', which never matches NULL, so such steps can
// be found under 0 only after this has run. Running it again changes just the rows that are NULL
// by then.
void WorkBoard::ZeroRoutingSteps()
{
    dm_.Data_01().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET SN_NUM_TechInPdt = 0 WHERE SN_NUM_TechInPdt IS NULL"));
}

// If several routing rows match, the highest ImageID wins; no match gives NULL, which toInt()
// turns into 0.
int WorkBoard::OperationImage(int bomId, const QString& techCode, int snInPdt)
{
    if (bomId <= 0)
        return 0;
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT MAX(ImageID) FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? AND CODE = ? "
                               "AND SN_NUM_TechInPdt = ?"),
                {bomId, techCode, snInPdt})
        .toInt();
}

// Expects the row's keys in lower case, though the statement spells SourceLineId: map keys are
// case-sensitive, and a row keyed otherwise would give an empty text.
QString WorkBoard::CustomerRequirement(const QVariantMap& row)
{
    const QVariant line = row.value(QStringLiteral("sourcelineid"));
    // A row without a source line has no sales order line to look up.
    if (line.isNull())
        return {};
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT MAX(TechComment) FROM OM_So_Lines_Item_Changes WHERE SOLINEID = ? AND SUB_ITEM_ID = ?"),
                {line, row.value(QStringLiteral("inv_item_id"))})
        .toString()
        .trimmed();
}

// Removes ticket lines only, not their ticket headers. An order whose CUR_State is NULL keeps its
// lines, because NULL NOT IN (...) is not true.
int WorkBoard::DeleteUnworked()
{
    return dm_.Data_01().exec(QStringLiteral(
        "DELETE FROM WIP_TECH_OPOR WHERE (ActFinishQty IS NULL OR ActFinishQty = 0) "
        "AND WIP_ID IN (SELECT id FROM WIP_Main WHERE CUR_State NOT IN ('5', '6'))"));
}

// The column names ClosedTicketsQuery may paste into its SQL. The check there is case-sensitive,
// so a caller must use exactly these spellings.
const QStringList ShopFloorQueries::SearchColumns{QStringLiteral("EquipCode"), QStringLiteral("doc_Code"),
                                                  QStringLiteral("EquipName"), QStringLiteral("OperatorManCode"),
                                                  QStringLiteral("OperatorManName"), QStringLiteral("ScheduManName"),
                                                  QStringLiteral("ScheduStartTime"), QStringLiteral("ScheduFinishTime"),
                                                  QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY")};

QStringList ShopFloorQueries::Workers()
{
    QStringList entries;
    db::Query q = dm_.Data_01().query(QStringLiteral(
        "SELECT DISTINCT CODE, NAME FROM WIP_TECH_OPOR WHERE CODE IS NOT NULL AND CODE <> '' ORDER BY CODE, NAME"));
    // CompletionsQuery cuts the entry at the first "__" to get the code back, so both must use the
    // same separator. A code stored with two names yields two entries that select the same worker.
    while (q.next())
        entries << q.value(0).toString() + QStringLiteral("__") + q.value(1).toString();
    return entries;
}

// Shares a line's hours out by quantity: 8 hours on a line with QTY_ACTUAL 100 give a report of 25
// pieces 8 * 25 / 100 = 2 hours. DoHour does this with TIME_NEED_IN_HOUR and StdHour with
// STD_HOUR. The test QTY_ACTUAL > 0 keeps lines out that would divide by zero.
QPair<QString, QVariantList> ShopFloorQueries::CompletionsQuery(const QString& workerEntry, const QDate& begin,
                                                             const QDate& end) const
{
    // An entry without "__" is taken whole as the code.
    const QString worker = workerEntry.section(QStringLiteral("__"), 0, 0).trimmed();
    // Hours rounded by the server; PostgreSQL rounds decimals only.
    const QString hours = dm_.Data_01().dialect().isSQLite() ? QStringLiteral("ROUND(%1 * d.ActFinishQty / a.QTY_ACTUAL, 3)")
                                                             : QStringLiteral("ROUND(CAST(%1 * d.ActFinishQty / a.QTY_ACTUAL AS NUMERIC), 3)");
    // The values follow the order of the '?' marks: worker, then the period. The period is
    // half-open, from midnight of `begin` to before midnight after `end`, so 1 to 31 March
    // includes all of the 31st.
    return {QStringLiteral("SELECT d.*, c.Equip_CODE, c.Equip_NAME, c.TechFlowMinite, c.SingleNeedMinite, e.CODE AS ItemCode, "
                           "e.NAME AS ItemName, e.SPECIFICATION, e.MAP_NO, h.QTY_ACCEPT, a.TechCODE, a.TechNAME, "
                           "a.SN_NUM_TechInPdt, %1 AS DoHour, %2 AS StdHour, "
                           "ROW_NUMBER() OVER (ORDER BY d.OperatorManCode, e.CODE, a.TechCODE, d.id) AS RowNo "
                           "FROM WIP_Main h JOIN WIP_LINES a ON h.id = a.MAIN_ID JOIN WIP_TECH_OPOR c ON a.id = c.WIP_LINE_ID "
                           "JOIN WIP_TECH_OPOR_Detail d ON a.id = d.WIP_LINE_ID AND c.id = d.TECH_OPOR_ID "
                           "JOIN inv_items e ON a.INV_ITEM_ID = e.id "
                           "WHERE d.ActFinishQty > 0 AND a.QTY_ACTUAL > 0 AND d.OperatorManCode = ? "
                           "AND %3")
                .arg(hours.arg(QStringLiteral("a.TIME_NEED_IN_HOUR")), hours.arg(QStringLiteral("a.STD_HOUR")),
                     // A report whose time an older version kept as a text (SQLite) lies in no period.
                     db::StoredDayMeets(dm_.Data_01().dialect(), QStringLiteral("d.CREATION_DATE"),
                                        QStringLiteral(">= ? AND d.CREATION_DATE < ?"))),
            {worker, QDateTime(begin, QTime()), QDateTime(end.addDays(1), QTime())}};
}

// Sorts outside the numbered statement, so the list order always agrees with RowNo.
QList<QVariantMap> ShopFloorQueries::Completions(const QString& workerEntry, const QDate& begin, const QDate& end)
{
    const auto [sql, values] = CompletionsQuery(workerEntry, begin, end);
    return shopfloor::Rows(dm_.Data_01().query(QStringLiteral("SELECT * FROM (%1) q ORDER BY RowNo").arg(sql), values));
}

// The period applies to ScheduStartTime, not to the time of closing, and includes the whole day
// `end`.
QPair<QString, QVariantList> ShopFloorQueries::ClosedTicketsQuery(const QDate& begin, const QDate& end,
                                                               const QString& column, const QString& text) const
{
    QString where = QStringLiteral("ScheduStartTime >= ? AND ScheduStartTime < ? AND UPDATE_TO_NEXT = 'Y'");
    QVariantList values{QDateTime(begin, QTime()), QDateTime(end.addDays(1), QTime())};
    if (!text.isEmpty()) {
        // Only a known column is named in the statement; the text is bound.
        if (SearchColumns.contains(column)) {
            where += QStringLiteral(" AND ") + shopfloor::Contains(dm_.Data_01().dialect(), column);
            // Appended after the two dates because its '?' comes last in the condition. The
            // unknown-column branch adds no '?' and so binds nothing.
            values << text;
        } else {
            where += QStringLiteral(" AND 1 = 0");
        }
    }
    // The id settles ties between tickets of the same equipment and start time, so the numbering
    // stays the same from one read to the next.
    return {QStringLiteral("SELECT t.*, ROW_NUMBER() OVER (ORDER BY EquipCode, ScheduStartTime, id) AS RowNo "
                           "FROM WIP_TECH_OPOR_MAIN t WHERE ")
                + where,
            values};
}

QList<QVariantMap> ShopFloorQueries::ClosedTickets(const QDate& begin, const QDate& end, const QString& column,
                                                   const QString& text)
{
    const auto [sql, values] = ClosedTicketsQuery(begin, end, column, text);
    return shopfloor::Rows(dm_.Data_01().query(QStringLiteral("SELECT * FROM (%1) q ORDER BY RowNo").arg(sql), values));
}

QList<QVariantMap> ShopFloorQueries::TicketLines(int ticketId)
{
    return shopfloor::Rows(dm_.Data_01().query(QStringLiteral("SELECT * FROM WIP_TECH_OPOR WHERE MAIN_ID = ? ORDER BY id"), {ticketId}));
}

// The key is the ticket line's id (TECH_OPOR_ID), not the order operation's WIP_LINE_ID, which
// several ticket lines could share.
QList<QVariantMap> ShopFloorQueries::LineRecords(int ticketLineId)
{
    return shopfloor::Rows(
        dm_.Data_01().query(QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ? ORDER BY id"), {ticketLineId}));
}

} // namespace tarn::production
