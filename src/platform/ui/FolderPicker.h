// The target of the export dialogs: a tree of the file system's folders, the chosen folder
// below it and a file name.
#pragma once
#include <QWidget>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;

namespace tarn::ui {

class FolderPicker : public QWidget {
    Q_OBJECT
public:
    explicit FolderPicker(QWidget* parent = nullptr);
    // Shows `folder` as chosen and makes it the tree's current node.
    void setFolder(const QString& folder);
    QString folder() const;
    QLineEdit* fileNameEdit() const { return edtFileName_; }

private:
    QFileSystemModel* folders_ = nullptr;
    QTreeView* shel_dir = nullptr;
    QLabel* lbl_path = nullptr;
    QLineEdit* edtFileName_ = nullptr;
};

} // namespace tarn::ui
