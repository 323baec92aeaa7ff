// "采购汇总入库" (INVINPOCLT): one delivery of one item received over several open purchase
// lines of a vendor. Page "订单查询" lists and ticks the lines and computes what may be
// received; "生成汇总入库单" builds the receipt shown on page "汇总入库处理", where it gets its
// location and delivery-note number and is submitted or cancelled. The window cannot close
// while a generated receipt waits ("提交或取消！").
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class FormRegistry; class TdmUpdata; }

namespace tarn::purchasing {

class PoCollectReceipt;
class TCollectDocPage;
class TCollectLinesPage;

inline constexpr char CollectInCode[] = "INVINPOCLT";
inline constexpr char CollectInClass[] = "Tfrm_Po_Collect_In";

class Tfrm_Po_Collect_In : public ui::PageHolder {
    Q_OBJECT
public:
    explicit Tfrm_Po_Collect_In(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_Po_Collect_In() override;

    TCollectLinesPage* linesPage() const { return lines_; }
    TCollectDocPage* docPage() const { return doc_; }
    PoCollectReceipt& receipt() { return *receipt_; }

    // "生成汇总入库单": true when a receipt was generated and is shown.
    bool btnCreateClick();

private:
    TdmUpdata& dm_;
    std::unique_ptr<PoCollectReceipt> receipt_;
    TCollectLinesPage* lines_ = nullptr;
    TCollectDocPage* doc_ = nullptr;
};

void RegisterCollectForms(FormRegistry& registry);

} // namespace tarn::purchasing
