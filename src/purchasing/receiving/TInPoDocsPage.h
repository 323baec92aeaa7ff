// Page "订单入库处理" of the receiving window: the unfinished receipts of the order (documents
// grid Grid4 with the vendor's delivery-note number and the comment), the lines of the one
// shown (Grid5: tick, quantity, grade, location, warehouse, area and the location after
// inspection from drop-downs, settlement quantity, expiry date, comment, the company's
// reference values), beside them the item picture and, with 711020, the barcodes of the current
// line. "提交" posts the receipt, "取消入库" drops it.
#pragma once
#include "shared/ReceiptDocPage.h"

namespace tarn::purchasing {

class PoReceipt;

class TInPoDocsPage : public ReceiptDocPage<PoReceipt> {
    Q_OBJECT
public:
    TInPoDocsPage(TdmUpdata& dm, PoReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInPoDocsPage() override;

    // "全选", "全不选", "全选全不选".
    void SpeedButton1Click();
    void SpeedButton2Click();
    void CheckchangeClick();
    // The quantity cell left: the limit of 711030 and the settlement quantity.
    void EdtInQtyExit(int row);

    ui::GridView* Grid5() const { return linesGrid(); }

private:
    // The warehouse, area and after-inspection location pickers of the lines.
    void addPickers();
};

} // namespace tarn::purchasing
