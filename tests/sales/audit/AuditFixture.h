// Fixture of the order audit tests: a customer with its flow departments, another without a
// customer row, the operator (code U07, login "shen") with the edit right, the flow's work
// lists in the menu, and helpers that put orders in a given state with their lines.
#pragma once
#include "BaseCodesFixture.h"
#include "platform/db/Connection.h"
#include "sales/SoStates.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class AuditTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserCode(QStringLiteral("U07"));
        gp.SetUserName(QStringLiteral("shen"));
        gp.SetDeptCode(QStringLiteral("0301"));
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderInputDept, OrderApproveDept) "
                                "VALUES (1, 'C01', '华东机电', '0101', '0401')"));
        int bh = 129001;
        for (const char* code : {"ORDERINPUT", "ORDERAUDIT", "ORDERAPROVE", "CTRLSOPRICE", "PLANSOADT", "TECHOMCMT",
                                 "OMPLAN", "ORDERSEND"})
            EnsureMenu(QString::fromLatin1(code), bh++);
        SetFlow("ABCDEF");
    }
    using BaseCodesTest::msg;
    QString msg(const QString& section, const QString& key) const { return dm->GetMsg(section, key); }
    void EnsureMenu(const QString& code, int bh)
    {
        if (count(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE UPPER(Btn_lab) = ?"), {code}) == 0)
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, Btn_lab, WORK_NUM) VALUES (?, ?, ?, 0)"),
                     {QString::number(bh), code, code});
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0 WHERE UPPER(Btn_lab) = ?"), {code});
    }
    int WorkNum(const char* code)
    {
        return count(QStringLiteral("SELECT COALESCE(SUM(WORK_NUM), 0) FROM Menu WHERE UPPER(Btn_lab) = ?"),
                     {QString::fromLatin1(code)});
    }
    int DeptWorkNum(const char* code, const char* dept)
    {
        return count(QStringLiteral("SELECT COALESCE(SUM(WORK_NUM), 0) FROM Menu_dept WHERE UPPER(Btn_lab) = ? AND deptCode = ?"),
                     {QString::fromLatin1(code), QString::fromLatin1(dept)});
    }
    void SetFlow(const char* flow)
    {
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ? WHERE id = 201020"), {QString::fromLatin1(flow)});
    }
    // Price control on, with a hold of any line whose untaxed price lies below its cost.
    void PriceControl(bool on)
    {
        dm->GlobalParams().SetSys201125(on);
        dm->GlobalParams().SetSys201050On(on);
        dm->GlobalParams().SetSys201050Value(0);
    }
    void AddOrder(int id, const QString& state, const char* customer = "C01", const char* ticked = "Y",
                  const char* dept = "0301", const QDate& ordered = QDate(2024, 5, 10))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CUSTOMER_CODE, CUSTOMER_NAME, "
                                "CURRENT_STATE, opState, EditDept, DATE_ORDERED) VALUES (?, ?, 1, ?, '客户', ?, ?, ?, ?)"),
                 {id, Code(id), QString::fromLatin1(customer), state, QString::fromLatin1(ticked), QString::fromLatin1(dept),
                  QDateTime(ordered, QTime(10, 0))});
    }
    static QString Code(int order) { return QStringLiteral("SO%1").arg(order, 4, 10, QLatin1Char('0')); }
    // A line priced at `price` (untaxed; taxed 1.13 times) against the manufacturing cost `cost`.
    void AddLine(int id, int order, double price, double cost, double quantity = 10,
                 const QDate& due = QDate(2024, 6, 30))
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                                "UNIT_PRICE_NoTax, UNIT_PRICE, ItemUnitCost, ItemUnit_MaterialCost, SOLine_TYPE_IS_LLJG, "
                                "REQUESTED_DATE_CUR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'N', ?)"),
                 {id, order, 500 + id, QStringLiteral("P-%1").arg(id), quantity, price, price * 1.13, cost,
                  QDateTime(due, QTime(0, 0))});
    }
    QString State(int order)
    {
        return c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {order}).toString().trimmed();
    }
    QString Column(int order, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Headers WHERE ID = ?").arg(QLatin1String(column)), {order})
            .toString()
            .trimmed();
    }
    bool Stamped(int order, const char* dateColumn)
    {
        return !c().scalar(QStringLiteral("SELECT %1 FROM OM_So_Headers WHERE ID = ?").arg(QLatin1String(dateColumn)), {order})
                    .isNull();
    }
    // The log rows of the session with the text of a message and an order code.
    int Logged(const QString& section, const char* key, int order)
    {
        const QString text = msg(section, QString::fromLatin1(key)) + Code(order);
        int n = 0;
        for (const QString& row : logs())
            n += row.endsWith(text) ? 1 : 0;
        return n;
    }
};

} // namespace tarn::test
