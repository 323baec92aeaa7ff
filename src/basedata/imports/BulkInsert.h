// Many rows into one table by multi-row INSERT statements ("INSERT ... VALUES (...), (...)"),
// each under the database's limit of bound values (SQLite 32,766, PostgreSQL 65,535), in the
// caller's transaction. The statement of a full block is prepared once and kept by the
// connection; only the last, shorter block has a text of its own.
#pragma once
#include <QString>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace tarn::db { class Connection; }
namespace tarn::ui { class RunContext; }

namespace tarn::basedata {

class BulkInsert {
public:
    // At most `maxRows` rows per statement (0: as many as the bind limit allows, up to 100).
    BulkInsert(db::Connection& conn, const QString& table, const QStringList& columns, int maxRows = 0);
    // Adds a row (one value per column, in their order); a full block is written at once. A
    // text longer than its column throws db::ValueTooLong before the row is taken.
    void add(const QVariantList& row);
    // Writes the rows still held.
    void flush();
    qint64 written() const { return written_; }
    int rowsPerStatement() const { return rowsPerStatement_; }
    // Called after every statement with the rows written so far (progress, cancel).
    void onWritten(std::function<void(qint64 written)> call) { onWritten_ = std::move(call); }

    // The most values one statement may bind on the connection's database.
    static int BindLimit(const db::Connection& conn);

private:
    QString Statement(int rows) const;

    db::Connection& conn_;
    QString table_;
    QStringList names_;
    QList<int> limits_; // the characters each column holds, 0 for any
    QString head_;
    QString rowMarks_;
    int columns_ = 0;
    int rowsPerStatement_ = 1;
    QString fullStatement_;
    QVariantList pending_;
    int pendingRows_ = 0;
    qint64 written_ = 0;
    std::function<void(qint64)> onWritten_;
};

// A step of a run done: the progress to the worker's panel, and the end of the run when the
// operator has cancelled (RunCancelled). Nothing without a context (a run in place).
void RunStep(ui::RunContext* ctx, qint64 done, qint64 total);

} // namespace tarn::basedata
