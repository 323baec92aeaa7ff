// Fixture of the vendor price and quota tests: a session with the edit right, items bought by
// the piece or by the box, and vendors with their tax rate and price decimals.
#pragma once
#include "BaseCodesFixture.h"
#include "platform/db/ColumnFacts.h"
#include <QDateTime>

namespace tarn::test {

class VendorTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (IsSkipped())
            return;
        // The vendor master's terms bring the tax rate; until they have landed the tests add it.
        if (!c().columnFacts().column(QStringLiteral("VENDOR_Detail"), QStringLiteral("TAXVALUE"))) {
            c().exec(QStringLiteral("ALTER TABLE VENDOR_Detail ADD COLUMN TAXVALUE DOUBLE PRECISION"));
            c().columnFacts().clear();
        }
    }
    // An item; rate 0 and an empty unit leave the item without a vendor unit.
    void item(int id, const QString& code, double rate = 0, const QString& payUnit = {}, const QString& source = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, VenUnitChgeRate, "
                                "Ven_Item_Pay_Unit, START_AUTO_LOT_NUMBER, MIN_PACK_NUMBER, WareHouse_In_Check, "
                                "FULL_LEAD_TIME, ITEM_SOURCE_TYPE) VALUES (?, ?, ?, 'M8', 'PCS', ?, ?, 0, 10, 'Y', 7, ?)"),
                 {id, code, QString(QStringLiteral("物料") + code), rate, payUnit, source.isEmpty() ? QVariant() : QVariant(source)});
    }
    // A vendor valid until `days` after now (negative: expired).
    void vendor(int id, const QString& code, double tax = 13, int bit = 2, int days = 100)
    {
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, TAXVALUE, UnitPrice_ReceiveBit, END_DATE) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, code, QString(QStringLiteral("供应商") + code), tax, bit, c().serverNow().addDays(days)});
    }
    // A price-list row of the vendor for the item.
    void price(int id, int vendorId, int itemId, const QString& itemCode, double venPrice = 0, double rate = 1)
    {
        c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, Ven_Item_PRICE, "
                                "VenUnitChgeRate) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, vendorId, itemId, itemCode, venPrice, rate});
    }
    // The rows of a query, each as its values joined by '/', a NULL as nothing (on both databases).
    QStringList cells(const QString& sql)
    {
        QStringList out;
        db::Query q = c().query(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QString() : q.value(i).toString());
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }
    double value(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
};

} // namespace tarn::test
