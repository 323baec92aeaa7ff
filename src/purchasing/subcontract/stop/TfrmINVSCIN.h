// "外协退料入库" (INVSCIN): page "外协订单" lists the stopped orders ('12'), their lines not yet
// returned and each line's material rows; "生成退库单" builds the return of the current line,
// shown on page "退料入库" (TScReturnPage). An order or line found with nothing left is closed
// as it is shown; at the window's close every order with a returned line is closed. While a
// generated return is neither submitted nor cancelled the window stays open.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; }

namespace tarn::purchasing {

class ScMaterialReturn;
class TScReturnPage;

class TfrmINVSCIN : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmINVSCIN(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmINVSCIN() override;

    ui::ListForm* ordersPage() const { return orders_; }
    TScReturnPage* returnPage() const { return page_; }
    ScMaterialReturn& returns() const { return *doc_; }

    // "生成退库单": the result of the generation (as int).
    int btn_outScClick();

private:
    void followCloseRule();
    void lineShown();

    TdmUpdata& dm_;
    std::unique_ptr<ScMaterialReturn> doc_;
    ui::ListForm* orders_ = nullptr;
    TScReturnPage* page_ = nullptr;
};

void RegisterStopForms(FormRegistry& registry);

} // namespace tarn::purchasing
