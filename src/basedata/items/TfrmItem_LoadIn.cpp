/*
 * Builds the import dialog and takes one import from the button to its result. BitBtn1Click checks
 * the row number and gets the sheet. ImportRows then turns sheet, type and unit into a plan before
 * any work is handed over, and the long run writes that plan on the connection its context
 * supplies. made_ and resultPath_ are reset when ImportRows starts and filled by the completion
 * callback. Both closeEvent and the destructor end in FormClose, which acts once.
 */
#include "basedata/items/TfrmItem_LoadIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "basedata/items/TItemLoadIn.h"
#include "basedata/items/TItemMasterData.h"
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::basedata {

TfrmItem_LoadIn::TfrmItem_LoadIn(TdmUpdata& dm, Tfrm_ItemNewCreate& master, QWidget* parent)
    : TfdForm(parent), dm_(dm), master_(master)
{
    setObjectName(QStringLiteral("frmItem_LoadIn"));
    setWindowTitle(QStringLiteral("frmItem_LoadIn"));
    auto* outer = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("导入从EXCEL第 2 行开始，至第："), this));
    edtNum = new QLineEdit(QStringLiteral("0"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    last->addWidget(edtNum);
    last->addWidget(new QLabel(QStringLiteral("行截止"), this));
    last->addStretch(1);
    outer->addLayout(last);

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("物料类别："), this));
    cbxItemType = new QComboBox(this);
    cbxItemType->setObjectName(QStringLiteral("cbxItemType"));
    cbxItemType->addItems({QStringLiteral("PO"), QStringLiteral("WIP"), QStringLiteral("SC")});
    cbxItemType->setCurrentText(QStringLiteral("WIP"));
    choices->addWidget(cbxItemType);
    choices->addWidget(new QLabel(QStringLiteral("计量单位："), this));
    cbbUnit = new QComboBox(this);
    cbbUnit->setObjectName(QStringLiteral("cbbUnit"));
    cbbUnit->addItems({QStringLiteral("PCS"), QStringLiteral("KG")});
    choices->addWidget(cbbUnit);
    choices->addStretch(1);
    outer->addLayout(choices);

    GroupBox1 = new QGroupBox(QStringLiteral("EXCEL表的格式："), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setToolTip(QStringLiteral("EXCEL的第一行为标题栏,不导入"));
    auto* columns = new QVBoxLayout(GroupBox1);
    int n = 0;
    for (const char* text : {"A列为物料编码，如为空，则生成编码", "B列，存放物料名称", "C列，存放规格型号", "D列，存放图号/配方号",
                             "E列，存放物料描述信息", "F列，存放物料类别", "G列，设置是否可销售(Y/N)"}) {
        auto* box = new QCheckBox(QString::fromUtf8(text), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(++n));
        box->setChecked(true);
        columns->addWidget(box);
        // Only the third and fourth boxes are kept in members, because FormCreate may have to lock
        // them.
        if (n == 3)
            CheckBox3 = box;
        if (n == 4)
            CheckBox4 = box;
    }
    outer->addWidget(GroupBox1);

    // ImportButtonRow sets BitBtn1 and BitBtn2, so the connects and the run, whose list copies the
    // pointers, must come after it.
    outer->addLayout(ImportButtonRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmItem_LoadIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmItem_LoadIn::BitBtn2Click);
    run_ = NewImportRun(this, dm, {edtNum, cbxItemType, cbbUnit, GroupBox1, BitBtn1, BitBtn2});
    FormCreate();
    Rescale();
}

TfrmItem_LoadIn::~TfrmItem_LoadIn()
{
    // Covers a dialog deleted without a close event. It uses master_, so the item master must
    // outlive this dialog.
    FormClose();
}

void TfrmItem_LoadIn::FormCreate()
{
    // Items identified by their model text: the C and D columns are part of every row.
    if (dm_.GlobalParams().GetSys103035())
        for (QCheckBox* box : {CheckBox3, CheckBox4}) {
            box->setChecked(true);
            box->setEnabled(false);
        }
}

void TfrmItem_LoadIn::BitBtn1Click()
{
    TdmUpdata& dm = dm_;
    bool isNumber = false;
    // Blank text, "12a" and "2.5" all fail here, while " 15 " gives 15. The initial "0" is a
    // number and is stopped by the next check.
    const int lastRow = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm.ShowMsg(QString::fromLatin1(TItemLoadIn::Section), QStringLiteral("MSG03"));
        return;
    }
    // Row 1 holds the titles, so 2 is the smallest useful value and imports a single row.
    if (lastRow < 2) {
        dm.Op().showMessage(QStringLiteral("导入的行数不正确，不能导入！"), TdmUpdata::ProgramTitle());
        return;
    }
    QString path;
    const sheet::Sheet first = AskImportSheet(dm, windowTitle(), &path);
    if (!first.isValid())
        return;
    ImportRows(first, lastRow, path);
}

bool TfrmItem_LoadIn::ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath)
{
    // Reset before Prepare can refuse, so a refused import does not show the figures of the one
    // before.
    resultPath_.clear();
    made_ = -1;
    TItemLoadIn import(dm_, master_.Data());
    std::optional<TItemImportPlan> prepared = import.Prepare(sheet, lastRow, cbxItemType->currentText(), cbbUnit->currentText());
    if (!prepared)
        return false;
    // The plan is shared and const: the worker's closure keeps it alive after this method returns,
    // and copying the closure does not copy the rows.
    auto plan = std::make_shared<const TItemImportPlan>(std::move(*prepared));
    // A true result does not mean that rows were written; made_ stays -1 unless the second
    // callback runs. The first callback captures no widget and not this, since it runs on the
    // worker. The second holds its own copies of the sheet and path, because the parameters are
    // references that may be gone by then.
    return run_->start<TItemImportResult>(
        windowTitle(), ui::RunAccess::Write,
        [plan](ui::RunContext& ctx) { return TItemLoadIn::Write(ctx.conn(), *plan, &ctx); },
        [this, sheet, sourcePath](TItemImportResult& result) {
            made_ = result.made;
            if (!sourcePath.isEmpty())
                resultPath_ = SaveAndOpenImportResult(dm_, sheet, result.written, sourcePath);
        });
}

void TfrmItem_LoadIn::BitBtn2Click()
{
    close();
}

void TfrmItem_LoadIn::closeEvent(QCloseEvent* event)
{
    // Returning here skips FormClose, so the item master's checks are not turned on while an
    // import is still writing.
    if (KeptOpenWhileRunning(*run_, event))
        return;
    FormClose();
    TfdForm::closeEvent(event);
}

void TfrmItem_LoadIn::FormClose()
{
    // A normal close is followed by destruction, which calls this again; the flag keeps the second
    // call from touching the checks.
    if (closed_)
        return;
    closed_ = true;
    master_.Data().SetChecksEnabled(true);
}

} // namespace tarn::basedata
