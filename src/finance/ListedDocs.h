// What a statement takes of the stock documents its query listed: the keys kept at the query,
// and the documents of those keys read again at the build, as they stand then.
#pragma once
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
class DataSet;
}

namespace tarn::finance {

// The rows of inv_material_transactions_main of `keys` that still meet `condition`, into `into`
// in the order of `keys`; false (`into` emptied) when one of them no longer does.
bool TakeListedDocs(db::Connection& conn, const QString& condition, const QVariantList& keys, db::DataSet& into);

// Of `keys`, those whose row of inv_material_transactions_main still meets `condition`, in the
// order of `keys`.
QVariantList StillListedDocKeys(db::Connection& conn, const QString& condition, const QVariantList& keys);

// The documents a list form listed at its query, kept in a temporary table of the window's
// connection under a number of their own (two windows on one connection keep theirs apart),
// each with the tick its operator gave it in this window. The list reads those however often
// it reads again (a sort, a further page) without binding their keys, and shows the ticks kept
// here, whatever another client writes to the stored marks meanwhile. Nothing is read or
// written until keep(); the rows go with the connection, or with forget().
class ListedDocSet {
public:
    ListedDocSet();

    // Keeps what the list query `sql` (bound by `values`, a query of
    // inv_material_transactions_main) lists now, in place of what was kept: every one ticked
    // when `tickAll`, else with its stored mark `opState`. Their keys by document day, then key.
    // Throws db::DbError (nothing kept).
    QVariantList keep(db::Connection& conn, const QString& sql, const QVariantList& values, bool tickAll);
    // Forgets what was kept. Throws db::DbError.
    void forget(db::Connection& conn);
    // Makes the connection's table. keep() makes it too; a caller that keeps inside its own
    // transaction calls this first, as a rollback takes back a table made inside it.
    // Throws db::DbError.
    static void prepare(db::Connection& conn);
    // After a rollback of a transaction that kept: forgets whatever the rollback left, and
    // never throws (the caller is already handling a failure).
    void lose(db::Connection& conn) noexcept;
    bool isKept() const { return kept_; }

    // The list query `sql` (bound by `values`) limited to the documents kept, with their tick
    // in a column `listedTick` ('Y' / 'N'); no row while nothing is kept.
    QPair<QString, QVariantList> only(const QString& sql, const QVariantList& values) const;

    // Ticks (or clears) one kept document; throws db::DbError.
    void setTicked(db::Connection& conn, const QVariant& key, bool ticked);
    // Ticks (or clears) every kept document whose row of inv_material_transactions_main meets
    // `condition`; the number changed. Throws db::DbError.
    int setAllTicked(db::Connection& conn, bool ticked, const QString& condition);
    // The keys of the kept documents ticked; throws db::DbError.
    QSet<qint64> ticked(db::Connection& conn) const;

private:
    int owner_;
    bool kept_ = false;
};

} // namespace tarn::finance
