#include "RefCompanyBarcodes.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

RefBarcodesFacts StoreRefBarcodes(db::Connection& conn, int codes)
{
    RefBarcodesFacts f;
    f.firstOrderLine = conn.scalar(QStringLiteral("SELECT MIN(id) FROM OM_So_Lines")).toInt();
    f.orderLines = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")).toInt();
    if (f.orderLines < 1)
        return f;
    // Code n (from 0) goes to order line n % lines with number n / lines + 1; the order-line
    // keys of the reference company run on without gaps.
    db::Transaction tx(conn);
    conn.exec(Numbers() + QStringLiteral("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) "
                                         "SELECT ? + (n - 1) % ?, (n - 1) / ? + 1, ? + (n - 1) % ?, "
                                         "'RB' || CAST(? + n AS VARCHAR(10)) FROM s"),
              {codes, f.firstOrderLine, f.orderLines, f.orderLines, BarcodeStockOutKeyBase - f.orderLines, f.orderLines, RefBarcodeNumberBase});
    tx.commit();
    f.codes = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode")).toInt();
    return f;
}

} // namespace tarn::bench
