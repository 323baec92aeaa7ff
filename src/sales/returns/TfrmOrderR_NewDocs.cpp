/*
 * Shows the returns in entry and passes the work on them to TSoReturnDocs. Ticking and zeroing
 * concern the return shown: its key is kept, the change is made and the same return is shown
 * again. Submitting and cancelling concern the ticked returns: the open document is left first,
 * the page goes back to the first return whatever the outcome, and finished_ is called only on
 * success.
 */
#include "sales/returns/TfrmOrderR_NewDocs.h"
#include "platform/ui/GridView.h"
#include "sales/returns/SoReturnColumns.h"
#include "sales/returns/TSoReturnDocs.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::sales {

TReturnDocPage::TReturnDocPage(TdmUpdata& dm, TSoReturnDocs& docs, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), docs, parent), dm_(dm), docs_(docs)
{
    setObjectName(QStringLiteral("TReturnDocPage"));
    setWindowTitle(QStringLiteral("销售退库维护"));
    setDocumentColumns(SoReturnHeaderColumns(QStringLiteral("选择提交")));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("QUIT_CODE"), QStringLiteral("退货单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称"), true),
                   ui::InspectorRow::text(QStringLiteral("SOURCE_ORDER_CODE"), QStringLiteral("销售订单号"), true),
                   ui::InspectorRow::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码"), true),
                   ui::InspectorRow::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称"), true),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    setLineColumns(SoReturnLineColumns({QStringLiteral("BACK_QUANTITY_NEED"), QStringLiteral("SPECIFICATION"),
                                        QStringLiteral("MAP_NO"), QStringLiteral("COMMENT")}));
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    // The money follows the asked quantity as it is typed.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        // Only the asked quantity affects the amounts. ApplyNeed must run before refreshRow, or
        // the grid would repaint the old figures.
        if (field.compare(QLatin1String("BACK_QUANTITY_NEED"), Qt::CaseInsensitive) == 0) {
            docs_.ApplyNeed(row);
            linesModel()->refreshRow(row);
        }
    });

    // Returns are made on the order page and leave by submission or cancellation: no 新建,
    // 删除, 提交 of the base, nor lines added or removed.
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Export})
        if (QToolButton* b = button(base))
            b->hide();
    // Captions hold Chinese text and are decoded as UTF-8, while the object names are plain
    // Latin-1. The object name goes on the button that belongs to the action just added.
    auto action = [this](const char* name, const char* text, ui::ActionMode mode, int rights, std::function<void()> run) {
        ui::DocumentActionRule rule;
        rule.text = QString::fromUtf8(text);
        rule.mode = mode;
        rule.rights = rights;
        rule.run = std::move(run);
        button(addAction(rule))->setObjectName(QString::fromLatin1(name));
    };
    action("BitBtn7", "选择提交", ui::ActionMode::Viewing, ui::EditRight, [this] { TickClick(); });
    action("BitBtn3", "提交审批", ui::ActionMode::Idle, ui::EditRight, [this] { BitBtn3Click(); });
    action("BitBtn1", "输出退库信息", ui::ActionMode::Shown, ui::NoRight, [this] { BitBtn1Click(); });
    action("BitBtn4", "取消退货", ui::ActionMode::Idle, ui::EditRight, [this] { BitBtn4Click(); });
    action("BitBtn6", "全清零", ui::ActionMode::Viewing, ui::EditRight, [this] { BitBtn6Click(); });
    // The grid is locked for a user without the edit right, in step with TickClick, which tests
    // the same CanEdit.
    if (!docs_.CanEdit())
        linesGrid()->setReadOnly(true);
    showFirst();
}

// Writes the opposite of the present tick. The key is taken beforehand so that the same return can
// be shown again with its new tick, and a failed write returns before that.
bool TReturnDocPage::TickClick()
{
    if (!hasDocument() || !docs_.CanEdit())
        return false;
    const QVariant key = docs_.key();
    if (!guarded([&] { docs_.SetTicked(!docs_.IsTicked()); }))
        return false;
    showDocument(key);
    return true;
}

// Submits what is ticked, which need not be the return shown. True means that SubmitTicked
// reported Done; a failure and any other outcome both give false.
bool TReturnDocPage::BitBtn3Click()
{
    if (!leaveDocument())
        return false;
    // Starting from Refused keeps the result negative when the guarded call fails before assigning
    // it.
    TSoReturnDocs::Outcome out = TSoReturnDocs::Outcome::Refused;
    const bool ran = guarded([&] { out = docs_.SubmitTicked(); });
    // Runs after a failure too, so the page does not go on showing a return as it was before the
    // attempt.
    showFirst();
    if (!ran || out != TSoReturnDocs::Outcome::Done)
        return false;
    // The callback is optional, and calling an empty std::function would throw.
    if (finished_)
        finished_();
    return true;
}

void TReturnDocPage::BitBtn1Click()
{
    if (hasDocument())
        dm_.Shell().ShowExportDialog(*linesGrid(), docs_.ExportTitle());
}

// Takes the same course as BitBtn3Click with CancelTicked in place of SubmitTicked, so a change to
// the order of steps in one belongs in the other as well.
bool TReturnDocPage::BitBtn4Click()
{
    if (!leaveDocument())
        return false;
    TSoReturnDocs::Outcome out = TSoReturnDocs::Outcome::Refused;
    const bool ran = guarded([&] { out = docs_.CancelTicked(); });
    showFirst();
    if (!ran || out != TSoReturnDocs::Outcome::Done)
        return false;
    if (finished_)
        finished_();
    return true;
}

// The return is shown again even when ZeroAll reports false. The caller gets that report, so false
// can mean no document, a failure or nothing zeroed.
bool TReturnDocPage::BitBtn6Click()
{
    if (!hasDocument())
        return false;
    const QVariant key = docs_.key();
    bool zeroed = false;
    if (!guarded([&] { zeroed = docs_.ZeroAll(); }))
        return false;
    showDocument(key);
    return zeroed;
}

} // namespace tarn::sales
