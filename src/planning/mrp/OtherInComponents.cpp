#include "planning/mrp/OtherInComponents.h"
#include "planning/mrp/MrpRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include <QHash>
#include <vector>

namespace tarn::mrp {

namespace {

struct NodeRow {
    BomComponent bom;
    QString type; // the component's source type, upper-cased
    int node = 0; // the component's own product-BOM node
    QString code;
};

struct OutRow {
    int item, node, component;
    double qty;
};

class Exploder {
public:
    Exploder(db::Connection& conn, bool wholeUnits) : wholeUnits_(wholeUnits)
    {
        // Every component row of the product BOMs once, with its item.
        db::Query q = conn.query(QStringLiteral(
            "SELECT b.PARENT, b.INV_ITEM_ID, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, b.PLANNING_FACTOR, "
            "b.QUANTITY_RELATED, b.COMPONENT_YIELD_FACTOR, UPPER(i.ITEM_SOURCE_TYPE) AS stype, i.BOM_ID, i.CODE "
            "FROM BOM_BILL_OF_MATERIALS_PDT b JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
            "WHERE b.Ptype = 1 ORDER BY b.PARENT, b.ID"));
        while (q.next()) {
            NodeRow r;
            r.bom = {q.integer(QStringLiteral("INV_ITEM_ID")), q.number(QStringLiteral("COMPONENT_QUANTITY")),
                     q.number(QStringLiteral("PRODUCT_QTY")), q.number(QStringLiteral("PLANNING_FACTOR")),
                     q.number(QStringLiteral("QUANTITY_RELATED")), q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"))};
            r.type = q.text(QStringLiteral("stype")).trimmed();
            r.node = q.integer(QStringLiteral("BOM_ID"));
            r.code = q.text(QStringLiteral("CODE"));
            children_[q.integer(QStringLiteral("PARENT"))].push_back(r);
        }
    }

    // Explodes the stock q of item F on its node; `path` holds the items above (codes for the report).
    void explode(int item, int node, double qty, std::vector<int>& path, QStringList& codes)
    {
        const auto it = children_.constFind(node);
        if (it == children_.constEnd())
            return;
        for (const NodeRow& c : *it) {
            const bool made = c.type == QLatin1String("WIP") || c.type == QLatin1String("SC");
            if (!made && c.type != QLatin1String("PO"))
                continue;
            const double q = ComponentQuantity(c.bom, qty, false);
            out.push_back({item, node, c.bom.itemId, q});
            if (!made || c.node <= 0)
                continue;
            codes.push_back(c.code);
            if (std::find(path.begin(), path.end(), c.bom.itemId) != path.end()) {
                cycles.push_back(codes.join(QStringLiteral(" > ")));
            } else {
                path.push_back(c.bom.itemId);
                explode(c.bom.itemId, c.node, wholeUnits_ ? RoundUpWhole(q) : q, path, codes);
                path.pop_back();
            }
            codes.pop_back();
        }
    }

    std::vector<OutRow> out;
    QStringList cycles;

private:
    bool wholeUnits_;
    QHash<int, std::vector<NodeRow>> children_;
};

void Insert(db::Connection& conn, const std::vector<OutRow>& rows)
{
    constexpr size_t Block = 200;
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
    Exploder exploder(conn, wholeUnits);
    db::Query q = conn.query(QStringLiteral(
        "SELECT d.ITEM_ID, i.BOM_ID, i.CODE, SUM(d.Qty_LotCanUse) AS qty FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND m.Transaction_type = 'I' "
        "AND m.OPERATE_TYPE = 'OTHER' "
        "JOIN inv_items i ON i.ID = d.ITEM_ID "
        "WHERE d.Qty_LotCanUse > 0 AND COALESCE(UPPER(i.ITEM_SOURCE_TYPE), '') <> 'PO' AND i.BOM_ID > 0 "
        "GROUP BY d.ITEM_ID, i.BOM_ID, i.CODE ORDER BY d.ITEM_ID"));
    while (q.next()) {
        const int item = q.integer(QStringLiteral("ITEM_ID"));
        std::vector<int> path{item};
        QStringList codes{q.text(QStringLiteral("CODE"))};
        exploder.explode(item, q.integer(QStringLiteral("BOM_ID")), q.number(QStringLiteral("qty")), path, codes);
    }
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM Inv_OtherIn_SubItem"));
    Insert(conn, exploder.out);
    tx.commit();
    return {int(exploder.out.size()), exploder.cycles};
}

} // namespace tarn::mrp
