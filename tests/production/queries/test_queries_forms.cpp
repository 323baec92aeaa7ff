// The piece-rate and work-order forms driven offscreen on both databases: opened by their menu
// codes, the changed price red, the summary exported with its period, the prints refused
// without lines and printed with them, the title click choosing the search, the late order
// line red and the customer's operator kept to his own orders.
#include "KitFixture.h"
#include "dispatch/DispatchFixture.h"
#include "platform/ui/GridView.h"
#include "production/ProductionForms.h"
#include "production/pay/TfrmFCTPCSNUM.h"
#include "production/queries/WipQueryForms.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace tarn;
using namespace tarn::production;

namespace {

class QueryForms : public test::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped())
            return;
        RegisterForms(forms);
        shell = std::make_unique<test::FakeShell>(*dm, forms);
        dm->SetShell(shell.get());
        order(1, QStringLiteral("5"));
        order(2, QStringLiteral("6"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        c().exec(QStringLiteral("UPDATE WIP_LINES SET TECH_UNIT_PRICE = 1.5, Scrap_Rate = 2, Single_Compensate = 5"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID, WIP_ID) VALUES (111, 11, 1)"));
        DeclareAllocationBaseline([&] { // bare rows: the check keeps their offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, dept_id, NEED_QTY) "
                                    "VALUES (1, 1, 2, 'C1', 0, 10), (2, 2, 2, 'C1', -9, 10)"));
        });
        const QDateTime at(QDate(2024, 5, 15), QTime(10, 0));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, OperatorManName, "
                                "ActFinishQty, QtyChkErr, UNIT_PRICE, ActEnd_time) VALUES (1, 111, 11, 'W1', '张三', 100, 3, 1.5, ?), "
                                "(2, 111, 11, 'W2', '李四', 10, 0, 2, ?)"),
                 {at, at});
    }
    void TearDown() override
    {
        if (dm)
            dm->SetShell(nullptr);
        shell.reset();
        DispatchTest::TearDown();
    }
    template <class Form> Form* open(const char* code, const char* className)
    {
        EXPECT_TRUE(shell->OpenFunction(QString::fromLatin1(code), QString()));
        return qobject_cast<Form*>(shell->FormInstance(QString::fromLatin1(className)));
    }
    FormRegistry forms;
    std::unique_ptr<test::FakeShell> shell;
};

TEST_F(QueryForms, PieceRateShowsTheSummaryMarksChangedPricesAndExportsWithThePeriod)
{
    TARN_REQUIRE_DB();
    auto* form = open<TfrmFCTPCSNUM>("FCTPCSNUM", "TfrmFCTPCSNUM");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->dtpFrom->date(), QDate(2024, 5, 1)) << "the first of the session's month";
    EXPECT_EQ(form->dtpTo->date(), QDate(2024, 5, 20));
    EXPECT_EQ(form->resultPages()->currentWidget(), form->grdSummary);
    const db::DataSet* summary = form->summaryRows(form->grdSummary);
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->rowCount(), 2);
    form->edtOperator->setText(QStringLiteral("W1"));
    form->btnQueryClick();
    summary = form->summaryRows(form->grdSummary);
    ASSERT_EQ(summary->rowCount(), 2) << "the operator filter leaves the summary whole";
    EXPECT_DOUBLE_EQ(summary->value(0, QStringLiteral("ndPay")).toDouble(), 5);
    EXPECT_EQ(form->rowCount(), 1);
    form->edtOperator->clear();
    form->btnQueryClick();
    ASSERT_EQ(form->rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(form->valueOfRow(r, QStringLiteral("PriceChanged")).toInt(), form->keyOfRow(r).toInt() == 2 ? 1 : 0);
    form->btnOutClick();
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports.back().title, QStringLiteral("员工计件工资汇总--日期从2024-05-01 至 2024-05-20"));
    form->showResultPage(form->grdRepair);
    form->btnOutClick();
    EXPECT_EQ(shell->exports.size(), 1u) << "the repair page exports nothing";
}

TEST_F(QueryForms, WorkOrderQueryPrintsOnlyWithLinesAndKeepsSubcontractMaterialOut)
{
    TARN_REQUIRE_DB();
    auto* form = open<TfrmWip_Make_qry>("WIPMAKEQTY", "TfrmWip_Make_qry");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 2);
    form->edtItem->setText(QStringLiteral("p1"));
    form->btnFindClick();
    EXPECT_EQ(form->rowCount(), 2);
    // Order 1 has a line and a material; order 2 only a subcontract line's material.
    form->grid()->selectRow(0);
    form->btnPrintTechClick();
    form->btnPrintMaterialClick();
    ASSERT_EQ(shell->prints.size(), 2u);
    EXPECT_EQ(shell->prints[0].name, QStringLiteral("Wip_jiagonggongyibiao.rmf"));
    EXPECT_EQ(shell->prints[0].detailRows, 1);
    EXPECT_EQ(shell->prints[1].name, QStringLiteral("wip_queliaobiao.rmf"));
    form->grid()->selectRow(1);
    form->pages()->setCurrentWidget(form->grdMaterial);
    EXPECT_EQ(form->grdMaterial->model()->rowCount(), 0);
    form->btnPrintTechClick();
    form->btnPrintMaterialClick();
    EXPECT_EQ(shell->prints.size(), 2u);
    EXPECT_EQ(op.texts(), (QStringList{msg("frmWip_Make_qry", "MSG01"), msg("frmWip_Make_qry", "MSG03")}));
}

TEST_F(QueryForms, ProcessPrintSearchesByTheClickedTitle)
{
    TARN_REQUIRE_DB();
    auto* form = open<Tfrm_WIPTECHPRN>("WIPTECHPRN", "Tfrm_WIPTECHPRN");
    ASSERT_NE(form, nullptr);
    form->TitleClick(QStringLiteral("WIP_CODE"));
    form->edtSearch->setText(QStringLiteral("wo-2"));
    form->btnFindClick();
    ASSERT_EQ(form->rowCount(), 1);
    form->TitleClick(QStringLiteral("POR"));
    EXPECT_EQ(form->SearchColumn(), QStringLiteral("INV_ITEN_CODE"));
    EXPECT_EQ(form->lblSearch->text(), QStringLiteral("产品编码："));
}

TEST_F(QueryForms, ProgressMarksLateLinesAndKeepsACustomerToHisOrders)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (id, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CURRENT_STATE) VALUES "
                            "(1, 'SO-1', 'C01', '客户一', '4'), (2, 'SO-2', 'C02', '客户二', '4')"));
    const QDateTime d10(QDate(2024, 5, 10), QTime(0, 0));
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, REQUESTED_DATE_CUR, DATE_PLAN_END) "
                            "VALUES (1, 1, 1, 'P1', ?, ?), (2, 2, 1, 'P1', ?, ?)"),
             {d10, d10.addDays(2), d10, d10});
    dm->GlobalParams().SetBusinessType(QStringLiteral("8"));
    dm->GlobalParams().SetVenOrCusCode(QStringLiteral("C01"));
    auto* form = open<TfrmQryOlWipAll>("WIPQUERY", "TfrmQryOlWipAll");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->cbbCustomer->isEnabled());
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_EQ(form->valueOfRow(0, QStringLiteral("LateLine")).toInt(), 1);
    form->TitleClick(QStringLiteral("ORDER_CODE"));
    EXPECT_EQ(form->lblSearch->text(), msg("frmPlan_Wipqry", "MSG02"));
    form->edtSearch->setText(QStringLiteral("SO-2"));
    form->btnQueryClick();
    EXPECT_EQ(form->rowCount(), 0) << "another customer's order stays hidden";
}

} // namespace
