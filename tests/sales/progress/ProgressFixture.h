// A product with a two-level product BOM and an order line of it (id 12), the work orders made
// for the line, and purchase and subcontract orders whose lines list the order lines they serve;
// the session is Monday 2024-05-20 09:00.
//
//   A-100 成品 (WIP, node 1000)
//     B-101 部件 (WIP, node 1010)      C-103 垫片 (no type)   E-104 外协件 (SC)
//     C-102 轴承 (PO)                  C-103 垫片 (no type)   [E-104 as Ptype 2: not a component]
#pragma once
#include "platform/db/Connection.h"
#include "queries/QueryFixture.h"
#include "sales/progress/TSoOrderProgress.h"

namespace tarn::test {

// The query fixture's forms, shell and helpers, with items and orders of its own.
class ProgressTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        if (IsSkipped())
            return;
        item(100, "A-100", "成品", "WIP", 1000);
        item(101, "B-101", "部件", "wip", 1010);
        item(102, "C-102", "轴承", "PO", 0);
        item(103, "C-103", "垫片", "", 0);
        item(104, "E-104", "外协件", "SC", 0);
        item(105, "F-105", "无结构成品", "WIP", 0);
        bom(1000, 0, 100);
        bom(1010, 1000, 101);
        bom(1011, 1000, 102);
        bom(1012, 1000, 103);
        bom(1013, 1000, 104, 2);
        bom(1020, 1010, 103);
        bom(1021, 1010, 104);
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, TELEPHONE) VALUES (1, 'C1', '客户C1', '0571-1')"));
    }
    void item(int id, const char* code, const char* name, const char* source, int bomId)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID, UNIT_OF_ISSUE) "
                                "VALUES (?, ?, ?, ?, ?, 'PCS')"),
                 {id, QString::fromUtf8(code), QString::fromUtf8(name), QString::fromLatin1(source),
                  bomId ? QVariant(bomId) : QVariant()});
    }
    void bom(int id, int parent, int itemId, int ptype = 1)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (?, ?, ?, ?)"),
                 {id, parent, ptype, itemId});
    }
    struct Order {
        int id = 1;
        const char* state = "4";
        int type = 1;
        QDateTime ordered = QDateTime(QDate(2024, 5, 10), QTime(8, 0));
        const char* code = nullptr;   // default SO<id>
    };
    void order(const Order& o)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_ID, "
                                "CUSTOMER_CODE, CUSTOMER_NAME, DATE_ORDERED, SalesAgentName, PURCHASE_ORDER_CODE) "
                                "VALUES (?, ?, ?, ?, 1, 'C1', '客户C1', ?, 'WANG', ?)"),
                 {o.id, o.code ? QString::fromLatin1(o.code) : QStringLiteral("SO%1").arg(o.id), o.type,
                  QString::fromLatin1(o.state), o.ordered, QStringLiteral("PO-%1").arg(o.id)});
    }
    void line(int id, int header, int itemId)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                "ORDER_QUANTITY, UNIT_PRICE) SELECT ?, ?, ID, CODE, NAME, 5, 100 FROM inv_items WHERE ID = ?"),
                 {id, header, itemId});
    }
    // Order 1 with line 12 of A-100 and line 13 of F-105; work orders of A-100 and B-101 for
    // line 12 (B-101's with two operations and a component, besides a subcontract material
    // row), and one of B-101 for line 13.
    void progress()
    {
        order({});
        line(12, 1, 100);
        line(13, 1, 105);
        workOrder(500, 100, 12, "GD-500");
        workOrder(501, 101, 12, "GD-501");
        workOrder(502, 101, 13, "GD-502");
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME) VALUES "
                                    "(1, 501, 'GX010', '下料'), (2, 501, 'GX020', '精车')"));
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, dept_id, NEED_QTY, "
                                    "QTY_ALLOTED, QTY_used) VALUES (1, 501, 103, 'C-103', 8, 10, 6, 4), "
                                    "(2, 501, 104, 'E-104', -9, 10, 0, 0)"));
        });
    }
    void workOrder(int id, int itemId, int orderLine, const char* code)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, SOURCE_TYPE, SOURCE_LINE_id, PLAN_POR) "
                                "VALUES (?, ?, ?, 'OM', ?, 5)"),
                 {id, QString::fromLatin1(code), itemId, orderLine});
    }
    // A purchase (subcontract) order with one line of an item serving the listed order lines.
    void supply(bool subcontract, int id, int itemId, const QVariant& lines)
    {
        c().exec(QStringLiteral("INSERT INTO %1 (id, PO_CODE, VENDOR_CODE) VALUES (?, ?, 'V1')")
                     .arg(subcontract ? QStringLiteral("SC_HEADERS_ALL") : QStringLiteral("PO_HEADERS_ALL")),
                 {id, QStringLiteral("%1%2").arg(subcontract ? QStringLiteral("WX") : QStringLiteral("CG")).arg(id)});
        c().exec(QStringLiteral("INSERT INTO %1 (id, HEADER_ID, ITEM_ID, SOLine_IDStr) VALUES (?, ?, ?, ?)")
                     .arg(subcontract ? QStringLiteral("SC_LINE_ALL") : QStringLiteral("PO_LINE_ALL")),
                 {id, id, itemId, lines});
    }
};

} // namespace tarn::test
