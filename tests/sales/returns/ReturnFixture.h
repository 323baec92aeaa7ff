// Fixture of the return tests: the base-data session (operator 7 with the edit right, session
// 2024-05-20 09:00), a customer audited by department D2, two items, orders with shipped lines
// inserted as each test needs them, and the entry's data object.
#pragma once
#include "BaseCodesFixture.h"
#include "WorkCounts.h"
#include "sales/returns/TSoReturnDocs.h"
#include <memory>

namespace tarn::test {

struct ReturnOrderLine {
    int id = 0;
    int item = 1;
    double shipped = 0;
    double cancelled = 0;
    double back = 0;
    double price = 10;
};

class ReturnTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderAuditDept) VALUES (1, 'C01', '华东机电', 'D2')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, ItemCode_Scrap) VALUES "
                                "(1, 'P-100', '轴承座', 'φ40', '  ', 'S-100'), (2, 'P-200', '端盖', NULL, 'M-2', NULL)"));
        remake();
    }
    // The data object again, after the session's rights changed.
    void remake() { docs = std::make_unique<sales::TSoReturnDocs>(*dm, c()); }
    // An order of customer C01 made by `createdBy`, ordered on `ordered`, with its lines.
    void order(int id, const QList<ReturnOrderLine>& lines, int createdBy = 7, const QString& state = QStringLiteral("5"),
               const QDateTime& ordered = QDateTime(QDate(2024, 5, 10), QTime(8, 0)))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, "
                                "ORDER_TYPE, CURRENT_STATE, PURCHASE_ORDER_CODE, DATE_ORDERED, CREATED_BY) "
                                "VALUES (?, ?, 1, 'C01', '华东机电', 1, ?, ?, ?, ?)"),
                 {id, QStringLiteral("SO%1").arg(id), state, QStringLiteral("PO-%1").arg(id), ordered, createdBy});
        for (const ReturnOrderLine& l : lines)
            c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                    "UNIT_CODE, ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, BACK_QUANTITY, "
                                    "UNIT_PRICE, UNIT_PRICE_NoTax) VALUES (?, ?, ?, ?, ?, '个', 10, ?, ?, ?, ?, ?)"),
                     {l.id, id, l.item, l.item == 1 ? QStringLiteral("P-100") : QStringLiteral("P-200"),
                      l.item == 1 ? QStringLiteral("轴承座") : QStringLiteral("端盖"), l.shipped, l.cancelled, l.back,
                      l.price, l.price / 1.13});
    }
    // A return in a state, made by hand: one line asking `need` of `returnable`.
    void returnOf(int id, int order, const QString& state, const QString& tick = QStringLiteral("N"), int createdBy = 7,
                  double need = 1, double returnable = 1, const QString& dept = QStringLiteral("D2"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (ID, SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE, "
                                "QUIT_CODE, CURRENT_STATE, opState, CREATED_BY, EditDept) VALUES (?, ?, 'I', 'SO', ?, ?, ?, ?, ?)"),
                 {id, order, QStringLiteral("R%1").arg(id), state, tick, createdBy, dept});
        c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (ID, HEADER_ID, INV_ITEM_CODE, ORDER_SHIPPED_QUANTITY, "
                                "BACK_QUANTITY_NEED) VALUES (?, ?, 'P-100', ?, ?)"),
                 {id * 10, id, returnable, need});
    }
    QString returnState(int id)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_QUIT_Headers WHERE ID = ?"), {id}).toString();
    }
    QString returnTick(int id)
    {
        return c().scalar(QStringLiteral("SELECT opState FROM OM_So_QUIT_Headers WHERE ID = ?"), {id}).toString().trimmed();
    }
    int work(const char* code) { return MenuWorkCount(c(), QString::fromLatin1(code)); }

    std::unique_ptr<sales::TSoReturnDocs> docs;
};

} // namespace tarn::test
