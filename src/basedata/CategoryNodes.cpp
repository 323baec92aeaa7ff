/*
 * Asks for category labels and keeps the category tree in step with changes the caller has already
 * stored; nothing here writes to the database. The node functions work on the tree's current node,
 * so the choice must not move between the store and the call.
 */
#include "basedata/CategoryNodes.h"
#include "platform/os/Operator.h"
#include "platform/ui/TreeGridForm.h"
#include "shared/FieldSizes.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

std::optional<QString> AskCategoryLabel(TdmUpdata& dm, const QString& prompt, const QString& initial,
                                        const QString& table, const QString& column)
{
    const auto label = dm.Op().askText(prompt, initial, false, FieldSize(dm, table, column));
    // The test trims but the label is returned as typed: " A " keeps its blanks.
    if (!label || label->trimmed().isEmpty())
        return std::nullopt;
    return label;
}

void ShowNewCategory(ui::TreeGridForm& form, bool child, int id, const QString& label)
{
    const QModelIndex chosen = form.tree()->currentIndex();
    const QModelIndex under = child ? chosen : chosen.parent();
    // An unread level is loaded whole, which brings the stored category along.
    if (!under.isValid() || form.treeModel()->isLoaded(under))
        form.treeModel()->appendNode(under, {id, label}, true);
    else
        form.treeModel()->loadChildren(under);
    form.selectNode(id);
}

void RenameChosenCategory(ui::TreeGridForm& form, const QString& label)
{
    form.treeModel()->setText(form.tree()->currentIndex(), label);
}

void RemoveChosenCategory(ui::TreeGridForm& form)
{
    const QModelIndex node = form.tree()->currentIndex();
    // Taken before the removal, which invalidates the node's index.
    const QModelIndex parent = node.parent();
    form.treeModel()->removeNode(node);
    if (parent.isValid())
        form.tree()->setCurrentIndex(parent);
}

} // namespace tarn::basedata
