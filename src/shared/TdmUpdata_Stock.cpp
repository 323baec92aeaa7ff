// Quantities on stock locations and lots: put, take, reserve, inspection results, lot
// consumption, the stock-in validation, the location suggestion and the clean-ups.
#include "shared/TdmUpdata.h"
#include "shared/DmSection.h"
#include "shared/TGlobalParams.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/StockStatements.h"
#include <QSet>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

bool IsFirstClass(const QString& itemClass) { return itemClass == QLatin1String("1"); }

// The source headers whose lock (InvDocTime) guards the unsubmitted stock documents of a kind.
struct PurgeLockTable {
    const char* kinds; // OPERATE_TYPE values, as SQL literals
    const char* table;
};
constexpr PurgeLockTable PurgeLockTables[] = {
    {"'PO'", "PO_HEADERS_ALL"},
    {"'SC', 'SCINSUBITEM'", "SC_HEADERS_ALL"},
    {"'WIP'", "WIP_Main"},
    {"'SO'", "OM_So_Headers"},
};

} // namespace

int TdmUpdata::PutItemOnLocation(const QString& location, int itemId, const QString& itemClass, const QString& unit,
                                 double quantity)
{
    // Refused in the statement itself when the location holds another item, so that two
    // postings onto one empty location cannot both pass a check made before.
    return stock::GuardedChange(Data_01(), stock::PutOnLocationSql(),
                               stock::PutOnLocationValues(location, itemId, itemClass, unit, quantity));
}

QString TdmUpdata::LocationHolder(const QString& location, int itemId)
{
    return stock::LocationHolderOf(Data_01(), location, itemId);
}

int TdmUpdata::TakeFromLocation(const QString& location, const QString& itemClass, double quantity)
{
    db::Connection& conn = Data_01();
    const bool ok = stock::Atomically(conn, [&] {
        const QVariant left = conn.scalar(stock::TakeFromLocationSql(itemClass),
                                          stock::TakeFromLocationValues(location, itemClass, quantity));
        if (!left.isValid())
            return false; // no such location, or not that much on it
        if (left.toDouble() < stock::EmptyLocation)
            conn.exec(stock::CloseLotsOfLocationSql(), {location});
        return true;
    });
    return ok ? 0 : -1;
}

int TdmUpdata::ConsumeLot(int lotLineId, double& taken, double requested)
{
    db::Connection& conn = Data_01();
    double got = 0;
    const bool ok = stock::Attempted(conn, [&] {
        const QVariant read = conn.scalar(QStringLiteral("SELECT COALESCE(Qty_LotCanUse, 0) FROM "
                                                         "inv_material_transactions_Detail WHERE id = ?")
                                              + conn.dialect().forUpdate(),
                                          {lotLineId});
        if (!read.isValid())
            return false;
        const double available = read.toDouble();
        if (available <= 0)
            return true;
        // Under the row lock the lot holds what was read; the statement clamps at 0 itself.
        conn.exec(stock::ConsumeLotSql(), {requested, requested, lotLineId});
        got = available >= requested ? requested : available;
        return true;
    });
    taken = ok ? got : 0;
    return ok ? 0 : -1;
}

int TdmUpdata::ValidateStockDoc(db::DataSet& header, int& headerRow, db::DataSet& lines)
{
    const int docId = headerRow >= 0 && headerRow < header.rowCount()
                          ? header.value(headerRow, QStringLiteral("id")).toInt()
                          : 0;
    if (docId == 0) {
        ShowMsg(DmSection(), QStringLiteral("MSG019"));
        return -1;
    }
    const QString state = header.value(headerRow, QStringLiteral("CUR_STATE")).toString().trimmed();
    if (!state.isEmpty() && state != QLatin1String("NEW")) {
        ShowMsg(DmSection(), QStringLiteral("MSG020"));
        return -1;
    }
    auto qty = [&](int row) { return lines.value(row, QStringLiteral("Trans_QUANTITY")).toDouble(); };
    auto text = [&](int row, const QString& column) { return lines.value(row, column).toString().trimmed(); };
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (text(row, QStringLiteral("opState")) == QLatin1String("N") || !(qty(row) > 0))
            lines.deleteRow(row);
    if (lines.rowCount() == 0) {
        header.deleteRow(headerRow);
        return -2;
    }
    const QString locationColumn = QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE");
    bool anyToPost = false;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (text(row, QStringLiteral("Has_Change_Other")) != QLatin1String("N"))
            continue;
        if (text(row, locationColumn).isEmpty()) {
            ShowMsg(DmSection(), QStringLiteral("MSG021"));
            return -3;
        }
        anyToPost = true;
    }
    if (!anyToPost) {
        Data_01().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {docId});
        header.deleteRow(headerRow);
        headerRow = headerRow > 0 ? headerRow - 1 : 0;
        ShowMsg(DmSection(), QStringLiteral("MSG022"));
        return -2;
    }
    QString clashes;
    for (int row = 0; row < lines.rowCount(); ++row)
        for (int later = row + 1; later < lines.rowCount(); ++later)
            if (text(later, locationColumn) == text(row, locationColumn)
                && lines.value(later, QStringLiteral("ITEM_ID")).toInt() != lines.value(row, QStringLiteral("ITEM_ID")).toInt())
                clashes += QLatin1Char(',') + text(later, locationColumn);
    if (!clashes.isEmpty()) {
        Op().showMessage(clashes + GetMsg(DmSection(), QStringLiteral("MSG023")), ProgramTitle());
        return -1;
    }
    return 0;
}

int TdmUpdata::ReserveLocationIn(const QString& location, int itemId, int sourceLineId, double quantity,
                                 const QString& unit, const QString& sourceType)
{
    // Goods awaiting inspection take the location as stock does: one item at a time.
    return stock::GuardedChange(Data_01(), stock::ReserveOnLocationSql(),
                               stock::ReserveOnLocationValues(location, itemId, sourceLineId, quantity, unit, sourceType));
}

void TdmUpdata::AddLocationStock(const QString& location, const QString& itemClass, double stockChange,
                                 double incomingChange)
{
    Data_01().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET "
                                  "current_Number = CASE WHEN COALESCE(current_Number, 0) + ? < 0 THEN 0 ELSE %1 END, "
                                  "Source_Input_num = CASE WHEN COALESCE(Source_Input_num, 0) + ? < 0 THEN 0 ELSE %2 END, "
                                  "DegreeQty = %3 WHERE CODE = ?")
                       .arg(stock::RoundedQty(QStringLiteral("COALESCE(current_Number, 0) + ?")),
                            stock::RoundedQty(QStringLiteral("COALESCE(Source_Input_num, 0) + ?")),
                            stock::RoundedQty(QStringLiteral("COALESCE(DegreeQty, 0) + CAST(? AS DOUBLE PRECISION) * ?"))),
                   {stockChange, stockChange, incomingChange, incomingChange, stockChange,
                    IsFirstClass(itemClass) ? 0 : 1, location});
}

int TdmUpdata::MoveIncomingToStock(const QString& pendingLocation, const QString& targetLocation, double stockChange,
                                   double incomingChange, int itemId, const QString& itemClass)
{
    db::Connection& conn = Data_01();
    // The target takes the goods only while it may take the item, checked in the statement
    // that raises it, so that a location filled since the inspector chose it refuses them.
    const bool moved = stock::Atomically(conn, [&] {
        conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = "
                                 "CASE WHEN COALESCE(Source_Input_num, 0) + ? < 0 THEN 0 ELSE %1 END WHERE CODE = ?")
                      .arg(stock::RoundedQty(QStringLiteral("COALESCE(Source_Input_num, 0) + ?"))),
                  {incomingChange, incomingChange, pendingLocation});
        return conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET "
                                        "current_Number = CASE WHEN COALESCE(current_Number, 0) + ? < 0 THEN 0 ELSE %1 END, "
                                        "DegreeQty = %2, ITEM_ID = ? WHERE CODE = ? AND ")
                                 .arg(stock::RoundedQty(QStringLiteral("COALESCE(current_Number, 0) + ?")),
                                      stock::RoundedQty(QStringLiteral("COALESCE(DegreeQty, 0) + CAST(? AS DOUBLE PRECISION) * ?")))
                             + stock::FreeFor(QStringLiteral("inv_warehouse_LOCATION")),
                         {stockChange, stockChange, stockChange, IsFirstClass(itemClass) ? 0 : 1, itemId, targetLocation,
                          itemId, itemId})
               == 1;
    });
    return moved ? 0 : -1;
}

void TdmUpdata::SuggestLocations(int itemId, const QString& itemCode, QString& location, double& quantity)
{
    const SuggestedLocation s = SuggestLocationsOf(*this, {{itemId, itemCode}}).value(itemId);
    if (!s.location.isEmpty())
        location = s.location;
    if (s.read)
        quantity = s.quantity;
}

namespace {

// The stock-in lines d (`lines`: the table, or a selection of its rows) with the location l
// each points to (where it was moved to, else where it came in) when that location may be
// read (`join`: "LEFT" keeps the lines whose location may not); its quantity is qty.
QString SuggestionLines(const QString& lines, const QString& join)
{
    return QStringLiteral("SELECT d.ITEM_ID AS LINE_ITEM, l.CODE, l.ITEM_ID, COALESCE(l.current_Number, 0) + "
                          "COALESCE(l.Source_Input_num, 0) AS qty FROM %1 d "
                          "JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND m.Transaction_type = 'I' "
                          "%2 JOIN inv_warehouse_LOCATION l ON l.CODE = CASE WHEN TRIM(COALESCE(d.UTG_WHL_LOCATION_CODE, '')) <> '' "
                          "THEN d.UTG_WHL_LOCATION_CODE ELSE d.WAREHOUSE_AREA_LOCATION_CODE END "
                          "AND (? = 1 OR (COALESCE(l.current_Number, 0) = 0 AND COALESCE(l.Source_Input_num, 0) = 0)) ")
        .arg(lines, join);
}
const QString AllLines = QStringLiteral("inv_material_transactions_Detail");
// How many of an item's newest lines a line being filled in looks at for its location on
// PostgreSQL.
constexpr int NewestLinesRead = 32;
// Lines without a date count as the oldest on both databases (PostgreSQL would put them first).
const QString SuggestionOrder = QStringLiteral(" d.CREATION_DATE IS NULL, d.CREATION_DATE DESC, d.id DESC");

} // namespace

QString NewestUsableLocation(TdmUpdata& dm)
{
    const QString usable = QStringLiteral("(l.ITEM_ID = d.ITEM_ID OR COALESCE(l.current_Number, 0) + "
                                          "COALESCE(l.Source_Input_num, 0) = 0) ORDER BY d.CREATION_DATE DESC, d.id DESC LIMIT 1");
    // SQLite reads the item's lines newest first along their date index, those without a date
    // last.
    if (!dm.Data_01().dialect().isPostgres())
        return SuggestionLines(AllLines, QString()) + QStringLiteral("WHERE d.ITEM_ID = ? AND ") + usable;
    // PostgreSQL would put the lines without a date first, and its kept plan would join and
    // sort every line of the item: its newest dated lines are read along their index first,
    // and an item with no usable location among them is left to the reading of all its lines.
    const QString newest = QStringLiteral("(SELECT id, doc_ID, ITEM_ID, CREATION_DATE, UTG_WHL_LOCATION_CODE, "
                                          "WAREHOUSE_AREA_LOCATION_CODE FROM inv_material_transactions_Detail WHERE ITEM_ID = ? "
                                          "AND CREATION_DATE IS NOT NULL ORDER BY CREATION_DATE DESC, id DESC LIMIT %1)")
                               .arg(NewestLinesRead);
    return SuggestionLines(newest, QString()) + QStringLiteral("WHERE ") + usable;
}

QVariantList NewestUsableLocationValues(TdmUpdata& dm, int itemId)
{
    const int anyLocation = dm.GlobalParams().GetSys711001() ? 1 : 0;
    if (dm.Data_01().dialect().isPostgres())
        return {itemId, anyLocation};
    return {anyLocation, itemId};
}

QHash<int, SuggestedLocation> SuggestLocationsOf(TdmUpdata& dm, const QList<QPair<int, QString>>& items, bool newestTried)
{
    QHash<int, SuggestedLocation> found;
    if (items.isEmpty())
        return found;
    db::Connection& conn = dm.Data_01();
    const int anyLocation = dm.GlobalParams().GetSys711001() ? 1 : 0;
    // One item (a line being filled in): its newest line whose location holds the item or is
    // empty decides, found through the item's lines newest first without reading the rest.
    if (items.size() == 1 && !newestTried) {
        const int itemId = items.first().first;
        db::Query q = conn.query(NewestUsableLocation(dm), NewestUsableLocationValues(dm, itemId));
        if (q.next()) {
            SuggestedLocation& s = found[itemId];
            s.anyLine = s.read = true;
            s.quantity = q.value(3).toDouble();
            s.location = q.text(QStringLiteral("CODE"));
            return found;
        }
    }
    QVariantList values{anyLocation};
    QSet<int> wanted;
    for (const auto& [itemId, code] : items) {
        values << itemId;
        wanted.insert(itemId);
    }
    // Each item's lines newest first: the first that holds the item or is empty decides; else
    // the quantity of the last location read stands.
    db::Query q = conn.query(SuggestionLines(AllLines, QStringLiteral("LEFT"))
                                 + QStringLiteral("WHERE d.ITEM_ID IN (%1) ORDER BY d.ITEM_ID,")
                                       .arg(QStringList(values.size() - 1, QStringLiteral("?")).join(QLatin1Char(',')))
                                 + SuggestionOrder,
                             values);
    QSet<int> decided;
    while (decided.size() < wanted.size() && q.next()) {
        const int itemId = q.value(0).toInt();
        SuggestedLocation& s = found[itemId];
        s.anyLine = true;
        if (decided.contains(itemId) || q.value(1).isNull())
            continue;
        s.read = true;
        s.quantity = q.value(3).toDouble();
        if (q.value(2).toInt() == itemId || s.quantity == 0) {
            s.location = q.text(QStringLiteral("CODE"));
            decided.insert(itemId);
        }
    }
    for (const auto& [itemId, code] : items) {
        if (found.value(itemId).anyLine)
            continue;
        QString free;
        dm.FreeLocationForItem(code, free);
        if (!free.isEmpty())
            found[itemId].location = free;
    }
    return found;
}

void TdmUpdata::PurgeEmptyStockDocs(const QList<int>& ownDocs)
{
    db::Connection& conn = Data_01();
    const db::Dialect& d = conn.dialect();
    // Only unsubmitted documents nobody else is filling in: this session's, and those whose
    // source order's lock has lapsed (or whose order is gone). A posted document, or one
    // another operator holds under the order's lock, keeps every line.
    const QString age = d.diffMinutes(QStringLiteral("h.InvDocTime"), d.now());
    QStringList free;
    for (const PurgeLockTable& t : PurgeLockTables)
        free << QStringLiteral("(m.OPERATE_TYPE IN (%1) AND NOT EXISTS (SELECT 1 FROM %2 h WHERE h.id = m.SOURCE_HEADER_ID "
                               "AND h.InvDocTime IS NOT NULL AND %3 < 60))")
                    .arg(QString::fromLatin1(t.kinds), QString::fromLatin1(t.table), age);
    QVariantList values;
    for (int id : ownDocs) {
        free << QStringLiteral("m.ID = ?");
        values << id;
    }
    const QString docs = QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE m.CUR_STATE = 'NEW' AND (%1)")
                             .arg(free.join(QStringLiteral(" OR ")));
    const QString emptyLines = QStringLiteral("SELECT x.id FROM inv_material_transactions_Detail x WHERE x.doc_ID IN (%1) AND "
                                              "(COALESCE(x.Trans_QUANTITY, 0) = 0 OR "
                                              "TRIM(COALESCE(x.WAREHOUSE_AREA_LOCATION_CODE, '')) = '')")
                                   .arg(docs);
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID IN (%1)").arg(emptyLines), values);
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE id IN (%1)").arg(emptyLines), values);
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID IN (%1) AND NOT EXISTS "
                             "(SELECT 1 FROM inv_material_transactions_Detail x "
                             "WHERE x.doc_ID = inv_material_transactions_main.ID)")
                  .arg(docs),
              values);
    conn.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET SOURCE_TYPE = '' "
                             "WHERE COALESCE(current_Number, 0) = 0 AND SOURCE_TYPE = 'INV_CHECK'"));
    tx.commit();
}

bool TdmUpdata::CopyStockLine(int lotLineId, double quantity)
{
    db::Connection& conn = Data_01();
    const int newId = GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID"));
    if (newId <= 0)
        return false;
    static const QString copied = QStringLiteral(
        "doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_NAME, ITEM_CODE, MRP_PLAN_CODE, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, "
        "SOURCE_LINE_QTY, QTY_NEEDED, Price_of_Unit, ITEM_VERTION, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, "
        "Trans_Location_QUANTITY, CstItemCode, SoLineID, opState, Has_Change_Other, Price_Of_Unit_INV, "
        "Price_Of_Unit_INV_Notax, Ven_Item_Pay_Unit, VenUnitChgeRate");
    const QString now = conn.dialect().now();
    const QString sql =
        QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, %1, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, "
                       "QTY_INV_AFFIRM, QTY_FIN_AFFIRM, QTY_DEPT_AFFIRM, CREATION_DATE, CREATED_BY, DateCanbeUsedTo, "
                       "ItemClass) SELECT ?, %1, ?, ?, ?, ? * COALESCE(VenUnitChgeRate, 0), "
                       "? * COALESCE(VenUnitChgeRate, 0), ? * COALESCE(VenUnitChgeRate, 0), %2, ?, %3, '2' "
                       "FROM inv_material_transactions_Detail WHERE id = ?")
            .arg(copied, now, conn.dialect().addDays(now, QStringLiteral("100")));
    return stock::Attempted(conn, [&] {
        return conn.exec(sql, {newId, quantity, quantity, quantity, quantity, quantity, quantity,
                               GlobalParams().GetUserID(), lotLineId})
            == 1;
    });
}

void TdmUpdata::FreeLocationForItem(const QString& itemCode, QString& location)
{
    location.clear();
    const int prefixLength = GlobalParams().GetItemCodePrefixLength();
    if (prefixLength <= 0 || itemCode.size() <= prefixLength)
        return;
    const QString prefix = itemCode.left(prefixLength);
    bool isNumber = false;
    const int seq = itemCode.mid(prefixLength).toInt(&isNumber);
    if (!isNumber)
        return;
    db::Connection& conn = Data_01();
    const QVariant width = conn.scalar(QStringLiteral("SELECT MIN(LENGTH(CODE)) FROM inv_warehouse_LOCATION "
                                                      "WHERE SUBSTR(CODE, 1, ?) = ?"),
                                       {prefixLength, prefix});
    if (width.isNull())
        return;
    const QString code = prefix + QString::number(seq).rightJustified(width.toInt() - prefixLength, QLatin1Char('0'));
    db::Query q = conn.query(QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) "
                                            "FROM inv_warehouse_LOCATION WHERE CODE = ?"),
                             {code});
    if (q.next() && !(q.value(0).toDouble() > 0))
        location = code;
}

bool TdmUpdata::IsDeptWarehouse(const QString& warehouseCode)
{
    const int deptId = GlobalParams().GetDeptID();
    if (deptId <= 0) {
        ShowMsg(DmSection(), QStringLiteral("MSG017"));
        return false;
    }
    const QString codes =
        Data_01().scalar(QStringLiteral("SELECT WHCODE FROM dept WHERE id = ?"), {deptId}).toString().trimmed();
    return !codes.isEmpty() && codes.contains(warehouseCode);
}

bool TdmUpdata::OpenItem(int itemId)
{
    // Loaded again in place: a posting opens an item per line, and the wide row keeps its columns.
    if (!qryItem_OneRecode_)
        qryItem_OneRecode_ = std::make_shared<db::DataSet>();
    qryItem_OneRecode_->load(Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE ID = ?"), {itemId});
    return qryItem_OneRecode_->rowCount() > 0;
}

const db::DataSet& TdmUpdata::ItemRecord() const
{
    static const db::DataSet none;
    return qryItem_OneRecode_ ? *qryItem_OneRecode_ : none;
}

} // namespace tarn
