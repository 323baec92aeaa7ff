// Page "销售订单" of the return entry: the orders past entry ordered in the date range whose
// search column (chosen by a click on an order title) holds the text, the lines of the current
// order under them, its deliveries on the page "发货情况" (read when shown), and the search of
// an item over the orders listed.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::sales {

class TSoReturnDocs;

class TReturnOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TReturnOrdersPage(TdmUpdata& dm, TSoReturnDocs& docs, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TReturnOrdersPage() override;

    // "查询": the orders of the date range and the search text.
    void BitBtn5Click();
    // A click on an order title: that column (of the four searched) is searched.
    void Grid1TitleButtonClick(int column);
    // "查项目所在的订单": the first order listed with a line of the item code becomes current.
    bool SpeedButton3Click();
    // The current order (null: none).
    QVariant currentOrder() const;

    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtSearch = nullptr;
    QLineEdit* edtItemcode = nullptr;
    ui::GridView* deliveriesGrid() const { return deliveries_; }
    const QString& searchColumn() const { return column_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    void PageControl2Change(int sourceRow);

    TdmUpdata& dm_;
    TSoReturnDocs& docs_;
    QString column_;
    QString select_;
    QVariantList values_;
    db::DataSet deliveryRows_;
    ui::DataSetModel* deliveryModel_ = nullptr;
    ui::GridView* deliveries_ = nullptr;
};

} // namespace tarn::sales
