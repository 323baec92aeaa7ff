/*
 * Builds node texts for the BOM trees and appends one level of nodes below a parent, gathering the
 * new nodes in a list first so that a failed read leaves the tree rows unchanged.
 */
#include "basedata/boms/BomTreeLevel.h"
#include "platform/db/DbError.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QStandardItemModel>

namespace tarn::basedata {

QString BomNodeText(TdmUpdata& dm, const QString& code, const QString& name)
{
    if (dm.GlobalParams().GetSys104025() && !code.trimmed().isEmpty())
        return code.trimmed() + QLatin1Char('_') + name.trimmed();
    return name.trimmed();
}

QStandardItem* BomTreeItem(QStandardItemModel& tree, const QModelIndex& index)
{
    return index.isValid() ? tree.itemFromIndex(index) : nullptr;
}

void AppendBomTreeLevel(TdmUpdata& dm, QStandardItem* parent,
                        const std::function<void(QList<QStandardItem*>& nodes)>& read)
{
    QList<QStandardItem*> nodes;
    try {
        read(nodes);
    } catch (const db::DbError&) {
        // The nodes read before the failure have no parent item yet, so they must be freed here.
        qDeleteAll(nodes);
        dm.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err011"));
        return;
    }
    for (QStandardItem* node : nodes)
        parent->appendRow(node);
}

} // namespace tarn::basedata
