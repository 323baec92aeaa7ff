#include "shared/TInPoLocationCell.h"
#include "platform/db/DataSet.h"
#include "platform/ui/EditorFit.h"
#include "platform/ui/GridView.h"
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

namespace tarn {

TInPoLocationCell::TInPoLocationCell(ui::GridView& grid, std::function<db::DataSet(int row)> choices,
                                     std::function<void(int row, const QString& code)> chosen, QString editorName)
    : QStyledItemDelegate(&grid), grid_(grid), choices_(std::move(choices)), chosen_(std::move(chosen)),
      editorName_(std::move(editorName))
{
}

QWidget* TInPoLocationCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(editorName_);
    combo->setEditable(true);
    combo->lineEdit()->setMaxLength(30);
    const db::DataSet list = choices_(grid_.sourceRow(index.row()));
    const bool located = list.columnIndex(QStringLiteral("WhName")) >= 0;
    const bool counted = list.columnIndex(QStringLiteral("current_Number")) >= 0;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString code = list.value(r, QStringLiteral("CODE")).toString().trimmed();
        if (!located) {
            // Warehouses, areas, after-inspection locations: code and name (and what it holds).
            QString text = code + QStringLiteral("  ") + list.value(r, QStringLiteral("NAME")).toString().trimmed();
            if (counted)
                text += QStringLiteral("  ") + QString::number(list.value(r, QStringLiteral("current_Number")).toDouble());
            combo->addItem(text, code);
            continue;
        }
        combo->addItem(QStringLiteral("%1  %2/%3  %4")
                           .arg(code, list.value(r, QStringLiteral("WhName")).toString().trimmed(),
                                list.value(r, QStringLiteral("AreaName")).toString().trimmed())
                           .arg(list.value(r, QStringLiteral("current_Number")).toDouble()),
                       code);
    }
    // The list shows each location whole ("101-01  原料库/一区  12"), not cut to the column.
    ui::FitDropDown(*combo);
    return combo;
}

void TInPoLocationCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    // The code whole, with the drop-down's arrow beside it.
    ui::FitCellEditor(*editor, option, index, editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
}

void TInPoLocationCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const QString code = index.data(Qt::EditRole).toString().trimmed();
    const int at = combo->findData(code);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setEditText(code);
}

void TInPoLocationCell::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    const int at = combo->findText(combo->currentText());
    const QString code = at >= 0 ? combo->itemData(at).toString() : combo->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
    chosen_(grid_.sourceRow(index.row()), code);
}

} // namespace tarn
