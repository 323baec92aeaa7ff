// What the product BOM benchmarks share: the reference company's products with the nodes of each
// structure, found in memory from one read of every component row (outside the timing).
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "RefBench.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdio>
#include <vector>

namespace tarn::bench {

struct BomProduct {
    int node = 0;
    int item = 0;
    QString code;
    std::vector<int> nodes; // the product node and each sub-assembly node below it, once
};

inline const std::vector<BomProduct>& BomProducts(db::Connection& conn)
{
    static const std::vector<BomProduct> products = [&conn] {
        QHash<int, std::vector<int>> subs; // node -> the BOM nodes of its made components
        db::Query rows = conn.query(QStringLiteral("SELECT b.PARENT, i.BOM_ID, i.ITEM_SOURCE_TYPE FROM BOM_BILL_OF_MATERIALS_PDT b "
                                                   "JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.Ptype = 1"));
        while (rows.next()) {
            const QString source = rows.text(QStringLiteral("ITEM_SOURCE_TYPE"));
            const int bom = rows.integer(QStringLiteral("BOM_ID"));
            if (bom > 0 && source != QLatin1String("PO") && source != QLatin1String("CSM"))
                subs[rows.integer(QStringLiteral("PARENT"))].push_back(bom);
        }
        std::vector<BomProduct> out;
        db::Query q = conn.query(QStringLiteral("SELECT ID, INV_ITEM_ID, INV_ITEM_CODE FROM BOM_BILL_OF_MATERIALS_PDT "
                                                "WHERE Ptype = 0 ORDER BY ID"));
        while (q.next()) {
            BomProduct p{q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("INV_ITEM_ID")),
                         q.text(QStringLiteral("INV_ITEM_CODE")), {}};
            QSet<int> seen{p.node};
            p.nodes.push_back(p.node);
            for (size_t i = 0; i < p.nodes.size(); ++i)
                for (int sub : subs.value(p.nodes[i]))
                    if (!seen.contains(sub)) {
                        seen.insert(sub);
                        p.nodes.push_back(sub);
                    }
            out.push_back(std::move(p));
        }
        return out;
    }();
    return products;
}

} // namespace tarn::bench
