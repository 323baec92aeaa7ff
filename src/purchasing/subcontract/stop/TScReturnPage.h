// Page "退料入库" of the material-return window: the open return document ("供应商送货单号",
// comment) and its lines (needed, good, grade, scrap, location from a drop-down, lot,
// comment); "保存并提交" posts it, "取消入库" deletes it.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class ScMaterialReturn;

class TScReturnPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TScReturnPage(TdmUpdata& dm, ScMaterialReturn& doc, ui::FormContext ctx, QWidget* parent = nullptr);

    // The document of the data object shown, edited at once.
    void showReturn();
    // "保存并提交" and "取消入库": the data object's result (as int).
    int btn_OKClick();
    int BitBtn1Click();
    // The location of a line chosen.
    bool wwDBLookupCombo9Exit(int row, const QString& location);
    QToolButton* submitButton() const { return submit_; }
    QToolButton* cancelButton() const { return cancel_; }

    // After each run, with the result.
    void setOnFinished(std::function<void(int result)> finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void keepEditing();
    void afterRun(int result);

    TdmUpdata& dm_;
    ScMaterialReturn& doc_;
    QToolButton* submit_ = nullptr;
    QToolButton* cancel_ = nullptr;
    std::function<void(int)> finished_;
};

} // namespace tarn::purchasing
