// Issue lots: picking the stock-out lines of a component from the lots on locations, checking
// a stock-out document before it posts, and repairing the availability of lots.
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"
#include "shared/DmSection.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/StockStatements.h"
#include "shared/StockLotCandidates.h"
#include <cmath>
#include <optional>
#include <vector>

namespace tarn {

namespace {

// Sets the column when the data set has it.
void SetIf(db::DataSet& lines, int row, const QString& column, const QVariant& value)
{
    // A column the data set lacks is skipped without an error, so the same picking code can fill
    // line sets with different columns. A misspelt column name therefore shows up only as a value
    // that is never written.
    if (lines.columnIndex(column) >= 0)
        lines.setValue(row, column, value);
}

} // namespace

// Spreads the quantity to issue over the candidates in the order StockLotCandidates returns them,
// one appended line for each lot used. False means only that the item could not be opened. True
// does not promise full cover: when the candidates run out, the lines add up to less than was
// wanted.
bool TdmUpdata::PickStockLots(const PickRequest& rq, db::DataSet& lines)
{
    if (!OpenItem(rq.itemId))
        return false;
    db::Connection& conn = Data_01();
    // A set without columns takes its structure from a query that returns no rows. Without it
    // SetIf would find no column and every line would stay blank.
    if (lines.columnCount() == 0)
        lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const db::DataSet& item = ItemRecord();
    const QDateTime today = Today();
    const int decimals = GlobalParams().GetSys711901();

    const double outstanding = rq.needed - rq.allotted;
    double rest;
    // The requested quantity counts only when it is positive and below what is outstanding. With
    // 10 needed and 4 allotted, 6 are outstanding: a request of 5 gives 5, a request of 8 falls
    // through and gives 6. Without configured decimals the outstanding quantity goes up to a whole
    // unit, and the 0.001 keeps a tiny excess from adding one: 7.0004 gives 7, 7.2 gives 8.
    if (rq.requested > 0 && rq.requested < outstanding)
        rest = rq.requested;
    else if (decimals > 0)
        rest = RoundTo(outstanding, decimals);
    else
        rest = std::ceil(outstanding - 0.001);

    // Stays 0 when the item has no positive stock, which also avoids dividing by zero. Otherwise
    // it is the larger of the two price fields over the stock: 120 and 100 with a stock of 40 give
    // 3.
    double unitCost = 0;
    {
        const double stockQty = item.value(0, QStringLiteral("MRP_CUR_STOCK_NUM")).toDouble();
        const double price = item.value(0, QStringLiteral("INV_PRICE")).toDouble();
        const double priceUnit = item.value(0, QStringLiteral("INV_PRICE_UNIT")).toDouble();
        if (stockQty > 0)
            unitCost = (priceUnit > price ? priceUnit : price) / stockQty;
    }
    // Fills what all lines have in common and returns the new row, so that the lot loop can add
    // the location and lot columns to it.
    auto appendLine = [&](double take) {
        const int row = lines.appendRow();
        SetIf(lines, row, QStringLiteral("doc_ID"), rq.docId);
        SetIf(lines, row, QStringLiteral("SOURCE_LINE_ID"), rq.sourceLineId);
        SetIf(lines, row, QStringLiteral("ITEM_ID"), rq.itemId);
        SetIf(lines, row, QStringLiteral("MRP_PLAN_CODE"), rq.planCode);
        SetIf(lines, row, QStringLiteral("SOURCE_LINE_QTY"), rq.sourceLineQty);
        SetIf(lines, row, QStringLiteral("SoLineID"), rq.soLineId);
        SetIf(lines, row, QStringLiteral("EngComment"), rq.engComment);
        // The item record holds two of these under shorter names: ITEM_NAME is read from NAME and
        // ITEM_CODE from CODE. The others have the same name on both sides.
        for (const char* column : {"ITEM_NAME", "ITEM_CODE", "SPECIFICATION", "MAP_NO", "UNIT_OF_ISSUE"}) {
            const QString name = QString::fromLatin1(column);
            SetIf(lines, row, name, item.value(0, name == QLatin1String("ITEM_NAME") ? QStringLiteral("NAME")
                                                  : name == QLatin1String("ITEM_CODE") ? QStringLiteral("CODE")
                                                                                        : name));
        }
        SetIf(lines, row, QStringLiteral("CREATION_DATE"), today);
        // Needed and issued quantity start out equal, so ValidateIssueLots finds a line short only
        // after one of them has been changed.
        SetIf(lines, row, QStringLiteral("QTY_NEEDED"), RoundTo(take, decimals));
        SetIf(lines, row, QStringLiteral("Trans_QUANTITY"), RoundTo(take, decimals));
        // Every line, also one without location, is ticked and issued from stock: the
        // operator unticks what he does not issue.
        SetIf(lines, row, QStringLiteral("Material_Source_type"), QStringLiteral("INV"));
        // ValidateIssueLots deletes the lines whose value here is N.
        SetIf(lines, row, QStringLiteral("opState"), QStringLiteral("Y"));
        SetIf(lines, row, QStringLiteral("Has_Change_Other"), QStringLiteral("N"));
        return row;
    };

    // Without a positive gate quantity no lots are looked up: one line takes the whole rest and
    // gets neither id nor location. As long as it is issued from stock without a location,
    // ValidateIssueLots does not let it through.
    if (!(rq.gateQty > 0)) {
        appendLine(rest);
        return true;
    }

    const std::vector<StockLotCandidate> candidates = StockLotCandidates(*this, rq.itemId, rq.soLineId);
    for (const StockLotCandidate& c : candidates) {
        if (!(rest > 0))
            break;
        const bool hasLot = c.lotId > 0;
        const double onHand = c.onHand;
        const double available = c.Available();
        // A lot with nothing available is passed over, so it never yields a line of zero or
        // negative quantity.
        if (!(available > 0))
            continue;
        double take;
        // With 10 to issue and lots of 4, 3 and 8 available, the lines take 4, 3 and 3. The rest
        // is then 0 and the loop ends before the next candidate.
        if (rest > available) {
            take = available;
            rest -= available;
        } else {
            take = rest;
            rest = 0;
        }
        const int row = appendLine(take);
        // GetNextID runs before SetIf looks for the column, so a number is drawn for each lot line
        // even when the set has no id column.
        SetIf(lines, row, QStringLiteral("id"),
              GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID")));
        // The quantity on the location and the part of it available from the lot are kept apart,
        // because ValidateIssueLots checks the issued quantity against each of them.
        SetIf(lines, row, QStringLiteral("Trans_Location_QUANTITY"), onHand);
        SetIf(lines, row, QStringLiteral("Qty_LotCanUse"), available);
        SetIf(lines, row, QStringLiteral("WAREHOUSE_CODE"), c.whCode);
        SetIf(lines, row, QStringLiteral("WAREHOUSE_AREA_CODE"), c.areaCode);
        SetIf(lines, row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), c.locCode);
        // Lines without lot carry 0, so ValidateIssueLots takes two of them on one location for
        // the same lot.
        SetIf(lines, row, QStringLiteral("intransLineID"), hasLot ? c.lotId : 0);
        // A location without lot leaves the lot's columns null, as the join gives them.
        SetIf(lines, row, QStringLiteral("locLotCode"), hasLot ? QVariant(c.lotCode) : QVariant());
        SetIf(lines, row, QStringLiteral("InvItemLotChangeRate"), c.changeRate);
        SetIf(lines, row, QStringLiteral("InvItemLotUnitPrice"), c.lotUnitPrice);
        SetIf(lines, row, QStringLiteral("Ven_Item_Pay_Unit"), c.venPayUnit);
        SetIf(lines, row, QStringLiteral("Price_of_Unit"), c.lotPrice);
        SetIf(lines, row, QStringLiteral("Price_Of_Unit_INV_Notax"), unitCost);
    }
    return true;
}

// Returns 0 when the document may post, -1 after telling the operator what stops it, and -3 when
// no line is left. It changes its input: dropped lines are deleted even when the result is -1.
// complete turns false when a line was dropped or issues less than needed; after -1 the pass may
// have ended before the later lines were looked at.
int TdmUpdata::ValidateIssueLots(db::DataSet& header, int headerRow, db::DataSet& lines, const QString& kind,
                                 bool& complete)
{
    complete = true;
    // Columns found once for all lines; one the lines lack is asked by name, which refuses it
    // as before.
    auto find = [&](const char* column) { return lines.columnIndex(QString::fromLatin1(column)); };
    auto cell = [&](int row, int found, const char* column) {
        return found >= 0 ? lines.value(row, found) : lines.value(row, QString::fromLatin1(column));
    };
    const int opStateColumn = find("opState"), qtyColumn = find("Trans_QUANTITY");
    auto num = [&](int row, int found, const char* column) { return cell(row, found, column).toDouble(); };
    auto text = [&](int row, int found, const char* column) { return cell(row, found, column).toString().trimmed(); };
    // Runs from the last row up, because a deletion moves the rows below it and a forward loop
    // would skip one. The negated comparison also drops lines whose quantity is zero or empty.
    for (int row = lines.rowCount() - 1; row >= 0; --row)
        if (text(row, opStateColumn, "opState") == QLatin1String("N") || !(num(row, qtyColumn, "Trans_QUANTITY") > 0)) {
            lines.deleteRow(row);
            complete = false;
        }

    const TGlobalParams& p = GlobalParams();
    // For a kind other than these four lotRequired stays false, and the rest of the lot is then
    // not checked below.
    const bool lotRequired = (kind == QLatin1String("SO") && p.GetLotRequiredSo())
                             || (kind == QLatin1String("SC") && p.GetLotRequiredSc())
                             || (kind == QLatin1String("WIP") && p.GetLotRequiredWip())
                             || (kind == QLatin1String("OTHER") && p.GetLotRequiredOther());
    const int sourceColumn = find("Material_Source_type"), lotCodeColumn = find("locLotCode"),
              neededColumn = find("QTY_NEEDED"), onLocationColumn = find("Trans_Location_QUANTITY"),
              lotRestColumn = find("Qty_LotCanUse"), locationColumn = find("WAREHOUSE_AREA_LOCATION_CODE"),
              lotColumn = find("intransLineID");
    // Each line's location, read when first compared.
    std::vector<std::optional<QString>> locations(static_cast<size_t>(lines.rowCount()));
    // The cache is sized after the deletions, so its index matches the row. It is not resized
    // afterwards, which keeps the returned references valid.
    auto locationOf = [&](int row) -> const QString& {
        std::optional<QString>& l = locations[static_cast<size_t>(row)];
        if (!l)
            l = text(row, locationColumn, "WAREHOUSE_AREA_LOCATION_CODE");
        return *l;
    };
    QString list;
    bool sameLot = false;
    bool overLocation = false;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double qty = num(row, qtyColumn, "Trans_QUANTITY");
        const bool fromStock = text(row, sourceColumn, "Material_Source_type") == QLatin1String("INV");
        // With this setting the lot code is demanded on every remaining line, whatever its source
        // type.
        if (p.GetSys201040() && text(row, lotCodeColumn, "locLotCode").isEmpty()) {
            Op().showMessage(QStringLiteral("按订单领料，必须指定批次，请选择该库位中的物料批次，然后再提交"), ProgramTitle());
            return -1;
        }
        // A short line does not stop the document; it only marks the issue as incomplete.
        if (num(row, neededColumn, "QTY_NEEDED") > qty)
            complete = false;
        if (fromStock && qty > num(row, onLocationColumn, "Trans_Location_QUANTITY")) {
            ShowMsg(DmSection(), QStringLiteral("MSG062"));
            return -1;
        }
        if (qty > num(row, lotRestColumn, "Qty_LotCanUse") && lotRequired) {
            ShowMsg(DmSection(), QStringLiteral("err022"));
            return -1;
        }
        const QString location = locationOf(row);
        if (location.isEmpty() && qty > 0 && fromStock) {
            ShowMsg(DmSection(), QStringLiteral("MSG025"));
            return -1;
        }
        // Adds up what the later lines take from the same location out of other lots. With 10 on
        // the location, 6 from one lot and 5 from another make 11 and set overLocation, though
        // each line alone passed the check above.
        double sum = qty;
        for (int later = row + 1; later < lines.rowCount(); ++later) {
            if (locationOf(later) != location)
                continue;
            list += QLatin1Char(',') + location;
            if (cell(later, lotColumn, "intransLineID").toInt() == cell(row, lotColumn, "intransLineID").toInt()) {
                sameLot = true;
            } else {
                sum += num(later, qtyColumn, "Trans_QUANTITY");
                if (sum > num(row, onLocationColumn, "Trans_Location_QUANTITY"))
                    overLocation = true;
            }
        }
    }
    // Both findings are reported only after the whole pass, so the message can carry the locations
    // gathered from all lines. A repeated lot is reported ahead of an overdrawn location.
    if (sameLot) {
        Op().showMessage(GetMsg(DmSection(), QStringLiteral("MSG026")) + list, ProgramTitle());
        return -1;
    }
    if (overLocation) {
        ShowMsg(DmSection(), QStringLiteral("MSG027"));
        return -1;
    }
    // An empty set passes the loop untouched and ends here. The header goes too, so that no
    // document without lines remains; a row number out of range leaves the header set alone.
    if (lines.rowCount() == 0) {
        if (headerRow >= 0 && headerRow < header.rowCount())
            header.deleteRow(headerRow);
        return -3;
    }
    return 0;
}

void TdmUpdata::FixLotAvailability()
{
    FixLotAvailability(Data_01());
}

// Corrects availability downwards only: a lot whose stored rest is lower than the computed one
// keeps it. On unchanged data a second run finds nothing more to change.
void TdmUpdata::FixLotAvailability(db::Connection& conn)
{
    // The open stock-in lots with the location they lie on.
    const QString lots = QStringLiteral(
        "FROM inv_material_transactions_Detail d "
        "JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND m.Transaction_type = 'I' "
        "JOIN inv_warehouse_LOCATION l ON l.CODE = d.WAREHOUSE_AREA_LOCATION_CODE ");
    // Must stay a WHERE clause that can be continued, since both updates append a further AND
    // condition to it.
    const QString open = QStringLiteral(" WHERE d.Qty_LotCanUse > 0");
    // What the stock-out lines took from each lot, counting lines on locations holding their item;
    // a lot issued beyond what it received is closed, never left with a negative rest.
    const QString used = QStringLiteral(
        "SELECT o.intransLineID AS lot, SUM(o.Trans_QUANTITY) AS qty FROM inv_material_transactions_Detail o "
        "JOIN inv_material_transactions_main om ON om.id = o.doc_ID AND om.Transaction_type = 'O' "
        "JOIN inv_warehouse_LOCATION ol ON ol.CODE = o.WAREHOUSE_AREA_LOCATION_CODE AND ol.ITEM_ID = o.ITEM_ID "
        "GROUP BY o.intransLineID");
    // Both updates take effect together at the commit below, so other sessions do not get the
    // result of the first one alone.
    db::Transaction tx(conn);
    // Closes the lots lying on a location that now holds another item. The second update covers
    // only lots whose item matches the location.
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 "
                             "FROM (SELECT d.id %1%2 AND l.ITEM_ID <> d.ITEM_ID) x "
                             "WHERE inv_material_transactions_Detail.id = x.id")
                  .arg(lots, open));
    // Received 100, issued 70 and a stored rest of 50 give 30; with 120 issued the rest is -20 and
    // becomes 0; a stored 20 against a computed 30 stays 20. The left join keeps lots without any
    // issue, whose rest is then all they received. Summing the issues per lot beforehand gives
    // each lot a single row.
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = CASE WHEN x.rest < 0 THEN 0 ELSE x.rest END "
                             "FROM (SELECT d.id, d.Qty_LotCanUse, COALESCE(d.Trans_QUANTITY, 0) - COALESCE(u.qty, 0) AS rest "
                             "%1 LEFT JOIN (%2) u ON u.lot = d.id%3 AND l.ITEM_ID = d.ITEM_ID) x "
                             "WHERE inv_material_transactions_Detail.id = x.id AND x.rest < x.Qty_LotCanUse")
                  .arg(lots, used, open));
    tx.commit();
}

} // namespace tarn
