// What a form shows wrongly at the size it has: a visible button whose text is cut or that a
// parent clips, a control beyond the form's edge (scrolled content aside), a grid with fewer
// rows in sight than it keeps room for, two visible sibling controls on top of each other. The
// form test of every function (tests/shell_main) and the screenshot programs ask it.
#pragma once
#include "platform/ui/GridView.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace tarn::test {

namespace fit {

inline QString Describe(const QWidget* w)
{
    QString name = w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(b->text());
    else if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(l->text().left(20));
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), name.trimmed());
}

// Scrolled content may lie beyond what is in sight; the operator scrolls to it.
inline bool InScrolledContent(const QWidget* w, const QWidget* form)
{
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) && p->objectName() == QLatin1String("qt_scrollarea_viewport"))
            return true;
    return false;
}

// Parts of composite widgets (a combo box's line edit, a grid's headers, a scroll area's bars)
// lie where their owner puts them.
inline bool IsInnerPart(const QWidget* w)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QLineEdit*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QAbstractButton*>(p))
            return true;
    if (const QWidget* p = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
            return true;
    return false;
}

// The part of a widget its parents leave in sight, up to the form or to the scrolled viewport
// it lies in (the operator scrolls that): a parent too small for its layout clips what lies at
// its foot, though the form's own edge is far away.
inline QRect ShownPart(const QWidget* w, const QWidget* form)
{
    QRect shown = w->rect();
    for (const QWidget* p = w->parentWidget(); p && shown.isValid(); p = p->parentWidget()) {
        if (p == form || p->objectName() == QLatin1String("qt_scrollarea_viewport"))
            break;
        shown &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
    }
    return shown;
}

inline bool IsTabCorner(const QWidget* w)
{
    const auto* tabs = qobject_cast<const QTabWidget*>(w->parentWidget());
    return tabs && (tabs->cornerWidget(Qt::TopRightCorner) == w || tabs->cornerWidget(Qt::TopLeftCorner) == w);
}

inline bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLabel*>(w)
           || qobject_cast<const QTabWidget*>(w);
}

} // namespace fit

// What is wrong with the form as it is laid out now; empty when it fits.
inline QStringList Misfits(QWidget& form)
{
    using namespace fit;
    QStringList found;
    const QRect formRect = form.rect();
    const auto widgets = form.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->isWindow() || IsInnerPart(w) || w->width() <= 0 || w->height() <= 0)
            continue;
        const bool scrolled = InScrolledContent(w, &form);
        // A button's text cut short.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            found << QStringLiteral("%1: text cut (%2 of %3 px)").arg(Describe(w)).arg(b->width()).arg(b->sizeHint().width());
        // A button clipped by a parent too small for it (a tab widget's corner lies where the
        // style puts it, over the frame's edge).
        if (qobject_cast<QAbstractButton*>(w) && !IsTabCorner(w))
            if (const QRect shown = ShownPart(w, &form); shown != w->rect())
                found << QStringLiteral("%1: %2 x %3 px of %4 x %5 in sight within its parents")
                             .arg(Describe(w))
                             .arg(qMax(0, shown.width()))
                             .arg(qMax(0, shown.height()))
                             .arg(w->width())
                             .arg(w->height());
        // Cut off by the form's edge (scrolled content aside).
        if (IsControl(w) && !scrolled) {
            const QRect inForm(w->mapTo(&form, QPoint(0, 0)), w->size());
            if (!formRect.contains(inForm))
                found << QStringLiteral("%1: beyond the form's edge at (%2, %3) %4 x %5")
                             .arg(Describe(w))
                             .arg(inForm.x())
                             .arg(inForm.y())
                             .arg(inForm.width())
                             .arg(inForm.height());
        }
        // A grid that shows too few rows to read.
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            const int row = grid->verticalHeader()->defaultSectionSize();
            if (grid->viewport()->height() < ui::GridView::MinimumRows * row)
                found << QStringLiteral("%1: %2 rows in sight").arg(Describe(w)).arg(grid->viewport()->height() / row);
        }
        // Two visible sibling controls on top of each other.
        if (qobject_cast<QSplitter*>(w) || qobject_cast<QToolBar*>(w))
            continue;
        QList<QWidget*> siblings;
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible() && !c->isWindow() && !IsInnerPart(c))
                siblings << c;
        for (qsizetype i = 0; i < siblings.size(); ++i)
            for (qsizetype j = i + 1; j < siblings.size(); ++j) {
                const QRect both = siblings[i]->geometry() & siblings[j]->geometry();
                if (both.width() > 2 && both.height() > 2)
                    found << QStringLiteral("%1 overlaps %2").arg(Describe(siblings[i]), Describe(siblings[j]));
            }
    }
    return found;
}

} // namespace tarn::test
