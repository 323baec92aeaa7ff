// "继续采购流程处理" never passes on an order line ordered below zero, on both databases: such
// a line stored by an earlier version, in an order that is ticked, refuses the whole step with
// its word naming the order, and no order moves; the step goes on once the line is mended.
#include "OpenedForm.h"
#include "OrderMakingFixture.h"
#include "platform/db/DbError.h"
#include "purchasing/orders/PoPrepare.h"
#include "purchasing/orders/TfrmPO_Prepare.h"
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class PoContinueNegative : public test::OrderMakingTest {
protected:
    void SetUp() override
    {
        OrderMakingTest::SetUp();
        if (IsSkipped())
            return;
        run(1);
        run(2);
        item(1, QStringLiteral("A-1"));
        flowVendor(5, QStringLiteral("VA"));
        dm->GlobalParams().SetSys401020Text(QStringLiteral("ABD"));
        // A manual order of −3 with no delivery date, and an order of the run, both ticked.
        ticked(1, true, -3);
        ticked(2, false, 4);
    }
    void ticked(int id, bool hand, double committed)
    {
        order(id, 5, QStringLiteral("PREPARE"), 2, hand);
        line(id, id, committed, committed);
        c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y', EditDept = 'INP', PO_CODE = ? WHERE id = ?"),
                 {QStringLiteral("PO-%1").arg(id), id});
    }
    QString refusal() { return msg("frmPO_Prepare", "MSG08") + QStringLiteral(" PO-1"); }
    int logged() { return count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")); }
};

TEST_F(PoContinueNegative, ALineBelowZeroRefusesTheWholeStepNamingItsOrder)
{
    TARN_REQUIRE_DB();
    PoPrepare prepare(*dm);
    try {
        prepare.Continue(c());
        ADD_FAILURE() << "the step ran";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), refusal());
    }
    EXPECT_EQ(state(1), QStringLiteral("PREPARE/INP"));
    EXPECT_EQ(state(2), QStringLiteral("PREPARE/INP")) << "all or nothing";
    EXPECT_EQ(logged(), 0);
    EXPECT_EQ(workNum(QStringLiteral("POApprove")), 0);

    // Unticked, the order stays behind and the others go on; mended, it goes on too.
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'N' WHERE id = 1"));
    EXPECT_EQ(prepare.Continue(c()), 1);
    EXPECT_EQ(state(2), QStringLiteral("2/AUD"));
    c().exec(QStringLiteral("UPDATE PO_LINE_ALL SET QUANTITY_COMMITTED = 3 WHERE id = 1"));
    c().exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET opState = 'Y' WHERE id = 1"));
    EXPECT_EQ(prepare.Continue(c()), 1);
    EXPECT_EQ(state(1), QStringLiteral("2/AUD"));
}

TEST_F(PoContinueNegative, TheButtonSaysTheRefusalAndMovesNothing)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmPO_Prepare> form(*dm);
    form.resize(1100, 700);
    form.show();
    ASSERT_TRUE(form.btn_OK->isEnabled());
    op.clear();
    QTest::mouseClick(form.btn_OK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{refusal()}) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(state(1), QStringLiteral("PREPARE/INP"));
    EXPECT_EQ(state(2), QStringLiteral("PREPARE/INP"));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QUANTITY_COMMITTED FROM PO_LINE_ALL WHERE id = 1")).toDouble(), -3);
    EXPECT_TRUE(form.isVisible());
}

} // namespace
