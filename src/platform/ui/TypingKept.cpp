#include "platform/ui/TypingKept.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include <QApplication>
#include <QEvent>
#include <vector>

namespace tarn::ui {

namespace {

// Swallows the focus leaving the typing while a question is open.
class FocusOutHold : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::FocusOut; }
};

// A widget text is typed into: a field, or any part of a grid or inspector (a cell's editor,
// a lookup's line).
bool TakesTyping(const QWidget* w)
{
    if (w->testAttribute(Qt::WA_InputMethodEnabled))
        return true;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const GridView*>(p) || qobject_cast<const RowInspector*>(p))
            return true;
    return false;
}

// The cancels under way, innermost last: a drop inside another tells it how the cancel ended.
std::vector<CancelEnd*>& CancelsUnderWay()
{
    static std::vector<CancelEnd*> ends;
    return ends;
}

} // namespace

bool DropTypingWhile(QWidget* holder, const std::function<CancelEnd()>& action, CancelEnd untold)
{
    const QPointer<GridView> grid(qobject_cast<GridView*>(holder));
    const QPointer<RowInspector> inspector(qobject_cast<RowInspector*>(holder));
    GridView::DroppedTyping cell = grid ? grid->dropTyping() : GridView::DroppedTyping{};
    RowInspector::DroppedField field = inspector ? inspector->dropTyping() : RowInspector::DroppedField{};
    CancelEnd told = CancelEnd::Untold;
    std::vector<CancelEnd*>& under = CancelsUnderWay();
    under.push_back(&told);
    CancelEnd end = CancelEnd::Untold;
    try {
        end = action();
    } catch (...) {
        under.pop_back();
        throw;
    }
    under.pop_back();
    if (end == CancelEnd::Untold)
        end = told;
    if (end == CancelEnd::Untold)
        end = untold;
    if (!under.empty() && end != CancelEnd::Untold)
        *under.back() = end;
    if (end == CancelEnd::Dropped)
        return true;
    cell.refused = field.refused = end == CancelEnd::Refused;
    if (grid)
        grid->resumeTyping(cell);
    if (inspector)
        inspector->resumeTyping(field);
    return false;
}

bool TypedInWindow(const QWidget& window)
{
    for (const GridView* grid : window.findChildren<GridView*>())
        if (grid->window() == &window && grid->hasTypedText())
            return true;
    for (const RowInspector* inspector : window.findChildren<RowInspector*>())
        if (inspector->window() == &window && inspector->hasTypedText())
            return true;
    return false;
}

void DropTypingIn(QWidget& window)
{
    for (GridView* grid : window.findChildren<GridView*>())
        if (grid->window() == &window)
            grid->dropTyping();
    for (RowInspector* inspector : window.findChildren<RowInspector*>())
        if (inspector->window() == &window && inspector->hasTypedText())
            inspector->refresh();
}

TypingKeptWhileAsked::TypingKeptWhileAsked()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !TakesTyping(focus))
        return;
    typing_ = focus;
    hold_ = new FocusOutHold(focus);
    focus->installEventFilter(hold_);
}

TypingKeptWhileAsked::~TypingKeptWhileAsked()
{
    if (!typing_)
        return;
    typing_->removeEventFilter(hold_);
    delete hold_.data();
    // Back to the field or cell, once its window is the active one again.
    if (typing_->isVisible() && typing_->window()->isActiveWindow() && !typing_->hasFocus())
        typing_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace tarn::ui
