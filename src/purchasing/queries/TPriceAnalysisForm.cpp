/*
 * Builds the filter bar and buttons common to the price analysis windows and leaves the querying
 * itself to subclasses. The two dates and the vendor box are the shared state: the box fills its
 * choices from the dates, and period() reads all three back for a statement. Subclasses hide or
 * show chart pages with showChart, and exportShown decides from the page in front whether a grid
 * or a chart is handed over.
 */
#include "purchasing/queries/TPriceAnalysisForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QChartView>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

QDateEdit* PeriodDateEdit(QWidget* parent, const char* name, const QDate& day)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

// toDays places the second date: with 1, opening on 31 March gives 1 March to 1 April.
TPriceAnalysisForm::TPriceAnalysisForm(TdmUpdata& dm, QWidget* parent, int toDays)
    : sales::TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    const QDate today = dm_.Today().date();
    dtpk1 = PeriodDateEdit(this, "dtpk1", today.addDays(-30));
    dtpk2 = PeriodDateEdit(this, "dtpk2", today.addDays(toDays));
    filterBar()->addInput(QStringLiteral("下单日期："), dtpk1);
    filterBar()->addInput(QStringLiteral("至"), dtpk2);
    // The dates are read inside the callback, so a changed period counts at the next refill. An
    // empty list means the period has no vendors; nullopt means guarded did not complete the read.
    dblkpVencode = new sales::TRefillingBox(this, QStringLiteral("dblkpVencode"), [this]() -> std::optional<QStringList> {
        QStringList choices;
        if (!guarded([&] {
                const QueryStatement s = VendorChoices(dtpk1->date(), dtpk2->date());
                db::Query q = dm_.Data_01().query(s.select, s.values);
                while (q.next())
                    choices << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
            }))
            return std::nullopt;
        return choices;
    });
    dblkpVencode->setMinimumContentsLength(18);
    filterBar()->addInput(QStringLiteral("供应商："), dblkpVencode);
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnOK"));
    filterBar()->queryButton()->setText(QStringLiteral("查询"));
    // Cuts the connections from the query button's signal to this form, so a subclass has to
    // connect queryRequested itself.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    printButton()->hide();
    // The kit's 输出 stays off on a chart page; this one hands the chart to the chart export.
    exportButton()->hide();
    btnOut = addButton(QStringLiteral("btnOut"), QStringLiteral("输出"), [this] { exportShown(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), [this] { close(); });
}

PurchasePeriod TPriceAnalysisForm::period() const
{
    return {dtpk1->date(), dtpk2->date(), VendorCodeOfChoice(dblkpVencode->currentText()), {}};
}

QList<ui::GridColumn> TPriceAnalysisForm::withMoney(QList<ui::GridColumn> columns, const QList<ui::GridColumn>& money) const
{
    if (rights().canAdd)
        columns << money;
    return columns;
}

// A chart in front is left for page 0 before its tab is hidden, so the choice of the next page is
// not left to the tab widget.
void TPriceAnalysisForm::showChart(QWidget* chart, bool shown)
{
    QTabWidget* tabs = resultPages();
    const int at = tabs->indexOf(chart);
    if (!shown && tabs->currentIndex() == at)
        tabs->setCurrentIndex(0);
    tabs->setTabVisible(at, shown);
}

bool TPriceAnalysisForm::chartShown(QWidget* chart) const
{
    return resultPages()->isTabVisible(resultPages()->indexOf(chart));
}

bool TPriceAnalysisForm::exportShown()
{
    QWidget* page = resultPages()->currentWidget();
    if (auto* chart = qobject_cast<QChartView*>(page)) {
        dm_.Shell().ShowChartExport(*chart);
        return true;
    }
    // The page may be a container rather than a grid itself; shownGrid() is then asked for the
    // grid.
    ui::GridView* shown = qobject_cast<ui::GridView*>(page);
    if (!shown)
        shown = shownGrid();
    if (!shown)
        return false;
    exportGrid(*shown, exportTitle ? exportTitle(shown) : windowTitle());
    return true;
}

} // namespace tarn::purchasing
