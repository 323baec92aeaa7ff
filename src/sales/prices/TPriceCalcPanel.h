// The price calculator panel beside the lines of the price lists: "不含税单价：" and "含税单价："
// fill each other when left (TPriceCalc) with the company's VAT (parameter 201060) and price
// decimals (209010). It never touches the lines.
#pragma once
#include <QWidget>

class QLineEdit;

namespace tarn {

class Operator;
class TdmUpdata;

namespace sales {

class TPriceCalcPanel : public QWidget {
    Q_OBJECT
public:
    TPriceCalcPanel(TdmUpdata& dm, QWidget* parent = nullptr);

    QLineEdit* edtNoTax1 = nullptr;
    QLineEdit* edtTax1 = nullptr;

    // What leaving each field does (the fields' editingFinished call them).
    void edtNoTax1Exit();
    void edtTax1Exit();

private:
    void Fill(QLineEdit* from, QLineEdit* to, bool toTaxed);

    TdmUpdata& dm_;
};

} // namespace sales
} // namespace tarn
