// Fixture of the return disposition's tests: the base-data session (operator 7 with the edit
// right, session 2024-05-20 09:00), customer C01, item P1 (scrap item S1), order 1 with line 11
// of 10 ordered and shipped, and return 100 of that order in '4' with line 1001 (10 asked)
// whose received quantity and split the tests set.
#pragma once
#include "BaseCodesFixture.h"
#include "sales/returndisposal/TSoReturnDisposal.h"

namespace tarn::test {

// Seeds one order and one return by plain SQL, then gives tests the means to reshape the rows, run
// the disposition and read its effects back from the tables. A test usually adjusts the line with
// setSplit or adds rows with the insert helpers, calls dispose, and then checks its outcome with
// the query helpers. Row ids come from the caller, so links between headers and lines hold only if
// matching ids are passed. Changes to the rows belong before dispose, which loads the return
// first.
class DisposalTest : public BaseCodesDataTest<sales::TSoReturnDisposal> {
protected:
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this test the
        // inserts below would still run.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetSys201055(false);
        dm->GlobalParams().SetMrpMainID(42);
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (1, 'C01', '客户C01')"));
        // S1 has a MAP_NO of two blanks, neither null nor empty, so code that reads it meets a
        // blank-only value.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, MAP_NO, UNIT_OF_ISSUE) VALUES "
                                "(1, 'P1', '产品一', 'MAP-P1', 'PCS'), (2, 'S1', '废品一', '  ', 'KG')"));
        order(1, QStringLiteral("SO001"));
        orderLine(11, 1, 1, 10, 10);
        returnDoc(100, 1);
        returnLine(1001, 100, 11, {10, 10, 0, 0, 0});
    }
    void order(int id, const QString& code, const QString& state = QStringLiteral("8"))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CURRENT_STATE) VALUES (?, ?, ?)"),
                 {id, code, state});
    }
    // The item code is written as 'P1' whatever item id is passed, so only item 1 gives a line
    // whose id and code agree.
    void orderLine(int id, int header, int item, double ordered, double shipped, double returned = 0)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                                "SHIPPED_QUANTITY, CANCELLED_QUANTITY, BACK_QUANTITY, TellSendQty) "
                                "VALUES (?, ?, ?, 'P1', ?, ?, 0, ?, 0)"),
                 {id, header, item, ordered, shipped, returned});
    }
    // A return of the order in a state, with its instructions filled in.
    void returnDoc(int id, int orderId, const QString& state = QStringLiteral("4"))
    {
        // Only the id, code, state and SOURCE_HEADER_ID vary: id 100 gets the code SR100, while
        // the order code SO001 and customer C01 stay fixed even for another orderId.
        c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (id, QUIT_CODE, CURRENT_STATE, SOURCE_HEADER_ID, "
                                "Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, SOURCE_ORDER_CODE, CUSTOMER_CODE, "
                                "CUSTOMER_NAME, CUSTOMER_ID, COMMENT_TO_INV, COMMENT_TO_DEGREE, COMMENT_TO_WKSP, "
                                "COMMENT_TO_SCRAP, opState) VALUES (?, ?, ?, ?, 'I', 'SO', '销售退货', 'SO001', 'C01', "
                                "'客户C01', 1, '入库', '降级', '返工', '报废', 'Y')"),
                 {id, QStringLiteral("SR%1").arg(id), state, orderId});
    }
    void returnLine(int id, int header, int orderLine, const sales::ReturnLineSplit& s, const QString& scrapCode = {})
    {
        // Shipped and asked quantities are fixed at 10, so a split is measured against 10. An
        // empty scrapCode is bound as a null QVariant rather than as an empty string.
        c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (id, HEADER_ID, SOURCE_LINE_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                                "INV_ITEM_NAME, UNIT_CODE, UNIT_PRICE, UNIT_PRICE_Notax, ORDER_SHIPPED_QUANTITY, "
                                "BACK_QUANTITY_NEED, BACK_QUANTITY_ACT, QTY_INV_DIRECT, QTY_INV_DEGREE, QTY_TO_WKSP, "
                                "QTY_SCRAP, ItemCode_Scrap) VALUES (?, ?, ?, 1, 'P1', '产品一', 'PCS', 11.3, 10, 10, 10, "
                                "?, ?, ?, ?, ?, ?)"),
                 {id, header, orderLine, s.received, s.restock, s.degraded, s.rework, s.scrap,
                  scrapCode.isEmpty() ? QVariant() : QVariant(scrapCode)});
    }
    // Overwrites all five quantities together, and leaving out scrapCode clears a code set
    // earlier.
    void setSplit(int lineId, const sales::ReturnLineSplit& s, const QVariant& scrapCode = {})
    {
        c().exec(QStringLiteral("UPDATE OM_So_QUIT_Lines SET BACK_QUANTITY_ACT = ?, QTY_INV_DIRECT = ?, QTY_INV_DEGREE = ?, "
                                "QTY_TO_WKSP = ?, QTY_SCRAP = ?, ItemCode_Scrap = ? WHERE id = ?"),
                 {s.received, s.restock, s.degraded, s.rework, s.scrap, scrapCode, lineId});
    }
    // Shows the return as the window does and disposes of it.
    sales::DisposalOutcome dispose(int returnId = 100)
    {
        // Dispose takes no id, so the return has to be loaded first.
        data->load(returnId);
        return data->Dispose();
    }
    QString returnState(int id = 100)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_QUIT_Headers WHERE id = ?"), {id}).toString();
    }
    // The stock documents of the returns: "optype/CUR_STATE/lines", by optype.
    QStringList documents()
    {
        // Counting lines in a subquery keeps a document without lines in the list with 0, where an
        // inner join would drop it.
        return rows(QStringLiteral("SELECT m.optype, m.CUR_STATE, (SELECT COUNT(*) FROM inv_material_transactions_Detail d "
                                   "WHERE d.doc_ID = m.ID) FROM inv_material_transactions_main m "
                                   "WHERE m.OPERATE_TYPE = 'SO' AND m.Transaction_type = 'I' ORDER BY m.optype"));
    }
    QVariant orderLineValue(const char* column, int id = 11)
    {
        // A placeholder can bind a value but not a column name, so the name is put into the text
        // and only the id is bound.
        return c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Lines WHERE id = ?").arg(QLatin1String(column)), {id});
    }
    int menuCount(const QString& code)
    {
        // MAX yields one row even when no entry matches, and COALESCE turns its NULL into 0, so a
        // missing entry and a zero count read the same.
        return count(QStringLiteral("SELECT COALESCE(MAX(WORK_NUM), 0) FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code});
    }
    // The code counters the disposition takes from.
    QStringList codeCounters()
    {
        // The fixed order lets a test compare the lists taken before and after dispose entry by
        // entry.
        return rows(QStringLiteral("SELECT id, last_code_num FROM tblcode_publish WHERE id IN (5011, 5012, 5013, 5014, 6011) "
                                   "ORDER BY id"));
    }
    QString dmsg(const char* key) const { return msg(sales::ReturnDisposalSection, key); }
};

} // namespace tarn::test
