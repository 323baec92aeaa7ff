/*
 * Builds a folder tree, a path label and a file name box; the chosen folder is kept only as the
 * label's text. A move in the tree writes the label through currentChanged, setFolder() writes the
 * label itself and then moves the tree, and folder() reads the label back with forward slashes.
 */
#include "platform/ui/FolderPicker.h"
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace tarn::ui {

FolderPicker::FolderPicker(QWidget* parent) : QWidget(parent)
{
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());
    shel_dir = new QTreeView;
    shel_dir->setObjectName(QStringLiteral("shel_dir"));
    shel_dir->setModel(folders_);
    // Column 0 is the name; the size, type and date columns are hidden.
    for (int c = 1; c < folders_->columnCount(); ++c)
        shel_dir->hideColumn(c);
    shel_dir->header()->hide();
    lbl_path = new QLabel;
    lbl_path->setObjectName(QStringLiteral("lbl_path"));
    edtFileName_ = new QLineEdit;
    edtFileName_->setObjectName(QStringLiteral("edtFileName"));
    connect(shel_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    lbl_path->setText(QDir::toNativeSeparators(folders_->filePath(index)));
            });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shel_dir, 1);
    layout->addWidget(lbl_path);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("文件名：")));
    nameRow->addWidget(edtFileName_, 1);
    layout->addLayout(nameRow);
}

void FolderPicker::setFolder(const QString& folder)
{
    lbl_path->setText(QDir::toNativeSeparators(folder));
    const QModelIndex index = folders_->index(folder);
    // A folder the model does not find stays in the label, so folder() still returns it while the
    // tree keeps its old node.
    if (!index.isValid())
        return;
    const QSignalBlocker block(shel_dir->selectionModel());
    shel_dir->setCurrentIndex(index);
    shel_dir->scrollTo(index);
}

QString FolderPicker::folder() const
{
    return QDir::fromNativeSeparators(lbl_path->text());
}

} // namespace tarn::ui
