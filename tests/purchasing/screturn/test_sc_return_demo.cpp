// The demo company's stopped subcontract orders (one in '11', one handed over in '12' with its
// leftover to come back) and the receipts in '3' of two vendors of each kind for the review.
#include "DemoBasics.h"
#include "DemoFlows.h"
#include "DemoScReturn.h"
#include "DemoVendors.h"
#include "orders/PoFixture.h"

using namespace tarn;

namespace {

class DemoScReturns : public test::PoTest {
protected:
    void SetUp() override
    {
        PoTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoVendors(c());
    }
};

TEST_F(DemoScReturns, StoppedOrdersAndReceiptsToReview)
{
    AddDemoScReturn(c());
    AddDemoScReturn(c()); // once
    EXPECT_EQ(cells(QStringLiteral("SELECT STATUS_CODE, COUNT(*) FROM SC_HEADERS_ALL GROUP BY STATUS_CODE ORDER BY STATUS_CODE")),
              (QStringList{"11/1", "12/1"}));
    // The handed-over order: 2 x 100 + 5 issued, 160 used, 3 lost: 42 to come back; 20 of the other.
    EXPECT_EQ(cells(QStringLiteral("SELECT s.QTY_UsedInworkAdd, s.QTY_NdBack FROM WIP_SubItems_ALL s JOIN SC_LINE_ALL l ON "
                                   "l.id = s.WIP_ID JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID WHERE h.STATUS_CODE = '12' AND s.dept_id = -9 "
                                   "ORDER BY s.id")),
              (QStringList{"3/42", "0/20"}));
    EXPECT_EQ(cells(QStringLiteral("SELECT OPERATE_TYPE, COUNT(DISTINCT VENDOR_CODE) FROM inv_material_transactions_main WHERE "
                                   "Transaction_type = 'I' AND CUR_STATE = '3' GROUP BY OPERATE_TYPE ORDER BY OPERATE_TYPE")),
              (QStringList{"PO/2", "SC/2"}));
}

} // namespace
