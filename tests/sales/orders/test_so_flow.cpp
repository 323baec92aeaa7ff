// The approval flow of sales orders on both databases: the step after each flow step with the
// customer's departments of that state, and the counter the flow's function code raises.
#include "DmTest.h"
#include "sales/SoFlow.h"
#include "sales/SoStates.h"
#include "shared/TdmUpdata.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

class SoFlow : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        if (IsSkipped())
            return;
        // The departments are stored padded, as a fixed-width column hands them back.
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderAuditDept, OrderApproveDept) "
                                "VALUES (1, 'C01', '华东机电', '0301,0302 ', '0401'), (2, 'C02', '无部门', NULL, NULL)"));
    }
    void SetFlow(const char* flow)
    {
        c().exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ? WHERE id = 201020"), {QString::fromLatin1(flow)});
    }
};

TEST_F(SoFlow, NextStepWithTheCustomersDepartments)
{
    struct Case {
        const char* flow;
        char16_t done;
        const char* customer;
        const char* letter;
        const QString& state;
        const QString& code;
        const char* depts;
    };
    const Case cases[] = {
        {"", SoLetterSubmit, "C01", "", SoStateApprove, SoFunctionApprove, "0401"},
        {"BE", SoLetterSubmit, "C01", "B", SoStateAudit, SoFunctionAudit, "0301,0302"},
        {"BE", SoLetterAudit, "C01", "E", SoStateApprove, SoFunctionApprove, "0401"},
        {"ABF", SoLetterAudit, "C01", "F", SoStateApproved, SoFunctionPlanning, ""},
        {"ABG", SoLetterAudit, "C01", "G", SoStateApproved, SoFunctionPlanning, ""},
        {"ABCDEF", SoLetterAudit, "C01", "C", SoStatePlanReview, SoFunctionPlanReview, ""},
        {"ABCDEF", SoLetterPlanReview, "C01", "D", SoStateTechComment, SoFunctionTechComment, ""},
        {"ABCDEF", SoLetterTechComment, "C01", "E", SoStateApprove, SoFunctionApprove, "0401"},
        {"ABCD", SoLetterTechComment, "C01", "", SoStateApprove, SoFunctionApprove, "0401"}, // past the end
        // A letter missing from the flow goes on with its first letter.
        {"BCD", SoLetterSubmit, "C01", "B", SoStateAudit, SoFunctionAudit, "0301,0302"},
        {"CD", SoLetterAudit, "C01", "C", SoStatePlanReview, SoFunctionPlanReview, ""},
        // A customer without departments, or none at all, hands the order to nobody in particular.
        {"AB", SoLetterSubmit, "C02", "B", SoStateAudit, SoFunctionAudit, ""},
        {"AE", SoLetterSubmit, "C99", "E", SoStateApprove, SoFunctionApprove, ""},
    };
    for (const Case& k : cases) {
        SetFlow(k.flow);
        const SoNextStep next = NextSoStep(*dm, k.done, QString::fromLatin1(k.customer));
        SCOPED_TRACE(std::string("'") + k.flow + "' after " + char(k.done) + " for " + k.customer);
        EXPECT_EQ(next.letter, QString::fromLatin1(k.letter));
        EXPECT_EQ(next.state, k.state);
        EXPECT_EQ(next.functionCode, k.code);
        EXPECT_EQ(next.depts, QString::fromLatin1(k.depts));
    }
    EXPECT_TRUE(op.shown().empty());
}

// The flow spells the audit "OrderAudit", the work list is keyed "ORDERAUDIT": the counter
// raised for the flow's code is the work list's.
TEST_F(SoFlow, FunctionCodeReachesTheWorkListOfItsMenuCode)
{
    SetFlow("AB");
    const SoNextStep next = NextSoStep(*dm, SoLetterSubmit, QStringLiteral("C01"));
    ASSERT_EQ(next.functionCode, SoFunctionAudit);
    EXPECT_TRUE(SameFunctionCode(next.functionCode, SoMenuAudit));
    EXPECT_FALSE(SameFunctionCode(SoFunctionApprove, SoMenuAudit));

    const QString count = QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?");
    if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE Btn_lab = ?"), {SoMenuAudit}).toInt() == 0)
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, Btn_lab, WORK_NUM) VALUES ('120202', '销售订单审核', ?, 0)"),
                 {SoMenuAudit});
    const int before = c().scalar(count, {SoMenuAudit}).toInt();
    dm->IncMenuWorkNum(next.functionCode);
    EXPECT_EQ(c().scalar(count, {SoMenuAudit}).toInt(), before + 1);
}

} // namespace
