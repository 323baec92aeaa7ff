// Receipt page of the work-order receipt window ("任务令入库"): the prepared receipt held in
// the form (the document grid "Grid3", the line grid "Grid4" with its quantity, quality class
// (613051), location, warehouse and area, the after-inspection place, comment, the reference
// values and expiry (711065)), the location, warehouse and area drop-downs, with 711021 the
// barcodes of the current line; "保存并更新系统" posts the receipt, "取消入库" drops it and
// "输出" exports locations and lots.
#pragma once
#include "production/receipt/WipReceipt.h"
#include "shared/ReceiptDocPage.h"

namespace tarn::production {

class TInWipDocPage : public ReceiptDocPage<WipReceipt> {
    Q_OBJECT
public:
    TInWipDocPage(TdmUpdata& dm, WipReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInWipDocPage() override;

private:
    // Warehouse, area and after-inspection location pickers of the lines.
    void addPickers();
};

} // namespace tarn::production
