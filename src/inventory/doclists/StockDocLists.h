// The stock documents of a period found by their source: per source kind (a tab of the
// stock-in or stock-out list) the sources of the period, the documents of a source and the
// lines of a document; and the rows a document prints with. Reads only; no widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
}

namespace tarn::inventory {

enum class DocSource { Purchase, Subcontract, WorkOrder, Indirect, SalesReturn, Sales, PurchaseReturn, Other };

// A tab of a list: its source kind, caption, the operate type of its documents and the
// column searched until a title click chooses another.
struct DocTab {
    DocSource source;
    const char* caption;
    const char* operateType;
    const char* searchColumn;
};

class StockDocLists {
public:
    // `direction`: 'I' for the stock-in list, 'O' for the stock-out list.
    StockDocLists(db::Connection& conn, char direction) : conn_(conn), direction_(direction) {}

    char direction() const { return direction_; }
    const QList<DocTab>& Tabs() const;
    const DocTab& Tab(DocSource source) const;
    // The columns of a tab's source list (those a search may look in).
    QStringList SourceColumns(DocSource source) const;

    // The sources of a tab (for "例外" the documents themselves) created from the start of
    // `from` to the end of `to`, as one SELECT without ORDER BY keyed by ID; `text` (bound,
    // case-insensitive) must be contained in `column`, one of SourceColumns (else the tab's
    // default). `open` false gives the statement that lists nothing (before the first query).
    QString SourceSelect(DocSource source, const QDate& from, const QDate& to, const QString& column,
                         const QString& text, QVariantList& values, bool open = true) const;
    // The documents of a source row: the statement and the values for the row's key (for a
    // sales return: its SOURCE_HEADER_ID, the column DocumentKeyColumn names).
    QString DocumentSelect(DocSource source) const;
    QVariantList DocumentValues(DocSource source, const QVariant& key) const;
    static QString DocumentKeyColumn(DocSource source);

    // The same, read (tests and prints).
    db::DataSet Sources(DocSource source, const QDate& from, const QDate& to, const QString& column = {},
                        const QString& text = {}) const;
    db::DataSet Documents(DocSource source, const QVariant& key) const;
    db::DataSet Lines(const QVariant& docId) const;
    // A document's header joined to its lines as the templates print them (with the price
    // columns whatever the operator's rights); the stock-out rows add the item's description
    // and drawing number.
    db::DataSet PrintRows(const QVariant& docId) const;
    QString Template() const;

private:
    db::Connection& conn_;
    char direction_;
};

} // namespace tarn::inventory
