/*
 * Lists the vendors whose chosen column contains the typed text and shows the current one's data
 * read-only below the list. The column searched is not kept in a field of the form: a title click
 * stores it in the filter bar, and searchColumn reads it back from there. Each query then builds
 * its statement and its values from that column and the text in the bar, so a title click takes
 * effect with the next query.
 */
#include "purchasing/vendors/TfrmVendorInfo.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/vendors/TVendorLookup.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>

namespace tarn::purchasing {

namespace {

// The vendor's data below the list, read-only.
QList<ui::InspectorRow> VendorInfoRows()
{
    using ui::InspectorRow;
    return {InspectorRow::text(QStringLiteral("NAME"), QStringLiteral("供应商名称")),
            InspectorRow::text(QStringLiteral("CODE"), QStringLiteral("供应商编码")),
            InspectorRow::text(QStringLiteral("SHORT_NAME"), QStringLiteral("简称")),
            InspectorRow::text(QStringLiteral("belong_to_op"), QStringLiteral("责任职员")),
            InspectorRow::date(QStringLiteral("END_DATE"), QStringLiteral("终止日期")),
            InspectorRow::text(QStringLiteral("COUNTRY"), QStringLiteral("国家")),
            InspectorRow::text(QStringLiteral("PROVINCE"), QStringLiteral("省")),
            InspectorRow::text(QStringLiteral("CITY"), QStringLiteral("市（县）")),
            InspectorRow::text(QStringLiteral("POSTCODE"), QStringLiteral("邮编")),
            InspectorRow::text(QStringLiteral("SITE"), QStringLiteral("详细地址")),
            InspectorRow::text(QStringLiteral("OrderLinkMan"), QStringLiteral("采购订单联系人")),
            InspectorRow::text(QStringLiteral("WEBSITE"), QStringLiteral("E_mail/webSite")),
            InspectorRow::text(QStringLiteral("TELEPHONE"), QStringLiteral("公司电话")),
            InspectorRow::text(QStringLiteral("FAX"), QStringLiteral("公司传真")),
            InspectorRow::text(QStringLiteral("SHIPTO"), QStringLiteral("交货地点")),
            InspectorRow::text(QStringLiteral("SHIPMODE"), QStringLiteral("交货方式")),
            InspectorRow::text(QStringLiteral("PAY_TERM"), QStringLiteral("付款方式")),
            InspectorRow::integer(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("支付期限（天）")),
            InspectorRow::text(QStringLiteral("INVOICECURRENCE"), QStringLiteral("发票货币")),
            InspectorRow::number(QStringLiteral("TAXVALUE"), QStringLiteral("税率")),
            InspectorRow::text(QStringLiteral("BANKNAME"), QStringLiteral("银行名称")),
            InspectorRow::text(QStringLiteral("BANKCOUNT"), QStringLiteral("银行帐号")),
            InspectorRow::text(QStringLiteral("RECEIVER"), QStringLiteral("收款单位名称")),
            InspectorRow::text(QStringLiteral("INVOICETYPE"), QStringLiteral("发票类型")),
            InspectorRow::text(QStringLiteral("TAXCODE"), QStringLiteral("发票税号"))};
}

} // namespace

TfrmVendorInfo::TfrmVendorInfo(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(VendorInfoClass));
    setWindowTitle(QStringLiteral("供应商信息查询"));
    QList<ui::GridColumn> columns;
    // The grid columns are made in the order of VendorLookupColumns(). Grid1TitleButtonClick
    // relies on this, because it uses the clicked section as an index into the same list.
    for (const VendorLookupColumn& c : VendorLookupColumns())
        columns << ui::GridColumn::text(c.field, c.title);
    setColumns(columns);
    // The rows stand in the order found; a title click chooses the column searched.
    grid()->setSortingEnabled(false);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmVendorInfo::Grid1TitleButtonClick);
    setRowInspector(VendorInfoRows());
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    setListQuery(QStringLiteral("SELECT 1 AS RN"), {}, QStringLiteral("RN"));   // the lookup's own statement runs

    // The search starts on the code, before any title has been clicked. The filter bar is the sole
    // holder of the chosen column, so this must be set before the first query is run.
    filterBar()->setTextFields({QStringLiteral("CODE")}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(dm_.GetMsg(QString::fromLatin1(VendorInfoSection), QStringLiteral("MSG07")));
    runQuery();   // nothing typed yet: no rows
}

// Falls back to CODE when the filter bar has no text field, so a statement can be built in that
// case too.
QString TfrmVendorInfo::searchColumn() const
{
    const QStringList& fields = filterBar()->textFields();
    return fields.isEmpty() ? QStringLiteral("CODE") : fields.first();
}

// Changes the column and the caption without running a query; the rows shown stay until the next
// one.
void TfrmVendorInfo::Grid1TitleButtonClick(int column)
{
    const QList<VendorLookupColumn>& columns = VendorLookupColumns();
    // A section outside the column list is ignored, since at() requires a valid index.
    if (column < 0 || column >= columns.size())
        return;
    const VendorLookupColumn& chosen = columns.at(column);
    filterBar()->setTextFields({chosen.field}, QStringLiteral("查询内容"));
    // A column with an empty captionKey has no message to look up, so no caption is fetched for
    // it.
    if (!chosen.captionKey.isEmpty())
        filterBar()->setTextCaption(dm_.GetMsg(QString::fromLatin1(VendorInfoSection), chosen.captionKey));
}

// The conditions passed in are not used, because the lookup builds its whole statement itself.
// queryValues must call it with the same dialect, column and text, or the placeholders here and
// the values there would no longer match.
QString TfrmVendorInfo::queryText(const ui::BoundConditions&) const
{
    return VendorLookupStatement(context().conn->dialect(), searchColumn(), filterBar()->text()).select;
}

QVariantList TfrmVendorInfo::queryValues(const ui::BoundConditions&) const
{
    return VendorLookupStatement(context().conn->dialect(), searchColumn(), filterBar()->text()).values;
}

} // namespace tarn::purchasing
