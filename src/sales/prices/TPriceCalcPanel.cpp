/*
 * Converts between two price fields: leaving one of them computes its counterpart and writes it
 * into the other. Both exit handlers end in Fill, which is told the direction by a flag and leaves
 * the arithmetic to the TPriceCalc functions.
 */
#include "sales/prices/TPriceCalcPanel.h"
#include "platform/os/Operator.h"
#include "platform/ui/KitForm.h"
#include "sales/prices/TCstPriceDocs.h"
#include "sales/prices/TPriceCalc.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarn::sales {

TPriceCalcPanel::TPriceCalcPanel(TdmUpdata& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    setObjectName(QStringLiteral("pnlCalc"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("根据企业税率计算的含税及不含税单价，没有考虑外销税率"), this);
    hint->setWordWrap(true);
    hint->setMaximumWidth(180);
    outer->addWidget(hint);
    auto* fields = new QFormLayout;
    edtNoTax1 = new QLineEdit(this);
    edtNoTax1->setObjectName(QStringLiteral("edtNoTax1"));
    edtTax1 = new QLineEdit(this);
    edtTax1->setObjectName(QStringLiteral("edtTax1"));
    for (QLineEdit* e : {edtNoTax1, edtTax1}) {
        e->setMaximumWidth(100);
        ui::SetFilledByForm(e);
    }
    fields->addRow(QStringLiteral("不含税单价："), edtNoTax1);
    fields->addRow(QStringLiteral("含税单价："), edtTax1);
    outer->addLayout(fields);
    outer->addStretch(1);
    // QLineEdit emits editingFinished on Enter as well as on focus loss, but not for setText, so
    // the write in Fill cannot start the opposite handler and bounce back.
    connect(edtNoTax1, &QLineEdit::editingFinished, this, &TPriceCalcPanel::edtNoTax1Exit);
    connect(edtTax1, &QLineEdit::editingFinished, this, &TPriceCalcPanel::edtTax1Exit);
}

void TPriceCalcPanel::edtNoTax1Exit()
{
    Fill(edtNoTax1, edtTax1, true);
}

void TPriceCalcPanel::edtTax1Exit()
{
    Fill(edtTax1, edtNoTax1, false);
}

void TPriceCalcPanel::Fill(QLineEdit* from, QLineEdit* to, bool toTaxed)
{
    const int vat = dm_.GlobalParams().GetSys201060();
    const int decimals = dm_.GlobalParams().GetSys209010();
    const PriceCalcResult r =
        toTaxed ? TaxedFromUntaxed(from->text(), vat, decimals) : UntaxedFromTaxed(from->text(), vat, decimals);
    // An empty, zero or negative entry gives Kind::Nothing and matches neither branch, so the
    // other field keeps its earlier text, as it does after the message. Fifteen significant digits
    // print a rounded 12.3 as 12.3, without a binary tail.
    if (r.kind == PriceCalcResult::Kind::NotANumber)
        dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(TCstPriceDocs::Section), QStringLiteral("MSG06")));
    else if (r.kind == PriceCalcResult::Kind::Value)
        to->setText(QString::number(r.value, 'g', 15));
}

} // namespace tarn::sales
