// Fixture of the price-list tests: the base-data session (operator 7 with the edit right,
// session 2024-05-20 09:00), the price lists' data object, and helpers that store customers,
// saleable items, lists and lines.
#pragma once
#include "BaseCodesFixture.h"
#include "sales/prices/TCstPriceDocs.h"

namespace tarn::test {

// The helpers write straight to the tables, past the data object under test, and fill only part of
// the columns; a test that needs more, such as a list's CONSUMER_ID or its expiry date, sets it by
// an UPDATE.
class PriceListTest : public BaseCodesDataTest<sales::TCstPriceDocs> {
protected:
    // The name is made from the code: C01 becomes 客户C01.
    void customer(int id, const QString& code, const QString& currency = {}, const QString& isExport = {})
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, INVOICECURRENCE, IsExport, TELEPHONE, FAX) "
                                "VALUES (?, ?, ?, ?, ?, '0571-1', '0571-2')"),
                 {id, code, QString(QStringLiteral("客户") + code), currency, isExport});
    }
    // unitCost goes to INV_PRICE_UNIT and materialCost to INV_PRICE_UNIT_MATERIAL, so a test can
    // tell which one a proposed price started from.
    void item(int id, const QString& code, double unitCost = 0, double materialCost = 0, const QString& saleable = QStringLiteral("Y"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, SELL_ITEM_FLAG, "
                                "INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, Export_TaxRate, Export_TaxRate_Handback) "
                                "VALUES (?, ?, ?, 'spec', 'PCS', ?, ?, ?, 0, 13)"),
                 {id, code, QString(QStringLiteral("name ") + code), saleable, unitCost, materialCost});
    }
    // The number follows from the id, so list 2 is CP2. An empty creation date is stored as null,
    // not as an empty text.
    void list(int id, const QString& customerCode, const QString& created, const QString& active = QStringLiteral("Y"),
              const QString& currency = {})
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (ID, CSTPRC_CODE, CONSUMER_CODE, ACTIVE_STATUS, Currency, "
                                "CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("CP%1").arg(id), customerCode, active, currency,
                  created.isEmpty() ? QVariant() : QVariant(created)});
    }
    // Only the first price is filled, and the customer's item name is made from the item code: P01
    // gives 'cst P01'.
    void line(int id, int listId, int itemId, const QString& itemCode, double price, const QString& cstCode = {})
    {
        c().exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (ID, MAIN_ID, INV_ITEM_ID, INV_ITEM_CODE, PRICE1_NoTax, "
                                "CST_ITEM_CODE, CST_ITEM_NAME) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, listId, itemId, itemCode, price, cstCode, QString(QStringLiteral("cst ") + itemCode)});
    }
};

} // namespace tarn::test
