// The base of the forms that keep data per item: the item list Grid1 (CODE, NAME) found by
// typing the start of a code or a name in any letter case, the label Label1 naming the searched
// column, the page control PageControl1 to which a derived form adds its pages for the current
// item, and "退出". A click on the CODE or NAME title switches the searched column. The list
// holds ID, CODE and NAME only; a derived form reads the current item's whole row by its ID.
#pragma once
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tarn {

class TdmUpdata;
namespace db { class Connection; class DataSet; }

namespace basedata {

// The item list of the search base, without widgets.
class TItemSearchList {
public:
    struct Item {
        int id = 0;
        QString code;
        QString name;
    };
    enum Column { Code, Name };

    // Reads ID, CODE and NAME of every item, by code.
    void Load(db::Connection& conn);
    const QVector<Item>& Items() const { return items_; }
    // The first row whose column begins with the text in any letter case; -1 when none does
    // (an empty text finds the first row).
    int Find(const QString& text, Column column) const;

private:
    QVector<Item> items_;
};

class TfrmSerach_CodeBase : public QWidget {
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
    const TItemSearchList& List() const { return list_; }

    QLabel* Label1 = nullptr;
    QLineEdit* wwIncrementalSearch1 = nullptr;
    QTableView* Grid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

signals:
    // The current item changed (derived forms reload their pages).
    void currentItemChanged(int itemId);

protected:
    TdmUpdata& dm_;

private:
    class Model;
    TItemSearchList list_;
    Model* model_ = nullptr;
    TItemSearchList::Column column_ = TItemSearchList::Code;
};

} // namespace basedata
} // namespace tarn
