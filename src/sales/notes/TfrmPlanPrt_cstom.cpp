/*
 * Shows the customers with stock-outs to print in a period, their lines below, and prints the
 * current customer's note. queryText stores the filter bar's period in period_; the list values,
 * the detail lines and the printing all use that stored period, so a date changed after the last
 * query has no effect until the next one. data_ makes the note and returns its code and rows,
 * which then go to PrintNote.
 */
#include "sales/notes/TfrmPlanPrt_cstom.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/notes/NoteFormParts.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::sales {

TfrmPlanPrt_cstom::TfrmPlanPrt_cstom(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(CstNoteClass));
    SetupNoteDates(*filterBar(), dm_.TodayDateOnly());
    // Needed before the list query and the detail values below, which are both built from period_.
    period_ = NotePeriodOf(*filterBar());

    setColumns({ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
                ui::GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
                ui::GridColumn::number(QStringLiteral("DOCS"), QStringLiteral("出库单数"), false, true)});
    setListQuery(TDeliveryNotes::CustomersToPrint(period_).select, {}, QStringLiteral("VENDOR_CODE"));
    setDetailValues([this](const QVariant& customer) { return TDeliveryNotes::CustomerLinesValues(customer, period_); });
    setDetail(NoteLineColumns(true), TDeliveryNotes::CustomerLinesSelect(), QStringLiteral("id"));
    setDetailEdits(&lineEdits_);
    setDetailEditable(QStringLiteral("opState"), ui::ListWrite::AtOnce);

    const NoteButtons buttons = AddNoteButtons(*this, dm_, [this] { btnPrintClick(); }, [this] { btnPrnDesignClick(); },
                                               NoteDesignRight::PrintOrAdmin);
    print_ = buttons.print;
    design_ = buttons.design;
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"), [this] { BitBtn4Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("关闭"), [this] { close(); });
    runQuery();
}

QString TfrmPlanPrt_cstom::queryText(const ui::BoundConditions&) const
{
    // queryValues and the detail lines take the period stored here, so the text has to be asked
    // for before the values.
    period_ = NotePeriodOf(*filterBar());
    return TDeliveryNotes::CustomersToPrint(period_).select;
}

QVariantList TfrmPlanPrt_cstom::queryValues(const ui::BoundConditions&) const
{
    return TDeliveryNotes::CustomersToPrint(period_).values;
}

QString TfrmPlanPrt_cstom::currentCustomer() const
{
    const int row = currentRow();
    // No current row gives a blank customer, which btnPrintClick answers with MSG01.
    return row < 0 ? QString() : keyOfRow(row).toString();
}

void TfrmPlanPrt_cstom::BitBtn1Click()
{
    runQuery();
}

// The end comes before the beginning in the arguments; both are QDateTime, so a swapped call still
// compiles.
int TfrmPlanPrt_cstom::StampPrintCode(const QString& customer, const QString& printCode, const QDateTime& end,
                                      const QDateTime& begin)
{
    return TDeliveryNotes::StampPrintCode(*context().conn, customer, printCode, end, begin);
}

void TfrmPlanPrt_cstom::btnPrintClick()
{
    const QString customer = currentCustomer();
    if (customer.isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(CstNoteSection), QStringLiteral("MSG01")));
        return;
    }
    // Pending edits of the lines are stored before the note is made; if that fails, no stock-out
    // is numbered.
    if (!saveEdits())
        return;
    CustomerNote note;
    const bool done = guarded([&] { note = data_.PrintCustomerNote(customer, period_); });
    // Done after a failure too, so that the list shows what the database holds now.
    readAgain();
    // After a failure, or with no stock-out covered, nothing is printed and lastCode_ keeps the
    // previous note's code.
    if (!done || note.documents == 0)
        return;
    lastCode_ = note.printCode;
    PrintNote(dm_, op(), data_, customer, NoteKind::Customer, note.rows);
}

void TfrmPlanPrt_cstom::btnPrnDesignClick()
{
    DesignNote(dm_, op(), data_, currentCustomer(), NoteKind::Customer, nullptr);
}

void TfrmPlanPrt_cstom::BitBtn4Click()
{
    ExportNoteLines(dm_, *this, dm_.GetMsg(QString::fromLatin1(DocNoteSection), QStringLiteral("MSG04")));
}

void TfrmPlanPrt_cstom::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    // The base class decides first whether the form closes; a refused close leaves it open and
    // recounts nothing.
    if (event->isAccepted() && context().conn)
        guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(CstNoteCode)); });
}

} // namespace tarn::sales
