// The item import dialog, opened modally by the item master's "导入数据": the last row of the
// workbook (edtNum), the default source type (cbxItemType) and the unit of every imported item
// (cbbUnit), the layout of columns A to G, "导入数据" and "退出". The rows are checked here and
// written on the worker of a long run (progress, "取消"; TItemLoadIn), the dialog locked
// meanwhile; the codes are written into a copy of the workbook beside the original, which then
// opens. Closing turns the item master's save checks back on; the item master reads its list
// again when the dialog has closed.
#pragma once
#include "platform/ui/TfmForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class LongRun; }

namespace tarn::basedata {

class Tfrm_ItemNewCreate;

class TfrmItem_LoadIn : public TfdForm {
    Q_OBJECT
public:
    TfrmItem_LoadIn(TdmUpdata& dm, Tfrm_ItemNewCreate& master, QWidget* parent = nullptr);
    ~TfrmItem_LoadIn() override;

    // "导入数据": the last row must be a whole number (MSG03); then the file (a cancelled choice
    // ends quietly), the import, and the result copy after the commit.
    void BitBtn1Click();
    // "退出".
    void BitBtn2Click();
    // Starts the import of rows 2 to lastRow of the sheet with the form's type and unit; false
    // when refused. When it has committed, the items made are in Made() and, with a source
    // path, the result copy is written and opened.
    bool ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath = {});
    ui::LongRun& Run() { return *run_; }
    // The items the last import made; -1 when it was refused, failed or cancelled.
    int Made() const { return made_; }
    // The result copy written by the last import (empty when none).
    QString ResultPath() const { return resultPath_; }

    QLineEdit* edtNum = nullptr;
    QComboBox* cbxItemType = nullptr;
    QComboBox* cbbUnit = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox3 = nullptr; // C: model text
    QCheckBox* CheckBox4 = nullptr; // D: drawing number
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();

    TdmUpdata& dm_;
    Tfrm_ItemNewCreate& master_;
    ui::LongRun* run_ = nullptr;
    QString resultPath_;
    int made_ = -1;
    bool closed_ = false;
};

} // namespace tarn::basedata
