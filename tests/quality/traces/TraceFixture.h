// Fixture of the trace tests: a purchased lot of C-2 (inspected, with readings) issued to work
// order WO-10, whose product P-1 was received and delivered on two sales orders of two
// customers (one unit scanned as BC-1), a first article of WO-10 and two dossiers sharing a
// component serial, one of a work order without receipt.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// The rows are tied together by fixed ids, so an id changed in one statement must be changed in
// those that refer to it. The same number in two tables does not link them: 701 is both a sales
// order line and an operation report.
class TraceTest : public DmTest {
protected:
    void SetUp() override
    {
        // The base class must run first, since the statements below use its dm and connection;
        // when it has skipped the test, nothing is inserted.
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // A fixed time keeps results from depending on the day of the run. It falls an hour after
        // document 4 and before document 5, which doc() dates 6 March.
        SetSessionTime(*dm, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("王检"));
        // Items come before any line(), which copies code and name from this table; for an item
        // not yet there it would insert no row and raise no error.
        run("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO) VALUES (1, 'P-1', '电机', 'Y2-90', 'DWG-1')");
        run("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION) VALUES (2, 'C-2', '转子', 'R-2')");
        run("INSERT INTO PO_HEADERS_ALL (ID, PO_CODE) VALUES (500, 'PO-500')");
        run("INSERT INTO PO_LINE_ALL (ID, HEADER_ID) VALUES (501, 500)");
        run("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State) VALUES (10, 'WO-10', 1, 'P-1', '电机', '6')");
        doc(1, "I", "PO", 500, "RK-PO1");
        line(11, 1, 2, 501, 0, "L1", 900);
        doc(2, "O", "WIP", 10, "LL-1");
        // The lot argument 11 names the receipt line that the issued goods came from. This link
        // leads from the work order back to the purchase and its inspection.
        line(21, 2, 2, 10, 11, "L1", 0);
        doc(3, "I", "WIP", 10, "RK-W1");
        line(31, 3, 1, 10, 0, "L2", 0);
        doc(4, "O", "SO", 700, "FH-1");
        line(41, 4, 1, 701, 31, "L2", 0);
        doc(5, "O", "SO", 710, "FH-2");
        line(51, 5, 1, 711, 31, "L2", 0);
        // line() does not set this column, so of all the lines only 41 carries a lot code.
        run("UPDATE inv_material_transactions_Detail SET locLotCode = 'LOT-A' WHERE id = 41");
        // The doubled quote stores the text K'%1. Both its quote and its %1, a place marker of
        // QString::arg, would upset a statement or text put together from it by hand.
        run("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, DATE_ORDERED, PURCHASE_ORDER_CODE) "
            "VALUES (700, 'SO-700', 'C1', '华东机电', '2024-03-01 00:00:00', 'K''%1')");
        run("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, DATE_ORDERED, PURCHASE_ORDER_CODE) "
            "VALUES (710, 'SO-710', 'C2', '南方泵业', '2024-03-04 00:00:00', 'K-2')");
        run("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY) VALUES (701, 700, 1, 'P-1', '电机', 1)");
        run("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY) VALUES (711, 710, 1, 'P-1', '电机', 1)");
        run("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) VALUES (701, 1, 41, 'BC-1')");
        run("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, check_state, "
            "DOC_CODE_SEND, MRP_PLAN_CODE, CHECK_RESULT) VALUES (900, 11, 'PO', 2, 'C-2', '转子', 'CHECKED', 'RK-PO1', 'MP-1', 'PASS')");
        // Both readings are of characteristic D and differ by serial, and only this one fills four
        // values. SN-77 returns in first article 800 and in dossier 1, so one serial is found in
        // three places.
        run("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, PdtNo, VALUE1, VALUE2, VALUE3, VALUE4) "
            "VALUES (9001, 900, 'D', '外径', 'SN-77', 1, 2, 3, 4)");
        run("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, PdtNo, VALUE1) VALUES (9002, 900, 'D', '外径', 'SN-12', 1)");
        run("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, WIP_ID, WIP_CODE, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME) "
            "VALUES (800, 'WIP', '3', 10, 'WO-10', 1, 'P-1', '电机')");
        run("INSERT INTO Qlt_Check_First_D (id, Main_id, Check_special_code, PdtNo, ACT_VALUE) VALUES (8001, 800, 'L', 'SN-77', 5)");
        // Operation T10 of WO-10: a first article and an inspected report with a reading.
        run("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TechCODE, TechNAME, TECH_SN_NUM) VALUES (101, 10, 1, 'T10', '装配', 1)");
        run("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, WIP_ID, WIP_CODE, TechCODE, INV_ITEM_ID, INV_ITEM_CODE) "
            "VALUES (801, 'TECH', '3', 10, 'WO-10', 'T10', 1, 'P-1')");
        run("INSERT INTO Qlt_Check_First_D (id, Main_id, Check_special_code, PdtNo, ACT_VALUE) VALUES (8011, 801, 'L', 'SN-90', 6)");
        run("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, special_CODE, special_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE) "
            "VALUES (601, 1, 'L', '长度', 10, 0.5, 0.5)");
        run("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, WIP_LINE_ID) VALUES (701, 10, 101)");
        // The quantities add up: 5 finished are 4 passed and 1 accepted by concession.
        run("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, QTY_CONCESSION, Pass_RESULT) "
            "VALUES (7011, 701, 101, 5, 4, 1, 'OK')");
        // The reading reaches its operation through report detail 7011 and its characteristic
        // through 601, so both rows are needed to name it.
        run("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, X1) VALUES (70111, 7011, 601, 10.1)");
        run("INSERT INTO PdtDocumentMain (id, ItemID, ItemCode, ItemName, SPECIFICATION, WipID, WipCode, PdtSN, PdtBodyCode, curState) "
            "VALUES (1, 1, 'P-1', '电机', 'Y2-90', 10, 'WO-10', 'SN-77', 'B-1', '5')");
        // No WIP_Main row with id 99 is inserted, so this dossier has only its own copy of the
        // work order code, and a lookup through the work order finds nothing.
        run("INSERT INTO PdtDocumentMain (id, ItemID, ItemCode, ItemName, SPECIFICATION, WipID, WipCode, PdtSN, PdtBodyCode, curState) "
            "VALUES (2, 1, 'P-1', '电机', 'Y2-90', 99, 'WO-99', 'SN-88', 'B-2', '2')");
        run("INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemCode, ItemName, ItemSN, ActQty) VALUES (11, 1, 2, 'C-2', '转子', 'CS-1', 1)");
        // The same CS-1 as in dossier 1, so a search for it yields two dossiers, while CS-2 yields
        // only this one.
        run("INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemCode, ItemName, ItemSN, ActQty) VALUES (21, 2, 2, 'C-2', '转子', 'CS-1', 1)");
        run("INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemCode, ItemName, ItemSN, ActQty) VALUES (22, 2, 2, 'C-2', '转子', 'CS-2', 1)");
    }
    // The statements hold Chinese text, hence UTF-8; doc() and line() use Latin-1 and take plain
    // ASCII codes only.
    void run(const char* sql) { c().exec(QString::fromUtf8(sql)); }
    // The one code fills both code columns. The date follows from the id, 1 March plus id days at
    // 9:00, so document 1 is of 2 March and later ids are later; an id above 30 would give no
    // valid date.
    void doc(int id, const char* type, const char* kind, int source, const char* code)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, SOURCE_HEADER_ID, "
                                "INV_DOC_CODE, OPERATE_DOC_CODE, CUR_STATE, DOC_CREATED_DATE) VALUES (?, ?, ?, ?, ?, ?, 'OK', ?)"),
                 {id, QString::fromLatin1(type), QString::fromLatin1(kind), source, QString::fromLatin1(code),
                  QString::fromLatin1(code), QDateTime(QDate(2024, 3, 1 + id), QTime(9, 0))});
    }
    // Pass 0 for a lot or test that does not exist. The quantity is fixed at 1. The item is bound
    // last because its placeholder stands in the WHERE clause, so the order of values differs from
    // that of the parameters.
    void line(int id, int docId, int item, int sourceLine, int lot, const char* location, int test)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SOURCE_LINE_ID, "
                                "intransLineID, WAREHOUSE_AREA_LOCATION_CODE, TEST_ID, Trans_QUANTITY) SELECT ?, ?, ID, CODE, NAME, ?, ?, ?, ?, 1 "
                                "FROM inv_items WHERE ID = ?"),
                 {id, docId, sourceLine, lot, QString::fromLatin1(location), test, item});
    }
    // The first column of a statement's rows, as text.
    QStringList cells(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        db::Query q = c().query(sql, values);
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
};

} // namespace tarn::test
