/*
 * Turns rows of a worksheet into equipment through a modal dialog. A click on the import button
 * checks the last row and obtains the sheet; ImportRows then reads the rows into plain structs,
 * has data_ check and plan them, and hands only the finished plan to the long run that writes. The
 * outcome comes back through a shared pointer and is taken when the run signals its end. The
 * result list is drawn from results_, which is emptied before each attempt and filled only after
 * data_ has taken the outcome.
 */
#include "basedata/equipment/TfrmEquipLoadIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tarn::basedata {

TfrmEquipLoadIn::TfrmEquipLoadIn(TDeptEquipData& data, QWidget* parent) : TfdForm(parent), data_(data)
{
    setObjectName(QStringLiteral("frmEquipLoadIn"));
    setWindowTitle(QStringLiteral("设备导入"));
    auto* outer = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("导入从EXCEL第 2 行开始，至第："), this));
    // The preset "0" fails the minimum of 3 in BitBtn1Click, so a row has to be typed before
    // anything can be imported.
    edtNum = new QLineEdit(QStringLiteral("0"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    edtNum->setToolTip(QStringLiteral("EXCEL的第一行为标题栏,不导入"));
    last->addWidget(edtNum);
    last->addWidget(new QLabel(QStringLiteral("行截止"), this));
    last->addStretch(1);
    outer->addLayout(last);

    GroupBox1 = new QGroupBox(QStringLiteral("EXCEL表的格式："), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* columns = new QVBoxLayout(GroupBox1);
    for (const char* text : {"A列为设备编码，不能为空", "B列，存放设备名称，不能可空", "C列，存放设备说明，可空",
                             "D列，存放设备供应商，可空"}) {
        auto* box = new QCheckBox(QString::fromUtf8(text), GroupBox1);
        box->setChecked(true);
        // Ticked and disabled, the boxes only describe the layout; ReadRows takes columns 0 to 3
        // whatever they show.
        box->setEnabled(false);
        columns->addWidget(box);
    }
    outer->addWidget(GroupBox1);
    lstResult = new QListWidget(this);
    lstResult->setObjectName(QStringLiteral("lstResult"));
    outer->addWidget(lstResult, 1);

    outer->addLayout(ImportButtonRow(this, BitBtn1, BitBtn2));
    BitBtn2->setText(QStringLiteral("关闭"));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEquipLoadIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmEquipLoadIn::BitBtn2Click);
    // edtNum and both buttons must exist by now, the buttons being filled in by ImportButtonRow
    // above.
    run_ = NewImportRun(this, data.Dm(), {edtNum, BitBtn1, BitBtn2});
    resize(420, 360);
    Rescale();
}

void TfrmEquipLoadIn::closeEvent(QCloseEvent* event)
{
    if (!KeptOpenWhileRunning(*run_, event))
        TfdForm::closeEvent(event);
}

TfrmEquipLoadIn::~TfrmEquipLoadIn() = default;

std::vector<TEquipImportRow> TfrmEquipLoadIn::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    std::vector<TEquipImportRow> rows;
    // r counts as Excel does, while sheet.text counts from 0: lastRow 4 gives rows 2, 3 and 4,
    // read at indexes 1, 2 and 3. Blank rows are kept too, so CheckImport sees them with their row
    // numbers.
    for (int r = 2; r <= lastRow; ++r)
        rows.push_back({r, sheet.text(r - 1, 0).trimmed(), sheet.text(r - 1, 1).trimmed(), sheet.text(r - 1, 2).trimmed(),
                        sheet.text(r - 1, 3).trimmed()});
    return rows;
}

void TfrmEquipLoadIn::BitBtn1Click()
{
    TdmUpdata& dm = data_.Dm();
    bool isNumber = false;
    const int lastRow = edtNum->text().trimmed().toInt(&isNumber);
    // Tested before the range, because a failed toInt returns 0 and text such as "12a" would
    // otherwise get the message about the row count.
    if (!isNumber) {
        dm.ShowMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG03"));
        return;
    }
    if (lastRow < 3) {
        dm.Op().showMessage(QStringLiteral("导入的行数不正确，不能导入！"), TdmUpdata::ProgramTitle());
        return;
    }
    const sheet::Sheet first = AskImportSheet(dm, windowTitle());
    if (!first.isValid())
        return;
    ImportRows(first, lastRow);
}

void TfrmEquipLoadIn::BitBtn2Click()
{
    close();
}

bool TfrmEquipLoadIn::ImportRows(const sheet::Sheet& sheet, int lastRow)
{
    // Emptied and shown at once, so a refused import does not leave the previous one's results on
    // display.
    results_.clear();
    ShowResults();
    const std::vector<TEquipImportRow> rows = ReadRows(sheet, lastRow);
    // Stays empty both when CheckImport refuses and when a DbError is caught, so one test below
    // covers both.
    std::optional<TEquipImportPlan> prepared;
    try {
        if (data_.CheckImport(rows))
            prepared = data_.PlanImport(rows);
    } catch (const db::DbError& e) {
        data_.Dm().Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    if (!prepared)
        return false;
    auto plan = std::make_shared<const TEquipImportPlan>(std::move(*prepared));
    // The outcome is taken (the list read again) when the run has ended, its transaction
    // closed; a cancel or failure wrote nothing.
    auto outcome = std::make_shared<std::optional<TEquipImportOutcome>>();
    // The work captures the plan alone and uses the run's own connection, touching neither the
    // dialog nor data_.
    const bool started = run_->start<TEquipImportOutcome>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return TDeptEquipData::WriteImport(ctx.conn(), *plan, &ctx); },
        [outcome](TEquipImportOutcome& result) { *outcome = std::move(result); });
    // Connected for one signal only; otherwise a second import would also run the slot of the
    // first, with its old outcome.
    if (started)
        connect(
            run_, &ui::LongRun::finished, this,
            [this, outcome] {
                if (*outcome && data_.TakeImport(**outcome))
                    results_ = (*outcome)->results;
                ShowResults();
            },
            Qt::SingleShotConnection);
    return started;
}

void TfrmEquipLoadIn::ShowResults()
{
    lstResult->clear();
    for (const TEquipImportResult& r : results_) {
        const char* what = r.kind == TEquipImportResult::Imported ? "已导入"
                           : r.kind == TEquipImportResult::Exists ? "已存在，未导入"
                                                                  : "编码重复，未导入";
        // The code and the text go in with one arg call, so a code that itself contains "%3" is
        // not expanded.
        lstResult->addItem(QStringLiteral("第%1行 %2：%3").arg(r.sheetRow).arg(r.code, QString::fromUtf8(what)));
    }
}

} // namespace tarn::basedata
