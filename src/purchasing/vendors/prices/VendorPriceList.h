// The data work on vendor price lists (VENDOR_items) without a widget: the vendor's tax and
// decimals, a row copied from the item, the price handlers written back, the percentage
// change, the filling of untaxed vendor prices, "delete all" and the checks on closing. Each
// function works on the connection given (the window's or a long run's worker's); the
// changes of many rows are one transaction.
#pragma once
#include "purchasing/vendors/prices/VendorPriceCalc.h"
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tarn::db { class Connection; }
namespace tarn::ui { class RunContext; }

namespace tarn::purchasing {

struct VendorFacts {
    int id = 0;
    QString code, name;
    double taxPercent = 0; // TAXVALUE (0 while the vendor master has no tax rate)
    int receiveBit = 0;    // UnitPrice_ReceiveBit

    VendorPriceCalc Calc(int priceFactor401010) const
    {
        return VendorPriceCalc(taxPercent, VendorMultiplier(receiveBit, priceFactor401010));
    }
};

// The item's columns that a new price-list row copies.
struct ItemCopy {
    int id = 0;
    QString code, name, guige, unitOfIssue; // guige: the item's 规格
    ItemUnitFacts unit;
    int startLot = 1; // the item's START_AUTO_LOT_NUMBER when above 0, else 1
    QVariant minPack, inCheck, leadTime;
};

namespace VendorPriceList {

constexpr const char* Section = "frmVenItemPriceDoc";

std::optional<VendorFacts> ReadVendor(db::Connection& conn, int vendorId);
// The item of a code (exact), nothing when the item master has none.
std::optional<ItemCopy> ReadItem(db::Connection& conn, const QString& itemCode);
// Every item by code, for work over many rows.
QHash<QString, ItemCopy> ReadItems(db::Connection& conn);

// The copies of the item (code, name, 规格, unit) filled in rows that lack them (rows made
// before the price lists kept them), from the item of INV_ITEM_ID; how many.
int FillItemCopies(db::Connection& conn);

// The columns and values of a new row of the vendor for the item (without ID): the copy
// of the item, LOT_NUM1 = 1 and the session's stamps.
QList<QPair<QString, QVariant>> NewRowValues(int vendorId, const ItemCopy& item, const QString& login, int loginId,
                                             const QDateTime& now);
// Inserts a new row for the item (a new key); its ID.
int InsertRow(db::Connection& conn, int vendorId, const ItemCopy& item, const QString& login, int loginId);

// The calculator's columns of a row, read and written by its ID.
std::optional<VendorPriceRow> ReadRow(db::Connection& conn, int rowId);
void WriteRow(db::Connection& conn, int rowId, const VendorPriceRow& row);

// After the operator wrote a cell of a row: the handler of that column (the taxed vendor
// price only with "含税单价自动计算", the untaxed vendor price, the vendor lot) works out the
// row's other prices with the vendor's tax and decimals and writes them. True when the row
// changed.
bool ApplyCellHandler(db::Connection& conn, int rowId, const QString& field, bool autoTax, int priceFactor401010);

// The percentage and decimals of the percentage change as typed: nothing when not a number
// (MSG02), not an integer (MSG06).
std::optional<double> ParsePercent(const QString& text);
std::optional<int> ParseDecimals(const QString& text);
// Every row of the vendor with a taxed vendor price: changed by the percentage, rounded to
// the decimals asked, the other prices worked out again. One transaction; the rows changed.
int ChangePrices(db::Connection& conn, const VendorFacts& vendor, int priceFactor401010, double percent, int decimals);

// Every row of the vendors given that lacks an untaxed vendor price gets one (the vendor's
// decimals, else 6) from its taxed vendor price, else from PRICE1 and its rate. One
// transaction; the rows changed.
int FillUntaxedVendorPrices(db::Connection& conn, const QList<int>& vendorIds, ui::RunContext* ctx = nullptr);

// Every row of the vendor deleted with the log line written by `log`, in one transaction.
int DeleteAll(db::Connection& conn, int vendorId, const std::function<void(db::Connection&)>& log);

// The vendor's rows without an untaxed vendor price (the form does not close over them).
int UnpricedRows(db::Connection& conn, int vendorId);
// Rows whose item (INV_ITEM_ID) is no longer in the item master, deleted; how many.
int DeleteOrphans(db::Connection& conn);

} // namespace VendorPriceList

} // namespace tarn::purchasing
