// A subcontract line closed from the return window while still open ('NEW') gives back what its
// material rows held, once: a second close finds it closed and releases nothing more.
#include "AllocationCheck.h"
#include "ScReturnFixture.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ScReturnAllocation : public test::ScReturnTest {};

TEST_F(ScReturnAllocation, AnOpenLineClosedWithNothingToReturnReleasesWhatItsRowsHeld)
{
    // Line 401: 3 of 8 M200 at the subcontractor, so its row holds 5.
    const test::AllocationBaseline baseline = DeclareAllocationBaseline([&] {
        order(40, 401, 1, 5);
        material(4001, 401, 2, 8, 3);
        c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = COALESCE(MRP_ALLOCATED_NUM, 0) + 5 WHERE ID = 2"));
    });
    const double before = number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2"));
    stopped(40, QStringLiteral("12"));
    ScMaterialReturn r(*dm);
    EXPECT_TRUE(r.CloseIfNothingToReturn(401));
    EXPECT_EQ(lineState(401), "5");
    EXPECT_NEAR(number(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), before - 5, 1e-9);
    EXPECT_FALSE(r.CloseIfNothingToReturn(401));
    baseline.ExpectUnchanged(c());
}

} // namespace
