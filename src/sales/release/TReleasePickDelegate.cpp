#include "sales/release/TReleasePickDelegate.h"
#include "platform/ui/GridView.h"
#include <QComboBox>

namespace tarn::sales {

TReleasePickDelegate::TReleasePickDelegate(ui::GridView& grid, Choices choices)
    : QStyledItemDelegate(&grid), grid_(grid), choices_(std::move(choices))
{
}

QWidget* TReleasePickDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbbPick"));
    box->setEditable(true);   // a value not among the choices may be typed
    box->addItems(choices_(grid_.sourceRow(index.row())));
    return box;
}

void TReleasePickDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
}

void TReleasePickDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The model checks the length against the column and writes or holds the value.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

} // namespace tarn::sales
