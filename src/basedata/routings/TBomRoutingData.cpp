/*
 * Keeps the operations of one bill of materials node, with the ties, components and inspection
 * characteristics of the operation the cursor is on. SetNode saves what is pending, switches node
 * and loads the operations; cdsItemTechAfterScroll then loads what hangs on the chosen operation
 * and must follow each change of row. Edits stay in the data sets until PostOperation or
 * PostCharacteristic corrects, stamps and writes them. Standard routings are copied in and out in
 * transactions of their own, while the moves of components go straight to the database and are
 * read back.
 */
#include "basedata/routings/TBomRoutingData.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/PictureCodec.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

const QString TechImageTable = QStringLiteral("BOM_Items_Technics_Image");
const QString SpeImageTable = QStringLiteral("BOM_Items_Technics_special_Image");
const QString ImageData = QStringLiteral("ImageData");
const QString ReplacePicture = QStringLiteral("导入新的图片会删除当前图片，确认这样吗？");


// The components of a node: those issued at an operation, those issued at none.
QString RoutingComponentColumns(const QString& bom)
{
    // The text ends in "AND ", so the caller must append a condition: a TechCODE comparison for
    // the tied components or IsFree for the others.
    return QStringLiteral("SELECT ID, INV_ITEM_CODE, NAME, SPECIFICATION, MAP_NO FROM ") + bom
           + QStringLiteral(" WHERE PARENT = ? AND ");
}
// NULL and blank both count as free, which lets the release statements below write an empty string
// instead of NULL.
const QString IsFree = QStringLiteral("(TechCODE IS NULL OR TRIM(TechCODE) = '')");

// A price of the process for BASE_NUM pieces, per piece.
double PerPiece(double price, double baseNum, int decimals)
{
    // A price of 10 for 3 pieces at 5 decimals gives 3.33333. A base number of 0 or 1 leaves the
    // price as it is, unrounded, which also avoids a division by zero.
    return baseNum > 1 ? RoundTo(price / baseNum, decimals) : price;
}

// One INSERT of several rows, every value bound.
void InsertRows(db::Connection& conn, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows)
{
    // Without rows the statement would end after VALUES, which is not valid SQL.
    if (rows.isEmpty())
        return;
    // Three columns give "(?, ?, ?)", and the tuple is repeated once per row. Every row must
    // therefore hold exactly as many values as there are columns, in the same order.
    QString one = QStringLiteral("(?");
    for (int i = 1; i < columns.size(); ++i)
        one += QStringLiteral(", ?");
    one += QLatin1Char(')');
    QStringList tuples;
    QVariantList values;
    for (const QVariantList& row : rows) {
        tuples << one;
        // Appends the values of the row one by one, not the row as a single value, so they line up
        // with the placeholders.
        values << row;
    }
    conn.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES ") + tuples.join(QStringLiteral(", ")),
              values);
}

} // namespace

// The standard set of tables. MSG39 is the message for a refused deletion, and the closing true
// switches on the rule that an off-cut value needs an item with an off-cut code.
TBomRoutingData::TBomRoutingData(TdmUpdata& dm)
    : TBomRoutingData(dm, {ItemTechnicsTable, QStringLiteral("inv_items_special_Tech"), QStringLiteral("inv_items_Technics_TIE_ADD"),
                           QStringLiteral("BOM_BILL_OF_MATERIALS"), "MSG39", true})
{
}

TBomRoutingData::TBomRoutingData(TdmUpdata& dm, Tables tables) : dm_(dm), t_(std::move(tables)) {}

bool TBomRoutingData::UnitFits(const QString& itemUnit, const QString& operationUnit)
{
    // The operation's unit may name several units: an item in "KG" fits an operation in "PCS/kg",
    // as case is ignored. An item counted in PcsUnit fits any operation, and so does an item
    // without a unit, because every text contains the empty one.
    return itemUnit.trimmed() == PcsUnit || operationUnit.contains(itemUnit.trimmed(), Qt::CaseInsensitive);
}

QString TBomRoutingData::OperationOrder()
{
    // A missing TechType sorts like an empty one, and ID decides between equal numbers, so the
    // order is the same at each reading. LoadRouting and SaveAsStandard share it, which keeps a
    // saved standard in the sequence shown on screen.
    return QStringLiteral("COALESCE(TechType, ''), SN_NUM, ID");
}

QString TBomRoutingData::RoutingUnit(TdmUpdata& dm, const QString& sourceType, const QString& unit,
                                     const QString& unitType)
{
    // A "WIP" item in another unit is routed in PcsUnit when its unit has a positive factor;
    // without a factor, or with another source type, the item's own unit stays.
    return sourceType == QLatin1String("WIP") && unit != PcsUnit && dm.GetUnitFactor(unitType, unit) > 0 ? PcsUnit : unit;
}

QString TBomRoutingData::MsgOr(const char* key, const QString& fallback) const
{
    // A key whose text is missing or blank falls back to the built-in wording, so the user is not
    // shown an empty box.
    const QString text = dm_.GetMsg(QLatin1String(Section), QLatin1String(key));
    return text.trimmed().isEmpty() ? fallback : text;
}

double TBomRoutingData::Num(const db::DataSet& rows, int row, const char* column) const
{
    return rows.value(row, QLatin1String(column)).toDouble();
}

QString TBomRoutingData::Text(const db::DataSet& rows, int row, const char* column) const
{
    return rows.value(row, QLatin1String(column)).toString().trimmed();
}

void TBomRoutingData::Stamp(db::DataSet& rows, int row)
{
    rows.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    rows.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    rows.setValue(row, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
}

bool TBomRoutingData::Write(db::DataSet& rows, const QString& table, const QString& key)
{
    // Nothing to write counts as success, so callers may call this without looking first.
    if (!rows.hasChanges())
        return true;
    QString error;
    // A failure is shown here and the changes stay in the data set; a caller that does not want
    // them kept must cancel them itself, as DeleteOperation does.
    if (ApplyAtOnce(dm_, rows, table, {key}, {}, {}, &error) == SaveResult::Saved)
        return true;
    ShowWriteFailed(dm_, table, error);
    return false;
}

// --- The node ----------------------------------------------------------------------------------

void TBomRoutingData::SetNode(qint64 nodeId, qint64 itemId)
{
    // Both writes come before the ids change, while the pending rows still belong to the old node
    // and item. The switch goes on whatever they return.
    ApplyPending();
    Write(techSpe_, t_.special, IdColumn);
    // Ids of 0 or less become 0, which the other methods take as no node or no item.
    nodeId_ = nodeId > 0 ? nodeId : 0;
    itemId_ = itemId > 0 ? itemId : 0;
    // Cleared first, so that an item that is not found does not inherit the unit and the off-cut
    // flag of the previous one.
    itemUnit_.clear();
    hasOffcut_ = false;
    if (itemId_ > 0) {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE, RemainderCode FROM inv_items "
                           "WHERE ID = ?"),
            {itemId_});
        if (q.next()) {
            itemUnit_ = RoutingUnit(dm_, q.text(QStringLiteral("ITEM_SOURCE_TYPE")), q.text(QStringLiteral("UNIT_OF_ISSUE")),
                                    q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE")));
            hasOffcut_ = !q.text(QStringLiteral("RemainderCode")).isEmpty();
        }
    }
    LoadRouting(nodeId_);
    // Puts the cursor on the first operation, or on none with -1, which empties the dependent
    // lists.
    cdsItemTechAfterScroll(itemTech_.rowCount() > 0 ? 0 : -1);
}

// --- Operations ----------------------------------------------------------------------------------

void TBomRoutingData::LoadRouting(qint64 nodeId)
{
    nextSN_ = 10;
    // Must precede the load, which replaces the rows and with them whatever was not yet written.
    ApplyPending();
    itemTech_.load(dm_.Data_01(),
                   QStringLiteral("SELECT * FROM inv_items_Technics WHERE Inv_item_id = ? ORDER BY ") + OperationOrder(),
                   {nodeId});
    const int n = itemTech_.rowCount();
    // The next number follows the last row: operations 10, 20 and 30 give 40. If the first row is
    // numbered below 10, or there are no rows, the next number stays 10.
    if (n > 0 && Num(itemTech_, 0, "SN_NUM") >= 10)
        nextSN_ = int(Num(itemTech_, n - 1, "SN_NUM")) + 10;
}

int TBomRoutingData::cdsItemTechAfterInsert()
{
    if (nodeId_ <= 0)
        return -1;
    // The key is fetched before the row is added, so a failure leaves no row without a key behind.
    const int key = dm_.GetNextID(t_.routing, IdColumn);
    if (key <= 0)
        return -1;
    const int row = itemTech_.appendRow();
    itemTech_.setValue(row, IdColumn, key);
    itemTech_.setValue(row, QStringLiteral("Inv_item_id"), nodeId_);
    itemTech_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    itemTech_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // The numbers advance in tens, which leaves room to put an operation between two others later.
    itemTech_.setValue(row, QStringLiteral("SN_NUM"), nextSN_);
    nextSN_ += 10;
    return row;
}

void TBomRoutingData::Correct(int row, const char* column, double value, const QString& message)
{
    // The message comes before the change. The corrected value is then written with the rest of
    // the row, so a correction does not stop the save.
    dm_.Op().showMessage(message, TdmUpdata::ProgramTitle());
    itemTech_.setValue(row, QLatin1String(column), value);
}

bool TBomRoutingData::PostOperation(int row)
{
    // A row with nothing pending is reported as posted, an invalid row number as failed.
    if (!ValidOp(row) || !IsPending(itemTech_, row))
        return ValidOp(row);
    if (itemTech_.rowState(row) == db::DataSet::RowState::Inserted && Text(itemTech_, row, "CODE").isEmpty())
        return false; // no process yet: nothing to write
    const auto below = [&](const char* column, double limit) {
        const QVariant v = itemTech_.value(row, QLatin1String(column));
        // NULL is not below any limit, so a field left empty is neither corrected nor reported.
        return !v.isNull() && v.toDouble() < limit;
    };
    if (below("TechFlowMinite", 0))
        Correct(row, "TechFlowMinite", 10, QStringLiteral("工序准备时间不能小于0！已修改为10分钟"));
    if (below("QUANTITY", 0))
        Correct(row, "QUANTITY", 1, QStringLiteral("工序标准工时不能小于0！已修改为1秒"));
    if (below("WIP_SameNum", 1))
        Correct(row, "WIP_SameNum", 1, QStringLiteral("工序同时加工数量不能小于1！已修改为1"));
    if (below("UNIT_PRICE", 0))
        Correct(row, "UNIT_PRICE", 0, QStringLiteral("人工单价不能小于0！已修改为0"));
    if (below("MAKE_PRICE", 0))
        Correct(row, "MAKE_PRICE", 0, QStringLiteral("其他成本不能小于0！已修改为0"));
    if (below("TechRemainder", 0))
        Correct(row, "TechRemainder", 0, QStringLiteral("边角料不能小于0！已修改为0"));
    else if (Num(itemTech_, row, "TechRemainder") > 0 && t_.offcutRule && !hasOffcut_)
        Correct(row, "TechRemainder", 0, QStringLiteral("此制造件没有定义边角料，不能设置边角料的值！已修改为0"));
    // A new row carries its creation date and user from the insert, so the update columns are
    // filled for changed rows alone.
    if (itemTech_.rowState(row) == db::DataSet::RowState::Modified)
        Stamp(itemTech_, row);
    // Checked after the corrections, on the values that will really be written; a refusal leaves
    // the row pending.
    if (!CheckFieldSizes(dm_, t_.routing, itemTech_))
        return false;
    return Write(itemTech_, t_.routing, IdColumn);
}

bool TBomRoutingData::DeleteOperation(int row)
{
    if (!ValidOp(row))
        return false;
    const QString code = Text(itemTech_, row, "CODE");
    // Components refer to an operation by its process code within the node, so deleting one still
    // in use would leave them tied to an operation that is gone. An operation without a code has
    // no such ties and skips the query.
    if (!code.isEmpty()
        && dm_.Data_01()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t_.bom + QStringLiteral(" WHERE PARENT = ? AND TechCODE = ?"),
                           {nodeId_, code})
                   .toInt()
               > 0) {
        dm_.ShowMsg(QLatin1String(Section), QLatin1String(t_.deleteRefused));
        return false;
    }
    itemTech_.deleteRow(row);
    if (Write(itemTech_, t_.routing, IdColumn))
        return true;
    // Brings the row back after a failed write, so the list again matches the table.
    itemTech_.cancelUpdates();
    return false;
}

bool TBomRoutingData::ApplyPending()
{
    if (!itemTech_.hasChanges())
        return true;
    // New rows that never got a process are dropped.
    for (int row = itemTech_.rowCount() - 1; row >= 0; --row)
        if (itemTech_.rowState(row) == db::DataSet::RowState::Inserted && Text(itemTech_, row, "CODE").isEmpty())
            itemTech_.deleteRow(row);
    // A pending row takes the way through PostOperation to be corrected and stamped. Without one,
    // whatever change is left is written directly.
    const int row = PendingRow(itemTech_);
    const bool saved = row < 0 ? Write(itemTech_, t_.routing, IdColumn) : PostOperation(row);
    if (itemTech_.hasChanges())
        itemTech_.cancelUpdates(); // told why; the node's rows are read again
    return saved;
}

bool TBomRoutingData::lpcbTechExit(int row, const QString& processCode)
{
    if (!ValidOp(row))
        return false;
    // The code typed is looked up again, without surrounding blanks; an unknown code returns false
    // and leaves the row untouched.
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM BAS_Technics WHERE CODE = ?"), {processCode.trimmed()});
    if (!q.next())
        return false;
    itemTech_.setValue(row, QStringLiteral("CODE"), q.text(QStringLiteral("CODE")));
    if (!UnitFits(itemUnit_, q.text(QStringLiteral("UNIT_NAME")))) {
        dm_.Op().showMessage(MsgOr("MSGB6", QStringLiteral("物料单位与此工艺的单位不匹配，请修改当前物料单位，或改用其他工艺")),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    // Copied as they stand. The time and the prices are left to the branches below, because they
    // depend on whether the operation already has a time.
    for (const char* column : {"NAME", "UNIT_NAME", "DESCRIPTION", "VendorID", "VendorCode", "VendorName", "MinHours",
                               "SingleMinute", "taxUnitPrice", "WIP_SameNum", "SecrecyTECH", "TechFlowMinite"})
        itemTech_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
    // An operation that already has a time keeps it, and its prices are worked out from that time.
    // One without takes the time and prices of the process, the prices broken down from BASE_NUM
    // pieces to one: 12 for 5 pieces gives 2.4.
    if (Num(itemTech_, row, "QUANTITY") > 0) {
        RecomputePrices(row);
    } else {
        const double quantity = q.number(QStringLiteral("QUANTITY"));
        const double baseNum = q.number(QStringLiteral("BASE_NUM"));
        const double labour = PerPiece(q.number(QStringLiteral("Man_PRICE")), baseNum, 5);
        const double making = PerPiece(q.number(QStringLiteral("MAKE_PRICE")), baseNum, 5);
        // A process without a time counts as 1, so the next change of process finds a time above 0
        // and takes the other branch.
        itemTech_.setValue(row, QStringLiteral("QUANTITY"), quantity > 0 ? quantity : 1.0);
        itemTech_.setValue(row, QStringLiteral("UNIT_PRICE"), labour);
        itemTech_.setValue(row, QStringLiteral("MAKE_PRICE"), making);
        itemTech_.setValue(row, QStringLiteral("HourPrice"), q.number(QStringLiteral("HourPrice")));
        itemTech_.setValue(row, QStringLiteral("SellPrice"), labour + making);
    }
    return PostOperation(row);
}

void TBomRoutingData::PricesFromTime(int row, double& labour, double& making)
{
    labour = 0;
    making = 0;
    // Called whatever the setting is: the caller needs both amounts for the selling price even
    // when they are not stored.
    dm_.GetTechnicsCost(Text(itemTech_, row, "CODE"), Text(itemTech_, row, "UNIT_NAME"),
                        Num(itemTech_, row, "QUANTITY"), labour, making);
    // With the setting on, an amount above 0 replaces the stored price. A result of 0 leaves the
    // price in the row alone, so a price typed by hand survives a process without a rate.
    if (dm_.GlobalParams().GetSys104170()) {
        if (labour > 0)
            itemTech_.setValue(row, QStringLiteral("UNIT_PRICE"), labour);
        if (making > 0)
            itemTech_.setValue(row, QStringLiteral("MAKE_PRICE"), making);
    }
}

void TBomRoutingData::RecomputePrices(int row)
{
    double labour = 0;
    double making = 0;
    PricesFromTime(row, labour, making);
    const double quote = Num(itemTech_, row, "needHour") * Num(itemTech_, row, "HourPrice");
    // The higher of quote and cost wins. With 0.5 hours at 40 the quote is 20; labour 8 and making
    // 5 cost 13, so the selling price is 20. At 0.25 hours the quote is 10 and the price is 13.
    itemTech_.setValue(row, QStringLiteral("SellPrice"), quote >= labour + making ? quote : labour + making);
}

void TBomRoutingData::edtQtyExit(int row)
{
    if (!ValidOp(row))
        return;
    RecomputePrices(row);
    PostOperation(row);
}

void TBomRoutingData::edtQtyDblClick(int row, int seconds)
{
    // A measured time below 2 seconds is ignored and the row stays as it was.
    if (!ValidOp(row) || seconds < 2)
        return;
    itemTech_.setValue(row, QStringLiteral("QUANTITY"), double(seconds));
    edtQtyExit(row);
}

void TBomRoutingData::edthourExit(int row)
{
    if (!ValidOp(row))
        return;
    // Raises the selling price and does not lower it, unlike RecomputePrices: a quote of 20
    // replaces 15 but leaves 25 in place.
    const double quote = Num(itemTech_, row, "needHour") * Num(itemTech_, row, "HourPrice");
    if (quote > Num(itemTech_, row, "SellPrice"))
        itemTech_.setValue(row, QStringLiteral("SellPrice"), quote);
    PostOperation(row);
}

void TBomRoutingData::ccbIsScSelectExit(int row)
{
    if (!ValidOp(row))
        return;
    // Anything but "Y" means the operation stays in house, so the supplier is cleared and the row
    // written at once.
    if (Text(itemTech_, row, "ndSendOut") != QStringLiteral("Y")) {
        itemTech_.setValue(row, QStringLiteral("VendorID"), 0);
        itemTech_.setValue(row, QStringLiteral("VendorCode"), QString());
        itemTech_.setValue(row, QStringLiteral("VendorName"), QString());
        PostOperation(row);
        return;
    }
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT VendorID, VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice FROM BAS_Technics "
                       "WHERE CODE = ?"),
        {Text(itemTech_, row, "CODE")});
    if (q.next() && q.value(QStringLiteral("VendorID")).toInt() != 0) {
        for (const char* column : {"VendorID", "VendorCode", "VendorName"})
            itemTech_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
        // The supplier is replaced each time, but these terms are filled in only where the row
        // still holds 0 or nothing, so terms already agreed for this operation are kept.
        for (const char* column : {"MinHours", "SingleMinute", "taxUnitPrice"})
            if (Num(itemTech_, row, column) == 0)
                itemTech_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
    } else {
        // A process without a supplier cannot be sent out: the user is told and the mark is taken
        // back before the row is written.
        dm_.ShowMsg(QLatin1String(Section), QStringLiteral("MSG58"));
        itemTech_.setValue(row, QStringLiteral("ndSendOut"), QString());
    }
    PostOperation(row);
}

// --- Standard routings ------------------------------------------------------------------------

QString TBomRoutingData::StandardRoutingLookupSql()
{
    return QStringLiteral("SELECT id, code, name FROM BAS_STD_Technics_Main ORDER BY code");
}

bool TBomRoutingData::ApplyStandardRouting(qint64 standardId)
{
    if (standardId <= 0 || nodeId_ <= 0)
        return false;
    // Settles pending edits first, so that the row count used for the question below contains no
    // abandoned new rows.
    ApplyPending();
    db::Connection& conn = dm_.Data_01();
    // Times and prices come from the standard's detail rows, while hourly price and supplier come
    // from the process itself as it is now. The inner join passes over a detail row whose process
    // does not exist.
    db::Query q = conn.query(
        QStringLiteral("SELECT d.CODE, d.NAME, d.UNIT_NAME, d.DESCRIPTION, d.TechFlowMinite, d.SecrecyTECH, "
                       "d.WIP_SameNum, d.IS_KEY_TECH, d.CHECKTECH_FIRST, d.TechType, d.QUANTITY, d.Man_PRICE, "
                       "d.MAKE_PRICE, d.needHour, d.BASE_NUM, t.HourPrice, t.VendorID, t.VendorCode, t.VendorName, "
                       "t.MinHours, t.SingleMinute, t.taxUnitPrice "
                       "FROM BAS_STD_Technics_DETAIL d JOIN BAS_Technics t ON t.CODE = d.CODE "
                       "WHERE d.Main_id = ? ORDER BY d.Serial_Num, d.id"),
        {standardId});
    static const QStringList copied = {"CODE",           "NAME",        "UNIT_NAME",  "DESCRIPTION", "TechFlowMinite",
                                       "SecrecyTECH",    "WIP_SameNum", "IS_KEY_TECH", "CHECKTECH_FIRST", "VendorID",
                                       "VendorCode",     "VendorName",  "MinHours",   "SingleMinute", "taxUnitPrice",
                                       "TechType",       "HourPrice"};
    // The order must match the list built for each step below: these ten values first, then the
    // copied columns in their own order.
    QStringList columns = {"ID", "Inv_item_id", "SN_NUM", "QUANTITY", "UNIT_PRICE", "MAKE_PRICE", "needHour",
                           "SellPrice", "CREATION_DATE", "CREATED_BY"};
    columns << copied;
    QList<QVariantList> steps;
    while (q.next()) {
        // Every step must fit the item before anything changes.
        if (!UnitFits(itemUnit_, q.text(QStringLiteral("UNIT_NAME")))) {
            dm_.Op().showMessage(
                MsgOr("MSGB7", QStringLiteral("物料单位与此标准工艺的单位不匹配，请修改当前物料单位，或改用其他标准工艺")),
                TdmUpdata::ProgramTitle());
            return false;
        }
        const double baseNum = q.number(QStringLiteral("BASE_NUM"));
        const double quantity = q.number(QStringLiteral("QUANTITY"));
        // Amounts stand for BASE_NUM pieces. With a base of 4, labour of 25 becomes 6.25 and 2
        // hours become 0.5; at 60 an hour the quote is 30, and the selling price is the higher of
        // that and labour plus making.
        const double labour = PerPiece(q.number(QStringLiteral("Man_PRICE")), baseNum, 3);
        const double making = PerPiece(q.number(QStringLiteral("MAKE_PRICE")), baseNum, 3);
        const double needHour = PerPiece(q.number(QStringLiteral("needHour")), baseNum, 3);
        const double quote = needHour * q.number(QStringLiteral("HourPrice"));
        // The leading 0 holds the place of the key, which is filled in once the block is reserved.
        // The operations are numbered 10, 20, 30 in the order of the query.
        QVariantList step = {0, nodeId_, (steps.size() + 1) * 10, quantity > 0 ? quantity : 1.0, labour, making,
                             needHour, labour + making > quote ? labour + making : quote, dm_.SessionNow(),
                             dm_.GlobalParams().GetUserID()};
        for (const QString& column : copied)
            step << q.value(column);
        steps << step;
    }
    // Asked when there are operations to lose, and after the unit check, so the user does not
    // confirm a replacement that is then refused.
    if (itemTech_.rowCount() > 0 && !dm_.Op().confirm(dm_.GetMsg(QLatin1String(Section), QStringLiteral("MSG25")),
                                                      TdmUpdata::ProgramTitle()))
        return false;
    try {
        // Deletion and insertion share one transaction, so a failure between them does not leave
        // the node without its routing.
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM inv_items_Technics WHERE Inv_item_id = ?"), {nodeId_});
        if (!steps.isEmpty()) {
            // One reservation covers all the steps: a first key of 700 for three steps gives 700,
            // 701 and 702. A result of 0 or less is turned into an error, so the commit is not
            // reached.
            const int first = ReserveKeyBlock(conn, ItemTechnicsTable, IdColumn, int(steps.size()));
            if (first <= 0)
                throw db::DbError(QStringLiteral("no keys of inv_items_Technics"));
            for (int i = 0; i < steps.size(); ++i)
                steps[i][0] = first + i;
            InsertRows(conn, ItemTechnicsTable, columns, steps);
        }
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, ItemTechnicsTable, e.message());
        return false;
    }
    // Reads the operations alone. Ties, components and characteristics still belong to the old
    // rows until cdsItemTechAfterScroll is called.
    LoadRouting(nodeId_);
    return true;
}

bool TBomRoutingData::SaveAsStandard()
{
    // The copy is made inside the database from the stored rows, so edits still in memory have to
    // be written before it.
    ApplyPending();
    if (nodeId_ <= 0 || itemTech_.rowCount() == 0) {
        dm_.ShowMsg(QLatin1String(Section), QStringLiteral("MSG44"));
        return false;
    }
    const std::optional<QString> answer =
        dm_.Op().askText(dm_.GetMsg(QLatin1String(Section), QStringLiteral("MSG46")), QString(), false, 30);
    const QString code = answer.value_or(QString()).trimmed();
    // A cancelled question and a blank code end the same way, quietly and with nothing written.
    if (code.isEmpty())
        return false;
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        const int mainId = dm_.GetNextID(QStringLiteral("BAS_STD_Technics_Main"), QStringLiteral("id"));
        // Reserves as many keys as operations are loaded, so the loaded rows must be the stored
        // ones, which the call of ApplyPending above prepares.
        const int first = ReserveKeyBlock(conn, QStringLiteral("BAS_STD_Technics_DETAIL"), QStringLiteral("id"),
                                          itemTech_.rowCount());
        if (mainId <= 0 || first <= 0)
            throw db::DbError(QStringLiteral("no keys of the standard routing"));
        conn.exec(QStringLiteral("INSERT INTO BAS_STD_Technics_Main (id, CODE, CREATION_DATE, CREATED_BY) "
                                 "VALUES (?, ?, ?, ?)"),
                  {mainId, code, conn.serverNow(), dm_.GlobalParams().GetUserID()});
        // The row number supplies both key and sequence: with a first key of 500, three operations
        // get the ids 500 to 502 and the serial numbers 10, 20 and 30. UNIT_PRICE of the operation
        // becomes Man_PRICE of the standard, the reverse of what ApplyStandardRouting does.
        conn.exec(QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, NAME, CODE, DESCRIPTION, "
                                 "UNIT_NAME, TechFlowMinite, QUANTITY, SellPrice, needHour, Man_PRICE, MAKE_PRICE, "
                                 "IS_KEY_TECH, CHECKTECH_FIRST, WIP_SameNum, SecrecyTECH, TechType) "
                                 "SELECT ? + rn - 1, ?, rn * 10, NAME, CODE, DESCRIPTION, UNIT_NAME, TechFlowMinite, "
                                 "QUANTITY, SellPrice, needHour, UNIT_PRICE, MAKE_PRICE, IS_KEY_TECH, CHECKTECH_FIRST, "
                                 "WIP_SameNum, SecrecyTECH, TechType FROM (SELECT ROW_NUMBER() OVER (ORDER BY ")
                      + OperationOrder()
                      + QStringLiteral(") AS rn, t.* FROM inv_items_Technics t WHERE Inv_item_id = ?) x"),
                  {first, mainId, nodeId_});
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, QStringLiteral("BAS_STD_Technics_DETAIL"), e.message());
        return false;
    }
    dm_.Op().showMessage(dm_.GetMsg(QLatin1String(Section), QStringLiteral("MSG61")) + code
                             + dm_.GetMsg(QLatin1String(Section), QStringLiteral("MSG62")),
                         TdmUpdata::ProgramTitle());
    return true;
}

// --- Components per operation ----------------------------------------------------------------

void TBomRoutingData::CloseComponents()
{
    tied_ = db::DataSet();
    free_ = db::DataSet();
}

void TBomRoutingData::LoadComponents(int opRow)
{
    // Emptied first, so that an invalid row leaves both lists empty and not with the components of
    // another operation.
    CloseComponents();
    if (!ValidOp(opRow))
        return;
    db::Connection& conn = dm_.Data_01();
    // The tied list belongs to the chosen operation; the free list is the same for every operation
    // of the node.
    tied_.load(conn, RoutingComponentColumns(t_.bom) + QStringLiteral("TechCODE = ? ORDER BY INV_ITEM_CODE, ID"),
               {nodeId_, Text(itemTech_, opRow, "CODE")});
    free_.load(conn, RoutingComponentColumns(t_.bom) + IsFree + QStringLiteral(" ORDER BY INV_ITEM_CODE, ID"), {nodeId_});
}

bool TBomRoutingData::TieComponents(const QString& sql, const QVariantList& values, int opRow)
{
    dm_.Data_01().exec(sql, values);
    // Both lists are read again, since a component that leaves one appears in the other. The row
    // numbers a caller held before are void afterwards.
    LoadComponents(opRow);
    return true;
}

bool TBomRoutingData::spbtn1Click(int opRow, int freeRow)
{
    // Both row numbers are checked against what is loaded; a bad one closes both lists and changes
    // nothing in the database.
    if (!ValidOp(opRow) || freeRow < 0 || freeRow >= free_.rowCount()) {
        CloseComponents();
        return false;
    }
    return TieComponents(QStringLiteral("UPDATE ") + t_.bom + QStringLiteral(" SET TechCODE = ? WHERE ID = ?"),
                         {Text(itemTech_, opRow, "CODE"), free_.value(freeRow, IdColumn)}, opRow);
}

bool TBomRoutingData::spbtn2Click(int opRow, int tiedRow)
{
    if (!ValidOp(opRow) || tiedRow < 0 || tiedRow >= tied_.rowCount()) {
        CloseComponents();
        return false;
    }
    // The empty string makes the component free in the sense of IsFree, so it shows up in the
    // other list after the reload.
    return TieComponents(QStringLiteral("UPDATE ") + t_.bom + QStringLiteral(" SET TechCODE = '' WHERE ID = ?"),
                         {tied_.value(tiedRow, IdColumn)}, opRow);
}

bool TBomRoutingData::spbtn3Click(int opRow)
{
    if (!ValidOp(opRow)) {
        CloseComponents();
        return false;
    }
    // The IsFree condition confines the change to components not yet issued anywhere; those tied
    // to other operations stay where they are.
    return TieComponents(QStringLiteral("UPDATE ") + t_.bom + QStringLiteral(" SET TechCODE = ? WHERE PARENT = ? AND ") + IsFree,
                         {Text(itemTech_, opRow, "CODE"), nodeId_}, opRow);
}

bool TBomRoutingData::spbtn4Click(int opRow)
{
    if (!ValidOp(opRow)) {
        CloseComponents();
        return false;
    }
    // Releases by process code within the node, so the components of the other processes keep
    // their ties.
    return TieComponents(QStringLiteral("UPDATE ") + t_.bom + QStringLiteral(" SET TechCODE = '' WHERE PARENT = ? AND TechCODE = ?"),
                         {nodeId_, Text(itemTech_, opRow, "CODE")}, opRow);
}

// --- Ties and characteristics ---------------------------------------------------------------------

void TBomRoutingData::cdsItemTechAfterScroll(int opRow)
{
    // Must come first: the load below replaces techSpe_, and edits to the characteristics of the
    // previous operation would go with it.
    Write(techSpe_, t_.special, IdColumn);
    if (!ValidOp(opRow)) {
        ties_ = db::DataSet();
        techSpe_ = db::DataSet();
        CloseComponents();
        nextCkNum_ = 0;
        return;
    }
    db::Connection& conn = dm_.Data_01();
    const QVariant opId = itemTech_.value(opRow, IdColumn);
    ties_.load(conn, QStringLiteral("SELECT * FROM ") + t_.ties + QStringLiteral(" WHERE BOM_TECH_ID = ? ORDER BY ID"), {opId});
    LoadComponents(opRow);
    // Characteristics hang on the item as well as on the operation, so both ids are needed.
    // Sorting by ck_Num puts the highest number in the last row, where it is read next.
    techSpe_.load(conn,
                  QStringLiteral("SELECT * FROM ") + t_.special + QStringLiteral(" WHERE Inv_item_id = ? AND Technics_ID = ? "
                                 "ORDER BY ck_Num, id"),
                  {itemId_, opId});
    const int n = techSpe_.rowCount();
    // Holds the last number used, unlike nextSN_, which holds the next one to give. With 1, 2 and
    // 3 loaded it is 3, and the insert counts up to 4 before using it.
    nextCkNum_ = n > 0 ? int(Num(techSpe_, n - 1, "ck_Num")) : 0;
}

int TBomRoutingData::cdsTechSpeAfterInsert(int opRow)
{
    // An operation that has not been written yet takes no characteristics, because they would
    // refer to a row the database does not have.
    if (!ValidOp(opRow) || itemTech_.rowState(opRow) == db::DataSet::RowState::Inserted)
        return -1;
    const int key = dm_.GetNextID(t_.special, QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = techSpe_.appendRow();
    techSpe_.setValue(row, IdColumn, key);
    techSpe_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    techSpe_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    techSpe_.setValue(row, QStringLiteral("Inv_item_id"), itemId_);
    // Code and name are copied from the operation at this moment, so a later change of its process
    // does not reach characteristics that already exist.
    techSpe_.setValue(row, QStringLiteral("Tech_code"), itemTech_.value(opRow, QStringLiteral("CODE")));
    techSpe_.setValue(row, QStringLiteral("Tech_name"), itemTech_.value(opRow, QStringLiteral("NAME")));
    techSpe_.setValue(row, QStringLiteral("Technics_ID"), itemTech_.value(opRow, IdColumn));
    techSpe_.setValue(row, QStringLiteral("ck_Num"), ++nextCkNum_);
    return row;
}

bool TBomRoutingData::PostCharacteristic(int row)
{
    // As with the operations, a valid row with nothing pending counts as posted.
    if (!IsPending(techSpe_, row))
        return row >= 0 && row < techSpe_.rowCount();
    if (techSpe_.rowState(row) == db::DataSet::RowState::Modified)
        Stamp(techSpe_, row);
    if (!CheckFieldSizes(dm_, t_.special, techSpe_))
        return false;
    return Write(techSpe_, t_.special, IdColumn);
}

bool TBomRoutingData::DeleteCharacteristic(int row)
{
    if (row < 0 || row >= techSpe_.rowCount())
        return false;
    techSpe_.deleteRow(row);
    if (Write(techSpe_, t_.special, IdColumn))
        return true;
    // Restores the row after a failed deletion; other unsaved changes in the list are dropped with
    // it.
    techSpe_.cancelUpdates();
    return false;
}

QString TBomRoutingData::CheckSpecialLookupSql()
{
    return QStringLiteral("SELECT CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, AskChkNum, ChkBaseNum "
                          "FROM BAS_Check_special ORDER BY CODE");
}

bool TBomRoutingData::wddSpecealExit(int row, const QString& code)
{
    if (row < 0 || row >= techSpe_.rowCount())
        return false;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, AskChkNum, ChkBaseNum "
                       "FROM BAS_Check_special WHERE CODE = ?"),
        {code.trimmed()});
    if (!q.next())
        return false;
    // Fills the row without writing it. The values reach the database with PostCharacteristic, or
    // at the latest when the cursor moves to another operation. TYPE of the catalogue goes into
    // SAMPLE_TYPE.
    techSpe_.setValue(row, QStringLiteral("special_CODE"), q.text(QStringLiteral("CODE")));
    techSpe_.setValue(row, QStringLiteral("SAMPLE_TYPE"), q.value(QStringLiteral("TYPE")));
    techSpe_.setValue(row, QStringLiteral("special_NAME"), q.text(QStringLiteral("NAME")));
    for (const char* column : {"UNIT_NAME", "STD_VALUE", "LEFT_VALUE", "RIGHT_VALUE"})
        techSpe_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
    // The two sample counts are rounded to whole numbers, so 4.6 becomes 5.
    for (const char* column : {"AskChkNum", "ChkBaseNum"})
        techSpe_.setValue(row, QLatin1String(column), RoundTo(q.number(QLatin1String(column)), 0));
    return true;
}

// --- Pictures --------------------------------------------------------------------------------------

bool TBomRoutingData::LoadTechPicture(int opRow, TPictureHolder& picture)
{
    // An invalid row and a row without a picture both end with a key below 1; the holder is then
    // cleared, so the picture of the previous row does not stay on screen.
    const int key = ValidOp(opRow) ? int(Num(itemTech_, opRow, "ImageID")) : 0;
    if (key < 1) {
        picture.Clear();
        return false;
    }
    return dm_.LoadImageBlob(TechImageTable, ImageData, picture, key);
}

bool TBomRoutingData::LoadSpecialPicture(int row, TPictureHolder& picture)
{
    const int key = row >= 0 && row < techSpe_.rowCount() ? int(Num(techSpe_, row, "ImageID")) : 0;
    if (key < 1) {
        picture.Clear();
        return false;
    }
    return dm_.LoadImageBlob(SpeImageTable, ImageData, picture, key);
}

// Steps 2 to 4 of a picture import on a row whose key is set: the replacement question, the
// file, the new picture row, ImageID; the picture replaced goes when nothing else shows it.
bool TBomRoutingData::ImportPicture(db::DataSet& rows, const QString& table, int row, TPictureHolder& picture)
{
    // The old key is remembered before ImageID is overwritten, because the old picture is removed
    // at the end.
    const int old = int(Num(rows, row, "ImageID"));
    if (old >= 1 && !dm_.Op().confirm(ReplacePicture, TdmUpdata::ProgramTitle()))
        return false;
    const std::optional<QString> file =
        dm_.Op().askFile(table == TechImageTable ? QStringLiteral("导入图象") : QStringLiteral("导入图片"),
                         QStringLiteral("JPG图片 (*.jpg *.jpeg)"), false);
    if (!file || file->isEmpty())
        return false;
    // The new picture is stored under a new key and the old one is left alone, so a cancel or a
    // failure up to here leaves the row with its present picture.
    const int key = dm_.GetNextID(table, QStringLiteral("id"));
    if (key <= 0 || !dm_.SaveImageBlob(table, ImageData, *file, key, picture))
        return false;
    rows.setValue(row, QStringLiteral("ImageID"), key);
    // The address tells which of the two lists was passed, and so which checks, stamp and table
    // apply to the row.
    const bool saved = &rows == &itemTech_ ? PostOperation(row) : PostCharacteristic(row);
    // The old picture goes after the row has been written with its new key; if that write fails,
    // the stored row still refers to the old one. The separate holder keeps the deletion away from
    // the one that received the new picture.
    if (saved && old >= 1) {
        TPictureHolder replaced;
        if (table == TechImageTable)
            dm_.DeleteTechImageIfUnused(old, replaced);
        else
            dm_.DeleteSpecialTechImageIfUnused(old, replaced);
    }
    return saved;
}

bool TBomRoutingData::btnImgInClick(int opRow, TPictureHolder& picture)
{
    // The operation must be stored and have a key, since the import writes the picture first and
    // then updates this row.
    if (!ValidOp(opRow) || Num(itemTech_, opRow, "ID") < 1
        || itemTech_.rowState(opRow) == db::DataSet::RowState::Inserted) {
        dm_.ShowMsg(QLatin1String(Section), QStringLiteral("MSG56"));
        return false;
    }
    return ImportPicture(itemTech_, TechImageTable, opRow, picture);
}

bool TBomRoutingData::btnImgDelClick(int opRow, TPictureHolder& picture)
{
    const int key = ValidOp(opRow) ? int(Num(itemTech_, opRow, "ImageID")) : 0;
    if (key <= 0) {
        dm_.ShowMsg(QLatin1String(Section), QStringLiteral("MSG57"));
        return false;
    }
    // The reference is cleared and written first. While the row still pointed to the picture, the
    // picture would count as in use, and if the write failed after a deletion the row would point
    // to nothing.
    itemTech_.setValue(opRow, QStringLiteral("ImageID"), 0);
    if (!PostOperation(opRow))
        return false;
    dm_.DeleteTechImageIfUnused(key, picture);
    return true;
}

bool TBomRoutingData::ImportSpecialPicture(int row, TPictureHolder& picture)
{
    // As for operations, a characteristic has to be saved before it can be given a picture.
    if (row < 0 || row >= techSpe_.rowCount() || techSpe_.rowState(row) == db::DataSet::RowState::Inserted) {
        dm_.Op().showMessage(QStringLiteral("请先建立并选择一个检验项目，然后再设置此项目的检验图片"),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    return ImportPicture(techSpe_, SpeImageTable, row, picture);
}

bool TBomRoutingData::DeleteSpecialPicture(int row, TPictureHolder& picture)
{
    const int key = row >= 0 && row < techSpe_.rowCount() ? int(Num(techSpe_, row, "ImageID")) : 0;
    if (key <= 0) {
        dm_.Op().showMessage(QStringLiteral("请先选择检验项目，若有图片会显示，然后才能删除对应的图片"),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    // Same order as for the operations: first the row lets go of the picture, then the picture is
    // removed if no other row uses it.
    techSpe_.setValue(row, QStringLiteral("ImageID"), 0);
    if (!PostCharacteristic(row))
        return false;
    dm_.DeleteSpecialTechImageIfUnused(key, picture);
    return true;
}

void TBomRoutingData::OpenImageExternally(const TPictureHolder& picture, bool canPrint)
{
    dm_.OpenImageExternally(picture, canPrint);
}

} // namespace tarn::basedata
