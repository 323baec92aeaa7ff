/*
 * Shared wiring for forms that hold one new stock document: it strips the tool bar, puts an item
 * drop-down on the lines and ends a save by closing the window. The line columns must be set
 * before the picker is added, because it is attached by column index. A save commits held header
 * typing first, and the caller's result then decides whether the form closes.
 */
#include "inventory/OtherStockFormParts.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/StockDocPage.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::inventory {

void KeepOnlyLineActions(ui::DocumentForm& form)
{
    HideBaseActions(form, false);
    for (const ui::DocumentAction a : {ui::DocumentAction::Edit, ui::DocumentAction::Save, ui::DocumentAction::Cancel,
                                       ui::DocumentAction::First, ui::DocumentAction::Prior, ui::DocumentAction::Next,
                                       ui::DocumentAction::Last})
        if (QToolButton* b = form.button(a))
            b->hide();
    // Shown explicitly and last, so these two stay visible whatever HideBaseActions did to them.
    for (const ui::DocumentAction a : {ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine})
        if (QToolButton* b = form.button(a))
            b->show();
}

ui::LookupDelegate* AddItemPicker(TdmUpdata& dm, ui::DocumentForm& form)
{
    const TGlobalParams& gp = dm.GlobalParams();
    QString items = QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION FROM inv_items");
    // EXISTS lists an item once, however many of the operator's warehouses match. The type may
    // stand anywhere in the code: type AB lets through both AB-01 and X-AB.
    if (gp.GetSys711085())
        items += QStringLiteral(" i WHERE EXISTS (SELECT 1 FROM inv_warehouse_ItemType t JOIN inv_warehouse_Oper o ON o.WH_ID = "
                                "t.WH_ID WHERE o.opid = ? AND i.CODE LIKE '%' || t.Itemtype || '%')");
    auto source = gp.GetSys711085() ? std::make_shared<ui::LookupSource>(dm.Data_01(), items, QVariantList{gp.GetUserID()})
                                    : std::make_shared<ui::LookupSource>(dm.Data_01(), items);
    // The grid is the parent because setItemDelegateForColumn takes no ownership.
    auto* picker = new ui::LookupDelegate(source, ui::LookupDelegate::Store::Code, form.linesGrid());
    picker->setObjectName(QStringLiteral("wwDBLookupCombo6"));
    picker->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")}, {QStringLiteral("NAME"), QStringLiteral("名称")},
                        {QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")}});
    picker->setOperator(&dm.Op());
    form.linesGrid()->setItemDelegateForColumn(form.linesModel()->columnOf(QStringLiteral("ITEM_CODE")), picker);
    return picker;
}

bool SaveAndClose(ui::DocumentForm& form, const std::function<OtherStockDoc::Saved()>& save)
{
    // A header value typed and refused (said) stops the save.
    if (!ui::EndHeldTyping(form.inspector(), &form.op()))
        return false;
    const OtherStockDoc::Saved saved = save();
    form.linesModel()->reload();
    // Refused and Failed leave the form open; the reload above has already shown whatever the save
    // changed in the lines.
    if (saved != OtherStockDoc::Saved::Done && saved != OtherStockDoc::Saved::Dropped)
        return false;
    form.allowClose();
    form.close();
    return true;
}

} // namespace tarn::inventory
