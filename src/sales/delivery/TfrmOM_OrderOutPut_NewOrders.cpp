/*
 * Finds sales orders by the text of the customer box, shows the open lines of the current one and
 * jumps to the listed order that holds a searched item. docs_ builds the search statement and
 * remembers which order column and which line column are searched; title clicks change these and
 * the captions. A change of the box runs through lkcpcodeChange, which stores the statement and
 * its bound values in select_ and values_ and calls runQuery; the base class gets them from
 * queryText and queryValues. The two members belong together and must change together, because
 * reopen runs the stored pair again.
 */
#include "sales/delivery/TfrmOM_OrderOutPut_NewOrders.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/release/TOrderRelease.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::sales {

namespace {

// Carries the columns of the order table but no rows; used until the first search and whenever
// OrdersStatement reports that there is nothing to search for.
const QString OutPutClosedList = QStringLiteral("SELECT * FROM OM_So_Headers WHERE 1 = 0");
// The customers of the released orders, for the customer box.
const QString OutPutCustomers = QStringLiteral("SELECT DISTINCT CUSTOMER_CODE AS ID, CUSTOMER_CODE AS CODE, "
                                               "CUSTOMER_NAME AS NAME FROM OM_So_Headers "
                                               "WHERE ORDER_TYPE = 1 AND CURRENT_STATE = '5'");

QList<ui::GridColumn> OutPutOrderColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("CSTNamePy"), QStringLiteral("客户助记码")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("ReceiveOrderName"), QStringLiteral("收货人")),
            GridColumn::text(QStringLiteral("SHIP_METHOD_CODE"), QStringLiteral("送货方式")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

// The detail statement selects all that LinesSelect returns, so a field named here has to be one
// of its columns. The quantities are looked up again by name in the constructor, so a renamed
// field must change there too.
QList<ui::GridColumn> OutPutLineColumnsShown()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户物料编码")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::number(QStringLiteral("TellSendQty"), QStringLiteral("安排出库"), true),
            GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("可出库数量")),
            GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("质量要求")),
            GridColumn::text(QStringLiteral("SHIP_METHOD_SO"), QStringLiteral("送货方式")),
            GridColumn::text(QStringLiteral("SHIP_CODE_SO"), QStringLiteral("货运号")),
            GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户计划号")),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("退货数量"))};
}

} // namespace

// select_ starts as the closed list so that queryText has a complete statement before anything is
// searched. The order of the steps matters: Grid1TitleButtonClick writes to searchLabel_ and
// showLineColumn to edtItemcode_, so both widgets must exist before those calls.
TOrderOutOrdersPage::TOrderOutOrdersPage(TdmUpdata& dm, TSoDeliveryDocs& docs, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), docs_(docs),
      lineEdits_(QStringLiteral("OM_So_Lines"), QStringLiteral("ID")), select_(OutPutClosedList)
{
    setObjectName(QStringLiteral("TOrderOutOrdersPage"));
    setWindowTitle(QStringLiteral("销售订单"));

    // The search is the customer box's: no filter bar.
    filterBar()->hide();
    searchLabel_ = new QLabel;
    searchLabel_->setObjectName(QStringLiteral("lblSearch"));
    lkcpcode_ = new ui::LookupCombo;
    lkcpcode_->setObjectName(QStringLiteral("lkcpcode"));
    lkcpcode_->setMinimumWidth(240);
    lkcpcode_->setAllowEmpty(true);
    lkcpcode_->setOperator(&op());
    addInput(QString(), searchLabel_);
    addInput(QString(), lkcpcode_);
    searchLabel_->setBuddy(lkcpcode_->lineEdit());
    // A negative column leaves the search column alone and only writes the caption of the one
    // docs_ already holds.
    Grid1TitleButtonClick(-1);

    setColumns(OutPutOrderColumns());
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOrderOutOrdersPage::Grid1TitleButtonClick);
    setListQuery(OutPutClosedList, {}, QStringLiteral("ID"));

    // The open lines of the current order with what stock allows, as the release computes it;
    // the arranged quantity is held until a document is generated.
    setDetail(OutPutLineColumnsShown(),
              QStringLiteral("SELECT * FROM (") + TOrderRelease(dm_).LinesSelect() + QStringLiteral(") x WHERE x.OpenQty > 0"),
              QStringLiteral("ID"));
    detailGrid()->setSortingEnabled(false);
    connect(detailGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOrderOutOrdersPage::Grid2TitleButtonClick);
    // The quantity columns are found by name in this model, so setDetail has to come first.
    ui::ListRowsModel* lines = detailRows();
    for (const char* quantity : {"ORDER_QUANTITY", "SHIPPED_QUANTITY", "TellSendQty", "CanOutQty", "CANCELLED_QUANTITY",
                                 "BACK_QUANTITY"})
        detailGrid()->setColumnFormat(lines->columnOf(QString::fromLatin1(quantity)), ui::ColumnFormat::number(3));
    setDetailEdits(&lineEdits_);
    setDetailEditable(QStringLiteral("TellSendQty"), ui::ListWrite::OnSave);
    // What stock allows in blue; lines asking another quality than '1' in green (a line that
    // asks none stays plain).
    setDetailCellColors([lines](int row, const QString& field) {
        // Tested before the quality, so this cell stays blue on every line. With ItemClass '2'
        // CanOutQty is blue and the other cells are green; with '1' or blank the other cells get
        // an invalid QColor, which means the default colour.
        if (field.compare(QLatin1String("CanOutQty"), Qt::CaseInsensitive) == 0)
            return QColor(Qt::blue);
        const QString cls = lines->value(row, QStringLiteral("ItemClass")).toString().trimmed();
        return !cls.isEmpty() && cls != QLatin1String("1") ? QColor(0x00, 0x80, 0x00) : QColor();
    });

    // The item search over the listed orders.
    edtItemcode_ = new QLineEdit;
    edtItemcode_->setObjectName(QStringLiteral("edtItemcode"));
    edtItemcode_->setMaxLength(50);
    addInput(QString(), edtItemcode_);
    addButton(QStringLiteral("SpeedButton3"), QStringLiteral("查项目所在的订单"), [this] { SpeedButton3Click(); });
    showLineColumn();

    // The source is set before the signals are connected, so filling the box starts no search.
    lkcpcodeEnter();
    // textEdited is emitted for typing only, not when the program sets the text, so a customer
    // picked from the list needs the second connection.
    connect(lkcpcode_->lineEdit(), &QLineEdit::textEdited, this, [this] { lkcpcodeChange(); });
    connect(lkcpcode_, &ui::LookupCombo::rowChosen, this, [this] {
        lkcpcodeChange();
        lkcpcodeCloseUp();
    });
}

TOrderOutOrdersPage::~TOrderOutOrdersPage() = default;

QString TOrderOutOrdersPage::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void TOrderOutOrdersPage::lkcpcodeEnter()
{
    // Read when searched, so the box offers the customers as they are then.
    if (context().conn)
        lkcpcode_->setSource(std::make_shared<ui::LookupSource>(*context().conn, OutPutCustomers),
                             {{QStringLiteral("CODE"), QStringLiteral("客户编码")},
                              {QStringLiteral("NAME"), QStringLiteral("客户名称")}});
}

// The statement is built into locals first: when guarded reports a failure, select_ and values_
// keep the last search and the list is not read again. When OrdersStatement returns false, the
// closed list is taken with no values, as it has no placeholder to bind.
void TOrderOutOrdersPage::lkcpcodeChange()
{
    // Dropped before the statement is built, so what the old rows held is gone even when the
    // search then fails.
    listRows()->dropHeld();
    QString select;
    QVariantList values;
    bool searched = false;
    if (!guarded([&] { searched = docs_.OrdersStatement(lkcpcode_->lineEdit()->text(), &select, &values); }))
        return;
    select_ = searched ? select : OutPutClosedList;
    values_ = searched ? values : QVariantList{};
    runQuery();
}

// Runs after the search for the chosen customer and sets the item search back to the item code,
// whichever line title was clicked before.
void TOrderOutOrdersPage::lkcpcodeCloseUp()
{
    docs_.SetLineSearchColumn(QStringLiteral("INV_ITEM_CODE"));
    showLineColumn();
}

QString TOrderOutOrdersPage::queryText(const ui::BoundConditions&) const
{
    return select_;
}

QVariantList TOrderOutOrdersPage::queryValues(const ui::BoundConditions&) const
{
    return values_;
}

// The click starts no search itself: the listed orders stay until the box changes, and only then
// is the new column used.
void TOrderOutOrdersPage::Grid1TitleButtonClick(int column)
{
    if (column >= 0)
        docs_.SetOrderSearchColumn(listRows()->fieldOf(column));
    const QString label = docs_.OrderSearchColumn().label;
    // A message key of frmFi_Option, or the caption itself.
    searchLabel_->setText(label.startsWith(QLatin1String("MSG")) ? msg(SoDeliveryOptionSection, label.toLatin1().constData())
                                                                   : label);
}

void TOrderOutOrdersPage::showLineColumn()
{
    // The temporary made by toLatin1 lives until the whole expression ends, so the pointer stays
    // valid while msg copies it.
    const QString hint = msg(SoDeliverySection, docs_.LineSearchColumn().label.toLatin1().constData());
    edtItemcode_->setToolTip(hint);
    edtItemcode_->setPlaceholderText(hint);
}

void TOrderOutOrdersPage::Grid2TitleButtonClick(int column)
{
    docs_.SetLineSearchColumn(detailRows()->fieldOf(column));
    showLineColumn();
}

// Passes the keys of the listed orders to FindItemOrder, so an order outside the list is not
// looked for. A failed search, a null result or a key without a row gives false and leaves the
// current order as it is.
bool TOrderOutOrdersPage::SpeedButton3Click()
{
    const QVariantList listed = keysShown();
    QVariant found;
    if (!guarded([&] { found = docs_.FindItemOrder(listed, edtItemcode_->text()); }) || found.isNull())
        return false;
    const int row = rowOfKey(found);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

QVariant TOrderOutOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

// Runs the stored statement again instead of building one from the box, so the list keeps the
// search column of the last search. The row is looked up by key after the query, since a row
// number from before may now belong to another order; a null order still refreshes the list but
// returns false.
bool TOrderOutOrdersPage::reopen(const QVariant& order)
{
    listRows()->dropHeld();
    runQuery();
    const int row = order.isNull() ? -1 : rowOfKey(order);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

} // namespace tarn::sales
