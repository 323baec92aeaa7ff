// "INVMOVOP": moves the whole content of one location to an empty location (LocationMove).
// Source group "来源信息", target group "目标信息", "完成移动  " and "取消". The window cannot
// be closed until the move is completed or cancelled (or without the edit right).
#pragma once
#include "inventory/LocationMove.h"
#include "platform/ui/KitForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }

namespace tarn::inventory {

inline constexpr const char* MoveOpCode = "INVMOVOP";
inline constexpr const char* MoveOpClass = "TfrmInv_MoveOp";

class TfrmInv_MoveOp : public ui::KitForm {
    Q_OBJECT

public:
    TfrmInv_MoveOp(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_MoveOp() override;

    LocationMove& Move() { return move_; }
    // The drop-downs left: a warehouse (source or target), an area, the source location.
    void SourceWarehouseExit();
    void TargetWarehouseExit();
    void SourceAreaExit();
    void TargetAreaExit();
    void SourceLocationExit();
    void QuantityExit();
    // "完成移动  " and "取消".
    bool BitBtn1Click();
    void BitBtn2Click();
    bool closeAllowed() const { return closeAllowed_; }
    // The move ends in 完成移动 or 取消 only.
    bool holdsClose(QString* why = nullptr) override;

    QComboBox* sourceWarehouse() const { return sourceWh_; }
    QComboBox* sourceArea() const { return sourceArea_; }
    QComboBox* sourceLocation() const { return sourceLoc_; }
    QComboBox* targetWarehouse() const { return targetWh_; }
    QComboBox* targetArea() const { return targetArea_; }
    QComboBox* targetLocation() const { return targetLoc_; }
    QLineEdit* quantity() const { return quantity_; }
    QPushButton* completeButton() const { return complete_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillAreas(QComboBox* box, int warehouseId);

    TdmUpdata& dm_;
    LocationMove move_;
    db::DataSet sources_;
    QComboBox* sourceWh_ = nullptr;
    QComboBox* sourceArea_ = nullptr;
    QComboBox* sourceLoc_ = nullptr;
    QLineEdit* sourceQty_ = nullptr;
    QComboBox* targetWh_ = nullptr;
    QComboBox* targetArea_ = nullptr;
    QComboBox* targetLoc_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QPushButton* complete_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool closeAllowed_ = false;
};

} // namespace tarn::inventory
