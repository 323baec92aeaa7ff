// Page "入库处理" of the workshop-return receipt window: the open receipt (date, request code,
// state, comment) and its lines (balance, good and scrap quantities, quality class, location
// from a drop-down, lot, version, comment); "保存并提交" posts it, "取消入库" deletes it,
// "打印" prints it on the stock-in template and "输出" exports its locations and lots.
#pragma once
#include "inventory/wipreturn/WipReturnReceipt.h"
#include "shared/ReceiptDocPage.h"

namespace tarn::inventory {

class TWipReturnPage : public ReceiptDocPage<WipReturnReceipt> {
    Q_OBJECT
public:
    TWipReturnPage(TdmUpdata& dm, WipReturnReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TWipReturnPage() override;

    // "打印": the document on the stock-in template (shared/StockInPrint.h); false (MSG08 of
    // frmInvPrtDoc) without a document.
    bool btnPrintClick();
};

} // namespace tarn::inventory
