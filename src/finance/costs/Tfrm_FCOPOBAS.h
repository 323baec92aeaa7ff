// 供应商基本费用 (menu code FCOPOBAS): the vendors (subcontractors included) found by code, and
// beside them the chosen vendor's rates in two grids, held until "保存", a move to another
// vendor or closing; a vendor gets its rates only as a copy of the template, whose own page
// edits it.
#pragma once
#include "finance/costs/CostRates.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QLineEdit;
class QToolButton;

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class EditableGrid;
}

namespace tarn::finance {

class Tfrm_FCOPOBAS : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FCOPOBAS";
    static constexpr const char* ClassName = "Tfrm_FCOPOBAS";

    explicit Tfrm_FCOPOBAS(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": the vendors whose code contains edtVenCode's text (all when blank), by code.
    void BitBtn1Click();
    // What other forms call: the vendors of a code, listed.
    void ShowVendor(const QString& code);
    // "复制模板数据" for the current vendor.
    bool btnCopyTemplateClick();
    // "保存" on either page; false when a write failed (said).
    bool SaveRates();

    QLineEdit* edtVenCode = nullptr;
    ui::EditableGrid* gridRates1 = nullptr;
    ui::EditableGrid* gridRates2 = nullptr;
    ui::EditableGrid* gridTemplate1 = nullptr;
    ui::EditableGrid* gridTemplate2 = nullptr;
    QToolButton* btnCopyTemplate = nullptr;
    QWidget* tsVendor = nullptr;
    QWidget* tsTemplate = nullptr;

private:
    void showVendor(int sourceRow);
    void readTemplate();
    QVariant vendorId_;
    CostRates rates_;
    ui::TableListEdits edits_{QStringLiteral("Vendor_Cost"), QStringLiteral("Venid")};
};

} // namespace tarn::finance
