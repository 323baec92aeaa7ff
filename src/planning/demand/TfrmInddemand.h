// 独立需求维护 (menu code INDDMD; the master schedule's "增加需求" opens it too): the
// independent demands as a grid above the demand shown and its lines, on the document base.
// A line takes its item from the item lookup; "确定" writes what is pending and closes,
// "退出" closes without writing; closing removes lines left without header.
#pragma once
#include "planning/demand/TIndDemandData.h"
#include "platform/ui/DocumentForm.h"

class QCloseEvent;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupDelegate; class LookupSource; }

namespace tarn::planning {

class TfrmInddemand : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "INDDMD";
    static constexpr const char* ClassName = "TfrmInddemand";

    explicit TfrmInddemand(TdmUpdata& dm, QWidget* parent = nullptr);

    TIndDemandData& Data() { return data_; }
    // The lookup's exit on a line: the item's columns, or MSG01 and the line dropped when
    // there is no header to put it under.
    bool wwDBLookupCombo6Exit(int row, const QVariant& itemId);
    // "确定": writes what is pending, says so (MSG02) and closes.
    bool BitBtn1Click();
    ui::DocumentAction okAction() const { return ok_; }
    ui::DocumentAction closeAction() const { return exit_; }

    ui::LookupDelegate* wwDBLookupCombo6 = nullptr;

protected:
    // FormClose: lines whose header is gone are removed.
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    TIndDemandData data_;
    std::shared_ptr<ui::LookupSource> QryCode;
    ui::DocumentAction ok_{};
    ui::DocumentAction exit_{};
};

} // namespace tarn::planning
