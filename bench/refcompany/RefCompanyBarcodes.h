// Barcodes of units already delivered, spread over the reference company's sales-order lines:
// the stored codes a capture checks every scanned code against.
#pragma once
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefBarcodesFacts {
    int codes = 0;       // rows stored
    int orderLines = 0;  // sales-order lines they belong to
    int firstOrderLine = 0;
};

// Stores `codes` codes "RB10000001", ... numbered per order line from 1, each order line's
// codes on one stock-out line of a key below StockOutKeyBase. Set-based, in one transaction.
RefBarcodesFacts StoreRefBarcodes(db::Connection& conn, int codes);

// Stock-out line keys at and above this are free for the codes a benchmark captures.
inline constexpr int BarcodeStockOutKeyBase = 90000000;

// The code of number n (from 1) of a series ("RB" for the stored ones): 8 digits.
inline constexpr int RefBarcodeNumberBase = 10000000;
inline QString RefBarcode(const char* series, int n)
{
    return QString::fromLatin1(series) + QString::number(RefBarcodeNumberBase + n);
}

} // namespace tarn::bench
