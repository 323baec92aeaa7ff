/*
 * The code turns a month's approved vouchers into the text lines of a layout, writes them to a
 * file and records on each written voucher that it was exported. Opening and CountMonth supply the
 * month to propose and its counts, and ActiveFormat supplies the layout that SetActive has marked.
 * Lines fills the counter accounts, reads vouchers and details, translates codes through
 * OutsideCodes and builds the text. Write calls Lines, completes the file and only then raises
 * PzOutNum, so the vouchers marked are the ones Lines reported. Months are half-open ranges, from
 * the first day up to the first day of the next month.
 */
#include "finance/export/VoucherExport.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/TextCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSaveFile>
#include <cmath>

namespace tarn::finance {
namespace {

// Format texts are stored in fixed-length columns on older installations.
QString TrimEnd(const QString& text)
{
    // Only the end is cut, unlike trimmed(), because leading blanks can be part of a layout: "  AB
    // " becomes "  AB", and a text of blanks becomes empty.
    int n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QDateTime MonthStart(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0));
}

// Outside codes by code: exact matches only.
QHash<QString, QString> ReadCodes(db::Connection& c, const QString& sql, const QString& value)
{
    // Keys and values are trimmed on reading so that padded columns match the trimmed codes of the
    // voucher lines. When a code occurs twice, the row read last wins.
    QHash<QString, QString> codes;
    db::Query q = c.query(sql, {});
    while (q.next())
        codes.insert(q.text(QStringLiteral("code")).trimmed(), q.text(value).trimmed());
    return codes;
}

// The code tables are read whole, once per export, so that translating a line needs no query of
// its own.
struct OutsideCodes {
    // Keys are the program's own trimmed codes. vendorMoney and customerMoney give a partner's
    // invoice currency, and money then turns that currency into its outside code.
    QHash<QString, QString> accounts, vendors, customers, vendorMoney, customerMoney, money, depts, persons;

    explicit OutsideCodes(db::Connection& c)
    {
        // An account keeps its own code unless the outside code has two characters or more.
        db::Query a = c.query(QStringLiteral("SELECT code, OutKmCode FROM FS_finance_MAIN WHERE OutKmCode IS NOT NULL"), {});
        while (a.next()) {
            const QString out = a.text(QStringLiteral("OutKmCode")).trimmed();
            if (out.size() > 1)
                accounts.insert(a.text(QStringLiteral("code")).trimmed(), out);
        }
        // Both partner tables have the same columns, so one loop fills the code map and the
        // currency map of each in a single pass. Empty outside codes are kept here, and the
        // readers test for them.
        for (const auto& [table, out, money] :
             {std::tuple{"VENDOR_Detail", &vendors, &vendorMoney}, std::tuple{"CONSUMER_Detail", &customers, &customerMoney}}) {
            db::Query q = c.query(QStringLiteral("SELECT code, INVOICECURRENCE, OutKmCode FROM %1").arg(QLatin1String(table)), {});
            while (q.next()) {
                const QString code = q.text(QStringLiteral("code")).trimmed();
                out->insert(code, q.text(QStringLiteral("OutKmCode")).trimmed());
                money->insert(code, q.text(QStringLiteral("INVOICECURRENCE")).trimmed());
            }
        }
        db::Query m = c.query(QStringLiteral("SELECT MoneyCode, OutMoneyCode FROM FnMoneyType"), {});
        while (m.next())
            money.insert(m.text(QStringLiteral("MoneyCode")).trimmed(), m.text(QStringLiteral("OutMoneyCode")).trimmed());
        depts = ReadCodes(c, QStringLiteral("SELECT code, OutKmCode FROM HR_dept"), QStringLiteral("OutKmCode"));
        persons = ReadCodes(c, QStringLiteral("SELECT code, OutKmCode FROM HR_Personal"), QStringLiteral("OutKmCode"));
    }
    QString account(const QString& code) const
    {
        // A missing entry returns the trimmed code itself. With OutKmCode "0" for account 1001
        // nothing was stored in the map, so the result is "1001".
        const QString c = code.trimmed();
        return accounts.value(c, c);
    }
    // The outside code of a line's auxiliary unit by its kind ("1" vendor .. "4" person); empty
    // when the kind has none or the unit is unknown.
    const QHash<QString, QString>* units(const QString& kind) const
    {
        if (kind == QLatin1String("1"))
            return &vendors;
        if (kind == QLatin1String("2"))
            return &customers;
        if (kind == QLatin1String("3"))
            return &depts;
        if (kind == QLatin1String("4"))
            return &persons;
        // A caller with a kind taken from the data must test for null before looking up a code.
        return nullptr;
    }
};

struct ExportLine {
    QString description, account, counter, deptType, deptCode;
    double debit = 0, credit = 0, qty = 0, price = 0, rate = 0, foreign = 0;
};

// One voucher with its lines in stored order. The id is what Write later marks as exported.
struct ExportVoucher {
    int id = 0;
    QString code;
    QDate date;
    QString affix;
    QList<ExportLine> lines;
};

} // namespace

QString VoucherExport::Number(double value)
{
    // Zero, infinity and NaN all print as "0", so that no "nan" or "-0" gets into the file.
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString VoucherExport::ProposedName(const QString& yearText, const QString& monthText)
{
    // Padding keeps the names in month order: "2024" and "3" give TarnPz202403, while "12" stays
    // as it is. The extension is not part of the name.
    QString month = monthText.trimmed();
    if (month.size() == 1)
        month.prepend(QLatin1Char('0'));
    return QStringLiteral("TarnPz") + yearText.trimmed() + month;
}

VoucherExport::Counts VoucherExport::CountMonth(int year, int month)
{
    // A null PzOutNum falls into the ELSE branch and counts as not exported. SUM over no rows is
    // null, hence the COALESCE. Ten approved vouchers with four above zero give all = 10 and
    // notOut = 6.
    const QDateTime from = MonthStart(year, month);
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT COUNT(*) AS all_n, COALESCE(SUM(CASE WHEN PzOutNum > 0 THEN 1 ELSE 0 END), 0) AS out_n "
                       "FROM FS_finance_pz_Main WHERE pz_date >= ? AND pz_date < ? AND pz_state = 'APPROVED'"),
        {from, from.addMonths(1)});
    Counts n;
    if (q.next()) {
        n.all = q.integer(QStringLiteral("all_n"));
        n.notOut = n.all - q.integer(QStringLiteral("out_n"));
    }
    return n;
}

VoucherExport::Status VoucherExport::Opening()
{
    db::Connection& c = dm_.Data_01();
    Status s;
    // Write stores the voucher's own date in PzOut_date, so this maximum names the latest exported
    // period and not the day on which an export was run.
    QDateTime day = db::ToDateTime(c.scalar(QStringLiteral("SELECT MAX(PzOut_date) FROM FS_finance_pz_Main")));
    // Dates before the first days of the old date serials stand for "never exported".
    if (!day.isValid() || day.date() <= QDate(1927, 5, 18))
        day = db::ToDateTime(c.scalar(QStringLiteral("SELECT MIN(pz_date) FROM FS_finance_pz_Main")));
    // Without a date there is no voucher to start from; the status goes back with its defaults and
    // anyVoucher false.
    if (!day.isValid())
        return s;
    s.anyVoucher = true;
    s.last = day;
    s.year = day.date().year();
    s.month = day.date().month();
    const Counts n = CountMonth(s.year, s.month);
    s.all = n.all;
    s.notOut = n.notOut;
    // A date does the step so that the year turns over correctly: with nothing left in December
    // 2023 the proposal is January 2024. A month without approved vouchers also has notOut 0 and
    // moves on.
    const QDate proposed = n.notOut == 0 ? QDate(s.year, s.month, 1).addMonths(1) : QDate(s.year, s.month, 1);
    s.proposedYear = proposed.year();
    s.proposedMonth = proposed.month();
    return s;
}

std::optional<VoucherExport::Format> VoucherExport::ActiveFormat()
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM FN_PZ_OUTPUT_STD WHERE USESTATE = 'Y' ORDER BY ID"), {});
    // Should several rows carry the mark, the lowest ID is used.
    if (!q.next())
        return std::nullopt;
    Format f;
    f.id = q.integer(QStringLiteral("ID"));
    f.corpName = TrimEnd(q.text(QStringLiteral("CORPNAME")));
    f.softName = TrimEnd(q.text(QStringLiteral("SOFTNAME")));
    f.softVersion = TrimEnd(q.text(QStringLiteral("SOFTVERSION")));
    // Blank titles are skipped, so the list holds no gaps: with only PAGETITLE1 and PAGETITLE3
    // filled it has two entries.
    for (int i = 1; i <= 8; ++i)
        if (const QString t = TrimEnd(q.text(QStringLiteral("PAGETITLE%1").arg(i))); !t.trimmed().isEmpty())
            f.titles << t;
    for (int i = 1; i <= 2; ++i)
        if (const QString t = TrimEnd(q.text(QStringLiteral("PAGEEND%1").arg(i))); !t.trimmed().isEmpty())
            f.ends << t;
    f.voucherStart = TrimEnd(q.text(QStringLiteral("PZTATLE")));
    f.voucherEnd = TrimEnd(q.text(QStringLiteral("PZEND")));
    // A separator of blanks or control characters (a tab) counts as none.
    const QString sep = q.text(QStringLiteral("INTERVAL")).trimmed();
    f.separator = sep.isEmpty() ? QStringLiteral(",") : sep;
    return f;
}

bool VoucherExport::SetActive(int id)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The old mark is cleared and the new one set in one transaction, so a committed state never
    // lacks a layout in between. For an unknown ID the method leaves without a commit, and the
    // clearing is not kept.
    c.exec(QStringLiteral("UPDATE FN_PZ_OUTPUT_STD SET USESTATE = '' WHERE USESTATE = 'Y'"));
    if (c.exec(QStringLiteral("UPDATE FN_PZ_OUTPUT_STD SET USESTATE = 'Y' WHERE ID = ?"), {id}) == 0)
        return false;
    tx.commit();
    return true;
}

QStringList VoucherExport::Lines(const Format& format, int year, int month, bool all, const QString& yearText,
                                 const QString& monthText, QList<int>* vouchers)
{
    // Works in four steps: fill the counter accounts, read the vouchers and their details, load
    // the outside codes, then build the text. The year and month numbers choose the vouchers,
    // whereas yearText and monthText only appear in the head of the fixed layout.
    db::Connection& c = dm_.Data_01();
    const QDateTime from = MonthStart(year, month);
    const QDateTime to = from.addMonths(1);
    const QString notOut = QStringLiteral(" AND (PzOutNum = 0 OR PzOutNum IS NULL)");
    const QString period = QStringLiteral("FROM FS_finance_pz_Main WHERE pz_date >= ? AND pz_date < ? AND pz_state = 'APPROVED'");
    {
        // The ids are collected first, so SetCounterAccounts does not run while the query is still
        // being read. This has to precede the detail query, which takes DuiFangkm_Code into the
        // lines. Vouchers already exported are left alone even when `all` is set.
        QList<int> ids;
        db::Query q = c.query(QStringLiteral("SELECT id ") + period + notOut, {from, to});
        while (q.next())
            ids << q.integer(QStringLiteral("id"));
        for (int id : ids)
            dm_.SetCounterAccounts(id);
    }
    const bool fixed = format.id == 1;
    // Only these layouts carry vouchers. For another ID the list stays empty, the text holds just
    // titles and end lines, and Write has nothing to mark.
    const bool withLines = fixed || format.id == 11 || format.id == 15;
    QList<ExportVoucher> list;
    if (withLines) {
        // Maps a voucher id to its position in the list; positions stay valid while the list
        // grows, where pointers to its elements might not.
        QHash<int, int> at;
        db::Query h = c.query(QStringLiteral("SELECT id, pz_code, pz_date, affix_num2 ") + period + (all ? QString() : notOut)
                                  + QStringLiteral(" ORDER BY pz_date, id"),
                              {from, to});
        while (h.next()) {
            ExportVoucher v;
            v.id = h.integer(QStringLiteral("id"));
            v.code = h.text(QStringLiteral("pz_code")).trimmed();
            v.date = db::ToDateTime(h.value(QStringLiteral("pz_date"))).date();
            const QVariant affix = h.value(QStringLiteral("affix_num2"));
            v.affix = affix.isNull() ? QStringLiteral("0") : QString::number(affix.toLongLong());
            at.insert(v.id, list.size());
            list << v;
        }
        // The lines of the vouchers by one statement over the same condition.
        db::Query l = c.query(QStringLiteral("SELECT d.Main_id, d.DESCRIPTION, d.km_code, d.DuiFangkm_Code, d.JF_MONEY, "
                                             "d.DF_MONEY, d.UNIT_NUM, d.UNIT_PRICE, d.HL, d.WBSL, d.DEPT_TYPE, d.DEPT_CODE "
                                             "FROM FS_finance_pz_Detail d WHERE d.Main_id IN (SELECT id ")
                                  + period + (all ? QString() : notOut) + QStringLiteral(") ORDER BY d.Main_id, d.id"),
                              {from, to});
        while (l.next()) {
            // Details are matched by id because they come sorted by Main_id while the vouchers are
            // sorted by date. A line whose voucher is not in the list is passed over.
            const auto it = at.constFind(l.integer(QStringLiteral("Main_id")));
            if (it == at.cend())
                continue;
            ExportLine x;
            // The description keeps its blanks, while the codes are trimmed because they serve as
            // lookup keys.
            x.description = l.text(QStringLiteral("DESCRIPTION"));
            x.account = l.text(QStringLiteral("km_code")).trimmed();
            x.counter = l.text(QStringLiteral("DuiFangkm_Code")).trimmed();
            x.debit = l.number(QStringLiteral("JF_MONEY"));
            x.credit = l.number(QStringLiteral("DF_MONEY"));
            x.qty = l.number(QStringLiteral("UNIT_NUM"));
            x.price = l.number(QStringLiteral("UNIT_PRICE"));
            x.rate = l.number(QStringLiteral("HL"));
            x.foreign = l.number(QStringLiteral("WBSL"));
            x.deptType = l.text(QStringLiteral("DEPT_TYPE")).trimmed();
            x.deptCode = l.text(QStringLiteral("DEPT_CODE")).trimmed();
            list[*it].lines << x;
        }
    }

    const OutsideCodes codes(c);
    QStringList out;
    // The fixed layout has its own separator and ignores the one stored with the format.
    const QString s = fixed ? QStringLiteral("%LX%") : format.separator;
    if (fixed) {
        out << format.titles;
        // The month goes out as given, without the zero that ProposedName adds: "3" gives KJY=3.
        out << QStringLiteral("ZTMC=") + dm_.GlobalParams().GetSys801060() << QStringLiteral("KJN=") + yearText.trimmed()
            << QStringLiteral("KJY=") + monthText.trimmed() << QStringLiteral("SPEA=%LX%");
    } else {
        out << format.titles;
    }
    for (const ExportVoucher& v : list) {
        // Ids are reported in output order, including a voucher without lines, whose start and end
        // marks are still written. The pointer may be null when the caller needs only the text.
        if (vouchers)
            *vouchers << v.id;
        if (fixed) {
            // Decided for the voucher as a whole, because the block marks depend on it and its
            // lines must agree: one line with a unit gives every line of that voucher the two
            // additional fields.
            bool withUnits = false;
            for (const ExportLine& x : v.lines)
                withUnits = withUnits || !x.deptCode.isEmpty();
            out << QString::fromLatin1(withUnits ? "[HPZXM]" : "[HPZ]");
            int n = 0;
            for (const ExportLine& x : v.lines) {
                // Quantity and price count only as a pair: a quantity of 5 with price 0 goes out
                // as "0" and "0".
                const bool priced = x.qty != 0 && x.price != 0;
                // The side and the amount follow the debit: if it is not zero, the line is "J"
                // with the debit, otherwise "D" with the credit. A line with neither becomes "D"
                // and "0". Numbering starts at 1 in each voucher.
                QStringList f{QString::number(++n),
                              QString::number(v.date.day()),
                              QString::number(v.date.year()),
                              QString::number(v.date.month()),
                              v.affix,
                              x.description,
                              codes.account(x.account),
                              x.counter.isEmpty() ? QString() : codes.account(x.counter),
                              QString::fromLatin1(x.debit != 0 ? "J" : "D"),
                              Number(x.debit != 0 ? x.debit : x.credit),
                              priced ? Number(x.qty) : QStringLiteral("0"),
                              priced ? Number(x.price) : QStringLiteral("0")};
                // A foreign line of a vendor or customer names the outside code of the
                // partner's invoice currency with the rate, as one field.
                QString money;
                if (x.rate != 0 && (x.deptType == QLatin1String("1") || x.deptType == QLatin1String("2"))) {
                    // Vendor V01 with invoice currency USD, outside code 02 and rate 7.1 gives
                    // "02,7.1". A currency without an entry keeps its own code; an unknown partner
                    // or an empty outside code leaves the text empty and leads to the zeros below.
                    money = (x.deptType == QLatin1String("1") ? codes.vendorMoney : codes.customerMoney).value(x.deptCode);
                    if (!money.isEmpty())
                        money = codes.money.value(money, money);
                }
                if (!money.isEmpty())
                    f << money + QLatin1Char(',') + Number(x.rate);
                else
                    f << QStringLiteral("0") << QStringLiteral("0");
                f << QString() << QString() << v.code;
                if (withUnits) {
                    QString unit;
                    // The file numbers the kinds differently: vendor 1 becomes 4, customer 2
                    // becomes 3, department 3 becomes 1 and person 4 becomes 2. A vendor with
                    // outside code G05 is written as "{4-G05},".
                    static const QHash<QString, QString> kinds{{QStringLiteral("1"), QStringLiteral("4")},
                                                               {QStringLiteral("2"), QStringLiteral("3")},
                                                               {QStringLiteral("3"), QStringLiteral("1")},
                                                               {QStringLiteral("4"), QStringLiteral("2")}};
                    if (const auto* table = codes.units(x.deptType); table && !x.deptCode.isEmpty()) {
                        // Without an outside code the unit stays empty here; the template branch
                        // falls back to the unit's own code instead.
                        const QString outside = table->value(x.deptCode);
                        if (!outside.isEmpty())
                            unit = QStringLiteral("{%1-%2},").arg(kinds.value(x.deptType), outside);
                    }
                    f << unit << QStringLiteral("0");
                }
                out << f.join(s);
            }
            out << QString::fromLatin1(withUnits ? "[EPZXM]" : "[EPZ]");
        } else {
            if (!format.voucherStart.trimmed().isEmpty())
                out << format.voucherStart;
            for (const ExportLine& x : v.lines) {
                const bool priced = x.qty != 0 && x.price != 0;
                // The year has two digits with a leading zero, month and day have none: 5 March
                // 2024 is "24-3-5". Unlike the fixed layout, debit and credit each have a field.
                QStringList f{QStringLiteral("%1-%2-%3").arg(v.date.year() % 100, 2, 10, QLatin1Char('0')).arg(v.date.month()).arg(v.date.day()),
                              QStringLiteral("转"),
                              v.code,
                              v.affix,
                              x.description,
                              codes.account(x.account),
                              Number(x.debit),
                              Number(x.credit),
                              priced ? Number(x.qty) : QStringLiteral("0")};
                // Here the rate alone decides, whatever the kind of the auxiliary unit.
                if (x.rate != 0)
                    f << Number(x.foreign) << Number(x.rate);
                else
                    f << QStringLiteral("0,0");
                f << QString() << QString() << QString() << QString();
                // Department, person, customer, vendor: the outside code, else the code itself.
                for (const char* kind : {"3", "4", "2", "1"}) {
                    // At most one of the four fields is filled. Customer C07 with outside code
                    // 1007 gives two empty fields, then "1007", then another empty one. The table
                    // cannot be null, as these four kinds are exactly the ones units() knows.
                    const QString k = QString::fromLatin1(kind);
                    const auto* table = codes.units(k);
                    const QString outside = table->value(x.deptCode);
                    f << (x.deptType == k ? (outside.isEmpty() ? x.deptCode : outside) : QString());
                }
                // The two added separators close the line with two more empty fields.
                out << f.join(s) + s + s;
            }
            if (!format.voucherEnd.trimmed().isEmpty())
                out << format.voucherEnd;
        }
    }
    // The stored end lines belong to the templates; the fixed layout closes with its own mark.
    if (fixed)
        out << QStringLiteral("[END]");
    else
        out << format.ends;
    return out;
}

VoucherExport::Result VoucherExport::Write(const Format& format, int year, int month, bool all, const QString& yearText,
                                           const QString& monthText, const QString& path)
{
    Result r;
    QList<int> ids;
    // The text is complete before the file is opened, so a failing query leaves the target
    // untouched.
    const QStringList lines = Lines(format, year, month, all, yearText, monthText, &ids);
    // Written beside the target and put in its place only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = file.errorString();
        return r;
    }
    for (const QString& line : lines) {
        const QByteArray bytes = os::toGbk(line) + QByteArrayLiteral("\r\n");
        if (file.write(bytes) != bytes.size()) {
            // The error text is taken before cancelWriting. Returning here skips the marks, so the
            // vouchers still count as not exported.
            r.error = file.errorString();
            file.cancelWriting();
            return r;
        }
    }
    // Only this call replaces the target. The marks follow it, because a voucher marked without a
    // finished file would be left out of the next export.
    if (!file.commit()) {
        r.error = file.errorString();
        return r;
    }
    // The marks of exactly the vouchers written, together.
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // Limits the parameters of one statement: 1200 vouchers go in steps of 500, 500 and 200,
    // within the same transaction. Without vouchers the loop does not run and written is 0.
    constexpr int Chunk = 500;
    for (int i = 0; i < ids.size(); i += Chunk) {
        QVariantList values;
        for (int id : ids.mid(i, Chunk))
            values << id;
        // A null counter becomes 1, and each further export adds one. PzOut_date takes the
        // voucher's date, which Opening relies on to find the last exported month.
        c.exec(QStringLiteral("UPDATE FS_finance_pz_Main SET PzOutNum = COALESCE(PzOutNum, 0) + 1, PzOut_date = pz_date "
                              "WHERE id IN (%1)")
                   .arg(db::Placeholders(values.size())),
               values);
    }
    tx.commit();
    r.written = ids.size();
    return r;
}

} // namespace tarn::finance
