// The engineering BOM import dialog, opened modally by the engineering BOM's "从EXCEL导入": the
// last row of the workbook (edtNum), the unit of the standard times (rbnMinite "分", the
// default, or rbnSecond "秒"), the instruction text (RichEdit1), "导入数据" and "退出". The work
// is TEngBomLoadIn's, on the worker of a long run (progress, "取消"), the dialog locked
// meanwhile; the marks of the run are written into a copy of the workbook beside the original,
// which then opens.
#pragma once
#include "platform/ui/TfmForm.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class LongRun; }

namespace tarn::basedata {

class TfrmEngBomLondIn : public TfdForm {
    Q_OBJECT
public:
    explicit TfrmEngBomLondIn(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmEngBomLondIn() override;

    // "导入数据": the last row (MSG01 when it is no number or below 2), the file (a cancelled
    // choice ends quietly), the import, then the copy with the marks.
    void BitBtn1Click();
    // "退出".
    void BitBtn2Click();
    // Starts the import of rows 2 to lastRow (false when refused). When it has ended, the nodes
    // made are in Made() (-1 when refused, failed or cancelled) and, with a source path, the
    // copy with the marks is written (also when the check pass refused the run) and opened.
    bool ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath = {});
    ui::LongRun& Run() { return *run_; }
    int Made() const { return made_; }
    QString ResultPath() const { return resultPath_; }

    QLineEdit* edtNum = nullptr;
    QRadioButton* rbnMinite = nullptr;
    QRadioButton* rbnSecond = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    ui::LongRun* run_ = nullptr;
    QString resultPath_;
    int made_ = -1;
};

} // namespace tarn::basedata
