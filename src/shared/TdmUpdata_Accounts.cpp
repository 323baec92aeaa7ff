// Account balances for the report formulas and the counter accounts of voucher lines.
#include "shared/TdmUpdata.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/TdmFinance.h"

namespace tarn {

// The figure code picks the balance column, e.g. "JF" reads JFFS. A column name cannot be bound,
// so it goes into the statement text, taken from Figures and not from the caller. A code that
// matches no entry exactly (upper and lower case differ) gives 0.
double TdmUpdata::GetAccountBalance(const QString& accountCode, const QString& figure, int year, int month)
{
    static const struct { const char* code; const char* column; } Figures[] = {
        {"JC", "QCYE_J"}, {"DC", "QCYE_D"}, {"JY", "QMYE_J"}, {"DY", "QMYE_D"},
        {"JF", "JFFS"},   {"DF", "DFFS"},   {"NJ", "BNLJ_J"}, {"ND", "BNLJ_D"},
    };
    for (const auto& f : Figures) {
        if (figure != QLatin1String(f.code))
            continue;
        return Data_01()
            .scalar(QStringLiteral("SELECT y.%1 FROM FS_finance_YEFSE y JOIN FS_finance_MAIN a ON a.id = y.KM_ID "
                                   "WHERE a.code = ? AND y.year = ? AND y.month = ? LIMIT 1")
                        .arg(QString::fromLatin1(f.column)),
                    {accountCode, year, month})
            .toDouble();
    }
    return 0;
}

// The voucher's lines are divided by whether JF_MONEY differs from 0, and each Side keeps its line
// count and the last account read. That account is used only where the count is 1, so it is then
// the side's sole line.
void TdmUpdata::SetCounterAccounts(int voucherId)
{
    db::Connection& conn = Data_01();
    struct Side {
        int count = 0;
        QString code;
        QString name;
    } debit, credit;
    {
        db::Query q = conn.query(QStringLiteral("SELECT km_code, km_name, JF_MONEY FROM FS_finance_pz_Detail "
                                                "WHERE Main_id = ? ORDER BY id"),
                                 {voucherId});
        while (q.next()) {
            Side& side = q.number(QStringLiteral("JF_MONEY")) != 0 ? debit : credit;
            ++side.count;
            side.code = q.text(QStringLiteral("km_code"));
            side.name = q.text(QStringLiteral("km_name"));
        }
    }
    db::Transaction tx(conn);
    const QString update = QStringLiteral("UPDATE FS_finance_pz_Detail SET DuiFangkm_Code = ?, DuiFangkm_Name = ? "
                                          "WHERE Main_id = ? AND %1 > 0");
    // A lone debit line is the counter account of the credit lines. With none or several there is
    // no single answer, and the credit lines keep what they have.
    if (debit.count == 1)
        conn.exec(update.arg(QStringLiteral("DF_MONEY")), {debit.code, debit.name, voucherId});
    if (credit.count == 1)
        conn.exec(update.arg(QStringLiteral("JF_MONEY")), {credit.code, credit.name, voucherId});
    tx.commit();
}

TdmFinance& TdmUpdata::Finance()
{
    if (!finance_)
        throw db::DbError(QStringLiteral("the finance data module is created after the login"));
    return *finance_;
}

} // namespace tarn
