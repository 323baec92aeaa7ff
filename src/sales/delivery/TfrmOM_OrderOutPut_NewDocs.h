// Page "销售出库处理" of the delivery window: the stock-outs being prepared (documents grid),
// the lines of the one shown in Grid4 ("出库" tick, location chosen by hand, quantity, delivery
// method, freight number, comment) and beside them the barcodes of the current line and, with
// parameter 201040, the component trees. "提交" posts the document, "取消入库" discards it.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include <functional>

class QTabWidget;
class QTreeView;

namespace tarn { class TdmUpdata; }
namespace tarn::db { class DataSet; }

namespace tarn::sales {

class TDeliveryChoice;
class TSoBarcodePage;

class TOrderOutDocsPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TOrderOutDocsPage(TdmUpdata& dm, TSoDeliveryDocs& docs, TDeliveryChoice& choice, ui::FormContext ctx,
                      QWidget* parent = nullptr);
    ~TOrderOutDocsPage() override;

    // The NEW documents of an order (after a generation: the one generated shown).
    void showOrderDocuments(const QVariant& order, const QVariant& shown = {});
    // "全选" / "全不选": every line of the document ticked or not.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // "显示所有未提交的出库单！": the line edits saved, every NEW sales stock-out listed.
    void sbtnOutDocAllClick();
    // "输出": location, lot, quantity, name, code and 规格 of the lines.
    void btnOutClick();
    // "提交": true when the document was posted.
    bool BitBtn3Click();
    // "取消入库": the document discarded (its lines unticked and submitted, which removes them).
    bool BitBtn1Click();
    // The location cell of a line entered (the candidates, null when it may not be chosen) and
    // left with candidate `choice` (-1: none).
    const db::DataSet* wwDBLookupCombo9Enter(int row);
    void wwDBLookupCombo9Exit(int row, int choice);

    ui::GridView* Grid4() const { return linesGrid(); }
    TSoBarcodePage* barcodePage() const { return barcodes_; }
    QTabWidget* lowerPages() const { return lower_; }
    QTreeView* tv1() const { return tv1_; }
    QTreeView* TV2() const { return tv2_; }
    QToolButton* submitButton() const { return submit_; }
    QToolButton* cancelButton() const { return cancel_; }

    // After each "提交" (cancelled false) and "取消入库" (true), with what came of it.
    using Finished = std::function<void(TSoDeliveryDocs::Submitted result, bool cancelled)>;
    void setOnFinished(Finished finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    QString msg(const char* section, const char* key) const;
    // A line became current: its barcodes, trees and whether its location may be chosen.
    void cdsTransLineAfterScroll();
    // The document shown is edited at once while it is new and the operator has the edit right.
    void keepEditing();
    bool locationChoosable(int row) const;
    // The buttons' calls of BitBtn3Click and BitBtn1Click.
    void submitClicked();
    void cancelClicked();

    TdmUpdata& dm_;
    TSoDeliveryDocs& docs_;
    TDeliveryChoice& choice_;
    TSoBarcodePage* barcodes_ = nullptr;
    QTabWidget* lower_ = nullptr;
    QTreeView* tv1_ = nullptr;
    QTreeView* tv2_ = nullptr;
    QToolButton* submit_ = nullptr;
    QToolButton* cancel_ = nullptr;
    ui::DocumentAction everyAction_ = ui::DocumentAction::New;
    int lockedRow_ = -1;
    bool turning_ = false;   // another document is being turned to: not edited on the way   // the line whose location may not be chosen (-1: none)
    Finished finished_;
};

} // namespace tarn::sales
