// A requirement line added by hand to the latest run: the item (one with quota vendors), the
// quantity and dates. The key and plan code are taken when the dialog opens; a cancel gives
// the code back while it is still the last one issued.
#pragma once
#include "planning/purchase/PlanLines.h"
#include "platform/db/DataSet.h"
#include "platform/ui/TfmForm.h"
#include <memory>

class QPushButton;

namespace tarn {
class TdmUpdata;
namespace ui { class RowInspector; class DataSetModel; class LookupCombo; }
}

namespace tarn::planning {

class TfrmPlanPRHand : public TfdForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPlanPRHand";
    static constexpr const char* Section = "frmPlanPRHand";

    // `sourceType`: 'HAND' (or what the plan gives lines added now).
    TfrmPlanPRHand(TdmUpdata& dm, const PlanKind& kind, int runId, const QString& sourceType, QWidget* parent = nullptr);
    ~TfrmPlanPRHand() override;

    ui::RowInspector* inspector() const { return inspector_; }
    ui::LookupCombo* itemLookup() const { return itemLookup_; }
    const HandLine& line() const { return line_; }
    // "保存": checked, saved and closed; false when refused (a message said why).
    bool save();
    // "取消": asks (frmPlanPRHand, MSG03); on Yes gives the code back and closes.
    bool cancel();
    bool finished() const { return finished_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // The text of a refusal of CheckHandLine and the question of "取消" (the subcontract
    // dialog says its own).
    virtual QString RefusalText(const QString& key) const;
    virtual QString CancelQuestion() const;
    QString Msg(const char* key) const;
    TdmUpdata& Dm() const { return dm_; }

private:
    void itemChosen(const QVariantList& values);

    TdmUpdata& dm_;
    PlanKind kind_;
    HandLine line_;
    db::DataSet row_;
    std::unique_ptr<ui::DataSetModel> model_;
    ui::RowInspector* inspector_ = nullptr;
    ui::LookupCombo* itemLookup_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    bool finished_ = false;
};

} // namespace tarn::planning
