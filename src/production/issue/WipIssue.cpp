/*
 * Holds the rules by which firmed work orders draw component material: which orders are offered,
 * how an issue document is built, edited, posted or dropped, and how an order's issue is finished
 * or the order closed. Both builders store a header in state 'NEW' with its lines and load it as
 * the current document; PostIssueDoc validates copies of it, asks the operator and runs Post,
 * which books everything in one transaction. An order leaves state '5' for '6' when its issue is
 * finished and for '8' when it is closed, and the updates test the old state so that two clients
 * cannot both do it. pending_ and ownDocs_ remember what this session has built, which Close needs
 * in order to refuse or to tidy up.
 */
#include "production/issue/WipIssue.h"
#include "production/issue/WipAllotments.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "shared/AllocationMove.h"
#include "shared/KitStatement.h"
#include "shared/Rounding.h"
#include "shared/SetupRuns.h"
#include "shared/StockDocs.h"
#include "shared/StockLotCandidates.h"
#include "shared/StockVoucher.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/FormKit.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace tarn::production {

namespace {

// The orders offered for issue: firmed and not paused (on alias b).
const char* const WipIssueOffered = "b.CUR_State = '5' AND (b.StopState IS NULL OR b.StopState = 'N')";

// The stock-out documents of work-order issue waiting for their posting.
const char* const WipIssueWaiting =
    "Transaction_type = 'O' AND OPERATE_TYPE = 'WIP' AND CUR_STATE = 'NEW'";

// A document's stored state (doc_state, no row when it is gone) with its order (id null when
// the order is gone); values: the order, the document.
const char* const WipIssueStateAndOrder =
    "SELECT m.CUR_STATE AS doc_state, w.id, w.WIP_CODE, w.INV_ITEN_CODE, w.PLAN_POR, w.SOURCE_LINE_id FROM "
    "inv_material_transactions_main m LEFT JOIN WIP_Main w ON w.id = ? WHERE m.ID = ?";

// How often a posting that met a deadlock is run.
constexpr int WipIssuePostingAttempts = 3;
// The numbering rule of the work-order issue document.
constexpr int IssueCodeKind = 56;

// The voucher's balancing row: material in work in process.
constexpr int WipIssueTransitAccount = 230;

// The rest of a component line still to issue.
const char* const WipIssueRest = "(COALESCE(NEED_QTY, 0) + COALESCE(Qty_add, 0) - COALESCE(QTY_ALLOTED, 0))";

// The lines' items the item master holds, with their voucher costs by code, read together.
struct LineItems {
    // The IDs the item master returned. Post fails when a stock line's item is not among them;
    // workshop lines are not held to this.
    QSet<int> ids;
    StockVoucher::ItemCosts costs;
};
// Collects the distinct item IDs first, so lines with items 7, 7 and 9 ask for 7 and 9 in one
// query. A document without lines returns before the query, because an empty IN list is not valid
// SQL, and the column is looked up only when there are rows.
LineItems ReadLineItems(db::Connection& conn, const db::DataSet& lines)
{
    QVariantList ids;
    QSet<int> seen;
    const int itemColumn = lines.rowCount() > 0 ? lines.requireColumn(u"ITEM_ID") : -1;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (const int id = lines.value(r, itemColumn).toInt(); !seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    LineItems found;
    if (ids.isEmpty())
        return found;
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, ITEM_SOURCE_TYPE, INV_PRICE_UNIT FROM inv_items WHERE ID IN (%1)")
                                 .arg(db::Placeholders(ids.size())),
                             ids);
    while (q.next()) {
        found.ids.insert(q.value(0).toInt());
        // As StockVoucher::CostsOf keeps them: a line's code finds its item when they are equal.
        StockVoucher::ItemCost c;
        c.sourceType = q.value(2).toString().trimmed();
        c.price = q.value(3).toDouble();
        // A blank source type counts as 'PO'. The type later picks the stock account the voucher
        // credits, so it must not stay empty.
        if (c.sourceType.isEmpty())
            c.sourceType = QStringLiteral("PO");
        found.costs.insert(q.value(1).toString(), c);
    }
    return found;
}

// A cell already 0 (not null): setting it again would only mark its line for writing.
bool IsZero(const QVariant& v)
{
    // A null does not count as zero here, so the posting still writes a real 0 over it.
    return !v.isNull() && v == QVariant(0.0);
}

// The columns of an issue document's lines the posting reads for every line, found once.
struct IssueLineColumns {
    // The indexes hold only for data sets with the same columns in the same order. Post uses them
    // on the lines and on its own copy of the lines, which share their layout.
    explicit IssueLineColumns(const db::DataSet& lines)
        : item(lines.requireColumn(u"ITEM_ID")), code(lines.requireColumn(u"ITEM_CODE")),
          source(lines.requireColumn(u"Material_Source_type")), qty(lines.requireColumn(u"Trans_QUANTITY")),
          lot(lines.requireColumn(u"intransLineID")), price(lines.requireColumn(u"Price_of_Unit")),
          need(lines.requireColumn(u"QTY_NEEDED"))
    {
    }
    int item, code, source, qty, lot, price, need;
};

} // namespace

// The edit right is read once, at construction, and is what SweepFullyIssued tests when the window
// closes.
WipIssue::WipIssue(TdmUpdata& dm)
    : StockDocData(dm), dm_(dm), canEdit_(LoadedRights(dm).canEdit)
{
    followSource("SOURCE_HEADER_ID", orderId_, WithoutDocument::Kept);
}

QString WipIssue::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void WipIssue::Show(const char* section, const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void WipIssue::Say(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

const QStringList& WipIssue::SearchColumns()
{
    static const QStringList columns{QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME"),
                                     QStringLiteral("WIP_CODE"), QStringLiteral("ItemNamePy")};
    return columns;
}

// The aliases are part of the agreement with the shared kit statement: w is the component line and
// b the order. WipIssueOffered is written on b, so renaming the join here breaks the condition for
// open orders.
KitSource WipIssue::KitSourceOf()
{
    KitSource source;
    source.orders = QStringLiteral("JOIN WIP_Main b ON b.id = w.WIP_ID");
    source.quantity = QStringLiteral("b.PLAN_POR");
    source.soLine = QStringLiteral("b.SOURCE_LINE_id");
    // Lines without a need of their own count in no minimum.
    source.lineScope = WipComponentRows("w") + QStringLiteral(" AND w.NEED_QTY > 0");
    source.openOrders = QString::fromLatin1(WipIssueOffered);
    return source;
}

QString WipIssue::KitSelect(TdmUpdata& dm, const QString& condition)
{
    return KitStatement(dm, KitSourceOf(), condition);
}

QHash<int, double> WipIssue::KitQuantities(TdmUpdata& dm, const QList<int>& ids)
{
    return KitQuantitiesOf(dm, KitSourceOf(), ids);
}

// An order the kit statement returns no row for has a kit of 0, and BuildWholeOrder treats that as
// nothing being complete.
double WipIssue::KitQuantity(int orderId)
{
    return KitQuantities(dm_, {orderId}).value(orderId, 0.0);
}

// Turns a computed share of a component's need into a quantity that may be issued. Settings with
// decimals round to them; without decimals the result goes up to the next whole unit, so a part of
// a unit is issued as a whole one. For example, a need of 10 for a plan of 4 gives 7.5 for 3 sets,
// which stays 7.5 with two decimals and becomes 8 with none.
double WipIssue::LineLimit(double x, int decimals)
{
    // The nudge absorbs the binary error of the product: a hundredth of a unit of the last
    // decimal at most, so that it never carries a quantity to the next one.
    const double nudge = std::min(0.0001, 0.01 * std::pow(10.0, -decimals));
    // The whole-unit branch takes off 0.001 before rounding up, so that 2.0005 gives 2 and not 3,
    // while 2.01 still gives 3. With two decimals the nudge is 0.0001 and with three it is
    // 0.00001.
    return decimals > 0 ? RoundTo(x + nudge, decimals) : std::ceil(x - 0.001);
}

// A component counts as open only when its rest is above this value. The builders, the posting,
// and the sweep all compare against it, so they agree on when an order is fully issued.
double WipIssue::OpenThreshold() const
{
    return tarn::OpenThreshold(dm_.GlobalParams().GetSys711901());
}

// The statement ends inside its WHERE clause, so a caller can append further conditions that begin
// with AND. The kit is left-joined and defaults to 0, which keeps orders without a complete set in
// the list. HaveDoneQty is summed only for orders that have operations and a wipFirLID above 0;
// the others show 0.
QString WipIssue::OrdersSelect(TdmUpdata& dm)
{
    return QStringLiteral("SELECT b.*, COALESCE(k.KIT, 0) AS CanOutQty, "
                          "CASE WHEN EXISTS (SELECT 1 FROM WIP_TECH_OPOR t WHERE t.WIP_ID = b.id) THEN 'Y' ELSE 'N' END AS CanSendOut, "
                          "CASE WHEN EXISTS (SELECT 1 FROM WIP_TECH_OPOR t WHERE t.WIP_ID = b.id) AND COALESCE(b.wipFirLID, 0) > 0 "
                          "THEN COALESCE((SELECT SUM(f.ActFinishQty) FROM WIP_TECH_OPOR_Detail f WHERE f.WIP_LINE_ID = b.wipFirLID), 0) "
                          "ELSE 0 END AS HaveDoneQty FROM WIP_Main b LEFT JOIN (")
           + KitSelect(dm) + QStringLiteral(") k ON k.ORDER_ID = b.id WHERE ") + QString::fromLatin1(WipIssueOffered);
}

// Appends what the condition binds to values, so a caller must have added the values of earlier
// placeholders before. The column name goes into the SQL text itself, which is why a name outside
// SearchColumns is replaced by INV_ITEN_CODE. The shared search builds its condition on
// b.ITEM_CODE, and that name is then swapped for the chosen column.
QString WipIssue::SearchCondition(const QString& searchColumn, const QString& text, QVariantList& values)
{
    // Nothing is listed before a text is typed.
    if (text.trimmed().isEmpty())
        return QStringLiteral(" AND 1 = 0");
    const QString column = SearchColumns().contains(searchColumn) ? searchColumn : QStringLiteral("INV_ITEN_CODE");
    return purchasing::ScIssue::SearchCondition(QStringLiteral("ITEM_CODE"), text, values)
        .replace(QStringLiteral("b.ITEM_CODE"), QStringLiteral("b.") + column);
}

db::DataSet WipIssue::Orders(const QString& searchColumn, const QString& text)
{
    db::DataSet rows;
    QVariantList values;
    const QString condition = SearchCondition(searchColumn, text, values);
    rows.load(dm_.Data_01(), OrdersSelect(dm_) + condition + QStringLiteral(" ORDER BY b.INV_ITEN_CODE, b.id"), values);
    return rows;
}

db::DataSet WipIssue::Components(int orderId)
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT w.*, i.CODE AS ITEM_CODE, i.NAME AS ITEM_NAME, i.UNIT_OF_ISSUE, "
                             "COALESCE((SELECT SUM(l.current_Number) FROM inv_warehouse_LOCATION l WHERE l.ITEM_ID = w.INV_ITEM_ID "
                             "AND l.current_Number > 0), 0) AS Qty_canUse FROM WIP_SubItems_ALL w "
                             "LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
                  + WipComponentRows("w") + QStringLiteral(" ORDER BY w.id"),
              {orderId});
    // The stock on hand is rounded to three decimals for display, so 12.34567 shows as 12.346.
    for (int r = 0; r < rows.rowCount(); ++r)
        SetCell(rows, r, "Qty_canUse", RoundTo(CellNum(rows, r, "Qty_canUse"), 3));
    // The rounding above went through SetCell and would count as an edit of the rows; merging the
    // change log makes the rounded rows the unchanged state.
    rows.mergeChangeLog();
    return rows;
}

// Lists the operations that still have something to draw. A line counts when it has a department,
// a need above what was allotted and an operation code, and when the order has production lines at
// all. An empty list tells BuildWholeOrder that issue by operation is not possible for this order.
QStringList WipIssue::Operations(int orderId)
{
    QStringList out;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT w.TechCODE FROM WIP_SubItems_ALL w WHERE w.WIP_ID = ? AND ") + WipComponentRows("w")
            + QStringLiteral(" AND w.dept_id > 0 "
                       "AND COALESCE(w.NEED_QTY, 0) > COALESCE(w.QTY_ALLOTED, 0) AND COALESCE(w.TechCODE, '') <> '' "
                       "AND EXISTS (SELECT 1 FROM WIP_LINES l WHERE l.MAIN_ID = w.WIP_ID) ORDER BY w.TechCODE"),
        {orderId});
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

// Running this again changes nothing, since an order already moved to '6' no longer matches. The
// window calls it before its list page is created, so such orders do not appear there.
void WipIssue::FinishOrdersWithoutComponents(TdmUpdata& dm)
{
    // Its own lines only: a subcontract line's list (-9) may carry the order's key.
    dm.Data_01().exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '6' WHERE CUR_State = '5' AND NOT EXISTS "
                                     "(SELECT 1 FROM WIP_SubItems_ALL w WHERE w.WIP_ID = WIP_Main.id AND ")
                      + WipComponentRows("w") + QStringLiteral(")"));
}

// Counts the waiting documents of all orders and all clients, not just this session's. Finishing
// an issue, closing an order and the sweep therefore all wait until nobody has an unposted
// work-order issue.
bool WipIssue::AnyWaitingDocument()
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE ")
                       + QString::fromLatin1(WipIssueWaiting))
               .toInt()
           > 0;
}

// Fills a header row in memory and stores nothing; the builder writes it together with the lines.
// The document code is held by the caller's `taken`, which must outlive this call: it gives the
// code back unless the builder reports it stored. False means that no ID or no code could be had,
// and the caller must then drop the build.
bool WipIssue::NewHeader(db::DataSet& header, const db::DataSet& order, const QString& operation,
                         std::optional<TakenDocCode>& taken)
{
    db::Connection& conn = dm_.Data_01();
    header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    if (docId <= 0)
        return false;
    // Without the numbering rule (said as it was looked for) no document is built under "error".
    taken.emplace(dm_, IssueCodeKind, StockDocMain);
    if (!taken->ok())
        return false;
    taken->OwnKey(docId);
    const QString code = taken->code();
    const int h = header.appendRow();
    SetCell(header, h, "ID", docId);
    SetCell(header, h, "DOC_CREATED_DATE", dm_.Today());
    SetCell(header, h, "CREATION_DATE", dm_.Today());
    SetCell(header, h, "CREATED_BY", dm_.GlobalParams().GetUserID());
    SetCell(header, h, "Transaction_type", QStringLiteral("O"));
    SetCell(header, h, "OPERATE_TYPE", QStringLiteral("WIP"));
    SetCell(header, h, "SOURCE_HEADER_ID", order.value(0, QStringLiteral("id")));
    SetCell(header, h, "OPERATE_DOC_NAME", QStringLiteral("WIP"));
    SetCell(header, h, "OPERATE_DOC_CODE", order.value(0, QStringLiteral("WIP_CODE")));
    SetCell(header, h, "INV_DOC_CODE", code);
    // The receiving department starts as the one kept on the order, which SetDepartment writes
    // back. An order without one gives a Vendor_id of 0, and OffersLocations then refuses lot
    // choices until a department is set.
    SetCell(header, h, "VENDOR_CODE", order.value(0, QStringLiteral("InvOutDeptCode")));
    SetCell(header, h, "vendor_name", order.value(0, QStringLiteral("InvOUtDeptName")));
    SetCell(header, h, "Vendor_id", order.value(0, QStringLiteral("InvOutDeptid")).toInt());
    SetCell(header, h, "COMMENT", order.value(0, QStringLiteral("DESCRIPTION")));
    SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));
    SetCell(header, h, "SC_INV_ITEM_ID", order.value(0, QStringLiteral("INV_ITEM_ID")));
    SetCell(header, h, "SC_INV_ITEM_CODE", order.value(0, QStringLiteral("INV_ITEN_CODE")));
    SetCell(header, h, "SC_INV_ITEM_NAME", order.value(0, QStringLiteral("INV_ITEM_NAME")));
    // The operation is recorded only on documents built for one. TicketChoices reads it back to
    // narrow the tickets offered.
    if (!operation.isEmpty())
        SetCell(header, h, "WipOutTechCODE", operation);
    return true;
}

// Builds one document for the whole order. The checks run from cheap to binding: the order must be
// offered, the kit questions answered, no waiting document may hold the order or its items, and
// something must be open. Only then is the order locked. From the lock on, pending_ is set, and a
// way out that stores nothing has to reset it, because a pending_ left true would keep Close from
// letting the window go.
WipIssue::Result WipIssue::BuildWholeOrder(int orderId, double wantSets, const QString& operation)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    db::DataSet order;
    order.load(conn, QStringLiteral("SELECT * FROM WIP_Main b WHERE b.id = ? AND ") + QString::fromLatin1(WipIssueOffered),
               {orderId});
    if (orderId <= 0 || order.rowCount() == 0) {
        Show(Section, "MSG05");
        return Result::Refused;
    }
    const double kit = KitQuantity(orderId);
    const double planned = CellNum(order, 0, "PLAN_POR");
    const QString product = CellText(order, 0, "INV_ITEN_CODE");
    if (dm_.IsSys201040On()) {
        // The tolerance of 0.01 sets keeps rounding in the kit from raising the question: a plan
        // of 10 with a kit of 9.995 passes silently, a kit of 9 asks. The next test stands on its
        // own, so a kit of 0 asks both questions. A log entry is written only when the operator
        // goes on.
        if (planned - kit > 0.01 + 1e-9) {
            if (!dm_.Op().confirm(QStringLiteral("生产订单是根据客户定制要求领料的，物料没有完全齐套，此时出库可能产生缺料或呆料！"
                                                 "但因批次补充出库可继续，继续出库吗？"),
                                  TdmUpdata::ProgramTitle()))
                return Result::Refused;
            dm_.LogOp1(QStringLiteral("物料没有完全齐套即出库，可能产生缺料或呆料！产品:") + product + QStringLiteral(", 任务令ID=")
                       + QString::number(orderId));
        }
        if (kit <= 0) {
            if (!dm_.Op().confirm(QStringLiteral("物料没有齐套，若领用其它产品的零部件，则可能不匹配，也会造成其它产品缺料！继续出库吗？"),
                                  TdmUpdata::ProgramTitle()))
                return Result::Refused;
            dm_.LogOp1(QStringLiteral("没有齐套强制出库，零部件可能不匹配，也会造成其它产品缺料！产品：") + product
                       + QStringLiteral(",任务令ID=") + QString::number(orderId));
        }
    }
    // The order's own waiting document, of either kind, is loaded rather than built a second time;
    // the lowest ID is taken when there are several. The result is still Refused, and the window
    // looks at HasDocument to show it.
    const QVariant own = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM inv_material_transactions_main WHERE Transaction_type = 'O' "
                                                    "AND OPERATE_TYPE IN ('WIP', 'WKN') AND CUR_STATE = 'NEW' AND SOURCE_HEADER_ID = ?"),
                                     {orderId});
    if (!own.isNull() && own.toInt() > 0) {
        Show(Section, "MSG02");
        LoadDocument(own.toInt());
        return Result::Refused;
    }
    // One shared component is enough to refuse: while another waiting document contains an item of
    // this order, no second one is built. The message names the product and order of the lowest
    // such document ID.
    db::DataSet taken;
    taken.load(conn,
               QStringLiteral("SELECT m.SC_INV_ITEM_CODE, m.OPERATE_DOC_CODE FROM inv_material_transactions_main m "
                              "JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID WHERE m.Transaction_type = 'O' "
                              "AND m.OPERATE_TYPE IN ('WIP', 'WKN') AND m.CUR_STATE = 'NEW' AND d.ITEM_ID IN (SELECT w.INV_ITEM_ID "
                              "FROM WIP_SubItems_ALL w WHERE w.WIP_ID = ? AND ")
                   + WipComponentRows("w") + QStringLiteral(") ORDER BY m.ID"),
               {orderId});
    if (taken.rowCount() > 0) {
        Say(Msg(Section, "MSG29") + QStringLiteral("code=") + CellText(taken, 0, "SC_INV_ITEM_CODE") + QStringLiteral("  ,")
            + Msg(Section, "MSG06") + QStringLiteral("=") + CellText(taken, 0, "OPERATE_DOC_CODE"));
        return Result::Refused;
    }
    db::DataSet components;
    components.load(conn,
                    QStringLiteral("SELECT w.*, i.CODE FROM WIP_SubItems_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                                   "WHERE w.WIP_ID = ? AND ")
                        + WipComponentRows("w") + QStringLiteral(" ORDER BY w.id"),
                    {orderId});
    const double threshold = OpenThreshold();
    // What a line may still draw: a need of 100 with 5 extra and 60 allotted leaves 45.
    // WipIssueRest is the same sum in SQL, so the two have to be changed together.
    auto rest = [&](int r) {
        return CellNum(components, r, "NEED_QTY") + CellNum(components, r, "Qty_add") - CellNum(components, r, "QTY_ALLOTED");
    };
    bool anyOpen = false;
    for (int r = 0; r < components.rowCount() && !anyOpen; ++r)
        anyOpen = rest(r) > threshold;
    if (!anyOpen) {
        Show(Section, "MSG03");
        return Result::Refused;
    }
    // With 712040 the issue goes operation by operation as long as the order has open ones; an
    // operation that was not chosen, or is no longer open, is replaced by the first in the list.
    // Without open operations the operator is asked MSG35: a yes ends here, a no goes on to the
    // whole order.
    if (gp.GetSys712040()) {
        const QStringList operations = Operations(orderId);
        if (!operations.isEmpty())
            return IssueByOperation(orderId, operations.contains(operation) ? operation : operations.first());
        if (dm_.Op().confirm(Msg(Section, "MSG35"), TdmUpdata::ProgramTitle()))
            return Result::Refused;
    }
    // The lock marks the order as having a document in the making, so that a second client cannot
    // start one. Post releases it inside its transaction, and the ways out below release it
    // themselves when nothing is built.
    if (!dm_.LockSourceDoc(QStringLiteral("WIP"), orderId)) {
        Say(QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此WIP！"));
        return Result::Refused;
    }
    pending_ = true;
    db::DataSet header, lines;
    // Declared before the posting's transaction: a refusal gives the code back after it.
    std::optional<TakenDocCode> code;
    if (!NewHeader(header, order, {}, code)) {
        dm_.UnlockSourceDoc(QStringLiteral("WIP"), orderId);
        pending_ = false;
        Say(QStringLiteral("生产出库单出错，请取消后先退出，然后再重新生成！"));
        return Result::Failed;
    }
    const int docId = header.value(0, QStringLiteral("ID")).toInt();
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));

    // The sets to issue: those asked, else the kit; beyond what may be issued, every line
    // draws its whole rest.
    double sets = wantSets > 0 ? wantSets : kit;
    double limit = kit;
    const double affirmed = CellNum(order, 0, "MrpAffirmQty");
    if (gp.GetSys712005() && affirmed < kit) {
        limit = affirmed;
        if (sets <= 0)
            sets = limit;
    }
    // Zero sets means that no share is computed. With a plan of 100 and a kit of 40, a wish for 30
    // sets stays 30, so a component needing 200 is asked for 60; a wish for 50 exceeds the kit and
    // becomes 0, and the lines then ask for their whole rest.
    if (sets <= 0 || sets > limit)
        sets = 0;
    const int decimals = gp.GetSys711901();
    const bool operatorCheck = gp.GetSys711095() || gp.GetSys711085();
    for (int r = 0; r < components.rowCount(); ++r) {
        QString names;
        // With either operator setting on, items this operator may not handle are left out without
        // a message. If that leaves no line at all, the check after the loop says so and gives the
        // order free.
        if (operatorCheck && !dm_.CheckItemOperator(CellText(components, r, "CODE"), names))
            continue;
        if (!(rest(r) > threshold))
            continue;
        const int itemId = components.value(r, QStringLiteral("INV_ITEM_ID")).toInt();
        // An item that cannot be opened is announced and skipped, and the other components are
        // still picked.
        if (!dm_.OpenItem(itemId)) {
            Show(Section, "MSG30");
            continue;
        }
        const double need = CellNum(components, r, "NEED_QTY");
        const double needAll = need + CellNum(components, r, "Qty_add");
        TdmUpdata::PickRequest rq;
        rq.docId = docId;
        rq.sourceLineId = orderId;
        rq.gateQty = kit;
        // The share is taken from the need with its extra material: 200 plus 10 extra for a plan
        // of 100 and 30 sets gives 63. A plan of 0 would divide by zero, so it passes 0 like the
        // case without sets. What was already allotted goes along separately in the request.
        rq.requested = sets > 0 && planned > 0 ? LineLimit(needAll / planned * sets, decimals) : 0;
        rq.allotted = CellNum(components, r, "QTY_ALLOTED");
        rq.needed = needAll;
        rq.sourceLineQty = need;
        rq.engComment = CellText(components, r, "EngComment");
        rq.planCode = QStringLiteral("O_") + CellText(order, 0, "WIP_CODE");
        rq.soLineId = order.value(0, QStringLiteral("SOURCE_LINE_id")).toInt();
        rq.itemId = itemId;
        // The picked lines exist only in memory so far, so a database error needs no undoing of
        // them: the order lock is released, pending_ is reset and the operator is told to start
        // again.
        try {
            dm_.PickStockLots(rq, lines);
        } catch (const db::DbError&) {
            dm_.UnlockSourceDoc(QStringLiteral("WIP"), orderId);
            pending_ = false;
            Say(QStringLiteral("生产出库单出错，请取消后先退出，然后再重新生成！"));
            return Result::Failed;
        }
    }
    if (lines.rowCount() == 0) {
        dm_.UnlockSourceDoc(QStringLiteral("WIP"), orderId);
        pending_ = false;
        Say(QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
        return Result::Refused;
    }
    // A line without location gets no key from the picking.
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.value(r, QStringLiteral("id")).toInt() <= 0)
            SetCell(lines, r, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("ID")));
    // An error while storing is passed on to the caller after pending_ is reset, because there is
    // no document the operator could post or cancel.
    try {
        StoreGenerated(dm_, header, lines, QStringLiteral("WIP"), orderId);
    } catch (const db::DbError&) {
        pending_ = false;
        throw;
    }
    // Only now is the document code used up. Before this call, leaving the method would give the
    // code back.
    code->Stored();
    // ownDocs_ lets Close drop the document if it is never posted. orderId_ is set along with it
    // because documentKeys selects the waiting documents by that order.
    ownDocs_.insert(docId);
    orderId_ = orderId;
    LoadDocument(docId);
    return Result::Done;
}

// Builds a document for one operation from the components still open on it; components without an
// operation code come along with whichever operation is issued. Unlike the whole-order build, it
// writes the lines itself and does not use the picking, so the lines are stored first without a
// location and FillLineLocations then gives each one a lot.
WipIssue::Result WipIssue::IssueByOperation(int orderId, const QString& operation)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet order;
    order.load(conn, QStringLiteral("SELECT * FROM WIP_Main WHERE id = ?"), {orderId});
    db::DataSet components;
    components.load(conn,
                    QString(QStringLiteral("SELECT w.*, %1 AS REST FROM WIP_SubItems_ALL w WHERE w.WIP_ID = ? AND ")
                     + WipComponentRows("w")
                     + QStringLiteral(" AND w.dept_id > 0 AND COALESCE(w.NEED_QTY, 0) > COALESCE(w.QTY_ALLOTED, 0) "
                                      "AND (w.TechCODE = ? OR w.TechCODE IS NULL) AND %1 > ? ORDER BY w.id"))
                        .arg(QString::fromLatin1(WipIssueRest)),
                    {orderId, operation, OpenThreshold()});
    if (order.rowCount() == 0 || components.rowCount() == 0) {
        Show(Section, "MSG03");
        return Result::Refused;
    }
    db::DataSet header, lines;
    std::optional<TakenDocCode> code;
    if (!NewHeader(header, order, operation, code)) {
        Say(QStringLiteral("生产出库单出错，请取消后先退出，然后再重新生成！"));
        return Result::Failed;
    }
    const int docId = header.value(0, QStringLiteral("ID")).toInt();
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    for (int r = 0; r < components.rowCount(); ++r) {
        if (!dm_.OpenItem(components.value(r, QStringLiteral("INV_ITEM_ID")).toInt())) {
            Show(Section, "MSG32");
            continue;
        }
        // ItemRecord is the item that OpenItem has just read, so it must be fetched after the
        // OpenItem call of the same component.
        const db::DataSet& item = dm_.ItemRecord();
        const int l = lines.appendRow();
        SetCell(lines, l, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("ID")));
        SetCell(lines, l, "doc_ID", docId);
        SetCell(lines, l, "SOURCE_LINE_ID", orderId);
        SetCell(lines, l, "ITEM_ID", item.value(0, QStringLiteral("ID")));
        SetCell(lines, l, "ITEM_NAME", item.value(0, QStringLiteral("NAME")));
        SetCell(lines, l, "ITEM_CODE", item.value(0, QStringLiteral("CODE")));
        for (const char* c : {"SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE"})
            SetCell(lines, l, c, item.value(0, QString::fromLatin1(c)));
        const double need = CellNum(components, r, "REST");
        SetCell(lines, l, "SOURCE_LINE_QTY", components.value(r, QStringLiteral("NEED_QTY")));
        SetCell(lines, l, "QTY_NEEDED", need);
        // The item's minimum issue can raise the quantity above the need: a rest of 3 with a
        // minimum of 10 issues 10. QTY_NEEDED stays 3, which is how Post later recognises that
        // more was issued than needed.
        SetCell(lines, l, "Trans_QUANTITY", std::max(need, CellNum(item, 0, "WIP_MIN_OUT_NUM")));
        SetCell(lines, l, "EngComment", components.value(r, QStringLiteral("EngComment")));
        for (const char* c : {"refValue11", "refValue12", "refValue21", "refValue22", "refValue31", "refValue32"})
            SetCell(lines, l, c, components.value(r, QString::fromLatin1(c)));
        // INV_PRICE is divided by the stock to get a unit price, so 500 over a stock of 200 gives
        // 2.5. Without stock the price is 0, which also avoids the division.
        const double stock = CellNum(item, 0, "MRP_CUR_STOCK_NUM");
        SetCell(lines, l, "Price_of_Unit", stock > 0 ? CellNum(item, 0, "INV_PRICE") / stock : 0.0);
        SetCell(lines, l, "CREATION_DATE", dm_.Today());
        SetCell(lines, l, "opState", QStringLiteral("Y"));
        SetCell(lines, l, "Has_Change_Other", QStringLiteral("N"));
        SetCell(lines, l, "Material_Source_type", QStringLiteral("INV"));
    }
    if (lines.rowCount() == 0) {
        Say(QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
        return Result::Refused;
    }
    {
        // Header and lines are stored in one transaction, so a failure cannot leave a waiting
        // header without its lines.
        db::Transaction tx(conn);
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        lines.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        tx.commit();
    }
    code->Stored();
    ownDocs_.insert(docId);
    orderId_ = orderId;
    LoadDocument(docId);
    FillLineLocations();
    return Result::Done;
}

// Gives each line of the current document a single lot: of those with something available, the one
// with the lowest location code, and within a location the lowest item class. A line is not split
// over several lots. The lot's price, rate and location fields are copied to the line, because the
// posting works from the line.
void WipIssue::FillLineLocations()
{
    if (!HasDocument())
        return;
    db::DataSet& l = lines();
    const int decimals = dm_.GlobalParams().GetSys711901();
    for (int r = 0; r < l.rowCount(); ++r) {
        // By-operation lines carry no sales-order line: with 201040 only lots made for none.
        const int soLine = l.value(r, QStringLiteral("SoLineID")).toInt();
        std::vector<StockLotCandidate> rows = StockLotCandidates(dm_, l.value(r, QStringLiteral("ITEM_ID")).toInt(), soLine);
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const StockLotCandidate& c) { return !(c.Available() > 0); }),
                   rows.end());
        if (rows.empty()) {
            // A line no lot can serve stays in the document with quantity 0. Post books no
            // allotment for such a line.
            SetCell(l, r, "Trans_QUANTITY", 0.0);
            continue;
        }
        const auto first = std::min_element(rows.begin(), rows.end(), [](const StockLotCandidate& a, const StockLotCandidate& b) {
            return std::tie(a.locCode, a.itemClass) < std::tie(b.locCode, b.itemClass);
        });
        const StockLotCandidate& c = *first;
        const double available = c.Available();
        SetCell(l, r, "Trans_Location_QUANTITY", c.onHand);
        SetCell(l, r, "Qty_LotCanUse", available);
        SetCell(l, r, "WAREHOUSE_CODE", c.whCode);
        SetCell(l, r, "WAREHOUSE_AREA_CODE", c.areaCode);
        SetCell(l, r, "WAREHOUSE_AREA_LOCATION_CODE", c.locCode);
        SetCell(l, r, "locLotCode", c.lotId > 0 ? QVariant(c.lotCode) : QVariant());
        SetCell(l, r, "intransLineID", c.lotId);
        SetCell(l, r, "InvItemLotChangeRate", c.changeRate);
        SetCell(l, r, "InvItemLotUnitPrice", c.lotUnitPrice);
        SetCell(l, r, "Ven_Item_Pay_Unit", c.venPayUnit);
        SetCell(l, r, "ItemClass", c.itemClass.isEmpty() ? QStringLiteral("1") : c.itemClass);
        // A lot that cannot cover the need cuts the line to what it has: a need of 12 with 7.5
        // available becomes 7.5 at two decimals. The floor of 0 on the decimals keeps a negative
        // setting from rounding to tens.
        if (CellNum(l, r, "QTY_NEEDED") > available)
            SetCell(l, r, "Trans_QUANTITY", RoundTo(available, std::max(decimals, 0)));
    }
    // The lines are written before the change log is merged. The other way round, the new
    // locations would count as unchanged and would not be stored.
    ApplyDocLines(dm_, l);
    l.mergeChangeLog();
}

db::DataSet WipIssue::LotChoices(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return {};
    return purchasing::ScIssue::ItemLotChoices(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt());
}

// Picks one of three messages. The stock in the locations is tested first, since without any the
// question about lots does not arise and MSG40 is enough.
void WipIssue::ExplainNoLots(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return;
    const QVariant item = lines().value(row, QStringLiteral("ITEM_ID"));
    db::Connection& c = dm_.Data_01();
    const double stock =
        c.scalar(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? AND current_Number > 0"),
                 {item})
            .toDouble();
    if (stock <= 0) {
        Show(Section, "MSG40");
        return;
    }
    const QString type =
        c.scalar(QStringLiteral("SELECT ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {item}).toString().trimmed().toUpper();
    // Issued by sales order, a made item offers only the lots of an order line: MSG41 when the
    // stock has open lots of other lines or of none; no open lot at all is MSG42.
    const bool openLots =
        dm_.IsSys201040On() && (type == QLatin1String("WIP") || type == QLatin1String("SC"))
        && c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION l JOIN inv_material_transactions_Detail d "
                                   "ON d.WAREHOUSE_AREA_LOCATION_CODE = l.CODE AND d.ITEM_ID = l.ITEM_ID AND d.Qty_LotCanUse > 0 AND ")
                        + InPostedStockIn(QStringLiteral("d.doc_ID"))
                        + QStringLiteral(" WHERE l.ITEM_ID = ? AND l.current_Number > 0"),
                    {item})
                   .toInt()
               > 0;
    Show(Section, openLots ? "MSG41" : "MSG42");
}

QString WipIssue::LotLookupSelect(TdmUpdata& dm)
{
    return QStringLiteral("SELECT x.LOCATION_CODE || ':' || CAST(x.inLineID AS VARCHAR(12)) AS ID, x.LOCATION_CODE AS CODE, "
                          "COALESCE(x.locLotCode, '') AS NAME, x.current_Number, x.Qty_LotCanUse, x.CanUse FROM (")
           + purchasing::ScIssue::ItemLotChoicesSelect(dm) + QStringLiteral(") x");
}

QString WipIssue::LotChoiceKey(const db::DataSet& choices, int choiceRow)
{
    return CellText(choices, choiceRow, "LOCATION_CODE") + QLatin1Char(':')
           + QString::number(choices.value(choiceRow, QStringLiteral("inLineID")).toInt());
}

// A lot can be chosen only when the document has a department, because Post books material issued
// beyond the need to that department.
bool WipIssue::OffersLocations()
{
    if (header().rowCount() == 0 || header().value(0, QStringLiteral("Vendor_id")).toInt() == 0) {
        Show(Section, "MSG28");
        return false;
    }
    return true;
}

WipIssue::Result WipIssue::ChooseLot(int row, const db::DataSet& choices, int choiceRow)
{
    if (row < 0 || row >= lines().rowCount() || choiceRow < 0 || choiceRow >= choices.rowCount())
        return Result::Refused;
    if (!OffersLocations())
        return Result::Refused;
    return purchasing::ScIssue::ApplyLotChoice(dm_, lines(), docId_, row, choices, choiceRow) ? Result::Done : Result::Refused;
}

// Without 712060 a quantity above the need is cut back: 25 typed for a need of 20 stores 20, says
// so and returns false. With it, 25 stands and the posting gives the department the surplus. The
// change is made in memory and reaches the database with the document.
bool WipIssue::SetQuantity(int row, double quantity)
{
    db::DataSet& l = lines();
    if (row < 0 || row >= l.rowCount())
        return false;
    const double needed = CellNum(l, row, "QTY_NEEDED");
    if (!dm_.GlobalParams().GetSys712060() && quantity > needed) {
        SetCell(l, row, "Trans_QUANTITY", needed);
        Say(QStringLiteral("出库数量不能大于需求数量，已修改为待领数量,  若确实需要多出库，请修改系统设置的712060 "));
        return false;
    }
    SetCell(l, row, "Trans_QUANTITY", quantity);
    return true;
}

// Takes effect at once, unlike the other edits: the document, the order and its component lines
// get the department in one transaction. Later documents of the order start from it through
// NewHeader, and CloseOrder selects the lines to close by it. Writing the header also stores other
// header changes still waiting, such as a ticket.
bool WipIssue::SetDepartment(int deptId)
{
    if (!HasDocument())
        return false;
    db::Connection& conn = dm_.Data_01();
    db::DataSet dept;
    dept.load(conn, QStringLiteral("SELECT ID, CODE, NAME FROM dept WHERE ID = ?"), {deptId});
    if (dept.rowCount() == 0)
        return false;
    db::DataSet& h = header();
    SetCell(h, 0, "VENDOR_CODE", dept.value(0, QStringLiteral("CODE")));
    SetCell(h, 0, "vendor_name", dept.value(0, QStringLiteral("NAME")));
    SetCell(h, 0, "Vendor_id", deptId);
    const int orderId = h.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
    db::Transaction tx(conn);
    h.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
    if (orderId > 0)
        conn.exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptid = ?, InvOutDeptCode = ?, InvOUtDeptName = ? WHERE id = ?"),
                  {deptId, dept.value(0, QStringLiteral("CODE")), dept.value(0, QStringLiteral("NAME")), orderId});
    // A repair order's line, which carries -3 until a department is chosen, gets the department
    // here too. The condition on component rows keeps subcontract lists out.
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET dept_id = ? WHERE WIP_ID = ? AND ") + WipComponentRows(),
              {deptId, orderId});
    tx.commit();
    // Merged only after the commit, so that a failed write leaves the header's changes marked as
    // still to be stored.
    h.mergeChangeLog();
    return true;
}

// Offers the tickets of the operations that belong to the order's lines. A document built for one
// operation narrows them to it; one for the whole order offers them all.
db::DataSet WipIssue::TicketChoices()
{
    db::DataSet rows;
    if (!HasDocument()) {
        Show(Section, "MSG33");
        return rows;
    }
    const QString operation = CellText(header(), 0, "WipOutTechCODE");
    QVariantList values{header().value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt()};
    QString sql = QStringLiteral("SELECT DISTINCT m.ID AS id, m.doc_Code FROM WIP_LINES l JOIN WIP_TECH_OPOR t ON t.WIP_LINE_ID = l.ID "
                                 "AND t.TechCODE = l.TechCODE JOIN WIP_TECH_OPOR_MAIN m ON m.ID = t.MAIN_ID WHERE l.MAIN_ID = ?");
    if (!operation.isEmpty()) {
        sql += QStringLiteral(" AND l.TechCODE = ?");
        values << operation;
    }
    rows.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY 2"), values);
    return rows;
}

bool WipIssue::SetTicket(int ticketId, const QString& ticketCode)
{
    if (!HasDocument())
        return false;
    SetCell(header(), 0, "WipOutDocID", ticketId);
    SetCell(header(), 0, "WipOutDocCode", ticketCode);
    return true;
}

void WipIssue::SelectAll(bool selected)
{
    for (int r = 0; r < lines().rowCount(); ++r)
        SetCell(lines(), r, "opState", selected ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Cancelling is a posting with no line selected. It relies on validation answering -3 for that,
// which is the path on which PostIssueDoc drops the document and returns Dropped.
WipIssue::Result WipIssue::Cancel()
{
    if (!HasDocument())
        return Result::Refused;
    SelectAll(false);
    return PostIssueDoc();
}

// Checks the stored state, validates copies, asks the operator and then posts. Failed means that
// the posting was rolled back and the document is still shown. Refused mostly means the same
// without an attempt, except when another client has already posted or dropped the document: then
// it is forgotten here too. The questions come before Post so that no row is locked while a dialog
// is open.
WipIssue::Result WipIssue::PostIssueDoc()
{
    if (!HasDocument())
        return Result::Refused;
    db::Connection& conn = dm_.Data_01();
    // The stored state and the order, read together.
    const int shownOrder = header().rowCount() > 0 ? header().value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt() : orderId_;
    db::DataSet order;
    order.load(conn, QString::fromLatin1(WipIssueStateAndOrder), {shownOrder, docId_});
    if (order.rowCount() == 0 || CellText(order, 0, "doc_state") != QLatin1String("NEW")) {
        // Posted or dropped by another client: nothing of this session waits any more.
        ownDocs_.remove(docId_);
        pending_ = false;
        Forget();
        Show("frmInv_In_Po", "MSG11");
        return Result::Refused;
    }
    // Validation works on copies: a refusal leaves the document shown as it was.
    db::DataSet header = this->header(), lines = this->lines();
    // Validation sets this to tell whether the document covers its needs. Post moves the order to
    // '6' only when it is true and no line is left open.
    bool complete = false;
    const int valid = dm_.ValidateIssueLots(header, 0, lines, QStringLiteral("WIP"), complete);
    if (valid == -1)
        return Result::Refused;
    const int orderId = header.rowCount() > 0 ? header.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt() : orderId_;
    // The answer -3 means there is nothing to post: the stored document is removed, and pending_
    // is reset so the window can close. Where the header names no order, the one this session
    // built for is used.
    if (valid == -3) {
        DropUnsubmitted(dm_, docId_, QStringLiteral("WIP"), orderId > 0 ? orderId : orderId_);
        ownDocs_.remove(docId_);
        pending_ = false;
        Forget();
        return Result::Dropped;
    }
    // Validation works on the header and may leave another order in it, so the order is read again
    // when it differs from the one read at the start.
    if (orderId != shownOrder)
        order.load(conn, QString::fromLatin1(WipIssueStateAndOrder), {orderId, docId_});
    // The document is joined to its order from the left, so a deleted order still returns a row,
    // but with a null id.
    if (order.rowCount() == 0 || order.value(0, QStringLiteral("id")).isNull()) {
        Show(Section, "MSG05");
        return Result::Refused;
    }
    if (!dm_.Op().confirm(QStringLiteral("出库数量确认正确？，提交后将不能修改！数量正确吗？"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    // The voucher's price question comes before the transaction: nothing waits on the operator
    // while rows are locked.
    // The items are read by their IDs, as the posting reads them.
    if (dm_.GlobalParams().GetSys801005()
        && !StockVoucher::ConfirmZeroPrices(dm_, lines, ReadLineItems(dm_.Data_01(), lines).costs, QString::fromLatin1(Section),
                                            QStringLiteral("MSG38")))
        return Result::Refused;
    QString failure;
    bool posted = false;
    // Up to three runs are made. A false return is a business refusal that another run would not
    // change, so it ends the loop at once; only database errors are considered for a repeat.
    for (int attempt = 1; !posted; ++attempt) {
        // Each run starts from the validated lines: a run that failed may have cut some.
        db::DataSet h = header, l = lines;
        failure.clear();
        try {
            posted = Post(h, l, complete, order, failure);
            if (!posted)
                break;
        } catch (const db::DbError& e) {
            // A posting that met another one crosswise (PostgreSQL chose it as the deadlock's
            // victim) is run again whole.
            const bool deadlock = e.nativeCode() == QLatin1String("40P01") || e.nativeCode() == QLatin1String("40001");
            // 40P01 is PostgreSQL's code for a detected deadlock and 40001 the one for a
            // serialization failure; in both the transaction was undone, so the whole posting can
            // run again. After the third such failure the message is shown like that of other
            // database errors.
            if (deadlock && attempt < WipIssuePostingAttempts)
                continue;
            failure = e.message();
            break;
        }
    }
    // An empty failure text means that the operator has already been told the reason, as the
    // voucher does, so no second message follows.
    if (!posted) {
        if (!failure.isEmpty())
            dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Result::Failed;
    }
    pending_ = false;
    ownDocs_.remove(docId_);
    Forget();
    // The other work lists count orders in '5' and '6' alike: a posting leaves their counts.
    if (dm_.GlobalParams().GetSys55())
        dm_.RecountWorkNum(QStringLiteral("MESWKFNSHIN"));
    return Result::Done;
}

// Runs the whole posting in one transaction: claim the document, take the stock, book workshop
// holdings and surpluses, record the allotments, write the voucher and then update the order. A
// false return leaves before the commit, so everything done until then is rolled back. The data
// sets handed in may be changed on the way, which is why the caller passes fresh copies for each
// run.
bool WipIssue::Post(db::DataSet& header, db::DataSet& lines, bool complete, const db::DataSet& order, QString& failure)
{
    db::Connection& conn = dm_.Data_01();
    const int orderId = order.value(0, QStringLiteral("id")).toInt();
    // The log's text is read before any row is locked.
    const auto log = LogOperationLater(dm_, 10502, Msg(Section, "MSG06") + CellText(order, 0, "WIP_CODE"));
    db::Transaction tx(conn);
    // Claimed first: of two clients posting it, the second finds it posted.
    if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                  {docId_})
        != 1) {
        failure = Msg("frmInv_In_Po", "MSG11");
        return false;
    }
    // The lines' columns, found once rather than by name for every line.
    const IssueLineColumns c(lines);
    const int rowCount = lines.rowCount();
    // Both vectors are indexed by line and filled once, since the loops below ask for a line's
    // item and kind again and again.
    std::vector<int> itemOf(static_cast<size_t>(rowCount));
    std::vector<bool> workshop(static_cast<size_t>(rowCount));
    bool anyWorkshop = false;
    for (int r = 0; r < rowCount; ++r) {
        itemOf[size_t(r)] = lines.value(r, c.item).toInt();
        workshop[size_t(r)] = lines.value(r, c.source).toString().trimmed() == QLatin1String("WKSP");
        anyWorkshop = anyWorkshop || workshop[size_t(r)];
    }
    // Stock lines leave their lots and locations; workshop lines ('WKSP') take from the
    // department's holdings instead and go round the stock.
    const LineItems items = ReadLineItems(conn, lines);
    // Checked before the stock is touched, so an item missing from the master ends the posting
    // with the line's code in the message. Workshop lines do not pass through the stock and are
    // not checked here.
    for (int r = 0; r < rowCount; ++r)
        if (!workshop[size_t(r)] && !items.ids.contains(itemOf[size_t(r)])) {
            failure = lines.value(r, c.code).toString().trimmed() + QLatin1Char(' ') + Msg("frmPO_PR", "MSG05");
            return false;
        }
    if (!anyWorkshop) {
        if (!PostStockOut(dm_, lines, failure))
            return false;
    } else {
        // The stock posting gets a copy in which the workshop lines count 0, so it takes nothing
        // for them. Afterwards the quantities and lot costs it settled on are copied back for the
        // stock lines; the workshop lines keep their own quantities, which the loop further down
        // books against the department.
        db::DataSet stock = lines;
        for (int r = 0; r < rowCount; ++r)
            if (workshop[size_t(r)])
                stock.setValue(r, c.qty, 0.0);
        if (!PostStockOut(dm_, stock, failure))
            return false;
        for (int r = 0; r < rowCount; ++r) {
            if (workshop[size_t(r)])
                continue;
            lines.setValue(r, c.qty, stock.value(r, c.qty));
            for (const char* column : StockLotCostColumns)
                SetCell(lines, r, column, stock.value(r, QString::fromLatin1(column)));
        }
    }
    // A stock line without a lot gets a price of 0. Lines already at 0 are passed over so they are
    // not marked as changed.
    for (int r = 0; r < rowCount; ++r)
        if (!workshop[size_t(r)] && lines.value(r, c.lot).toInt() <= 0 && !IsZero(lines.value(r, c.price)))
            lines.setValue(r, c.price, 0.0);
    // The order's bookkeeping: allocations and allotments summed by item, each written in one
    // statement (the items locked in ID order, so that postings sharing items never wait for
    // each other crosswise); a workshop line's holding and a surplus line's department stock
    // row by row, in item order.
    // What the order and the orders its workshop lines draw on still hold, read under their
    // rows (the mover locks them all in ID order, so that two issues drawing on each other's
    // orders never wait crosswise): the issue lowers each item by what the rows gave up of it,
    // never by what it gives beyond the need, and all items move once at the end, locked in ID
    // order.
    QList<int> touched{orderId};
    // On a workshop line SoLineID holds the ID of the order the material was first issued to, not
    // a sales-order line. That order gives material up, so it has to be part of the move from the
    // beginning.
    for (int r = 0; r < rowCount; ++r)
        if (workshop[size_t(r)])
            touched << lines.value(r, QStringLiteral("SoLineID")).toInt();
    AllocationMove move = AllocationMove::WorkOrders(dm_, touched);
    std::vector<int> sequence(static_cast<size_t>(rowCount));
    std::iota(sequence.begin(), sequence.end(), 0);
    std::stable_sort(sequence.begin(), sequence.end(), [&](int a, int b) { return itemOf[size_t(a)] < itemOf[size_t(b)]; });
    const int deptId = header.value(0, QStringLiteral("Vendor_id")).toInt();
    WipAllotments allotted;
    for (int r : sequence) {
        const int itemId = itemOf[size_t(r)];
        const double q = lines.value(r, c.qty).toDouble();
        if (!(q > 0))
            continue;
        allotted.Add(orderId, itemId, q);
        // The quantity test is part of the update itself, so two postings cannot use up the same
        // holding: with 10 held and 7 used, 3 goes through, while 4 changes no row and fails the
        // posting. The small allowance absorbs binary rounding in the stored sums.
        if (workshop[size_t(r)]) {
            // Never more than the department still holds, whoever used it meanwhile.
            if (conn.exec(QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = COALESCE(qry_used, 0) + ? WHERE id = ? "
                                         "AND COALESCE(item_quantity, 0) - COALESCE(qry_used, 0) >= ? - 0.000001"),
                          {q, lines.value(r, QStringLiteral("WORKSHOP_ITEM_ID")).toInt(), q})
                != 1) {
                failure = lines.value(r, c.code).toString().trimmed() + QStringLiteral(" 部门物料不足");
                return false;
            }
            // The material changes orders without new stock leaving: when order 50 takes 4 that
            // were issued to order 31, the line above adds 4 to order 50 and this one takes 4 off
            // order 31.
            allotted.Add(lines.value(r, QStringLiteral("SoLineID")).toInt(), itemId, -q);
            continue;
        }
        // Both the issued quantity and the need are handed over, for instance 10 and 3, together
        // with where the location's stock came from. The 1e-9 keeps binary rounding from creating
        // a surplus, and an answer other than 0 ends the posting.
        const double need = lines.value(r, c.need).toDouble();
        if (q > need + 1e-9) {
            // The surplus stays with the department that received it.
            const QString location = CellText(lines, r, "WAREHOUSE_AREA_LOCATION_CODE");
            db::DataSet loc;
            loc.load(conn, QStringLiteral("SELECT SOURCE_TYPE, Source_doc_lineID FROM inv_warehouse_LOCATION WHERE CODE = ?"),
                     {location});
            if (dm_.AddDeptItemContent(deptId, orderId, itemId,
                                       loc.rowCount() > 0 ? loc.value(0, QStringLiteral("Source_doc_lineID")).toInt() : 0, q, need,
                                       location, loc.rowCount() > 0 ? CellText(loc, 0, "SOURCE_TYPE") : QString())
                != 0) {
                failure = lines.value(r, c.code).toString().trimmed() + QStringLiteral(" WIP_DEPT_ITEMS_content");
                return false;
            }
        }
    }
    // Write reports the order and item for which no component line took the issue. The line is
    // looked up again only to name its code, and the whole posting is then undone.
    if (std::pair<int, int> missing; !allotted.Write(conn, &missing)) {
        for (int r : sequence)
            if (lines.value(r, c.item).toInt() == missing.second) {
                failure = lines.value(r, c.code).toString().trimmed() + QStringLiteral(" 不在此任务令的物料中，不能出库");
                break;
            }
        return false;
    }
    // The voucher belongs to the same transaction, so goods and accounts are booked together or
    // not at all. It uses the costs read at the beginning of the posting.
    if (dm_.GlobalParams().GetSys801005() && !WriteIssueVoucher(header, lines, order, items.costs))
        return false; // the voucher said why
    // The lines are stored only now, after the stock posting may have cut quantities and set
    // costs. The claim has already stored state '3'; setting it in the header as well keeps the
    // two in agreement when the header's other changes are written.
    ApplyDocLines(dm_, lines);
    SetCell(header, 0, "CUR_STATE", QStringLiteral("3"));
    header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
    // Fully issued when the document covered its needs and no line is left open.
    // What a fully issued order still held (a rest below the threshold, a need lowered by a
    // negative addition) goes back with it.
    if (complete)
        conn.exec(QString(QStringLiteral("UPDATE WIP_Main SET DATE_ACTUAL_START = %1, CUR_State = '6' WHERE id = ? AND CUR_State = '5' "
                                         "AND NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL w WHERE w.WIP_ID = WIP_Main.id AND ")
                          + WipComponentRows("w") + QStringLiteral(" AND %2 > ?)"))
                      .arg(conn.dialect().now(), QString::fromLatin1(WipIssueRest)),
                  {orderId, OpenThreshold()});
    // One statement for every item the posting moved, in ID order; an item gone since it was
    // read is named and the posting rolls back.
    if (failure = move.Settle(); !failure.isEmpty())
        return false;
    // Qty_CanDo is the number of sets that can be made from what was issued and not yet used,
    // taken from the scarcest component. With a plan of 100, a need of 200, 120 allotted and 20
    // used, a component allows 100 / 200 * 100 = 50 sets. This has to follow the allotments, which
    // it reads, and it skips lines without a need to avoid dividing by zero.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET Qty_CanDo = COALESCE((SELECT MIN(WIP_Main.PLAN_POR / w.NEED_QTY * "
                             "(COALESCE(w.QTY_ALLOTED, 0) - COALESCE(w.QTY_used, 0))) FROM WIP_SubItems_ALL w WHERE "
                             "w.WIP_ID = WIP_Main.id AND ")
                  + WipComponentRows("w") + QStringLiteral(" AND w.NEED_QTY > 0), 0) WHERE id = ?"),
              {orderId});
    // The order's lock, the log and the work list go with the posting: one commit.
    dm_.UnlockSourceDoc(QStringLiteral("WIP"), orderId);
    if (dm_.GlobalParams().GetSys302045())
        StampRoutingPrices(header.value(0, QStringLiteral("SC_INV_ITEM_ID")).toInt(), orderId);
    log(conn);
    dm_.IncMenuWorkNum(QStringLiteral("InvInWIP"));
    tx.commit();
    return true;
}

// Writes one credit row for each line on the stock account of its item's type, and one debit row
// for the product on the transit account. The costs come from the caller, so that all lines use
// those read in this posting. A row that is not accepted ends in Abort, and its false makes Post
// roll back.
bool WipIssue::WriteIssueVoucher(const db::DataSet& header, const db::DataSet& lines, const db::DataSet& order,
                                 const StockVoucher::ItemCosts& costs)
{
    const bool approved = dm_.GlobalParams().GetSys801010();
    StockVoucher w(dm_, QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG31"));
    if (!w.Begin(QStringLiteral("WIP领料结转"), QStringLiteral("11"), header, 0, approved))
        return w.Abort();
    const int soLine = order.value(0, QStringLiteral("SOURCE_LINE_id")).toInt();
    double sum = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = CellText(lines, r, "ITEM_CODE");
        const StockVoucher::ItemCost cost = StockVoucher::CostIn(costs, dm_, code);
        const double qty = CellNum(lines, r, "Trans_QUANTITY");
        StockVoucher::Row row;
        row.account = StockVoucher::StockAccount(cost.sourceType);
        row.credit = StockVoucher::Cents(qty * cost.price);
        row.description = QStringLiteral("WIP出库领取") + cost.sourceType + QStringLiteral("物料");
        row.itemCode = code;
        row.itemQty = qty;
        row.soLineId = soLine;
        if (!w.Add(row))
            return w.Abort();
        // The debit adds up the credits after rounding, not the raw values, so the two sides
        // agree: three lines worth 0.334 give credits of 0.33 and a debit of 0.99, where the
        // unrounded total would have given 1.00.
        sum += row.credit;
    }
    StockVoucher::Row debit;
    debit.account = WipIssueTransitAccount;
    debit.debit = StockVoucher::Cents(sum);
    debit.description = QStringLiteral("WIP出库，在途物料");
    debit.itemCode = CellText(order, 0, "INV_ITEN_CODE");
    debit.itemQty = CellNum(order, 0, "PLAN_POR");
    debit.soLineId = soLine;
    debit.deptType = QStringLiteral("3");
    debit.deptCode = CellText(header, 0, "VENDOR_CODE");
    debit.deptName = CellText(header, 0, "vendor_name");
    // The writer raises the voucher work list itself.
    if (!w.Add(debit) || !w.Apply())
        return w.Abort();
    return true;
}

// Asks before an order is ended although its open components belong to other operators. With
// neither operator setting on there is nothing to ask. A yes is logged with the operators' names,
// and a no ends the action. With firstOnly, one confirmed component is enough; components this
// operator may handle do not count as that one.
bool WipIssue::ConfirmOperators(int orderId, const QString& logText, bool firstOnly)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (!gp.GetSys711095() && !gp.GetSys711085())
        return true;
    db::DataSet open;
    open.load(dm_.Data_01(),
              QStringLiteral("SELECT i.CODE, m.WIP_CODE FROM WIP_SubItems_ALL w JOIN WIP_Main m ON m.id = w.WIP_ID "
                             "LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID WHERE w.WIP_ID = ? AND ")
                  + WipComponentRows("w") + QStringLiteral(" AND COALESCE(w.NEED_QTY, 0) > COALESCE(w.QTY_ALLOTED, 0) ORDER BY w.id"),
              {orderId});
    for (int r = 0; r < open.rowCount(); ++r) {
        QString names;
        if (dm_.CheckItemOperator(CellText(open, r, "CODE"), names))
            continue;
        if (!dm_.Op().confirm(QStringLiteral("相关物料设置了特定的出入库操作人员:") + names + QStringLiteral(",确定要继续操作？"),
                              TdmUpdata::ProgramTitle()))
            return false;
        dm_.LogOperation(10502, logText + CellText(open, r, "WIP_CODE") + QStringLiteral(",所属：") + names);
        if (firstOnly)
            break;
    }
    return true;
}

// Ends the drawing of material by hand while the order itself goes on in state '6'. An ID of 0
// finds no order and gives MSG17. The state is read here for the message only; the update further
// down tests it again, because another client may act while the questions are open.
WipIssue::Result WipIssue::FinishIssue(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet order;
    order.load(conn, QStringLiteral("SELECT id, WIP_CODE, INV_ITEN_CODE FROM WIP_Main WHERE id = ? AND CUR_State = '5'"), {orderId});
    if (order.rowCount() == 0) {
        Show(Section, "MSG17");
        return Result::Refused;
    }
    if (AnyWaitingDocument()) {
        Show(Section, "MSG18");
        return Result::Refused;
    }
    if (!dm_.Op().confirm(Msg(Section, "MSG19"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    if (!ConfirmOperators(orderId, QStringLiteral("将包括其它操作员控制物料的任务令结束出库"), false))
        return Result::Refused;
    {
        db::Transaction tx(conn);
        // Claimed first, so that an order ended twice releases its allocations once.
        AllocationMove move = AllocationMove::WorkOrders(dm_, {orderId});
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '6' WHERE id = ? AND CUR_State = '5'"), {orderId}) != 1)
            return Result::Refused;
        // The move was set up before the order changed state, and Settle gives back what the order
        // no longer holds. On a refusal the transaction is rolled back before the message appears,
        // so that no lock is kept while the operator reads it.
        if (const QString refusal = move.Settle(); !refusal.isEmpty()) {
            tx.rollback();
            Say(refusal);
            return Result::Failed;
        }
        tx.commit();
    }
    dm_.IncMenuWorkNum(QStringLiteral("InvInWIP"));
    dm_.LogOperation(10502, QStringLiteral("在任务令出库时手工停止了:") + CellText(order, 0, "WIP_CODE") + QLatin1Char(' ')
                                + CellText(order, 0, "INV_ITEN_CODE") + QStringLiteral("的领料"));
    dm_.PurgeOrphanWipRows();
    return Result::Done;
}

// Ends the order for production as well, not just its issue. Besides releasing the allocations, it
// lowers the expected supply to what was received, so an order with 60 received keeps 60, and
// marks the component lines closed. All of it is one transaction that depends on the order still
// being in '5'.
WipIssue::Result WipIssue::CloseOrder(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet order;
    order.load(conn, QStringLiteral("SELECT id, WIP_CODE, INV_ITEN_CODE FROM WIP_Main WHERE id = ? AND CUR_State = '5'"), {orderId});
    if (order.rowCount() == 0) {
        Show(Section, "MSG31");
        return Result::Refused;
    }
    if (!ConfirmOperators(orderId, QStringLiteral("将包括其它操作员控制物料的任务令关闭"), true))
        return Result::Refused;
    if (AnyWaitingDocument()) {
        Show(Section, "MSG18");
        return Result::Refused;
    }
    if (!dm_.Op().confirm(Msg(Section, "MSG37"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    // Read before the transaction begins; the component lines of this department are the ones
    // marked closed below.
    const int issueDept = dm_.GetWipIssueDept(orderId);
    {
        db::Transaction tx(conn);
        AllocationMove move = AllocationMove::WorkOrders(dm_, {orderId});
        if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id = ? AND CUR_State = '5'"), {orderId}) != 1)
            return Result::Refused;
        if (const QString refusal = move.Settle(); !refusal.isEmpty()) {
            tx.rollback();
            Say(refusal);
            return Result::Failed;
        }
        // What is still expected is what was received.
        conn.exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QUANTITY = (SELECT COALESCE(m.QTY_RECEIVED, 0) FROM WIP_Main m "
                                 "WHERE m.id = ?) WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_HEADER_ID = ?"),
                  {orderId, orderId});
        // The issuing department's lines, and a repair order's line while no department was chosen (-3).
        conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE WIP_ID = ? AND (dept_id = ? OR dept_id = -3) AND ")
                      + WipComponentRows(),
                  {orderId, issueDept});
        conn.exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID IN (SELECT l.ID FROM WIP_LINES l WHERE l.MAIN_ID = ?)"),
                  {orderId});
        tx.commit();
    }
    dm_.LogOperation(10502, QStringLiteral("在任务令出库时直接关闭了:") + CellText(order, 0, "WIP_CODE") + QLatin1Char(' ')
                                + CellText(order, 0, "INV_ITEN_CODE"));
    dm_.PurgeOrphanWipRows();
    return Result::Done;
}

// Moves orders that are still in '5' but have nothing above the threshold left to issue, and
// returns how many moved. It does nothing without the edit right or while a document waits, since
// a waiting document may still change what is open.
int WipIssue::SweepFullyIssued(const QString& searchColumn, const QString& text)
{
    if (!canEdit_ || AnyWaitingDocument())
        return 0;
    // The threshold is bound first because its placeholder stands before those of the search
    // condition. An empty search sweeps all offered orders here, whereas SearchCondition would
    // turn it into a condition that matches none.
    QVariantList values{OpenThreshold()};
    const QString condition = text.trimmed().isEmpty() ? QString() : SearchCondition(searchColumn, text, values);
    db::Connection& conn = dm_.Data_01();
    const QString fullyIssued = QString(QStringLiteral("EXISTS (SELECT 1 FROM WIP_SubItems_ALL w WHERE w.WIP_ID = b.id AND ")
                                 + WipComponentRows("w")
                                 + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL w WHERE w.WIP_ID = b.id AND ")
                                 + WipComponentRows("w") + QStringLiteral(" AND %1 > ?)"))
                                    .arg(QString::fromLatin1(WipIssueRest));
    // The IDs are collected and the query ends with this block, before the updates start their own
    // transactions.
    QList<int> swept;
    {
        db::Query q = conn.query(QStringLiteral("SELECT b.id FROM WIP_Main b WHERE %1 AND b.CUR_State = '5' AND %2%3 ORDER BY b.id")
                                     .arg(QString::fromLatin1(WipIssueOffered), fullyIssued, condition),
                                 values);
        while (q.next())
            swept << q.integer(QStringLiteral("id"));
    }
    // Each order moves with the release of what it still held (a rest below the threshold), as
    // a posting that completes it does; one that changed meanwhile is passed by.
    int n = 0;
    // Each order has its own transaction, so one that fails does not undo the others. The update
    // repeats the full condition, which passes by an order that got a new open line after the list
    // was read.
    for (int id : swept) {
        try {
            db::Transaction tx(conn);
            AllocationMove move = AllocationMove::WorkOrders(dm_, {id});
            if (conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '6' WHERE id = ? AND CUR_State = '5' AND id IN "
                                         "(SELECT b.id FROM WIP_Main b WHERE b.id = ? AND %1)")
                              .arg(fullyIssued),
                          {id, id, OpenThreshold()})
                    != 1
                || !move.Settle().isEmpty())
                continue; // rolled back
            tx.commit();
            ++n;
        } catch (const db::DbError&) {
            continue; // the order stays '5'; the next sweep tries it again
        }
    }
    return n;
}

// Stores on the order the sums of the routing prices of the product's current BOM, so later
// changes to the routing do not alter them. A product without routing rows gets null in both, as
// SUM over no rows returns null.
void WipIssue::StampRoutingPrices(int productItemId, int orderId)
{
    dm_.Data_01().exec(QStringLiteral("UPDATE WIP_Main SET ManPrice = (SELECT SUM(t.UNIT_PRICE) FROM BOM_PDT_items_Technics t "
                                      "WHERE t.BOM_PDT_ID = (SELECT i.BOM_ID FROM inv_items i WHERE i.ID = ?)), MakePrice = "
                                      "(SELECT SUM(t.MAKE_PRICE) FROM BOM_PDT_items_Technics t WHERE t.BOM_PDT_ID = "
                                      "(SELECT i.BOM_ID FROM inv_items i WHERE i.ID = ?)) WHERE id = ?"),
                       {productItemId, productItemId, orderId});
}

// The window's last work: drops abandoned documents, sweeps on odd days and recounts the work
// lists. It refuses only while a document built here is still pending. Dropping comes before the
// sweep because the sweep does nothing while a document waits.
bool WipIssue::Close(const QString& searchColumn, const QString& text, const QList<ListEdit>& listEdits)
{
    if (pending_) {
        Say(QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    const db::Dialect& d = conn.dialect();
    // Only this session's documents and those whose order lock lapsed: another client's
    // document in the making stays.
    QString which = QStringLiteral("SELECT m.ID, m.SOURCE_HEADER_ID FROM inv_material_transactions_main m LEFT JOIN WIP_Main h "
                                   "ON h.id = m.SOURCE_HEADER_ID WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = 'WIP' "
                                   "AND m.CUR_STATE = 'NEW' AND (h.InvDocTime IS NULL OR %1 >= 60")
                        .arg(d.diffMinutes(QStringLiteral("h.InvDocTime"), d.now()));
    QVariantList values;
    // One placeholder is added for each document of this session, in step with its bound value.
    // The bracket opened in the text above is closed only when the statement is loaded, so these
    // conditions stay inside the test for the lapsed lock.
    for (int id : std::as_const(ownDocs_)) {
        which += QStringLiteral(" OR m.ID = ?");
        values << id;
    }
    db::DataSet drop;
    drop.load(conn, which + QStringLiteral(") ORDER BY m.ID"), values);
    for (int r = 0; r < drop.rowCount(); ++r)
        DropUnsubmitted(dm_, drop.value(r, QStringLiteral("ID")).toInt(), QString(), 0);
    ownDocs_.clear();
    // The state row works as a switch. On the 3rd, the first close finds 0, sets it to 1 and
    // sweeps, and later closes that day find 1 and skip it; a close on the 4th sets it back to 0,
    // ready for the 5th. The update tests the old value, so of two clients closing together one
    // sweeps.
    if (dm_.Today().date().day() % 2 == 1) {
        // The first close of an odd day sweeps; the row says it ran.
        if (dm_.GetSysState(SweepStateRow) == 0
            && conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1, dateInfo = %1 WHERE id = ? AND curState = 0").arg(d.now()),
                         {SweepStateRow})
                   == 1
            && SweepFullyIssued(searchColumn, text) >= 0 && !AnyWaitingDocument()) {
            // The sweep also keeps what the operator typed in the list.
            db::Transaction tx(conn);
            // The values typed in the list are stored in one transaction of their own, after the
            // sweep has committed order by order. For UPDATE_TO_NEXT whatever is not 'Y' is stored
            // as 'N'. Fields other than these two are passed over.
            for (const ListEdit& e : listEdits) {
                if (e.field == QLatin1String("WantOutQty"))
                    conn.exec(QStringLiteral("UPDATE WIP_Main SET WantOutQty = ? WHERE id = ?"), {e.value.toDouble(), e.orderId});
                else if (e.field == QLatin1String("UPDATE_TO_NEXT"))
                    conn.exec(QStringLiteral("UPDATE WIP_Main SET UPDATE_TO_NEXT = ? WHERE id = ?"),
                              {e.value.toString() == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"), e.orderId});
            }
            tx.commit();
        }
    } else {
        dm_.SetSysState(SweepStateRow, 0);
    }
    dm_.RecountWorkNum(QStringLiteral("INVOUTWIP"));
    dm_.RecountWorkNum(QStringLiteral("MESEQPWKSCH"));
    Forget();
    return true;
}

void WipIssue::LoadDocument(int docId)
{
    load(docId);
}

void WipIssue::Forget()
{
    clear();
}

void WipIssue::SaveDocument()
{
    if (HasDocument())
        save();
}

// Decides which documents can be paged through: all waiting ones when showAll_ is set, otherwise
// those of the order in orderId_. They are read from the database at each call, so documents of
// other clients appear and posted ones drop out.
QVariantList WipIssue::documentKeys()
{
    QVariantList keys;
    QString sql = QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE ") + QString::fromLatin1(WipIssueWaiting);
    QVariantList values;
    if (!showAll_) {
        sql += QStringLiteral(" AND SOURCE_HEADER_ID = ?");
        values << orderId_;
    }
    db::Query q = dm_.Data_01().query(sql + QStringLiteral(" ORDER BY ID"), values);
    while (q.next())
        keys << q.value(0);
    return keys;
}

} // namespace tarn::production
