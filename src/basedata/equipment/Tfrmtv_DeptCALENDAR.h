// 部门工作日历设置 (menu code CALENDAR): the department tree and two pages: "日历设置" with the
// calendars of the selected department (Grid1) and the shifts of the current calendar (Grid2),
// and "部门例外日程维护" with the department's exceptions (Grid3), each grid with its
// navigator. The data work is TDeptCalendarData's.
#pragma once
#include "basedata/equipment/TDeptCalendarData.h"
#include "basedata/personnel/Tfrmtv_DeptOnly.h"

namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::basedata {


class Tfrmtv_DeptCALENDAR : public Tfrmtv_DeptOnly {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CALENDAR";
    static constexpr const char* ClassName = "Tfrmtv_DeptCALENDAR";

    explicit Tfrmtv_DeptCALENDAR(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_DeptCALENDAR() override;

    TDeptCalendarData& Data() { return data_; }

    QWidget* TabSheet2 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::GridView* Grid2 = nullptr;
    ui::GridView* Grid3 = nullptr;
    ui::DataSetModel* model1 = nullptr;
    ui::DataSetModel* model2 = nullptr;
    ui::DataSetModel* model3 = nullptr;
    ui::RowNavigator* wwDBNavigator1 = nullptr;
    ui::RowNavigator* wwDBNavigator2 = nullptr;
    ui::RowNavigator* wwDBNavigator3 = nullptr;

protected:
    void tvDeptChange(const QModelIndex& node) override;
    void FormClose() override;

private:
    // A time of the current shift was edited.
    void ShiftEdited(int row, const QString& field);

    TDeptCalendarData data_;
};

} // namespace tarn::basedata
