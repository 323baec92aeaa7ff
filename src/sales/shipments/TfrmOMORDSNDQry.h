// Shipments of orders: orders found by a search (any state, with the customer's mnemonic), the
// lines of the current order under them, and beside them every sales stock line of the current
// line (deliveries and return documents).
#pragma once
#include "sales/shipments/TShipmentListForm.h"

namespace tarn::sales {

class TfrmOMORDSNDQry : public TShipmentListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "OMORDSNDQRY";
    static constexpr const char* ClassName = "TfrmOMORDSNDQry";

    TfrmOMORDSNDQry(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": a blank text says MSG08 of frmFNRINVIN and finds nothing.
    void btnFindClick();
    // A title click of the order grid: the column searched and its label.
    void gridOrderTitleClick(const QString& column);
    const QString& searchColumn() const { return column_; }
    // The stock lines of a line of the detail grid (-1: none).
    void showStockLines(int detailRow);

    QLineEdit* edtcode = nullptr;
    ui::GridView* gridStock = nullptr;
    db::DataSet stockRows;

private:
    ui::DataSetModel* stockModel_ = nullptr;
    QString column_ = QStringLiteral("NamePy");
};

} // namespace tarn::sales
