// "低于成本订单查询" (CTLSOQRY): the orders of a date range (the end date left out) with at
// least one line priced below its manufacturing cost, each listed once, searched by the
// column whose title was clicked last; all lines of the current order below them, those
// below cost in red. It writes nothing.
#pragma once
#include "platform/ui/ListForm.h"

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr char BelowCostQryCode[] = "CTLSOQRY";
inline constexpr char BelowCostQryClass[] = "TfrmCTLSOQRY";

class TfrmCTLSOQRY : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmCTLSOQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    // A click on a title of the order grid: that column is searched, its label shown.
    void Grid1TitleButtonClick(int column);
    const QString& SearchColumn() const { return searchColumn_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    TdmUpdata& dm_;
    QString searchColumn_ = QStringLiteral("CUSTOMER_CODE");
};

} // namespace tarn::sales
