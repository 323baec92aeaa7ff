// "责任转移": the vendors of one buyer, ticked in the window ("选择") and handed to another
// buyer (chosen from the list or typed) with "转移致新员工". Opened by class from the vendor
// window's category tree.
#pragma once
#include "basedata/partners/TfrmPartnerChange.h"

namespace tarn::purchasing {

inline constexpr char VenChangeClass[] = "TfrmVenChange";

class TfrmVenChange : public basedata::TfrmPartnerChange {
    Q_OBJECT
public:
    explicit TfrmVenChange(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::purchasing
