// The pick list of an item (StockLotCandidates): which locations and lots it offers and in
// which order, on both databases.
#include "StockFixture.h"
#include "shared/StockLotCandidates.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

class LotCandidates : public test::StockTest {
protected:
    // The rows as "location/lot line" (0 without lot).
    QStringList rows(int itemId, int soLineId = -1)
    {
        QStringList out;
        for (const StockLotCandidate& c : StockLotCandidates(*dm, itemId, soLineId))
            out << QStringLiteral("%1/%2").arg(c.locCode).arg(c.lotId);
        return out;
    }
};

// Locations without an open lot first (by code), then the open posted lots by class, the oldest
// first; closed lots, lots of documents not yet submitted, lots of another item and locations
// without stock are left out; a location whose only lot is unsubmitted is offered without lot.
TEST_F(LotCandidates, OpenPostedLotsByClassOldestFirst)
{
    item(7, QStringLiteral("C7"));
    item(8, QStringLiteral("C8"));
    location(QStringLiteral("L2"), 7, 4);
    location(QStringLiteral("L0"), 7, 5);
    location(QStringLiteral("L1"), 7, 10);
    location(QStringLiteral("L3"), 7, 0);
    location(QStringLiteral("L4"), 8, 6);
    const int in = doc(QStringLiteral("I"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET VENDOR_CODE = 'V1', vendor_name = 'Vendor 1' WHERE ID = ?"),
             {in});
    const int open = doc(QStringLiteral("I"), QStringLiteral("NEW"));
    const int second = line(in, 7, QStringLiteral("L1"), 4, 4, QStringLiteral("2"), 0, QStringLiteral("2024-01-01 08:00:00"));
    const int newest = line(in, 7, QStringLiteral("L1"), 3, 3, QStringLiteral("1"), 0, QStringLiteral("2024-02-01 08:00:00"));
    const int oldest = line(in, 7, QStringLiteral("L1"), 3, 3, QStringLiteral("1"), 0, QStringLiteral("2024-01-15 08:00:00"));
    line(in, 7, QStringLiteral("L1"), 5, 0);
    line(open, 7, QStringLiteral("L1"), 2, 2);
    line(open, 7, QStringLiteral("L2"), 4, 4);
    line(in, 8, QStringLiteral("L1"), 2, 2);
    line(in, 8, QStringLiteral("L4"), 6, 6);
    EXPECT_EQ(rows(7), QStringList({QStringLiteral("L0/0"), QStringLiteral("L2/0"), QStringLiteral("L1/%1").arg(oldest),
                                    QStringLiteral("L1/%1").arg(newest), QStringLiteral("L1/%1").arg(second)}));

    const std::vector<StockLotCandidate> picks = StockLotCandidates(*dm, 7, -1);
    ASSERT_EQ(picks.size(), 5u);
    EXPECT_EQ(picks[0].whCode, QStringLiteral("W1"));
    EXPECT_EQ(picks[0].areaCode, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(picks[1].Available(), 4);
    EXPECT_TRUE(picks[1].vendorCode.isEmpty());
    EXPECT_EQ(picks[2].vendorCode, QStringLiteral("V1"));
    EXPECT_EQ(picks[2].vendorName, QStringLiteral("Vendor 1"));
    EXPECT_EQ(picks[2].itemClass, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(picks[2].onHand, 10);
    EXPECT_DOUBLE_EQ(picks[2].Available(), 3);
    EXPECT_EQ(picks[4].itemClass, QStringLiteral("2"));
}

// With 201040 on, a made item offers only the lots made for the order line; a location without
// such a lot is offered without lot. Without an order line every lot counts.
TEST_F(LotCandidates, MadeItemsKeepToTheirOrderLine)
{
    item(9, QStringLiteral("C9"), QStringLiteral("WIP"));
    location(QStringLiteral("L5"), 9, 6);
    const int in = doc(QStringLiteral("I"));
    const int forEleven = line(in, 9, QStringLiteral("L5"), 3, 3);
    const int forTwelve = line(in, 9, QStringLiteral("L5"), 3, 3);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 11 WHERE id = ?"), {forEleven});
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SoLineID = 12 WHERE id = ?"), {forTwelve});
    dm->GlobalParams().SetSys201040(true);
    EXPECT_EQ(rows(9, 11), QStringList({QStringLiteral("L5/%1").arg(forEleven)}));
    EXPECT_EQ(rows(9, 13), QStringList({QStringLiteral("L5/0")}));
    EXPECT_EQ(rows(9, -1).size(), 2);
    EXPECT_EQ(StockLotCandidates(*dm, 9, 11).front().lotSoLineId, 11);
}

} // namespace
