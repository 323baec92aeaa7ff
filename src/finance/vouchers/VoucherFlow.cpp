/*
 * Moves a voucher between states with one UPDATE that takes effect only while the voucher is still
 * in the state the caller read. A fixed table of from/to pairs decides which changes exist, which
 * audit stamp they write and which work list they raise. Move builds the SET list and its values
 * side by side, adds a balance test where one is due, then commits the new state, the accounts'
 * change dates and the work count together.
 */
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <QStringList>

namespace tarn::finance {
namespace {

// The state strings are matched exactly and no pair occurs twice, so the order of the rows carries
// no meaning. A new row brings its stamp and work list with it, but the extra handling of REEDIT,
// APPROVE and APPROVED is tied to those names inside Move.
struct FlowStep {
    const char* from;
    const char* to;
    const char* stamp; // the audit step stamped: "1", "1_1", "2", "3"; empty: none
    bool posts;        // the step is copied to the posting columns
    const char* work;  // work list raised
};

// clang-format off
const FlowStep FlowSteps[] = {
    {"NEW",      "APPROVE",  "",    false, "CredAudit"},
    {"REEDIT",   "APPROVE",  "",    false, "CredAudit"},
    {"APPROVE",  "APPROVED", "1",   true,  ""},
    {"APPROVE",  "APPROVE2", "1",   false, "CredAudit2"},
    {"APPROVE",  "APPROVE3", "1",   false, "CredAudit3"},
    {"APPROVE",  "APPROVE1", "1",   false, "CredAudit1"},
    {"APPROVE1", "APPROVE",  "1_1", false, "CredAudit"},
    {"APPROVE2", "APPROVED", "2",   true,  ""},
    {"APPROVE2", "APPROVE3", "2",   false, "CredAudit3"},
    {"APPROVE3", "APPROVED", "3",   true,  ""},
    {"APPROVE",  "REEDIT",   "",    false, "CredInput"},
    {"APPROVE1", "REEDIT",   "",    false, "CredInput"},
    {"APPROVE2", "REEDIT",   "",    false, "CredInput"},
    {"APPROVE3", "REEDIT",   "",    false, "CredInput"},
};
// clang-format on

const FlowStep* FindFlowStep(const QString& from, const QString& to)
{
    for (const FlowStep& s : FlowSteps)
        if (from == QLatin1String(s.from) && to == QLatin1String(s.to))
            return &s;
    // No row leads to NEW, so a return to NEW ends here too; a caller has to test for NEW before
    // it takes null as a refusal.
    return nullptr;
}

// Debit minus credit of the voucher's lines in whole millionths, summed as integers.
const char* const VoucherImbalance =
    "(SELECT COALESCE(SUM(CAST(ROUND(COALESCE(l.JF_MONEY, 0) * 1000000) AS BIGINT) "
    "- CAST(ROUND(COALESCE(l.DF_MONEY, 0) * 1000000) AS BIGINT)), 0) "
    "FROM FS_finance_pz_Detail l WHERE l.Main_id = FS_finance_pz_Main.id)";

} // namespace

bool VoucherFlow::Allowed(const QString& from, const QString& to)
{
    // APPROVED to NEW is therefore allowed, while APPROVED to REEDIT, which has no row, is not.
    return FindFlowStep(from, to) != nullptr || to == QLatin1String("NEW");
}

QString VoucherFlow::RaisedWork(const QString& from, const QString& to)
{
    const FlowStep* s = FindFlowStep(from, to);
    return s ? QString::fromLatin1(s->work) : QString();
}

VoucherFlow::Result VoucherFlow::Move(int id, const QString& from, const QString& to)
{
    const FlowStep* step = FindFlowStep(from, to);
    // Voucher printing returns any voucher to 'NEW', keeping its stamps.
    if (!step && to != QLatin1String("NEW"))
        return Result::NotAllowed;
    const QDateTime day(dm_.Today().date(), QTime(0, 0));
    const QString name = dm_.GlobalParams().GetUserName();
    // Placeholders are bound by position: whatever adds a "= ?" to sets must append its value at
    // the same point, and the id and old state come last for the WHERE clause.
    QStringList sets{QStringLiteral("pz_state = ?")};
    QVariantList values{to};
    const QString stamp = step ? QString::fromLatin1(step->stamp) : QString();
    // This step needs its own branch because its suffix ends the column name: the pattern below
    // would turn "1_1" into audit1_1_man instead of audit1_man_1.
    if (stamp == QLatin1String("1_1")) {
        sets << QStringLiteral("audit1_man_1 = ?") << QStringLiteral("AUDITED1_DATE_1 = ?");
        values << name << day;
    } else if (!stamp.isEmpty()) {
        sets << QStringLiteral("audit%1_man = ?").arg(stamp) << QStringLiteral("AUDITED%1_DATE = ?").arg(stamp);
        values << name << day;
    }
    // APPROVE to APPROVED thus writes the same name and day to the audit1 columns and to audit_man
    // and AUDITED_DATE, the pair VoucherPrint reads for its approver and heading date.
    if (step && step->posts) {
        sets << QStringLiteral("audit_man = ?") << QStringLiteral("AUDITED_DATE = ?");
        values << name << day;
    }
    if (to == QLatin1String("REEDIT") && step) {
        // The day the date-times count from stands for "no audit".
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
        for (const char* who : {"audit1_man", "audit1_man_1", "audit2_man", "audit3_man"}) {
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(who));
            values << QString();
        }
        for (const char* when : {"AUDITED1_DATE", "AUDITED1_DATE_1", "AUDITED2_DATE", "AUDITED3_DATE"}) {
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(when));
            values << zero;
        }
    }
    // Cuts the time of day from the voucher's own date. The expression holds no placeholder, so no
    // value is appended for it.
    if (to == QLatin1String("APPROVE") && (from == QLatin1String("NEW") || from == QLatin1String("REEDIT")))
        sets << QStringLiteral("pz_date = ") + dm_.Data_01().dialect().dateOnly(QStringLiteral("pz_date"));
    QString sql = QStringLiteral("UPDATE FS_finance_pz_Main SET %1 WHERE id = ? AND pz_state = ?").arg(sets.join(QStringLiteral(", ")));
    values << id << from;
    const bool checkBalance = to == QLatin1String("APPROVED") || (step && to == QLatin1String("APPROVE"));
    // The limit is in millionths: debit 100 against credit 99.9999 differs by 100 and passes,
    // against 99.9998 by 200 and is refused. A voucher without lines sums to 0 and passes.
    if (checkBalance)
        sql += QStringLiteral(" AND ABS(%1) <= 100").arg(QLatin1String(VoucherImbalance));

    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    if (c.exec(sql, values) == 0) {
        const QString now = c.scalar(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id})
                                .toString()
                                .trimmed();
        // If the state still matches, the balance test was the condition that failed; otherwise
        // another change came first or the id does not exist.
        return now == from && checkBalance ? Result::Unbalanced : Result::Lost;
    }
    if (step && to == QLatin1String("APPROVE") && (from == QLatin1String("NEW") || from == QLatin1String("REEDIT"))) {
        // A submitted voucher dated earlier lowers where its accounts' running balances and
        // the ledger's period restart; the dates only ever move back.
        const QVariant day = c.scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main WHERE id = ?"), {id});
        // This day is the voucher's date as just stored, and hides the session day declared above.
        // Accounts whose change date is already as early, or null, stay as they are.
        c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = ? WHERE id IN (SELECT KM_ID FROM "
                              "FS_finance_pz_Detail WHERE Main_id = ?) AND PZChangeDate > ?"),
               {day, id, day});
        dm_.SetPeriodDate(db::ToDateTime(day));
    }
    if (step && *step->work)
        dm_.IncMenuWorkNum(c, QString::fromLatin1(step->work));
    tx.commit();
    return Result::Moved;
}

} // namespace tarn::finance
