// 凭证输出 (menu code CREDOUTPUT): how far the export of approved vouchers has come, the month
// to export with its count, and the export to a file in the layout in use (VoucherExport).
// The month exported is the one last queried: editing the month turns 导出 off until the
// month is queried again.
#pragma once
#include "platform/ui/KitForm.h"
#include <QDateTime>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class Tfrm_CredOUTPUT : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDOUTPUT";
    static constexpr const char* ClassName = "Tfrm_CredOUTPUT";

    explicit Tfrm_CredOUTPUT(TdmUpdata& dm, QWidget* parent = nullptr);

    // 查询该月情况: the month of the year and month boxes becomes the one exported.
    void BitBtn1Click();
    // 导出: the vouchers of the month queried, to the file the operator chooses.
    bool btnOutClick();
    // The name the file dialog proposes ("TarnPz" + year + month, with the layout's extension).
    QString ProposedFile(int formatId) const;

    QLineEdit* edtLast = nullptr;
    QLineEdit* edtLastY = nullptr;
    QLineEdit* edtLastM = nullptr;
    QLineEdit* edtPzAll = nullptr;
    QLineEdit* edtOutN = nullptr;
    QSpinBox* edOutY = nullptr;
    QSpinBox* edtOutM = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLineEdit* edtNdOut = nullptr;
    QPushButton* btnOut = nullptr;
    QPushButton* BitBtn3 = nullptr;

private:
    void build();
    void showStatus();

    TdmUpdata& dm_;
    int year_ = 0;  // the month exported
    int month_ = 0;
};

} // namespace tarn::finance
