// The location drop-down of the return stock-in on the reference company (20,000 locations, an
// area per item class): for 200 items, the locations offered to each (its class's area, each
// location empty or holding the item, fullest first) as the drop-down reads them
// (TReturnStockIn's bound location source), against a plain SELECT of the same rows of the
// item's area, in items per second, in the same run. A drop-down that offers other rows than
// the plain SELECT finds, or none to an item of a known area, is a fault and ends the program
// with a failure.
#include "RefBench.h"
#include "sales/returnstockin/TReturnStockIn.h"
#include "shared/TGlobalParams.h"
#include <QSet>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int ChosenItems = 200;
constexpr int OfferedAtMost = 1000; // more than an area holds

struct ChosenItem {
    QVariant id;
    QString code;
    QVariant area;
};

std::mutex prepareMutex;
bool prepared = false;
std::vector<ChosenItem> chosen;

void Prepare()
{
    std::lock_guard lock(prepareMutex);
    if (prepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    // Items whose class prefix names an area (warehouse code followed by area code).
    db::Query q = conn->query(QStringLiteral("SELECT i.ID, i.CODE, a.ID FROM inv_items i JOIN inv_warehouse_AREA a "
                                             "ON 1 = 1 JOIN inv_warehouse w ON w.ID = a.WH_ID "
                                             "WHERE SUBSTR(i.CODE, 1, %1) = w.CODE || a.CODE ORDER BY i.ID")
                                  .arg(bench::RefCompany::PrefixLength));
    std::vector<ChosenItem> all;
    while (q.next())
        all.push_back({q.value(0), q.value(1).toString(), q.value(2)});
    for (int i = 0; i < ChosenItems && !all.empty(); ++i)
        chosen.push_back(all[(std::size_t(i) * 73) % all.size()]);
    if (chosen.empty())
        Fault("items", QStringLiteral("no item of a known area"));
    prepared = true;
}

bool Ready(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    Prepare();
    return true;
}

// Each chosen item once per iteration: `read` gives the location codes offered to it.
void ItemLoop(benchmark::State& state, const std::function<QStringList(const ChosenItem&)>& read)
{
    long items = 0;
    for (auto _ : state)
        for (const ChosenItem& item : chosen) {
            benchmark::DoNotOptimize(read(item));
            ++items;
        }
    state.counters["items_per_s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
}

QString PlainSelect()
{
    return QStringLiteral("SELECT CODE, NAME, ITEM_ID, current_Number FROM inv_warehouse_LOCATION "
                          "WHERE AREA_ID = ? AND (COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) = 0 "
                          "OR ITEM_ID = ?)");
}

QStringList PlainCodes(db::Connection& conn, const ChosenItem& item)
{
    QStringList codes;
    db::Query q = conn.query(PlainSelect(), {item.area, item.id});
    while (q.next())
        codes << q.value(0).toString().trimmed();
    return codes;
}

struct DropDown : bench::RefSession {
    std::unique_ptr<sales::TReturnStockIn> data;
    DropDown()
    {
        dm.GlobalParams().SetItemCodeLength(bench::RefCompany::PrefixLength);
        data = std::make_unique<sales::TReturnStockIn>(dm, QString::fromLatin1(sales::ReturnRestockOptype));
    }
    QStringList Codes(const ChosenItem& item)
    {
        data->LocationSource()->setValues(data->LocationValues(item.code, item.id));
        QStringList codes;
        for (const ui::LookupRow& r : data->LocationSource()->search(QString(), OfferedAtMost))
            codes << r.code;
        return codes;
    }
};

void BM_PlainLocations(benchmark::State& state)
{
    if (!Ready(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    ItemLoop(state, [&](const ChosenItem& item) { return PlainCodes(*conn, item); });
}

void BM_LocationDropDown(benchmark::State& state)
{
    if (!Ready(state))
        return;
    DropDown dropDown;
    auto conn = bench::RefDatabase::Get().db().connect();
    // Once before the timing: the same rows as the plain SELECT.
    for (const ChosenItem& item : chosen) {
        const QStringList offered = dropDown.Codes(item);
        const QStringList plain = PlainCodes(*conn, item);
        if (offered.isEmpty() || QSet<QString>(offered.begin(), offered.end()) != QSet<QString>(plain.begin(), plain.end()))
            Fault("drop-down", QStringLiteral("item %1: %2 locations offered, %3 by the plain SELECT")
                                   .arg(item.code)
                                   .arg(offered.size())
                                   .arg(plain.size()));
    }
    ItemLoop(state, [&](const ChosenItem& item) { return dropDown.Codes(item); });
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainLocations", BM_PlainLocations}, {"BM_LocationDropDown", BM_LocationDropDown}},
         .summary = bench::RatioSummary("the return stock-in's location drop-down against a plain SELECT of the same "
                                        "locations (same database, same run)",
                                        {{"locations", "BM_LocationDropDown", "BM_PlainLocations", "items_per_s"}})});
}
