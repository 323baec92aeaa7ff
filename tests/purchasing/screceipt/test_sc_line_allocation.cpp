// A subcontract line holds the allocation of its material rows while it is open ('NEW'); the
// receipt that fills it, the accepted-quantity rule and 结束 each give back what the rows still
// held, once, with the move out of 'NEW'. Both databases; each case ends with the check that the
// stored figure equals what the open rows hold.
#include "AllocationCheck.h"
#include "ScReceiptFixture.h"

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ScLineAllocation : public test::ScReceiptTest {
protected:
    void SetUp() override
    {
        ScReceiptTest::SetUp();
        if (IsSkipped())
            return;
        part(10, QStringLiteral("P10"), QStringLiteral("SC"));
        part(20, QStringLiteral("C20"), QStringLiteral("PO"), 1);
        part(21, QStringLiteral("C21"), QStringLiteral("PO"), 2);
    }
    double allocation(int itemId)
    {
        return value(QStringLiteral("SELECT COALESCE(MRP_ALLOCATED_NUM, 0) FROM inv_items WHERE ID = ?"), {itemId});
    }
};

TEST_F(ScLineAllocation, AnOpenLineGivesBackWhatItsMaterialHeldWhenItLeavesNew)
{
    enum class Way { ReceivedToTheOrder, ReceivedBeyond, Ended };
    const std::pair<const char*, Way> ways[] = {
        {"received up to the order (accepted rule)", Way::ReceivedToTheOrder},
        {"received beyond the order", Way::ReceivedBeyond},
        {"结束", Way::Ended},
    };
    int line = 60;
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        ++line;
        // 100 of P10; C20: 40 of 100 at the subcontractor (holds 60), C21 all there (holds 0).
        const int header = line * 10;
        scOrder(header);
        scLine(line, header, 10, 100, 0, 0, 0, QStringLiteral("NEW"));
        material(line * 10 + 1, line, 20, 100, 40);
        material(line * 10 + 2, line, 21, 200, 200);
        DeclareAllocationBaseline([&] {
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 60 WHERE ID = 20"));
        });
        DeclareAllocationBaseline([&] {
            c().exec(QStringLiteral("UPDATE inv_items SET MRP_ALLOCATED_NUM = 0 WHERE ID = 21"));
        });
        test::ExpectAllocationsMatchRows(c());
        // The location taken by the case before is emptied for this one.
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = 0 WHERE CODE = 'L1'"));
        ScReceipt r(*dm);
        if (way == Way::Ended) {
            op.answerConfirm(true);
            ASSERT_TRUE(r.EndLine(line)) << op.texts().join(u'|').toStdString();
        } else {
            generate(r, line);
            r.Lines().setValue(0, QStringLiteral("Trans_QUANTITY"), way == Way::ReceivedBeyond ? 120.0 : 100.0);
            op.answerConfirm(true);
            ASSERT_EQ(r.Submit(), ScReceipt::Submitted::Done) << op.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(scText("CUR_STATE", QStringLiteral("SC_LINE_ALL"), line), "4");
        EXPECT_NEAR(allocation(20), 0, 1e-9);
        EXPECT_NEAR(allocation(21), 0, 1e-9);
        test::ExpectAllocationsMatchRows(c());
        dm->UnlockSourceDoc(QStringLiteral("SC"), header);
    }
}

} // namespace
