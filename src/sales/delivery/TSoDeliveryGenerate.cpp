// "生成出库单": a NEW sales stock-out for one released order, one line per location and lot
// the goods are picked from.
#include "sales/delivery/TSoDeliveryDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "sales/delivery/SoDeliverySql.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/Rounding.h"
#include "shared/StockLotCandidates.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <cmath>
#include <optional>

namespace tarn::sales {

using namespace delivery;

namespace {

// The numbering rule of the delivery document.
constexpr int SoDeliveryCodeKind = 59;
// Shown when LockSourceDoc refuses the order; at that point no document has been created yet, so
// nothing has to be undone.
const QString SoDeliveryLockText = QStringLiteral("此销售订单已经有其他人在处理，若是生成出库单后异常退出，1小时后才能处理！");
const QString SoDeliveryMrpQuestion = QStringLiteral(
    "已经生成了经营计划，还没有运行完MRP，现在出库系统会产生多余的生产、外协及采购单！建议MRP运行结束后再进行。确定继续出库吗？");
// Asked once for each order line that would be forced out; a "no" drops the whole document,
// including the lines already built for other items.
const QString SoDeliveryForcedQuestion = QStringLiteral(
    "该订单定制的产品没有完工入库，若领用其它订单的产品，则可能不匹配，也会造成其它订单不能交货！继续出库吗？");

// Copies of order-line columns onto each stock-out line (line column, order-line column).
constexpr const char* SoDeliveryLineCopies[][2] = {
    {"Price_of_Unit", "UNIT_PRICE"},         {"Price_Of_Unit_INV", "UNIT_PRICE"},
    {"Price_Of_Unit_INV_Notax", "UNIT_PRICE_NoTax"}, {"Currency", "Currency"},
    {"CurrencyPrice_NoTax", "CurrencyPrice_NoTax"},  {"OutTaxRate", "OutTaxRate"},
    {"CstLotNo", "CstAddedInfo"},             {"SHIP_METHOD_ACT", "SHIP_METHOD_SO"},
    {"SHIP_CODE_ACT", "SHIP_CODE_SO"},        {"SHIP_MONEY_ACT", "SHIP_MONEY_SO"},
    {"ItemClass", "ItemClass"},               {"SOURCE_LINE_QTY", "ORDER_QUANTITY"},
};

} // namespace

// An empty text lets generation go ahead. The block needs both setting 712085 and the pending MRP
// state; with the setting off, Generate still puts the same state to the operator as a question.
QString TSoDeliveryDocs::GenerationBlockText()
{
    if (dm_.GlobalParams().GetSys712085() && dm_.GetSysState(MrpPendingState) == 1)
        return QStringLiteral("已经生成经营计划，没有发现MRP结束，为避免产生虚拟物料需求，暂时不能进行销售出库！");
    return {};
}

// What is still to deliver on one order line. Ordered 100, cancelled 10, shipped 30 and back 5
// give 65 with setting 201055 on and 60 with it off. A told quantity of 40 then wins as the
// smaller figure, while a told quantity of 80 is ignored.
double TSoDeliveryDocs::NeedOf(double ordered, double cancelled, double shipped, double back, double told) const
{
    double open = ordered - cancelled - shipped;
    if (dm_.GlobalParams().GetSys201055())
        open += back;
    // A told quantity is returned as entered, without the rounding below; zero means nothing was
    // told and the open quantity counts.
    if (told > 0 && told < open)
        return told;
    const int decimals = dm_.GlobalParams().GetSys711901();
    // Without decimals the need goes up to whole units, so 12.3 becomes 13. The 0.001 taken off
    // first keeps floating-point residue from adding a unit: 12.0005 stays 12.
    return decimals > 0 ? RoundTo(open, decimals) : std::ceil(open - 0.001);
}

// Returns no row unless the order has type 1 and is in state '5', which Generate reports as taken
// by someone else. A search text typed by the operator narrows the result further, so an order
// that no longer matches it also comes back empty.
db::DataSet TSoDeliveryDocs::ReleasedOrder(const QVariant& orderId)
{
    ui::BoundConditions where;
    where.add(QStringLiteral("ORDER_TYPE = 1 AND CURRENT_STATE = '5'"));
    where.equals(QStringLiteral("ID"), orderId);
    if (!orderText_.trimmed().isEmpty())
        where.contains({orderColumn_.column}, orderText_.trimmed());
    db::DataSet order;
    order.load(conn(), QStringLiteral("SELECT * FROM OM_So_Headers") + where.where(), where.values());
    return order;
}

// Generate asks this before locking the order, and OrderAfterDelivery asks it again after posting
// to decide whether the order is finished. Setting 201055 is passed into the quantity expression,
// the same setting by which NeedOf adds returned goods, so both must change together.
bool TSoDeliveryDocs::HasOpenLine(const QVariant& orderId)
{
    return conn()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ? AND %1 > 0")
                           .arg(OpenQtyExpr(dm_.GlobalParams().GetSys201055())),
                       {orderId})
               .toInt() > 0;
}

// These starting values steer the submit: 'INV' makes CheckOutLines test stock and location, 'Y'
// in opState keeps the line from being dropped as unticked, and 'N' in Has_Change_Other marks it
// as not yet posted.
void TSoDeliveryDocs::initLine(int row)
{
    db::DataSet& l = lines();
    l.setValue(row, QStringLiteral("Material_Source_type"), QStringLiteral("INV"));
    l.setValue(row, QStringLiteral("opState"), QStringLiteral("Y"));
    l.setValue(row, QStringLiteral("Has_Change_Other"), QStringLiteral("N"));
    l.setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
}

// Builds and saves the document, then leaves it open for the operator. The checks up to the order
// lock return without cleanup; from the lock on, an early exit has to discard the changes and
// unlock. A successful run keeps the lock and mayClose_ false, and Submit ends both.
TSoDeliveryDocs::Generated TSoDeliveryDocs::Generate(const QVariant& orderId)
{
    if (orderId.isNull()) {
        ask_.Say(Msg(SoDeliveryOptionSection, "MSG07"));
        return Generated::NoOrder;
    }
    const db::DataSet order = ReleasedOrder(orderId);
    if (order.rowCount() == 0) {
        ask_.Say(QStringLiteral("已经有其他人处理了此订单，请选择其他订单"));
        return Generated::OrderTaken;
    }
    // Reads row 0 of the order, so it may be used only after the empty result has been turned away
    // above.
    auto head = [&](const char* column) { return order.value(0, QString::fromLatin1(column)); };
    const QString orderCode = head("ORDER_CODE").toString().trimmed();
    const QString customerCode = head("CUSTOMER_CODE").toString().trimmed();
    // One order has at most one unsubmitted document at a time: an existing one is shown to the
    // operator instead of a second being generated.
    if (NewDocCount(orderId) > 0) {
        ask_.Say(Msg(SoDeliveryOptionSection, "MSG08"));
        ShowOrderDocs(orderId);
        return Generated::HasNewDoc;
    }
    db::DataSet open = OpenLines(orderId);
    auto num = [&](int row, const char* column) { return open.value(row, QString::fromLatin1(column)).toDouble(); };
    auto text = [&](int row, const char* column) {
        return open.value(row, QString::fromLatin1(column)).toString().trimmed();
    };
    if (dm_.GetSysState(MrpPendingState) == 1) {
        if (!ask_.Ask(SoDeliveryMrpQuestion))
            return Generated::Declined;
        // The log names the items with a deliverable quantity as code:quantity pairs, so the
        // operator's decision to go on can be traced later.
        QString items;
        for (int row = 0; row < open.rowCount(); ++row)
            if (num(row, "CanOutQty") > 0)
                items += text(row, "INV_ITEM_CODE") + QStringLiteral(":") +
                         QString::number(num(row, "CanOutQty")) + QStringLiteral(" ,");
        dm_.LogOperation(LogMrpPending, QStringLiteral("在经营计划生成后进行销售出库,订单号 ") + orderCode +
                                            QStringLiteral("，涉及的产品编码是:") + items);
    }
    ShowOrderDocs(orderId);

    const TGlobalParams& gp = dm_.GlobalParams();
    // The blank test is repeated in the UPDATE, so a cstState written by someone else since the
    // order was read is not overwritten with '0'.
    if (gp.GetSys761001() && head("cstState").toString().trimmed().isEmpty()) {
        const QVariant declare = conn().scalar(QStringLiteral("SELECT ndCstDecl FROM CONSUMER_Detail WHERE CODE = ?"),
                                               {customerCode});
        if (declare.toString().trimmed() == QLatin1String("Y"))
            conn().exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = '0' WHERE ID = ? AND "
                                       "(cstState IS NULL OR cstState = '' OR cstState = ' ')"),
                        {orderId});
    }
    if (!HasOpenLine(orderId)) {
        ask_.Say(Msg(SoDeliveryOptionSection, "MSG09"));
        return Generated::NothingOpen;
    }
    if (!dm_.LockSourceDoc(QStringLiteral("SO"), orderId.toInt())) {
        ask_.Say(SoDeliveryLockText);
        return Generated::Locked;
    }
    mayClose_ = false;
    // Lock and mayClose_ change together: while the order is held the flag stays false, and each
    // exit that gives up the order goes through here.
    auto unlock = [&] {
        dm_.UnlockSourceDoc(QStringLiteral("SO"), orderId.toInt());
        mayClose_ = true;
    };

    // Taken after the document's key; a refusal below keeps nothing and gives the code back.
    std::optional<TakenDocCode> code;
    try {
        createNew();
        code.emplace(dm_, SoDeliveryCodeKind, QStringLiteral("inv_material_transactions_main"));
        if (!code->ok()) {
            cancelChanges();
            clear();
            unlock();
            return Generated::NoCodeRule;
        }
        // The ID exists because createNew ran first; the number is tied to that key before the
        // remaining header values are filled in.
        code->OwnKey(header().value(0, QStringLiteral("ID")).toInt());
        db::DataSet& h = header();
        const QDateTime today = dm_.Today();
        QString printDepts;
        dm_.GetCustomerDeptRights(customerCode, QStringLiteral("RPTPRINT"), printDepts);
        const QVariant payDays =
            conn().scalar(QStringLiteral("SELECT PAY_TIME_LONG FROM CONSUMER_Detail WHERE CODE = ?"), {customerCode});
        // The order's ID and code are stored as SOURCE_HEADER_ID and OPERATE_DOC_CODE. Submit
        // reads them back from here to unlock the order and change its state, so they have to be
        // set on each document.
        const std::pair<const char*, QVariant> headerValues[] = {
            {"INV_DOC_CODE", code->code()},
            {"DOC_CREATED_DATE", today},
            {"CREATION_DATE", today},
            {"CREATED_BY", gp.GetUserID()},
            {"Transaction_type", QStringLiteral("O")},
            {"OPERATE_TYPE", QStringLiteral("SO")},
            {"OPERATE_DOC_NAME", QStringLiteral("SO")},
            {"SOURCE_HEADER_ID", orderId},
            {"OPERATE_DOC_CODE", orderCode},
            {"VENDOR_CODE", customerCode},
            {"vendor_name", head("CUSTOMER_NAME")},
            {"Vendor_id", head("CUSTOMER_ID")},
            {"WipOutDocCode", head("PURCHASE_ORDER_CODE")},
            {"SHIP_METHOD_CODE", head("SHIP_METHOD_CODE")},
            {"EditDept", printDepts},
            {"PAY_TIME_LONG", payDays.isValid() ? QVariant(payDays.toInt()) : QVariant()},
        };
        for (const auto& [column, value] : headerValues)
            h.setValue(0, QString::fromLatin1(column), value);
        const QVariant docId = h.value(0, QStringLiteral("ID"));

        const int decimals = gp.GetSys711901();
        // Either setting limits the items to those CheckItemOperator accepts; 711085 adds the item
        // type test further down.
        const bool byOperator = gp.GetSys711095() || gp.GetSys711085();
        QStringList handled;
        for (int row = 0; row < open.rowCount(); ++row) {
            const QString itemCode = text(row, "INV_ITEM_CODE");
            const int itemId = open.value(row, QStringLiteral("INV_ITEM_ID")).toInt();
            const int soLineId = open.value(row, QStringLiteral("id")).toInt();
            QString names;
            if (byOperator && !dm_.CheckItemOperator(itemCode, names))
                continue;
            // Each item goes with its first open line; later lines wait for a later document.
            if (handled.contains(itemCode))
                continue;
            bool forced = false;
            // Nothing deliverable for this order: the line is skipped unless setting 201040 allows
            // taking goods meant for other orders. The skip comes before the item is marked as
            // handled, so a later line of the same item still gets its turn.
            if (!(num(row, "CanOutQty") > 0)) {
                if (!gp.GetSys201040())
                    continue;
                if (!ask_.Ask(SoDeliveryForcedQuestion)) {
                    // Nothing of this generation is kept.
                    cancelChanges();
                    clear();
                    unlock();
                    return Generated::Declined;
                }
                dm_.LogOp1(QStringLiteral("定制产品没有完工，强制出库其它订单的产品！产品物料编码：") + itemCode +
                           QStringLiteral(" 订单行ID=") + QString::number(soLineId));
                forced = true;
            }
            handled << itemCode;
            // The need is fixed once per order line and then used up by the candidates in the loop
            // below.
            double need = NeedOf(num(row, "ORDER_QUANTITY"), num(row, "CANCELLED_QUANTITY"),
                                 num(row, "SHIPPED_QUANTITY"), num(row, "BACK_QUANTITY"), num(row, "TellSendQty"));
            // With setting 201055 on, a line goes out only when a quantity has been told for it; a
            // told quantity of zero leaves it out.
            if (gp.GetSys201055() && num(row, "TellSendQty") == 0)
                continue;
            // Returned goods count as not shipped: ordered 10, shipped 12 and back 3 leave 9
            // shipped, so the line still qualifies.
            if (!(num(row, "ORDER_QUANTITY") > num(row, "SHIPPED_QUANTITY") - num(row, "BACK_QUANTITY")))
                continue;
            if (gp.GetSys711085() && !dm_.IsOperatorItemType(itemCode))
                continue;
            // OpenItem also loads the record that ItemRecord returns just below, so the order of
            // the two calls matters. An item that cannot be opened is reported and the other lines
            // go on.
            if (!dm_.OpenItem(itemId)) {
                ask_.Say(Msg(SoDeliverySection, "MSG01") + itemCode + Msg(SoDeliverySection, "MSG02"));
                continue;
            }
            const db::DataSet& item = dm_.ItemRecord();
            // The candidates are read whole before the lines take their keys.
            const auto candidates = StockLotCandidates(dm_, itemId, soLineId);
            // Spreads the need over the candidates in the order they come. A need of 10 against 4,
            // 0 and 8 gives two lines of 4 and 6. If the stock ends first, the rest stays
            // undelivered: 4 and 3 yield lines for 7, and the missing 3 get no line.
            for (const StockLotCandidate& c : candidates) {
                if (!(need > 0))
                    break;
                // A forced share counts the location's stock: the operator picks the lot.
                const double available = forced ? c.onHand : c.Available();
                if (!(available > 0))
                    continue;
                const double take = need > available ? available : need;
                need -= take;
                const int line = appendLine();
                db::DataSet& l = lines();
                auto set = [&](const char* column, const QVariant& value) {
                    l.setValue(line, QString::fromLatin1(column), value);
                };
                set("SOURCE_LINE_ID", soLineId);
                set("SoLineID", soLineId);
                set("ITEM_ID", itemId);
                set("ITEM_NAME", item.value(0, QStringLiteral("NAME")));
                set("ITEM_CODE", item.value(0, QStringLiteral("CODE")));
                for (const char* column : {"SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE"})
                    set(column, item.value(0, QString::fromLatin1(column)));
                set("MRP_PLAN_CODE", QString(QStringLiteral("O_") + orderCode));
                for (const auto& copy : SoDeliveryLineCopies)
                    set(copy[0], open.value(row, QString::fromLatin1(copy[1])));
                // A forced line ends here without location, lot or Trans_QUANTITY. CheckOutLines
                // removes lines whose quantity is not above zero, so it leaves the document at
                // submit unless the operator fills it in.
                if (forced) {
                    // The operator chooses location and lot; the need of this share stays.
                    set("QTY_NEEDED", RoundTo(take, decimals));
                    continue;
                }
                set("Trans_Location_QUANTITY", c.onHand);
                set("Qty_LotCanUse", available);
                set("QTY_NEEDED", RoundTo(take, decimals));
                set("Trans_QUANTITY", RoundTo(take, decimals));
                set("locLotCode", c.lotId > 0 ? QVariant(c.lotCode) : QVariant());
                set("WAREHOUSE_CODE", c.whCode);
                set("WAREHOUSE_AREA_CODE", c.areaCode);
                set("WAREHOUSE_AREA_LOCATION_CODE", c.locCode);
                set("intransLineID", c.lotId);
            }
        }
        const bool empty = lines().rowCount() == 0;
        if (empty) {
            ask_.Say(QStringLiteral("可能物料设置了操作员，不能生成出库数据"));
            unlock();
        }
        // Stored must follow a successful save. If save throws, the number has not been marked as
        // used and is given back when the catch block below ends the generation.
        save();
        code->Stored();
        // Remembers the document as generated here and not yet submitted; Submit takes the ID out
        // again once the document is posted or found to be gone.
        generated_.insert(docId.toInt());
        return empty ? Generated::NoLines : Generated::Done;
    } catch (const db::DbError&) {
        // The error is passed on to the caller, but first the half-built document is discarded and
        // the order released, so that it does not stay locked for others.
        cancelChanges();
        clear();
        unlock();
        throw;
    }
}

} // namespace tarn::sales
