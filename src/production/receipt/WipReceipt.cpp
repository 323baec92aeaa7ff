/*
 * Receives a WIP order's output into stock, and closes orders whether fully received or not.
 * Prepare locks the order and builds a header and a product line in memory; the location,
 * warehouse and barcode methods change that receipt; Post validates copies, then writes stock,
 * order, voucher and log in one transaction. header_, lines_, barcodes_, wipId_ and code_ describe
 * the receipt in hand and Clear resets them together, so what is needed afterwards must be copied
 * first. ForceComplete and CloseZero close orders through CloseOrder without a receipt, while the
 * static SweepFullyReceived and DropAbandoned tidy orders and documents left behind.
 */
#include "production/receipt/WipReceipt.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "purchasing/receiving/PoReceipt.h"
#include "shared/AllocationMove.h"
#include "shared/KitStatement.h"
#include "shared/Rounding.h"
#include "shared/SetupRuns.h"
#include "shared/StockDocs.h"
#include "shared/StockVoucher.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace tarn::production {

namespace {

// Counter-account roles of the receipt voucher.
enum ReceiptAccounts { FinishedGoods = 20, Outsourced = 35, Labour = 110, OtherCosts = 120, MaterialInWip = 230 };

// Gives the first row as a map under upper-case column names, since the letter case a driver
// reports may differ from the SQL; callers must look keys up in upper case. No row gives an empty
// map, which callers take as "not found". PostLines also sends its UPDATE ... RETURNING through
// here, where an empty map means that no order was updated.
QVariantMap ReceiptRow(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    QVariantMap out;
    db::Query q = conn.query(sql, values);
    if (q.next()) {
        // The driver builds the record anew at every call: read once.
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c)
            out.insert(rec.fieldName(c).toUpper(), q.value(c));
    }
    return out;
}

// Takes one binding, the order's id. ForceComplete runs it alone; Prepare nests it in a select
// list, where its question mark comes before that of the WHERE clause.
const QString OpenReceiptDocs = QStringLiteral(
    "SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' AND OPERATE_TYPE = 'WIP' "
    "AND CUR_STATE = 'NEW' AND SOURCE_HEADER_ID = ?");

// The listed orders: in work ('6', and firmed '5' with 712030), not paused, with 55 only those
// with something finished; `a` prefixes the columns.
QString ListCondition(const TGlobalParams& gp, const QString& a)
{
    QString sql = gp.GetSys712030() ? QStringLiteral("%1CUR_State IN ('6', '5')") : QStringLiteral("%1CUR_State = '6'");
    sql += QStringLiteral(" AND (%1StopState IS NULL OR %1StopState = 'N')");
    if (gp.GetSys55())
        sql += QStringLiteral(" AND %1FINISH_NUM > 0");
    // One arg() fills each %1 alike, so the same text serves an aliased statement and a bare
    // table. With "a." and the settings off it gives: a.CUR_State = '6' AND (a.StopState IS NULL
    // OR a.StopState = 'N').
    return sql.arg(a);
}

// The order's columns a receipt copies, read with its receivable quantity, and the keys they
// are known by in the order's row (%1: the open receipt documents).
struct ReceiptOrderColumn {
    // Goes into the select list as it stands, behind the columns ReceivableSql selects itself.
    const char* expression;
    // Must be upper case; for a product column it is "ITEM" plus the column's name, because
    // Prepare builds the lookup that way (ITEM_BAOZHIQI is found under ITEMITEM_BAOZHIQI).
    const char* key;
};
// Prepare walks this array twice, to write the select list and to read the values by position, so
// the order of entries is free but both walks must cover the same array. The single %1 is filled
// with OpenReceiptDocs; a further % marker in an entry would upset that.
constexpr ReceiptOrderColumn ReceiptOrderColumns[] = {
    {"a.PLAN_POR", "PLAN_POR"},
    {"a.QTY_RECEIVED", "QTY_RECEIVED"},
    {"a.FINISH_NUM", "FINISH_NUM"},
    {"a.INV_ITEM_ID", "INV_ITEM_ID"},
    {"a.INV_ITEN_CODE", "INV_ITEN_CODE"},
    {"a.WIP_CODE", "WIP_CODE"},
    {"a.INVOUTDEPTCODE", "INVOUTDEPTCODE"},
    {"a.INVOUTDEPTNAME", "INVOUTDEPTNAME"},
    {"a.INVOUTDEPTID", "INVOUTDEPTID"},
    {"a.SOURCE_TYPE", "SOURCE_TYPE"},
    {"a.SOURCE_LINE_ID", "SOURCE_LINE_ID"},
    {"a.refValue11", "REFVALUE11"},
    {"a.refValue12", "REFVALUE12"},
    {"a.refValue21", "REFVALUE21"},
    {"a.refValue22", "REFVALUE22"},
    {"a.refValue31", "REFVALUE31"},
    {"a.refValue32", "REFVALUE32"},
    {"(%1) AS openDocs", "OPENDOCS"},
    {"i.ID AS itemFound", "ITEMFOUND"},
    {"i.CODE AS itemCODE", "ITEMCODE"},
    {"i.NAME AS itemNAME", "ITEMNAME"},
    {"i.SPECIFICATION AS itemSPECIFICATION", "ITEMSPECIFICATION"},
    {"i.MAP_NO AS itemMAP_NO", "ITEMMAP_NO"},
    {"i.UNIT_OF_ISSUE AS itemUNIT_OF_ISSUE", "ITEMUNIT_OF_ISSUE"},
    {"i.INV_PRICE_UNIT AS itemINV_PRICE_UNIT", "ITEMINV_PRICE_UNIT"},
    {"i.ITEM_BaoZhiQi AS itemITEM_BAOZHIQI", "ITEMITEM_BAOZHIQI"},
};

// A receipt line of the order's product (`item`: CODE, NAME, MAP_NO, UNIT_OF_ISSUE); its row.
int AppendProductLine(TdmUpdata& dm, db::DataSet& lines, int id, int docId, int wipId, int itemId, const QVariantMap& item,
                      double plan, double needed, double quantity)
{
    const TGlobalParams& gp = dm.GlobalParams();
    const int r = lines.appendRow();
    SetCell(lines, r, "id", id);
    SetCell(lines, r, "doc_ID", docId);
    // Holds the order's id, not the id of one of its operation lines: PostLines reads it back as
    // the WIP id for the supply and the component use.
    SetCell(lines, r, "SOURCE_LINE_ID", wipId);
    SetCell(lines, r, "ITEM_ID", itemId);
    SetCell(lines, r, "ITEM_CODE", item.value(QStringLiteral("CODE")));
    SetCell(lines, r, "ITEM_NAME", item.value(QStringLiteral("NAME")));
    SetCell(lines, r, "MAP_NO", item.value(QStringLiteral("MAP_NO")));
    SetCell(lines, r, "UNIT_OF_ISSUE", item.value(QStringLiteral("UNIT_OF_ISSUE")));
    // Three quantities with different uses: the order's plan, which PostLines hands on for the
    // component use; what is still open; and the quantity that is posted.
    SetCell(lines, r, "SOURCE_LINE_QTY", plan);
    SetCell(lines, r, "QTY_NEEDED", needed);
    SetCell(lines, r, "Trans_QUANTITY", quantity);
    SetCell(lines, r, "LAST_UPDATE_DATE", dm.Today());
    SetCell(lines, r, "LAST_UPDATED_BY", gp.GetUserID());
    SetCell(lines, r, "LAST_LOGIN_ID", gp.GetLoginLogID());
    return r;
}

} // namespace

WipReceipt::WipReceipt(TdmUpdata& dm) : dm_(dm) {}

// Takes a key from the reserved block; 0 or less means the block gave none, and the table's own
// counter is asked instead.
int WipReceipt::NextKey(KeyBlock& keys, const QString& table, const QString& keyField)
{
    const int key = keys.Take(dm_.Data_01());
    return key > 0 ? key : dm_.GetNextID(table, keyField);
}

QString WipReceipt::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void WipReceipt::Show(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// Empties the receipt in hand but does not free the order's lock. Post unlocks before it calls
// this for a dropped receipt, while wipId_ still names the order; for a posted one PostLines has
// freed the lock in its update.
void WipReceipt::Clear()
{
    // The columns stay: the receipt page keeps showing these data sets.
    const QStringList headerColumns = header_.columns(), lineColumns = lines_.columns();
    // Setting the columns again is what drops the rows.
    header_.setColumns(headerColumns);
    lines_.setColumns(lineColumns);
    wipId_ = 0;
    barcodes_.clear();
    code_.reset(); // a receipt dropped unposted gives its code back
}

// 0 stands for "no document"; callers that need to tell it from a key use key(), which is null
// then.
int WipReceipt::DocId() const
{
    return HasDocument() ? header_.value(0, QStringLiteral("ID")).toInt() : 0;
}

QVariant WipReceipt::key() const
{
    return HasDocument() ? QVariant(DocId()) : QVariant();
}

QVariantList WipReceipt::documentKeys()
{
    return HasDocument() ? QVariantList{DocId()} : QVariantList{};
}

// A receipt in hand is NEW by definition: Post stores it with state '3' and clears it in the same
// call.
QString WipReceipt::state() const
{
    return HasDocument() ? QStringLiteral("NEW") : QString();
}

// Serves the requested fields from the header in memory, since an unposted receipt has no stored
// row to read. ID comes first and once, even if `fields` names it in another letter case.
db::DataSet WipReceipt::documentRows(const QVariantList& keys, const QStringList& fields)
{
    QStringList columns{QStringLiteral("ID")};
    for (const QString& field : fields)
        if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            columns << field;
    db::DataSet rows;
    rows.setColumns(columns);
    // A key that is not this receipt's gives the columns without a row. A field the header does
    // not have keeps its column but stays empty.
    if (HasDocument() && keys.contains(QVariant(DocId()))) {
        const int r = rows.appendRow();
        for (const QString& field : columns)
            if (header_.columnIndex(field) >= 0)
                rows.setValue(r, field, header_.value(0, field));
    }
    return rows;
}

// The receiving place follows the same rule as purchase receipts: PlaceLine decides, on this
// receipt's own lines, and its answer is passed on.
bool WipReceipt::SetLocation(int row, const QString& location)
{
    return purchasing::PoReceipt::PlaceLine(dm_, lines_, row, location);
}

// A row outside the lines gives an empty data set rather than an error, as in the other choice
// methods that take a row.
db::DataSet WipReceipt::LocationChoices(int row)
{
    if (row < 0 || row >= lines_.rowCount())
        return {};
    return LocationChoicesFor(dm_, lines_.value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines_, row, "ITEM_CODE"));
}

db::DataSet WipReceipt::WarehouseChoices()
{
    return WarehouseChoicesFor(dm_);
}

// Offers the areas of the warehouse chosen on the line. For the place after inspection an empty
// UTG_WH_CODE falls back to the receiving warehouse, so goods that stay in the same warehouse need
// no second choice.
db::DataSet WipReceipt::AreaChoices(int row, bool afterInspection)
{
    if (row < 0 || row >= lines_.rowCount())
        return {};
    QString warehouse = CellText(lines_, row, afterInspection ? "UTG_WH_CODE" : "WAREHOUSE_CODE");
    if (warehouse.isEmpty() && afterInspection)
        warehouse = CellText(lines_, row, "WAREHOUSE_CODE");
    return AreaChoicesFor(dm_, warehouse);
}

// Sets the warehouse and empties the area and location below it, which belonged to the former
// warehouse. `afterInspection` chooses between the UTG_ columns and the receiving ones; a blank
// code is stored as null, not as an empty text.
void WipReceipt::SetWarehouse(int row, const QString& code, bool afterInspection)
{
    if (row < 0 || row >= lines_.rowCount())
        return;
    const QVariant value = code.trimmed().isEmpty() ? QVariant() : QVariant(code.trimmed());
    if (afterInspection) {
        SetCell(lines_, row, "UTG_WH_CODE", value);
        SetCell(lines_, row, "UTG_WHA_CODE", QVariant());
        SetCell(lines_, row, "UTG_WHL_LOCATION_CODE", QVariant());
    } else {
        SetCell(lines_, row, "WAREHOUSE_CODE", value);
        SetCell(lines_, row, "WAREHOUSE_AREA_CODE", QVariant());
        SetCell(lines_, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    }
}

// The same rule one level down: a new area empties the location but leaves the warehouse.
void WipReceipt::SetArea(int row, const QString& code, bool afterInspection)
{
    if (row < 0 || row >= lines_.rowCount())
        return;
    const QVariant value = code.trimmed().isEmpty() ? QVariant() : QVariant(code.trimmed());
    SetCell(lines_, row, afterInspection ? "UTG_WHA_CODE" : "WAREHOUSE_AREA_CODE", value);
    SetCell(lines_, row, afterInspection ? "UTG_WHL_LOCATION_CODE" : "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
}

// Warehouse and area are used as a pair. If either is missing for the time after inspection, both
// come from the receiving place, so that an area is not looked up under another warehouse.
db::DataSet WipReceipt::AfterInspectionChoices(int row)
{
    if (row < 0 || row >= lines_.rowCount())
        return {};
    QString warehouse = CellText(lines_, row, "UTG_WH_CODE"), area = CellText(lines_, row, "UTG_WHA_CODE");
    if (warehouse.isEmpty() || area.isEmpty()) {
        warehouse = CellText(lines_, row, "WAREHOUSE_CODE");
        area = CellText(lines_, row, "WAREHOUSE_AREA_CODE");
    }
    return AfterInspectionChoicesFor(dm_, warehouse, area, lines_.value(row, QStringLiteral("ITEM_ID")).toInt());
}

// Returns true for a blank code, which clears the place, and for a location that may be used. On
// refusal it shows MSG17 and also clears the place, so the line does not keep the location chosen
// before.
bool WipReceipt::SetAfterInspectionLocation(int row, const QString& location)
{
    if (row < 0 || row >= lines_.rowCount())
        return false;
    const QString code = location.trimmed();
    if (code.isEmpty()) {
        purchasing::PoReceipt::FillLocation(dm_, lines_, row, QString(), true);
        return true;
    }
    // Counts what lies in the location and what is on its way there. The COALESCEs make the sum
    // non-null for a location that exists, so a null result means that the code is unknown.
    const QVariant held = dm_.Data_01().scalar(
        QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) FROM inv_warehouse_LOCATION WHERE CODE = ?"),
        {code});
    // The location must exist and be empty, with 0.00001 as slack for rounding; 5 held and 0
    // incoming is refused. GetSys711001 lifts the emptiness test but not the test that the
    // location exists.
    if (held.isValid() && !held.isNull() && (held.toDouble() < 0.00001 || dm_.GlobalParams().GetSys711001())) {
        purchasing::PoReceipt::FillLocation(dm_, lines_, row, code, true);
        return true;
    }
    dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG17"));
    purchasing::PoReceipt::FillLocation(dm_, lines_, row, QString(), true);
    return false;
}

// Selects by position: 0 id, 1 plan, 2 received, 3 cover, 4 number of component lines, 5 last
// operation, 6 its passed quantity, 7 its NdTechCheck, 8 its readings. ReceivableOf reads these
// positions and Prepare reads the extra columns from ReceivableColumns on, so a column added here
// shifts both. The LEFT JOIN keeps orders without operations. Bindings inside the extras come
// before those of a WHERE clause the caller appends.
QString WipReceipt::ReceivableSql(const QString& extraColumns, const QString& extraJoins) const
{
    // Per order: the least cover over its component lines (lines without a need left out),
    // the number of its component lines, its last operation and that operation's readings;
    // the lines are read by the order's key, so that a few orders cost a few lines.
    return QString(QStringLiteral(
               "SELECT a.id, COALESCE(a.PLAN_POR, 0), COALESCE(a.QTY_RECEIVED, 0), "
               "COALESCE(%1, 0), "
               "(SELECT COUNT(*) FROM WIP_SubItems_ALL s WHERE s.WIP_ID = a.id AND ") + WipComponentRows("s") + QStringLiteral("), "
               "lo.ID, COALESCE(lo.QTY_CHECK_PASSED, 0), lo.NdTechCheck, "
               "(SELECT COUNT(*) FROM WipLineTechChkValues v JOIN WIP_TECH_OPOR_Detail d ON d.id = v.OPOR_Detail_ID "
               "WHERE d.WIP_LINE_ID = lo.ID)%2 "
               "FROM WIP_Main a LEFT JOIN WIP_LINES lo ON lo.ID = (SELECT MAX(x.ID) FROM WIP_LINES x WHERE x.MAIN_ID = a.id)%3"))
        .arg(IssuedCoverSql(QStringLiteral("COALESCE(a.PLAN_POR, 0)"), QStringLiteral("a.id"), WipComponentRows("s")),
             extraColumns, extraJoins);
}

// Works out what an order may still receive from the current row of ReceivableSql: the components'
// cover, capped by what the last operation has passed. With plan 100, received 40, cover 50 and 70
// passed, the cap is 70 - 40 = 30, so the result is 30. `unread` may be null; otherwise it gathers
// the orders set to 0 because their last operation has no reading.
double WipReceipt::ReceivableOf(const db::Query& q, QList<int>* unread) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    // The operations count only with GetSys613020 on and GetSys302045 off; otherwise the cover
    // alone decides.
    const bool useOps = !gp.GetSys302045() && gp.GetSys613020();
    const double plan = q.value(1).toDouble(), received = q.value(2).toDouble();
    double m = q.value(3).toDouble();
    // A zero cover has two meanings. With component lines it stays 0, as nothing issued covers a
    // piece; without such lines there is nothing to cover, and the rest of the plan may come in
    // (plan 100, received 40: 60).
    if (m == 0 && q.value(4).toInt() == 0)
        m = plan - received;
    const bool hasLast = !q.value(5).isNull() && q.value(5).toInt() >= 1;
    if (m > 0 && useOps && hasLast) {
        const double d = q.value(6).toDouble() - received;
        if (d >= 0 && m > d)
            m = d;
        // A last operation marked 'Y' holds back the whole quantity until there is at least one
        // reading, if GetSys613025 is on. The id goes to `unread` so that Prepare can tell this
        // zero from one for lack of issued material.
        if (m > 0 && q.value(7).toString().trimmed() == QLatin1String("Y") && gp.GetSys613025() && q.value(8).toInt() == 0) {
            m = 0;
            if (unread)
                unread->append(q.value(0).toInt());
        }
    }
    // Rounded here, at the single exit, so that Prepare, Post and CloseZero compare the same
    // figure.
    return RoundTo(m, CanReceiveDecimals(gp.GetSys711060()));
}

// Keyed by order id. An order that the condition leaves out has no entry, and an empty condition
// reads the whole order table. The condition must use the alias `a`, and `values` must match its
// question marks in order.
QHash<int, double> WipReceipt::ReceivableQuantities(const QString& orderCondition, const QVariantList& values,
                                                    QList<int>* unread)
{
    QString sql = ReceivableSql();
    if (!orderCondition.isEmpty())
        sql += QStringLiteral(" WHERE ") + orderCondition;
    QHash<int, double> out;
    db::Query q = dm_.Data_01().query(sql, values);
    while (q.next())
        out.insert(q.value(0).toInt(), ReceivableOf(q, unread));
    return out;
}

// An order that does not exist gives 0, the default of the hash, just as one that may receive
// nothing.
double WipReceipt::Receivable(int wipId, QList<int>* unread)
{
    return ReceivableQuantities(QStringLiteral("a.id = ?"), {wipId}, unread).value(wipId);
}

// Hands out the condition that Prepare and CloseZero test again themselves, so that a list built
// with it agrees with what they accept.
QString WipReceipt::ListWhere(const QString& alias) const
{
    return ListCondition(dm_.GlobalParams(), alias);
}

QString WipReceipt::ListSql() const
{
    return QStringLiteral("SELECT * FROM WIP_Main WHERE ") + ListCondition(dm_.GlobalParams(), QString());
}

// Checks first, then locks, then builds. The lock comes after the last question, so the refusals
// before it have nothing to undo, while the one after it, a missing document code, must unlock. No
// part of the document is stored here: until Post it lives in header_ and lines_, and the order's
// lock keeps other clients from preparing a second one. On Done the caller has a header row and a
// line ready to edit.
WipReceipt::Prepared WipReceipt::Prepare(int wipId)
{
    if (wipId <= 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return Prepared::Refused;
    }
    if (HasDocument()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        return Prepared::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    // In one statement: the order's receivable quantity, the columns the receipt copies (not
    // the whole row), its open receipts and its product.
    QVariantMap o;
    // Holds this order's id, or nothing: the statement reads a single order.
    QList<int> unread;
    double can = 0;
    {
        // Built once per process, since the expressions depend on neither settings nor the order.
        // Each starts with a comma, as the list is appended to ReceivableSql's own columns.
        static const QString columns = [] {
            QString sql;
            for (const ReceiptOrderColumn& c : ReceiptOrderColumns)
                sql += QStringLiteral(", ") + QLatin1String(c.expression);
            return sql.arg(OpenReceiptDocs);
        }();
        // The first wipId binds the nested OpenReceiptDocs, the second the WHERE clause. The list
        // condition is tested again, so an order that has left the list since it was shown gives
        // no row and is refused below.
        db::Query q = conn.query(ReceivableSql(columns, QStringLiteral(" LEFT JOIN inv_items i ON i.ID = a.INV_ITEM_ID"))
                                     + QStringLiteral(" WHERE %1 AND a.id = ?").arg(ListCondition(gp, QStringLiteral("a."))),
                                 {wipId, wipId});
        if (q.next()) {
            // Read by position: the driver would build the row's record for its names.
            for (int c = 0; c < int(std::size(ReceiptOrderColumns)); ++c)
                o.insert(QLatin1String(ReceiptOrderColumns[c].key), q.value(ReceivableColumns + c));
            can = ReceivableOf(q, &unread);
        }
    }
    if (o.isEmpty()) {
        Show(QStringLiteral("已经有其他人处理了此WIP，请选择其他任务令"));
        return Prepared::Refused;
    }
    // HasDocument above covers the receipt in this object; this count covers receipts stored in
    // the database as NEW.
    if (o.value(QStringLiteral("OPENDOCS")).toInt() > 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        return Prepared::Refused;
    }
    if (!unread.isEmpty())
        Show(QStringLiteral("要求检验最后工序，但没有进行检验，或该工序没有定义检验特征值！"));
    // The quantity is already rounded, so a remainder below the kept decimals ends here too. An
    // order without the required readings gets both messages, the one above giving the cause.
    if (can == 0) {
        Show(QStringLiteral("当前可入库数量为零，可能还没有领料，暂时不能入库！"));
        return Prepared::Refused;
    }
    const double plan = o.value(QStringLiteral("PLAN_POR")).toDouble();
    const double received = o.value(QStringLiteral("QTY_RECEIVED")).toDouble();
    const double finished = o.value(QStringLiteral("FINISH_NUM")).toDouble();
    // With GetSys55 the receipt is limited to what is finished. Refusing here keeps finished -
    // received above zero where the quantity is worked out below.
    if (gp.GetSys55() && finished <= received) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG03"));
        return Prepared::Refused;
    }
    const int itemId = o.value(QStringLiteral("INV_ITEM_ID")).toInt();
    const QString itemCode = o.value(QStringLiteral("INV_ITEN_CODE")).toString().trimmed();
    // Either setting turns the check on. `names` comes back with the operators allowed and is
    // shown in the refusal.
    if (gp.GetSys711095() || gp.GetSys711085()) {
        QString names;
        if (!dm_.CheckItemOperator(itemCode, names)) {
            Show(QStringLiteral("此物料设置了特定的操作人员,或在仓库设置的物料类别中，设置了特定操作员:") + names);
            return Prepared::Refused;
        }
    }
    // Compares the components' total need with their total allotment. With 100 needed and 90
    // allotted the operator is asked and may go on; a difference up to 0.0001 counts as rounding.
    if (gp.GetSys712030()) {
        const double short_ = conn.scalar(QStringLiteral("SELECT SUM(COALESCE(NEED_QTY, 0)) - SUM(COALESCE(QTY_ALLOTED, 0)) "
                                                         "FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ")
                                              + WipComponentRows(),
                                          {wipId})
                                  .toDouble();
        if (short_ > 0.0001 && !dm_.Op().confirm(dm_.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG39")),
                                                 TdmUpdata::ProgramTitle()))
            return Prepared::Refused;
    }
    // The product is LEFT JOINed, so an order whose product is gone still gives a row. It leaves
    // `item` empty here and is reported with MSG22, not as an order someone else has handled.
    QVariantMap item;
    if (!o.value(QStringLiteral("ITEMFOUND")).isNull())
        for (const char* column : {"CODE", "NAME", "SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE", "INV_PRICE_UNIT", "ITEM_BAOZHIQI"})
            item.insert(QString::fromLatin1(column), o.value(QStringLiteral("ITEM") + QString::fromLatin1(column)));
    if (item.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG22"));
        return Prepared::Refused;
    }
    // False means that another receipt holds the order. From here on, a way out without a document
    // must call UnlockSourceDoc.
    if (!dm_.LockSourceDoc(QStringLiteral("WIP"), wipId)) {
        Show(QStringLiteral("已经生成了相关的入库单据，可能还没有提交，若生成后异常退出，1小时后才可再次操作此WIP！"));
        return Prepared::Refused;
    }

    // The documents' columns are read once; a later receipt starts from them empty.
    if (header_.columns().isEmpty() || lines_.columns().isEmpty()) {
        header_.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
        lines_.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    } else {
        header_.setColumns(header_.columns());
        lines_.setColumns(lines_.columns());
    }
    // The document is stamped with the session's date and time, as its lines are.
    const QDateTime now = dm_.Today();
    const int docId = NextKey(docKeys_, StockDocMain, QStringLiteral("ID"));
    // The document code is held by code_ until Post marks it stored; resetting code_ before that
    // gives the code back. Without a code there is no receipt, so the order is unlocked again.
    code_.emplace(dm_, 55, StockDocMain);
    if (!code_->ok()) {
        code_.reset();
        dm_.UnlockSourceDoc(QStringLiteral("WIP"), wipId);
        return Prepared::Refused;
    }
    code_->OwnKey(docId);
    const int h = header_.appendRow();
    SetCell(header_, h, "ID", docId);
    SetCell(header_, h, "DOC_CREATED_DATE", now);
    SetCell(header_, h, "CREATION_DATE", now);
    SetCell(header_, h, "Transaction_type", QStringLiteral("I"));
    SetCell(header_, h, "OPERATE_TYPE", QStringLiteral("WIP"));
    SetCell(header_, h, "SOURCE_HEADER_ID", wipId);
    SetCell(header_, h, "OPERATE_DOC_CODE", o.value(QStringLiteral("WIP_CODE")));
    SetCell(header_, h, "OPERATE_DOC_NAME", Msg("MSG04"));
    SetCell(header_, h, "CREATED_BY", gp.GetUserID());
    SetCell(header_, h, "INV_DOC_CODE", code_->code());
    SetCell(header_, h, "VENDOR_CODE", o.value(QStringLiteral("INVOUTDEPTCODE")));
    SetCell(header_, h, "vendor_name", o.value(QStringLiteral("INVOUTDEPTNAME")));
    SetCell(header_, h, "Vendor_id", o.value(QStringLiteral("INVOUTDEPTID")));
    SetCell(header_, h, "CUR_STATE", QStringLiteral("NEW"));

    QString location;
    double locationQty = 0;
    dm_.SuggestLocations(itemId, itemCode, location, locationQty);
    const int id = NextKey(lineKeys_, StockDocDetail, QStringLiteral("id"));
    // Without GetSys55, plan 100, received 30 and can 40 give 70 needed and 40 to receive. With it
    // and 50 finished, needed is 50 - 30 = 20 and the quantity min(40, 20) = 20.
    double needed = plan - received, quantity = can;
    if (gp.GetSys55()) {
        needed = finished - received;
        quantity = std::min(can, needed);
    }
    const int r = AppendProductLine(dm_, lines_, id, docId, wipId, itemId, item, plan, needed, quantity);
    SetCell(lines_, r, "SoLineID", o.value(QStringLiteral("SOURCE_LINE_ID")));
    SetCell(lines_, r, "SPECIFICATION", item.value(QStringLiteral("SPECIFICATION")));
    SetCell(lines_, r, "Price_of_Unit", item.value(QStringLiteral("INV_PRICE_UNIT")));
    // Starts as the full quantity, as if the goods were usable at once; PostLines sets it to 0 for
    // a line that must be inspected.
    SetCell(lines_, r, "Qty_LotCanUse", quantity);
    SetCell(lines_, r, "CREATION_DATE", dm_.Today());
    SetCell(lines_, r, "WAREHOUSE_AREA_LOCATION_CODE", location.isEmpty() ? QVariant() : QVariant(location));
    SetCell(lines_, r, "UTG_WHL_LOCATION_CODE", location.isEmpty() ? QVariant() : QVariant(location));
    SetCell(lines_, r, "Trans_Location_QUANTITY", locationQty);
    // The lot code is a document code of kind 7101 under GetSys711101, else the line's own id.
    SetCell(lines_, r, "locLotCode", gp.GetSys711101() ? dm_.NextDocCode(7101) : QString::number(id));
    SetCell(lines_, r, "MRP_PLAN_CODE", QString(QStringLiteral("I_") + o.value(QStringLiteral("WIP_CODE")).toString().trimmed()));
    SetCell(lines_, r, "ItemClass", QStringLiteral("1"));
    // The columns are copied only where the loaded detail table has them. `o` holds its keys in
    // upper case, hence the toUpper().
    for (const char* col : {"refValue11", "refValue12", "refValue21", "refValue22", "refValue31", "refValue32"})
        if (lines_.columnIndex(QLatin1String(col)) >= 0)
            lines_.setValue(r, QLatin1String(col), o.value(QString::fromLatin1(col).toUpper()));
    SetCell(lines_, r, "opState", QStringLiteral("Y"));
    // 'N' marks the line as not yet posted. PostLines takes lines with 'N' only and sets 'Y', so
    // without this value the line would be passed over.
    SetCell(lines_, r, "Has_Change_Other", QStringLiteral("N"));
    if (gp.GetSys711065On()) {
        const double shelf = item.value(QStringLiteral("ITEM_BAOZHIQI")).toDouble();
        // The product's own shelf life counts if it is above 0, cut to whole days; otherwise the
        // setting's value is used. A shelf life of 30 gives today plus 30 days, at midnight, since
        // an invalid QTime with a valid date means midnight in Qt.
        const int days = shelf > 0 ? int(shelf) : gp.GetSys711065Value();
        SetCell(lines_, r, "DateCanbeUsedTo", QDateTime(dm_.TodayDateOnly().addDays(days), QTime()));
    }
    // Post, AddRestLine and the barcode checks find the order through this member.
    wipId_ = wipId;
    // Receipts change neither: read once for the voucher.
    sourceType_ = o.value(QStringLiteral("SOURCE_TYPE")).toString().trimmed();
    soLineId_ = o.value(QStringLiteral("SOURCE_LINE_ID")).toInt();
    return Prepared::Done;
}

// Adds a scanned code to a line, in memory; PostLines stores the codes. The repeat test comes
// before the count test, so scanning a code again on a full line is ignored and brings no message.
WipReceipt::Barcode WipReceipt::AddBarcode(int row, const QString& text)
{
    const QString code = text.trimmed();
    if (row < 0 || row >= lines_.rowCount() || code.isEmpty() || lines_.value(row, QStringLiteral("ITEM_ID")).toInt() <= 0)
        return Barcode::Ignored;
    // Kept by the line's id, not its row number. operator[] creates the list on first use, and
    // `have` refers to the stored list, so the append below changes it.
    QStringList& have = barcodes_[lines_.value(row, QStringLiteral("id")).toInt()];
    if (have.contains(code))
        return Barcode::Ignored;
    // With a quantity of 3 a third code is taken while 2 are held, and a fourth is refused.
    if (!(CellNum(lines_, row, "Trans_QUANTITY") > have.size())) {
        Show(QStringLiteral("扫描数量不能多于入库数量!"));
        return Barcode::TooMany;
    }
    // Under GetSys711024 a code must be new to stored receipts and to completion entries as well.
    // `usedBy` returns where it was found, for the message.
    if (dm_.GlobalParams().GetSys711024()) {
        QString usedBy;
        if (dm_.FindBarcode(code, usedBy)) {
            Show(QStringLiteral("此条码已经用于:") + usedBy + QStringLiteral(", 不能变更使用"));
            return Barcode::UsedOnReceipt;
        }
        if (dm_.FindFinishedBarcodeItem(code, wipId_, usedBy) == 1) {
            Show(QStringLiteral("此条码在工单完工录入中用于:") + usedBy + QStringLiteral(", 不能变更使用"));
            return Barcode::UsedInCompletion;
        }
    }
    have << code;
    return Barcode::Added;
}

void WipReceipt::DeleteBarcode(int row, const QString& code)
{
    if (row >= 0 && row < lines_.rowCount())
        barcodes_[lines_.value(row, QStringLiteral("id")).toInt()].removeAll(code);
}

// Uses value() rather than operator[], so that asking for a line without codes adds no entry.
QStringList WipReceipt::Barcodes(int row) const
{
    return row >= 0 && row < lines_.rowCount() ? barcodes_.value(lines_.value(row, QStringLiteral("id")).toInt()) : QStringList();
}

// Tells the page whether it may close. Closing with a receipt in hand would leave the order locked
// with nobody working on it, so the operator must first post or cancel.
bool WipReceipt::CanClose()
{
    if (!HasDocument())
        return true;
    Show(QStringLiteral("生成的入库单或者提交，或者取消，强制关闭将导致此WIP被锁2小时！"));
    return false;
}

// Complete when received and scrap come within the tolerance of the target. With planned 100,
// received 95, scrap 3 and 2 percent, |100 - 95 - 3| = 2 is not above 2, so the order is complete;
// with 94 received it is not. The distance is absolute, so 103 received without scrap misses it
// from above.
bool WipReceipt::IsComplete(double planned, double canDo, double received, double scrap, double tolerancePercent)
{
    // The target is the larger of both figures: an order planned for 100 with canDo at 110 is
    // measured against 110, and canDo at 0 leaves the plan.
    const double w = canDo > planned ? canDo : planned;
    return std::fabs(w - received - scrap) <= tolerancePercent * w * 0.01;
}

// Has no way of its own to drop a receipt: it sets the lines' quantities to 0 and sends the
// receipt through Post, with its question and its validation. The outcome is whatever Post
// returns.
WipReceipt::Posted WipReceipt::Cancel()
{
    for (int r = 0; r < lines_.rowCount(); ++r)
        SetCell(lines_, r, "Trans_QUANTITY", 0.0);
    return Post();
}

// Puts a product line back on a receipt whose lines have been removed. It offers the whole rest of
// the plan, read afresh from the order (plan 100, received 40: 60), without regard to the
// components' cover.
bool WipReceipt::AddRestLine()
{
    if (!HasDocument()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG05"));
        return false;
    }
    if (lines_.rowCount() > 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG07"));
        return false;
    }
    const QVariantMap o = ReceiptRow(
        dm_.Data_01(),
        QStringLiteral("SELECT a.PLAN_POR, a.QTY_RECEIVED, i.ID, i.CODE, i.NAME, i.MAP_NO, i.UNIT_OF_ISSUE FROM WIP_Main a "
                       "JOIN inv_items i ON i.ID = a.INV_ITEM_ID WHERE a.id = ?"),
        {wipId_});
    if (o.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG22"));
        return false;
    }
    const double plan = o.value(QStringLiteral("PLAN_POR")).toDouble();
    const double rest = plan - o.value(QStringLiteral("QTY_RECEIVED")).toDouble();
    AppendProductLine(dm_, lines_, NextKey(lineKeys_, StockDocDetail, QStringLiteral("id")), DocId(), wipId_,
                      o.value(QStringLiteral("ID")).toInt(), o, plan, rest, rest);
    return true;
}

// Asks, validates, reads and only then writes. Refused leaves the receipt in hand to be corrected,
// Dropped has unlocked the order and cleared the receipt, Failed keeps the receipt for another
// try, and Done has stored and cleared it. Questions to the operator stay outside the transaction
// so that no rows are held while a dialog waits.
WipReceipt::Posted WipReceipt::Post()
{
    if (!HasDocument()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG05"));
        return Posted::Refused;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    if (!dm_.Op().confirm(Msg("MSG19"), TdmUpdata::ProgramTitle()))
        return Posted::Refused;
    // Validation works on copies: a refusal leaves the prepared receipt as it was.
    db::DataSet header = header_, lines = lines_;
    int headerRow = 0;
    const int valid = dm_.ValidateStockDoc(header, headerRow, lines);
    // -1 and -3 keep the receipt as it is; -2, or no line left after validation, drops it.
    if (valid == -1 || valid == -3)
        return Posted::Refused;
    if (valid == -2 || lines.rowCount() == 0) {
        // Must come before Clear, which sets wipId_ to 0.
        dm_.UnlockSourceDoc(QStringLiteral("WIP"), wipId_);
        Clear();
        return Posted::Dropped;
    }
    // Measured against the order as it stands now, not as it was at preparation.
    const double can = gp.GetSys711075() ? Receivable(wipId_) : 0;
    // Another posting or a changed allotment may have lowered the quantity since Prepare. The
    // 0.0000001 absorbs the rounding of doubles, so receiving exactly `can` passes. Without
    // GetSys711075 the test is skipped and `can` is not worked out.
    if (gp.GetSys711075() && CellNum(lines, 0, "Trans_QUANTITY") > can + 0.0000001) {
        Show(Msg("MSG23") + ShortestNumber(can) + Msg("MSG24"));
        return Posted::Refused;
    }
    // Every question comes before the transaction, and with it what the posting reads of the
    // items and the product's routing.
    const bool voucher = gp.GetSys801015() && sourceType_ != QLatin1String("OMR");
    PostingFacts facts;
    QString failure;
    if (!ReadPostingFacts(lines, voucher, facts)) {
        dm_.Op().showError(QStringLiteral("已经有其他人处理了此WIP，请选择其他任务令"), TdmUpdata::ProgramTitle());
        return Posted::Failed;
    }
    bool voucherWanted = voucher;
    // A product price of 0 would give a voucher of doubtful worth, so the operator is asked.
    // Declining gives up the voucher but not the receipt: the posting goes on without it.
    if (voucher && facts.items.value(lines.value(0, QStringLiteral("ITEM_ID")).toInt()).price == 0
        && !dm_.Op().confirm(dm_.GetMsg(QStringLiteral("frmInv_out_Wip"), QStringLiteral("MSG38")), TdmUpdata::ProgramTitle())) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG29"));
        voucherWanted = false;
    }
    bool completed = false, counted = false;
    // Copied because costing and its message may run after Clear has emptied wipId_ and header_.
    const int wipId = wipId_;
    const QString code = CellText(header_, 0, "OPERATE_DOC_CODE");
    // The operation log goes with the posting: one commit.
    const auto log = LogOperationLater(dm_, 10501, Msg("MSG18") + code);
    db::Connection& conn = dm_.Data_01();
    // The voucher's keys are taken before the transaction (a reservation is a commit of its
    // own), at most a line for the material, two per operation and the debit.
    if (voucherWanted) {
        voucherKeys_.Ensure(conn, 1);
        // With three routing rows this is 8: the material, 3 x 2 operation lines and the debit.
        voucherLineKeys_.Ensure(conn, 2 + 2 * facts.rows.rowCount());
    }
    // On SQLite the cost roll goes with the posting too (a write transaction of its own is a
    // commit more); under its own savepoint its failure leaves the posting as it is.
    const bool costInside = conn.dialect().isSQLite();
    bool costed = true;
    try {
        db::Transaction tx(dm_.Data_01());
        // PostLines and the voucher work on the members, so the validated copies move in here; the
        // handler below puts them back if the posting fails.
        header_ = header;
        lines_ = lines;
        // PostLines reports a refusal by text and not by exception; throwing it here leaves the
        // block before the commit, the same way out as a database error.
        if (!PostLines(facts, failure, completed, counted))
            throw db::DbError(failure);
        // After PostLines, because that fills in line state, warehouse quantity and lot quantity,
        // which are stored with the lines.
        ApplyDocLines(dm_, lines_);
        // Any state but NEW takes the receipt out of OpenReceiptDocs, so that the order can be
        // received again.
        SetCell(header_, 0, "CUR_STATE", QStringLiteral("3"));
        header_.applyUpdates(dm_.Data_01(), StockDocMain, {QStringLiteral("ID")});
        log(dm_.Data_01());
        // The voucher last: the counter of its code and the voucher work list are rows every
        // posting takes, held so only for the voucher's own statements.
        if (voucherWanted)
            WriteReceiptVoucher(facts, completed ? soLineId_ : 0);
        if (costInside)
            costed = dm_.CostWipReceipt(wipId);
        tx.commit();
    } catch (const db::DbError& e) {
        // PostLines may already have set lines to 'Y' and raised their quantities. Without going
        // back to the validated copies, a second try would skip those lines as posted.
        header_ = header;
        lines_ = lines;
        dm_.Op().showError(failure.isEmpty() ? e.message() : failure, TdmUpdata::ProgramTitle());
        return Posted::Failed;
    }
    // Must precede Clear: once marked stored, the code is no longer given back when code_ is
    // reset.
    if (code_)
        code_->Stored();
    Clear();
    // The order's lock went with the posting's update of the order (free from its commit).
    // Costing stands on its own: its failure leaves the receipt posted.
    if (!costInside)
        costed = dm_.CostWipReceipt(wipId);
    if (!costed)
        Show(QStringLiteral("任务令成本计算失败：") + code);
    // Both counters count orders in '7' or '8' only: an order that stays outside them changes neither.
    if (counted) {
        dm_.RecountWorkNum(QStringLiteral("WIPITMBKASK"));
        dm_.RecountWorkNum(QStringLiteral("INVREMIN"));
    }
    return Posted::Done;
}

// Reads into `facts` what the posting needs of the items, before the transaction opens. False
// means that an item of the lines no longer exists. With routing, an item has one row per
// operation, and the MIN(ID) subqueries pick a single order line and equipment for it; plain joins
// could repeat an operation and charge its cost twice. `facts.rows` is kept whole, as
// WriteReceiptVoucher walks the operations.
bool WipReceipt::ReadPostingFacts(const db::DataSet& lines, bool withRouting, PostingFacts& facts)
{
    QVariantList items;
    // Keeps each item once, so that the IN list has no repeats.
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!items.contains(lines.value(r, QStringLiteral("ITEM_ID"))))
            items << lines.value(r, QStringLiteral("ITEM_ID"));
    if (items.isEmpty())
        return true;
    // The items' inspection flags and prices and, for the voucher, the product's routing with
    // the order's operation lines (equipment, outsourcing) and their HR departments (as
    // GetHrDept: the equipment's, else the operation's), in one statement.
    const QString routing = withRouting
                                ? QStringLiteral(
                                      ", t.Inv_item_id AS techItem, t.CODE, COALESCE(t.UNIT_PRICE, 0) AS UNIT_PRICE, "
                                      "COALESCE(t.MAKE_PRICE, 0) AS MAKE_PRICE, l.equipID, l.Equip_CODE, l.Equip_NAME, "
                                      "COALESCE(l.ItemPriceUnit, 0) AS ItemPriceUnit, e.HrDeptCode AS eqDeptCode, "
                                      "e.HrDeptName AS eqDeptName, "
                                      "(SELECT b.dept_code FROM BAS_Technics b WHERE b.CODE = t.CODE LIMIT 1) AS techDeptCode, "
                                      "(SELECT b.dept_name FROM BAS_Technics b WHERE b.CODE = t.CODE LIMIT 1) AS techDeptName "
                                      "FROM inv_items i LEFT JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID "
                                      "AND t.Inv_item_id = i.ID LEFT JOIN WIP_LINES l ON l.ID = (SELECT MIN(x.ID) FROM WIP_LINES x "
                                      "WHERE x.MAIN_ID = ? AND x.TechCODE = t.CODE) LEFT JOIN WIP_EQUIPMENT e ON e.ID = "
                                      "(SELECT MIN(y.ID) FROM WIP_EQUIPMENT y WHERE y.CODE = COALESCE(TRIM(l.Equip_CODE), '')) ")
                                : QStringLiteral(" FROM inv_items i ");
    // The bindings follow the text: the order's id sits in the routing joins, ahead of the item
    // ids in the IN list.
    QVariantList values;
    if (withRouting)
        values << wipId_;
    values << items;
    facts.rows.load(dm_.Data_01(),
                    QStringLiteral("SELECT i.ID AS itemId, i.WareHouse_In_Check, COALESCE(i.INV_PRICE_UNIT_MATERIAL, 0) AS "
                                   "material, COALESCE(i.INV_PRICE_UNIT, 0) AS price%1WHERE i.ID IN (%2) ORDER BY i.ID%3")
                        .arg(routing, QStringList(items.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                             withRouting ? QStringLiteral(", t.SN_NUM") : QString()),
                    values);
    // GetSys613051 switches inspection off for the whole posting, whatever the items say.
    const bool ignoreFlag = dm_.GlobalParams().GetSys613051();
    // An item with several operations appears in several rows with the same flag and prices, so
    // overwriting its entry changes nothing.
    for (int r = 0; r < facts.rows.rowCount(); ++r)
        facts.items.insert(facts.rows.value(r, QStringLiteral("itemId")).toInt(),
                           {.inspected = !ignoreFlag && CellText(facts.rows, r, "WareHouse_In_Check") == QLatin1String("Y"),
                            .material = CellNum(facts.rows, r, "material"),
                            .price = CellNum(facts.rows, r, "price")});
    // The query leaves out unknown ids without an error, so the items found are compared with
    // those asked for.
    for (const QVariant& item : std::as_const(items))
        if (!facts.items.contains(item.toInt()))
            return false;
    return true;
}

// Runs inside Post's transaction and does its writing in a fixed order: barcodes, stock, the
// lines' follow-up, the order, component use, completion. On false, `failure` holds the text for
// the operator and Post gives up the transaction. `completed` tells whether this receipt ended the
// order, `counted` whether the work counters can have changed.
bool WipReceipt::PostLines(const PostingFacts& facts, QString& failure, bool& completed, bool& counted)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    // The lines to post; those whose item is inspected go to stock as incoming quantity.
    std::vector<int> rows;
    // Indexed by row over all lines, while `rows` lists just those to post; a skipped line stays
    // 0.
    std::vector<char> inspected(size_t(lines_.rowCount()), 0);
    for (int r = 0; r < lines_.rowCount(); ++r) {
        // Skips lines already marked as posted and lines set to 0.
        if (CellText(lines_, r, "Has_Change_Other") != QLatin1String("N") || CellNum(lines_, r, "Trans_QUANTITY") == 0)
            continue;
        const int lineId = lines_.value(r, QStringLiteral("id")).toInt();
        const QStringList scanned = barcodes_.value(lineId);
        // Under GetSys711026 the scans overrule the typed quantity: 10 entered and 8 scanned posts
        // 8. No scans leave the quantity alone. It must happen before PostStockIn, which books the
        // quantity of the line.
        if (gp.GetSys711026() && !scanned.isEmpty() && scanned.size() != CellNum(lines_, r, "Trans_QUANTITY"))
            SetCell(lines_, r, "Trans_QUANTITY", double(scanned.size()));
        for (const QString& code : scanned)
            conn.exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) VALUES (?, ?, ?)"),
                      {dm_.GetNextID(QStringLiteral("INV_IN_BARCODE"), QStringLiteral("ID")), lineId, code});
        inspected[size_t(r)] = facts.items.value(lines_.value(r, QStringLiteral("ITEM_ID")).toInt()).inspected;
        rows.push_back(r);
    }
    const auto posted = [&](int r) { return std::find(rows.cbegin(), rows.cend(), r) != rows.cend(); };
    // `take` limits the booking to the rows chosen above. For an inspected line `incoming` books
    // the quantity as on its way, not as stock on hand.
    if (!PostStockIn(dm_, lines_, failure,
                     {.take = posted, .incoming = [&](int r) { return inspected[size_t(r)] != 0; },
                      .incomingKind = QStringLiteral("WIP")}))
        return false;
    bool lastInspected = false;
    // Two sums, because inspected goods are received but not yet accepted: 10 inspected and 5 not
    // give received 15 and accepted 5.
    double received = 0, accepted = 0;
    for (int r : rows) {
        const double q = CellNum(lines_, r, "Trans_QUANTITY");
        const int wipId = lines_.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt();
        const int itemId = lines_.value(r, QStringLiteral("ITEM_ID")).toInt();
        const bool inspect = inspected[size_t(r)] != 0;
        // An inspected line gets a check request instead of an entry in the supply.
        if (inspect) {
            AddInboundCheckRequest(dm_, header_, lines_, r,
                                   {.checkType = QStringLiteral("WIP"), .codeKind = 74, .mainLineId = wipId, .quantity = q,
                                    .soLineId = lines_.value(r, QStringLiteral("SoLineID")),
                                    .needQty = CellNum(lines_, r, "SOURCE_LINE_QTY")});
            // Received, not accepted: the accepted quantity, the supply and the lot (the goods
            // are not on the shelf yet) wait for the result.
            SetCell(lines_, r, "Line_STATE", QStringLiteral("2"));
            SetCell(lines_, r, "Qty_LotCanUse", 0.0);
            dm_.IncMenuWorkNum(QStringLiteral("INWHCHECK"));
        } else {
            dm_.AddSupplyReceived(itemId, wipId, wipId, QStringLiteral("WIP"), q);
            accepted += q;
            SetCell(lines_, r, "WareHouse_QUANTITY", CellNum(lines_, r, "WareHouse_QUANTITY") + q);
        }
        received += q;
        // Keeps the line from being taken again by the filter at the top.
        SetCell(lines_, r, "Has_Change_Other", QStringLiteral("Y"));
        // Ends up with the flag of the last posted line, which later decides between state '7' and
        // '8'.
        lastInspected = inspect;
    }
    // The order's quantities in one statement (every line is of the prepared order), which
    // also frees its lock and returns what the component use and the completion test need.
    QString sql = QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = COALESCE(QTY_RECEIVED, 0) + ?, "
                                 "QTY_ACCEPT = COALESCE(QTY_ACCEPT, 0) + ?, InvDocTime = NULL");
    // The acceptance date is set only if something was accepted; a receipt that waits for
    // inspection leaves it as it was.
    if (accepted > 0)
        sql += QStringLiteral(", ACT_ACCEPT_DATE = ") + conn.dialect().now();
    const QVariantMap o = ReceiptRow(
        conn,
        sql + QStringLiteral(" WHERE id = ? RETURNING INV_ITEM_ID, CUR_State, COALESCE(PLAN_POR, 0) AS PLAN_POR, "
                             "COALESCE(Qty_CanDo, 0) AS Qty_CanDo, COALESCE(QTY_RECEIVED, 0) AS QTY_RECEIVED, "
                             "COALESCE(QTY_RCV_TOLERANCE, 0) AS QTY_RCV_TOLERANCE, InvOutDeptid, (SELECT "
                             "SUM(COALESCE(w.QtyChkErrSelf, 0) + COALESCE(w.QtyChkErr, 0)) FROM WIP_LINES w "
                             "WHERE w.MAIN_ID = WIP_Main.id) AS Scrap"),
        {received, accepted, wipId_});
    // No row came back, so the order has been deleted meanwhile. Stock was already booked above,
    // which is why Post must not commit after this.
    if (o.isEmpty()) {
        failure = QStringLiteral("已经有其他人处理了此WIP，请选择其他任务令");
        return false;
    }
    const int issuingDept = o.value(QStringLiteral("INVOUTDEPTID")).toInt();
    // Comes after the order's update because the issuing department is taken from the row it
    // returns.
    for (int r : rows)
        dm_.RecalcWipItemUse(lines_.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(), CellNum(lines_, r, "Trans_QUANTITY"),
                             CellNum(lines_, r, "SOURCE_LINE_QTY"), issuingDept);
    // Completion, on the order as it stands now.
    const double total = o.value(QStringLiteral("QTY_RECEIVED")).toDouble();
    completed = IsComplete(o.value(QStringLiteral("PLAN_POR")).toDouble(), o.value(QStringLiteral("QTY_CANDO")).toDouble(),
                           total, o.value(QStringLiteral("SCRAP")).toDouble(),
                           o.value(QStringLiteral("QTY_RCV_TOLERANCE")).toDouble());
    // The state before completion changes it: the UPDATE above leaves CUR_State alone.
    const QString state = o.value(QStringLiteral("CUR_STATE")).toString().trimmed();
    counted = completed || state == QLatin1String("7") || state == QLatin1String("8");
    if (completed) {
        // A firmed order received in full before its issue ended gives back what it still held.
        AllocationMove move = AllocationMove::WorkOrders(dm_, {wipId_});
        conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = ?, ACT_ACCEPT_DATE = %1, DATE_ACTUAL_END = %1 WHERE id = ?")
                      .arg(conn.dialect().now()),
                  {lastInspected ? QStringLiteral("7") : QStringLiteral("8"), wipId_});
        // An empty text means success. Otherwise the text goes out through `failure`, and the
        // change of state just made is given up with the rest of the posting.
        if (failure = move.Settle(); !failure.isEmpty())
            return false;
        dm_.SetWipLinesState(wipId_, QStringLiteral("FINISHED"));
        // By-products are worked out from the order's whole received quantity, not from this
        // receipt alone, since earlier partial receipts did not write them.
        AddByProducts(o.value(QStringLiteral("INV_ITEM_ID")).toInt(), wipId_, total);
    }
    return true;
}

// Writes the expected by-products of a finished order from up to three numbered column sets of the
// product's BOM node. True means that at least one was written; a product without a BOM gives
// false. It overwrites STD_QTY and does not add to it, so `received` must be the order's total and
// running it again does no harm.
bool WipReceipt::AddByProducts(int productId, int wipId, double received)
{
    db::Connection& conn = dm_.Data_01();
    const QVariantMap node = ReceiptRow(conn,
                                        QStringLiteral("SELECT b.* FROM inv_items i JOIN BOM_BILL_OF_MATERIALS_PDT b ON b.ID = i.BOM_ID "
                                                       "WHERE i.ID = ? AND i.BOM_ID > 0"),
                                        {productId});
    if (node.isEmpty())
        return false;
    const double qty = node.value(QStringLiteral("COMPONENT_QUANTITY")).toDouble();
    const double planning = node.value(QStringLiteral("PLANNING_FACTOR")).toDouble();
    const double yield = node.value(QStringLiteral("COMPONENT_YIELD_FACTOR")).toDouble();
    // Quantity of the node, raised for yield. With quantity 2, factor 1 and yield 0.5 the basis is
    // 4; a by-product quantity of 1 and 10 received then give 1 / 4 x 10 = 2.5, cut to 2. A yield
    // of 0 or less is left out to avoid the division.
    const double basis = yield > 0 ? qty * planning / yield : qty * planning;
    bool written = false;
    for (int g = 1; g <= 3; ++g) {
        // Builds the name with its number and in upper case, as ReceiptRow keys it:
        // "remaining_ITEM_ID" with g = 2 reads REMAINING_ITEM_ID_2.
        const auto col = [&](const char* name) { return node.value(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(g).toUpper()); };
        const int byId = col("remaining_ITEM_ID").toInt();
        if (byId <= 0)
            continue;
        // A hair above the exact product keeps 0.3 x 10 at 3.
        const double e = basis > 0 ? std::floor(col("remaining_item_qty").toDouble() / basis * received + 1e-9) : 0;
        // Less than one whole piece writes no row; a basis of 0 ends here as well.
        if (e <= 0)
            continue;
        // Tries the update first and inserts if it met no row, so an order has one row per
        // by-product.
        if (conn.exec(QStringLiteral("UPDATE WIP_Remaining_Items_ALL SET STD_QTY = ? WHERE WIP_ID = ? AND INV_ITEM_ID = ?"),
                      {e, wipId, byId})
            == 0)
            conn.exec(QStringLiteral("INSERT INTO WIP_Remaining_Items_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                     "UNIT_CODE, STD_QTY) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {dm_.GetNextID(QStringLiteral("WIP_Remaining_Items_ALL"), QStringLiteral("id")), wipId, byId,
                       col("remaining_item_code"), col("remaining_item_NAME"), col("remaining_item_UNIT"), e});
        written = true;
    }
    if (written)
        dm_.RecountWorkNum(QStringLiteral("InvInWIPRM"));
    return written;
}

// Writes one voucher for the receipt's first line: credits for the material and for each
// operation, and one debit to finished goods. With quantity 10, material 5, and an operation at 2
// for labour and 1 for other costs, the credits are 50, 20 and 10 and the debit 80. It relies on
// the facts having been read with routing. `soLineId` is 0 unless this receipt completed the
// order.
bool WipReceipt::WriteReceiptVoucher(const PostingFacts& facts, int soLineId)
{
    const double q = CellNum(lines_, 0, "Trans_QUANTITY");
    const QString c = CellText(lines_, 0, "ITEM_CODE");
    const int itemId = lines_.value(0, QStringLiteral("ITEM_ID")).toInt();
    const bool approved = dm_.GlobalParams().GetSys801010();
    StockVoucher w(dm_, QString::fromLatin1(Section), QStringLiteral("MSG29"));
    // Uses the keys Post reserved before the transaction, so that no reservation has to commit in
    // the middle of it.
    w.TakeKeysFrom(&voucherKeys_, &voucherLineKeys_);
    StockVoucher::Header vh;
    vh.description = QStringLiteral("WIP入库结转");
    vh.sourceType = QStringLiteral("12");
    vh.sourceId = header_.value(0, QStringLiteral("ID"));
    vh.sourceDocCode = CellText(header_, 0, "OPERATE_DOC_CODE");
    vh.approved = approved;
    if (!w.Begin(vh))
        return w.Abort();
    double sum = 0;
    // Adds a credit row and its amount to `sum`; false means that the row was not taken.
    const auto add = [&](int account, double amount, const QString& text, const QString& deptType, const QString& deptCode,
                         const QString& deptName) {
        StockVoucher::Row row;
        row.account = account;
        row.credit = StockVoucher::Cents(amount);
        row.description = text;
        row.itemCode = c;
        row.itemQty = q;
        row.soLineId = soLineId;
        row.deptType = deptType;
        row.deptCode = deptCode;
        row.deptName = deptName;
        // Sums the amounts after Cents, so the debit equals the credits as written; summing the
        // raw products could leave the voucher a cent apart.
        sum += row.credit;
        return w.Add(row);
    };
    if (!add(MaterialInWip, q * facts.items.value(itemId).material, QStringLiteral("WIP入库结转在途物料"), QStringLiteral("3"),
             CellText(header_, 0, "VENDOR_CODE"), CellText(header_, 0, "vendor_name")))
        return w.Abort();
    // The routing rows of the product read before the posting (none: one row without techItem).
    const db::DataSet& ops = facts.rows;
    for (int r = 0; r < ops.rowCount(); ++r) {
        // Skips the rows of other items, and the single row without techItem that an item without
        // routing gets from the LEFT JOIN.
        if (ops.value(r, QStringLiteral("itemId")).toInt() != itemId || ops.value(r, QStringLiteral("techItem")).isNull())
            continue;
        const QString op = CellText(ops, r, "CODE");
        // An equipID of -9 marks an operation done outside. It is charged as one row at the order
        // line's own price to the party in Equip_CODE, and the labour and other costs below do not
        // apply.
        if (!ops.value(r, QStringLiteral("equipID")).isNull() && ops.value(r, QStringLiteral("equipID")).toInt() == -9) {
            if (!add(Outsourced, q * CellNum(ops, r, "ItemPriceUnit"), QStringLiteral("WIP入库结转外协") + op + QStringLiteral("工艺加工费"),
                     QStringLiteral("1"), CellText(ops, r, "Equip_CODE"), CellText(ops, r, "Equip_NAME")))
                return w.Abort();
            continue;
        }
        // The equipment's HR department, else the operation's (as GetHrDept), read with the operations.
        const bool byEquipment = !CellText(ops, r, "eqDeptCode").isEmpty();
        const QString deptCode = CellText(ops, r, byEquipment ? "eqDeptCode" : "techDeptCode");
        const QString deptName = CellText(ops, r, byEquipment ? "eqDeptName" : "techDeptName");
        // The short-circuit matters: if the labour row fails, the second row is not tried.
        if (!add(Labour, q * CellNum(ops, r, "UNIT_PRICE"), QStringLiteral("WIP入库结转") + op + QStringLiteral("人工费"),
                 QStringLiteral("3"), deptCode, deptName)
            || !add(OtherCosts, q * CellNum(ops, r, "MAKE_PRICE"), QStringLiteral("WIP入库结转") + op + QStringLiteral("其他费用"),
                    QStringLiteral("3"), deptCode, deptName))
            return w.Abort();
    }
    // Comes last because its amount is the sum of the credits.
    StockVoucher::Row debit;
    debit.account = FinishedGoods;
    debit.debit = StockVoucher::Cents(sum);
    debit.description = QStringLiteral("WIP入库，结转在途物料及加工成本");
    debit.itemQty = q;
    debit.soLineId = soLineId;
    // The writer raises the voucher work list itself.
    if (!w.Add(debit) || !w.Apply())
        return w.Abort();
    return true;
}

// Closes an order with what it has received. It opens no transaction: ForceComplete and CloseZero
// each wrap it in one, as its many statements must hold together. `deptOnly` limits the closing of
// component lines to the issuing department; ForceComplete uses it, CloseZero closes them all.
void WipReceipt::CloseOrder(int wipId, double received, bool deptOnly)
{
    db::Connection& conn = dm_.Data_01();
    // Bringing the expected quantity down to the received one leaves no open supply: an order for
    // 100 with 60 received is set to 60 and 60.
    conn.exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QUANTITY = ?, QTY_RECEIVED = ? WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_HEADER_ID = ?"),
              {received, received, wipId});
    // An order still holding its allocation gives it back, once.
    dm_.CloseHeldWipOrder(wipId);
    // The issuing department's lines, and a repair order's line while no department was chosen (-3).
    if (deptOnly)
        conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE (dept_id = ? OR dept_id = -3) AND WIP_ID = ? "
                                 "AND ")
                      + WipComponentRows(),
                  {dm_.GetWipIssueDept(wipId), wipId});
    else
        conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET CLOSEFLAG = 'Y' WHERE WIP_ID = ? AND ") + WipComponentRows(),
                  {wipId});
    conn.exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID IN (SELECT ID FROM WIP_LINES WHERE MAIN_ID = ?)"), {wipId});
    conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8', DATE_ACTUAL_END = %1 WHERE id = ?").arg(conn.dialect().now()),
              {wipId});
    dm_.SetWipLinesState(wipId, QStringLiteral("FINISHED"));
    // Read here rather than passed in, since CloseZero has only the id and the quantity at hand.
    const int productId = conn.scalar(QStringLiteral("SELECT INV_ITEM_ID FROM WIP_Main WHERE id = ?"), {wipId}).toInt();
    AddByProducts(productId, wipId, received);
}

// Ends an order before its plan is reached, after up to two questions. The closing is one
// transaction; costing, the purge of orphan rows and the log follow its commit, so a failed
// costing is reported but the order stays closed and the result is true.
bool WipReceipt::ForceComplete(int wipId)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const QVariantMap o = ReceiptRow(conn, QStringLiteral("SELECT * FROM WIP_Main WHERE id = ?"), {wipId});
    if (wipId <= 0 || o.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG12"));
        return false;
    }
    if (gp.GetSys711095() || gp.GetSys711085()) {
        QString names;
        if (!dm_.CheckItemOperator(o.value(QStringLiteral("INV_ITEN_CODE")).toString().trimmed(), names)) {
            Show(QStringLiteral("此物料设置了特定的操作人员:") + names);
            return false;
        }
    }
    // Worked out before the order is closed. The log names the quantity given up: plan 100 and 60
    // received logs 40; with nothing open the text is empty.
    const double rest = o.value(QStringLiteral("PLAN_POR")).toDouble() - o.value(QStringLiteral("QTY_RECEIVED")).toDouble();
    const QString log = rest > 0 ? QStringLiteral("结束任务令") + o.value(QStringLiteral("WIP_CODE")).toString().trimmed()
                                       + QStringLiteral(" ,") + o.value(QStringLiteral("INV_ITEN_CODE")).toString().trimmed()
                                       + QStringLiteral(":") + ShortestNumber(rest) + QStringLiteral(",")
                                 : QString();
    // Refuses while a receipt is open, whether in this object or stored as NEW, since that receipt
    // could otherwise be posted to a closed order.
    if (HasDocument() || conn.scalar(OpenReceiptDocs, {wipId}).toInt() > 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG13"));
        return false;
    }
    // Taken from the supply and not from the order's QTY_RECEIVED. The two can differ while goods
    // wait for inspection, as PostLines leaves the supply alone for those.
    const double received = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(QTY_RECEIVED), 0) FROM INV_ITEMS_SUPPLY "
                                                       "WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_HEADER_ID = ?"),
                                        {wipId})
                                .toDouble();
    // An order that has received nothing gets an extra question ahead of the general one.
    if (received == 0 && !dm_.Op().confirm(Msg("MSG14"), TdmUpdata::ProgramTitle()))
        return false;
    if (!dm_.Op().confirm(Msg("MSG16"), TdmUpdata::ProgramTitle()))
        return false;
    try {
        db::Transaction tx(conn);
        CloseOrder(wipId, received, true);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    if (!dm_.CostWipReceipt(wipId))
        Show(QStringLiteral("任务令成本计算失败：") + o.value(QStringLiteral("WIP_CODE")).toString().trimmed());
    dm_.PurgeOrphanWipRows();
    dm_.LogOperation(10501, log);
    return true;
}

// Closes those of the listed orders that can receive nothing more, and returns how many. Two tests
// must agree: the cover in the SQL condition and the full figure of ReceivableOf. Each order has
// its own transaction, so a failure leaves out that order and the rest go on.
int WipReceipt::CloseZero(const QList<int>& listed)
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    // Only the orders the operator has listed: none before a search.
    if (listed.isEmpty()) {
        Show(QStringLiteral("关闭了0个可入库数量为0的任务令。"));
        return 0;
    }
    // Wider than OpenReceiptDocs: a NEW WIP document of either direction, for whichever order,
    // blocks the run.
    if (HasDocument()
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'WIP' AND CUR_STATE = 'NEW'"))
                   .toInt()
               > 0) {
        Show(QStringLiteral("已经生成了WIP领料单，或入库单，现在不能执行此功能！"));
        return 0;
    }
    if (!dm_.Op().confirm(QStringLiteral("您确定要关闭可入库数量为0的任务令吗？"), TdmUpdata::ProgramTitle()))
        return 0;
    // Begins with a bare "id" so that it can follow "a." in the aliased statement and stand alone
    // in the other.
    const QString ids = QStringLiteral("id IN (") + db::Placeholders(listed.size()) + QLatin1Char(')');
    QVariantList values;
    for (int id : listed)
        values << id;
    // Read before the date is added to `values`, as this statement has question marks for the ids
    // only.
    const QHash<int, double> can =
        ReceivableQuantities(ListCondition(gp, QStringLiteral("a.")) + QStringLiteral(" AND a.") + ids, values);
    // The smallest cover over the components must be 0 or less. With plan 100, need 200, 60
    // allotted and 50 used it is 100 / 200 x 10 = 5 and the order stays; with 50 allotted it is 0.
    // Lines without a need give null, which MIN passes over, and no usable line counts as 0.
    // Testing it apart from ReceivableOf keeps orders whose zero comes from the last operation
    // alone.
    QString cond = QStringLiteral("COALESCE((SELECT MIN(CASE WHEN s.NEED_QTY > 0 THEN COALESCE(WIP_Main.PLAN_POR, 0) / s.NEED_QTY * "
                                  "(COALESCE(s.QTY_ALLOTED, 0) - COALESCE(s.QTY_used, 0)) END) FROM WIP_SubItems_ALL s "
                                  "WHERE s.WIP_ID = WIP_Main.id AND ")
                   + WipComponentRows("s") + QStringLiteral("), 0) <= 0");
    // With GetSys712066 off, an order that still has allotted but unused components is left open.
    if (!gp.GetSys712066())
        cond += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WIP_SubItems_ALL s WHERE s.WIP_ID = WIP_Main.id AND ")
                + WipComponentRows("s") + QStringLiteral(" AND COALESCE(s.QTY_used, 0) < COALESCE(s.QTY_ALLOTED, 0))");
    // A value of N above 0 spares orders with an unchanged WIP_TECH_OPOR row from the last N days,
    // counted back to the same time of day. Its binding goes last, as `cond` is the last part of
    // the statement.
    if (gp.GetSys712067() > 0) {
        cond += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM WIP_TECH_OPOR t WHERE t.WIP_ID = WIP_Main.id "
                               "AND COALESCE(t.HasChanged, 'N') <> 'Y' AND t.CREATION_DATE >= ?)");
        values << QDateTime(dm_.TodayDateOnly().addDays(-gp.GetSys712067()), dm_.Today().time());
    }
    db::DataSet rows;
    rows.load(conn,
              QStringLiteral("SELECT id, COALESCE(QTY_RECEIVED, 0) AS QTY_RECEIVED FROM WIP_Main WHERE %1 AND %2 AND %3 ORDER BY id")
                  .arg(ids, ListCondition(gp, QString()), cond),
              values);
    int closed = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = rows.value(r, QStringLiteral("id")).toInt();
        // Also catches orders without component lines: their cover above counts as 0, yet the rest
        // of their plan may still be received.
        if (can.value(id) > 0)
            continue;
        try {
            db::Transaction tx(conn);
            CloseOrder(id, CellNum(rows, r, "QTY_RECEIVED"), false);
            tx.commit();
        } catch (const db::DbError& e) {
            dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
            continue;
        }
        // Runs after the order's commit, so a failed costing is shown but the order still counts
        // as closed.
        if (!dm_.CostWipReceipt(id))
            Show(QStringLiteral("任务令成本计算失败：%1").arg(id));
        ++closed;
    }
    dm_.PurgeOrphanWipRows();
    if (gp.GetSys712066())
        dm_.RecountWorkNum(QStringLiteral("WIPITMBKASK"));
    dm_.LogOperation(10501, QStringLiteral("关闭可入库数量为0的任务令，并根据712066的设置，决定是否关闭未齐套出库的WIP !"));
    Show(QStringLiteral("关闭了%1个可入库数量为0的任务令。").arg(closed));
    return closed;
}

// Sets orders to '8' whose receipts reach the plan, counting scrap, without a receipt in hand.
// Orders in '4' or '5' may hold an allocation and go one by one through CloseHeldWipOrder; the
// others are closed by bulk updates. Nothing is shown to the operator, and failures of single
// orders wait for the next sweep.
void WipReceipt::SweepFullyReceived(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    // The orders whose plan their receipts and scrap cover, read once: the scrap sum runs over
    // every order's operations.
    db::DataSet scrapped;
    // With plan 100, scrap 5 and 95 received the difference is 0, below 0.001, and the order is
    // chosen. The inner JOIN leaves out orders without operations; the statements that compare the
    // received quantity with the plan directly cover those.
    scrapped.load(conn, QStringLiteral("SELECT a.id, a.CUR_State FROM WIP_Main a JOIN WIP_LINES b ON b.MAIN_ID = a.id "
                                       "WHERE a.QTY_RECEIVED >= COALESCE(a.Qty_CanDo, 0) "
                                       "AND (a.CUR_State IS NULL OR a.CUR_State <> '8') "
                                       "GROUP BY a.id, a.CUR_State, a.PLAN_POR, a.QTY_RECEIVED "
                                       "HAVING COALESCE(a.PLAN_POR, 0) - SUM(COALESCE(b.QtyChkErrSelf, 0) + "
                                       "COALESCE(b.QtyChkErr, 0)) - COALESCE(a.QTY_RECEIVED, 0) < 0.001"));
    // Orders the sweep closes while they still hold an allocation ('4', '5') are closed one by
    // one first, each with its release; the statements below then pass them by.
    QSet<int> holding;
    QVariantList others;
    {
        // Orders in '5' that reach the plan without help from scrap. An order found here and above
        // enters the set once.
        db::Query q = conn.query(QStringLiteral("SELECT id FROM WIP_Main WHERE CUR_State = '5' AND QTY_RECEIVED >= PLAN_POR "
                                                "AND QTY_RECEIVED >= COALESCE(Qty_CanDo, 0)"));
        while (q.next())
            holding.insert(q.value(0).toInt());
    }
    for (int r = 0; r < scrapped.rowCount(); ++r) {
        const QString state = CellText(scrapped, r, "CUR_State");
        if (state == QLatin1String("4") || state == QLatin1String("5"))
            holding.insert(scrapped.value(r, QStringLiteral("id")).toInt());
        else
            others << scrapped.value(r, QStringLiteral("id"));
    }
    QList<int> ids = holding.values();
    // A QSet has no order of its own; sorting makes the sweep take the orders in the same sequence
    // each time.
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        try {
            // One transaction per order, so that a failed release does not undo the ones before
            // it.
            db::Transaction tx(conn);
            if (!dm.CloseHeldWipOrder(id))
                continue; // taken by another client meanwhile
            tx.commit();
        } catch (const db::DbError&) {
            continue; // the order stays as it was; the next sweep tries it again
        }
    }
    // Orders still holding ('4', '5') close only above, with their release: one whose release
    // failed stays open for the next sweep.
    conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE CUR_State = '6' AND QTY_RECEIVED >= PLAN_POR "
                             "AND QTY_RECEIVED >= COALESCE(Qty_CanDo, 0)"));
    // 500 keys a statement, as a statement binds only so many values.
    constexpr qsizetype KeysPerWrite = 500;
    for (qsizetype at = 0; at < others.size(); at += KeysPerWrite) {
        const QVariantList part = others.mid(at, KeysPerWrite);
        // The state is tested again at the write: the update above may have closed some of these
        // orders, and others may have changed since they were read.
        conn.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '8' WHERE id IN (%1) AND CUR_State NOT IN ('4', '5', '8')")
                      .arg(db::Placeholders(part.size())),
                  part);
    }
}

// Removes stored receipts still NEW whose order has no live lock. NOT EXISTS also picks documents
// whose order is gone or has no lock time. A lock 59 minutes old protects its receipt, one of 60
// minutes does not.
void WipReceipt::DropAbandoned(TdmUpdata& dm)
{
    db::Connection& conn = dm.Data_01();
    const db::Dialect& d = conn.dialect();
    // A lock older than an hour is free, as LockSourceDoc counts it.
    db::DataSet docs;
    docs.load(conn,
              QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE m.Transaction_type = 'I' "
                             "AND m.OPERATE_TYPE = 'WIP' AND m.CUR_STATE = 'NEW' AND NOT EXISTS (SELECT 1 FROM WIP_Main w "
                             "WHERE w.id = m.SOURCE_HEADER_ID AND w.InvDocTime IS NOT NULL AND %1 < 60) ORDER BY m.ID")
                  .arg(d.diffMinutes(QStringLiteral("w.InvDocTime"), d.now())));
    // The keys are loaded into a data set first, so no query is still open on the connection while
    // documents are being dropped.
    for (int r = 0; r < docs.rowCount(); ++r)
        DropUnsubmitted(dm, docs.value(r, QStringLiteral("ID")).toInt(), QString(), 0);
}

} // namespace tarn::production
