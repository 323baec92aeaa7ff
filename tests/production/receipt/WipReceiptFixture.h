// The work-order receipt fixture: a voucher account per role, the menu codes the receipt
// recounts, items, locations, orders in work with their supply, component lines and
// operations, and a receipt prepared and posted in one call.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "production/receipt/WipReceipt.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Seeds a company database with just enough data to receive finished goods, and drives a
// WipReceipt against it. SetUp() has to run first, since it creates the warehouse, area and
// department that the helpers refer to by fixed ids. The helpers write plain SQL, so a test can
// put an order into a given state without the postings that would normally lead there. order() and
// component() copy codes from inv_items, so item() comes before them. product() bundles item,
// location, order and supply row, and receive() then takes that order from preparation to posting.
class WipReceiptFlow : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip raised in the base SetUp() ends only that function, so this one has to return by
        // itself before it uses dm.
        if (IsSkipped())
            return;
        // The fixed time lets a test compare a stored timestamp exactly, as the one on
        // DOC_CREATED_DATE does with 09:30.
        SetSessionTime(*dm, QDateTime(QDate(2024, 6, 13), QTime(9, 30)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("库管员"));
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '成品库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', '一区')"));
        c().exec(QStringLiteral("INSERT INTO dept (ID, CODE, NAME) VALUES (3, 'D03', '装配车间')"));
        // The voucher roles on accounts of their own.
        for (int role : {20, 35, 110, 120, 230})
            account(role, 9000 + role, QStringLiteral("K%1").arg(role));
        // WORK_NUM starts at 0, so after a posting a test can expect an absolute count, such as 1
        // for INWHCHECK.
        for (const char* code : {"CredInput", "INWHCHECK", "InvInWIPRM", "INVREMIN", "INVINWIP"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
        receipt = std::make_unique<production::WipReceipt>(*dm);
    }
    void TearDown() override
    {
        // The receipt was built on *dm, so it goes before the base class tears down.
        receipt.reset();
        DmTest::TearDown();
    }
    void account(int role, int id, const QString& code)
    {
        c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (?, ?, ?)"), {id, code, code});
        // The role row must already exist: an UPDATE on an unknown role matches nothing. Role 20,
        // for example, is pointed at account 9020 with code K20.
        c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = ?"), {id, code, code, role});
    }
    void item(int id, const QString& code, double price = 1, const QString& sourceType = QStringLiteral("PO"),
              double allocated = 0)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, INV_PRICE_UNIT, "
                                    "MRP_ALLOCATED_NUM) VALUES (?, ?, ?, ?, 'PCS', ?, ?)"),
                     {id, code, QString(QStringLiteral("物料") + code), sourceType, price, allocated});
        });
    }
    void location(const QString& code, int itemId, double onHand)
    {
        // The key counts up with each call, so a location deleted during a test can be seeded
        // again under a new ID.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number, "
                                "DegreeQty, Source_Input_num) VALUES (?, 1, 1, ?, ?, ?, 0, 0)"),
                 {++locationKey_, code, itemId, onHand});
    }
    void order(int id, int productId, double planned, const QString& state)
    {
        // The row is selected from inv_items, so an unknown productId inserts no order at all. The
        // planned quantity fills both PLAN_POR and POR.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, SOURCE_TYPE, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, PLAN_POR, POR, InvOutDeptid, InvOutDeptCode, InvOUtDeptName, QTY_RECEIVED) "
                                "SELECT ?, ?, ?, 'OM', ID, CODE, NAME, ?, ?, 3, 'D03', '装配车间', 0 FROM inv_items WHERE ID = ?"),
                 {id, QStringLiteral("WO%1").arg(id), state, planned, planned, productId});
    }
    void component(int id, int orderId, int itemId, double need, double issued = 0)
    {
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, NEED_QTY, "
                                    "QTY_ALLOTED, Qty_add, QTY_used) SELECT ?, ?, 3, ID, CODE, ?, ?, 0, 0 FROM inv_items WHERE ID = ?"),
                     {id, orderId, need, issued, itemId});
        });
    }
    // A NULL reads as 0 here, so a test that must tell NULL from zero calls scalar() and isNull()
    // itself.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    double number(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    QString orderState(int id) { return text(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {id}); }

    // Product P1 (9) on an order in work ('6') of `plan`, its supply row, and an empty location F1.
    void product(int orderId, double plan, double tolerance = 0)
    {
        // Item 9 and F1 are shared by the orders of a test, so only the first call creates them.
        if (count(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = 9")) == 0) {
            item(9, QStringLiteral("P1"), 5, QStringLiteral("WIP"));
            location(QStringLiteral("F1"), 0, 0);
        }
        order(orderId, 9, plan, QStringLiteral("6"));
        // order() leaves QTY_ACCEPT unset; the zero keeps SQL sums on it from becoming NULL.
        c().exec(QStringLiteral("UPDATE WIP_Main SET QTY_RCV_TOLERANCE = ?, QTY_ACCEPT = 0 WHERE id = ?"), {tolerance, orderId});
        // The supply row reuses the order's id as its own key, so tests look it up with ID = order
        // id.
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, 9, 'WIP', ?, ?, ?, 0)"),
                 {orderId, orderId, orderId, plan});
    }
    // Prepares the order's receipt onto F1 with `quantity` and posts it (Yes to the question).
    production::WipReceipt::Posted receive(int orderId, double quantity)
    {
        // A refused preparation returns the same value as a refused posting, so a test that must
        // tell them apart calls Prepare() itself.
        if (receipt->Prepare(orderId) != production::WipReceipt::Prepared::Done)
            return production::WipReceipt::Posted::Refused;
        SetCell(receipt->Lines(), 0, "Trans_QUANTITY", quantity);
        SetCell(receipt->Lines(), 0, "WAREHOUSE_AREA_LOCATION_CODE", QStringLiteral("F1"));
        op.answerConfirm(true);
        return receipt->Post();
    }
    double orderNum(int id, const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM WIP_Main WHERE id = ?").arg(QLatin1String(column)), {id});
    }
    double onLocation(const char* column)
    {
        return number(QStringLiteral("SELECT %1 FROM inv_warehouse_LOCATION WHERE CODE = 'F1'").arg(QLatin1String(column)));
    }
    void operation(int id, int orderId, double passed, const QString& techCode = QStringLiteral("T1"), int equip = 1,
                   double scrap = 0)
    {
        // The price is fixed at 1.005, so that ten pieces come to 10.05 in the voucher test.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, QTY_CHECK_PASSED, equipID, Equip_CODE, Equip_NAME, "
                                "ItemPriceUnit, QtyChkErr, QtyChkErrSelf) VALUES (?, ?, ?, ?, ?, 'E1', '外协厂', 1.005, ?, 0)"),
                 {id, orderId, techCode, passed, equip, scrap});
    }
    std::unique_ptr<production::WipReceipt> receipt;
    int locationKey_ = 0;
};

} // namespace tarn::test
