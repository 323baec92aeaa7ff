// Slow-moving stock: location stock and open lots weighed against the item's shelf life and
// against what the latest MRP run confirmed as needed plus the safety stock. Reads only.
// No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class SlowStock {
public:
    static constexpr const char* Section = "frmInvItemLongTimeQry";

    // Where the search text is looked for: the item code, or the item name.
    enum class SearchIn { Code, Name };

    explicit SlowStock(TdmUpdata& dm) : dm_(dm) {}

    // Tab 0: counted locations and open lots, by item, location and lot.
    db::DataSet AllStock(const QString& search, SearchIn in);
    // Tab 1: the slow-moving locations with their quantities and values; the totals of the
    // slow-moving value and of the safety-stock value come back in the two outputs.
    db::DataSet Summary(const QString& search, SearchIn in, double* slowMoney = nullptr, double* safeMoney = nullptr);
    // Tab 3: as tab 0, with only the lots of slow-moving locations.
    db::DataSet Detail(const QString& search, SearchIn in);
    // Tab 4: open lots left from closed customer orders, of made or subcontracted items.
    db::DataSet ClosedOrderStock(const QString& search, SearchIn in);
    // The sales-order substitutions whose new item is this item.
    db::DataSet Substitutions(int itemId);
    // The special requirements (item changes) of a sales-order line.
    db::DataSet OrderRequirements(int soLineId);

    // The stock rows as one SELECT without ORDER BY (a list's query), keyed by ROW_KEY (a lot's
    // line id, a counted location's id negated); the bound values are appended.
    QString StockSelect(const QString& search, SearchIn in, bool slowLotsOnly, QVariantList& values) const;

    // Whether a lot of this age has reached the shelf life (60 days when none is set).
    static bool PastShelfLife(const QVariant& ageDays, const QVariant& shelfLifeDays);

private:
    QString StockRows(const QString& search, SearchIn in, bool slowLotsOnly, QVariantList& values) const;
    TdmUpdata& dm_;
};

} // namespace tarn::inventory
