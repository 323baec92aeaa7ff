// The close rule every kit form inherits: what its grids, navigators, inspectors and editable
// grids hold that is not yet in the database is written by the close, and a save that would
// refuse holds the close before anything is asked.
#include "platform/ui/EditableGrid.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "platform/ui/TypingKept.h"
#include <QCloseEvent>
#include <QPointer>

namespace tarn::ui {

namespace {

const char* const OwnCloseRuleProperty = "tarnOwnCloseRule";

// The kit form a widget belongs to: the nearest one around it.
const KitForm* KitFormAround(const QWidget* w)
{
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget())
        if (const auto* form = qobject_cast<const KitForm*>(up))
            return form;
    return nullptr;
}

// The parts of kind T that `form` holds itself: in its window, not in a kit form it hosts (a page,
// which answers for its own), nor served by the form's own rule.
template <class T>
QList<T*> OwnParts(const KitForm& form)
{
    QList<T*> parts;
    for (T* part : form.findChildren<T*>())
        if (KitFormAround(part) == &form && part->window() == form.window() && !part->property(OwnCloseRuleProperty).toBool())
            parts << part;
    return parts;
}

bool HoldsRows(const RowNavigator& navigator)
{
    return navigator.rows().changedRow() >= 0;
}

// What the close does with what an inspector of the form holds: in a form whose navigators or
// editable grids save its rows, or where the inspector's owner saves each value as it is
// written, the close saves what is still typed; elsewhere nothing saves what the inspector
// wrote into its row or holds typed, and the close drops it.
enum class InspectorWork { None, Saved, Dropped };

InspectorWork WorkOf(const RowInspector& inspector, bool rowsSaved)
{
    if (inspector.isReadOnly())
        return InspectorWork::None;
    const bool typed = inspector.hasTypedText();
    if (rowsSaved || inspector.savedAtOnce())
        return typed ? InspectorWork::Saved : InspectorWork::None;
    return typed || inspector.holdsWritten() ? InspectorWork::Dropped : InspectorWork::None;
}

bool AnyInspectorWork(const KitForm& form, InspectorWork work)
{
    const bool rowsSaved = !OwnParts<RowNavigator>(form).isEmpty() || !OwnParts<EditableGrid>(form).isEmpty();
    for (const RowInspector* inspector : OwnParts<RowInspector>(form))
        if (WorkOf(*inspector, rowsSaved) == work)
            return true;
    return false;
}

} // namespace

void KeepsOwnCloseRule(QWidget* part)
{
    if (part)
        part->setProperty(OwnCloseRuleProperty, true);
}

void KitForm::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    whenClosing();
    TfmForm::closeEvent(event);
}

bool KitForm::mayClose()
{
    // What is still typed goes into its row first: a refused text keeps the form open (said).
    if (!endTypingToClose())
        return false;
    for (RowInspector* inspector : OwnParts<RowInspector>(*this))
        if (!inspector->isReadOnly() && !inspector->acceptPending())
            return false;
    // Leaving a row saves it, and so does closing: a refused save (said) keeps the form open on it.
    for (const QPointer<RowNavigator> navigator : OwnParts<RowNavigator>(*this))
        if (navigator && HoldsRows(*navigator) && !navigator->PostPending())
            return false;
    for (const QPointer<EditableGrid> grid : OwnParts<EditableGrid>(*this))
        if (grid && grid->hasHeldEdits() && !grid->save())
            return false;
    return true;
}

void KitForm::dropTypingToClose()
{
    QList<GridView*> saved;
    for (const RowNavigator* navigator : OwnParts<RowNavigator>(*this))
        saved << navigator->grid();
    for (GridView* grid : findChildren<GridView*>())
        if (grid->window() == window() && !saved.contains(grid))
            grid->dropTyping();
}

bool KitForm::hasUnsavedWork()
{
    return savedByClose() || AnyInspectorWork(*this, InspectorWork::Dropped);
}

bool KitForm::savedByClose()
{
    if (AnyInspectorWork(*this, InspectorWork::Saved))
        return true;
    const QList<RowNavigator*> navigators = OwnParts<RowNavigator>(*this);
    const QList<EditableGrid*> grids = OwnParts<EditableGrid>(*this);
    // A cell being typed is work the close saves where the form saves rows, and wherever its
    // write goes to the database at once (the close ends the typing, so writes it).
    if ((!navigators.isEmpty() || !grids.isEmpty()) && hasTypedCell())
        return true;
    for (const GridView* grid : OwnParts<GridView>(*this))
        if (grid->typedWritesAtOnce())
            return true;
    for (RowNavigator* navigator : navigators)
        if (HoldsRows(*navigator))
            return true;
    for (EditableGrid* grid : grids)
        if (grid->hasHeldEdits())
            return true;
    return false;
}

bool KitForm::holdsClose(QString* why)
{
    const QList<RowNavigator*> navigators = OwnParts<RowNavigator>(*this);
    const QList<EditableGrid*> grids = OwnParts<EditableGrid>(*this);
    if (navigators.isEmpty() && grids.isEmpty())
        return false;
    // The close saves: a text it would refuse is said now, its editor kept, before any question.
    if (!endTypingToClose())
        return true;
    for (RowInspector* inspector : OwnParts<RowInspector>(*this))
        if (!inspector->isReadOnly() && !inspector->acceptPending())
            return true;
    // A row whose save would be refused: the refusal is said before anything closes.
    for (RowNavigator* navigator : navigators) {
        const int row = navigator->rows().changedRow();
        if (row < 0)
            continue;
        if (const QString refusal = navigator->rows().postRefusal(row); !refusal.isEmpty()) {
            if (why)
                *why = refusal;
            return true;
        }
    }
    return false;
}

bool KitForm::cancelRows(RowNavigator& by)
{
    const QList<RowNavigator*> navigators = OwnParts<RowNavigator>(*this);
    if (!navigators.contains(&by))
        return false;
    // Nothing here asks: the cancel drops, and the typing it closed stays dropped. Every rows'
    // changes go before any of them is shown again: a master shown again could save its details.
    DropTypingWhile(
        typingHolder(),
        [&] {
            QList<QPair<QPointer<RowNavigator>, int>> dropped;
            for (RowNavigator* navigator : navigators)
                if (navigator == &by || HoldsRows(*navigator)) {
                    dropped << qMakePair(QPointer<RowNavigator>(navigator), navigator->cursorRow());
                    navigator->rows().cancelChanges();
                }
            for (const auto& [navigator, row] : dropped)
                if (navigator)
                    navigator->Reload(row);
            return CancelEnd::Untold;
        },
        CancelEnd::Dropped);
    return true;
}

QString KitForm::keptOnClose()
{
    // The base rule's close saves what its navigators, editable grids and inspectors hold.
    return savedByClose() ? kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。")) : QString();
}

QString KitForm::droppedOnClose()
{
    // A form that asks about its work itself says what its close does in its own question.
    return AnyInspectorWork(*this, InspectorWork::Dropped) && !savedByClose() && !asksOnClose()
               ? kitMessage(QStringLiteral("MSG20"), QStringLiteral("已输入的内容尚未保存，关闭将放弃它。"))
               : QString();
}

} // namespace tarn::ui
