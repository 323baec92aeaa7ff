// The page "设备操作人员" of the equipment window: the operators of the current equipment (those
// tied to it and those tied to no equipment), grid gridOp with its navigator. The data work is
// TDeptOpData's (in its equipment mode); the equipment window tells the page which equipment is
// current and whether the operator may edit.
#pragma once
#include "platform/ui/RowNavigator.h"
#include <QWidget>
#include <functional>
#include <memory>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::basedata {

class TDeptOpData;

// The operator grid of both operator windows over the data's rows, with its navigator: its
// columns (the employee and equipment choosers on CODE and Equipcode; a choice runs
// lkpPersonExit / lkpcEquipExit, and the row is shown again, the cursor and the other rows
// left as they are), held to the table's sizes.
ui::RowEditor NewOperatorEditor(QWidget* parent, const char* gridName, const char* navigatorName,
                                ui::DataSetModel* model, TDeptOpData& data, TdmUpdata& dm);

class TEquipOperatorsPage : public QWidget {
    Q_OBJECT
public:
    TEquipOperatorsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TEquipOperatorsPage() override;

    // The current equipment (0: none) of a department: pending changes are written, then the
    // operators with EquipID null or this equipment are read.
    void setEquipment(qint64 equipId, qint64 deptId);
    // Without the edit right the grid only shows and the navigator is disabled.
    void setEditable(bool editable);
    // Writes the row being edited (as the window closes); false when it was refused.
    bool writePending();

    TDeptOpData& Data() { return *data_; }

    ui::GridView* gridOp = nullptr;
    ui::DataSetModel* model = nullptr;
    ui::RowNavigator* navOp = nullptr;

private:
    TdmUpdata& dm_;
    std::unique_ptr<TDeptOpData> data_;
};

} // namespace tarn::basedata
