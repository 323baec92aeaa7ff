// 销售订单批量导入: the order list's import dialog, opened modally by its import button. The last
// row of the workbook (edtNum), the layout of columns A to N, the outcome of every row in a
// grid, "导入数据" and "退出". The rows are checked here (TSoOrderImport::Check) and written on
// the worker of a long run (progress, "取消"), the dialog locked meanwhile; when the run has
// ended, also by a cancel or a failure, the outcomes of the rows done fill the grid and column
// O of a copy of the workbook beside the original, which then opens.
#pragma once
#include "platform/ui/TfmForm.h"
#include "sales/orderimport/TSoOrderImport.h"
#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::db { class DataSet; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class DataSetModel; class GridView; class LongRun; }

namespace tarn::sales {

class TfrmOrderLot_LoadIn : public TfdForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmOrderLot_LoadIn";

    // `canEdit`: the edit right of the order entry (ORDERINPUT), which the import needs.
    TfrmOrderLot_LoadIn(TdmUpdata& dm, bool canEdit, QWidget* parent = nullptr);
    ~TfrmOrderLot_LoadIn() override;
    // By class (the shell): the rights the dispatcher loaded.
    static QWidget* Create(TdmUpdata& dm, QWidget* parent);

    // "导入数据": the last row must be a whole number (frmItem_LoadIn MSG03) and the operator
    // needs the edit right; then the file (a cancelled choice ends quietly) and the import.
    void BitBtn1Click();
    // "退出".
    void BitBtn2Click();
    // Checks rows 2 to lastRow and starts their import; false when refused (said). With a
    // source path the result copy is written and opened when the run has ended.
    bool ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath = {});
    ui::LongRun& Run() { return *run_; }
    // Whether an import has run (the order list then closes).
    bool Imported() const { return imported_; }
    // The outcomes of the last run, in the order of the rows.
    const TSoImportResult& Result() const { return *result_; }
    QString ResultPath() const { return resultPath_; }

    QLineEdit* edtNum = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    ui::GridView* grdResult = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RunEnded();
    void ShowOutcomes();

    TdmUpdata& dm_;
    bool canEdit_ = false;
    ui::LongRun* run_ = nullptr;
    std::shared_ptr<TSoImportResult> result_;
    std::unique_ptr<db::DataSet> rows_;
    ui::DataSetModel* model_ = nullptr;
    // The run going: its sheet and source, for the copy.
    std::shared_ptr<const sheet::Sheet> sheet_;
    QString sourcePath_;
    QString resultPath_;
    bool imported_ = false;
};

} // namespace tarn::sales
