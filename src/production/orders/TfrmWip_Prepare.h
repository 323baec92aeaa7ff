// "WIP准备" (WIPPREPARE): plan and repair work orders in preparation with their operations.
// The operator ticks orders ("可以提交"), corrects their texts and operations, submits them
// into the approval flow ("提交审批"), hands plan orders back to planning ("返回计划") or
// enters a manual order ("新建(维修)任务令"). Approval and firming build on it with their own
// states, buttons and menu code.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "production/orders/WipOrders.h"
#include <QPointer>
#include <memory>

class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::production {

class TfrmWip_Input;

class TfrmWip_Prepare : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWip_Prepare";
    static constexpr const char* MenuCode = "WIPPREPARE";

    // What a list of work orders built on this one shows and edits.
    struct Setup {
        const char* objectName;
        const char* title;
        const char* menuCode;     // recounted when the form closes
        QString states;           // condition on the orders listed (alias w)
        const char* tickCaption;  // the caption of ENABLE_TO_NEXT
        const char* okCaption;    // the step button btn_Ok
        bool editLines = false;   // the operations' quantity, dates, remark and state editable
        double redDays = 1;       // red when Periods_Date is earlier than today + redDays
        bool redOnlyUnconfirmed = true; // ... and UPDATE_TO_NEXT is 'N'
    };

    explicit TfrmWip_Prepare(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmWip_Prepare() override;

    // "提交审批": the orders submitted (-1 when the step failed or did not run).
    int btn_OkClick();
    // "返回计划": the plan orders returned (-1 when the step failed).
    int btnRtnClick();
    // "新建(维修)任务令": the dialog of a new manual order (null when it did not open).
    TfrmWip_Input* BitBtn4Click();
    TfrmWip_Input* InputDialog() const;
    // A manual order being entered holds the form's close (and the program's quit) until it is
    // saved or cancelled in its dialog.
    bool holdsClose(QString* why = nullptr) override;

    QToolButton* btn_Ok = nullptr;
    QToolButton* btnRtn = nullptr;
    QToolButton* BitBtn4 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    ui::PictureBox* Image1 = nullptr; // the item
    ui::PictureBox* Image2 = nullptr; // the operation's routing step

protected:
    TfrmWip_Prepare(TdmUpdata& dm, const Setup& setup, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    TdmUpdata& dm() const { return dm_; }
    // The step button's work.
    virtual void okPressed() { btn_OkClick(); }
    // Whether the step button may work now.
    virtual bool okAllowed() const { return true; }
    // "退出", after the form's own buttons.
    void addExitButton();
    // A message of the form's section.
    void say(const char* section, const char* key, const QString& arg = {});

private:
    void build(const Setup& setup);
    void showItemImage(int row);
    void showTechImage();

    TdmUpdata& dm_;
    QString menuCode_;
    ui::TableListEdits headerEdits_{QStringLiteral("WIP_Main"), QStringLiteral("id")};
    ui::TableListEdits lineEdits_{QStringLiteral("WIP_LINES"), QStringLiteral("ID")};
    std::unique_ptr<TPictureHolder> itemPicture_;
    std::unique_ptr<TPictureHolder> techPicture_;
    QPointer<TfrmWip_Input> input_;
};

} // namespace tarn::production
