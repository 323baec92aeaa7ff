// Fixture of the customs tests: customs vendors (V1, V3) and one without declarations (V2),
// a three-level product P (sub-assembly S with C2 and C1, then C1 again and C3 under P),
// purchase shares of the components, code lists, declaration defaults, an export order in
// '0' and purchase orders in '1'.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// SetUp lays down vendors, items, the two product trees and the declaration defaults. Shares,
// orders, order lines and codes are left to the tests, which add them through the helpers. Items
// must exist before the lines that use them, because soLine and poLine copy code and name from
// inv_items.
class CustomsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetCanEdit(true);
        for (const auto& [id, code, decl] : {std::tuple{1, "V1", "Y"}, std::tuple{2, "V2", ""}, std::tuple{3, "V3", "Y"}})
            c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, code, name, ndCstDecl) VALUES (?, ?, ?, ?)"),
                     {id, QString::fromLatin1(code), QString(QStringLiteral("供应商") + QString::fromLatin1(code)),
                      QString::fromLatin1(decl)});
        // The last argument is the root row of the item's own tree: 1000 for P and 1100 for S.
        item(100, "P", "WIP", 1000);
        item(110, "S", "WIP", 1100);
        item(201, "C1", "PO");
        item(202, "C2", "PO");
        item(203, "C3", "PO");
        item(300, "Q", "WIP"); // no product BOM
        // P: S x2 (its node first), C1 x3, C3 x1; S: C2 x4, C1 x5.
        bom(1000, 0, 100, 1);
        // Row 1001 only places S under P. The parts of S hang under its own root 1100, reached
        // through the bom_id of S. One P therefore needs 3 + 2 x 5 = 13 of C1, 2 x 4 = 8 of C2 and
        // 1 of C3.
        bom(1001, 1000, 110, 2);
        bom(1002, 1000, 201, 3);
        bom(1003, 1000, 203, 1);
        bom(1100, 0, 110, 1);
        bom(1101, 1100, 202, 4);
        bom(1102, 1100, 201, 5);
        // Both updates rely on rows that the test database already has; on a missing id they would
        // change nothing and raise no error.
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = '经营单位A', charField3 = '地址A', "
                                "charField4 = '200000', charField5 = '021-1' WHERE id = 990001"));
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField2 = '美元' WHERE id = 990005"));
    }
    // Name and specification are built from the code, so a test can predict them. A bomId of 0
    // stands for an item without a tree.
    void item(int id, const char* code, const char* source, int bomId = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION, ITEM_SOURCE_TYPE, bom_id) "
                                "VALUES (?, ?, ?, 'PCS', ?, ?, ?)"),
                 {id, QString::fromLatin1(code), QString(QStringLiteral("物料") + QString::fromLatin1(code)),
                  QString(QStringLiteral("规格") + QString::fromLatin1(code)), QString::fromLatin1(source), bomId});
    }
    // Parent 0 marks the root of a tree. The factors and PRODUCT_QTY are all 1, so they leave qty
    // unchanged in a calculation.
    void bom(int id, int parent, int itemId, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, INV_ITEM_ID, Ptype, COMPONENT_QUANTITY, "
                                "PLANNING_FACTOR, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, QUANTITY_RELATED) "
                                "VALUES (?, ?, ?, 1, ?, 1, 1, 1, 0)"),
                 {id, parent, itemId, qty});
    }
    // A plain insert: nothing checks that the shares of an item add up.
    void share(int itemId, int vendorId, double percent, double price)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion, PRICE1) VALUES (?, ?, ?, ?)"),
                 {itemId, vendorId, percent, price});
    }
    void soOrder(int id, const QString& state = QStringLiteral("0"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, cstState) "
                                "VALUES (?, ?, 'C01', '客户C01', ?)"),
                 {id, QStringLiteral("SO%1").arg(id), state});
    }
    // Inserts by selecting from inv_items, so an unknown itemId adds no line and gives no error.
    // An empty code is stored as null. The item id is bound last, since its placeholder is in the
    // WHERE clause.
    void soLine(int id, int headerId, int itemId, double qty, const QString& code = {}, double declared = 0)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY, "
                                "UNIT_CODE, UNIT_PRICE, cstCode, CostomQty) SELECT ?, ?, ID, CODE, NAME, ?, 'PCS', 8, ?, ? "
                                "FROM inv_items WHERE ID = ?"),
                 {id, headerId, qty, code.isEmpty() ? QVariant() : QVariant(code), declared, itemId});
    }
    // The vendor is fixed to V1. An empty state is stored as null, which soOrder does not do.
    void poOrder(int id, const QString& state = QStringLiteral("1"))
    {
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, cstState) "
                                "VALUES (?, ?, 1, 'V1', '供应商V1', ?)"),
                 {id, QStringLiteral("PO%1").arg(id), state.isEmpty() ? QVariant() : QVariant(state)});
    }
    void poLine(int id, int headerId, int itemId, double committed, double declared = 0)
    {
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                                "UNIT_PRICE, QUANTITY, QUANTITY_COMMITTED, CostomQty, SOLine_IDStr) "
                                "SELECT ?, ?, ?, ID, CODE, NAME, 'KG', 2.5, ?, ?, ?, ? FROM inv_items WHERE ID = ?"),
                 {id, headerId, id, committed, committed, declared, QStringLiteral("%1,%2").arg(id * 10).arg(id * 10 + 1),
                  itemId});
    }
    void code(int id, int type, const QString& opcode, const QString& shortName)
    {
        c().exec(QStringLiteral("INSERT INTO CustomDeclOpLine (ID, TypeID, opcode, Shortname, Longname) VALUES (?, ?, ?, ?, ?)"),
                 {id, type, opcode, shortName, QString(shortName + QStringLiteral("全称"))});
    }
    QVariant one(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    // A missing row and a stored zero both read as 0; use one() where the difference matters.
    double number(const QString& sql, const QVariantList& values = {}) { return one(sql, values).toDouble(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return one(sql, values).toString().trimmed(); }
};

} // namespace tarn::test
