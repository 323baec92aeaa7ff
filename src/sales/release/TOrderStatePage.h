// Pages "仓库正在处理的订单" (released orders, '5') and "已经完成的订单" (finished orders, '6',
// of a range of order dates) of the release window: the orders found by a part of the column
// whose title was last clicked on either page, with their lines and the items' source types,
// read-only.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TOrderStatePage : public ui::ListForm {
    Q_OBJECT
public:
    // `state`: '5' or '6' (the finished page searches a range of order dates, the last 30
    // days up to the session date at first).
    TOrderStatePage(TdmUpdata& dm, ui::FormContext ctx, const QString& state, QWidget* parent = nullptr);

    // A click on a column title: the column searched on both pages, and the caption naming it.
    void Grid3TitleButtonClick(int column);
    void setSearchColumn(const QString& field, const QString& caption);
    QString searchColumn() const { return searchColumn_; }

signals:
    void searchColumnChosen(const QString& field, const QString& caption);

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    bool finished() const { return state_ == QLatin1String("6"); }

    TdmUpdata& dm_;
    QString state_;
    QString searchColumn_;
};

} // namespace tarn::sales
