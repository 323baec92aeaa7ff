// The item master on the reference company's 15,000 items in 100 small classes: proposing the
// code of a new item (the labels of the class and its parent, the largest number in use after
// the prefix, the next one) and switching to a class (its level, its items read into the list),
// each against a plain SELECT of the same class's rows, in the same run on the same database.
// A proposal must be the class prefix followed by the number after the class's last item, and
// a switch must show every item of the class; anything else is a fault and ends the program
// with a failure.
#include "RefBench.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include <vector>

using namespace tarn;

namespace {

using bench::Fault;

struct SmallClass {
    int id = 0;
    int items = 0;
    QString nextCode; // what a proposal must give
};

const std::vector<SmallClass>& Classes(db::Connection& conn)
{
    static const std::vector<SmallClass> classes = [&conn] {
        std::vector<SmallClass> out;
        db::Query q = conn.query(QStringLiteral("SELECT type_ID, COUNT(*) AS n, MAX(CODE) AS last FROM inv_items "
                                                "GROUP BY type_ID ORDER BY type_ID"));
        while (q.next()) {
            const QString last = q.text(QStringLiteral("last"));
            const int number = last.right(4).toInt() + 1;
            out.push_back({q.integer(QStringLiteral("type_ID")), q.integer(QStringLiteral("n")),
                           last.left(last.size() - 4) + QString::number(number).rightJustified(4, QLatin1Char('0'))});
        }
        return out;
    }();
    return classes;
}

// The data module of the item master with the reference company's code rule: three labels (the
// top class gives one digit, the middle class two, the small class one), four digits follow.
struct Session : bench::RefSession {
    Session()
    {
        TGlobalParams& gp = dm.GlobalParams();
        gp.SetCanEdit(true);
        gp.SetUserID(1);
        gp.SetSys103027On(false); // mode "C"
        gp.SetSys103027Text(1);
        gp.SetSys103028(2);
        gp.SetSys103029(1);
        gp.SetSys103031(4);
    }
};

void BM_PlainSelect(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const auto& classes = Classes(*conn);
    long done = 0, rows = 0;
    for (auto _ : state) {
        const SmallClass& c = classes.at(size_t(done) % classes.size());
        db::Query q = conn->query(QStringLiteral("SELECT * FROM inv_items WHERE type_ID = ? ORDER BY CODE"), {c.id});
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            ++n;
        }
        if (n != c.items)
            Fault("select", QStringLiteral("class %1: %2 rows, %3 expected").arg(c.id).arg(n).arg(c.items));
        rows += n;
        ++done;
    }
    state.counters["per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_CategorySwitch(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Session s;
    basedata::TItemMasterData data(s.dm);
    const auto& classes = Classes(s.dm.Data_01());
    long done = 0, rows = 0;
    for (auto _ : state) {
        const SmallClass& c = classes.at(size_t(done) % classes.size());
        data.SelectCategory(c.id);
        if (data.rows().rowCount() != c.items)
            Fault("switch", QStringLiteral("class %1: %2 rows, %3 expected").arg(c.id).arg(data.rows().rowCount()).arg(c.items));
        rows += data.rows().rowCount();
        ++done;
    }
    state.counters["per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_CodeProposal(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    Session s;
    basedata::TItemMasterData data(s.dm);
    const basedata::TItemCodeRule rule = data.CodeRule();
    const auto& classes = Classes(s.dm.Data_01());
    long done = 0;
    for (auto _ : state) {
        const SmallClass& c = classes.at(size_t(done) % classes.size());
        const auto prefix = rule.Prefix(data.LabelsTopDown(c.id));
        const QString code = prefix ? rule.NextCode(s.dm.Data_01(), *prefix) : QString();
        if (code != c.nextCode)
            Fault("proposal", QStringLiteral("class %1: %2, %3 expected").arg(c.id).arg(code, c.nextCode));
        ++done;
    }
    if (!s.op.texts().isEmpty())
        Fault("proposal", s.op.texts().join(QLatin1Char('|')));
    state.counters["per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainSelect", BM_PlainSelect},
                  {"BM_CategorySwitch", BM_CategorySwitch},
                  {"BM_CodeProposal", BM_CodeProposal}},
         .summary = bench::RatioSummary(
             "item master against a plain SELECT of one class's items (same database, same run)",
             {{"category switches", "BM_CategorySwitch", "BM_PlainSelect", "per_s"},
              {"code proposals", "BM_CodeProposal", "BM_PlainSelect", "per_s"}})});
}
