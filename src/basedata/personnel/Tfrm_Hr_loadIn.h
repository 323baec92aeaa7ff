// The personnel import dialog (opened modally by the employee form's sbtnIns): the last row
// of the workbook (edtNum, "10" at first), the fixed layout of columns A to H, "导入数据" and
// "退出". It reads the first worksheet of the chosen .xlsx file, checks every row first and
// then writes the employees on the dialog's long run (progress, "取消", the dialog locked, all
// or nothing); at its end the open employee form's list is read again. The data work is
// THrLoadIn's.
#pragma once
#include "platform/ui/TfmForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class LongRun; }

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
    // The validation pass over rows 2 to lastRow of the sheet, then the import pass on the
    // dialog's long run: true when it started (false when refused, nothing written). When the
    // run has ended its outcome is in Imported() and any message has been shown.
    bool ImportRows(const sheet::Sheet& sheet, int lastRow);
    // Employees written by the last import; -1 when it wrote nothing (failed or cancelled).
    int Imported() const { return imported_; }
    ui::LongRun& Run() { return *run_; }

    QLineEdit* edtNum = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmHRPSNINF& form_;
    ui::LongRun* run_ = nullptr;
    int imported_ = 0;
};

} // namespace tarn::basedata
