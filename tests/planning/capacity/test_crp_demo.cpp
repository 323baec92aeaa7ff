// The demo company's capacity step: requirements of the routed made items over the machines,
// the parent's constraint on its component, one requirement sent out whole; run once.
#include "CrpFixture.h"
#include "DemoCrp.h"

using namespace tarn;
using namespace tarn::test;

class CrpDemo : public CrpFixture {};

TEST_F(CrpDemo, RequirementsConstraintAndOneSentOutOnce)
{
    Tech(QStringLiteral("T1"));
    Machine(1, QStringLiteral("T1"));
    // Product 1 (node 100) of made component 2 (node 200), both routed on T1.
    Item(1, QStringLiteral("WIP"), 100);
    Item(2, QStringLiteral("WIP"), 200);
    Node(101, 100, 2);
    Operation(100, 1, QStringLiteral("T1"), 60);
    Operation(200, 1, QStringLiteral("T1"), 30);
    AddDemoCrp(c());
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_LINES")), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend d JOIN MRP_WIP_Requisition_ALL r "
                                        "ON r.ID = d.wipRID WHERE r.INV_ITEM_ID = 1 AND d.ItemID = 2")).toInt(), 1);
    EXPECT_EQ(Count(QStringLiteral("SOLINE_WIP_TO_SC")), 1);
    // One demand waits for the next take-over.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_NEW_Requisition WHERE UPDATE_TO_NEXT = 'N'")).toInt(), 1);
    AddDemoCrp(c());
    EXPECT_EQ(Count(QStringLiteral("MRP_WIP_Requisition_ALL")), 2);
}
