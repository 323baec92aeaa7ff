/*
 * Keeps voucher rows in memory buffers, writes them to the company database, and opens a second
 * connection to the companion finance database. A buffer is opened first, either by its fixed
 * statement or empty with given columns; its rows are then edited and written back by key. Writing
 * and settling are separate steps, so that headers and lines can go in together under one
 * transaction. The companion connection is made in ConnectFinanceDb, and statements against it
 * throw db::DbError while there is none.
 */
#include "shared/TdmFinance.h"
#include "platform/db/CompanyDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

void TFinanceBuffer::Open(db::Connection& conn, const QVariantList& values)
{
    load(conn, select_, values);
    open_ = true;
}

void TFinanceBuffer::OpenEmpty(const QStringList& columns)
{
    setColumns(columns);
    open_ = true;
}

void TFinanceBuffer::ApplyChanges(db::Connection& conn)
{
    // If the write throws, Settle is not reached, so the changes stay pending and can be applied
    // again.
    WriteChanges(conn);
    Settle();
}

void TFinanceBuffer::WriteChanges(db::Connection& conn)
{
    if (hasChanges())
        applyUpdates(conn, table_, {key_});
}

// The header statement has WHERE 1 = 0, so opening it brings the table's columns and no rows. The
// line statement binds one voucher's key; a null key matches nothing, because Main_id = NULL is
// not true in SQL for any row.
TdmFinance::TdmFinance(TdmUpdata& dm)
    : cdsPzMain(QStringLiteral("FS_finance_pz_Main"), QStringLiteral("id"),
                QStringLiteral("SELECT * FROM FS_finance_pz_Main WHERE 1 = 0")),
      cdsPzDetail(QStringLiteral("FS_finance_pz_Detail"), QStringLiteral("id"),
                  QStringLiteral("SELECT * FROM FS_finance_pz_Detail WHERE Main_id = ?")),
      cdsFins(QStringLiteral("FS_finance_MAIN"), QStringLiteral("id"),
              QStringLiteral("SELECT * FROM FS_finance_MAIN ORDER BY code")),
      qryKM_fetch(QStringLiteral("FnAcFetch"), QStringLiteral("id"), QStringLiteral("SELECT * FROM FnAcFetch")),
      tblfs_PZDetail_(QStringLiteral("FS_finance_pz_Detail"), QStringLiteral("id"),
                      QStringLiteral("SELECT * FROM FS_finance_pz_Detail ORDER BY Main_id, id")),
      dm_(dm)
{
}

TdmFinance::~TdmFinance() = default;

void TdmFinance::OpenPzMain() { cdsPzMain.Open(dm_.Data_01()); }
void TdmFinance::OpenPzDetail(const QVariant& mainId) { cdsPzDetail.Open(dm_.Data_01(), {mainId}); }
void TdmFinance::OpenFins() { cdsFins.Open(dm_.Data_01()); }
void TdmFinance::OpenKmFetch() { qryKM_fetch.Open(dm_.Data_01()); }
void TdmFinance::OpenPzDetailTable() { tblfs_PZDetail_.Open(dm_.Data_01()); }

void TdmFinance::StartVoucherBuffers()
{
    static const QStringList headerColumns{
        QStringLiteral("id"),          QStringLiteral("pz_code"),       QStringLiteral("pz_date"),
        QStringLiteral("affix_num"),   QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY"),
        QStringLiteral("input_man"),   QStringLiteral("DESCRIPTION"),   QStringLiteral("COMMENT"),
        QStringLiteral("SourceType"),  QStringLiteral("SourceID"),      QStringLiteral("sourceDocCode"),
        QStringLiteral("pz_state")};
    static const QStringList lineColumns{
        QStringLiteral("id"),         QStringLiteral("Main_id"),    QStringLiteral("CREATION_DATE"),
        QStringLiteral("pz_date"),    QStringLiteral("CREATED_BY"), QStringLiteral("KM_ID"),
        QStringLiteral("km_code"),    QStringLiteral("km_name"),    QStringLiteral("JF_MONEY"),
        QStringLiteral("DF_MONEY"),   QStringLiteral("DESCRIPTION"), QStringLiteral("COMMENT"),
        QStringLiteral("Itemcode"),   QStringLiteral("ItemQty"),    QStringLiteral("SoLineID"),
        QStringLiteral("DEPT_TYPE"),  QStringLiteral("DEPT_CODE"),  QStringLiteral("DEPT_NAME"),
        QStringLiteral("WBTYPE"),     QStringLiteral("WBJF_MONEY"), QStringLiteral("WBDF_MONEY")};
    cdsPzMain.OpenEmpty(headerColumns);
    cdsPzDetail.OpenEmpty(lineColumns);
}

void TdmFinance::ApplyVouchers()
{
    // Both writes must be committed before either buffer settles. If the lines fail after the
    // headers were written, the exception leaves tx uncommitted and both change logs as they were,
    // so headers and lines can be written again together.
    db::Transaction tx(dm_.Data_01());
    cdsPzMain.WriteChanges(dm_.Data_01());
    cdsPzDetail.WriteChanges(dm_.Data_01());
    tx.commit();
    cdsPzMain.Settle();
    cdsPzDetail.Settle();
}

const QStringList& TdmFinance::CompanionTables()
{
    static const QStringList tables{QStringLiteral("ztInfo"), QStringLiteral("iteminfo"), QStringLiteral("account")};
    return tables;
}

bool TdmFinance::ConnectFinanceDb()
{
    const QString catalog = dm_.GlobalParams().GetSys801070().trimmed();
    FinanceDbError_.clear();
    if (catalog.isEmpty())
        return false;
    // The old connection is dropped only once a name is known: a blank name leaves an existing
    // connection in use, while a refusal from here on leaves none.
    ADOConn_FN_.reset();
    const auto refuse = [this](const QString& why) {
        FinanceDbError_ = why;
        qCWarning(lcShared).noquote() << "companion finance database not connected:" << why;
        return false;
    };
    // This is a copy, so the company connection keeps its own settings. On a server only the
    // database name is replaced below, and the server and login carry over.
    db::ConnectionParams params = dm_.Data_01().params();
    if (params.kind == db::Kind::SQLite) {
        // A plain file name beside the company file; a name that would lead elsewhere, or a
        // file that is not there, connects nothing.
        if (catalog.contains(u'/') || catalog.contains(u'\\') || catalog == QLatin1String(".")
            || catalog == QLatin1String(".."))
            return refuse(QStringLiteral("%1 is not a plain file name beside the company file").arg(catalog));
        // With the company file at data/firm.db and the name fin.db, the path becomes data/fin.db.
        params.path = QFileInfo(params.path).dir().filePath(catalog);
    } else {
        params.database = catalog;
    }
    try {
        // Looked at read-only first: another program's file, or an empty one, named by mistake
        // is refused before a connection that may write touches a byte of it.
        QString missing;
        ADOConn_FN_ = db::OpenInspected(
            params,
            [&missing](db::Connection& c) {
                // The look stops at the first table that is not there. Its name is kept in
                // missing, which both lambdas capture by reference, so that the error built below
                // can tell which table was lacking.
                for (const QString& t : CompanionTables())
                    if (!c.tableExists(t)) {
                        missing = t;
                        return false;
                    }
                return true;
            },
            [&] {
                return db::DbError(QStringLiteral("%1 is not the companion finance database: it has no table %2")
                                       .arg(params.describe(), missing));
            });
        return true;
    } catch (const db::DbError& e) {
        // The message names the database, never the password.
        return refuse(e.message());
    }
}

db::Connection& TdmFinance::ADOConn_FN()
{
    // qryTempFn reaches the connection through this method too, so a statement sent too early ends
    // in this error and not in a null dereference.
    if (!ADOConn_FN_)
        throw db::DbError(QStringLiteral("not connected to the companion finance database"));
    return *ADOConn_FN_;
}

db::Query TdmFinance::qryTempFn(const QString& sql, const QVariantList& values)
{
    return ADOConn_FN().query(sql, values);
}

} // namespace tarn
