// "工序质量不合格处理" (QTECHCTRL) and its manager's desk (QTECHCTRLA): the completion reports
// that failed inspection, their readings with the failed ones in red (their samples corrected
// in place), and the decisions on them. Staff rework everything or submit to the quality manager; the manager accepts the
// result or scraps everything. "质量趋势" opens the control charts of the report's
// characteristic. Closing recounts the desks' work lists.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/nonconform/NonconformingReadings.h"
#include "quality/nonconform/NonconformingReports.h"

class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }

namespace tarn::quality {

class TfrmQTECHCTRL : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QTECHCTRL";
    static constexpr const char* ClassName = "TfrmQTECHCTRL";
    TfrmQTECHCTRL(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmQTECHCTRL(dm, NonconformingReports::Desk::Staff, parent) {}

    void btnRefreshClick();
    // The decisions on the current report; false when nothing changed.
    bool btnReworkAllClick();
    bool btnSubmitClick();
    bool btnAcceptClick();
    bool btnScrapAllClick();
    void btnTrendClick();

    QToolButton* btnRefresh = nullptr;
    QToolButton* btnReworkAll = nullptr;
    QToolButton* btnSubmit = nullptr;
    QToolButton* btnAccept = nullptr;
    QToolButton* btnScrapAll = nullptr;
    QToolButton* btnTrend = nullptr;

protected:
    TfrmQTECHCTRL(TdmUpdata& dm, NonconformingReports::Desk desk, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

private:
    bool decide(NonconformingReports::Outcome (NonconformingReports::*action)(int));
    TdmUpdata& dm_;
    NonconformingReports reports_;
    NonconformingReadings readings_;
};

class TfrmQTECHCTRL_A : public TfrmQTECHCTRL {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QTECHCTRLA";
    static constexpr const char* ClassName = "TfrmQTECHCTRL_A";
    TfrmQTECHCTRL_A(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmQTECHCTRL(dm, NonconformingReports::Desk::Manager, parent) {}
};

void RegisterNonconformingForms(FormRegistry& registry);

} // namespace tarn::quality
