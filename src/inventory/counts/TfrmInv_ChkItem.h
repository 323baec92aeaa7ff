// "盘点物料" (INVCHKITEM): the counts by item, each the locations of one item with their book
// quantities and the counted ones typed while the sheet is open; "处理完，更正库存" sets the
// locations to the counts (ItemCount), with the count voucher when 801055 is on.
#pragma once
#include "inventory/counts/CountFormParts.h"
#include "inventory/counts/ItemCount.h"

namespace tarn { class TdmUpdata; }

namespace tarn::inventory {

inline constexpr const char* ChkItemCode = "INVCHKITEM";
inline constexpr const char* ChkItemClass = "TfrmInv_ChkItem";

class TfrmInv_ChkItem : public CountSheetForm {
    Q_OBJECT
public:
    explicit TfrmInv_ChkItem(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_ChkItem() override;

    // "新建盘点", "打印", "处理完，更正库存" ("删除盘点" and "退出" are the base's).
    bool btnNewClick();
    void btnPrintClick();
    bool btnCorrectClick();
    // The count-difference voucher of the sheet shown, inside the correction's transaction.
    bool WriteCountVoucher();
    ItemCount& Count() { return count_; }

private:
    ItemCount count_;
};

} // namespace tarn::inventory
