// The page "报价及维护" of the customer window: the prices in use of the customer shown
// (CONSUMER_PRICE_USEING by item code, wwDBGrid5), rebuilt by the price lists when they close.
// "报价维护" and a double click on a row open the price lists of the customer, with the row's
// list and line current.
#pragma once
#include "platform/db/DataSet.h"
#include <QWidget>

class QPushButton;

namespace tarn {

class TdmUpdata;
namespace ui { class DataSetModel; class GridView; }

namespace sales {

class TfrmSoCstPriceDoc;

class TCustomerPricesPage : public QWidget {
    Q_OBJECT
public:
    TCustomerPricesPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TCustomerPricesPage() override;

    // The customer shown (an id below 1: none); its rows are read again.
    void setCustomer(qint64 customerId);
    qint64 customer() const { return customer_; }
    void refresh();
    const db::DataSet& Rows() const { return rows_; }

    // "报价维护" (N3) and the grid's double click: the price lists of the customer, opened as
    // the menu opens them (CNSMPRICE), given the customer and the current row's list and line.
    // Needs the edit right and a customer with a code; nullptr when nothing was opened.
    TfrmSoCstPriceDoc* N3Click();
    // The price lists rebuilt a customer's prices in use: shown again when it is this one.
    void pricesRebuilt(int customerId);

    ui::GridView* wwDBGrid5 = nullptr;
    QPushButton* btnPrices = nullptr;

private:
    TdmUpdata& dm_;
    // The edit right of the function of the form the page is built in, as it opened.
    bool canEdit_ = false;
    db::DataSet rows_;
    ui::DataSetModel* model_ = nullptr;
    qint64 customer_ = 0;
};

} // namespace sales
} // namespace tarn
