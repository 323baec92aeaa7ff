// What the customs benchmarks share: the reference company's export orders made ready, 60 of
// top-level products waiting for registration and 4 registered ones whose lines every client
// declares.
#pragma once
#include "RefBench.h"
#include "platform/db/DataSet.h"
#include <QHash>
#include <array>
#include <atomic>

namespace tarn::bench {


inline constexpr int ExportOrders = 60;
inline constexpr int HotOrders = 4;

inline std::mutex prepareMutex;
inline bool prepared = false;
inline QVariantList exportOrders;                 // waiting for registration in every round
inline std::array<QVariant, HotOrders> hotOrders; // registered, declared by every client
inline QVariantList hotLines;
inline QHash<int, double> startCostom;
inline QHash<int, double> addedCostom;
inline std::atomic<long> failedSubmits{0};
inline std::atomic<long> countedTwice{0};

inline void PrepareCustoms()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = RefDatabase::Get().db().connect();
    db::DataSet orders;
    orders.load(*conn, QStringLiteral("SELECT h.ID FROM OM_So_Headers h WHERE (SELECT COUNT(*) FROM OM_So_Lines l "
                                      "WHERE l.HEADER_ID = h.ID) = 5 ORDER BY h.ID LIMIT ?"),
                {ExportOrders + HotOrders});
    // Items per made item, the same in both sizes.
    const int stride = RefCompanySize::Reference().items / RefCompanySize::Reference().madeItems;
    int k = 0;
    for (int r = 0; r < orders.rowCount(); ++r) {
        const QVariant order = orders.value(r, QStringLiteral("ID"));
        if (r < ExportOrders)
            exportOrders << order;
        else
            hotOrders[r - ExportOrders] = order;
        db::DataSet lines;
        lines.load(*conn, QStringLiteral("SELECT id FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY id"), {order});
        for (int l = 0; l < lines.rowCount(); ++l, ++k) {
            // A top-level product (level 0 of the 7): made item j = 7m + 1.
            const int item = ((k % 350) * 7 + 1) * stride;
            conn->exec(QStringLiteral("UPDATE OM_So_Lines SET INV_ITEM_ID = ?, INV_ITEM_CODE = (SELECT CODE FROM inv_items "
                                      "WHERE ID = ?), cstCode = '8501', CostomQty = 0, CstDeclQty = 0, "
                                      "ORDER_QUANTITY = CASE WHEN ? THEN 1000000000 ELSE ORDER_QUANTITY END WHERE id = ?"),
                       {item, item, r >= ExportOrders, lines.value(l, QStringLiteral("id"))});
            if (r >= ExportOrders)
                hotLines << lines.value(l, QStringLiteral("id"));
        }
        conn->exec(QStringLiteral("UPDATE OM_So_Headers SET cstState = ? WHERE ID = ?"),
                   {r < ExportOrders ? QStringLiteral("0") : QStringLiteral("1"), order});
    }
    // Every other vendor declares; the shares carry prices.
    conn->exec(QStringLiteral("UPDATE VENDOR_Detail SET ndCstDecl = CASE WHEN id % 2 = 0 THEN 'Y' ELSE 'N' END"));
    conn->exec(QStringLiteral("UPDATE inv_items_allot SET PRICE1 = 1 + ITEM_ID % 7"));
    for (const QVariant& line : std::as_const(hotLines))
        startCostom[line.toInt()] = 0;
    prepared = true;
}

} // namespace tarn::bench
