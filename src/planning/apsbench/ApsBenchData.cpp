/*
 * Reads and edits the scheduling bench's data: open requisitions, proposed work orders (WIP_Main
 * rows in state '01') with their lines, the equipment load and the sales order lines behind the
 * orders. Edits run through Write, which checks the right, opens a transaction and commits only
 * when the body reports done. Changes to a proposal or its lines test the state again in SQL, so
 * an order released since it was loaded is left alone. The lists of requisitions and proposals are
 * loaded first and then given a kit quantity worked out from component stock.
 */
#include "planning/apsbench/ApsBenchData.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarn::planning {

namespace {

// Milliseconds in a day, 24 * 60 * 60 * 1000. It is a double so that dividing by it keeps the
// fraction of a day MoveLineStart needs.
constexpr double DayMs = 86400000.0;

// The log texts are Chinese literals in UTF-8; fromLatin1, used for the plain keys, would garble
// them.
QString Bt(const char* utf8) { return QString::fromUtf8(utf8); }

// Column sizes of the texts the planner edits on a proposal.
int ProposalTextSize(const QString& field)
{
    if (field.compare(QLatin1String("SPECIFICATION"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("MAP_NO"), Qt::CaseInsensitive) == 0)
        return 100;
    if (field.compare(QLatin1String("EngComment"), Qt::CaseInsensitive) == 0)
        return 200;
    // Zero means the field may not be edited, and SetProposalText refuses on it. This function is
    // therefore the list of permitted fields: a new one needs a size here and a branch in
    // SetProposalText's choice of column, which otherwise falls through to SPECIFICATION.
    return 0;
}

// Condition for statements on WIP_LINES: the line counts as editable only while its header in
// WIP_Main is in state '01'. MAIN_ID is unqualified, so the condition fits only where that name is
// unambiguous.
const QString StillProposal = QStringLiteral("MAIN_ID IN (SELECT id FROM WIP_Main WHERE CUR_State = '01')");

} // namespace

ApsBenchData::ApsBenchData(TdmUpdata& dm) : dm_(dm) {}

// Looks the text up under this class's section and falls back to the built-in one when the lookup
// gives an empty string, so a missing translation still leaves the planner a message.
QString ApsBenchData::Msg(const char* key, const char* fallback) const
{
    const QString text = dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

BenchResult ApsBenchData::Refused() const
{
    return {false, Msg("MSG_NoRight", "没有编辑权限，不能修改排程数据！")};
}

// Returned by a body when its guarded statement or query finds no row. Released and deleted look
// the same from there, hence one message for both. Because done is false, Write rolls back.
BenchResult ApsBenchData::Stale() const
{
    return {false, Msg("MSG_NotProposal", "该任务令已不是待发放的建议（已发放或已删除），修改未保存。")};
}

// The right is checked before a transaction is opened, and it is the caller's canEdit that
// decides. The body must do all its work on the connection it is given and may refuse at any
// point, since a result without done is rolled back. A DbError, also one from the commit, becomes
// a refusal carrying the database's message; other exceptions pass through to the caller.
BenchResult ApsBenchData::Write(bool canEdit, const std::function<BenchResult(db::Connection&)>& body)
{
    if (!canEdit)
        return Refused();
    db::Connection& c = dm_.Data_01();
    try {
        db::Transaction tx(c);
        BenchResult r = body(c);
        if (r.done)
            tx.commit();
        else
            tx.rollback();
        return r;
    } catch (const db::DbError& e) {
        return {false, e.message()};
    }
}

// Counts back from the need date by stdHours, rounded up and taken as calendar days, then fits the
// result into 8:00 to 16:00 and drops the minutes. A need on 10 May at 14:30 with 2.1 gives three
// days back, 7 May at 14:00. An invalid need date gives an invalid result, which Refresh takes as
// "keep the stored start".
QDateTime ApsBenchData::RequisitionStart(const QDateTime& need, double stdHours)
{
    if (!need.isValid())
        return {};
    // The small tolerance keeps a rounding remainder from costing a day: 3.0000000001 still gives
    // 3, not 4. Negative hours count as 0.
    const int days = int(std::ceil(std::max(0.0, stdHours) - 1e-9));
    const QDateTime back = need.addDays(-days);
    // From 16:00 on the start moves to 8:00 of the next calendar day, and before 8:00 it moves up
    // to 8:00 of the same day. Weekends and holidays are not considered.
    const int hour = back.time().hour();
    if (hour >= 16)
        return QDateTime(back.date().addDays(1), QTime(8, 0));
    return QDateTime(back.date(), QTime(std::max(hour, 8), 0));
}

// Caps the wanted quantity at what the components allow, never below 0, and cuts it to three
// decimals: 10 wanted with a limit of 7.33333 gives 7.333. Cutting down avoids promising more than
// stock covers; the 1e-7 only rescues a product that floating point left just under a whole
// number. An invalid limit means that no limiting component was found, and it gives 0, not
// "unlimited".
double ApsBenchData::KitQuantity(double quantity, const QVariant& itemLimit)
{
    if (!itemLimit.isValid())
        return 0;
    const double kit = std::max(0.0, std::min(quantity, itemLimit.toDouble()));
    return std::floor(kit * 1000 + 1e-7) / 1000;
}

// Gives for each item the number of products its scarcest component allows. itemsSql goes straight
// into the IN list, so it must be SQL built by the caller, with its placeholders matched by
// values. An item without a consumed component of Ptype 1 is absent from the result, so callers
// must test contains first. Each item is measured against the whole stock; items that share a
// component do not reduce each other's limit.
QHash<int, double> ApsBenchData::ItemKitLimits(db::Connection& conn, const QString& itemsSql, const QVariantList& values)
{
    QHash<int, double> limits;
    // Stock is summed per item before the join, so a component lying in several locations still
    // gives one row. The LEFT JOIN with COALESCE keeps a component that has no stock at all; it
    // must stay, because it brings the limit to 0. Locations with a negative quantity are left out
    // of the sum.
    db::Query q = conn.query(
        QStringLiteral("SELECT i.ID AS ITEM, c.COMPONENT_QUANTITY, c.PLANNING_FACTOR, c.COMPONENT_YIELD_FACTOR, "
                       "c.QUANTITY_RELATED, c.PRODUCT_QTY, COALESCE(s.oh, 0) AS oh "
                       "FROM inv_items i JOIN BOM_BILL_OF_MATERIALS_PDT c ON c.PARENT = i.BOM_ID AND c.Ptype = 1 "
                       "LEFT JOIN (SELECT ITEM_ID, SUM(current_Number) AS oh FROM inv_warehouse_LOCATION "
                       "WHERE current_Number > 0 GROUP BY ITEM_ID) s ON s.ITEM_ID = c.INV_ITEM_ID "
                       "WHERE i.ID IN (") + itemsSql + QStringLiteral(")"),
        values);
    while (q.next()) {
        const int item = q.integer(QStringLiteral("ITEM"));
        // Only a null factor is replaced by 1. A stored 0 stays 0 and removes the
        // quantity-per-product part of the need.
        const QVariant factor = q.value(QStringLiteral("PLANNING_FACTOR"));
        // A yield or product quantity of 0 is read as 1, since both are divisors below.
        double yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
        double perProduct = q.number(QStringLiteral("PRODUCT_QTY"));
        if (yield == 0)
            yield = 1;
        if (perProduct == 0)
            perProduct = 1;
        // Need per product: quantity 2, factor 1, yield 0.8, QUANTITY_RELATED 0.5 and PRODUCT_QTY
        // 1 give 2 / 0.8 + 0.5 = 3. With 30 in stock the component allows 10 products.
        const double need = (q.number(QStringLiteral("COMPONENT_QUANTITY")) * (factor.isNull() ? 1.0 : factor.toDouble()) / yield
                             + q.number(QStringLiteral("QUANTITY_RELATED")))
                            / perProduct;
        if (need <= 0)
            continue;   // a component not consumed limits nothing
        const double allows = q.number(QStringLiteral("oh")) / need;
        // The smallest allowance wins: components that allow 10 and 4 leave the item at 4.
        auto it = limits.find(item);
        if (it == limits.end())
            limits.insert(item, allows);
        else
            *it = std::min(*it, allows);
    }
    return limits;
}

void ApsBenchData::LoadRequisitions(db::DataSet& rows)
{
    db::Connection& c = dm_.Data_01();
    // COALESCE makes a requisition with a null ndSendOut count as open; a bare <> would drop it.
    // The same text selects the rows and the items for the limits, so the two cannot drift apart.
    const QString open = QStringLiteral("COALESCE(ndSendOut, 'N') <> 'Y'");
    rows.load(c, QStringLiteral("SELECT ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, Periods_Date, Periods_Time, "
                                "POR_RECEIVE_DATE, ndSendOut, MAP_NO, POR, PLAN_POR, "
                                "CAST(0 AS DOUBLE PRECISION) AS CanOutQty, StdNdHours, CanoutSub "
                                "FROM MRP_WIP_Requisition_ALL WHERE ")
                     + open + QStringLiteral(" ORDER BY CASE WHEN CanoutSub = 'Y' THEN 0 ELSE 1 END, Periods_Date, StdNdHours, ID"));
    const QHash<int, double> limits = ItemKitLimits(
        c, QStringLiteral("SELECT INV_ITEM_ID FROM MRP_WIP_Requisition_ALL WHERE ") + open);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int item = rows.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        rows.setValue(r, QStringLiteral("CanOutQty"),
                      KitQuantity(rows.value(r, QStringLiteral("PLAN_POR")).toDouble(),
                                  limits.contains(item) ? QVariant(limits.value(item)) : QVariant()));
    }
    // Must follow the loop: the computed quantities are merged into the loaded data and do not
    // linger in the change log as if the planner had typed them.
    rows.mergeChangeLog();
}

void ApsBenchData::LoadRequisitionLines(db::DataSet& rows, int requisitionId)
{
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT ID, SN_NUM, TechCODE, TechNAME, QTY_PLAN, TIME_NEED_IN_HOUR, "
                             "TECH_IMP_Value, ndSendOut, OutDOHours, longestTech "
                             "FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = ? ORDER BY SN_NUM, ID"),
              {requisitionId});
}

// Recomputes the start and the kit flag of the open requisitions in one transaction, with the same
// limits LoadRequisitions shows. A grid already on screen must be loaded again to show the new
// values.
BenchResult ApsBenchData::Refresh(bool canEdit)
{
    return Write(canEdit, [this](db::Connection& c) {
        const QString open = QStringLiteral("COALESCE(ndSendOut, 'N') <> 'Y'");
        const QHash<int, double> limits = ItemKitLimits(
            c, QStringLiteral("SELECT INV_ITEM_ID FROM MRP_WIP_Requisition_ALL WHERE ") + open);
        struct Row {
            int id;
            QDateTime start;
            bool kitted;
        };
        // The rows are collected first and updated after the query has been read to its end, so
        // the updates do not change the table under an open cursor.
        std::vector<Row> todo;
        db::Query q = c.query(QStringLiteral("SELECT ID, INV_ITEM_ID, PLAN_POR, POR_RECEIVE_DATE, StdNdHours "
                                             "FROM MRP_WIP_Requisition_ALL WHERE ") + open);
        while (q.next()) {
            const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
            const double por = q.number(QStringLiteral("PLAN_POR"));
            const double kit = KitQuantity(por, limits.contains(item) ? QVariant(limits.value(item)) : QVariant());
            // Counts as kitted when the kit quantity is within 0.01 of the planned one: 4.995 of 5
            // passes, 4.98 does not. A planned quantity of 0 passes as well.
            todo.push_back({q.integer(QStringLiteral("ID")),
                            RequisitionStart(q.dateTime(QStringLiteral("POR_RECEIVE_DATE")), q.number(QStringLiteral("StdNdHours"))),
                            std::abs(kit - por) < 0.01});
        }
        // A typed null stands in for an invalid start, and COALESCE then keeps the stored
        // Periods_Time. CanoutSub is only ever raised to 'Y' here; a requisition flagged earlier
        // keeps the flag even if stock has fallen since. UPDATE_TO_NEXT is reset on every open
        // requisition.
        for (const Row& r : todo)
            c.exec(QStringLiteral("UPDATE MRP_WIP_Requisition_ALL SET Periods_Time = COALESCE(?, Periods_Time), "
                                  "CanoutSub = CASE WHEN ? = 'Y' THEN 'Y' ELSE CanoutSub END, UPDATE_TO_NEXT = 'N' WHERE ID = ?"),
                   {r.start.isValid() ? QVariant(r.start) : QVariant(QMetaType(QMetaType::QDateTime)),
                    r.kitted ? QStringLiteral("Y") : QStringLiteral("N"), r.id});
        return BenchResult{true, {}};
    });
}

// A setting of 0 or less counts as not set and gives 7 days.
int ApsBenchData::HorizonDays() const
{
    const int days = dm_.GlobalParams().GetSys302630();
    return days > 0 ? days : 7;
}

// The configured offset is held between 0 and the horizon: with a horizon of 7, a setting of 10
// gives 7 days and -2 gives the present moment.
QDateTime ApsBenchData::DefaultCutOff() const
{
    return dm_.SessionNow().addDays(std::max(0, std::min(HorizonDays(), dm_.GlobalParams().GetSys303001())));
}

// The cut-off day counts to its last second and must end before now plus the horizon. With 7 days
// and now at 1 May 10:00 the bound is 8 May 10:00, so 7 May passes and 8 May is refused. The
// message is put together from two texts around the number of days.
BenchResult ApsBenchData::CheckCutOff(const QDate& cutOffDay) const
{
    const QDateTime end(cutOffDay, QTime(23, 59, 59));
    if (dm_.SessionNow().addDays(HorizonDays()) > end)
        return {true, {}};
    return {false, Msg("MSG01", "截止日期超出了排程范围（") + QString::number(HorizonDays())
                       + Msg("MSG02", "天），不能发放！")};
}

// Fills missing departments in three steps within one transaction: from the item's latest work
// order, then, if the setting allows, from the equipment on the proposal's lines, and last the
// codes that belong to the new ids. The first two steps blank the code so that the third finds the
// row; their order also gives work orders precedence over equipment.
BenchResult ApsBenchData::DefaultDepartments(const QDateTime& cutOffEnd, const QString& itemText, bool canEdit)
{
    const bool byEquipment = dm_.GlobalParams().GetSys303005();
    const QDateTime now = dm_.SessionNow();
    const int user = dm_.GlobalParams().GetUserID();
    return Write(canEdit, [&](db::Connection& c) {
        // Same filter as in LoadProposals, so given the same arguments it touches just the
        // proposals listed there. Keep the two in step.
        QString listed = QStringLiteral("CUR_State = '01' AND DATE_PLAN_START <= ?");
        QVariantList values{cutOffEnd};
        if (!itemText.isEmpty()) {
            listed += QStringLiteral(" AND INV_ITEN_CODE LIKE ?");
            values << QVariant(QString(QLatin1Char('%') + itemText + QLatin1Char('%')));
        }
        // Limits the first two steps to proposals whose department is null or below 1, so a
        // planner's choice is never overwritten.
        const QString without = listed + QStringLiteral(" AND COALESCE(InvOutDeptid, 0) < 1");
        // The department of the item's most recently updated work order (proposals aside).
        const QString fromOrders = QStringLiteral(
            "(SELECT w.InvOutDeptid FROM WIP_Main w WHERE w.INV_ITEM_ID = WIP_Main.INV_ITEM_ID "
            "AND w.CUR_State NOT IN ('00', '01') AND COALESCE(w.InvOutDeptid, 0) >= 1 "
            "ORDER BY CASE WHEN w.LAST_UPDATE_DATE IS NULL THEN 1 ELSE 0 END, w.LAST_UPDATE_DATE DESC, w.id DESC LIMIT 1)");
        // The placeholders are positional. Time and user come first because SET precedes WHERE,
        // and the subqueries bring no placeholders of their own.
        QVariantList stamped{now, user};
        stamped += values;
        // The subquery is repeated in the condition so that a proposal without any earlier
        // department is neither stamped as updated nor stripped of its code.
        c.exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptid = ") + fromOrders
                   + QStringLiteral(", InvOutDeptCode = NULL, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? WHERE ") + without
                   + QStringLiteral(" AND ") + fromOrders + QStringLiteral(" IS NOT NULL"),
               stamped);
        if (byEquipment) {
            // Takes the line with the highest ID among those whose equipment exists. The test for
            // >= 1 below also drops a null result, since a comparison with null is not true.
            const QString fromEquipment = QStringLiteral(
                "(SELECT e.DEPT_ID FROM WIP_LINES l JOIN WIP_EQUIPMENT e ON e.ID = l.equipID "
                "WHERE l.MAIN_ID = WIP_Main.id ORDER BY l.ID DESC LIMIT 1)");
            c.exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptid = ") + fromEquipment
                       + QStringLiteral(", InvOutDeptCode = NULL, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? WHERE ") + without
                       + QStringLiteral(" AND ") + fromEquipment + QStringLiteral(" >= 1"),
                   stamped);
        }
        // Binds values rather than stamped, as this SET has no placeholders. An id not found in
        // dept leaves the code null.
        c.exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptCode = (SELECT d.CODE FROM dept d WHERE d.ID = WIP_Main.InvOutDeptid) "
                              "WHERE ") + listed + QStringLiteral(" AND InvOutDeptid >= 1 AND InvOutDeptCode IS NULL"),
               values);
        return BenchResult{true, {}};
    });
}

void ApsBenchData::LoadProposals(db::DataSet& rows, const QDateTime& cutOffEnd, const QString& itemText)
{
    db::Connection& c = dm_.Data_01();
    QString where = QStringLiteral("CUR_State = '01' AND DATE_PLAN_START <= ?");
    QVariantList values{cutOffEnd};
    if (!itemText.isEmpty()) {
        where += QStringLiteral(" AND INV_ITEN_CODE LIKE ?");
        values << QVariant(QString(QLatin1Char('%') + itemText + QLatin1Char('%')));
    }
    // CanOutQty is selected as a double constant so that the data set has a column of the right
    // type for the fractions written in the loop below.
    rows.load(c, QStringLiteral("SELECT id, ENABLE_TO_NEXT, InvOutDeptid, InvOutDeptCode, SOURCE_LINE_id, INV_ITEM_ID, "
                                "INV_ITEN_CODE, INV_ITEM_NAME, SPECIFICATION, MAP_NO, WIP_CODE, DATE_PLAN_START, "
                                "DATE_PLAN_END, PLAN_POR, CAST(0 AS DOUBLE PRECISION) AS CanOutQty, EngComment "
                                "FROM WIP_Main WHERE ") + where + QStringLiteral(" ORDER BY INV_ITEN_CODE, SOURCE_LINE_id, DATE_PLAN_START, id"),
              values);
    // The limits reuse the same condition together with the same values, so the placeholders
    // inside the subquery are bound exactly as in the main query.
    const QHash<int, double> limits =
        ItemKitLimits(c, QStringLiteral("SELECT INV_ITEM_ID FROM WIP_Main WHERE ") + where, values);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int item = rows.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        rows.setValue(r, QStringLiteral("CanOutQty"),
                      KitQuantity(rows.value(r, QStringLiteral("PLAN_POR")).toDouble(),
                                  limits.contains(item) ? QVariant(limits.value(item)) : QVariant()));
    }
    rows.mergeChangeLog();
}

void ApsBenchData::LoadProposalLines(db::DataSet& rows, int wipId)
{
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT ID, MAIN_ID, INV_ITEN_CODE, INV_ITEM_NAME, TechCODE, TechNAME, TechUNIT, WIP_TECH_CODE, "
                             "Equip_CODE, Equip_NAME, QTY_ACTUAL, QTY_PLAN, DATE_PLAN_START, DATE_PLAN_END, DESCRIPTION "
                             "FROM WIP_LINES WHERE MAIN_ID = ? ORDER BY DATE_PLAN_START, ID"),
              {wipId});
}

BenchResult ApsBenchData::Select(const std::vector<std::pair<int, double>>& idsWithKit, bool select, bool onlyKitted,
                                 bool canEdit)
{
    return Write(canEdit, [&](db::Connection& c) {
        for (const auto& [id, kit] : idsWithKit) {
            const bool tick = select && (!onlyKitted || kit > 0.1);
            c.exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = ? WHERE id = ? AND CUR_State = '01'"),
                   {tick ? QStringLiteral("Y") : QStringLiteral("N"), id});
        }
        return BenchResult{true, {}};
    });
}

BenchResult ApsBenchData::SetTicked(int wipId, bool ticked, bool canEdit)
{
    return Write(canEdit, [&](db::Connection& c) {
        if (c.exec(QStringLiteral("UPDATE WIP_Main SET ENABLE_TO_NEXT = ? WHERE id = ? AND CUR_State = '01'"),
                   {ticked ? QStringLiteral("Y") : QStringLiteral("N"), wipId}) == 0)
            return Stale();
        return BenchResult{true, {}};
    });
}

// The code is read from dept and stored with the id, so the two columns on the proposal always
// describe the same department. An unknown id is refused before anything is written.
BenchResult ApsBenchData::SetDepartment(int wipId, int deptId, bool canEdit)
{
    return Write(canEdit, [&](db::Connection& c) {
        db::Query d = c.query(QStringLiteral("SELECT CODE FROM dept WHERE ID = ?"), {deptId});
        if (!d.next())
            return BenchResult{false, Msg("MSG_NoDept", "没有这个部门！")};
        if (c.exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptid = ?, InvOutDeptCode = ? WHERE id = ? AND CUR_State = '01'"),
                   {deptId, d.text(QStringLiteral("CODE")), wipId}) == 0)
            return Stale();
        return BenchResult{true, {}};
    });
}

// The code is held on the header and again on each line. Both updates share one transaction, and
// the second needs no state test because the first has already found the proposal. Surrounding
// blanks are removed before the length is checked.
BenchResult ApsBenchData::SetWipCode(int wipId, const QString& code, bool canEdit)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 30)
        return {false, Msg("MSG_BadWipCode", "任务（计划批次）号不能为空，最长30个字符！")};
    return Write(canEdit, [&](db::Connection& c) {
        if (c.exec(QStringLiteral("UPDATE WIP_Main SET WIP_CODE = ? WHERE id = ? AND CUR_State = '01'"), {trimmed, wipId}) == 0)
            return Stale();
        c.exec(QStringLiteral("UPDATE WIP_LINES SET WIP_CODE = ? WHERE MAIN_ID = ?"), {trimmed, wipId});
        return BenchResult{true, {}};
    });
}

BenchResult ApsBenchData::SetProposalText(int wipId, const QString& field, const QString& value, bool canEdit)
{
    const int size = ProposalTextSize(field);
    if (size == 0)
        return {false, QString()};
    if (value.size() > size)
        return {false, Msg("MSG_TooLong", "输入的文字太长，最多%1个字符！").arg(size)};
    // The caller's field name never reaches the statement; one of three fixed column names does.
    // SPECIFICATION is the fallthrough, reached only by that field because the size check has
    // turned away unknown ones.
    const QString column = field.compare(QLatin1String("MAP_NO"), Qt::CaseInsensitive) == 0 ? QStringLiteral("MAP_NO")
                           : field.compare(QLatin1String("EngComment"), Qt::CaseInsensitive) == 0 ? QStringLiteral("EngComment")
                                                                                                 : QStringLiteral("SPECIFICATION");
    return Write(canEdit, [&](db::Connection& c) {
        if (c.exec(QStringLiteral("UPDATE WIP_Main SET ") + column + QStringLiteral(" = ? WHERE id = ? AND CUR_State = '01'"),
                   {value, wipId}) == 0)
            return Stale();
        return BenchResult{true, {}};
    });
}

// Moves the start and carries the end along by whole days. newEnd may be null; it is set before
// the commit, so its value counts only when the result is done, and it is invalid if the stored
// end names no day.
BenchResult ApsBenchData::MoveLineStart(int lineId, const QDateTime& start, bool canEdit, QDateTime* newEnd)
{
    if (!start.isValid())
        return {false, Msg("MSG_BadDate", "请输入有效的日期时间！")};
    return Write(canEdit, [&](db::Connection& c) {
        db::Query q = c.query(QStringLiteral("SELECT INV_ITEN_CODE, TechCODE, DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES "
                                             "WHERE ID = ? AND ") + StillProposal,
                              {lineId});
        if (!q.next())
            return Stale();
        const QDateTime oldStart = db::ReadStoredDay(q.value(QStringLiteral("DATE_PLAN_START"))).day;
        // An end an older version kept as a text that names no day stays as it stands.
        const db::StoredDay oldEnd = db::ReadStoredDay(q.value(QStringLiteral("DATE_PLAN_END")));
        QDateTime end = oldEnd.day;
        if (oldStart.isValid() && end.isValid()) {
            // The end moves only when the start moves by a day or more, and it rounds towards the
            // later date both ways: 1.25 days later moves the end by 2, 1.25 days earlier moves it
            // back by 1. The tolerances keep an exact number of days from slipping to its
            // neighbour.
            const double diff = double(oldStart.msecsTo(start)) / DayMs;
            if (std::abs(diff) >= 1)
                end = end.addDays(diff > 0 ? qint64(std::ceil(diff - 1e-9)) : -qint64(std::floor(-diff + 1e-9)));
        }
        c.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ?, DATE_PLAN_END = ? WHERE ID = ?"),
               {start, end.isValid() ? QVariant(end) : oldEnd.stored(), lineId});
        // The log is given the transaction's own connection, so the entry belongs with the change
        // it describes.
        dm_.LogOperation(c, 1, Bt("修改") + q.text(QStringLiteral("INV_ITEN_CODE")) + Bt(" 工序:") + q.text(QStringLiteral("TechCODE"))
                                   + Bt(" 的开始时间，结束时间自动联动，但没有考虑非工作日的影响！"));
        if (newEnd)
            *newEnd = end;
        return BenchResult{true, {}};
    });
}

BenchResult ApsBenchData::SetLineEnd(int lineId, const QDateTime& end, bool canEdit)
{
    if (!end.isValid())
        return {false, Msg("MSG_BadDate", "请输入有效的日期时间！")};
    return Write(canEdit, [&](db::Connection& c) {
        db::Query q = c.query(QStringLiteral("SELECT INV_ITEN_CODE, TechCODE, DATE_PLAN_START FROM WIP_LINES WHERE ID = ? AND ")
                                  + StillProposal,
                              {lineId});
        if (!q.next())
            return Stale();
        // An end equal to the start is accepted. When the stored start cannot be read as a date
        // there is nothing to compare with, and the end is saved unchecked.
        const QDateTime start = db::ReadStoredDay(q.value(QStringLiteral("DATE_PLAN_START"))).day;
        if (start.isValid() && end < start)
            return BenchResult{false, Msg("MSG_EndBeforeStart", "结束时间不能早于开始时间！")};
        c.exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_END = ? WHERE ID = ?"), {end, lineId});
        dm_.LogOperation(c, 1, Bt("修改") + q.text(QStringLiteral("INV_ITEN_CODE")) + Bt(" 工序") + q.text(QStringLiteral("TechCODE"))
                                   + Bt(" 的结束时间"));
        return BenchResult{true, {}};
    });
}

BenchResult ApsBenchData::SetLineEquipment(int lineId, const QString& equipCode, bool canEdit)
{
    return Write(canEdit, [&](db::Connection& c) {
        db::Query q = c.query(QStringLiteral("SELECT TechCODE FROM WIP_LINES WHERE ID = ? AND ") + StillProposal, {lineId});
        if (!q.next())
            return Stale();
        // The equipment must be listed for the line's own TechCODE, not merely exist. Its id is
        // stored beside code and name because DefaultDepartments later finds the department
        // through equipID.
        db::Query e = c.query(QStringLiteral("SELECT e.ID, e.NAME FROM WIP_EQUIPMENT e WHERE e.CODE = ? AND EXISTS "
                                             "(SELECT 1 FROM WIP_EQUIPMENT_Technics t WHERE t.Equip_id = e.ID AND t.CODE = ?)"),
                              {equipCode, q.text(QStringLiteral("TechCODE"))});
        if (!e.next())
            return BenchResult{false, Msg("MSG_NoEquip", "该设备不能加工这道工序！")};
        c.exec(QStringLiteral("UPDATE WIP_LINES SET Equip_CODE = ?, Equip_NAME = ?, equipID = ? WHERE ID = ?"),
               {equipCode, e.text(QStringLiteral("NAME")), e.integer(QStringLiteral("ID")), lineId});
        return BenchResult{true, {}};
    });
}

BenchResult ApsBenchData::SetLineQuantity(int lineId, double quantity, bool canEdit)
{
    // Written as a negated >= so that NaN is refused too; quantity < 0 would let it through.
    if (!(quantity >= 0))
        return {false, Msg("MSG_BadQty", "计划安排数量不能小于0！")};
    return Write(canEdit, [&](db::Connection& c) {
        if (c.exec(QStringLiteral("UPDATE WIP_LINES SET QTY_PLAN = ? WHERE ID = ? AND ") + StillProposal, {quantity, lineId}) == 0)
            return Stale();
        return BenchResult{true, {}};
    });
}

BenchResult ApsBenchData::SetLineDescription(int lineId, const QString& text, bool canEdit)
{
    if (text.size() > 200)
        return {false, Msg("MSG_TooLong", "输入的文字太长，最多%1个字符！").arg(200)};
    return Write(canEdit, [&](db::Connection& c) {
        if (c.exec(QStringLiteral("UPDATE WIP_LINES SET DESCRIPTION = ? WHERE ID = ? AND ") + StillProposal, {text, lineId}) == 0)
            return Stale();
        return BenchResult{true, {}};
    });
}

// The query both proves that the order is still a proposal and fetches the texts for the log,
// which could not be read once the line is gone. The rows in WIP_LINES_TIE_ADD go first because
// they refer to the line by its id.
BenchResult ApsBenchData::DeleteLine(int lineId, bool canEdit)
{
    return Write(canEdit, [&](db::Connection& c) {
        db::Query q = c.query(QStringLiteral("SELECT INV_ITEN_CODE, TechCODE FROM WIP_LINES WHERE ID = ? AND ") + StillProposal,
                              {lineId});
        if (!q.next())
            return Stale();
        c.exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID = ?"), {lineId});
        c.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE ID = ?"), {lineId});
        const QString log = QStringLiteral("LogMes");
        // Same fallback rule as Msg, but these texts belong to the section LogMes, which Msg
        // cannot reach.
        auto part = [&](const char* key, const char* fallback) {
            const QString t = dm_.GetMsg(log, QString::fromLatin1(key));
            return t.isEmpty() ? Bt(fallback) : t;
        };
        dm_.LogOperation(c, LogLineDeleted, part("MSG16", "删除建议任务令的加工工序：") + q.text(QStringLiteral("INV_ITEN_CODE"))
                                                + part("MSG17", " 工序：") + q.text(QStringLiteral("TechCODE")));
        return BenchResult{true, {}};
    });
}

// Uses the same EXISTS test as SetLineEquipment, so a machine offered for a line's process is
// accepted when chosen.
std::vector<std::pair<QString, QString>> ApsBenchData::EquipmentFor(const QString& techCode)
{
    std::vector<std::pair<QString, QString>> out;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT e.CODE, e.NAME FROM WIP_EQUIPMENT e WHERE EXISTS (SELECT 1 FROM WIP_EQUIPMENT_Technics t "
                       "WHERE t.Equip_id = e.ID AND t.CODE = ?) ORDER BY e.CODE"),
        {techCode});
    while (q.next())
        out.emplace_back(q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")));
    return out;
}

// Returns the statement, not the rows. With the setting on, only departments that own at least one
// piece of equipment remain.
QString ApsBenchData::DepartmentSql() const
{
    if (dm_.GlobalParams().GetSys712020())
        return QStringLiteral("SELECT ID, CODE, NAME FROM dept d WHERE EXISTS (SELECT 1 FROM WIP_EQUIPMENT e WHERE e.DEPT_ID = d.ID)");
    return QStringLiteral("SELECT ID, CODE, NAME FROM dept");
}

// Tests whether a line's time span touches a period. The first placeholder is the end of the
// period, the second its start, and callers must bind them in that order. Both comparisons are
// strict, so a line ending exactly when the period begins stays out.
QString ApsBenchData::Overlap(const db::Dialect& dialect)
{
    return db::StoredDayMeets(dialect, QStringLiteral("DATE_PLAN_START"), QStringLiteral("< ?")) + QStringLiteral(" AND ")
           + db::StoredDayMeets(dialect, QStringLiteral("DATE_PLAN_END"), QStringLiteral("> ?"));
}

void ApsBenchData::LoadLoad(db::DataSet& rows, const QDate& from, const QDate& to, const QString& equip, const QString& tech)
{
    QString sql = QStringLiteral("SELECT ID, MAIN_ID, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, TechCODE, TechNAME, Equip_CODE, "
                                 "Equip_NAME, QTY_PLAN, DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES WHERE ")
                  + Overlap(dm_.Data_01().dialect());
    // The end bound is midnight after the last day, so that day counts in full. For 10 May alone,
    // a line from 9 May 20:00 to 10 May 04:00 is found: it starts before 11 May 00:00 and ends
    // after 10 May 00:00.
    QVariantList values{QDateTime(to.addDays(1), QTime(0, 0)), QDateTime(from, QTime(0, 0))};
    if (!equip.isEmpty()) {
        sql += QStringLiteral(" AND Equip_CODE = ?");
        values << equip;
    }
    if (!tech.isEmpty()) {
        sql += QStringLiteral(" AND TechCODE = ?");
        values << tech;
    }
    rows.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY DATE_PLAN_START, ID"), values);
}

// Lists the codes that occur in the period, so the filters of LoadLoad offer only values with
// lines behind them. Anything other than "Equip" means the process side, and other narrows by the
// opposite column. DISTINCT works on the pair, so a code stored with two names appears twice.
std::vector<std::pair<QString, QString>> ApsBenchData::LoadChoices(const QString& what, const QDate& from, const QDate& to,
                                                                   const QString& other)
{
    const bool equip = what == QLatin1String("Equip");
    const QString code = equip ? QStringLiteral("Equip_CODE") : QStringLiteral("TechCODE");
    const QString name = equip ? QStringLiteral("Equip_NAME") : QStringLiteral("TechNAME");
    QString sql = QStringLiteral("SELECT DISTINCT ") + code + QStringLiteral(" AS CODE, ") + name
                  + QStringLiteral(" AS NAME FROM WIP_LINES WHERE ") + Overlap(dm_.Data_01().dialect()) + QStringLiteral(" AND ") + code
                  + QStringLiteral(" IS NOT NULL");
    QVariantList values{QDateTime(to.addDays(1), QTime(0, 0)), QDateTime(from, QTime(0, 0))};
    if (!other.isEmpty()) {
        sql += equip ? QStringLiteral(" AND TechCODE = ?") : QStringLiteral(" AND Equip_CODE = ?");
        values << other;
    }
    std::vector<std::pair<QString, QString>> out;
    db::Query q = dm_.Data_01().query(sql + QStringLiteral(" ORDER BY 1, 2"), values);
    while (q.next())
        out.emplace_back(q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")));
    return out;
}

namespace {
// Expects WIP_Main under the alias m. State '00' is left out either way, and so is a null state,
// because a comparison with null is not true.
QString WorkOrderStates(bool withReleased)
{
    return withReleased ? QStringLiteral("m.CUR_State <> '00'") : QStringLiteral("m.CUR_State = '01'");
}
} // namespace

// EXISTS instead of a join keeps a sales order line to one row however many work orders it has.
// With the same withReleased, LoadLineWorkOrders finds at least one order for each line listed, as
// both use WorkOrderStates.
void ApsBenchData::LoadOrderLines(db::DataSet& rows, bool withReleased)
{
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT l.id, h.ORDER_CODE, h.CUSTOMER_CODE, l.INV_ITEM_ID, l.INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME, "
                             "l.ORDER_QUANTITY, l.REQUESTED_DATE_CUR FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                             "LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID WHERE EXISTS (SELECT 1 FROM WIP_Main m "
                             "WHERE m.SOURCE_LINE_id = l.id AND ")
                  + WorkOrderStates(withReleased) + QStringLiteral(") ORDER BY l.INV_ITEM_CODE, l.REQUESTED_DATE_CUR, l.id"));
}

void ApsBenchData::LoadLineWorkOrders(db::DataSet& rows, int soLineId, bool withReleased)
{
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT m.id, m.WIP_CODE, m.CUR_State, m.INV_ITEN_CODE, m.INV_ITEM_NAME, m.PLAN_POR, "
                             "m.DATE_PLAN_START, m.DATE_PLAN_END, l.REQUESTED_DATE_CUR AS SCHEDULE_DATE "
                             "FROM WIP_Main m JOIN OM_So_Lines l ON l.id = m.SOURCE_LINE_id WHERE m.SOURCE_LINE_id = ? AND ")
                  + WorkOrderStates(withReleased) + QStringLiteral(" ORDER BY m.DATE_PLAN_START, m.id"),
              {soLineId});
}

// Joins inv_items twice, once for the replaced and once for the new item. The LEFT JOINs keep a
// change whose item no longer exists, with its code and name empty.
void ApsBenchData::LoadLineChanges(db::DataSet& rows, int soLineId)
{
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT s.CODE AS SUB_ITEM_CODE, s.NAME AS SUB_ITEM_NAME, n.CODE AS NEW_ITEM_CODE, "
                             "n.NAME AS NEW_ITEM_NAME, c.Need_QUANTITY, c.NdChgeToNum FROM OM_So_Lines_Item_Changes c "
                             "LEFT JOIN inv_items s ON s.ID = c.SUB_ITEM_ID LEFT JOIN inv_items n ON n.ID = c.New_Item_id "
                             "WHERE c.SOLINEID = ? ORDER BY s.CODE"),
              {soLineId});
}

} // namespace tarn::planning
