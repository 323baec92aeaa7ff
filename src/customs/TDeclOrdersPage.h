// Page "订单导航" of the declaration windows: the orders waiting for declarations
// (cstState '1') of one direction and the lines of the current order with their declared
// quantity. The window adds its buttons.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

struct OrderSource;

class TDeclOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TDeclOrdersPage(TdmUpdata& dm, const OrderSource& source, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TDeclOrdersPage() override;

    QVariant currentOrder() const;
    // The buttons' rules asked again (a declaration was generated or submitted).
    void refreshButtons() { updateActions(); }
};

} // namespace tarn::customs
