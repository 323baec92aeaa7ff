// What both BOM data objects (TBomBaseData, TBomPdtData) do alike with the tree model their forms
// show: the text of a node, the node of an index and one level read below a node.
#pragma once
#include <QList>
#include <QString>
#include <functional>

class QModelIndex;
class QStandardItem;
class QStandardItemModel;

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

// "code_name" with parameter 104025 and a code, else the name.
QString BomNodeText(TdmUpdata& dm, const QString& code, const QString& name);
// The node of an index of the tree; nullptr for none.
QStandardItem* BomTreeItem(QStandardItemModel& tree, const QModelIndex& index);
// Appends the nodes that `read` makes below `parent`: all of them, or none with (dmUpdata,
// err011) when a statement of the read fails.
void AppendBomTreeLevel(TdmUpdata& dm, QStandardItem* parent,
                        const std::function<void(QList<QStandardItem*>& nodes)>& read);

} // namespace tarn::basedata
