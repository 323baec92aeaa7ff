#include "sales/notes/TfrmPlanPrintSdDoc_re.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/notes/NoteFormParts.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QToolButton>

namespace tarn::sales {

namespace {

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
    setListQuery(TDeliveryNotes::PrintedCustomerNotes(NotePeriodOf(*filterBar())).select, {},
                 QStringLiteral("PlanPrtCode_cst"));
    setDetail(NoteLineColumns(false), TDeliveryNotes::PrintCodeLinesSelect(), QStringLiteral("id"));
    printButton()->hide();
    exportButton()->hide();
    print_ = addButton(QStringLiteral("btnPrint_cst"), QStringLiteral("打印出库单"), [this] { btnPrint_cstClick(); },
                       {.needsEdit = true});
    design_ = addButton(QStringLiteral("btnPrnDesign_cst"), QStringLiteral("修改报表格式"), [this] { btnPrnDesign_cstClick(); },
                        {.formAllows = [this] { return rights().canPrint && NoteAdminLogin(dm_); }});
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"), [this] { ExportNoteLines(dm_, *this, QString()); });
    runQuery();
}

QString TNoteReprintByCustomer::queryText(const ui::BoundConditions&) const
{
    return TDeliveryNotes::PrintedCustomerNotes(NotePeriodOf(*filterBar())).select;
}

QVariantList TNoteReprintByCustomer::queryValues(const ui::BoundConditions&) const
{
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
    if (guarded([&] { rows = data_.CustomerNoteRows(customer, keyOfRow(row).toString(), true); }))
        PrintNote(dm_, op(), data_, customer, NoteKind::Customer, rows);
}

void TNoteReprintByCustomer::btnPrnDesign_cstClick()
{
    const int row = currentRow();
    const QString customer = row < 0 ? QString() : valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    db::DataSet rows;
    const bool read = row >= 0 && guarded([&] { rows = data_.CustomerNoteRows(customer, keyOfRow(row).toString(), true); });
    DesignNote(dm_, op(), data_, customer, NoteKind::Customer, read ? &rows : nullptr);
}

TNoteReprintByDocument::TNoteReprintByDocument(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("TNoteReprintByDocument"));
    SetupNoteDates(*filterBar(), dm_.TodayDateOnly());
    customers_ = new QComboBox(this);
    customers_->setObjectName(QStringLiteral("cbbCustomer"));
    customers_->setEditable(true);
    customers_->setMinimumContentsLength(24);
    customers_->addItem(QString());
    guarded([this] { customers_->addItems(data_.CustomerChoices(QString())); });
    filterBar()->addInput(QStringLiteral("客户"), customers_);
    // The first query of the page turns it from every numbered stock-out to the unnumbered ones.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TNoteReprintByDocument::BitBtn1Click);

    setColumns(NoteDocumentColumns(false));
    setListQuery(statement().select, {}, QStringLiteral("ID"));
    setDetail(NoteLineColumns(false), TDeliveryNotes::DocumentLinesSelect(), QStringLiteral("id"));
    printButton()->hide();
    exportButton()->hide();
    print_ = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印出库单"), [this] { btnPrintClick(); },
                       {.needsEdit = true});
    design_ = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                        {.needsEdit = true, .formAllows = [this] { return rights().canPrint && NoteAdminLogin(dm_); }});
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出当前出货信息"),
              [this] { ExportNoteLines(dm_, *this, ReprintMsg(dm_, DocNoteSection, "MSG04")); });
    runQuery();
}

NoteStatement TNoteReprintByDocument::statement() const
{
    const QString customer = customers_ ? TDeliveryNotes::CustomerOfChoice(customers_->currentText()) : QString();
    return TDeliveryNotes::UnnumberedDocuments(NotePeriodOf(*filterBar()), customer, queried_);
}

QString TNoteReprintByDocument::queryText(const ui::BoundConditions&) const
{
    return statement().select;
}

QVariantList TNoteReprintByDocument::queryValues(const ui::BoundConditions&) const
{
    return statement().values;
}

void TNoteReprintByDocument::BitBtn1Click()
{
    queried_ = true;
    runQuery();
}

void TNoteReprintByDocument::btnPrintClick()
{
    const int row = currentRow();
    if (row < 0) {
        op().showMessage(ReprintMsg(dm_, DocNoteSection, "MSG02"));
        return;
    }
    const QString customer = valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    db::DataSet rows;
    if (guarded([&] { rows = data_.DocumentNoteRows(keyOfRow(row), true); }))
        PrintNote(dm_, op(), data_, customer, NoteKind::Document, rows);
}

void TNoteReprintByDocument::btnPrnDesignClick()
{
    const int row = currentRow();
    const QString customer = row < 0 ? QString() : valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString();
    db::DataSet rows;
    const bool read = row >= 0 && guarded([&] { rows = data_.DocumentNoteRows(keyOfRow(row), true); });
    DesignNote(dm_, op(), data_, customer, NoteKind::Document, read ? &rows : nullptr);
}

TfrmPlanPrintSdDoc_re::TfrmPlanPrintSdDoc_re(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QString::fromLatin1(NoteReprintClass));
    byCustomer_ = new TNoteReprintByCustomer(dm, context());
    byDocument_ = new TNoteReprintByDocument(dm, context());
    addPage(byCustomer_, QStringLiteral("按客户"));
    addPage(byDocument_, QStringLiteral("按客户订单"));
}

} // namespace tarn::sales
