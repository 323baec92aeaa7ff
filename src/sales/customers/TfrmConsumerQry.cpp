/*
 * Offers a customer search: a grid of hits, a read-only inspector below it and a text filter whose
 * searched column is chosen by clicking a grid title. The filter bar holds the state of the
 * search, its text and its field; the query methods read both on each call and pass them to
 * CustomerLookupStatement. The constructor sets up columns, inspector and filter bar before it
 * runs the first query.
 */
#include "sales/customers/TfrmConsumerQry.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/customers/TCustomerLookup.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>

namespace tarn::sales {

namespace {

// The customer's data below the list, read-only.
QList<ui::InspectorRow> ConsumerQryRows()
{
    using ui::InspectorRow;
    return {InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("客户名称")),
            InspectorRow::text(QStringLiteral("CODE"), QStringLiteral("客户编码")),
            InspectorRow::choice(QStringLiteral("ImportantLevel"), QStringLiteral("重要程度"),
                                 {{QStringLiteral("A"), QStringLiteral("重要")},
                                  {QStringLiteral("B"), QStringLiteral("较重要")},
                                  {QStringLiteral("C"), QStringLiteral("一般")}}),
            InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("备注")),
            InspectorRow::text(QStringLiteral("COUNTRY"), QStringLiteral("国家")),
            InspectorRow::text(QStringLiteral("PROVINCE"), QStringLiteral("省份")),
            InspectorRow::text(QStringLiteral("CITY"), QStringLiteral("城市")),
            InspectorRow::text(QStringLiteral("POSTCODE"), QStringLiteral("邮编")),
            InspectorRow::text(QStringLiteral("SITE"), QStringLiteral("地址")),
            InspectorRow::text(QStringLiteral("WEBSITE"), QStringLiteral("E-mail/网址")),
            InspectorRow::text(QStringLiteral("TELEPHONE"), QStringLiteral("电话")),
            InspectorRow::text(QStringLiteral("FAX"), QStringLiteral("传真")),
            InspectorRow::text(QStringLiteral("SHIPTO"), QStringLiteral("送货地点")),
            InspectorRow::text(QStringLiteral("BILLTO"), QStringLiteral("发票寄往")),
            InspectorRow::text(QStringLiteral("SHIPMODE"), QStringLiteral("送货方式")),
            InspectorRow::text(QStringLiteral("SHIPTERM"), QStringLiteral("价格条款")),
            InspectorRow::integer(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("付款期限(天)")),
            InspectorRow::text(QStringLiteral("INVOICECURRENCE"), QStringLiteral("结算货币")),
            InspectorRow::text(QStringLiteral("BANKNAME"), QStringLiteral("开户银行")),
            InspectorRow::text(QStringLiteral("BANKCOUNT"), QStringLiteral("银行帐号")),
            InspectorRow::text(QStringLiteral("RECEIVER"), QStringLiteral("收款人")),
            InspectorRow::text(QStringLiteral("INVOICETYPE"), QStringLiteral("发票类型")),
            InspectorRow::text(QStringLiteral("TAXCODE"), QStringLiteral("税号")),
            InspectorRow::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用等级")),
            InspectorRow::text(QStringLiteral("report_songhuodan"), QStringLiteral("专用送货单名称")),
            InspectorRow::number(QStringLiteral("CREDIT_MONEY"), QStringLiteral("信用额度"))};
}

} // namespace

TfrmConsumerQry::TfrmConsumerQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ConsumerQryClass));
    setWindowTitle(QStringLiteral("客户查询"));
    QList<ui::GridColumn> columns;
    // Grid columns follow the order of the lookup list, and a title click uses its column number
    // as an index into that same list. A column inserted only here would make later titles choose
    // the wrong field.
    for (const CustomerLookupColumn& c : CustomerLookupColumns())
        columns << ui::GridColumn::text(c.field, c.title);
    setColumns(columns);
    // The rows stand in the order found; a title click chooses the column searched.
    grid()->setSortingEnabled(false);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmConsumerQry::Grid1TitleButtonClick);
    setRowInspector(ConsumerQryRows());
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    // RN is named as the order because the lookup numbers its hits by where the match stands, then
    // by code.
    setListQuery(QStringLiteral("SELECT 1 AS RN"), {}, QStringLiteral("RN"));   // the lookup's own statement runs

    filterBar()->setTextFields({QStringLiteral("CODE")}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(dm_.GetMsg(QString::fromLatin1(ConsumerQrySection), QStringLiteral("MSG07")));
    // Has to follow the filter bar's setup, since the statement is built from its field and text.
    runQuery();   // nothing typed yet: no rows
}

QString TfrmConsumerQry::searchColumn() const
{
    const QStringList& fields = filterBar()->textFields();
    // CODE also serves when the bar holds no field, so the statement still gets a column to
    // search.
    return fields.isEmpty() ? QStringLiteral("CODE") : fields.first();
}

void TfrmConsumerQry::Grid1TitleButtonClick(int column)
{
    const QList<CustomerLookupColumn>& columns = CustomerLookupColumns();
    if (column < 0 || column >= columns.size())
        return;
    // Clicking the third title gives column 2, which is SITE in the list; the next search gets
    // SITE back through searchColumn.
    const CustomerLookupColumn& chosen = columns.at(column);
    filterBar()->setTextFields({chosen.field}, QStringLiteral("查询内容"));
    // A column without a key keeps the caption of the column chosen before it.
    if (!chosen.captionKey.isEmpty())
        filterBar()->setTextCaption(dm_.GetMsg(QString::fromLatin1(ConsumerQrySection), chosen.captionKey));
}

// The conditions passed in are ignored: the lookup ranks hits by match position and so needs the
// typed text itself, not a finished condition.
QString TfrmConsumerQry::queryText(const ui::BoundConditions&) const
{
    return CustomerLookupStatement(context().conn->dialect(), searchColumn(), filterBar()->text()).select;
}

QVariantList TfrmConsumerQry::queryValues(const ui::BoundConditions&) const
{
    // Builds the statement anew from the same inputs as queryText, so the values fit its
    // placeholders in number and order. A change to the field or text source in one method must be
    // made in the other too.
    return CustomerLookupStatement(context().conn->dialect(), searchColumn(), filterBar()->text()).values;
}

} // namespace tarn::sales
