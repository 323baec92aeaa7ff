/*
 * Gathers the planned operation lines that overlap a period and shows the same rows as a list and
 * as bars. The period and the two combos feed queryText and queryValues, which must add their
 * conditions and values in the same order. When rows arrive, rowsShown redraws the chart, and a
 * search from the filter bar also sorts the list by start. ShowLoad is the way in for another
 * form: it presets the period and the combos and then starts the search itself.
 */
#include "planning/apsbench/TfrmWip_TechQry.h"
#include "planning/apsbench/ApsBenchData.h"
#include "platform/db/Connection.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GanttView.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QToolButton>

namespace tarn::planning {

namespace {

QString QryText(const char* utf8) { return QString::fromUtf8(utf8); }

// Counted from zero in the order of setColumns: Equip_CODE is 0, QTY_PLAN is 7 and DATE_PLAN_START
// is 8. ID is in the query but is not a grid column, so it does not count. A column put in before
// the start shifts the number.
constexpr int StartColumn = 8;   // DATE_PLAN_START among the list's columns

// The distinct codes and names of one column pair of the lines in the period, narrowed by the
// other pair's code when one is chosen.
QString ChoiceSql(const db::Dialect& dialect, const char* code, const char* name, const char* other)
{
    // Takes four values: the two of Overlap, then the other pair's code twice, once for the test
    // that switches the condition off and once for the comparison. The column names are spliced
    // into the text, so pass constants here and no input.
    return QStringLiteral("SELECT DISTINCT %1 AS ID, %1 AS CODE, %2 AS NAME FROM WIP_LINES WHERE %3 AND %1 IS NOT NULL "
                          "AND (? = '' OR %4 = ?)")
        .arg(QString::fromLatin1(code), QString::fromLatin1(name), ApsBenchData::Overlap(dialect), QString::fromLatin1(other));
}

} // namespace

TfrmWip_TechQry::TfrmWip_TechQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QryText("设备排产情况"));
    // Closing deletes the form, so a caller must not keep its pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("Equip_CODE"), QryText("设备编码")),
                GridColumn::text(QStringLiteral("Equip_NAME"), QryText("设备名称")),
                GridColumn::text(QStringLiteral("TechCODE"), QryText("工序编码")),
                GridColumn::text(QStringLiteral("TechNAME"), QryText("工序名称")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QryText("任务令号")),
                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QryText("项目编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QryText("项目名称")),
                GridColumn::number(QStringLiteral("QTY_PLAN"), QryText("计划数量")),
                GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QryText("计划开始")),
                GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QryText("计划结束"))});
    grid()->setObjectName(QStringLiteral("Grid1"));
    // The same columns as in queryText; keep the two lists alike.
    setListQuery(QStringLiteral("SELECT ID, Equip_CODE, Equip_NAME, TechCODE, TechNAME, WIP_CODE, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, QTY_PLAN, DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES"),
                 {}, QStringLiteral("ID"));

    ui::FilterBar* bar = filterBar();
    bar->setDateField(QStringLiteral("DATE_PLAN_START"), QryText("期间"));
    const QDate today = dm_.TodayDateOnly();
    bar->setSessionDate(today);
    // With today at 15 June the period runs from 26 May to 15 July.
    bar->setDateRange(today.addDays(-20), today.addDays(30));
    equipSource_ = std::make_shared<ui::LookupSource>(dm_.Data_01(), ChoiceSql(dm_.Data_01().dialect(), "Equip_CODE", "Equip_NAME", "TechCODE"));
    techSource_ = std::make_shared<ui::LookupSource>(dm_.Data_01(), ChoiceSql(dm_.Data_01().dialect(), "TechCODE", "TechNAME", "Equip_CODE"));
    lkpEquip = new ui::LookupCombo(this);
    lkpEquip->setObjectName(QStringLiteral("lkpEquip"));
    lkpEquip->setSource(equipSource_);
    lkpEquip->setOperator(&op());
    lkpTech = new ui::LookupCombo(this);
    lkpTech->setObjectName(QStringLiteral("lkpTech"));
    lkpTech->setSource(techSource_);
    lkpTech->setOperator(&op());
    bar->addInput(QryText("设备"), lkpEquip);
    bar->addInput(QryText("工序"), lkpTech);
    // textEdited comes from typing and not from values set by code, which is why ShowLoad calls
    // both methods itself.
    connect(lkpEquip->lineEdit(), &QLineEdit::textEdited, this, [this] { lkpEquipEnter(); });
    connect(lkpTech->lineEdit(), &QLineEdit::textEdited, this, [this] { lkpTechEnter(); });
    // Gives both sources their four values before the first lookup, as their statements cannot run
    // with unbound placeholders.
    lkpEquipEnter();
    lkpTechEnter();

    DBChart1 = new ui::GanttView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setSeriesTitle(QryText("设备排产"));
    addResultWidget(DBChart1, QryText("列表"), QryText("排产图示"), [this] { drawGantt(); });
    exportButton()->hide();
    addButton(QStringLiteral("BitBtn1"), QryText("输出"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("btnChartOut"), QryText("输出图形"), [this] { dm_.Shell().ShowChartExport(*DBChart1); });
    addButton(QStringLiteral("BitBtn3"), QryText("退出"), [this] { close(); });
    connect(this, &ui::ListForm::rowsShown, this, [this] { drawGantt(); });
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { ByStart(); });
}

void TfrmWip_TechQry::lkpEquipEnter()
{
    const QDate from = filterBar()->dateFrom(), to = filterBar()->dateTo();
    const QString tech = lkpTech ? lkpTech->code() : QString();
    // The order is that of ChoiceSql. A period of 1 to 10 May binds 11 May 00:00, then 1 May
    // 00:00, then the process code twice.
    equipSource_->setValues({QDateTime(to.addDays(1), QTime(0, 0)), QDateTime(from, QTime(0, 0)), tech, tech});
}

void TfrmWip_TechQry::lkpTechEnter()
{
    const QDate from = filterBar()->dateFrom(), to = filterBar()->dateTo();
    const QString equip = lkpEquip ? lkpEquip->code() : QString();
    techSource_->setValues({QDateTime(to.addDays(1), QTime(0, 0)), QDateTime(from, QTime(0, 0)), equip, equip});
}

QString TfrmWip_TechQry::queryText(const ui::BoundConditions&) const
{
    QString sql = QStringLiteral("SELECT ID, Equip_CODE, Equip_NAME, TechCODE, TechNAME, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, "
                                 "QTY_PLAN, DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES WHERE ")
                  + ApsBenchData::Overlap(dm_.Data_01().dialect());
    if (!lkpEquip->code().isEmpty())
        sql += QStringLiteral(" AND Equip_CODE = ?");
    // Only an enabled process combo narrows the list. ShowLoad disables it, so the search it
    // starts is not narrowed by process. queryValues repeats both tests, because a condition
    // without its value would shift the bound positions.
    if (lkpTech->isEnabled() && !lkpTech->code().isEmpty())
        sql += QStringLiteral(" AND TechCODE = ?");
    return sql;
}

QVariantList TfrmWip_TechQry::queryValues(const ui::BoundConditions&) const
{
    QDate from = filterBar()->dateFrom(), to = filterBar()->dateTo();
    // A missing end of the period is replaced by a far date, so that the statement still gets both
    // days. The upper one leaves room for the day added below: 2999-12-30 becomes 2999-12-31.
    if (!from.isValid())
        from = QDate(1900, 1, 1);
    if (!to.isValid())
        to = QDate(2999, 12, 30);
    QVariantList values{QDateTime(to.addDays(1), QTime(0, 0)), QDateTime(from, QTime(0, 0))};
    if (!lkpEquip->code().isEmpty())
        values << lkpEquip->code();
    if (lkpTech->isEnabled() && !lkpTech->code().isEmpty())
        values << lkpTech->code();
    return values;
}

void TfrmWip_TechQry::ShowLoad(const QDateTime& start, const QString& equip, const QString& tech)
{
    // A start on 10 May gives the period 9 to 22 May.
    if (start.isValid())
        filterBar()->setDateRange(start.date().addDays(-1), start.date().addDays(12));
    lkpEquipEnter();
    lkpTechEnter();
    if (!equip.isEmpty())
        lkpEquip->setRow({equip, equip, QString(), {}});
    else
        lkpEquip->clear();
    lkpTech->setRow({tech, tech, QString(), {}});
    lkpTech->setEnabled(false);
    // ByStart otherwise hangs on the filter bar's queryRequested; this search is started directly,
    // so the sort is asked for here as well.
    runQuery();
    ByStart();
}

void TfrmWip_TechQry::ByStart()
{
    // The lines in the order they run.
    if (grid()->sourceModel())
        grid()->sortByColumn(StartColumn, Qt::AscendingOrder);
}

void TfrmWip_TechQry::drawGantt()
{
    // Fetched first, so that the loop covers the whole result. Bars are placed by row number from
    // 1, the third row at 3.0.
    grid()->fetchAll();
    std::vector<ui::GanttBar> bars;
    for (int r = 0; r < rowCount(); ++r)
        bars.push_back({double(r + 1), valueOfRow(r, QStringLiteral("INV_ITEM_NAME")).toString(),
                        valueOfRow(r, QStringLiteral("DATE_PLAN_START")).toDateTime(),
                        valueOfRow(r, QStringLiteral("DATE_PLAN_END")).toDateTime(), {}});
    DBChart1->setBars(std::move(bars));
}

void TfrmWip_TechQry::BitBtn1Click()
{
    exportGrid(*grid(), windowTitle());
}

} // namespace tarn::planning
