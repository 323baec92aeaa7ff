// 客户料号查询 (CSTITEMQRY): an item looked up in the customers' price lists and in the orders of
// recent months, by item code or name or the customer's item code or name (a click on a title
// of the price lines chooses the column searched), for the customer of cbbCostom or all, with
// the current line's item on three pages beside the results, "输出" and "关闭". Other windows
// (order audit, purchasing) open it by class and call ShowItem. The statements are
// TCstItemLookup's.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr char CstItemQryCode[] = "CSTITEMQRY";
inline constexpr char CstItemQryClass[] = "TfrmFindCstItemCode";

class TfrmFindCstItemCode : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmFindCstItemCode(TdmUpdata& dm, QWidget* parent = nullptr);

    // The lookup of another window: the item code searched, for the customer when given.
    void ShowItem(const QString& itemCode, const QString& customerCode = QString());

    // "查询": both searches; a blank text says (frmFindItemCode MSG04 + label + MSG05).
    void BitBtn2Click();
    // A title of the price lines: the column searched and its label.
    void Grid1TitleButtonClick(const QString& column);
    // The current price line's customer into the customer box.
    void Grid1DblClick();
    void btnOutClick();
    QString SearchColumn() const { return searchColumn_; }

    QComboBox* cbbCostom = nullptr;
    QLineEdit* edtInput = nullptr;
    QSpinBox* edtMonth = nullptr;
    QPushButton* BitBtn2 = nullptr;
    ui::GridView* Grid1 = nullptr;     // price-list lines
    ui::GridView* Grid2 = nullptr;     // order lines
    ui::RowInspector* ItemPages[3] = {nullptr, nullptr, nullptr};

protected:
    // The search's own statement; the filter bar's text is searched there, not around it.
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    // cdsCsTItemAfterScroll, cdsORCsTItemAfterScroll: the item of the row shown on a page.
    void ShowItemPage(int page, int row);

    TdmUpdata& dm_;
    QString searchColumn_ = QStringLiteral("CODE");
    QString priceSelect_;
    QVariantList priceValues_;
    db::DataSet item_;          // the inv_items row shown on the pages
    QVariant itemShown_;
};

} // namespace tarn::sales
