/*
 * Builds the SQL text and the bound values of the ledger statements; apart from WithHeading(),
 * which loads one and widens its rows, nothing here touches a database. Each builder returns a
 * LedgerQuery whose values must stand in the order of the question marks in the text, so a
 * condition and its value have to be added, moved or removed together. Shared fragments supply the
 * voucher join, the day bounds, the month arithmetic and the side and amount columns. Many
 * statements carry their order in a ROW_NUMBER column RN instead of a closing ORDER BY, which lets
 * the reader append its own ordering and use RN as a row key.
 */
#include "finance/ledgers/LedgerBooks.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include <QStringList>

namespace tarn::finance {

namespace {

// [first day 00:00, the day after the last 00:00)
QVariantList Days(const QDate& from, const QDate& to)
{
    // The two values fit a ">= ? AND < ?" pair, in that order: 1 to 30 April gives 1 April 00:00
    // and 1 May 00:00, so a voucher stamped 17:45 on the 30th is still inside.
    return {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
}

// Numbers months without a gap across years, so that BETWEEN works on them: December 2023 is 2023
// * 12 + 12 = 24288 and January 2024 is 2024 * 12 + 1 = 24289. The SQL side must compute year * 12
// + month in the same way.
int MonthIndex(const QDate& d)
{
    return d.year() * 12 + d.month();
}

// The side and amount of a one-side pair of columns: 'JF' when the debit is above 0, 'DF'
// when the credit is, empty otherwise. The balances printed beside a book's lines read as the
// lines of a journal do: "借" / "贷".
QString Side(const QString& debit, const QString& credit, const QString& as, bool printed = false)
{
    // The debit is tested first, so it wins if both columns are above 0; when neither is, the side
    // is '' and the amount 0. With `as` = QCYE the columns are QCYE_FANGXIANG and QCYE_Money. All
    // five arguments go through one arg() call, which replaces the markers in a single pass.
    return QStringLiteral("CASE WHEN %1 > 0 THEN '%4' WHEN %2 > 0 THEN '%5' ELSE '' END AS %3_FANGXIANG, "
                          "CASE WHEN %1 > 0 THEN %1 WHEN %2 > 0 THEN %2 ELSE 0 END AS %3_Money")
        .arg(debit, credit, as, printed ? QStringLiteral("借") : QStringLiteral("JF"),
             printed ? QStringLiteral("贷") : QStringLiteral("DF"));
}

// SUBSTR counts from 1, and the integer cast drops a leading zero: from '2024-04-15' position 6,
// length 2 gives '04' and then 4, which can be compared with a numeric month column. This relies
// on the date's text form starting with yyyy-MM-dd.
QString Part(const QString& expr, int from, int length)
{
    return QStringLiteral("CAST(SUBSTR(CAST(%1 AS VARCHAR(30)), %2, %3) AS INTEGER)").arg(expr).arg(from).arg(length);
}

// The aliases a (voucher) and b (voucher line) are used by the statements that append to this
// text, and the blanks at both ends keep the joined pieces apart. Being an inner join, it leaves
// out a voucher without lines.
const QString Lines = QStringLiteral(" FROM FS_finance_pz_Main a JOIN FS_finance_pz_Detail b ON a.id = b.Main_id ");

} // namespace

QString LedgerBooks::YearOf(const QString& expr)
{
    return Part(expr, 1, 4);
}

QString LedgerBooks::MonthOf(const QString& expr)
{
    return Part(expr, 6, 2);
}

QString LedgerBooks::DayOf(const QString& expr)
{
    return Part(expr, 9, 2);
}

// Reads the voucher table alone: joined to the lines, a voucher would be counted once per line.
// COALESCE makes the sum 0 instead of null for a range without vouchers.
LedgerQuery LedgerBooks::SummaryCount(const QDate& from, const QDate& to)
{
    return {QStringLiteral("SELECT COUNT(*) AS PzNum, COALESCE(SUM(affix_num2), 0) AS fixNUm FROM FS_finance_pz_Main "
                           "WHERE pz_date >= ? AND pz_date < ?"),
            Days(from, to)};
}

LedgerQuery LedgerBooks::SummaryAccounts(const QDate& from, const QDate& to)
{
    // The row number is computed after grouping, so it numbers the accounts and not the lines.
    // Code and name group together, so lines that carry one code under two names give two rows.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY b.km_code, b.km_name) AS RN, b.km_code, b.km_name, "
                           "SUM(b.JF_MONEY) AS jf, SUM(b.DF_MONEY) AS df")
                + Lines + QStringLiteral("WHERE a.pz_date >= ? AND a.pz_date < ? GROUP BY b.km_code, b.km_name"),
            Days(from, to)};
}

QString LedgerBooks::SummaryDays(const QDate& from, const QDate& to, int vouchers)
{
    // The count is printed twice, as the end of the number span and as the total.
    const QString n = QString::number(vouchers);
    return from.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("至") + QString::number(to.day())
           + QStringLiteral("日 记：1~") + n + QStringLiteral("号;   共") + n + QStringLiteral("张 ");
}

LedgerQuery LedgerBooks::LedgerAccounts(const QDate& from, const QDate& to)
{
    // EXISTS keeps an account to one row however many monthly balances it has in the period; a
    // join would repeat it. Days play no part: 15 March to 2 April covers the months of March and
    // April.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY m.code, m.id) AS RN, m.code, m.name, m.id FROM FS_finance_MAIN m "
                           "WHERE LENGTH(m.code) > 2 AND EXISTS (SELECT 1 FROM FS_finance_YEFSE y WHERE y.KM_ID = m.id AND "
                           "y.year * 12 + y.month BETWEEN ? AND ?)"),
            {MonthIndex(from), MonthIndex(to)}};
}

LedgerQuery LedgerBooks::Account(const QString& code)
{
    return {QStringLiteral("SELECT * FROM FS_finance_MAIN WHERE code = ? ORDER BY id"), {code}};
}

LedgerQuery LedgerBooks::LedgerMonths(const QString& code, const QDate& from, const QDate& to)
{
    const QString year = YearOf(QStringLiteral("pz_date")), month = MonthOf(QStringLiteral("pz_date"));
    // The vouchers are counted over whole months, since they stand beside monthly balances: 15
    // March to 10 April counts from 1 March up to 1 May. Going to the first of the month before
    // adding one also carries December into January.
    const QDate first(from.year(), from.month(), 1);
    const QDate afterLast = QDate(to.year(), to.month(), 1).addMonths(1);
    // The inner join to the counts p is what drops months without vouchers; PzInDays is made from
    // that count, so 12 vouchers read '1~12'. The subquery's two dates come before the code in the
    // text, hence their place at the head of the values.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY y.year, y.month) AS RN, y.KM_ID, y.year, y.month, y.QCYE_J, "
                           "y.QCYE_D, y.JFFS, y.DFFS, y.QMYE_J, y.QMYE_D, y.BNLJ_J, y.BNLJ_D, m.code, m.name, p.pznum, "
                           "'1~' || CAST(p.pznum AS VARCHAR(10)) AS PzInDays, %1, %2 "
                           "FROM FS_finance_YEFSE y JOIN FS_finance_MAIN m ON m.id = y.KM_ID "
                           "JOIN (SELECT %3 AS py, %4 AS pm, COUNT(*) AS pznum FROM FS_finance_pz_Main "
                           "WHERE pz_date >= ? AND pz_date < ? GROUP BY %3, %4) p ON p.py = y.year AND p.pm = y.month "
                           "WHERE m.code = ? AND y.year * 12 + y.month BETWEEN ? AND ?")
                .arg(Side(QStringLiteral("y.QCYE_J"), QStringLiteral("y.QCYE_D"), QStringLiteral("QCYE")),
                     Side(QStringLiteral("y.QMYE_J"), QStringLiteral("y.QMYE_D"), QStringLiteral("QMYE")), year, month),
            {QDateTime(first, QTime(0, 0)), QDateTime(afterLast, QTime(0, 0)), code, MonthIndex(from), MonthIndex(to)}};
}

LedgerQuery LedgerBooks::LineAccounts(const QDate& from, const QDate& to)
{
    // DISTINCT has to sit in the inner select: window functions are evaluated before DISTINCT, so
    // a row number beside it would make every line differ and the duplicates would stay.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY code, name, id) AS RN, code, name, id FROM "
                           "(SELECT DISTINCT km_code AS code, km_name AS name, KM_ID AS id FROM FS_finance_pz_Detail "
                           "WHERE pz_date >= ? AND pz_date < ?) k"),
            Days(from, to)};
}

LedgerQuery LedgerBooks::DetailMonths(const QString& code, const QDate& from, const QDate& to)
{
    // The range is tested against the balance row's CREATION_DATE, not against its year and month
    // columns. There is no RN here; the rows are sorted by the statement itself.
    return {QStringLiteral("SELECT y.KM_ID, y.year, y.month, y.QCYE_J, y.QCYE_D, y.JFFS, y.DFFS, y.QMYE_J, y.QMYE_D, "
                           "y.BNLJ_J, y.BNLJ_D, m.code, m.name, %1 FROM FS_finance_YEFSE y JOIN FS_finance_MAIN m ON "
                           "m.id = y.KM_ID WHERE m.code = ? AND y.CREATION_DATE >= ? AND y.CREATION_DATE < ? "
                           "ORDER BY y.year, y.month")
                .arg(Side(QStringLiteral("y.QMYE_J"), QStringLiteral("y.QMYE_D"), QStringLiteral("YE"))),
            QVariantList{code} + Days(from, to)};
}

LedgerQuery LedgerBooks::DetailLines(const QString& code, const QDate& from, const QDate& to, const QString& unit)
{
    // A line finds its month's balance row through its account and the year and month of its
    // voucher date. The range then picks balance rows, not lines: once April's row is inside, a
    // posted line of 2 April appears even if the range starts on the 10th. YE_ columns describe
    // the line and M_ columns the month's closing balance, which repeats on each line of that
    // month. The two arg() calls belong to separate literals, so %1 and %2 mean different things
    // in each.
    LedgerQuery q{QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY y.year, y.month, a.MonthPZSN, b.id) AS RN, y.year, "
                                 "y.month, b.id, b.Main_id, b.KM_ID, b.km_code, b.km_name, a.pz_date, a.pz_code, "
                                 "a.MonthPZSN, b.DESCRIPTION, b.JF_MONEY, b.DF_MONEY, b.DEPT_TYPE, b.DEPT_CODE, "
                                 "b.DEPT_NAME, b.DuiFangkm_Code, b.DuiFangkm_Name, %1, %2")
                      .arg(Side(QStringLiteral("b.JF_MONEY"), QStringLiteral("b.DF_MONEY"), QStringLiteral("YE")),
                           Side(QStringLiteral("y.QMYE_J"), QStringLiteral("y.QMYE_D"), QStringLiteral("M"), true))
                  + Lines
                  + QStringLiteral("JOIN FS_finance_YEFSE y ON y.KM_ID = b.KM_ID AND y.year = %1 AND y.month = %2 "
                                   "JOIN FS_finance_MAIN m ON m.id = y.KM_ID WHERE m.code = ? AND y.CREATION_DATE >= ? "
                                   "AND y.CREATION_DATE < ? AND a.pz_state = 'APPROVED'")
                        .arg(YearOf(QStringLiteral("a.pz_date")), MonthOf(QStringLiteral("a.pz_date"))),
                  QVariantList{code} + Days(from, to)};
    // The text ends inside its WHERE clause, so a further AND can be appended, and its value goes
    // last as its question mark does. A blank unit leaves the lines of all units in.
    if (!unit.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND b.DEPT_CODE = ?");
        q.values << unit.trimmed();
    }
    return q;
}

LedgerQuery LedgerBooks::JournalDays(const QString& code, const QDate& from, const QDate& to)
{
    // Works as DetailMonths() does, on the daily balance table: the row's own CREATION_DATE
    // decides whether it is in the range.
    return {QStringLiteral("SELECT d.KM_ID, d.year, d.month, d.day, d.CREATION_DATE, d.QCYE_J, d.QCYE_D, d.JFFS, d.DFFS, "
                           "d.QMYE_J, d.QMYE_D, m.code, m.name, %1 FROM FS_finance_YEFSE_Day d JOIN FS_finance_MAIN m ON "
                           "m.id = d.KM_ID WHERE m.code = ? AND d.CREATION_DATE >= ? AND d.CREATION_DATE < ? "
                           "ORDER BY d.year, d.month, d.day")
                .arg(Side(QStringLiteral("d.QMYE_J"), QStringLiteral("d.QMYE_D"), QStringLiteral("YE"))),
            QVariantList{code} + Days(from, to)};
}

LedgerQuery LedgerBooks::JournalLines(const QString& code, const QDate& from, const QDate& to)
{
    // The daily counterpart of DetailLines(): year, month and day of the voucher date must all
    // match a daily balance row of the account, and a line without such a row drops out. The
    // line's own side is spelled out here with the printed words, while the day's closing balance
    // comes from Side() as D_FANGXIANG and D_Money.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY d.year, d.month, d.day, a.MonthPZSN, b.id) AS RN, d.year, "
                           "d.month, d.day, b.id, a.pz_date, a.pz_code, a.MonthPZSN, b.DESCRIPTION, b.km_code, b.km_name, "
                           "b.JF_MONEY, b.DF_MONEY, CASE WHEN b.JF_MONEY > 0 THEN '借' WHEN b.DF_MONEY > 0 THEN '贷' "
                           "ELSE '' END AS YE_FANGXIANG, CASE WHEN b.JF_MONEY > 0 THEN b.JF_MONEY WHEN b.DF_MONEY > 0 "
                           "THEN b.DF_MONEY ELSE 0 END AS YE_Money, %1")
                    .arg(Side(QStringLiteral("d.QMYE_J"), QStringLiteral("d.QMYE_D"), QStringLiteral("D"), true))
                + Lines
                + QStringLiteral("JOIN FS_finance_YEFSE_Day d ON d.KM_ID = b.KM_ID AND d.year = %1 AND d.month = %2 AND "
                                 "d.day = %3 JOIN FS_finance_MAIN m ON m.id = d.KM_ID WHERE m.code = ? AND "
                                 "d.CREATION_DATE >= ? AND d.CREATION_DATE < ? AND a.pz_state = 'APPROVED'")
                      .arg(YearOf(QStringLiteral("a.pz_date")), MonthOf(QStringLiteral("a.pz_date")),
                           DayOf(QStringLiteral("a.pz_date"))),
            QVariantList{code} + Days(from, to)};
}

LedgerQuery LedgerBooks::MonthBalances(int year, int month, bool withLinesOnly, bool currency)
{
    // The currency table may hold several rows for one account and month, so the currency joins
    // the sort to keep the numbering stable. The pieces put in by arg() are constants chosen here;
    // year and month are bound.
    LedgerQuery q{QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY a.code, a.id%1) AS RN, a.code, a.name, b.* FROM %2 b "
                                 "JOIN FS_finance_MAIN a ON a.id = b.KM_ID WHERE b.year = ? AND b.month = ?")
                      .arg(currency ? QStringLiteral(", b.Currency") : QString(),
                           currency ? QStringLiteral("FS_finance_YEFSE_MNY") : QStringLiteral("FS_finance_YEFSE")),
                  {year, month}};
    // An account qualifies by a voucher line of any date, not only by one in the month asked for.
    if (withLinesOnly)
        q.sql += QStringLiteral(" AND b.KM_ID IN (SELECT DISTINCT KM_ID FROM FS_finance_pz_Detail)");
    return q;
}

LedgerQuery LedgerBooks::SummaryAccountChoices()
{
    // Here b is an account that is nobody's parent and a is its direct parent; DISTINCT folds a
    // parent with several such children into one row. The inner IS NOT NULL is essential: a single
    // null in a NOT IN list makes the test unknown, and no row would be returned.
    return {QStringLiteral("SELECT DISTINCT a.id AS ID, a.code AS CODE, a.name AS NAME FROM FS_finance_MAIN a JOIN "
                           "FS_finance_MAIN b ON a.id = b.PARENT WHERE b.id NOT IN (SELECT PARENT FROM FS_finance_MAIN "
                           "WHERE PARENT IS NOT NULL)"),
            {}};
}

LedgerQuery LedgerBooks::SubAccountsWithLines(int parent, const QDate& from, const QDate& to)
{
    // Looks at direct children only; a line posted to a grandchild does not bring its parent in.
    // EXISTS gives a child one row, however many lines it has.
    return {QStringLiteral("SELECT s.id, s.code, s.name FROM FS_finance_MAIN s WHERE s.PARENT = ? AND EXISTS (SELECT 1")
                + Lines + QStringLiteral("WHERE b.KM_ID = s.id AND a.pz_date >= ? AND a.pz_date < ?) ORDER BY s.code"),
            QVariantList{parent} + Days(from, to)};
}

LedgerQuery LedgerBooks::MultiColumn(const QList<int>& subAccounts, bool debit, const QDate& from, const QDate& to)
{
    // The side selects both the amount shown and the amount tested at the end, so a debit query
    // leaves out lines that have only a credit.
    const QString amount = debit ? QStringLiteral("b.JF_MONEY") : QStringLiteral("b.DF_MONEY");
    QString columns;
    QVariantList values;
    for (int id : subAccounts) {
        // The column name can go into the text because it is made from an integer. For accounts 7
        // and 9 this adds columns c7 and c9; a line of account 7 has its amount in c7 and null in
        // c9.
        columns += QStringLiteral(", CASE WHEN b.KM_ID = ? THEN %1 ELSE NULL END AS %2").arg(amount, MultiColumnField(id));
        values << id;
    }
    // The ids are bound a second time for the IN list, which follows the CASE columns in the text.
    // For accounts 7 and 9 the values run 7, 9, 7, 9, start, day after the end.
    for (int id : subAccounts)
        values << id;
    values << Days(from, to);
    // The test is <> 0 and not > 0, so negative amounts are kept.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY a.pz_date, b.id) AS RN, a.pz_date, a.pz_code, a.MonthPZSN, "
                           "b.DESCRIPTION")
                + columns + Lines
                + QStringLiteral("WHERE b.KM_ID IN (%1) AND a.pz_date >= ? AND a.pz_date < ? AND %2 <> 0")
                      .arg(db::Placeholders(subAccounts.size()), amount),
            values};
}

// The first step of a chain keyed by account name, not code: a name from here goes to KindsOf(),
// and that name with a kind goes to UnitsOf(). Accounts with different codes but the same name are
// treated as one.
LedgerQuery LedgerBooks::LineAccountNames()
{
    return {QStringLiteral("SELECT DISTINCT km_name FROM FS_finance_pz_Detail WHERE km_name IS NOT NULL ORDER BY km_name"), {}};
}

LedgerQuery LedgerBooks::KindsOf(const QString& accountName)
{
    return {QStringLiteral("SELECT DISTINCT DEPT_TYPE FROM FS_finance_pz_Detail WHERE km_name = ? AND DEPT_TYPE IS NOT NULL "
                           "AND TRIM(DEPT_TYPE) <> '' ORDER BY DEPT_TYPE"),
            {accountName}};
}

LedgerQuery LedgerBooks::UnitsOf(const QString& accountName, const QString& kind)
{
    // DISTINCT covers code and name together, so a unit code recorded under two names is listed
    // twice.
    return {QStringLiteral("SELECT DISTINCT DEPT_CODE, DEPT_NAME FROM FS_finance_pz_Detail WHERE km_name = ? AND "
                           "DEPT_TYPE = ? ORDER BY DEPT_CODE, DEPT_NAME"),
            {accountName, kind}};
}

namespace {

// The lines of an account (and kind and unit) posted from the start date up to the day before
// the end date. A voucher written directly as posted has no audit date: its voucher date counts.
QString UnitCondition(const LedgerBooks::UnitFilter& f, QVariantList& values)
{
    // Text and values grow side by side: each condition appends its value at once, so the optional
    // ones can be left out without shifting the others.
    QString where = QStringLiteral(" WHERE b.km_name = ?");
    values << f.accountName;
    if (!f.kind.trimmed().isEmpty()) {
        where += QStringLiteral(" AND b.DEPT_TYPE = ?");
        values << f.kind.trimmed();
    }
    if (!f.unitName.trimmed().isEmpty()) {
        where += QStringLiteral(" AND b.DEPT_NAME = ?");
        values << f.unitName;
    }
    where += QStringLiteral(" AND COALESCE(a.AUDITED_DATE, a.pz_date) >= ? AND COALESCE(a.AUDITED_DATE, a.pz_date) < ? "
                            "AND a.pz_state = 'APPROVED'");
    // The end date is bound as it is, without the extra day that Days() adds: from 1 to 30 April
    // the last day read is the 29th.
    values << QDateTime(f.from, QTime(0, 0)) << QDateTime(f.to, QTime(0, 0));
    return where;
}

} // namespace

LedgerQuery LedgerBooks::UnitLines(const UnitFilter& f)
{
    LedgerQuery q;
    // Fills q.values by reference while it returns the text, so the result must be used in this
    // same query.
    const QString where = UnitCondition(f, q.values);
    q.sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY a.pz_date, a.MonthPZSN, b.id) AS RN, a.pz_code, a.MonthPZSN, "
                           "a.pz_date, a.CREATION_DATE, a.AUDITED_DATE, b.id, b.km_code, b.km_name, b.DESCRIPTION, "
                           "b.JF_MONEY, b.DF_MONEY, b.DEPT_TYPE, b.DEPT_CODE, b.DEPT_NAME, b.DuiFangkm_Code, "
                           "b.DuiFangkm_Name")
            + Lines + where;
    return q;
}

// Takes its lines through the same UnitCondition() as UnitLines(), so for one filter the sums
// agree with the lines listed there. An account has one row per unit.
LedgerQuery LedgerBooks::UnitTotals(const UnitFilter& f)
{
    LedgerQuery q;
    const QString where = UnitCondition(f, q.values);
    q.sql = QStringLiteral("SELECT b.km_code, b.km_name, b.DEPT_CODE, b.DEPT_NAME, SUM(b.JF_MONEY) AS jf, "
                           "SUM(b.DF_MONEY) AS df")
            + Lines + where
            + QStringLiteral(" GROUP BY b.km_code, b.km_name, b.DEPT_CODE, b.DEPT_NAME ORDER BY b.km_code, b.DEPT_CODE, "
                             "b.DEPT_NAME");
    return q;
}

db::DataSet LedgerBooks::WithHeading(db::Connection& conn, const LedgerQuery& q, const BookHeading& heading,
                                     const QString& pzInDays)
{
    db::DataSet read;
    read.load(conn, q.sql, q.values);
    QStringList columns = read.columns();
    columns << QStringLiteral("cmpName") << QStringLiteral("curOpName") << QStringLiteral("curTimeStr");
    // Null and empty differ here: the default QString() adds no column, while an empty but
    // non-null text adds one with empty cells. The LedgerMonths() statement already selects
    // PzInDays, so passing a text with it would name that column twice.
    if (!pzInDays.isNull())
        columns << QStringLiteral("PzInDays");
    db::DataSet out;
    out.setColumns(columns);
    // The number of columns read is also the index of the first added one. With 5 columns read,
    // cmpName is 5, curOpName 6, curTimeStr 7 and PzInDays 8, so the writes below must follow the
    // order in which the names were added.
    const int own = read.columnCount();
    for (int r = 0; r < read.rowCount(); ++r) {
        const int row = out.appendRow();
        for (int c = 0; c < own; ++c)
            out.setValue(row, c, read.value(r, c));
        out.setValue(row, own, heading.company);
        out.setValue(row, own + 1, heading.operatorName);
        out.setValue(row, own + 2, heading.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        if (!pzInDays.isNull())
            out.setValue(row, own + 3, pzInDays);
    }
    // The heading lives on the rows, so a statement that returns none gives an empty set with the
    // column names but no heading values.
    return out;
}

} // namespace tarn::finance
