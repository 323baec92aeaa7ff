/*
 * Lists the confirmed orders, sends the ticked ones to the warehouse as a receive notice and ends
 * receiving for a single order. The form reuses the confirmation form but brings its own list
 * query, columns and search. A click on a column title chooses what the search text applies to;
 * queryText and queryValues then wrap the list query and add that search. Both actions go through
 * PoReceiveNotice and read the list again afterwards, so the window shows what the database holds.
 */
#include "purchasing/orders/flow/TfrmPO_InInfo.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/PoReceiveNotice.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// opState holds the tick that agrees to delivery, so it has to be written back with the remarks
// for the notice to find it.
const QStringList HeaderFields{QStringLiteral("opState"),          QStringLiteral("NOTE_TO_AUTHORIZER"),
                               QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("CONFIRMING_ORDER_FLAG"),
                               QStringLiteral("REPLY_DATE"),       QStringLiteral("REPLY_METHOD"),
                               QStringLiteral("COMMENTS")};

// The order of the columns matters: the title click in the constructor uses the clicked section as
// an index into this list.
QList<ui::GridColumn> HeaderColumns()
{
    return {ui::GridColumn::flag(QStringLiteral("opState"), QStringLiteral("同意送货"), true),
            ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
            ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
            ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
            ui::GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("名称助记")),
            ui::GridColumn::date(QStringLiteral("FIRM_DATE"), QStringLiteral("确认日期")),
            ui::GridColumn::date(QStringLiteral("START_DATE"), QStringLiteral("开始日期")),
            ui::GridColumn::date(QStringLiteral("END_DATE"), QStringLiteral("结束日期")),
            ui::GridColumn::number(QStringLiteral("BLANKET_TOTAL_AMOUNT"), QStringLiteral("总金额")),
            ui::GridColumn::text(QStringLiteral("AUTHORIZATION_STATUS"), QStringLiteral("授权状态")),
            ui::GridColumn::text(QStringLiteral("APPROVED_FLAG"), QStringLiteral("批准标志")),
            ui::GridColumn::date(QStringLiteral("APPROVED_DATE"), QStringLiteral("批准日期")),
            ui::GridColumn::text(QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("给审批人的说明"), true),
            ui::GridColumn::text(QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("供应商订单号"), true),
            ui::GridColumn::text(QStringLiteral("CONFIRMING_ORDER_FLAG"), QStringLiteral("确认标志"), true),
            ui::GridColumn::date(QStringLiteral("REPLY_DATE"), QStringLiteral("回复日期")),
            ui::GridColumn::text(QStringLiteral("REPLY_METHOD"), QStringLiteral("回复方式"), true),
            ui::GridColumn::date(QStringLiteral("CLOSED_DATE"), QStringLiteral("关闭日期")),
            ui::GridColumn::text(QStringLiteral("CANCEL_FLAG"), QStringLiteral("取消标志")),
            ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"), true)};
}

// The confirmed orders with their vendor's short name; due when a line's latest order date
// (delivery less lead time) has come by the session date plus 0.6 day while it is not all
// accepted.
QPair<QString, QVariantList> ListQuery(TdmUpdata& dm, db::Connection& conn)
{
    // The department scope comes as SQL text with its own values, so both parts must be used
    // together.
    const PoCondition dept = PoFlow(dm, conn).DeptScope(true);
    // The left join keeps an order whose vendor record is missing. Both texts go into one arg
    // call, so a percent sign in the first is not taken for a marker. DUE becomes Y as soon as one
    // line qualifies; a line without a lead time counts as 0 days.
    const QString sql =
        QStringLiteral("SELECT h.ID, h.opState, h.PO_CODE, h.STATUS_CODE, h.VENDOR_ID, h.VENDOR_CODE, h.VENDOR_NAME, "
                       "v.namePy AS NamePy, h.FIRM_DATE, h.START_DATE, h.END_DATE, h.BLANKET_TOTAL_AMOUNT, h.AUTHORIZATION_STATUS, "
                       "h.APPROVED_FLAG, h.APPROVED_DATE, h.CLOSED_DATE, h.CANCEL_FLAG, h.NOTE_TO_AUTHORIZER, h.NOTE_TO_VENDOR, "
                       "h.VENDOR_ORDER_NUM, h.CONFIRMING_ORDER_FLAG, h.REPLY_DATE, h.REPLY_METHOD, h.COMMENTS, h.EditDept, "
                       "CASE WHEN EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID AND l.POR_RECEIVE_DATE <= %1 "
                       "AND COALESCE(l.QTY_ACCEPT, 0) < COALESCE(l.QUANTITY_COMMITTED, 0)) THEN 'Y' ELSE 'N' END AS DUE "
                       "FROM PO_HEADERS_ALL h LEFT JOIN VENDOR_Detail v ON v.id = h.VENDOR_ID "
                       "WHERE h.STATUS_CODE = '5' AND (%2)")
            .arg(conn.dialect().addDays(QStringLiteral("?"), QStringLiteral("COALESCE(l.FULL_LEAD_TIME, 0)")), dept.sql);
    // With day number 45000 and a lead time of 10 days, a line is due when its delivery is at or
    // before 45010.6, so a delivery on 45010 counts and one on 45011 does not yet.
    const QVariant due = conn.dialect().bindValue(db::FromDayNumber(dm.GlobalParams().GetToday() + 0.6));
    // The due value comes first because its placeholder stands in the select list, ahead of the
    // department condition in the WHERE.
    return {sql, QVariantList{due} + dept.values};
}

// State 5 stands both here and in the text of ListQuery, so a change to one needs the other. No
// beforeList is set, so the confirmation form's clean-up does not run for this list. The query
// lambda keeps a reference to dm, which must outlive the form.
TfrmPO_Prepare::Setup InInfoSetup(TdmUpdata& dm)
{
    TfrmPO_Prepare::Setup setup{"frmPO_InInfo", "采购定单收货通知", TfrmPO_InInfo::MenuCode, {QStringLiteral("5")},
                                HeaderFields,
                                {QStringLiteral("CLOSED_FLAG"), QStringLiteral("MrpAffirmQty")}};
    setup.listQuery = [&dm](db::Connection& conn) { return ListQuery(dm, conn); };
    // The two line fields named in the Setup above are the ones editable here; the received and
    // accepted quantities are for reading only.
    setup.moreLineColumns = {ui::GridColumn::tick(QStringLiteral("CLOSED_FLAG"), QStringLiteral("停止收货"),
                                                  QStringLiteral("Y"), QStringLiteral("N"), true),
                             ui::GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("最新MRP需求确认"), true),
                             ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量")),
                             ui::GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
                             ui::GridColumn::text(QStringLiteral("manufacturer"), QStringLiteral("制造商")),
                             ui::GridColumn::text(QStringLiteral("manufacturer_TYPE"), QStringLiteral("制造商型号"))};
    return setup;
}

} // namespace

TfrmPO_InInfo::TfrmPO_InInfo(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_Firm(dm, InInfoSetup(dm), {QString::fromLatin1(MenuCode)}, parent)
{
    setColumns(HeaderColumns());
    btn_OK->setText(QStringLiteral("通知库房收货"));
    // Undoes the read-only setting made by the confirmation form's constructor: with the edit
    // right, receiving can be stopped and the MRP quantity confirmed line by line.
    detailGrid()->setReadOnly(!rights().canEdit);
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btn_In_Over = addButton(QStringLiteral("btn_In_Over"), QStringLiteral("结束订单入库"), [this] { btn_In_OverClick(); }, edit);

    filterBar()->show();
    filterBar()->setTextFields({searchColumn_}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(QStringLiteral("按名称助记："));
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnFind"));
    filterBar()->textEdit()->setObjectName(QStringLiteral("edtField"));
    // A title click chooses the search column here, so the grid must not sort on it as well.
    grid()->setSortingEnabled(false);
    // The section is the column's logical index, which stays the same when columns are dragged, so
    // it still fits HeaderColumns. The range check covers a section beyond that list.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = HeaderColumns();
        if (section >= 0 && section < columns.size())
            Grid2TitleButtonClick(columns.at(section).field);
    });
    // With 100 committed and 40 received, 60 are open: a confirmed need of 50 shows red, 60 or
    // more shows blue. An empty need reads as 0 and is red as long as something is open.
    setDetailCellColors([this](int row, const QString& field) -> QColor {
        if (field != QLatin1String("MrpAffirmQty"))
            return LineColor(field);
        // Red: the latest MRP needs less than is still open.
        const double open = detailModel()->value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble()
            - detailModel()->value(row, QStringLiteral("QTY_RECEIVED")).toDouble();
        return detailModel()->value(row, QStringLiteral("MrpAffirmQty")).toDouble() < open ? QColor(Qt::red)
                                                                                             : QColor(Qt::blue);
    });
    // Read at the end of this constructor, because a virtual call made while a base constructor
    // runs does not reach this class's queryText and queryValues.
    runQuery();
}

// Sets the column and the caption together, so the caption tells what the next query will search.
// The list itself is not read here.
void TfrmPO_InInfo::Grid2TitleButtonClick(const QString& field)
{
    static const QHash<QString, QString> Labels{{QStringLiteral("PO_CODE"), QStringLiteral("MSG03")},
                                                {QStringLiteral("VENDOR_CODE"), QStringLiteral("MSG04")},
                                                {QStringLiteral("VENDOR_NAME"), QStringLiteral("MSG05")}};
    QString label;
    if (Labels.contains(field)) {
        searchColumn_ = field;
        label = dm().GetMsg(QString::fromLatin1(Section), Labels.value(field));
    } else if (field == u"NamePy") {
        searchColumn_ = field;
        label = QStringLiteral("按名称助记");
    } else {
        // Any other title: the orders with a line whose 规格 holds the text.
        searchColumn_ = QStringLiteral("SPECIFICATION");
        label = dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG06"));
    }
    filterBar()->setTextCaption(label);
}

// Blank text gives no condition, so the whole list shows. The text is passed as a bound value, not
// put into the SQL.
ui::BoundConditions TfrmPO_InInfo::search() const
{
    ui::BoundConditions c;
    const QString text = filterBar()->text();
    if (text.trimmed().isEmpty())
        return c;
    // The header list has no specification, so the lines are searched through EXISTS, tied to the
    // outer f.ID that queryText names. where() brings its own WHERE, which is cut off so that only
    // the bare condition goes into the subquery.
    if (searchColumn_ == u"SPECIFICATION") {
        ui::BoundConditions line;
        line.contains({QStringLiteral("l.SPECIFICATION")}, text);
        c.add(QStringLiteral("EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = f.ID AND %1)")
                  .arg(line.where().section(QStringLiteral("WHERE "), 1)),
              line.values());
    } else {
        c.contains({searchColumn_}, text);
    }
    return c;
}

// The filter bar's conditions are left out on purpose of the signature: search() builds them from
// the column chosen last. Wrapping the list query as f lets the search use its output names, such
// as NamePy.
QString TfrmPO_InInfo::queryText(const ui::BoundConditions&) const
{
    return QStringLiteral("SELECT * FROM (%1) f").arg(ui::ListForm::queryText({})) + search().where()
        + QStringLiteral(" ORDER BY PO_CODE");
}

QVariantList TfrmPO_InInfo::queryValues(const ui::BoundConditions&) const
{
    // The list query's values, due date and department, come before the search text, as their
    // placeholders do in the text.
    return ui::ListForm::queryValues({}) + search().values();
}

// Returns -1 without the right or after a failed save, count or notice, 0 when nothing is ticked,
// and otherwise the number Notify gives. The edits are saved first because the ticks are counted
// from the database.
int TfrmPO_InInfo::btn_OKClick()
{
    if (!rights().canEdit || !saveEdits())
        return -1;
    PoReceiveNotice notice(dm());
    int ticked = 0;
    if (!guarded([&] { ticked = notice.CountTicked(); }))
        return -1;
    if (ticked == 0) {
        context().op->showMessage(dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return 0;
    }
    int moved = -1;
    if (!guarded([&] { moved = notice.Notify(); }))
        return -1;
    readAgain();
    // Once a notice has gone out the lines are locked, even for a user with the edit right.
    detailGrid()->setReadOnly(true);
    if (rowCount() == 0)
        close();
    return moved;
}

// Works on the current order and ignores the ticks. The user is asked before anything is changed,
// and a no leaves the order as it was.
bool TfrmPO_InInfo::btn_In_OverClick()
{
    if (!rights().canEdit)
        return false;
    const int order = currentOrder();
    if (order <= 0) {
        // This message is taken from another form's section, so a change to that text shows here
        // too.
        context().op->showMessage(dm().GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG17")));
        return false;
    }
    if (!context().op->confirm(dm().GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"))))
        return false;
    bool closed = false;
    // An error returns false before the list is read again; otherwise the list is refreshed
    // whether or not CloseReceiving closed the order.
    if (!guarded([&] { closed = PoReceiveNotice(dm()).CloseReceiving(order); }))
        return false;
    readAgain();
    return closed;
}

} // namespace tarn::purchasing
