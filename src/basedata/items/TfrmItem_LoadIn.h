// The item import dialog, opened modally by the item master's "导入数据": the last row of the
// workbook (edtNum), the default source type (cbxItemType) and the unit of every imported item
// (cbbUnit), the layout of columns A to G, "导入数据" and "退出". The items go through the open
// item master's data (TItemLoadIn); the codes are written into a copy of the workbook beside the
// original, which then opens. Closing turns the item master's save checks back on; the item
// master reads its list again when the dialog has closed.
#pragma once
#include "platform/ui/TfmForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }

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
    // The import of rows 2 to lastRow of the sheet with the form's type and unit; the items
    // made, -1 when refused or failed. With a source path the result copy is written and opened.
    int ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath = {});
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
    QString resultPath_;
    bool closed_ = false;
};

} // namespace tarn::basedata
