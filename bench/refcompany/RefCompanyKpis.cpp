/*
 * Writes a fixed history of sales, purchasing, production and stock moves, spread evenly over the
 * months before today's. The rows go through KpiRows, which collects them and sends them in
 * batches; its destructor sends the remainder. Each group therefore sits in a block of its own, so
 * that its buffers are emptied before the commit at the end. Keys, dates, prices and results are
 * arithmetic on loop counters, which lets one group refer to the rows of another without a query.
 */
#include "RefCompanyKpis.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace tarn::bench {

namespace {

constexpr int KpiMonths = 60;
constexpr int KpiItems = 200;
// Each table counts from this key on its own. Where one table takes two series, as the stock
// tables do, the second starts beyond the end of the first.
constexpr int KpiFirstKey = 81000000; // keys of the history's own rows
constexpr int SoLinesTotal = 3000;
constexpr int PoLinesTotal = 6000;
constexpr int WorkOrdersTotal = 1500;
constexpr int LotsTotal = 150000;
constexpr int LinesPerDoc = 10;
// A full batch binds this many rows times the column count: 1800 values for the nine columns of
// the inspections. Databases limit the values in one statement, so weigh a wider table or a larger
// batch against that.
constexpr int RowsPerInsert = 200;

// Rows of one table written in multi-row INSERTs.
class KpiRows {
public:
    // The connection is held by reference and must outlive the object. The statement head and the
    // placeholder group for one row are built once and reused by each batch.
    KpiRows(db::Connection& conn, const QString& table, const QStringList& columns)
        : conn_(conn), head_(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")))),
          row_(QStringLiteral("(") + db::Placeholders(columns.size()) + QStringLiteral(")")), width_(int(columns.size()))
    {
    }
    // The last, partly filled batch is written here, so the object must be gone before the
    // transaction commits. Buffers of one block end in reverse order of declaration, and fuller
    // ones flush sooner, so lines can reach their table before their headers.
    ~KpiRows() { flush(); }
    // The values must match the columns in number and order. They are kept in one flat list, so a
    // row that is too short would shift all values after it in the batch.
    void add(const QVariantList& values)
    {
        values_ << values;
        if (values_.size() / width_ >= RowsPerInsert)
            flush();
    }
    void flush()
    {
        // A batch may have been sent just before the destructor runs: the 200 items fill exactly
        // one. Without this test the statement would end after VALUES.
        if (values_.isEmpty())
            return;
        QStringList rows;
        for (qsizetype i = 0; i < values_.size() / width_; ++i)
            rows << row_;
        conn_.exec(head_ + rows.join(QStringLiteral(", ")), values_);
        values_.clear();
    }

private:
    db::Connection& conn_;
    QString head_, row_;
    int width_;
    QVariantList values_;
};

} // namespace

// The facts are counted as rows are handed over, not read back from the database.
KpiHistoryFacts ExtendKpiHistory(db::Connection& conn, const QDate& today)
{
    KpiHistoryFacts facts;
    facts.months = KpiMonths;
    // For a day in May 2024 this is 1 May 2019, and month 59 is April 2024. Days wrap at 28 so
    // that a date stays within its month, February included.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-KpiMonths);
    // A moment of month m (0 = the oldest) on its day d (0..27) at hour h.
    const auto at = [&first](int m, int d, int h) { return QDateTime(first.addMonths(m).addDays(d % 28), QTime(h % 24, 0)); };
    // Prices repeat every 200 numbers, in step with the item keys, so a running number can be
    // passed unwrapped: 3 and 203 are the same item and both cost 116. This holds while KpiItems
    // is a multiple of 200.
    const auto price = [](int item) { return 5.0 + (item * 37) % 200; };
    const auto itemId = [](int n) { return KpiFirstKey + n % KpiItems; };

    db::Transaction tx(conn);
    {
        KpiRows items(conn, QStringLiteral("inv_items"), {QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                                                          QStringLiteral("INV_PRICE_UNIT")});
        for (int i = 0; i < KpiItems; ++i)
            items.add({KpiFirstKey + i, QStringLiteral("KPIB%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("指标物料%1").arg(i),
                       price(i)});
        KpiRows customers(conn, QStringLiteral("CONSUMER_Detail"), {QStringLiteral("id"), QStringLiteral("CODE"),
                                                                     QStringLiteral("CREATION_DATE")});
        // Five new customers a month fill the 60 months exactly. The sales orders below wrap their
        // customer codes at the same 300, so the two figures must change together.
        for (int c = 0; c < 300; ++c)
            customers.add({KpiFirstKey + c, QStringLiteral("KPIC%1").arg(c, 3, 10, QLatin1Char('0')), at(c / 5, c, 9)});
        KpiRows boms(conn, QStringLiteral("BOM_BILL_OF_MATERIALS_PDT"),
                     {QStringLiteral("ID"), QStringLiteral("PARENT"), QStringLiteral("Ptype"), QStringLiteral("INV_ITEM_ID"),
                      QStringLiteral("CREATION_DATE")});
        // A hundred BOMs over 60 months give one or two a month; the first two fall in month 0,
        // the next two in month 1.
        for (int i = 0; i < KpiItems / 2; ++i)
            boms.add({KpiFirstKey + i, 0, 0, itemId(i), at(i * KpiMonths / (KpiItems / 2), i, 10)});
    }

    // Sales: orders of two lines, a delivery per order from the lots, a receipt per order.
    {
        KpiRows heads(conn, QStringLiteral("OM_So_Headers"), {QStringLiteral("ID"), QStringLiteral("ORDER_CODE"),
                                                               QStringLiteral("CUSTOMER_CODE"), QStringLiteral("DATE_ORDERED"),
                                                               QStringLiteral("CURRENT_STATE")});
        KpiRows lines(conn, QStringLiteral("OM_So_Lines"), {QStringLiteral("id"), QStringLiteral("HEADER_ID"),
                                                             QStringLiteral("INV_ITEM_ID"), QStringLiteral("ORDER_QUANTITY"),
                                                             QStringLiteral("UNIT_PRICE")});
        KpiRows receipts(conn, QStringLiteral("FnReceipt"), {QStringLiteral("id"), QStringLiteral("Money"),
                                                              QStringLiteral("CREATION_DATE")});
        for (int o = 0; o < SoLinesTotal / 2; ++o) {
            // Multiplying before the integer division spreads the orders evenly, 25 to a month:
            // order 24 is in month 0, order 25 in month 1.
            const int m = o * KpiMonths / (SoLinesTotal / 2);
            heads.add({KpiFirstKey + o, QStringLiteral("KPISO%1").arg(o), QStringLiteral("KPIC%1").arg(o % 300, 3, 10, QLatin1Char('0')),
                       at(m, o, 8 + o % 10), o % 11 == 0 ? QStringLiteral("1") : QStringLiteral("5")});
            for (int l = 0; l < 2; ++l) {
                lines.add({KpiFirstKey + 2 * o + l, KpiFirstKey + o, itemId(o + l), 1 + (o + l) % 20, price(o + l) * 1.3});
                ++facts.soLines;
            }
            // The day wraps inside the order's month, so the receipt counts in the same month as
            // the order.
            receipts.add({KpiFirstKey + o, 100.0 + (o * 31) % 900, at(m, o + 7, 14)});
        }
    }

    // Purchasing: orders of two lines promised mid-month, received from four days early to two late.
    {
        KpiRows heads(conn, QStringLiteral("PO_HEADERS_ALL"), {QStringLiteral("id"), QStringLiteral("CREATION_DATE"),
                                                                QStringLiteral("STATUS_CODE")});
        KpiRows lines(conn, QStringLiteral("PO_LINE_ALL"), {QStringLiteral("id"), QStringLiteral("HEADER_ID"),
                                                             QStringLiteral("ITEM_ID"), QStringLiteral("QUANTITY"),
                                                             QStringLiteral("UNIT_PRICE"), QStringLiteral("POR_RECEIVE_DATE")});
        KpiRows checks(conn, QStringLiteral("Qlt_Check_inWH"),
                       {QStringLiteral("id"), QStringLiteral("CHECK_TYPE"), QStringLiteral("NUM_CHECK"), QStringLiteral("NUM_degrade"),
                        QStringLiteral("NUM_blank_out"), QStringLiteral("NUM_ReWork"), QStringLiteral("CREATION_DATE"),
                        QStringLiteral("CHECK_RESULT"), QStringLiteral("check_state")});
        for (int p = 0; p < PoLinesTotal / 2; ++p) {
            const int m = p * KpiMonths / (PoLinesTotal / 2);
            heads.add({KpiFirstKey + p, at(m, p, 9), QStringLiteral("8")});
            for (int l = 0; l < 2; ++l) {
                lines.add({KpiFirstKey + 2 * p + l, KpiFirstKey + p, itemId(p + l), 10 + (p + l) % 40, price(p + l), at(m, p + 10, 12)});
                ++facts.poLines;
            }
            // "PO" is listed twice so that half of the inspections are of purchases and a quarter
            // each of the other two kinds.
            const char* kinds[] = {"PO", "PO", "SC", "WIP"};
            // The same test on p sets the five blanked-out pieces and the "UNPASS" result, so they
            // occur together, on every seventh order.
            checks.add({KpiFirstKey + p, QLatin1String(kinds[p % 4]), 50, p % 3, p % 7 == 0 ? 5 : 0, p % 4, at(m, p + 11, 10),
                        p % 7 == 0 ? QStringLiteral("UNPASS") : QStringLiteral("PASS"), QStringLiteral("CHECKED")});
        }
    }

    // Work orders: each with a ticket line and three reports, two first articles, an issue and a receipt.
    {
        KpiRows orders(conn, QStringLiteral("WIP_Main"), {QStringLiteral("id"), QStringLiteral("INV_ITEM_ID"),
                                                           QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("CUR_State")});
        KpiRows tickets(conn, QStringLiteral("WIP_TECH_OPOR"), {QStringLiteral("id"), QStringLiteral("WIP_ID"),
                                                                 QStringLiteral("CREATION_DATE")});
        KpiRows reports(conn, QStringLiteral("WIP_TECH_OPOR_Detail"),
                        {QStringLiteral("id"), QStringLiteral("TECH_OPOR_ID"), QStringLiteral("OP_ID"), QStringLiteral("CREATION_DATE"),
                         QStringLiteral("ActFinishQty"), QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("NdTechCheck")});
        KpiRows firsts(conn, QStringLiteral("Qlt_Check_First"), {QStringLiteral("id"), QStringLiteral("CHECK_TYPE"),
                                                                  QStringLiteral("CHECK_RESULT"), QStringLiteral("TIME_SendTOCheck")});
        for (int w = 0; w < WorkOrdersTotal; ++w) {
            const int m = w * KpiMonths / WorkOrdersTotal;
            orders.add({KpiFirstKey + w, itemId(w), at(m, w + 15, 17), QStringLiteral("8")});
            // One ticket per work order, so both can use the same number and the reports below
            // find their ticket by w alone.
            tickets.add({KpiFirstKey + w, KpiFirstKey + w, at(m, w + 3, 8)});
            for (int r = 0; r < 3; ++r) {
                // The passed quantity is zero to two below the finished one: for w = 1 and r = 1,
                // 11 are finished and 9 pass. The first two reports of each work order are marked
                // "Y", the third is left null.
                reports.add({KpiFirstKey + 3 * w + r, KpiFirstKey + w, 1 + (w + r) % 80, at(m, w + 4 + r, 10 + r), 10 + r,
                             10 + r - (w + r) % 3, r < 2 ? QStringLiteral("Y") : QString()});
                ++facts.reports;
            }
            // Every sixth check of each type fails. The two types are shifted by one, so a work
            // order never fails both: number 5 fails "CRSE", number 6 fails "TECH".
            for (int f = 0; f < 2; ++f)
                firsts.add({KpiFirstKey + 2 * w + f, f == 0 ? QStringLiteral("TECH") : QStringLiteral("CRSE"),
                            (w + f) % 6 == 0 ? QStringLiteral("NG") : QStringLiteral("OK"), at(m, w + 5 + f, 11)});
            ++facts.workOrders;
        }
    }

    // Stock documents: lots in from purchasing and production, issued to production and customers.
    {
        KpiRows docs(conn, QStringLiteral("inv_material_transactions_main"),
                     {QStringLiteral("ID"), QStringLiteral("OPERATE_TYPE"), QStringLiteral("Transaction_type"),
                      QStringLiteral("CREATION_DATE"), QStringLiteral("DOC_CREATED_DATE")});
        KpiRows lines(conn, QStringLiteral("inv_material_transactions_Detail"),
                      {QStringLiteral("id"), QStringLiteral("doc_ID"), QStringLiteral("ITEM_ID"), QStringLiteral("Trans_QUANTITY"),
                       QStringLiteral("Price_of_Unit"), QStringLiteral("SOURCE_LINE_ID"), QStringLiteral("intransLineID"),
                       QStringLiteral("CREATION_DATE")});
        const int inDocs = LotsTotal / LinesPerDoc;
        for (int d = 0; d < inDocs; ++d) {
            const int m = d * KpiMonths / inDocs;
            // Every tenth receipt is from production, which makes 1500 of them, one for each work
            // order. Dividing d by 10 numbers them without gaps: document 250 belongs to work
            // order 25, and both fall in month 1.
            const bool produced = d % 10 == 0;
            const QDateTime in = at(m, d, 7 + d % 12);
            docs.add({KpiFirstKey + d, produced ? QStringLiteral("WIP") : QStringLiteral("PO"), QStringLiteral("I"), in, in});
            for (int l = 0; l < LinesPerDoc; ++l) {
                // A running number over all receipts; it gives the line its key and lets the issue
                // below name the lot it consumes.
                const int lot = d * LinesPerDoc + l;
                // Production receipts come from their own work order, purchase receipts from an order line.
                const int source = produced ? KpiFirstKey + (d / 10) % WorkOrdersTotal : KpiFirstKey + lot % PoLinesTotal;
                lines.add({KpiFirstKey + lot, KpiFirstKey + d, itemId(lot), 20 + lot % 30, price(lot), source, QVariant(), in});
                ++facts.lots;
            }
            // The lots go out a few days later, most of each, to production or to customers.
            const int out = KpiFirstKey + inDocs + d;
            // Two to 21 days later, so an issue can fall in the month after its receipt, and after
            // the last month in today's own.
            const QDateTime when = in.addDays(2 + d % 20);
            docs.add({out, d % 3 == 0 ? QStringLiteral("SO") : QStringLiteral("WIP"), QStringLiteral("O"), when, when});
            for (int l = 0; l < LinesPerDoc; ++l) {
                const int lot = d * LinesPerDoc + l;
                // The issue points to its receipt line through intransLineID, which receipts leave
                // null, and has no source line. Its own key is moved up by LotsTotal to stay clear
                // of the receipt lines.
                lines.add({KpiFirstKey + LotsTotal + lot, out, itemId(lot), 15 + lot % 20, price(lot) * 1.3, QVariant(),
                           KpiFirstKey + lot, when.addSecs(60 * l)});
                ++facts.issues;
            }
        }
    }
    // The buffers have all been emptied by the end of their blocks, so the commit covers every
    // row.
    tx.commit();
    return facts;
}

} // namespace tarn::bench
