// The operator's typing for the sweep over every function: a value no row holds yet, typed
// into each field a form shows and into the first cell of each grid's current row that takes
// a text or a number, the last editor left open; and where those values are afterwards (in
// their controls, in the form's rows, in the database).
#pragma once
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace tarn::test::sweep {

// A typed value and where it was typed: a field of the form, or a cell of a grid.
struct Typed {
    QString where;
    QString marker;
    // Typed into the form's rows (a grid cell over a data set, a field of a row inspector, a
    // memo): work the form holds, not a filter or a parameter of a run.
    bool inRow = false;
    QPointer<QWidget> field;
    QPointer<ui::GridView> grid;
    QPersistentModelIndex cell; // of the grid's source model
};

// Markers are whole numbers of six digits: a text no row holds, and a number a number field
// takes; each is typed once in the whole sweep.
class Markers {
public:
    QString take() { return QString::number(next_++); }

private:
    int next_ = 731001;
};

// Types a fresh marker into every editable control the form shows now (in its own window) that
// is not in `done`, and adds them there. `skipped` gets the controls it could not type into and
// why.
QList<Typed> TypeEverywhere(QWidget& form, Markers& markers, QStringList* skipped, QSet<const QWidget*>* done = nullptr);

// The typed value is still where it was typed: in its field, in the cell's open editor, or as
// the cell's value.
bool Holds(const Typed& typed);

// The cell editors, the fields of rows (a row inspector's, a memo) and the grids' rows of the
// form that show one of the markers.
QStringList Showing(QWidget& form, const QStringList& markers);

// What the fields of the form's rows show (a row inspector's, a memo), to compare after a cancel.
struct ShownField {
    QPointer<QWidget> field;
    QString name;
    QString text;
};
QList<ShownField> ShownFields(QWidget& form);
// What the field shows now.
QString ShownText(const ShownField& field);

QStringList MarkersOf(const QList<Typed>& typed, bool inRowOnly = false);

// Which markers some row of the database holds (as a text, or as a number), searched in every
// column of every table.
class MarkerSearch {
public:
    explicit MarkerSearch(db::Connection& conn);
    QSet<QString> stored(const QStringList& markers);

private:
    struct Table {
        QString name;
        QStringList columns;
    };
    db::Connection& conn_;
    QList<Table> tables_;
};

} // namespace tarn::test::sweep
