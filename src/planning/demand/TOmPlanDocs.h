// The plans of the order-management plan form as documents: OM_SCHEDULE_MAIN rows and their
// lines, editable while no master schedule has taken the plan (Has_Change_Other 'N').
#pragma once
#include "platform/ui/DocumentData.h"

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TOmPlanDocs : public ui::TableDocument {
public:
    explicit TOmPlanDocs(TdmUpdata& dm);
    // An edited line is stamped with the operator's name and the session date.
    void save() override;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::planning
