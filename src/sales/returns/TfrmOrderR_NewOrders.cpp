/*
 * Lists the sales orders of a date range and shows the lines and deliveries of the current one. A
 * query travels in two steps: TSoReturnDocs writes the statement and its values into select_ and
 * values_, then runQuery has the base form fetch them through queryText and queryValues. A title
 * click only chooses the column that the next query searches. The item search and the making of a
 * return both work from the orders listed at that moment.
 */
#include "sales/returns/TfrmOrderR_NewOrders.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "sales/returns/SoReturnNames.h"
#include "sales/returns/TSoReturnDocs.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/DateEdit.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::sales {

namespace {

// Nothing is listed before the first query.
const QString ReturnOrdersClosed = QStringLiteral("SELECT * FROM OM_So_Headers WHERE 1 = 0");

// The field names serve more than display: a click on a title passes the field of that column to
// OrderSearchColumnOf, which picks the column to search.
QList<ui::GridColumn> ReturnOrderColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::date(QStringLiteral("DATE_REQUESTED_CURRENT"), QStringLiteral("要求交货日期")),
            GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))};
}

// Four of these quantity fields are named again in the constructor, where they get their own
// number format, so a renamed field must be changed in both places.
QList<ui::GridColumn> ReturnOrderLineColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
            GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("已退货数量")),
            GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
            GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注"))};
}

// The fields are read from the data set that Deliveries returns, so its result has to carry these
// names.
QList<ui::GridColumn> ReturnDeliveryColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("出库单号")),
            GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("出库日期")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("合同数量")),
            GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("发货数量"))};
}

} // namespace

// select_ starts as the closed statement, so queryText has a valid statement to give even before
// the first search.
TReturnOrdersPage::TReturnOrdersPage(TdmUpdata& dm, TSoReturnDocs& docs, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), docs_(docs), select_(ReturnOrdersClosed)
{
    setObjectName(QStringLiteral("TReturnOrdersPage"));
    setWindowTitle(QStringLiteral("销售订单"));
    // The page has its own date, text and item inputs, and the query overrides ignore the
    // conditions of the base filter.
    filterBar()->hide();

    // The day comes from the data module, and the range starts 30 days earlier: on 31 March it
    // runs from 1 March to 31 March.
    const QDate today = dm_.Today().date();
    dtpk1 = ui::NewDateEdit(today.addDays(-30));
    dtpk1->setObjectName(QStringLiteral("dtpk1"));
    dtpk2 = ui::NewDateEdit(today);
    dtpk2->setObjectName(QStringLiteral("dtpk2"));
    addInput(QStringLiteral("订单日期"), dtpk1);
    addInput(QStringLiteral("至"), dtpk2);
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMaxLength(100);
    addInput(QString(), Label1);
    addInput(QString(), edtSearch);
    Label1->setBuddy(edtSearch);
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("查询"), [this] { BitBtn5Click(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { BitBtn5Click(); });

    setColumns(ReturnOrderColumns());
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TReturnOrdersPage::Grid1TitleButtonClick);
    // No column is clicked yet, so -1 selects the default search column. This has to follow the
    // creation of Label1, whose text it sets, and it gives column_ a value before the first query
    // can run.
    Grid1TitleButtonClick(-1);
    setListQuery(ReturnOrdersClosed, {}, QStringLiteral("ID"));

    // The lines belong to the order whose ID equals their HEADER_ID.
    setDetail(ReturnOrderLineColumns(), QStringLiteral("SELECT * FROM OM_So_Lines WHERE HEADER_ID = ?"),
              QStringLiteral("ID"));
    detailGrid()->setReadOnly(true);
    // Columns are looked up by field name, so reordering them does not move the format to a wrong
    // one. The lookup needs the columns that setDetail has just supplied.
    for (const char* quantity : {"ORDER_QUANTITY", "SHIPPED_QUANTITY", "CANCELLED_QUANTITY", "BACK_QUANTITY"})
        detailGrid()->setColumnFormat(detailRows()->columnOf(QString::fromLatin1(quantity)), ui::ColumnFormat::number(3));

    // The deliveries of the current order, read when the page is shown.
    deliveryModel_ = new ui::DataSetModel(this);
    deliveryModel_->setColumns(ReturnDeliveryColumns());
    // The model is given the address of the member, so later reads assign into deliveryRows_ and
    // do not set a new data set.
    deliveryModel_->setDataSet(&deliveryRows_);
    deliveries_ = new ui::GridView;
    deliveries_->setObjectName(QStringLiteral("gridDeliveries"));
    deliveries_->setSourceModel(deliveryModel_);
    deliveries_->setReadOnly(true);
    addPage(deliveries_, QStringLiteral("发货情况"), [this](int row) { PageControl2Change(row); });

    edtItemcode = new QLineEdit;
    edtItemcode->setObjectName(QStringLiteral("edtItemcode"));
    edtItemcode->setMaxLength(30);
    edtItemcode->setToolTip(QStringLiteral("查项目所在的订单"));
    addInput(QStringLiteral("物料编码"), edtItemcode);
    addButton(QStringLiteral("SpeedButton3"), QStringLiteral("查项目所在的订单"), [this] { SpeedButton3Click(); });
}

TReturnOrdersPage::~TReturnOrdersPage() = default;

// Fills the statement and its values together, so that the placeholders and the values always
// match, and only then runs the query that reads both.
void TReturnOrdersPage::BitBtn5Click()
{
    docs_.OrdersStatement(dtpk1->date(), dtpk2->date(), column_, edtSearch->text(), &select_, &values_);
    runQuery();
}

// The conditions are left unused because OrdersStatement has already worked the dates and the
// search text into the statement.
QString TReturnOrdersPage::queryText(const ui::BoundConditions&) const
{
    return select_;
}

QVariantList TReturnOrdersPage::queryValues(const ui::BoundConditions&) const
{
    return values_;
}

// Changes the search column and its label without running a query, so the list stays as it is
// until the next search.
void TReturnOrdersPage::Grid1TitleButtonClick(int column)
{
    // A negative column stands for no title and passes an empty field name, for which
    // OrderSearchColumnOf supplies the choice.
    const TSoReturnDocs::SearchColumn chosen =
        TSoReturnDocs::OrderSearchColumnOf(column >= 0 ? listRows()->fieldOf(column) : QString());
    column_ = chosen.column;
    Label1->setText(dm_.GetMsg(QString::fromLatin1(SoReturnEntrySection), chosen.label));
}

// Returns true only when a row was made current. A failed search, an item that no listed order
// holds, and a key without a row all leave the selection where it was.
bool TReturnOrdersPage::SpeedButton3Click()
{
    QVariant found;
    // Only the keys now in the list are searched, so an order outside the last query is not found
    // even if it holds the item.
    const QVariantList listed = keysShown();
    if (!guarded([&] { found = docs_.FindItemOrder(listed, edtItemcode->text()); }) || found.isNull())
        return false;
    const int row = rowOfKey(found);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

// Without a current row the result is a null QVariant, which the holder passes on to MakeReturn as
// it is.
QVariant TReturnOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

// Fetches the deliveries of the row given by the page. Without an order the rows are emptied, so
// those of an earlier order do not stay on screen.
void TReturnOrdersPage::PageControl2Change(int sourceRow)
{
    const QVariant order = sourceRow < 0 ? QVariant() : keyOfRow(sourceRow);
    if (order.isNull())
        deliveryRows_ = db::DataSet();
    else
        guarded([&] { deliveryRows_ = docs_.Deliveries(order); });
    // The model cannot notice that the data set behind its pointer was replaced, so it has to be
    // told.
    deliveryModel_->reload();
}

} // namespace tarn::sales
