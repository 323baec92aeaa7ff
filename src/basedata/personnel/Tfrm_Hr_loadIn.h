// The personnel import dialog (opened modally by the employee form's sbtnIns): the last row
// of the workbook (edtNum, "10" at first), the fixed layout of columns A to H, "导入数据" and
// "退出". It reads the first worksheet of the chosen .xlsx file, checks every row first and
// then adds the employees to the open employee form's list, which saves them at once
// (TfrmHRPSNINF::btnSaveClick). The data work is THrLoadIn's.
#pragma once
#include "platform/ui/TfmForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarn::sheet { class Sheet; }

namespace tarn::basedata {

class TfrmHRPSNINF;

class Tfrm_Hr_loadIn : public TfdForm {
    Q_OBJECT
public:
    explicit Tfrm_Hr_loadIn(TfrmHRPSNINF& form, QWidget* parent = nullptr);
    ~Tfrm_Hr_loadIn() override;

    // "导入数据": the last row must be a whole number ((frmItem_LoadIn, MSG03) otherwise);
    // then the file (a cancelled choice ends quietly) and the import.
    void BitBtn1Click();
    // "退出".
    void BitBtn2Click();
    // The validation pass and the import pass over rows 2 to lastRow of the sheet, saved
    // once through the employee form. false when refused or not written (nothing written).
    bool ImportRows(const sheet::Sheet& sheet, int lastRow);
    // Employees written by the last import.
    int Imported() const { return imported_; }

    QLineEdit* edtNum = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    TfrmHRPSNINF& form_;
    int imported_ = 0;
};

} // namespace tarn::basedata
