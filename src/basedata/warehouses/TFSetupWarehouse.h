// "仓库、库区及库位（货架）设置" (menu code SETWAREHOUSE): the warehouses, the areas of the
// current warehouse, the locations of the current area and the operators of the warehouse, in
// four grids; the numbered locations of an area (dialog TfrmWareHouse_CreateLoc) and the
// structure from the item categories. The data work is TFSetupWarehouseData.
#pragma once
#include "basedata/warehouses/TFSetupWarehouseData.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/TfmForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarn {

class TdmUpdata;

namespace ui { class DataSetModel; class GridView; }

namespace basedata {

// The range of numbered locations for one area.
class TfrmWareHouse_CreateLoc : public TfdForm {
    Q_OBJECT
public:
    TfrmWareHouse_CreateLoc(TFSetupWarehouseData& data, QWidget* parent = nullptr);
    QLineEdit* edtStart = nullptr;
    QLineEdit* edtEnd = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnExit = nullptr;
    void edtEndChange();
    void btnCreateClick();

private:
    TFSetupWarehouseData& data_;
};

class TFSetupWarehouse : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SETWAREHOUSE";
    static constexpr const char* ClassName = "TFSetupWarehouse";

    TFSetupWarehouse(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TFSetupWarehouse() override;

    TFSetupWarehouseData& Data() { return data_; }
    ui::GridView* gridWarehouse = nullptr;
    ui::GridView* gridArea = nullptr;
    ui::GridView* gridLocation = nullptr;
    ui::GridView* gridOper = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCreateLoc = nullptr;
    QPushButton* btnFromTypes = nullptr;
    QPushButton* btnEditLoc = nullptr;
    QPushButton* btnExit = nullptr;
    QToolButton *btnAddWh = nullptr, *btnDelWh = nullptr, *btnAddArea = nullptr, *btnDelArea = nullptr,
                *btnAddLoc = nullptr, *btnDelLoc = nullptr, *btnAddOper = nullptr, *btnDelOper = nullptr;

    void FormCreate();
    void btnSaveClick();
    void btnCreateLocClick();
    void btnFromTypesClick();
    void btnEditLocClick();
    // The dialog of btnCreateLocClick is run by this (tests answer it without a screen).
    std::function<void(TfrmWareHouse_CreateLoc&)> runDialog;

protected:
    // The close saves as 保存 does: a save it refuses (said) keeps the form open.
    bool mayClose() override;
    // Rows not yet written (a location added, one refused) are work the close saves.
    bool hasUnsavedWork() override;
    QString keptOnClose() override;

private:
    // The grids read their rows again: the locations and operators always.
    void Reload(bool warehouses = true, bool areas = true);
    void WarehouseChanged();
    void AreaChanged();
    void ApplyRights();

    TdmUpdata& dm_;
    TFSetupWarehouseData data_;
    ui::DataSetModel *whModel_ = nullptr, *areaModel_ = nullptr, *locModel_ = nullptr, *operModel_ = nullptr;
    bool loading_ = false;
    bool saved_ = false;
};

} // namespace basedata
} // namespace tarn
