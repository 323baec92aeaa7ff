/*
 * Loads and stores the price-list rows of VENDOR_items, while the arithmetic on prices stays in
 * VendorPriceCalc. For one edited cell, the stored row, its vendor and its item are read, the
 * calculator changes the row in memory, and the row is written back by ID. The bulk functions
 * first collect their results in a vector and then update row by row inside one transaction.
 * Results are read by position, so a select list and the code that reads it have to change
 * together.
 */
#include "purchasing/vendors/prices/VendorPriceList.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "shared/KeyBlockReservation.h"
#include <QStringList>

namespace tarn::purchasing::VendorPriceList {

namespace {

// The order is a contract with ItemOf, which reads positions 0 to 11. UNIT_OF_ISSUE stands here
// twice on purpose: position 4 fills the copied text and position 7 the unit facts.
const char* const ItemColumns = "ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, VenUnitChgeRate, Ven_Item_Pay_Unit, "
                                "UNIT_OF_ISSUE, START_AUTO_LOT_NUMBER, MIN_PACK_NUMBER, WareHouse_In_Check, "
                                "FULL_LEAD_TIME";

ItemCopy ItemOf(const db::Query& q)
{
    ItemCopy item;
    item.id = q.value(0).toInt();
    item.code = q.value(1).toString();
    item.name = q.value(2).toString();
    item.guige = q.value(3).toString();
    item.unitOfIssue = q.value(4).toString();
    // The order is rate, pay unit, unit of issue, the same as in ChangePrices. A null rate arrives
    // as 0.
    item.unit = {q.value(5).toDouble(), q.value(6).toString(), q.value(7).toString()};
    const int lot = q.value(8).toInt();
    // Null, zero and negative lot numbers all become 1, so 0 gives 1 while 5 stays 5.
    item.startLot = lot > 0 ? lot : 1;
    // These three stay QVariant so that a null in the item master is still null when NewRowValues
    // hands it on, instead of turning into 0.
    item.minPack = q.value(9);
    item.inCheck = q.value(10);
    item.leadTime = q.value(11);
    return item;
}

QString PriceColumns()
{
    return VendorPriceRow::Fields().join(QStringLiteral(", "));
}

// `first` is the position of the first calculator column in the result; the field's place in
// Fields() is added to it. With first = 5, the third field is read from position 7. The select
// must therefore list the columns exactly in the order of Fields(), without gaps.
VendorPriceRow RowOf(const db::Query& q, int first)
{
    const QStringList fields = VendorPriceRow::Fields();
    return VendorPriceRow::From([&](const QString& field) { return q.value(first + int(fields.indexOf(field))); });
}

} // namespace

std::optional<VendorFacts> ReadVendor(db::Connection& conn, int vendorId)
{
    // A null tax rate or receive bit is read as 0, so the calculator gets a number in either case.
    db::Query q = conn.query(QStringLiteral("SELECT id, CODE, name, COALESCE(TAXVALUE, 0), COALESCE(UnitPrice_ReceiveBit, 0) "
                                            "FROM VENDOR_Detail WHERE id = ?"),
                             {vendorId});
    if (!q.next())
        return std::nullopt;
    return VendorFacts{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                       q.value(4).toInt()};
}

// Takes the first row found. Nothing orders the rows, so the result is only definite while a code
// belongs to one item.
std::optional<ItemCopy> ReadItem(db::Connection& conn, const QString& itemCode)
{
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM inv_items WHERE CODE = ?").arg(QLatin1String(ItemColumns)),
                             {itemCode});
    if (!q.next())
        return std::nullopt;
    return ItemOf(q);
}

QHash<QString, ItemCopy> ReadItems(db::Connection& conn)
{
    QHash<QString, ItemCopy> items;
    // Items without a code are left out because the code is the key of the hash.
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM inv_items WHERE CODE IS NOT NULL").arg(QLatin1String(ItemColumns)));
    while (q.next()) {
        ItemCopy item = ItemOf(q);
        // If two items share a code, the one read later replaces the earlier one.
        items.insert(item.code, std::move(item));
    }
    return items;
}

// An empty INV_ITEM_CODE marks a row as not yet filled, so a second run passes over rows that got
// a code in the first. The EXISTS keeps rows whose item is gone from being overwritten with nulls.
// A pay unit or lot already in the row wins over the default.
int FillItemCopies(db::Connection& conn)
{
    return conn.exec(QStringLiteral(
        "UPDATE VENDOR_items SET INV_ITEM_CODE = (SELECT i.CODE FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID), "
        "INV_ITEM_NAME = (SELECT i.NAME FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID), "
        "SPECIFICATION = (SELECT i.SPECIFICATION FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID), "
        "UNIT_OF_ISSUE = (SELECT i.UNIT_OF_ISSUE FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID), "
        "Ven_Item_Pay_Unit = COALESCE(Ven_Item_Pay_Unit, (SELECT i.UNIT_OF_ISSUE FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID)), "
        "LOT_NUM1 = COALESCE(LOT_NUM1, 1) "
        "WHERE INV_ITEM_CODE IS NULL AND EXISTS (SELECT 1 FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID)"));
}

// Prices and lots are not in this list; InsertRow appends them from a VendorPriceRow. Both date
// stamps take the same `now`, so a row never changed since shows equal creation and update times.
QList<QPair<QString, QVariant>> NewRowValues(int vendorId, const ItemCopy& item, const QString& login, int loginId,
                                             const QDateTime& now)
{
    const auto text = [](const QString& s) { return QVariant(s); };
    return {{QStringLiteral("VENDOR_ID"), vendorId},
            {QStringLiteral("INV_ITEM_ID"), item.id},
            {QStringLiteral("INV_ITEM_CODE"), text(item.code)},
            {QStringLiteral("INV_ITEM_NAME"), text(item.name)},
            {QStringLiteral("SPECIFICATION"), text(item.guige)},
            {QStringLiteral("UNIT_OF_ISSUE"), text(item.unitOfIssue)},
            {QStringLiteral("START_AUTO_LOT_NUMBER"), item.startLot},
            {QStringLiteral("MIN_PACK_NUMBER"), item.minPack},
            {QStringLiteral("WareHouse_In_Check"), item.inCheck},
            {QStringLiteral("FULL_LEAD_TIME"), item.leadTime},
            {QStringLiteral("CREATION_DATE"), now},
            {QStringLiteral("CREATED_BY"), login},
            {QStringLiteral("LAST_UPDATE_DATE"), now},
            {QStringLiteral("LAST_UPDATED_BY"), login},
            {QStringLiteral("LAST_LOGIN_ID"), loginId}};
}

int InsertRow(db::Connection& conn, int vendorId, const ItemCopy& item, const QString& login, int loginId)
{
    const int id = ReserveKeyBlock(conn, QStringLiteral("VENDOR_items"), QStringLiteral("ID"), 1);
    // A key of 0 or less means none was reserved; throwing here stops before anything is inserted.
    if (id <= 0)
        throw db::DbError(QStringLiteral("VENDOR_items: no key"));
    QList<QPair<QString, QVariant>> values = NewRowValues(vendorId, item, login, loginId, conn.serverNow());
    VendorPriceRow prices;
    prices.lot[0] = 1;
    // The rate has to be resolved before Values() is taken below, otherwise the INSERT would carry
    // the row as it was without it.
    VendorPriceCalc::ResolveRate(prices, item.unit);
    // The two lists are joined into one INSERT, so a column may stand in only one of them; a name
    // in both would be listed twice in the statement.
    values += prices.Values();
    // Columns and bound values grow in step, so the nth question mark belongs to the nth column.
    // ID goes first in both.
    QStringList columns{QStringLiteral("ID")};
    QVariantList bound{id};
    for (const auto& [column, value] : values) {
        columns << column;
        bound << value;
    }
    conn.exec(QStringLiteral("INSERT INTO VENDOR_items (%1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
              bound);
    return id;
}

std::optional<VendorPriceRow> ReadRow(db::Connection& conn, int rowId)
{
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM VENDOR_items WHERE ID = ?").arg(PriceColumns()), {rowId});
    if (!q.next())
        return std::nullopt;
    return RowOf(q, 0);
}

// Writes all the calculator's columns, not just the changed ones. Pass a row that came from
// ReadRow or an equally full select, or the defaults of the unread fields replace stored prices.
void WriteRow(db::Connection& conn, int rowId, const VendorPriceRow& row)
{
    QStringList sets;
    QVariantList values;
    for (const auto& [column, value] : row.Values()) {
        sets << column + QStringLiteral(" = ?");
        values << value;
    }
    // The ID is bound last because its question mark stands in the WHERE, after those of the SET
    // list.
    values << rowId;
    conn.exec(QStringLiteral("UPDATE VENDOR_items SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))), values);
}

// The cell must already be stored when this is called: the new value is not a parameter but is
// read back with the rest of the row.
bool ApplyCellHandler(db::Connection& conn, int rowId, const QString& field, bool autoTax, int priceFactor401010)
{
    const auto is = [&field](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // Columns without a handler leave here before any query runs. The taxed price counts only with
    // autoTax, whereas the untaxed price and the lot are handled regardless of it.
    if (!(is("Ven_Item_PRICE") && autoTax) && !is("Ven_Item_PRICE_Notax") && !is("Ven_LOT_NUM"))
        return false;
    db::Query q = conn.query(QStringLiteral("SELECT VENDOR_ID, INV_ITEM_CODE FROM VENDOR_items WHERE ID = ?"), {rowId});
    if (!q.next())
        return false;
    const std::optional<VendorFacts> vendor = ReadVendor(conn, q.value(0).toInt());
    const std::optional<ItemCopy> item = ReadItem(conn, q.value(1).toString());
    std::optional<VendorPriceRow> row = ReadRow(conn, rowId);
    // Vendor and row are required, the item is not: without one, `unit` stays empty and the
    // calculator is told so.
    if (!vendor || !row)
        return false;
    std::optional<ItemUnitFacts> unit;
    if (item)
        unit = item->unit;
    const VendorPriceCalc calc = vendor->Calc(priceFactor401010);
    bool changed = false;
    if (is("Ven_Item_PRICE"))
        changed = calc.VendorTaxedPriceExit(*row, 0, unit);
    else if (is("Ven_Item_PRICE_Notax"))
        changed = calc.VendorUntaxedPriceExit(*row, unit);
    else
        changed = calc.VendorLotExit(*row, 0, unit);
    // The row is written only when the handler reports a change, so an edit without effect on the
    // other prices costs no UPDATE.
    if (changed)
        WriteRow(conn, rowId, *row);
    return changed;
}

// An empty result keeps text that is no number apart from a typed 0, which is a valid percentage.
std::optional<double> ParsePercent(const QString& text)
{
    bool ok = false;
    const double value = os::ReadFiniteNumber(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Spaces around the number are allowed: " 2 " gives 2, while "2.5" and an empty text give nothing.
// The range is not checked here, so "-1" comes back as -1.
std::optional<int> ParseDecimals(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int ChangePrices(db::Connection& conn, const VendorFacts& vendor, int priceFactor401010, double percent, int decimals)
{
    const VendorPriceCalc calc = vendor.Calc(priceFactor401010);
    const double n = ChangeMultiplier(decimals);
    // Opened before the select, so that reading the old prices and writing the new ones belong to
    // the same transaction.
    db::Transaction tx(conn);
    std::vector<std::pair<int, VendorPriceRow>> rows;
    QHash<int, ItemUnitFacts> units;
    // The LEFT JOIN keeps rows whose item code is not in the item master; their prices change too,
    // only without unit facts.
    db::Query q = conn.query(QStringLiteral("SELECT v.ID, i.ID, i.VenUnitChgeRate, i.Ven_Item_Pay_Unit, i.UNIT_OF_ISSUE, %1 "
                                            "FROM VENDOR_items v LEFT JOIN inv_items i ON i.CODE = v.INV_ITEM_CODE "
                                            "WHERE v.VENDOR_ID = ? AND v.Ven_Item_PRICE > 0 ORDER BY v.ID")
                                 .arg(QStringLiteral("v.") + VendorPriceRow::Fields().join(QStringLiteral(", v."))),
                             {vendor.id});
    int changed = 0;
    while (q.next()) {
        // Five columns (row ID, item ID, rate, pay unit, unit of issue) stand before the
        // calculator's, hence 5.
        VendorPriceRow row = RowOf(q, 5);
        std::optional<ItemUnitFacts> item;
        // A null item ID means the join found no item. Testing the rate instead would confuse that
        // with an item that merely has no rate.
        if (!q.value(1).isNull())
            item = ItemUnitFacts{q.value(2).toDouble(), q.value(3).toString(), q.value(4).toString()};
        // The new taxed price has to be in place before the handler runs, because the handler
        // derives the other prices from it.
        row.venPrice[0] = ChangedPrice(row.venPrice[0], percent, n);
        calc.VendorTaxedPriceExit(row, 0, item);
        rows.emplace_back(q.value(0).toInt(), row);
    }
    // Updates start once the whole result has been read. Each collected row is written and
    // counted, whatever the handler returned for it.
    for (const auto& [id, row] : rows) {
        WriteRow(conn, id, row);
        ++changed;
    }
    tx.commit();
    return changed;
}

int FillUntaxedVendorPrices(db::Connection& conn, const QList<int>& vendorIds, ui::RunContext* ctx)
{
    // An empty list would produce "IN ()", which is not valid SQL in common databases.
    if (vendorIds.isEmpty())
        return 0;
    db::Transaction tx(conn);
    // One question mark per vendor: three vendors give "?, ?, ?", bound in the order of `ids`.
    QStringList marks(vendorIds.size(), QStringLiteral("?"));
    QVariantList ids;
    for (int id : vendorIds)
        ids << id;
    // Null, zero and negative untaxed prices all count as lacking. The inner join leaves out rows
    // whose vendor does not exist.
    db::Query q = conn.query(QStringLiteral("SELECT v.ID, COALESCE(d.TAXVALUE, 0), COALESCE(d.UnitPrice_ReceiveBit, 0), v.Ven_Item_PRICE, v.PRICE1, "
                                            "v.VenUnitChgeRate FROM VENDOR_items v JOIN VENDOR_Detail d ON d.id = v.VENDOR_ID "
                                            "WHERE v.VENDOR_ID IN (%1) AND COALESCE(v.Ven_Item_PRICE_Notax, 0) <= 0 "
                                            "ORDER BY v.ID")
                                 .arg(marks.join(QStringLiteral(", "))),
                             ids);
    std::vector<std::pair<int, double>> prices;
    while (q.next()) {
        // Only the taxed vendor price, PRICE1 and the rate are loaded; the other fields keep their
        // defaults. This row must not be passed to WriteRow.
        VendorPriceRow row;
        row.venPrice[0] = q.value(3).toDouble();
        row.price[0] = q.value(4).toDouble();
        row.rate = q.value(5).toDouble();
        const VendorPriceCalc calc(q.value(1).toDouble(), 0);
        // A row for which no price can be worked out is skipped; it is not part of the returned
        // count.
        if (const std::optional<double> untaxed = calc.UntaxedVendorPrice(row, q.value(2).toInt()))
            prices.emplace_back(q.value(0).toInt(), *untaxed);
    }
    qint64 done = 0;
    for (const auto& [id, price] : prices) {
        conn.exec(QStringLiteral("UPDATE VENDOR_items SET Ven_Item_PRICE_Notax = ? WHERE ID = ?"), {price, id});
        basedata::RunStep(ctx, ++done, qint64(prices.size()));
    }
    tx.commit();
    return int(prices.size());
}

int DeleteAll(db::Connection& conn, int vendorId, const std::function<void(db::Connection&)>& log)
{
    db::Transaction tx(conn);
    // The log is written before the delete, so it can still read the rows, and on the same
    // connection, so it stands or falls with them. An empty function is skipped.
    if (log)
        log(conn);
    const int deleted = conn.exec(QStringLiteral("DELETE FROM VENDOR_items WHERE VENDOR_ID = ?"), {vendorId});
    tx.commit();
    return deleted;
}

// Uses the same test for a lacking price as FillUntaxedVendorPrices, so rows that function could
// not price are still counted here.
int UnpricedRows(db::Connection& conn, int vendorId)
{
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items WHERE VENDOR_ID = ? AND COALESCE(Ven_Item_PRICE_Notax, 0) <= 0"),
                {vendorId})
        .toInt();
}

// Works across all vendors. A row with a null INV_ITEM_ID matches no item and is deleted as well,
// and an empty item master would empty the whole table.
int DeleteOrphans(db::Connection& conn)
{
    return conn.exec(QStringLiteral("DELETE FROM VENDOR_items WHERE NOT EXISTS "
                                    "(SELECT 1 FROM inv_items i WHERE i.ID = VENDOR_items.INV_ITEM_ID)"));
}

} // namespace tarn::purchasing::VendorPriceList
