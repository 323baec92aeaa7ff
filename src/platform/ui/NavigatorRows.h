// What a RowNavigator asks of the rows it walks: how many there are, which one the cursor is
// on, insert, post, delete and cancel, and which rows hold a change not yet saved. A data
// object implements it (the document form over its documents, a master-data object over its
// rows), or a DataSetRows does over one data set of the object, with the object's actions.
#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace tarn::db { class DataSet; }

namespace tarn::ui {

class NavigatorRows {
public:
    virtual ~NavigatorRows() = default;

    virtual int rowCount() const = 0;
    // The row the cursor is on, -1 when none.
    virtual int currentRow() const = 0;
    // The cursor comes to the row (-1: none): the row's own work runs (dependent rows are
    // read, ...). False refuses the move; the cursor stays where it was.
    virtual bool enterRow(int row) = 0;
    // The navigator put the cursor on the row without a move (the rows were read again, or a
    // refused move was taken back): nothing of the row's work runs.
    virtual void cursorPlaced(int row) { (void)row; }

    // A new row: its number, -1 when refused.
    virtual int insertRow() = 0;
    // Saves the row's change; false when refused (the change stays to be corrected).
    virtual bool postRow(int row) = 0;
    // What the save of the row would refuse it with, said by nobody and writing nothing (a close
    // that saves says it before anything closes); empty when the rows know of no refusal.
    virtual QString postRefusal(int row) const
    {
        (void)row;
        return {};
    }
    // Deletes the row; true when it went.
    virtual bool deleteRow(int row) = 0;
    // Drops every change not yet saved.
    virtual void cancelChanges() = 0;

    // The row holds a change not yet saved.
    virtual bool rowChanged(int row) const = 0;
    // The first row with a change not yet saved, -1 when there is none.
    virtual int changedRow() const = 0;
    bool hasChanges() const { return changedRow() >= 0; }

    // After each action and move of the navigator (what depends on the current row follows).
    virtual void rowsShown() {}
};

// The first row of the data set with a change not yet saved (inserted or changed), -1 when
// there is none.
int PendingRow(const db::DataSet& rows);
// The row exists and has a change not yet saved.
bool IsPending(const db::DataSet& rows, int row);

// The rows of one data set, whose changes are its rows' states. What insert, post, delete,
// cancel and entering a row do is the owner's: a data object derives from it and overrides
// the actions, or a form gives them to it. Without them a row is neither inserted nor
// deleted, a post is taken (the rows are written elsewhere, as they are edited), a cancel
// drops the data set's changes and every move is taken.
class DataSetRows : public NavigatorRows {
public:
    explicit DataSetRows(db::DataSet* rows = nullptr) : rows_(rows) {}
    void setDataSet(db::DataSet* rows) { rows_ = rows; }
    db::DataSet* dataSet() const { return rows_; }

    int rowCount() const override;
    int currentRow() const override { return current_; }
    bool enterRow(int row) override;
    void cursorPlaced(int row) override { current_ = row; }
    int insertRow() override;
    bool postRow(int row) override;
    QString postRefusal(int row) const override;
    bool deleteRow(int row) override;
    void cancelChanges() override;
    bool rowChanged(int row) const override;
    int changedRow() const override;
    void rowsShown() override;

    // The owner's actions, for a form that keeps several data sets of one data object.
    std::function<int()> onInsert;
    std::function<bool(int row)> onPost;
    // What onPost would refuse the row with, without saying or writing it (postRefusal).
    std::function<QString(int row)> onCheck;
    std::function<bool(int row)> onDelete;
    std::function<void()> onCancel;
    std::function<bool(int row)> onEnter;
    std::function<void()> onShown;

private:
    db::DataSet* rows_ = nullptr;
    int current_ = -1;
};

// Rows of one data set whose insert, post, delete and cancel are members of a data object that
// keeps several sets (the owner outlives the rows).
template <class Owner>
std::unique_ptr<DataSetRows> RowsActingOn(db::DataSet& rows, Owner& owner, int (Owner::*insert)(),
                                          bool (Owner::*post)(int), bool (Owner::*remove)(int), void (Owner::*cancel)())
{
    auto out = std::make_unique<DataSetRows>(&rows);
    out->onInsert = [&owner, insert] { return (owner.*insert)(); };
    out->onPost = [&owner, post](int row) { return (owner.*post)(row); };
    out->onDelete = [&owner, remove](int row) { return (owner.*remove)(row); };
    out->onCancel = [&owner, cancel] { (owner.*cancel)(); };
    return out;
}

} // namespace tarn::ui
