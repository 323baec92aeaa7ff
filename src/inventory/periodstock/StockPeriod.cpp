/*
 * Builds and runs the SQL for stock per item over a span of days, and gives a storage location to
 * another item. The select builders return text with `?` marks and append the bound values to the
 * caller's list, so text and values must be produced in the same order. The methods that load a
 * whole list add the ORDER BY, while the forms take the bare selects for their own list queries.
 * GiveLocation is the writing side: it checks the open lots of both items in one transaction and
 * commits after a conditional UPDATE has hit the location.
 */
#include "inventory/periodstock/StockPeriod.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"
#include "shared/StockStatements.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

QDateTime PeriodStart(const QDate& day)
{
    return TdmUpdata::StartOfDay(QDateTime(day, QTime(0, 0)));
}

// Upper bound of SummarySelect, compared with `<`. It lies at the end of the given day, so that
// day counts in the summary, while Transactions and PerDay stop where their end day starts.
QDateTime PeriodEnd(const QDate& day)
{
    return TdmUpdata::EndOfDay(QDateTime(day, QTime(0, 0)));
}

// The cast comes first because several databases define ROUND with a digit count for NUMERIC but
// not for floating-point values. `expr` must hold no `%1`-style mark, as the second arg() call
// would fill it.
QString Rounded(const QString& expr, int decimals)
{
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), %2)").arg(expr).arg(decimals);
}

// One direction's document lines in the period: item, quantity and value.
QString MovedPart(char direction, const QString& states, const QString& search, QVariantList& values,
                  const QDateTime& from, const QDateTime& to)
{
    // Both directions share one column layout for the UNION ALL, with 0 in the columns of the
    // other direction. An issue of 5 at price 2 gives 0, 0, 5, 10, then 0, 0 for the stock
    // columns.
    ui::BoundConditions cond;
    cond.contains({QStringLiteral("d.ITEM_CODE")}, search);
    const QString qty = QStringLiteral("COALESCE(d.Trans_QUANTITY, 0)");
    const QString money = QStringLiteral("COALESCE(d.Price_Of_Unit_INV_Notax, 0) * COALESCE(d.Trans_QUANTITY, 0)");
    const bool in = direction == 'I';
    // These follow the marks in the text below: the two dates, then the search value. Reordering
    // the conditions means reordering this line.
    values << from << to << cond.values();
    return QStringLiteral("SELECT d.ITEM_ID, %1 AS inQty, %2 AS inMoney, %3 AS outQty, %4 AS outMoney, "
                          "0 AS curQty, 0 AS waitQty FROM inv_material_transactions_Detail d "
                          "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                          "WHERE m.Transaction_type = '%5'%6 AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ?%7")
        .arg(in ? qty : QStringLiteral("0"), in ? money : QStringLiteral("0"), in ? QStringLiteral("0") : qty,
             in ? QStringLiteral("0") : money, QString(QLatin1Char(direction)), states, cond.andSql());
}

// What lies on the locations now, whatever the period. Its columns need no names because a UNION
// takes them from its first SELECT, so this part has to stay behind a MovedPart and keep the
// order: item, four movement zeros, stock, waiting quantity.
QString StockPart(const QString& search, QVariantList& values)
{
    ui::BoundConditions cond;
    cond.contains({QStringLiteral("i.CODE")}, search);
    values << cond.values();
    return QStringLiteral("SELECT l.ITEM_ID, 0, 0, 0, 0, COALESCE(l.current_Number, 0), COALESCE(l.Source_Input_num, 0) "
                          "FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                          "WHERE (l.current_Number > 0 OR l.Source_Input_num > 0)%1")
        .arg(cond.andSql());
}

// The averages of the open purchase lots per item and vendor unit.
const char* const PurchaseLotAverages =
    "SELECT d.ITEM_ID, d.Ven_Item_Pay_Unit, SUM(COALESCE(d.Qty_LotCanUse, 0)) AS lotRest, "
    "SUM(COALESCE(d.Qty_LotCanUse, 0) * COALESCE(d.InvItemLotChangeRate, 0)) AS lotRate, "
    "SUM(COALESCE(d.Qty_LotCanUse, 0) * COALESCE(d.InvItemLotUnitPrice, 0)) AS lotMoney "
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'PO' GROUP BY d.ITEM_ID, d.Ven_Item_Pay_Unit";

// Average weighted by what is left in the lots: 10 left at rate 2 and 30 left at rate 4 give (20 +
// 120) / 40 = 3.5. With nothing left the result is 0 instead of a division by zero. `sum` names a
// column of PurchaseLotAverages, joined as p.
QString Average(const char* sum)
{
    return QStringLiteral("CASE WHEN p.lotRest = 0 THEN 0 ELSE p.%1 / p.lotRest END").arg(QString::fromLatin1(sum));
}

} // namespace

// Stacks movements and stock as rows of one shape, sums them per item and then joins the item
// data. Joining movements to locations directly would multiply quantities: with 3 lines and 2
// locations each line would count twice.
QString StockPeriod::SummarySelect(View view, const QDate& from, const QDate& to, const QString& search,
                                   QVariantList& values) const
{
    const QDateTime start = PeriodStart(from);
    const QDateTime end = PeriodEnd(to);
    const bool purchasing = view == View::Purchasing;
    // COALESCE lets a stock-in without a state pass; a plain `<> 'NEW'` would yield NULL for it
    // and drop the line.
    const QString inStates = purchasing ? QString() : QStringLiteral(" AND COALESCE(m.CUR_STATE, '') <> 'NEW'");
    const QString outStates = purchasing ? QStringLiteral(" AND m.CUR_STATE IN ('3', '4', '5', '6', '7', '8', '9')") : QString();
    // One part after the other: their values are bound in this order.
    const QString inPart = MovedPart('I', inStates, search, values, start, end);
    const QString outPart = MovedPart('O', outStates, search, values, start, end);
    const QString stockPart = StockPart(search, values);
    const QString parts = inPart + QStringLiteral(" UNION ALL ") + outPart + QStringLiteral(" UNION ALL ") + stockPart;
    const QString sums = QStringLiteral("SELECT u.ITEM_ID, SUM(u.inQty) AS inQty, SUM(u.inMoney) AS inMoney, "
                                        "SUM(u.outQty) AS outQty, SUM(u.outMoney) AS outMoney, SUM(u.curQty) AS curQty, "
                                        "SUM(u.waitQty) AS waitQty FROM (%1) u GROUP BY u.ITEM_ID")
                             .arg(parts);
    // The opening quantity works back from the stock of now: with 120 on the locations, 50
    // received and 30 issued it is 120 - 50 + 30 = 100.
    QString columns = QStringLiteral("i.ID AS ITEM_ID, i.CODE AS code, i.NAME AS name, i.UNIT_OF_ISSUE, i.MAP_NO, i.SPECIFICATION, ")
                      + Rounded(QStringLiteral("s.inQty"), 4) + QStringLiteral(" AS ItemInQty, ")
                      + Rounded(QStringLiteral("s.inMoney"), 2) + QStringLiteral(" AS MoneyInall, ")
                      + Rounded(QStringLiteral("s.outQty"), 4) + QStringLiteral(" AS ItemOutQty, ")
                      + Rounded(QStringLiteral("s.outMoney"), 2) + QStringLiteral(" AS MoneyOutall, ")
                      + Rounded(QStringLiteral("s.curQty"), 4) + QStringLiteral(" AS current_Number, ")
                      + Rounded(QStringLiteral("s.waitQty"), 4) + QStringLiteral(" AS Source_Input_num, ")
                      + Rounded(QStringLiteral("s.curQty - s.inQty + s.outQty"), purchasing ? 4 : 2)
                      + QStringLiteral(" AS startDateQty");
    QString from_ = QStringLiteral(" FROM (%1) s JOIN inv_items i ON i.ID = s.ITEM_ID").arg(sums);
    QString order = QStringLiteral("i.CODE");
    if (view == View::CustomerSupplied)
        from_ += QStringLiteral(" AND i.ITEM_SOURCE_TYPE = 'CSM'");
    if (purchasing) {
        columns += QStringLiteral(", p.Ven_Item_Pay_Unit, ") + Rounded(Average("lotRate"), 4)
                   + QStringLiteral(" AS PoUnitQty, ") + Rounded(Average("lotMoney"), 4) + QStringLiteral(" AS PoUnitMoney");
        // This inner join drops items without a purchase stock-in. An item bought in two vendor
        // units appears twice, each time with its full movement and stock figures, so those must
        // not be added up across its rows.
        from_ += QStringLiteral(" JOIN (%1) p ON p.ITEM_ID = s.ITEM_ID").arg(QString::fromLatin1(PurchaseLotAverages));
        order += QStringLiteral(", p.Ven_Item_Pay_Unit");
    }
    // ITEM_ID can repeat in the purchasing view, so the row number serves as key. Being numbered
    // by `order`, it also lets Summary sort by ROW_KEY.
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY %1) AS ROW_KEY, %2%3").arg(order, columns, from_);
}

db::DataSet StockPeriod::Summary(View view, const QDate& from, const QDate& to, const QString& search) const
{
    QVariantList values;
    const QString sql = SummarySelect(view, from, to, search, values) + QStringLiteral(" ORDER BY ROW_KEY");
    db::DataSet rows;
    rows.load(conn_, sql, values);
    return rows;
}

db::DataSet StockPeriod::Transactions(View view, int itemId, const QDate& from, const QDate& to) const
{
    const QString in = QStringLiteral("m.Transaction_type = 'I'");
    const auto when = [&](const QString& cond, const QString& expr) {
        return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(cond, expr);
    };
    const QString qty = QStringLiteral("COALESCE(d.Trans_QUANTITY, 0)");
    const QString money = QStringLiteral("COALESCE(d.Price_Of_Unit_INV_Notax, 0) * COALESCE(d.Trans_QUANTITY, 0)");
    const QString out = QStringLiteral("m.Transaction_type = 'O'");
    const int moneyDecimals = view == View::Purchasing ? 2 : 4;
    QString columns = QStringLiteral("d.id AS ID, d.ITEM_CODE AS code, d.ITEM_NAME AS name, d.UNIT_OF_ISSUE, "
                                     "d.WAREHOUSE_AREA_LOCATION_CODE AS locCode, d.locLotCode, ")
                      + when(in, qty) + QStringLiteral(" AS ItemInQty, ") + Rounded(when(in, money), moneyDecimals)
                      + QStringLiteral(" AS MoneyInall, ") + when(out, qty) + QStringLiteral(" AS ItemOutQty, ")
                      + Rounded(when(out, money), moneyDecimals)
                      + QStringLiteral(" AS MoneyOutall, d.ItemClass, m.Transaction_type, m.DOC_CREATED_DATE, "
                                       "m.OPERATE_DOC_CODE, m.CREATED_BY");
    QString inKinds;
    if (view == View::Purchasing) {
        columns += QStringLiteral(", d.Ven_Item_Pay_Unit, ") + when(in, QStringLiteral("d.InvItemLotChangeRate"))
                   + QStringLiteral(" AS InLotRate, ") + when(in, QStringLiteral("d.InvItemLotUnitPrice"))
                   + QStringLiteral(" AS InLotPrice, ") + when(out, QStringLiteral("d.InvItemLotChangeRate"))
                   + QStringLiteral(" AS OutLotRate, ") + when(out, QStringLiteral("d.InvItemLotUnitPrice"))
                   + QStringLiteral(" AS OutLotPrice");
    } else {
        // A stock-in line with id 71 and an issue whose intransLineID is 71 both read 71 in
        // LotLineID, which puts a lot's receipt and its issues under one number.
        columns += QStringLiteral(", CASE WHEN %1 THEN d.id ELSE d.intransLineID END AS LotLineID, ").arg(in)
                   + when(in, QStringLiteral("COALESCE(d.Qty_LotCanUse, 0)")) + QStringLiteral(" AS Qty_LotCanUse");
        // Stock-ins of sales returns count only as received or downgraded goods.
        inKinds = QStringLiteral(" AND (COALESCE(m.optype, '') IN ('', 'SORINV', 'SORDEGREE'))");
    }
    // The inner parentheses tie the kinds filter to stock-ins; issues pass whatever their optype.
    // The last sort key, d.id, gives lines of equal class and date a fixed order.
    const QString sql =
        QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                       "WHERE d.ITEM_ID = ? AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ? "
                       "AND ((%2%3) OR %4) ORDER BY d.ITEM_CODE, d.ItemClass, m.DOC_CREATED_DATE, d.id")
            .arg(columns, in, inKinds, out);
    db::DataSet rows;
    rows.load(conn_, sql, {itemId, PeriodStart(from), PeriodStart(to)});
    return rows;
}

// Direction is part of the grouping, so a day with receipts and issues of one class gives two
// rows. Lines are picked by CREATION_DATE, while the day shown comes from DOC_CREATED_DATE.
db::DataSet StockPeriod::PerDay(int itemId, const QDate& from, const QDate& to) const
{
    const QString day = conn_.dialect().dateOnly(QStringLiteral("m.DOC_CREATED_DATE"));
    const QString in = QStringLiteral("m.Transaction_type = 'I'");
    const QString qty = QStringLiteral("COALESCE(d.Trans_QUANTITY, 0)");
    const QString money = QStringLiteral("COALESCE(d.Price_Of_Unit_INV_Notax, 0) * COALESCE(d.Trans_QUANTITY, 0)");
    // Name and unit go through MAX because grouping by them would split a day whenever two lines
    // carry different texts. Amounts are summed first and rounded afterwards, so the rounding of
    // single lines does not add up.
    const QString sql =
        QStringLiteral("SELECT d.ITEM_CODE AS code, MAX(d.ITEM_NAME) AS name, MAX(d.UNIT_OF_ISSUE) AS UNIT_OF_ISSUE, "
                       "m.Transaction_type, d.ItemClass, %1 AS DOC_DAY, "
                       "SUM(CASE WHEN %2 THEN %3 ELSE 0 END) AS ItemInQty, "
                       "%4 AS MoneyInall, SUM(CASE WHEN %2 THEN 0 ELSE %3 END) AS ItemOutQty, %5 AS MoneyOutall "
                       "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                       "WHERE d.ITEM_ID = ? AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ? AND m.Transaction_type IN ('I', 'O') "
                       "AND (m.Transaction_type = 'O' OR COALESCE(m.optype, '') IN ('', 'SORINV', 'SORDEGREE')) "
                       "GROUP BY d.ITEM_CODE, m.Transaction_type, d.ItemClass, %1 "
                       "ORDER BY d.ITEM_CODE, m.Transaction_type, d.ItemClass, DOC_DAY")
            .arg(day, in, qty, Rounded(QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(in, money), 4),
                 Rounded(QStringLiteral("SUM(CASE WHEN %1 THEN 0 ELSE %2 END)").arg(in, money), 4));
    db::DataSet rows;
    rows.load(conn_, sql, {itemId, PeriodStart(from), PeriodStart(to)});
    return rows;
}

// Locations at 0 or below are dropped before the grouping, so a negative one does not reduce the
// total: 10 and -3 give 10. An item without a positive location is absent.
QString StockPeriod::CurrentStockSelect() const
{
    return QStringLiteral("SELECT i.ID, i.CODE AS code, i.NAME AS name, i.UNIT_OF_ISSUE, i.INV_PRICE, i.ITEM_SOURCE_TYPE, "
                          "SUM(l.current_Number) AS current_Number FROM inv_warehouse_LOCATION l "
                          "JOIN inv_items i ON i.ID = l.ITEM_ID WHERE l.current_Number > 0 "
                          "GROUP BY i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.INV_PRICE, i.ITEM_SOURCE_TYPE");
}

db::DataSet StockPeriod::CurrentStock() const
{
    db::DataSet rows;
    rows.load(conn_, CurrentStockSelect() + QStringLiteral(" ORDER BY i.CODE"));
    return rows;
}

QString StockPeriod::SafetyStockSelect(bool shortOnly, const QString& search, QVariantList& values) const
{
    ui::BoundConditions cond;
    cond.contains({QStringLiteral("i.CODE")}, search);
    values << cond.values();
    const QString safety = QStringLiteral("COALESCE(i.MRP_MIN_STOCK_NUM, 0)");
    // The outer parentheses matter because this text is inserted after a minus sign. With safety
    // 100, stock 80 and 30 arranged the shortage is 100 - (80 - 30) = 50; without them it would be
    // -10.
    const QString free = QStringLiteral("(COALESCE(SUM(l.current_Number), 0) - COALESCE(SUM(l.MrpAffirmQty), 0))");
    // HAVING is needed because the test is on sums, and it repeats the expressions in full. Its
    // `<` leaves out an item that exactly meets its safety stock.
    return QStringLiteral("SELECT i.ID, i.CODE AS code, i.NAME AS name, i.UNIT_OF_ISSUE, %1 AS MRP_MIN_STOCK_NUM, "
                          "COALESCE(SUM(l.current_Number), 0) AS current_Number, COALESCE(SUM(l.MrpAffirmQty), 0) AS MrpAffirmQty, "
                          "CASE WHEN %1 - %2 > 0 THEN %1 - %2 ELSE 0 END AS ndSafeQty "
                          "FROM inv_items i LEFT JOIN inv_warehouse_LOCATION l ON l.ITEM_ID = i.ID AND %1 > 0%3 "
                          "GROUP BY i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.MRP_MIN_STOCK_NUM%4")
        .arg(safety, free, cond.where(), shortOnly ? QStringLiteral(" HAVING %1 < %2").arg(free, safety) : QString());
}

db::DataSet StockPeriod::SafetyStock(bool shortOnly, const QString& search) const
{
    QVariantList values;
    const QString sql = SafetyStockSelect(shortOnly, search, values) + QStringLiteral(" ORDER BY code");
    db::DataSet rows;
    rows.load(conn_, sql, values);
    return rows;
}

// --- LocationRepair ------------------------------------------------------------------------

QString LocationRepair::Done()
{
    return QStringLiteral("已设置！");
}

// Success is a list holding just Done()'s text, not an empty list; BitBtn5Click compares against
// that. The UPDATE changes ITEM_ID alone, and a refusal returns without reaching commit().
QStringList LocationRepair::GiveLocation(const QString& location, const QString& itemCode)
{
    const QString loc = location.trimmed();
    const QString code = itemCode.trimmed();
    QStringList said;
    // No return yet: the lookups below still run and may add their own message, so the caller can
    // get two texts at once.
    if (loc.isEmpty() || code.isEmpty())
        said << QStringLiteral("请双击上面的明细，或输入库位及所存物料的编码");
    db::Transaction tx(conn_);
    const QVariant newItem = conn_.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"), {code});
    if (newItem.isNull()) {
        said << QStringLiteral("物料编码不存在，请重新输入");
        return said;
    }
    // Read with the dialect's forUpdate() clause, so that where row locks are supported the
    // location cannot change between these checks and the UPDATE.
    db::DataSet current;
    current.load(conn_,
                 QStringLiteral("SELECT l.ID, l.ITEM_ID, i.CODE FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                                "WHERE l.CODE = ?")
                     + conn_.dialect().forUpdate(),
                 {loc});
    if (current.rowCount() == 0) {
        said << QStringLiteral("库位编码不存在，请重新输入");
        return said;
    }
    const QString oldCode = current.value(0, QStringLiteral("CODE")).toString();
    if (oldCode == code) {
        said << QStringLiteral("新物料编码与此库位的物料编码相同,如没有其他库位信息，则可通过盘点的方式修改库存，以使期初为0！");
        return said;
    }
    const QString openRest = QStringLiteral(
        "SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
        "WHERE d.WAREHOUSE_AREA_LOCATION_CODE = ? AND d.ITEM_ID = ?");
    // The quantities are doubles, so a rest below 0.00001 counts as none. The same query is run
    // again for the current item, where a rest above that limit refuses the change.
    if (conn_.scalar(openRest, {loc, newItem}).toDouble() < 0.00001) {
        said << QStringLiteral("此库位中新物料的可用数量为0，没有必要设置，可通过入库后再盘点的方式修改库存！");
        return said;
    }
    const double oldRest = conn_.scalar(openRest, {loc, current.value(0, QStringLiteral("ITEM_ID"))}).toDouble();
    if (oldRest > 0.00001) {
        said << QStringLiteral("此库位含有数量不为0的物料： ") + oldCode + QStringLiteral("，数量=") + QString::number(oldRest)
                    + QStringLiteral(" 需要全部出库后才能设置为新的物料，可以使用例外出库处理");
        return said;
    }
    // The one message that can still be held here is the one for empty input, since the other
    // checks return at once.
    if (!said.isEmpty())
        return said;
    // The location's stock is what the repair gives to the new item; another item's incoming
    // goods or open lot on it keep the location that item's.
    if (conn_.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET ITEM_ID = ? WHERE ID = ? AND ")
                       + stock::FreeFor(QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("?"), stock::OnHand::Corrected),
                   {newItem, current.value(0, QStringLiteral("ID")), newItem, newItem})
        != 1) {
        said << QStringLiteral("库位 ") + loc + QStringLiteral(" 存放着物料 ")
                    + stock::LocationHolderOf(conn_, loc, newItem.toInt(), stock::OnHand::Corrected)
                    + QStringLiteral(" 的待检数量或可用批次，不能设置为新的物料");
        return said;
    }
    tx.commit();
    return {Done()};
}

void LocationRepair::FixLots()
{
    TdmUpdata::FixLotAvailability(conn_);
}

} // namespace tarn::inventory
