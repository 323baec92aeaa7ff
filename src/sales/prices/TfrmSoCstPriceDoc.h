// The customer price lists (menu CNSMPRICE): the lists of one customer as a grid above the
// list's header (Grid1, newest first, expired ones in red), the lines below (Grid2, breaks 1
// to 3) with the item picker over the saleable items and the price calculator beside them,
// the line search (edtCstItem, SpeedButton1), "打印报价单", "修改报表格式" and "退出". The customer
// window gives it its customer ("报价维护"); from the menu it shows no list. Closing writes what
// is pending, then deletes the customer's lists without lines and rebuilds its prices in use.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "sales/prices/TCstPriceDocs.h"
#include <QSet>

class QLineEdit;
class QToolButton;

namespace tarn {

class TdmUpdata;

namespace sales {

class TPriceCalcPanel;

class TfrmSoCstPriceDoc : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CNSMPRICE";
    static constexpr const char* ClassName = "TfrmSoCstPriceDoc";
    static constexpr const char* QuotationTemplate = "om_baojiadan.rmf";

    TfrmSoCstPriceDoc(TdmUpdata& dm, QWidget* parent = nullptr);

    TCstPriceDocs& Data() { return data_; }

    // The lists of this customer (CONSUMER_Detail.ID); the previous customer's clean-up runs
    // first. With a list and line (a price in use), they are made current. False when the
    // customer has no code or the pending changes could not be written.
    bool ShowCustomer(int customerId, const QVariant& listId = {}, const QVariant& lineId = {});

    // Handlers (tests call them as a click would).
    void btnPrintClick();      // "打印报价单"
    void btnPrnDesignClick();  // "修改报表格式"
    // The expired lists (INACTIVE_DATE before the session date) among those walked.
    bool IsExpired(const QVariant& listId) const { return expired_.contains(listId.toLongLong()); }

    QLineEdit* edtCstItem = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    TPriceCalcPanel* pnlCalc = nullptr;
    ui::DocumentAction btnPrint = ui::DocumentAction(-1);
    ui::DocumentAction btnPrnDesign = ui::DocumentAction(-1);
    ui::DocumentAction BitBtn4 = ui::DocumentAction(-1); // "退出"

signals:
    // The prices in use of the customer were rebuilt (the customer window shows them again).
    void pricesRebuilt(int customerId);

protected:
    bool actionAllowed(ui::DocumentAction action) const override;
    // Once the close is agreed (what is pending written): the customer's clean-up.
    void whenClosing() override;

private:
    void BuildColumns();
    void ReadExpired();
    // The customer's lists without lines go and its prices in use are rebuilt.
    bool CleanUp();

    TdmUpdata& dm_;
    TCstPriceDocs data_;
    QSet<qlonglong> expired_;
};

} // namespace sales
} // namespace tarn
