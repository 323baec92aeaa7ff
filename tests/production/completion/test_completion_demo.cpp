// The demo step of completion reporting on both databases: records submitted on open ticket
// lines with their workers' hours, one inspected with its results, a draft left; only once.
#include "CompletionFixture.h"
#include "DemoBarcodes.h"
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
              (QStringList{QStringLiteral("101/5/Y/PASS"), QStringLiteral("102/5/Y/PASS"), QStringLiteral("103/5/-/PASS")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OP_WORKHours")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_TechFNCH")), 1);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = 11")), 5);
}

TEST_F(CompletionDemo, BarcodeStepScansPiecesIntoTheDraftAndADossierWithAComponent)
{
    TARN_REQUIRE_DB();
    for (int n = 1; n <= 3; ++n)
        ticketLine(n, 10 + n, n, 100 + n);
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, ITEM_ID, ITEM_CODE, ITEM_NAME) VALUES (7, 2, 'C1', '物料C1')"));
    AddDemoCompletion(c());
    AddDemoBarcodes(c());
    AddDemoBarcodes(c()); // only once
    // Operations 10 and 20 are barcode operations: the pieces passed 10 and are in progress.
    EXPECT_EQ(rows(QStringLiteral("SELECT WipId, id, BarCode, COALESCE(CAST(LastTechTime AS VARCHAR(30)), '-') FROM WIP_Main_BarCodeIn "
                                  "ORDER BY id")),
              (QStringList{QStringLiteral("3/1/WO-3-001/-"), QStringLiteral("3/2/WO-3-002/-"), QStringLiteral("3/3/WO-3-003/-")}));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT ActFinishQty FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = 103")), 3);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT BarCodeNum FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = 103")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT m.PdtSN, m.curState, d.ItemSN FROM PdtDocumentMain m, PdtDocumentDetail d WHERE d.MainID = m.id")),
              QStringList{QStringLiteral("WO-3-001/5/C1-0001")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIPMAIN_SubBarCode")), 1);
}

} // namespace
