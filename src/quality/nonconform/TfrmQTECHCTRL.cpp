/*
 * Builds one form for both desks: the waiting reports as the list, the readings of the current
 * report as its detail, and the buttons that suit the desk. btnRefreshClick takes the statement
 * and its values from reports_ and runs them; edited cells go back through reports_ for the list
 * and readings_ for the detail. The decision buttons all pass through decide, which calls the
 * chosen action and reloads the list when it has become out of date. Closing the form recounts the
 * work lists.
 */
#include "quality/nonconform/TfrmQTECHCTRL.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "quality/readings/TfrmQlt_Rpt_StatD.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;

// `editable`: the columns the desk edits.
QList<GridColumn> NonconformingColumns(const QStringList& editable)
{
    // This comparison is case-sensitive, unlike the one in writeValue, so the names below must be
    // spelled exactly as in EditableFields or the cell stays read-only. For the manager,
    // ed("ScrapNum") is true and ed("ActFinishQty") false.
    const auto ed = [&editable](const char* field) { return editable.contains(QString::fromLatin1(field)); };
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("加工数量"), ed("ActFinishQty")),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("自废")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格"), ed("QTY_CHECK_PASSED")),
            GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步"), ed("QTY_CONCESSION")),
            GridColumn::number(QStringLiteral("ReclaimNum"), QStringLiteral("返工"), ed("ReclaimNum")),
            GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("工废"), ed("QtyChkErr")),
            GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("料废"), ed("ScrapNum")),
            GridColumn::number(QStringLiteral("QYT_ErrOther"), QStringLiteral("其它"), ed("QYT_ErrOther")),
            GridColumn::text(QStringLiteral("NdTechCheck"), QStringLiteral("需检验")),
            GridColumn::text(QStringLiteral("HaveChecked"), QStringLiteral("已检验")),
            GridColumn::number(QStringLiteral("QualityFine"), QStringLiteral("质量罚款"), ed("QualityFine")),
            GridColumn::text(QStringLiteral("QualityFineComment"), QStringLiteral("罚款说明"), ed("QualityFineComment")),
            GridColumn::text(QStringLiteral("checkManName"), QStringLiteral("检验员"), ed("checkManName")),
            GridColumn::text(QStringLiteral("checkComment"), QStringLiteral("检验说明"), ed("checkComment")),
            GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("操作工编码")),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备")),
            GridColumn::text(QStringLiteral("Pass_RESULT"), QStringLiteral("结果"))};
}

// The readings grid: the characteristic with its limits, the figures of the samples, and the
// samples themselves, which the desk corrects.
QList<GridColumn> NonconformingReadingColumns()
{
    // The limits, average, count, extremes and verdict carry no edit flag because they are derived
    // or maintained by the statements; only the samples are typed.
    QList<GridColumn> c{GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("检测项编码")),
                        GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("检测项")),
                        GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("检测说明")),
                        GridColumn::number(QStringLiteral("stdMin"), QStringLiteral("下限")),
                        GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                        GridColumn::number(QStringLiteral("stdMax"), QStringLiteral("上限")),
                        GridColumn::number(QStringLiteral("Xavg"), QStringLiteral("平均值")),
                        GridColumn::number(QStringLiteral("askChkNum"), QStringLiteral("应检数")),
                        GridColumn::number(QStringLiteral("chkNum"), QStringLiteral("已检数")),
                        GridColumn::number(QStringLiteral("XmaxVal"), QStringLiteral("最大值")),
                        GridColumn::number(QStringLiteral("XminVal"), QStringLiteral("最小值")),
                        GridColumn::text(QStringLiteral("ChkResult"), QStringLiteral("判定"))};
    // Taking the names from SampleFields keeps the grid, the select and the column check in
    // writeValue on the same set; a sample's field name is also its caption.
    for (const QString& x : NonconformingReadings::SampleFields())
        c << GridColumn::number(x, x, true);
    return c;
}

} // namespace

// reports_ reads the edit right here, once for the life of the form. readings_ keeps a reference
// to reports_, so reports_ must be constructed before it and destroyed after it.
TfrmQTECHCTRL::TfrmQTECHCTRL(TdmUpdata& dm, NonconformingReports::Desk desk, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), reports_(dm, desk), readings_(reports_)
{
    const bool manager = desk == NonconformingReports::Desk::Manager;
    setObjectName(manager ? QStringLiteral("frmQTECHCTRL_A") : QStringLiteral("frmQTECHCTRL"));
    setWindowTitle(manager ? QStringLiteral("工序质量不合格处理（质量主管）") : QStringLiteral("工序质量不合格处理"));
    resize(1100, 700);
    filterBar()->setTextFields({QStringLiteral("a.INV_ITEN_CODE"), QStringLiteral("a.INV_ITEM_NAME")});
    grid()->setObjectName(QStringLiteral("dbgrdReports"));
    setColumns(NonconformingColumns(reports_.EditableFields()));
    // Each edited cell is written at once, while the report still waits on this desk.
    setEdits(&reports_);
    // Uses the same list as the column flags above, so each cell that opens for typing also has a
    // way to be written.
    for (const QString& f : reports_.EditableFields())
        setEditable(f, ui::ListWrite::AtOnce);
    // Two different ids meet here: the one named in setDetail is the key of a reading row, while
    // the detail parameter is the id of the report in the list, bound to the single placeholder of
    // Select.
    setDetail(NonconformingReadingColumns(), NonconformingReadings::Select(), QStringLiteral("id"));
    setDetailParameter(QStringLiteral("id"));
    detailGrid()->setObjectName(QStringLiteral("dbgrdReadings"));
    // A corrected sample is written when its cell is left, the row's figures worked out again
    // and shown, so nothing waits when the report changes or a decision is taken.
    setDetailEdits(&readings_);
    for (const QString& x : NonconformingReadings::SampleFields())
        setDetailEditable(x, ui::ListWrite::AtOnce);
    // The field is ignored, so every cell of a failed row turns red, not just the sample outside
    // the limits. The verdict comes from the statement and is not worked out again here; for other
    // rows the colour returned is an invalid QColor.
    setDetailCellColors([this](int row, const QString&) {
        return detailModel()->value(row, QStringLiteral("ChkResult")).toString() == QLatin1String("NG") ? QColor(Qt::red) : QColor();
    });

    // Decisions need the edit right and a current row. The actions in reports_ check the right
    // again themselves, so they do not depend on the state of the button.
    const ui::ListButtonRule decision{.needsEdit = true, .needsRow = true};
    btnReworkAll = addButton(QStringLiteral("btnReworkAll"), QStringLiteral("当前工作全部返工！"), [this] { btnReworkAllClick(); }, decision);
    // Only the buttons of this desk are created, which is why the focus loop below tests each
    // pointer for null.
    if (manager) {
        btnAccept = addButton(QStringLiteral("btnAccept"), QStringLiteral("接受检验结果"), [this] { btnAcceptClick(); }, decision);
        btnScrapAll = addButton(QStringLiteral("btnScrapAll"), QStringLiteral("当前工作全部报废"), [this] { btnScrapAllClick(); }, decision);
    } else {
        btnSubmit = addButton(QStringLiteral("btnSubmit"), QStringLiteral("提交质量主管"), [this] { btnSubmitClick(); }, decision);
    }
    btnTrend = addButton(QStringLiteral("btnTrend"), QStringLiteral("质量趋势"), [this] { btnTrendClick(); });
    btnRefresh = addButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"), [this] { btnRefreshClick(); });
    // A click takes the focus, so that a cell still being typed in is written before the action.
    for (QToolButton* b : {btnReworkAll, btnSubmit, btnAccept, btnScrapAll, btnTrend, btnRefresh})
        if (b)
            b->setFocusPolicy(Qt::StrongFocus);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, [this] { btnRefreshClick(); });
    // The first query comes last, once the columns, the edits and the detail it fills are set up.
    btnRefreshClick();
}

void TfrmQTECHCTRL::btnRefreshClick()
{
    // The search text is bound by the list's statement.
    QVariantList values;
    // ListSql also fills values in the order of its placeholders, so the statement and the values
    // must be handed on as a pair.
    QString sql = reports_.ListSql(filterBar()->text(), values);
    // The list orders its rows itself.
    sql.truncate(sql.lastIndexOf(QStringLiteral(" ORDER BY")));
    setListQuery(sql, values, QStringLiteral("id"));
    runQuery();
}

// Runs one of the actions on the current report and returns true only if it was resolved. Without
// a current row nothing is called.
bool TfrmQTECHCTRL::decide(NonconformingReports::Outcome (NonconformingReports::*action)(int))
{
    const int row = currentRow();
    if (row < 0)
        return false;
    // The id is read before the action, because a reload afterwards can change which report the
    // row number stands for.
    const int id = keyOfRow(row).toInt();
    // Starts as Refused, so that no success is assumed before the action has returned one.
    NonconformingReports::Outcome outcome = NonconformingReports::Outcome::Refused;
    if (!guarded([&] { outcome = (reports_.*action)(id); }))
        return false;
    // Done and Gone both mean the report no longer belongs in the list as shown. Declined and
    // Refused changed nothing, so the list is left as it is and the operator can correct the row
    // and try again.
    if (outcome == NonconformingReports::Outcome::Done || outcome == NonconformingReports::Outcome::Gone)
        btnRefreshClick();
    return outcome == NonconformingReports::Outcome::Done;
}

// The four handlers differ only in the action they pass. Their result says whether the report was
// resolved; the button lambdas do not use it.
bool TfrmQTECHCTRL::btnReworkAllClick() { return decide(&NonconformingReports::ReworkAll); }
bool TfrmQTECHCTRL::btnSubmitClick() { return decide(&NonconformingReports::Submit); }
bool TfrmQTECHCTRL::btnAcceptClick() { return decide(&NonconformingReports::Accept); }
bool TfrmQTECHCTRL::btnScrapAllClick() { return decide(&NonconformingReports::ScrapAll); }

// With no reading chosen the characteristic is passed as 0. qobject_cast yields null if the shell
// returns no form or one of another class, and then nothing is shown.
void TfrmQTECHCTRL::btnTrendClick()
{
    // Both positions are taken before the shell opens the other form.
    const int row = currentRow();
    const int line = detailCurrentRow();
    // The row is tested after the call on purpose of order: with no report selected the trend form
    // still opens, only without a characteristic being set.
    if (!dm_.Shell().OpenFunction(QString::fromLatin1(TfrmQlt_Rpt_StatD::MenuCode)) || row < 0)
        return;
    // The trend of the report's item and operation, and of the reading chosen under it.
    if (auto* spc = qobject_cast<TfrmQlt_Rpt_StatD*>(dm_.Shell().FormInstance(QString::fromLatin1(TfrmQlt_Rpt_StatD::ClassName))))
        spc->ShowCharacteristic(valueOfRow(row, QStringLiteral("INV_ITEN_CODE")).toString().trimmed(),
                                valueOfRow(row, QStringLiteral("TechCODE")).toString().trimmed(),
                                line < 0 ? 0 : detailModel()->value(line, QStringLiteral("Tech_spec_ID")).toInt());
}

void TfrmQTECHCTRL::closeEvent(QCloseEvent* event)
{
    // The base class goes first because it may refuse to close; the recount runs only once the
    // event is accepted. It uses the database, so it is wrapped in guarded like the decisions.
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([this] { reports_.Recount(); });
}

// Ties the menu code of each desk to a function that builds its form on request. The class names
// passed here identify the forms, so they have to stay distinct for the two desks.
void RegisterNonconformingForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmQTECHCTRL::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQTECHCTRL::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQTECHCTRL(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmQTECHCTRL_A::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQTECHCTRL_A::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQTECHCTRL_A(dm, parent); }));
}

} // namespace tarn::quality
