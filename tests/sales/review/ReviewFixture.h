// Sales orders waiting for the planning review ('21') and the engineering comment ('22'), with
// their customers, lines and the product BOM of one line's item.
//
// Customers: C01 (order entry 0101, approval 0401), C02 (no departments); C99 is no customer.
// Orders (ticked unless said): 1 SO-P1 C01 '21'; 2 SO-P2 C02 '21'; 3 SO-P3 C99 '21';
// 4 SO-P4 C01 '21' not ticked; 5 SO-T1 C01 '22'; 6 SO-A1 C01 '2'.
// Lines: 11 (order 1, product P with BOM), 12 (order 1, product Q without one), 51 (order 5, P).
// P's product BOM (node 100): A (made, node 101: C) and B (bought).
#pragma once
#include "DmTest.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class ReviewTest : public DmTest {
protected:
    enum : int { P = 1, Q = 2, A = 3, B = 4, C = 5 };
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserCode(QStringLiteral("E07"));
        dm->GlobalParams().SetUserName(QStringLiteral("张工"));
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderInputDept, OrderApproveDept) VALUES "
                                "(1, 'C01', '华东机电', '0101', '0401'), (2, 'C02', '无部门', NULL, NULL)"));
        item(P, "P-100", "WIP", 100);
        item(Q, "Q-200", "WIP", 0);
        item(A, "A-10", "WIP", 101);
        item(B, "B-20", "PO", 0);
        item(C, "C-30", "PO", 0);
        bom(100, 0, P, 0);
        bom(101, 100, A, 1);
        bom(102, 101, C, 1);
        bom(103, 100, B, 1);
        order(1, "SO-P1", "C01", "21", "Y");
        order(2, "SO-P2", "C02", "21", "Y");
        order(3, "SO-P3", "C99", "21", "Y");
        order(4, "SO-P4", "C01", "21", "N");
        order(5, "SO-T1", "C01", "22", "Y");
        order(6, "SO-A1", "C01", "2", "Y");
        line(11, 1, P, "P-100");
        line(12, 1, Q, "Q-200");
        line(51, 5, P, "P-100");
        SetFlow("ABCDEF");
    }
    void SetFlow(const char* flow)
    {
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ? WHERE id = 201020"), {QString::fromLatin1(flow)});
    }
    void item(int id, const char* code, const char* source, int bomId)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (id, code, name, ITEM_SOURCE_TYPE, bom_id, UNIT_OF_ISSUE) "
                                "VALUES (?, ?, ?, ?, ?, 'PCS')"),
                 {id, QString::fromLatin1(code), QString(QStringLiteral("名称") + QString::fromLatin1(code)),
                  QString::fromLatin1(source), bomId});
    }
    void bom(int id, int parent, int itemId, int ptype)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                "PLANNING_FACTOR, COMPONENT_YIELD_FACTOR, PRODUCT_QTY) VALUES (?, ?, ?, ?, 1, 1, 1, 1)"),
                 {id, parent, ptype, itemId});
    }
    void order(int id, const char* code, const char* customer, const char* state, const char* tick)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, ORDER_TYPE, CURRENT_STATE, opState, "
                                "DATE_ORDERED) VALUES (?, ?, ?, 1, ?, ?, '2026-03-02 00:00:00')"),
                 {id, QString::fromLatin1(code), QString::fromLatin1(customer), QString::fromLatin1(state),
                  QString::fromLatin1(tick)});
    }
    void line(int id, int header, int itemId, const char* code)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                                "REQUESTED_DATE_CUR) VALUES (?, ?, ?, ?, 5, '2026-04-01 00:00:00')"),
                 {id, header, itemId, QString::fromLatin1(code)});
    }
    // A header column of an order, trailing blanks removed.
    QString header(int id, const char* column)
    {
        db::Query q = c().query(QStringLiteral("SELECT %1 FROM OM_So_Headers WHERE ID = ?").arg(QLatin1String(column)), {id});
        return q.next() ? q.text(QLatin1String(column)) : QStringLiteral("<none>");
    }
    int menuCount(const QString& code)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code}).toInt();
    }
    int deptCount(const QString& code, const QString& dept)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu_dept WHERE UPPER(Btn_lab) = UPPER(?) AND DeptCode = ?"),
                          {code, dept})
            .toInt();
    }
};

} // namespace tarn::test
