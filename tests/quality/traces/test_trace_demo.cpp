// The demo company's sold unit on both databases: found by its barcode, its delivery traced
// back through the work order that made it to purchased lots that were inspected.
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "quality/traces/LotTrace.h"

using namespace tarn;
using namespace tarn::quality;

namespace {

class SoldUnitDemo : public test::DmTest {};

TEST_F(SoldUnitDemo, BarcodeTracesBackToInspectedPurchasedLots)
{
    TARN_REQUIRE_DB();
    AddDemoCompany(c());
    LotTrace t(c());
    const qint64 delivery = t.DeliveryLineOfBarcode(QStringLiteral("ZS-SN-0001"));
    ASSERT_GT(delivery, 0);
    const BoundSelect found = t.Deliveries(DeliverySearch{}, {}, delivery);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(found.sql), found.values).toInt(), 1)
        << "the sold-goods search lists the delivery";
    const ConsumedLot made = t.LotOf(delivery);
    ASSERT_EQ(made.kind, QStringLiteral("WIP"));
    const QList<TraceLine> material = t.BackwardChildren(delivery);
    ASSERT_FALSE(material.isEmpty());
    int inspected = 0;
    for (const TraceLine& issue : material) {
        const ConsumedLot lot = t.LotOf(issue.id);
        if (lot.kind == QLatin1String("PO") && lot.testId > 0) {
            ++inspected;
            EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH_detail WHERE MAIN_ID = ?"), {lot.testId}).toInt(), 0);
        }
    }
    EXPECT_GT(inspected, 0);
}

} // namespace
