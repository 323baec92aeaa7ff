/*
 * Lists the MRP runs with their suggested purchase lines and turns a run into purchase orders. The
 * constructor hands SuggestionSplitForm a description of the table, columns, query and captions;
 * this class adds the red line colour, the conversion and the jump to an item's sales prices. The
 * conversion runs as a long run on the connection that run supplies, and its result is stored in
 * last_ before messages are shown.
 */
#include "purchasing/orders/TfrmPO_PR.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QToolButton>

namespace tarn::purchasing {

// RUN_KEY is the run's ID negated: run 57 gets -57 and run 58 gets -58, so an ascending sort on it
// puts the highest ID first.
TfrmPO_PR::TfrmPO_PR(TdmUpdata& dm, QWidget* parent)
    : SuggestionSplitForm(
          dm,
          {.objectName = "frmPO_PR",
           .section = Section,
           .menuCode = MenuCode,
           .title = QStringLiteral("采购项目在供应商之间的分配"),
           .table = QStringLiteral("PO_Requisition_ALL"),
           .planCodeField = QStringLiteral("PR_CODE"),
           .partner = QStringLiteral("供应商"),
           .priceKind = QStringLiteral("PO"),
           .runColumns = {ui::GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("MRP运算日期")),
                          ui::GridColumn::flag(QStringLiteral("POPLAN_TO_PO"), QStringLiteral("已生成采购订单")),
                          ui::GridColumn::dateTime(QStringLiteral("POLAST_DATE"), QStringLiteral("最后生成日期")),
                          ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                          ui::GridColumn::text(QStringLiteral("PO_BY_NAME"), QStringLiteral("采购计划员"))},
           .runSelect = QStringLiteral("SELECT 0 - ID AS RUN_KEY, ID, MRP_DATE, POPLAN_TO_PO, POLAST_DATE, COMMENT, "
                                       "PO_BY_NAME FROM MRP_MAIN"),
           .convertCaption = QStringLiteral("生成执行PO"),
           .exitCaption = QStringLiteral("返回"),
           .findLength = 30, // an item code
           .openLinesOnly = false},
          parent)
{
    connect(N2, &QAction::triggered, this, &TfrmPO_PR::N2Click);
}

QColor TfrmPO_PR::lineColor(int row, const QString& field) const
{
    if (QColor base = SuggestionSplitForm::lineColor(row, field); base.isValid())
        return base;
    // Red: the latest order date has passed while the line is still open in a run not yet
    // turned into orders.
    const int run = currentRow();
    if (run < 0 || valueOfRow(run, QStringLiteral("POPLAN_TO_PO")).toString().trimmed() != QLatin1String("N"))
        return {};
    ui::PagedQueryModel* lines = detailModel();
    if (lines->value(row, QStringLiteral("UPDATE_TO_NEXT")).toString().trimmed() != QLatin1String("N"))
        return {};
    const QVariant due = lines->value(row, QStringLiteral("POR_RECEIVE_DATE"));
    if (due.isNull())
        return {};
    // With a receive date on day 45000 and a lead time of 10, latest is 44990: the line is still
    // plain on day 44990 and red from 44991. An empty lead time reads as 0, which leaves the
    // receive date itself as the limit.
    const double latest = db::ToDayNumber(due) - lines->value(row, QStringLiteral("FULL_LEAD_TIME")).toDouble();
    return dm_.GlobalParams().GetToday() > latest ? QColor(Qt::red) : QColor();
}

bool TfrmPO_PR::startConversion(int run)
{
    // Shared by both lambdas, because the generator must outlive this call: the first runs it, the
    // second asks it for the messages once the result is in.
    auto generator = std::make_shared<PoFromPlan>(dm_);
    return longRun().start<PoFromPlan::Result>(
        btn_PO->text(), ui::RunAccess::Write,
        [generator, run](ui::RunContext& ctx) { return generator->Generate(ctx.conn(), run, &ctx); },
        [this, generator](PoFromPlan::Result& result) {
            last_ = result;
            for (const QString& text : generator->Messages(result))
                context().op->showMessage(text);
            // Leaves the form open without MSG01; only a run that had open lines closes it.
            if (result.nothingOpen)
                return; // nothing to order: nothing is said
            context().op->showMessage(Msg("MSG01"));
            close();
        });
}

void TfrmPO_PR::N2Click()
{
    const QString item = currentItemCode();
    if (item.isEmpty())
        return;
    const QString cls = QString::fromLatin1(sales::CstItemQryClass);
    ShowFormWithRights(dm_, context(), cls, N2->text());
    // The instance is looked up after the form was shown; when there is none of this type, the
    // cast gives null and no item is passed.
    if (auto* form = qobject_cast<sales::TfrmFindCstItemCode*>(dm_.Shell().FormInstance(cls)))
        form->ShowItem(item);
}

} // namespace tarn::purchasing
