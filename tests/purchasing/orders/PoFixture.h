// Fixture of the purchase-order tests: vendors with a department for each flow step, orders
// with lines, and the work-list rows the flow raises.
#pragma once
#include "VendorFixture.h"
#include "purchasing/orders/PoFlow.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Seeds the purchase-order tables by direct SQL and reads them back, so a test can place an order
// in any state without running the steps before it. flowVendor() goes before order(), which looks
// up the vendor's code; line() then hangs rows on a header by id. menu() supplies the counter rows
// that workNum() reads after a step.
class PoTest : public VendorTest {
protected:
    // A vendor whose departments are INP, AUD, APP, CNF and PRN.
    void flowVendor(int id, const QString& code)
    {
        // vendor() has to insert the row first, or the UPDATE matches nothing. Five distinct codes
        // let a test tell from EditDept which step's department was taken.
        vendor(id, code);
        c().exec(QStringLiteral("UPDATE VENDOR_Detail SET OrderInputDept = 'INP', OrderAuditDept = 'AUD', "
                                "OrderApproveDept = 'APP', OrderConfirmDept = 'CNF', OrderPrintDept = 'PRN' WHERE id = ?"),
                 {id});
    }
    void order(int id, int vendorId, const QString& state, int run, bool hand = false,
               const QDateTime& created = QDateTime(QDate(2024, 5, 20), QTime(0, 0)))
    {
        // The vendor id is bound twice, for VENDOR_ID and for the lookup of its code. An order not
        // made by hand gets a null type, not another word.
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, STATUS_CODE, MRP_ID, "
                                "FROM_TYPE_LOOKUP_CODE, CREATION_DATE) VALUES (?, ?, (SELECT CODE FROM VENDOR_Detail WHERE id = ?), ?, ?, ?, ?)"),
                 {id, vendorId, vendorId, state, run, hand ? QVariant(QStringLiteral("HAND")) : QVariant(), created});
    }
    void line(int id, int headerId, double committed, double allotted, int itemId = 1)
    {
        // committed fills both quantity columns, while allotted stays separate so that a test can
        // order above or below the share.
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY, QUANTITY_COMMITTED, MRP_POR_ALLot) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, headerId, itemId, committed, committed, allotted});
    }
    void run(int id)
    {
        // The id doubles as the day in May 2024, so a higher id is a later run and ids must stay
        // within 1 to 31.
        c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE) VALUES (?, ?)"), {id, QDateTime(QDate(2024, 5, id), QTime())});
    }
    void menu(const QString& code)
    {
        // Deleting first leaves one row per code with its counter at 0, even if the code was there
        // already.
        c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = ?"), {code});
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                 {code, code, code});
    }
    int workNum(const QString& code)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code}).toInt();
    }
    int deptWorkNum(const QString& code, const QString& dept)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu_dept WHERE UPPER(Btn_lab) = UPPER(?) AND deptCode = ?"),
                          {code, dept})
            .toInt();
    }
    QString state(int headerId)
    {
        // A null department reads as empty, so an order fresh from order() in state 3 gives "3/".
        return c().scalar(QStringLiteral("SELECT STATUS_CODE || '/' || COALESCE(EditDept, '') FROM PO_HEADERS_ALL WHERE id = ?"),
                          {headerId})
            .toString();
    }
};

} // namespace tarn::test
