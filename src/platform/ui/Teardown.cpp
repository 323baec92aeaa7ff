#include "platform/ui/Teardown.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QWidget>

namespace tarn::ui {

namespace {

constexpr const char* TeardownMark = "tarnTeardown";

} // namespace

void BeginTeardown(QObject& owner)
{
    if (owner.property(TeardownMark).toBool())
        return;
    owner.setProperty(TeardownMark, true);
    // Nothing under the owner reaches it any more: neither the lambdas it connected to its
    // children's signals nor its own slots.
    owner.disconnect(&owner);
    for (QObject* child : owner.findChildren<QObject*>())
        child->disconnect(&owner);
    if (qApp)
        qApp->disconnect(&owner);
    // The focus leaves the owner now, while marked, rather than when Qt hides it: the editor
    // that held it finishes nothing, and tells no one it finished.
    auto* widget = qobject_cast<QWidget*>(&owner);
    QWidget* focus = QApplication::focusWidget();
    if (widget && focus && (focus == widget || widget->isAncestorOf(focus))) {
        const QSignalBlocker quiet(focus);
        focus->clearFocus();
    }
    // An editor still open in a grid or tree (one that did not hold the focus) is closed
    // unwritten: while hidden it would ask the model for rows that left with the form.
    for (QAbstractItemView* view : owner.findChildren<QAbstractItemView*>())
        if (!qobject_cast<QHeaderView*>(view))
            view->reset();
}

bool InTeardown(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent())
        if (o->property(TeardownMark).toBool())
            return true;
    return false;
}

} // namespace tarn::ui
