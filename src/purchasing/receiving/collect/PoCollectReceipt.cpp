/*
 * Builds one stock-in document for a delivery of one item that covers several open purchase-order
 * lines of a vendor, and posts it. The calls follow an order: ListLines fills orderLines_, the
 * Select methods set the ticks, Compute leaves the sums in totals_, Generate builds the document
 * from both, SetLocation places its line and Submit posts it. Because the steps share these
 * members, Generate works with the totals of the last Compute and Submit with the ticks as they
 * stand at that moment. No document row is stored before Submit. Cancel drops the document but
 * leaves the list, ticks and totals alone.
 */
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <QLocale>
#include <QSet>
#include <cmath>

namespace tarn::purchasing {

namespace {

const QString CollectComment = QStringLiteral("采购多订单汇总入库");

bool Ticked(const db::DataSet& d, int row)
{
    return CellText(d, row, "opState") == QLatin1String("Y");
}

} // namespace

// The key callback captures the parameter dm because the base is built before dm_ is set. It holds
// a reference, so the data module has to outlive this object.
PoCollectReceipt::PoCollectReceipt(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), StockDocTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm)
{
}

QString PoCollectReceipt::Msg(const char* key) const
{
    return dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QString::fromLatin1(key));
}

void PoCollectReceipt::Say(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// The first pass sums what the selected lines have open, the second hands q out in row order. With
// 5, 3 and 2 open and selected, q = 6 gives 5, 1, 0. With q = 12 the sum of 10 is short by 2: the
// first line gets 5 + 12 - 10 = 7, rest becomes 10 - 5 = 5, and the next rounds split that into 3
// and 2. The shares add up to q if at least one selected line is open; otherwise they stay zero.
QList<double> PoCollectReceipt::Allocate(const QList<double>& open, const QList<bool>& selected, double q)
{
    QList<double> out(open.size(), 0.0);
    double collectible = 0;
    for (int i = 0; i < open.size(); ++i)
        if (selected.value(i) && open[i] > 0)
            collectible += open[i];
    double rest = q;
    for (int i = 0; i < open.size() && rest > 0; ++i) {
        if (!selected.value(i) || !(open[i] > 0))
            continue;
        if (collectible >= rest) {
            out[i] = std::min(open[i], rest);
            rest -= out[i];
        } else {
            // The delivery exceeds what is open: the first line takes the excess.
            out[i] = open[i] + rest - collectible;
            // What remains is exactly what the other selected lines have open, so the later rounds
            // take the first branch and the excess is added once.
            rest = collectible - open[i];
        }
    }
    return out;
}

// DISTINCT folds a vendor's several orders into one row. The due date plays no part here, so a
// vendor offered by this list can still give no rows in ListLines.
db::DataSet PoCollectReceipt::Vendors(const QString& itemCode)
{
    db::DataSet list;
    const QString code = itemCode.trimmed();
    if (code.isEmpty()) {
        Say(QStringLiteral("请先输入完整的物料编码"));
        return list;
    }
    list.load(dm_.Data_01(),
              QStringLiteral("SELECT DISTINCT h.VENDOR_ID, h.VENDOR_CODE, h.VENDOR_NAME FROM PO_HEADERS_ALL h "
                             "WHERE h.STATUS_CODE IN ('FIRMED', '6') AND EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE "
                             "l.HEADER_ID = h.ID AND l.ITEM_CODE = ? AND COALESCE(l.QUANTITY_COMMITTED, 0) > "
                             "COALESCE(l.QTY_RECEIVED, 0)) ORDER BY h.VENDOR_CODE"),
              {code});
    return list;
}

// The checks come before any member changes, so a refused call keeps the previous list and totals.
bool PoCollectReceipt::ListLines(const QString& itemCode, int vendorId, const QDate& dueBy)
{
    if (vendorId <= 0 || itemCode.trimmed().isEmpty()) {
        Say(QStringLiteral("请输入物料编码，并选择具体的供应商，然后再试"));
        return false;
    }
    itemCode_ = itemCode.trimmed();
    // The query compares with "earlier than", so midnight of the following day is passed to
    // include the whole of dueBy. The sort by due date matters beyond display: Generate takes its
    // data from the first ticked row and Allocate serves the rows in this order.
    orderLines_.load(dm_.Data_01(), OpenLinesSelect() + QStringLiteral(" ORDER BY l.POR_RECEIVE_DATE, l.ID"),
                     {itemCode_, QDateTime(dueBy.addDays(1), QTime()), vendorId});
    // Old totals belong to the old list. Zeroing them makes Generate refuse until Compute has run
    // on the new one.
    totals_ = Totals();
    return true;
}

// A missing quantity counts as 0 and a missing CLOSED_FLAG as not closed. opState is a column
// added by the query to carry the tick in memory.
QString PoCollectReceipt::OpenLinesSelect()
{
    return QStringLiteral("SELECT l.ID, l.HEADER_ID, h.PO_CODE, l.LINE_NUM, l.ITEM_ID, l.ITEM_CODE, l.POR_RECEIVE_DATE, "
                          "l.QUANTITY_COMMITTED, l.QTY_RECEIVED, l.QTY_ACCEPT, l.Ven_Unit_PRICE, l.Ven_Unit_PRICE_Notax, "
                          "l.PR_CODE, l.SOURCE_LINE_id, l.ITEM_REVISION, l.UNIT_PRICE_TAX, l.Ven_Item_Pay_Unit, "
                          "l.VenUnitChgeRate, l.VENDOR_ITEM_CODE, l.EngComment, CAST('' AS VARCHAR(1)) AS opState "
                          "FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.ID = l.HEADER_ID "
                          "WHERE l.ITEM_CODE = ? AND l.POR_RECEIVE_DATE < ? AND h.VENDOR_ID = ? "
                          "AND h.STATUS_CODE IN ('FIRMED', '6') AND COALESCE(l.QUANTITY_COMMITTED, 0) > "
                          "COALESCE(l.QTY_RECEIVED, 0) AND COALESCE(l.CLOSED_FLAG, 'N') <> 'Y'");
}

// Rows whose ID is not among the ids lose their tick, and ids that are not listed are ignored.
void PoCollectReceipt::SelectKeys(const QVariantList& ids)
{
    QSet<int> wanted;
    for (const QVariant& id : ids)
        wanted.insert(id.toInt());
    for (int r = 0; r < orderLines_.rowCount(); ++r)
        Select(r, wanted.contains(orderLines_.value(r, QStringLiteral("ID")).toInt()));
}

// While a document is held this does nothing, which keeps the rows Generate has filled.
void PoCollectReceipt::createNew()
{
    if (!hasDocument_)
        ui::TableDocument::createNew();
}

void PoCollectReceipt::Select(int row, bool on)
{
    SetCell(orderLines_, row, "opState", on ? QStringLiteral("Y") : QString());
}

void PoCollectReceipt::SelectAll(bool on)
{
    for (int r = 0; r < orderLines_.rowCount(); ++r)
        Select(r, on);
}

// Sums the ticked rows and values each row's open quantity at its own price. A return of true
// means that the totals are usable; whether the operator may receive the item is told apart in
// canCreate, which the caller has to heed.
bool PoCollectReceipt::Compute(Totals& totals, bool& canCreate)
{
    canCreate = false;
    if (orderLines_.rowCount() == 0) {
        Say(QStringLiteral("请先查询采购项，再计算可入库量！"));
        return false;
    }
    Totals t;
    double withTax = 0, withoutTax = 0;
    for (int r = 0; r < orderLines_.rowCount(); ++r) {
        if (!Ticked(orderLines_, r))
            continue;
        const double committed = CellNum(orderLines_, r, "QUANTITY_COMMITTED"),
                     received = CellNum(orderLines_, r, "QTY_RECEIVED");
        t.ordered += committed;
        t.received += received;
        withTax += (committed - received) * CellNum(orderLines_, r, "Ven_Unit_PRICE");
        withoutTax += (committed - received) * CellNum(orderLines_, r, "Ven_Unit_PRICE_Notax");
    }
    t.collectible = t.ordered - t.received;
    // Without a collectible quantity the prices stay as they were.
    t.price = totals_.price;
    t.priceNotax = totals_.priceNotax;
    // Guards the division: with nothing ticked, or with lines that cancel out, there is no average
    // to form.
    if (std::abs(t.collectible) > 1e-12) {
        // The price is an average weighted by open quantity: 10 open at 2.00 and 30 open at 3.00
        // give 110 / 40 = 2.75, rounded to two decimals.
        t.price = RoundTo(withTax / t.collectible, 2);
        t.priceNotax = RoundTo(withoutTax / t.collectible, 2);
    }
    // The member copy is what Generate reads later for quantities and prices.
    totals_ = totals = t;
    const TGlobalParams& gp = dm_.GlobalParams();
    // With neither parameter set there is no operator restriction, so the item's operators are not
    // looked up.
    if (!gp.GetSys711095() && !gp.GetSys711085()) {
        canCreate = true;
        return true;
    }
    QString names;
    canCreate = dm_.CheckItemOperator(itemCode_, names);
    if (!canCreate)
        Say(QStringLiteral("此物料设置了特定的出入库操作人员:") + names);
    return true;
}

// The refusals and the check for a waiting receipt come before Cancel, so those outcomes leave a
// document made earlier untouched. After that the header is filled and then its single line.
PoCollectReceipt::Generated PoCollectReceipt::Generate(const QString& enteredText)
{
    bool ok = false;
    const double entered = os::ReadFiniteNumber(enteredText, &ok);
    if (!ok) {
        Say(QStringLiteral("入库数量必须是半角阿拉伯数字！"));
        return Generated::Refused;
    }
    const double collectible = totals_.collectible;
    // Without a Compute since the last ListLines the collectible quantity is 0, so that case ends
    // here too.
    if (!(collectible > 0) || !(entered > 0)) {
        Say(QStringLiteral("可入库数量，新入库数量都不能小于等于0，请修改后再试"));
        return Generated::Refused;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    // An over-delivery needs both parameter 711090 and the operator's consent. Submit later books
    // the excess on the first open selected line.
    if (entered > collectible) {
        if (!gp.GetSys711090()) {
            Say(QStringLiteral("入库数量不允许超过可入库量"));
            return Generated::Refused;
        }
        if (!dm_.Op().confirm(QStringLiteral("入库数量超过了可接收的数量，确认提交吗？"), TdmUpdata::ProgramTitle()))
            return Generated::Refused;
    }
    // The first ticked row is the earliest due one. It stands for the whole receipt: the order in
    // the header and the source line, plan code, revision and units of the document line come from
    // it, while quantities and prices come from the totals.
    int first = -1;
    for (int r = 0; r < orderLines_.rowCount() && first < 0; ++r)
        if (Ticked(orderLines_, r))
            first = r;
    if (first < 0) {
        Say(QStringLiteral("可入库数量，新入库数量都不能小于等于0，请修改后再试"));
        return Generated::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    const int itemId = orderLines_.value(first, QStringLiteral("ITEM_ID")).toInt();
    // This counts stored purchase receipts of the item that are still NEW. The document held here
    // is not among them, since its rows are first written by Submit, and by then with state 3.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                                   "ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'PO' AND "
                                   "m.CUR_STATE = 'NEW' AND d.ITEM_CODE = ?"),
                    {itemCode_})
            .toInt()
        > 0) {
        Say(QStringLiteral("已经生成了此物料的采购入库单，还没有提交，只有提交才能生成新的汇总入库单"));
        return Generated::Stopped;
    }
    const int orderId = orderLines_.value(first, QStringLiteral("HEADER_ID")).toInt();
    db::DataSet order;
    order.load(conn,
               QStringLiteral("SELECT ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, PAY_TIME_LONG FROM PO_HEADERS_ALL WHERE ID = ?"),
               {orderId});
    Cancel(); // a document made before and not posted gives its code back first
    ui::TableDocument::createNew();
    db::DataSet& h = header();
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    // Replaces the holder that Cancel has just emptied. The code is tied to the document's ID, and
    // a code that could not be obtained drops the half-built document again.
    code_.emplace(dm_, 53, StockDocMain);
    if (!code_->ok()) {
        Cancel();
        return Generated::Refused;
    }
    code_->OwnKey(docId);
    const QDateTime today(dm_.TodayDateOnly(), QTime());
    SetCell(h, 0, "ID", docId);
    SetCell(h, 0, "INV_DOC_CODE", code_->code());
    SetCell(h, 0, "DOC_CREATED_DATE", today);
    SetCell(h, 0, "CREATION_DATE", today);
    SetCell(h, 0, "CREATED_BY", gp.GetUserID());
    SetCell(h, 0, "Transaction_type", QStringLiteral("I"));
    SetCell(h, 0, "OPERATE_TYPE", QStringLiteral("PO"));
    SetCell(h, 0, "SOURCE_HEADER_ID", orderId);
    SetCell(h, 0, "OPERATE_DOC_CODE", order.value(0, QStringLiteral("PO_CODE")));
    SetCell(h, 0, "OPERATE_DOC_NAME", Msg("MSG06"));
    SetCell(h, 0, "Request_Dept", QStringLiteral("MRP_PLAN"));
    SetCell(h, 0, "Vendor_id", order.value(0, QStringLiteral("VENDOR_ID")));
    SetCell(h, 0, "VENDOR_CODE", order.value(0, QStringLiteral("VENDOR_CODE")));
    SetCell(h, 0, "vendor_name", order.value(0, QStringLiteral("VENDOR_NAME")));
    SetCell(h, 0, "PAY_TIME_LONG", order.value(0, QStringLiteral("PAY_TIME_LONG")));
    SetCell(h, 0, "CUR_STATE", QStringLiteral("NEW"));
    SetCell(h, 0, "COMMENT", CollectComment);
    // From here on the document counts as present, even on the two early returns below that leave
    // it with a header and no line. The row count tests in LocationChoices, SetLocation and Submit
    // cover that case.
    entered_ = entered;
    hasDocument_ = true;

    if (gp.GetSys711085() && !dm_.IsOperatorItemType(itemCode_)) {
        Say(QStringLiteral("已经生成入库信息，请按指示存放物料，并在输入送货单信息后提交."));
        return Generated::Done;
    }
    db::DataSet item;
    item.load(conn, QStringLiteral("SELECT CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, ITEM_BaoZhiQi FROM inv_items WHERE ID = ?"),
              {itemId});
    if (item.rowCount() == 0) {
        dm_.ShowMsg(QStringLiteral("frmPO_PR"), QStringLiteral("MSG05"));
        Say(QStringLiteral("已经生成入库信息，请按指示存放物料，并在输入送货单信息后提交."));
        return Generated::Done;
    }
    const db::DataSet& ol = orderLines_;
    db::DataSet& l = lines();
    const int r = l.appendRow();
    const int id = dm_.GetNextID(StockDocDetail, QStringLiteral("id"));
    SetCell(l, r, "id", id);
    SetCell(l, r, "doc_ID", docId);
    SetCell(l, r, "SOURCE_LINE_ID", ol.value(first, QStringLiteral("ID")));
    SetCell(l, r, "SoLineID", ol.value(first, QStringLiteral("SOURCE_LINE_id")));
    SetCell(l, r, "ITEM_ID", itemId);
    SetCell(l, r, "ITEM_CODE", item.value(0, QStringLiteral("CODE")));
    SetCell(l, r, "ITEM_NAME", item.value(0, QStringLiteral("NAME")));
    SetCell(l, r, "SPECIFICATION", item.value(0, QStringLiteral("SPECIFICATION")));
    SetCell(l, r, "MAP_NO", item.value(0, QStringLiteral("MAP_NO")));
    SetCell(l, r, "UNIT_OF_ISSUE", item.value(0, QStringLiteral("UNIT_OF_ISSUE")));
    SetCell(l, r, "ITEM_VERTION", ol.value(first, QStringLiteral("ITEM_REVISION")));
    SetCell(l, r, "MRP_PLAN_CODE", ol.value(first, QStringLiteral("PR_CODE")));
    // These three are quantities of the whole selection. Lines of 10 with 4 received and 20 with
    // none received give 30 ordered and 26 collectible, beside whatever quantity was entered.
    SetCell(l, r, "SOURCE_LINE_QTY", totals_.ordered);
    SetCell(l, r, "QTY_NEEDED", collectible);
    SetCell(l, r, "Trans_QUANTITY", entered);
    SetCell(l, r, "Qty_LotCanUse", 0.0); // a lot once posted
    SetCell(l, r, "Price_of_Unit", totals_.price);
    SetCell(l, r, "Price_Of_Unit_INV", totals_.price);
    SetCell(l, r, "Price_Of_Unit_INV_Notax", totals_.priceNotax);
    const QString unit = item.value(0, QStringLiteral("UNIT_OF_ISSUE")).toString().trimmed();
    const QString payUnit = CellText(ol, first, "Ven_Item_Pay_Unit");
    // When the vendor settles in another unit, the settlement quantity is converted: 100 entered
    // at a rate of 0.5 gives 50. With the same unit, or none named, the rate is 1 and the quantity
    // is taken over.
    if (!payUnit.isEmpty() && payUnit != unit) {
        const double rate = CellNum(ol, first, "VenUnitChgeRate");
        SetCell(l, r, "Ven_Item_Pay_Unit", payUnit);
        SetCell(l, r, "VenUnitChgeRate", rate);
        SetCell(l, r, "QTY_INV_AFFIRM", entered * rate);
    } else {
        SetCell(l, r, "Ven_Item_Pay_Unit", unit);
        SetCell(l, r, "VenUnitChgeRate", 1.0);
        SetCell(l, r, "QTY_INV_AFFIRM", entered);
    }
    QString location;
    double locationQty = 0;
    // SetLocation works on row 0 and may use the line's id as the lot, so the line and its id must
    // exist before this point. It also writes locLotCode, so the lot is settled after it: a new
    // code with 711101, otherwise whatever SetLocation left.
    dm_.SuggestLocations(itemId, itemCode_, location, locationQty);
    if (!location.isEmpty())
        SetLocation(location);
    SetCell(l, r, "locLotCode", gp.GetSys711101() ? dm_.NextDocCode(7101) : CellText(l, r, "locLotCode"));
    if (gp.GetSys711065On()) {
        // The item's own number of days goes first and the parameter's value is the fallback. An
        // item with 90 expires 90 days from today; one with 0 uses the parameter. Fractions of a
        // day are cut off.
        const double shelf = item.value(0, QStringLiteral("ITEM_BaoZhiQi")).toDouble();
        const int days = shelf > 0 ? int(shelf) : gp.GetSys711065Value();
        SetCell(l, r, "DateCanbeUsedTo", QDateTime(dm_.TodayDateOnly().addDays(days), QTime()));
    }
    SetCell(l, r, "ItemClass", QStringLiteral("1"));
    SetCell(l, r, "CstItemCode", ol.value(first, QStringLiteral("VENDOR_ITEM_CODE")));
    SetCell(l, r, "EngComment", ol.value(first, QStringLiteral("EngComment")));
    SetCell(l, r, "COMMENT", CollectComment);
    SetCell(l, r, "opState", QStringLiteral("Y"));
    SetCell(l, r, "Has_Change_Other", QStringLiteral("N"));
    SetCell(l, r, "CREATION_DATE", dm_.Today());
    SetCell(l, r, "CREATED_BY", gp.GetUserID());
    Say(QStringLiteral("已经生成入库信息，请按指示存放物料，并在输入送货单信息后提交."));
    return Generated::Done;
}

db::DataSet PoCollectReceipt::LocationChoices()
{
    if (lines().rowCount() == 0)
        return {};
    return LocationChoicesFor(dm_, lines().value(0, QStringLiteral("ITEM_ID")).toInt(), itemCode_);
}

bool PoCollectReceipt::SetLocation(const QString& location)
{
    if (lines().rowCount() == 0)
        return false;
    const QString code = location.trimmed();
    db::DataSet found;
    found.load(dm_.Data_01(),
               QStringLiteral("SELECT w.CODE AS WH, a.CODE AS AREA, COALESCE(l.current_Number, 0) + COALESCE(l.Source_Input_num, 0) "
                              "AS QTY FROM inv_warehouse_LOCATION l LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID "
                              "LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID WHERE l.CODE = ?"),
               {code});
    db::DataSet& l = lines();
    auto place = [&](const QVariant& qty, const QString& lot) {
        SetCell(l, 0, "WAREHOUSE_CODE", found.value(0, QStringLiteral("WH")));
        SetCell(l, 0, "WAREHOUSE_AREA_CODE", found.value(0, QStringLiteral("AREA")));
        SetCell(l, 0, "WAREHOUSE_AREA_LOCATION_CODE", code);
        SetCell(l, 0, "Trans_Location_QUANTITY", qty);
        SetCell(l, 0, "locLotCode", lot);
        return true;
    };
    if (found.rowCount() > 0) {
        const double qty = found.value(0, QStringLiteral("QTY")).toDouble();
        if (qty < 0.00001)
            return place(0.0, QStringLiteral("1"));
        if (dm_.GlobalParams().GetSys711001())
            return place(qty, QString::number(l.value(0, QStringLiteral("id")).toInt()));
    }
    dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20"));
    // Clearing the code is enough to block posting, because Submit refuses a line without a
    // location. Warehouse, area and lot keep their former values.
    SetCell(l, 0, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    return false;
}

// Generate calls this and then still reads orderLines_ and totals_, so neither may be cleared
// here.
void PoCollectReceipt::Cancel()
{
    code_.reset();
    clear();
    hasDocument_ = false;
    entered_ = 0;
}

// Checks the document, asks the operator, completes copies of header and line, and then posts
// stock, order quantities and document rows together. Refused means that nothing was attempted;
// Failed means that posting was tried and the document is still held, so it can be submitted
// again.
PoCollectReceipt::Submitted PoCollectReceipt::Submit()
{
    if (!hasDocument_) {
        dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG10"));
        return Submitted::Refused;
    }
    if (CellText(header(), 0, "CUR_STATE") != QLatin1String("NEW")) {
        dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG11"));
        return Submitted::Refused;
    }
    if (CellText(header(), 0, "PlanPrtCode_cst").isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG22"));
        return Submitted::Refused;
    }
    QString depts;
    dm_.GetVendorDeptRights(CellText(header(), 0, "VENDOR_CODE"), QStringLiteral("FIRM"), depts);
    if (lines().rowCount() == 0 || CellText(lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
        Say(QStringLiteral("请给出存放位置，然后再提交！"));
        return Submitted::Refused;
    }
    if (!dm_.Op().confirm(QStringLiteral("入库数量确认正确？，提交后将不能修改！数量正确吗？"), TdmUpdata::ProgramTitle()))
        return Submitted::Refused;

    db::Connection& conn = dm_.Data_01();
    // Works on copies: a failure leaves the document in the form as it was.
    db::DataSet h = header(), l = lines();
    const double q = CellNum(l, 0, "Trans_QUANTITY");
    const int itemId = l.value(0, QStringLiteral("ITEM_ID")).toInt();
    const QString unit = CellText(l, 0, "UNIT_OF_ISSUE");
    SetCell(l, 0, "Price_Of_Unit_DEPT", l.value(0, QStringLiteral("Price_Of_Unit_INV")));
    SetCell(l, 0, "Price_Of_Unit_FIN", l.value(0, QStringLiteral("Price_Of_Unit_INV")));
    SetCell(l, 0, "Price_Of_Unit_DEPT_Notax", l.value(0, QStringLiteral("Price_Of_Unit_INV_Notax")));
    SetCell(l, 0, "Price_Of_Unit_FIN_Notax", l.value(0, QStringLiteral("Price_Of_Unit_INV_Notax")));
    const double rate = CellNum(l, 0, "VenUnitChgeRate");
    // Conversion needs differing units and a positive rate. In that branch QTY_INV_AFFIRM keeps
    // the value on the line; in the other it is overwritten with q, so a missing rate cannot leave
    // it at 0.
    if (unit != CellText(l, 0, "Ven_Item_Pay_Unit") && rate > 0) {
        SetCell(l, 0, "QTY_DEPT_AFFIRM", rate * q);
        SetCell(l, 0, "QTY_FIN_AFFIRM", rate * q);
    } else {
        SetCell(l, 0, "QTY_INV_AFFIRM", q);
        SetCell(l, 0, "QTY_DEPT_AFFIRM", q);
        SetCell(l, 0, "QTY_FIN_AFFIRM", q);
    }
    // The lot rate comes from the settlement quantity on the line, not from the stored rate: 50
    // settled for 100 received gives 0.5, and a price of 2.00 becomes 1.00 per lot unit. A zero
    // quantity falls back to 1 to avoid the division.
    const double lotRate = q != 0 ? CellNum(l, 0, "QTY_INV_AFFIRM") / q : 1;
    SetCell(l, 0, "InvItemLotChangeRate", lotRate);
    SetCell(l, 0, "InvItemLotUnitPrice", CellNum(l, 0, "Price_Of_Unit_INV") * lotRate);
    SetCell(l, 0, "Line_STATE", QStringLiteral("3"));
    SetCell(l, 0, "Has_Change_Other", QStringLiteral("Y"));
    SetCell(l, 0, "QTY_ACCEPT", q);
    SetCell(l, 0, "Qty_LotCanUse", q);
    SetCell(h, 0, "CUR_STATE", QStringLiteral("3"));
    SetCell(h, 0, "EditDept", depts.isEmpty() ? QVariant() : QVariant(depts));

    // Both lists have one entry per listed row, in row order, so share[r] below belongs to row r
    // of orderLines_.
    QList<double> open;
    QList<bool> selected;
    for (int r = 0; r < orderLines_.rowCount(); ++r) {
        open << CellNum(orderLines_, r, "QUANTITY_COMMITTED") - CellNum(orderLines_, r, "QTY_RECEIVED");
        selected << Ticked(orderLines_, r);
    }
    const QList<double> share = Allocate(open, selected, q);
    QString failure;
    {
        // The commit is the last step, so a false result from PostStockIn or a database error
        // leaves the block without it. The block also closes the transaction before the error
        // dialog waits for the operator.
        db::Transaction tx(conn);
        try {
            if (PostStockIn(dm_, l, failure)) {
                for (int r = 0; r < orderLines_.rowCount(); ++r) {
                    if (!(share[r] > 0))
                        continue;
                    const int lineId = orderLines_.value(r, QStringLiteral("ID")).toInt();
                    dm_.AddPoLineReceived(lineId, share[r]);
                    dm_.AddSupplyReceived(itemId, orderLines_.value(r, QStringLiteral("HEADER_ID")).toInt(), lineId,
                                          QStringLiteral("PO"), share[r]);
                }
                h.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
                l.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
                if (!depts.trimmed().isEmpty())
                    dm_.IncDeptWorkNum(QStringLiteral("POINVINDOC"), depts);
                dm_.LogOperation(10501, QStringLiteral("采购汇总入库,ItemCode:") + itemCode_ + QStringLiteral(" ,汇总可入库数量：")
                                            + ShortestNumber(totals_.collectible) + QStringLiteral(" ,实际入库数量：")
                                            + ShortestNumber(q));
                dm_.LogOperation(10501, QStringLiteral("采购汇总入库") + CellText(h, 0, "OPERATE_DOC_CODE"));
                tx.commit();
            }
        } catch (const db::DbError& e) {
            failure = e.message();
        }
    }
    if (!failure.isEmpty()) {
        dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Submitted::Failed;
    }
    // The code must be marked as stored before Cancel releases its holder, since a code let go
    // unmarked is given back.
    if (code_)
        code_->Stored();
    if (depts.trimmed().isEmpty())
        dm_.RecountWorkNum(QStringLiteral("POINVINDOC"));
    Cancel();
    orderLines_.setColumns(orderLines_.columns());
    Say(QStringLiteral("已完成入库"));
    return Submitted::Done;
}

} // namespace tarn::purchasing
