// Purchase orders from the suggested lines of a run on the reference company (400 vendors,
// 6,000 suggested lines split by their quotas), against a bare INSERT of the same headers and
// lines in the same run on the same database:
//   BM_BareOrders   the headers and lines one generation wrote (every column it writes), inserted
//                   again by one bound INSERT each in one transaction (and removed untimed)
//   BM_PoFromPlan   PoFromPlan::Generate: vendor rows, price rows and suggestions read per
//                   vendor, each suggestion claimed and priced, keys as blocks, the work-list
//                   counters, the purge of empty orders and the log, in one transaction
// A generation that leaves a line open, makes another count of orders or lines, or a bare run
// that writes another count, is a fault and ends the program with a failure.
#include "RefBench.h"
#include "RefCompanyPoSuggestions.h"
#include "RefCompanyVendors.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/orders/PoFromPlan.h"
#include "shared/TGlobalParams.h"
#include <QApplication>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int SuggestedLines = 6000;

struct OrderSession : bench::RefSession {
    OrderSession()
    {
        dm.GlobalParams().SetUserID(1);
        dm.GlobalParams().SetUserName(QStringLiteral("buyer"));
        dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
        dm.GlobalParams().SetSys401010(10000);
        static const bench::RefPoSuggestions made = [this] {
            bench::AddVendors(dm.Data_01());
            const bench::RefPoSuggestions s = bench::AddPoSuggestions(dm.Data_01(), SuggestedLines);
            std::printf("run %d: %d suggested lines of %d vendors\n", s.run, s.lines, s.vendors);
            if (s.lines != SuggestedLines)
                Fault("suggestions", QStringLiteral("%1 lines, not %2").arg(s.lines).arg(SuggestedLines));
            return s;
        }();
        facts = made;
    }
    // The run's orders removed and its suggestions open again.
    void reset()
    {
        db::Connection& c = dm.Data_01();
        db::Transaction tx(c);
        c.exec(QStringLiteral("DELETE FROM PO_LINE_ALL WHERE HEADER_ID IN (SELECT ID FROM PO_HEADERS_ALL WHERE MRP_ID = ?)"),
               {facts.run});
        c.exec(QStringLiteral("DELETE FROM PO_HEADERS_ALL WHERE MRP_ID = ?"), {facts.run});
        c.exec(QStringLiteral("UPDATE PO_Requisition_ALL SET UPDATE_TO_NEXT = 'N' WHERE MRP_MAIN_ID = ?"), {facts.run});
        tx.commit();
    }
    bench::RefPoSuggestions facts;
};

// The columns the generation writes, as it writes them.
const char* const HeaderColumns =
    "MRP_ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, VENDOR_SITE, SHIP_TO_LOCATION, BILL_TO_LOCATION, SHIPTERM, "
    "FREIGHT_TERMS, TAXVALUE, PAY_TIME_LONG, Print_Order_tax, CREATION_DATE, CREATED_BY, STATUS_CODE, EditDept, opState, "
    "FROM_TYPE_LOOKUP_CODE";
const char* const LineColumns =
    "LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, MAP_NO, SPECIFICATION, BOM_ID, ITEM_REVISION, ITEM_DESCRIPTION, "
    "VENDOR_ITEM_NAME, VENDOR_ITEM_CODE, PR_CODE, UNIT_CODE, UNIT_PRICE, UNIT_PRICE_TAX, QUANTITY, QUANTITY_COMMITTED, "
    "MrpAffirmQty, COMMITED_AMOUNT, POR_RECEIVE_DATE, SOURCE_LINE_id, SOLine_IDStr, DESCRIPTION, urgentNeed, "
    "FULL_LEAD_TIME, EngComment, MRP_POR_ALL, MRP_POR_ALLot, QTY_RCV_TOLERANCE, VenUnitChgeRate, Ven_Item_Pay_Unit, "
    "Ven_Unit_Qty, Ven_Unit_PRICE, Ven_Unit_PRICE_Notax, opState, CLOSED_FLAG";

QString Marks(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The same headers and lines the generation writes (read from one generation), inserted again
// by one bound INSERT each in one transaction.
void BM_BareOrders(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    OrderSession s;
    s.reset();
    db::Connection& c = s.dm.Data_01();
    purchasing::PoFromPlan(s.dm).Generate(c, s.facts.run);
    struct Header { QVariantList values; std::vector<QVariantList> lines; };
    std::vector<Header> headers;
    const int headerFields = int(QString::fromLatin1(HeaderColumns).count(QLatin1Char(','))) + 1;
    const int lineFields = int(QString::fromLatin1(LineColumns).count(QLatin1Char(','))) + 1;
    {
        db::Query h = c.query(QStringLiteral("SELECT ID, %1 FROM PO_HEADERS_ALL WHERE MRP_ID = ? ORDER BY ID")
                                  .arg(QString::fromLatin1(HeaderColumns)),
                              {s.facts.run});
        QHash<int, size_t> at;
        while (h.next()) {
            Header r;
            for (int i = 1; i <= headerFields; ++i)
                r.values << h.value(i);
            at.insert(h.value(0).toInt(), headers.size());
            headers.push_back(r);
        }
        QStringList lineColumns;
        for (const QString& column : QString::fromLatin1(LineColumns).split(QStringLiteral(", ")))
            lineColumns << QStringLiteral("l.") + column;
        const QString readLines = QStringLiteral("SELECT l.HEADER_ID, %1 FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h "
                                                 "ON h.ID = l.HEADER_ID WHERE h.MRP_ID = ? ORDER BY l.ID")
                                      .arg(lineColumns.join(QStringLiteral(", ")));
        db::Query l = c.query(readLines, {s.facts.run});
        while (l.next()) {
            QVariantList v;
            for (int i = 1; i <= lineFields; ++i)
                v << l.value(i);
            headers[at.value(l.value(0).toInt())].lines.push_back(v);
        }
    }
    s.reset();
    const QString insertHeader = QStringLiteral("INSERT INTO PO_HEADERS_ALL (ID, %1) VALUES (?, %2)")
                                     .arg(QString::fromLatin1(HeaderColumns), Marks(headerFields));
    const QString insertLine = QStringLiteral("INSERT INTO PO_LINE_ALL (ID, HEADER_ID, %1) VALUES (?, ?, %2)")
                                   .arg(QString::fromLatin1(LineColumns), Marks(lineFields));
    long lines = 0;
    for (auto _ : state) {
        {
            db::Transaction tx(c);
            int header = 90000000;
            int key = 90000000;
            for (const Header& h : headers) {
                c.exec(insertHeader, QVariantList{++header} + h.values);
                for (const QVariantList& l : h.lines)
                    c.exec(insertLine, QVariantList{key++, header} + l);
                lines += long(h.lines.size());
            }
            tx.commit();
        }
        state.PauseTiming();
        const int written = c.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_LINE_ALL WHERE ID >= 90000000")).toInt();
        if (written != s.facts.lines)
            Fault("bare", QStringLiteral("%1 lines, not %2").arg(written).arg(s.facts.lines));
        s.reset();
        state.ResumeTiming();
    }
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_PoFromPlan(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    OrderSession s;
    db::Connection& c = s.dm.Data_01();
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        purchasing::PoFromPlan gen(s.dm);
        state.ResumeTiming();
        const purchasing::PoFromPlan::Result made = gen.Generate(c, s.facts.run);
        if (made.lines != s.facts.lines || made.orders != s.facts.vendors || !made.unknownVendors.isEmpty())
            Fault("generate", QStringLiteral("%1 orders, %2 lines").arg(made.orders).arg(made.lines));
        lines += made.lines;
        state.PauseTiming();
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_Requisition_ALL WHERE MRP_MAIN_ID = ? AND UPDATE_TO_NEXT = 'N'"),
                     {s.facts.run})
                .toInt()
            != 0)
            Fault("generate", QStringLiteral("suggestions left open"));
        state.ResumeTiming();
    }
    s.reset();
    state.counters["lines_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_BareOrders", BM_BareOrders}, {"BM_PoFromPlan", BM_PoFromPlan}},
         .summary = bench::RatioSummary("orders from the plan against a bare INSERT of the same headers and lines "
                                        "(same database, same run)",
                                        {{"6,000 suggested lines", "BM_PoFromPlan", "BM_BareOrders", "lines_per_s"}})});
}
