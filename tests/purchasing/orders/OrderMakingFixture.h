// Fixture of order making: the latest run's suggested lines of vendors with quotas and price
// rows, and the work-list rows the generation and the preparation raise.
#pragma once
#include "PoFixture.h"

namespace tarn::test {

class OrderMakingTest : public PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"POPrepare", "POAUDIT", "POApprove", "POApprove2", "POFirm"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetUserName(QStringLiteral("王采购"));
    }
    // A quota of the vendor for the item with its price row; a row rate of 0 leaves the item's.
    void quota(int priceId, int vendorId, int itemId, const QString& itemCode, double price1, double price1Tax = 0,
               double venPrice = 0, double venPriceNotax = 0, double rowRate = 0, const QString& rowUnit = {})
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, ?, 100)"),
                 {itemId, vendorId});
        price(priceId, vendorId, itemId, itemCode, venPrice);
        c().exec(QStringLiteral("UPDATE VENDOR_items SET PRICE1 = ?, PRICE1_tax = ?, Ven_Item_PRICE_Notax = ?, "
                                "VenUnitChgeRate = ?, Ven_Item_Pay_Unit = ?, CODE = ?, NAME = ? WHERE ID = ?"),
                 {price1, price1Tax, venPriceNotax, rowRate, rowUnit.isEmpty() ? QVariant() : QVariant(rowUnit), QString(QStringLiteral("V-") + itemCode), QString(QStringLiteral("供方") + itemCode),
                  priceId});
    }
    // A suggested line of the run for the vendor.
    void suggestion(int run, int id, int vendorId, const QString& vendorCode, int itemId, const QString& itemCode,
                    double qty, const QString& taken = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO PO_Requisition_ALL (ID, MRP_MAIN_ID, VENDOR_ID, VENDOR_CODE, INV_ITEM_ID, "
                                "INV_ITEM_CODE, CHANGE_TO_QTY, MRP_POR_ALL, MRP_POR_ALLot, PR_CODE, POR_RECEIVE_DATE, "
                                "FULL_LEAD_TIME, UPDATE_TO_NEXT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 7, ?)"),
                 {id, run, vendorId, vendorCode, itemId, itemCode, qty, qty * 2, qty, QStringLiteral("PR%1").arg(id),
                  QDateTime(QDate(2024, 6, 10), QTime(0, 0)), taken});
    }
    // Each order as "vendor:line numbers" in vendor order.
    QStringList orders()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT h.id, h.VENDOR_CODE FROM PO_HEADERS_ALL h ORDER BY h.VENDOR_CODE, h.id"));
        QList<QPair<int, QString>> headers;
        while (q.next())
            headers.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
        for (const auto& [id, vendor] : headers) {
            QStringList nums;
            db::Query l = c().query(QStringLiteral("SELECT LINE_NUM FROM PO_LINE_ALL WHERE HEADER_ID = ? ORDER BY LINE_NUM"), {id});
            while (l.next())
                nums << l.value(0).toString();
            out << vendor + QLatin1Char(':') + nums.join(u',');
        }
        return out;
    }
    int open(int run)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ? AND UPDATE_TO_NEXT = 'N'"),
                     {run});
    }
};

} // namespace tarn::test
