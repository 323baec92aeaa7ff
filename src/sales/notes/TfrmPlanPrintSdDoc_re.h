// "送货单补打" (PLNPRTSDRE): prints delivery notes again and changes nothing. The page "按客户"
// lists the customer notes (print codes) of a period and reprints one; the page "按客户订单"
// lists the stock-outs printed one by one and reprints the current one's note.
#pragma once
#include "sales/notes/TNoteDocumentList.h"
#include "platform/ui/PageHolder.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

// The page "按客户": customer notes by print code, their lines under them.
class TNoteReprintByCustomer : public ui::ListForm {
    Q_OBJECT
public:
    TNoteReprintByCustomer(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    void btnPrint_cstClick();
    void btnPrnDesign_cstClick();
    QToolButton* printNoteButton() const { return print_; }
    QToolButton* designButton() const { return design_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    TdmUpdata& dm_;
    TDeliveryNotes data_;
    QToolButton* print_ = nullptr;
    QToolButton* design_ = nullptr;
};

// The page "按客户订单": stock-outs without print code, their lines under them; until the
// page's first query, every stock-out with a print code.
class TNoteReprintByDocument : public TNoteDocumentList {
    Q_OBJECT
public:
    TNoteReprintByDocument(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    void BitBtn1Click();   // "查询": from now on the documents without print code

protected:
    NoteStatement statement() const override;

private:
    bool queried_ = false;
};

class TfrmPlanPrintSdDoc_re : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmPlanPrintSdDoc_re(TdmUpdata& dm, QWidget* parent = nullptr);
    TNoteReprintByCustomer* byCustomer() const { return byCustomer_; }
    TNoteReprintByDocument* byDocument() const { return byDocument_; }

private:
    TNoteReprintByCustomer* byCustomer_ = nullptr;
    TNoteReprintByDocument* byDocument_ = nullptr;
};

} // namespace tarn::sales
