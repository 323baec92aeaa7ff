// 计件工资 (FCTPCSNUM): piece-rate pay of a period per operator, the completion records it is
// paid from (red where the recorded price is not the line's current one) and the work done on
// repair orders. Read-only.
#pragma once
#include "platform/ui/ListForm.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::production {

class TfrmFCTPCSNUM : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FCTPCSNUM";
    static constexpr const char* ClassName = "TfrmFCTPCSNUM";

    explicit TfrmFCTPCSNUM(TdmUpdata& dm, QWidget* parent = nullptr);

    // The query button: the three pages for the dates and filters.
    void btnQueryClick();
    // "输出": the summary or the records, titled with the period; nothing on the repair page.
    void btnOutClick();

    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QLineEdit* edtOperator = nullptr;
    QLineEdit* edtTech = nullptr;
    ui::GridView* grdSummary = nullptr;
    ui::GridView* grdRepair = nullptr;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
