// The declaration page of the declaration windows ("进口报关信息维护" / "出口报关信息维护"):
// the generated declaration's free header columns in the inspector, its code fields in a
// one-row grid of code picks, its lines with the picks of country, currency and levy, and
// "提交报关处理" / "取消并退出". Nothing is added by hand; the declaration is stored only by
// its submit.
#pragma once
#include "customs/DeclCodePick.h"
#include "platform/ui/DocumentForm.h"
#include <functional>

class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::customs {

class DeclarationFromOrder;

// The declaration's free header columns and its editable lines, with the captions of its
// direction (also the preparation forms').
QList<ui::InspectorRow> DeclHeaderRows(bool exportForm);
QList<ui::GridColumn> DeclLineColumns(bool exportForm);

class TDeclDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TDeclDocPage(TdmUpdata& dm, DeclarationFromOrder& data, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TDeclDocPage() override;

    // Builds and shows the declaration of the order chosen with DeclarationFromOrder::Prepare.
    bool showGenerated();
    // "提交报关处理" (asked with MSG03): true when the declaration was stored.
    bool btnSubmitClick();
    // "取消并退出": the declaration dropped, the window closed.
    void btnCancelClick();

    ui::GridView* codesGrid() const { return codes_; }
    ui::DataSetModel* codesModel() const { return codesModel_; }
    QToolButton* submitButton() const;
    QToolButton* cancelButton() const { return cancel_; }
    // Runs when the cancel button asks the window to close.
    void setOnCancel(std::function<void()> cancel) { onCancel_ = std::move(cancel); }
    // A declaration not yet submitted: closing asks whether to drop it (a no keeps it); only
    // "提交报关处理" stores it.
    bool mayClose() override;
    // A declaration generated and not yet submitted: the close asks whether to drop it.
    bool asksOnClose() override;

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void codeChosen(bool header, int row, const CodeTriple& triple, const ui::LookupRow& code);

    TdmUpdata& dm_;
    DeclarationFromOrder& data_;
    ui::GridView* codes_ = nullptr;
    ui::DataSetModel* codesModel_ = nullptr;
    ui::DocumentAction submit_{};
    QToolButton* cancel_ = nullptr;
    std::function<void()> onCancel_;
};

} // namespace tarn::customs
