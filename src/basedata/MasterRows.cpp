/*
 * Saves edited rows of a data set in one transaction and provides the checks, audit stamps and
 * messages around it. A form normally checks and stamps the row first, then applies it, so that
 * the stamps are written with the other changes. The data set's change log is merged only after
 * the commit, which leaves a refused or failed save pending for another try.
 */
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QLoggingCategory>

namespace tarn::basedata {

namespace {
Q_LOGGING_CATEGORY(lcBasedata, "tarn.basedata")
}

bool IsBlank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

bool HasQuote(const db::DataSet& rows, int row, const QStringList& columns)
{
    for (const QString& column : columns)
        if (rows.value(row, column).toString().contains(QLatin1Char('\'')))
            return true;
    return false;
}

void StampRow(TdmUpdata& dm, db::DataSet& rows, int row)
{
    const TGlobalParams& p = dm.GlobalParams();
    // Creation values already present are kept, while the update columns below are overwritten on
    // each call.
    if (rows.rowState(row) == db::DataSet::RowState::Inserted) {
        if (rows.value(row, QStringLiteral("CREATED_BY")).isNull())
            rows.setValue(row, QStringLiteral("CREATED_BY"), p.GetUserID());
        if (rows.value(row, QStringLiteral("CREATION_DATE")).isNull())
            rows.setValue(row, QStringLiteral("CREATION_DATE"), dm.SessionNow());
    }
    rows.setValue(row, QStringLiteral("LAST_UPDATED_BY"), p.GetUserID());
    rows.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm.SessionNow());
    rows.setValue(row, QStringLiteral("LAST_LOGIN_ID"), p.GetLoginLogID());
}

SaveResult ApplyAtOnce(TdmUpdata& dm, db::DataSet& rows, const QString& table, const QStringList& keyColumns,
                       const std::function<bool()>& check, const std::function<void()>& also, QString* error)
{
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        // Returning here leaves the transaction uncommitted, so a refusal writes nothing. The
        // check runs inside it so that row locks it takes still hold during the write.
        if (check && !check())
            return SaveResult::Refused;
        rows.applyUpdates(conn, table, keyColumns);
        if (also)
            also();
        tx.commit();
    } catch (const db::DbError& e) {
        // Only DbError becomes Failed; another exception passes on to the caller.
        if (error)
            *error = e.message();
        return SaveResult::Failed;
    }
    // Must follow the commit: merged earlier, the changes would count as saved even if the commit
    // threw.
    rows.mergeChangeLog();
    return SaveResult::Saved;
}

bool SaveAtOnce(TdmUpdata& dm, db::DataSet& rows, const QString& table, const QStringList& keyColumns,
                const std::function<bool()>& check, const std::function<void()>& also)
{
    QString error;
    if (ApplyAtOnce(dm, rows, table, keyColumns, check, also, &error) == SaveResult::Saved)
        return true;
    // After a refusal the error is empty, so the log line names only the table.
    ShowWriteFailed(dm, table, error);
    return false;
}

std::function<QString(const QString& column)> CaptionsOf(const QList<QPair<QString, QString>>& captions)
{
    // The list is captured by value, so the returned function may outlive the caller's list. An
    // unknown column gives an empty string.
    return [captions](const QString& column) {
        for (const auto& [name, caption] : captions)
            if (name.compare(column, Qt::CaseInsensitive) == 0)
                return caption;
        return QString();
    };
}

void ShowWriteFailed(TdmUpdata& dm, const QString& table, const QString& error)
{
    qCWarning(lcBasedata) << "not written to" << table << ":" << error;
    dm.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err010"));
}

} // namespace tarn::basedata
