// The automatic update of the process master ("自动更新", TTechnicsData::AutoUpdate) on the
// reference company: every one of its processes renamed, then the update carries codes,
// names, costs and outsourcing terms into the engineering and product routings of the 2,500
// made items (about five operations each), the equipment processes, the standard routings and
// the operation lines and tickets of the 1,500 work orders, one transaction per process;
// against a bare UPDATE of the code and name of the same rows, table by table, in one
// transaction per process, in rows per second, in the same run on the same database. After
// every round each copy must carry the new codes and none the old; anything else is a fault
// and ends the program with a failure.
#include "RefBench.h"
#include "basedata/routings/TTechnicsData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <utility>
#include <vector>

using namespace tarn;

namespace {

long faults = 0;

// The copies of a process: table, code column, name column.
struct Copy {
    const char* table;
    const char* code;
    const char* name;
};
const Copy Copies[] = {{"inv_items_Technics", "CODE", "NAME"},       {"BOM_PDT_items_Technics", "CODE", "NAME"},
                       {"WIP_EQUIPMENT_Technics", "CODE", "NAME"},   {"WIP_LINES", "TechCODE", "TechNAME"},
                       {"WIP_TECH_OPOR", "TechCODE", "TechNAME"},    {"BAS_STD_Technics_DETAIL", "CODE", "NAME"}};

std::unique_ptr<db::Connection> connection;

db::Connection& Conn()
{
    if (!connection)
        connection = bench::RefDatabase::Get().db().connect();
    return *connection;
}

// The rows that carry a process code: what one round updates.
long CopyRows(db::Connection& conn)
{
    long rows = 0;
    for (const Copy& c : Copies)
        rows += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(QLatin1String(c.table), QLatin1String(c.code)))
                    .toLongLong();
    return rows;
}

// Rounds alternate the prefix of every code: RP... <-> RQ...
QString Prefix(long round)
{
    return round % 2 == 0 ? QStringLiteral("RQ") : QStringLiteral("RP");
}

// Each copy must carry the prefix of the round, and the process master too.
void Check(db::Connection& conn, const QString& prefix)
{
    for (const Copy& c : Copies) {
        const long stale = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND %2 NOT LIKE ?")
                                           .arg(QLatin1String(c.table), QLatin1String(c.code)),
                                       {QString(prefix + QLatin1Char('%'))})
                               .toLongLong();
        if (stale != 0) {
            std::fprintf(stderr, "%s: %ld rows without the new code\n", c.table, stale);
            ++faults;
        }
    }
}

void BM_BareUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    db::Connection& conn = Conn();
    const long rows = CopyRows(conn);
    long done = 0, round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString to = Prefix(round);
        std::vector<std::pair<QString, QString>> processes; // code, name
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM BAS_Technics ORDER BY CODE"));
        while (q.next())
            processes.emplace_back(q.value(0).toString(), q.value(1).toString());
        state.ResumeTiming();
        for (const auto& [code, name] : processes) {
            const QString renamed = to + code.mid(2);
            db::Transaction tx(conn);
            conn.exec(QStringLiteral("UPDATE BAS_Technics SET CODE = ?, code_OLD = ? WHERE CODE = ?"), {renamed, renamed, code});
            for (const Copy& c : Copies)
                conn.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %2 = ?")
                              .arg(QLatin1String(c.table), QLatin1String(c.code), QLatin1String(c.name)),
                          {renamed, name, code});
            tx.commit();
        }
        done += rows;
        state.PauseTiming();
        Check(conn, to);
        ++round;
        state.ResumeTiming();
    }
    // Leave the codes as the other benchmark expects them (RP..., code_OLD alike).
    if (round % 2 == 1) {
        conn.exec(QStringLiteral("UPDATE BAS_Technics SET CODE = 'RP' || SUBSTR(CODE, 3), code_OLD = 'RP' || SUBSTR(CODE, 3)"));
        for (const Copy& c : Copies)
            conn.exec(QStringLiteral("UPDATE %1 SET %2 = 'RP' || SUBSTR(%2, 3) WHERE %2 IS NOT NULL")
                          .arg(QLatin1String(c.table), QLatin1String(c.code)));
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_ProcessUpdate(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    bench::RefSession s;
    TdmUpdata& dm = s.dm;
    test::ScriptedOperator& op = s.op;
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetUserID(1);
    gp.SetLoginLogID(1);
    gp.SetSys104170(true);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    db::Connection& conn = dm.Data_01();
    const long rows = CopyRows(conn);
    long done = 0, round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The operator renames every process; the copies keep the old codes until the update.
        const QString to = Prefix(round);
        conn.exec(QStringLiteral("UPDATE BAS_Technics SET CODE = ? || SUBSTR(CODE, 3)"), {to});
        basedata::TTechnicsData data(dm);
        data.Open();
        state.ResumeTiming();
        if (!data.AutoUpdate() || data.Updated() != data.cdsTech().rowCount())
            ++faults;
        else
            done += rows;
        state.PauseTiming();
        Check(conn, to);
        if (!op.texts().isEmpty()) {
            std::fprintf(stderr, "shown: %s\n", qPrintable(op.texts().join(QLatin1Char('\n'))));
            op.clear();
            ++faults;
        }
        ++round;
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareUpdate", BM_BareUpdate}, {"BM_ProcessUpdate", BM_ProcessUpdate}},
         .summary =
             [](const bench::KeptReporter& reporter) {
                 const long rows = CopyRows(Conn());
                 std::printf("automatic update of every process against a bare UPDATE of the same %ld rows (same "
                             "database, same run):\n",
                             rows);
                 bench::PrintRatio(reporter, "copies", "BM_ProcessUpdate", "BM_BareUpdate", 1, "rows_per_s");
                 std::printf("faults: %ld\n", faults);
                 return faults;
             },
         .cleanup = [] { connection.reset(); }});
}
