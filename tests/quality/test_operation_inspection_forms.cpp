// The operation inspection windows driven offscreen on both databases: a report inspected
// from its query to its save with typed readings (bad input refused with its text), a
// nonconforming report reworked off the staff's desk after its cells and readings are edited,
// the picture of a characteristic, re-inspection asked first and the inspector's notes, a sample
// that another client's re-inspection removed said lost (one another client's collection took
// first said so), an inspected report kept whole, a save that ends the collection before it
// asks, the control chart of the readings with its pickers and
// refusals (a counted characteristic gets none, nor smallest, mean and largest in the list), its
// readings in report order with their figures, its analysis following the characteristic chosen
// (also on the analysis page itself), and its 退出; no NaN or infinity typed as a reading or into
// the desk's cells is stored.
#include "DmTest.h"
#include "InterruptedOperator.h"
#include "OpenedForm.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "quality/nonconform/TfrmQTECHCTRL.h"
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "quality/readings/Tfrm_TECHFNSHCK.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QtCharts/QChartView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::quality;

namespace {

class InspectionForms : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
        dm->GlobalParams().SetSys613025(true);
        dm->GlobalParams().SetCanEdit(true);
        dm->GlobalParams().SetUserName(QStringLiteral("检验员"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, BOM_ID) VALUES (1, 'P1', '轴', 100)"));
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, CODE, NAME, SN_NUM) "
                                "VALUES (500, 100, 1, 'T10', '车', 10)"));
        c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE) VALUES ('D1', '外径', 1)"));
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, special_NAME, "
                                "STD_VALUE, LEFT_VALUE, RIGHT_VALUE, AskChkNum) VALUES (601, 1, 500, 'D1', '外径', 10, 0.5, 0.5, 3)"));
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id) VALUES (9)"));
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, INV_ITEM_ID, TechCODE, TECH_SN_NUM, PdtTechID, QTY_PLAN) "
                                "VALUES (11, 9, 1, 'T10', 10, 500, 10)"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, INV_ITEN_CODE, INV_ITEM_NAME, "
                                "TechCODE, TechNAME) VALUES (111, 11, 10, 10, 'P1', '轴', 'T10', '车')"));
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                "ReclaimNum, NdTechCheck, HasChanged, CREATION_DATE) VALUES (31, 111, 11, 10, 9, 1, 'Y', 'Y', ?)"),
                 {QDateTime(QDate(2024, 6, 12), QTime(8, 0))});
    }
    QString reportColumn(const char* name)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM WIP_TECH_OPOR_Detail WHERE id = 31").arg(QString::fromLatin1(name))).toString();
    }
};

TEST_F(InspectionForms, ReportIsInspectedWithTypedReadingsAndSaved)
{
    if (IsSkipped())
        return;
    // The characteristic has a picture and a note.
    QImage drawing(40, 30, QImage::Format_RGB32);
    drawing.fill(Qt::blue);
    c().exec(QStringLiteral("INSERT INTO BOM_Items_Technics_special_Image (id, ImageData) VALUES (7, ?)"), {EncodeJpeg(drawing)});
    c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics_special SET ImageID = 7, DESCRIPTION = '千分尺测三处' WHERE id = 601"));
    auto form = std::make_unique<test::OpenedForm<Tfrm_TECHFNSHCK>>(*dm);
    form->show();
    EXPECT_EQ(form->rowCount(), 0) << "empty until the first query";
    EXPECT_EQ(form->dtFrom->date(), QDate(2024, 5, 13));
    EXPECT_EQ(form->dtTo->date(), QDate(2024, 6, 14));
    form->btnFindClick();
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_FALSE(form->picture().IsEmpty());
    EXPECT_EQ(form->pages()->currentWidget(), form->pnlPicture);
    EXPECT_EQ(form->pages()->tabText(form->pages()->indexOf(form->pnlPicture)), QStringLiteral("检测说明：千分尺测三处"));
    ASSERT_TRUE(form->btnStartClick()) << op.lastText().toStdString();
    EXPECT_TRUE(form->collector().Collecting());

    const struct {
        const char* typed;
        QString said;
    } refused[] = {{"abc", ReadingCollector::NotNumberText()}, {"-1", ReadingCollector::NegativeText()}};
    for (const auto& r : refused) {
        form->edtValue->setText(QString::fromUtf8(r.typed));
        form->valueEntered(form->edtValue);
        EXPECT_EQ(op.lastText(), r.said);
        EXPECT_TRUE(form->edtValue->text().isEmpty());
    }
    for (const char* v : {"10", "10.2", "9.9"}) {
        form->edtValue->setText(QString::fromLatin1(v));
        form->valueEntered(form->edtValue);
    }
    EXPECT_TRUE(form->collector().Finished());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT chkNum FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).toInt(), 3);
    EXPECT_EQ(form->readingsGrid->model()->rowCount(), 1);

    EXPECT_TRUE(form->btnSaveClick()) << op.lastText().toStdString();
    EXPECT_EQ(reportColumn("HaveChecked"), QStringLiteral("Y"));
    EXPECT_EQ(reportColumn("Pass_RESULT"), QStringLiteral("PASS"));
    EXPECT_EQ(form->rowCount(), 0) << "an inspected report leaves the list";

    // The control chart of the readings, as the lot trace or the desks open it: queried on the
    // list, drawn when its tab is turned to.
    auto spc = std::make_unique<test::OpenedForm<TfrmQlt_Rpt_StatD>>(*dm);
    spc->show();
    spc->ShowCharacteristic(QStringLiteral("P1"), QStringLiteral("T10"), 601);
    EXPECT_EQ(spc->rowCount(), 1);
    ASSERT_TRUE(spc->Computed());
    EXPECT_EQ(spc->Result().chart, SpcChart::XbarR);
    EXPECT_EQ(spc->Result().N, 3);
    EXPECT_NEAR(spc->Result().mean, 10.0333, 0.001);
    spc->showResultPage(spc->analysisPage);
    EXPECT_EQ(static_cast<QChartView*>(spc->upperChart)->chart()->title(), QStringLiteral("均值Xbar图"));
    EXPECT_EQ(spc->figure(QStringLiteral("edtRBar")), QStringLiteral("0.300")) << "the range 10.2 - 9.9";
    EXPECT_FALSE(spc->btnQuery->isEnabled()) << "the query belongs to the list's tab";
}

TEST_F(InspectionForms, RecheckAsksFirstAndTheInspectorsNotesAreStored)
{
    if (IsSkipped())
        return;
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1) "
                            "VALUES (71, 31, 601, 3, 1, 10.1)"));
    auto form = std::make_unique<test::OpenedForm<Tfrm_TECHFNSHCK>>(*dm);
    form->show();
    form->btnFindClick();
    ASSERT_EQ(form->rowCount(), 1);
    const auto readings = [this] { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM WipLineTechChkValues")).toInt(); };
    op.answerConfirm(false);
    EXPECT_FALSE(form->btnRecheckClick());
    EXPECT_EQ(op.lastText(), QStringLiteral("当前检验的结果将被删除！确定要重新检验吗？"));
    EXPECT_EQ(readings(), 1) << "No keeps the readings";
    op.answerConfirm(true);
    EXPECT_TRUE(form->btnRecheckClick());
    EXPECT_EQ(readings(), 0);

    // The fine, its reason, the remark and the inspector are written as typed; a negative
    // fine is refused, and nothing is written once the report is inspected.
    ui::ListRowsModel* rows = form->listRows();
    const auto type = [rows](const char* field, const QVariant& value) {
        return rows->setData(rows->index(0, rows->columnOf(QString::fromLatin1(field))), value, Qt::EditRole);
    };
    EXPECT_TRUE(type("QualityFine", 50));
    EXPECT_TRUE(type("QualityFineComment", QStringLiteral("毛刺未去")));
    EXPECT_TRUE(type("checkComment", QStringLiteral("抽检三件")));
    EXPECT_TRUE(type("checkManName", QStringLiteral("李检")));
    EXPECT_EQ(reportColumn("QualityFine").toDouble(), 50);
    EXPECT_EQ(reportColumn("QualityFineComment"), QStringLiteral("毛刺未去"));
    EXPECT_EQ(reportColumn("checkComment"), QStringLiteral("抽检三件"));
    EXPECT_EQ(reportColumn("checkManName"), QStringLiteral("李检"));
    EXPECT_FALSE(type("QualityFine", -5));
    EXPECT_TRUE(op.lastText().endsWith(dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QStringLiteral("MSG01")))) << op.lastText().toStdString();
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y' WHERE id = 31"));
    EXPECT_FALSE(type("checkComment", QStringLiteral("改")));
    EXPECT_EQ(reportColumn("checkComment"), QStringLiteral("抽检三件"));
    EXPECT_EQ(reportColumn("QualityFine").toDouble(), 50);
}

TEST_F(InspectionForms, ASampleAnotherClientsRecheckRemovedIsSaidLostAndAnInspectedReportKeepsItsReadings)
{
    if (IsSkipped())
        return;
    const auto samplesStored = [this] {
        return c().scalar(QStringLiteral("SELECT COALESCE(SUM(chkNum), -1) FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).toInt();
    };
    auto form = std::make_unique<test::OpenedForm<Tfrm_TECHFNSHCK>>(*dm);
    form->show();
    form->btnFindClick();
    ASSERT_TRUE(form->btnStartClick()) << op.lastText().toStdString();
    const auto type = [&form](const char* value) {
        form->edtValue->setText(QString::fromLatin1(value));
        form->valueEntered(form->edtValue);
    };
    type("10");
    EXPECT_EQ(samplesStored(), 1);
    // Another client re-inspects the report while this one collects.
    TdmUpdata other(op, programDir());
    other.AttachConnection(db->connect());
    ASSERT_TRUE(OperationInspection(other).Reinspect(31));
    op.clear();
    type("10.2");
    EXPECT_EQ(op.lastText(), OperationInspection::ReadingsGoneText());
    EXPECT_FALSE(form->collector().Collecting());
    EXPECT_FALSE(form->collector().Finished()) << "nothing says the readings are complete";
    EXPECT_EQ(samplesStored(), -1);
    EXPECT_EQ(form->readingsGrid->model()->rowCount(), 0);

    // Collected again while another client collects on the same row and takes the second
    // sample first: this one's second sample is refused saying so.
    ASSERT_TRUE(form->btnStartClick()) << op.lastText().toStdString();
    type("10");
    ReadingRow ahead = OperationInspection(other).Readings(31).at(0);
    ahead.chkNum = 2;
    ahead.x[1] = ahead.xmax = 10.3;
    ahead.xsum += 10.3;
    ASSERT_TRUE(OperationInspection(other).WriteReading(31, ahead));
    op.clear();
    type("10.2");
    EXPECT_EQ(op.texts(), QStringList{OperationInspection(*dm).SamplesTakenText()});
    EXPECT_FALSE(form->collector().Collecting());
    EXPECT_EQ(samplesStored(), 2);
    ASSERT_TRUE(OperationInspection(other).Reinspect(31));
    form->btnFindClick();

    // Collected again and saved: with the inspected reports listed, 重检 keeps its readings.
    ASSERT_TRUE(form->btnStartClick()) << op.lastText().toStdString();
    for (const char* v : {"10", "10.2", "9.9"})
        type(v);
    ASSERT_TRUE(form->btnSaveClick()) << op.lastText().toStdString();
    form->ckbHaveChked->setChecked(true);
    form->btnFindClick();
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_FALSE(form->btnRecheck->isEnabled());
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(form->btnRecheckClick());
    EXPECT_EQ(op.texts(), QStringList{OperationInspection::InspectedText()}) << "refused before the question";
    EXPECT_EQ(samplesStored(), 3);
    EXPECT_FALSE(form->btnStartClick());
    EXPECT_EQ(samplesStored(), 3);
    EXPECT_EQ(reportColumn("HaveChecked"), QStringLiteral("Y"));
}

// The save ends the collection before it asks: a value the gauge holds while "样本值不足" is
// open is not taken, and the report is saved with the two samples the save checked.
TEST_F(InspectionForms, TheSaveEndsTheCollectionBeforeItAsks)
{
    if (IsSkipped())
        return;
    test::InterruptedOperator asked; // the gauge's timer ticks while the question is open
    TdmUpdata desk(asked, programDir());
    desk.AttachConnection(db->connect());
    test::SetSessionTime(desk, QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
    desk.GlobalParams().SetSys613025(true);
    desk.GlobalParams().SetCanEdit(true);
    auto form = std::make_unique<test::OpenedForm<Tfrm_TECHFNSHCK>>(desk);
    form->show();
    form->btnFindClick();
    ASSERT_TRUE(form->btnStartClick()) << asked.lastText().toStdString();
    for (const char* v : {"10", "10.2"}) {
        form->edtValue->setText(QString::fromLatin1(v));
        form->valueEntered(form->edtValue);
    }
    ASSERT_TRUE(form->collector().Collecting());
    asked.meanwhile = [&form] {
        form->edtValue->setText(QStringLiteral("9.9"));
        form->pollTick();
        form->pollTick();
    };
    EXPECT_TRUE(form->btnSaveClick()) << asked.lastText().toStdString();
    EXPECT_TRUE(asked.texts().contains(QStringLiteral("该工序还有特征值样本值不足，确定要退出吗？")));
    EXPECT_FALSE(asked.texts().contains(OperationInspection::ReadingsGoneText()));
    EXPECT_FALSE(form->collector().Collecting());
    EXPECT_EQ(reportColumn("HaveChecked"), QStringLiteral("Y"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT chkNum FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).toInt(), 2);
}

// The report inspected with the samples of one reading row of the characteristic.
class SpcForm : public InspectionForms {
protected:
    void SetUp() override
    {
        InspectionForms::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y', AudiType = 'REDO', OperatorManCode = 'OP1', "
                                "OperatorManName = '张工' WHERE id = 31"));
        // A second characteristic of the operation without readings is not offered.
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, special_NAME, "
                                "AskChkNum) VALUES (602, 1, 500, 'D2', '内径', 3)"));
        c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1, X2, X3, "
                                "XmaxVal, XminVal, Xsum, chkDate) VALUES (71, 31, 601, 3, 3, 10, 10.2, 9.9, 10.2, 9.9, 30.1, ?)"),
                 {QDateTime(QDate(2024, 6, 12), QTime(8, 30))});
        spc = std::make_unique<test::OpenedForm<TfrmQlt_Rpt_StatD>>(*dm);
        spc->show();
    }
    // The form goes before the data module its destructor still writes to.
    void TearDown() override
    {
        spc.reset();
        InspectionForms::TearDown();
    }
    // The second characteristic measured (limits 19 .. 21) and read on the first report, its
    // row without Xmin, Xmax or Xsum.
    void measuredD2()
    {
        c().exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE) VALUES ('D2', '内径', 1)"));
        c().exec(QStringLiteral("UPDATE BOM_PDT_items_Technics_special SET STD_VALUE = 20, LEFT_VALUE = 1, RIGHT_VALUE = 1 WHERE id = 602"));
        c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1, X2, X3, chkDate) "
                                "VALUES (72, 31, 602, 3, 3, 20, 20.4, 19.8, ?)"),
                 {QDateTime(QDate(2024, 6, 12), QTime(8, 30))});
    }
    std::unique_ptr<TfrmQlt_Rpt_StatD> spc;
};

TEST_F(SpcForm, PickersCascadeAndTheQueryNeedsProductAndCharacteristic)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(spc->dtFrom->date(), QDate(2024, 6, 1)) << "the month's first day";
    // Turned to before a query, the analysis says so and the list stays.
    spc->showResultPage(spc->analysisPage);
    EXPECT_EQ(op.lastText(), TfrmQlt_Rpt_StatD::NoReadingsText());
    EXPECT_EQ(spc->resultPages()->currentWidget(), spc->grid());

    EXPECT_FALSE(spc->lkpTech->isEnabled()) << "the operation follows the product";
    EXPECT_FALSE(spc->btnQueryClick());
    EXPECT_EQ(op.lastText(), TfrmQlt_Rpt_StatD::NoSelectionText());
    ASSERT_TRUE(spc->lkpProduct->commitText(QStringLiteral("P1")));
    EXPECT_EQ(spc->lkpProduct->name(), QStringLiteral("轴"));
    ASSERT_TRUE(spc->lkpTech->isEnabled());
    EXPECT_FALSE(spc->lkpSpec->isEnabled());
    ASSERT_TRUE(spc->lkpTech->commitText(QStringLiteral("T10")));
    EXPECT_EQ(spc->lkpTech->name(), QStringLiteral("车"));
    ASSERT_TRUE(spc->lkpSpec->isEnabled());
    const std::vector<ui::LookupRow> offered = spc->lkpSpec->source()->search(QString());
    ASSERT_EQ(offered.size(), 1u) << "only the characteristic with readings";
    EXPECT_EQ(offered.front().code, QStringLiteral("D1"));
    EXPECT_EQ(spc->lkpPerson->source()->search(QString()).front().name, QStringLiteral("张工"));
    op.clear();
    EXPECT_FALSE(spc->btnQueryClick()) << "no characteristic";
    EXPECT_EQ(op.lastText(), TfrmQlt_Rpt_StatD::NoSelectionText());

    // The list shows each reading with its samples and the supervisors' decisions in words.
    ASSERT_TRUE(spc->lkpSpec->commitText(QStringLiteral("D1")));
    ASSERT_TRUE(spc->btnQueryClick());
    ASSERT_EQ(spc->rowCount(), 1);
    ui::ListRowsModel* rows = spc->listRows();
    const auto shown = [rows](const char* field) {
        return rows->data(rows->index(0, rows->columnOf(QString::fromLatin1(field)))).toString();
    };
    EXPECT_EQ(shown("X1"), QStringLiteral("10"));
    EXPECT_EQ(shown("X2"), QStringLiteral("10.2"));
    EXPECT_EQ(shown("X3"), QStringLiteral("9.9"));
    EXPECT_EQ(shown("AudiType"), QStringLiteral("全部返工"));
    EXPECT_EQ(shown("askChkNum"), QStringLiteral("3"));
    EXPECT_NE(rows->columnOf(QStringLiteral("X25")), -1);
    // A new product empties the choices after it.
    ASSERT_TRUE(spc->lkpProduct->commitText(QString()));
    EXPECT_TRUE(spc->lkpSpec->code().isEmpty());
    EXPECT_FALSE(spc->lkpTech->isEnabled());
}

TEST_F(SpcForm, ReadingsInReportOrderWithTheirFiguresAndTheAnalysisFollowsTheCharacteristicChosen)
{
    if (IsSkipped())
        return;
    // An earlier report of the operation, entered later, whose reading row kept no Xmin, Xmax or
    // Xsum; and a second measured characteristic read on the first report.
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                            "NdTechCheck, HasChanged, HaveChecked, CREATION_DATE) VALUES (32, 111, 11, 3, 3, 'Y', 'Y', 'Y', ?)"),
             {QDateTime(QDate(2024, 6, 12), QTime(7, 0))});
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1, X2, X3, chkDate) "
                            "VALUES (73, 32, 601, 3, 3, 9.8, 10.1, 10, ?)"),
             {QDateTime(QDate(2024, 6, 12), QTime(7, 30))});
    measuredD2();

    spc->ShowCharacteristic(QStringLiteral("P1"), QStringLiteral("T10"), 601);
    ASSERT_EQ(spc->rowCount(), 2);
    ui::ListRowsModel* rows = spc->listRows();
    const auto at = [rows](int row, const char* field) {
        return rows->data(rows->index(row, rows->columnOf(QString::fromLatin1(field))), Qt::EditRole).toDouble();
    };
    EXPECT_DOUBLE_EQ(at(0, "X1"), 9.8) << "the 7:00 report first, as the charts read it";
    EXPECT_DOUBLE_EQ(at(1, "X1"), 10);
    for (int row : {0, 1}) {
        EXPECT_DOUBLE_EQ(at(row, "chkMin"), row == 0 ? 9.8 : 9.9) << row;
        EXPECT_NEAR(at(row, "chkaverage"), row == 0 ? 29.9 / 3 : 30.1 / 3, 1e-9) << row;
        EXPECT_DOUBLE_EQ(at(row, "chkMax"), row == 0 ? 10.1 : 10.2) << row;
    }
    ASSERT_TRUE(spc->Computed());
    EXPECT_EQ(spc->Result().N, 6);

    // Another characteristic chosen, not yet queried: the analysis shows its figures.
    ASSERT_TRUE(spc->lkpSpec->commitText(QStringLiteral("D2")));
    spc->showResultPage(spc->analysisPage);
    EXPECT_EQ(spc->figure(QStringLiteral("edtN")), QStringLiteral("3"));
    EXPECT_EQ(spc->figure(QStringLiteral("edtUSL")), QStringLiteral("21.000"));
    EXPECT_EQ(spc->figure(QStringLiteral("edtMax")), QStringLiteral("20.400"));

    // "退出" closes the window.
    QTest::mouseClick(spc->btnExit, Qt::LeftButton);
    EXPECT_FALSE(spc->isVisible());
}

// The analysis page shown follows what is chosen on it: another characteristic, or a period
// without its readings, never leaves the figures of the selection before.
TEST_F(SpcForm, TheAnalysisShownFollowsAChoiceMadeOnIt)
{
    if (IsSkipped())
        return;
    measuredD2();
    spc->ShowCharacteristic(QStringLiteral("P1"), QStringLiteral("T10"), 601);
    ASSERT_EQ(spc->rowCount(), 1);
    spc->showResultPage(spc->analysisPage);
    ASSERT_EQ(spc->resultPages()->currentWidget(), spc->analysisPage);
    spc->analysisPage->setCurrentWidget(spc->capabilityPage);
    EXPECT_EQ(spc->figure(QStringLiteral("edtUSL")), QStringLiteral("10.500"));
    EXPECT_EQ(spc->figure(QStringLiteral("edtMax")), QStringLiteral("10.200"));

    op.clear();
    ASSERT_TRUE(spc->lkpSpec->commitText(QStringLiteral("D2")));
    EXPECT_EQ(spc->resultPages()->currentWidget(), spc->analysisPage);
    EXPECT_EQ(spc->figure(QStringLiteral("edtUSL")), QStringLiteral("21.000"));
    EXPECT_EQ(spc->figure(QStringLiteral("edtMax")), QStringLiteral("20.400"));
    EXPECT_EQ(spc->figure(QStringLiteral("edtMean")), QStringLiteral("20.067"));
    EXPECT_TRUE(op.texts().isEmpty());

    // A period without readings, then no characteristic: the page empties and stays.
    spc->dtFrom->setDate(QDate(2024, 6, 13));
    spc->dtTo->setDate(QDate(2024, 6, 14));
    EXPECT_FALSE(spc->Computed());
    EXPECT_TRUE(spc->figure(QStringLiteral("edtUSL")).isEmpty());
    spc->dtFrom->setDate(QDate(2024, 6, 1));
    EXPECT_EQ(spc->figure(QStringLiteral("edtUSL")), QStringLiteral("21.000"));
    ASSERT_TRUE(spc->lkpSpec->commitText(QString()));
    EXPECT_TRUE(spc->figure(QStringLiteral("edtUSL")).isEmpty());
    EXPECT_TRUE(spc->figure(QStringLiteral("edtN")).isEmpty());
    EXPECT_EQ(spc->resultPages()->currentWidget(), spc->analysisPage);
    EXPECT_TRUE(op.texts().isEmpty());
    // Turned to again without a characteristic, the analysis says what is missing.
    spc->showResultPage(spc->grid());
    spc->showResultPage(spc->analysisPage);
    EXPECT_EQ(op.lastText(), TfrmQlt_Rpt_StatD::NoSelectionText());
    EXPECT_EQ(spc->resultPages()->currentWidget(), spc->grid());
}

TEST_F(SpcForm, ACountedCharacteristicGetsNoChart)
{
    if (IsSkipped())
        return;
    // Counted samples are stored as 1 (conforming) and 2: no limits or capability of them.
    c().exec(QStringLiteral("UPDATE BAS_Check_special SET TYPE = 0 WHERE CODE = 'D1'"));
    c().exec(QStringLiteral("UPDATE WipLineTechChkValues SET X1 = 1, X2 = 2, X3 = 1, XmaxVal = NULL, XminVal = NULL, Xsum = NULL"));
    spc->ShowCharacteristic(QStringLiteral("P1"), QStringLiteral("T10"), 601);
    ASSERT_EQ(spc->rowCount(), 1) << "the readings are listed";
    ui::ListRowsModel* rows = spc->listRows();
    for (const char* figure : {"chkMin", "chkaverage", "chkMax"})
        EXPECT_TRUE(rows->data(rows->index(0, rows->columnOf(QString::fromLatin1(figure)))).toString().isEmpty())
            << figure << ": no smallest, mean or largest of pass/fail codes";
    EXPECT_EQ(rows->data(rows->index(0, rows->columnOf(QStringLiteral("X2")))).toString(), QStringLiteral("2"));
    EXPECT_FALSE(spc->Computed());
    op.clear();
    spc->showResultPage(spc->analysisPage);
    EXPECT_EQ(op.lastText(), TfrmQlt_Rpt_StatD::CountedText());
    EXPECT_EQ(spc->resultPages()->currentWidget(), spc->grid());
    EXPECT_TRUE(spc->figure(QStringLiteral("edtCp")).isEmpty());
    EXPECT_TRUE(spc->figure(QStringLiteral("edtUCL")).isEmpty());
}

TEST_F(InspectionForms, StaffReworkAllTakesTheReportOffTheDesk)
{
    if (IsSkipped())
        return;
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y', QTY_CHECK_PASSED = 8, QTY_CONCESSION = 1, "
                            "Pass_RESULT = 'UNPASS' WHERE id = 31"));
    auto staff = std::make_unique<test::OpenedForm<TfrmQTECHCTRL>>(*dm);
    staff->show();
    ASSERT_EQ(staff->rowCount(), 1);
    EXPECT_EQ(staff->btnScrapAll, nullptr) << "scrapping is the manager's";
    // Cells typed into the list are written at once; a negative one is refused with its text.
    ui::ListRowsModel* rows = staff->listRows();
    const auto type = [rows](const char* field, const QVariant& value) {
        return rows->setData(rows->index(0, rows->columnOf(QString::fromLatin1(field))), value, Qt::EditRole);
    };
    EXPECT_TRUE(type("checkComment", QStringLiteral("外径超差")));
    EXPECT_EQ(reportColumn("checkComment"), QStringLiteral("外径超差"));
    EXPECT_FALSE(type("QtyChkErr", -2));
    EXPECT_TRUE(op.lastText().endsWith(dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QStringLiteral("MSG01")))) << op.lastText().toStdString();
    EXPECT_EQ(reportColumn("QtyChkErr").toDouble(), 0);
    EXPECT_FALSE(rows->flags(rows->index(0, rows->columnOf(QStringLiteral("Pass_RESULT")))) & Qt::ItemIsEditable);

    // A sample of the readings typed in the grid is written when left; the row's figures and
    // its red mark follow; a refused one keeps the cell.
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1, X2, XmaxVal, "
                            "XminVal, Xsum) VALUES (71, 31, 601, 3, 2, 10.1, 10.7, 10.7, 10.1, 20.8)"));
    staff->btnRefreshClick();
    ui::ListRowsModel* readings = staff->detailRows();
    ASSERT_EQ(readings->rowCount(), 1);
    const auto cell = [readings](const char* field) { return readings->index(0, readings->columnOf(QString::fromLatin1(field))); };
    EXPECT_EQ(readings->data(cell("ChkResult")).toString(), QStringLiteral("NG"));
    EXPECT_FALSE(readings->flags(cell("XmaxVal")) & Qt::ItemIsEditable);
    EXPECT_TRUE(readings->setData(cell("X2"), 10.2, Qt::EditRole));
    EXPECT_EQ(readings->data(cell("ChkResult")).toString(), QStringLiteral("OK"));
    EXPECT_NEAR(readings->data(cell("XmaxVal"), Qt::EditRole).toDouble(), 10.2, 1e-9);
    EXPECT_NEAR(readings->data(cell("Xavg"), Qt::EditRole).toDouble(), 10.15, 1e-9);
    EXPECT_FALSE(readings->setData(cell("X9"), 10.0, Qt::EditRole));
    EXPECT_TRUE(op.lastText().endsWith(dm->GetMsg(QStringLiteral("frmQTECHCTRL"), QStringLiteral("MSG07")))) << op.lastText().toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT chkNum FROM WipLineTechChkValues WHERE id = 71")).toInt(), 2);
    // A sample still being typed is written before a button acts.
    QApplication::setActiveWindow(staff.get());
    ui::GridView* grid = staff->detailGrid();
    grid->setFocus();
    grid->setCurrentSourceRow(0);
    grid->edit(grid->model()->index(grid->viewRow(0), readings->columnOf(QStringLiteral("X1"))));
    auto* typing = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(typing, nullptr);
    typing->setText(QStringLiteral("10.3"));
    QTest::mouseClick(staff->btnRefresh, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT X1 FROM WipLineTechChkValues WHERE id = 71")).toDouble(), 10.3);
    op.answerConfirm(true);
    EXPECT_TRUE(staff->btnReworkAllClick());
    EXPECT_EQ(staff->rowCount(), 0);
    EXPECT_EQ(reportColumn("ReclaimNum").toDouble(), 10);

    // Without the edit right the decisions are off.
    dm->GlobalParams().SetCanEdit(false);
    auto manager = std::make_unique<test::OpenedForm<TfrmQTECHCTRL_A>>(*dm);
    EXPECT_FALSE(manager->btnScrapAll->isEnabled());
    EXPECT_TRUE(manager->grid()->isReadOnly());
    EXPECT_TRUE(manager->detailGrid()->isReadOnly());
}

TEST_F(InspectionForms, NanAndInfinityTypedAsReadingsOrIntoTheDesksCellsAreRefusedAndNothingIsStored)
{
    if (IsSkipped())
        return;
    const char* const notFinite[] = {"nan", "inf", "-inf", "1e999"};
    // The inspector's input while readings are collected.
    auto inspection = std::make_unique<test::OpenedForm<Tfrm_TECHFNSHCK>>(*dm);
    inspection->show();
    inspection->btnFindClick();
    ASSERT_TRUE(inspection->btnStartClick()) << op.lastText().toStdString();
    for (const char* typed : notFinite) {
        inspection->edtValue->setText(QString::fromLatin1(typed));
        inspection->valueEntered(inspection->edtValue);
        EXPECT_EQ(op.lastText(), ReadingCollector::NotNumberText()) << typed;
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT chkNum FROM WipLineTechChkValues WHERE OPOR_Detail_ID = 31")).toInt(), 0);
    inspection.reset();

    // The desk's cells: a quantity of the report and samples of its readings; the grid's
    // number cells refuse them as no number before the desk is asked.
    c().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y', Pass_RESULT = 'UNPASS' WHERE id = 31"));
    c().exec(QStringLiteral("DELETE FROM WipLineTechChkValues"));
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, askChkNum, chkNum, X1, X2, XmaxVal, "
                            "XminVal, Xsum) VALUES (71, 31, 601, 3, 2, 10.1, 10.7, 10.7, 10.1, 20.8)"));
    auto staff = std::make_unique<test::OpenedForm<TfrmQTECHCTRL>>(*dm);
    staff->show();
    ASSERT_EQ(staff->rowCount(), 1);
    ui::ListRowsModel* rows = staff->listRows();
    ui::ListRowsModel* readings = staff->detailRows();
    ASSERT_EQ(readings->rowCount(), 1);
    const auto sample = [this] {
        db::Query q = c().query(QStringLiteral("SELECT chkNum, X2, X3, XmaxVal, XminVal, Xsum FROM WipLineTechChkValues WHERE id = 71"));
        QStringList parts;
        if (q.next())
            for (int i = 0; i < 6; ++i)
                parts << q.value(i).toString();
        return parts.join(QLatin1Char('/'));
    };
    const QString before = sample();
    const QString notANumber = dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG07"));
    ASSERT_FALSE(notANumber.isEmpty());
    for (const char* typed : notFinite) {
        const QString text = QString::fromLatin1(typed);
        EXPECT_FALSE(rows->setData(rows->index(0, rows->columnOf(QStringLiteral("QtyChkErr"))), text, Qt::EditRole)) << typed;
        EXPECT_TRUE(op.lastText().endsWith(notANumber)) << op.lastText().toStdString();
        for (const char* field : {"X2", "X3"}) {
            EXPECT_FALSE(readings->setData(readings->index(0, readings->columnOf(QString::fromLatin1(field))), text, Qt::EditRole))
                << typed << " in " << field;
            EXPECT_TRUE(op.lastText().endsWith(notANumber)) << op.lastText().toStdString();
        }
    }
    EXPECT_EQ(reportColumn("QtyChkErr").toDouble(), 0);
    EXPECT_EQ(sample(), before);
}

} // namespace
