// The statements of the purchasing queries and price analyses: every text and date the operator
// gives is bound, and a searched column comes only from the title map of its window. Plain
// functions, so that the tests run them without a window.
#pragma once
#include "sales/queries/TOrderQueries.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::purchasing {

// A SELECT and its bound values, as the sales queries build them (their list form runs it).
using sales::QueryStatement;

// Purchase orders (PO_HEADERS_ALL / PO_LINE_ALL, receipts of OPERATE_TYPE 'PO') or subcontract
// orders (SC_HEADERS_ALL / SC_LINE_ALL, 'SC').
enum class OrderKind { Purchase, Subcontract };
// 'PO' is a purchase; any other kind a subcontract.
OrderKind OrderKindOf(const QString& kind);

// --- Order query --------------------------------------------------------------------------------
// The header column a title click searches in and the label it gives (a message section and
// key): VENDOR_CODE, VENDOR_NAME, any other title PO_CODE.
struct SearchLabel {
    QString column;
    QString section;
    QString key;
};
SearchLabel OrderSearchOf(const QString& clickedColumn);
// Orders of every state whose search column contains the text; key ID.
QueryStatement OrdersFound(OrderKind kind, const QString& clickedColumn, const QString& text);
// The lines of an order ('?': the order's ID); key ID.
QString OrderLinesSelect(OrderKind kind);
// The receipt rows of an order line ('?': the line's ID); key ID.
QString LineReceiptsSelect(OrderKind kind);

// --- Analyses over confirmed purchase orders ---------------------------------------------------
// Orders in '5'–'9' created from the start of `from` to the end of `to`; the amount of a line
// is QUANTITY_COMMITTED x UNIT_PRICE.
struct PurchasePeriod {
    QDate from;
    QDate to;
    QString vendor;   // the vendor code, when not blank
    QString item;     // the item code, when not blank
};
// The vendors of the orders in scope, "VENDOR_CODE", "VENDOR_NAME", by code.
QueryStatement VendorChoices(const QDate& from, const QDate& to);
// The items of the vendor's lines in scope (ITEM_CODE, ITEM_NAME), by code.
QueryStatement VendorItemChoices(const PurchasePeriod& period);
// The vendor's lines in scope (vendor code equal); key ID.
QueryStatement VendorLines(const PurchasePeriod& period);
// Every line in scope, of vendors whose code contains the text when given; key ID.
QueryStatement LinesOfVendorsLike(const PurchasePeriod& period);
// Per vendor VENDOR_ID, VENDOR_CODE, VENDOR_NAME, Qty, MoneyAll of the vendor's lines in scope.
QueryStatement VendorTotals(const PurchasePeriod& period);
// One row: VENDOR_ID, VENDOR_CODE, VENDOR_NAME = 1 and MoneyAll of every line in scope.
QueryStatement GrandTotal(const PurchasePeriod& period);
// Per vendor and order CREATION_DATE the sums Qty and MoneyAll, oldest first.
QueryStatement VendorTrend(const PurchasePeriod& period);
// Per item ITEM_CODE, ITEM_NAME, MinPrice, maxPrice, avPrice, QtyAll, MoneyAll; the average is
// MoneyAll / QtyAll (0 without quantity), rounded to `avDecimals` when not negative. The vendor
// is matched by containment (`vendorLike`) or equality.
QueryStatement ItemTotals(const PurchasePeriod& period, bool vendorLike, int avDecimals = -1);
// The lines of the vendor and item conditions created in the window, of any state, with Money
// and the order's CREATION_DATE, oldest first; key ID.
QueryStatement ItemPriceLines(const PurchasePeriod& period);

// --- Item price inquiry -------------------------------------------------------------------------
// The vendors' price rows of the items whose code contains the text, with the share of the
// item's quota at that vendor ("分配%"), by item code and share descending; key RN.
QueryStatement NegotiatedPrices(const QString& itemText);
// The first moment of the calendar month `months` before the month of `today`: an order firmed
// at or after it lies at most that many calendar months back.
QDateTime MonthWindowStart(const QDate& today, int months);
// The order lines of the items whose code contains the text, the order firmed within the month
// window, by item code and firm date descending; key RN.
QueryStatement ActualPrices(OrderKind kind, const QString& itemText, int months, const QDate& today);

// --- Receipts with their inspection -------------------------------------------------------------
struct ReceiptFilter {
    QString vendor;   // required by the form; contained in the order's vendor code
    QString item;     // contained in the receipt line's item code, when given
    QDate from;       // receipts from the day before
    QDate to;         // to the day after, inclusive
    QString document; // one receipt's code: its lines whatever the vendor and dates
};
// One row per receipt line with its inspection record (empty when none); key ID (the line's).
QueryStatement ReceiptLines(OrderKind kind, const ReceiptFilter& filter);

// --- Material held by subcontractors ------------------------------------------------------------
// Material rows of subcontract orders created strictly between the two moments that still have
// to come back (QTY_NdBack > 0), with what came back good and as scrap; key ID.
QueryStatement MaterialToComeBack(const QString& vendor, const QString& product, const QDateTime& after,
                                  const QDateTime& before);
struct IssuedFilter {
    QString vendorChoice;     // "code__name" or a typed code
    QDate from;               // created from the start of this day
    QDate to;                 // to the end of this one
    QString productPrefix;
    QString materialPrefix;
    bool openOnly = false;    // only QryDef > 0 and no Back_state
};
// Material issued to subcontractors (QTY_ALLOTED > 0) with the open difference QryDef; key ID.
QueryStatement MaterialIssued(const IssuedFilter& filter);
// The vendor code of a choice: the text before "__", else the whole trimmed text.
QString VendorCodeOfChoice(const QString& choice);
// Every vendor as "code__name", by code.
QStringList VendorChoiceTexts(db::Connection& conn);

} // namespace tarn::purchasing
