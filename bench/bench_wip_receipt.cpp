// Work-order receipts on the reference company (20,000 locations, 150,000 lots), with 1,500
// orders in work whose material went out in full and whose operations passed the plan
// (RefCompanyWipReceipts.h), against plain statements of the same rows in the same run:
//   BM_PlainRows      a plain SELECT of the orders with their component lines and operations
//   BM_Receivable     the receivable quantity of every order (one grouped statement)
// in orders per second, a tenth of the orders checked against a faithful row-by-row reading
// (each order, its lines, its last operation); and, by 1 and 16 clients posting receipts of
// different orders onto the same 16 locations:
//   BM_BareReceipt    per receipt one transaction of plain writes of the rows a receipt writes
//                     from its preparation to its cost roll, at their widths (BM_BareReceipt)
//   BM_Receipt        WipReceipt: prepared under the order's lock, placed, posted with its voucher
// in receipts per second, with the statements of a receipt. Invariant faults end the program with a failure: an order whose
// received quantity is not the sum of its receipt lines, a location whose stock is not the sum
// of its open lots, an unbalanced voucher, a receipt not posted.
#include "BareVoucher.h"
#include "RefBench.h"
#include "RefCompanyWipReceipts.h"
#include "platform/db/DayNumber.h"
#include "platform/db/StatementCount.h"
#include "platform/db/Transaction.h"
#include "production/receipt/WipReceipt.h"
#include "shared/KitStatement.h"
#include "shared/Rounding.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include <atomic>
#include <cmath>

using namespace tarn;

namespace {

using bench::Fault;

constexpr int Orders = 1500;
constexpr double Plan = 10;
constexpr int PerOrder = 4;
constexpr double Need = 20;
constexpr int Shared = 16;
constexpr double Take = 2; // pieces per receipt
constexpr int Iterations = 40; // receipts per client and run: 40 + 16 x 40 for each kind

std::mutex wrPrepareMutex;
bool wrPrepared = false;
bench::RefWipReceipts wr;
std::atomic<int> nextOrder{0};
std::atomic<int> nextBareOrder{Orders / 2};
std::atomic<long> donePostings{0};
std::atomic<long> failedPostings{0};
// Keys of the bare rows run below 0: the window's keys (the highest taken plus one) never meet them.
std::atomic<int> bareKey{-1};
// The row of the voucher work list's counter, found before the runs.
QVariant creditMenu;

void WrPrepare()
{
    std::lock_guard lock(wrPrepareMutex);
    if (wrPrepared)
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    wr = bench::AddWipReceiptOrders(*conn, Orders, Plan, PerOrder, Need, Shared);
    creditMenu = conn->scalar(QStringLiteral("SELECT MIN(bh) FROM Menu WHERE UPPER(RTRIM(Btn_lab)) = 'CREDINPUT'"));
    if (wr.orders.size() != Orders || wr.locations.size() != Shared)
        Fault("orders", QStringLiteral("%1 orders and %2 locations").arg(wr.orders.size()).arg(wr.locations.size()));
    wrPrepared = true;
}

bool WrReady(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return false;
    WrPrepare();
    return true;
}

void SetUp(TGlobalParams& gp)
{
    gp.SetUserID(1);
    gp.SetUserName(QStringLiteral("bench"));
    gp.SetCanEdit(true);
    gp.SetSys613020(true);
    gp.SetSys711001(true); // the receipts share their locations
    gp.SetSys801015(true);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 3), QTime(9, 0))));
}

// The receivable quantity read the faithful way: the order, each of its lines, its last operation.
double RowByRowReceivable(db::Connection& conn, int order, int decimals)
{
    const double plan = conn.scalar(QStringLiteral("SELECT PLAN_POR FROM WIP_Main WHERE id = ?"), {order}).toDouble();
    const double received = conn.scalar(QStringLiteral("SELECT QTY_RECEIVED FROM WIP_Main WHERE id = ?"), {order}).toDouble();
    db::DataSet lines;
    lines.load(conn, QStringLiteral("SELECT id FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND dept_id <> -9"), {order});
    bool any = false;
    double m = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QVariant id = lines.value(r, QStringLiteral("id"));
        const double need = conn.scalar(QStringLiteral("SELECT NEED_QTY FROM WIP_SubItems_ALL WHERE id = ?"), {id}).toDouble();
        const double allotted = conn.scalar(QStringLiteral("SELECT QTY_ALLOTED FROM WIP_SubItems_ALL WHERE id = ?"), {id}).toDouble();
        const double used = conn.scalar(QStringLiteral("SELECT QTY_used FROM WIP_SubItems_ALL WHERE id = ?"), {id}).toDouble();
        if (need <= 0)
            continue;
        const double cover = plan / need * (allotted - used);
        m = any ? std::min(m, cover) : cover;
        any = true;
    }
    if (lines.rowCount() == 0)
        m = plan - received;
    const QVariant last = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM WIP_LINES WHERE MAIN_ID = ?"), {order});
    if (!last.isNull() && m > 0) {
        const double d = conn.scalar(QStringLiteral("SELECT QTY_CHECK_PASSED FROM WIP_LINES WHERE ID = ?"), {last}).toDouble() - received;
        if (d >= 0 && m > d)
            m = d;
    }
    return RoundTo(m, decimals);
}

void BM_PlainRows(benchmark::State& state)
{
    if (!WrReady(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long orders = 0;
    for (auto _ : state) {
        bench::ReadAll(*conn,
                       QStringLiteral("SELECT a.id, a.PLAN_POR, a.QTY_RECEIVED, w.NEED_QTY, w.QTY_ALLOTED, w.QTY_used, "
                                      "o.QTY_CHECK_PASSED FROM WIP_Main a JOIN WIP_SubItems_ALL w ON w.WIP_ID = a.id "
                                      "LEFT JOIN WIP_LINES o ON o.MAIN_ID = a.id WHERE a.id >= ? AND a.id <= ?"),
                       {wr.orders.first(), wr.orders.last()});
        orders += Orders;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

void BM_Receivable(benchmark::State& state)
{
    if (!WrReady(state))
        return;
    bench::RefSession s;
    SetUp(s.dm.GlobalParams());
    production::WipReceipt receipt(s.dm);
    const int decimals = CanReceiveDecimals(s.dm.GlobalParams().GetSys711060());
    // A tenth of the orders read row by row: the grouped statement must give the same quantities.
    QHash<int, double> faithful;
    for (int i = 0; i < Orders; i += 10)
        faithful.insert(wr.orders[i], RowByRowReceivable(s.dm.Data_01(), wr.orders[i], decimals));
    long orders = 0;
    for (auto _ : state) {
        const QHash<int, double> can = receipt.ReceivableQuantities(QStringLiteral("a.id >= ? AND a.id <= ?"),
                                                                    {wr.orders.first(), wr.orders.last()});
        if (can.size() != Orders)
            Fault("receivable", QStringLiteral("%1 orders").arg(can.size()));
        for (auto it = faithful.cbegin(); it != faithful.cend(); ++it)
            if (std::abs(can.value(it.key(), -1) - it.value()) > 1e-9)
                Fault("receivable",
                      QStringLiteral("order %1: %2, row by row %3").arg(it.key()).arg(can.value(it.key(), -1)).arg(it.value()));
        orders += Orders;
    }
    state.counters["orders_per_s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
}

// The rows a posted receipt writes, measured on one posting (48 row writes): in preparation
// the order's lock, two key reservations and the document code's counter; in the posting the
// location, the supply row, the order, its four component lines, the document line (30
// columns) and header (14), the log, two key reservations of the voucher (its header and 14
// lines), its 14 lines, the voucher work list's counter, the voucher code's counter and the
// voucher header; then the order's cost totals and the line's unit costs. Here as plain
// prepared statements in one transaction, without reads, on keys below 0.
void BM_BareReceipt(benchmark::State& state)
{
    if (!WrReady(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QDateTime now(QDate(2024, 6, 3), QTime(9, 0));
    const QString name = QStringLiteral("完工入库");
    long done = 0;
    for (auto _ : state) {
        const int index = nextBareOrder++;
        if (index >= Orders) {
            Fault("bare", QStringLiteral("no order left"));
            continue;
        }
        const int order = wr.orders[index];
        const QString location = wr.locations[index % Shared];
        // 17 keys: the document, its line, the voucher and its 14 lines.
        const int doc = bareKey.fetch_sub(17);
        bool ok = false;
        for (int round = 0; round < 50 && !ok; ++round)
            ok = bench::Retried([&] {
                db::Transaction tx(*conn);
                conn->exec(QStringLiteral("UPDATE WIP_Main SET InvDocTime = ? WHERE id = ?"), {now, order});
                std::vector<std::pair<QString, qlonglong>> keys;
                for (int k = 0; k < 17; ++k)
                    keys.emplace_back(k == 0   ? StockDocMain
                                      : k == 1 ? StockDocDetail
                                      : k == 2 ? QStringLiteral("FS_finance_pz_Main")
                                               : QStringLiteral("FS_finance_pz_Detail"),
                                      doc - k);
                bench::ReserveBareKeys(*conn, keys);
                conn->exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = last_code_num + 1, last_code_date = ? WHERE id = 55"),
                           {now});
                conn->exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ?, current_Number = current_Number + ?, "
                                          "DegreeQty = DegreeQty + 0, UNIT_OF_ITEM = ?, Source_doc_lineID = ? WHERE CODE = ?"),
                           {wr.product, Take, QStringLiteral("PCS"), doc - 1, location});
                conn->exec(QStringLiteral("UPDATE INV_ITEMS_SUPPLY SET QTY_RECEIVED = QTY_RECEIVED + ?, RECEIPT_DATE = ? "
                                          "WHERE SUPPLY_KIND = 'WIP' AND SUPPLY_LINE_ID = ?"),
                           {Take, now, order});
                conn->exec(QStringLiteral("UPDATE WIP_Main SET QTY_RECEIVED = QTY_RECEIVED + ?, QTY_ACCEPT = QTY_ACCEPT + ?, "
                                          "InvDocTime = NULL, ACT_ACCEPT_DATE = ? WHERE id = ?"),
                           {Take, Take, now, order});
                conn->exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_used = QTY_used + ? WHERE WIP_ID = ? AND dept_id <> -9"),
                           {Take * Need / Plan, order});
                conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                          "SPECIFICATION, UNIT_OF_ISSUE, MRP_PLAN_CODE, SOURCE_LINE_ID, SOURCE_LINE_QTY, SoLineID, "
                                          "QTY_NEEDED, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                                          "WAREHOUSE_AREA_LOCATION_CODE, UTG_WHL_LOCATION_CODE, Trans_Location_QUANTITY, locLotCode, "
                                          "ItemClass, opState, Has_Change_Other, Price_of_Unit, CREATION_DATE, WareHouse_QUANTITY, "
                                          "LAST_UPDATE_DATE, LAST_UPDATED_BY, LAST_LOGIN_ID) VALUES (?, ?, ?, 'WR-PRODUCT', ?, 'SPEC', "
                                          "'PCS', 'I_WR000001', ?, ?, 0, ?, ?, ?, ?, 'W1', 'A1', ?, ?, 0, ?, '1', 'Y', 'Y', 12.5, ?, ?, "
                                          "?, 1, 1)"),
                           {doc - 1, doc, wr.product, name, order, Plan, Plan, Take, Take, Take, location, location,
                            QString::number(doc - 1), now, Take, now});
                conn->exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                          "OPERATE_DOC_NAME, OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, VENDOR_CODE, SOURCE_HEADER_ID, "
                                          "CREATION_DATE, CREATED_BY, DOC_CREATED_DATE, vendor_name, Vendor_id) VALUES (?, 'I', 'WIP', "
                                          "?, 'WR000001', 'RK2406030001', '3', 'DWR', ?, ?, 1, ?, '装配车间', 4300000)"),
                           {doc, name, order, now, now});
                conn->exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (1, 0, ?, ?)"),
                           {now, QStringLiteral("完工入库提交WR000001")});
                std::vector<bench::BareVoucherLine> lines;
                for (int k = 0; k < 14; ++k) {
                    const bool debit = k == 13;
                    lines.push_back({4300020, QStringLiteral("WR20"), QStringLiteral("完工入库科目20"), debit ? 32.5 : 0.0,
                                     debit ? 0.0 : 2.5, QStringLiteral("WIP入库结转GX01人工费"), QStringLiteral("WR-PRODUCT"), Take,
                                     !debit});
                }
                const bench::BareVoucher v{.id = doc - 2,
                                           .created = now,
                                           .date = now,
                                           .description = QStringLiteral("WIP入库结转"),
                                           .sourceType = QStringLiteral("92"),
                                           .sourceDocCode = QStringLiteral("WR000001"),
                                           .sourceId = doc,
                                           .state = {},
                                           .deptType = QStringLiteral("3"),
                                           .deptCode = QStringLiteral("DWR"),
                                           .deptName = QStringLiteral("装配车间")};
                bench::WriteBareVoucherLines(*conn, v, lines);
                bench::RaiseBareVoucherCounters(*conn, creditMenu, now);
                bench::WriteBareVoucherHeader(*conn, v);
                conn->exec(QStringLiteral("UPDATE WIP_Main SET MaterialPriceTatle = 0, MaterialPrice = 0, ScPriceTatle = 0, "
                                          "ManPriceTatle = 0, DepreciationTatle = 0, RepairsTatle = 0, PremiumsTatle = 0, "
                                          "BusinessCostTatle = 0, LightWaterTatle = 0, OtherCostTatle = 0, GasCostTatle = 0, "
                                          "RentCostTatle = 0, transportTatle = 0, MakePriceTatle = 0, NewCostIn = 'N' WHERE id = ?"),
                           {order});
                conn->exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Price_Of_Unit_INV_Notax = 0, ScPrice_Unit = 0, "
                                          "ManPrice_Unit = 0, MakePrice_Unit = 0, Depreciation_Unit = 0, Repairs_Unit = 0, "
                                          "Premiums_Unit = 0, BusinessCost_Unit = 0, LightWater_Unit = 0, OtherCost_Unit = 0, "
                                          "GasCost_Unit = 0, RentCost_Unit = 0, transport_Unit = 0 WHERE id = ?"),
                           {doc - 1});
                tx.commit();
            });
        if (ok)
            ++done;
        else
            Fault("bare", QStringLiteral("order %1 not written").arg(order));
    }
    state.counters["receipts_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_Receipt(benchmark::State& state)
{
    if (!WrReady(state))
        return;
    bench::RefSession s;
    SetUp(s.dm.GlobalParams());
    production::WipReceipt receipt(s.dm);
    long done = 0;
    const quint64 before = db::StatementsRun();
    for (auto _ : state) {
        const int index = nextOrder++;
        if (index >= Orders / 2) {
            Fault("receipt", QStringLiteral("no order left"));
            continue;
        }
        const int order = wr.orders[index];
        bool posted = false;
        // A posting refused for a lock held by another client (SQLite has one writer at a time)
        // was rolled back whole; the receipt is prepared and posted again.
        for (int attempt = 0; attempt < 50 && !posted; ++attempt) {
            try {
                s.op.clear();
                if (!receipt.HasDocument() && receipt.Prepare(order) != production::WipReceipt::Prepared::Done)
                    break;
                SetCell(receipt.Lines(), 0, "Trans_QUANTITY", Take);
                if (!receipt.SetLocation(0, wr.locations[index % Shared]))
                    break;
                s.op.answerConfirm(true);
                posted = receipt.Post() == production::WipReceipt::Posted::Done;
            } catch (const db::DbError&) {
            }
        }
        if (posted) {
            ++done;
            ++donePostings;
        } else {
            ++failedPostings;
            std::printf("order %d: %s\n", order, qPrintable(s.op.texts().join(QLatin1Char('|'))));
            receipt.Clear();
        }
    }
    state.counters["receipts_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    // Counted over the process: with 16 clients the figure holds every client's statements.
    state.counters["statements_per_receipt"] = done > 0 ? double(db::StatementsRun() - before) / double(done) : 0.0;
}

// After the runs: each order received what its receipt lines say, each shared location holds
// the sum of its open lots, every receipt voucher balanced, one per posted receipt.
long WrCheckInvariants()
{
    if (!wrPrepared)
        return 0;
    auto conn = bench::RefDatabase::Get().db().connect();
    const long received = conn->scalar(QStringLiteral(
                                           "SELECT COUNT(*) FROM WIP_Main a WHERE a.id >= ? AND a.id <= ? AND ABS(a.QTY_RECEIVED - "
                                           "COALESCE((SELECT SUM(d.Trans_QUANTITY) FROM inv_material_transactions_Detail d JOIN "
                                           "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE m.Transaction_type = 'I' AND "
                                           "m.OPERATE_TYPE = 'WIP' AND m.CUR_STATE = '3' AND m.SOURCE_HEADER_ID = a.id), 0)) > 0.000001"),
                                       {wr.orders.first(), wr.orders.last()})
                              .toLongLong();
    long stock = 0;
    for (const QString& code : std::as_const(wr.locations))
        if (std::abs(conn->scalar(QStringLiteral("SELECT current_Number FROM inv_warehouse_LOCATION WHERE CODE = ?"), {code}).toDouble()
                     - conn->scalar(QStringLiteral("SELECT COALESCE(SUM(Qty_LotCanUse), 0) FROM inv_material_transactions_Detail "
                                                   "WHERE WAREHOUSE_AREA_LOCATION_CODE = ?"),
                                    {code})
                           .toDouble())
            > 0.000001)
            ++stock;
    const long unbalanced = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main m WHERE m.SourceType = '12' AND "
                                                        "ABS(COALESCE((SELECT SUM(JF_MONEY) - SUM(DF_MONEY) FROM FS_finance_pz_Detail d "
                                                        "WHERE d.Main_id = m.id), 0)) > 0.005"))
                                .toLongLong();
    const long vouchers =
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '12'")).toLongLong();
    const long missing = std::labs(vouchers - donePostings.load());
    std::printf("receipts posted %ld (failed %ld), vouchers %ld; orders received other than their receipt lines: %ld, "
                "locations whose stock is not their open lots: %ld, unbalanced vouchers: %ld\n",
                donePostings.load(), failedPostings.load(), vouchers, received, stock, unbalanced);
    return received + stock + unbalanced + missing + failedPostings.load();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainRows", BM_PlainRows},
                  {"BM_Receivable", BM_Receivable},
                  {"BM_BareReceipt", BM_BareReceipt},
                  {"BM_Receipt", BM_Receipt}},
         .threads = {1, 16},
         .iterations = Iterations,
         .summary = [](const bench::KeptReporter& reporter) {
             std::printf("the receivable quantity of 1,500 orders against a plain SELECT of the same rows:\n");
             bench::PrintRatio(reporter, "receivable", "BM_Receivable", "BM_PlainRows", 1, "orders_per_s");
             std::printf("receipts with their voucher against bare writes of the same rows, 1 and 16 clients:\n");
             bench::PrintRatio(reporter, "receipt", "BM_Receipt", "BM_BareReceipt", 1, "receipts_per_s");
             bench::PrintRatio(reporter, "receipt", "BM_Receipt", "BM_BareReceipt", 16, "receipts_per_s");
             const long faults = WrCheckInvariants();
             std::printf("invariant faults: %ld\n", faults);
             std::printf("faults: %ld\n", faults + bench::FaultCount());
             return faults;
         }});
}
