// The demo step of completion reporting on both databases: records submitted on open ticket
// lines with their workers' hours, one inspected with its results, a draft left; only once.
#include "CompletionFixture.h"
#include "DemoCompletion.h"

using namespace tarn;

namespace {

class CompletionDemo : public test::CompletionTest {};

TEST_F(CompletionDemo, SubmittedInspectedAndDraftRecordsWithWorkerHours)
{
    TARN_REQUIRE_DB();
    for (int n = 1; n <= 3; ++n)
        ticketLine(n, 10 + n, n, 100 + n);
    AddDemoCompletion(c());
    AddDemoCompletion(c()); // only once
    EXPECT_EQ(rows(QStringLiteral("SELECT TECH_OPOR_ID, ActFinishQty, COALESCE(HasChanged, '-'), COALESCE(Pass_RESULT, '-') "
                                  "FROM WIP_TECH_OPOR_Detail ORDER BY TECH_OPOR_ID")),
              (QStringList{QStringLiteral("101/5/Y/PASS"), QStringLiteral("102/5/Y/-"), QStringLiteral("103/5/-/-")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OP_WORKHours")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_TechFNCH")), 1);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")), 5);
}

} // namespace
