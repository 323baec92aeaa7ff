#include "finance/ListedDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <QHash>

namespace tarn::finance {

QVariantList ListedDocKeys(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    QVariantList keys;
    db::Query q = conn.query(QStringLiteral("SELECT q.ID FROM (%1) q ORDER BY q.DOC_CREATED_DATE, q.ID").arg(sql), values);
    while (q.next())
        keys << q.value(0);
    return keys;
}

bool TakeListedDocs(db::Connection& conn, const QString& condition, const QVariantList& keys, db::DataSet& into)
{
    // 500 keys a read, as a statement binds only so many values.
    constexpr qsizetype KeysPerRead = 500;
    QStringList columns;
    QHash<qint64, QVariantList> rowOfKey;
    for (qsizetype at = 0; at == 0 || at < keys.size(); at += KeysPerRead) {
        const QVariantList part = keys.mid(at, KeysPerRead);
        db::DataSet found;
        found.load(conn,
                   QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE %1 AND (%2)")
                       .arg(part.isEmpty() ? QStringLiteral("1 = 0")
                                           : QStringLiteral("ID IN (%1)").arg(db::Placeholders(part.size())),
                            condition),
                   part);
        columns = found.columns();
        for (int r = 0; r < found.rowCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < found.columnCount(); ++c)
                row << found.value(r, c);
            rowOfKey.insert(found.value(r, QStringLiteral("ID")).toLongLong(), row);
        }
    }
    into = db::DataSet();
    into.setColumns(columns);
    for (const QVariant& key : keys) {
        const auto found = rowOfKey.constFind(key.toLongLong());
        if (found == rowOfKey.constEnd()) {
            into = db::DataSet();
            return false;
        }
        const int to = into.appendRow();
        for (int c = 0; c < found->size(); ++c)
            into.setValue(to, c, found->at(c));
    }
    into.mergeChangeLog();
    return true;
}

} // namespace tarn::finance
