/*
 * Lists the orders selected by TOrderAuditData::BelowCostSelect and shows the current order's
 * lines below them. The parts share searchColumn_: the constructor sorts by it and hands it to the
 * filter bar, a title click replaces it, and queryText and queryValues build the statement and its
 * values from it with the filter bar's dates and text. The query therefore runs at the end of the
 * constructor, when all of these are set.
 */
#include "sales/audit/TfrmCTLSOQRY.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/audit/AuditColumns.h"
#include "sales/audit/TOrderAuditData.h"
#include "shared/FormKit.h"
#include "shared/RefValueColumns.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>

namespace tarn::sales {

namespace {

// The label of each searched column: section and key.
QPair<QString, QString> BelowCostLabel(const QString& column)
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("ORDER_CODE"), QStringLiteral("MSG02")},   {QStringLiteral("CUSTOMER_CODE"), QStringLiteral("MSG04")},
        {QStringLiteral("CUSTOMER_NAME"), QStringLiteral("MSG05")}, {QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("MSG06")},
        {QStringLiteral("SalesAgentName"), QStringLiteral("MSG07")}};
    // The match ignores case, so customer_code finds the CUSTOMER_CODE entry and gives
    // frmSO_Order_Qry with MSG04.
    for (const auto& l : labels)
        if (l.first.compare(column, Qt::CaseInsensitive) == 0)
            return {QStringLiteral("frmSO_Order_Qry"), l.second};
    // Grid1TitleButtonClick recognises a column outside the list by this section name, so an entry
    // of the list must not return frmPO_InInfo.
    return {QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")};
}

QList<ui::GridColumn> BelowCostLineColumns()
{
    QStringList fields{QStringLiteral("INV_ITEM_CODE"),      QStringLiteral("INV_ITEM_NAME"),  QStringLiteral("UNIT_CODE"),
                       QStringLiteral("UNIT_PRICE_NoTax"),   QStringLiteral("UNIT_PRICE"),     QStringLiteral("ItemUnitCost"),
                       QStringLiteral("ORDER_QUANTITY"),     QStringLiteral("REQUESTED_DATE_CUR"),
                       QStringLiteral("SHIPPED_QUANTITY"),   QStringLiteral("DESCRIPTION"),    QStringLiteral("MAP_NO"),
                       QStringLiteral("SPECIFICATION"),      QStringLiteral("cstItemCode"),    QStringLiteral("cstItemName"),
                       QStringLiteral("CANCELLED_QUANTITY")};
    for (const QString& f : RefValueFields())
        fields << f;
    return AuditLineColumnsOf(fields);
}

} // namespace

TfrmCTLSOQRY::TfrmCTLSOQRY(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(BelowCostQryClass));
    setWindowTitle(QStringLiteral("低于成本订单查询"));
    using ui::GridColumn;
    // The audit list's columns without the tick, nothing edited.
    QList<GridColumn> orders = AuditOrderColumns(AuditStep::Audit);
    // The tick is removed by position, not by name, so it has to stay the first of
    // AuditOrderColumns.
    orders.removeFirst();
    for (GridColumn& c : orders)
        c.editable = false;
    setColumns(orders);
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmCTLSOQRY::Grid1TitleButtonClick);
    setListQuery(QStringLiteral("SELECT * FROM OM_So_Headers"), {}, QStringLiteral("ID"));
    listRows()->sort(listRows()->columnOf(searchColumn_));   // the orders come by the column searched

    QList<GridColumn> lines = BelowCostLineColumns();
    AuditRefColumnsOf(dm_, lines);
    setDetail(lines, QStringLiteral("SELECT * FROM OM_So_Lines WHERE HEADER_ID = ?"), QStringLiteral("ID"));
    detailGrid()->setReadOnly(true);
    setDetailCellColors([this](int row, const QString& field) {
        // Both cells of a line turn red together: cost 12.5 against price 12 marks them, cost 12
        // against price 12 does not. An empty value counts as 0, so a line without a cost stays
        // plain at a price of 0 or more.
        const bool priceOrCost = field.compare(QLatin1String("UNIT_PRICE"), Qt::CaseInsensitive) == 0
                                 || field.compare(QLatin1String("ItemUnitCost"), Qt::CaseInsensitive) == 0;
        const ui::PagedQueryModel* m = detailModel();
        if (priceOrCost && m->value(row, QStringLiteral("ItemUnitCost")).toDouble() > m->value(row, QStringLiteral("UNIT_PRICE")).toDouble())
            return QColor(Qt::red);
        return QColor();
    });

    const QDate today = dm_.TodayDateOnly();
    filterBar()->setSessionDate(today);
    filterBar()->setDateField(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期"));
    filterBar()->setDateRange(today.addDays(-30), today);
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(dm_.GetMsg(QStringLiteral("frmPO_InInfo"), QStringLiteral("MSG08")));
    filterBar()->textEdit()->setObjectName(QStringLiteral("edtInput"));
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    // Comes last because queryText reads the dates, the text and the searched column set up above.
    runQuery();
}

void TfrmCTLSOQRY::Grid1TitleButtonClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    const QPair<QString, QString> label = BelowCostLabel(field);
    // A column with the fallback label is passed as an empty name, which leaves the choice to
    // BelowCostSearchColumn. The result is stored first because the filter bar and the sort below
    // use it.
    searchColumn_ = TOrderAuditData::BelowCostSearchColumn(label.first == QLatin1String("frmPO_InInfo") ? QString() : field);
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(dm_.GetMsg(label.first, label.second));
    listRows()->sort(listRows()->columnOf(searchColumn_));
}

// The filter bar is read directly, so the conditions passed in are not used.
QString TfrmCTLSOQRY::queryText(const ui::BoundConditions&) const
{
    return TOrderAuditData::BelowCostSelect(*context().conn, filterBar()->dateFrom(), filterBar()->dateTo(), searchColumn_,
                                            filterBar()->text())
        .select;
}

// Builds the same statement again for its values; the arguments must stay equal to those in
// queryText, or the values no longer fit the placeholders.
QVariantList TfrmCTLSOQRY::queryValues(const ui::BoundConditions&) const
{
    return TOrderAuditData::BelowCostSelect(*context().conn, filterBar()->dateFrom(), filterBar()->dateTo(), searchColumn_,
                                            filterBar()->text())
        .values;
}

} // namespace tarn::sales
