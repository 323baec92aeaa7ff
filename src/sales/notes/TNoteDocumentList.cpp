/*
 * Gives the stock-out list forms their shared filter boxes, columns, line detail and note buttons.
 * A derived form supplies statement(), and the list takes both its SELECT text and its values from
 * there. Printing and designing go through readCurrentNote, which loads the current document's
 * rows before the note helpers are called.
 */
#include "sales/notes/TNoteDocumentList.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "sales/notes/NoteFormParts.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QToolButton>

namespace tarn::sales {

TNoteDocumentList::TNoteDocumentList(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent, bool deptFiltered, bool reprint)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), data_(dm), reprint_(reprint)
{
    // Must be settled before the customer box is filled below, as the choices are held to this
    // department. It is worked out once and stays fixed while the form is open.
    if (deptFiltered)
        dept_ = data_.PrintDeptFilter(rights().canAdd);
    SetupNoteDates(*filterBar(), dm_.TodayDateOnly());
    customers_ = new QComboBox(this);
    customers_->setObjectName(QStringLiteral("cbbCustomer"));
    customers_->setEditable(true);
    customers_->setMinimumContentsLength(24);
    // The blank entry comes first, so the form opens with every customer.
    customers_->addItem(QString());
    guarded([this] { customers_->addItems(data_.CustomerChoices(dept_)); });
    filterBar()->addInput(QStringLiteral("客户"), customers_);
}

// Cannot move into this class's constructor: statement() is pure virtual, and a call from there
// would not reach the derived form.
void TNoteDocumentList::setupDocuments(bool printedTick, NoteDesignRight design)
{
    setColumns(NoteDocumentColumns(printedTick));
    setListQuery(statement().select, {}, QStringLiteral("ID"));
    setDetail(NoteLineColumns(false), TDeliveryNotes::DocumentLinesSelect(), QStringLiteral("id"));
    const NoteButtons buttons = AddNoteButtons(*this, dm_, [this] { btnPrintClick(); }, [this] { btnPrnDesignClick(); }, design);
    print_ = buttons.print;
    design_ = buttons.design;
}

QString TNoteDocumentList::chosenCustomer() const
{
    return TDeliveryNotes::CustomerOfChoice(customers_->currentText());
}

QString TNoteDocumentList::queryText(const ui::BoundConditions&) const
{
    return statement().select;
}

// Text and values come from separate calls of statement(). Both read the same boxes, so the number
// of '?' marks and values agrees: two for the dates, one more once a customer is chosen.
QVariantList TNoteDocumentList::queryValues(const ui::BoundConditions&) const
{
    return statement().values;
}

bool TNoteDocumentList::readCurrentNote(db::DataSet& rows, QString& customer)
{
    const int row = currentRow();
    if (row < 0)
        return false;
    // Set before the rows are read, so that the design button still knows the customer when the
    // read fails.
    customer = valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    return guarded([&] { rows = data_.DocumentNoteRows(keyOfRow(row), reprint_); });
}

void TNoteDocumentList::btnPrintClick()
{
    db::DataSet rows;
    QString customer;
    if (currentRow() < 0)
        op().showMessage(dm_.GetMsg(QString::fromLatin1(DocNoteSection), QStringLiteral("MSG02")));
    else if (readCurrentNote(rows, customer))
        PrintNote(dm_, op(), data_, customer, NoteKind::Document, rows);
}

void TNoteDocumentList::btnPrnDesignClick()
{
    db::DataSet rows;
    QString customer;
    const bool read = readCurrentNote(rows, customer);
    // Unlike printing, designing goes ahead without a current document or after a failed read; the
    // null pointer stands for no rows.
    DesignNote(dm_, op(), data_, customer, NoteKind::Document, read ? &rows : nullptr);
}

} // namespace tarn::sales
