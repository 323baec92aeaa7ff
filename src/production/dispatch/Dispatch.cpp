/*
 * Turns open operation lines of released production orders into work tickets and answers the
 * queries around them. LinesQuery decides what is listed, CreateTicket builds a ticket in memory
 * from that list, ChooseOperator and TickAll alter it there, and SaveTicket writes the ticked
 * lines in one transaction while raising each line's scheduled quantity. Rows travel as maps with
 * lower-case keys, so each stage finds a column whatever its spelling in the SQL. The remaining
 * methods move a line to other equipment, close the operations of a finished order, and list or
 * print saved tickets.
 */
#include "production/dispatch/Dispatch.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/Rounding.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include <QSqlField>
#include <QSqlRecord>
#include <utility>

namespace tarn::production {

namespace {

// The scheduled quantity may pass the plan by what rounding the open quantity to 2 decimals adds.
constexpr double ScheduleTolerance = 0.0051;

// Truncation to 3 decimals of a non-negative expression, as both databases spell it; the
// small addend keeps 0.29 (289.99999... thousandths in binary) at 0.29.
QString Truncated3(const db::Dialect& d, const QString& expr)
{
    // Dividing by 1000.0 keeps the fraction, since SQLite divides two integers as integers: 2.3456
    // becomes 2345, then 2.345.
    if (d.isSQLite())
        return QStringLiteral("(CAST((%1) * 1000 + 0.000001 AS INTEGER) / 1000.0)").arg(expr);
    return QStringLiteral("(TRUNC((%1) * 1000 + 0.000001) / 1000.0)").arg(expr);
}

// Names are lowered here because RowMap and RowMaps store lower-case keys. A column the row lacks
// gives an invalid QVariant, not an error, so a misspelt name goes unnoticed.
QVariant Field(const QVariantMap& row, const char* name)
{
    return row.value(QString::fromLatin1(name).toLower());
}

// Null and absent columns count as 0, which lets a line that was never scheduled show its whole
// plan as open.
double Num(const QVariantMap& row, const char* name)
{
    return Field(row, name).toDouble();
}

QString Txt(const QVariantMap& row, const char* name)
{
    return db::TrimmedText(Field(row, name));
}

// Columns of a ticket line, in the order they are written.
const char* const TicketLineColumns[] = {
    "id", "MAIN_ID", "WIP_LINE_ID", "WIP_ID", "INV_ITEM_ID", "INV_ITEM_NAME", "INV_ITEN_CODE", "WIP_CODE", "TechNAME",
    "TechCODE", "TechUNIT", "WIP_TECH_CODE", "QTY_PLAN", "DATE_PLAN_START", "DATE_PLAN_END", "EquipPriceUnit",
    "ItemPriceUnit", "EquipPriceAll", "ItemPriceAll", "Equip_CODE", "Equip_NAME", "SN_NUM_TechInPdt", "CanOutQty",
    "MrpAffirmQty", "TIME_NEED_IN_HOUR", "STD_HOUR", "QTY_ACTUAL_Schedule", "DESCRIPTION", "TECH_MAP_NO",
    "SPECIFICATION", "MAP_NO", "TechFlowMinite", "SingleNeedMinite", "DifficultyNum", "WorkerNum", "HasChanged", "NAME",
    "CODE", "OP_ID"};

// InsertRow looks up each of these in the header map; the ones CreateTicket leaves unset, such as
// EquipComment, are passed as empty values.
const char* const TicketHeaderColumns[] = {"ID", "doc_Code", "EquipID", "EquipDeptID", "EquipCode", "EquipName",
                                           "ScheduStartTime", "ScheduFinishTime", "ScheduManID", "ScheduManCode",
                                           "ScheduManName", "OperatorManID", "OperatorManCode", "OperatorManName",
                                           "EquipmentOK", "EquipNdMaintain", "EquipComment", "CREATED_BY"};

// Writes one row from a map, the column count being taken from the array itself. The extra
// column's value is put into the statement as SQL text, not bound, so that the database can
// evaluate an expression such as dialect().now(); user input must not be passed there.
template <size_t N>
void InsertRow(db::Connection& conn, const QString& table, const char* const (&columns)[N], const QVariantMap& row,
               const QString& extraColumn = {}, const QString& extraValue = {})
{
    QStringList names, marks;
    QVariantList values;
    for (const char* c : columns) {
        names << QString::fromLatin1(c);
        marks << QStringLiteral("?");
        values << row.value(QString::fromLatin1(c).toLower());
    }
    // Adds a name and a mark but no bound value, so the question marks still match the value list.
    if (!extraColumn.isEmpty()) {
        names << extraColumn;
        marks << extraValue;
    }
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")),
                                                                   marks.join(QStringLiteral(", "))),
              values);
}

} // namespace

// The query must already stand on a row. Where two selected columns share a name, the later one
// replaces the earlier in the map.
QVariantMap RowMap(const db::Query& q)
{
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

namespace {

// The rows of a query as maps, the lower-case names made once.
QList<QVariantMap> RowMaps(db::Query& q)
{
    QList<QVariantMap> rows;
    QStringList names;
    while (q.next()) {
        // Column names are read once, from the first row, and reused for the rest; an empty result
        // therefore never asks for a record.
        if (names.isEmpty()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                names << rec.fieldName(i).toLower();
        }
        QVariantMap row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), q.value(i));
        rows << row;
    }
    return rows;
}

} // namespace

const QString Dispatch::SkipText =
    QStringLiteral("计划数量-已安排数量<=0，不能再安排生产了！该行信息会在WIP结束后自动消失");
const QString Dispatch::NotClosedText = QStringLiteral("需要先关闭加工任务令，然后才能关闭任务令工序");
const QString Dispatch::CloseQuestion = QStringLiteral("确认要结束当前加工件的加工吗？（关闭不影响已生成的工单）");

// Gives 0 until CreateTicket has found the equipment.
int WorkTicket::equipId() const
{
    return header.value(QStringLiteral("equipid")).toInt();
}

// First day of the current month, by the date dm_ reports and not the clock of the workstation's
// Qt calls.
QDate Dispatch::DefaultBegin() const
{
    const QDate today = dm_.Today().date();
    return QDate(today.year(), today.month(), 1);
}

// Today plus a configured number of days: with a setting of 7, 28 March gives 4 April. LinesQuery
// counts that last day in full.
QDate Dispatch::DefaultEnd() const
{
    return dm_.Today().date().addDays(dm_.GlobalParams().GetSys303001());
}


// Returns the statement without an ORDER BY, which ListLines adds through RowNo. Conditions and
// values are appended in pairs below; the two dates come first, and keeping both lists in the same
// order is what binds each value to its own question mark.
QPair<QString, QVariantList> Dispatch::LinesQuery(const DispatchFilter& filter) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const db::Dialect& d = dm_.Data_01().dialect();
    const QString open = QStringLiteral("(b.QTY_PLAN - COALESCE(b.QTY_HAVE_SCHDULED, 0))");
    // The sets that stock allows, capped at the open quantity: stock for 12.5 sets gives 10 when
    // 10 are open and 12.5 when 20 are. Without a kit row it stays NULL, which differs from 0.
    const QString kit = QStringLiteral("CASE WHEN k.sets IS NULL THEN NULL WHEN k.sets < %1 THEN k.sets ELSE %1 END").arg(open);
    // The need per piece is (quantity * factor / yield + fixed quantity) / product quantity, a
    // zero yield or product quantity counting as 1 to avoid dividing by zero: (2 * 1 / 0.8 + 0.5)
    // / 1 = 3. The scrap sum uses RANGE, so operations sharing a TECH_SN_NUM all get the same
    // total. CanInQty takes the lowest issued ratio, but the highest when PLAN_POR is negative,
    // because a negative factor reverses the order: ratios 3 and 5 with -1 give -5, still the
    // smaller product.
    QString sql = QString(QStringLiteral(
        "WITH stock AS (SELECT ITEM_ID, SUM(current_Number) AS qty FROM inv_warehouse_LOCATION "
        "WHERE current_Number > 0 GROUP BY ITEM_ID), "
        "need AS (SELECT c.PARENT AS node, c.INV_ITEM_ID, "
        "(COALESCE(c.COMPONENT_QUANTITY, 0) * COALESCE(c.PLANNING_FACTOR, 1) "
        "/ CASE WHEN COALESCE(c.COMPONENT_YIELD_FACTOR, 0) = 0 THEN 1 ELSE c.COMPONENT_YIELD_FACTOR END "
        "+ COALESCE(c.QUANTITY_RELATED, 0)) / CASE WHEN COALESCE(c.PRODUCT_QTY, 0) = 0 THEN 1 ELSE c.PRODUCT_QTY END AS per "
        "FROM BOM_BILL_OF_MATERIALS_PDT c WHERE c.Ptype = 1), "
        "kit AS (SELECT n.node, MIN(s.qty / n.per) AS sets FROM need n JOIN stock s ON s.ITEM_ID = n.INV_ITEM_ID "
        "WHERE n.per > 0 GROUP BY n.node), "
        // Scrap up to each operation over all the order's lines, and the sets each order's
        // issued material makes: one pass each instead of a statement per listed line.
        "scrap AS (SELECT ID, SUM(COALESCE(QtyChkErrSelf, 0) + COALESCE(QtyChkErr, 0)) OVER (PARTITION BY MAIN_ID "
        "ORDER BY TECH_SN_NUM RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS total FROM WIP_LINES "
        "WHERE MAIN_ID IN (SELECT id FROM WIP_Main WHERE CUR_State IN ('5', '6'))), "
        "issued AS (SELECT WIP_ID, MIN((COALESCE(QTY_ALLOTED, 0) - COALESCE(QTY_used, 0)) / NEED_QTY) AS low, "
        "MAX((COALESCE(QTY_ALLOTED, 0) - COALESCE(QTY_used, 0)) / NEED_QTY) AS high FROM WIP_SubItems_ALL "
        "WHERE ") + WipComponentRows() + QStringLiteral(" AND NEED_QTY <> 0 GROUP BY WIP_ID) "
        "SELECT b.*, a.SPECIFICATION, a.MrpAffirmQty, a.SOURCE_TYPE AS WipSourceType, "
        "ROW_NUMBER() OVER (ORDER BY b.DATE_PLAN_START, b.ID) AS RowNo, "
        "COALESCE(e.total, 0) AS errQtybef, "
        "CASE WHEN COALESCE(a.PLAN_POR, 0) >= 0 THEN COALESCE(a.PLAN_POR, 0) * u.low ELSE a.PLAN_POR * u.high END AS CanInQty, "
        "%1 AS CanoutQty "
        "FROM WIP_LINES b JOIN WIP_Main a ON a.id = b.MAIN_ID "
        "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID LEFT JOIN kit k ON k.node = i.BOM_ID "
        "LEFT JOIN scrap e ON e.ID = b.ID LEFT JOIN issued u ON u.WIP_ID = a.id "
        "WHERE (a.StopState IS NULL OR a.StopState = 'N') "
        "AND (%2 OR b.DATE_PLAN_START IS NULL OR %3) "
        "AND (b.equipID <> -9 OR b.equipID IS NULL) AND a.CUR_State IN ('5', '6')"))
                      .arg(Truncated3(d, kit),
                           // A start an older version kept as a text (SQLite) is no start: listed as one is.
                           db::StoredDayMeets(d, QStringLiteral("b.DATE_PLAN_START"), QStringLiteral(">= ? AND b.DATE_PLAN_START < ?")),
                           d.keptDayText(QStringLiteral("b.DATE_PLAN_START")));
    // The upper bound is midnight after the end day and is compared with "<", so a start at any
    // hour of the end day is included.
    QVariantList values{QDateTime(filter.begin, QTime()), QDateTime(filter.end.addDays(1), QTime())};
    // Two separate lists. With passedShort, lines whose passed quantity is above 0 but below the
    // plan: of 10 planned, 6 passed is listed, 0 or 10 is not. Otherwise, lines with nothing
    // scheduled yet. Only the first can bring lines that are already fully scheduled, and
    // CreateTicket skips those.
    if (filter.passedShort)
        sql += QStringLiteral(" AND b.QTY_PLAN - b.QTY_CHECK_PASSED > 0 AND b.QTY_CHECK_PASSED > 0");
    else
        sql += QStringLiteral(" AND (b.QTY_HAVE_SCHDULED IS NULL OR b.QTY_HAVE_SCHDULED = 0)"
                              " AND (b.QTY_PLAN - b.QTY_HAVE_SCHDULED > 0 OR b.QTY_HAVE_SCHDULED IS NULL)");
    if (!filter.equipCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND b.Equip_CODE = ?");
        values << filter.equipCode.trimmed();
    }
    if (!filter.techCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND b.TechCODE = ?");
        values << filter.techCode.trimmed();
    }
    // Without canAdd_ the user sees the lines whose EquipMngID is his own or empty.
    if (!canAdd_) {
        sql += QStringLiteral(" AND (b.EquipMngID = ? OR b.EquipMngID IS NULL)");
        values << gp.GetUserID();
    }
    // The OUTMES restriction applies only while the first setting is on and the second off; an
    // empty OUTMES counts as 'N'.
    if (gp.GetSys512001() && !gp.GetSys512002())
        sql += QStringLiteral(" AND (b.OUTMES = 'N' OR b.OUTMES IS NULL)");
    return {sql, values};
}

// Rows come by planned start, then line ID. CreateTicket depends on this order when it takes the
// ticket's equipment and times from the first and last row.
QList<QVariantMap> Dispatch::ListLines(const DispatchFilter& filter)
{
    const auto [sql, values] = LinesQuery(filter);
    db::Query q = dm_.Data_01().query(sql + QStringLiteral(" ORDER BY RowNo"), values);
    return RowMaps(q);
}

bool Dispatch::EquipmentInUse(const QString& code)
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = ? AND Use_State = 'INUSE'"), {code.trimmed()})
        .toInt()
        > 0;
}

// Fills the ticket in memory; SaveTicket is what stores it and raises the scheduled quantities.
// The equipment comes from the first listed line and holds for the whole ticket, so the filter
// decides which lines end up together. The ticket is emptied first, hence NothingListed leaves
// nothing of an earlier one.
Dispatch::Create Dispatch::CreateTicket(const DispatchFilter& filter, WorkTicket& ticket, QString* unknownCode)
{
    ticket = {};
    const QList<QVariantMap> rows = ListLines(filter);
    if (rows.isEmpty())
        return Create::NothingListed;
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    QVariantMap& h = ticket.header;
    // Key and document code are requested before the equipment lookup, so the header already holds
    // them when the result is UnknownEquipment. SaveTicket later insists on a positive key.
    h[QStringLiteral("id")] = dm_.GetNextID(QStringLiteral("WIP_TECH_OPOR_MAIN"), QStringLiteral("ID"));
    h[QStringLiteral("doc_code")] = dm_.NextDocCode(TicketCodeKind);

    const QVariantMap& first = rows.first();
    const QString lineCode = Txt(first, "Equip_CODE");
    db::Query eq = conn.query(QStringLiteral("SELECT ID, DEPT_ID, CODE, NAME FROM WIP_EQUIPMENT WHERE CODE = ? AND Use_State = 'INUSE'"),
                              {lineCode});
    bool found = eq.next();
    if (!found) {
        // The second lookup goes by the line's equipID and does not ask for INUSE, so equipment
        // whose code no longer matches the line is still found.
        eq = conn.query(QStringLiteral("SELECT ID, DEPT_ID, CODE, NAME FROM WIP_EQUIPMENT WHERE ID = ?"), {Field(first, "equipID")});
        found = eq.next();
        if (found)
            // The equipment's code changed in the master: its operations learn the current one.
            conn.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET Equip_CODE = ? WHERE Equip_id = ?"),
                      {eq.text(QStringLiteral("CODE")), eq.integer(QStringLiteral("ID"))});
    }
    if (!found) {
        if (unknownCode)
            *unknownCode = lineCode;
        return Create::UnknownEquipment;
    }
    // The master's code, not the line's: the WIP_EQUIPMENT_Technics lookup below goes by code, and
    // after the update above its rows carry this one.
    const QString equipCode = eq.text(QStringLiteral("CODE"));
    h[QStringLiteral("equipid")] = eq.integer(QStringLiteral("ID"));
    h[QStringLiteral("equipdeptid")] = eq.value(QStringLiteral("DEPT_ID"));
    h[QStringLiteral("equipcode")] = equipCode;
    h[QStringLiteral("equipname")] = eq.text(QStringLiteral("NAME"));
    h[QStringLiteral("schedustarttime")] = Field(first, "DATE_PLAN_START");
    // The planned end of the line that starts last, not a maximum over all lines.
    h[QStringLiteral("schedufinishtime")] = Field(rows.last(), "DATE_PLAN_END");
    h[QStringLiteral("schedumanid")] = gp.GetUserID();
    h[QStringLiteral("schedumancode")] = gp.GetUserCode();
    h[QStringLiteral("schedumanname")] = gp.GetUserName();
    h[QStringLiteral("created_by")] = gp.GetUserID();

    for (const QVariantMap& r : rows) {
        const double open = Num(r, "QTY_PLAN") - Num(r, "QTY_HAVE_SCHDULED");
        // Reached when the plan is already covered, for example 10 planned and 10 scheduled. The
        // line is left off the ticket and reported in skipped as order code/operation code, while
        // the others go on.
        if (open <= 0) {
            ticket.skipped << Txt(r, "WIP_CODE") + QLatin1Char('/') + Txt(r, "TechCODE");
            continue;
        }
        // The step must match operation code, item and sequence number, and belong to the BOM the
        // item currently points to, so steps of its other BOMs are not picked up.
        db::Query step = conn.query(
            QStringLiteral("SELECT a.QUANTITY, a.TechFlowMinite, a.DESCRIPTION, a.TECH_MAP_NO, b.SPECIFICATION, b.MAP_NO "
                           "FROM BOM_PDT_items_Technics a JOIN inv_items b ON a.Inv_item_id = b.ID AND b.BOM_ID = a.BOM_PDT_ID "
                           "WHERE a.CODE = ? AND b.ID = ? AND a.SN_NUM = ?"),
            {Txt(r, "TechCODE"), Field(r, "INV_ITEM_ID"), Field(r, "TECH_SN_NUM")});
        // Without a matching step, the times fall back to 0 and the texts to empty; the line still
        // goes on the ticket.
        const bool hasStep = step.next();
        const double seconds = hasStep ? RoundTo(step.number(QStringLiteral("QUANTITY")), 3) : 0;
        const double stepSetUp = hasStep ? RoundTo(step.number(QStringLiteral("TechFlowMinite")), 3) : 0;

        // If the equipment lists the operation more than once, ordering by id makes the choice
        // repeatable: the lowest id wins.
        db::Query own = conn.query(QStringLiteral("SELECT PrepareTime, WorkerNum FROM WIP_EQUIPMENT_Technics "
                                                  "WHERE Equip_CODE = ? AND CODE = ? ORDER BY id LIMIT 1"),
                                   {equipCode, Txt(r, "TechCODE")});
        const bool hasOwn = own.next();
        // The equipment's own preparation time replaces the step's unless the setting is on or the
        // equipment has no row for the operation. An own time of 0 counts as a value and is used.
        const double setUp = gp.GetSys513005() || !hasOwn ? stepSetUp : RoundTo(own.number(QStringLiteral("PrepareTime")), 3);

        // Minutes per piece. Normally the step's seconds divided by 60, so 90 gives 1.5. For a
        // HAND order the line's total hours are spread over the plan: 2 hours for 40 pieces give 2
        // * 60 / 40 = 3. The check on the plan prevents a division by zero.
        double perPiece = seconds / 60.0;
        if (Txt(r, "WipSourceType") == QLatin1String("HAND") && Num(r, "QTY_PLAN") > 0)
            perPiece = Num(r, "TIME_NEED_IN_HOUR") * 60.0 / Num(r, "QTY_PLAN");

        int workers = Field(r, "WorkerNum").toInt();
        if (workers < 2 && hasOwn && own.integer(QStringLiteral("WorkerNum")) > 0)
            workers = own.integer(QStringLiteral("WorkerNum"));

        const QVariant difficulty = conn.scalar(QStringLiteral("SELECT DifficultyNum FROM BOM_PDT_items_Technics WHERE id = ?"),
                                                {Field(r, "PdtTechID")});

        QVariantMap l;
        // Copied unchanged under lower-case keys, so CanoutQty here and CanOutQty in
        // TicketLineColumns meet as the same entry.
        for (const char* c : {"INV_ITEM_ID", "INV_ITEM_NAME", "INV_ITEN_CODE", "WIP_CODE", "TechNAME", "TechCODE", "TechUNIT",
                              "WIP_TECH_CODE", "QTY_PLAN", "DATE_PLAN_START", "DATE_PLAN_END", "EquipPriceUnit",
                              "ItemPriceUnit", "EquipPriceAll", "ItemPriceAll", "Equip_CODE", "Equip_NAME",
                              "SN_NUM_TechInPdt", "CanoutQty", "MrpAffirmQty"})
            l[QString::fromLatin1(c).toLower()] = Field(r, c);
        // The listed row's ID and MAIN_ID are those of the order line and the order, so they move
        // to wip_line_id and wip_id. The ticket line's own id and main_id are assigned in
        // SaveTicket.
        l[QStringLiteral("wip_line_id")] = Field(r, "ID");
        l[QStringLiteral("wip_id")] = Field(r, "MAIN_ID");
        l[QStringLiteral("time_need_in_hour")] = RoundTo(Num(r, "TIME_NEED_IN_HOUR"), 3);
        l[QStringLiteral("std_hour")] = RoundTo(Num(r, "STD_HOUR"), 3);
        // Rounding may lift this above what is open: 1.236 becomes 1.24, an excess of 0.004.
        // ScheduleTolerance lets SaveTicket accept that.
        l[QStringLiteral("qty_actual_schedule")] = RoundTo(open, 2);
        l[QStringLiteral("description")] = hasStep ? step.text(QStringLiteral("DESCRIPTION")) : QString();
        l[QStringLiteral("tech_map_no")] = hasStep ? step.text(QStringLiteral("TECH_MAP_NO")) : QString();
        l[QStringLiteral("specification")] = hasStep ? step.text(QStringLiteral("SPECIFICATION")) : QString();
        l[QStringLiteral("map_no")] = hasStep ? step.text(QStringLiteral("MAP_NO")) : QString();
        l[QStringLiteral("techflowminite")] = setUp;
        l[QStringLiteral("singleneedminite")] = RoundTo(perPiece, 6);
        // A missing difficulty stays NULL instead of becoming 0, which would read as a real grade.
        l[QStringLiteral("difficultynum")] = difficulty.isNull() ? QVariant() : QVariant(RoundTo(difficulty.toDouble(), 0));
        l[QStringLiteral("workernum")] = workers;
        // "N" is the tick: lines start out ticked, and SaveTicket keeps only those still holding
        // it.
        l[QStringLiteral("haschanged")] = QStringLiteral("N");
        ticket.lines << l;
    }
    return Create::Made;
}

QList<QVariantMap> Dispatch::Operators(int equipId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, CODE, NAME FROM WIP_EQUIPMENT_OPERATOR "
                                                     "WHERE Use_State = 'INUSE' AND EquipID = ? ORDER BY CODE"),
                                      {equipId});
    QList<QVariantMap> rows;
    while (q.next())
        rows << RowMap(q);
    return rows;
}

// Sets the operator on the header and on every line alike. An id of 0 or below, or one that is not
// found, leaves the three values null and so clears an earlier choice.
void Dispatch::ChooseOperator(WorkTicket& ticket, int operatorId)
{
    QVariant id, code, name;
    if (operatorId > 0) {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, CODE, NAME FROM WIP_EQUIPMENT_OPERATOR WHERE id = ?"),
                                          {operatorId});
        if (q.next()) {
            id = q.integer(QStringLiteral("id"));
            code = q.text(QStringLiteral("CODE"));
            name = q.text(QStringLiteral("NAME"));
        }
    }
    ticket.header[QStringLiteral("operatormanid")] = id;
    ticket.header[QStringLiteral("operatormancode")] = code;
    ticket.header[QStringLiteral("operatormanname")] = name;
    for (QVariantMap& l : ticket.lines) {
        l[QStringLiteral("op_id")] = id;
        l[QStringLiteral("code")] = code;
        l[QStringLiteral("name")] = name;
    }
}

// Unticking writes an empty text instead of "N"; the lines stay on the ticket until SaveTicket
// drops them.
void Dispatch::TickAll(WorkTicket& ticket, bool ticked)
{
    for (QVariantMap& l : ticket.lines)
        l[QStringLiteral("haschanged")] = ticked ? QStringLiteral("N") : QString();
}

// All or nothing: either every ticked line is scheduled and stored together with the header, or
// the database stays as it was. On Refused, refusedLine names the order and operation that no
// longer fitted.
Dispatch::Save Dispatch::SaveTicket(WorkTicket& ticket, QString* refusedLine)
{
    // Works on copies, so after a refusal or an exception ticket.lines still holds what the user
    // had, unticked lines included.
    QList<QVariantMap> kept;
    for (const QVariantMap& l : std::as_const(ticket.lines))
        if (db::TrimmedText(l.value(QStringLiteral("haschanged"))) == QLatin1String("N"))
            kept << l;
    if (kept.isEmpty())
        return Save::Empty;
    db::Connection& conn = dm_.Data_01();
    const int headerId = ticket.header.value(QStringLiteral("id")).toInt();
    // Checked before the transaction opens, since every ticket line refers to this key through
    // main_id.
    if (headerId <= 0)
        throw db::DbError(QStringLiteral("no key was reserved for the work ticket"));
    db::Transaction tx(conn);
    for (QVariantMap& l : kept) {
        const double qty = l.value(QStringLiteral("qty_actual_schedule")).toDouble();
        // Raised only while the plan still holds it: a line another dispatcher took meanwhile
        // refuses the whole ticket.
        const int moved = conn.exec(QStringLiteral("UPDATE WIP_LINES SET QTY_HAVE_SCHDULED = COALESCE(QTY_HAVE_SCHDULED, 0) + ? "
                                                   "WHERE ID = ? AND COALESCE(QTY_HAVE_SCHDULED, 0) + ? <= QTY_PLAN + ?"),
                                    {qty, l.value(QStringLiteral("wip_line_id")), qty, ScheduleTolerance});
        // No row is updated when the line has gone or its plan no longer has room. With 10 planned
        // and 6 scheduled meanwhile, 6 + 10 exceeds 10.0051 and the lines raised before it are
        // undone too.
        if (moved != 1) {
            tx.rollback();
            if (refusedLine)
                *refusedLine = QStringLiteral("%1 %2 %3")
                                   .arg(db::TrimmedText(l.value(QStringLiteral("wip_code"))),
                                        db::TrimmedText(l.value(QStringLiteral("techcode"))),
                                        db::TrimmedText(l.value(QStringLiteral("techname"))));
            return Save::Refused;
        }
        const int lineId = dm_.GetNextID(QStringLiteral("WIP_TECH_OPOR"), QStringLiteral("id"));
        if (lineId <= 0)
            throw db::DbError(QStringLiteral("no key was reserved for a work-ticket line")); // rolled back
        l[QStringLiteral("id")] = lineId;
        l[QStringLiteral("main_id")] = headerId;
        InsertRow(conn, QStringLiteral("WIP_TECH_OPOR"), TicketLineColumns, l, QStringLiteral("CREATION_DATE"),
                  conn.dialect().now());
    }
    InsertRow(conn, QStringLiteral("WIP_TECH_OPOR_MAIN"), TicketHeaderColumns, ticket.header,
              QStringLiteral("CREATION_DATE"), conn.dialect().now());
    // Both counters are raised on the same connection before the commit, so they belong to the
    // ticket's transaction. The first code is the menu code of the completion form
    // TfrmMESWKFNSHIN.
    dm_.IncMenuWorkNum(conn, QStringLiteral("MESWKFNSHIN"));
    dm_.IncMenuWorkNum(conn, QStringLiteral("MESWKING"));
    tx.commit();
    // Only after the commit does the caller's ticket take over the stored lines, now with their
    // keys and without the unticked ones.
    ticket.lines = kept;
    return Save::Saved;
}

// DISTINCT is needed because equipment that lists the operation twice would otherwise appear
// twice.
QList<QPair<QString, QString>> Dispatch::CapableEquipment(const QString& techCode)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT a.CODE, a.NAME FROM WIP_EQUIPMENT a "
                                                     "JOIN WIP_EQUIPMENT_Technics b ON a.ID = b.Equip_id "
                                                     "WHERE a.Use_State = 'INUSE' AND b.CODE = ? ORDER BY a.CODE"),
                                      {techCode.trimmed()});
    QList<QPair<QString, QString>> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME"))});
    return rows;
}

// False means nothing was changed: the line is missing, its equipID is -9, or no equipment in use
// with that code runs the operation. Only code and name are rewritten, not equipID; CreateTicket
// looks equipment up by code first, so the move takes effect there.
bool Dispatch::MoveLineToEquipment(int lineId, const QString& equipCode)
{
    // One statement: the equipment's name is taken only when it can run the line's operation.
    return dm_.Data_01().exec(
               QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = ?, Equip_NAME = (SELECT a.NAME FROM WIP_EQUIPMENT a WHERE "
                              "a.CODE = ? AND a.Use_State = 'INUSE' LIMIT 1) WHERE ID = ? AND COALESCE(equipID, 0) <> -9 "
                              "AND EXISTS (SELECT 1 FROM WIP_EQUIPMENT a JOIN WIP_EQUIPMENT_Technics t ON t.Equip_id = a.ID "
                              "WHERE a.CODE = ? AND a.Use_State = 'INUSE' AND t.CODE = WIP_LINES.TechCODE)"),
               {equipCode.trimmed(), equipCode.trimmed(), lineId, equipCode.trimmed()})
        == 1;
}

// Works only on an order in state 8. An order with ticket lines is kept and marked stopped,
// because those lines refer to it by WIP_ID; one without is deleted along with its operations. The
// row is read with the dialect's lock clause, so the state checked is the state acted on.
Dispatch::Close Dispatch::CloseClosedOrderOps(int wipId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    db::Query w = conn.query(QStringLiteral("SELECT CUR_State, INV_ITEN_CODE, INV_ITEM_NAME FROM WIP_Main WHERE id = ?")
                                 + conn.dialect().forUpdate(),
                             {wipId});
    // Leaves before any write, so the uncommitted transaction has nothing to undo.
    if (!w.next() || w.text(QStringLiteral("CUR_State")) != QLatin1String("8"))
        return Close::NotClosed;
    dm_.LogOperation(conn, 10009,
                     QStringLiteral("关闭") + w.text(QStringLiteral("INV_ITEN_CODE")) + QLatin1Char('_')
                         + w.text(QStringLiteral("INV_ITEM_NAME")));
    const bool ticketed = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR WHERE WIP_ID = ?"), {wipId}).toInt() > 0;
    if (ticketed)
        conn.exec(QStringLiteral("UPDATE WIP_Main SET StopState = 'Y', CUR_State = '8' WHERE id = ?"), {wipId});
    else
        conn.exec(QStringLiteral("DELETE FROM WIP_Main WHERE id = ?"), {wipId});
    // Removes the lines of any order that no longer exists, not just this one. A stopped order
    // still exists, so its lines remain, and LinesQuery hides them through StopState. Lines
    // without a MAIN_ID are left alone.
    conn.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IS NOT NULL AND NOT EXISTS "
                             "(SELECT 1 FROM WIP_Main m WHERE m.id = WIP_LINES.MAIN_ID)"));
    tx.commit();
    return ticketed ? Close::Stopped : Close::Deleted;
}

// Entries read code, two underscores, name; OpenTicketsQuery takes such an entry back and cuts it
// at that separator. Tickets starting at any hour of the cut-off day count.
QStringList Dispatch::OpenTicketEquipment(const QDate& cutOff)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT DISTINCT EquipCode, EquipName FROM WIP_TECH_OPOR_MAIN "
                                                     "WHERE ScheduStartTime < ? AND UPDATE_TO_NEXT = 'N' ORDER BY EquipCode"),
                                      {QDateTime(cutOff.addDays(1), QTime())});
    QStringList entries;
    while (q.next())
        entries << q.text(QStringLiteral("EquipCode")) + QStringLiteral("__") + q.text(QStringLiteral("EquipName"));
    return entries;
}

// An empty combo text means all equipment. Otherwise the code is what stands before the first
// "__", or the whole text if there is none, so a code typed by hand works as well: "E01__Lathe"
// and "E01" both select E01.
QPair<QString, QVariantList> Dispatch::OpenTicketsQuery(const QString& combo, const QDate& cutOff)
{
    QString sql = QStringLiteral("SELECT * FROM WIP_TECH_OPOR_MAIN WHERE ");
    QVariantList values;
    const QString text = combo.trimmed();
    if (!text.isEmpty()) {
        const qsizetype cut = text.indexOf(QStringLiteral("__"));
        sql += QStringLiteral("EquipCode = ? AND ");
        values << (cut < 0 ? text : text.left(cut));
    }
    sql += QStringLiteral("ScheduStartTime < ? AND UPDATE_TO_NEXT = 'N' ORDER BY ScheduStartTime, ID");
    values << QDateTime(cutOff.addDays(1), QTime());
    return {sql, values};
}

// The order line's sequence number gets the alias LineSnNum because the ticket line has a column
// of the same name, SN_NUM_TechInPdt, already selected by t.*.
QPair<QString, QVariantList> Dispatch::TicketPrintQuery(int ticketId)
{
    return {QStringLiteral("SELECT a.*, t.*, c.SN_NUM_TechInPdt AS LineSnNum FROM WIP_TECH_OPOR_MAIN a "
                           "JOIN WIP_TECH_OPOR t ON a.ID = t.MAIN_ID JOIN WIP_LINES c ON t.WIP_LINE_ID = c.ID "
                           "WHERE a.ID = ? ORDER BY t.DATE_PLAN_START, t.id"),
            {ticketId}};
}

// Returns false and leaves query untouched when department, group and person are all blank, so the
// ticket lines cannot be listed unfiltered. A person, if given, decides alone; department and
// group are then ignored.
bool Dispatch::PersonQuery(const QString& dept, const QString& group, const QString& person, const QDateTime& begin,
                           const QDateTime& end, QPair<QString, QVariantList>& query)
{
    if (dept.trimmed().isEmpty() && group.trimmed().isEmpty() && person.trimmed().isEmpty())
        return false;
    QString sql;
    QVariantList values;
    if (!person.trimmed().isEmpty()) {
        sql = QStringLiteral("SELECT t.* FROM WIP_TECH_OPOR t WHERE t.CODE = ?");
        values << person.trimmed();
    } else {
        // EXISTS instead of a join lists a ticket line once even if several personnel rows share
        // its code.
        sql = QStringLiteral("SELECT t.* FROM WIP_TECH_OPOR t WHERE EXISTS (SELECT 1 FROM HR_Personal a WHERE a.CODE = t.CODE");
        if (!dept.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND a.Dept = ?");
            values << dept.trimmed();
        }
        if (!group.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND a.SubGroup = ?");
            values << group.trimmed();
        }
        sql += QLatin1Char(')');
    }
    // Both limits are exclusive, and the line must lie wholly between them: one starting exactly
    // at begin or ending exactly at end is left out.
    sql += QStringLiteral(" AND t.DATE_PLAN_START > ? AND t.DATE_PLAN_END < ? ORDER BY t.DATE_PLAN_START, t.id");
    values << begin << end;
    query = {sql, values};
    return true;
}

} // namespace tarn::production
