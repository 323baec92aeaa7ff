// The reference company's ledger for the finance benchmarks: 2,000 posting accounts under the
// six fixed top accounts and 1,000,000 posted voucher lines (three-line vouchers) spread over
// five years (TARN_BENCH_LEDGER_LINES for another number of lines), written set-based once per
// program.
#pragma once
#include "RefBench.h"
#include "platform/db/Transaction.h"

namespace tarn::bench {

constexpr int LedgerAccounts = 2000;
constexpr int LedgerAccountBase = 4000000; // account ids above the reference company's
constexpr int LedgerVoucherBase = 40000000;

inline long LedgerLines()
{
    bool ok = false;
    const long n = qEnvironmentVariable("TARN_BENCH_LEDGER_LINES").toLong(&ok);
    return ok && n >= 3 ? n : 1000000;
}

// The number of vouchers written (a third of the lines).
inline long ExtendLedger(db::Connection& conn)
{
    const long vouchers = LedgerLines() / 3;
    db::Transaction tx(conn);
    conn.exec(Numbers() + QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ, CLASSNUM, ActState, "
                                         "OP_CLASS) SELECT ? + n, (n % 6) + 1, 'BK' || CAST(n AS VARCHAR(10)), "
                                         "'基准科目' || CAST(n AS VARCHAR(10)), '1', 2, 'Y', 1 FROM s"),
              {LedgerAccounts, LedgerAccountBase});
    const QString day = conn.dialect().addDays(QStringLiteral("'2020-01-01 00:00:00'"), QStringLiteral("n % 1826"));
    conn.exec(Numbers() + QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, affix_num, pz_state, "
                                         "DESCRIPTION) SELECT ? + n, 'BV' || CAST(n AS VARCHAR(10)), %1, '1', 'APPROVED', "
                                         "'基准凭证' FROM s")
                              .arg(day),
              {qlonglong(vouchers), LedgerVoucherBase});
    // Line k of voucher n: a debit, and two credits that add up to it, on three accounts.
    conn.exec(Numbers() + QStringLiteral(
                  ", k(k) AS (SELECT 0 UNION ALL SELECT 1 UNION ALL SELECT 2) "
                  "INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, pz_date, JF_MONEY, DF_MONEY) "
                  "SELECT ? + n * 3 + k, ? + n, ? + 1 + ((n * (1 + 6 * k) + k) % ?), 'BK', '基准科目', %1, "
                  "CASE WHEN k = 0 THEN 100.25 + (n % 50) ELSE 0 END, "
                  "CASE WHEN k = 1 THEN 90.25 + (n % 50) WHEN k = 2 THEN 10 ELSE 0 END FROM s, k")
                  .arg(day),
              {qlonglong(vouchers), LedgerVoucherBase * 2, LedgerVoucherBase, LedgerAccountBase, LedgerAccounts});
    // Keys taken as GetNextID would have taken them.
    for (const char* t : {"FS_finance_MAIN", "FS_finance_pz_Main", "FS_finance_pz_Detail"}) {
        const QString table = QString::fromLatin1(t);
        conn.exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = ?"), {table});
        conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT ?, MAX(id) FROM %1").arg(table), {table});
    }
    tx.commit();
    return vouchers;
}

} // namespace tarn::bench
