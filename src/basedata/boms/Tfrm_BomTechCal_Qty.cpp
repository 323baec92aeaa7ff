/*
 * Turns a time typed in minutes or hours into whole seconds and returns it as the dialog's result
 * code. BitBtn1Click picks the field that belongs to the chosen radio button, lets Seconds convert
 * it and ends the dialog with the number. Text that cannot be converted brings a message and
 * leaves the dialog open. As the code carries the value itself, callers must compare it as a
 * number and not with QDialog::Accepted, which is 1.
 */
#include "basedata/boms/Tfrm_BomTechCal_Qty.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace tarn::basedata {

Tfrm_BomTechCal_Qty::Tfrm_BomTechCal_Qty(TdmUpdata& dm, QWidget* parent) : QDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("frm_BomTechCal_Qty"));
    setWindowTitle(QStringLiteral("计算标准工时"));
    setModal(true);
    auto* group = new QGroupBox(QStringLiteral("根据分钟或小时计算相应的秒数"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("按分钟"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("按小时"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    edtMinite = new QLineEdit(QStringLiteral("1"), group);
    edtMinite->setObjectName(QStringLiteral("edtMinite"));
    edtHour = new QLineEdit(QStringLiteral("1"), group);
    edtHour->setObjectName(QStringLiteral("edtHour"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(edtMinite, 0, 1);
    grid->addWidget(RadioButton2, 1, 0);
    grid->addWidget(edtHour, 1, 1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    ui::SetDropsTyping(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_BomTechCal_Qty::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_BomTechCal_Qty::BitBtn2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

// Nothing is returned for text that is no number and for a result too large for an int. For
// example, 2.5 minutes gives 150 and 0.5 hours gives 1800.
std::optional<int> Tfrm_BomTechCal_Qty::Seconds(bool byMinutes, const QString& text)
{
    bool ok = false;
    const double value = os::ReadFiniteNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    // A decimal such as 1.15 minutes is 69 seconds, not the 68 its binary product would give.
    const double seconds = std::floor(value * (byMinutes ? 60.0 : 3600.0) + 1e-9);
    // The limit is the largest 32-bit int and is tested before the cast, because converting a
    // double beyond it is undefined. 600000 hours, or 2160000000 seconds, is refused here.
    if (seconds > 2147483647.0)
        return std::nullopt;
    // 0.01 minutes is 0.6 seconds and floors to 0, and a negative time stays below 0; both become
    // 1, the code for no change.
    return seconds > 0 ? int(seconds) : 1;
}

void Tfrm_BomTechCal_Qty::BitBtn1Click()
{
    const bool byMinutes = RadioButton1->isChecked();
    // Only the field of the chosen unit is read, so whatever stands in the other one cannot block
    // the result.
    const auto result = Seconds(byMinutes, (byMinutes ? edtMinite : edtHour)->text());
    if (!result) {
        dm_.Op().showMessage(dm_.GetMsg(QStringLiteral("frmInv_chkBlankOut"), QStringLiteral("MSG05")),
                             TdmUpdata::ProgramTitle());
        return;
    }
    done(*result);
}

void Tfrm_BomTechCal_Qty::BitBtn2Click()
{
    // Cancelling gives the same code as a time under two seconds, so the caller keeps the old time
    // in both cases.
    done(1);
}

} // namespace tarn::basedata
