/*
 * Rebuilds the table of components contained in stock that came in on 'OTHER' documents.
 * RebuildOtherInComponents sums the usable stock per item that is not purchased, and Exploder
 * walks each item's nodes downwards, collecting rows and cycles in memory. Only then is the old
 * content replaced, in one transaction, so each call renews the whole table.
 */
#include "planning/mrp/OtherInComponents.h"
#include "shared/StockLotCandidates.h"
#include "planning/mrp/MrpRules.h"
#include "planning/mrp/RunInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <vector>

namespace tarn::mrp {

namespace {

// One step of the explosion: `item` is the direct parent, not the stocked item at the top, and
// `node` is the parent's node. Rows are not summed, so a component reached by two ways appears
// twice.
struct OutRow {
    int item, node, component;
    double qty;
};

class Exploder {
public:
    // Keeps a reference to the input, which must outlive the exploder. The results of successive
    // explode calls add up in `out` and `cycles`.
    Exploder(const RunInput& input, bool wholeUnits) : input_(input), wholeUnits_(wholeUnits) {}

    // Explodes the stock q of item F on its node; `path` holds the items above (codes for the report).
    void explode(int item, int node, double qty, std::vector<int>& path, QStringList& codes)
    {
        const auto it = input_.nodes.constFind(node);
        if (it == input_.nodes.constEnd())
            return;
        for (const NodeRow& row : *it) {
            const NodeComponent& c = row.component;
            const bool made = c.sourceType == QLatin1String("WIP") || c.sourceType == QLatin1String("SC");
            if (!made && c.sourceType != QLatin1String("PO"))
                continue;
            const double q = ComponentQuantity(c.bom, qty, false);
            // Recorded before the cycle check, so a component that closes a cycle still gets its
            // row; only the descent below it is left out.
            out.push_back({item, node, c.bom.itemId, q});
            if (!made || row.node <= 0)
                continue;
            codes.push_back(c.code);
            // The code is pushed first so that the report ends with the repeated item, as in "A >
            // B > A". Only this branch stops; its siblings are still exploded.
            if (std::find(path.begin(), path.end(), c.bom.itemId) != path.end()) {
                cycles.push_back(codes.join(QStringLiteral(" > ")));
            } else {
                path.push_back(c.bom.itemId);
                // Rounding affects only the quantity handed down; the row recorded above keeps the
                // unrounded q.
                explode(c.bom.itemId, row.node, wholeUnits_ ? RoundUpWhole(q) : q, path, codes);
                path.pop_back();
            }
            codes.pop_back();
        }
    }

    std::vector<OutRow> out;
    QStringList cycles;

private:
    const RunInput& input_;
    bool wholeUnits_;
};

void Insert(db::Connection& conn, const std::vector<OutRow>& rows)
{
    constexpr size_t Block = 200;
    // 450 rows go out as 200, 200 and 50; with no rows no statement is sent.
    for (size_t from = 0; from < rows.size(); from += Block) {
        const size_t n = std::min(Block, rows.size() - from);
        QStringList marks;
        QVariantList values;
        for (size_t i = 0; i < n; ++i) {
            const OutRow& r = rows[from + i];
            marks << QStringLiteral("(?, ?, ?, ?)");
            values << r.item << r.node << r.component << r.qty;
        }
        conn.exec(QStringLiteral("INSERT INTO Inv_OtherIn_SubItem (FItemid, BPID, Itemid, InvAlQty) VALUES %1")
                      .arg(marks.join(QStringLiteral(", "))),
                  values);
    }
}

} // namespace

OtherInResult RebuildOtherInComponents(db::Connection& conn, bool wholeUnits)
{
    RunInput input;
    LoadItemsAndNodes(conn, input);
    Exploder exploder(input, wholeUnits);
    db::Query q = conn.query(QStringLiteral(
        "SELECT d.ITEM_ID, i.BOM_ID, i.CODE, SUM(d.Qty_LotCanUse) AS qty FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND %1 "
        "AND m.OPERATE_TYPE = 'OTHER' "
        "JOIN inv_items i ON i.ID = d.ITEM_ID "
        "WHERE d.Qty_LotCanUse > 0 AND COALESCE(UPPER(TRIM(i.ITEM_SOURCE_TYPE)), '') <> 'PO' AND i.BOM_ID > 0 "
        "GROUP BY d.ITEM_ID, i.BOM_ID, i.CODE ORDER BY d.ITEM_ID").arg(PostedStockIn(QStringLiteral("m"))));
    while (q.next()) {
        const int item = q.integer(QStringLiteral("ITEM_ID"));
        // The stocked item itself starts the path, so a structure that leads back to it is caught
        // as a cycle.
        std::vector<int> path{item};
        QStringList codes{q.text(QStringLiteral("CODE"))};
        exploder.explode(item, q.integer(QStringLiteral("BOM_ID")), q.number(QStringLiteral("qty")), path, codes);
    }
    // Delete and insert share one commit, so the table does not stay empty between them. With no
    // matching stock it ends up empty.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM Inv_OtherIn_SubItem"));
    Insert(conn, exploder.out);
    tx.commit();
    return {int(exploder.out.size()), exploder.cycles};
}

} // namespace tarn::mrp
