/*
 * Two read-only list windows built on OffcutQueries. In both, the query button takes the typed
 * text and the two dates, has OffcutQueries write the SQL and its values, hands them to the list
 * form under the key rn, and runs them; the lower grids then follow the chosen row through their
 * own parameterised selects. The first window searches by one column, which a click on a grid
 * title picks, and exports the leftover rows. The second fills two tabs from one search, by
 * workpiece and by operator, and exports the tab on show.
 */
#include "production/offcuts/OffcutQueryForms.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridColumnGroups.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::production {

namespace {

// The edit is made without a parent; both windows pass it on to addInput, which puts it into the
// form's input row.
QDateEdit* OffcutDateEdit(const QDate& day, const char* name)
{
    auto* edit = new QDateEdit(day);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// Both ends of a period are taken at 00:00 of the chosen day, and the selects compare with <=. An
// end date of 16 March therefore covers everything up to the end of 15 March plus the instant of
// midnight, which is why the windows preset the end to tomorrow.
QDateTime OffcutDayStart(const QDateEdit* edit)
{
    return QDateTime(edit->date(), QTime(0, 0));
}

// The columns the completion records show, in both lists.
QList<ui::GridColumn> OffcutRecordColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("员工编码")),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("员工名称")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数量")),
            GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("使用工时")),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自检报废")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格")),
            GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步")),
            GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("工废")),
            GridColumn::number(QStringLiteral("ReclaimNum"), QStringLiteral("料废")),
            GridColumn::number(QStringLiteral("QYT_ErrOther"), QStringLiteral("其他"))};
}

} // namespace

// ---- 任务令余料查询

TfrmWip_RemainItemQry::TfrmWip_RemainItemQry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), queries_(dm)
{
    setObjectName(QStringLiteral("frmWip_RemainItemQry"));
    setWindowTitle(QStringLiteral("任务令余料查询"));
    // The stock filter bar, print and export buttons give way to this window's own inputs and
    // buttons; its export writes the lower grid.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // The preset period runs from the first of the current month to tomorrow at 00:00. Opened on
    // 15 March it is 1 March to 16 March, so today's orders are included whole.
    const QDate today = dm_.Today().date();
    DateTimePicker1 = OffcutDateEdit(QDate(today.year(), today.month(), 1), "DateTimePicker1");
    DateTimePicker2 = OffcutDateEdit(today.addDays(1), "DateTimePicker2");
    // The label starts with MSG08, the text that goes with INV_ITEN_CODE, the initial value of
    // column_. The two must agree, since the label is the operator's only sign of which column is
    // searched.
    lblCap = new QLabel(dm_.GetMsg(QStringLiteral("frmInv_in_Wip"), QStringLiteral("MSG08")));
    lblCap->setObjectName(QStringLiteral("lblCap"));
    edtInput = new QLineEdit;
    edtInput->setObjectName(QStringLiteral("edtInput"));
    edtInput->setMaxLength(50);
    addInput(QStringLiteral("计划期从"), DateTimePicker1);
    addInput(QStringLiteral("到"), DateTimePicker2);
    // No caption is given for the label or the edit: the label itself is the caption, and its text
    // changes with the search column.
    addInput(QString(), lblCap);
    addInput(QString(), edtInput);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmWip_RemainItemQry::BitBtn1Click);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    QToolButton* out = addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出"), [this] { BitBtn4Click(); });
    out->setToolTip(QStringLiteral("输出选择的采购订单"));
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    using ui::GridColumn;
    // These fields come from the w.* of RemainOrderSelect. The order's ID is loaded with them
    // though it has no column, and the lower grid depends on it.
    setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("数量计划")),
                GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完工数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收数量")),
                GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期")),
                GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("应接收时间"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    // With sorting left on, the same click would also reorder the rows.
    grid()->setSortingEnabled(false); // a title click chooses the search column
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid2TitleButtonClick(listRows()->fieldOf(column)); });
    setDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("余料编码")),
               GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("余料名称")),
               GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("STD_QTY"), QStringLiteral("标准数量")),
               GridColumn::number(QStringLiteral("ACCEPT_QTY"), QStringLiteral("已入库数量")),
               GridColumn::text(QStringLiteral("CLOSEFLAG"), QStringLiteral("是否关闭"))},
              QStringLiteral("SELECT * FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ?"), QStringLiteral("id"));
    // The ID of the current order fills the question mark of the detail select, where it is
    // compared with WIP_ID. Renaming or dropping ID in the list query would leave the lower grid
    // without its link.
    setDetailParameter(QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
}

// Sets the search column and the label together, starting from the code column and MSG08 and
// replacing both when the title is a known one. A click on WIP_CODE gives WIP_CODE with MSG10; a
// click on PLAN_POR, which cannot be searched, goes back to INV_ITEN_CODE with MSG08. The rows
// shown stay as they are until the next query.
void TfrmWip_RemainItemQry::Grid2TitleButtonClick(const QString& field)
{
    const struct { const char* field; const char* key; } known[] = {
        {"INV_ITEM_NAME", "MSG09"}, {"WIP_CODE", "MSG10"}};
    column_ = QStringLiteral("INV_ITEN_CODE");
    QString key = QStringLiteral("MSG08");
    for (const auto& k : known)
        if (field.compare(QLatin1String(k.field), Qt::CaseInsensitive) == 0) {
            column_ = QString::fromLatin1(k.field);
            key = QString::fromLatin1(k.key);
        }
    lblCap->setText(dm_.GetMsg(QStringLiteral("frmInv_in_Wip"), key));
}

void TfrmWip_RemainItemQry::BitBtn1Click()
{
    // RemainOrderSelect returns empty SQL for blank text, so leaving here keeps an empty statement
    // away from the list. The rows of the previous search stay on screen.
    if (edtInput->text().trimmed().isEmpty())
        return;
    QVariantList values;
    const QString sql = queries_.RemainOrderSelect(column_, edtInput->text(), OffcutDayStart(DateTimePicker1),
                                                   OffcutDayStart(DateTimePicker2), values);
    setListQuery(sql, values, QStringLiteral("rn"));
    runQuery();
    // The recount for this menu code comes after the list query, and the result of guarded is not
    // looked at, so it has no say in which rows are shown.
    guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

void TfrmWip_RemainItemQry::BitBtn4Click()
{
    // Writes the lower grid, so the output holds the leftover rows of the current order and not
    // the list of orders.
    exportGrid(*detailGrid(), windowTitle());
}

// ---- 生产余料查询

Tfrm_WIPREMQRY::Tfrm_WIPREMQRY(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), queries_(dm)
{
    setObjectName(QStringLiteral("frm_WIPREMQRY"));
    setWindowTitle(QStringLiteral("生产余料查询"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // The preset period reaches from 30 days back to tomorrow at 00:00, by this computer's clock.
    // Opened on 31 March it runs from 1 March to 1 April, today included.
    const QDate today = QDate::currentDate();
    DateTimePicker1 = OffcutDateEdit(today.addDays(-30), "DateTimePicker1");
    DateTimePicker2 = OffcutDateEdit(today.addDays(1), "DateTimePicker2");
    edtCode = new QLineEdit;
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(30);
    edtName = new QLineEdit;
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(50);
    addInput(QStringLiteral("接收日期从"), DateTimePicker1);
    addInput(QStringLiteral("到"), DateTimePicker2);
    addInput(QStringLiteral("加工件编码："), edtCode);
    addInput(QStringLiteral("员工名称："), edtName);
    // Enter starts the query from the code edit only; the name is an optional extra condition and
    // has no such shortcut.
    connect(edtCode, &QLineEdit::returnPressed, this, &Tfrm_WIPREMQRY::BitBtn1Click);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("输出"), [this] { BitBtn5Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { close(); });

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称")),
                GridColumn::number(QStringLiteral("POR"), QStringLiteral("计划")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("接收")),
                GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("日期")),
                GridColumn::text(QStringLiteral("RemainderCode"), QStringLiteral("编码")),
                GridColumn::text(QStringLiteral("RemainderUnit"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("RemderAsk"), QStringLiteral("应回收")),
                GridColumn::number(QStringLiteral("RemderAct"), QStringLiteral("实际回收")),
                GridColumn::number(QStringLiteral("RemderInInv"), QStringLiteral("退库数量")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::text(QStringLiteral("CUR_State"), QStringLiteral("状态"))});
    grid()->setObjectName(QStringLiteral("wwDBGrid1"));
    // The group spans columns by their position counted from 0: 5 to 9 are RemainderCode,
    // RemainderUnit, RemderAsk, RemderAct and RemderInInv. Adding, removing or moving a column
    // before or inside this range means changing these numbers too.
    grid()->setColumnGroups({{QStringLiteral("边角削废(实际回收不包括工序检验增加的数量)"), {5, 6, 7, 8, 9}}});
    // RemderAsk and RemderAct exist at three levels with different meanings: here they are the
    // totals of one operation line, in the list above those of the order, and in the grid below
    // those of a single completion record.
    setDetail({GridColumn::number(QStringLiteral("TECH_SN_NUM"), QStringLiteral("序号")),
               GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
               GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
               GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
               GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
               GridColumn::number(QStringLiteral("QTY_HAVE_SCHDULED"), QStringLiteral("可加工数")),
               GridColumn::number(QStringLiteral("TechWeight"), QStringLiteral("完工重量")),
               GridColumn::number(QStringLiteral("SingleRemder"), QStringLiteral("单件损耗量")),
               GridColumn::number(QStringLiteral("RemderAsk"), QStringLiteral("额定总损耗")),
               GridColumn::number(QStringLiteral("RemderAct"), QStringLiteral("工序已交量"))},
              QStringLiteral("SELECT * FROM WIP_LINES WHERE MAIN_ID = ?"), QStringLiteral("id"));
    // The chain goes down by ids: the order's ID selects its lines through MAIN_ID, and the line's
    // id selects its completion records through WIP_LINE_ID.
    setDetailParameter(QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("wwDBGrid2"));
    setSubDetail(OffcutRecordColumns()
                     + QList<GridColumn>{GridColumn::number(QStringLiteral("RemderAsk"), QStringLiteral("理论重量")),
                                         GridColumn::number(QStringLiteral("RemderAct"), QStringLiteral("实际回收")),
                                         GridColumn::text(QStringLiteral("NdTechCheck"), QStringLiteral("必检")),
                                         GridColumn::text(QStringLiteral("HaveChecked"), QStringLiteral("已检"))},
                 QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE WIP_LINE_ID = ?"), QStringLiteral("id"),
                 {QStringLiteral("id")});

    // The second tab has its own rows, filled by OperatorYieldSelect. The field names must match
    // what that select returns; shortNum and Sper exist only there as computed columns, so
    // renaming an alias in the SQL would empty the column here.
    wwDBGrid3 = addResultPage(QStringLiteral("按加工件查询"), QStringLiteral("按人员等查询"),
                              QList<GridColumn>{GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("员工编码")),
                                                GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("员工名称")),
                                                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("加工件编码")),
                                                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("加工件名称")),
                                                GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数量")),
                                                GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("使用工时")),
                                                GridColumn::text(QStringLiteral("RemainderCode"), QStringLiteral("边角削废")),
                                                GridColumn::text(QStringLiteral("RemainderUnit"), QStringLiteral("单位")),
                                                GridColumn::number(QStringLiteral("RemderAsk"), QStringLiteral("理论重量")),
                                                GridColumn::number(QStringLiteral("RemderAct"), QStringLiteral("实际回收")),
                                                GridColumn::number(QStringLiteral("shortNum"), QStringLiteral("差额")),
                                                GridColumn::number(QStringLiteral("Sper"), QStringLiteral("差额百分比"))});
    wwDBGrid3->setObjectName(QStringLiteral("wwDBGrid3"));
    // A shortfall above the limit in red.
    const int limit = dm_.GlobalParams().GetSys513070Value();
    ui::PagedQueryModel* rows = resultRows();
    // Only the Sper cell is coloured, and an invalid QColor leaves a cell with its normal look.
    // The limit itself is not red: with a limit of 10, 10.00 stays plain and 10.01 turns red.
    rows->setCellColor([rows, limit](int row, int column) {
        if (rows->fieldOf(column).compare(QLatin1String("Sper"), Qt::CaseInsensitive) != 0)
            return QColor();
        const QVariant v = rows->value(row, QStringLiteral("Sper"));
        return !v.isNull() && OffcutQueries::IsRed(v.toDouble(), limit) ? QColor(Qt::red) : QColor();
    });
}

bool Tfrm_WIPREMQRY::BitBtn1Click()
{
    // Without a code neither tab's query is replaced, so earlier results stay as they were.
    if (edtCode->text().trimmed().isEmpty()) {
        dm_.Op().showMessage(QStringLiteral("请输入物料编码，然后再查询"));
        return false;
    }
    const QDateTime from = OffcutDayStart(DateTimePicker1), to = OffcutDayStart(DateTimePicker2);
    QVariantList values;
    const QString operators = queries_.OperatorYieldSelect(edtCode->text(), edtName->text(), from, to, values);
    // The operator query has to be handed over before the next select is built, because
    // YieldOrderSelect overwrites the same values list.
    setResultQuery(operators, values, QStringLiteral("rn"));
    // The operator name plays no part here: it narrows the second tab only, so the first can show
    // orders in which that operator has no record.
    const QString orders = queries_.YieldOrderSelect(edtCode->text(), from, to, values);
    setListQuery(orders, values, QStringLiteral("rn"));
    // Comes last, once both queries are in place, and its result is what the caller gets.
    return runQuery();
}

void Tfrm_WIPREMQRY::BitBtn5Click()
{
    exportGrid(resultPageShown() ? *wwDBGrid3 : *grid(), windowTitle());
}

} // namespace tarn::production
