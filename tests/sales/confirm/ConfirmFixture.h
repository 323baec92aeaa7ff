// Fixture of the sales confirmation's tests: the base-data session (operator 7 "zhang" with the
// edit right, session 2024-05-20 09:00), the window's data object, and sales stock-outs in a
// state with their lines as the delivery leaves them (DEPT_AFFIRM as given, prices and freight).
#pragma once
#include "BaseCodesFixture.h"
#include "sales/confirm/TOutDocConfirm.h"

namespace tarn::test {

class ConfirmTest : public BaseCodesDataTest<sales::TOutDocConfirm> {
protected:
    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        if (!IsSkipped())
            dm->GlobalParams().SetUserName(QStringLiteral("zhang"));
    }
    void customer(int id, const QString& code)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name) VALUES (?, ?, ?)"),
                 {id, code, QString(QStringLiteral("客户") + code)});
    }
    // A sales stock-out of the customer (by code) in a state, printed by a department (or none).
    void stockOut(int id, const QString& customerCode, const QString& state = QStringLiteral("32"),
                  const QVariant& dept = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, VENDOR_CODE, EditDept, "
                                "opState, CREATION_DATE) VALUES (?, 'O', 'SO', 'SO', ?, ?, ?, ?, ?, 'Y', ?)"),
                 {id, QStringLiteral("SO-%1").arg(id), QStringLiteral("SOUT%1").arg(id), state, customerCode, dept,
                  QDateTime(QDate(2024, 5, 18), QTime(10, 0))});
    }
    // A line of quantity 2 at 10 (11.7 with tax, cost 6); `affirm` null = never ticked.
    void outLine(int id, int doc, const QString& itemCode, const QVariant& affirm = {}, const QVariant& shipCode = {},
                 int orderLine = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, ITEM_NAME, "
                                "UNIT_OF_ISSUE, SOURCE_LINE_ID, SOURCE_LINE_QTY, Trans_QUANTITY, QTY_DEPT_AFFIRM, "
                                "Price_of_Unit, Price_Of_Unit_INV_Notax, CurrencyPrice_NoTax, Price_Of_Unit_DEPT, "
                                "Price_Of_Unit_DEPT_Notax, DEPT_AFFIRM, SHIP_CODE_ACT) "
                                "VALUES (?, ?, ?, ?, 'PCS', ?, 5, 2, 2, 11.7, 6, 1.5, 11.7, 10, ?, ?)"),
                 {id, doc, itemCode, QString(QStringLiteral("name ") + itemCode), orderLine ? QVariant(orderLine) : QVariant(),
                  affirm, shipCode});
    }
    QString state(int docId)
    {
        return c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {docId})
            .toString();
    }
    QStringList states(const QList<int>& docs)
    {
        QStringList out;
        for (int doc : docs)
            out << state(doc);
        return out;
    }
    QVariant lineValue(const char* column, int lineId)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail WHERE id = ?")
                              .arg(QLatin1String(column)),
                          {lineId});
    }
    int menuCount(const QString& code)
    {
        return count(QStringLiteral("SELECT COALESCE(MAX(WORK_NUM), 0) FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code});
    }
    // The operator's department filter (parameter 200001, no advanced right); the data object
    // reads it when made.
    void filterByDept(const QString& dept)
    {
        dm->GlobalParams().SetSys200001(true);
        dm->GlobalParams().SetCanAdd(false);
        dm->GlobalParams().SetDeptCode(dept);
        data = std::make_unique<sales::TOutDocConfirm>(*dm);
    }
};

} // namespace tarn::test
