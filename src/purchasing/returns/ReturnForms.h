// The purchase-return forms: the audit "采购退货审核" (POOUTAUDIT), the warehouse issue
// "采购退货出库" (INVITEMQT) and the purchasing confirmation "采购退货确认" (POINVOUTDOC).
#pragma once
#include "purchasing/returns/TReturnList.h"
#include <memory>

namespace tarn { class FormRegistry; }

namespace tarn::purchasing {

class TfrmPo_Out_Audit_New : public TReturnList {
    Q_OBJECT
public:
    explicit TfrmPo_Out_Audit_New(TdmUpdata& dm, QWidget* parent = nullptr);
    // "同意退货" / "返回修改": the number of returns moved.
    int btn_OKClick();
    int BitBtn5Click();
};

class TfrmPO_Out_POFIRM_New : public TReturnList {
    Q_OBJECT
public:
    explicit TfrmPO_Out_POFIRM_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPO_Out_POFIRM_New() override;
    // "完成并提交": the number of returns confirmed.
    int btn_OKClick();

private:
    std::unique_ptr<ui::TableListEdits> edits_;
};

void RegisterReturnForms(FormRegistry& registry);

} // namespace tarn::purchasing
