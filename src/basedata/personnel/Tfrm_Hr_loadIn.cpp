/*
 * Takes a last row number and a workbook sheet, has THrLoadIn check and plan the rows, and hands
 * the finished plan to the dialog's long run for writing. Reading, validation and planning are
 * done before the run starts, so a refusal there ends the import with nothing written. The result
 * travels back through a shared outcome that the success handler fills and the handler of the
 * run's finish reads. The employee form lends its data module and rights, has its own unsaved work
 * saved first and is read again after a successful write.
 */
#include "basedata/personnel/Tfrm_Hr_loadIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "basedata/personnel/THrLoadIn.h"
#include "basedata/personnel/TfrmHRPSNINF.h"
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
#include <QPushButton>

namespace tarn::basedata {

Tfrm_Hr_loadIn::Tfrm_Hr_loadIn(TfrmHRPSNINF& form, QWidget* parent) : TfdForm(parent), form_(form)
{
    setObjectName(QStringLiteral("frm_Hr_loadIn"));
    setWindowTitle(QStringLiteral("人员信息导入"));
    auto* outer = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("EXCEL最后的行号："), this));
    edtNum = new QLineEdit(QStringLiteral("10"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    last->addWidget(edtNum);
    last->addStretch(1);
    outer->addLayout(last);

    GroupBox1 = new QGroupBox(QStringLiteral("EXCEL表的格式："), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setToolTip(QStringLiteral("EXCEL的第一行为标题栏,不导入"));
    auto* columns = new QVBoxLayout(GroupBox1);
    for (const char* text : {"A列，为工号，不能为空白及重复", "B列，为员工姓名，不能空", "C列，存放性别(1:男, 0:女)",
                             "D列，存放籍贯", "E列，存放身份证号", "F列，存放毕业学校", "G列，存放毕业科系或专业",
                             "H列，存放办公电话"}) {
        auto* box = new QCheckBox(QString::fromUtf8(text), GroupBox1);
        box->setChecked(true);
        box->setEnabled(false);
        columns->addWidget(box);
    }
    outer->addWidget(GroupBox1);

    outer->addLayout(ImportButtonRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Hr_loadIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_Hr_loadIn::BitBtn2Click);
    run_ = NewImportRun(this, form.Dm(), {edtNum, BitBtn1, BitBtn2});
    Rescale();
}

void Tfrm_Hr_loadIn::closeEvent(QCloseEvent* event)
{
    if (!KeptOpenWhileRunning(*run_, event))
        TfdForm::closeEvent(event);
}

Tfrm_Hr_loadIn::~Tfrm_Hr_loadIn() = default;

void Tfrm_Hr_loadIn::BitBtn1Click()
{
    TdmUpdata& dm = form_.Dm();
    bool isNumber = false;
    // Blanks around the number are accepted, so " 25 " gives 25, while an empty field or "12.5"
    // fails the conversion and is refused.
    const int lastRow = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm.ShowMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG03"));
        return;
    }
    const sheet::Sheet first = AskImportSheet(dm, windowTitle());
    if (!first.isValid())
        return;
    ImportRows(first, lastRow);
}

void Tfrm_Hr_loadIn::BitBtn2Click()
{
    close();
}

bool Tfrm_Hr_loadIn::ImportRows(const sheet::Sheet& sheet, int lastRow)
{
    TdmUpdata& dm = form_.Dm();
    // Set before the first check, so that a refusal, a cancel or a failure leaves -1 and not the
    // count of an earlier import.
    imported_ = -1;
    if (!form_.Data().CanEdit() && !form_.Data().CanAdd()) {
        dm.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return false;
    }
    // What the employee form holds unsaved goes first: the list is read again at the end.
    if (form_.Data().HasChanges() && !form_.btnSaveClick())
        return false;
    const std::vector<THrImportRow> rows = THrLoadIn::ReadRows(sheet, lastRow);
    // Shared because the handler of the run's finish calls Report on it after this function has
    // returned.
    auto loader = std::make_shared<THrLoadIn>(dm);
    // Stays empty when Validate or Plan throws; the error has then been shown and the import ends
    // below.
    std::optional<THrImportPlan> prepared;
    try {
        if (!loader->Validate(rows))
            return false;
        prepared = loader->Plan(rows);
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    if (!prepared)
        return false;
    auto plan = std::make_shared<const THrImportPlan>(std::move(*prepared));
    // A cancel or failure wrote nothing: the list stands as it was. The message, if any, comes
    // when the run has ended, its transaction long closed.
    auto outcome = std::make_shared<std::optional<THrImportResult>>();
    // The work takes its connection from the run's context and its data from the shared plan, and
    // touches no widget. The second function receives the result and is the one place where
    // outcome is filled.
    const bool started = run_->start<THrImportResult>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return THrLoadIn::Write(ctx.conn(), *plan, &ctx); },
        [this, outcome](THrImportResult& result) {
            *outcome = result;
            form_.btnCancelClick(); // the list read again, with the employees written
        });
    // Connected for a run that has started, and for one signal: each import adds its own handler,
    // and one left over would report its old outcome again after the next run.
    if (started)
        connect(
            run_, &ui::LongRun::finished, this,
            [this, loader, outcome] {
                // An empty outcome means that no result arrived. The count is taken over when
                // Report agrees too; otherwise imported_ keeps its -1.
                if (*outcome && loader->Report(**outcome))
                    imported_ = (*outcome)->added;
            },
            Qt::SingleShotConnection);
    return started;
}

} // namespace tarn::basedata
