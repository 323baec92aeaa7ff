/*
 * Builds the receivables windows: customer statements drawn up from confirmed deliveries, their
 * transfer to the ledger, the entry of customer receipts and the transfer of those. In the
 * statement window a query fixes a listing in `listed_` and `kept_`. The ticks, the building of
 * the statement and every re-read of the grid then work on that listing rather than on the boxes
 * or on fresh data. The control path is query, tick, build, then submit or cancel, with
 * `statement_` holding the draft and its built state locking the list buttons. The two transfer
 * windows and the receipt document hold no logic here: they pass tables, captions, columns and
 * callbacks to shared base classes through a `Kind`. Registration at the end ties each window to
 * its menu code.
 */
#include "finance/receivables/ReceivableForms.h"
#include "finance/ListedDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

QDateEdit* ReceivablesDate(const QString& name, const QDate& day)
{
    auto* d = new QDateEdit(day);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    // A fixed format, so that the date looks the same whatever the locale of the workstation.
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// The lines of a statement; the settlement-currency columns only with currencies on.
QList<GridColumn> ArLineColumns(bool currencies, bool received)
{
    // The columns are appended in display order, so each optional group has to be added at its own
    // place. With both flags off there are 11 + 2 = 13 columns, with currencies 17, and with
    // currencies and received amounts 19.
    QList<GridColumn> c{GridColumn::number(QStringLiteral("Line"), QStringLiteral("行号"), false, true),
                        GridColumn::text(QStringLiteral("DelNo"), QStringLiteral("出库单号")),
                        GridColumn::text(QStringLiteral("SOCode"), QStringLiteral("订单号")),
                        GridColumn::text(QStringLiteral("CustomerPOCode"), QStringLiteral("客户订单号")),
                        GridColumn::dateTime(QStringLiteral("DelDate"), QStringLiteral("出库时间")),
                        GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("物料编码")),
                        GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("物料名称")),
                        GridColumn::text(QStringLiteral("CItemCode"), QStringLiteral("客户物料编码")),
                        GridColumn::number(QStringLiteral("SendQty"), QStringLiteral("数量")),
                        GridColumn::number(QStringLiteral("Price"), QStringLiteral("含税单价")),
                        GridColumn::number(QStringLiteral("Price_NoTax"), QStringLiteral("未税单价"))};
    // These stand between the local prices and the due date, so the block cannot be moved to the
    // end without changing the grid's layout.
    if (currencies)
        c << GridColumn::number(QStringLiteral("OutTaxRate"), QStringLiteral("税率"))
          << GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"))
          << GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("原币未税单价"))
          << GridColumn::number(QStringLiteral("currencyMoney"), QStringLiteral("原币金额"));
    c << GridColumn::date(QStringLiteral("NdPayDate"), QStringLiteral("应收日期"))
      << GridColumn::number(QStringLiteral("RecMoney"), QStringLiteral("已收本币"));
    // Asked for just by the `offLineColumns` of the statement transfer, the lists of states 4 and
    // 5; the draft page and the other transfer lines pass false.
    if (received)
        c << GridColumn::number(QStringLiteral("RevCurrencyMoney"), QStringLiteral("已收金额"))
          << GridColumn::number(QStringLiteral("RateChgedMoney"), QStringLiteral("汇兑损益"));
    return c;
}

QList<GridColumn> ArStatementColumns()
{
    return {GridColumn::text(QStringLiteral("InvCode"), QStringLiteral("结账单号")),
            GridColumn::text(QStringLiteral("CustomerCode"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CustomerName"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("Payment"), QStringLiteral("收款天数")),
            GridColumn::text(QStringLiteral("other"), QStringLiteral("其他")),
            GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明")),
            GridColumn::text(QStringLiteral("Audit1_Name"), QStringLiteral("结转人")),
            GridColumn::dateTime(QStringLiteral("Audit1_DATE"), QStringLiteral("结转时间")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))};
}

// One list for both tabs of the receipt transfer. With `tick` (the open tab) an editable-looking
// flag comes first and the transfer's operator and time are left out, 9 columns in all; without it
// (the done tab) the flag gives way to those three, 11 in all.
QList<GridColumn> ReceiptColumns(bool tick)
{
    QList<GridColumn> c;
    if (tick)
        c << GridColumn::flag(QStringLiteral("oPstate"), QStringLiteral("处理"), true);
    c << GridColumn::text(QStringLiteral("CustomerCode"), QStringLiteral("客户编码"))
      << GridColumn::text(QStringLiteral("CustomerName"), QStringLiteral("客户名称"))
      << GridColumn::text(QStringLiteral("RecCode"), QStringLiteral("收款单号"))
      << GridColumn::text(QStringLiteral("Currency"), QStringLiteral("结算货币"))
      << GridColumn::number(QStringLiteral("Money"), QStringLiteral("收款金额"))
      << GridColumn::number(QStringLiteral("OutTaxRate"), QStringLiteral("汇率"))
      << GridColumn::number(QStringLiteral("HaveUsedMoney"), QStringLiteral("已核消金额"));
    if (!tick)
        c << GridColumn::text(QStringLiteral("Audit1_code"), QStringLiteral("结转人"))
          << GridColumn::text(QStringLiteral("Audit1_Name"), QStringLiteral("结转人姓名"))
          << GridColumn::dateTime(QStringLiteral("Audit1_DATE"), QStringLiteral("结转日期"));
    c << GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"));
    return c;
}

} // namespace

// --- Statements -----------------------------------------------------------------------------

void DeliveryTickEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    // The tick is the one field this writer accepts. The check comes before the transaction is
    // opened, so a wrong field name throws with nothing written.
    if (field.compare(QLatin1String("listedTick"), Qt::CaseInsensitive) != 0)
        throw db::DbError(QStringLiteral("not a tick of the delivery list: %1").arg(field));
    // Just an upper-case Y, blanks around it ignored, counts as ticked: " Y " ticks, while "y", an
    // empty value and null all untick.
    const bool ticked = value.toString().trimmed() == QLatin1String("Y");
    // The mark on the delivery and the tick in the kept listing change together. The commit comes
    // last, so an exception from either write leaves before it and neither is committed alone.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET opState = ? WHERE ID = ?"),
              {ticked ? QStringLiteral("Y") : QStringLiteral("N"), key});
    // This is the tick the window shows and builds from; the `opState` written above is shared
    // with other windows and is not read back here.
    kept_.setTicked(conn, key, ticked);
    tx.commit();
}

// The window opens with a listing already read. `listed_` has to be filled after build(), which
// creates the date boxes, and before listDeliveries(), which reads its range and code from
// `listed_`. The code is empty in this first listing, so no statement can be generated until the
// operator queries for a customer.
TfrmFNRINVIN::TfrmFNRINVIN(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), statement_(dm)
{
    setObjectName(QStringLiteral("TfrmFNRINVIN"));
    setWindowTitle(QStringLiteral("应收结账单"));
    build();
    listed_ = {from_->date(), to_->date(), QString(), {}};
    listDeliveries();
    // Runs when the window closes: the kept listing is given up first, then the work count of this
    // menu entry is taken again. The recount stands outside the guarded call because it does not
    // depend on the listing being forgotten.
    setCloseWork([this] {
        guarded([&] { kept_.forget(dm_.Data_01()); });
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
}

// The list page is deleted by hand because it holds a pointer to `edits_` and its button rules
// read `statement_`. Left to the parent widget, it would be destroyed after those members were
// already gone.
TfrmFNRINVIN::~TfrmFNRINVIN()
{
    delete deliveries_;
}

// Creates both pages once. The inputs must exist before the constructor reads the dates, and the
// draft page before showStatement() is first called.
void TfrmFNRINVIN::build()
{
    // Read once for this window; a change of the setting shows when the window is opened again.
    const bool currencies = dm_.GlobalParams().GetSys201135();
    deliveries_ = new ui::ListForm(context());
    deliveries_->setObjectName(QStringLiteral("TReceivableDeliveriesPage"));
    deliveries_->filterBar()->hide();
    deliveries_->grid()->setObjectName(QStringLiteral("Grid1"));
    // The tick this window keeps (DeliveryTickEdits), not the stored one other windows write too.
    deliveries_->setColumns({GridColumn::flag(QStringLiteral("listedTick"), QStringLiteral("选择"), true),
                             GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
                             GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单号")),
                             GridColumn::text(QStringLiteral("WipOutDocCode"), QStringLiteral("客户订单号")),
                             GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("客户代码")),
                             GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("客户名称")),
                             GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("单据日期")),
                             GridColumn::number(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("收款天数")),
                             GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    // Ticks in the grid go through DeliveryTickEdits::writeValue. With AtOnce each click is
    // written immediately, so a build straight afterwards finds it in `kept_` without a separate
    // save.
    deliveries_->setEdits(&edits_);
    deliveries_->setEditable(QStringLiteral("listedTick"), ui::ListWrite::AtOnce);
    QList<GridColumn> lines{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                            GridColumn::text(QStringLiteral("CstItemCode"), QStringLiteral("客户物料编码")),
                            GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("财务数量")),
                            GridColumn::number(QStringLiteral("Price_Of_Unit_FIN_Notax"), QStringLiteral("未税单价")),
                            GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("含税单价")),
                            GridColumn::number(QStringLiteral("OutTaxRate"), QStringLiteral("税率"))};
    // The same setting adds the foreign-currency columns to the draft page below, so both pages
    // agree on whether currencies are shown.
    if (currencies)
        lines << GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"))
              << GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("原币未税单价"));
    // The placeholder is bound to the `id` of the delivery row whose lines are shown.
    deliveries_->setDetail(lines, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
                           QStringLiteral("id"));
    const QDate today = dm_.Today().date();
    // The range starts at 1 January of the current year and ends tomorrow: opened on 15 March 2024
    // it reads 2024-01-01 to 2024-03-16. Early in January that leaves out last year's deliveries
    // until the operator moves the start back.
    from_ = ReceivablesDate(QStringLiteral("DateTimePicker1"), QDate(today.year(), 1, 1));
    to_ = ReceivablesDate(QStringLiteral("DateTimePicker2"), today.addDays(1));
    customer_ = new ui::LookupCombo;
    customer_->setObjectName(QStringLiteral("edtVencode"));
    customer_->setSource(std::make_shared<ui::LookupSource>(dm_.Data_01(),
                                                            QStringLiteral("SELECT ID, CODE, NAME FROM CONSUMER_Detail")),
                         {{QStringLiteral("CODE"), QStringLiteral("客户编码")}, {QStringLiteral("NAME"), QStringLiteral("客户名称")}});
    customer_->setOperator(&dm_.Op());
    // An empty code may be queried, but sendNewAllowed() then refuses the statement, since a
    // statement needs a customer code.
    customer_->setAllowEmpty(true);
    deliveries_->addInput(QStringLiteral("从："), from_);
    deliveries_->addInput(QStringLiteral("至："), to_);
    deliveries_->addInput(QStringLiteral("客户代码："), customer_);
    // Locked while a draft exists, as a new query would replace the listing the draft was taken
    // from. The select-all button is locked for the same reason: its ticks would no longer match
    // the draft.
    deliveries_->addButton(QStringLiteral("btnQry"), QStringLiteral("查询"), [this] { btnQryClick(); },
                           {.formAllows = [this] { return !statement_.IsBuilt(); }});
    deliveries_->addButton(QStringLiteral("SpeedButton1"), QStringLiteral("全选/全不选"), [this] { SpeedButton1Click(); },
                           {.needsEdit = true, .formAllows = [this] { return !statement_.IsBuilt(); }});
    // The rule lives in sendNewAllowed(), since it also depends on what the last query listed.
    deliveries_->addButton(QStringLiteral("btnSendNew"), QStringLiteral("生成结账单"), [this] { btnSendNewClick(); },
                           {.needsEdit = true, .formAllows = [this] { return sendNewAllowed(); }});
    deliveries_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"), [this] { close(); });
    // A double click copies the row's customer code into the box, a shortcut for narrowing the
    // list. It leaves `listed_` alone, so nothing changes until the next query. The row is checked
    // because there may be no current one.
    connect(deliveries_->grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        const int row = deliveries_->currentRow();
        if (row >= 0)
            customer_->setCode(deliveries_->valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString().trimmed());
    });
    addPage(deliveries_, QStringLiteral("待处理入库单"));

    // The draft page does no work of its own on the statement: its two callbacks lead back to
    // btnAplyClick() and btnCancelClick(). The false leaves out the received-amount columns.
    auto* page = new StatementDraftPage(
        context(),
        {InspectorRow::text(QStringLiteral("InvCode"), QStringLiteral("结账单号")),
         InspectorRow::text(QStringLiteral("CustomerCode"), QStringLiteral("客户编码"), true),
         InspectorRow::text(QStringLiteral("CustomerName"), QStringLiteral("客户名称"), true),
         InspectorRow::text(QStringLiteral("Payment"), QStringLiteral("收款天数"), true),
         InspectorRow::text(QStringLiteral("other"), QStringLiteral("其他")),
         InspectorRow::text(QStringLiteral("Description"), QStringLiteral("说明"))},
        ArLineColumns(currencies, false), [this] { btnAplyClick(); }, [this] { btnCancelClick(); });
    page->setObjectName(QStringLiteral("TReceivableStatementPage"));
    statementPage_ = page;
    addPage(page, QStringLiteral("新生成的结账单"));
    showPage(deliveries_);
}

// Trimmed, so that a box holding just blanks counts as no code.
QString TfrmFNRINVIN::code() const
{
    return customer_->code().trimmed();
}

// Judged by the listing, not by the boxes: after a query for one customer, typing another code
// changes nothing here. A query with a code and three deliveries allows a statement; the same
// three listed without a code do not, nor does a code that listed nothing.
bool TfrmFNRINVIN::sendNewAllowed() const
{
    return queried_ && !statement_.IsBuilt() && !listed_.code.isEmpty() && !listed_.keys.isEmpty();
}

// Reads the listing described by `listed_` and points the grid at it; the caller sets the range
// and code first. Returns false when the read failed, in which case the grid is still set and run.
bool TfrmFNRINVIN::listDeliveries()
{
    // This gives the statement text and its bound values; it is narrowed below to the kept
    // deliveries before the grid runs it.
    const auto list = ReceivableStatement::DeliveryList(dm_, listed_.from, listed_.to, listed_.code);
    const bool read = guarded([&] {
        // What the query lists now is kept: the list shows those however often it reads again
        // (a sort, a page), its ticks act on those, and the statement takes those; a delivery
        // confirmed since is none of them. With a code typed (the one case a statement is
        // built) every one of them is ticked.
        listed_.keys = ReceivableStatement::ListDeliveries(dm_, kept_, listed_.from, listed_.to, listed_.code);
    });
    // Without keys sendNewAllowed() refuses, so a failed read can never lead to a statement.
    if (!read)
        listed_.keys.clear();
    // The narrowing adds to both the text and the bound values, so the two must be passed on as a
    // pair.
    const auto only = kept_.only(list.first, list.second);
    deliveries_->setListQuery(only.first, only.second, QStringLiteral("ID"));
    deliveries_->runQuery();
    return read;
}

// Takes the boxes into `listed_` once, with the keys empty until the read fills them. `queried_`
// is set even when the read fails; the empty keys then keep the statement button closed.
void TfrmFNRINVIN::btnQryClick()
{
    listed_ = {from_->date(), to_->date(), code(), {}};
    listDeliveries();
    queried_ = true;
    deliveries_->readAgain();
}

void TfrmFNRINVIN::SpeedButton1Click()
{
    // The direction follows the first row the operator sees, in the grid's order as it stands
    // (a sort by a title included), with the tick it shows.
    const QVariantList shown = deliveries_->keysShown();
    if (shown.isEmpty())
        return;
    // The grid may be sorted differently from its data rows, so the first visible key is turned
    // back into a row number before the value is read.
    const int first = deliveries_->rowOfKey(shown.first());
    // The opposite of the first row's tick goes to the whole listing. With Y, N, N shown, one
    // click unticks all three and the next ticks all three.
    const bool tick = deliveries_->valueOfRow(first, QStringLiteral("listedTick")).toString().trimmed() != QLatin1String("Y");
    // Works on the keys of the whole listing, not just on those shown; the grid must be read again
    // afterwards to show the new ticks.
    guarded([&] { ReceivableStatement::MarkKept(dm_, kept_, listed_.keys, tick); });
    deliveries_->readAgain();
}

// Returns true once a draft is built and shown. `built` starts false, so an exception in the
// guarded step counts as a refusal and the list page stays in front.
bool TfrmFNRINVIN::btnSendNewClick()
{
    bool built = false;
    // The deliveries listed, as this window ticked them, whatever the boxes hold or the
    // database has confirmed or marked since the query.
    guarded([&] { built = statement_.Take(listed_.keys, kept_.ticked(dm_.Data_01())) && statement_.Build(listed_.code); });
    if (!built)
        return false;
    // The page is given the new buffers before it comes to the front.
    showStatement();
    showPage(statementPage_);
    return true;
}

// Hands the page pointers to the buffers inside `statement_`, not copies, or null when there is no
// draft. It must therefore be called after each build, submission and cancellation, or the page
// would go on showing the earlier state.
void TfrmFNRINVIN::showStatement()
{
    statementPage_->showStatement(statement_.IsBuilt() ? &statement_.Header() : nullptr,
                                  statement_.IsBuilt() ? &statement_.Lines() : nullptr);
}

bool TfrmFNRINVIN::btnAplyClick()
{
    // A header value typed and refused (said) stops the submission.
    if (!ui::EndHeldTyping(statementPage_->header(), &op()))
        return false;
    // Starts false, so an exception counts like a refusal: the method returns below with the draft
    // page still in front, and the operator can try again or cancel.
    bool done = false;
    guarded([&] { done = statement_.Submit(); });
    if (!done)
        return false;
    showStatement();
    customer_->clear();
    // From here the window goes back to its state before a query. Clearing the flag and the keys
    // means that the next statement needs a new query, so the deliveries just submitted cannot be
    // taken again from the old listing.
    queried_ = false;
    listed_.keys.clear();
    guarded([&] { kept_.forget(dm_.Data_01()); });
    // The condition is never true, so the grid keeps its columns and shows no rows. It still
    // passes through `kept_`, which gives the statement the same form as a real listing.
    const auto none = kept_.only(QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"), {});
    deliveries_->setListQuery(none.first, none.second, QStringLiteral("ID"));
    deliveries_->runQuery();
    showPage(deliveries_);
    return true;
}

// Unlike a submission, this keeps `listed_`, `kept_` and `queried_`. The operator returns to the
// same deliveries and ticks, can change them and build again without a new query.
void TfrmFNRINVIN::btnCancelClick()
{
    statement_.Cancel();
    showStatement();
    dm_.ShowMsg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG04"));
    deliveries_->readAgain();
    showPage(deliveries_);
}

// --- Transfer of statements -----------------------------------------------------------------

TfrmFNRINVADT::TfrmFNRINVADT(TdmUpdata& dm, QWidget* parent)
    : StatementTransferForm(dm,
                            Kind{.table = QStringLiteral("FnArInvoice"),
                                 .linesTable = QStringLiteral("FnArInvoiceDetail"),
                                 .className = QStringLiteral("TfrmFNRINVADT"),
                                 .title = QStringLiteral("应收结账单结转"),
                                 .pagePrefix = QStringLiteral("TArStatements"),
                                 .doneStates = QStringLiteral("3"),
                                 .offStates = QStringLiteral("4, 5"),
                                 .recount = {QString::fromLatin1(MenuCode), QStringLiteral("FNRNOPAYQRY")},
                                 .columns = ArStatementColumns(),
                                 .lineColumns = ArLineColumns(dm.GlobalParams().GetSys201135(), false),
                                 .offLineColumns = ArLineColumns(dm.GlobalParams().GetSys201135(), true),
                                 .transfer = &ReceivableTransfer::TransferStatement},
                            parent)
{
}

// --- Receipts -------------------------------------------------------------------------------

ReceiptDocument::ReceiptDocument(TdmUpdata& dm)
    : MoneyDocument(dm, Kind{.table = QStringLiteral("FnReceipt"),
                             .codeField = QStringLiteral("RecCode"),
                             .codeKind = 8027,
                             .partyField = QStringLiteral("CustomerID"),
                             .fault = &CustomerReceipt::EntryFault,
                             .faultSection = QStringLiteral("frmFNRINVIN"),
                             .nextMenu = QStringLiteral("FNRREVTOGL")})
{
}

// The base class gets a reference to `data_` before that member is constructed, so it can do no
// more than store it. The first use has to wait for the constructor body.
TfrmFNRREVIN::TfrmFNRREVIN(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("TfrmFNRREVIN"));
    setWindowTitle(QStringLiteral("收款单录入"));
    setHeaderRows({InspectorRow::text(QStringLiteral("RecCode"), QStringLiteral("付款单号"), true),
                   InspectorRow::text(QStringLiteral("CustomerCode"), QStringLiteral("客户编码")),
                   InspectorRow::text(QStringLiteral("CustomerName"), QStringLiteral("客户名称"), true),
                   InspectorRow::text(QStringLiteral("Currency"), QStringLiteral("结算货币"), true),
                   InspectorRow::text(QStringLiteral("OutTaxRate"), QStringLiteral("当前汇率"), true),
                   InspectorRow::number(QStringLiteral("Money"), QStringLiteral("本次付款金额")),
                   InspectorRow::text(QStringLiteral("HaveUsedMoney"), QStringLiteral("已核消金额"), true),
                   InspectorRow::text(QStringLiteral("Description"), QStringLiteral("说明")),
                   InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                   InspectorRow::text(QStringLiteral("CREATED_BY"), QStringLiteral("建立人"), true)});
    setDocumentColumns({GridColumn::text(QStringLiteral("CustomerCode"), QStringLiteral("客户编码")),
                        GridColumn::text(QStringLiteral("CustomerName"), QStringLiteral("客户名称")),
                        GridColumn::text(QStringLiteral("RecCode"), QStringLiteral("收款单号")),
                        GridColumn::number(QStringLiteral("Money"), QStringLiteral("收款金额"))});
    // A receipt has no lines, so the line grid is hidden where the base form has one.
    setLineColumns({});
    if (linesGrid())
        linesGrid()->hide();
    customer_ = inspector()->setLookup(
        QStringLiteral("CustomerCode"),
        std::make_shared<ui::LookupSource>(dm_.Data_01(), QStringLiteral("SELECT ID, CODE, NAME FROM CONSUMER_Detail")),
        {{QStringLiteral("CODE"), QStringLiteral("客户编码")}, {QStringLiteral("NAME"), QStringLiteral("客户名称")}});
    // The lookup box may be missing, hence the check before it is named and given its operator.
    if (customer_) {
        customer_->setObjectName(QStringLiteral("lkpcbbVencode"));
        customer_->setOperator(&dm_.Op());
    }
    // The signal comes for any field with a lookup, so the field is checked. An invalid row, with
    // no customer found, leaves the header as it was.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& row) {
        if (field.compare(QStringLiteral("CustomerCode"), Qt::CaseInsensitive) == 0 && row.isValid())
            customerChosen(row.key, row.code, row.name);
    });
    // Comes last because showing a document needs the rows, columns and lookup set up above.
    showFirst();
}

TfrmFNRREVIN::~TfrmFNRREVIN() = default;

// Fills the header from the chosen customer in the buffer alone; nothing is written to the
// database here. Without a header row there is nothing to fill.
void TfrmFNRREVIN::customerChosen(const QVariant& id, const QString& code, const QString& name)
{
    db::DataSet& h = data_.header();
    if (h.rowCount() == 0)
        return;
    h.setValue(0, QStringLiteral("CustomerID"), id);
    h.setValue(0, QStringLiteral("CustomerCode"), code);
    h.setValue(0, QStringLiteral("CustomerName"), name);
    // Time and user are stamped at the choice of customer, so choosing another customer stamps
    // them again.
    h.setValue(0, QStringLiteral("CREATION_DATE"), dm_.Today());
    h.setValue(0, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    guarded([&] {
        const QString currency = dm_.Data_01()
                                     .scalar(QStringLiteral("SELECT INVOICECURRENCE FROM CONSUMER_Detail WHERE id = ?"), {id})
                                     .toString()
                                     .trimmed();
        // A customer without an invoice currency leaves the receipt's as it was.
        if (!currency.isEmpty()) {
            // Currency and rate are set as a pair, the rate being the one found at the moment of
            // choosing. For a customer invoiced in USD, the header gets USD and the rate
            // GetExchangeRate returns for it.
            h.setValue(0, QStringLiteral("Currency"), currency);
            h.setValue(0, QStringLiteral("OutTaxRate"), dm_.GetExchangeRate(currency));
        }
    });
    // Outside the guarded step, so the customer's code and name appear even when the currency
    // could not be read.
    inspector()->refresh();
}

// The base class decides first whether the window may close. The work count is taken again just
// for an accepted close, since a refused one leaves the document open and the work unfinished.
void TfrmFNRREVIN::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (event->isAccepted())
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
}

// --- Transfer of receipts -------------------------------------------------------------------

TfrmFNRREVTOGL::TfrmFNRREVTOGL(TdmUpdata& dm, QWidget* parent)
    : MoneyTransferForm(dm,
                        Kind{.table = QStringLiteral("FnReceipt"),
                             .className = QStringLiteral("TfrmFNRREVTOGL"),
                             .title = QStringLiteral("收款单结转"),
                             .menuCode = QString::fromLatin1(MenuCode),
                             .openTab = QStringLiteral("待处理收款单"),
                             .doneTab = QStringLiteral("已处理收款单"),
                             .pagePrefix = QStringLiteral("TReceipts"),
                             .partyCaption = QStringLiteral("客户编码："),
                             .partyColumn = QStringLiteral("CustomerCode"),
                             .closeCaption = QStringLiteral("返回"),
                             .toDays = 1,
                             .descriptionEditable = false,
                             .openColumns = ReceiptColumns(true),
                             .doneColumns = ReceiptColumns(false),
                             .transfer = &CustomerReceipt::Transfer,
                             .sendBack = &CustomerReceipt::SendBack,
                             .refusedSection = QStringLiteral("frmFNRINVIN"),
                             .refusedKey = QStringLiteral("MSG12")},
                        parent)
{
}

// Each entry pairs a menu code with a function that creates the window, so no window is built at
// registration. The same codes serve for the work counts when the windows close, so a code has to
// stay the same in both uses.
void RegisterReceivableForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmFNRINVIN::MenuCode),
                      FormOf(QStringLiteral("TfrmFNRINVIN"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRINVIN(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNRINVADT::MenuCode),
                      FormOf(QStringLiteral("TfrmFNRINVADT"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRINVADT(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNRREVIN::MenuCode),
                      FormOf(QStringLiteral("TfrmFNRREVIN"), [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRREVIN(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNRREVTOGL::MenuCode),
                      FormOf(QStringLiteral("TfrmFNRREVTOGL"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNRREVTOGL(dm, parent); }));
}

} // namespace tarn::finance
