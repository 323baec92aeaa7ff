#include "basedata/personnel/Tfrm_Hr_loadIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportWorkbook.h"
#include "basedata/personnel/THrLoadIn.h"
#include "basedata/personnel/TfrmHRPSNINF.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCheckBox>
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
    Rescale();
}

Tfrm_Hr_loadIn::~Tfrm_Hr_loadIn() = default;

void Tfrm_Hr_loadIn::BitBtn1Click()
{
    TdmUpdata& dm = form_.Dm();
    bool isNumber = false;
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
    imported_ = 0;
    const std::vector<THrImportRow> rows = THrLoadIn::ReadRows(sheet, lastRow);
    THrLoadIn loader(dm);
    int added = -1;
    try {
        if (!loader.Validate(rows))
            return false;
        added = loader.AddRows(rows, form_.Data());
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
    }
    // All of them or none: what a failure left in the list goes again.
    if (added < 0 || !form_.btnSaveClick()) {
        form_.btnCancelClick();
        return false;
    }
    imported_ = added;
    return true;
}

} // namespace tarn::basedata
