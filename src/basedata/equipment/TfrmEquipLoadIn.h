// The equipment import dialog (opened modally by the equipment window's import button): rows 2
// to the row in edtNum ("0" at first) of the first worksheet of the chosen .xlsx file, columns
// A to D (code, name, description, supplier) trimmed. Every row is checked first; then the new
// codes become equipment of the department selected in the window, written in one transaction
// on the dialog's long run (progress, "取消", the dialog locked, all or nothing), and the
// window's list is read again. What became of each row is listed in the dialog (lstResult).
#pragma once
#include "basedata/equipment/TDeptEquipData.h"
#include "platform/ui/TfmForm.h"
#include <vector>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class LongRun; }

namespace tarn::basedata {

class TfrmEquipLoadIn : public TfdForm {
    Q_OBJECT
public:
    explicit TfrmEquipLoadIn(TDeptEquipData& data, QWidget* parent = nullptr);
    ~TfrmEquipLoadIn() override;

    // Rows 2 to lastRow, columns A to D trimmed (cells beyond the sheet read as empty).
    static std::vector<TEquipImportRow> ReadRows(const sheet::Sheet& sheet, int lastRow);

    // "导入数据": the last row must be a whole number ((frmItem_LoadIn, MSG03)) of 3 or more
    // ("导入的行数不正确，不能导入！"); then the file (a cancelled choice ends quietly), then
    // ImportRows.
    void BitBtn1Click();
    // "关闭".
    void BitBtn2Click();
    // The check pass, then the import pass on the dialog's long run: true when it started
    // (false when refused, nothing imported). When the run has ended the result list shows
    // each row (none when it failed or was cancelled, nothing imported) and any message has
    // been shown.
    bool ImportRows(const sheet::Sheet& sheet, int lastRow);
    const std::vector<TEquipImportResult>& Results() const { return results_; }
    ui::LongRun& Run() { return *run_; }

    QLineEdit* edtNum = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QListWidget* lstResult = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowResults();

    TDeptEquipData& data_;
    ui::LongRun* run_ = nullptr;
    std::vector<TEquipImportResult> results_;
};

} // namespace tarn::basedata
