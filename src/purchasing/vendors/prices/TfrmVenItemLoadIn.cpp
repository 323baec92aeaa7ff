/*
 * Imports one vendor's price rows from a workbook and lists what became of each. A click checks
 * the last row, asks for the sheet and passes it to ImportRows, which has VenItemImport prepare a
 * plan and then starts the long run that writes it. When the run ends, Show fills the result list
 * and the counts. The run is kept in run_, and closing the dialog is held back while it works.
 */
#include "purchasing/vendors/prices/TfrmVenItemLoadIn.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/LongRun.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

namespace tarn::purchasing {

TfrmVenItemLoadIn::TfrmVenItemLoadIn(TdmUpdata& dm, int vendorId, QWidget* parent)
    : TfdForm(parent), dm_(dm), vendorId_(vendorId)
{
    setObjectName(QStringLiteral("frmVenItemLoadIn"));
    setWindowTitle(QStringLiteral("导入供应商物料"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("EXCEL各列：A 物料编码，B 名称，C 规格，D 供应商物料编码，E 批量，F 单价"), this));
    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel(QStringLiteral("导入从EXCEL第 2 行开始，至第："), this));
    // The proposed 3 is also the smallest last row that BitBtn1Click accepts.
    edtNum = new QLineEdit(QStringLiteral("3"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    edtNum->setMaximumWidth(80);
    rows->addWidget(edtNum);
    rows->addWidget(new QLabel(QStringLiteral("行截止"), this));
    rows->addStretch(1);
    outer->addLayout(rows);
    auto* group = new QGroupBox(QStringLiteral("F列单价"), this);
    auto* radios = new QHBoxLayout(group);
    rbtnNoTax = new QRadioButton(QStringLiteral("单价不含税"), group);
    rbtnNoTax->setObjectName(QStringLiteral("rbtnNoTax"));
    // The two buttons share the group box as parent and so exclude each other; ImportRows needs to
    // read rbtnTax alone.
    rbtnNoTax->setChecked(true);
    rbtnTax = new QRadioButton(QStringLiteral("单价含税"), group);
    rbtnTax->setObjectName(QStringLiteral("rbtnTax"));
    radios->addWidget(rbtnNoTax);
    radios->addWidget(rbtnTax);
    radios->addStretch(1);
    outer->addWidget(group);

    result_ = new QStandardItemModel(0, 3, this);
    result_->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("物料编码"), QStringLiteral("结果")});
    gridResult = new QTableView(this);
    gridResult->setObjectName(QStringLiteral("gridResult"));
    gridResult->setModel(result_);
    gridResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResult->horizontalHeader()->setStretchLastSection(true);
    gridResult->verticalHeader()->hide();
    outer->addWidget(gridResult, 1);
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    outer->addWidget(lblResult);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("导入数据"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btnOut = new QPushButton(QStringLiteral("输出"), this);
    btnOut->setObjectName(QStringLiteral("btnOut"));
    // There is nothing to export until Show has listed at least one row.
    btnOut->setEnabled(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnOut);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmVenItemLoadIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmVenItemLoadIn::BitBtn2Click);
    connect(btnOut, &QPushButton::clicked, this, &TfrmVenItemLoadIn::btnOutClick);
    // The run is given the inputs and buttons of the dialog, so it has to be created after them.
    run_ = basedata::NewImportRun(this, dm, {edtNum, group, BitBtn1, BitBtn2, btnOut});
    resize(560, 420);
    Rescale();
}

TfrmVenItemLoadIn::~TfrmVenItemLoadIn() = default;

// While the run works, KeptOpenWhileRunning deals with the event and the base class does not see
// it.
void TfrmVenItemLoadIn::closeEvent(QCloseEvent* event)
{
    if (!basedata::KeptOpenWhileRunning(*run_, event))
        TfdForm::closeEvent(event);
}

void TfrmVenItemLoadIn::BitBtn1Click()
{
    // The last row is checked before the workbook is asked for.
    bool isNumber = false;
    // " 12 " gives 12, while an empty text or "12a" leaves isNumber false and ends with the
    // message.
    const int last = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm_.ShowMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG03"));
        return;
    }
    if (last < 3) {
        dm_.Op().showMessage(QStringLiteral("导入的行数不正确，不能导入！"), TdmUpdata::ProgramTitle());
        return;
    }
    // Without a valid sheet the click ends here, and the results of an earlier import stay listed.
    if (const sheet::Sheet first = basedata::AskImportSheet(dm_, windowTitle()); first.isValid())
        ImportRows(first);
}

void TfrmVenItemLoadIn::BitBtn2Click()
{
    close();
}

void TfrmVenItemLoadIn::btnOutClick()
{
    dm_.Shell().ShowExportDialog(*result_, windowTitle());
}

bool TfrmVenItemLoadIn::ImportRows(const sheet::Sheet& sheet)
{
    // -1 means that no import has finished. It stays so when the preparation is refused or the
    // write fails, and Show replaces it with the count, which may be 0.
    imported_ = -1;
    VenItemImport import(dm_);
    std::optional<VenItemImport::Plan> prepared = import.Prepare(sheet, vendorId_, edtNum->text(), rbtnTax->isChecked());
    if (!prepared) {
        dm_.Op().showMessage(import.Error(), TdmUpdata::ProgramTitle());
        return false;
    }
    // The job needs the plan after this method has returned, so the lambda shares its ownership.
    // It is const because the write only reads it.
    auto plan = std::make_shared<const VenItemImport::Plan>(std::move(*prepared));
    // The write captures the plan and not the dialog, and works on the connection of the run
    // instead of one from dm_. The widgets are touched in the second function, which receives the
    // result.
    return run_->start<VenItemImport::Result>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return VenItemImport::Write(ctx.conn(), *plan, &ctx); },
        [this](VenItemImport::Result& result) { Show(result); });
}

void TfrmVenItemLoadIn::Show(const VenItemImport::Result& result)
{
    // The old lines go first, so a failed import does not stand beside the rows of an earlier one.
    result_->removeRows(0, result_->rowCount());
    if (!result.error.isEmpty()) {
        dm_.Op().showError(result.error, TdmUpdata::ProgramTitle());
        return;
    }
    imported_ = result.imported;
    const QString section = QString::fromLatin1(VenItemImport::Section);
    const QString done = dm_.GetMsg(section, QStringLiteral("MSG05"));
    const QString skipped = dm_.GetMsg(section, QStringLiteral("MSG06"));
    for (const VenItemImport::Line& line : result.lines) {
        auto* row = new QStandardItem(QString::number(line.sheetRow));
        // This replaces the text from the constructor with an int, so the cell holds a number: 9
        // compares lower than 10, which it would not as text.
        row->setData(line.sheetRow, Qt::DisplayRole);
        result_->appendRow({row, new QStandardItem(line.itemCode),
                            new QStandardItem(line.imported ? done : skipped + QStringLiteral("：") + line.reason)});
    }
    // The result holds imported and skipped rows together: with 10 lines and 7 imported, 3 were
    // skipped.
    const int skippedRows = int(result.lines.size()) - result.imported;
    lblResult->setText(dm_.GetMsg(section, QStringLiteral("MSG04")).arg(result.imported).arg(skippedRows));
    btnOut->setEnabled(result_->rowCount() > 0);
}

} // namespace tarn::purchasing
