// The customer, vendor and process import dialog (opened modally by the customer and vendor
// forms and by TfrmTechnics's "导入工艺"): page tabVen "供应商及客户资料导入" (edtNum records
// into TargetTable with TypeID) or page tabTech "工艺导入" (rows 2 to edtNum_tech as new
// processes, the open process form's list read again at the end), as ShowImportPage chooses.
// It reads the first worksheet of the chosen .xlsx file and writes on the dialog's long run
// (progress, "取消", the dialog locked, all or nothing); the data work is TCostomVendorImport's.
#pragma once
#include "basedata/routings/TCostomVendorImport.h"
#include "platform/ui/TfmForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LongRun; }

namespace tarn::basedata {

class TTechnicsData;

class TfrmCostom_Vendor_LoadIn : public TfdForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmCostom_Vendor_LoadIn";

    // technics: the process list of the open process form (the process page needs it).
    explicit TfrmCostom_Vendor_LoadIn(TdmUpdata& dm, TTechnicsData* technics = nullptr, QWidget* parent = nullptr);
    ~TfrmCostom_Vendor_LoadIn() override;

    QString TargetTable;
    int TypeID = 0;

    // 0: tabVen only, 1: tabTech only.
    void ShowImportPage(int kind);

    // "导入数据" of tabVen / tabTech: the number is checked, then the file is asked for (a
    // cancelled choice ends quietly) and imported.
    void BitBtn1Click();
    void BitBtn3Click();
    // "关闭".
    void BitBtn2Click();

    // The imports over a sheet with the settings of the page: the rows added, -1 when
    // nothing was imported (the error, naming its row, has been shown); the refused codes
    // are shown either way. Customers and vendors are written on the dialog's long run: true
    // when it started; when it has ended the outcome is in PartnersAdded() and has been shown.
    bool ImportCustomerVendor(const sheet::Sheet& sheet, int count);
    int PartnersAdded() const { return partnersAdded_; }
    ui::LongRun& Run() { return *run_; }
    // The processes likewise: true when the run started; when it has ended the process list
    // has been read again and the outcome is in TechnicsAdded() and has been shown.
    bool ImportTechnics(const sheet::Sheet& sheet, int endRow);
    int TechnicsAdded() const { return technicsAdded_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabVen = nullptr;
    QWidget* tabTech = nullptr;
    QLineEdit* edtNum = nullptr;
    QCheckBox* ckbSite = nullptr;
    QCheckBox* ckbPhone = nullptr;
    QCheckBox* ckbFax = nullptr;
    QLineEdit* edtNum_tech = nullptr;
    QCheckBox* chkPrap = nullptr;
    QCheckBox* chkTime = nullptr;
    QCheckBox* chkTechManPrice = nullptr;
    QCheckBox* chkTechMKPrice = nullptr;
    QCheckBox* chkTechSoPrice = nullptr;
    QRadioButton* rbtnSecond = nullptr;
    QRadioButton* rbtnMinite = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Report(const TCostomVendorImport& import, int result);

    TdmUpdata& dm_;
    ui::LongRun* run_ = nullptr;
    int partnersAdded_ = -1;
    int technicsAdded_ = -1;
    TTechnicsData* technics_ = nullptr;
};

} // namespace tarn::basedata
