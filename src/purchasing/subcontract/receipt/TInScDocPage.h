// Receipt page of the subcontract receiving window: the generated receipt (header with the
// vendor's delivery-note number "供应商送货单号"), its lines with grade (613052), location
// drop-down, lot, expiry (711065) and, with 711022, the barcodes of the current line.
// "保存并提交" posts the receipt, "取消入库" drops it, "输出" exports locations and lots.
#pragma once
#include "shared/ReceiptDocPage.h"

namespace tarn::purchasing {

class ScReceipt;

class TInScDocPage : public ReceiptDocPage<ScReceipt> {
    Q_OBJECT
public:
    TInScDocPage(TdmUpdata& dm, ScReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInScDocPage() override;
};

} // namespace tarn::purchasing
