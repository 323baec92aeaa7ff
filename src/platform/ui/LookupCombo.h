// The lookup combo: a code field with a multi-column drop-down and type-ahead over a
// LookupSource, for the header fields and grid cells that choose an item, a customer, a
// vendor, an operator, a unit or an entry of a code list.
//
// The field shows the chosen row's code, its name beside it, and keeps the row's key
// (key(), row()). Typing opens the drop-down of the rows whose code starts with the text
// or whose name contains it; choosing one (click, or arrows and Enter) takes it. A code
// typed and left is taken when it is a row's code or the start of exactly one row's code;
// otherwise the field keeps its previous row and says so (through the operator interface,
// else in its tool tip) and emits refused().
//
//   auto* customer = new LookupCombo(this);
//   customer->setSource(std::make_shared<LookupSource>(conn, "SELECT ID, CODE, NAME FROM CONSUMER_Detail"));
//   customer->setOperator(&dm.Op());
//   connect(customer, &LookupCombo::rowChosen, this, [this](const LookupRow& r) { ... });
#pragma once
#include "platform/ui/LookupSource.h"
#include <QList>
#include <QPair>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractItemView;
class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;

namespace tarn { class Operator; }

namespace tarn::ui {

class LookupCombo : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultSearchLimit = 100;
    static constexpr int TypeAheadDelayMs = 150;

    explicit LookupCombo(QWidget* parent = nullptr);
    ~LookupCombo() override;

    // The rows to choose from, and the drop-down's columns as (field, caption); without
    // columns the drop-down shows the code and the name ("编码", "名称").
    void setSource(std::shared_ptr<LookupSource> source, QList<QPair<QString, QString>> columns = {});
    LookupSource* source() const { return source_.get(); }
    // Who is told that a typed code was refused; without one the field's tool tip says it.
    void setOperator(Operator* op) { operator_ = op; }
    // The texts of the refusals, "%1" standing for the typed text; an empty one keeps its default.
    void setMessages(const QString& notFound, const QString& ambiguous);
    // The message file (section, key -> text) a failed read of the rows is said from (FormKit
    // MSG_LookupFailed); unset, the nearest kit form's. The database's own text only goes to the log.
    void setMessageFile(std::function<QString(const QString& section, const QString& key)> message)
    {
        messageFile_ = std::move(message);
    }
    // What a failed read of the rows says to the operator.
    QString failedText() const;
    void setShowName(bool show);
    // Whether a field emptied by the operator means "no row" (else it is refused).
    void setAllowEmpty(bool allow) { allowEmpty_ = allow; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setSearchLimit(int rows) { searchLimit_ = qMax(1, rows); }

    const LookupRow& row() const { return row_; }
    QVariant key() const { return row_.key; }
    QString code() const { return row_.code; }
    QString name() const { return row_.name; }

    // Shows the row of a key (as stored in a document); no row has it: the field is empty.
    bool setKey(const QVariant& key);
    // Shows the row of a code stored as it is (exact code only); false and empty when none.
    bool setCode(const QString& code);
    // Shows a row without asking the database.
    void setRow(const LookupRow& row);
    void clear();

    // Takes the text as if the operator typed it and left the field: true when it stands for
    // a row (or is empty and allowed); otherwise the previous row stays and the refusal is told.
    bool commitText(const QString& text);
    // The same for what the field shows now.
    bool commit();

    QLineEdit* lineEdit() const { return edit_; }
    // Opens the drop-down with the rows matching the text typed (all rows when it shows the
    // chosen row's code).
    void showDropDown();
    QTableView* dropDownView() const { return popup_; }
    // The rows the drop-down offers now.
    const std::vector<LookupRow>& offered() const { return offered_; }

signals:
    // A row was chosen or typed (an invalid row: the field was emptied).
    void rowChosen(const tarn::ui::LookupRow& row);
    // A typed text was refused; the field shows the previous row again.
    void refused(const QString& text);
    // The operator finished with the field (Enter, or the focus left it).
    void editingFinished();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void fill(const QString& text);
    void restore();
    void choose(const LookupRow& row);
    void tell(const QString& message);

    std::shared_ptr<LookupSource> source_;
    QList<QPair<QString, QString>> columns_;
    Operator* operator_ = nullptr;
    std::function<QString(const QString&, const QString&)> messageFile_;
    QString notFound_;
    QString ambiguous_;
    bool allowEmpty_ = true;
    bool readOnly_ = false;
    bool committing_ = false;
    int searchLimit_ = DefaultSearchLimit;

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QLabel* name_ = nullptr;
    QTableView* popup_ = nullptr;
    QStandardItemModel* results_ = nullptr;
    QCompleter* completer_ = nullptr;
    QTimer* typeAhead_ = nullptr;
    std::vector<LookupRow> offered_;
    LookupRow row_;
};

// Grid cells edited with a lookup combo: the cell stores the chosen row's code (or its key),
// and rowChosen() hands the form the whole row so that it can fill the neighbouring
// columns (name, SPECIFICATION, unit). The index is the grid's (a GridView's proxy index:
// GridView::sourceRow() gives the data set's row).
class LookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Store { Code, Key };

    LookupDelegate(std::shared_ptr<LookupSource> source, Store store = Store::Code, QObject* parent = nullptr);
    void setColumns(QList<QPair<QString, QString>> columns) { columns_ = std::move(columns); }
    void setOperator(Operator* op) { operator_ = op; }
    // The message file of its editors, as LookupCombo::setMessageFile.
    void setMessageFile(std::function<QString(const QString& section, const QString& key)> message)
    {
        messageFile_ = std::move(message);
    }
    // The refusals of a typed code, as LookupCombo::setMessages.
    void setMessages(const QString& notFound, const QString& ambiguous)
    {
        notFound_ = notFound;
        ambiguous_ = ambiguous;
    }
    // Called as a cell's editor opens, before the source is read: rows that depend on the
    // cell's row (the lots of the line's item) are put into the source here.
    void setPrepare(std::function<void(const QModelIndex&)> prepare) { prepare_ = std::move(prepare); }
    // Whether a cell offers any row at all, asked after the prepare as its editor opens. A cell
    // that offers none (its owner says why) opens read-only: a key typed into it, F2 or a double
    // click write nothing and look nothing up, and leaving it says nothing more.
    void setOffers(std::function<bool(const QModelIndex&)> offers) { offers_ = std::move(offers); }
    // Whether choosing a row whose code the cell already holds still counts as a choice (the
    // cell keeps a location, the row chosen is another lot on it).
    void setChooseSame(bool same) { chooseSame_ = same; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor over its cell, at least as wide as its code.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Enter is the lookup's own (it takes the typed code first); other keys as usual.
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void rowChosen(const QModelIndex& index, const tarn::ui::LookupRow& row);

private:
    std::shared_ptr<LookupSource> source_;
    Store store_;
    QList<QPair<QString, QString>> columns_;
    Operator* operator_ = nullptr;
    std::function<QString(const QString&, const QString&)> messageFile_;
    std::function<void(const QModelIndex&)> prepare_;
    std::function<bool(const QModelIndex&)> offers_;
    bool chooseSame_ = false;
    QString notFound_;
    QString ambiguous_;
};

} // namespace tarn::ui
