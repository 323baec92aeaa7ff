// The base of the forms that keep data per item: the item list Grid1 (CODE, NAME) found by
// typing the start of a code or a name in any letter case, the label Label1 naming the searched
// column, the page control PageControl1 to which a derived form adds its pages for the current
// item, and "退出". A click on the CODE or NAME title switches the searched column. The list is
// a paged list of the kit (ID, CODE and NAME, sorted by code), read as the grid scrolls; a
// search asks the database for the item and the list reads up to it or re-anchors at it. A
// derived form reads the current item's whole row by its ID.
#pragma once
#include "platform/ui/ListForm.h"
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn {

class TdmUpdata;
namespace db { class DataSet; }

namespace basedata {

// The item list of the search base as statements, without widgets.
class TItemSearchList {
public:
    enum Column { Code, Name };
    static constexpr const char* KeyColumn = "ID";

    // ID, CODE and NAME of every item (shown sorted by code, then ID).
    static QString Select();
    // The condition, over the list's columns, of the items whose column begins with the text
    // in any letter case (characters taken literally; an empty text: every item), and its value.
    static QString Condition(Column column);
    static QVariant ConditionValue(const QString& text);
};

class TfrmSerach_CodeBase : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* Section = "frmSerach_CodeBase";

    TfrmSerach_CodeBase(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSerach_CodeBase() override;

    // A click on a title of Grid1 ("CODE" or "NAME"; any other does nothing more than empty
    // the search edit).
    void Grid1TitleButtonClick(const QString& field);
    // The incremental search of the typed text; the grid's current row follows.
    void SearchTextChanged(const QString& text);
    TItemSearchList::Column SearchColumn() const { return column_; }
    // The current item (0 when the list is empty) and its whole row read by ID.
    int CurrentItemID() const;
    bool ReadCurrentItem(db::DataSet& row) const;

    QLabel* Label1 = nullptr;
    QLineEdit* wwIncrementalSearch1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

signals:
    // The current item changed (derived forms reload their pages).
    void currentItemChanged(int itemId);

protected:
    TdmUpdata& dm_;

private:
    TItemSearchList::Column column_ = TItemSearchList::Code;
};

} // namespace basedata
} // namespace tarn
