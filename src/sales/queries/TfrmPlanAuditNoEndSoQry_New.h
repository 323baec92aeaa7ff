// The approved-lines query: lines of approved and released orders (every state with the check
// box) of a period, searched in the column whose title was clicked, narrowed to lines that had
// a given item before the order was sent back; under them the copies of the current line taken
// when its order was sent back (or of the whole order with "修改前全部行").
#pragma once
#include "sales/queries/TQueryListForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

class TfrmPlanAuditNoEndSoQry_New : public TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOADTITM";
    static constexpr const char* ClassName = "TfrmPlanAuditNoEndSoQry_New";

    TfrmPlanAuditNoEndSoQry_New(TdmUpdata& dm, QWidget* parent = nullptr);

    // "检索".
    void BtnRetuenClick();
    // A title click: the column searched and the label beside the box.
    void Grid2TitleButtonClick(const QString& column);
    // The copies of the line, or of the whole order.
    void chkboxAllClick();
    const QString& searchColumn() const { return filter_.searchColumn; }

    QCheckBox* chkAllState = nullptr;   // 含全部订单（选）
    QLineEdit* edtchgeCode = nullptr;   // 修改前项目编码
    QCheckBox* chkboxAll = nullptr;     // 修改前全部行
    QPushButton* BtnRetuen = nullptr;

private:
    void setCopies();

    TdmUpdata& dm_;
    ApprovedLinesFilter filter_;
};

} // namespace tarn::sales
