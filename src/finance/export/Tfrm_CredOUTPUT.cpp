/*
 * The export window shows how far voucher export has come, lets the operator choose and query a
 * month, and writes that month's vouchers to a file through VoucherExport. The month passes from
 * the two spin boxes into year_ and month_ when it is queried, and the export uses those stored
 * values. The export button carries the state between the steps: editing the month switches it
 * off, and a query that finds vouchers waiting switches it on. A successful export refreshes the
 * status and queries again.
 */
#include "finance/export/Tfrm_CredOUTPUT.h"
#include "finance/export/VoucherExport.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarn::finance {
namespace {

// The check box's caption states the choice in force: ticked takes the whole month, unticked just
// the vouchers not yet exported. build() starts with the unticked text, matching the box's initial
// state.
const char* const AllVouchersText = "全部凭证（选择）";
const char* const NewVouchersText = "只含未导出的凭证(不选)";

QLineEdit* ShownField(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrm_CredOUTPUT::Tfrm_CredOUTPUT(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frm_CredOUTPUT"));
    setWindowTitle(QStringLiteral("凭证输出"));
    build();
    showStatus();
}

void Tfrm_CredOUTPUT::build()
{
    auto* outer = new QVBoxLayout(this);

    auto* done = new QGroupBox(QStringLiteral("1、已导出情况 "), this);
    auto* doneForm = new QFormLayout(done);
    edtLast = ShownField("edtLast", done);
    edtLastY = ShownField("edtLastY", done);
    edtLastM = ShownField("edtLastM", done);
    edtPzAll = ShownField("edtPzAll", done);
    edtOutN = ShownField("edtOutN", done);
    doneForm->addRow(QStringLiteral("最后导出凭证日期："), edtLast);
    auto* ym = new QHBoxLayout;
    ym->addWidget(edtLastY);
    ym->addWidget(new QLabel(QStringLiteral("月："), done));
    ym->addWidget(edtLastM);
    doneForm->addRow(QStringLiteral("年："), ym);
    doneForm->addRow(QStringLiteral("该月凭证总张数："), edtPzAll);
    doneForm->addRow(QStringLiteral("该月未导出凭证张数："), edtOutN);
    outer->addWidget(done);

    auto* month = new QGroupBox(QStringLiteral("2、设置本次导出月份"), this);
    auto* monthForm = new QFormLayout(month);
    edOutY = new QSpinBox(month);
    edOutY->setObjectName(QStringLiteral("edOutY"));
    // With this range the box starts at 1980, since a spin box's initial 0 is raised to the
    // minimum; the month likewise starts at 1. Those values stay until showStatus proposes a
    // month.
    edOutY->setRange(1980, 2099);
    edtOutM = new QSpinBox(month);
    edtOutM->setObjectName(QStringLiteral("edtOutM"));
    edtOutM->setRange(1, 12);
    monthForm->addRow(QStringLiteral("本次导出的年度："), edOutY);
    monthForm->addRow(QStringLiteral("月份："), edtOutM);
    CheckBox1 = new QCheckBox(QString::fromUtf8(NewVouchersText), month);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    monthForm->addRow(CheckBox1);
    BitBtn1 = new QPushButton(QStringLiteral("查询该月情况"), month);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    monthForm->addRow(BitBtn1);
    edtNdOut = ShownField("edtNdOut", month);
    monthForm->addRow(QStringLiteral("待导出凭证个数："), edtNdOut);
    outer->addWidget(month);

    auto* file = new QGroupBox(QStringLiteral("3、导出到外部文件中"), this);
    auto* fileRow = new QHBoxLayout(file);
    btnOut = new QPushButton(QStringLiteral("导出"), file);
    btnOut->setObjectName(QStringLiteral("btnOut"));
    // Off until a query has found something to export.
    btnOut->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("退出"), file);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    fileRow->addWidget(btnOut);
    fileRow->addWidget(BitBtn3);
    fileRow->addStretch(1);
    outer->addWidget(file);
    outer->addStretch(1);

    connect(CheckBox1, &QCheckBox::toggled, this,
            [this](bool all) { CheckBox1->setText(QString::fromUtf8(all ? AllVouchersText : NewVouchersText)); });
    // A month typed is exported only once it has been queried.
    const auto edited = [this] { btnOut->setEnabled(false); };
    connect(edOutY, &QSpinBox::valueChanged, this, edited);
    connect(edtOutM, &QSpinBox::valueChanged, this, edited);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_CredOUTPUT::BitBtn1Click);
    connect(btnOut, &QPushButton::clicked, this, [this] { btnOutClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { close(); });
}

void Tfrm_CredOUTPUT::showStatus()
{
    VoucherExport::Status s;
    // On failure the fields and the stored month keep what they had; on opening that means empty
    // fields and year_ 0, which btnOutClick refuses.
    if (!guarded([&] { s = VoucherExport(dm_).Opening(); }))
        return;
    if (!s.anyVoucher) {
        op().showMessage(QString::fromUtf8(VoucherExport::NoVoucherText), TdmUpdata::ProgramTitle());
        return;
    }
    edtLast->setText(s.last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    edtLastY->setText(QString::number(s.year));
    edtLastM->setText(QString::number(s.month));
    edtPzAll->setText(QString::number(s.all));
    edtOutN->setText(QString::number(s.notOut));
    // This is the month of the last export status, while the boxes below receive the proposed
    // month. The two may differ, so a query has to copy the boxes into year_ and month_ before an
    // export.
    year_ = s.year;
    month_ = s.month;
    edOutY->setValue(s.proposedYear);
    edtOutM->setValue(s.proposedMonth);
    // Setting the boxes switches the button off through valueChanged, but that signal is not sent
    // when the proposed value equals the one already shown. This line covers that case.
    btnOut->setEnabled(false);
}

void Tfrm_CredOUTPUT::BitBtn1Click()
{
    year_ = edOutY->value();
    month_ = edtOutM->value();
    VoucherExport::Counts n;
    if (!guarded([&] { n = VoucherExport(dm_).CountMonth(year_, month_); }))
        return;
    // The count follows the check box as it stands now: with 40 vouchers in the month and 15 not
    // exported, ticked shows 40 and unticked 15. A count of 0 leaves the export button off.
    const int waiting = CheckBox1->isChecked() ? n.all : n.notOut;
    edtNdOut->setText(QString::number(waiting));
    btnOut->setEnabled(waiting > 0);
}

QString Tfrm_CredOUTPUT::ProposedFile(int formatId) const
{
    // The name is built from the boxes, not from year_ and month_. During an export they agree,
    // because editing a box would have switched the button off.
    return VoucherExport::ProposedName(edOutY->text(), edtOutM->text()) + QLatin1Char('.') + VoucherExport::Extension(formatId);
}

bool Tfrm_CredOUTPUT::btnOutClick()
{
    // The method is public and can be called without a click, so the button's state is tested here
    // as well.
    if (!btnOut->isEnabled() || year_ == 0)
        return false;
    std::optional<VoucherExport::Format> format;
    // The layout is looked up on each export, so the extension, the proposed name and the writing
    // below all follow the same current choice.
    if (!guarded([&] { format = VoucherExport(dm_).ActiveFormat(); }))
        return false;
    if (!format) {
        op().showMessage(QString::fromUtf8(VoucherExport::NoFormatText), TdmUpdata::ProgramTitle());
        return false;
    }
    const QString ext = VoucherExport::Extension(format->id);
    const QString proposed = ProposedFile(format->id);
    std::optional<QString> path =
        op().askFile(QStringLiteral("导出凭证保存为"), QStringLiteral("%1 (*.%2)").arg(proposed, ext), true, proposed);
    // A cancelled dialog and a blank name both end the export quietly, with nothing written.
    if (!path || path->trimmed().isEmpty())
        return false;
    // A folder chosen takes the proposed name; a name without an extension takes the layout's.
    QString target = *path;
    // With the extension txt, an existing folder D:/out gives D:/out/ plus the proposed name, and
    // D:/out/march becomes D:/out/march.txt. A name with any suffix is kept as typed, so march.dat
    // stays, and so does v1.2, whose suffix is 2.
    if (QFileInfo(target).isDir())
        target = QDir(target).filePath(proposed);
    else if (QFileInfo(target).suffix().isEmpty())
        target += QLatin1Char('.') + ext;
    VoucherExport::Result r;
    if (!guarded([&] {
            r = VoucherExport(dm_).Write(*format, year_, month_, CheckBox1->isChecked(), edOutY->text(), edtOutM->text(),
                                         target);
        }))
        return false;
    // Write can also report a failure in its result instead of through guarded. The button and the
    // month are left as they were, so the operator can try again.
    if (!r.error.isEmpty()) {
        op().showError(r.error, TdmUpdata::ProgramTitle());
        return false;
    }
    // The order matters: showStatus moves the boxes to the newly proposed month and switches the
    // button off, then the query counts that month and switches it on again if vouchers are
    // waiting. Reversed, the window would end with the button off.
    showStatus();
    BitBtn1Click();
    return true;
}

} // namespace tarn::finance
