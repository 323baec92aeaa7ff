// "MRP结果查询" (SOPLANQRY): the MRP runs whose executable plans were generated, and the bucket
// rows of the selected run below, read-only and exportable. The bucket table holds the latest
// run only, so an older run shows no rows.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::planning {

class TfrmSo_MrpQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmSo_MrpQry";
    static constexpr const char* MenuCode = "SOPLANQRY";
    static constexpr const char* Section = "frmSo_MrpQry";

    explicit TfrmSo_MrpQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "输出物料计划": the bucket rows exported under MSG01 + the run's date.
    void BitBtn1Click();
    QString exportTitle() const;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::planning
