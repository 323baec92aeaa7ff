// 导入加工需求 (opened modally by the capacity form's import button): rows 2 to the row in
// edtNum ("10" at first) of the first sheet of the chosen workbook (.xlsx): A item code, D
// quantity, E the date making may start. Every row is checked first; then the demands are
// written in one transaction on the dialog's long run (progress, "取消", all or nothing), all
// demands deleted first when the form replaces them. What became of each row is listed in
// the dialog and written into column F of a copy of the workbook beside it, which opens.
#pragma once
#include "planning/capacity/TMrpLoadInData.h"
#include "platform/db/DataSet.h"
#include "platform/ui/TfmForm.h"
#include <vector>

class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class DataSetModel; class GridView; class LongRun; }

namespace tarn::planning {

class TfrmMrpLoadIn : public TfdForm {
    Q_OBJECT
public:
    // mainType: "OMRP" when the demands are replaced (replace: deleted first), "OHD" added.
    TfrmMrpLoadIn(TdmUpdata& dm, const QString& mainType, bool replace, QWidget* parent = nullptr);
    ~TfrmMrpLoadIn() override;

    // "导入数据": edtNum must be a whole number ((frmItem_LoadIn, MSG03)); then the workbook (a
    // cancelled choice ends quietly), then ImportRows.
    void BitBtn1Click();
    void BitBtn2Click();
    // The check pass, then the import on the long run (true: started). When the run has
    // ended the results are listed and, with a source path, the copy is written and opened.
    bool ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath = {});
    const std::vector<LoadInResult>& Results() const { return results_; }
    QString ResultCopy() const { return resultCopy_; }
    ui::LongRun& Run() { return *run_; }

    QLineEdit* edtNum = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    ui::GridView* gridResult = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowResults();

    TdmUpdata& dm_;
    TMrpLoadInData data_;
    QString mainType_;
    bool replace_ = false;
    ui::LongRun* run_ = nullptr;
    std::vector<LoadInResult> results_;
    QString resultCopy_;
    db::DataSet resultRows_;
    ui::DataSetModel* resultModel_ = nullptr;
};

} // namespace tarn::planning
