// Fixture of the item inquiry tests: the planning session (2024-05-20 09:00) and helpers that
// store items, locations, stock-in lots, product and engineering BOM rows.
#pragma once
#include "demand/PlanFixture.h"
#include "platform/db/DataSet.h"
#include "planning/inquiry/ItemInquiry.h"

namespace tarn::test {

// Stores the rows an inquiry reads and turns a query's result into short strings a test can
// compare. The helpers insert straight into the tables under ids the caller picks, so a test keeps
// them distinct per table and makes them agree: an item's bomId with the id given to pdtNode, a
// component's node with that same id, a lot's location text with a location's code. read then runs
// the bound query on the same connection.
class InquiryTest : public PlanTest {
protected:
    // Hides PlanTest's item, as a name in a derived class covers the base's. A bomId of 0 is
    // stored as NULL.
    void item(int id, const QString& code, const QVariant& sourceType = {}, double safety = 0, int bomId = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE, MRP_MIN_STOCK_NUM, "
                                "BOM_ID, MAP_NO) VALUES (?, ?, ?, 'PCS', ?, ?, ?, ?)"),
                 {id, code, QString(QStringLiteral("name ") + code), sourceType, safety, bomId ? QVariant(bomId) : QVariant(),
                  QString(QStringLiteral("DWG-") + code)});
    }
    void location(int id, const QString& code, int itemId, double qty, const QVariant& sourceType = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number, SOURCE_TYPE) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, code, itemId, qty, sourceType});
    }
    // A stock-in lot (type 'I', else the document's type) on a location.
    void lot(int id, int itemId, const QString& location, double rest, const QString& date, const QString& type = QStringLiteral("I"))
    {
        // One id serves both the document and its single detail line, so each lot is a document of
        // its own.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, CUR_STATE) VALUES (?, ?, '3')"), {id, type});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, WAREHOUSE_AREA_LOCATION_CODE, "
                                "Qty_LotCanUse, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, id, itemId, location, rest, date});
    }
    void pdtNode(int id, int itemId)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (?, 0, 0, ?)"),
                 {id, itemId});
    }
    // node is the id of a pdtNode row; Ptype is 1 here and 0 on the node itself.
    void component(int id, int node, int itemId, double qty, double yield = 1, double productQty = 1, double related = 0)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "COMPONENT_YIELD_FACTOR, PRODUCT_QTY, QUANTITY_RELATED) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
                 {id, node, itemId, qty, yield, productQty, related});
    }
    // The rows of a statement, each as the named columns joined by '/'.
    QStringList read(const planning::BoundQuery& q, const QStringList& columns)
    {
        // A numbered list comes in its numbers' order.
        const bool numbered = q.sql.contains(QLatin1String(" AS RN,"));
        db::DataSet set;
        // SQL promises no row order without an outer ORDER BY, so a numbered list is wrapped and
        // sorted by RN.
        set.load(c(), numbered ? QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") n ORDER BY RN") : q.sql, q.values);
        QStringList out;
        for (int r = 0; r < set.rowCount(); ++r) {
            QStringList fields;
            for (const QString& col : columns) {
                const QVariant v = set.value(r, col);
                // NULL becomes "-", which keeps it apart from an empty text; code 101103 with
                // quantity 12 reads "101103/12".
                fields << (v.isNull() ? QStringLiteral("-") : v.toString().trimmed());
            }
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }
};

} // namespace tarn::test
