// The import of a vendor's price list from a workbook (opened modally by the price form for
// its current vendor): rows 2 to edtNum of the first worksheet, the price in column F untaxed
// or taxed as chosen. The rows are written on the dialog's long run (progress, "取消", all or
// nothing); the rows imported and skipped, with the reason, are listed in the dialog and can
// be exported. The data work is VenItemImport's.
#pragma once
#include "purchasing/vendors/prices/VenItemImport.h"
#include "platform/ui/TfmForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace tarn::ui { class LongRun; }

namespace tarn::purchasing {

class TfrmVenItemLoadIn : public TfdForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmVenItemLoadIn";

    TfrmVenItemLoadIn(TdmUpdata& dm, int vendorId, QWidget* parent = nullptr);
    ~TfrmVenItemLoadIn() override;

    // "导入数据": the last row checked, the workbook asked for, the rows imported.
    void BitBtn1Click();
    // "退出".
    void BitBtn2Click();
    // "输出" of the result list.
    void btnOutClick();

    // The rows of the sheet with the dialog's settings, written on the long run: true when it
    // started (a refusal has been shown otherwise). When it has ended the result is listed.
    bool ImportRows(const sheet::Sheet& sheet);
    ui::LongRun& Run() { return *run_; }
    int Imported() const { return imported_; }
    const QStandardItemModel& ResultList() const { return *result_; }

    QLineEdit* edtNum = nullptr;
    QRadioButton* rbtnNoTax = nullptr;
    QRadioButton* rbtnTax = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* btnOut = nullptr;
    QTableView* gridResult = nullptr;
    QLabel* lblResult = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Show(const VenItemImport::Result& result);

    TdmUpdata& dm_;
    int vendorId_;
    ui::LongRun* run_ = nullptr;
    QStandardItemModel* result_ = nullptr;
    int imported_ = -1;
};

} // namespace tarn::purchasing
