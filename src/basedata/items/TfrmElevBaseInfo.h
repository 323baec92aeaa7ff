// 电梯配置数据 (menu code MI209001): page "电梯类别及装箱单明细" with the elevator types (navigator,
// "复制", "删除", "返回") and, for the current type, the pages "包装箱明细" (boxes and the items
// of the current box) and "物料计算系数" (components); page "电梯参数定义" with the parameters.
// Item codes are chosen from the item master, the parameter of a component from the
// parameters. The data work is TElevBaseInfoData's.
#pragma once
#include "basedata/items/TElevBaseInfoData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; struct LookupRow; class RowNavigator; }

namespace tarn::basedata {


class TfrmElevBaseInfo : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "MI209001";
    static constexpr const char* ClassName = "TfrmElevBaseInfo";

    explicit TfrmElevBaseInfo(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmElevBaseInfo() override;

    TElevBaseInfoData& Data() { return data_; }

    // The handlers (tests call them as the widgets would).
    void btnCopyClick();   // 复制
    void btnDeleteClick(); // 删除
    // The item chosen in the item code cell of a box item (Grid3) or a component (Grid4), and
    // the parameter chosen for a component (source rows of the data sets).
    void BoxItemChosen(int row, const ui::LookupRow& item);
    void ComponentItemChosen(int row, const ui::LookupRow& item);
    void ParameterChosen(int row, const ui::LookupRow& parameter);

    QTabWidget* PageControl1 = nullptr; // 电梯类别及装箱单明细 / 电梯参数定义
    QTabWidget* PageControl2 = nullptr; // 包装箱明细 / 物料计算系数
    QPushButton* btnCopy = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnReturn = nullptr;
    ui::GridView* Grid1 = nullptr; // types
    ui::GridView* Grid2 = nullptr; // boxes of the current type
    ui::GridView* Grid3 = nullptr; // items of the current box
    ui::GridView* Grid4 = nullptr; // components of the current type
    ui::GridView* Grid5 = nullptr; // parameters
    ui::RowNavigator* DBNavigator1 = nullptr;
    ui::RowNavigator* DBNavigator2 = nullptr;
    ui::RowNavigator* DBNavigator3 = nullptr;
    ui::RowNavigator* DBNavigator4 = nullptr;
    ui::RowNavigator* DBNavigator5 = nullptr;
    ui::DataSetModel* typeModel = nullptr;
    ui::DataSetModel* boxModel = nullptr;
    ui::DataSetModel* itemModel = nullptr;
    ui::DataSetModel* componentModel = nullptr;
    ui::DataSetModel* parameterModel = nullptr;

protected:
    // FormClose, once the close saved the pending rows (a refusal keeps the form open):
    // nameless parameters and empty boxes are deleted.
    void whenClosing() override;

private:
    void FormCreate();
    void TypesReloaded();
    void ShowRow(ui::DataSetModel& model, int row);

    TdmUpdata& dm_;
    TElevBaseInfoData data_;
};

} // namespace tarn::basedata
