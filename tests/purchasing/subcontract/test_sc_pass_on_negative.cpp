// "继续外协流程处理" never passes on a subcontract line ordered below zero, nor does approval, on both databases:
// such a line stored by an earlier version, in a ticked order the list shows, refuses the whole
// pass-on with its word naming the order, and no order moves; through the form's button too.
#include "OpenedForm.h"
#include "ScFixture.h"
#include "platform/db/DbError.h"
#include "purchasing/subcontract/ScFlow.h"
#include "purchasing/subcontract/flow/TfrmSC_PrepareCds.h"
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace tarn;
using namespace tarn::purchasing;

namespace {

class ScPassOnNegative : public test::ScTest {
protected:
    void SetUp() override
    {
        ScTest::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetSys402001Text(QStringLiteral("ABD"));
        flowVendor(5, QStringLiteral("V05"));
        run(1);
        run(2);
        ticked(1, -3, true); // a manual order stored with −3
        ticked(2, 4, false);
    }
    void ticked(int id, double committed, bool hand)
    {
        c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_ID, VENDOR_CODE, STATUS_CODE, MRP_ID, opState, PO_CODE, "
                                "FROM_TYPE_LOOKUP_CODE) VALUES (?, 5, 'V05', 'PREPARE', 2, 'Y', ?, ?)"),
                 {id, QStringLiteral("SC-%1").arg(id), hand ? QVariant(QStringLiteral("HAND")) : QVariant()});
        c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, QUANTITY, QUANTITY_COMMITTED) VALUES (?, ?, 1, ?, ?)"),
                 {id, id, committed, committed});
    }
    QString scState(int id)
    {
        return c().scalar(QStringLiteral("SELECT COALESCE(STATUS_CODE, '') FROM SC_HEADERS_ALL WHERE id = ?"), {id}).toString();
    }
    QString refusal() { return msg("frmPO_Prepare", "MSG08") + QStringLiteral(" SC-1"); }
};

TEST_F(ScPassOnNegative, ALineBelowZeroRefusesTheWholePassOnNamingItsOrder)
{
    TARN_REQUIRE_DB();
    try {
        ScFlow(*dm, c()).RunStep(ScStep::PassOn, {1, 2});
        ADD_FAILURE() << "the step ran";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), refusal());
    }
    EXPECT_EQ(scState(1), QStringLiteral("PREPARE"));
    EXPECT_EQ(scState(2), QStringLiteral("PREPARE")) << "all or nothing";
    EXPECT_EQ(workNum(QStringLiteral("SCApprove")), 0);

    // Not shown (filtered away), it is not passed on and holds nothing back.
    EXPECT_EQ(ScFlow(*dm, c()).RunStep(ScStep::PassOn, {2}).moved, 1);
    EXPECT_EQ(scState(2), QStringLiteral("2"));
    EXPECT_EQ(scState(1), QStringLiteral("PREPARE"));
}

// In approval (an order an earlier version passed on with such a line), approving is refused
// the same way and sending it back for mending is not.
TEST_F(ScPassOnNegative, InApprovalItGoesOnlyBack)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '2' WHERE id = 1"));
    c().exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET opState = 'N' WHERE id = 2"));
    try {
        ScFlow(*dm, c()).RunStep(ScStep::Approve, {1});
        ADD_FAILURE() << "the step ran";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), refusal());
    }
    EXPECT_EQ(scState(1), QStringLiteral("2"));
    EXPECT_EQ(ScFlow(*dm, c()).RunStep(ScStep::Return, {1}).moved, 1);
    EXPECT_EQ(scState(1), QStringLiteral("PREPARE"));
}

TEST_F(ScPassOnNegative, TheButtonSaysTheRefusalAndMovesNothing)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmSC_PrepareCds> form(*dm);
    form.resize(1100, 700);
    form.show();
    ASSERT_EQ(form.rowCount(), 2);
    ASSERT_TRUE(form.btn_OK->isEnabled());
    op.clear();
    QTest::mouseClick(form.btn_OK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(op.texts(), QStringList{refusal()}) << op.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scState(1), QStringLiteral("PREPARE"));
    EXPECT_EQ(scState(2), QStringLiteral("PREPARE"));
    EXPECT_TRUE(form.isVisible());
}

} // namespace
