// Fixture of the quality tests: the receipt fixture's vendor, warehouse and locations, an item
// under inspection, and received lines waiting on a location's pending quantity with their
// inspection requests, written as receiving writes them (purchase, subcontract, work order).
#pragma once
#include "ReceiptFixture.h"
#include "quality/receipt/InwhInspection.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Builds the stock and order rows an inspection posting starts from and reads back what it
// changed. SetUp leaves two items and one order line; a test calls request() to put a received
// line on a location with its inspection request, loads that into an InwhInspection and fills in
// the outcome through result(). Afterwards loc(), requestState() and footprint() read the tables
// directly, so checks see stored rows and not what the inspection object holds.
class InspectionTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // A skip in the base set-up only returns from that function; without this return the
        // inserts below would run for a skipped test.
        if (IsSkipped())
            return;
        for (const char* code : {"QINPOCTRL", "InvInPO", "INVCHKREWK", "INVCHKOUT", "POINVINSC", "QINSCCTRL", "QINWIPCTRL"})
            menu(QString::fromLatin1(code));
        // Item 1 has WareHouse_In_Check 'Y' and is the item request() writes everywhere; item 2
        // leaves that column at its default.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, DESCRIPTION, UNIT_OF_ISSUE, WareHouse_In_Check) "
                                "VALUES (1, 'A01', '螺栓', 'M8 螺栓', 'PCS', 'Y')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE) VALUES (2, 'B02', '螺母', 'PCS')"));
        releasedOrder(10);
        poLine(101, 10, 1, 100);
    }

    // A second request in one test needs its own id: the id is the key in three tables and also
    // forms the codes, so id 2 gives DOC2, DN2, CK2 and LOT2.
    struct Request {
        QString kind = QStringLiteral("PO");
        int id = 1;
        int sourceHeader = 10;
        int sourceLine = 101;
        double sent = 100;
        QString location = QStringLiteral("L1");
        // Left empty, WHAL_CODE_NEW is stored as null, while WH_CODE_NEW and WHA_CODE_NEW hold W1
        // and A either way.
        QString target;
    };
    // A received line of `sent` pending on its location, its document in '2' and its request
    // 'NEW' (stock document, line and request share the id), the order line received, not
    // accepted.
    void request(const Request& r)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                                "CUR_STATE, OPERATE_DOC_CODE, VENDOR_CODE, vendor_name, PlanPrtCode_cst) "
                                "VALUES (?, 'I', ?, ?, '2', ?, 'V05', '供应商V05', ?)"),
                 {r.id, r.kind, r.sourceHeader, QStringLiteral("DOC%1").arg(r.id), QStringLiteral("DN%1").arg(r.id)});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, "
                                "ITEM_NAME, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, Line_STATE, ItemClass, VenUnitChgeRate, "
                                "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, locLotCode) "
                                "VALUES (?, ?, ?, 1, 'A01', '螺栓', ?, 0, 0, '2', '1', 2, 'W1', 'A', ?, ?)"),
                 {r.id, r.id, r.sourceLine, r.sent, r.location, QStringLiteral("LOT%1").arg(r.id)});
        // The pending quantity is added, not set, so requests on one location sum up: 100 and then
        // 40 leave 140. COALESCE lets the first start from null. A code that matches no location
        // updates nothing and raises no error.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = 1, Source_Input_num = COALESCE(Source_Input_num, 0) + ? "
                                "WHERE CODE = ?"),
                 {r.sent, r.location});
        c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, DOC_CODE_SEND, DOC_CODE_MAIN, "
                                "DOC_CODE_CHECK, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, NUM_SEND, NUM_CHECK, WAREHOUSE_CODE, "
                                "WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, WHAL_CODE_NEW, WH_CODE_NEW, "
                                "WHA_CODE_NEW, VENDOR_CODE, vendor_name) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 'A01', '螺栓', ?, ?, 'W1', 'A', ?, ?, ?, 'W1', 'A', 'V05', '供应商V05')"),
                 {r.id, r.kind, r.sourceLine, r.id, QStringLiteral("DOC%1").arg(r.id), QStringLiteral("DOC%1").arg(r.id),
                  QStringLiteral("CK%1").arg(r.id), r.sent, r.sent, r.location, QStringLiteral("LOT%1").arg(r.id),
                  r.target.isEmpty() ? QVariant() : QVariant(r.target)});
        // A kind other than PO and SC lands in the work order branch, and that call takes
        // sourceLine, not sourceHeader, so a work order request must carry its key in sourceLine.
        if (r.kind == QLatin1String("PO"))
            dm->AcceptPoLine(r.sourceLine, r.sent, 0);
        else if (r.kind == QLatin1String("SC"))
            dm->AcceptScLine(r.sourceLine, r.sent, 0);
        else
            dm->AcceptWipOrder(r.sourceLine, r.sent, 0);
    }
    // The result of the inspection loaded in `i`: degraded, rework, scrap, loss.
    static void result(quality::InwhInspection& i, const QString& verdict, double d, double w, double b, double x)
    {
        db::DataSet& h = i.header();
        h.setValue(0, QStringLiteral("CHECK_RESULT"), verdict);
        h.setValue(0, QStringLiteral("NUM_degrade"), d);
        h.setValue(0, QStringLiteral("NUM_ReWork"), w);
        h.setValue(0, QStringLiteral("NUM_blank_out"), b);
        h.setValue(0, QStringLiteral("NUM_bad_Incheck"), x);
    }
    double loc(const char* column, const QString& code = QStringLiteral("L1"))
    {
        return value(QStringLiteral("SELECT %1 FROM inv_warehouse_LOCATION WHERE CODE = ?").arg(QString::fromLatin1(column)), {code});
    }
    QString requestState(int id)
    {
        return c().scalar(QStringLiteral("SELECT check_state FROM Qlt_Check_inWH WHERE id = ?"), {id}).toString();
    }
    // Everything a posting writes, to see that a refused one wrote nothing.
    QStringList footprint()
    {
        // Call it before and after, then compare the lists. ORDER BY fixes the row order, so a
        // difference means changed data. The last two tables are only counted: an altered row
        // there would go unnoticed.
        QStringList all;
        for (const char* sql :
             {"SELECT CODE, current_Number, Source_Input_num, DegreeQty FROM inv_warehouse_LOCATION ORDER BY CODE",
              "SELECT id, QTY_RECEIVED, QTY_ACCEPT FROM PO_LINE_ALL ORDER BY id",
              "SELECT id, STATUS_CODE FROM PO_HEADERS_ALL ORDER BY id",
              "SELECT ID, QTY_RECEIVED FROM INV_ITEMS_SUPPLY ORDER BY ID",
              "SELECT id, Trans_QUANTITY, QTY_ACCEPT, Line_STATE, TEST_ID, WAREHOUSE_AREA_LOCATION_CODE "
              "FROM inv_material_transactions_Detail ORDER BY id",
              "SELECT ID, CUR_STATE FROM inv_material_transactions_main ORDER BY ID",
              "SELECT id, check_state FROM Qlt_Check_inWH ORDER BY id",
              "SELECT COUNT(*) FROM QltChkInNopass_Rework", "SELECT COUNT(*) FROM QltChkInNopass_Blankout"})
            all << cells(QString::fromLatin1(sql));
        return all;
    }
};

} // namespace tarn::test
