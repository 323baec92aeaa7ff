// Fixture of the receipt tests: a vendor with a confirmation department, items, a warehouse
// area with empty locations, orders released for receipt with lines and expected supply, and
// the receipt service on the test session.
#pragma once
#include "orders/PoFixture.h"
#include "purchasing/receiving/PoReceipt.h"

namespace tarn::test {

// Builds the stock and order data a receipt needs and gives tests short ways to act on it and read
// back the result. SetUp creates vendor 5, a warehouse area with four empty locations and a user
// allowed to add. A test then calls stockItem, releasedOrder and poLine, the item before its line,
// and passes the order to generate, which leaves the receipt filled in. The readers at the end
// query the order tables directly, not through PoReceipt.
class ReceiptTest : public PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        flowVendor(5, QStringLiteral("V05"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '原料库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A', '一区')"));
        // generate hands out L1 to L4 by row, so an order of more than four lines needs further
        // locations from the test.
        for (int i = 1; i <= 4; ++i)
            location(i, QStringLiteral("L%1").arg(i));
        for (const char* code : {"POINVINDOC", "INWHCHECK", "POInInfo"})
            menu(QString::fromLatin1(code));
        dm->GlobalParams().SetUserID(1);
        dm->GlobalParams().SetCanAdd(true);
    }
    // The defaults make an empty location; pass an item and a quantity for an occupied one.
    void location(int id, const QString& code, int itemId = 0, double qty = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number) "
                                "VALUES (?, 1, 1, ?, ?, ?)"),
                 {id, code, itemId, qty});
    }
    // An item without inspection ('N'), unit PCS.
    void stockItem(int id, const QString& code, const QString& inspect = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE, WareHouse_In_Check) VALUES (?, ?, ?, 'PCS', ?)"),
                 {id, code, QString(QStringLiteral("物料") + code), inspect});
    }
    // An order in '6' of vendor 5.
    void releasedOrder(int id)
    {
        order(id, 5, QStringLiteral("6"), 1);
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET PO_CODE = ?, VENDOR_NAME = '供应商V05' WHERE id = ?"),
                 {QStringLiteral("PO%1").arg(id), id});
    }
    // One id serves as line id, line number and supply id, so keep it unique across orders. For
    // example, poLine(1, 1, 1, 10, 4) gives an order line of 10 with 4 received, and a supply row
    // of 10 with 0 received.
    void poLine(int id, int headerId, int itemId, double committed, double received = 0, double accepted = 0,
                double tolerance = 0, const QString& payUnit = {}, double rate = 1)
    {
        // ITEM_CODE is looked up in inv_items and would be NULL if the item were not there yet.
        // The price 11.3 is 10 plus 13 %.
        c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, QUANTITY, QUANTITY_COMMITTED, "
                                "QTY_RECEIVED, QTY_ACCEPT, QTY_RCV_TOLERANCE, CLOSED_FLAG, Ven_Unit_PRICE, Ven_Unit_PRICE_Notax, "
                                "Ven_Item_Pay_Unit, VenUnitChgeRate) "
                                "VALUES (?, ?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), ?, ?, ?, ?, ?, 'N', 11.3, 10, ?, ?)"),
                 {id, headerId, id, itemId, itemId, committed, committed, received, accepted, tolerance,
                  payUnit.isEmpty() ? QVariant() : QVariant(payUnit), rate});
        c().exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                                "QUANTITY, QTY_RECEIVED) VALUES (?, ?, 'PO', ?, ?, ?, 0)"),
                 {id, itemId, headerId, id, committed});
    }
    // Generates the receipt of the order, puts every line on an empty location of its own
    // and sets the delivery-note number.
    void generate(purchasing::PoReceipt& r, int orderId)
    {
        // ASSERT_EQ leaves only this function and needs it to return void; the calling test goes
        // on after a failure here unless it checks for one.
        ASSERT_EQ(r.Generate(orderId), purchasing::PoReceipt::Generated::Done) << op.lastText().toStdString();
        for (int row = 0; row < r.Lines().rowCount(); ++row)
            ASSERT_TRUE(r.SetLocation(row, QStringLiteral("L%1").arg(row + 1)));
        r.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), QStringLiteral("DN-1"));
    }
    double poValue(const char* column, int lineId)
    {
        // A column name cannot be bound as a parameter, so it goes into the SQL text; pass a fixed
        // column of PO_LINE_ALL.
        return value(QStringLiteral("SELECT %1 FROM PO_LINE_ALL WHERE id = ?").arg(QString::fromLatin1(column)), {lineId});
    }
    QString status(int orderId)
    {
        return c().scalar(QStringLiteral("SELECT STATUS_CODE FROM PO_HEADERS_ALL WHERE id = ?"), {orderId}).toString();
    }
    bool locked(int orderId)
    {
        // An order counts as locked while InvDocTime is filled, whatever time it holds.
        return !c().scalar(QStringLiteral("SELECT InvDocTime FROM PO_HEADERS_ALL WHERE id = ?"), {orderId}).isNull();
    }
};

} // namespace tarn::test
