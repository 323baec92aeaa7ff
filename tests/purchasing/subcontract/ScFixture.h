// Fixture of the subcontract tests: vendors with a department for each flow step, the latest
// run's suggested subcontract lines with quota-and-price rows, sales-order needs and the
// work-list rows the flow raises.
#pragma once
#include "orders/PoFixture.h"

namespace tarn::test {

class ScTest : public PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* code : {"SCPrepare", "SCApprove", "SCFirm", "SCAUDIT", "SCPLAN"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetUserName(QStringLiteral("外协员"));
    }
    // A quota of the vendor for the item with its price row (PRICE1, PRICE1_tax).
    void quota(int priceId, int vendorId, int itemId, const QString& itemCode, double price1, double price1Tax = 0,
               double proportion = 100)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES (?, ?, ?)"),
                 {itemId, vendorId, proportion});
        price(priceId, vendorId, itemId, itemCode, price1Tax);
        c().exec(QStringLiteral("UPDATE VENDOR_items SET PRICE1 = ?, PRICE1_tax = ?, Ven_Item_PRICE_Notax = ?, "
                                "CODE = ?, NAME = ? WHERE ID = ?"),
                 {price1, price1Tax, price1, QString(QStringLiteral("V-") + itemCode), QString(QStringLiteral("供方") + itemCode),
                  priceId});
    }
    // A suggested subcontract line of the run.
    void suggestion(int run, int id, const QString& vendorCode, int itemId, const QString& itemCode, double qty,
                    const QString& taken = QStringLiteral("N"), int soLine = 0)
    {
        c().exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID, VENDOR_ID, VENDOR_CODE, INV_ITEM_ID, "
                                "INV_ITEM_CODE, CHANGE_TO_QTY, SC_CODE, POR_RECEIVE_DATE, FULL_LEAD_TIME, UPDATE_TO_NEXT, "
                                "SOURCE_TYPE, SOURCE_LINE_id) VALUES (?, ?, (SELECT id FROM VENDOR_Detail WHERE CODE = ?), "
                                "?, ?, ?, ?, ?, ?, 7, ?, 'SO', ?)"),
                 {id, run, vendorCode, vendorCode, itemId, itemCode, qty, QStringLiteral("SC%1").arg(id),
                  QDateTime(QDate(2024, 6, 10), QTime(0, 0)), taken, soLine});
    }
    // A sales-order line of the MRP's demand that plans `qty` of the item.
    void need(int soLine, int itemId, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines_SubItemAll (soLid, BPID, Itemid, PlanQty) VALUES (?, ?, ?, ?)"),
                 {soLine, itemId, itemId, qty});
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_DEMAND (DEMAND_SOURCE_LINE_id, INV_ITEM_ID) VALUES (?, ?)"),
                 {soLine, itemId});
    }
    // Each order as "vendor:quantity@sales line,..." in vendor order, lines by number.
    QStringList orders()
    {
        QStringList out;
        QList<QPair<int, QString>> headers;
        db::Query q = c().query(QStringLiteral("SELECT id, VENDOR_CODE FROM SC_HEADERS_ALL ORDER BY VENDOR_CODE, id"));
        while (q.next())
            headers.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
        for (const auto& [id, vendor] : headers) {
            QStringList lines;
            db::Query l = c().query(QStringLiteral("SELECT LINE_NUM, QUANTITY_COMMITTED, SOURCE_LINE_id FROM SC_LINE_ALL "
                                                   "WHERE HEADER_ID = ? ORDER BY LINE_NUM"),
                                    {id});
            while (l.next())
                lines << QStringLiteral("%1=%2@%3").arg(l.value(0).toString(), l.value(1).toString(), l.value(2).toString());
            out << vendor + QLatin1Char(':') + lines.join(u',');
        }
        return out;
    }
    int open(int run)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM SC_Requisition_ALL WHERE MRP_MAIN_ID = ? AND UPDATE_TO_NEXT = 'N'"),
                     {run});
    }
};

} // namespace tarn::test
