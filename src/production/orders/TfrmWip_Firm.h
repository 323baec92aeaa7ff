// "制造确认" (WIPFIRM): approved work orders (state 4) become firm production and expected
// supply, each with the component lines of one level of its product BOM. An order that will
// not be made is closed here (btnCloseWip).
#pragma once
#include "production/orders/TfrmWip_Prepare.h"

namespace tarn::production {

class TfrmWip_Firm : public TfrmWip_Prepare {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWip_Firm";
    static constexpr const char* MenuCode = "WIPFIRM";

    explicit TfrmWip_Firm(TdmUpdata& dm, QWidget* parent = nullptr);

    // "制造确认": the run's result; the button works once per opening of the form.
    WipFirm::Result Firm();
    int btn_OkClick() { return Firm().firmed; } // the step of this form, not preparation's submit
    // Appends one component line to the current order (inside the caller's transaction).
    bool AddSubItemLine(int itemId, int deptId, const QString& code, const QString& name, const QString& unit,
                        const QString& techCode, double quantity, int soLineId, int mainItemId);
    // The close button on the current order: true when it was closed.
    bool btnCloseWipClick();
    void BitBtn2Click();
    void BitBtn1Click();

    QToolButton* btnCloseWip = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn1 = nullptr;

protected:
    void okPressed() override { Firm(); }
    bool okAllowed() const override { return !firmRan_; }

private:
    bool firmRan_ = false;
};

} // namespace tarn::production
