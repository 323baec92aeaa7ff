// The cell a cancel closed unwritten, and its text given back only should the cancel have been
// refused: nothing of the rows changed meanwhile and the record under the cursor is the one typed in.
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Teardown.h"
#include <QLineEdit>

namespace tarn::ui {

namespace {

QLineEdit* TextOf(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    return line ? line : editor->findChild<QLineEdit*>();
}

// A row's values, by source row: what tells its record from another.
QVariantList RecordOf(const QAbstractItemModel* source, int row)
{
    QVariantList values;
    if (!source || row < 0 || row >= source->rowCount())
        return values;
    for (int c = 0; c < source->columnCount(); ++c)
        values << source->index(row, c).data(Qt::EditRole);
    return values;
}

} // namespace

GridView::DroppedTyping GridView::dropTyping()
{
    DroppedTyping dropped;
    const QModelIndex cell = currentIndex();
    QWidget* editor = typingEditor();
    if (!editor)
        return dropped;
    dropped.sourceRow = sourceRow(cell.row());
    dropped.sourceColumn = proxy_->mapToSource(cell).column();
    QLineEdit* line = TextOf(editor);
    dropped.text = line ? line->text() : QString();
    if (refused(editor))
        editor_.moveTo(EditorStep::Open);
    if (editor == closeAsked_)
        closeAsked_ = nullptr;
    // Closed as Escape closes it: nothing written.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    dropped.record = RecordOf(sourceModel(), dropped.sourceRow);
    dropped.rowsShown = rowsShown_;
    return dropped;
}

void GridView::resumeTyping(const DroppedTyping& dropped)
{
    if (dropped.sourceRow < 0 || InTeardown(this) || !isVisible() || state() == EditingState)
        return;
    // Not told it was refused, the cancel acted on the rows (read them again, reverted, added or
    // removed some); or the record is another: what it dropped stays dropped.
    if ((!dropped.refused && rowsShown_ != dropped.rowsShown) || RecordOf(sourceModel(), dropped.sourceRow) != dropped.record)
        return;
    const QModelIndex cell = currentIndex();
    if (!cell.isValid() || sourceRow(cell.row()) != dropped.sourceRow || proxy_->mapToSource(cell).column() != dropped.sourceColumn
        || !(cell.flags() & Qt::ItemIsEditable))
        return;
    edit(cell);
    QWidget* editor = indexWidget(model()->buddy(cell));
    if (!editor)
        return;
    if (QLineEdit* line = TextOf(editor))
        line->setText(dropped.text);
    editor->setFocus();
}

} // namespace tarn::ui
