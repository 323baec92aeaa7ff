/*
 * Widens combo lists and cell editors so that their whole text can be read. Both functions measure
 * the text in the font it is drawn with and add room for what stands beside it. FitDropDown()
 * keeps following the combo's entries, while FitCellEditor() places an editor once per call.
 */
#include "platform/ui/EditorFit.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace tarn::ui {

namespace {

// Room of a line editor beside its text: frame, margins and the cursor.
constexpr int EditorPadding = 16;

} // namespace

void FitDropDown(QComboBox& combo)
{
    QComboBox* c = &combo;
    // Runs now and after each change of the entries, so the combo may still be empty when
    // FitDropDown() is called. It measures all entries anew, so the list also gets a smaller
    // minimum when the longest one goes.
    const auto fit = [c] {
        QAbstractItemView* view = c->view();
        const QFontMetrics metrics(view->font());
        int widest = 0;
        for (int i = 0; i < c->count(); ++i) {
            const int icon = c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4;
            widest = std::max(widest, metrics.horizontalAdvance(c->itemText(i)) + icon);
        }
        // The entry's margins, the list's frame and its scroll bar.
        const int margins = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 12;
        view->setMinimumWidth(widest + margins + 2 * view->frameWidth()
                              + view->verticalScrollBar()->sizeHint().width());
    };
    fit();
    // The signals belong to the model the combo has now; after a setModel() call this function is
    // needed again. With the combo as context, the connections end with it.
    QAbstractItemModel* model = combo.model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, c, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, c, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, c, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, c, fit);
}

void FitCellEditor(QWidget& editor, const QStyleOptionViewItem& option, const QModelIndex& index, int extra)
{
    QRect rect = option.rect;
    const QLineEdit* line = qobject_cast<QLineEdit*>(&editor);
    // An editor made of several widgets is measured by the line edit inside it.
    if (!line)
        line = editor.findChild<QLineEdit*>();
    const QFontMetrics metrics(line ? line->font() : editor.font());
    int text = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // The longer of the stored text and the text already in the editor counts, as typing may have
    // begun.
    if (line)
        text = std::max(text, metrics.horizontalAdvance(line->text()));
    const int wanted = text + EditorPadding + extra;
    if (wanted > rect.width()) {
        // Example: a cell at 250, 60 wide, in a parent 300 wide, with text of 100. Wanted is 116,
        // which would reach 365, so the editor moves left to 184 and ends at 299. A text wider
        // than the parent gives an editor of the parent's width from 0.
        const QWidget* room = editor.parentWidget();
        const int right = room ? room->width() : rect.left() + wanted;
        rect.setWidth(std::min(wanted, std::max(rect.width(), right)));
        // Not past the view's right edge: the editor grows to the left instead.
        if (rect.right() >= right)
            rect.moveLeft(std::max(0, right - rect.width()));
    }
    editor.setGeometry(rect);
}

} // namespace tarn::ui
