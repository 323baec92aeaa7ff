/*
 * Offers two pages for printing delivery notes again, one row per print code or one per stock-out.
 * The first page finds a note by its customer and print code; the second takes over the list,
 * print and design of TNoteDocumentList and changes just the statement and the query handler. Both
 * pages read their rows with the reprint's columns and change no document state. Each runs its
 * first query in its constructor, so both lists are loaded when the holder is built.
 */
#include "sales/notes/TfrmPlanPrintSdDoc_re.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/notes/NoteFormParts.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::sales {

namespace {

// The section is a parameter because the two pages borrow their messages from different forms: the
// customer page from the customer note's section, the document page from the document note's.
QString ReprintMsg(TdmUpdata& dm, const char* section, const char* key)
{
    return dm.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

} // namespace

TNoteReprintByCustomer::TNoteReprintByCustomer(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("TNoteReprintByCustomer"));
    SetupNoteDates(*filterBar(), dm_.TodayDateOnly());
    setColumns({ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
                ui::GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
                ui::GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("送货单号")),
                ui::GridColumn::number(QStringLiteral("DOCS"), QStringLiteral("出库单数"), false, true)});
    // The key column is what keyOfRow returns later, so the print code reaches CustomerNoteRows
    // and the line detail through this name. Just the text is handed over here; the dates follow
    // through queryValues.
    setListQuery(TDeliveryNotes::PrintedCustomerNotes(NotePeriodOf(*filterBar())).select, {},
                 QStringLiteral("PlanPrtCode_cst"));
    setDetail(NoteLineColumns(false), TDeliveryNotes::PrintCodeLinesSelect(), QStringLiteral("id"));
    const NoteButtons buttons = AddNoteButtons(*this, dm_, [this] { btnPrint_cstClick(); }, [this] { btnPrnDesign_cstClick(); },
                                               NoteDesignRight::PrintAndAdminWithoutEdit);
    print_ = buttons.print;
    design_ = buttons.design;
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"), [this] { ExportNoteLines(dm_, *this, QString()); });
    runQuery();
}

QString TNoteReprintByCustomer::queryText(const ui::BoundConditions&) const
{
    return TDeliveryNotes::PrintedCustomerNotes(NotePeriodOf(*filterBar())).select;
}

QVariantList TNoteReprintByCustomer::queryValues(const ui::BoundConditions&) const
{
    // Must be built by the same function as queryText, since the begin and the end bound here
    // belong to the two '?' marks of that text.
    return TDeliveryNotes::PrintedCustomerNotes(NotePeriodOf(*filterBar())).values;
}

void TNoteReprintByCustomer::btnPrint_cstClick()
{
    const int row = currentRow();
    if (row < 0) {
        op().showMessage(ReprintMsg(dm_, CstNoteSection, "MSG01"));
        return;
    }
    const QString customer = valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    db::DataSet rows;
    // The customer is passed along with the print code, as the rows are looked up by both. The
    // flag true selects the reprint's columns, without lots. Nothing is printed when the read
    // fails.
    if (guarded([&] { rows = data_.CustomerNoteRows(customer, keyOfRow(row).toString(), true); }))
        PrintNote(dm_, op(), data_, customer, NoteKind::Customer, rows);
}

void TNoteReprintByCustomer::btnPrnDesign_cstClick()
{
    const int row = currentRow();
    const QString customer = row < 0 ? QString() : valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    db::DataSet rows;
    // The row test comes first, so keyOfRow is not asked without a current row. The template can
    // be designed in that case too, with a blank customer and no rows.
    const bool read = row >= 0 && guarded([&] { rows = data_.CustomerNoteRows(customer, keyOfRow(row).toString(), true); });
    DesignNote(dm_, op(), data_, customer, NoteKind::Customer, read ? &rows : nullptr);
}

TNoteReprintByDocument::TNoteReprintByDocument(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : TNoteDocumentList(dm, std::move(ctx), parent, false, true)
{
    setObjectName(QStringLiteral("TNoteReprintByDocument"));
    // The first query of the page turns it from every numbered stock-out to the unnumbered ones.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    // Takes the place of the handlers cut off just above; had they stayed, a query request would
    // also run them beside BitBtn1Click.
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TNoteReprintByDocument::BitBtn1Click);
    setupDocuments(false, NoteDesignRight::PrintAndAdmin);
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"),
              [this] { ExportNoteLines(dm_, *this, ReprintMsg(dm_, DocNoteSection, "MSG04")); });
    // Runs while queried_ is still false, so the page opens with the stock-outs that have a print
    // code, whatever the dates say.
    runQuery();
}

NoteStatement TNoteReprintByDocument::statement() const
{
    // The switch changes the number of values as well as the text: none before the first query,
    // then two dates and, if chosen, the customer.
    return TDeliveryNotes::UnnumberedDocuments(NotePeriodOf(*filterBar()), chosenCustomer(), queried_);
}

void TNoteReprintByDocument::BitBtn1Click()
{
    // Set before runQuery, because the statement is built during that call and reads the flag.
    // Nothing here sets it back, so later queries stay with the unnumbered stock-outs.
    queried_ = true;
    runQuery();
}

TfrmPlanPrintSdDoc_re::TfrmPlanPrintSdDoc_re(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QString::fromLatin1(NoteReprintClass));
    // Both pages are built on the holder's own context, so they work with the same connection and
    // rights.
    byCustomer_ = new TNoteReprintByCustomer(dm, context());
    byDocument_ = new TNoteReprintByDocument(dm, context());
    addPage(byCustomer_, QStringLiteral("按客户"));
    addPage(byDocument_, QStringLiteral("按客户订单"));
}

} // namespace tarn::sales
