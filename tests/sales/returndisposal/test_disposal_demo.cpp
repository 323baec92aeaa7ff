// The demo company's disposed return, as `tarn_admin create-demo` adds it after the returns, on
// both databases: the return kept for the disposition received in full, restocked, degraded and
// sent for rework; the other approved return still waits; added once.
#include "DemoDeliveries.h"
#include "DemoDeliveryFollowUp.h"
#include "DemoOrderHistory.h"
#include "DemoReturnDisposal.h"
#include "DemoReturns.h"
#include "DemoSalesSteps.h"
#include "DmTest.h"
#include "WorkCounts.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

// Builds the demo company step by step for each test, then compares what the disposal step wrote
// with the lines of the return it disposed of. The return is found by the code that
// DemoDisposalReturnCode derives from the demo's days, so no id is fixed here.
class DemoReturnDisposal : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base SetUp only ends that method, so this one must check for itself before
        // it touches the database.
        if (IsSkipped())
            return;
        test::AddDemoThroughRelease(c());
        AddDemoOrderHistory(c());
        AddDemoDeliveries(c());
        AddDemoDeliveryFollowUp(c());
        AddDemoReturns(c());
        // Runs last, because it disposes of a return that the step before it has added.
        AddDemoReturnDisposal(c());
    }
    // The return's stock documents, "optype/CUR_STATE/lines" by optype, and its rework orders.
    QStringList made()
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral(
            "SELECT m.optype, m.CUR_STATE, (SELECT COUNT(*) FROM inv_material_transactions_Detail d WHERE d.doc_ID = m.ID) "
            "FROM inv_material_transactions_main m WHERE m.OPERATE_DOC_CODE = ? AND m.OPERATE_TYPE = 'SO' "
            "AND m.Transaction_type = 'I' ORDER BY m.optype"),
            {DemoDisposalReturnCode(DemoDays(c()))});
        while (q.next())
            out << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        // Rework orders are counted over the whole database by source type and state, not by
        // return code. The figure fits this return only as long as no other return has made some.
        out << QStringLiteral("OMR/%1").arg(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE SOURCE_TYPE = 'OMR' "
                                                                       "AND CUR_State = 'NEW'"))
                                               .toInt());
        return out;
    }
};

TEST_F(DemoReturnDisposal, TheKeptReturnIsRestockedDegradedAndReworked)
{
    TARN_REQUIRE_DB();
    const int lines = c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Lines l JOIN OM_So_QUIT_Headers h ON "
                                                "h.ID = l.HEADER_ID WHERE h.QUIT_CODE = ?"),
                                 {DemoDisposalReturnCode(DemoDays(c()))})
                          .toInt();
    // Without this check a return with no lines could match expected counts of zero and prove
    // nothing.
    ASSERT_GT(lines, 0);
    const QString n = QString::number(lines);
    // Each line is received, partly restocked, partly degraded and partly reworked, so the three
    // documents have n lines each and there are n rework orders. With 2 lines the restock entry
    // reads SORINV/3/2.
    const QStringList expected{QStringLiteral("SORDEGREE/3/") + n, QStringLiteral("SORINV/3/") + n,
                               QStringLiteral("SORPASSINV/4/") + n, QStringLiteral("OMR/") + n};
    EXPECT_EQ(made(), expected);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_QUIT_Headers WHERE QUIT_CODE = ?"),
                         {DemoDisposalReturnCode(DemoDays(c()))})
                  .toString(),
              QStringLiteral("6"));
    // The disposed return has left the count; the one left is the other approved return.
    EXPECT_EQ(test::MenuWorkCount(c(), QStringLiteral("CHKSOQUIT")), 1);
    // A second call must find the work done. Otherwise the documents or the rework orders would
    // double and the comparison would fail.
    AddDemoReturnDisposal(c()); // once only
    EXPECT_EQ(made(), expected);
}

} // namespace
