/*
 * The query windows of finance: each collects a few search fields, asks StatementQueries for a
 * SELECT and shows the result in the list inherited from ui::ListForm. The usual path runs from
 * the search button through btnFindClick to showRows, which sets the query and then runs it.
 * Constructors add the inputs first, then the buttons, then the columns, whose field names must
 * match the names the SELECT returns. Windows searched by number share one class, and two of them
 * lead on to the purchasing or sales window of a line's document. Two windows also write: a
 * missing customer order number and empty item prices.
 */
#include "finance/statementqueries/StatementQueryForms.h"
#include "finance/FinMoney.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "purchasing/queries/TfrmPOINVQRY.h"
#include "sales/shipments/TfrmOMSNDQRY.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::finance {

using ui::GridColumn;

namespace {

// The day comes from dm.Today(), as do the end dates of the windows that use this, so both ends of
// a default range rest on one source.
QDate FirstOfSessionMonth(TdmUpdata& dm)
{
    const QDate today = dm.Today().date();
    return QDate(today.year(), today.month(), 1);
}

// Payable and receivable statements differ in the party fields only, so both windows share this
// list. The other five fields carry the same names in FnApInvoice and FnArInvoice.
QList<GridColumn> StatementColumns(bool payable)
{
    return {GridColumn::text(QStringLiteral("InvCode"), QStringLiteral("结账单号")),
            GridColumn::text(payable ? QStringLiteral("SupplierCode") : QStringLiteral("CustomerCode"),
                             payable ? QStringLiteral("供应商编码") : QStringLiteral("客户编码")),
            GridColumn::text(payable ? QStringLiteral("SupplierName") : QStringLiteral("CustomerName"),
                             payable ? QStringLiteral("供应商名称") : QStringLiteral("客户名称")),
            GridColumn::number(QStringLiteral("curState"), QStringLiteral("状态"), false, true),
            GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明")),
            GridColumn::text(QStringLiteral("Audit1_Name"), QStringLiteral("审核人")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))};
}

// `PoRvNo` is the receipt number that TfrmFNPINVQRY::N1Click reads from the current line. `Pay` is
// the amount already written off, the same column UnpaidReceiptLines subtracts from what a line
// owes.
QList<GridColumn> PayableLineColumns()
{
    return {GridColumn::number(QStringLiteral("Line"), QStringLiteral("行号"), false, true),
            GridColumn::text(QStringLiteral("POCode"), QStringLiteral("采购单号")),
            GridColumn::text(QStringLiteral("PoRvNo"), QStringLiteral("入库单号")),
            GridColumn::dateTime(QStringLiteral("RecvDate"), QStringLiteral("入库日期")),
            GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("项目名称")),
            GridColumn::number(QStringLiteral("QcevQty"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("Price"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("Pay"), QStringLiteral("已核消金额"))};
}

// `DelNo` is read by TfrmFNRINVQRY::N1Click to open the delivery. `RecMoney` is the collected
// amount that OpenDeliveryLines compares with SendQty times Price.
QList<GridColumn> ReceivableLineColumns()
{
    return {GridColumn::number(QStringLiteral("Line"), QStringLiteral("行号"), false, true),
            GridColumn::text(QStringLiteral("DelNo"), QStringLiteral("出库单号")),
            GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("项目名称")),
            GridColumn::number(QStringLiteral("SendQty"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("Price"), QStringLiteral("单价")),
            GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
            GridColumn::number(QStringLiteral("currencyMoney"), QStringLiteral("原币金额")),
            GridColumn::number(QStringLiteral("RecMoney"), QStringLiteral("已核消金额"))};
}

// The position in this list is the section number of the grid's header, by which TfrmFNRREVQRY
// finds the clicked field. CREATION_DATE is the one field here that is not in
// StatementQueries::ReceiptColumns, so a click on its title changes nothing.
QList<GridColumn> ReceiptGridColumns()
{
    return {GridColumn::text(QStringLiteral("RecCode"), QStringLiteral("收款单号")),
            GridColumn::text(QStringLiteral("CustomerCode"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CustomerName"), QStringLiteral("客户名称")),
            GridColumn::number(QStringLiteral("Money"), QStringLiteral("金额")),
            GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
            GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明")),
            GridColumn::text(QStringLiteral("Audit1_Name"), QStringLiteral("审核人")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))};
}

// SHIP_METHOD_ACT has two uses: its cells show the shipping method, its footer shows what is still
// owed. MoneyAll, MoneyAll_Notax and RecMoney carry the other totals. showFooters finds these four
// by field name, so columns may be moved, but a renamed field would lose its total.
QList<GridColumn> OpenItemColumns()
{
    return {GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
            GridColumn::dateTime(QStringLiteral("sendDate"), QStringLiteral("送货日期")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("ItemDesc"), QStringLiteral("项目名称")),
            GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("MoneyAll"), QStringLiteral("金额")),
            GridColumn::number(QStringLiteral("MoneyAll_Notax"), QStringLiteral("不含税金额")),
            GridColumn::number(QStringLiteral("RecMoney"), QStringLiteral("已核消金额")),
            GridColumn::text(QStringLiteral("SHIP_METHOD_ACT"), QStringLiteral("发运方式"))};
}

// Serves both pages of TfrmFNPOSCQRY, which works because InTransit returns the same fields from
// the purchase and the subcontract tables. `ndSendQty` is computed in that query, not stored.
QList<GridColumn> TransitColumns()
{
    return {GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
            GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订货数量")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已到数量")),
            GridColumn::number(QStringLiteral("ndSendQty"), QStringLiteral("在途数量")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
            GridColumn::dateTime(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("要求到货日期"))};
}

// Returns the first column with this field, or -1. Upper and lower case count as different, so the
// name has to be written exactly as in the column list.
int IndexOf(const QList<GridColumn>& columns, const QString& field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field == field)
            return i;
    return -1;
}

} // namespace

// --- TStatementQueryForm ------------------------------------------------------------------------

TStatementQueryForm::TStatementQueryForm(TdmUpdata& dm, const char* objectName, const QString& caption, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    // The base form's own filter bar, print and export buttons give way to the inputs each window
    // adds and to the buttons of addActions, whose export still goes through the base's
    // exportList.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
}

// The text in the box decides, not the last pick: a code typed over a picked row is searched as
// typed, even if the lookup does not know it. A text such as C001__North is cut to C001 first. An
// empty result means that the query gets no party condition.
QString TStatementQueryForm::PartyCode(const ui::LookupCombo& box)
{
    const QString typed = StatementQueries::PartyCodeOf(box.lineEdit()->text());
    return box.row().isValid() && typed == box.code().trimmed() ? box.code().trimmed() : typed;
}

// `find` is moved into the button and runs on each click. The close button's text is a parameter
// because the money plan words it differently.
void TStatementQueryForm::addActions(std::function<void()> find, const QString& closeText)
{
    btnFind = addButton(QStringLiteral("btnFind"), QStringLiteral("查询"), std::move(find));
    addButton(QStringLiteral("btnExport"), QStringLiteral("输出"), [this] { exportList(); });
    addButton(QStringLiteral("btnReturn"), closeText, [this] { close(); });
}

// QLineEdit cuts any longer text to the limit, whether typed, pasted or set by code, so a search
// text set through findCode is bound by it as well.
QLineEdit* TStatementQueryForm::addTextBox(const char* objectName, const QString& caption, int maxLength)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setMaxLength(maxLength);
    addInput(caption, box);
    return box;
}

// `customers` chooses between the customer and the supplier table. Both SELECTs return ID, CODE
// and NAME, so the box behaves alike for either; the searches filter by the code, not by the ID.
ui::LookupCombo* TStatementQueryForm::addPartyBox(const char* objectName, const QString& caption, bool customers)
{
    auto* box = new ui::LookupCombo;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setSource(std::make_shared<ui::LookupSource>(
        dm_.Data_01(), customers ? QStringLiteral("SELECT ID, CODE, NAME FROM CONSUMER_Detail")
                                 : QStringLiteral("SELECT ID, CODE, NAME FROM VENDOR_Detail")));
    box->setOperator(&op());
    addInput(caption, box);
    return box;
}

// The fixed year-first format makes a date read the same whatever the locale of the PC.
QDateEdit* TStatementQueryForm::addDate(const char* objectName, const QString& caption, const QDate& date)
{
    auto* picker = new QDateEdit(date);
    picker->setObjectName(QString::fromLatin1(objectName));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addInput(caption, picker);
    return picker;
}

// `key` names the column that identifies a row: id for stored rows, RN for the computed rows of
// the money plan. The query has to be set before runQuery, or the list would still show the search
// before.
void TStatementQueryForm::showRows(const LedgerQuery& q, const QString& key)
{
    setListQuery(q.sql, q.values, key);
    runQuery();
}

// --- Statements and payments by number ----------------------------------------------------------

TNumberQueryForm::TNumberQueryForm(TdmUpdata& dm, const char* objectName, const QString& caption,
                                   std::function<LedgerQuery(const QString&)> query, QWidget* parent)
    : TStatementQueryForm(dm, objectName, caption, parent), query_(std::move(query))
{
    // Enter in the box and the search button run the same method. The columns are left to the
    // derived window, whose constructor body runs after this one.
    edtCode = addTextBox("edtCode", QStringLiteral("结账单号："));
    connect(edtCode, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
    addActions([this] { btnFindClick(); });
}

// Lets other code open the window on a given document: the number goes into the box, so the
// operator sees what was looked for, and is searched at once. The match is by containing text, so
// longer numbers that include it are listed too.
void TNumberQueryForm::findCode(const QString& code)
{
    edtCode->setText(code.trimmed());
    btnFindClick();
}

// `query_` is the StatementQueries function the derived window handed to the constructor. It is
// called anew for each search, and an empty box lists all records of that kind.
void TNumberQueryForm::btnFindClick()
{
    showRows(query_(edtCode->text()));
}

TfrmFNPINVQRY::TfrmFNPINVQRY(TdmUpdata& dm, QWidget* parent)
    : TNumberQueryForm(dm, "TfrmFNPINVQRY", QStringLiteral("应付结账单查询"), &StatementQueries::ApStatements, parent)
{
    setColumns(StatementColumns(true));
    // Only the SQL is handed over, as ApStatementLines has no values of its own; its single '?'
    // stands for the id of the statement whose lines are shown.
    setDetail(PayableLineColumns(), StatementQueries::ApStatementLines().sql, QStringLiteral("id"));
    // The detail grid is the action's parent and deletes it along with itself. With
    // Qt::ActionsContextMenu a right click shows the grid's own actions, so no menu has to be
    // built.
    N1 = new QAction(QStringLiteral("查询采购入库单"), detailGrid());
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addAction(N1);
}

// False when no line is current or the line has no receipt number, otherwise the answer of
// ShowReceipt. The test for an empty number stands first, so the purchasing window is not asked
// for a blank one.
bool TfrmFNPINVQRY::N1Click()
{
    const int row = detailCurrentRow();
    if (row < 0)
        return false;
    const QString receipt = detailModel()->value(row, QStringLiteral("PoRvNo")).toString().trimmed();
    return !receipt.isEmpty() && purchasing::TfrmPOINVQRY::ShowReceipt(dm_, receipt);
}

TfrmFNPREVQRY::TfrmFNPREVQRY(TdmUpdata& dm, QWidget* parent)
    : TNumberQueryForm(dm, "TfrmFNPREVQRY", QStringLiteral("付款单查询"), &StatementQueries::ApPayments, parent)
{
    // No detail is set up here, unlike in the two statement windows: a payment is one row. Money
    // beside HaveUsedMoney shows how much of it is written off, so 500.00 with 200.00 used leaves
    // 300.00.
    setColumns({GridColumn::text(QStringLiteral("PayCode"), QStringLiteral("付款单号")),
                GridColumn::text(QStringLiteral("SupplierCode"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("SupplierName"), QStringLiteral("供应商名称")),
                GridColumn::number(QStringLiteral("Money"), QStringLiteral("金额")),
                GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
                GridColumn::number(QStringLiteral("HaveUsedMoney"), QStringLiteral("已核消金额")),
                GridColumn::number(QStringLiteral("curState"), QStringLiteral("状态"), false, true)});
}

TfrmFNRINVQRY::TfrmFNRINVQRY(TdmUpdata& dm, QWidget* parent)
    : TNumberQueryForm(dm, "TfrmFNRINVQRY", QStringLiteral("应收结账单查询"), &StatementQueries::ArStatements, parent)
{
    setColumns(StatementColumns(false));
    // Same arrangement as in the payable window, with the lines of FnArInvoiceDetail and their '?'
    // for the statement's id.
    setDetail(ReceivableLineColumns(), StatementQueries::ArStatementLines().sql, QStringLiteral("id"));
    N1 = new QAction(QStringLiteral("查询出库单"), detailGrid());
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addAction(N1);
}

// The counterpart of the payable window's N1Click: it takes the delivery number from `DelNo` and
// passes on the answer of ShowStockDocument. Without a current line or a number it gives false.
bool TfrmFNRINVQRY::N1Click()
{
    const int row = detailCurrentRow();
    if (row < 0)
        return false;
    const QString delivery = detailModel()->value(row, QStringLiteral("DelNo")).toString().trimmed();
    return !delivery.isEmpty() && sales::TfrmOMSNDQRY::ShowStockDocument(dm_, delivery);
}

// --- Receipts -----------------------------------------------------------------------------------

TfrmFNRREVQRY::TfrmFNRREVQRY(TdmUpdata& dm, QWidget* parent)
    : TStatementQueryForm(dm, "TfrmFNRREVQRY", QStringLiteral("收款单查询"), parent)
{
    // Sixty days back: opened on 1 March of a common year, the search starts on 31 December. There
    // is no field for an end date, as Receipts leaves the range open.
    DateTimePicker1 = addDate("DateTimePicker1", QStringLiteral("开始日期："), dm.Today().date().addDays(-60));
    // The box's caption names the column searched.
    lblField = new QLabel(QStringLiteral("客户编码："));
    // The label is added as an input of its own rather than as the caption of the box, because
    // gridTitleClick has to change its text later.
    lblField->setObjectName(QStringLiteral("lblField"));
    addInput(QString(), lblField);
    edtCode = new QLineEdit;
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(50);
    addInput(QString(), edtCode);
    connect(edtCode, &QLineEdit::returnPressed, this, [this] { btnFindClick(); });
    addActions([this] { btnFindClick(); });
    const QList<GridColumn> columns = ReceiptGridColumns();
    setColumns(columns);
    // A click on a title chooses the column to search by, so it must not sort the list as well.
    grid()->setSortingEnabled(false);
    // `columns` is copied into the lambda, since the local list is gone by the time a title is
    // clicked. The section number is used as index into it, and the range check keeps at() from
    // being called with a number outside the list.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, columns](int section) {
        if (section >= 0 && section < columns.size())
            gridTitleClick(columns.at(section).field);
    });
}

void TfrmFNRREVQRY::gridTitleClick(const QString& field)
{
    if (!StatementQueries::ReceiptColumns().contains(field))
        return; // a column receipts are not searched by: the search stays as it was
    // Takes effect with the next search; the rows on screen are not fetched again. Customer code
    // and customer name get the same label but are searched in different columns.
    column_ = field;
    lblField->setText(StatementQueries::ReceiptFieldLabel(field, lblField->text()));
}

// The column is switched to RecCode first, or the number would be sought in the column clicked
// last. The start date in the window applies to this search too.
void TfrmFNRREVQRY::findCode(const QString& code)
{
    gridTitleClick(QStringLiteral("RecCode"));
    edtCode->setText(code.trimmed());
    btnFindClick();
}

// Receipts throws a DbError for a column it does not know, so building the query has to stand
// inside guarded along with running it.
void TfrmFNRREVQRY::btnFindClick()
{
    guarded([this] { showRows(StatementQueries::Receipts(DateTimePicker1->date(), column_, edtCode->text())); });
}

// --- Receipt lines on payable statements --------------------------------------------------------

TfrmPoItemCheckDoc::TfrmPoItemCheckDoc(TdmUpdata& dm, QWidget* parent)
    : TStatementQueryForm(dm, "TfrmPoItemCheckDoc", QStringLiteral("应付明细查询"), parent)
{
    edtVencode = addPartyBox("edtVencode", QStringLiteral("供应商："), false);
    // The default range runs from the first of the month to tomorrow: on 15 May, from 1 May to 16
    // May. Both days count in full.
    DateTimePicker1 = addDate("DateTimePicker1", QStringLiteral("从："), FirstOfSessionMonth(dm));
    DateTimePicker2 = addDate("DateTimePicker2", QStringLiteral("到："), dm.Today().date().addDays(1));
    edtItem = addTextBox("edtItem", QStringLiteral("项目编码前几位是："));
    addActions([this] { btnFindClick(); });
    // `pay` and `ndPay` are aliases of UnpaidReceiptLines: with 100.00 owed and 40.00 paid, ndPay
    // shows 60.00. The amounts arrive already rounded to the cent, so the grid does not calculate.
    setColumns({GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("入库单号")),
                GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("数量")),
                GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("单价")),
                GridColumn::number(QStringLiteral("MoneyAll"), QStringLiteral("金额")),
                GridColumn::number(QStringLiteral("MoneyAll_Notax"), QStringLiteral("不含税金额")),
                GridColumn::number(QStringLiteral("pay"), QStringLiteral("已付金额")),
                GridColumn::number(QStringLiteral("ndPay"), QStringLiteral("未付金额"))});
}

// The filter is filled by position: party, item prefix, from, to, showAll. The two texts share a
// type, as do the two dates, so a new order of the fields in LineFilter would still compile but
// search by the wrong values. The final false has no effect on this query.
void TfrmPoItemCheckDoc::btnFindClick()
{
    showRows(StatementQueries::UnpaidReceiptLines(
        dm_.Data_01().dialect(), {PartyCode(*edtVencode), edtItem->text(), DateTimePicker1->date(), DateTimePicker2->date(), false}));
}

// --- Delivery lines on receivable statements ----------------------------------------------------

TfrmFNOMSOQRY::TfrmFNOMSOQRY(TdmUpdata& dm, QWidget* parent)
    : TStatementQueryForm(dm, "TfrmFNOMSOQRY", QStringLiteral("应收明细查询"), parent)
{
    edtVencode = addPartyBox("edtVencode", QStringLiteral("客户："), true);
    DateTimePicker1 = addDate("DateTimePicker1", QStringLiteral("从："), FirstOfSessionMonth(dm));
    DateTimePicker2 = addDate("DateTimePicker2", QStringLiteral("到："), dm.Today().date().addDays(1));
    edtItem = addTextBox("edtItem", QStringLiteral("项目编码："));
    edtItem->setToolTip(QStringLiteral("可输入项目编码的前面几位"));
    // A QCheckBox starts unticked, so the first search lists only lines that still owe something.
    ckb_ShowAll = new QCheckBox(QStringLiteral("显示已核消"));
    ckb_ShowAll->setObjectName(QStringLiteral("ckb_ShowAll"));
    ckb_ShowAll->setToolTip(QStringLiteral("显示已核消内容（选）"));
    addInput(QString(), ckb_ShowAll);
    addActions([this] { btnFindClick(); });
    // The button needs a current row and the edit right; SpeedButton3Click tests both again
    // itself.
    ui::ListButtonRule rule;
    rule.needsRow = true;
    rule.needsEdit = true;
    addButton(QStringLiteral("SpeedButton3"), QStringLiteral("后补客户定单号"), [this] { SpeedButton3Click(); }, rule)
        ->setToolTip(QStringLiteral("后补客户定单号"));
    setColumns(OpenItemColumns());
    // Opening a row puts its customer into the search box, which narrows the next search to that
    // customer. Nothing is searched by this alone.
    connect(this, &ui::ListForm::rowOpened, this, [this] {
        const int row = currentRow();
        if (row >= 0)
            edtVencode->setCode(valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString().trimmed());
    });
}

// The list is filled first and the totals are fetched after it by a second query. showFooters
// reads the inputs again instead of taking `f`, so a field added to the filter has to be added in
// both places.
void TfrmFNOMSOQRY::btnFindClick()
{
    StatementQueries::LineFilter f{PartyCode(*edtVencode), edtItem->text(), DateTimePicker1->date(),
                                   DateTimePicker2->date(), ckb_ShowAll->isChecked()};
    showRows(StatementQueries::OpenDeliveryLines(dm_.Data_01().dialect(), f));
    showFooters();
}

void TfrmFNOMSOQRY::showFooters()
{
    const QList<GridColumn> columns = OpenItemColumns();
    // Starts empty and is handed to the grid even when the query fails, so that the totals of an
    // earlier search do not stay under a new list.
    QHash<int, QString> texts;
    guarded([&] {
        const StatementQueries::DeliveryTotals t = StatementQueries::OpenDeliveryTotals(
            dm_.Data_01(),
            {PartyCode(*edtVencode), edtItem->text(), DateTimePicker1->date(), DateTimePicker2->date(), ckb_ShowAll->isChecked()});
        // Cents become text with two decimals, 12345 to 123.45. The owed amount was subtracted in
        // whole cents before, so no rounding error can show in it.
        const auto money = [](qint64 cents) { return QString::number(FromCents(cents), 'f', 2); };
        texts.insert(IndexOf(columns, QStringLiteral("MoneyAll")), money(t.all));
        texts.insert(IndexOf(columns, QStringLiteral("MoneyAll_Notax")), money(t.noTax));
        texts.insert(IndexOf(columns, QStringLiteral("RecMoney")), money(t.collected));
        // The owed sum has no column of its own and stands under the shipping method. With 1000.00
        // in MoneyAll and 400.00 collected it shows 600.00.
        texts.insert(IndexOf(columns, QStringLiteral("SHIP_METHOD_ACT")), money(t.owed()));
    });
    grid()->setTotalTexts(texts);
}

// The total under a field's column as the grid shows it, in text form. A field without a total, or
// one that is not a column, gives an empty text.
QString TfrmFNOMSOQRY::footer(const QString& field) const
{
    return grid()->totalTexts().value(IndexOf(OpenItemColumns(), field));
}

// True only when the number was written. The order of the tests is right, current row, number
// missing in the list, then the two questions, so the operator is not asked for a number that
// cannot be used. The UPDATE tests for a missing number once more, because the list may be out of
// date.
bool TfrmFNOMSOQRY::SpeedButton3Click()
{
    // The button is disabled without the edit right of the code that opened the form; the
    // command refuses all the same.
    if (!rights().canEdit) {
        ShowNoRight(dm_);
        return false;
    }
    const QString section = QStringLiteral("frmOrderSend");
    const int row = currentRow();
    if (row < 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG07"));
        return false;
    }
    if (!valueOfRow(row, QStringLiteral("PURCHASE_ORDER_CODE")).toString().trimmed().isEmpty()) {
        dm_.ShowMsg(section, QStringLiteral("MSG08"));
        return false;
    }
    // Read before the dialogs open, so the number goes to the order picked here even if the
    // current row changes while they are on screen.
    const int order = valueOfRow(row, QStringLiteral("orderID")).toInt();
    const std::optional<QString> answer = op().askCaptionedText(dm_.GetMsg(section, QStringLiteral("MSG09")),
                                                                dm_.GetMsg(section, QStringLiteral("MSG10")), QString(), 50);
    // A cancelled dialog and a blank answer both become an empty text and end the command without
    // a message or a write.
    const QString number = answer.value_or(QString()).trimmed();
    if (number.isEmpty())
        return false;
    if (!op().confirm(dm_.GetMsg(section, QStringLiteral("MSG11")) + number + dm_.GetMsg(section, QStringLiteral("MSG12"))))
        return false;
    bool written = false;
    // Two kinds of failure are kept apart: guarded gives false when the write raised an error, and
    // the command ends; `written` stays false when no row matched, which leads to the message
    // below.
    if (!guarded([&] { written = StatementQueries::FillCustomerOrderNumber(dm_.Data_01(), order, number); }))
        return false;
    if (!written) // another window filled it in meanwhile
        dm_.ShowMsg(section, QStringLiteral("MSG08"));
    // Runs whether or not the number was written, so the list shows the new number or the one
    // stored meanwhile.
    btnFindClick();
    return written;
}

// --- Open work orders ---------------------------------------------------------------------------

TfrmFNWIPQRY::TfrmFNWIPQRY(TdmUpdata& dm, QWidget* parent)
    : TStatementQueryForm(dm, "TfrmFNWIPQRY", QStringLiteral("在制工单查询"), parent)
{
    edtItem = addTextBox("edtItem", QStringLiteral("项目编码前几位是："));
    addActions([this] { btnFindClick(); });
    // CUR_State can show only 5, 6 or 7, the states OpenWorkOrders selects. POR less QTY_RECEIVED
    // is the quantity the money plan values as still to come.
    setColumns({GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("工单号")),
                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态")),
                GridColumn::number(QStringLiteral("POR"), QStringLiteral("计划数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已入库数量")),
                GridColumn::dateTime(QStringLiteral("Periods_Date"), QStringLiteral("计划完工日期"))});
}

// The item prefix is the only condition the operator can set; an empty box lists all work orders
// in the three selected states.
void TfrmFNWIPQRY::btnFindClick()
{
    showRows(StatementQueries::OpenWorkOrders(edtItem->text()));
}

// --- Orders in transit --------------------------------------------------------------------------

TfrmFNPOSCQRY::TfrmFNPOSCQRY(TdmUpdata& dm, QWidget* parent)
    : TStatementQueryForm(dm, "TfrmFNPOSCQRY", QStringLiteral("在途查询"), parent)
{
    edtVencode = addPartyBox("edtVencode", QStringLiteral("供应商："), false);
    edtItem = addTextBox("edtItem", QStringLiteral("项目编码前几位是："));
    addActions([this] { btnFindClick(); });
    setColumns(TransitColumns());
    // The inherited list holds the purchase orders and the added page the subcontract orders. Both
    // use the same columns, so a field added to TransitColumns must exist in both line tables.
    addResultPage(QStringLiteral("采购在途"), QStringLiteral("外协在途"), TransitColumns());
    // Both grids get the same handler, which puts the row's supplier into the search box. `g` is
    // captured by value, so each handler works with its own grid; sourceRow turns the row on
    // screen into the row of the data, as the two can differ once a list is sorted.
    for (ui::GridView* g : {grid(), resultGrid()})
        connect(g, &QAbstractItemView::doubleClicked, this, [this, g](const QModelIndex& index) {
            const int row = g->sourceRow(index.row());
            const QVariant code = valueOfShownRow(row, QStringLiteral("VENDOR_CODE"));
            if (row >= 0 && code.isValid())
                edtVencode->setCode(code.toString().trimmed());
        });
}

// Both pages are searched with the same supplier and item prefix. The subcontract query is handed
// over before showRows starts the search, so that the two pages belong to the same inputs.
void TfrmFNPOSCQRY::btnFindClick()
{
    const QString supplier = PartyCode(*edtVencode);
    const LedgerQuery sc = StatementQueries::InTransit(true, supplier, edtItem->text());
    setResultQuery(sc.sql, sc.values, QStringLiteral("id"));
    showRows(StatementQueries::InTransit(false, supplier, edtItem->text()));
}

// --- Money plan ---------------------------------------------------------------------------------

TfrmFnMoneyPlan::TfrmFnMoneyPlan(TdmUpdata& dm, QWidget* parent)
    : TStatementQueryForm(dm, "TfrmFnMoneyPlan", QStringLiteral("资金收支计划（单位：元）"), parent)
{
    addActions([this] { btnFindClick(); }, QStringLiteral("关闭"));
    // After year and month come sales, purchasing, subcontracting and work orders, each with the
    // done amount before the open one, then the differences for done, open and both together. The
    // names are the aliases of MoneyPlan's outer SELECT.
    setColumns({GridColumn::number(QStringLiteral("yy"), QStringLiteral("年"), false, true),
                GridColumn::number(QStringLiteral("mm"), QStringLiteral("月"), false, true),
                GridColumn::number(QStringLiteral("soSendMny"), QStringLiteral("已送货金额")),
                GridColumn::number(QStringLiteral("soNoSenMny"), QStringLiteral("未送货金额")),
                GridColumn::number(QStringLiteral("PoSendMny"), QStringLiteral("已收货金额")),
                GridColumn::number(QStringLiteral("PoNoSendMny"), QStringLiteral("未到货金额")),
                GridColumn::number(QStringLiteral("scSendMny"), QStringLiteral("已完成金额")),
                GridColumn::number(QStringLiteral("scNoSendMny"), QStringLiteral("未完成金额")),
                GridColumn::number(QStringLiteral("wipSendMny"), QStringLiteral("已发生")),
                GridColumn::number(QStringLiteral("wipNosendMny"), QStringLiteral("待发生")),
                GridColumn::number(QStringLiteral("downDif"), QStringLiteral("已发生差异")),
                GridColumn::number(QStringLiteral("NotDownDif"), QStringLiteral("预计差异")),
                GridColumn::number(QStringLiteral("AllDif"), QStringLiteral("总差异"))});
}

void TfrmFnMoneyPlan::btnFindClick()
{
    // Each search first sets items without either price to 0 in the item master. If that write
    // fails, the plan is not run and the rows on screen stay as they were.
    if (!guarded([this] { StatementQueries::ZeroEmptyItemPrices(dm_.Data_01()); }))
        return;
    // The rows stand for months and have no id, so the row number is given as key instead of the
    // default.
    showRows(StatementQueries::MoneyPlan(dm_.Data_01().dialect()), QStringLiteral("RN"));
    // Fetched after the plan is on screen, to tell the operator which sales lines its sums leave
    // out. If this query fails the list stays empty and the message is skipped, but the plan
    // remains.
    QStringList undated;
    guarded([&] { undated = StatementQueries::MoneyPlanUndated(dm_.Data_01()); });
    if (!undated.isEmpty())
        op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_UndatedNotPlanned"))
                             .arg(undated.join(QStringLiteral("，"))));
}

// Ties each menu code to a function that creates its window; no window is created here. The parent
// passed to that function goes on to the new window, so Qt deletes it with its parent when there
// is one.
void RegisterStatementQueryForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmFNPINVQRY::MenuCode),
                      FormOf(QStringLiteral("TfrmFNPINVQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNPINVQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNPREVQRY::MenuCode),
                      FormOf(QStringLiteral("TfrmFNPREVQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNPREVQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNRINVQRY::MenuCode),
                      FormOf(QStringLiteral("TfrmFNRINVQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRINVQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNRREVQRY::MenuCode),
                      FormOf(QStringLiteral("TfrmFNRREVQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRREVQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPoItemCheckDoc::MenuCode),
                      FormOf(QStringLiteral("TfrmPoItemCheckDoc"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPoItemCheckDoc(dm, parent); }));
    // Two menu codes open the same window class. Its edit right goes by the code that opened it,
    // so the button for the customer order number may be enabled under one code and disabled under
    // the other.
    for (const char* code : {TfrmFNOMSOQRY::MenuCode, TfrmFNOMSOQRY::OpenItemsCode})
        registry.Register(QString::fromLatin1(code),
                          FormOf(QStringLiteral("TfrmFNOMSOQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNOMSOQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNWIPQRY::MenuCode),
                      FormOf(QStringLiteral("TfrmFNWIPQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNWIPQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNPOSCQRY::MenuCode),
                      FormOf(QStringLiteral("TfrmFNPOSCQRY"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNPOSCQRY(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFnMoneyPlan::MenuCode),
                      FormOf(QStringLiteral("TfrmFnMoneyPlan"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFnMoneyPlan(dm, parent); }));
}

} // namespace tarn::finance
