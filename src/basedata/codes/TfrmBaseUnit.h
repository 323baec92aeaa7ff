// 计量单位设置 (menu code SETUNIT): the unit types on the left and the units of the chosen type
// on the right, each grid with its navigator; the grids keep their layouts per operator. The
// data work is TBaseUnitData's.
#pragma once
#include "basedata/codes/TBaseUnitData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QModelIndex;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::basedata {


class TfrmBaseUnit : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SETUNIT";
    static constexpr const char* ClassName = "TfrmBaseUnit";

    explicit TfrmBaseUnit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmBaseUnit() override;

    TBaseUnitData& Data() { return data_; }

    // The types grid moved to another row (cdsUnitTypeAfterScroll, Grid1RowChanged); false
    // when the units of the type being left could not be saved.
    bool cdsUnitTypeAfterScroll(int row);

    ui::GridView* Grid1 = nullptr; // unit types
    ui::GridView* Grid2 = nullptr; // units of the current type
    ui::RowNavigator* DBNavigator1 = nullptr;
    ui::RowNavigator* DBNavigator2 = nullptr;
    ui::DataSetModel* typeModel = nullptr;
    ui::DataSetModel* unitModel = nullptr;

protected:
    // FormClose: what is pending was saved by the close (a row it would refuse holds it, said),
    // the unit types without units are deleted.
    void whenClosing() override;

private:
    void FormCreate();

    TBaseUnitData data_;
};

} // namespace tarn::basedata
