// "客供料缺料表" (CSMPLAN): the customer-supplied material the executable plans found short,
// searched by part of the column whose title was clicked last (the item code at first),
// exportable. Writes nothing.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class Tfrm_CSMPlan : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Tfrm_CSMPlan";
    static constexpr const char* MenuCode = "CSMPLAN";

    explicit Tfrm_CSMPlan(TdmUpdata& dm, QWidget* parent = nullptr);

    // A click on a column title: that column is searched, and Label2 names it.
    void csmGridTitleButtonClick(int column);
    QString searchColumn() const;
    void BitBtn4Click();

private:
    TdmUpdata& dm_;
};

} // namespace tarn::planning
