/*
 * Lists work-order operations for a period and lets the planner search them by a column picked
 * with a title click. AddPeriodInputs and PeriodTitle are free functions, so that other list forms
 * can use the same inputs and export title. A title click changes only the column and its caption;
 * the next search hands that column, the dates and the text to TWipQueries::MoLines and reloads
 * the list. The constructor ends with a first search, so the form opens with rows for the month so
 * far.
 */
#include "planning/queries/TfrmPlan_MoQry.h"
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

// The session date is passed in rather than read from the computer's clock. With 2024-05-17 the
// period runs from 2024-05-01 to 2024-05-17.
PeriodInputs AddPeriodInputs(ui::ListForm& form, const QDate& today)
{
    PeriodInputs in;
    in.from = new QDateEdit(QDate(today.year(), today.month(), 1));
    in.from->setObjectName(QStringLiteral("DateTimePicker1"));
    in.to = new QDateEdit(today);
    in.to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* picker : {in.from, in.to}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    in.caption = new QLabel;
    in.caption->setObjectName(QStringLiteral("lblCap"));
    in.text = new QLineEdit;
    in.text->setObjectName(QStringLiteral("edtInput"));
    in.text->setMaxLength(100);   // the widest column searched (the item names)
    form.addInput(QStringLiteral("计划开始从"), in.from);
    form.addInput(QStringLiteral("到"), in.to);
    // The caption and the text box are added without a label of their own, because the caption
    // itself names the column searched and changes with it.
    form.addInput(QString(), in.caption);
    form.addInput(QString(), in.text);
    return in;
}

// Reads the pickers when called and uses the same date format they display, so the title matches
// what the user sees in the inputs.
QString PeriodTitle(const QString& title, const PeriodInputs& inputs)
{
    return title + QStringLiteral("  ") + inputs.from->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" -- ")
           + inputs.to->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The order of the steps matters: the inputs and columns must exist before the search at the end,
// which reads the pickers, the text and column_.
TfrmPlan_MoQry::TfrmPlan_MoQry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), column_(QStringLiteral("WIP_CODE"))
{
    setObjectName(QStringLiteral("frmPlan_MoQry"));
    setWindowTitle(QStringLiteral("任务令工序查询"));
    // The form has its own period inputs and its own export button, so the standard filter bar,
    // print and export controls are hidden.
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    inputs_ = AddPeriodInputs(*this, dm_.Today().date());
    // The public members point to the same widgets as inputs_; PeriodTitle works on the struct and
    // the handlers on the members.
    DateTimePicker1 = inputs_.from;
    DateTimePicker2 = inputs_.to;
    lblCap = inputs_.caption;
    edtInput = inputs_.text;
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmPlan_MoQry::BitBtn1Click);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出"), [this] { BitBtn2Click(); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    setColumns({ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
                ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
                ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                ui::GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
                ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需时(小时)")),
                ui::GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
                ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数")),
                ui::GridColumn::number(QStringLiteral("QTY_ACTUAL"), QStringLiteral("实际数")),
                ui::GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("送检数")),
                ui::GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数")),
                ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                ui::GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划结束")),
                ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
                ui::GridColumn::text(QStringLiteral("WIP_TECH_CODE"), QStringLiteral("制程(MO)号")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述")),
                ui::GridColumn::text(QStringLiteral("check_state"), QStringLiteral("检验状态")),
                ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间")),
                ui::GridColumn::text(QStringLiteral("LAST_UPDATED_BYNAME"), QStringLiteral("修改人")),
                ui::GridColumn::text(QStringLiteral("OP_NAME"), QStringLiteral("操作员"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    // The header reports a section number, which fieldOf turns into the field name the title map
    // expects.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid2TitleButtonClick(listRows()->fieldOf(column)); });
    // Sets the caption for the starting column, WIP_CODE, which the constructor has put into
    // column_ without going through a title click.
    lblCap->setText(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
    BitBtn1Click();
}

// Builds the statement afresh from the current inputs each time, so dates and text changed since
// the last search take effect here. Enter in the text box and the search button both arrive at
// this method.
void TfrmPlan_MoQry::BitBtn1Click()
{
    const BoundQuery q = TWipQueries::MoLines(DateTimePicker1->date(), DateTimePicker2->date(), edtInput->text(), column_);
    setListQuery(q.sql, q.values, QStringLiteral("RN"));
    runQuery();
}

void TfrmPlan_MoQry::BitBtn2Click()
{
    exportGrid(*grid(), PeriodTitle(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG08")), inputs_));
}

// The map returns the column together with the section and key of its caption, so the label and
// the column searched cannot drift apart. The rows stay as they are until the next search.
void TfrmPlan_MoQry::Grid2TitleButtonClick(const QString& field)
{
    const TWipQueries::SearchColumn chosen = TWipQueries::OfMoTitle(field);
    column_ = chosen.field;
    lblCap->setText(dm_.GetMsg(chosen.section, chosen.key));
}

} // namespace tarn::planning
