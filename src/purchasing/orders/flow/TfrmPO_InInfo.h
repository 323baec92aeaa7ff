// The confirmed orders (5) of every run: the buyer marks the orders the vendor will deliver
// ("同意送货") and tells the warehouse to receive them ("通知库房收货", 5 -> 6), stops
// receiving single lines ("停止收货"), keeps the demand the latest MRP confirmed, and ends
// the receiving of an order ("结束订单入库", 5 -> 8). Search by a column chosen by its title.
#pragma once
#include "purchasing/orders/flow/TfrmPO_Firm.h"

namespace tarn::purchasing {

class TfrmPO_InInfo : public TfrmPO_Firm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_InInfo";
    static constexpr const char* MenuCode = "POININFO";
    static constexpr const char* Section = "frmPO_InInfo";

    explicit TfrmPO_InInfo(TdmUpdata& dm, QWidget* parent = nullptr);

    // "通知库房收货": the orders released, -1 when the step did not run.
    int btn_OKClick();
    // "结束订单入库": true when the current order was closed.
    bool btn_In_OverClick();
    // "查询" with the search text of the filter bar.
    void btnFindClick() { runQuery(); }
    // A header title chooses the column searched and its label.
    void Grid2TitleButtonClick(const QString& field);
    const QString& searchColumn() const { return searchColumn_; }

    QToolButton* btn_In_Over = nullptr;

protected:
    void okPressed() override { btn_OKClick(); }
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    ui::BoundConditions search() const;
    QString searchColumn_ = QStringLiteral("NamePy");
};

} // namespace tarn::purchasing
