// Fixture of the product-dossier tests: a product (item 1) whose BOM has two first-level
// components and one below them, a product without BOM (item 4), work orders in manufacturing
// (state '6', '9') and one not yet released ('3'), the serial rule of kind 6501 and the work-list
// rows of the dossier functions.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "quality/dossiers/DossierService.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Stores the items, bill of materials and work orders that dossiers are created from, and offers
// short readers for what the service wrote. order() takes the item's code and name from inv_items,
// so SetUp stores the items first. dossierIn() drives a new dossier through DossierService itself,
// in the order create, serial, submit, pass, archive, so its starting states come from the same
// moves the tests check.
class DossierTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // Expected values hang on this moment: dated serials contain 20240305 or its day number
        // 45356, and a visit is dated the day before.
        SetSessionTime(*dm, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("王检"));
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, BOM_ID) "
                                "VALUES (1, 'P-1', '电机', 'Y2-90', 'DWG-1', 100)"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE) VALUES (2, 'C-2', '转子', 'R-2', '件')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE) VALUES (3, 'C-3', '螺钉', '个')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, BOM_ID) VALUES (4, 'P-4', '外壳', 0)"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID) VALUES (100, 0, 0, 1)"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                                "COMPONENT_QUANTITY) VALUES (101, 100, 1, 2, 'C-2', '转子', 1)"));
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                                "COMPONENT_QUANTITY) VALUES (102, 100, 1, 3, 'C-3', '螺钉', 4)"));
        // Row 103 hangs under 101 and repeats item 3 with quantity 2, so a reader that ignored the
        // levels would show a third component.
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, INV_ITEM_CODE, NAME, "
                                "COMPONENT_QUANTITY) VALUES (103, 101, 1, 3, 'C-3', '螺钉', 2)"));
        order(10, QStringLiteral("WO-10"), 1, QStringLiteral("6"));
        // The quote and the percent sign in the code show whether search text is bound and taken
        // literally.
        order(11, QStringLiteral("WO-11'%"), 4, QStringLiteral("9"));
        order(12, QStringLiteral("WO-12"), 1, QStringLiteral("3"));
        // A rule already stored under 6501 goes first, so the counter starts at 0 and four digits
        // give PD0001.
        c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 6501"));
        c().exec(QStringLiteral("INSERT INTO tblcode_publish (id, code_prefix, code_len, last_code_num) VALUES (6501, 'PD', 4, 0)"));
        for (const char* code : {"PDTINDOC", "PDTFCHK", "PDTCCHK"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    // An insert from a select: an item id not in inv_items stores no order and raises no error.
    // The item is bound last because its placeholder stands in the WHERE.
    void order(int id, const QString& code, int item, const QString& state)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR, CUR_State) "
                                "SELECT ?, ?, ID, CODE, NAME, 5, ? FROM inv_items WHERE ID = ?"),
                 {id, code, state, item});
    }
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    QString state(int id) { return text(QStringLiteral("SELECT curState FROM PdtDocumentMain WHERE id = ?"), {id}); }
    int workNum(const char* code)
    {
        return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)});
    }
    // A dossier of work order 10 moved to the state through the service.
    int dossierIn(quality::DossierService& s, const QString& to)
    {
        const int id = s.Create(10);
        // Submit refuses a dossier without a serial, so one is set here, made from the id to be
        // unique.
        s.SaveHeader(id, {{QStringLiteral("PdtSN"), QStringLiteral("SN-%1").arg(id)}});
        if (to == QLatin1String(""))
            return id;
        // '2' stops here, and so does a state without a branch below: asking for '6' would give a
        // dossier in '2', so tests reach '6' through Return.
        EXPECT_TRUE(s.Submit(id).done);
        if (to == QLatin1String("3") || to == QLatin1String("5")) {
            EXPECT_TRUE(s.Pass(id, QStringLiteral("ok")).done);
        }
        if (to == QLatin1String("5")) {
            EXPECT_TRUE(s.Archive(id, QStringLiteral("ok")).done);
        }
        return id;
    }
};

} // namespace tarn::test
