/*
 * Lets a clerk work through approved orders: search them, correct a few fields, then release an
 * order to the warehouse, close it or give it a customer order number. The constructor builds both
 * grids, the side pages and the buttons, then opens the list. Searching handlers set
 * searchColumn_, itemFilter_ or sellerNarrows_, and runQuery turns that state into SQL through
 * queryText and queryValues, which must agree placeholder for placeholder. Changes of order state
 * go through data_ inside guarded calls, and the handlers read the list again afterwards because
 * another clerk may have changed an order meanwhile.
 */
#include "sales/release/TOrderSendPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "sales/customers/TfrmConsumerQry.h"
#include "sales/release/TReleasePickDelegate.h"
#include "sales/review/RefValueGridColumns.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>

namespace tarn::sales {

namespace {

// The alias h and the closing WHERE matter: queryText and the constructor append further
// conditions as " AND h....". A missing figure counts as zero in allotMny, so a limit of 10000
// with 3000 unpaid and no value for NoSendMoney gives 7000 instead of NULL.
const QString ReleaseApprovedOrders =
    QStringLiteral("SELECT h.*, COALESCE(h.CreditMoney, 0) - COALESCE(h.NoPayMoney, 0) - COALESCE(h.NoSendMoney, 0) "
                   "AS allotMny FROM OM_So_Headers h WHERE h.CURRENT_STATE = '4' AND h.ORDER_TYPE = 1");

// The columns of the order list a title click may make the searched one, with the caption
// before the search text (section frmtv_Consumer; no key: the literal).
struct ReleaseSearchColumn {
    // Goes into the SQL as a column name of h, so it must exist in OM_So_Headers.
    const char* field;
    // When this is null, literal must be set, since Grid1TitleButtonClick falls back to it without
    // a further test.
    const char* key;
    const char* literal;
};
// ORDER_CODE is left out because Grid1TitleButtonClick starts from it and keeps it when no entry
// here matches.
constexpr ReleaseSearchColumn ReleaseSearchColumns[] = {
    {"CUSTOMER_CODE", "MSG07", nullptr},
    {"PURCHASE_ORDER_CODE", "MSG15", nullptr},
    {"CUSTOMER_NAME", "MSG06", nullptr},
    {"CSTNamePy", nullptr, "名称助记"},
};

const QColor ReleaseQuantityColour(0xB4, 0xD2, 0xFF);

// The field names must match the columns of ReleaseApprovedOrders, including the computed
// allotMny, because the constructor finds columns by these names for formats, sorting and editing.
QList<ui::GridColumn> ReleaseOrderColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("CSTNamePy"), QStringLiteral("助记码")),
            GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::number(QStringLiteral("allotMny"), QStringLiteral("授信余额")),
            GridColumn::number(QStringLiteral("OrderMoney"), QStringLiteral("订单金额")),
            GridColumn::text(QStringLiteral("ReceiveOrderName"), QStringLiteral("收货人")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

// The full set is built whatever the parameters say. The constructor hides the customer's code,
// drawing number and plan number columns afterwards, so look-ups by field name work in either
// case.
QList<ui::GridColumn> ReleaseLineColumns(TdmUpdata& dm)
{
    using ui::GridColumn;
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户计划号")),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("编码/图号")),
            GridColumn::text(QStringLiteral("CST_MAP_NO"), QStringLiteral("客户图号")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("客户要求")),
            GridColumn::date(QStringLiteral("PROMISE_DATE"), QStringLiteral("订单预估")),
            GridColumn::date(QStringLiteral("PLAN_DATE"), QStringLiteral("应完工（APS）")),
            GridColumn::date(QStringLiteral("ApsDo_DATE"), QStringLiteral("成品任务下发")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::number(QStringLiteral("TellSendQty"), QStringLiteral("通知发货数量")),
            GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("库存数量")),
            GridColumn::text(QStringLiteral("SHIP_METHOD_SO"), QStringLiteral("送货方式")),
            GridColumn::text(QStringLiteral("SHIP_CODE_SO"), QStringLiteral("货运号")),
            GridColumn::number(QStringLiteral("SHIP_MONEY_SO"), QStringLiteral("货运金额")),
            GridColumn::number(QStringLiteral("LINE_NUMBER"), QStringLiteral("客户行号"), false, true),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("退货数量"))};
    columns << RefValueGridColumns()
            << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("定单备注"))
            << GridColumn::number(QStringLiteral("ID"), QStringLiteral("计划序号"), false, true);
    return WithRefValueTitles(dm, std::move(columns));
}

} // namespace

// The callback given to lineEdits_ reads its text through msg, which needs dm_; dm_ is declared
// first in the class and so is set before it. The open quantity is written with up to 12
// significant digits, which hides binary rounding: 0.1 + 0.2 appears as 0.3. The starting
// searchColumn_ has to agree with the caption given to the filter bar further down.
TOrderSendPage::TOrderSendPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), data_(dm),
      headerEdits_(QStringLiteral("OM_So_Headers"), QStringLiteral("ID")),
      lineEdits_(dm.GlobalParams().GetSys201055(), [this](double open) { return msg("MSG19").arg(QString::number(open, 'g', 12)); }), searchColumn_(QStringLiteral("CSTNamePy")),
      picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("TOrderSendPage"));
    setWindowTitle(QStringLiteral("待发货订单"));
    const TGlobalParams& p = dm_.GlobalParams();

    // The orders: the receiver and the remark are held until the order is released (or 保存).
    setColumns(ReleaseOrderColumns());
    grid()->setToolTip(QStringLiteral("授信余额=授信金额-已发货未收款金额-已通知未发货金额"));
    for (const char* money : {"allotMny", "OrderMoney"})
        grid()->setColumnFormat(listRows()->columnOf(QString::fromLatin1(money)), ui::ColumnFormat::number(2));
    // A title click chooses the column searched; the orders stand by customer.
    grid()->setSortingEnabled(false);
    // With the grid's own sorting switched off, a title click has this one meaning and leaves the
    // row order alone.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOrderSendPage::Grid1TitleButtonClick);
    listRows()->sort(listRows()->columnOf(QStringLiteral("CUSTOMER_CODE")));
    setEdits(&headerEdits_);
    setEditable(QStringLiteral("ReceiveOrderName"), ui::ListWrite::OnSave);
    setEditable(QStringLiteral("COMMENT"), ui::ListWrite::OnSave);
    setListQuery(ReleaseApprovedOrders, {}, QStringLiteral("ID"));

    // The lines, made ready for release before they are shown; their edits written at once.
    setDetail(ReleaseLineColumns(dm_), data_.LinesSelect(), QStringLiteral("ID"));
    detailGrid()->setToolTip(QStringLiteral("对于退货后需要重新送货的订单，需要设置（通知发货的数量），才能再次出货"));
    // Runs ahead of the line query so that the TellSendQty read is the one just prepared. Showing
    // an order's lines can therefore write to the database, and a quantity of 0 is replaced by the
    // open quantity the next time the lines are read.
    setBeforeDetailRead([this](const QVariant& order) { data_.PrepareLines(order); });
    setDetailEdits(&lineEdits_);
    for (const char* field : {"TellSendQty", "SHIP_METHOD_SO", "SHIP_CODE_SO", "SHIP_MONEY_SO", "DESCRIPTION"})
        setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    ui::ListRowsModel* lines = detailRows();
    for (const char* quantity : {"ORDER_QUANTITY", "SHIPPED_QUANTITY", "TellSendQty", "CANCELLED_QUANTITY", "BACK_QUANTITY"})
        detailGrid()->setColumnFormat(lines->columnOf(QString::fromLatin1(quantity)), ui::ColumnFormat::number(3));
    detailGrid()->setColumnFormat(lines->columnOf(QStringLiteral("CanOutQty")), ui::ColumnFormat::number(3));
    // What the warehouse is told and what it has stand out in blue.
    for (const char* field : {"TellSendQty", "CanOutQty"})
        detailGrid()->setColumnColour(lines->columnOf(QString::fromLatin1(field)), ReleaseQuantityColour);
    // Columns are hidden, not removed, so the column positions looked up above stay valid.
    if (!p.GetSys201035()) {
        detailGrid()->setColumnHidden(lines->columnOf(QStringLiteral("cstItemCode")), true);
        detailGrid()->setColumnHidden(lines->columnOf(QStringLiteral("CST_MAP_NO")), true);
    }
    if (!p.GetSys201090())
        detailGrid()->setColumnHidden(lines->columnOf(QStringLiteral("CstAddedInfo")), true);

    // Look-ups: the receiver among the customer's contacts, the shipping method among its terms.
    auto customerOf = [this](int row) { return valueOfRow(row, QStringLiteral("CUSTOMER_ID")); };
    // customerOf is captured by value because it is a local of the constructor, while the delegate
    // calls it long after the constructor has returned.
    grid()->setItemDelegateForColumn(listRows()->columnOf(QStringLiteral("ReceiveOrderName")),
                                     new TReleasePickDelegate(*grid(), [this, customerOf](int row) {
                                         QStringList contacts;
                                         // contacts is declared outside the guarded call, so a
                                         // failed read leaves an empty list to choose from.
                                         guarded([&] { contacts = data_.CustomerContacts(customerOf(row)); });
                                         return contacts;
                                     }));
    // The row handed over here is a line's row, which says nothing about the customer. The
    // callback ignores it and takes the customer from the current order in the upper grid.
    detailGrid()->setItemDelegateForColumn(lines->columnOf(QStringLiteral("SHIP_METHOD_SO")),
                                           new TReleasePickDelegate(*detailGrid(), [this, customerOf](int) {
                                               QStringList modes;
                                               guarded([&] { modes = data_.CustomerShipModes(customerOf(currentRow())); });
                                               return modes;
                                           }));

    // Beside the list: the current line's item picture and the order's credit figures.
    auto* picture = new ui::PictureBox(this);
    picture->setObjectName(QStringLiteral("ImageItem"));
    BindPicture(*picture_, *picture);
    // This page must be added before the credit page: showLineItem recognises it by index 0.
    addPage(picture, QStringLiteral("订单当前项目图像"), [this](int) { showLineItem(); });
    // The page callback answers a change of order or page; this connection covers moving between
    // the lines of one order.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLineItem(); });
    credit_ = new ui::RowInspector(this);
    credit_->setObjectName(QStringLiteral("dataipCredit"));
    credit_->setRows({ui::InspectorRow::number(QStringLiteral("CreditMoney"), QStringLiteral("授信金额")),
                      ui::InspectorRow::number(QStringLiteral("NoPayMoney"), QStringLiteral("已发货未收款金额")),
                      ui::InspectorRow::number(QStringLiteral("NoSendMoney"), QStringLiteral("已通知未发货金额")),
                      ui::InspectorRow::number(QStringLiteral("OrderMoney"), QStringLiteral("订单金额"))});
    credit_->setReadOnly(true);
    addPage(credit_, QStringLiteral("授信情况"), [this](int row) { showCredit(row); });

    // The search: the column of the last title clicked, the salesperson, an item of the lines.
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(QStringLiteral("名称助记"));
    seller_ = new QComboBox;
    seller_->setObjectName(QStringLiteral("cbbSellerName"));
    seller_->setToolTip(QStringLiteral("下单人员"));
    seller_->setEditable(true);
    QStringList agents;
    // If the salespeople can't be read, the box still works with its empty entry and with typed
    // names.
    guarded([&] { dm_.ListSalesAgents(agents); });
    // The empty entry comes first and stands for no restriction: queryText adds no salesperson
    // condition for blank text.
    seller_->addItem(QString());
    seller_->addItems(agents);
    // Another operator than the administrator sees his own name in the box; the list opens
    // with every salesperson's orders all the same.
    const QString user = p.GetUserName();
    // The box is editable, so the name appears even when it is not among the salespeople listed.
    if (user.toUpper() != QLatin1String("ADMIN"))
        seller_->setCurrentText(user);
    filterBar()->addInput(QStringLiteral("下单人员"), seller_);
    itemCode_ = new QLineEdit;
    itemCode_->setObjectName(QStringLiteral("edtItemCode"));
    itemCode_->setMaxLength(30);
    addInput(QStringLiteral("项目编码："), itemCode_);
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("查包括指定项目编码的订单"), [this] { BitBtn3Click(); });

    send_ = addButton(QStringLiteral("btnSendTo"), QStringLiteral("通知库房---可以发货"), [this] { btnSendToClick(); },
                      {.needsEdit = true, .needsRow = true});
    finish_ = addButton(QStringLiteral("btnFinish"), QStringLiteral("结束并关闭订单"), [this] { btnFinishClick(); },
                        {.needsEdit = true, .needsRow = true});
    // The day count is placed between two message texts, so with a value of 30 the tip reads
    // MSG15, 30, MSG16.
    if (p.GetSys201100On())
        finish_->setToolTip(msg("MSG15") + QString::number(p.GetSys201100Value()) + msg("MSG16"));
    // needsRow is not asked for here; the handler itself answers a click without a current order
    // with MSG07.
    orderCode_ = addButton(QStringLiteral("spbtnOdrCode"), QStringLiteral("后补客户定单号"), [this] { spbtnOdrCodeClick(); },
                           {.needsEdit = true});
    auto* itemInfo = new QAction(QStringLiteral("查看产品信息"), detailGrid());
    connect(itemInfo, &QAction::triggered, this, &TOrderSendPage::N3Click);
    detailGrid()->addAction(itemInfo);
    auto* customerInfo = new QAction(QStringLiteral("查看客户信息"), grid());
    connect(customerInfo, &QAction::triggered, this, &TOrderSendPage::N1_cstClick);
    grid()->addAction(customerInfo);
    addButton(QStringLiteral("spbnCredit"), QStringLiteral("重新计划授信余额"), [this] { spbnCreditClick(); });
    addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { closeFunction(); });
    // Connected after the box has been filled and the operator's name set. Earlier, that setup
    // would have run cbbSellerNameChange, switching on sellerNarrows_ and querying before the page
    // was ready.
    connect(seller_, &QComboBox::currentTextChanged, this, &TOrderSendPage::cbbSellerNameChange);
    // Receivers and remarks not yet written are dropped when the list is read anew; from the
    // first search on, the salesperson shown narrows the list.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    // The disconnect has to come first. It removes all of this page's connections to the signal,
    // which would include this one, and without it a handler connected earlier would run as well.
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] {
        // Set before runQuery because queryText and queryValues read it while the query is built.
        sellerNarrows_ = true;
        listRows()->dropHeld();
        runQuery();
    });

    // At opening only: without the advanced right, the operator's department's orders (200001).
    if (p.GetSys200001() && !rights().canAdd && !p.GetDeptCode().trimmed().isEmpty())
        setListQuery(ReleaseApprovedOrders + QStringLiteral(" AND h.EditDept = ?"), {p.GetDeptCode()}, QStringLiteral("ID"));
    runQuery();
    // Puts the unrestricted statement back without running it. The rows on screen stay those of
    // the opening query, and the next search covers all departments.
    setListQuery(ReleaseApprovedOrders, {}, QStringLiteral("ID"));
}

// Defined here and not in the header because picture_ owns a TPictureHolder, which the header only
// declares; deleting it needs the complete type.
TOrderSendPage::~TOrderSendPage() = default;

QString TOrderSendPage::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(OrderSendSection), QString::fromLatin1(key));
}

// Builds on the statement last given to setListQuery. An item filter replaces the text and
// salesperson conditions; otherwise those two are combined with AND. Each '?' added here needs its
// value in queryValues, under the same test and in the same order.
QString TOrderSendPage::queryText(const ui::BoundConditions& conditions) const
{
    // The base gets empty conditions because this page writes its own from the filter bar and the
    // boxes.
    QString sql = ListForm::queryText({});
    if (!itemFilter_.isEmpty())
        return sql + QStringLiteral(" AND h.ID IN (SELECT HEADER_ID FROM OM_So_Lines WHERE INV_ITEM_CODE = ?)");
    Q_UNUSED(conditions);
    // A position above 0 means the text occurs anywhere in the column: searching BC finds ABCD at
    // position 2. The column name cannot be a bound value, so it passes CheckIdentifier before it
    // is joined into the SQL.
    if (!filterBar()->text().isEmpty())
        sql += QStringLiteral(" AND ")
               + context().conn->dialect().textPosition(QStringLiteral("h.") + db::CheckIdentifier(searchColumn_),
                                                        QStringLiteral("?"))
               + QStringLiteral(" > 0");
    // Compares the whole name, unlike the text search, so part of a name matches nothing.
    if (sellerNarrows_ && !seller_->currentText().trimmed().isEmpty())
        sql += QStringLiteral(" AND h.SalesAgentName = ?");
    return sql;
}

QVariantList TOrderSendPage::queryValues(const ui::BoundConditions&) const
{
    // The base values come first because their placeholders stand in the base statement, ahead of
    // those added here. At opening with the department restriction, text AB and salesperson
    // narrowing on, the order would be department, AB, salesperson.
    QVariantList values = ListForm::queryValues({});
    if (!itemFilter_.isEmpty())
        return values << itemFilter_;
    if (!filterBar()->text().isEmpty())
        values << filterBar()->text();
    if (sellerNarrows_ && !seller_->currentText().trimmed().isEmpty())
        values << seller_->currentText().trimmed();
    return values;
}

// Changes what the next search looks at but runs no query, so the list and the typed text stay as
// they are.
void TOrderSendPage::Grid1TitleButtonClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    QString caption = dm_.GetMsg(QStringLiteral("frmtv_Consumer"), QStringLiteral("MSG16"));
    // The order number and its caption are set first as the fallback; the loop replaces both
    // together, so the caption always names the column searched.
    searchColumn_ = QStringLiteral("ORDER_CODE");
    for (const ReleaseSearchColumn& c : ReleaseSearchColumns)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) {
            searchColumn_ = QString::fromLatin1(c.field);
            caption = c.key ? dm_.GetMsg(QStringLiteral("frmtv_Consumer"), QString::fromLatin1(c.key))
                            : QString::fromUtf8(c.literal);
        }
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(caption);
}

// Since the box can be typed in, this runs on each change of its text, not just on a choice from
// the list. Receivers and remarks still held are dropped each time.
void TOrderSendPage::cbbSellerNameChange()
{
    sellerNarrows_ = true;
    itemFilter_.clear();
    listRows()->dropHeld();
    runQuery();
}

// The item filter lives just for this one query and takes no account of the search text or the
// salesperson. A blank code leaves the list untouched.
void TOrderSendPage::BitBtn3Click()
{
    const QString code = itemCode_->text().trimmed();
    if (code.isEmpty())
        return;
    itemFilter_ = code;
    listRows()->dropHeld();
    runQuery();
    itemFilter_.clear();   // "查询" searches by the text and the salesperson again
}

void TOrderSendPage::reopen(const QVariant& keepKey)
{
    listRows()->dropHeld();   // written or dropped: the list is read anew
    runQuery();
    // A null key means no order is to be made current again. An order no longer listed has no row,
    // and the selection is then left as runQuery set it.
    if (!keepKey.isNull())
        if (const int row = rowOfKey(keepKey); row >= 0)
            grid()->setCurrentSourceRow(row);
}

// Fetches the order keys by running the list's own selection against the database, so they follow
// the query in force. Without a selection statement the result is empty, and if reading fails it
// holds just the keys collected up to then.
QVariantList TOrderSendPage::listedOrders()
{
    QVariantList orders;
    const ui::ListSelection rows = selection();
    if (rows.select.isEmpty())
        return orders;
    guarded([&] {
        db::DataSet listed;
        listed.load(*context().conn, rows.listedKeys(), rows.values);
        for (int r = 0; r < listed.rowCount(); ++r)
            orders << listed.value(r, 0);
    });
    return orders;
}

// Saves held edits, checks the credit, asks if need be, releases, then refreshes the list. Each
// step before the release can stop it, and edits already saved remain saved when the clerk
// declines or the credit is refused.
bool TOrderSendPage::btnSendToClick()
{
    const QVariant order = keyOfRow(currentRow());
    if (order.isNull())
        return false;
    // The receivers and remarks typed in the list go in first.
    if (!saveEdits())
        return false;
    // Just a starting value: if the check fails, the method returns before it is used.
    TOrderRelease::Credit credit = TOrderRelease::Credit::Passes;
    if (!guarded([&] { credit = data_.CheckCredit(order); }))
        return false;
    if (credit == TOrderRelease::Credit::Refused) {
        op().showMessage(msg("MSG13"));
        return false;
    }
    // With a limit of 10000, 3000 unpaid and 2000 released, 5000 is available: an order of 5000
    // goes through unasked, while one of 5001 is refused or brings up this question, depending on
    // parameter 202001.
    if (credit == TOrderRelease::Credit::Ask && !op().confirm(msg("MSG14")))
        return false;
    bool released = false;
    // Ask can reach this point only after a yes, so the flag marks a confirmed excess and leads to
    // the over-credit log entry.
    if (!guarded([&] { released = data_.Release(order, credit == TOrderRelease::Credit::Ask); }))
        return false;
    // The order was changed by someone else in the meantime. The method carries on so that the
    // refreshed list shows it gone.
    if (!released)
        op().showMessage(msg("MSG18"));
    // The credit of the orders still listed, read again.
    runQuery();
    // The order of the three steps counts: the query first removes the released order, the figures
    // are then recomputed for those left, and readAgain brings the new figures onto the screen.
    guarded([&] { data_.RecomputeCredit(listedOrders()); });
    readAgain();
    // Comes after all other use of the list because the callback closes the window. A list found
    // empty without a release leaves the window open.
    if (released && rowCount() == 0 && onEmpty_)
        onEmpty_();
    return released;
}

bool TOrderSendPage::btnFinishClick()
{
    const QVariant order = keyOfRow(currentRow());
    // The key is tested first, so no question is asked when there is no order to close.
    if (order.isNull() || !op().confirm(msg("MSG04")))
        return false;
    bool closed = false;
    if (!guarded([&] { closed = data_.CloseByHand(order); }))
        return false;
    if (!closed)
        op().showMessage(msg("MSG18"));
    // Runs even when the order was not closed, which takes an order changed elsewhere off the
    // list. The null key is passed because the order just handled is not to be selected again.
    // Held receivers and remarks are dropped here, not saved.
    reopen({});
    return closed;
}

bool TOrderSendPage::spbtnOdrCodeClick()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) {
        op().showMessage(msg("MSG07"));
        return false;
    }
    const QVariant order = keyOfRow(row);
    // A first check on the row as listed, sparing the clerk the typing. SetCustomerOrderNumber
    // tests again when storing, since a number may have been added after the list was read.
    if (!valueOfRow(row, QStringLiteral("PURCHASE_ORDER_CODE")).toString().trimmed().isEmpty()) {
        op().showMessage(msg("MSG08"));
        return false;
    }
    const std::optional<QString> typed = op().askCaptionedText(msg("MSG09"), msg("MSG10"), QString(), 50);
    // Cancelling and entering nothing but blanks both end here. The trimming is for this test
    // alone; the number is confirmed and stored with its spaces as typed.
    if (!typed || typed->trimmed().isEmpty())
        return false;
    if (!op().confirm(msg("MSG11") + *typed + msg("MSG12")))
        return false;
    TOrderRelease::OrderNumber stored = TOrderRelease::OrderNumber::Gone;
    if (!guarded([&] { stored = data_.SetCustomerOrderNumber(order, *typed); }))
        return false;
    if (stored == TOrderRelease::OrderNumber::AlreadyHasOne)
        op().showMessage(msg("MSG08"));
    // Done whatever the outcome, so a number stored by another clerk becomes visible too. Reading
    // this single row keeps the list and its selection in place.
    guarded([&] { listRows()->readRowAgain(row); });
    return stored == TOrderRelease::OrderNumber::Stored;
}

void TOrderSendPage::spbnCreditClick()
{
    // The credit check uses stored figures, so recomputing changes what the next release is
    // measured against, not just the display. The second call then reads them into the list.
    guarded([&] { data_.RecomputeCredit(listedOrders()); });
    readAgain();
}

// Takes the item code before opening the other form, then hands it over and starts the search
// there.
void TOrderSendPage::N3Click()
{
    const int line = detailGrid()->currentSourceRow();
    if (line < 0)
        return;
    const QString code = detailRows()->value(line, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
    ShowFormWithRights(dm_, context(), QString::fromLatin1(basedata::TfrmFindItemCode::ClassName), QStringLiteral("查看产品信息"));
    // The cast gives null when there is no such form instance, and the search is then skipped.
    if (auto* find = qobject_cast<basedata::TfrmFindItemCode*>(
            dm_.Shell().FormInstance(QString::fromLatin1(basedata::TfrmFindItemCode::ClassName)))) {
        find->edtInput->setText(code);
        find->btnFindClick();
    }
}

// Works like N3Click, but from the order list, and starts the lookup's query directly after
// setting its search text.
void TOrderSendPage::N1_cstClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString code = valueOfRow(row, QStringLiteral("CUSTOMER_CODE")).toString().trimmed();
    ShowFormWithRights(dm_, context(), QString::fromLatin1(ConsumerQryClass), QStringLiteral("查看客户信息"));
    if (auto* lookup = qobject_cast<TfrmConsumerQry*>(dm_.Shell().FormInstance(QString::fromLatin1(ConsumerQryClass)))) {
        lookup->filterBar()->setText(code);
        lookup->runQuery();
    }
}

void TOrderSendPage::showLineItem()
{
    // Read only while its page is shown (showing the page reads it).
    if (pages()->currentIndex() != 0)
        return;
    // Cleared before anything is loaded, so a line without an item or a failed read doesn't keep
    // the previous item's picture.
    picture_->Clear();
    int line = detailGrid()->currentSourceRow();
    // With no current line yet, the first one is shown, so the page has a picture as soon as an
    // order has lines.
    if (line < 0 && detailRows()->rowCount() > 0)
        line = 0;
    // A missing item ID converts to 0 and is treated like having no line: nothing is loaded.
    const int item = line >= 0 ? detailRows()->value(line, QStringLiteral("INV_ITEM_ID")).toInt() : 0;
    if (item > 0)
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

void TOrderSendPage::showCredit(int row)
{
    // The figures come from the list row, not from a query of their own, so recomputed credit
    // shows here after the list itself has been read again.
    credit_->bindValues(row, [this, row](const QString& field) { return valueOfRow(row, field); });
}

} // namespace tarn::sales
