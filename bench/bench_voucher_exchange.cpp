// A month of 45,000 approved vouchers (180,000 lines) on the reference company written for
// outside finance software by VoucherExport, in the fixed "%LX%" layout and in a comma
// template, in vouchers per second against a plain SELECT of the same lines plus writing the
// same bytes in the same run. Each export also marks every voucher it wrote; afterwards a
// voucher whose export count does not match the exports run ends the program with a failure.
// The import half copies 2,000 of these vouchers into a companion database (a file beside the
// company on SQLite, the company's own database on PostgreSQL, as the import's tests do) by
// CompanionImport, against bare INSERTs of the same rows, one transaction per voucher; rows or
// import counts that do not match the runs end the program with a failure.
#include "finance/export/CompanionImport.h"
#include "finance/export/VoucherExport.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/TextCodec.h"
#include "refcompany/RefBench.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmFinance.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

using namespace tarn;

namespace {

constexpr int ExchangeBase = 76000000; // vouchers of the month
constexpr int ExchangeVouchers = 45000;
constexpr int Year = 2019;
constexpr int Month = 7;
std::atomic<long> exports{0};
std::atomic<long> failures{0};
std::once_flag exchangeOnce;
constexpr int ImportVouchers = 2000;
std::atomic<long> imports{0};
std::atomic<long> bareInserts{0};
std::once_flag companionOnce;
QString companionName;

// Four-line vouchers, posted and exported once already (their counter accounts are set).
void PrepareExchange()
{
    std::call_once(exchangeOnce, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::Transaction tx(*conn);
        const QDateTime day(QDate(Year, Month, 12), QTime(0, 0));
        conn->exec(bench::Numbers() + QStringLiteral(
                       "INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, affix_num, affix_num2, pz_state, PzOutNum) "
                       "SELECT ? + n * 5, 'EX' || CAST(n AS VARCHAR(20)), ?, '0', 1, 'APPROVED', 1 FROM s"),
                   {ExchangeVouchers, ExchangeBase, day});
        for (int line = 1; line <= 4; ++line)
            conn->exec(bench::Numbers() + QStringLiteral(
                           "INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, DuiFangkm_Code, pz_date, "
                           "DESCRIPTION, JF_MONEY, DF_MONEY, UNIT_NUM, UNIT_PRICE, DEPT_TYPE, DEPT_CODE) SELECT ? + n * 5 + ?, "
                           "? + n * 5, 0, ?, '基准科目', '1002', ?, '基准导出', ?, ?, 2, 50, ?, ? FROM s"),
                       {ExchangeVouchers, ExchangeBase, line, ExchangeBase, QStringLiteral("60%1").arg(line), day,
                        line == 1 ? 300.0 : 0.0, line == 1 ? 0.0 : 100.0, line == 2 ? QStringLiteral("3") : QString(),
                        line == 2 ? QStringLiteral("D01") : QString()});
        tx.commit();
    });
}

finance::VoucherExport::Format Layout(bench::RefSession& s, int id)
{
    s.dm.Data_01().exec(QStringLiteral("UPDATE FN_PZ_OUTPUT_STD SET USESTATE = CASE WHEN ID = ? THEN 'Y' ELSE '' END"), {id});
    return finance::VoucherExport(s.dm).ActiveFormat().value_or(finance::VoucherExport::Format{});
}

void RunExport(benchmark::State& state, int layout)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareExchange();
    bench::RefSession s;
    s.dm.LoadSysParams();
    const finance::VoucherExport::Format f = Layout(s, layout);
    QTemporaryDir dir;
    long vouchers = 0;
    for (auto _ : state) {
        const finance::VoucherExport::Result r = finance::VoucherExport(s.dm).Write(
            f, Year, Month, true, QString::number(Year), QString::number(Month), dir.filePath(QStringLiteral("month.txt")));
        if (!r.error.isEmpty() || r.written != ExchangeVouchers)
            ++failures;
        ++exports;
        vouchers += r.written;
    }
    state.counters["vouchers_per_s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsRate);
}

void BM_ExportFixed(benchmark::State& state) { RunExport(state, 1); }
void BM_ExportTemplate(benchmark::State& state) { RunExport(state, 11); }

// The lines of the month by one SELECT, and the bytes of the fixed layout written as they are.
void BM_BareSelectAndWrite(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareExchange();
    bench::RefSession s;
    s.dm.LoadSysParams();
    const finance::VoucherExport::Format f = Layout(s, 1);
    QByteArray bytes;
    for (const QString& line :
         finance::VoucherExport(s.dm).Lines(f, Year, Month, true, QString::number(Year), QString::number(Month), nullptr))
        bytes += os::toGbk(line) + QByteArrayLiteral("\r\n");
    QTemporaryDir dir;
    const QDateTime from(QDate(Year, Month, 1), QTime(0, 0));
    long vouchers = 0;
    for (auto _ : state) {
        db::Query q = s.dm.Data_01().query(
            QStringLiteral("SELECT m.id, m.pz_code, m.pz_date, d.km_code, d.DESCRIPTION, d.JF_MONEY, d.DF_MONEY FROM "
                           "FS_finance_pz_Main m JOIN FS_finance_pz_Detail d ON d.Main_id = m.id WHERE m.pz_date >= ? AND "
                           "m.pz_date < ? AND m.pz_state = 'APPROVED' ORDER BY m.pz_date, m.id, d.id"),
            {from, from.addMonths(1)});
        double sum = 0;
        while (q.next())
            sum += q.number(QStringLiteral("JF_MONEY"));
        benchmark::DoNotOptimize(sum);
        QFile out(dir.filePath(QStringLiteral("bare.txt")));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            ++failures;
        vouchers += ExchangeVouchers;
    }
    state.counters["vouchers_per_s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsRate);
}

// The companion tables, an open period of the exchange month that takes vouchers again, and
// the four accounts mapped; 801070 names the database.
QString PrepareCompanion()
{
    std::call_once(companionOnce, [] {
        auto conn = bench::RefDatabase::Get().db().connect();
        db::ConnectionParams p = conn->params();
        std::unique_ptr<db::Connection> side;
        companionName = p.database;
        if (p.kind == db::Kind::SQLite) {
            p.path = QFileInfo(p.path).dir().filePath(QFileInfo(p.path).completeBaseName() + QStringLiteral("_cw.db"));
            QFile::remove(p.path);
            side = db::Connection::open(p);
            companionName = QFileInfo(p.path).fileName();
        }
        db::Connection& cw = side ? *side : *conn;
        for (const char* table : {"account", "iteminfo", "ztInfo"})
            cw.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
        finance::CompanionImport::CreateCompanionTables(cw);
        cw.exec(QStringLiteral("INSERT INTO ztInfo (qykjnf, kjnf, kjyf, bz3) VALUES (2000, ?, ?, 1)"), {Year, Month});
        cw.exec(QStringLiteral("INSERT INTO iteminfo (itembm, erpKmCode) VALUES ('C601', '601'), ('C602', '602'), "
                               "('C603', '603'), ('C604', '604')"));
    });
    return companionName;
}

// The first vouchers of the month, in the order the form lists them.
QList<int> ImportIds()
{
    QList<int> ids;
    for (int n = 1; n <= ImportVouchers; ++n)
        ids << ExchangeBase + n * 5;
    return ids;
}

// A session of the reference company connected to the companion database; a run that cannot
// connect is skipped and counted as a failure.
struct CompanionSession {
    bench::RefSession s;
    TdmFinance fn{s.dm};
    bool connected = false;
    explicit CompanionSession(benchmark::State& state)
    {
        s.dm.LoadSysParams();
        s.dm.GlobalParams().SetSys801070(PrepareCompanion());
        connected = fn.ConnectFinanceDb();
        if (!connected) {
            state.SkipWithError("companion database not connected");
            ++failures;
        }
    }
};

void BM_ImportCompanion(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareExchange();
    CompanionSession session(state);
    if (!session.connected)
        return;
    const QList<int> ids = ImportIds();
    long vouchers = 0;
    for (auto _ : state) {
        finance::CompanionImport imp(session.s.dm, session.fn);
        const finance::CompanionImport::Period period = imp.Open();
        const finance::CompanionImport::Result r = imp.Import(period, ids, [](const QString&) { return true; });
        if (r.imported != ImportVouchers)
            ++failures;
        ++imports;
        vouchers += r.imported;
    }
    state.counters["vouchers_per_s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsRate);
}

// The same rows by bare INSERTs, one companion transaction per voucher, nothing read or marked.
void BM_BareInserts(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    PrepareExchange();
    CompanionSession session(state);
    if (!session.connected)
        return;
    db::Connection& cw = session.fn.ADOConn_FN();
    const QDateTime day(QDate(Year, Month, 20), QTime(0, 0));
    long vouchers = 0;
    for (auto _ : state) {
        for (int n = 1; n <= ImportVouchers; ++n) {
            db::Transaction tx(cw);
            for (int line = 1; line <= 4; ++line)
                cw.exec(QStringLiteral("INSERT INTO account (kjnf, kjyf, rq, pzbh, pzfl, itembm, jfje, dfje, wbjf, wbdf, hl, "
                                       "total, linecount, dfkm, xjllcf, zd, fh, jz, fjs, fhbz, jzbz, pzzy, pzly) VALUES (?, ?, ?, "
                                       "?, ?, ?, ?, ?, 0, 0, 0, 300, 4, ?, 0, '管理员', ' ', ' ', 1, 0, 0, '基准导出', 'bare')"),
                        {Year, Month, day, n, line, QStringLiteral("C60%1").arg(line), line == 1 ? 300.0 : 0.0,
                         line == 1 ? 0.0 : 100.0, line == 1 ? QStringLiteral("C604") : QStringLiteral("C601")});
            tx.commit();
        }
        ++bareInserts;
        vouchers += ImportVouchers;
    }
    state.counters["vouchers_per_s"] = benchmark::Counter(double(vouchers), benchmark::Counter::kIsRate);
}

// Rows and import counts the runs should have left; the number of mismatches.
long ImportFaults()
{
    if (imports.load() + bareInserts.load() == 0)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    db::ConnectionParams p = conn->params();
    std::unique_ptr<db::Connection> side;
    if (p.kind == db::Kind::SQLite) {
        p.path = QFileInfo(p.path).dir().filePath(companionName);
        side = db::Connection::open(p);
    }
    db::Connection& cw = side ? *side : *conn;
    const long imported = cw.scalar(QStringLiteral("SELECT COUNT(*) FROM account WHERE pzly = 'sys_erp'")).toLongLong();
    const long bare = cw.scalar(QStringLiteral("SELECT COUNT(*) FROM account WHERE pzly = 'bare'")).toLongLong();
    const long numbers = cw.scalar(QStringLiteral("SELECT COUNT(DISTINCT pzbh) FROM account WHERE pzly = 'sys_erp'")).toLongLong();
    const long wrongCounts =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id >= ? AND id <= ? AND "
                                    "COALESCE(PzOutTarnCwNum, 0) <> ?"),
                     {ExchangeBase + 5, ExchangeBase + 5 * ImportVouchers, qlonglong(imports.load())})
            .toLongLong();
    std::printf("imported rows: %ld of %ld, voucher numbers: %ld, bare rows: %ld of %ld, vouchers with a wrong import "
                "count: %ld\n",
                imported, 4L * ImportVouchers * imports.load(), numbers, bare, 4L * ImportVouchers * bareInserts.load(),
                wrongCounts);
    return (imported != 4L * ImportVouchers * imports.load()) + (numbers != long(ImportVouchers) * imports.load())
        + (bare != 4L * ImportVouchers * bareInserts.load()) + wrongCounts;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareSelectAndWrite", BM_BareSelectAndWrite}, {"BM_ExportFixed", BM_ExportFixed},
                  {"BM_ExportTemplate", BM_ExportTemplate}, {"BM_BareInserts", BM_BareInserts},
                  {"BM_ImportCompanion", BM_ImportCompanion}},
         .threads = {1},
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("a month of vouchers exported against a plain SELECT of its lines and the same bytes written:\n");
             bench::PrintRatio(reporter, "fixed-layout voucher", "BM_ExportFixed", "BM_BareSelectAndWrite", 1, "vouchers_per_s");
             bench::PrintRatio(reporter, "template voucher", "BM_ExportTemplate", "BM_BareSelectAndWrite", 1, "vouchers_per_s");
             auto conn = bench::RefDatabase::Get().db().connect();
             // Every voucher started exported once and each run marked all of them.
             const long wrongMarks =
                 conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id >= ? AND id < ? AND "
                                             "PzOutNum <> ?"),
                              {ExchangeBase, ExchangeBase + 5 * (ExchangeVouchers + 1), qlonglong(exports.load() + 1)})
                     .toLongLong();
             std::printf("2,000 vouchers imported into the companion database against bare INSERTs of their rows:\n");
             bench::PrintRatio(reporter, "imported voucher", "BM_ImportCompanion", "BM_BareInserts", 1, "vouchers_per_s");
             const long importFaults = ImportFaults();
             std::printf("vouchers with a wrong export count: %ld; failed exports or imports: %ld\n", wrongMarks, failures.load());
             const long faults = wrongMarks + failures.load() + importFaults;
             std::printf("invariant violations: %ld\n", faults);
             return faults;
         }});
}
