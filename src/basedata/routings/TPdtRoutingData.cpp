/*
 * Keeps the operations of one product structure node, with their prices and running costs, on top
 * of the shared behaviour of TBomRoutingData. Rows live in itemTech_ for the node in nodeId_ and
 * the item in itemId_; choosing a process, refreshing from the process list and taking times from
 * production all change a row there and then send it through PostOperation. The cost estimate is
 * separate: LoadCostEstimate fills its own data sets for in-house or subcontracted work, and the
 * Sum methods total whatever it loaded last.
 */
#include "basedata/routings/TPdtRoutingData.h"
#include "basedata/SharedNames.h"
#include "basedata/boms/TBomCostData.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <cmath>

namespace tarn::basedata {

namespace {

const QString Routing = QStringLiteral("BOM_PDT_items_Technics");

// A process price may cover several pieces: 12 with a base of 5 gives 2.4 each. A base of 0 or 1
// leaves the price as it is, which also avoids a division by zero.
double PerPiece(double price, double baseNum)
{
    return baseNum > 1 ? RoundTo(price / baseNum, 5) : price;
}

// The node's components with their items and the computed cost columns, filled by LoadMaterial.
const QString MaterialSql = QStringLiteral(
    "SELECT a.INV_PRICE_UNIT, a.UNIT_OF_ISSUE, a.sellPrice AS item_sellPrice, b.*, "
    "CAST(0 AS DOUBLE PRECISION) AS calItemPriceUnit, CAST(0 AS DOUBLE PRECISION) AS Std_Qty, "
    "CAST(0 AS DOUBLE PRECISION) AS Std_Money, CAST(0 AS DOUBLE PRECISION) AS sellPrice "
    "FROM inv_items a, BOM_BILL_OF_MATERIALS_PDT b WHERE a.ID = b.INV_ITEM_ID AND b.PARENT = ? "
    "ORDER BY b.INV_ITEM_CODE, b.ID");

} // namespace

TPdtRoutingData::TPdtRoutingData(TdmUpdata& dm)
    : TBomRoutingData(dm, {Routing, QStringLiteral("BOM_PDT_items_Technics_special"),
                           QStringLiteral("BOM_PDT_items_Technics_TIE_ADD"), QStringLiteral("BOM_BILL_OF_MATERIALS_PDT"),
                           "MSG71", false})
{
}

// --- Operations ----------------------------------------------------------------------------------

void TPdtRoutingData::LoadRouting(qint64 nodeId)
{
    // An empty routing returns early below, so its first operation gets number 10.
    SetNextSN(10);
    // Has to come before the load, which replaces the rows in itemTech_.
    ApplyPending();
    itemTech_.load(dm_.Data_01(),
                   QStringLiteral("SELECT * FROM BOM_PDT_items_Technics WHERE Inv_item_id = ? AND BOM_PDT_ID = ? "
                                  "ORDER BY COALESCE(TechType, ''), SN_NUM, ID"),
                   {itemId_, nodeId});
    const int n = itemTech_.rowCount();
    if (n == 0)
        return;
    // The last row normally carries the sum of all labour before it, so 0 there is taken to mean
    // that the running costs were not filled yet. A routing with a single operation has 0 there by
    // rule and is computed again on each load.
    if (Num(itemTech_, n - 1, "UNIT_PRICE_Tatal_Before") == 0)
        RunningCost();
    // A last number below 10 marks a routing numbered without gaps of ten. Three operations
    // numbered 1, 2, 3 become 10, 20, 30 and the next is 40; if the last one is already 50,
    // nothing is renumbered and the next is 60.
    if (Num(itemTech_, n - 1, "SN_NUM") < 10) {
        for (int row = 0; row < n; ++row)
            itemTech_.setValue(row, QStringLiteral("SN_NUM"), (row + 1) * 10);
        SetNextSN((n + 1) * 10);
    } else {
        SetNextSN(int(Num(itemTech_, n - 1, "SN_NUM")) + 10);
    }
    // Saves the costs and numbers filled in above; if that fails, they are dropped and the rows
    // show what was loaded.
    if (!Write(itemTech_, Routing, IdColumn))
        itemTech_.cancelUpdates();
}

// Labour and other cost of the operations before each row, on top of the item's material price.
void TPdtRoutingData::RunningCost()
{
    // Rounded to three places, as in StoreRunningCost, so that both ways of computing start from
    // the same material price.
    const double material =
        RoundTo(dm_.Data_01()
                    .scalar(QStringLiteral("SELECT INV_PRICE_UNIT_MATERIAL FROM inv_items WHERE ID = ?"), {itemId_})
                    .toDouble(),
                3);
    double labour = 0;
    double other = 0;
    for (int row = 0; row < itemTech_.rowCount(); ++row) {
        // The sums are stored before this row's own prices are added, so each row shows the cost
        // on entering the operation. With material 5 and a first operation of labour 1 and other
        // cost 0.5, the first row gets 0, 0 and 5, the second 1, 0.5 and 6.5.
        itemTech_.setValue(row, QStringLiteral("UNIT_PRICE_Tatal_Before"), labour);
        itemTech_.setValue(row, QStringLiteral("MAKE_PRICE_Tatal_Before"), other);
        itemTech_.setValue(row, QStringLiteral("Single_Compensate"), material + labour + other);
        // A time of zero or none is replaced by 1 along the way.
        if (Num(itemTech_, row, "QUANTITY") == 0)
            itemTech_.setValue(row, QStringLiteral("QUANTITY"), 1.0);
        labour += Num(itemTech_, row, "UNIT_PRICE");
        other += Num(itemTech_, row, "MAKE_PRICE");
    }
}

// Computes the running costs inside the database for every operation of the node, without loading
// rows, so it works on whichever connection it is given.
void TPdtRoutingData::StoreRunningCost(db::Connection& c, qint64 nodeId, qint64 itemId)
{
    const double material =
        RoundTo(c.scalar(QStringLiteral("SELECT INV_PRICE_UNIT_MATERIAL FROM inv_items WHERE ID = ?"), {itemId}).toDouble(), 3);
    // Sums an expression over the operations of the same node that come earlier: a lower SN_NUM,
    // or the same SN_NUM and a lower id. The id settles ties so that two operations with equal
    // numbers do not both leave each other out. For the first operation SUM is NULL, which
    // COALESCE turns into 0.
    const QString before = QStringLiteral(
        "COALESCE((SELECT SUM(%2) FROM %1 p WHERE p.BOM_PDT_ID = %1.BOM_PDT_ID AND (p.SN_NUM < %1.SN_NUM "
        "OR (p.SN_NUM = %1.SN_NUM AND p.id < %1.id))), 0)");
    auto sum = [&](const QString& expr) { return before.arg(Routing, expr); };
    // The statement changes only the accumulated columns, while the sums read UNIT_PRICE and
    // MAKE_PRICE, so the order in which rows are updated does not affect the result.
    c.exec(QStringLiteral("UPDATE %1 SET UNIT_PRICE_Tatal_Before = %2, MAKE_PRICE_Tatal_Before = %3, "
                          "Single_Compensate = ? + %4 WHERE BOM_PDT_ID = ?")
               .arg(Routing, sum(QStringLiteral("COALESCE(p.UNIT_PRICE, 0)")), sum(QStringLiteral("COALESCE(p.MAKE_PRICE, 0)")),
                    sum(QStringLiteral("COALESCE(p.UNIT_PRICE, 0) + COALESCE(p.MAKE_PRICE, 0)"))),
           {material, nodeId});
}

int TPdtRoutingData::cdsItemTechAfterInsert()
{
    // The base class makes the row; a negative result means there is none, and it is passed on
    // before any column is set.
    const int row = TBomRoutingData::cdsItemTechAfterInsert();
    if (row < 0)
        return row;
    itemTech_.setValue(row, QStringLiteral("Inv_item_id"), itemId_);
    itemTech_.setValue(row, QStringLiteral("BOM_PDT_ID"), nodeId_);
    // One piece at a time is the starting value; CopyProcess replaces it when it takes over a
    // process's defaults.
    itemTech_.setValue(row, QStringLiteral("WIP_SameNum"), 1.0);
    return row;
}

// The labour price the row had when it was loaded or last saved. A new row counts as 0, so its
// first price is logged as a change from 0.
double TPdtRoutingData::PrevUnitPrice(int row) const
{
    if (!ValidOp(row) || itemTech_.rowState(row) == db::DataSet::RowState::Inserted)
        return 0;
    return itemTech_.originalValue(row, itemTech_.columnIndex(QStringLiteral("UNIT_PRICE"))).toDouble();
}

bool TPdtRoutingData::PostOperation(int row)
{
    if (!ValidOp(row))
        return false;
    // Read before the base class posts the row, because the log below needs the price from before
    // the save.
    const double before = PrevUnitPrice(row);
    if (!TBomRoutingData::PostOperation(row))
        return false;
    const double after = Num(itemTech_, row, "UNIT_PRICE");
    // The comparison allows for rounding noise in doubles; without it, an untouched price could be
    // logged as changed.
    if (std::fabs(after - before) > 0.000001) {
        const QString item =
            dm_.Data_01().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId_}).toString();
        dm_.LogOp1(QStringLiteral("修改 ") + item + QStringLiteral(" 的工序") + Text(itemTech_, row, "CODE")
                   + QStringLiteral("，其单价由") + QString::number(before) + QStringLiteral(" 更改为: ")
                   + QString::number(after));
    }
    return true;
}

void TPdtRoutingData::lpcbTechEnter(int row)
{
    // Remembered so that lpcbTechExit can put the code back when the chosen process does not fit
    // the item's unit.
    prevTechCode_ = ValidOp(row) ? Text(itemTech_, row, "CODE") : QString();
}

bool TPdtRoutingData::lpcbTechExit(int row, const QString& processCode)
{
    if (!ValidOp(row))
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM BAS_Technics WHERE CODE = ?"), {processCode.trimmed()});
    // An unknown code ends here with the row untouched and no message.
    if (!q.next())
        return false;
    const QString unit = ItemUnit().trimmed();
    // The process unit only has to contain the item unit, in any letter case: an item in PCS
    // accepts a process in SEC/PCS. An item without a unit is turned down explicitly, since every
    // text contains the empty one.
    if (unit.isEmpty() || !q.text(QStringLiteral("UNIT_NAME")).contains(unit, Qt::CaseInsensitive)) {
        dm_.Op().showMessage(MsgOr("MSGB8", QStringLiteral("物料单位与此工艺的单位不匹配,请改用其他工艺")),
                             TdmUpdata::ProgramTitle());
        itemTech_.setValue(row, QStringLiteral("CODE"), prevTechCode_);
        return false;
    }
    CopyProcess(row, q);
    // The accepted code becomes the one to go back to, so a later refusal on the same row does not
    // bring back an older process.
    prevTechCode_ = Text(itemTech_, row, "CODE");
    return PostOperation(row);
}

// Expects q to stand on a BAS_Technics row. Changes the row in memory only; the callers post it
// afterwards.
void TPdtRoutingData::CopyProcess(int row, const db::Query& q)
{
    itemTech_.setValue(row, QStringLiteral("BOM_PDT_ID"), nodeId_);
    itemTech_.setValue(row, QStringLiteral("Inv_item_id"), itemId_);
    for (const char* column : {"NAME", "CODE", "UNIT_NAME", "VendorID", "VendorCode", "VendorName", "MinHours",
                               "SingleMinute", "taxUnitPrice"})
        itemTech_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
    // A description already entered for this operation is kept; the process's own text only fills
    // an empty one.
    if (Text(itemTech_, row, "DESCRIPTION").isEmpty())
        itemTech_.setValue(row, QStringLiteral("DESCRIPTION"), q.value(QStringLiteral("DESCRIPTION")));
    // An operation that already has a time keeps it and has its prices worked out again; only one
    // without a time takes time, prices and piece count from the process.
    if (Num(itemTech_, row, "QUANTITY") > 0) {
        RecomputePrices(row);
    } else {
        const double quantity = q.number(QStringLiteral("QUANTITY"));
        const double baseNum = q.number(QStringLiteral("BASE_NUM"));
        // A process without a time gives 1, so the operation does not end up with zero.
        itemTech_.setValue(row, QStringLiteral("QUANTITY"), quantity > 0 ? quantity : 1.0);
        itemTech_.setValue(row, QStringLiteral("UNIT_PRICE"), PerPiece(q.number(QStringLiteral("Man_PRICE")), baseNum));
        itemTech_.setValue(row, QStringLiteral("MAKE_PRICE"), PerPiece(q.number(QStringLiteral("MAKE_PRICE")), baseNum));
        for (const char* column : {"TechFlowMinite", "WIP_SameNum", "SecrecyTECH"})
            itemTech_.setValue(row, QLatin1String(column), q.value(QLatin1String(column)));
    }
}

int TPdtRoutingData::RefreshFromProcesses(qint64 nodeId, qint64 itemId)
{
    SetNode(nodeId, itemId);
    int refreshed = 0;
    for (int row = 0; row < itemTech_.rowCount(); ++row) {
        // Found in any letter case; CopyProcess then writes the code as the process spells it.
        // Operations whose process no longer exists are left alone.
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM BAS_Technics WHERE UPPER(CODE) = UPPER(?)"),
                                          {Text(itemTech_, row, "CODE").trimmed()});
        if (!q.next())
            continue;
        CopyProcess(row, q);
        // Counts only the operations actually posted, so the result can be lower than the number
        // of matches.
        if (PostOperation(row))
            ++refreshed;
    }
    return refreshed;
}

// Works from the time in QUANTITY, so that has to be set first. The two amounts handed back by
// PricesFromTime are not needed here.
void TPdtRoutingData::RecomputePrices(int row)
{
    double labour = 0;
    double making = 0;
    PricesFromTime(row, labour, making);
}

// --- Standard times from production ------------------------------------------------------------------

int TPdtRoutingData::StdTimeFromProduction()
{
    if (itemTech_.rowCount() == 0)
        return 0;
    // The period starts at midnight of the day that lies the configured number of days before
    // today.
    const QDateTime since(dm_.SessionNow().date().addDays(-dm_.GlobalParams().GetSys1048()), QTime(0, 0));
    // Pieces and minutes reported for the item, by operation code, read once for the whole routing.
    struct Reported {
        double pieces = 0;
        double minutes = 0;
    };
    QHash<QString, Reported> reported;
    // Only lines made on the equipment marked as default for the operation count, and only reports
    // with minutes. Good and rejected pieces are added together, as both took time, and grouping
    // by code gives one entry per operation.
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT a.TechCODE AS TechCODE, SUM(b.QTY_SEND_CHECK + b.QtyChkErrSelf + b.QtyChkErr) AS senQty, "
                       "SUM(b.actUsedMinite) AS UsedMinite "
                       "FROM WIP_LINES a, WIP_TECH_OPOR b, WIP_EQUIPMENT_Technics c "
                       "WHERE a.ID = b.WIP_LINE_ID AND b.actUsedMinite > 0 AND c.Equip_CODE = a.Equip_CODE "
                       "AND c.CODE = a.TechCODE AND c.DEFAULT_TECH_EQUEIP = 'Y' AND %1 "
                       "AND a.INV_ITEM_ID = ? AND a.TechCODE IS NOT NULL "
                       "GROUP BY a.TechCODE "
                       "HAVING SUM(b.QTY_SEND_CHECK + b.QtyChkErrSelf + b.QtyChkErr) > 0")
            .arg(db::StoredDayMeets(dm_.Data_01().dialect(), QStringLiteral("a.DATE_PLAN_START"), QStringLiteral(">= ?"))),
        {since, itemId_});
    while (q.next())
        reported.insert(q.value(QStringLiteral("TechCODE")).toString(),
                        {q.number(QStringLiteral("senQty")), q.number(QStringLiteral("UsedMinite"))});
    int changed = 0;
    for (int row = 0; row < itemTech_.rowCount(); ++row) {
        const auto it = reported.constFind(Text(itemTech_, row, "CODE"));
        // Operations without reports keep their time; the test on pieces also guards the division
        // below.
        if (it == reported.cend() || it->minutes <= 0 || it->pieces <= 0)
            continue;
        // Minutes over pieces, turned into seconds per piece: 30 minutes for 120 pieces gives 15.
        // It is set before RecomputePrices, which works from it.
        itemTech_.setValue(row, QStringLiteral("QUANTITY"), it->minutes * 60 / it->pieces);
        RecomputePrices(row);
        if (PostOperation(row))
            ++changed;
    }
    return changed;
}

// --- Cost estimate --------------------------------------------------------------------------------------

void TPdtRoutingData::LoadMaterial(db::DataSet& rows, qint64 nodeId)
{
    rows.load(dm_.Data_01(), MaterialSql, {nodeId});
    // One calculator serves all the rows of the node.
    TBomCostData cost(dm_);
    for (int row = 0; row < rows.rowCount(); ++row) {
        const double qty = TBomCostData::StdQty(Num(rows, row, "COMPONENT_QUANTITY"), Num(rows, row, "PLANNING_FACTOR"),
                                                Num(rows, row, "PRODUCT_QTY"), Num(rows, row, "COMPONENT_YIELD_FACTOR"),
                                                Num(rows, row, "QUANTITY_RELATED"));
        // The unit price comes from the item's id with its stored price passed along; multiplied
        // by the standard quantity it gives the money of the line.
        const double price = cost.ItemPriceUnit(rows.value(row, QStringLiteral("INV_ITEM_ID")).toInt(),
                                                Num(rows, row, "INV_PRICE_UNIT"));
        rows.setValue(row, QStringLiteral("calItemPriceUnit"), price);
        rows.setValue(row, QStringLiteral("Std_Qty"), qty);
        rows.setValue(row, QStringLiteral("Std_Money"), price * qty);
        rows.setValue(row, QStringLiteral("sellPrice"), Num(rows, row, "item_sellPrice"));
    }
    rows.mergeChangeLog(); // computed, never written
}

void TPdtRoutingData::LoadCostEstimate(const QString& sourceType, qint64 itemId, qint64 nodeId)
{
    // All four sets are emptied first, so switching between WIP and SC leaves no figures of the
    // other kind, and an unknown source type totals to zero.
    wipTech_ = db::DataSet();
    wipMaterial_ = db::DataSet();
    scItem_ = db::DataSet();
    scMaterial_ = db::DataSet();
    db::Connection& conn = dm_.Data_01();
    if (sourceType == QStringLiteral("WIP")) {
        wipTech_.load(conn,
                      QStringLiteral("SELECT t.*, COALESCE(t.UNIT_PRICE, 0) + COALESCE(t.MAKE_PRICE, 0) AS calcuMoney "
                                     "FROM BOM_PDT_items_Technics t WHERE t.Inv_item_id = ? AND t.BOM_PDT_ID = ? "
                                     "ORDER BY t.SN_NUM, t.ID"),
                      {itemId, nodeId});
        LoadMaterial(wipMaterial_, nodeId);
        // Loading this estimate also writes: the operation times are summed and stored on the node
        // in minutes, so 30 and 60 seconds give 1.5.
        double seconds = 0;
        for (int row = 0; row < wipTech_.rowCount(); ++row)
            seconds += Num(wipTech_, row, "QUANTITY");
        // The update is skipped when the value is already there. NULL needs its own test because
        // NULL <> ? is not true in SQL.
        conn.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET WIP_SingleTime = ? WHERE ID = ? "
                                 "AND (WIP_SingleTime IS NULL OR WIP_SingleTime <> ?)"),
                  {seconds / 60, nodeId, seconds / 60});
    } else if (sourceType == QStringLiteral("SC")) {
        scItem_.load(conn,
                     QStringLiteral("SELECT a.UNIT_OF_ISSUE, b.*, CAST(0 AS DOUBLE PRECISION) AS calcuUnitPrice, "
                                    "CAST(0 AS DOUBLE PRECISION) AS calcuMoney "
                                    "FROM inv_items a, BOM_BILL_OF_MATERIALS_PDT b WHERE a.ID = b.INV_ITEM_ID AND b.ID = ?"),
                     {nodeId});
        for (int row = 0; row < scItem_.rowCount(); ++row) {
            // The subcontract price is for one piece, rounded to two places, so price and money
            // are the same figure.
            const double price = RoundTo(dm_.GetAllotPrice(scItem_.value(row, QStringLiteral("INV_ITEM_ID")).toInt()), 2);
            scItem_.setValue(row, QStringLiteral("calcuUnitPrice"), price);
            scItem_.setValue(row, QStringLiteral("calcuMoney"), price);
        }
        // The two prices are for display; merging the change log keeps them from counting as edits
        // to the row.
        scItem_.mergeChangeLog();
        LoadMaterial(scMaterial_, nodeId);
    }
}

// Adds up two named columns over all rows; an empty set gives zero for both.
TPdtRoutingData::Sums TPdtRoutingData::Sum(const db::DataSet& rows, const char* money, const char* sell)
{
    Sums sums;
    for (int row = 0; row < rows.rowCount(); ++row) {
        sums.money += rows.value(row, QLatin1String(money)).toDouble();
        sums.sell += rows.value(row, QLatin1String(sell)).toDouble();
    }
    return sums;
}

TPdtRoutingData::Sums TPdtRoutingData::SumRoutingCost() const { return Sum(wipTech_, "calcuMoney", "SellPrice"); }
TPdtRoutingData::Sums TPdtRoutingData::SumWipMaterialCost() const { return Sum(wipMaterial_, "Std_Money", "sellPrice"); }
TPdtRoutingData::Sums TPdtRoutingData::SumScMaterialCost() const { return Sum(scMaterial_, "Std_Money", "sellPrice"); }

QString TPdtRoutingData::FooterText(double value)
{
    return TBomCostData::Footer(value);
}

} // namespace tarn::basedata
