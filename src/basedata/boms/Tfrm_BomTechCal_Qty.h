// The time dialog of the engineering routing: a time per piece given in minutes ("按分钟", the
// default) or hours ("按小时") becomes whole seconds. Modal; its result is the number of seconds
// when that is 2 or more, and 1 for "no change" (cancelled, or less than one second).
#pragma once
#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarn {

class TdmUpdata;

namespace basedata {

class Tfrm_BomTechCal_Qty : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Tfrm_BomTechCal_Qty";

    Tfrm_BomTechCal_Qty(TdmUpdata& dm, QWidget* parent = nullptr);

    // The result for a time typed in minutes or hours: the whole seconds not above it when
    // above 0, else 1; nothing when the text is no number.
    static std::optional<int> Seconds(bool byMinutes, const QString& text);

    void BitBtn1Click(); // "确定"
    void BitBtn2Click(); // "取消"

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* edtMinite = nullptr;
    QLineEdit* edtHour = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    TdmUpdata& dm_;
};

} // namespace basedata
} // namespace tarn
