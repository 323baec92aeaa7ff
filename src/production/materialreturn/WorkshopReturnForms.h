// The windows of workshop material returns: the request list ("车间物料退库申请", WIPITMBKASK)
// with its page of submitted requests and its entry dialog, the three approval lists
// (WIPITMBKAD1..3: "同意，提交物控", "同意，提交批准", "批准", each with "返回修改"), and the
// query of received returns (WIPITMBKQRY). Every rule is WorkshopReturn's.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/TfmForm.h"
#include "production/materialreturn/WorkshopReturn.h"
#include <QPointer>
#include <functional>

class QCloseEvent;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class DataSetModel; class GridView; class LookupCombo; }

namespace tarn::production {

class TfrmWipSubItemBkInput;

class TfrmWipSubItemBkAsk : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPITMBKASK";
    explicit TfrmWipSubItemBkAsk(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmWipSubItemBkAsk() override;

    ui::ListForm* requestsPage() const { return requests_; }
    ui::ListForm* submittedPage() const { return submitted_; }
    TfrmWipSubItemBkInput* InputDialog() const { return input_; }
    // A request open in its dialog holds the form's close (and the program's quit) until the
    // dialog ends it.
    bool holdsClose(QString* why = nullptr) override;
    bool mayClose() override;

    TfrmWipSubItemBkInput* btnNewClick();   // "新建"
    TfrmWipSubItemBkInput* btnEditClick();  // "编辑"
    bool btnDeleteClick();                  // "删除"

private:
    int currentRequest() const;
    TfrmWipSubItemBkInput* openInput(int requestId);

    TdmUpdata& dm_;
    WorkshopReturn wr_;
    ui::ListForm* requests_ = nullptr;
    ui::ListForm* submitted_ = nullptr;
    QPointer<TfrmWipSubItemBkInput> input_;
};

// One request in preparation: requester, remark, the closed work order (its candidate
// lookup) and the component rows, whose typed quantities are stored as they are left. Closing
// the window (its close button, Escape) with something entered keeps the request in
// preparation once the operator agreed (MSG12), the remark and a quantity still typed written
// on the way; no stays. A new request with nothing entered goes again.
class TfrmWipSubItemBkInput : public TfdForm {
    Q_OBJECT
public:
    TfrmWipSubItemBkInput(TdmUpdata& dm, int requestId, QWidget* parent = nullptr);
    ~TfrmWipSubItemBkInput() override;

    int requestId() const { return id_; }
    // The lookups' choices: false when refused (said why) or declined.
    bool chooseRequester(const QString& code);
    bool chooseOrder(int wipId);
    // A typed quantity or remark of a detail row written (`field`): stored with the derived
    // QTY_BACK; refused, the stored values are put back and the cell keeps its editor.
    bool detailEdited(int row, const QString& field = {});
    // "提交审批" and "取消退库" (after MSG08): true when the dialog closed.
    bool btnSubmitClick();
    bool btnCancelClick();

    db::DataSet& details() { return details_; }
    ui::LookupCombo* lkpAskedBy = nullptr;
    ui::LookupCombo* lkpWipCode = nullptr;
    QLineEdit* edtDocCode = nullptr;
    QLineEdit* edtAskedName = nullptr;
    QLineEdit* edtComment = nullptr;
    QLineEdit* edtProduct = nullptr;
    ui::GridView* gridDetail = nullptr;
    QPushButton* btnSubmit = nullptr;
    QPushButton* btnCancel = nullptr;

    // Something entered since the dialog opened (a quantity still being typed counts).
    bool hasTypedWork() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool typedWork() const override { return hasTypedWork(); }
    // Escape closes as the close button does: the close asks about the work itself.
    bool escapeAgreed() override { return true; }

private:
    void showRequest();
    // The request's stored requester, order and quantities, as one text to compare.
    QString storedState() const;
    void finish();
    // Runs a database step; an error is shown to the operator (false).
    bool guarded(const std::function<void()>& body);

    TdmUpdata& dm_;
    WorkshopReturn wr_;
    int id_ = 0;
    bool created_ = false;   // a new request, made as the dialog opened
    db::DataSet details_;
    ui::DataSetModel* detailModel_ = nullptr;
    bool closing_ = false;
    QString openedComment_;
    QString opened_;   // storedState() as the dialog opened
};

// An approval level: requests of its state, approved on or sent back.
class TfrmWipSubItemBKAd1 : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPITMBKAD1";
    explicit TfrmWipSubItemBKAd1(TdmUpdata& dm, QWidget* parent = nullptr);

    // The approval and "返回修改": false when nothing moved (another operator acted first).
    bool btnApproveClick();
    bool btnBackClick();
    QToolButton* btnApprove = nullptr;
    QToolButton* btnBack = nullptr;

protected:
    TfrmWipSubItemBKAd1(TdmUpdata& dm, int level, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    bool act(bool approve);
    TdmUpdata& dm_;
    WorkshopReturn wr_;
    int level_;
};

class TfrmWipSubItemBKAd2 : public TfrmWipSubItemBKAd1 {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPITMBKAD2";
    explicit TfrmWipSubItemBKAd2(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmWipSubItemBKAd1(dm, 2, parent) {}
};

class TfrmWipSubItemBKAd3 : public TfrmWipSubItemBKAd1 {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPITMBKAD3";
    explicit TfrmWipSubItemBKAd3(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmWipSubItemBKAd1(dm, 3, parent) {}
};

// Received returns, one row per received component line; "输出".
class TfrmWipSubItemBKQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPITMBKQRY";
    explicit TfrmWipSubItemBKQry(TdmUpdata& dm, QWidget* parent = nullptr);
    static QString ReceivedSelect();
};

void RegisterWorkshopReturnForms(FormRegistry& registry);

} // namespace tarn::production
