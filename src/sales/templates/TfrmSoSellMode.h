// 订单类别 (menu code SOSELLMODE): the order templates as a grid above the template shown and
// its lines, on the document base. A line takes its saleable item from the item picker;
// "删除" asks the window's own question and removes the lines with the template; "复制" makes
// tmp_<code> with the lines; closing writes what is pending and tidies the templates this
// window wrote (TSellModeData::CleanUp). Without the edit right everything is read-only.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "sales/templates/TSellModeData.h"

class QCloseEvent;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupDelegate; }

namespace tarn::sales {

class TfrmSoSellMode : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOSELLMODE";
    static constexpr const char* ClassName = "TfrmSoSellMode";

    explicit TfrmSoSellMode(TdmUpdata& dm, QWidget* parent = nullptr);

    TSellModeData& Data() { return data_; }
    // 复制 (tests run it with runAction as the button does).
    ui::DocumentAction copyAction() const { return copy_; }
    // The line at `row` takes the picked item (the picker calls it; tests too).
    bool DBLCItemCodeListExit(int row, const QVariant& itemId);

    ui::LookupDelegate* DBLCItemCodeList = nullptr;

protected:
    // FormClose: pending changes are written, then the tidying runs.
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    TSellModeData data_;
    ui::DocumentAction copy_{};
};

} // namespace tarn::sales
