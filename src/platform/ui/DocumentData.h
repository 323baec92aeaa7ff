// The data work of a document form (DocumentForm), without a widget: one document at a time,
// its header row and its lines, the documents the navigator walks, and what the actions do.
// A subsystem implements it for its documents (or fills in a TableDocument); tests drive it
// without a screen.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace tarn::db { class Connection; }

namespace tarn::ui {

class DocumentData {
public:
    virtual ~DocumentData() = default;

    // The document shown: its header (one row, none before the first load) and its lines.
    virtual db::DataSet& header() = 0;
    virtual db::DataSet& lines() = 0;
    // The key of the document shown; null when none is shown or a new one is not saved yet.
    virtual QVariant key() const = 0;

    // The keys of the documents the navigator walks, in order. Throws db::DbError.
    virtual QVariantList documentKeys() = 0;
    // Reads a document (header and lines); throws db::DbError.
    virtual void load(const QVariant& key) = 0;
    // Shows no document: header and lines keep their columns, without rows.
    virtual void clear()
    {
        header().setColumns(header().columns());
        lines().setColumns(lines().columns());
    }
    // A new document in memory: a header row with its defaults and no lines.
    virtual void createNew() = 0;
    // A new line of the document shown (its defaults filled in): its row in lines().
    virtual int appendLine() = 0;
    virtual void removeLine(int row) { lines().deleteRow(row); }
    // What is wrong before a save: a message for the operator, empty when nothing is.
    virtual QString validate() { return {}; }
    // What the save would refuse beyond validate, written and said by nobody (a text longer
    // than its column): a close that saves is held with it before anything closes.
    virtual QString saveRefusal() { return {}; }
    // Writes the header and the lines in one transaction; throws db::DbError and then leaves
    // the changes as they were, to be saved again.
    virtual void save() = 0;
    // Drops what was changed since the last load or save.
    virtual void cancelChanges()
    {
        header().cancelUpdates();
        lines().cancelUpdates();
    }
    // Deletes the document shown and its lines in one transaction; throws db::DbError.
    virtual void remove() = 0;
    // Passes the document on to the next state; throws db::DbError.
    virtual void submit() = 0;

    // The values of `fields` for the documents of these keys, one row each, the key first
    // (a grid of the documents reads the keys it shows a page at a time: one statement for
    // them all). Rows come in any order; a key without a document has none. Throws
    // db::DbError. The default reads nothing: a data object whose documents are shown as a
    // grid implements it.
    virtual db::DataSet documentRows(const QVariantList& keys, const QStringList& fields);

    virtual bool hasChanges() const = 0;
    // The document's state code, and whether that state lets it be edited and submitted.
    virtual QString state() const = 0;
    virtual bool isEditable() const = 0;
    virtual bool isSubmittable() const = 0;
};

// Where a TableDocument keeps its documents.
struct DocumentTables {
    QString headerTable;
    QString headerKey = QStringLiteral("ID");
    QString linesTable;
    QString linesKey = QStringLiteral("ID");
    QString linesHeaderKey = QStringLiteral("HEADER_ID"); // the header's key in every line
    QString linesOrder = QStringLiteral("ID");             // columns of ORDER BY
    // The state column of the header; empty: no states, every document can be edited.
    QString stateColumn;
    QStringList editableStates = {QStringLiteral("NEW"), QStringLiteral("REEDIT")};
    // The state a submit writes; empty: documents are not submitted.
    QString submittedState;
    // The condition of the documents the navigator walks (SQL text with '?' for `values`,
    // from the program only); empty: every document, by key.
    QString listWhere;
    QVariantList listValues;
    // The condition every line shown meets (SQL text with '?' for `linesValues`, from the
    // program only); empty: every line of the document. Lines outside it stay in the table
    // untouched: a save writes only the lines shown.
    QString linesWhere;
    QVariantList linesValues;
};

// A document of a header table and a lines table, over one connection. New keys come from
// `newKey` (the client's GetNextID), called with the table's name.
class TableDocument : public DocumentData {
public:
    using KeySource = std::function<QVariant(const QString& table)>;
    // Throws db::DbError when a name is not an identifier.
    TableDocument(db::Connection& conn, DocumentTables tables, KeySource newKey);

    const DocumentTables& tables() const { return tables_; }
    // Changes the condition of the lines shown (a view that shows one item's lines of the
    // document at a time); the next load reads by it. Pending changes are the caller's to save.
    void setLinesWhere(const QString& where, const QVariantList& values);
    // Changes the condition of the documents the navigator walks (a search of the form's); the
    // next documentKeys reads by it.
    void setListWhere(const QString& where, const QVariantList& values);
    db::Connection& conn() { return conn_; }

    db::DataSet& header() override { return header_; }
    db::DataSet& lines() override { return lines_; }
    QVariant key() const override;
    QVariantList documentKeys() override;
    void load(const QVariant& key) override;
    void clear() override;
    void createNew() override;
    int appendLine() override;
    void save() override;
    // A text of the header or the lines longer than its column.
    QString saveRefusal() override;
    void cancelChanges() override;
    void remove() override;
    // Writes the submitted state in one statement, only while the document is in an editable
    // state (a document another operator has passed on meanwhile is refused: db::DbError).
    void submit() override;
    // Moves the document shown from one of the states `from` to the state `to` in one
    // statement and reads it again (an action a form adds, such as "提交审批" or
    // "取消提交"); a document another operator has moved meanwhile is refused: db::DbError.
    void moveState(const QStringList& from, const QString& to);
    // The header table's columns `fields` of the documents of the keys, by one statement.
    db::DataSet documentRows(const QVariantList& keys, const QStringList& fields) override;
    bool hasChanges() const override;
    QString state() const override;
    bool isEditable() const override;
    bool isSubmittable() const override;

protected:
    // Defaults of a new header row and of a new line (row of header() / lines()).
    virtual void initHeader(int row);
    virtual void initLine(int row);
    QVariant takeKey(const QString& table);

private:
    void loadEmpty();

    db::Connection& conn_;
    DocumentTables tables_;
    KeySource newKey_;
    db::DataSet header_;
    db::DataSet lines_;
    QVariant loadedKey_; // the saved document shown
};

} // namespace tarn::ui
