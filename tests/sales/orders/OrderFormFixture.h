// Fixture of the order windows' tests: the base-data session (operator 7 with the edit right,
// session 2024-05-20 09:00), the sales forms registered with a fake of the shell, salesman
// 李明, customer C01 with a default delivery term, saleable item P01 (cost 50, 100 without tax in the customer's price list)
// and the parameters the entry form reads (VAT 17, two price decimals, prices typed).
#pragma once
#include "../../kit/KitFixture.h"
#include "BaseCodesFixture.h"
#include "sales/SalesForms.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TfrmOm_OrderInput.h"
#include <QCoreApplication>

namespace tarn::test {

class OrderFormTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        sales::RegisterForms(forms);
        shell = std::make_unique<FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserName(QStringLiteral("li"));
        gp.SetCanAdd(true);
        gp.SetSys201060(17);
        gp.SetSys209010(2);
        gp.SetSys201140(true);
        gp.SetSys201135(true);
        c().exec(QStringLiteral("INSERT INTO Detail (ID, NAME, CODE, BUSINESS_TYPE) VALUES (7, '李明', 'E07', '2')"));
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (ID, CODE, NAME, SHIPTO, BILLTO) "
                                "VALUES (1, 'C01', '华东机械', '上海浦东', '上海财务部')"));
        c().exec(QStringLiteral("INSERT INTO CONSUMER_SENDPAY (ID, MAIN_ID, SHIPMODE, isDefault) VALUES (1, 1, '汽运', 'Y')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION, SELL_ITEM_FLAG, BOM_ID, "
                                "INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL) VALUES (11, 'P01', '减速机', 'PCS', 'JSQ-500', 'Y', 1, 50, 20)"));
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (ID, CSTPRC_CODE, CONSUMER_ID, CONSUMER_CODE, ACTIVE_STATUS, "
                                "CREATION_DATE) VALUES (1, 'CP1', 1, 'C01', 'Y', '2024-01-01 08:00:00')"));
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEM_CODE, PRICE1_NoTax, "
                                "CST_ITEM_CODE, CST_ITEM_NAME) VALUES (1, 1, 11, 'P01', 100, 'K-1', '客户减速机')"));
    }
    void TearDown() override
    {
        closeAll();
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        BaseCodesTest::TearDown();
    }
    // The list as the menu opens it.
    sales::TSoOrderList_schedule* openList()
    {
        shell->OpenFunction(QStringLiteral("ORDERINPUT"), {});
        auto* list = qobject_cast<sales::TSoOrderList_schedule*>(shell->FormInstance(QStringLiteral("TSoOrderList_schedule")));
        if (list)
            list->show();
        return list;
    }
    sales::TfrmOm_OrderInput* entry() const
    {
        return qobject_cast<sales::TfrmOm_OrderInput*>(shell->FormInstance(QStringLiteral("TfrmOm_OrderInput")));
    }
    // Forms closed are gone once their deletion has run.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void closeAll()
    {
        if (!shell)
            return;
        if (auto* form = entry()) {
            form->allowClose();
            form->close();
        }
        settle();
        if (QWidget* list = shell->FormInstance(QStringLiteral("TSoOrderList_schedule")))
            list->close();
        settle();
    }
    // An order of the operator `createdBy` in `state` with one line.
    void order(int id, const QString& state, int createdBy, double quantity = 1, double price = 117, double cost = 50)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CREATED_BY, CUSTOMER_ID, "
                                "CUSTOMER_CODE, CUSTOMER_NAME, PURCHASE_ORDER_CODE, SalesAgentName, DATE_ORDERED, CREATION_DATE) "
                                "VALUES (?, ?, 1, ?, ?, 1, 'C01', '华东机械', ?, '李明', '2024-05-01 00:00:00', '2024-05-01 08:00:00')"),
                 {id, QStringLiteral("SO%1").arg(id), state, createdBy, QStringLiteral("PO%1").arg(id)});
        line(id * 10, id, quantity, price, cost);
    }
    void line(int id, int header, double quantity, double price, double cost)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (ID, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, ORDER_QUANTITY, "
                                "UNIT_PRICE, UNIT_PRICE_NoTax, ItemUnitCost, CUR_STATE, OP_STATE, SHIPPED_QUANTITY, "
                                "REQUESTED_DATE_CUR) VALUES (?, ?, 11, 'P01', '减速机', ?, ?, ?, ?, 'NEW', 'NEW', 0, "
                                "'2024-06-01 00:00:00')"),
                 {id, header, quantity, price, price / 1.17, cost});
    }

    FormRegistry forms;
    std::unique_ptr<FakeShell> shell;
};

} // namespace tarn::test
