// 未审核订单查询 (SONOAITM): the sales orders not yet through audit and approval, with the lines
// of the current one; a click on a column title chooses the column "检索" searches.
#pragma once
#include "platform/ui/ListForm.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TfrmPlanNoAuditSoQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SONOAITM";
    static constexpr const char* ClassName = "TfrmPlanNoAuditSoQry";

    explicit TfrmPlanNoAuditSoQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // A title click: the column searched and the label's text.
    void Grid1TitleButtonClick(const QString& field);
    // "检索".
    void BtnRetuenClick();
    // The hint of the order grid's current column.
    void Grid1CellChanged(const QString& field);
    const QString& SearchColumn() const { return column_; }

    QLabel* lbl_text = nullptr;
    QLineEdit* edtFind = nullptr;
    QToolButton* BtnRetuen = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* btnexit = nullptr;

private:
    TdmUpdata& dm_;
    QString column_;
};

} // namespace tarn::planning
