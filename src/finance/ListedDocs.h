// What a statement takes of the stock documents its query listed: the keys read once at the
// query, and the documents of those keys read again at the build, as they stand then.
#pragma once
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
class DataSet;
}

namespace tarn::finance {

// The keys (`ID`) of the documents the list query `sql` (bound by `values`) returns, by
// document day and then key: one read of the keys only.
QVariantList ListedDocKeys(db::Connection& conn, const QString& sql, const QVariantList& values);

// The rows of inv_material_transactions_main of `keys` that still meet `condition`, into `into`
// in the order of `keys`; false (`into` emptied) when one of them no longer does.
bool TakeListedDocs(db::Connection& conn, const QString& condition, const QVariantList& keys, db::DataSet& into);

} // namespace tarn::finance
