// Which cell of a grid the operator is in: the cell left and the cell entered, by source row
// and field, each time the grid's current cell moves (keys, clicks, the form itself). An entry
// form remembers a value on entering a cell and acts on leaving it (an item typed, a quantity
// changed), and decides on entering which cells may be typed into.
//
//   auto* cells = new ui::GridCellWatch(linesGrid());
//   connect(cells, &ui::GridCellWatch::cellEntered, this, [](int row, const QString& field) { ... });
//   connect(cells, &ui::GridCellWatch::cellLeft, this, [](int row, const QString& field) { ... });
//
// Left comes before entered. A cell being edited is written first (the editor is closed by
// the move), so on leaving the row holds the value typed. A row that no longer exists (the
// rows were read again) is not reported as left. A cell whose typing an action ended
// (GridView::endTyping: a button clicked while it was typed) counts as left then, before the
// action runs, and is not reported again when the cursor leaves it, unless an editor was
// opened on it again meanwhile.
#pragma once
#include <QObject>
#include <QString>

class QModelIndex;

namespace tarn::ui {

class GridView;

class GridCellWatch : public QObject {
    Q_OBJECT
public:
    explicit GridCellWatch(GridView* grid);

    // The cell the grid's cursor is in (source row -1 and an empty field: none).
    int row() const { return row_; }
    const QString& field() const { return field_; }
    // The cell the cursor is in was reported as left already (its typing ended by an action).
    bool leftAlready() const { return left_; }

signals:
    void cellLeft(int sourceRow, const QString& field);
    void cellEntered(int sourceRow, const QString& field);

private:
    void moved(const QModelIndex& current);
    void typingEnded(const QModelIndex& cell);
    QString fieldOf(int sourceColumn) const;

    GridView* grid_;
    int row_ = -1;
    QString field_;
    bool left_ = false;
};

} // namespace tarn::ui
