// Fixture of the list-price and item-code lookup tests: the base-data session (operator 7 with
// the edit right, session 2024-05-20 09:00) and helpers that store items, list prices,
// customers' price lists and orders.
#pragma once
#include "BaseCodesFixture.h"

namespace tarn::test {

class ItemPriceTest : public BaseCodesTest {
protected:
    // A saleable item ('Y') or another one.
    void item(int id, const QString& code, const QString& name, const QString& sell = QStringLiteral("Y"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, SELL_ITEM_FLAG, "
                                "WareHouse_In_Check) VALUES (?, ?, ?, ?, 'PCS', ?, 'Y')"),
                 {id, code, name, QString(QStringLiteral("spec ") + code), sell});
    }
    void sellPrice(int id, int itemId, double price1, const QString& created)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_SELL_PRICE (ID, Inv_item_id, PRICE1, CREATION_DATE) "
                                "VALUES (?, ?, ?, ?)"),
                 {id, itemId, price1, created});
    }
    void customer(int id, const QString& code, const QString& name)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (ID, CODE, NAME) VALUES (?, ?, ?)"), {id, code, name});
    }
    // A price list of the customer with a line of the item under the customer's own code and name.
    void priceLine(int listId, const QString& customer, int itemId, const QString& cstCode, const QString& cstName,
                   double priceNoTax = 10)
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (id, CONSUMER_CODE, CONSUMER_NAME, ACTIVE_STATUS, "
                                "ACTIVE_DATE, CREATION_DATE) VALUES (?, ?, ?, 'Y', '2024-01-01 00:00:00', "
                                "'2024-01-01 00:00:00')"),
                 {listId, customer, QString(customer + QStringLiteral(" name"))});
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (id, MAIN_ID, INV_ITEM_ID, CST_ITEM_CODE, CST_ITEM_NAME, "
                                "LOT_NUM1, PRICE1_NoTax, PRICE1) VALUES (?, ?, ?, ?, ?, 1, ?, ?)"),
                 {listId * 10, listId, itemId, cstCode, cstName, priceNoTax, priceNoTax * 1.17});
    }
    // An order of the customer in the state, ordered on the day, with a line of the item.
    void orderLine(int id, const QString& customer, const QString& state, const QString& ordered, int itemId,
                   const QString& itemCode, const QString& cstCode = QString())
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CURRENT_STATE, "
                                "DATE_ORDERED) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("SO%1").arg(id), customer, QString(customer + QStringLiteral(" name")), state, ordered});
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                "cstItemCode, UNIT_PRICE, UNIT_PRICE_NoTax) VALUES (?, ?, ?, ?, 'item', ?, 11.7, 10)"),
                 {id, id, itemId, itemCode, cstCode});
    }
};

} // namespace tarn::test
