// What the receivable and payable statement benchmarks share: the finance operator's session,
// the retry of a step under one writer, the posting accounts they map and the invariants they
// count afterwards.
#pragma once
#include "RefBench.h"
#include "finance/FinMoney.h"
#include "shared/TGlobalParams.h"
#include <initializer_list>

namespace tarn::bench {

// A data module that writes as finance would; questions are answered yes.
struct FinanceSession {
    RefSession s;
    FinanceSession()
    {
        s.dm.LoadSysParams();
        s.dm.GlobalParams().SetUserID(1);
        s.dm.GlobalParams().SetUserName(QStringLiteral("基准"));
        s.dm.GlobalParams().SetCanEdit(true);
    }
};

// Runs a step until it goes through (SQLite has one writer at a time); false when it never did.
// The first failure of each step is told once, under the benchmark's name.
template <class Step>
bool Through(test::ScriptedOperator& op, const char* bench, Step step)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        op.clear();
        if (step())
            return true;
    }
    static std::once_flag said;
    std::call_once(said, [&] { std::fprintf(stderr, "%s: a step failed: %s\n", bench, qPrintable(op.texts().join(QLatin1Char('|')))); });
    return false;
}

struct FetchAccount {
    int role;
    const char* code;
};

// A posting account of the bench's own for each fetch role, at `base` + role, coded
// `prefix` + code and named `name` + role. Within the caller's transaction.
inline void MapFetchAccounts(db::Connection& conn, std::initializer_list<FetchAccount> roles, int base, const QString& prefix,
                             const QString& name)
{
    for (const FetchAccount& r : roles) {
        const int account = base + r.role;
        const QString code = prefix + QString::fromLatin1(r.code);
        const QString named = name + QString::number(r.role);
        conn.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) VALUES (?, 1, ?, ?, '1')"),
                  {account, code, named});
        conn.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = ?, km_name = ? WHERE id = ?"),
                  {account, code, named, r.role});
    }
}

// Source lines that stand on more than one statement of `detailTable`.
inline long LinesOnTwoStatements(db::Connection& conn, const QString& detailTable)
{
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT sourceLineID FROM %1 WHERE sourceLineID IS NOT NULL GROUP BY "
                               "sourceLineID HAVING COUNT(DISTINCT MainID) > 1) x")
                    .arg(detailTable))
        .toLongLong();
}

// The sum in cents of the first column of the rows, each rounded to the cent as the postings are.
inline qint64 SumOfCents(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    db::Query q = conn.query(sql, values);
    qint64 cents = 0;
    while (q.next())
        cents += finance::ToCents(q.value(0).toDouble());
    return cents;
}

// Vouchers whose debits and credits differ by more than a tenth of a cent.
inline long UnbalancedVouchers(db::Connection& conn)
{
    return conn
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main_id FROM FS_finance_pz_Detail GROUP BY Main_id HAVING "
                               "ABS(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0))) > 0.001) x"))
        .toLongLong();
}

} // namespace tarn::bench
