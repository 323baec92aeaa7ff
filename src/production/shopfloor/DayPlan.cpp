/*
 * Reads the shop floor's plan for given days and changes nothing in the database. DayPlan lists
 * orders and their operation lines by planned start; EquipWorkList lists the lines, tickets and
 * records of equipment and keeps its last summary in memory. Days turn into times through
 * DayStart, and RoutingJoin adds the routing prices to operation lines. The SQL is put together
 * from pieces with ? marks, so the bound values must follow the order in which the pieces stand in
 * the finished text.
 */
#include "production/shopfloor/DayPlan.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "production/shopfloor/ShopFloorSql.h"
#include "shared/SubItemKinds.h"
#include "shared/TdmUpdata.h"

namespace tarn::production {

namespace {

QDateTime DayStart(const QDate& day)
{
    // An invalid QTime with a valid date gives midnight. Callers pass the day after the last one
    // with a "<", so an end of 5 March takes in everything before 6 March 00:00.
    return QDateTime(day, QTime());
}

// The routing operation of a line's item by code (and step number): its prices.
QString RoutingJoin(bool bySnNum)
{
    // Left joins keep a line whose item or routing is missing, with null prices. Without the step
    // number, a process that stands at two steps of the routing matches twice and the line comes
    // back twice. The text ends in a blank because callers put WHERE directly behind it.
    return QStringLiteral("LEFT JOIN inv_items i ON i.id = l.INV_ITEM_ID LEFT JOIN BOM_PDT_items_Technics r "
                          "ON r.BOM_PDT_ID = i.bom_id AND r.CODE = l.TechCODE")
           + (bySnNum ? QStringLiteral(" AND r.SN_NUM = l.TECH_SN_NUM ") : QStringLiteral(" "));
}

// Equipment entries read "code__name".
QString EntryCode(const QString& entry)
{
    // "A1__Lathe" gives "A1", and an entry without the separator is taken whole. A code must not
    // contain two underscores itself, as it would be cut there.
    return entry.section(QStringLiteral("__"), 0, 0).trimmed();
}

} // namespace

QList<QVariantMap> DayPlan::Orders(const QString& period, const QVariantList& values, const QString& item)
{
    // CanOutQty is the number of pieces the scarcest component allows. With a plan of 100,
    // component A needs 50 and has 30 in stock: 100 / 50 * 30 = 60. Component B needs 100 with 60
    // allotted, so 40 are open, and stock is ample: 100 / 100 * 40 = 40. The smaller, 40, counts.
    // An order without such components gets 0.
    const db::Dialect& d = dm_.Data_01().dialect();
    // This text goes into both the inner and the outer query, so a period passed in must use the
    // alias m, which both give to WIP_Main.
    QString where = QStringLiteral("m.CUR_State IN ('5', '6', '7') AND ") + period;
    QVariantList bound = values;
    if (!item.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + shopfloor::Contains(d, QStringLiteral("m.INV_ITEN_CODE"));
        bound << item.trimmed();
    }
    // Components without stock take no part here; with none left the order kits nothing.
    // Each component's stock is one indexed sum: a grouped pass over every location joined in
    // would be read again for each component line.
    const QString sql = QString(QStringLiteral(
        "WITH avail AS (SELECT t.WIP_ID, MIN(t.plan / t.need * CASE WHEN t.qty < t.open THEN t.qty ELSE t.open END) AS sets "
        "FROM (SELECT s.WIP_ID, m.PLAN_POR AS plan, s.NEED_QTY AS need, s.NEED_QTY - COALESCE(s.QTY_ALLOTED, 0) AS open, "
        "(SELECT SUM(x.current_Number) FROM inv_warehouse_LOCATION x WHERE x.ITEM_ID = s.INV_ITEM_ID AND x.current_Number > 0) AS qty "
        "FROM WIP_SubItems_ALL s JOIN WIP_Main m ON m.id = s.WIP_ID "
        "WHERE %1 AND ") + WipComponentRows("s") + QStringLiteral(
        " AND s.NEED_QTY > 0 AND s.NEED_QTY - COALESCE(s.QTY_ALLOTED, 0) > 0) t "
        "WHERE t.qty IS NOT NULL GROUP BY t.WIP_ID) "
        "SELECT m.*, %2 AS CanOutQty FROM WIP_Main m LEFT JOIN avail v ON v.WIP_ID = m.id WHERE %1 "
        "ORDER BY m.DATE_PLAN_START, m.id"))
                            .arg(where, shopfloor::Truncated3(d, QStringLiteral("COALESCE(v.sets, 0)")));
    // The condition stands in the SQL twice, so its values are bound twice: a period of two days
    // with an item makes six values.
    return shopfloor::Rows(dm_.Data_01().query(sql, bound + bound));
}

QList<QVariantMap> DayPlan::NewOrders(const QDate& begin, const QDate& end, const QString& item)
{
    // An order without a planned start meets neither comparison and is not listed.
    return Orders(QStringLiteral("m.DATE_PLAN_START >= ? AND m.DATE_PLAN_START < ?"),
                  {DayStart(begin), DayStart(end.addDays(1))}, item);
}

QList<QVariantMap> DayPlan::OrdersInProduction(const QDate& end, const QString& item)
{
    // There is no lower bound, so orders that NewOrders lists up to the same end day appear here
    // too.
    return Orders(QStringLiteral("m.DATE_PLAN_START < ?"), {DayStart(end.addDays(1))}, item);
}

QList<QVariantMap> DayPlan::OrderLines(int wipId, bool bySnNum)
{
    // Takes the lines whatever the order's state, unlike the lists by day.
    return shopfloor::Rows(dm_.Data_01().query(
        QStringLiteral("SELECT l.*, r.MAKE_PRICE AS TechMakePrice, r.UNIT_PRICE AS TechUnitPrice FROM WIP_LINES l %1"
                       "WHERE l.MAIN_ID = ? ORDER BY l.TECH_SN_NUM, l.id")
            .arg(RoutingJoin(bySnNum)),
        {wipId}));
}

QList<QVariantMap> DayPlan::Work(const QString& startMeets, const QVariantList& values, const QString& item, bool distinct)
{
    // A start an older version kept as a text (SQLite) lies on no day.
    const QString period = db::StoredDayMeets(dm_.Data_01().dialect(), QStringLiteral("l.DATE_PLAN_START"), startMeets);
    // DISTINCT folds rows that are equal in every selected column, such as a line matched by two
    // routing rows with the same prices; rows with different prices stay apart.
    QString sql = QStringLiteral("SELECT %1 l.*, r.MAKE_PRICE AS TechMakePrice, r.UNIT_PRICE AS TechUnitPrice "
                                 "FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID %2"
                                 "WHERE m.CUR_State IN ('5', '6', '7') AND %3")
                      .arg(distinct ? QStringLiteral("DISTINCT") : QString(), RoutingJoin(true), period);
    QVariantList bound = values;
    if (!item.trimmed().isEmpty()) {
        // Added after the period, so its ? is the last one, as is its value in bound. The sort is
        // joined on only at the query, because it must follow this condition.
        sql += QStringLiteral(" AND ") + shopfloor::Contains(dm_.Data_01().dialect(), QStringLiteral("l.INV_ITEN_CODE"));
        bound << item.trimmed();
    }
    return shopfloor::Rows(dm_.Data_01().query(sql + QStringLiteral(" ORDER BY l.DATE_PLAN_START, l.id"), bound));
}

QList<QVariantMap> DayPlan::NewWork(const QDate& begin, const QDate& end, const QString& item)
{
    // The text continues a comparison whose column Work supplies, so it starts with the operator
    // and names the column itself only for the second bound.
    return Work(QStringLiteral(">= ? AND l.DATE_PLAN_START < ?"), {DayStart(begin), DayStart(end.addDays(1))},
                item, false);
}

QList<QVariantMap> DayPlan::WorkInProduction(const QDate& end, const QString& item)
{
    return Work(QStringLiteral("< ?"), {DayStart(end.addDays(1))}, item, true);
}

QStringList EquipWorkList::Equipment()
{
    QStringList entries;
    // The values are read by position: CODE has to stay first, as EntryCode takes the part before
    // the separator.
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT CODE, NAME FROM WIP_EQUIPMENT WHERE Use_State = 'INUSE' ORDER BY CODE, ID"));
    while (q.next())
        entries << q.value(0).toString() + QStringLiteral("__") + q.value(1).toString();
    return entries;
}

namespace {

// A line planned over the days ('?' the day after the last, then the first): stored times alone,
// as a time an older version kept as a text (SQLite) lies on no day.
QString PlannedWithin(db::Connection& conn)
{
    // Tests for overlap, not for lying inside. For the 10th to the 12th, a line from the 8th to
    // the 10th is taken, since it starts before the 13th and ends no earlier than the 10th at
    // 00:00; one that ended on the 9th is not.
    return db::StoredDayMeets(conn.dialect(), QStringLiteral("l.DATE_PLAN_START"), QStringLiteral("< ?")) + QStringLiteral(" AND ")
           + db::StoredDayMeets(conn.dialect(), QStringLiteral("l.DATE_PLAN_END"), QStringLiteral(">= ?"));
}

} // namespace

EquipWorkList::Read EquipWorkList::Lines(const QString& entry, const QDate& begin, const QDate& end, QList<QVariantMap>& rows)
{
    // NoEquipment leaves rows as they were. Listed only says that the query ran, so rows may still
    // be empty.
    const QString code = EntryCode(entry);
    if (code.isEmpty())
        return Read::NoEquipment;
    rows = shopfloor::Rows(dm_.Data_01().query(
        QStringLiteral("SELECT l.*, r.MAKE_PRICE AS TechMakePrice, r.UNIT_PRICE AS TechUnitPrice FROM WIP_LINES l "
                       "JOIN WIP_Main m ON m.id = l.MAIN_ID %1WHERE m.CUR_State IN ('5', '6', '7') AND l.Equip_CODE = ? "
                       "AND %2 ORDER BY l.DATE_PLAN_START, l.id")
            .arg(RoutingJoin(false), PlannedWithin(dm_.Data_01())),
        {code, DayStart(end.addDays(1)), DayStart(begin)}));
    return Read::Listed;
}

EquipWorkList::Read EquipWorkList::PrintRows(const QString& entry, const QDate& begin, const QDate& end,
                                             const QList<QVariantMap>& listed, QList<QVariantMap>& rows)
{
    const QString code = EntryCode(entry);
    if (code.isEmpty())
        return Read::NoEquipment;
    // The listed rows are tested only for being there; what is printed is read again for the same
    // equipment and days and can hold fewer lines than the screen.
    if (listed.isEmpty())
        return Read::NothingListed;
    // Orders without a sales-order line are not printed.
    rows = shopfloor::Rows(dm_.Data_01().query(
        QStringLiteral("SELECT h.CUSTOMER_CODE, h.CUSTOMER_NAME, m.*, l.*, r.MAKE_PRICE AS TechMakePrice, "
                       "r.UNIT_PRICE AS TechUnitPrice FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID "
                       "JOIN OM_So_Lines sl ON sl.id = m.SOURCE_LINE_id JOIN OM_So_Headers h ON h.id = sl.HEADER_ID "
                       "%1WHERE m.CUR_State IN ('5', '6', '7') AND l.Equip_CODE = ? "
                       "AND %2 ORDER BY l.DATE_PLAN_START, l.id")
            .arg(RoutingJoin(false), PlannedWithin(dm_.Data_01())),
        {code, DayStart(end.addDays(1)), DayStart(begin)}));
    return Read::Listed;
}

QList<QVariantMap> EquipWorkList::AllEquipment()
{
    // Takes equipment in any Use_State, unlike Equipment, which offers only what is in use.
    return shopfloor::Rows(dm_.Data_01().query(QStringLiteral(
        "SELECT ID, CODE, NAME, Use_State, PRODUCT_LINE_CODE, DESCRIPTION FROM WIP_EQUIPMENT ORDER BY CODE, ID")));
}

// Expects the bare code, not a "code__name" entry. A ticket has to lie within the days: one that
// begins earlier or ends later is left out, where Lines would take such a line. The left join
// keeps tickets whose operation line is gone.
QList<QVariantMap> EquipWorkList::Tickets(const QString& equipCode, const QDate& begin, const QDate& end)
{
    // Both bounds strict: the end is the last millisecond of the end day.
    return shopfloor::Rows(dm_.Data_01().query(
        QStringLiteral("SELECT b.*, l.PdtTechID FROM WIP_TECH_OPOR b LEFT JOIN WIP_LINES l ON l.id = b.WIP_LINE_ID "
                       "WHERE b.Equip_CODE = ? AND b.DATE_PLAN_START > ? AND b.DATE_PLAN_END < ? "
                       "ORDER BY b.INV_ITEN_CODE, b.WIP_CODE, b.id"),
        {equipCode, DayStart(begin), QDateTime(end, QTime(23, 59, 59, 999))}));
}

QList<QVariantMap> EquipWorkList::Records(int ticketLineId)
{
    return shopfloor::Rows(dm_.Data_01().query(
        QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ? ORDER BY id"), {ticketLineId}));
}

const QList<QVariantMap>& EquipWorkList::Summary(const QDate& begin, const QDate& end, bool* read)
{
    // The same days as last time return the kept rows without a query, so changes stored since
    // then show only after other days have been asked for. The caller gets a reference to the
    // member, whose content the next read replaces.
    const bool again = begin != summaryBegin_ || end != summaryEnd_;
    if (read)
        *read = again;
    if (!again)
        return summary_;
    const QDateTime b = DayStart(begin);
    const QDateTime e(end, QTime(23, 59, 59, 999));
    // Three cases for the 10th to the 12th: a line from the 8th to the 11th runs over the start,
    // one from the 11th to the 14th runs over the end, and one on the 11th lies inside. endQty is
    // the larger of the two quantities, null as 0: 8 passed and 5 received give 8. A null state is
    // turned into '' because NOT IN would otherwise drop the line.
    summary_ = shopfloor::Rows(dm_.Data_01().query(
        QStringLiteral("SELECT l.*, m.SPECIFICATION AS WipSpecification, m.MAP_NO AS WipMapNo, m.SOURCE_LINE_id, "
                       "r.MAKE_PRICE AS TechMakePrice, r.UNIT_PRICE AS TechUnitPrice, "
                       "CASE WHEN COALESCE(l.QTY_CHECK_PASSED, 0) > COALESCE(m.QTY_RECEIVED, 0) "
                       "THEN COALESCE(l.QTY_CHECK_PASSED, 0) ELSE COALESCE(m.QTY_RECEIVED, 0) END AS endQty "
                       "FROM WIP_LINES l JOIN WIP_Main m ON m.id = l.MAIN_ID %1"
                       "WHERE COALESCE(m.CUR_State, '') NOT IN ('NEW', '00', '01') AND ("
                       "(l.DATE_PLAN_START < ? AND l.DATE_PLAN_END > ?) OR (l.DATE_PLAN_START < ? AND l.DATE_PLAN_END > ?) "
                       "OR (l.DATE_PLAN_START >= ? AND l.DATE_PLAN_END <= ?)) AND NOT %2 AND NOT %3 "
                       "ORDER BY l.Equip_CODE, l.DATE_PLAN_START, l.id")
            .arg(RoutingJoin(false), dm_.Data_01().dialect().keptDayText(QStringLiteral("l.DATE_PLAN_START")),
                 dm_.Data_01().dialect().keptDayText(QStringLiteral("l.DATE_PLAN_END"))),
        {b, b, e, e, b, e}));
    // Stored only after the query succeeded; if it throws, the old days remain and the next call
    // for the new ones reads again.
    summaryBegin_ = begin;
    summaryEnd_ = end;
    return summary_;
}

} // namespace tarn::production
