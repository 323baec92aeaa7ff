// Fixture of the work-order tests: made items with a one-level product BOM, work orders in a
// state with their ticks and departments, and the work-list rows the steps raise.
#pragma once
#include "BaseCodesFixture.h"
#include "production/orders/WipOrders.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Gives the work-order tests short helpers that insert bare rows by SQL and read the outcome back
// as compact text. A test seeds items first, then BOM rows and orders, runs its step and compares
// states, component lines and allocations. The order matters because order() copies code and name
// from the item row at the moment of the insert. SetUp adds the menu rows whose counters workNum()
// and deptWorkNum() read.
class WipTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        // Codes match in any letter case: WIPPrepare counts what WIPPREPARE recounts.
        for (const char* code : {"WIPPrepare", "WIPApprove", "WIPFirm", "WIPPlan", "WIPCTRL", "InvOutWIP", "InvInWIP",
                                 "MESEQPWKSCH", "WIPITMBKASK"})
            menu(QString::fromLatin1(code));
    }
    void menu(const QString& code)
    {
        // Removes a row with the same label in any letter case first, so that workNum() finds one
        // row, starting from 0.
        c().exec(QStringLiteral("DELETE FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code});
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                 {QStringLiteral("W%1").arg(++menus_), code, code});
    }
    int workNum(const QString& code)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE UPPER(Btn_lab) = UPPER(?)"), {code}).toInt();
    }
    // Only the menu code is matched without regard to letter case; the department is compared as
    // given.
    int deptWorkNum(const QString& code, const QString& dept)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu_dept WHERE UPPER(Btn_lab) = UPPER(?) AND deptCode = ?"),
                          {code, dept})
            .toInt();
    }
    // An item; a made one has its BOM node `bom` (0: none).
    void item(int id, const QString& code, int bom = 0, double allocated = 0)
    {
        // A starting allocation, such as the 2 of C11 in the firming tests, has no component line
        // behind it.
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, BOM_ID, NamePy, "
                                    "MRP_ALLOCATED_NUM) VALUES (?, ?, ?, ?, 'PCS', ?, ?, ?)"),
                     {id, code, QString(QStringLiteral("物料") + code), QString(QStringLiteral("规格") + code), bom,
                      QString(QStringLiteral("WL") + code), allocated});
        });
    }
    // The parent is the BOM node of the made item, not its id: item 1 with node 100 owns the rows
    // whose parent is 100. The default yield and product quantity of 1 leave the component
    // quantity as it is.
    void bomRow(int id, int parent, int itemId, const QString& code, double qty, double yield = 1, double productQty = 1,
                const QString& tech = QStringLiteral("T1"))
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, TechCODE) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, parent, QString(QStringLiteral("物料") + code), itemId, code, qty, yield, productQty, tech});
    }
    // A null state is stored as SQL NULL, which differs from an empty text. planPor fills both POR
    // and PLAN_POR, and the id is padded to three digits, so order 1 becomes WO-001.
    void order(int id, const QString& state, const QString& source, int itemId = 0, double planPor = 10, bool ticked = true,
               const QString& editDept = {}, const QString& issueDept = {}, int issueDeptId = 0, int soLine = 0)
    {
        // The item id is bound three times: as the column itself and in the two subselects. If no
        // such item exists, as with the default 0, code and name become NULL.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, POR, PLAN_POR, ENABLE_TO_NEXT, UPDATE_TO_NEXT, EditDept, InvOutDeptCode, "
                                "InvOutDeptid, SOURCE_LINE_id, DATE_PLAN_END, Periods_Date, refValue11) "
                                "VALUES (?, ?, ?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), (SELECT NAME FROM inv_items "
                                "WHERE ID = ?), ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, 1.5)"),
                 {id, QStringLiteral("WO-%1").arg(id, 3, 10, QLatin1Char('0')), state.isNull() ? QVariant() : QVariant(state),
                  source, itemId, itemId, itemId, planPor, planPor, ticked ? QStringLiteral("Y") : QStringLiteral("N"),
                  editDept, issueDept, issueDeptId, soLine, QDateTime(QDate(2024, 6, 3), QTime(17, 30)),
                  QDateTime(QDate(2024, 6, 3), QTime())});
    }
    QString state(int id)
    {
        return db::TrimmedText(c().scalar(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {id}));
    }
    // All orders in one string by id, such as "1=5 2=6 3=4", so one comparison also proves that
    // the other orders did not move. A NULL state leaves nothing after the equals sign.
    QString states()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT id, COALESCE(CUR_State, '') FROM WIP_Main ORDER BY id"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString().trimmed();
        return out.join(QLatin1Char(' '));
    }
    // Raised before use, so the first menu row gets W1; GoogleTest builds a new fixture for each
    // test, which starts the numbering again.
    int menus_ = 0;
    double allocated(int itemId)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items WHERE ID = ?"), {itemId}).toDouble();
    }
    // The component lines of an order: item/dept/quantity, by item and quantity.
    QStringList lines(int wipId)
    {
        QStringList out;
        // The quantity as second key fixes the order of two lines of one item; lines equal in both
        // keys but with different departments have no fixed order.
        db::Query q = c().query(QStringLiteral("SELECT INV_ITEM_ID, dept_id, NEED_QTY FROM WIP_SubItems_ALL WHERE WIP_ID = ? "
                                               "ORDER BY INV_ITEM_ID, NEED_QTY"),
                                {wipId});
        // The quantity is printed with arg()'s default of six significant digits, enough for
        // 13.333 or 0.001, but a longer number would be shortened.
        while (q.next())
            out << QStringLiteral("%1/%2/%3").arg(q.integer(QStringLiteral("INV_ITEM_ID"))).arg(q.integer(QStringLiteral("dept_id")))
                       .arg(q.number(QStringLiteral("NEED_QTY")));
        return out;
    }
};

} // namespace tarn::test
