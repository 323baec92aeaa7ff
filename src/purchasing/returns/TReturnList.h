// The list of purchase returns in one state with the lines of the current one below: the tick
// of each return kept in the window, "全选" / "全不选", and "输出" of the lines under
// "入库位置及批号". The audit and the purchasing confirmation stand on it.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TReturnList : public ui::ListForm {
    Q_OBJECT
public:
    // `recount`: the counter of the form, recounted as it closes.
    TReturnList(TdmUpdata& dm, const QString& state, const QString& recount, ui::FormContext ctx, QWidget* parent = nullptr);

    // The returns ticked, in the order ticked.
    QVariantList ticked() const;
    void tickAll(bool ticked);
    // "输出": the lines of the current return.
    void btnOutClick();
    // The list read again; the form closes when it is empty.
    void afterMove();

protected:
    void closeEvent(QCloseEvent* event) override;

    TdmUpdata& dm_;
    QString recount_;
};

} // namespace tarn::purchasing
