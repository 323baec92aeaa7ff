// "客户转移": the customers of one salesman, ticked in the window ("选择") and handed to another
// salesman (chosen from the list or typed) with "转移致新员工". Opened by class from the customer
// window's category tree.
#pragma once
#include "basedata/partners/TfrmPartnerChange.h"

namespace tarn::sales {

inline constexpr char CstChangeClass[] = "TfrmCstChange";

class TfrmCstChange : public basedata::TfrmPartnerChange {
    Q_OBJECT
public:
    explicit TfrmCstChange(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::sales
