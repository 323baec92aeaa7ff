/*
 * Finds orders by a text and a search column, and shows the open lines of the order that is
 * current. Typing or picking in the vendor box stores the text in text_ and runs the query, which
 * the list form assembles from queryText and queryValues; both read text_ and must agree on the
 * number of bound values. searchColumn_ picks the compared column and is changed by title clicks
 * or by picking a vendor. When an order becomes current, the receipt object may close it before
 * its lines are read.
 */
#include "purchasing/receiving/TInPoOrdersPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/receiving/OrderItemSearch.h"
#include "purchasing/receiving/PoReceipt.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::purchasing {

namespace {

const char InPoOrdersSection[] = "frmInv_In_Po";
// The page stores only NAMEPY or CODE under this name, so a search by order number or vendor name
// is not remembered for the next opening.
const QString InPoRegSearch = QStringLiteral("SerchFldtype");

// The released orders with the vendor's mnemonic; the search condition is added.
const QString InPoOrdersSelect = QStringLiteral(
    "SELECT h.ID, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, v.namePy AS NamePy, h.STATUS_CODE, h.PAY_TIME_LONG, "
    "h.CREATION_DATE FROM PO_HEADERS_ALL h LEFT JOIN VENDOR_Detail v ON v.id = h.VENDOR_ID "
    "WHERE h.STATUS_CODE IN ('6', 'FIRMED')");

// Turns the search column into a fixed SQL expression, so that no column name is pasted into the
// statement; an unknown one falls back to the vendor code. The mnemonic comes from a left join and
// is null for an order without vendor details, so such an order is not found by it.
QString InPoSearchExpression(const QString& column)
{
    if (column == QLatin1String("PO_CODE"))
        return QStringLiteral("h.PO_CODE");
    if (column == QLatin1String("VENDOR_NAME"))
        return QStringLiteral("h.VENDOR_NAME");
    if (column == QLatin1String("NamePy"))
        return QStringLiteral("v.namePy");
    return QStringLiteral("h.VENDOR_CODE");
}

} // namespace

// The label must exist before setSearchColumn writes its caption, and the item box before the item
// search is built on it.
TInPoOrdersPage::TInPoOrdersPage(TdmUpdata& dm, PoReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), receipt_(receipt)
{
    setObjectName(QStringLiteral("TInPoOrdersPage"));
    setWindowTitle(QStringLiteral("订单查询"));
    filterBar()->hide();
    label1_ = new QLabel;
    label1_->setObjectName(QStringLiteral("Label1"));
    lkcpVencode_ = new ui::LookupCombo;
    lkcpVencode_->setObjectName(QStringLiteral("lkcpVencode"));
    lkcpVencode_->setMinimumWidth(220);
    lkcpVencode_->setAllowEmpty(true);
    lkcpVencode_->setOperator(&op());
    addInput(QString(), label1_);
    addInput(QString(), lkcpVencode_);
    label1_->setBuddy(lkcpVencode_->lineEdit());
    // The vendor code serves as the key too. DISTINCT covers code and name together, so a vendor
    // whose orders carry two spellings of the name is listed twice.
    if (context().conn)
        lkcpVencode_->setSource(std::make_shared<ui::LookupSource>(
                                    *context().conn,
                                    QStringLiteral("SELECT DISTINCT VENDOR_CODE AS ID, VENDOR_CODE AS CODE, VENDOR_NAME AS NAME "
                                                   "FROM PO_HEADERS_ALL WHERE STATUS_CODE IN ('6', 'FIRMED')")),
                                {{QStringLiteral("CODE"), QStringLiteral("供应商编码")},
                                 {QStringLiteral("NAME"), QStringLiteral("供应商名称")}});
    // The search column the operator used last.
    QString kept;
    dm_.ReadRegSetting(InPoRegSearch, kept);
    // An empty setting, as on first use, gives the vendor code, like any value other than NAMEPY.
    setSearchColumn(kept.trimmed().toUpper() == QLatin1String("NAMEPY") ? QStringLiteral("NamePy") : QStringLiteral("VENDOR_CODE"));

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("助记码")),
                GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")),
                GridColumn::number(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("付款期"), false, true),
                GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    grid()->horizontalHeader()->setToolTip(dm_.GetMsg(QStringLiteral("frmPO_Prepare"), QStringLiteral("MSG04")));
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TInPoOrdersPage::Grid2TitleButtonClick);
    // The impossible condition opens the list without orders until a text is searched.
    setListQuery(InPoOrdersSelect + QStringLiteral(" AND 1 = 0"), {}, QStringLiteral("ID"));

    // The question mark takes the ID of the current order. The open-line condition expects the
    // alias l for PO_LINE_ALL, so the alias cannot be changed here alone.
    setDetail({GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
               GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
               GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("已入库")),
               GridColumn::number(QStringLiteral("QTY_RCV_TOLERANCE"), QStringLiteral("允差%")),
               GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
               GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("技术要求"))},
              QStringLiteral("SELECT l.ID, l.LINE_NUM, l.ITEM_CODE, i.NAME AS ITEM_NAME, i.SPECIFICATION, l.QUANTITY_COMMITTED, "
                             "l.QTY_RECEIVED, l.QTY_ACCEPT, l.QTY_RCV_TOLERANCE, l.VENDOR_ITEM_CODE, l.EngComment "
                             "FROM PO_LINE_ALL l LEFT JOIN inv_items i ON i.ID = l.ITEM_ID WHERE l.HEADER_ID = ? AND ")
                  + PoReceipt::OpenLineCondition(dm_.GlobalParams().GetSys711035()) + QStringLiteral(" ORDER BY l.LINE_NUM, l.ID"),
              QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("dbgPo_Line"));
    detailGrid()->setSortingEnabled(false);
    connect(detailGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TInPoOrdersPage::dbgPo_LineTitleButtonClick);
    // An order without open lines is closed as it becomes current.
    setBeforeDetailRead([this](const QVariant& order) { receipt_.CloseIfNoOpenLines(order.toInt()); });
    ui::ListRowsModel* lines = detailRows();
    // The field is ignored, so the whole row is coloured; the invalid QColor() gives no colour of
    // its own.
    setDetailCellColors([this, lines](int row, const QString&) {
        return dm_.IsOperatorItemType(lines->value(row, QStringLiteral("ITEM_CODE")).toString()) ? QColor(Qt::blue) : QColor();
    });

    edtItemcode_ = new QLineEdit;
    edtItemcode_->setObjectName(QStringLiteral("edtItemcode"));
    edtItemcode_->setMaxLength(100);
    addInput(QString(), edtItemcode_);
    addButton(QStringLiteral("SpeedButton3"), QStringLiteral("查项目所在的订单"), [this] { SpeedButton3Click(); });
    // Takes the same open-line condition as the lines grid, so that a line it finds is also one
    // the grid lists.
    itemSearch_ = std::make_unique<OrderItemSearch>(dm_, *this, *edtItemcode_,
                                                    PoReceipt::OpenLineCondition(dm_.GlobalParams().GetSys711035()));

    // textEdited fires for typing only, not for text set by code, which is why picking a vendor
    // has its own connection below. That one sets the column first, because the query reads it.
    connect(lkcpVencode_->lineEdit(), &QLineEdit::textEdited, this, [this] { lkcpVencodeChange(); });
    connect(lkcpVencode_, &ui::LookupCombo::rowChosen, this, [this] {
        // Picking a vendor searches by vendor code.
        setSearchColumn(QStringLiteral("VENDOR_CODE"));
        lkcpVencodeChange();
    });
}

TInPoOrdersPage::~TInPoOrdersPage() = default;

QString TInPoOrdersPage::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(InPoOrdersSection), QString::fromLatin1(key));
}

// Does not read the list again: the next query, whether from typing or from reopen, uses the new
// column.
void TInPoOrdersPage::setSearchColumn(const QString& column)
{
    searchColumn_ = column;
    if (column == QLatin1String("PO_CODE"))
        label1_->setText(msg("MSG14"));
    else if (column == QLatin1String("VENDOR_NAME"))
        label1_->setText(msg("MSG16"));
    else if (column == QLatin1String("NamePy"))
        label1_->setText(QStringLiteral("助记码："));
    else
        label1_->setText(QStringLiteral("供商编码："));
}

void TInPoOrdersPage::Grid2TitleButtonClick(int column)
{
    // Titles without a search of their own, such as the status or the order date, end in the last
    // branch and select the vendor code.
    const QString field = listRows()->fieldOf(column);
    if (field == QLatin1String("PO_CODE") || field == QLatin1String("VENDOR_NAME")) {
        setSearchColumn(field);
    } else if (field == QLatin1String("NamePy")) {
        dm_.WriteRegSetting(InPoRegSearch, QStringLiteral("NAMEPY"));
        setSearchColumn(field);
        label1_->setText(QStringLiteral("助记码:"));
    } else {
        dm_.WriteRegSetting(InPoRegSearch, QStringLiteral("CODE"));
        setSearchColumn(QStringLiteral("VENDOR_CODE"));
        // Has to follow setSearchColumn, which writes its own caption.
        label1_->setText(msg("MSG15"));
    }
}

void TInPoOrdersPage::lkcpVencodeChange()
{
    const QString text = lkcpVencode_->lineEdit()->text().trimmed();
    // text_ keeps the last search when the box is emptied, so the list stays and reopen repeats
    // that search.
    if (text.isEmpty())
        return;
    text_ = text;
    runQuery();
}

QString TInPoOrdersPage::queryText(const ui::BoundConditions&) const
{
    // Without a text the statement has no placeholder, matching the empty list from queryValues.
    if (text_.isEmpty())
        return InPoOrdersSelect + QStringLiteral(" AND 1 = 0");
    // The text is bound and found literally.
    return InPoOrdersSelect + QStringLiteral(" AND ") + InPoSearchExpression(searchColumn_)
           + QStringLiteral(" LIKE ? ESCAPE '!'");
}

QVariantList TInPoOrdersPage::queryValues(const ui::BoundConditions&) const
{
    if (text_.isEmpty())
        return {};
    // The escape sign is doubled first; done later, it would also double the signs added before %
    // and _. For example, 5%_a! becomes 5!%!_a!!, which is then wrapped in % to match anywhere in
    // the column.
    QString escaped = text_;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    return {QVariant(QStringLiteral("%") + escaped + QStringLiteral("%"))};
}

void TInPoOrdersPage::dbgPo_LineTitleButtonClick(int column)
{
    itemSearch_->titleClicked(column);
}

bool TInPoOrdersPage::SpeedButton3Click()
{
    return itemSearch_->find([this](const std::function<void()>& body) { return guarded(body); });
}

// Without a current row the result is a null value, which reopen accepts.
QVariant TInPoOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : keyOfRow(row);
}

bool TInPoOrdersPage::reopen(const QVariant& order)
{
    // The query runs even for a null order, and before the row is looked up, since positions may
    // have changed. An order whose status is no longer '6' or 'FIRMED' has left the list and gives
    // false.
    runQuery();
    const int row = order.isNull() ? -1 : rowOfKey(order);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

} // namespace tarn::purchasing
