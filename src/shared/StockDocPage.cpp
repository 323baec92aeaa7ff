/*
 * Helpers for the buttons and the export of stock-document pages. A page hides the form's standard
 * buttons, adds its own through action rules, and hands its lines to the shell's export dialog.
 */
#include "shared/StockDocPage.h"
#include "platform/ui/DataSetModel.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn {

void HideBaseActions(ui::DocumentForm& form, bool keepExport)
{
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Print,
                                    ui::DocumentAction::Export}) {
        if (keepExport && base == ui::DocumentAction::Export)
            continue;
        // A form may lack one of these buttons; a null pointer is skipped.
        if (QToolButton* b = form.button(base))
            b->hide();
    }
}

QToolButton* AddPageAction(ui::DocumentForm& form, const char* name, const char* text, ui::ActionMode mode, int rights,
                           std::function<void()> run)
{
    ui::DocumentActionRule rule;
    rule.text = QString::fromUtf8(text);
    rule.mode = mode;
    rule.rights = rights;
    rule.linesBar = mode == ui::ActionMode::Editing;
    // Only actions with the edit right are tied to the 'NEW' state; for other rights the rule's
    // states stay at their default.
    if (rights == ui::EditRight)
        rule.states = {QStringLiteral("NEW")};
    rule.run = std::move(run);
    // addAction returns the key by which the form finds the new button. The object name set next
    // is how it is looked up later.
    QToolButton* b = form.button(form.addAction(rule));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void ExportLocationsAndLots(TdmUpdata& dm, db::DataSet& lines, const QString& quantityTitle, bool withSpec,
                            const QString& title)
{
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                                  ui::GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
                                  ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), quantityTitle),
                                  ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                                  ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))};
    if (withSpec)
        columns << ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"));
    // The model lives on this stack frame and points at the caller's lines, so both must outlast
    // the dialog's use of them.
    ui::DataSetModel out;
    out.setColumns(columns);
    out.setReadOnly(true);
    out.setDataSet(&lines);
    dm.Shell().ShowExportDialog(out, title);
}

} // namespace tarn
