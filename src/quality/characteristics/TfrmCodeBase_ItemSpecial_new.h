// "物料检验特征值" (ITEMCKSET1): items found by a part of their code, and on page
// "Item检验特征值" the inspection characteristics of the current item, kept as on the item
// master's inspection page (a characteristic chosen from the definitions, numbered after the
// item's last one, written as it is posted).
#pragma once
#include "platform/ui/ListForm.h"

class QLineEdit;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::basedata { class TItemInspectionPage; }

namespace tarn::quality {

class TfrmCodeBase_ItemSpecial_new : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmCodeBase_ItemSpecial_new(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmCodeBase_ItemSpecial_new() override;

    QLineEdit* edtItemCode() const { return code_; }
    basedata::TItemInspectionPage* inspectionPage() const { return page_; }
    // "查询": the items whose code holds the text; an empty text leaves the list as it is.
    bool btnQueryClick();

private:
    TdmUpdata& dm_;
    QLineEdit* code_ = nullptr;
    basedata::TItemInspectionPage* page_ = nullptr;
};

void RegisterItemCharacteristicForms(FormRegistry& registry);

} // namespace tarn::quality
