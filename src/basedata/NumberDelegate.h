// Grid cells that take a number typed with all its decimals (0.001 stays 0.001, negatives
// allowed); a text that is no number is stored as typed and refused by the save.
#pragma once
#include <QStyledItemDelegate>

namespace tarn::basedata {

class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace tarn::basedata
