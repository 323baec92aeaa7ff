/*
 * Searches customers' price lines and recent order lines for one text and shows them on two result
 * pages, with further pages for the attributes of the item in the selected row. searchColumn_ is
 * the shared state: a title click sets it together with the caption, and BitBtn2Click builds both
 * statements from it, the text, the customer box and the month count. The price statement is also
 * kept in priceSelect_ and priceValues_, from which the base class takes it through queryText and
 * queryValues. Both queries must be set before runQuery.
 */
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "basedata/items/ItemAttributePages.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/itemprices/TCstItemLookup.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

QList<ui::GridColumn> CstPriceLineColumns()
{
    using ui::GridColumn;
    QList<GridColumn> columns = {
        GridColumn::text(QStringLiteral("CODE"), QStringLiteral("项目编码")),
        GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
        GridColumn::text(QStringLiteral("CONSUMER_CODE"), QStringLiteral("客户编码")),
        GridColumn::text(QStringLiteral("CONSUMER_NAME"), QStringLiteral("客户名称")),
        GridColumn::text(QStringLiteral("CST_ITEM_CODE"), QStringLiteral("客户项目料号/图号")),
        GridColumn::text(QStringLiteral("CST_ITEM_NAME"), QStringLiteral("客户品名/规格")),
        GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
        GridColumn::date(QStringLiteral("ACTIVE_DATE"), QStringLiteral("起用时间")),
    };
    // Each pass adds a lot size with its two prices: k = 1 gives LOT_NUM1, PRICE1_NoTax and
    // PRICE1, so the three passes add nine columns.
    for (int k = 1; k <= 3; ++k) {
        columns << GridColumn::number(QStringLiteral("LOT_NUM%1").arg(k), QStringLiteral("批量%1").arg(k))
                << GridColumn::number(QStringLiteral("PRICE%1_NoTax").arg(k), QStringLiteral("不含税单价%1").arg(k))
                << GridColumn::number(QStringLiteral("PRICE%1").arg(k), QStringLiteral("含税单价%1").arg(k));
    }
    return columns;
}

// The customer and the date come from the order header, which OrderLines selects beside the whole
// order line.
QList<ui::GridColumn> CstOrderLineColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE_NoTax"), QStringLiteral("不含税单价")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价")),
            GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目料号/图号")),
            GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户品名/规格")),
            GridColumn::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("订单日期"))};
}

} // namespace

TfrmFindCstItemCode::TfrmFindCstItemCode(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmFindCstItemCode"));
    setWindowTitle(QStringLiteral("客户料号查询"));

    // FormCreate: the customers to choose from, the code searched.
    cbbCostom = new QComboBox(this);
    cbbCostom->setObjectName(QStringLiteral("cbbCostom"));
    cbbCostom->setEditable(true);
    cbbCostom->setMinimumContentsLength(16);
    // The blank entry at index 0 stands for all customers; ShowItem selects it by that index, so
    // it has to stay first.
    cbbCostom->addItem(QString());
    // The entries are added only after the whole list has been read, so a failed read leaves just
    // the blank one. The window still opens, and a customer code can be typed because the box is
    // editable.
    guarded([&] { cbbCostom->addItems(TCstItemLookup::CustomerChoices(dm_.Data_01())); });
    edtMonth = new QSpinBox(this);
    edtMonth->setObjectName(QStringLiteral("edtMonth"));
    edtMonth->setRange(1, 200);
    edtMonth->setValue(6);
    edtMonth->setSuffix(QStringLiteral(" 个月"));
    filterBar()->addInput(QStringLiteral("客户："), cbbCostom, true);
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(TCstItemLookup::LabelFor(dm_, searchColumn_));
    filterBar()->addInput(QStringLiteral("订单月数："), edtMonth);
    edtInput = filterBar()->textEdit();
    edtInput->setObjectName(QStringLiteral("edtInput"));
    BitBtn2 = filterBar()->queryButton();
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Removes whatever connected the filter bar's query signal to this window, so that a query
    // goes through BitBtn2Click alone. It has to come before the connect below, which it would
    // otherwise undo as well.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmFindCstItemCode::BitBtn2Click);

    printButton()->hide();
    exportButton()->hide();
    addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { btnOutClick(); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("关闭"), [this] { close(); });

    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSortingEnabled(false);   // the order found; a title click chooses the column searched
    setColumns(CstPriceLineColumns());
    Grid2 = addResultPage(QStringLiteral("客户报价"), QStringLiteral("销售订单"), CstOrderLineColumns());
    if (Grid2)
        Grid2->setObjectName(QStringLiteral("Grid2"));
    // Each page gets its own inspector inside a scroll area. The lambda captures the page number
    // by value, because the loop variable is gone by the time the page is shown.
    for (int page = 0; page < basedata::ItemAttributePageCount; ++page) {
        ItemPages[page] = new ui::RowInspector(this);
        ItemPages[page]->setRows(basedata::ItemAttributeRows(page));
        ItemPages[page]->setReadOnly(true);
        // The item's attributes are more rows than the tab is high: they scroll in their page
        // rather than stretch the main window past the screen.
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("ItemPageArea%1").arg(page));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(ItemPages[page]);
        addPage(area, basedata::ItemAttributePageTitle(page), [this, page](int row) { ShowItemPage(page, row); });
    }
    // The section is the logical index, which stays with a column when it is moved, so it can be
    // looked up in the same list that built the grid.
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = CstPriceLineColumns();
        if (section >= 0 && section < columns.size())
            Grid1TitleButtonClick(columns.at(section).field);
    });
    connect(Grid1, &QAbstractItemView::doubleClicked, this, &TfrmFindCstItemCode::Grid1DblClick);
    resize(1100, 640);
}

// The search column is set back to the code first, because the text passed in is an item code and
// an earlier title click may have left another column. It then runs the same search as the button.
void TfrmFindCstItemCode::ShowItem(const QString& itemCode, const QString& customerCode)
{
    Grid1TitleButtonClick(QStringLiteral("CODE"));
    edtInput->setText(itemCode);
    if (!customerCode.trimmed().isEmpty()) {
        // The "__" belongs to the text looked for, so that "C1" does not match "C10__Acme". A code
        // that is not in the box is written into it as text, and CustomerCodeOf then takes it
        // whole.
        const int at = cbbCostom->findText(customerCode.trimmed() + QStringLiteral("__"), Qt::MatchStartsWith);
        if (at >= 0)
            cbbCostom->setCurrentIndex(at);
        else
            cbbCostom->setEditText(customerCode.trimmed());
    } else {
        cbbCostom->setCurrentIndex(0);
    }
    BitBtn2Click();
}

void TfrmFindCstItemCode::BitBtn2Click()
{
    // Trimming serves only the blank test; the text goes into both statements as typed.
    const QString text = edtInput->text();
    if (text.trimmed().isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG04")) + filterBar()->textCaption()
                         + dm_.GetMsg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG05")));
        return;
    }
    const QString customer = TCstItemLookup::CustomerCodeOf(cbbCostom->currentText());
    const TCstItemLookup::Statement prices = TCstItemLookup::PriceLines(searchColumn_, text, customer);
    // Stored as well as passed to setListQuery, because queryText and queryValues answer from
    // these members. Select and values must come from the same Statement, or the placeholders
    // would not match.
    priceSelect_ = prices.select;
    priceValues_ = prices.values;
    setListQuery(prices.select, prices.values, QStringLiteral("RN"));
    // The month count limits the order lines only; price lines are found whatever their start
    // date.
    const QDate from = TCstItemLookup::MonthWindowStart(dm_.Today().date(), edtMonth->value());
    const TCstItemLookup::Statement orders = TCstItemLookup::OrderLines(searchColumn_, text, customer, from);
    // A column without an order-line counterpart finds no order line.
    setResultQuery(orders.select.isEmpty() ? QStringLiteral("SELECT 1 AS RN WHERE 1 = 0") : orders.select, orders.values,
                   QStringLiteral("RN"));
    runQuery();
}

QString TfrmFindCstItemCode::queryText(const ui::BoundConditions&) const
{
    return priceSelect_;
}

QVariantList TfrmFindCstItemCode::queryValues(const ui::BoundConditions&) const
{
    return priceValues_;
}

// Keeps the searched column, the field of the filter bar and its caption in step. A title that
// cannot be searched, such as CONSUMER_CODE, sets the column back to CODE. The results stay as
// they are until the next query.
void TfrmFindCstItemCode::Grid1TitleButtonClick(const QString& column)
{
    searchColumn_ = TCstItemLookup::SearchColumnOf(column);
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(TCstItemLookup::LabelFor(dm_, searchColumn_));
}

// Takes the customer of the current price line into the box, without searching again. A row with
// no customer code leaves the box unchanged.
void TfrmFindCstItemCode::Grid1DblClick()
{
    const QString code = valueOfRow(currentRow(), QStringLiteral("CONSUMER_CODE")).toString().trimmed();
    if (code.isEmpty())
        return;
    const int at = cbbCostom->findText(code + QStringLiteral("__"), Qt::MatchStartsWith);
    if (at >= 0)
        cbbCostom->setCurrentIndex(at);
    else
        cbbCostom->setEditText(code);
}

void TfrmFindCstItemCode::btnOutClick()
{
    exportList();
}

void TfrmFindCstItemCode::ShowItemPage(int page, int row)
{
    // Both result statements select INV_ITEM_ID, so the id can be read from a price line as well
    // as from an order line. Null is compared separately below, since equality of variants need
    // not tell a null from a zero.
    const QVariant itemId = row < 0 ? QVariant() : valueOfShownRow(row, QStringLiteral("INV_ITEM_ID"));
    // The three pages share the row read for the item.
    if (itemId != itemShown_ || itemId.isNull() != itemShown_.isNull() || item_.columnCount() == 0) {
        itemShown_ = itemId;
        // Without an item the id 0 is bound, so the set still gets its columns. The test on the
        // column count makes the first call load even when the id is null, as itemShown_ may be
        // null by then too.
        item_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE ID = ?"), {itemId.isNull() ? QVariant(0) : itemId});
    }
    // Bound on each call, even when the row was not read again, because each page has its own
    // inspector; -1 stands for no row.
    ItemPages[page]->bind(&item_, item_.rowCount() > 0 ? 0 : -1);
}

} // namespace tarn::sales
