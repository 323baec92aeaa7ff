// The shared finance data module: the voucher buffers through which every voucher of the
// system is written, the chart of accounts, the counter-account mapping, and a second
// connection to the companion finance package's database. The main window creates it after
// the login; it lives until the program ends.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; class Query; }

// Rows of one table read by a fixed statement, edited in memory and applied to the table by
// its key.
class TFinanceBuffer : public db::DataSet {
public:
    TFinanceBuffer(QString table, QString key, QString select)
        : table_(std::move(table)), key_(std::move(key)), select_(std::move(select)) {}
    // Reads the rows of the statement; `values` are bound to its '?' placeholders.
    void Open(db::Connection& conn, const QVariantList& values = {});
    // Open without reading: no rows, these columns (rows are appended by the caller).
    void OpenEmpty(const QStringList& columns);
    bool IsOpen() const { return open_; }
    // Writes the pending changes to the table in one transaction, when there are any.
    void ApplyChanges(db::Connection& conn);
    // The two halves of ApplyChanges, for a caller that writes several buffers in one
    // transaction and takes the written values as the originals only once all went in.
    void WriteChanges(db::Connection& conn);
    void Settle() { mergeChangeLog(); }
    const QString& Table() const { return table_; }

private:
    QString table_;
    QString key_;
    QString select_;
    bool open_ = false;
};

class TdmFinance {
public:
    explicit TdmFinance(TdmUpdata& dm);
    ~TdmFinance();
    TdmFinance(const TdmFinance&) = delete;
    TdmFinance& operator=(const TdmFinance&) = delete;

    // Voucher headers: opens empty and holds the headers appended since.
    TFinanceBuffer cdsPzMain;
    // Voucher lines of one voucher (`Main_id` bound); opened without a voucher it is empty.
    TFinanceBuffer cdsPzDetail;
    // The chart of accounts, by code.
    TFinanceBuffer cdsFins;
    // The counter-account mapping (rows by fixed role id).
    TFinanceBuffer qryKM_fetch;
    // Voucher lines as a table, by voucher.
    TFinanceBuffer tblfs_PZDetail_;

    // Opens each buffer on the company database (Data_01) with its statement.
    void OpenPzMain();
    void OpenPzDetail(const QVariant& mainId = QVariant());
    void OpenFins();
    void OpenKmFetch();
    void OpenPzDetailTable();
    // The header and line buffers emptied for a new voucher, with the columns the voucher
    // writer fills, without a statement.
    void StartVoucherBuffers();
    // Applies the pending changes of the voucher buffers, header first, in one transaction (a
    // savepoint inside the caller's): on a failure nothing is written and the buffers keep
    // their changes pending.
    void ApplyVouchers();

    // Connects ADOConn_FN to the companion database that parameter 801070 names: false when
    // the name is blank (the connection is not touched) or the connection failed. On
    // PostgreSQL the database of that name on the company database's server with its login;
    // on SQLite an existing file of that plain name beside the company file (never created).
    // The database is opened for writing only when a read-only look finds the companion's
    // tables in it; one without them is refused and left as it was.
    bool ConnectFinanceDb();
    // Why the last ConnectFinanceDb connected nothing, naming the database; empty after a
    // connection or a blank name.
    const QString& FinanceDbError() const { return FinanceDbError_; }
    // The tables the companion database holds (the voucher import writes into them).
    static const QStringList& CompanionTables();
    bool IsFinanceDbConnected() const { return ADOConn_FN_ != nullptr; }
    // The companion connection; throws db::DbError while it is not connected.
    db::Connection& ADOConn_FN();
    // A statement against the companion database (values bound in order).
    db::Query qryTempFn(const QString& sql, const QVariantList& values = {});

private:
    TdmUpdata& dm_;
    std::unique_ptr<db::Connection> ADOConn_FN_;
    QString FinanceDbError_;
};

} // namespace tarn
