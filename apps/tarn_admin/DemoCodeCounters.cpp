/*
 * Reads the codes on the demo's documents back into day and counter and lifts the numbering tables
 * to the highest found. The rules are loaded first, then every code is tried against every rule,
 * and only then are the results written, per day and once per rule. It has to run after the
 * documents are inserted, as it learns of numbers only from their codes. Running it again changes
 * nothing unless higher codes have appeared.
 */
#include "DemoCodeCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace tarn {

namespace {

// Where the demo's documents keep their numbers.
const char* const DemoCodeColumns[][2] = {
    {"FS_finance_pz_Main", "pz_code"}, {"inv_material_transactions_main", "INV_DOC_CODE"},
    {"OM_So_Headers", "ORDER_CODE"},   {"PO_HEADERS_ALL", "PO_CODE"},
    {"SC_HEADERS_ALL", "PO_CODE"},     {"WIP_Main", "WIP_CODE"},
    {"WIP_TECH_OPOR_MAIN", "doc_Code"},
};

struct DemoCodeRule {
    int kind = 0;
    QString prefix;
    QDate lastDay;
    int lastNum = 0;
    // Sorted by day, which the final step relies on to find the latest one.
    QMap<QDate, int> highest; // by day, of the demo's codes
};

// The day and counter of `code` made by the rule with `prefix`: prefix, yyyyMMdd (or yyMMdd),
// then digits only; false for any other code.
bool ReadDemoCode(const QString& code, const QString& prefix, bool twoDigitYear, QDate& day, int& counter)
{
    // Every string starts with an empty prefix, so such a rule would claim codes of other kinds.
    if (prefix.isEmpty() || !code.startsWith(prefix))
        return false;
    const int dateLength = twoDigitYear ? 6 : 8;
    const QString rest = code.mid(prefix.size());
    // At least one counter digit must follow the date.
    if (rest.size() <= dateLength)
        return false;
    // Keeps a short prefix from claiming a longer one's codes: for prefix P, PO20240506001 leaves
    // a rest that starts with O. It also rules out a sign, which toInt would accept.
    for (const QChar ch : rest)
        if (!ch.isDigit())
            return false;
    // With prefix WO, WO20240506001 gives 6 May 2024 and counter 1; with two-digit years
    // WO240506001 gives the same, the century being taken as 20.
    day = twoDigitYear ? QDate::fromString(QStringLiteral("20") + rest.left(6), QStringLiteral("yyyyMMdd"))
                       : QDate::fromString(rest.left(8), QStringLiteral("yyyyMMdd"));
    bool ok = false;
    // Fails when the digits exceed an int. The day and counter may be set even when the result is
    // false, so callers must test it first.
    counter = rest.mid(dateLength).toInt(&ok);
    return day.isValid() && ok;
}

} // namespace

void RaiseCountersPastDemoCodes(db::Connection& conn)
{
    // Anything but Y, a missing row included, means four-digit years.
    const bool twoDigitYear =
        conn.scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 710001")).toString().trimmed()
        == QLatin1String("Y");
    QList<DemoCodeRule> rules;
    for (db::Query q = conn.query(QStringLiteral("SELECT id, code_prefix, last_code_date, last_code_num FROM tblcode_publish"));
         q.next();)
        rules.append({q.value(0).toInt(), q.value(1).toString().trimmed(), db::ToDateTime(q.value(2)).date(), q.value(3).toInt(), {}});
    for (const auto& [table, column] : DemoCodeColumns) {
        // Table and column names can't be bound as parameters; they come only from the constant
        // list above.
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                                     .arg(QLatin1String(column), QLatin1String(table)));
        while (q.next()) {
            const QString code = q.value(0).toString().trimmed();
            // No stop at the first match, so rules that share a prefix are all raised.
            for (DemoCodeRule& rule : rules) {
                QDate day;
                int counter = 0;
                // A day not yet in the map reads as 0, so a counter of 0 is never recorded.
                if (ReadDemoCode(code, rule.prefix, twoDigitYear, day, counter) && counter > rule.highest.value(day))
                    rule.highest.insert(day, counter);
            }
        }
    }
    for (const DemoCodeRule& rule : std::as_const(rules)) {
        for (auto it = rule.highest.cbegin(); it != rule.highest.cend(); ++it) {
            const QDateTime midnight(it.key(), QTime(0, 0));
            // The larger number stays: a stored 7 against a demo 3 remains 7.
            conn.exec(QStringLiteral("INSERT INTO tblcode_day (kind, code_day, last_num) VALUES (?, ?, ?) ON CONFLICT (kind, code_day) "
                                     "DO UPDATE SET last_num = CASE WHEN excluded.last_num > tblcode_day.last_num "
                                     "THEN excluded.last_num ELSE tblcode_day.last_num END"),
                      {rule.kind, midnight, it.value()});
        }
        // lastKey and last must not be called on an empty map.
        if (rule.highest.isEmpty())
            continue;
        const QDate latest = rule.highest.lastKey();
        const int counter = rule.highest.last();
        // A later day wins even with a smaller counter, as counting is per day: 5 May with 9 gives
        // way to 6 May with 1. On the same day only a higher counter counts, and an earlier day
        // leaves the rule row alone.
        if (!rule.lastDay.isValid() || latest > rule.lastDay || (latest == rule.lastDay && counter > rule.lastNum))
            conn.exec(QStringLiteral("UPDATE tblcode_publish SET last_code_date = ?, last_code_num = ? WHERE id = ?"),
                      {QDateTime(latest, QTime(0, 0)), counter, rule.kind});
    }
}

} // namespace tarn
