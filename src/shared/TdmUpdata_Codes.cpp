// Document codes: prefix + date + a daily counter kept in the rule row of tblcode_publish, or
// prefix + a counter that never restarts for codes without a date.
//
// Every variant takes its counter under the rule row's lock, so two clients asking for the
// same kind at the same moment are serialised by the database and never share a code; nor do
// two sessions on different days, whichever of them runs first.
#include "shared/TdmUpdata.h"
#include "shared/DmSection.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include <QLoggingCategory>
#include <algorithm>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

const QString NoRuleKey = QStringLiteral("err012");
const QString ErrorCode = QStringLiteral("error");

// The counter part of a code: zero-padded to the width the settings allow (2 to 9 digits);
// a longer counter is written in full. A width outside that range (only reachable by editing
// the table directly) writes the counter unpadded, so that codes of one day still differ.
QString CounterText(int counter, int width)
{
    const int pad = (width >= 2 && width <= 9) ? width : 0;
    return QStringLiteral("%1").arg(counter, pad, 10, QLatin1Char('0'));
}

// Year (four digits, or the last two with two-digit years), month and day.
QString DateText(const QDate& date, bool twoDigitYear)
{
    return date.toString(twoDigitYear ? QStringLiteral("yyMMdd") : QStringLiteral("yyyyMMdd"));
}

// The counter state a code was made from.
struct TakenCounter {
    QString prefix; // trimmed
    int width = 0;
    int counter = 0;
};

// Takes `count` counters of a kind for the day and gives the last of them. The rule row holds
// the latest day's counter: the same day goes on, a later day restarts at 1. A day before the
// rule row's (a session lagging behind midnight, a date moved back) goes on after the highest
// counter that day issued, kept per day in tblcode_day; the rule row stays as it is. The rule
// row's update comes first and holds its lock to the end, so clients asking for a kind take
// turns. Empty when the kind has no rule row.
std::optional<TakenCounter> TakeCounter(db::Connection& conn, int kind, const QDate& day, int count)
{
    const QDateTime midnight(day, QTime(0, 0));
    const QString lastDay = conn.dialect().dateOnly(QStringLiteral("last_code_date"));
    const QString sql = QStringLiteral(
        "UPDATE tblcode_publish SET "
        "last_code_num = CASE WHEN last_code_date IS NULL OR %1 < ? THEN CAST(? AS INTEGER) "
        "WHEN %1 = ? THEN last_code_num + CAST(? AS INTEGER) ELSE last_code_num END, "
        "last_code_date = CASE WHEN last_code_date IS NULL OR %1 <= ? THEN ? ELSE last_code_date END "
        "WHERE id = ? RETURNING last_code_num, code_len, code_prefix, %1")
        .arg(lastDay);
    db::Transaction tx(conn);
    TakenCounter taken;
    bool earlierDay = false;
    {
        db::Query q = conn.query(sql, {midnight, count, midnight, count, midnight, midnight, kind});
        if (!q.next())
            return std::nullopt;
        taken.counter = q.value(0).toInt();
        taken.width = q.value(1).toInt();
        taken.prefix = q.value(2).toString().trimmed();
        earlierDay = db::ToDateTime(q.value(3)).date() > day;
    }
    if (earlierDay) {
        db::Query q = conn.query(QStringLiteral("INSERT INTO tblcode_day (kind, code_day, last_num) VALUES (?, ?, ?) "
                                                "ON CONFLICT (kind, code_day) DO UPDATE SET "
                                                "last_num = tblcode_day.last_num + excluded.last_num "
                                                "RETURNING last_num"),
                                 {kind, midnight, count});
        q.next();
        taken.counter = q.value(0).toInt();
    } else {
        // The rule row's day follows its counter here, given-back codes included.
        conn.exec(QStringLiteral("INSERT INTO tblcode_day (kind, code_day, last_num) VALUES (?, ?, ?) "
                                 "ON CONFLICT (kind, code_day) DO UPDATE SET last_num = excluded.last_num"),
                  {kind, midnight, taken.counter});
    }
    tx.commit();
    return taken;
}

// The counter of codes without a date: it never restarts, and it is kept apart from the
// daily counter (tblcode_undated), so that a kind whose codes lose and regain their date
// never meets its own codes again. Its first use goes on after the highest counter the kind
// ever issued that is known (the rule row, the days), since undated codes used to share the
// daily counter. The rule row is locked first, as for dated codes.
std::optional<TakenCounter> TakeUndatedCounter(db::Connection& conn, int kind)
{
    db::Transaction tx(conn);
    TakenCounter taken;
    {
        db::Query q = conn.query(QStringLiteral("UPDATE tblcode_publish SET last_code_num = last_code_num WHERE id = ? "
                                                "RETURNING code_len, code_prefix"),
                                 {kind});
        if (!q.next())
            return std::nullopt;
        taken.width = q.value(0).toInt();
        taken.prefix = q.value(1).toString().trimmed();
    }
    {
        db::Query q = conn.query(
            QStringLiteral("UPDATE tblcode_undated SET last_num = last_num + 1 WHERE kind = ? RETURNING last_num"), {kind});
        if (q.next())
            taken.counter = q.value(0).toInt();
    }
    if (taken.counter == 0) {
        taken.counter = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(n), 0) + 1 FROM ("
                                                   "SELECT last_code_num AS n FROM tblcode_publish WHERE id = ? "
                                                   "UNION ALL SELECT last_num FROM tblcode_day WHERE kind = ?) k"),
                                    {kind, kind})
                            .toInt();
        conn.exec(QStringLiteral("INSERT INTO tblcode_undated (kind, last_num) VALUES (?, ?)"), {kind, taken.counter});
    }
    tx.commit();
    return taken;
}

} // namespace

QString TdmUpdata::NextDocCode(int kind)
{
    return NextDocCodeLong(kind, true, false);
}

QString TdmUpdata::NextDocCodeDated(int kind)
{
    // The counter is taken in one statement in every variant, so the dated one is the same.
    return NextDocCodeLong(kind, true, false);
}

QString TdmUpdata::NextDocCodeLong(int kind, bool withDate, bool dateAsDayNumber)
{
    const QString code = NextDocCodeLong(Data_01(), kind, withDate, dateAsDayNumber);
    if (code == ErrorCode)
        ShowMsg(DmSection(), NoRuleKey);
    return code;
}

QString TdmUpdata::NextDocCode(db::Connection& conn, int kind)
{
    return NextDocCodeLong(conn, kind, true, false);
}

QString TdmUpdata::NextDocCodeLong(db::Connection& conn, int kind, bool withDate, bool dateAsDayNumber)
{
    const QDate day = SessionNow().date();
    const auto taken = withDate ? TakeCounter(conn, kind, day, 1) : TakeUndatedCounter(conn, kind);
    if (!taken)
        return ErrorCode;
    QString datePart;
    if (withDate)
        datePart = dateAsDayNumber ? QString::number(qint64(db::ToDayNumber(day)))
                                   : DateText(day, GlobalParams().GetSys710001());
    return taken->prefix + datePart + CounterText(taken->counter, taken->width);
}

int TdmUpdata::GetCodeRule(int kind, QString& prefix, int& width)
{
    if (GetCodeRule(Data_01(), kind, prefix, width) < 0) {
        ShowMsg(DmSection(), NoRuleKey);
        return -1;
    }
    return 0;
}

int TdmUpdata::GetCodeRule(db::Connection& conn, int kind, QString& prefix, int& width)
{
    db::Query q = conn.query(QStringLiteral("SELECT code_prefix, code_len FROM tblcode_publish WHERE id = ?"), {kind});
    if (!q.next())
        return -1;
    prefix = q.value(0).toString().trimmed();
    width = q.value(1).toInt();
    return 0;
}

int TdmUpdata::TakeDocCodes(db::Connection& conn, int kind, const QDate& day, int count, QString& prefix, int& width,
                            int& first)
{
    const auto taken = TakeCounter(conn, kind, day, std::max(1, count));
    if (!taken)
        return -1;
    prefix = taken->prefix;
    width = taken->width;
    first = taken->counter - std::max(1, count) + 1;
    return 0;
}

void TdmUpdata::FormatDocCode(const QString& prefix, int width, QString& code, const QDate& date,
                              int& counter)
{
    code = prefix.trimmed() + DateText(date, GlobalParams().GetSys710001())
        + CounterText(counter + 1, width);
    ++counter;
}

void TdmUpdata::GiveBackDocCode(int kind, int docKey, QString& result, const QString& keyColumn,
                                const QString& table, const QString& docCode, bool sayNoRule)
{
    if (GlobalParams().GetToday() < 10000)
        return;
    db::Connection& conn = Data_01();
    bool noRule = false;
    try {
        // A savepoint when the caller has a transaction open: its work stays its own to commit.
        db::Transaction tx(conn);
        struct Rule { QString prefix; int width = 0; int lastNum = 0; QDate lastDate; };
        std::optional<Rule> rule;
        {
            db::Query q = conn.query(
                QStringLiteral("SELECT code_prefix, code_len, last_code_num, last_code_date "
                               "FROM tblcode_publish WHERE id = ?") + conn.dialect().forUpdate(),
                {kind});
            if (q.next())
                rule = Rule{q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toInt(),
                            db::ToDateTime(q.value(3)).date()};
        }
        if (!rule) {
            noRule = true;
        } else {
            // The last code issued, with the year as codes are made now.
            const QString lastCode = rule->prefix
                + (rule->lastDate.isValid() ? DateText(rule->lastDate, GlobalParams().GetSys710001()) : QString())
                + CounterText(rule->lastNum, rule->width);
            if (lastCode != docCode) {
                result = QStringLiteral("-1");
            } else if (conn.exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = last_code_num - 1 "
                                                "WHERE id = ? AND last_code_num = ?"),
                                 {kind, rule->lastNum})
                       != 1) {
                result = QStringLiteral("-1"); // another client has taken a code since
            } else {
                // Only when no other document of the table has taken a key since does the
                // counter really go back; the code is given back either way.
                if (GetLastKey(table, keyColumn) == docKey)
                    tx.commit();
                result = QStringLiteral("0");
            }
        }
    } catch (const db::DbError& e) {
        qCWarning(lcShared) << "GiveBackDocCode failed:" << e.message();
        return;
    }
    // The message comes after the transaction is closed.
    if (noRule) {
        if (sayNoRule)
            ShowMsg(DmSection(), NoRuleKey);
        result = ErrorCode;
    }
}

} // namespace tarn
