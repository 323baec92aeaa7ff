/*
 * Shows the orders that are manual or have a line ordered beyond its allotment, with the lines of
 * an order below. The constructor builds the date inputs, columns and queries and then reads the
 * list. For a reading, queryText wraps the base select and adds the filter bar's conditions and
 * the date window, while queryValues supplies the values. Both go through withDates, which keeps
 * placeholders and values in step. Nothing here changes an order.
 */
#include "purchasing/orders/flow/TfrmCTLPOQRY.h"
#include "platform/ui/FilterBar.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>

namespace tarn::purchasing {

namespace {

// A missing quantity counts as 0, so a line with 10 committed and no allotment lists its order (0
// < 10), while 10 against 10 does not. EXISTS keeps an order with several such lines to one row.
const QString Select = QStringLiteral(
    "SELECT h.ID, h.VENDOR_CODE, h.VENDOR_NAME, h.PO_CODE, h.STATUS_CODE, h.VENDOR_ORDER_NUM, h.CREATION_DATE, h.COMMENTS, "
    "h.FROM_TYPE_LOOKUP_CODE FROM PO_HEADERS_ALL h WHERE h.FROM_TYPE_LOOKUP_CODE = 'HAND' OR EXISTS (SELECT 1 "
    "FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID AND COALESCE(l.MRP_POR_ALLot, 0) < COALESCE(l.QUANTITY_COMMITTED, 0))");

QDateEdit* DateEdit(const char* name, const QDate& day)
{
    auto* edit = new QDateEdit(day);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

TfrmCTLPOQRY::TfrmCTLPOQRY(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmCTLPOQRY"));
    setWindowTitle(QStringLiteral("定单数量控制查询"));
    resize(1000, 640);
    // Both inputs must exist before runQuery at the end, since withDates reads them. With a
    // session date of 1 March the window runs from 1 March to before 30 April.
    const QDate today = dm_.Today().date();
    dtpk1 = DateEdit("dtpk1", today);
    dtpk2 = DateEdit("dtpk2", today.addDays(60));
    filterBar()->addInput(QStringLiteral("开始日期"), dtpk1, true);
    filterBar()->addInput(QStringLiteral("结束日期"), dtpk2, true);
    filterBar()->setTextFields({QStringLiteral("VENDOR_CODE")}, QStringLiteral("供商编码"));
    filterBar()->setTextCaption(QStringLiteral("供商编码"));

    setColumns({ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                ui::GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")),
                ui::GridColumn::text(QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("供应商订单号")),
                ui::GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("创建日期")),
                ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注")),
                ui::GridColumn::text(QStringLiteral("FROM_TYPE_LOOKUP_CODE"), QStringLiteral("订单来源"))});
    setListQuery(Select, {}, QStringLiteral("ID"));
    // The source is compared trimmed, so padding from the database does not hide a manual order.
    // The empty QColor is an invalid colour and marks nothing.
    setCellColors([this](int row, const QString& field) -> QColor {
        if (field == QLatin1String("FROM_TYPE_LOOKUP_CODE")
            && valueOfRow(row, field).toString().trimmed() == QLatin1String("HAND"))
            return QColor(Qt::red);
        return {};
    });
    setDetail({ui::GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALL"), QStringLiteral("MRP需求总数")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALLot"), QStringLiteral("分配数量")),
               ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE_TAX"), QStringLiteral("含税单价"))},
              QStringLiteral("SELECT ID, LINE_NUM, ITEM_CODE, ITEM_NAME, SPECIFICATION, UNIT_CODE, MRP_POR_ALL, MRP_POR_ALLot, "
                             "QUANTITY_COMMITTED, POR_RECEIVE_DATE, UNIT_PRICE_TAX FROM PO_LINE_ALL WHERE HEADER_ID = ? "
                             "ORDER BY LINE_NUM, ID"),
              QStringLiteral("ID"));
    // The two quantity cells turn red together: 120 ordered against 100 allotted marks them, 100
    // against 100 does not. An empty quantity reads as 0.
    setDetailCellColors([this](int row, const QString& field) -> QColor {
        if (field != QLatin1String("QUANTITY_COMMITTED") && field != QLatin1String("MRP_POR_ALLot"))
            return {};
        return detailModel()->value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble()
                > detailModel()->value(row, QStringLiteral("MRP_POR_ALLot")).toDouble()
            ? QColor(Qt::red)
            : QColor();
    });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

// Works on a copy, so the caller's conditions stay as they were; the dates go in last, behind the
// text filter.
ui::BoundConditions TfrmCTLPOQRY::withDates(const ui::BoundConditions& conditions) const
{
    ui::BoundConditions c = conditions;
    // From the first day to before the second (the second day itself is not included).
    c.add(QStringLiteral("CREATION_DATE >= ? AND CREATION_DATE < ?"),
          {dtpk1->date().startOfDay(), dtpk2->date().startOfDay()});
    return c;
}

QString TfrmCTLPOQRY::queryText(const ui::BoundConditions& conditions) const
{
    // The select holds an OR, so it is wrapped as f: the conditions outside then bind manual
    // orders too, not just the EXISTS half.
    return QStringLiteral("SELECT * FROM (%1) f").arg(Select) + withDates(conditions).where()
        + QStringLiteral(" ORDER BY VENDOR_CODE, PO_CODE");
}

QVariantList TfrmCTLPOQRY::queryValues(const ui::BoundConditions& conditions) const
{
    // The base select has no placeholder of its own, so these are all the values, in the order of
    // the question marks.
    return withDates(conditions).values();
}

} // namespace tarn::purchasing
