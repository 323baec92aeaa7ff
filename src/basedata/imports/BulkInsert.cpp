#include "basedata/imports/BulkInsert.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/LongRun.h"
#include <algorithm>

namespace tarn::basedata {

namespace {

constexpr int SqliteBindLimit = 32766;
constexpr int PostgresBindLimit = 65535;
// Longer statements bind no faster: Qt's binding of a statement of thousands of values costs
// more per value (bench_imports measured 100 rows about four times as fast as 1,000).
constexpr int MostRowsPerStatement = 100;

} // namespace

int BulkInsert::BindLimit(const db::Connection& conn)
{
    return conn.params().kind == db::Kind::SQLite ? SqliteBindLimit : PostgresBindLimit;
}

BulkInsert::BulkInsert(db::Connection& conn, const QString& table, const QStringList& columns, int maxRows)
    : conn_(conn), table_(table), names_(columns), columns_(int(columns.size()))
{
    for (const QString& column : columns) {
        db::CheckIdentifier(column);
        limits_ << conn.columnFacts().maxLength(table, column);
    }
    head_ = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(db::CheckIdentifier(table), columns.join(QLatin1Char(',')));
    QStringList marks(columns_, QStringLiteral("?"));
    rowMarks_ = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const int byLimit = std::max(1, BindLimit(conn) / std::max(1, columns_));
    rowsPerStatement_ = std::min(byLimit, maxRows > 0 ? maxRows : MostRowsPerStatement);
    fullStatement_ = Statement(rowsPerStatement_);
    pending_.reserve(rowsPerStatement_ * columns_);
}

QString BulkInsert::Statement(int rows) const
{
    QString sql = head_;
    sql.reserve(head_.size() + rows * (rowMarks_.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += rowMarks_;
    }
    return sql;
}

void BulkInsert::add(const QVariantList& row)
{
    Q_ASSERT(row.size() == columns_);
    // As every write of a data set: a text longer than its column is refused before it is
    // written (SQLite would keep it whole), and the caller's transaction takes back the rest.
    for (int c = 0; c < columns_; ++c) {
        const QVariant& value = row.at(c);
        if (limits_.at(c) > 0 && value.typeId() == QMetaType::QString && !db::FitsLength(value.toString(), limits_.at(c)))
            throw db::ValueTooLong(table_, {names_.at(c), limits_.at(c), db::CharacterCount(value.toString())});
    }
    pending_ += row;
    if (++pendingRows_ == rowsPerStatement_)
        flush();
}

void BulkInsert::flush()
{
    if (pendingRows_ == 0)
        return;
    conn_.exec(pendingRows_ == rowsPerStatement_ ? fullStatement_ : Statement(pendingRows_), pending_);
    written_ += pendingRows_;
    pending_.clear();
    pendingRows_ = 0;
    if (onWritten_)
        onWritten_(written_);
}

void RunStep(ui::RunContext* ctx, qint64 done, qint64 total)
{
    if (!ctx)
        return;
    ctx->progress(done, total);
    ctx->throwIfCancelled();
}

} // namespace tarn::basedata
