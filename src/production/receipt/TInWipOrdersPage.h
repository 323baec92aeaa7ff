// Navigation page of the work-order receipt window ("任务令导航"): the orders in work whose
// search column (the product code unless a title click chose another) holds the text of the
// search box, with the quantity receivable now in blue, worked out for every listed order in
// one grouped statement; under the list the order's component lines, beside it the product
// picture and the completion and inspection figures of its operations.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"
#include <QHash>
#include <QList>
#include <memory>

class QLabel;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class DataSetModel; class LookupCombo; }

namespace tarn::production {

class WipReceipt;

class TInWipOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TInWipOrdersPage(TdmUpdata& dm, WipReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInWipOrdersPage() override;

    ui::LookupCombo* lkcpcode() const { return lkcpcode_; }
    QLabel* Label1() const { return label1_; }
    ui::GridView* opFinishGrid() const { return opGrid_; }
    // The search box's text changed: the orders are searched anew (blank text: unchanged).
    void lkcpcodeChange();
    // A title of the list makes its column the search column.
    void Grid2TitleButtonClick(int column);
    const QString& searchField() const { return searchField_; }

    // The order of the current row (0: none) and what it may receive now.
    int currentOrder() const;
    // The orders the list shows now (none before a search).
    QList<int> listedOrders() const;
    double receivable(int wipId) const { return receivable_.value(wipId); }
    // The orders read again with their receivable quantities, the given one made current.
    bool reopen(int wipId);
    // The buttons follow the window's state (a receipt prepared or not).
    void refreshButtons() { updateActions(); }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    void requery();
    void showOperations(int row);
    QString searchCondition() const;
    QString msg(const char* section, const char* key) const;

    TdmUpdata& dm_;
    WipReceipt& receipt_;
    std::unique_ptr<TPictureHolder> picture_;
    ui::LookupCombo* lkcpcode_ = nullptr;
    QLabel* label1_ = nullptr;
    ui::GridView* opGrid_ = nullptr;
    ui::DataSetModel* opModel_ = nullptr;
    db::DataSet ops_;
    QString searchField_ = QStringLiteral("INV_ITEN_CODE");
    QString text_;
    QHash<int, double> receivable_;
};

} // namespace tarn::production
