/*
 * Estimates what purchase lines, subcontract lines and work orders cost, then submits that cost
 * onto their stock receipts. Estimating multiplies accepted quantities, money or hours by vendor
 * or process rates and stores the result in an estimate table. Submitting runs in one transaction:
 * it marks the order, reads the stored estimate, adds the costs of the issued materials where the
 * kind has them, and shares the total over the receipt lines by quantity. An order must therefore
 * be estimated before it is submitted, and for subcontract lines and work orders the issued stock
 * lines must be costed before that. The cost elements travel as a fixed array whose positions
 * follow one column list, and everything runs on the one connection the object holds.
 */
#include "finance/costs/CostEstimate.h"
#include "finance/costs/CostRate.h"
#include "finance/costs/CostRates.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/OrderCosting.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

const char* const CostEstimate::Section = "FrmCostEstimate";

namespace {

using Kind = CostEstimate::Kind;

// Where each kind keeps its rows: the order lines (or orders), their estimate table and key,
// the submitted mark, and the OPERATE_TYPE of their stock documents.
struct EstimateKind {
    const char* lines;
    const char* estimate;
    const char* estimateKey;
    const char* mark;
    const char* operateType;
};
// The names returned here are pasted into SQL text, so they must stay fixed identifiers and never
// come from input. Work orders differ from the other two in their submitted mark, CostOk instead
// of CostOk_SE. Their estimate table is filled when they are submitted, while Estimate writes one
// row per operation to WIP_LINES_Cost.
const EstimateKind& KindOf(Kind kind)
{
    static const EstimateKind po{"PO_LINE_ALL", "Po_LINE_Cost", "PoLid", "CostOk_SE", "PO"};
    static const EstimateKind sc{"SC_LINE_ALL", "SC_LINE_Cost", "ScLid", "CostOk_SE", "SC"};
    static const EstimateKind wip{"WIP_Main", "WIP_Main_Cost", "Wipid", "CostOk", "WIP"};
    return kind == Kind::Purchase ? po : kind == Kind::Subcontract ? sc : wip;
}

QString Lat(const char* s) { return QString::fromLatin1(s); }

// The vendor's rates or the process's rates: the ten rate-carrying elements, labour first.
QStringList RateStems()
{
    // Labour has to stay apart from the overheads: the loops over these stems compare against
    // "ManPrice" to leave it out of the overhead sum. Each stem names two rate columns, stem_SE
    // for the rate and stem_Type for how it applies.
    return QStringList{QStringLiteral("ManPrice")} + CostEstimate::Overheads();
}

// An order line with what its estimate needs.
struct OrderLine {
    // Stays false when no line has the id, and the other fields then keep their zero values, so
    // callers test it before using anything else.
    bool found = false;
    int item = 0;
    double price = 0, accepted = 0;
    bool submitted = false;
    int vendor = 0;
    QString vendorCode, label;
};

// Only for purchase and subcontract lines; a work order would be joined to the subcontract
// headers, so the callers handle that kind on their own. The left join still finds a line whose
// header is absent. Where the header has no vendor id, the lowest VENDOR_Detail id with the
// header's vendor code is used, so duplicate codes give the same vendor each time.
OrderLine ReadLine(db::Connection& c, Kind kind, int id)
{
    OrderLine l;
    const QString table = Lat(KindOf(kind).lines);
    const QString headers = kind == Kind::Purchase ? QStringLiteral("PO_HEADERS_ALL") : QStringLiteral("SC_HEADERS_ALL");
    db::Query q = c.query(QStringLiteral("SELECT l.ITEM_ID, l.ITEM_CODE, l.UNIT_PRICE, l.QTY_ACCEPT, l.CostOk_SE, "
                                         "COALESCE(h.VENDOR_ID, (SELECT MIN(v.ID) FROM VENDOR_Detail v WHERE v.CODE = h.VENDOR_CODE)) "
                                         "AS VENDOR_ID, h.VENDOR_CODE, h.PO_CODE FROM %1 l LEFT JOIN %2 h ON h.id = l.HEADER_ID "
                                         "WHERE l.ID = ?")
                              .arg(table, headers),
                          {id});
    if (!q.next())
        return l;
    l.found = true;
    l.item = q.integer(QStringLiteral("ITEM_ID"));
    l.price = q.number(QStringLiteral("UNIT_PRICE"));
    l.accepted = q.number(QStringLiteral("QTY_ACCEPT"));
    l.submitted = q.text(QStringLiteral("CostOk_SE")) == QLatin1String("Y");
    l.vendor = q.integer(QStringLiteral("VENDOR_ID"));
    l.vendorCode = q.text(QStringLiteral("VENDOR_CODE"));
    l.label = q.text(QStringLiteral("PO_CODE")) + QLatin1Char(' ') + q.text(QStringLiteral("ITEM_CODE"));
    return l;
}

// The newest standard row of an item: each standard column times `money`, NULL where the
// item has no row or the column is empty. Labour, overhead sum, then the nine overheads.
QVariantList StandardAmounts(db::Connection& c, int item, double money)
{
    // The order here must match StandardColumns name for name, because Estimate appends the two
    // lists side by side to one INSERT. With money 1000, a standard of 0.05 gives 50, while a
    // missing standard stays NULL and can be told from a real zero.
    QStringList columns{QStringLiteral("stdManPrice"), QStringLiteral("stdMakePrice")};
    for (const QString& o : CostEstimate::Overheads())
        columns << QStringLiteral("Std") + o;
    QVariantList out;
    db::Query q = c.query(QStringLiteral("SELECT %1 FROM inv_items_stdPrice WHERE ItemId = ? ORDER BY year DESC LIMIT 1")
                              .arg(columns.join(QStringLiteral(", "))),
                          {item});
    const bool has = q.next();
    for (const QString& col : columns) {
        const QVariant v = has ? q.value(col) : QVariant();
        out << (v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble() * money));
    }
    return out;
}

// The target columns for the values of StandardAmounts, in the same order: labour, overhead sum,
// then the nine overheads.
QStringList StandardColumns()
{
    QStringList columns{QStringLiteral("ManPrice_STD"), QStringLiteral("MakePrice_STD")};
    for (const QString& o : CostEstimate::Overheads())
        columns << o + QStringLiteral("_STD");
    return columns;
}

// The item's planned unit cost (what TdmUpdata::GetItemUnitPrice reads), on this connection.
double UnitCost(db::Connection& c, int item)
{
    return c.scalar(QStringLiteral("SELECT INV_PRICE_UNIT FROM inv_items WHERE ID = ?"), {item}).toDouble();
}

bool HasRow(db::Connection& c, const QString& table, const QString& key, int id)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, key), {id}).toInt() > 0;
}

// The stock lines of documents of `type` ('I' receipts, 'O' issues) and `operateType` whose
// detail SOURCE_LINE_ID is the line or order.
QString StockLinesOf(const QString& type, const QString& operateType)
{
    // The text holds exactly one "= ?", which callers bind to the line or order id. ListQuery
    // instead replaces that "= ?" with an outer column to make the fragment a correlated subquery,
    // so a second "= ?" added here would be rewritten too. The aliases d and m are also relied on
    // by the conditions callers append.
    return QStringLiteral("FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m "
                          "ON m.ID = d.doc_ID WHERE m.Transaction_type = '%1' AND m.OPERATE_TYPE = '%2' "
                          "AND d.SOURCE_LINE_ID = ?")
        .arg(type, operateType);
}

QString Unsubmitted(const QString& column, const QString& alias = {})
{
    // The NULL test is needed because in SQL NULL <> 'Y' is not true, so rows never marked would
    // otherwise drop out. The parentheses keep the OR together when callers put AND in front.
    const QString c = alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
    return QStringLiteral("(%1 IS NULL OR %1 <> 'Y')").arg(c);
}

} // namespace

QStringList CostEstimate::LineCostColumns()
{
    // This order is the layout of Amounts: 0 material, 1 processing, 2 labour, 3 overhead sum, and
    // 4 to 12 the nine overheads. Code elsewhere uses these positions directly, so a column moved
    // here would put money under the wrong element without any error.
    QStringList columns{QStringLiteral("MtrlPrice_SE"), QStringLiteral("ScPrice_SE"), QStringLiteral("ManPrice_SE"),
                        QStringLiteral("MakePrice_SE")};
    for (const QString& o : Overheads())
        columns << o + QStringLiteral("_SE");
    return columns;
}

// The order fixes positions 4 to 12 of Amounts. The count matters as well: four leading elements
// plus these nine make the 13 that Spread's array holds, so a tenth overhead needs that array and
// the tables changed with it.
QStringList CostEstimate::Overheads()
{
    return {QStringLiteral("Depreciation"), QStringLiteral("Repairs"),  QStringLiteral("Premiums"),
            QStringLiteral("BusinessCost"), QStringLiteral("lightWater"), QStringLiteral("OtherCost"),
            QStringLiteral("GasCost"),      QStringLiteral("RentCost"), QStringLiteral("transport")};
}

// Without a connection of its own the object works on Data_01 of dm. The queries and the
// transaction below all go through c(), so reads made during Submit see its own uncommitted
// writes.
CostEstimate::CostEstimate(TdmUpdata& dm) : CostEstimate(dm, dm.Data_01()) {}

db::Connection& CostEstimate::c() { return conn_; }

QString CostEstimate::Msg(const char* key) const { return dm_.GetMsg(Lat(Section), Lat(key)); }

CostEstimate::Result CostEstimate::Fail(const QString& message) const
{
    Result r;
    r.ok = false;
    r.message = message;
    return r;
}

// Adds up the costs recorded in Trans_Lines_Cost for the stock lines issued to this order.
// COALESCE turns the sum over no rows into 0, so an order without issues gets zeros rather than
// NULL. Each alias repeats its column name, which lets the loop read the sums back by position in
// LineCostColumns.
CostEstimate::Amounts CostEstimate::MaterialSums(Kind kind, int id)
{
    Amounts sums{};
    QStringList parts;
    for (const QString& col : LineCostColumns())
        parts << QStringLiteral("COALESCE(SUM(t.%1), 0) AS %1").arg(col);
    db::Query q = c().query(QStringLiteral("SELECT %1 FROM Trans_Lines_Cost t JOIN inv_material_transactions_Detail d "
                                           "ON d.id = t.TransLid JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                           "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = ? AND d.SOURCE_LINE_ID = ?")
                                .arg(parts.join(QStringLiteral(", "))),
                            {Lat(KindOf(kind).operateType), id});
    if (q.next())
        for (int i = 0; i < int(sums.size()); ++i)
            sums[i] = q.number(LineCostColumns().at(i));
    return sums;
}

// True only when something was issued and every issued line is marked. Three issues with one
// unmarked give open = 1 and false; no issues at all give n = 0 and also false, so a subcontract
// line or work order without issued material cannot be submitted. A NULL mark counts as open
// through the ELSE branch.
bool CostEstimate::MaterialsCosted(Kind kind, int id)
{
    db::Query q = c().query(QStringLiteral("SELECT COUNT(*) AS n, SUM(CASE WHEN d.CostOk_SE = 'Y' THEN 0 ELSE 1 END) AS open ")
                                + StockLinesOf(QStringLiteral("O"), Lat(KindOf(kind).operateType)),
                            {id});
    return q.next() && q.integer(QStringLiteral("n")) > 0 && q.integer(QStringLiteral("open")) == 0;
}

CostEstimate::Result CostEstimate::EstimatePoLine(int lineId) { return Estimate(Kind::Purchase, lineId); }
CostEstimate::Result CostEstimate::EstimateScLine(int lineId) { return Estimate(Kind::Subcontract, lineId); }
CostEstimate::Result CostEstimate::EstimateWorkOrder(int wipId) { return Estimate(Kind::WorkOrder, wipId); }
CostEstimate::Result CostEstimate::SubmitPoLine(int lineId) { return Submit(Kind::Purchase, lineId); }
CostEstimate::Result CostEstimate::SubmitScLine(int lineId) { return Submit(Kind::Subcontract, lineId); }
CostEstimate::Result CostEstimate::SubmitWorkOrder(int wipId) { return Submit(Kind::WorkOrder, wipId); }

// Work orders get one estimate row per operation, the other kinds one row per line. Existing rows
// are left as they are, so running it again neither duplicates an estimate nor overwrites figures
// the operator corrected. It opens no transaction itself.
CostEstimate::Result CostEstimate::Estimate(Kind kind, int id)
{
    const EstimateKind& k = KindOf(kind);
    try {
        if (kind == Kind::WorkOrder) {
            db::Query o = c().query(QStringLiteral("SELECT WIP_CODE, CostOk FROM WIP_Main WHERE id = ?"), {id});
            if (!o.next())
                return Fail(Msg("MSG_NotFound"));
            if (o.text(QStringLiteral("CostOk")) == QLatin1String("Y"))
                return Fail(Msg("MSG_Submitted").arg(o.text(QStringLiteral("WIP_CODE"))));
            // The inner join to the completion records leaves out operations nobody has reported
            // on; Submit uses the same condition when it looks for missing estimates. When no
            // operation is left to estimate, the result is a success with nothing written.
            Result r;
            // Operations with completion records and no estimate yet, in line order.
            db::Query ops = c().query(
                QStringLiteral("SELECT l.id, l.TechCODE, l.Equip_CODE, l.equipID, SUM(o.ActFinishQty) AS n, "
                               "SUM(o.ActUsedHour) AS h FROM WIP_LINES l JOIN WIP_TECH_OPOR_Detail o ON o.WIP_LINE_ID = l.id "
                               "WHERE l.MAIN_ID = ? AND NOT EXISTS (SELECT 1 FROM WIP_LINES_Cost w WHERE w.WipLid = l.id) "
                               "GROUP BY l.id, l.TechCODE, l.Equip_CODE, l.equipID ORDER BY l.id"),
                {id});
            struct Op {
                int line, equip;
                QString tech, equipCode;
                double n, h;
            };
            QList<Op> list;
            // The rows are copied out before the loop, which runs its own queries on the same
            // connection and inserts into the very table the NOT EXISTS looks at.
            while (ops.next())
                list.append({ops.integer(QStringLiteral("id")), ops.integer(QStringLiteral("equipID")),
                             ops.text(QStringLiteral("TechCODE")), ops.text(QStringLiteral("Equip_CODE")),
                             ops.number(QStringLiteral("n")), ops.number(QStringLiteral("h"))});
            const QStringList stems = RateStems();
            for (const Op& op : list) {
                QStringList rateCols;
                for (const QString& s : stems)
                    rateCols << s + QStringLiteral("_SE") << s + QStringLiteral("_Type");
                db::Query rate = c().query(QStringLiteral("SELECT %1 FROM WIP_EQUIPMENT_Technics WHERE Equip_id = ? "
                                                          "AND CODE = ? ORDER BY id LIMIT 1")
                                               .arg(rateCols.join(QStringLiteral(", "))),
                                           {op.equip, op.tech});
                // A rate row whose labour rate is zero or negative counts as no rates at all. The
                // operations before this one already have their rows, so written is carried into
                // the failure to tell the caller that something was stored. Once the rates are
                // entered, a second run picks up at this operation, because the earlier ones are
                // no longer selected.
                if (!rate.next() || rate.number(QStringLiteral("ManPrice_SE")) <= 0) {
                    Result f = Fail(Msg("MSG_NoProcessRates").arg(op.equipCode, op.tech));
                    f.rateCode = op.equipCode;
                    f.written = r.written;
                    return f;
                }
                QStringList columns{QStringLiteral("Wipid"), QStringLiteral("WipLid"), QStringLiteral("MakePrice_SE")};
                // The 0.0 holds the place of MakePrice_SE, the third column, until the loop has
                // summed the overheads; values[2] is then overwritten. Columns and values must
                // keep growing in step.
                QVariantList values{id, op.line, 0.0};
                double make = 0;
                // Hours and finished quantity are both handed over, and the rate's type goes with
                // them to decide the amount. Labour is stored but kept out of make: labour 40,
                // depreciation 10 and repairs 5 give a MakePrice_SE of 15.
                for (const QString& s : stems) {
                    const double a = CostRate::OperationAmount(rate.text(s + QStringLiteral("_Type")), op.h, op.n,
                                                               rate.number(s + QStringLiteral("_SE")));
                    columns << s + QStringLiteral("_SE");
                    values << a;
                    if (s != QLatin1String("ManPrice"))
                        make += a;
                }
                values[2] = make;
                c().exec(QStringLiteral("INSERT INTO WIP_LINES_Cost (%1) VALUES (?%2)")
                             .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1)),
                         values);
                r.written = true;
            }
            return r;
        }

        const OrderLine line = ReadLine(c(), kind, id);
        if (!line.found)
            return Fail(Msg("MSG_NotFound"));
        if (line.submitted)
            return Fail(Msg("MSG_Submitted").arg(line.label));
        // An existing estimate is a success without a write, so EstimateAll does not count it as
        // done.
        if (HasRow(c(), Lat(k.estimate), Lat(k.estimateKey), id))
            return {};
        // Checked before the estimate is stored because the material figure is taken from the
        // issued lines now; with an issue still open it would be too low.
        if (kind == Kind::Subcontract && !MaterialsCosted(kind, id))
            return Fail(Msg("MSG_MaterialsOpen").arg(line.label));
        QStringList rateCols;
        for (const QString& s : RateStems())
            rateCols << s + QStringLiteral("_SE") << s + QStringLiteral("_Type");
        db::Query rate = c().query(QStringLiteral("SELECT %1 FROM Vendor_Cost WHERE Venid = ?").arg(rateCols.join(QStringLiteral(", "))),
                                   {line.vendor});
        // Vendor id 0 means that neither the header nor the vendor code led to a vendor. The
        // vendor code goes into rateCode so the caller knows whose rates are lacking.
        if (line.vendor == 0 || !rate.next()) {
            Result f = Fail(Msg(kind == Kind::Purchase ? "MSG_NoVendorRates" : "MSG_NoScRates").arg(line.vendorCode));
            f.rateCode = line.vendorCode;
            return f;
        }
        // The basis is the accepted quantity, not the ordered one: 100 accepted at 2.5 give money
        // 250. A line with nothing accepted has a basis of 0.
        const double q = line.accepted;
        const double money = q * line.price;
        // Labour and the nine overheads, with their sum.
        QVariantList own;
        double make = 0;
        for (const QString& s : RateStems()) {
            const double a = CostRate::Amount(rate.text(s + QStringLiteral("_Type")), money, q, rate.number(s + QStringLiteral("_SE")));
            own << a;
            if (s != QLatin1String("ManPrice"))
                make += a;
        }
        QStringList columns{Lat(k.estimateKey)};
        QVariantList values{id};
        // Purchase: the estimate columns. Subcontract: the processing money and the own part
        // (no suffix), the issued material as the estimate's material.
        const QString suffix = kind == Kind::Purchase ? QStringLiteral("_SE") : QString();
        if (kind == Kind::Purchase) {
            columns << QStringLiteral("MtrlPrice_SE");
            values << money;
        } else {
            // For a subcontract line the order price pays for processing, so money goes to
            // ScPrice. Element 0 of MaterialSums becomes the material; the other elements of the
            // issued materials are added only in Submit.
            columns << QStringLiteral("ScPrice") << QStringLiteral("MtrlPrice_SE");
            values << money << MaterialSums(kind, id)[0];
        }
        columns << QStringLiteral("MakePrice") + suffix;
        values << make;
        const QStringList stems = RateStems();
        // own was filled from the same RateStems order, so index i pairs each amount with its
        // column.
        for (int i = 0; i < stems.size(); ++i) {
            columns << stems.at(i) + suffix;
            values << own.at(i);
        }
        columns << StandardColumns();
        values << StandardAmounts(c(), line.item, money);
        c().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                     .arg(Lat(k.estimate), columns.join(QStringLiteral(", ")),
                          QStringLiteral(", ?").repeated(columns.size() - 1)),
                 values);
        Result r;
        r.written = true;
        return r;
    } catch (const db::DbError& e) {
        return Fail(Msg("MSG_Failed").arg(QString::number(id), e.message()));
    }
}

// Gives each receipt line its part of every element in proportion to its quantity: 300 over 100
// accepted, received as 60 and 40, becomes 180 and 120. The shares add up to the whole only if the
// receipt quantities add up to accepted. It runs inside Submit's transaction and only reports
// failure; Submit then leaves without committing, which undoes the lines already written.
CostEstimate::Result CostEstimate::Spread(Kind kind, int sourceId, double accepted, const Amounts& amounts,
                                          const QString& label)
{
    // Avoids dividing by zero. It counts as success, so Submit still commits the mark although no
    // receipt line gets a cost.
    if (accepted == 0)
        return {};
    db::DataSet lines;
    lines.load(c(), QStringLiteral("SELECT d.id, d.Trans_QUANTITY ") + StockLinesOf(QStringLiteral("I"), Lat(KindOf(kind).operateType))
                        + QStringLiteral(" ORDER BY d.id"),
               {sourceId});
    if (lines.rowCount() == 0)
        return Fail(Msg("MSG_NoReceipt").arg(label));
    for (int row = 0; row < lines.rowCount(); ++row) {
        const int lineId = lines.value(row, QStringLiteral("id")).toInt();
        const double t = lines.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
        std::array<double, 13> share{};
        for (size_t i = 0; i < share.size(); ++i)
            share[i] = amounts[i] * t / accepted;
        ClearLineCost(c(), lineId);
        if (!InsertLineCost(c(), lineId, share) || !MarkCostDone(c(), lineId))
            return Fail(Msg("MSG_SpreadFailed").arg(label));
    }
    // Done once, after every line has its own cost, over the same loaded set of receipt lines.
    if (!RollUpLineCost(c(), lines))
        return Fail(Msg("MSG_SpreadFailed").arg(label));
    return {};
}

// Every return before the commit rolls everything back, including the submitted mark set near the
// start. That is why the later checks can simply return a failure. Submit does not create a
// missing estimate; it fails and leaves that to Estimate.
CostEstimate::Result CostEstimate::Submit(Kind kind, int id)
{
    const EstimateKind& k = KindOf(kind);
    // Starts as the id so that a database error raised before the order is read still names it.
    QString label = QString::number(id);
    db::Transaction tx(c());
    try {
        int item = 0;
        double accepted = 0;
        if (kind == Kind::WorkOrder) {
            db::Query o = c().query(QStringLiteral("SELECT WIP_CODE, INV_ITEM_ID, QTY_ACCEPT FROM WIP_Main WHERE id = ?"), {id});
            if (!o.next())
                return Fail(Msg("MSG_NotFound"));
            label = o.text(QStringLiteral("WIP_CODE"));
            item = o.integer(QStringLiteral("INV_ITEM_ID"));
            accepted = o.number(QStringLiteral("QTY_ACCEPT"));
        } else {
            const OrderLine line = ReadLine(c(), kind, id);
            if (!line.found)
                return Fail(Msg("MSG_NotFound"));
            label = line.label;
            item = line.item;
            accepted = line.accepted;
        }
        // Marked first, from the unsubmitted state only: the row lock keeps a second client out
        // until this one ends, and it then finds the line submitted.
        if (c().exec(QStringLiteral("UPDATE %1 SET %2 = 'Y' WHERE id = ? AND %3").arg(Lat(k.lines), Lat(k.mark), Unsubmitted(Lat(k.mark))),
                     {id})
            != 1)
            return Fail(Msg("MSG_Submitted").arg(label));
        // Purchase lines are exempt because they have no materials issued to them here. For the
        // other kinds an uncosted issue would leave its cost out of the sums below.
        if (kind != Kind::Purchase && !MaterialsCosted(kind, id))
            return Fail(Msg("MSG_MaterialsOpen").arg(label));

        Amounts amounts{};
        const QStringList lineCols = LineCostColumns();
        const QStringList overheads = Overheads();
        if (kind == Kind::WorkOrder) {
            // Every operation with completion records must have its estimate.
            if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES l WHERE l.MAIN_ID = ? AND EXISTS (SELECT 1 FROM "
                                          "WIP_TECH_OPOR_Detail o WHERE o.WIP_LINE_ID = l.id) AND NOT EXISTS (SELECT 1 "
                                          "FROM WIP_LINES_Cost w WHERE w.WipLid = l.id)"),
                           {id})
                    .toInt()
                > 0)
                return Fail(Msg("MSG_NoEstimate"));
            // A work order has no processing of its own, so material and processing come from the
            // issued stock alone, while labour and overheads add the operations' estimates to what
            // the materials carry.
            const Amounts sub = MaterialSums(kind, id);
            QStringList sums;
            for (const QString& s : RateStems())
                sums << QStringLiteral("COALESCE(SUM(%1_SE), 0) AS %1").arg(s);
            db::Query ops = c().query(QStringLiteral("SELECT %1 FROM WIP_LINES_Cost WHERE Wipid = ?").arg(sums.join(QStringLiteral(", "))),
                                      {id});
            // An aggregate without GROUP BY returns exactly one row, and COALESCE makes its sums 0
            // when no operation has an estimate, so the result needs no test.
            ops.next();
            amounts[0] = sub[0];
            amounts[1] = sub[1];
            amounts[2] = ops.number(QStringLiteral("ManPrice")) + sub[2];
            // The sum is rebuilt from the combined overheads instead of adding sub[3], so it
            // always equals elements 4 to 12. Operations with 10 and 5 plus materials with 4 and 1
            // give 20.
            amounts[3] = 0;
            for (int i = 0; i < overheads.size(); ++i) {
                amounts[4 + i] = ops.number(overheads.at(i)) + sub[4 + i];
                amounts[3] += amounts[4 + i];
            }
            // Deleting first keeps one row per work order when an earlier submission left one.
            // PlanPrice is the planned unit cost times the accepted quantity, for comparison with
            // the actual elements.
            c().exec(QStringLiteral("DELETE FROM WIP_Main_Cost WHERE Wipid = ?"), {id});
            QVariantList values{id, UnitCost(c(), item) * accepted};
            for (double a : amounts)
                values << a;
            c().exec(QStringLiteral("INSERT INTO WIP_Main_Cost (Wipid, PlanPrice, %1) VALUES (?, ?%2)")
                         .arg(lineCols.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(lineCols.size())),
                     values);
        } else {
            QStringList read{QStringLiteral("MtrlPrice_SE")};
            if (kind == Kind::Purchase) {
                for (const QString& s : RateStems())
                    read << s + QStringLiteral("_SE");
                read << QStringLiteral("MakePrice_SE");
            } else {
                read << QStringLiteral("ScPrice") << QStringLiteral("MakePrice") << RateStems();
            }
            db::Query row = c().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                          .arg(read.join(QStringLiteral(", ")), Lat(k.estimate), Lat(k.estimateKey)),
                                      {id});
            if (!row.next())
                return Fail(Msg("MSG_NoEstimate"));
            // The material is the figure stored with the estimate; for a subcontract line it is
            // not read again from the issues, unlike the other elements.
            amounts[0] = row.number(QStringLiteral("MtrlPrice_SE"));
            if (kind == Kind::Purchase) {
                amounts[1] = 0;
                amounts[2] = row.number(QStringLiteral("ManPrice_SE"));
                // The overhead sum follows the overheads as the operator corrected them.
                amounts[3] = 0;
                for (int i = 0; i < overheads.size(); ++i) {
                    amounts[4 + i] = row.number(overheads.at(i) + QStringLiteral("_SE"));
                    amounts[3] += amounts[4 + i];
                }
                // The corrected sum is written back so that the estimate row agrees with the
                // amounts spread onto the receipts.
                c().exec(QStringLiteral("UPDATE Po_LINE_Cost SET MakePrice_SE = ? WHERE PoLid = ?"), {amounts[3], id});
            } else {
                // Cumulation: the own part plus the issued materials' estimates.
                const Amounts sub = MaterialSums(kind, id);
                // The columns without suffix keep the line's own part and the _SE columns receive
                // own plus materials. Because the totals are computed from the unsuffixed columns,
                // working them out again would not add the materials twice.
                amounts[1] = row.number(QStringLiteral("ScPrice")) + sub[1];
                amounts[2] = row.number(QStringLiteral("ManPrice")) + sub[2];
                double ownMake = 0;
                for (const QString& o : overheads)
                    ownMake += row.number(o);
                // MakePrice keeps only the own overheads, while amounts[3] goes on growing in the
                // loop and ends in MakePrice_SE. Own overheads of 50 with material overheads of 10
                // store 50 and 60.
                amounts[3] = ownMake;
                QStringList sets{QStringLiteral("PlanPrice = ?"), QStringLiteral("ScPrice_SE = ?"),
                                 QStringLiteral("ManPrice_SE = ?"), QStringLiteral("MakePrice = ?")};
                QVariantList values{UnitCost(c(), item) * accepted, amounts[1], amounts[2], ownMake};
                for (int i = 0; i < overheads.size(); ++i) {
                    amounts[4 + i] = row.number(overheads.at(i)) + sub[4 + i];
                    amounts[3] += sub[4 + i];
                    sets << overheads.at(i) + QStringLiteral("_SE = ?");
                    values << amounts[4 + i];
                }
                sets << QStringLiteral("MakePrice_SE = ?");
                // The id binds to the WHERE clause and so has to be the last value, after one
                // value for each entry of sets.
                values << amounts[3] << id;
                c().exec(QStringLiteral("UPDATE SC_LINE_Cost SET %1 WHERE ScLid = ?").arg(sets.join(QStringLiteral(", "))), values);
            }
        }
        const Result spread = Spread(kind, id, accepted, amounts, label);
        if (!spread.ok)
            return spread; // the transaction rolls back on leaving
        tx.commit();
        return {};
    } catch (const db::DbError& e) {
        return Fail(Msg("MSG_Failed").arg(label, e.message()));
    }
}

// Stops at the first failure, so ids after it are not tried. done counts only orders for which
// something new was written; a work order that fails halfway is not counted, and its failure's
// written flag tells that rows were added.
CostEstimate::BatchResult CostEstimate::EstimateAll(Kind kind, const QList<int>& ids)
{
    BatchResult b;
    for (int id : ids) {
        const Result r = Estimate(kind, id);
        if (!r.ok) {
            b.failure = r;
            break;
        }
        if (r.written)
            ++b.done;
    }
    return b;
}

// Each order is submitted in its own transaction, so those before a failure stay submitted and
// done tells how many. The order of ids matters when one order's receipts supply the materials of
// another.
CostEstimate::BatchResult CostEstimate::SubmitAll(Kind kind, const QList<int>& ids)
{
    BatchResult b;
    for (int id : ids) {
        const Result r = Submit(kind, id);
        if (!r.ok) {
            b.failure = r;
            break;
        }
        ++b.done;
    }
    return b;
}

// Proposes a start just before the oldest closed order still unsubmitted. The margin matters
// because ListQuery compares with a strict "greater than": an oldest acceptance on 10 March gives
// 9 March and stays in the list. With nothing open, MIN is NULL, the date is invalid and the
// margin is counted back from the session time.
QDateTime CostEstimate::DefaultStart(Kind kind)
{
    QVariant v;
    if (kind == Kind::WorkOrder) {
        v = c().scalar(QStringLiteral("SELECT MIN(Periods_Time) FROM WIP_Main WHERE CUR_State = '8' AND ") + Unsubmitted(QStringLiteral("CostOk")));
        const QDateTime t = db::ToDateTime(v);
        return t.isValid() ? t.addDays(-30) : dm_.SessionNow().addDays(-30);
    }
    const EstimateKind& k = KindOf(kind);
    v = c().scalar(QStringLiteral("SELECT MIN(l.ACT_ACCEPT_DATE) FROM %1 l JOIN %2 h ON h.id = l.HEADER_ID "
                                  "WHERE h.STATUS_CODE = '8' AND %3")
                       .arg(Lat(k.lines), kind == Kind::Purchase ? QStringLiteral("PO_HEADERS_ALL") : QStringLiteral("SC_HEADERS_ALL"),
                            Unsubmitted(QStringLiteral("CostOk_SE"), QStringLiteral("l"))));
    const QDateTime t = db::ToDateTime(v);
    return t.isValid() ? t.addDays(-1) : dm_.SessionNow().addDays(-1);
}

// Both ends of the period are exclusive. The values must be added in the order of the question
// marks: from, to, then the code pattern if there is one. The code filters on the item for work
// orders and on the vendor for the other kinds, and a blank code adds no filter.
CostEstimate::ListSql CostEstimate::ListQuery(Kind kind, const QDateTime& from, const QDateTime& to, const QString& code,
                                              bool withSubmitted)
{
    ListSql l;
    l.values << from << to;
    if (kind == Kind::WorkOrder) {
        l.sql = QStringLiteral("SELECT w.id, CAST('' AS VARCHAR(1)) AS opState, w.WIP_CODE, w.INV_ITEN_CODE, w.INV_ITEM_NAME, "
                               "w.SPECIFICATION, w.POR, w.QTY_ACCEPT, w.ACT_ACCEPT_DATE, w.CostOk FROM WIP_Main w "
                               "WHERE w.CUR_State = '8' AND w.Periods_Time > ? AND w.Periods_Time < ?");
        if (!withSubmitted)
            l.sql += QStringLiteral(" AND ") + Unsubmitted(QStringLiteral("CostOk"), QStringLiteral("w"));
        if (!code.trimmed().isEmpty()) {
            l.sql += QStringLiteral(" AND w.INV_ITEN_CODE LIKE ? ESCAPE '\\'");
            l.values << CostRates::ContainsPattern(code.trimmed());
        }
        // The same rule as MaterialsCosted in SQL: at least one issue and none unmarked. The list
        // thus leaves out orders that Submit would refuse for open materials.
        l.sql += QStringLiteral(" AND EXISTS (SELECT 1 ") + StockLinesOf(QStringLiteral("O"), QStringLiteral("WIP")).replace(QStringLiteral("= ?"), QStringLiteral("= w.id"))
                 + QStringLiteral(") AND NOT EXISTS (SELECT 1 ")
                 + StockLinesOf(QStringLiteral("O"), QStringLiteral("WIP")).replace(QStringLiteral("= ?"), QStringLiteral("= w.id"))
                 + QStringLiteral(" AND ") + Unsubmitted(QStringLiteral("CostOk_SE"), QStringLiteral("d"))
                 + QStringLiteral(")");
        return l;
    }
    const bool po = kind == Kind::Purchase;
    const QString lines = po ? QStringLiteral("PO_LINE_ALL") : QStringLiteral("SC_LINE_ALL");
    const QString headers = po ? QStringLiteral("PO_HEADERS_ALL") : QStringLiteral("SC_HEADERS_ALL");
    l.sql = QStringLiteral("SELECT l.ID, CAST('' AS VARCHAR(1)) AS opState, h.PO_CODE, h.VENDOR_ID, h.VENDOR_CODE, "
                           "h.VENDOR_NAME, l.ITEM_ID, l.ITEM_CODE, l.ITEM_NAME, l.UNIT_CODE, l.UNIT_PRICE, l.QUANTITY, "
                           "l.QTY_ACCEPT, l.ACT_ACCEPT_DATE, l.CostOk_SE FROM %1 l JOIN %2 h ON h.id = l.HEADER_ID "
                           "WHERE h.STATUS_CODE = '8' AND l.ACT_ACCEPT_DATE > ? AND l.ACT_ACCEPT_DATE < ?")
                .arg(lines, headers);
    if (!withSubmitted)
        l.sql += QStringLiteral(" AND ") + Unsubmitted(QStringLiteral("CostOk_SE"), QStringLiteral("l"));
    if (!code.trimmed().isEmpty()) {
        l.sql += QStringLiteral(" AND h.VENDOR_CODE LIKE ? ESCAPE '\\'");
        l.values << CostRates::ContainsPattern(code.trimmed());
    }
    // Subcontract lines get the same material condition as work orders; purchase lines are listed
    // without it.
    if (!po) {
        const QString issues = StockLinesOf(QStringLiteral("O"), QStringLiteral("SC")).replace(QStringLiteral("= ?"), QStringLiteral("= l.ID"));
        l.sql += QStringLiteral(" AND EXISTS (SELECT 1 %1) AND NOT EXISTS (SELECT 1 %1 AND %2)")
                     .arg(issues, Unsubmitted(QStringLiteral("CostOk_SE"), QStringLiteral("d")));
    }
    return l;
}

// Lists the operations that have completion records, the same set Estimate considers, with their
// quantities and hours summed. Estimated is 'Y' for those that Estimate would skip.
CostEstimate::ListSql CostEstimate::OperationsQuery(int wipId)
{
    return {QStringLiteral("SELECT l.id, l.TechCODE, l.TechNAME, l.TechUNIT, l.Equip_CODE, l.Equip_NAME, l.QTY_CHECK_PASSED, "
                           "l.TIME_NEED_IN_HOUR, SUM(o.ActFinishQty) AS ActFinishQty, SUM(o.ActUsedHour) AS ActUsedHour, "
                           "CASE WHEN EXISTS (SELECT 1 FROM WIP_LINES_Cost w WHERE w.WipLid = l.id) THEN 'Y' ELSE 'N' END "
                           "AS Estimated FROM WIP_LINES l JOIN WIP_TECH_OPOR_Detail o ON o.WIP_LINE_ID = l.id WHERE l.MAIN_ID = ? "
                           "GROUP BY l.id, l.TechCODE, l.TechNAME, l.TechUNIT, l.Equip_CODE, l.Equip_NAME, l.QTY_CHECK_PASSED, "
                           "l.TIME_NEED_IN_HOUR ORDER BY l.id"),
            {wipId}};
}

// Shows the receipt lines that Spread shares the cost over, selected by the same fragment, so the
// two cannot drift apart.
CostEstimate::ListSql CostEstimate::ReceiptQuery(Kind kind, int id)
{
    return {QStringLiteral("SELECT d.id, d.ITEM_CODE, d.ITEM_NAME, d.SPECIFICATION, d.Trans_QUANTITY, d.QTY_ACCEPT, "
                           "d.WAREHOUSE_CODE, d.WAREHOUSE_AREA_CODE, d.WAREHOUSE_AREA_LOCATION_CODE, d.CostOk_SE ")
                + StockLinesOf(QStringLiteral("I"), Lat(KindOf(kind).operateType)),
            {id}};
}

} // namespace tarn::finance
