// The demo company's year of purchasing as the queries see it, on both databases: a confirmed
// order of V001 and of V003 in each of the twelve months before May 2024 at prices that change,
// the older ones received, V003's receipts inspected, half of them passed by the inspection.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoPoReceiving.h"
#include "DemoPurchaseHistory.h"
#include "DemoVendorPrices.h"
#include "DemoVendors.h"
#include "QueryFixture.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class QueryDemo : public test::PurchaseQueryTest {};

TEST_F(QueryDemo, AYearOfOrdersReceiptsAndInspections)
{
    test::AddDemoBasics(c());
    AddDemoFlows(c());
    AddDemoVendors(c());
    AddDemoVendorPrices(c());
    c().exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, CODE, NAME, Ven_Item_PRICE) "
                            "SELECT (SELECT MAX(ID) + 1 FROM VENDOR_items), d.id, i.ID, i.CODE, i.CODE, i.NAME, 12 "
                            "FROM inv_items i, VENDOR_Detail d WHERE i.CODE = '10110002' AND d.CODE = 'V003'"));
    AddDemoPoReceiving(c());
    AddDemoPurchaseHistory(c());
    AddDemoPurchaseHistory(c()); // once

    const QString history = QStringLiteral("FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.id WHERE h.COMMENTS = '历史采购订单'");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) ") + history), 24);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(DISTINCT l.UNIT_PRICE) ") + history + QStringLiteral(" AND h.VENDOR_CODE = 'V001'")), 11); // July and August meet
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) ") + history + QStringLiteral(" AND l.QTY_RECEIVED >= l.QUANTITY_COMMITTED")), 22);
    // The analyses see all of them as confirmed; the receipt query V003's eleven receipts and
    // the degraded parts two of their inspections split off as lines of their own.
    EXPECT_EQ(rows(VendorTotals({QDate(2023, 5, 1), QDate(2024, 4, 30), QStringLiteral("V001"), {}}), QStringLiteral("Qty")).size(), 1);
    const QStringList receipts =
        rows(ReceiptLines(OrderKind::Purchase, {QStringLiteral("V003"), {}, QDate(2023, 5, 1), QDate(2024, 4, 30), {}}),
             QStringLiteral("CHECK_RESULT"), QStringLiteral("ID"));
    EXPECT_EQ(receipts.size(), 13);
    EXPECT_EQ(receipts.count(QStringLiteral("PASS")), 5);
    EXPECT_EQ(receipts.count(QString()), 8);
}

} // namespace
