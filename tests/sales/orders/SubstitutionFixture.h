// The product of the substitution tests and its interchange groups:
// P_10 (21, saleable, BOM node 100) made of A_1 (22, made, row 101; 2 per P_10) and B-20 (24,
// bought, row 103, low-level code 1; 4 per P_10); A_1 has a node of its own (110, as a part used
// in several products has) made of C-30 (23, bought, row 102; 3 per A_1).
// Group 7: B-20, B-21 (25, low-level code 0), B-22 (26, low-level code 3); group 8: C-30 and
// X-90 (27). The codes with '_' are the point: nothing may be cut from a node's text.
#pragma once
#include "platform/db/Connection.h"
#include <QString>

namespace tarn::test {

enum SubstitutionItem : int { ProductP = 21, PartA = 22, PartC = 23, PartB = 24, SubLow = 25, SubHigh = 26, OtherX = 27 };

inline void StoreSubstitutionProduct(db::Connection& c)
{
    const auto item = [&](int id, const char* code, const char* source, int bomId, int lowLevel) {
        c.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, SELL_ITEM_FLAG, ITEM_SOURCE_TYPE, "
                              "BOM_ID, LOW_LEVEL_CODE, INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL) "
                              "VALUES (?, ?, ?, 'PCS', ?, ?, ?, ?, 10, 5)"),
               {id, QString::fromLatin1(code), QString(QStringLiteral("名称") + QString::fromLatin1(code)),
                id == ProductP ? QStringLiteral("Y") : QStringLiteral("N"), QString::fromLatin1(source), bomId, lowLevel});
    };
    item(ProductP, "P_10", "WIP", 100, 0);
    item(PartA, "A_1", "WIP", 110, 1);
    item(PartC, "C-30", "PO", 0, 2);
    item(PartB, "B-20", "PO", 0, 1);
    item(SubLow, "B-21", "PO", 0, 0);
    item(SubHigh, "B-22", "PO", 0, 3);
    item(OtherX, "X-90", "PO", 0, 2);
    const auto bom = [&](int id, int parent, int ptype, int itemId, double qty) {
        c.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                              "PLANNING_FACTOR, COMPONENT_YIELD_FACTOR, PRODUCT_QTY) VALUES (?, ?, ?, ?, ?, 1, 1, 1)"),
               {id, parent, ptype, itemId, qty});
    };
    bom(100, 0, 0, ProductP, 1);
    bom(101, 100, 1, PartA, 2);
    bom(110, 0, 0, PartA, 1);
    bom(102, 110, 1, PartC, 3);
    bom(103, 100, 1, PartB, 4);
    c.exec(QStringLiteral("INSERT INTO ItemChge (id, Comment) VALUES (7, 'B'), (8, 'C')"));
    c.exec(QStringLiteral("INSERT INTO ItemChgeDetail (Mid, Itemid) VALUES (7, ?), (7, ?), (7, ?), (8, ?), (8, ?)"),
           {PartB, SubLow, SubHigh, PartC, OtherX});
}

} // namespace tarn::test
