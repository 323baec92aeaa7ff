// The lists of prepared orders before the vendor sees them: "定单审核" (POAPPROVE, orders in 2:
// continue in the flow, direct approval for the add right, return for revision), the approval
// (POAPPROVE2, orders in 3: approve, return) and the quantity control (CTRLPOQTY, orders held
// in 31: release, return). They show the preparation's lists read-only but for the header
// remarks; the moves are the flow's own (PoFlow::RunStep).
#pragma once
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/TfrmPO_Prepare.h"

namespace tarn::purchasing {

class TfrmPO_APPROVE : public TfrmPO_Prepare {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_APPROVE";
    static constexpr const char* MenuCode = "POAPPROVE";
    static constexpr const char* Section = "frmPO_APPROVE";

    explicit TfrmPO_APPROVE(TdmUpdata& dm, QWidget* parent = nullptr);

    // False, with MSG01 of the form's section, when no order of the form's state and run
    // scope is ticked.
    bool HasTickedOrders();
    // The step buttons: the orders moved, -1 when the step did not run.
    int btn_OKClick();  // "直接批准" / "批准" / release
    int BitBtn1Click(); // "继续采购流程处理"
    int BitBtn2Click(); // "返回修改"

    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn3 = nullptr; // tick all
    QToolButton* BitBtn4 = nullptr; // tick none

protected:
    struct Step {
        QString state;       // the orders' state
        PoStep ok;           // what btn_OK does
        const char* section; // of MSG01
        QStringList recount; // menu codes recounted on close
    };
    TfrmPO_APPROVE(TdmUpdata& dm, const Setup& setup, const Step& step, QWidget* parent);
    void okPressed() override { btn_OKClick(); }
    void closeEvent(QCloseEvent* event) override;

private:
    int run(PoStep step);
    Step step_;
};

// "定单批准" (POAPPROVE2): orders in 3.
class TfrmPO_APPROVE2 : public TfrmPO_APPROVE {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_APPROVE2";
    static constexpr const char* MenuCode = "POAPPROVE2";
    static constexpr const char* Section = "frmPO_APPROVE2";

    explicit TfrmPO_APPROVE2(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    TfrmPO_APPROVE2(TdmUpdata& dm, const Setup& setup, const Step& step, QWidget* parent);
};

// "定单数量控制" (CTRLPOQTY): orders held in 31, of every department.
class TfrmPo_Qty_Ctrl : public TfrmPO_APPROVE2 {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPo_Qty_Ctrl";
    static constexpr const char* MenuCode = "CTRLPOQTY";

    explicit TfrmPo_Qty_Ctrl(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::purchasing
