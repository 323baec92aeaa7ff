// Sales stock lines found by a search (stock document, order, customer), with the jump to the
// order of the current line ("查询销售订单"). Finance's receivables query opens it on a stock
// document code (ShowStockDocument).
#pragma once
#include "sales/shipments/TShipmentListForm.h"

class QAction;

namespace tarn::sales {

class TfrmOMSNDQRY : public TShipmentListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "OMSNDQRY";
    static constexpr const char* ClassName = "TfrmOMSNDQRY";

    TfrmOMSNDQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    // Opens the window (or brings it up) through the menu code, so that its rights are those of
    // the operator, and finds the lines of a stock document; false when it could not be opened.
    static bool ShowStockDocument(TdmUpdata& dm, const QString& docCode);
    // The lines of a stock document, searched by its code.
    void findStockDocument(const QString& docCode);

    // "查询": a blank text says MSG09 of frmFNRINVIN and finds nothing.
    void btnFindClick();
    void gridTitleClick(const QString& column);
    const QString& searchColumn() const { return column_; }
    // "查询销售订单": the order of the current line in the orders' window, searched by its code.
    bool N1Click();

    QLineEdit* edtcode = nullptr;
    QAction* N1 = nullptr;

private:
    QString column_ = QStringLiteral("INV_DOC_CODE");
};

} // namespace tarn::sales
