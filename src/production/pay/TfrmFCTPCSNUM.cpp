/*
 * Shows piece-rate pay on three pages: the completion records in the form's own list, the repair
 * work and the summary per operator. The constructor builds the inputs, buttons and pages, then
 * runs the first query itself. btnQueryClick hands the three statements from PieceRate to the base
 * form and starts them with a single runQuery. The field names of the grid columns must equal the
 * column names or aliases of those statements, as that is how the two are linked.
 */
#include "production/pay/TfrmFCTPCSNUM.h"
#include "production/pay/PieceRate.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

namespace tarn::production {

namespace {

// Serves both record pages. With withLinePrices set, it adds four columns: Scrap_Rate,
// Single_Compensate, UNIT_PRICE and techUnitPirce.
QList<ui::GridColumn> PayRecordGridColumns(bool withLinePrices)
{
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("员工编码")),
                                  ui::GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("员工姓名")),
                                  ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                                  ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                                  ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                  ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                                  ui::GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数")),
                                  ui::GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自检不良")),
                                  ui::GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("送检数")),
                                  ui::GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数")),
                                  ui::GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步数")),
                                  ui::GridColumn::number(QStringLiteral("ReclaimNum"), QStringLiteral("返工数")),
                                  ui::GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("工废")),
                                  ui::GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("料废"))};
    // Scrap_Rate and Single_Compensate are selected by PieceRate::Records but not by
    // PieceRate::Repairs, so the repair page must be built without them.
    if (withLinePrices)
        columns << ui::GridColumn::number(QStringLiteral("Scrap_Rate"), QStringLiteral("合理损耗率"))
                << ui::GridColumn::number(QStringLiteral("Single_Compensate"), QStringLiteral("单件赔偿额"))
                << ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("加工单价"));
    columns << ui::GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码"))
            << ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称"));
    // Kept apart from the block above so that the line's current price follows the equipment
    // columns; its field name is the alias used in PieceRate::Records, spelling included.
    if (withLinePrices)
        columns << ui::GridColumn::number(QStringLiteral("techUnitPirce"), QStringLiteral("原加工单价"));
    columns << ui::GridColumn::dateTime(QStringLiteral("ActStart_time"), QStringLiteral("开始时间"))
            << ui::GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("完成时间"))
            << ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("录入时间"));
    return columns;
}

} // namespace

TfrmFCTPCSNUM::TfrmFCTPCSNUM(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmFCTPCSNUM"));
    setWindowTitle(QStringLiteral("计件工资"));
    // The base form's filter bar, print button and export button are hidden because this form adds
    // its own inputs, query button and export button below.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();

    const QDate today = dm_.Today().date();
    // The period starts as the current month up to today: on 17 March it runs from 1 to 17 March,
    // and on the first of a month both dates are the same.
    dtpFrom = new QDateEdit(QDate(today.year(), today.month(), 1));
    dtpTo = new QDateEdit(today);
    for (QDateEdit* e : {dtpFrom, dtpTo}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    edtOperator = new QLineEdit;
    edtOperator->setObjectName(QStringLiteral("edtOperator"));
    edtOperator->setMaxLength(30);
    edtTech = new QLineEdit;
    edtTech->setObjectName(QStringLiteral("edtTech"));
    edtTech->setMaxLength(30);
    addInput(QStringLiteral("从："), dtpFrom);
    addInput(QStringLiteral("至："), dtpTo);
    addInput(QStringLiteral("员工编码："), edtOperator);
    addInput(QStringLiteral("工序编码："), edtTech);
    // Enter starts the query from the two text fields only; after changing a date, the user
    // presses the query button or Enter in one of these fields.
    for (QLineEdit* e : {edtOperator, edtTech})
        connect(e, &QLineEdit::returnPressed, this, &TfrmFCTPCSNUM::btnQueryClick);
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { btnOutClick(); });
    addButton(QStringLiteral("btnClose"), QStringLiteral("关闭"), [this] { close(); });

    // The records are the list; a recorded price other than the line's is red.
    setColumns(PayRecordGridColumns(true));
    grid()->setObjectName(QStringLiteral("grdDetail"));
    // The column argument is ignored, so the whole row turns red. PriceChanged has no grid column
    // of its own and is read from the row's data; the default QColor is invalid, which stands for
    // no special colour.
    setCellColors([this](int row, const QString&) {
        return valueOfRow(row, QStringLiteral("PriceChanged")).toInt() == 1 ? QColor(Qt::red) : QColor();
    });
    // Passing false drops the price columns, UNIT_PRICE among them, although the repair query does
    // select that one.
    grdRepair = addResultPage(QStringLiteral("计件明细"), QStringLiteral("维修工作明细"), PayRecordGridColumns(false));
    // The fields are the aliases from PieceRate::Summary, such as doall, heErrQty and ndPay;
    // renaming one there means renaming it here too.
    grdSummary = addSummaryPage(QStringLiteral("计件明细"), QStringLiteral("grdSummary"), QStringLiteral("计件工资汇总(不含维修)"),
                                {ui::GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("员工编码")),
                                 ui::GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("员工姓名")),
                                 ui::GridColumn::number(QStringLiteral("doall"), QStringLiteral("加工总数")),
                                 ui::GridColumn::number(QStringLiteral("AllMoney"), QStringLiteral("加工总金额")),
                                 ui::GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("通过合格数量")),
                                 ui::GridColumn::number(QStringLiteral("passMny"), QStringLiteral("通过金额")),
                                 ui::GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("通过让步数量")),
                                 ui::GridColumn::number(QStringLiteral("ConPassMny"), QStringLiteral("通过让步金额")),
                                 ui::GridColumn::number(QStringLiteral("heErrQty"), QStringLiteral("损耗数量限定值")),
                                 ui::GridColumn::number(QStringLiteral("actErrQty"), QStringLiteral("损耗数量实际")),
                                 ui::GridColumn::number(QStringLiteral("ndPay"), QStringLiteral("超标损失金额"))});
    // This has to follow the creation of the pages, because btnQueryClick passes grdSummary on.
    btnQueryClick();
    // The records are the form's main list, yet the form opens on the summary.
    showResultPage(grdSummary);
}

void TfrmFCTPCSNUM::btnQueryClick()
{
    // The filters are read once, so the records and repair pages are narrowed by the same values.
    // Blanks around the codes are trimmed later, in PayScope.
    const PayFilter f{dtpFrom->date(), dtpTo->date(), edtOperator->text(), edtTech->text()};
    const BoundQuery records = PieceRate::Records(f);
    setListQuery(records.sql, records.values, QStringLiteral("id"));
    const BoundQuery repairs = PieceRate::Repairs(f);
    setResultQuery(repairs.sql, repairs.values, QStringLiteral("id"));
    const BoundQuery summary = PieceRate::Summary(f.from, f.to);
    // Only the dates are passed to the summary, so its totals still cover all operators and
    // operations when the two code fields are filled. The ORDER BY can be appended because the
    // statement ends with its GROUP BY, and OperatorManCode is one of the grouped columns.
    setSummaryQuery(grdSummary, summary.sql + QStringLiteral(" ORDER BY d.OperatorManCode"), summary.values);
    // Comes last so that the three statements set above belong to the same filter values when the
    // query runs.
    runQuery();
}

void TfrmFCTPCSNUM::btnOutClick()
{
    // Without result pages this is null, which matches neither grid below, so the records are
    // exported.
    QWidget* shown = resultPages() ? resultPages()->currentWidget() : nullptr;
    if (shown == grdSummary)
        exportGrid(*grdSummary, PieceRate::SummaryTitle(dtpFrom->date(), dtpTo->date()));
    else if (shown != grdRepair)
        exportGrid(*grid(), PieceRate::RecordsTitle(dtpFrom->date(), dtpTo->date()));
}

} // namespace tarn::production
