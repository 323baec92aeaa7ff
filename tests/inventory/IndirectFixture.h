// Fixture of the indirect-material tests: persons, operators with their departments, the
// schedule data module, the work lists of the area, and helpers that write documents, lines
// and holdings as the forms leave them.
#pragma once
#include "InventoryFixture.h"
#include "shared/TdmSchdule.h"
#include <memory>

namespace tarn::test {

// Extends the inventory fixture with what indirect-material documents need: people, operators, an
// approving department, menu counters and two priced items. Tests build their data directly in the
// tables, a header with indDoc, its lines with indLine and a person's stock with holding, and read
// the outcome back through the small query helpers. Lines and holdings copy their item data from
// inv_items, so the item must exist first. A line that returns material points to its holding by
// id.
class IndirectTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // A skip in the base SetUp only returns from that method, so it has to be asked again here
        // before the data module is used.
        if (IsSkipped())
            return;
        schdule_ = std::make_shared<TdmSchdule>(*dm);
        dm->SetSchdule(schdule_);
        TGlobalParams& gp = dm->GlobalParams();
        // Completes the user begun in the base fixture, which sets id 7 and the name. The code OP7
        // matches both person 3 and operator 7 below.
        gp.SetUserCode(QStringLiteral("OP7"));
        gp.SetDeptCode(QStringLiteral("D01"));
        gp.SetCanEdit(true);
        gp.SetCanAdd(true);
        const struct { int id; const char* code; const char* name; } persons[] = {
            {1, "E001", "张三"}, {2, "E002", "李四"}, {3, "OP7", "库管员"}};
        for (const auto& p : persons)
            c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, Job_state) VALUES (?, ?, ?, '1')"),
                     {p.id, QString::fromLatin1(p.code), QString::fromUtf8(p.name)});
        // Operators: M01 approves for department D02 (dept_Ctrl), M02 is under none.
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (11, 0, 'D02', '行政部')"));
        const struct { int id; const char* code; const char* name; } operators[] = {
            {7, "OP7", "库管员"}, {21, "M01", "王经理"}, {22, "M02", "赵经理"}};
        for (const auto& o : operators)
            c().exec(QStringLiteral("INSERT INTO Detail (ID, CODE, NAME, IsOperator) VALUES (?, ?, ?, 'Y')"),
                     {o.id, QString::fromLatin1(o.code), QString::fromUtf8(o.name)});
        // Two levels in one table: row 100 refers to department 11, and row 101 hangs below it
        // through fid and refers to operator 21, which is M01. M02 has no row and so approves for
        // no department.
        c().exec(QStringLiteral("INSERT INTO dept_Ctrl (ID, fid, BASE_ID) VALUES (100, 0, 11), (101, 100, 21)"));
        for (const char* code : {"INDAPPLY", "INDAAUDIT1", "INDAAUDIT2", "INDRETRUN", "INDRAUDIT1", "INDRAUDIT2",
                                 "INDRINCEPT", "INVOUTFEI", "INVINFEI", "INVFEIBF"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
        item(31, QStringLiteral("IND01"), 12.5);
        item(32, QStringLiteral("IND02"), 3);
    }
    // A document as its list leaves it.
    void indDoc(int id, const QString& type, const QString& state, const QString& tick = QStringLiteral("Y"),
                const QString& editDept = {}, int createdBy = 7)
    {
        // The document code follows from the id, so 40 gives NP40. Approver M01 and requester E001
        // are the same in every document.
        c().exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, opState, "
                                "EditDept, CREATED_BY, OPERATE_DOC_CODE, APPROVE1CODE, Need_byID, Need_byCode, "
                                "Need_byName, COMMENT) VALUES (?, ?, ?, ?, ?, ?, ?, 'M01', 1, 'E001', '张三', 'why')"),
                 {id, type, state, tick, editDept, createdBy, QStringLiteral("NP%1").arg(id)});
    }
    void indLine(int id, int headerId, int itemId, double quantity, double committed = 0, int holdingId = 0)
    {
        // The row comes from a SELECT on inv_items, so an unknown itemId inserts nothing and
        // raises no error. The unit price is the item's own, 12.5 for item 31. A holdingId of 0 is
        // stored as NULL, meaning that the line belongs to no holding.
        c().exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "UNIT_CODE, QUANTITY, QUANTITY_COMMITTED, UNIT_PRICE, empContentsID, empid) "
                                "SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, ?, ?, INV_PRICE_UNIT, ?, 1 FROM inv_items "
                                "WHERE ID = ?"),
                 {id, headerId, quantity, committed, holdingId > 0 ? QVariant(holdingId) : QVariant(), itemId});
    }
    void holding(int id, int empId, int itemId, double held, int fromLine = 900)
    {
        // Original and current quantity start equal, so nothing of the holding has been used yet.
        // As with indLine, an unknown item leaves no row.
        c().exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, UNIT_PRICE, "
                                "QUANTITY, QUANTITY_CUR, fromMainID, fromLineID, empID) SELECT ?, ID, CODE, NAME, "
                                "UNIT_OF_ISSUE, INV_PRICE_UNIT, ?, ?, 1, ?, ? FROM inv_items WHERE ID = ?"),
                 {id, held, held, fromLine, empId, itemId});
    }
    QString state(int id) { return text(QStringLiteral("SELECT CUR_STATE FROM person_item_transactions_main WHERE ID = ?"), {id}); }
    QString column(int id, const QString& field)
    {
        // A column name cannot be bound as a value, so it is put into the SQL text; pass only
        // fixed column names.
        return text(QStringLiteral("SELECT %1 FROM person_item_transactions_main WHERE ID = ?").arg(field), {id});
    }
    double held(int holdingId)
    {
        return number(QStringLiteral("SELECT QUANTITY_CUR FROM person_item_contents WHERE id = ?"), {holdingId});
    }
    int deptWork(const QString& code, const QString& dept)
    {
        // The sum covers several rows of one department, and COALESCE turns the null of no rows
        // into 0.
        return count(QStringLiteral("SELECT COALESCE(SUM(WORK_NUM), 0) FROM Menu_dept WHERE Btn_lab = ? AND deptCode = ?"),
                     {code, dept});
    }

    std::shared_ptr<TdmSchdule> schdule_;
};

} // namespace tarn::test
