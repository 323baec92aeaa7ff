/*
 * Types markers into the grids and fields of a form and later finds where each one ended up.
 * TypeEverywhere takes a fresh marker for each grid or field it tries and returns a Typed for each
 * one that took it in full, while those it had to leave go to the skipped list with a reason.
 * Holds, Showing and ShownText then read the controls and models again, and MarkerSearch looks for
 * the same markers in the database. The typing goes through key events, so the window must be
 * active and the target focused first.
 */
#include "test_forms_sweep_typing.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/RowInspector.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

namespace tarn::test::sweep {

namespace {

// The fewest characters a text control must take for a marker.
constexpr int MarkerLength = 6;

// Looks only at the ancestors of the widget, so a spin box is not inside itself but its inner line
// edit is. The walk stops before `until`, which is not tested either; with nullptr it runs to the
// topmost parent.
template <class T> bool Inside(const QWidget* w, const QWidget* until)
{
    for (const QWidget* p = w->parentWidget(); p && p != until; p = p->parentWidget())
        if (qobject_cast<const T*>(p))
            return true;
    return false;
}

// The widget as the table names it: its class, its name, the label or title beside it.
QString Name(const QWidget* w)
{
    QString name = w->objectName();
    // An unnamed widget borrows its parent's name with "/?" after it, so that a report still
    // points to a place in the form.
    if (name.isEmpty() && w->parentWidget())
        name = w->parentWidget()->objectName() + QStringLiteral("/?");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name);
}

// Spin boxes are read by value, not by their displayed text, so a prefix, suffix or group
// separator cannot spoil the comparison with a marker. Any other kind of widget, and a null
// pointer, gives an empty text.
QString TextOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (const auto* s = qobject_cast<const QSpinBox*>(w))
        return QString::number(s->value());
    // The 'g' format drops trailing zeros: a box displaying 731001.00 reads as "731001" and equals
    // its marker.
    if (const auto* d = qobject_cast<const QDoubleSpinBox*>(w))
        return QString::number(d->value(), 'g', 12);
    return {};
}

// Only the first ten characters count, so "2024-03-01 08:00" is taken for a day as well.
bool LooksLikeDay(const QString& text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).isValid();
}

// A control that takes a typed text or number now, in the form's own window; else why not
// (empty: not a control the operator types into).
QString WhyNotTyped(QWidget* w, const QWidget& form, bool* isField)
{
    *isField = false;
    if (!w->isVisible() || w->isWindow() || w->window() != form.window())
        return {};
    // The line edit inside a combo, spin box or lookup is a part of that control and is passed
    // over. Editors inside an item view are left to TypeIntoGrid.
    if (Inside<QAbstractItemView>(w, nullptr) || Inside<QComboBox>(w, nullptr) || Inside<QAbstractSpinBox>(w, nullptr)
        || Inside<ui::LookupCombo>(w, nullptr))
        return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Returning an empty reason keeps a read-only or disabled field out of the skipped list
        // and out of `done`, so a later call can still type into it once it is enabled.
        if (e->isReadOnly() || !e->isEnabled())
            return {};
        *isField = true;
        if (e->echoMode() != QLineEdit::Normal)
            return QStringLiteral("a password");
        if (e->maxLength() < MarkerLength)
            return QStringLiteral("holds %1 characters").arg(e->maxLength());
        // A day field is known by its placeholder or by the day it already shows, since it is a
        // plain line edit otherwise.
        if (e->placeholderText().startsWith(QLatin1String("yyyy")) || LooksLikeDay(e->text()))
            return QStringLiteral("a day");
        return QStringLiteral("ok");
    }
    if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly() && p->isEnabled())
        return *isField = true, QStringLiteral("ok");
    if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly() && t->isEnabled())
        return *isField = true, QStringLiteral("ok");
    if (auto* s = qobject_cast<QSpinBox*>(w); s && !s->isReadOnly() && s->isEnabled()) {
        *isField = true;
        // 731001 is the first value Markers gives out, and the margin leaves room for 100000 of
        // them. A maximum of 999999 passes, while 99999 is reported as too small. Keep the figure
        // in step with Markers.
        return s->maximum() >= 731001 + 100000 ? QStringLiteral("ok") : QStringLiteral("a number up to %1").arg(s->maximum());
    }
    if (auto* d = qobject_cast<QDoubleSpinBox*>(w); d && !d->isReadOnly() && d->isEnabled()) {
        *isField = true;
        return d->maximum() >= 731001 + 100000 ? QStringLiteral("ok") : QStringLiteral("a number up to %1").arg(d->maximum());
    }
    return {};
}

// Types over what the control shows, as a keyboard does.
void TypeOver(QWidget* w, const QString& text)
{
    // Qt gives keyboard focus only within the active window, so activation has to come before
    // setFocus.
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // selectAll on a spin box selects the number without its prefix and suffix, so the typed
    // digits replace just the number.
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->selectAll();
    QTest::keyClicks(w, text);
}

// Compares as trimmed text first, then as a number, so 731001, " 731001 " and 731001.0 all match
// the marker "731001". Null is ruled out beforehand, because it would otherwise convert to an
// empty text or zero.
bool SameValue(const QVariant& value, const QString& marker)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.toString().trimmed() == marker)
        return true;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == marker.toDouble();
}

// Finds the visible line edit of a cell being edited, first in the grid's own viewport, then in
// that of its frozen view, which is a separate table view. Null means that no such editor is open.
QLineEdit* OpenEditorOf(ui::GridView* grid)
{
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible() && !Inside<QComboBox>(e, grid) && !Inside<ui::LookupCombo>(e, grid))
            return e;
    if (QTableView* frozen = grid->frozenView())
        for (QLineEdit* e : frozen->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
    return nullptr;
}

// The first cell of the grid's current row (its first row when none is current) that an
// editor of a text or a number opens on, typed over with the marker.
std::optional<Typed> TypeIntoGrid(ui::GridView* grid, const QString& marker, QStringList* skipped)
{
    QAbstractItemModel* model = grid->sourceModel();
    if (!model || grid->isReadOnly() || !grid->isEnabled() || grid->editTriggers() == QAbstractItemView::NoEditTriggers)
        return std::nullopt;
    int row = grid->currentSourceRow();
    // Row 0 of the source model serves only if the grid has a view row for it.
    if (row < 0 && model->rowCount() > 0 && grid->viewRow(0) >= 0)
        row = 0;
    const QHeaderView* header = grid->horizontalHeader();
    bool anyEditable = false;
    QString why;
    // Walks the columns in their displayed order, so the first cell tried is the leftmost on
    // screen even after columns were moved.
    for (int v = 0; v < header->count(); ++v) {
        const int column = header->logicalIndex(v);
        if (header->isSectionHidden(column))
            continue;
        if (row < 0) {
            // No row: whether the grid would take typing at all.
            if (auto* data = qobject_cast<ui::DataSetModel*>(model); data && !data->isReadOnly()
                && column < data->columns().size() && data->columns().at(column).editable)
                anyEditable = true;
            continue;
        }
        const QModelIndex cell = model->index(row, column);
        const Qt::ItemFlags flags = model->flags(cell);
        if (!(flags & Qt::ItemIsEditable))
            continue;
        // Set before the checks on the kind of cell, so that a grid whose editable cells are all
        // unsuitable is still reported below, with the last reason found.
        anyEditable = true;
        if (flags & Qt::ItemIsUserCheckable)
            continue;
        const int dateKind = cell.data(ui::DateKindRole).toInt();
        if (dateKind == int(ui::GridColumn::Kind::Date) || dateKind == int(ui::GridColumn::Kind::DateTime)) {
            why = QStringLiteral("a day");
            continue;
        }
        const int maxLength = cell.data(ui::MaxLengthRole).toInt();
        // A length of 0, which is also what a missing role converts to, counts as no limit.
        if (maxLength > 0 && maxLength < MarkerLength) {
            why = QStringLiteral("holds %1 characters").arg(maxLength);
            continue;
        }
        QApplication::setActiveWindow(grid->window());
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentSourceRow(row, column);
        if (grid->currentSourceRow() != row)
            return std::nullopt; // the form refused the move
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = OpenEditorOf(grid);
        if (!editor) {
            // F2 is tried first, as an operator would press it; only if no line edit appears is
            // the editor opened directly.
            grid->edit(grid->currentIndex());
            editor = OpenEditorOf(grid);
        }
        if (!editor) {
            why = QStringLiteral("its editor is a choice or a lookup");
            continue;
        }
        editor->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, marker);
        // An editor that cut or changed the marker ends the attempt on this grid; the remaining
        // columns are not tried. On success the editor stays open, so the value is not yet
        // committed by this function.
        if (editor->text() != marker) {
            skipped->append(QStringLiteral("grid %1, column %2: took \"%3\" of \"%4\"")
                                .arg(grid->objectName(), model->headerData(column, Qt::Horizontal).toString(), editor->text(), marker));
            return std::nullopt;
        }
        Typed typed;
        typed.where = QStringLiteral("grid %1 row %2 column %3").arg(grid->objectName()).arg(row).arg(model->headerData(column, Qt::Horizontal).toString());
        typed.marker = marker;
        typed.inRow = qobject_cast<ui::DataSetModel*>(model) != nullptr;
        typed.grid = grid;
        // Stored as a persistent index: it follows the cell when rows are inserted or moved, and
        // turns invalid when its row is removed.
        typed.cell = cell;
        return typed;
    }
    if (anyEditable)
        skipped->append(QStringLiteral("grid %1: %2").arg(grid->objectName(), row < 0 ? QStringLiteral("no row") : why));
    return std::nullopt;
}

} // namespace

// Passing the same `done` set to repeated calls types only into controls that have appeared or
// become editable since. Without one, a local set serves this call alone.
QList<Typed> TypeEverywhere(QWidget& form, Markers& markers, QStringList* skipped, QSet<const QWidget*>* done)
{
    QSet<const QWidget*> none;
    if (!done)
        done = &none;
    QList<Typed> typed;
    // Grids first, then the fields: typing into a field leaves the grid's cell written.
    for (QPointer<ui::GridView> grid : form.findChildren<ui::GridView*>()) {
        // The loop holds guarded pointers because typing into one control can make the form delete
        // others; a deleted one reads as null here.
        if (!grid || !grid->isVisible() || grid->window() != form.window() || done->contains(grid))
            continue;
        done->insert(grid);
        // The marker is used up even if the grid takes nothing, so the numbers typed may have gaps
        // but do not repeat.
        const QString marker = markers.take();
        if (std::optional<Typed> t = TypeIntoGrid(grid, marker, skipped))
            typed << *t;
    }
    for (QPointer<QWidget> w : form.findChildren<QWidget*>()) {
        if (!w || done->contains(w))
            continue;
        bool isField = false;
        const QString why = WhyNotTyped(w, form, &isField);
        // Not added to `done`: a control that is hidden or disabled now may be typed into by a
        // later call.
        if (why.isEmpty())
            continue;
        done->insert(w);
        if (why != QLatin1String("ok")) {
            skipped->append(QStringLiteral("%1: %2").arg(Name(w), why));
            continue;
        }
        const QString marker = markers.take();
        TypeOver(w, marker);
        // The keystrokes may have destroyed the control itself.
        if (!w)
            continue;
        if (TextOf(w) != marker) {
            skipped->append(QStringLiteral("%1: took \"%2\" of \"%3\"").arg(Name(w), TextOf(w), marker));
            continue;
        }
        Typed t;
        t.where = QStringLiteral("field %1").arg(Name(w));
        t.marker = marker;
        t.inRow = Inside<ui::RowInspector>(w, &form) || qobject_cast<ui::MemoEdit*>(w);
        t.field = w;
        typed << t;
    }
    return typed;
}

// For a field that has since been deleted, both pointers are null and the answer is false. For a
// grid, the open editor is asked first, because an uncommitted marker is not in the model yet.
bool Holds(const Typed& typed)
{
    if (typed.field)
        return TextOf(typed.field) == typed.marker;
    if (!typed.grid)
        return false;
    if (QLineEdit* editor = OpenEditorOf(typed.grid); editor && editor->text() == typed.marker)
        return true;
    return typed.cell.isValid() && SameValue(typed.cell.data(Qt::EditRole), typed.marker);
}

QStringList Showing(QWidget& form, const QStringList& markers)
{
    QStringList found;
    QWidget* window = form.window();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also returns the contents of child dialogs; isAncestorOf accepts only
        // widgets in the same window as the form.
        if (!form.isAncestorOf(w))
            continue;
        const bool editor = Inside<QAbstractItemView>(w, &form) && qobject_cast<QLineEdit*>(w);
        if (!editor && !Inside<ui::RowInspector>(w, &form) && !qobject_cast<ui::MemoEdit*>(w))
            continue;
        const QString text = TextOf(w);
        if (!text.isEmpty() && markers.contains(text))
            found << QStringLiteral("%1 shows %2").arg(Name(w), text);
    }
    // Grids sharing one source model are searched once, and the hits are reported under the first
    // grid's name. The search covers the whole source model, hidden columns included.
    QSet<QAbstractItemModel*> models;
    for (ui::GridView* grid : form.findChildren<ui::GridView*>())
        if (QAbstractItemModel* model = grid->sourceModel(); model && !models.contains(model)) {
            models.insert(model);
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    for (const QString& marker : markers)
                        if (SameValue(model->index(r, c).data(Qt::EditRole), marker))
                            found << QStringLiteral("grid %1 row %2 holds %3").arg(grid->objectName()).arg(r).arg(marker);
        }
    return found;
}

// Unlike WhyNotTyped, this keeps read-only and disabled fields, since a cancel may change what
// they show too.
QList<ShownField> ShownFields(QWidget& form)
{
    QList<ShownField> shown;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != form.window() || Inside<QAbstractItemView>(w, nullptr)
            || Inside<QComboBox>(w, nullptr) || Inside<QAbstractSpinBox>(w, nullptr) || Inside<ui::LookupCombo>(w, nullptr))
            continue;
        if (!Inside<ui::RowInspector>(w, &form) && !qobject_cast<ui::MemoEdit*>(w))
            continue;
        // A lookup is recorded by its code, and ShownText reads it the same way, so the two texts
        // can be compared.
        if (auto* lookup = qobject_cast<ui::LookupCombo*>(w))
            shown << ShownField{w, Name(w), lookup->code()};
        else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            shown << ShownField{w, Name(w), TextOf(w)};
    }
    return shown;
}

// A field deleted in the meantime gives an empty text.
QString ShownText(const ShownField& field)
{
    if (auto* lookup = qobject_cast<ui::LookupCombo*>(field.field.data()))
        return lookup->code();
    return TextOf(field.field);
}

QStringList MarkersOf(const QList<Typed>& typed, bool inRowOnly)
{
    QStringList markers;
    for (const Typed& t : typed)
        if (!inRowOnly || t.inRow)
            markers << t.marker;
    return markers;
}

// Reads the schema once, so tables or columns added after construction are not searched. The
// connection is held by reference and must outlive this object.
MarkerSearch::MarkerSearch(db::Connection& conn) : conn_(conn)
{
    db::Query tables = conn_.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& name : names) {
        Table table{name, {}};
        db::Query columns = conn_.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {name});
        while (columns.next())
            if (!columns.value(1).toString().contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
                table.columns << columns.value(0).toString();
        // A table with nothing but BLOB columns is dropped, as it would leave stored() with an
        // empty WHERE clause.
        if (!table.columns.isEmpty())
            tables_ << table;
    }
}

QSet<QString> MarkerSearch::stored(const QStringList& markers)
{
    QSet<QString> found;
    if (markers.isEmpty())
        return found;
    // The markers are digits only: as text literals they compare as texts with a text column
    // and as numbers with a number column.
    QStringList literals;
    for (const QString& m : markers)
        literals << QLatin1Char('\'') + m + QLatin1Char('\'');
    const QString list = literals.join(QLatin1Char(','));
    for (const Table& table : tables_) {
        QStringList where;
        for (const QString& column : table.columns)
            where << QStringLiteral("\"%1\" IN (%2)").arg(column, list);
        // One query per table fetches the rows where at least one column matches, for example "a"
        // IN ('731001','731002') OR "b" IN ('731001','731002').
        db::Query rows = conn_.query(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE %3")
                                         .arg(table.columns.join(QStringLiteral("\", \"")), table.name, where.join(QStringLiteral(" OR "))));
        // A fetched row does not tell which column or marker matched, so each cell is compared
        // with each marker again.
        while (rows.next())
            for (int c = 0; c < table.columns.size(); ++c)
                for (const QString& marker : markers)
                    if (SameValue(rows.value(c), marker))
                        found.insert(marker);
    }
    return found;
}

} // namespace tarn::test::sweep
