/*
 * Builds the import dialog for two kinds of Excel data, one per tab: vendors or customers, and
 * processes. An import button checks the typed number, asks for the sheet and passes both to
 * ImportCustomerVendor or ImportTechnics. These prepare a plan from the sheet and the checkboxes,
 * then hand it to run_, whose work function writes it on the connection of the run's context. The
 * result comes back through a callback, and Report shows what went wrong. Both imports share run_,
 * which closeEvent also consults.
 */
#include "basedata/routings/TfrmCostom_Vendor_LoadIn.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "basedata/routings/TTechnicsData.h"
#include "platform/os/Operator.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace tarn::basedata {

namespace {

// A fixed box is ticked and disabled: the operator sees the column but cannot leave it out. Its
// state is not read later, so the callers drop the returned pointer.
QCheckBox* Box(QWidget* parent, QLayout* layout, const char* name, const char* text, bool fixed)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(fixed);
    box->setEnabled(!fixed);
    layout->addWidget(box);
    return box;
}

} // namespace

TfrmCostom_Vendor_LoadIn::TfrmCostom_Vendor_LoadIn(TdmUpdata& dm, TTechnicsData* technics, QWidget* parent)
    : TfdForm(parent), dm_(dm), technics_(technics)
{
    setObjectName(QStringLiteral("frmCostom_Vendor_LoadIn"));
    setWindowTitle(QStringLiteral("资料导入"));
    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);

    // Makes one close button for each page. Both carry the object name BitBtn2, so a lookup by
    // name has to start from the page to tell them apart.
    const auto closeButton = [this](QWidget* page) {
        auto* button = new QPushButton(QStringLiteral("关闭"), page);
        button->setObjectName(QStringLiteral("BitBtn2"));
        connect(button, &QPushButton::clicked, this, &TfrmCostom_Vendor_LoadIn::BitBtn2Click);
        return button;
    };

    tabVen = new QWidget(PageControl1);
    tabVen->setObjectName(QStringLiteral("tabVen"));
    {
        auto* layout = new QVBoxLayout(tabVen);
        auto* group = new QGroupBox(QStringLiteral("导入信息"), tabVen);
        auto* boxes = new QVBoxLayout(group);
        Box(group, boxes, "ckbCode", "1.编码", true);
        Box(group, boxes, "ckbName", "2.名称", true);
        ckbSite = Box(group, boxes, "ckbSite", "3.详细地址", false);
        ckbPhone = Box(group, boxes, "ckbPhone", "4.公司电话", false);
        ckbFax = Box(group, boxes, "ckbFax", "5.传真", false);
        layout->addWidget(group);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("记录数量："), tabVen));
        edtNum = new QLineEdit(QStringLiteral("10"), tabVen);
        edtNum->setObjectName(QStringLiteral("edtNum"));
        line->addWidget(edtNum);
        line->addStretch(1);
        BitBtn1 = new QPushButton(QStringLiteral("导入数据"), tabVen);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        connect(BitBtn1, &QPushButton::clicked, this, &TfrmCostom_Vendor_LoadIn::BitBtn1Click);
        line->addWidget(BitBtn1);
        line->addWidget(closeButton(tabVen));
        layout->addLayout(line);
    }
    PageControl1->addTab(tabVen, QStringLiteral("供应商及客户资料导入"));

    tabTech = new QWidget(PageControl1);
    tabTech->setObjectName(QStringLiteral("tabTech"));
    {
        auto* layout = new QVBoxLayout(tabTech);
        auto* group = new QGroupBox(QStringLiteral("导入EXCEL各列内容"), tabTech);
        auto* boxes = new QVBoxLayout(group);
        Box(group, boxes, "chkCode", "1.编码", true);
        Box(group, boxes, "chkName", "2.名称", true);
        chkPrap = Box(group, boxes, "chkPrap", "3.工序准备时间（分钟，缺省30分）", false);
        auto* timeLine = new QHBoxLayout;
        // Made here rather than through Box because it shares its line with the two unit buttons.
        chkTime = new QCheckBox(QStringLiteral("4.参考加工时间"), group);
        chkTime->setObjectName(QStringLiteral("chkTime"));
        timeLine->addWidget(chkTime);
        // Both radio buttons have the group as parent, so Qt keeps them exclusive; seconds is the
        // preset.
        rbtnSecond = new QRadioButton(QStringLiteral("秒"), group);
        rbtnSecond->setObjectName(QStringLiteral("rbtnSecond"));
        rbtnSecond->setChecked(true);
        rbtnMinite = new QRadioButton(QStringLiteral("分钟"), group);
        rbtnMinite->setObjectName(QStringLiteral("rbtnMinite"));
        timeLine->addWidget(rbtnSecond);
        timeLine->addWidget(rbtnMinite);
        timeLine->addStretch(1);
        boxes->addLayout(timeLine);
        chkTechManPrice = Box(group, boxes, "chkTechManPrice", "5.人工成本", false);
        chkTechMKPrice = Box(group, boxes, "chkTechMKPrice", "6.其他成本", false);
        chkTechSoPrice = Box(group, boxes, "chkTechSoPrice", "7.销售报价参考成本", false);
        layout->addWidget(group);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("导入从第2行开始，结束行为："), tabTech));
        // The preset 0 is below the smallest accepted end row, 2, so BitBtn3Click refuses until
        // the operator enters a row.
        edtNum_tech = new QLineEdit(QStringLiteral("0"), tabTech);
        edtNum_tech->setObjectName(QStringLiteral("edtNum_tech"));
        line->addWidget(edtNum_tech);
        line->addStretch(1);
        BitBtn3 = new QPushButton(QStringLiteral("导入数据"), tabTech);
        BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
        connect(BitBtn3, &QPushButton::clicked, this, &TfrmCostom_Vendor_LoadIn::BitBtn3Click);
        line->addWidget(BitBtn3);
        line->addWidget(closeButton(tabTech));
        layout->addLayout(line);
    }
    PageControl1->addTab(tabTech, QStringLiteral("工艺导入"));
    // Comes after the pages because it is given PageControl1.
    run_ = NewImportRun(this, dm, {PageControl1});
    Rescale();
}

// When the helper keeps the form open, the base handler is skipped so that it cannot handle the
// close after all. The close buttons call close() and so pass through here too.
void TfrmCostom_Vendor_LoadIn::closeEvent(QCloseEvent* event)
{
    if (!KeptOpenWhileRunning(*run_, event))
        TfdForm::closeEvent(event);
}

TfrmCostom_Vendor_LoadIn::~TfrmCostom_Vendor_LoadIn() = default;

// Kind 0 shows the partner page and kind 1 the process page. Another kind hides both tabs, though
// index 0 is still made current.
void TfrmCostom_Vendor_LoadIn::ShowImportPage(int kind)
{
    PageControl1->setTabVisible(0, kind == 0);
    PageControl1->setTabVisible(1, kind == 1);
    PageControl1->setCurrentIndex(kind == 1 ? 1 : 0);
}

void TfrmCostom_Vendor_LoadIn::BitBtn1Click()
{
    bool isNumber = false;
    // toInt fails on empty text, on decimals such as 1.5 and on numbers too large for an int;
    // these all get the message before a file is asked for.
    const int count = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm_.ShowMsg(QStringLiteral("frm_ItemNewCreate"), QStringLiteral("MSG12"));
        return;
    }
    if (const sheet::Sheet first = AskImportSheet(dm_, windowTitle()); first.isValid())
        ImportCustomerVendor(first, count);
}

void TfrmCostom_Vendor_LoadIn::BitBtn3Click()
{
    bool isNumber = false;
    const int endRow = edtNum_tech->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm_.ShowMsg(QString::fromLatin1(TCostomVendorImport::Section), QStringLiteral("MSG02"));
        return;
    }
    // Row 2 is the first row imported, as the label says: an end row of 2 covers one row, and 1
    // would cover none.
    if (endRow < 2) {
        dm_.Op().showMessage(QStringLiteral("导入行数不正确！"), TdmUpdata::ProgramTitle());
        return;
    }
    if (const sheet::Sheet first = AskImportSheet(dm_, windowTitle()); first.isValid())
        ImportTechnics(first, endRow);
}

void TfrmCostom_Vendor_LoadIn::BitBtn2Click()
{
    close();
}

// A negative result means failure and shows the error with its row. Refused entries are reported
// separately, so one call can show either message, both or neither.
void TfrmCostom_Vendor_LoadIn::Report(const TCostomVendorImport& import, int result)
{
    if (result < 0)
        dm_.Op().showError(dm_.GetMsg(QString::fromLatin1(TCostomVendorImport::Section), QStringLiteral("MSG03"))
                               + QString::number(import.ErrorRow()) + QStringLiteral("\n") + import.Error(),
                           TdmUpdata::ProgramTitle());
    if (!import.Refused().isEmpty())
        dm_.Op().showMessage(import.RefusedText(), TdmUpdata::ProgramTitle());
}

bool TfrmCostom_Vendor_LoadIn::ImportCustomerVendor(const sheet::Sheet& sheet, int count)
{
    // Stays -1 until a run delivers its result, so an import that failed or never started is not
    // taken for one that added 0.
    partnersAdded_ = -1;
    auto import = std::make_shared<TCostomVendorImport>(dm_);
    // The checkboxes are read here, before the run starts, so later clicks do not affect it. The
    // flags go in the order address, phone, fax.
    std::optional<TCostomVendorImport::PartnerPlan> prepared =
        import->PreparePartners(sheet, TargetTable, TypeID, count,
                                {ckbSite->isChecked(), ckbPhone->isChecked(), ckbFax->isChecked()});
    if (!prepared) {
        Report(*import, -1);
        return false;
    }
    // Shared ownership keeps the plan alive for the work function after this method returns; being
    // const, it cannot be changed meanwhile.
    auto plan = std::make_shared<const TCostomVendorImport::PartnerPlan>(std::move(*prepared));
    // The returned value tells only whether the run started; the count arrives later in
    // partnersAdded_. The work function captures nothing but the plan, so it touches neither the
    // form nor import, which gets the result through TakeResult afterwards.
    return run_->start<TCostomVendorImport::PartnerResult>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return TCostomVendorImport::WritePartners(ctx.conn(), *plan, &ctx); },
        [this, import](TCostomVendorImport::PartnerResult& result) {
            partnersAdded_ = import->TakeResult(result);
            Report(*import, partnersAdded_);
        });
}

bool TfrmCostom_Vendor_LoadIn::ImportTechnics(const sheet::Sheet& sheet, int endRow)
{
    technicsAdded_ = -1;
    // Without the process list there is nothing to reload after the import, so none is started.
    if (!technics_)
        return false;
    auto import = std::make_shared<TCostomVendorImport>(dm_);
    // The minutes flag follows the radio buttons whether or not the time column is ticked.
    TCostomVendorImport::TechnicsColumns columns;
    columns.prap = chkPrap->isChecked();
    columns.time = chkTime->isChecked();
    columns.manPrice = chkTechManPrice->isChecked();
    columns.makePrice = chkTechMKPrice->isChecked();
    columns.soPrice = chkTechSoPrice->isChecked();
    columns.minutes = rbtnMinite->isChecked();
    std::optional<TCostomVendorImport::TechnicsPlan> prepared = import->PrepareTechnics(sheet, endRow, columns);
    if (!prepared) {
        Report(*import, -1);
        return false;
    }
    auto plan = std::make_shared<const TCostomVendorImport::TechnicsPlan>(std::move(*prepared));
    // The outcome is shown when the run has ended, its transaction closed; a cancel or
    // failure wrote nothing.
    auto outcome = std::make_shared<std::optional<TCostomVendorImport::TechnicsResult>>();
    // Unlike in ImportCustomerVendor, the callback shows nothing: it moves the result into
    // outcome, which the finished handler shares, and reloads the list.
    const bool started = run_->start<TCostomVendorImport::TechnicsResult>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return TCostomVendorImport::WriteTechnics(ctx.conn(), *plan, &ctx); },
        [this, outcome](TCostomVendorImport::TechnicsResult& result) {
            *outcome = std::move(result);
            technics_->Reload();
        });
    // Connected only after a successful start, so a refused one leaves no handler waiting for
    // another run. run_ is used again by later imports; without the single-shot type this handler
    // would fire at their end too and report the old result once more.
    if (started)
        connect(
            run_, &ui::LongRun::finished, this,
            [this, import, outcome] {
                // Empty if the callback did not deliver a result; technicsAdded_ then keeps its
                // -1.
                if (!*outcome)
                    return;
                if ((*outcome)->blankName)
                    dm_.Op().showMessage((*outcome)->error, TdmUpdata::ProgramTitle());
                technicsAdded_ = import->TakeResult(**outcome);
                Report(*import, technicsAdded_);
            },
            Qt::SingleShotConnection);
    return started;
}

} // namespace tarn::basedata
