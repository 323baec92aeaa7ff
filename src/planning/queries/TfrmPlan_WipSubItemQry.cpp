/*
 * Searches component lines by planned start, text and one chosen column, and shows them on two
 * tabs: those that match, and those that also have an addition, a return or an excess allotment.
 * The constructor builds both grids and runs the first search. A title click on the first grid
 * only changes the column and its caption; the next search, by button or Enter, applies it to both
 * tabs. Export takes the tab shown and puts the period in its title.
 */
#include "planning/queries/TfrmPlan_WipSubItemQry.h"
#include "planning/queries/WipQueries.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::planning {

TfrmPlan_WipSubItemQry::TfrmPlan_WipSubItemQry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), column_(QStringLiteral("INV_ITEN_CODE"))
{
    setObjectName(QStringLiteral("frmPlan_WipSubItemQry"));
    setWindowTitle(QStringLiteral("任务令配料查询"));
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    // The named pointers below refer to the widgets in inputs_, which is kept whole because the
    // export title is built from it.
    inputs_ = AddPeriodInputs(*this, dm_.Today().date());
    DateTimePicker1 = inputs_.from;
    DateTimePicker2 = inputs_.to;
    lblCap = inputs_.caption;
    edtInput = inputs_.text;
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmPlan_WipSubItemQry::BitBtn1Click);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出"), [this] { BitBtn2Click(); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    // Both grids show these five fields. Their names are the aliases given in SubItemColumns in
    // WipQueries.cpp, so a rename has to be made in both places.
    const auto component = [] {
        return QList<ui::GridColumn>{ui::GridColumn::text(QStringLiteral("subItemCode"), QStringLiteral("物料编码")),
                                     ui::GridColumn::text(QStringLiteral("subItemName"), QStringLiteral("物料名称")),
                                     ui::GridColumn::text(QStringLiteral("subUnitCode"), QStringLiteral("单位")),
                                     ui::GridColumn::number(QStringLiteral("subNeedQty"), QStringLiteral("需求数量")),
                                     ui::GridColumn::number(QStringLiteral("subQtyAlloted"), QStringLiteral("已配数量"))};
    };
    setColumns(QList<ui::GridColumn>{ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                                     ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                                     ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                                     ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("投产数量")),
                                     ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始"))}
               + component());
    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid1TitleButtonClick(listRows()->fieldOf(column)); });

    Grid2 = addResultPage(QStringLiteral("任务令配料信息"), QStringLiteral("任务令补退料查询"),
                          QList<ui::GridColumn>{ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                                                ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                                                ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                                                ui::GridColumn::dateTime(QStringLiteral("Periods_Date"), QStringLiteral("计划日期")),
                                                ui::GridColumn::dateTime(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("要求完工日期"))}
                              + component()
                              + QList<ui::GridColumn>{ui::GridColumn::number(QStringLiteral("subQTY_used"), QStringLiteral("已用数量")),
                                                      ui::GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料数量")),
                                                      ui::GridColumn::text(QStringLiteral("Back_state"), QStringLiteral("退料状态"))});
    Grid2->setObjectName(QStringLiteral("Grid2"));
    // Caption and column_ have to agree: MSG02 belongs to INV_ITEN_CODE, the first entry of
    // SubItemTitles and the value column_ starts with.
    lblCap->setText(dm_.GetMsg(QStringLiteral("frmPlan_MoQry"), QStringLiteral("MSG02")));
    // Runs last because the search reads the date and text inputs and sets the query of the second
    // grid's page.
    BitBtn1Click();
}

void TfrmPlan_WipSubItemQry::BitBtn1Click()
{
    // The inputs are read once, so both queries get the same period, text and column and differ
    // only in the extra condition of SubItemChanges.
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    const QString text = edtInput->text();
    const BoundQuery changes = TWipQueries::SubItemChanges(from, to, text, column_);
    setResultQuery(changes.sql, changes.values, QStringLiteral("RN"));
    const BoundQuery q = TWipQueries::SubItems(from, to, text, column_);
    setListQuery(q.sql, q.values, QStringLiteral("RN"));
    runQuery();
}

void TfrmPlan_WipSubItemQry::BitBtn2Click()
{
    // The flag picks grid and message together: MSG04 with Grid2, MSG03 with the first grid.
    const bool second = resultPageShown();
    exportGrid(second ? *Grid2 : *grid(),
               PeriodTitle(dm_.GetMsg(QString::fromLatin1(Section), second ? QStringLiteral("MSG04") : QStringLiteral("MSG03")),
                           inputs_));
}

void TfrmPlan_WipSubItemQry::Grid1TitleButtonClick(const QString& field)
{
    // A title with no entry in SubItemTitles, such as subNeedQty, falls back to INV_ITEN_CODE, so
    // column_ gets a name that the queries can look up again.
    const TWipQueries::SearchColumn chosen = TWipQueries::OfSubItemTitle(field);
    column_ = chosen.field;
    lblCap->setText(dm_.GetMsg(chosen.section, chosen.key));
}

} // namespace tarn::planning
