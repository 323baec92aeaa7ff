// The warehouse's windows of indirect materials: "非生产物料出库" (INVOUTFEI) issues approved
// requests, "非生产物料退库入库" (INVINFEI) receives approved returns, "非生产物料保有查询"
// (INVFEIQRY, INDQUERY) shows what persons hold and the history behind it. The first two are a
// navigation page (persons, their documents, the lines) and a document page; they cannot close
// while a made document waits to be posted or cancelled. Every rule is the data objects'
// (FeiIssue, FeiReturn, FeiQuery).
#pragma once
#include "inventory/indirect/FeiDocs.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "shared/ReceiptDocPage.h"
#include "shared/StockLotCandidates.h"
#include <memory>
#include <vector>

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; class LookupDelegate; class LookupSource; class TableListEdits; struct LookupRow; }

namespace tarn::inventory {

// A navigation page: the persons with approved documents of a kind ("Grid1"), the documents of
// the current person ("Grid3") and the lines of the current document ("Grid2").
class TFeiNavigatorPage : public ui::ListForm {
    Q_OBJECT
public:
    TFeiNavigatorPage(TdmUpdata& dm, const QString& title, const QString& personsSelect, const QVariantList& scopeValues,
                      const QString& documentsSelect, QList<ui::GridColumn> personColumns,
                      QList<ui::GridColumn> documentColumns, QList<ui::GridColumn> lineColumns);
    // The current document (0: none).
    int currentDocument() const;
    // Everything read again, the current document kept where it still is.
    void reopen();
};

// Page "出库处理" of the issue: the open document and its lines; the location cell drops down
// the item's locations and lots.
class TFeiIssueDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TFeiIssueDocPage(TdmUpdata& dm, FeiIssue& issue, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TFeiIssueDocPage() override;

    void showIssue();
    // "处理完成，关闭此单", "取消出库", "输出明细".
    int BitBtnPostClick();
    int BitBtnCancelClick();
    void btnOutClick();
    // The location cell entered and left with a chosen row.
    bool LocationEnter(int row);
    bool LocationExit(int row, const ui::LookupRow& chosen);
    ui::LookupDelegate* locationPicker() const { return locationPicker_; }

    using Finished = std::function<void(int result)>;
    void setOnFinished(Finished finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void keepEditing();
    void afterRun(int result);

    TdmUpdata& dm_;
    FeiIssue& issue_;
    std::shared_ptr<ui::LookupSource> picks_;
    ui::LookupDelegate* locationPicker_ = nullptr;
    db::DataSet choices_;
    Finished finished_;
};

class TfrmInv_FeiOut : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_FeiOut(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_FeiOut() override;

    TFeiNavigatorPage* requestPage() const { return requests_; }
    TFeiIssueDocPage* docPage() const { return docs_; }
    FeiIssue& issue() { return *issue_; }
    // "生成出库单", "结束订单".
    bool btnMakeClick();
    bool btnEndClick();

private:
    void followCloseRule();

    TdmUpdata& dm_;
    std::unique_ptr<FeiIssue> issue_;
    TFeiNavigatorPage* requests_ = nullptr;
    TFeiIssueDocPage* docs_ = nullptr;
};

// Page "入库处理" of the return receipt: the receipt pages' base without barcodes.
class TFeiReturnDocPage : public ReceiptDocPage<FeiReturn> {
    Q_OBJECT
public:
    TFeiReturnDocPage(TdmUpdata& dm, FeiReturn& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TFeiReturnDocPage() override;
};

class TfrmInv_FeiRetrun : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_FeiRetrun(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_FeiRetrun() override;

    TFeiNavigatorPage* returnPage() const { return returns_; }
    TFeiReturnDocPage* docPage() const { return docs_; }
    FeiReturn& receipt() { return *receipt_; }
    // "生成入库单", "返回修改".
    bool btnMakeClick();
    int btnSendBackClick();

private:
    void followCloseRule();

    TdmUpdata& dm_;
    std::unique_ptr<FeiReturn> receipt_;
    std::unique_ptr<ui::TableListEdits> ticks_;   // the tick of the returns
    TFeiNavigatorPage* returns_ = nullptr;
    TFeiReturnDocPage* docs_ = nullptr;
};

// "非生产物料保有查询": the dates, the person and the item code above five pages: held now (the
// list), issues and returns (paged as they scroll), scraps and transfers.
class TfrmInvFeiQry : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmInvFeiQry(TdmUpdata& dm, QWidget* parent = nullptr);

    QDateEdit* startDate() const { return start_; }
    QDateEdit* endDate() const { return end_; }
    ui::LookupCombo* personCombo() const { return person_; }
    QLineEdit* itemCode() const { return item_; }
    ui::GridView* page(FeiQuery::Page page) const;
    // "查询" and "输出".
    bool btnQueryClick();
    void btnOutClick();

private:
    FeiQueryFilter Filter() const;

    TdmUpdata& dm_;
    QDateEdit* start_ = nullptr;
    QDateEdit* end_ = nullptr;
    ui::LookupCombo* person_ = nullptr;
    QLineEdit* item_ = nullptr;
    ui::GridView* pages_[FeiQuery::PageCount] = {};
};

} // namespace tarn::inventory
