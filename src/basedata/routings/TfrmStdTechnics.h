// 标准工艺 (menu code STDTECHNICS): the standard routings in the upper grid with their search
// bar, navigator and "删除", the operations of the current routing in the lower grid with their
// navigator, the process chooser on the process code and the costs of an edited time. The data
// work is TStdTechnicsData's.
#pragma once
#include "basedata/routings/TStdTechnicsData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class RowNavigator; }

namespace tarn::basedata {


class TfrmStdTechnics : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "STDTECHNICS";
    static constexpr const char* ClassName = "TfrmStdTechnics";

    explicit TfrmStdTechnics(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmStdTechnics() override;

    TStdTechnicsData& Data() { return data_; }

    // The handlers (tests call them as the widgets would).
    void Grid1TitleButtonClick(int column);
    void BitBtn3Click(); // 查询
    void BitBtn1Click(); // 删除
    void Grid2CellChanged();

    QLabel* lblSearch = nullptr;
    QLineEdit* edtInput = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ui::GridView* Grid1 = nullptr; // routings
    ui::GridView* Grid2 = nullptr; // operations of the current routing
    ui::RowNavigator* DBNavigator1 = nullptr;
    ui::RowNavigator* DBNavigator2 = nullptr;
    ui::DataSetModel* routingModel = nullptr;
    ui::DataSetModel* operationModel = nullptr;

private:
    void FormCreate();
    void OperationEdited(int row, const QString& field);
    void RoutingsReloaded();

    TdmUpdata& dm_;
    TStdTechnicsData data_;
};

} // namespace tarn::basedata
