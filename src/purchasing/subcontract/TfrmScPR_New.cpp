/*
 * Sets up the shared suggestion-splitting form for subcontracting and runs the conversion from it.
 * The constructor passes the table, columns and captions to the base class, which does the rest of
 * the display. startConversion hands ScFromPlan to a long run, then shows its messages, recounts
 * the waiting work and closes the form.
 */
#include "purchasing/subcontract/TfrmScPR_New.h"
#include "platform/os/Operator.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QToolButton>

namespace tarn::purchasing {

TfrmScPR_New::TfrmScPR_New(TdmUpdata& dm, QWidget* parent)
    : SuggestionSplitForm(
          dm,
          {.objectName = "frmSC_PR",
           .section = Section,
           .menuCode = MenuCode,
           .title = QStringLiteral("外协项目在外协商之间的分配"),
           .table = QStringLiteral("SC_Requisition_ALL"),
           .planCodeField = QStringLiteral("SC_CODE"),
           .partner = QStringLiteral("外协商"),
           .priceKind = QStringLiteral("SC"),
           .runColumns = {ui::GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("MRP运算日期")),
                          ui::GridColumn::flag(QStringLiteral("SCPLAN_TO_SC"), QStringLiteral("已生成外协订单")),
                          ui::GridColumn::text(QStringLiteral("SC_BY_NAME"), QStringLiteral("外协计划员")),
                          ui::GridColumn::dateTime(QStringLiteral("SCLAST_DATE"), QStringLiteral("截止日期")),
                          ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))},
           .runSelect = QStringLiteral("SELECT 0 - ID AS RUN_KEY, ID, MRP_DATE, SCPLAN_TO_SC, SC_BY_NAME, SCLAST_DATE, "
                                       "COMMENT FROM MRP_MAIN"),
           .convertCaption = QStringLiteral("生成执行SC"),
           .exitCaption = QStringLiteral("退出"),
           .findLength = 255,
           .openLinesOnly = true},
          parent)
{
    N2->setEnabled(false); // no handler, as the menu always had
}

bool TfrmScPR_New::startConversion(int run)
{
    // Created here because its constructor reads session values on the window's thread. Both
    // callbacks share ownership, so it lives until the run has finished.
    auto converter = std::make_shared<ScFromPlan>(dm_);
    return longRun().start<ScFromPlan::Result>(
        btn_PO->text(), ui::RunAccess::Write,
        [converter, run](ui::RunContext& ctx) { return converter->Convert(ctx.conn(), run, &ctx); },
        [this, converter](ScFromPlan::Result& result) {
            last_ = result;
            for (const QString& text : converter->Messages(result))
                context().op->showMessage(text);
            // With nothing converted, the form stays open and no recount is needed.
            if (result.nothingOpen)
                return;
            guarded([&] { dm_.RecountWorkNum(QStringLiteral("SCPREPARE"), rights().canAdd); });
            close();
        });
}

int TfrmScPR_New::findLine(const QString& text)
{
    ui::PagedQueryModel* lines = detailModel();
    for (int row = 0; row < lines->rowCount(); ++row) {
        const QString code = lines->value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
        // The typed text must contain the line's code, not the reverse: "A100-2" finds A100, while
        // "A1" does not. Blank codes are skipped because any text contains the empty string.
        if (!code.isEmpty() && text.contains(code))
            return row;
    }
    return -1;
}

int TfrmScPR_New::lookupLine() const
{
    const int line = detailGrid()->currentSourceRow();
    // Without a current line the last row is used; an empty list gives -1, which callers must
    // expect.
    return line < 0 ? detailModel()->rowCount() - 1 : line;
}

} // namespace tarn::purchasing
