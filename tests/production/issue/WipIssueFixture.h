// Fixture of the work-order issue tests: a warehouse with locations and stock-in lots, items
// with prices, the voucher accounts, a department and firmed work orders with their component
// lines.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"
#include <algorithm>

namespace tarn::test {

// SetUp lays down the fixed data, and each test adds its own with the helpers. Items come first:
// order() and component() insert by selecting from inv_items, so an unknown item key adds no row
// and raises no error. Locations, lots, orders and components all refer to the keys fixed in
// SetUp: warehouse 1, area 1 and department 3.
class WipIssueTest : public DmTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp only leaves that function, so it has to be checked here
        // before the database is used.
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // An odd day: the 13th.
        SetSessionTime(*dm, QDateTime(QDate(2024, 6, 13), QTime(9, 30)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("库管员"));
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '原料库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', '一区')"));
        c().exec(QStringLiteral("INSERT INTO dept (ID, CODE, NAME) VALUES (3, 'D03', '装配车间')"));
        // Keys above the chart the finance steps seed.
        const struct { int id; const char* code; const char* name; } accounts[] = {
            {901, "1403", "原材料"}, {902, "1405", "库存商品"}, {903, "1408", "委托加工物资"}, {905, "5001", "生产成本"},
        };
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"),
                     {a.id, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        // Pairs of FnAcFetch key and account key: {10, 901} makes row 10 point to account 1403.
        // The accounts must already be inserted, because code and name are copied from them.
        const int mapping[][2] = {{10, 901}, {20, 902}, {25, 903}, {230, 905}};
        for (const auto& m : mapping) {
            // Any row already under this key is removed first, so the insert cannot collide with
            // it and the test's account applies.
            c().exec(QStringLiteral("DELETE FROM FnAcFetch WHERE id = ?"), {m[0]});
            c().exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) SELECT ?, id, code, name "
                                    "FROM FS_finance_MAIN WHERE id = ?"),
                     {m[0], m[1]});
        }
        // The menu rows count the work done; the seeded ones start from nothing.
        for (const char* code : {"CredInput", "InvInWIP", "INVOUTWIP"}) {
            // An existing menu row is reset to 0 and a missing one is added with 0, so every count
            // starts from nothing either way.
            c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0 WHERE Btn_lab = ?"), {QString::fromLatin1(code)});
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "SELECT ?, ?, '1', '1', ?, 'main', 'sub', 'note', 0 WHERE NOT EXISTS "
                                    "(SELECT 1 FROM Menu WHERE Btn_lab = ?)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
        }
    }
    // A nonzero `allocated` is written straight to the item with no component line behind it,
    // which is why the insert runs inside DeclareAllocationBaseline.
    void item(int id, const QString& code, double price = 1, const QString& sourceType = QStringLiteral("PO"),
              double allocated = 0)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, INV_PRICE_UNIT, "
                                    "MRP_ALLOCATED_NUM) VALUES (?, ?, ?, ?, 'PCS', ?, ?)"),
                     {id, code, QString(QStringLiteral("物料") + code), sourceType, price, allocated});
        });
    }
    // Sets only the quantity on hand; lots are separate, so a test that needs both calls lot()
    // with the same location code.
    void location(const QString& code, int itemId, double onHand)
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                "DegreeQty, Source_Input_num) VALUES (?, 1, 1, ?, ?, ?, 0, 0)"),
                 {++locationKey_, code, itemId, onHand});
    }
    // A posted stock-in lot of `open` on the location (its own receipt document).
    int lot(int itemId, const QString& location, double open)
    {
        // Takes the higher of the own counter and the table's largest key, then adds 1. With an
        // empty table the first document is 501; if other code has since written 510, the next is
        // 511.
        docKey_ = std::max(docKey_, count(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_material_transactions_main"))) + 1;
        lineKey_ = std::max(lineKey_, count(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM inv_material_transactions_Detail"))) + 1;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'I', 'PO', '3')"),
                 {docKey_});
        // `open` fills both the received and the still usable quantity, so the lot starts
        // untouched. Its code comes from the line key, such as LOT5001.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE, "
                                "locLotCode) VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), ?, ?, ?, '1', "
                                "'2024-01-01 08:00:00', ?)"),
                 {lineKey_, docKey_, itemId, itemId, location, open, open, QStringLiteral("LOT%1").arg(lineKey_)});
        // The key returned is that of the detail line, not of the receipt document.
        return lineKey_;
    }
    // A firmed work order ('5') of `planned` of the product, issued by department 3.
    void order(int id, int productId, double planned, const QString& state = QStringLiteral("5"))
    {
        // The planned quantity goes into both PLAN_POR and POR, with nothing received yet. The
        // code follows the key: order 12 becomes WO12.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, POR, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, QTY_RECEIVED) "
                                "SELECT ?, ?, ?, 'OM', ID, CODE, NAME, ?, ?, 3, 'D03', '装配车间', 0 FROM inv_items WHERE ID = ?"),
                 {id, QStringLiteral("WO%1").arg(id), state, planned, planned, productId});
    }
    // `issued` is stored as QTY_ALLOTED and `extra` as Qty_add, while the used quantity starts at
    // 0. The item's own allocated number is not adjusted, so the insert is declared as a baseline.
    void component(int id, int orderId, int itemId, double need, double issued = 0, double extra = 0)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                    "QTY_ALLOTED, Qty_add, QTY_used) SELECT ?, ?, 3, ID, CODE, ?, ?, ?, 0 FROM inv_items WHERE ID = ?"),
                     {id, orderId, need, issued, extra, itemId});
        });
    }
    // Reads any whole-number value, not just COUNT(*); lot() uses it for MAX. A null reads as 0
    // here and in number(), so a check for 0 does not prove that a value was stored.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    double number(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
    // Trimmed, so that padding from fixed-width columns does not upset comparisons.
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    QString orderState(int id) { return text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {id}); }
    double allotted(int componentId)
    {
        return number(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = ?"), {componentId});
    }

    // GoogleTest builds a new fixture object for each test, so these counters restart every time.
    // The document and line counters start high to leave room below for rows with small keys.
    int locationKey_ = 0;
    int docKey_ = 500;
    int lineKey_ = 5000;
};

} // namespace tarn::test
