// The demo company's item inquiry as `tarn_admin create-demo` adds it, on both databases: the
// steel's counted place and lots, its open supply and demand, the subcontract and work orders,
// the items below safety stock; the step runs once.
#include "DemoItemInquiry.h"
#include "DemoSalesSteps.h"
#include "InquiryFixture.h"

using namespace tarn;
using planning::TItemInquiry;

namespace {

class InquiryDemo : public test::InquiryTest {};

TEST_F(InquiryDemo, SteelHasStockSupplyAndDemand)
{
    TARN_REQUIRE_DB();
    test::AddDemoThroughPrices(c());
    AddDemoItemInquiry(c());
    AddDemoItemInquiry(c());   // only once
    const QString steel = QStringLiteral("10110003");
    EXPECT_EQ(read(TItemInquiry::Stock(steel), {QStringLiteral("LOCATION_CODE"), QStringLiteral("Qty_LotCanUse")}),
              (QStringList{QStringLiteral("101103/12"), QStringLiteral("101104/30"), QStringLiteral("101104/20"),
                           QStringLiteral("101105/15")}));
    EXPECT_EQ(read(TItemInquiry::OpenPurchases(steel), {QStringLiteral("PO_CODE")}), QStringList{QStringLiteral("PO20240509001")});
    EXPECT_EQ(read(TItemInquiry::OpenSubcontracts(QStringLiteral("40210003")), {QStringLiteral("SUPPLY_QTY")}),
              QStringList{QStringLiteral("80")});
    EXPECT_EQ(read(TItemInquiry::OpenWorkOrders(QStringLiteral("30110003")), {QStringLiteral("WIP_CODE")}),
              QStringList{QStringLiteral("WIP20240512001")});
    EXPECT_EQ(read(TItemInquiry::PendingInspections(steel), {QStringLiteral("NUM_CHECK")}), QStringList{QStringLiteral("50")});
    EXPECT_EQ(read(TItemInquiry::SalesDemand(steel), {QStringLiteral("ORDER_QUANTITY")}), QStringList{QStringLiteral("25")});
    EXPECT_EQ(read(TItemInquiry::ForecastDemand(c().dialect(), steel, QDate(2024, 5, 20), 0), {QStringLiteral("ORDER_QUANTITY")}),
              QStringList{QStringLiteral("60")});
    EXPECT_EQ(read(TItemInquiry::ComponentDemand(steel), {QStringLiteral("NEED_QTY")}), QStringList{QStringLiteral("48")});
    const QStringList low = read(TItemInquiry::BelowSafety(QStringLiteral("PO_采购")), {QStringLiteral("CODE"), QStringLiteral("STOCK_QTY")});
    EXPECT_TRUE(low.contains(QStringLiteral("10110003/77"))) << low.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(low.contains(QStringLiteral("10110004/0")));
}

} // namespace
