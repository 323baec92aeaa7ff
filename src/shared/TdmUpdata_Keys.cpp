// Keys: reserved in ID_PUBLISH so that concurrent clients never take the same one.
#include "shared/TdmUpdata.h"
#include "shared/KeyReservation.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// A read that may fail (a table or column that does not exist) without disturbing the
// caller's transaction; nothing when it failed.
std::optional<qint64> TryMax(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    std::optional<qint64> result;
    db::TryStatement(conn, [&] { result = conn.scalar(sql, values).toLongLong(); });
    return result;
}

} // namespace

int TdmUpdata::GetNextID(const QString& table, const QString& keyField)
{
    const int key = GetNextID(Data_01(), table, keyField);
    // A name that is no identifier reserves nothing and asks nothing (it is logged).
    if (key > 0 || !db::IsIdentifier(table) || !db::IsIdentifier(keyField))
        return key;
    op_.showMessage(QStringLiteral("可能网络连接不稳，请取消并退出Tarn,然后重新进入系统再试！,强制提交可能会出错！"),
                    ProgramTitle());
    return 0;
}

int TdmUpdata::GetNextID(db::Connection& conn, const QString& table, const QString& keyField)
{
    if (!db::IsIdentifier(table) || !db::IsIdentifier(keyField)) {
        qCWarning(lcShared) << "GetNextID: not a table or column name:" << table << keyField;
        return 0;
    }
    return ReserveKey(conn, table, keyField);
}

int TdmUpdata::GetLastKey(const QString& table, const QString& keyField)
{
    if (!db::IsIdentifier(table) || !db::IsIdentifier(keyField))
        return 0;
    db::Connection& conn = Data_01();
    const auto reserved = TryMax(conn, QStringLiteral("SELECT MAX(KEY_ID) FROM ID_PUBLISH WHERE TABLENAME = ?"),
                                 {table});
    if (!reserved)
        return 0;
    if (*reserved != 0)
        return int(*reserved);
    return int(TryMax(conn, QStringLiteral("SELECT MAX(%1) FROM %2").arg(keyField, table), {}).value_or(0));
}

int TdmUpdata::NextNumberWhere(const QString& column, const QString& table, const QString& filterColumn,
                               int value)
{
    db::CheckIdentifier(column);
    db::CheckIdentifier(table);
    db::CheckIdentifier(filterColumn);
    const QVariant max = Data_01().scalar(
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?").arg(column, table, filterColumn), {value});
    return max.toInt() + 1;
}

} // namespace tarn
