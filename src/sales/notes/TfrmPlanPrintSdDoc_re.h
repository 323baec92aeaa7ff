// "送货单补打" (PLNPRTSDRE): prints delivery notes again and changes nothing. The page "按客户"
// lists the customer notes (print codes) of a period and reprints one; the page "按客户订单"
// lists the stock-outs printed one by one and reprints the current one's note.
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "sales/notes/TDeliveryNotes.h"

class QComboBox;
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

// The page "按客户订单": stock-outs without print code, their lines under them.
class TNoteReprintByDocument : public ui::ListForm {
    Q_OBJECT
public:
    TNoteReprintByDocument(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    void BitBtn1Click();   // "查询": from now on the documents without print code
    void btnPrintClick();
    void btnPrnDesignClick();
    QComboBox* customerBox() const { return customers_; }
    QToolButton* printNoteButton() const { return print_; }
    QToolButton* designButton() const { return design_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    NoteStatement statement() const;

    TdmUpdata& dm_;
    TDeliveryNotes data_;
    bool queried_ = false;
    QComboBox* customers_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* design_ = nullptr;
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
