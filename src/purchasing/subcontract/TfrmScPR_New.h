// "外协项目在外协商之间的分配" (SCAUDIT): the MRP runs and their suggested subcontract lines split
// among subcontractors; "生成执行SC" turns the latest run's open suggestions into subcontract
// orders in preparation. A converted suggestion is not written any more.
#pragma once
#include "purchasing/orders/SuggestionSplitForm.h"
#include "purchasing/queries/ItemPriceLink.h"
#include "purchasing/subcontract/ScFromPlan.h"

namespace tarn::purchasing {

class TfrmScPR_New : public SuggestionSplitForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmScPR_New";
    static constexpr const char* MenuCode = "SCAUDIT";
    static constexpr const char* Section = "frmSC_PR";

    explicit TfrmScPR_New(TdmUpdata& dm, QWidget* parent = nullptr);

    const ScFromPlan::Result& LastResult() const { return last_; }

protected:
    bool startConversion(int run) override;
    // The first line whose item code occurs in the typed text.
    int findLine(const QString& text) override;
    // Past the last line, the last one.
    int lookupLine() const override;

private:
    ScFromPlan::Result last_;
};

} // namespace tarn::purchasing
