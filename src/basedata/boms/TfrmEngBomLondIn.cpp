/*
 * Runs the dialog that imports engineering BOMs from a workbook. BitBtn1Click checks the last row
 * and asks for the file, then ImportRows prepares a plan from the sheet and hands it to the long
 * run. The run's job writes to the database from that plan, and its completion callback sets made_
 * and resultPath_ and saves the marked copy. Both fields are reset at the start of each import, so
 * they describe the latest one only.
 */
#include "basedata/boms/TfrmEngBomLondIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "basedata/boms/TEngBomLoadIn.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/LongRun.h"
#include <QCloseEvent>
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace tarn::basedata {

namespace {

const char* const Instructions =
    "EXCEL的第一行为标题栏，从第2行开始导入，每个产品占一段连续的行，段与段之间空一行（A、C、F列都为空）。\n"
    "A列：父项物料编码（或规格型号），如与前项相同，可为空；每段的第一行为产品。\n"
    "B列：父项物料名称（不导入）。\n"
    "C列：子项物料编码（或规格型号），只导入工艺的行可为空。\n"
    "D列：子项物料名称（不导入）。\n"
    "E列：子项数量，小于1或不是数值时按1。\n"
    "F列：父项的工序（工艺编码或工艺名称），可为空。\n"
    "G列：工艺名称（F列找不到时按名称查找）。\n"
    "H列：工序准备时间（分钟），负数或不是数值时按30分钟。\n"
    "I列：加工标准时间，单位见上面的选择（分或秒）。\n"
    "J、K、L列：导入时写入检查结果及“已导入”。";

} // namespace

TfrmEngBomLondIn::TfrmEngBomLondIn(TdmUpdata& dm, QWidget* parent) : TfdForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmEngBomLondIn"));
    setWindowTitle(QStringLiteral("frmEngBomLondIn"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("EXCEL最后行号："), this));
    edtNum = new QLineEdit(QStringLiteral("0"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    top->addWidget(edtNum);
    top->addWidget(new QLabel(QStringLiteral("加工标准时间单位："), this));
    rbnMinite = new QRadioButton(QStringLiteral("分"), this);
    rbnMinite->setObjectName(QStringLiteral("rbnMinite"));
    rbnMinite->setChecked(true);
    rbnSecond = new QRadioButton(QStringLiteral("秒"), this);
    rbnSecond->setObjectName(QStringLiteral("rbnSecond"));
    top->addWidget(rbnMinite);
    top->addWidget(rbnSecond);
    top->addStretch(1);
    outer->addLayout(top);

    auto* group = new QGroupBox(QStringLiteral("EXCEL表的格式："), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* text = new QVBoxLayout(group);
    RichEdit1 = new QTextEdit(group);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setPlainText(QString::fromUtf8(Instructions));
    text->addWidget(RichEdit1);
    outer->addWidget(group, 1);

    // ImportButtonRow sets BitBtn1 and BitBtn2, which are null until then, so it has to come
    // before the connects and before the list of controls given to NewImportRun.
    outer->addLayout(ImportButtonRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmEngBomLondIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmEngBomLondIn::BitBtn2Click);
    run_ = NewImportRun(this, dm, {edtNum, rbnMinite, rbnSecond, BitBtn1, BitBtn2});
    Rescale();
}

TfrmEngBomLondIn::~TfrmEngBomLondIn() = default;

void TfrmEngBomLondIn::BitBtn1Click()
{
    bool isNumber = false;
    const int lastRow = edtNum->text().trimmed().toInt(&isNumber);
    // Row 1 holds the titles, so the first row that can be imported is 2. The initial "0" is
    // refused as well, which makes the operator enter a row.
    if (!isNumber || lastRow < 2) {
        dm_.ShowMsg(QString::fromLatin1(TEngBomLoadIn::Section), QStringLiteral("MSG01"));
        return;
    }
    QString path;
    const sheet::Sheet first = AskImportSheet(dm_, windowTitle(), &path);
    if (!first.isValid())
        return;
    ImportRows(first, lastRow, path);
}

// A true result means that the run was started, not that it has finished: Made() and ResultPath()
// get their values in the completion callback.
bool TfrmEngBomLondIn::ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath)
{
    resultPath_.clear();
    made_ = -1;
    TEngBomLoadIn import(dm_);
    // The time unit is read here, once, and goes into the plan; the job itself does not look at
    // the radio buttons.
    std::optional<TEngBomImportPlan> prepared = import.Prepare(sheet, lastRow, rbnMinite->isChecked());
    if (!prepared)
        return false;
    // The job holds a share of the plan, so the plan outlives this call. It is const because the
    // job only reads it, and the job uses the connection of its own context instead of dm_.
    auto plan = std::make_shared<const TEngBomImportPlan>(std::move(*prepared));
    return run_->start<TEngBomImportResult>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return TEngBomLoadIn::Run(ctx.conn(), *plan, &ctx); },
        [this, sheet, sourcePath](TEngBomImportResult& result) {
            // made_ keeps the -1 set above unless the run was carried out, so a refused import
            // cannot be taken for one that made no nodes.
            if (result.refused)
                dm_.ShowMsg(QString::fromLatin1(TEngBomLoadIn::Section), QStringLiteral("MSG02"));
            else
                made_ = result.made;
            // The marks of a refused check pass show the operator which rows to mend.
            if (!sourcePath.isEmpty() && !result.written.empty())
                resultPath_ = SaveAndOpenImportResult(dm_, sheet, result.written, sourcePath);
        });
}

void TfrmEngBomLondIn::closeEvent(QCloseEvent* event)
{
    // When KeptOpenWhileRunning returns true the close has been dealt with there, and the base
    // class must not see the event.
    if (!KeptOpenWhileRunning(*run_, event))
        TfdForm::closeEvent(event);
}

void TfrmEngBomLondIn::BitBtn2Click()
{
    // close() passes through closeEvent, so this button meets the same check for a running import
    // as the close box does.
    close();
}

} // namespace tarn::basedata
