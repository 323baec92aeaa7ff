// A list of sales stock-outs, one delivery note each: the date boxes and the customer box in
// the filter bar, the lines of the current stock-out under it, and the print and the design
// of its note with the customer's template. The per-document review (TfrmOmOrderPrt1) and the
// page "按客户订单" of the reprint stand on it; each gives its statement.
#pragma once
#include "platform/ui/ListForm.h"
#include "sales/notes/NoteFormParts.h"

class QComboBox;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TNoteDocumentList : public ui::ListForm {
    Q_OBJECT
public:
    void btnPrintClick();      // "打印出库单"
    void btnPrnDesignClick();  // "修改报表格式"
    QComboBox* customerBox() const { return customers_; }
    QToolButton* printNoteButton() const { return print_; }
    QToolButton* designButton() const { return design_; }
    TDeliveryNotes& data() { return data_; }

protected:
    // deptFiltered: the customers and documents are held to the operator's printing
    // department as parameter 200001 asks; reprint: the notes print the reprint's rows.
    TNoteDocumentList(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent, bool deptFiltered, bool reprint);
    // The columns, the query, the lines and the print buttons: called by the form's constructor,
    // once its statement() can be asked.
    void setupDocuments(bool printedTick, NoteDesignRight design);
    virtual NoteStatement statement() const = 0;
    QString chosenCustomer() const;
    const QString& dept() const { return dept_; }
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

    TdmUpdata& dm_;
    TDeliveryNotes data_;

private:
    // The note's rows of the current document (false: none or not read).
    bool readCurrentNote(db::DataSet& rows, QString& customer);

    bool reprint_ = false;
    QString dept_;
    QComboBox* customers_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* design_ = nullptr;
};

} // namespace tarn::sales
