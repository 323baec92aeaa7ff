// The folder tree of the export dialogs: folders only, one column, no header.
#pragma once
#include <QString>

class QFileSystemModel;
class QTreeView;
class QWidget;

namespace tarn::ui {

// A tree over the file system's folders; the model is owned by `owner`.
QTreeView* NewFolderTree(QWidget* owner, QFileSystemModel*& model);
// Makes `folder` the tree's current node without emitting the change signal.
void ShowFolder(QTreeView* tree, QFileSystemModel* model, const QString& folder);

} // namespace tarn::ui
