// The navigator of rows: first, prior, next, last, insert, delete, save and cancel over the
// rows of a NavigatorRows, shown in a grid or walked without one (the documents of a document
// form). Leaving a row saves it when it was changed; a refused save (or a refused move) brings
// the cursor back to the row. What each action does to the data is the rows' (the data
// object's); the navigator moves the cursor and keeps the grid in step.
//
// The master-data forms make their grid and its navigator with NewRowEditor:
//
//   auto units = std::make_unique<ui::DataSetRows>(&data_.Units());
//   units->onInsert = [this] { return data_.InsertUnit(); };
//   units->onPost = [this](int row) { return data_.PostUnit(row); };
//   ...
//   const ui::RowEditor editor = ui::NewRowEditor(this, "Grid2", unitModel, std::move(units), "DBNavigator2");
//   editor.addTo(layout, ui::NavigatorAt::Above);
#pragma once
#include "platform/ui/NavigatorRows.h"
#include <QList>
#include <QWidget>
#include <memory>

class QBoxLayout;
class QModelIndex;
class QToolButton;

namespace tarn::ui {

class DataSetModel;
class FlowLayout;
class GridView;

class RowNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel };
    // Every button, in the order a grid's navigator shows them.
    static QList<Button> AllButtons();

    // Over the rows of a grid (the grid shows the model, the model the rows): the cursor is
    // the grid's current row.
    RowNavigator(GridView& grid, DataSetModel& model, NavigatorRows& rows, QWidget* parent = nullptr,
                 const QList<Button>& buttons = AllButtons());
    // Over rows without a grid: the cursor is the rows' own.
    explicit RowNavigator(NavigatorRows& rows, QWidget* parent = nullptr, const QList<Button>& buttons = AllButtons());
    ~RowNavigator() override;

    // Another grid and its rows (a navigator that serves the grid of the page shown).
    void setRows(GridView& grid, DataSetModel& model, NavigatorRows& rows);
    // The navigator keeps the rows it walks from now on (an adapter made for it).
    void keepRows(std::unique_ptr<NavigatorRows> rows);
    NavigatorRows& rows() const { return *rows_; }
    GridView* grid() const { return grid_; }

    // The button (null when the navigator was made without it).
    QToolButton* button(Button b) const;
    // The button shows a caption in place of its icon, with its hint.
    void setCaption(Button b, const QString& text, const QString& hint);
    // Puts a widget (or a gap of `spacing` pixels when it is null) into the row of buttons,
    // before the button.
    void insertBefore(Button b, QWidget* widget, int spacing = 0);
    // Whether insert opens the editor of the new row's cell (it does by default).
    void setEditOnInsert(bool edit) { editOnInsert_ = edit; }

    // The buttons' handlers (tests call them as a click would).
    void First();
    void Prior();
    void Next();
    void Last();
    void Insert();
    void Delete();
    bool Post();
    // 取消: within a kit form whose close rule serves this navigator, what the form holds unsaved
    // in its rows goes (KitForm::cancelRows); elsewhere this navigator's changes.
    void Cancel();
    // This navigator's changes alone dropped, the rows shown again with the cursor where it was.
    void CancelOwnChanges();
    // The row under the cursor (the grid's current row, else the rows' own).
    int cursorRow() const;

    // The rows were read again: shows them with the cursor on that row (the nearest one).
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
    void BuildButtons(const QList<Button>& buttons);
    void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    // Without a grid: the cursor goes to the row (clamped), the row left saved first.
    void MoveTo(int row);
    void MoveToView(int viewRow);
    // Puts the cursor on a row without running the row's work.
    void PlaceCursor(int row);
    void Changed();

    GridView* grid_ = nullptr;
    DataSetModel* model_ = nullptr;
    NavigatorRows* rows_ = nullptr;
    std::unique_ptr<NavigatorRows> kept_;
    FlowLayout* layout_ = nullptr;
    QMetaObject::Connection cursorWatch_;
    bool placing_ = false;
    bool editOnInsert_ = true;
};

// A grid over the model for editing its rows: one row selected at a time, named for the
// form's tests.
GridView* NewEditGrid(QWidget* parent, const char* name, DataSetModel* model);
// The same grid for rows that are only read: the model and the grid both refuse edits.
GridView* NewReadGrid(QWidget* parent, const char* name, DataSetModel* model);

enum class NavigatorAt { Above, Below };

// A grid of rows edited in place and the navigator over them, wired to each other.
struct RowEditor {
    GridView* grid = nullptr;
    DataSetModel* model = nullptr;
    RowNavigator* navigator = nullptr;

    // Both into the layout, the navigator above or below the grid, the grid stretched.
    const RowEditor& addTo(QBoxLayout* layout, NavigatorAt at) const;
    // Without the edit right the model and the grid only show and the navigator is off.
    const RowEditor& setEditable(bool canEdit) const;
};

// The grid (gridName) over the model in `parent` and its navigator (navigatorName) over the
// rows. The navigator keeps the rows given by pointer; rows given by reference (a data
// object that is its own NavigatorRows) stay their owner's.
RowEditor NewRowEditor(QWidget* parent, const char* gridName, DataSetModel* model,
                       std::unique_ptr<NavigatorRows> rows, const char* navigatorName);
RowEditor NewRowEditor(QWidget* parent, const char* gridName, DataSetModel* model, NavigatorRows& rows,
                       const char* navigatorName);
// The navigator over a grid the form has already (a form base's grid, a grid of its own kind).
RowEditor NewRowEditor(GridView* grid, DataSetModel* model, std::unique_ptr<NavigatorRows> rows,
                       const char* navigatorName, QWidget* parent);

} // namespace tarn::ui
