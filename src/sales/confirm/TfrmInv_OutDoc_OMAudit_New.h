// "销售出库确认" (OMINVOUTDA): sales confirms the delivered stock-outs whose delivery note is
// printed, document by document ("销售发货复核") or every unconfirmed line of a customer at
// once ("全部未复核项目"); confirmed stock-outs pass to finance (FINOUTDADT). Above the pages
// the customer box with "查询", the salesman box and "返回".
#pragma once
#include "platform/ui/PageHolder.h"
#include "sales/confirm/TOutDocConfirm.h"

class QComboBox;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TOutDocBulkPage;
class TOutDocConfirmPage;

class TfrmInv_OutDoc_OMAudit_New : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_OutDoc_OMAudit_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_OutDoc_OMAudit_New() override;

    // "查询": the documents and the lines of the customer in the box; false when it is blank.
    bool BitBtn1Click();

    TOutDocConfirm& data() { return data_; }
    TOutDocConfirmPage* documentPage() const { return documents_; }
    TOutDocBulkPage* bulkPage() const { return bulk_; }
    QComboBox* customerBox() const { return customer_; }
    QComboBox* sellerBox() const { return seller_; }

private:
    TdmUpdata& dm_;
    TOutDocConfirm data_;
    TOutDocConfirmPage* documents_ = nullptr;
    TOutDocBulkPage* bulk_ = nullptr;
    QComboBox* customer_ = nullptr;
    QComboBox* seller_ = nullptr;
};

} // namespace tarn::sales
