// "库存盘点--" (INVCHECK): the count sheets by location, newest first (with 711085 those of the
// operator's warehouses), the lines of the sheet shown with book quantities in green and the
// counted ones in blue, typed directly while the sheet is open, the picture of the current
// line's item. "新建盘点" asks the range in the dialog "盘点范围" (TfrmInv_CheckOption). The
// typed counts are saved when another sheet is chosen, a count is made and the window
// closes; closing also cleans old sheets and stray location stock (StockCount).
#pragma once
#include "inventory/counts/CountFormParts.h"
#include "inventory/counts/StockCount.h"
#include "platform/ui/TfmForm.h"
#include <functional>
#include <memory>

class QComboBox;

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::inventory {

inline constexpr const char* CheckOpCode = "INVCHECK";
inline constexpr const char* CheckOpClass = "TfrmInv_CheckOp";

// "盘点范围": the warehouse (with 711085 only the operator's) and an area of it.
class TfrmInv_CheckOption : public TfdForm {
    Q_OBJECT
public:
    TfrmInv_CheckOption(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_CheckOption() override;
    QComboBox* warehouseBox() const { return warehouse_; }
    QComboBox* areaBox() const { return area_; }
    // Leaving the warehouse: its areas are listed.
    void WarehouseExit();
    QString warehouseCode() const;
    QString areaCode() const;

private:
    StockCount count_;
    QComboBox* warehouse_ = nullptr;
    QComboBox* area_ = nullptr;
};

class TfrmInv_CheckOp : public CountSheetForm {
    Q_OBJECT
public:
    explicit TfrmInv_CheckOp(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_CheckOp() override;

    // The range of a new sheet: true with warehouse and area when OK was chosen. The window
    // runs TfrmInv_CheckOption modally; tests answer instead.
    using RangeQuestion = std::function<bool(QString& warehouse, QString& area)>;
    void setRangeQuestion(RangeQuestion ask) { askRange_ = std::move(ask); }

    // "新建盘点", "输出", "处理完，更正库存" ("删除盘点" and "退出" are the base's).
    bool btnNewClick();
    void btnOutClick();
    void btnCorrectClick();
    // The item code typed into a line without book quantity was written (one refused is put
    // back).
    void ItemExit(int row);
    StockCount& Count() { return count_; }
    TPictureHolder& picture() { return *picture_; }

private:
    void lineChanged();

    StockCount count_;
    std::unique_ptr<TPictureHolder> picture_;
    RangeQuestion askRange_;
};

} // namespace tarn::inventory
