// Receipt costing: the cost totals of purchase, subcontract and work orders become unit costs
// on their receipt lines and travel on to the issue lines that consumed those receipts; and
// the per-line cost totals of Trans_Lines_Cost with their roll-up to consuming lines.
#include "shared/TdmUpdata.h"
#include "shared/OrderCosting.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include <QLoggingCategory>
#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

const QString Lines = QStringLiteral("inv_material_transactions_Detail");

// The nine overheads: amount on an order or line, its total, the unit column on stock lines.
struct Overhead {
    const char* amount;
    const char* total;
    const char* unit;
};
constexpr Overhead Overheads[] = {
    {"Depreciation", "DepreciationTatle", "Depreciation_Unit"},
    {"Repairs", "RepairsTatle", "Repairs_Unit"},
    {"Premiums", "PremiumsTatle", "Premiums_Unit"},
    {"BusinessCost", "BusinessCostTatle", "BusinessCost_Unit"},
    {"lightWater", "LightWaterTatle", "LightWater_Unit"},
    {"OtherCost", "OtherCostTatle", "OtherCost_Unit"},
    {"GasCost", "GasCostTatle", "GasCost_Unit"},
    {"RentCost", "RentCostTatle", "RentCost_Unit"},
    {"transport", "transportTatle", "transport_Unit"},
};

// Trans_Lines_Cost: material, subcontract, labour, overhead sum, then the nine overheads.
constexpr const char* LineCostColumns[] = {
    "MtrlPrice_SE", "ScPrice_SE", "ManPrice_SE", "MakePrice_SE", "Depreciation_SE", "Repairs_SE", "Premiums_SE",
    "BusinessCost_SE", "lightWater_SE", "OtherCost_SE", "GasCost_SE", "RentCost_SE", "transport_SE",
};

QString L1(const char* s) { return QString::fromLatin1(s); }

// The unit columns that a work-order or subcontract receipt carries, with their totals.
struct TotalToUnit {
    QString total;
    QString unit;
};
QList<TotalToUnit> TotalsToUnits()
{
    QList<TotalToUnit> list{{QStringLiteral("MaterialPriceTatle"), QStringLiteral("Price_Of_Unit_INV_Notax")},
                            {QStringLiteral("ScPriceTatle"), QStringLiteral("ScPrice_Unit")},
                            {QStringLiteral("ManPriceTatle"), QStringLiteral("ManPrice_Unit")},
                            {QStringLiteral("MakePriceTatle"), QStringLiteral("MakePrice_Unit")}};
    for (const Overhead& o : Overheads)
        list.append({L1(o.total), L1(o.unit)});
    return list;
}

// An order kind: the table whose rows carry the costs, how its rows belong to the order
// given, the item column, and the OPERATE_TYPE of its stock documents. The OPERATE_TYPE is a
// constant of this code and goes into the statements as a literal: bound, it would make SQLite
// plan a kept statement again at every run, as the partial indexes on OPERATE_TYPE make the
// planner look at the bound value.
struct OrderKind {
    QString table;
    QString orderColumn; // the column of `table` that equals the order id
    QString itemColumn;
    QString operateType;
};
const OrderKind PoKind{QStringLiteral("PO_LINE_ALL"), QStringLiteral("HEADER_ID"), QStringLiteral("ITEM_ID"),
                       QStringLiteral("PO")};
const OrderKind ScKind{QStringLiteral("SC_LINE_ALL"), QStringLiteral("HEADER_ID"), QStringLiteral("ITEM_ID"),
                       QStringLiteral("SC")};
const OrderKind WipKind{QStringLiteral("WIP_Main"), QStringLiteral("id"), QStringLiteral("INV_ITEM_ID"),
                        QStringLiteral("WIP")};

// The kind's OPERATE_TYPE as an SQL literal.
QString OperateTypeLiteral(const OrderKind& kind)
{
    return QLatin1Char('\'') + kind.operateType + QLatin1Char('\'');
}

// Rows s of the order that were accepted, matched with their receipt lines `line`. The item
// is compared as +ITEM_ID, so that SQLite reaches the lines by their order row rather than
// through every line of the item.
QString ReceiptOf(const OrderKind& kind, const QString& line)
{
    return QStringLiteral("s.%1 = ? AND s.QTY_ACCEPT > 0 AND %2.SOURCE_LINE_ID = s.id AND +%2.ITEM_ID = s.%3")
        .arg(kind.orderColumn, line, kind.itemColumn);
}

// The two statements that write `assignments` (column = expression over the order row s) onto
// the order's receipt lines, then copy the same columns onto the issue lines that consumed
// those receipts, flagged with NewCostIn 'Y'. Each sets its columns as one row from a
// sub-select of the line's own source row, which SQLite runs much faster than UPDATE ... FROM.
// Built once per kind (the callers keep them); each binds the order id.
struct CarrySql {
    QString toReceipts;
    QString toIssues;
};
// With `fromOrder` the issue lines take the expressions over the order row of their receipt
// line r, which are the values the first statement writes onto r (for one statement that
// does both, where the second part does not see the first one's writes).
CarrySql CarryUnitCostsSql(const OrderKind& kind, const QList<std::pair<QString, QString>>& assignments,
                           bool fromOrder = false)
{
    QStringList columns, expressions, copies;
    for (const auto& [column, expression] : assignments) {
        columns << column;
        expressions << expression;
        copies << (fromOrder ? expression : QStringLiteral("r.") + column);
    }
    const QString copiedFrom = fromOrder ? QStringLiteral("%1 r JOIN %2 s ON s.id = r.SOURCE_LINE_ID").arg(Lines, kind.table)
                                         : Lines + QStringLiteral(" r");
    return {QStringLiteral("UPDATE %1 SET (%2) = (SELECT %3 FROM %4 s WHERE s.id = %1.SOURCE_LINE_ID) WHERE id IN (SELECT d.id "
                           "FROM %1 d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID, %4 s WHERE %5 "
                           "AND m.Transaction_type = 'I' AND m.OPERATE_TYPE = %6)")
                .arg(Lines, columns.join(QStringLiteral(", ")), expressions.join(QStringLiteral(", ")), kind.table,
                     ReceiptOf(kind, QStringLiteral("d")), OperateTypeLiteral(kind)),
            QStringLiteral("UPDATE %1 SET (%2, NewCostIn) = (SELECT %3, 'Y' FROM %7 WHERE r.id = %1.intransLineID) "
                           "WHERE id IN (SELECT o.id FROM %1 o JOIN inv_material_transactions_main mo ON mo.ID = o.doc_ID "
                           "JOIN %1 r ON r.id = o.intransLineID AND r.ITEM_ID = +o.ITEM_ID JOIN inv_material_transactions_main mr "
                           "ON mr.ID = r.doc_ID, %4 s WHERE %5 AND mo.Transaction_type = 'O' AND mr.Transaction_type = 'I' "
                           "AND mr.OPERATE_TYPE = %6)")
                .arg(Lines, columns.join(QStringLiteral(", ")), copies.join(QStringLiteral(", ")), kind.table,
                     ReceiptOf(kind, QStringLiteral("r")), OperateTypeLiteral(kind), copiedFrom)};
}

void CarryUnitCosts(db::Connection& conn, const CarrySql& sql, int orderId)
{
    conn.exec(sql.toReceipts, {orderId});
    conn.exec(sql.toIssues, {orderId});
}

// Adds sums to the totals of rows of `table`: `sums` (each "expression AS alias") grouped by
// `key` over `from` (FROM ... WHERE ...), `sets` adding the aliases of i to the totals. The
// nine overheads come with them, summed by `overheadSum`, and their total goes to the
// overhead sum as well.
void AddToTotals(db::Connection& conn, const QString& table, QStringList sums, QStringList sets, const QString& key,
                 const QString& from, const std::function<QString(const Overhead&)>& overheadSum,
                 const QVariantList& values)
{
    QStringList make;
    int n = 0;
    for (const Overhead& o : Overheads) {
        const QString alias = QStringLiteral("o%1").arg(n++);
        sums << QStringLiteral("COALESCE(SUM(%1), 0) AS %2").arg(overheadSum(o), alias);
        sets << QStringLiteral("%1 = COALESCE(%1, 0) + i.%2").arg(L1(o.total), alias);
        make << QStringLiteral("i.") + alias;
    }
    sets << QStringLiteral("MakePriceTatle = COALESCE(MakePriceTatle, 0) + ") + make.join(QStringLiteral(" + "));
    conn.exec(QStringLiteral("UPDATE %1 SET %2 FROM (SELECT %3 AS k, %4 %5 GROUP BY %3) i WHERE %1.id = i.k")
                  .arg(table, sets.join(QStringLiteral(", ")), key, sums.join(QStringLiteral(", ")), from),
              values);
}

// The material, subcontract and labour cost of issue lines d (mat, sc, man).
QStringList IssuedSums()
{
    return {QStringLiteral("COALESCE(SUM(d.Trans_QUANTITY * d.Price_Of_Unit_INV_Notax * d.VenUnitChgeRate), 0) AS mat"),
            QStringLiteral("COALESCE(SUM(d.Trans_QUANTITY * d.ScPrice_Unit), 0) AS sc"),
            QStringLiteral("COALESCE(SUM(d.Trans_QUANTITY * d.ManPrice_Unit), 0) AS man")};
}

// Adds the cost of material issued to the order's rows to their totals: the issue lines of
// stock-out documents of the kind, grouped by `issueKey` (an expression over d and m naming
// the row of kind.table), restricted by `issueFilter`.
void AddIssuedCost(db::Connection& conn, const OrderKind& kind, const QString& issueKey, const QString& issueFilter,
                   int orderId)
{
    AddToTotals(conn, kind.table,
                IssuedSums(),
                {QStringLiteral("MaterialPriceTatle = COALESCE(MaterialPriceTatle, 0) + i.mat"),
                 QStringLiteral("MaterialPrice = COALESCE(MaterialPrice, 0) + i.mat"),
                 QStringLiteral("ScPriceTatle = COALESCE(ScPriceTatle, 0) + i.sc"),
                 QStringLiteral("ManPriceTatle = COALESCE(ManPriceTatle, 0) + i.man")},
                issueKey,
                QStringLiteral("FROM %1 d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                               "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = %2 AND %3")
                    .arg(Lines, OperateTypeLiteral(kind), issueFilter),
                [](const Overhead& o) -> QString { return QStringLiteral("d.Trans_QUANTITY * d.") + L1(o.unit); },
                {orderId});
}

// The own part of the totals: labour and the nine overheads of the row itself, material 0,
// subcontract `subcontract`, the overhead sum of the nine.
QString OwnTotals(const QString& labourColumn, const QString& subcontract)
{
    QStringList sets{QStringLiteral("MaterialPriceTatle = 0"), QStringLiteral("MaterialPrice = 0"),
                     QStringLiteral("ScPriceTatle = ") + subcontract,
                     QStringLiteral("ManPriceTatle = COALESCE(%1, 0)").arg(labourColumn)};
    QStringList overheadSum;
    for (const Overhead& o : Overheads) {
        sets << QStringLiteral("%1 = COALESCE(%2, 0)").arg(L1(o.total), L1(o.amount));
        overheadSum << QStringLiteral("COALESCE(%1, 0)").arg(L1(o.amount));
    }
    sets << QStringLiteral("MakePriceTatle = ") + overheadSum.join(QStringLiteral(" + "));
    sets << QStringLiteral("NewCostIn = 'N'");
    return sets.join(QStringLiteral(", "));
}

// A work order's totals in one statement: its own labour and overheads, plus those of its
// operation lines, plus the cost of the material issued to it. The sums are added in the
// order in which the own part, the lines and the issues used to be added one after the other
// (an absent part adds 0), so the totals come out the same to the last bit.
QString WipTotalsSql()
{
    QStringList lineSums{QStringLiteral("COALESCE(SUM(ManPrice), 0) AS man")};
    QStringList issueSums = IssuedSums();
    // Assigned as one row from one sub-select: SQLite runs that faster than UPDATE ... FROM.
    QStringList columns{QStringLiteral("MaterialPriceTatle"), QStringLiteral("MaterialPrice"), QStringLiteral("ScPriceTatle"),
                        QStringLiteral("ManPriceTatle")};
    QStringList values{QStringLiteral("0 + i.mat"), QStringLiteral("0 + i.mat"), QStringLiteral("0 + i.sc"),
                       QStringLiteral("COALESCE(WIP_Main.ManPrice_Align, 0) + l.man + i.man")};
    QStringList own, fromLines, fromIssues;
    int n = 0;
    for (const Overhead& o : Overheads) {
        const QString alias = QStringLiteral("o%1").arg(n++);
        lineSums << QStringLiteral("COALESCE(SUM(%1), 0) AS %2").arg(L1(o.amount), alias);
        issueSums << QStringLiteral("COALESCE(SUM(d.Trans_QUANTITY * d.%1), 0) AS %2").arg(L1(o.unit), alias);
        columns << L1(o.total);
        values << QStringLiteral("COALESCE(WIP_Main.%1, 0) + l.%2 + i.%2").arg(L1(o.amount), alias);
        own << QStringLiteral("COALESCE(WIP_Main.%1, 0)").arg(L1(o.amount));
        fromLines << QStringLiteral("l.") + alias;
        fromIssues << QStringLiteral("i.") + alias;
    }
    columns << QStringLiteral("MakePriceTatle") << QStringLiteral("NewCostIn");
    values << QStringLiteral("(%1) + %2 + %3")
                  .arg(own.join(QStringLiteral(" + ")), fromLines.join(QStringLiteral(" + ")),
                       fromIssues.join(QStringLiteral(" + ")))
           << QStringLiteral("'N'");
    return QStringLiteral("UPDATE WIP_Main SET (%1) = (SELECT %2 FROM (SELECT %3 FROM WIP_LINES WHERE MAIN_ID = ?) l, "
                          "(SELECT %4 FROM %5 d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                          "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = %6 AND m.SOURCE_HEADER_ID = ?) i) WHERE id = ?")
        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), lineSums.join(QStringLiteral(", ")),
             issueSums.join(QStringLiteral(", ")), Lines, OperateTypeLiteral(WipKind));
}

void SetWipTotals(db::Connection& conn, int wipId)
{
    static const QString sql = WipTotalsSql();
    conn.exec(sql, {wipId, wipId, wipId});
}

// Unit values := totals / accepted quantity, for work-order and subcontract receipts.
QList<std::pair<QString, QString>> UnitsFromTotals()
{
    QList<std::pair<QString, QString>> list;
    for (const TotalToUnit& t : TotalsToUnits())
        list.append({t.unit, QStringLiteral("COALESCE(s.%1, 0) / s.QTY_ACCEPT").arg(t.total)});
    return list;
}

// The issue documents of the work order's product that hold a flagged line are settled.
const QString SettleFlaggedIssues = QStringLiteral(
    "UPDATE inv_material_transactions_Detail SET NewCostIn = 'N' WHERE doc_ID IN (SELECT m.ID FROM "
    "inv_material_transactions_main m WHERE m.OPERATE_TYPE = 'WIP' AND m.Transaction_type = 'O' AND m.SC_INV_ITEM_ID = "
    "(SELECT INV_ITEM_ID FROM WIP_Main WHERE id = ?) AND EXISTS (SELECT 1 FROM inv_material_transactions_Detail f "
    "WHERE f.doc_ID = m.ID AND f.NewCostIn = 'Y'))");

// A work order's costing as one statement for PostgreSQL, binding the order id 6 times: the
// totals (t, as SetWipTotals writes them) give the unit costs of its receipt lines and of the
// issue lines that consumed them, and the flagged issue documents are settled but for the lines
// the costs flag again; so each row ends as the statements one after the other leave it.
QString WipCostingSqlPostgres()
{
    const OrderKind totals{QStringLiteral("t"), WipKind.orderColumn, WipKind.itemColumn, WipKind.operateType};
    const CarrySql carry = CarryUnitCostsSql(totals, UnitsFromTotals(), true);
    return QStringLiteral("WITH t AS (%1 RETURNING WIP_Main.*), c1 AS (%2), c2 AS (%3 RETURNING %4.id) %5 "
                          "AND id NOT IN (SELECT id FROM c2)")
        .arg(WipTotalsSql(), carry.toReceipts, carry.toIssues, Lines, SettleFlaggedIssues);
}


} // namespace

// Runs one order's costing as a transaction of its own (a savepoint inside the caller's):
// on a failed statement every write of the order is rolled back, and the failure is logged
// and answered with false. Work of one statement outside any transaction is atomic by itself.
static bool CostOneOrder(db::Connection& conn, const char* what, int orderId, bool oneStatement,
                         const std::function<void()>& work)
{
    std::optional<db::Transaction> tx;
    if (!oneStatement || conn.transactionDepth() > 0)
        tx.emplace(conn);
    try {
        work();
        if (tx)
            tx->commit();
        return true;
    } catch (const db::DbError& e) {
        if (tx)
            tx->rollback();
        qCWarning(lcShared).noquote() << "costing of" << what << orderId << "failed, nothing written:" << e.message();
        return false;
    }
}

bool TdmUpdata::CostPoReceipt(int poHeaderId)
{
    return tarn::CostPoReceipt(Data_01(), poHeaderId);
}

bool CostPoReceipt(db::Connection& conn, int poHeaderId)
{
    return CostOneOrder(conn, "purchase order", poHeaderId, false, [&] {
        conn.exec(QStringLiteral("UPDATE PO_LINE_ALL SET MaterialPrice = COALESCE(UNIT_PRICE, 0) * "
                                 "COALESCE(Ven_Unit_Qty, 0), NewCostIn = 'N' WHERE HEADER_ID = ? AND QTY_ACCEPT > 0"),
                  {poHeaderId});
        static const CarrySql carry = [] {
            QList<std::pair<QString, QString>> units;
            for (const Overhead& o : Overheads)
                units.append({L1(o.unit), QStringLiteral("COALESCE(s.%1, 0) / s.QTY_ACCEPT").arg(L1(o.amount))});
            units.append({QStringLiteral("ManPrice_Unit"), QStringLiteral("COALESCE(s.ManPrice, 0) / s.QTY_ACCEPT")});
            units.append({QStringLiteral("Price_of_Unit"), QStringLiteral("s.UNIT_PRICE_TAX")});
            return CarryUnitCostsSql(PoKind, units);
        }();
        CarryUnitCosts(conn, carry, poHeaderId);
    });
}

bool TdmUpdata::CostWipReceipt(int wipId)
{
    return tarn::CostWipReceipt(Data_01(), wipId);
}

bool CostWipReceipt(db::Connection& conn, int wipId)
{
    return CostOneOrder(conn, "work order", wipId, conn.dialect().isPostgres(), [&] {
        if (conn.dialect().isPostgres()) {
            static const QString sql = WipCostingSqlPostgres();
            conn.exec(sql, QVariantList(6, wipId));
            return;
        }
        static const CarrySql carry = CarryUnitCostsSql(WipKind, UnitsFromTotals());
        SetWipTotals(conn, wipId);
        conn.exec(SettleFlaggedIssues, {wipId});
        CarryUnitCosts(conn, carry, wipId);
    });
}

bool TdmUpdata::CostScReceipt(int scHeaderId)
{
    return tarn::CostScReceipt(Data_01(), scHeaderId);
}

bool CostScReceipt(db::Connection& conn, int scHeaderId)
{
    return CostOneOrder(conn, "subcontract order", scHeaderId, false, [&] {
        conn.exec(QStringLiteral("UPDATE SC_LINE_ALL SET ")
                      + OwnTotals(QStringLiteral("ManPrice"),
                                  QStringLiteral("COALESCE(QTY_ACCEPT, 0) * COALESCE(UNIT_PRICE, 0)"))
                      + QStringLiteral(" WHERE HEADER_ID = ?"),
                  {scHeaderId});
        AddIssuedCost(conn, ScKind, QStringLiteral("d.SOURCE_LINE_ID"),
                      QStringLiteral("d.SOURCE_LINE_ID IN (SELECT id FROM SC_LINE_ALL WHERE HEADER_ID = ?)"), scHeaderId);
        static const CarrySql carry = CarryUnitCostsSql(ScKind, UnitsFromTotals());
        CarryUnitCosts(conn, carry, scHeaderId);
    });
}

void TdmUpdata::ClearLineCost(int stockLineId)
{
    tarn::ClearLineCost(Data_01(), stockLineId);
}

void ClearLineCost(db::Connection& conn, int stockLineId)
{
    conn.exec(QStringLiteral("DELETE FROM Trans_Lines_Cost WHERE TransLid = ?"), {stockLineId});
}

bool TdmUpdata::InsertLineCost(int stockLineId, const CostElements& amounts)
{
    return tarn::InsertLineCost(Data_01(), stockLineId, amounts);
}

bool InsertLineCost(db::Connection& conn, int stockLineId, const std::array<double, 13>& amounts)
{
    QStringList columns{QStringLiteral("TransLid")};
    QVariantList values{stockLineId};
    for (size_t i = 0; i < amounts.size(); ++i) {
        columns << L1(LineCostColumns[i]);
        values << amounts[i];
    }
    return db::TryStatement(conn, [&] {
        conn.exec(QStringLiteral("INSERT INTO Trans_Lines_Cost (%1) VALUES (?%2)")
                      .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(int(amounts.size()))),
                  values);
    });
}

bool TdmUpdata::MarkCostDone(int stockLineId)
{
    return tarn::MarkCostDone(Data_01(), stockLineId);
}

bool MarkCostDone(db::Connection& conn, int stockLineId)
{
    int changed = 0;
    const bool ok = db::TryStatement(conn, [&] {
        changed = conn.exec(QStringLiteral("UPDATE %1 SET CostOk_SE = 'Y' WHERE id = ?").arg(Lines), {stockLineId});
    });
    return ok && changed > 0;
}

bool TdmUpdata::RollUpLineCost(const db::DataSet& lines)
{
    return tarn::RollUpLineCost(Data_01(), lines);
}

bool RollUpLineCost(db::Connection& conn, const db::DataSet& lines)
{
    QStringList columns;
    for (const char* c : LineCostColumns)
        columns << L1(c);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const int lineId = lines.value(row, QStringLiteral("id")).toInt();
        const double quantity = lines.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
        if (quantity == 0)
            continue;
        db::Transaction tx(conn);
        try {
            // The line's totals (none reads as zeros), shared out by the consumers' quantities.
            QVariantList amounts;
            db::Query own = conn.query(QStringLiteral("SELECT %1 FROM Trans_Lines_Cost WHERE TransLid = ? LIMIT 1")
                                           .arg(columns.join(QStringLiteral(", "))),
                                       {lineId});
            const bool hasTotals = own.next();
            QStringList shares;
            for (int i = 0; i < columns.size(); ++i) {
                shares << QStringLiteral("COALESCE(Trans_QUANTITY, 0) * ? / ?");
                amounts << (hasTotals ? own.number(columns.at(i)) : 0.0) << quantity;
            }
            conn.exec(QStringLiteral("DELETE FROM Trans_Lines_Cost WHERE TransLid IN (SELECT id FROM %1 "
                                     "WHERE intransLineID = ?)")
                          .arg(Lines),
                      {lineId});
            conn.exec(QStringLiteral("INSERT INTO Trans_Lines_Cost (TransLid, %1) SELECT id, %2 FROM %3 "
                                     "WHERE intransLineID = ?")
                          .arg(columns.join(QStringLiteral(", ")), shares.join(QStringLiteral(", ")), Lines),
                      amounts << lineId);
            conn.exec(QStringLiteral("UPDATE %1 SET CostOk_SE = 'Y' WHERE intransLineID = ?").arg(Lines), {lineId});
            tx.commit();
        } catch (const db::DbError& e) {
            tx.rollback();
            qCWarning(lcShared).noquote() << "cost roll-up of stock line" << lineId << "failed:" << e.message();
            return false;
        }
    }
    return true;
}

double TdmUpdata::GetItemUnitPrice(int itemId)
{
    return Data_01().scalar(QStringLiteral("SELECT INV_PRICE_UNIT FROM inv_items WHERE ID = ?"), {itemId}).toDouble();
}

} // namespace tarn
