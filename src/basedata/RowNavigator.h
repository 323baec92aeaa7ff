// The navigator of the master-data grids of base data: first, prior, next, last, insert,
// delete, save and cancel over the rows of a data set shown in a grid. Leaving a row saves it
// when it was changed; a refused save (or a refused move) brings the cursor back to the row.
// What each action does to the data is the form's (its data object's); the navigator moves the
// cursor and keeps the grid in step.
#pragma once
#include <QList>
#include <QWidget>
#include <functional>

class QModelIndex;
class QToolButton;

namespace tarn::db { class DataSet; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::basedata {

// A grid over the model, one row selected at a time, named for the form's tests.
ui::GridView* NewEditGrid(QWidget* parent, const char* name, ui::DataSetModel* model);

class RowNavigator : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<int()> insert;          // a new row of the data set, -1 when refused
        std::function<bool(int row)> post;    // saves the row; false when refused
        std::function<bool(int row)> remove;  // deletes the row; true when it went
        std::function<void()> cancel;         // back to the saved rows
        std::function<bool(int row)> entered; // the cursor came to the row (-1: none); false refuses the move
        std::function<void()> changed;        // after each action and move (dependent grids follow)
    };

    // The grid must show the model, and the model the data set.
    RowNavigator(ui::GridView& grid, ui::DataSetModel& model, db::DataSet& rows, Actions actions,
                 QWidget* parent = nullptr);

    // The buttons' handlers (tests call them as a click would).
    void First();
    void Prior();
    void Next();
    void Last();
    void Insert();
    void Delete();
    bool Post();
    void Cancel();

    // The data set was read again: shows it with the cursor on that row (the nearest one).
    void Reload(int row);
    // The row being edited, if any, is saved (as when it is left): false when refused.
    bool PostPending();

    QToolButton* nbFirst = nullptr;
    QToolButton* nbPrior = nullptr;
    QToolButton* nbNext = nullptr;
    QToolButton* nbLast = nullptr;
    QToolButton* nbInsert = nullptr;
    QToolButton* nbDelete = nullptr;
    QToolButton* nbPost = nullptr;
    QToolButton* nbCancel = nullptr;

private:
    void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void MoveToView(int viewRow);
    // Puts the cursor on a row without running the row's actions.
    void PlaceCursor(int row);
    void Changed();

    ui::GridView& grid_;
    ui::DataSetModel& model_;
    db::DataSet& rows_;
    Actions actions_;
    bool placing_ = false;
};

} // namespace tarn::basedata
