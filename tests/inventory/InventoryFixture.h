// Fixture of the inventory tests: a warehouse with an area and locations, items with prices
// and source types, the voucher accounts with their mapping rows (10, 20, 25 stock, 330 goods
// in transit), a department, the work-list counters, and posted stock-in lots.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"
#include <algorithm>

namespace tarn::test {

// Seeds a small warehouse world on top of the data module fixture and gives tests short helpers to
// add stock and read it back. SetUp fixes the session time and user, then writes warehouses,
// areas, accounts and menu counters. A test usually adds an item first, then a location holding
// it, then lots on that location. These helpers write plain rows and do not adjust one another, so
// the quantity on a location and the open quantities of its lots agree only if the test passes
// matching numbers.
class InventoryTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // When the base has skipped the test there may be no database to seed, so nothing below
        // may run.
        if (IsSkipped())
            return;
        // A fixed clock keeps every date the code takes from the session the same on each run.
        SetSessionTime(*dm, QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("库管员"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '原料库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (2, 'W2', '成品库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', '一区')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (2, 2, 'B', '二区')"));
        c().exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME) VALUES (1, 'D01', '生产部')"));
        const struct { int id; const char* code; const char* name; } accounts[] = {
            {11, "1403", "原材料"}, {12, "1405", "库存商品"}, {13, "1408", "委托加工物资"}, {15, "1409", "在途物资"},
        };
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"),
                     {a.id, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        // Accounts above the fixed top of the chart (1 to 6), on the company's role rows.
        const int mapping[][2] = {{10, 11}, {20, 12}, {25, 13}, {330, 15}};
        // Updates existing role rows and inserts none. The pair 10, 11 gives role 10 the account
        // id 11 with code 1403 and its name. The accounts must be written before this, as code and
        // name are read from them.
        for (const auto& m : mapping)
            c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = (SELECT code FROM FS_finance_MAIN WHERE "
                                    "id = ?), km_name = (SELECT name FROM FS_finance_MAIN WHERE id = ?) WHERE id = ?"),
                     {m[1], m[1], m[1], m[0]});
        // Counters start at 0 on rows found by Btn_lab; work() reads them by the same code.
        for (const char* code : {"CredInput", "INVINSPLT"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    void item(int id, const QString& code, double price, const QString& sourceType = QStringLiteral("PO"))
    {
        // Setting up an item is not a stock movement, so it runs inside the baseline call and the
        // allocation check does not take it for a change.
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, INV_PRICE_UNIT, "
                                    "MRP_ALLOCATED_NUM) VALUES (?, ?, ?, ?, 'PCS', ?, 0)"),
                     {id, code, QString(QStringLiteral("物料") + code), sourceType, price});
        });
    }
    void location(const QString& code, int itemId, double onHand, double degree = 0, int area = 1)
    {
        // The area number serves as warehouse id too. That holds because area 1 lies in warehouse
        // 1 and area 2 in warehouse 2; an area numbered otherwise would need a parameter of its
        // own.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                "DegreeQty, Source_Input_num, UNIT_OF_ITEM) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'PCS')"),
                 {++locationKey_, area, area, code, itemId, onHand, degree});
    }
    // A posted stock-in lot of `open` on the location.
    int lot(int itemId, const QString& location, double open, const QString& itemClass = QStringLiteral("1"),
            const QString& created = QStringLiteral("2024-01-01 08:00:00"))
    {
        docKey_ = std::max(docKey_, count(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_material_transactions_main"))) + 1;
        lineKey_ = std::max(lineKey_, count(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM inv_material_transactions_Detail"))) + 1;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'I', 'PO', '3')"),
                 {docKey_});
        // Received and still usable quantity are both set to open, so the lot starts untouched.
        // The item code is looked up by id and stays null if the item was not added before.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE, "
                                "locLotCode) VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), ?, ?, ?, ?, ?, ?)"),
                 {lineKey_, docKey_, itemId, itemId, location, open, open, itemClass, created,
                  QStringLiteral("LOT%1").arg(lineKey_)});
        // This is the id of the line, not of the document, and it is what rest() expects.
        return lineKey_;
    }
    // A null result reads as 0 here and in number(), so a 0 does not prove that a row exists.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    double number(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
    // Trimmed, so that padding of fixed-width columns does not upset comparisons.
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    double onHand(const QString& code)
    {
        return number(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {code});
    }
    double rest(int lotId)
    {
        return number(QStringLiteral("SELECT Qty_LotCanUse FROM inv_material_transactions_Detail WHERE id = ?"), {lotId});
    }
    int work(const QString& code) { return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {code}); }

    int locationKey_ = 0;
    // The high starting values leave the low ids free for rows that a test writes with numbers of
    // its own.
    int docKey_ = 500;
    int lineKey_ = 5000;
};

} // namespace tarn::test
