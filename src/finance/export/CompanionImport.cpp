/*
 * Copies the ticked vouchers of one accounting period from the company database into the account
 * table of the companion finance database. Open connects and reads the period, Vouchers lists what
 * can be ticked for it, and Import takes both back for the run. Import settles its checks and the
 * confirmation before it writes, then handles the vouchers one by one, each with a transaction on
 * either database. PzOutTarnCwNum in the company database counts how often a voucher was copied
 * and decides whether it is skipped. A failing voucher ends the run, but those committed before it
 * stay.
 */
#include "finance/export/CompanionImport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmFinance.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <atomic>

namespace tarn::finance {
namespace {

// Covers this process only. A run started elsewhere is noticed by the conditional UPDATE in
// Import.
std::atomic_bool ImportRunning{false};

// Holds the run lock while an import runs.
class ImportRun {
public:
    // exchange returns the former value: the first run gets false and holds the lock, a second one
    // meanwhile gets true and does not.
    ImportRun() : held_(!ImportRunning.exchange(true)) {}
    ~ImportRun()
    {
        // Only the holder clears the flag; otherwise a refused second run would release the lock
        // of the one still working.
        if (held_)
            ImportRunning = false;
    }
    bool held() const { return held_; }

private:
    bool held_;
};

// The lines are read once into this form, so the account check and the later writing work on the
// same figures.
struct ImportLine {
    QString account, description;
    double debit = 0, credit = 0, foreignDebit = 0, foreignCredit = 0, rate = 0;
};

} // namespace

void CompanionImport::CreateCompanionTables(db::Connection& conn)
{
    // These are plain CREATE statements, meant for a database that does not have the tables yet.
    // The column names are those that the queries of this class use.
    conn.exec(QStringLiteral("CREATE TABLE ztInfo (qykjnf INTEGER, kjnf INTEGER, kjyf INTEGER, bz3 INTEGER)"));
    conn.exec(QStringLiteral("CREATE TABLE iteminfo (itembm VARCHAR(30), erpKmCode VARCHAR(30))"));
    conn.exec(QStringLiteral("CREATE TABLE account (kjnf INTEGER, kjyf INTEGER, rq TIMESTAMP, pzbh INTEGER, pzfl INTEGER, "
                             "itembm VARCHAR(30), jfje DOUBLE PRECISION, dfje DOUBLE PRECISION, wbjf DOUBLE PRECISION, "
                             "wbdf DOUBLE PRECISION, hl DOUBLE PRECISION, total DOUBLE PRECISION, linecount INTEGER, "
                             "dfkm VARCHAR(30), xjllcf INTEGER, zd VARCHAR(20), fh VARCHAR(20), jz VARCHAR(20), fjs INTEGER, "
                             "fhbz INTEGER, jzbz INTEGER, pzzy VARCHAR(100), pzly VARCHAR(20))"));
}

CompanionImport::Period CompanionImport::Open()
{
    // Without a connection ReadPeriod is not reached, so connected is not set by it.
    if (!fn_.ConnectFinanceDb())
        return {};
    return ReadPeriod();
}

CompanionImport::Period CompanionImport::ReadPeriod()
{
    Period p;
    p.connected = true;
    // Only the first row counts. One with qykjnf 2024, kjnf 2024, kjyf 5 and bz3 0 gives an
    // initialised May 2024 without repeated import; an empty table leaves everything but connected
    // at its default.
    db::Query q = fn_.qryTempFn(QStringLiteral("SELECT qykjnf, kjnf, kjyf, bz3 FROM ztInfo"));
    if (q.next()) {
        p.initialised = q.integer(QStringLiteral("qykjnf")) != 1900;
        p.year = q.integer(QStringLiteral("kjnf"));
        p.month = q.integer(QStringLiteral("kjyf"));
        p.again = q.integer(QStringLiteral("bz3")) == 1;
    }
    return p;
}

QList<int> CompanionImport::Vouchers(const Period& period)
{
    QList<int> ids;
    if (period.year <= 1900 || period.month < 1 || period.month > 12)
        return ids;
    // The upper bound is the next month's first day and is excluded, so vouchers with a time on
    // the last day are included. December 2024 runs from 2024-12-01 up to, but not including,
    // 2025-01-01.
    const QDateTime from(QDate(period.year, period.month, 1), QTime(0, 0));
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT id FROM FS_finance_pz_Main WHERE pz_date >= ? AND pz_date < ? ORDER BY id"), {from, from.addMonths(1)});
    while (q.next())
        ids << q.integer(QStringLiteral("id"));
    return ids;
}

CompanionImport::Result CompanionImport::Import(const Period& opened, const QList<int>& ticked,
                                                const std::function<bool(const QString&)>& confirm)
{
    Result r;
    if (ticked.isEmpty())
        return r;
    // Being a local object, it gives the lock back on every return below and also when an
    // exception leaves the method.
    ImportRun run;
    if (!run.held()) {
        r.messages << dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return r;
    }
    db::Connection& company = dm_.Data_01();
    db::Connection& companion = fn_.ADOConn_FN();

    // The account map: a company code is taken as a finance code, else mapped by erpKmCode.
    QSet<QString> financeCodes;
    QHash<QString, QString> mapped;
    {
        // Descending order together with the contains test lets the highest itembm win: if 1002
        // and 1001 both carry the same erpKmCode, 1002 is read first and kept.
        db::Query m = fn_.qryTempFn(QStringLiteral("SELECT itembm, erpKmCode FROM iteminfo ORDER BY itembm DESC"));
        while (m.next()) {
            const QString code = m.text(QStringLiteral("itembm")).trimmed();
            financeCodes.insert(code);
            const QString erp = m.text(QStringLiteral("erpKmCode")).trimmed();
            if (!erp.isEmpty() && !mapped.contains(erp))
                mapped.insert(erp, code);
        }
    }
    QHash<int, QList<ImportLine>> lines;
    QStringList unmapped;
    {
        QVariantList ids;
        for (int id : ticked)
            ids << id;
        // Ordering by Main_id and id keeps each voucher's lines in their own sequence, which later
        // becomes their numbering.
        db::Query l = company.query(QStringLiteral("SELECT Main_id, km_code, DESCRIPTION, JF_MONEY, DF_MONEY, WBJF_MONEY, "
                                                   "WBDF_MONEY, HL FROM FS_finance_pz_Detail WHERE Main_id IN (%1) "
                                                   "ORDER BY Main_id, id")
                                        .arg(db::Placeholders(ids.size())),
                                    ids);
        while (l.next()) {
            ImportLine x;
            x.account = l.text(QStringLiteral("km_code")).trimmed();
            x.description = l.text(QStringLiteral("DESCRIPTION"));
            x.debit = l.number(QStringLiteral("JF_MONEY"));
            x.credit = l.number(QStringLiteral("DF_MONEY"));
            x.foreignDebit = l.number(QStringLiteral("WBJF_MONEY"));
            x.foreignCredit = l.number(QStringLiteral("WBDF_MONEY"));
            x.rate = l.number(QStringLiteral("HL"));
            lines[l.integer(QStringLiteral("Main_id"))] << x;
        }
    }
    // Goes through all ticked vouchers before anything is written, so one message names every
    // missing account once. Vouchers that would be skipped later as already copied are checked
    // too.
    for (int id : ticked)
        for (const ImportLine& x : lines.value(id))
            if (!financeCodes.contains(x.account) && !mapped.contains(x.account) && !unmapped.contains(x.account))
                unmapped << x.account;
    if (!unmapped.isEmpty()) {
        r.messages << QString::fromUtf8(UnmappedHead) + QLatin1Char(',') + unmapped.join(QLatin1Char(','))
                          + QString::fromUtf8(UnmappedTail);
        return r;
    }
    if (!opened.initialised) {
        r.messages << QString::fromUtf8(NotInitialisedRunText);
        r.closeForm = true;
        return r;
    }
    if (!confirm(QString::fromUtf8(ConfirmText)))
        return r;
    // Read again on the same connection: the period may have changed since the form opened.
    const Period now = ReadPeriod();
    if (now.year != opened.year || now.month != opened.month) {
        r.messages << QString::fromUtf8(PeriodChangedText);
        return r;
    }

    // Numbers after the period's highest, all dated as that voucher (else the 20th).
    int number = 1;
    QDateTime day(QDate(opened.year, opened.month, 20), QTime(0, 0));
    {
        // The highest number can stand on several rows, one for each line of that voucher; the
        // first is enough. If it is 41, this run begins at 42, and in an empty period at 1.
        db::Query h = fn_.qryTempFn(QStringLiteral("SELECT rq, pzbh FROM account WHERE kjnf = ? AND kjyf = ? AND pzbh = "
                                                   "(SELECT MAX(pzbh) FROM account WHERE kjnf = ? AND kjyf = ?)"),
                                    {opened.year, opened.month, opened.year, opened.month});
        if (h.next()) {
            number = h.integer(QStringLiteral("pzbh")) + 1;
            const QDateTime rq = db::ToDateTime(h.value(QStringLiteral("rq")));
            // A missing date or one before 1980 is not taken over, and the 20th stays.
            if (rq.isValid() && rq.date() >= QDate(1980, 1, 1))
                day = rq;
        }
    }

    for (int id : ticked) {
        db::Query v = company.query(QStringLiteral("SELECT pz_code, affix_num2, PzOutTarnCwNum FROM FS_finance_pz_Main WHERE id = ?"),
                                    {id});
        // A voucher that is gone by now is passed over and counted neither as imported nor as
        // skipped.
        if (!v.next())
            continue;
        const QVariant countRead = v.value(QStringLiteral("PzOutTarnCwNum"));
        // NULL means never copied and is read as 0, matching the COALESCE in the UPDATE below.
        const int count = countRead.isNull() ? 0 : countRead.toInt();
        // With a count of 1 the voucher is skipped, unless the period just read allows repeats;
        // then it is copied again and the count becomes 2.
        if (count > 0 && !now.again) {
            ++r.skipped;
            continue;
        }
        const QString code = v.text(QStringLiteral("pz_code")).trimmed();
        const int affix = v.integer(QStringLiteral("affix_num2"));
        const QList<ImportLine> ls = lines.value(id);
        double total = 0;
        QString debitSide, creditSide;
        // Finds the voucher's debit total and the last account on each side, which the lines of
        // the other side name in dfkm. With 1001 debit 100, 6001 credit 60 and 2221 credit 40, the
        // total is 100, the debit line gets 2221 and both credit lines get 1001. A line without a
        // positive debit counts as credit.
        for (const ImportLine& x : ls) {
            total += x.debit;
            (x.debit > 0 ? debitSide : creditSide) = x.account;
        }
        // Both commits stand after all the writes, so a failed insert or a refused mark leaves
        // this voucher uncommitted in either database.
        try {
            db::Transaction fnTx(companion);
            db::Transaction coTx(company);
            int n = 0;
            for (const ImportLine& x : ls) {
                // The rate is written only for a line with a foreign amount; other lines get 0
                // whatever their HL says.
                const bool foreign = x.foreignDebit > 0 || x.foreignCredit > 0;
                // mapped.value prefers the mapping and falls back to the company code where no
                // erpKmCode names it. Each line repeats the voucher's total and line count, and
                // pzfl numbers the lines from 1.
                companion.exec(
                    QStringLiteral("INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, wbjf, wbdf, hl, total, "
                                   "linecount, dfkm, xjllcf, zd, fh, jz, fjs, fhbz, jzbz, pzzy, pzly) VALUES (?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ' ', ' ', ?, 0, 0, ?, 'sys_erp')"),
                    {opened.year, opened.month, day, number, ++n, mapped.value(x.account, x.account), x.debit, x.credit,
                     x.foreignDebit, x.foreignCredit, foreign ? x.rate : 0.0, total, int(ls.size()),
                     x.debit > 0 ? creditSide : debitSide, QStringLiteral("管理员"), affix, x.description});
            }
            // Raised only from the count read: another run meanwhile refuses this one.
            const int marked = company.exec(
                QStringLiteral("UPDATE FS_finance_pz_Main SET PzOutTarnCwNum = ? WHERE id = ? AND COALESCE(PzOutTarnCwNum, 0) = ?"),
                {count + 1, id, count});
            // No row matched, so the count is no longer the one read: with 0 read and 1 stored
            // meanwhile, the WHERE finds nothing. The throw leads to the catch below, before
            // either commit.
            if (marked == 0)
                throw db::DbError(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG03")));
            fnTx.commit();
            coTx.commit();
        } catch (const db::DbError& e) {
            r.messages << dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG02")).arg(code, e.message());
            return r;
        }
        // Raised only after both commits, so skipped vouchers leave no gap: starting at 42 with
        // the second of three skipped, the others get 42 and 43.
        ++number;
        ++r.imported;
    }
    if (r.skipped > 0)
        r.messages << QString::fromUtf8(SkippedText);
    // Added even if every voucher was skipped; r.imported tells how many were really copied.
    r.messages << QString::fromUtf8(DoneText);
    return r;
}

} // namespace tarn::finance
