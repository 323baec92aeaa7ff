// "外协订单准备" (SCPREPARE): the subcontract orders in preparation of the latest run and the
// manual ones, the current order's lines below and the order's fields on the page "外协单内容".
// The buyer edits prices, quantities and notes, ticks the orders to pass on ("同意提交") and
// passes them on in the flow ("继续外协流程处理"), or enters a manual order. The approval and
// the confirmation lists build on it with their own states and buttons.
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/ui/ListEdits.h"
#include "purchasing/orders/PoPrepare.h"
#include "purchasing/subcontract/ScFlow.h"
#include "purchasing/subcontract/flow/TfrmScNewOrder.h"
#include <QPointer>

class QAction;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmSC_PrepareCds : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmSC_PrepareCds";
    static constexpr const char* MenuCode = "SCPREPARE";
    static constexpr const char* Section = "frmSC_PrepareCds";

    // What a list built on this one shows.
    struct Setup {
        const char* objectName;
        const char* title;
        const char* menuCode;   // recounted when the form closes
        const char* section;    // of its messages
        QString stateSql;       // the orders listed (alias h)
        QStringList headerFields; // header cells edited (written with the step)
        QStringList lineFields;   // line cells edited (written at once)
        bool tick = true;         // the tick column "同意提交"
        std::function<void(db::Connection&)> beforeList;
    };

    explicit TfrmSC_PrepareCds(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSC_PrepareCds() override;

    // "继续外协流程处理": the orders moved (-1 when it did not run).
    int btn_OKClick();
    // "新建手工外协订单": the dialog of a new manual order (null when it did not open).
    TfrmScNewOrder* btnNewOrderClick();
    TfrmScNewOrder* NewOrderDialog() const { return newOrder_; }
    // "查看历史采购价格" of the current line (kind 'SC'): true when the query was started.
    bool N1Click();
    // The current order's totals in the lines' totals row.
    void ShowLineTotals();
    // The current order's key, 0 without one.
    int currentOrder() const;
    // The line counter of manual lines (runs on across orders while the form is open).
    int lineCounter() const { return lineCounter_; }

    QToolButton* btn_OK = nullptr;
    QToolButton* btnNewOrder = nullptr;
    QAction* N1 = nullptr;

protected:
    TfrmSC_PrepareCds(TdmUpdata& dm, const Setup& setup, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    TdmUpdata& dm() const { return dm_; }
    // A step over the ticked orders the list shows; nothing ticked: MSG01 of `section`.
    int runStep(ScStep step, const char* section);
    virtual void okPressed() { btn_OKClick(); }
    virtual void closed();

private:
    void build(const Setup& setup);

    TdmUpdata& dm_;
    QString menuCode_;
    ui::TableListEdits headerEdits_{QStringLiteral("SC_HEADERS_ALL"), QStringLiteral("ID")};
    PoPrepare::OrderLineEdits lineEdits_{QStringLiteral("SC_LINE_ALL")};
    QPointer<TfrmScNewOrder> newOrder_;
    int lineCounter_ = 0;
};

// "外协订单批准" (SCAPPROVE): the orders awaiting approval (2); "批准此SC" approves the ticked
// ones (4), "返回修改" returns them to preparation.
class TfrmSC_APPROVE_Cds : public TfrmSC_PrepareCds {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmSC_APPROVE_Cds";
    static constexpr const char* MenuCode = "SCAPPROVE";
    static constexpr const char* Section = "frmSC_APPROVE";

    explicit TfrmSC_APPROVE_Cds(TdmUpdata& dm, QWidget* parent = nullptr);

    int Approve();     // "批准此SC"
    int btn_return_1Click(); // "返回修改"

    QToolButton* btn_return_1 = nullptr;

protected:
    void okPressed() override { Approve(); }
    void closed() override;
};

} // namespace tarn::purchasing
