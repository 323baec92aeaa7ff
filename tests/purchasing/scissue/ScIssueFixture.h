// Fixture of the subcontract-issue tests: a warehouse with locations and stock-in lots, items
// with prices, the voucher accounts and their mapping rows, firmed subcontract orders with
// their material lists.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

class ScIssueTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        SetSessionTime(*dm, QDateTime(QDate(2024, 6, 12), QTime(9, 30)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("库管员"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '原料库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', '一区')"));
        const struct { int id; const char* code; const char* name; } accounts[] = {
            {11, "1403", "原材料"}, {12, "1405", "库存商品"}, {13, "1408", "委托加工物资"}, {14, "2202", "应付账款"},
            {15, "1409", "在途物资"},
        };
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"),
                     {a.id, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        mapRoles();
        for (const char* code : {"CredInput", "InvInSO", "InvOutSO"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    // The voucher roles on the accounts above the fixed top of the chart (1 to 6): each role
    // row the company has is updated, one a case deleted is added again.
    void mapRoles()
    {
        const int mapping[][2] = {{10, 11}, {20, 12}, {25, 13}, {35, 14}, {210, 15}};
        for (const auto& m : mapping)
            if (c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = (SELECT code FROM FS_finance_MAIN WHERE "
                                        "id = ?), km_name = (SELECT name FROM FS_finance_MAIN WHERE id = ?) WHERE id = ?"),
                         {m[1], m[1], m[1], m[0]})
                == 0)
                c().exec(QStringLiteral("INSERT INTO FnAcFetch (id, Km_id, km_code, km_name) SELECT ?, id, code, name "
                                        "FROM FS_finance_MAIN WHERE id = ?"),
                         {m[0], m[1]});
    }
    void item(int id, const QString& code, double price, const QString& sourceType = QStringLiteral("PO"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, INV_PRICE_UNIT, "
                                "MRP_ALLOCATED_NUM) VALUES (?, ?, ?, ?, 'PCS', ?, 0)"),
                 {id, code, QString(QStringLiteral("物料") + code), sourceType, price});
    }
    void location(const QString& code, int itemId, double onHand)
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                "DegreeQty, Source_Input_num) VALUES (?, 1, 1, ?, ?, ?, 0, 0)"),
                 {++locationKey_, code, itemId, onHand});
    }
    // A stock-in lot of `open` on the location (its own receipt document).
    int lot(int itemId, const QString& location, double open, const QString& created = QStringLiteral("2024-01-01 08:00:00"))
    {
        // Keys above any a generated document took.
        docKey_ = std::max(docKey_, count(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM inv_material_transactions_main"))) + 1;
        lineKey_ = std::max(lineKey_, count(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM inv_material_transactions_Detail"))) + 1;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE) "
                                "VALUES (?, 'I', 'PO', '3')"),
                 {docKey_});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, ItemClass, CREATION_DATE, "
                                "locLotCode) VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), ?, ?, ?, '1', ?, ?)"),
                 {lineKey_, docKey_, itemId, itemId, location, open, open, created, QStringLiteral("LOT%1").arg(lineKey_)});
        return lineKey_;
    }
    // A firmed order ('5') of the vendor with one line of `qty` of the item (state NEW).
    void order(int headerId, int lineId, int itemId, double qty, const QString& vendor = QStringLiteral("V01"),
               int soLine = 0)
    {
        if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE id = ?"), {headerId}).toInt() == 0)
            c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME) "
                                    "VALUES (?, ?, '5', 1, ?, ?)"),
                     {headerId, QStringLiteral("SC%1").arg(headerId), vendor, QString(QStringLiteral("外协厂") + vendor)});
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, QUANTITY, "
                                "QUANTITY_COMMITTED, CUR_STATE, SOLine_IDStr, SOURCE_LINE_id) SELECT ?, ?, 1, ID, CODE, NAME, ?, ?, "
                                "'NEW', ?, ? FROM inv_items WHERE ID = ?"),
                 {lineId, headerId, qty, qty, QString::number(soLine), soLine, itemId});
    }
    // A material row of the line: `need` of the item, `issued` of it already.
    void material(int id, int lineId, int itemId, double need, double issued = 0)
    {
        DeclareAllocationBaseline([&] {
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (ID, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                    "QTY_ALLOTED, Qty_add, QTY_used) SELECT ?, ?, -9, ID, CODE, ?, ?, 0, 0 FROM inv_items WHERE ID = ?"),
                     {id, lineId, need, issued, itemId});
        });
    }
    // Sets bare figures (what other lines hold, with no rows behind them here): the allocation
    // check at the end expects each item's figure less its rows as it stands after the seed.
    void figure(const QString& sql, const QVariantList& values = {})
    {
        DeclareAllocationBaseline([&] {
            c().exec(sql, values);
        });
    }
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    double number(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
    QString text(const QString& sql, const QVariantList& values = {})
    {
        return c().scalar(sql, values).toString().trimmed();
    }
    int work(const QString& code)
    {
        return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {code});
    }

    int locationKey_ = 0;
    int docKey_ = 500;
    int lineKey_ = 5000;
};

} // namespace tarn::test
