/*
 * Builds a folders-only tree over a file system model and moves its current node. NewFolderTree()
 * returns the tree and hands out the model through its reference argument, since ShowFolder()
 * needs both.
 */
#include "platform/ui/FolderTree.h"
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeView>

namespace tarn::ui {

QTreeView* NewFolderTree(QWidget* owner, QFileSystemModel*& model)
{
    model = new QFileSystemModel(owner);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QDir::rootPath());
    // Created without a parent, unlike the model: the caller has to give it one.
    auto* tree = new QTreeView;
    tree->setObjectName(QStringLiteral("shel_dir"));
    tree->setModel(model);
    for (int c = 1; c < model->columnCount(); ++c)
        tree->hideColumn(c);
    tree->header()->hide();
    return tree;
}

void ShowFolder(QTreeView* tree, QFileSystemModel* model, const QString& folder)
{
    const QModelIndex index = model->index(folder);
    if (!index.isValid())
        return;
    const QSignalBlocker block(tree->selectionModel());
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
}

} // namespace tarn::ui
