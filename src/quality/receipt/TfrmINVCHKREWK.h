// The rework lots of receipt inspections, "INVCHKREWK", and, derived, the rejected lots,
// "INVCHKOUT". Page "未处理": the open lots, whose blue cells (actual quantity, pickup unit,
// who took it, note) are held and written by "处理完成", "查询" and closing; "处理完成" closes the
// current lot after its checks (InspectionLots). Page "已处理": the handled lots created between
// two dates (rework lots also by deliverer and item), with the handling sheet printed or
// designed. "退出" on either page closes the window.
#pragma once
#include "platform/ui/PageHolder.h"
#include "quality/receipt/InspectionLots.h"
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; class TableListEdits; }

namespace tarn::quality {

class TfrmINVCHKREWK : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmINVCHKREWK(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmINVCHKREWK() override;

    InspectionLots& lots() { return lots_; }
    ui::ListForm* openPage() const { return open_; }
    ui::ListForm* handledPage() const { return handled_; }
    QLineEdit* edtVendor() const { return vendor_; }
    QLineEdit* edtItem() const { return item_; }
    // The same filters of the handled page (rework lots only).
    QLineEdit* edtVendor2() const { return vendor2_; }
    QLineEdit* edtItem2() const { return item2_; }
    QLineEdit* edtText() const { return text_; }
    QLineEdit* edtText2() const { return text2_; }
    QDateEdit* dtpFrom() const { return from_; }
    QDateEdit* dtpTo() const { return to_; }

    // "查询" of each page.
    void btnQueryClick();
    void btnQuery2Click();
    // "处理完成" on the current open lot: true when it was closed.
    bool btnDoneClick();
    // "打印" and "打印设计" of the handled page.
    bool btnPrintClick();
    void btnDesignClick();
    // A title click of the rejected-lot lists chooses the search column.
    void titleClicked(const QString& field);

protected:
    TfrmINVCHKREWK(TdmUpdata& dm, InspectionLots::Kind kind, QWidget* parent);

private:
    void build();

    TdmUpdata& dm_;
    InspectionLots lots_;
    std::unique_ptr<ui::TableListEdits> edits_;
    ui::ListForm* open_ = nullptr;
    ui::ListForm* handled_ = nullptr;
    QLineEdit* vendor_ = nullptr;
    QLineEdit* item_ = nullptr;
    QLineEdit* vendor2_ = nullptr;
    QLineEdit* item2_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* label2_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};

// The rejected lots: no pickup unit, the handler and a note always required, the search
// column chosen by a title.
class TfrmInv_chkBlankOut : public TfrmINVCHKREWK {
    Q_OBJECT
public:
    explicit TfrmInv_chkBlankOut(TdmUpdata& dm, QWidget* parent = nullptr);
};

void RegisterLotForms(FormRegistry& registry);

} // namespace tarn::quality
