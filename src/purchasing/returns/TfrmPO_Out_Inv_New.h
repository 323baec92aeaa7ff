// "采购退货出库" (INVITEMQT): the warehouse issues the agreed purchase returns ('2'). Per line
// the storeman picks a location holding the item and one of the vendor's open purchase lots on
// it (listed with its rest, date, comment and reference value), and may lower the return quantity; "完成并提交" issues the
// ticked return in one transaction ('3'). The window closes when no return is left.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <QVariant>
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class PoReturn;

class TfrmPO_Out_Inv_New : public ui::DocumentForm {
    Q_OBJECT
public:
    explicit TfrmPO_Out_Inv_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPO_Out_Inv_New() override;

    PoReturn& returns() { return *return_; }
    // The location of a line chosen with a lot of the vendor on it (null: the earliest).
    void wwDBLookupCombo9Exit(int row, const QString& location, const QVariant& lot = {});
    // "完成并提交": the result of the issue (as int).
    int btn_OKClick();

protected:
    bool actionAllowed(ui::DocumentAction action) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmPO_Out_Inv_New(TdmUpdata& dm, std::unique_ptr<PoReturn> data, QWidget* parent);
    void keepEditing();

    TdmUpdata& dm_;
    std::unique_ptr<PoReturn> return_;
};

} // namespace tarn::purchasing
