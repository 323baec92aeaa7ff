// The hand choice of a delivery line's location and lot, with the running totals of what the
// hand choices planned, and the component trees of the document page.
#include "sales/delivery/TDeliveryChoice.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/DocumentData.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/StockLotCandidates.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

namespace tarn::sales {

namespace {

// Shortfalls up to this size are taken as rounding noise of the double arithmetic and do not lead
// to the question about a split.
constexpr double ChoiceEpsilon = 1e-9;

// The line's value of a column, null when the data set lacks it.
QVariant ChoiceLineValue(const db::DataSet& rows, int row, const QString& column)
{
    return rows.columnIndex(column) >= 0 ? rows.value(row, column) : QVariant();
}

QString ChoiceLineText(const db::DataSet& rows, int row, const QString& column)
{
    return ChoiceLineValue(rows, row, column).toString().trimmed();
}

// Writes only where the column exists, so the same steps work on line sets that lack some of the
// columns; a missing column is skipped without a message.
void ChoiceSetIf(db::DataSet& rows, int row, const QString& column, const QVariant& value)
{
    if (rows.columnIndex(column) >= 0)
        rows.setValue(row, column, value);
}

// The row of the buffer whose column holds the value (keys and codes, compared as text; the
// database gives whole numbers in more than one type), -1 when none.
int ChoiceFindRow(const db::DataSet& buffer, const QString& column, const QVariant& value)
{
    // The first match wins. The totals therefore rely on one row per key, which leave() keeps by
    // searching before it appends and by releasing a line's old plan before recording the new one.
    for (int row = 0; row < buffer.rowCount(); ++row)
        if (buffer.value(row, column).toString().trimmed() == value.toString().trimmed())
            return row;
    return -1;
}

bool ChoiceMadeToOrder(const QString& sourceType)
{
    return sourceType == QLatin1String("WIP") || sourceType == QLatin1String("SC");
}

// What a new line for the rest of a short lot copies from the line it splits off.
const char* const ChoiceSplitColumns[] = {
    "doc_ID", "SOURCE_LINE_ID", "SoLineID", "ITEM_ID", "ITEM_NAME", "ITEM_CODE", "UNIT_OF_ISSUE",
    "SOURCE_LINE_QTY", "MRP_PLAN_CODE", "Price_of_Unit", "Price_Of_Unit_INV", "Price_Of_Unit_INV_Notax",
    "Currency", "CurrencyPrice_NoTax", "OutTaxRate", "CstLotNo", "SHIP_METHOD_ACT", "SHIP_CODE_ACT",
    "SHIP_MONEY_ACT", "Material_Source_type", "refValue11", "refValue12", "refValue21", "refValue22",
    "refValue31", "refValue32",
};

} // namespace

// Each tree has a model, a table of item substitutions and an order line id. requirementLine comes
// from the delivery line's own SOURCE_LINE_ID, lotLine from the SoLineID of the chosen candidate,
// so the two trees can show the substitutions of different order lines for the same item.
struct TDeliveryChoice::Trees {
    QStandardItemModel requirement;
    QStandardItemModel lot;
    db::DataSet requirementChanges;
    db::DataSet lotChanges;
    int requirementLine = 0;
    int lotLine = 0;
};

TDeliveryChoice::TDeliveryChoice(TdmUpdata& dm, ui::DocumentData& doc, SoOrderQuestions& questions)
    : dm_(dm), doc_(doc), ask_(questions), trees_(std::make_unique<Trees>())
{
    reset();
}

// Defaulted here because the unique_ptr needs the complete type of Trees to delete it.
TDeliveryChoice::~TDeliveryChoice() = default;

// Forgets the plan totals along with the entered row. Called between two lines of one document, it
// would let the second line take stock the first has already planned. It counts on setColumns to
// start a data set without rows.
void TDeliveryChoice::reset()
{
    cdsLocLot_.setColumns({QStringLiteral("inTLid"), QStringLiteral("Qty_LotCanUse"),
                           QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("PlanOutQty")});
    cdsLoc_.setColumns({QStringLiteral("code"), QStringLiteral("current_Number"), QStringLiteral("PlanOutQty")});
    cdsSOLine_.setColumns({QStringLiteral("id"), QStringLiteral("outNum")});
    cdsOutInID_.setColumns({QStringLiteral("id"), QStringLiteral("InLid"), QStringLiteral("InLCode"), QStringLiteral("Qty")});
    candidates_ = db::DataSet();
    enteredRow_ = -1;
    enteredLocation_.clear();
    for (Tree which : {Tree::Requirement, Tree::Lot})
        clearTree(which);
}

// Must run before leave() for the same row. It keeps the row and its location as they were, so
// that leave() can tell a real change from none and can put the old location back after a refusal.
const db::DataSet& TDeliveryChoice::enter(int row)
{
    const db::DataSet& lines = doc_.lines();
    enteredRow_ = row;
    enteredLocation_ = ChoiceLineText(lines, row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    readCandidates(ChoiceLineValue(lines, row, QStringLiteral("ITEM_ID")).toInt());
    return candidates_;
}

void TDeliveryChoice::readCandidates(int itemId)
{
    std::vector<StockLotCandidate> rows = StockLotCandidates(dm_, itemId, -1);
    db::Connection& conn = dm_.Data_01();
    QHash<QString, QString> comments;
    {
        db::Query q = conn.query(QStringLiteral("SELECT CODE, COMMENT FROM inv_warehouse_LOCATION WHERE ITEM_ID = ? "
                                                "AND current_Number > 0"),
                                 {itemId});
        while (q.next())
            comments.insert(q.text(QStringLiteral("CODE")), q.text(QStringLiteral("COMMENT")));
    }

    // With sales-order-specific material only lots made for an order line are lots, and the
    // state of that order says whether the lot may go elsewhere.
    const bool byOrder = dm_.IsSys201040On();
    QString sourceType;
    QHash<int, QString> orderStates; // order line -> its order's state
    if (byOrder) {
        dm_.GetItemSourceTypeOrPOByID(itemId, sourceType);
        sourceType = sourceType.trimmed();
        QStringList ids;
        for (const StockLotCandidate& c : rows)
            if (c.lotId > 0 && c.lotSoLineId > 0)
                ids << QString::number(c.lotSoLineId);
        // Several lots can stem from one order line, so the ids are made unique. Without ids the
        // query is skipped, since an empty IN list is not valid in standard SQL.
        ids.removeDuplicates();
        if (!ids.isEmpty()) {
            db::Query q = conn.query(QStringLiteral("SELECT sl.ID, h.CURRENT_STATE FROM OM_So_Lines sl "
                                                    "JOIN OM_So_Headers h ON h.ID = sl.HEADER_ID WHERE sl.ID IN (%1)")
                                         .arg(ids.join(QLatin1Char(','))));
            while (q.next())
                orderStates.insert(q.value(0).toInt(), q.text(QStringLiteral("CURRENT_STATE")));
        }
        // A location whose lots are none made for an order is offered as a location without lot.
        std::vector<StockLotCandidate> kept;
        // withLot must be complete before the second pass, which uses it to decide whether a
        // location still needs a row without lot. Say A holds lot 1 made for an order and lot 2
        // not, and B holds lots 3 and 4, neither for an order: lot 1 stays, lot 2 drops out, and B
        // appears once without lot.
        QSet<QString> withLot;
        for (const StockLotCandidate& c : rows)
            if (c.lotId > 0 && orderStates.contains(c.lotSoLineId))
                withLot.insert(c.locCode);
        QSet<QString> bare;
        for (const StockLotCandidate& c : rows) {
            if (c.lotId == 0 || orderStates.contains(c.lotSoLineId)) {
                kept.push_back(c);
            } else if (!withLot.contains(c.locCode) && !bare.contains(c.locCode)) {
                // The copy keeps the location's codes and stock on hand and clears only the lot's
                // own fields, so leave() limits the choice by the on-hand quantity.
                StockLotCandidate b = c;
                b.lotId = 0;
                b.lotQty = 0;
                b.lotCode.clear();
                b.itemClass.clear();
                b.lotSoLineId = 0;
                b.lotCreated = QVariant();
                kept.push_back(b);
                bare.insert(c.locCode);
            }
        }
        // Locations without lot first, by code, as the picking orders them.
        std::stable_sort(kept.begin(), kept.end(), [](const StockLotCandidate& a, const StockLotCandidate& b) {
            // Lots compare equal among themselves, so the stable sort leaves them in the order
            // they had. With A and C as locations without lot, the sequence lot 7, C, lot 5, A
            // becomes A, C, lot 7, lot 5.
            if ((a.lotId > 0) != (b.lotId > 0))
                return a.lotId == 0;
            return a.lotId == 0 && a.locCode < b.locCode;
        });
        rows = std::move(kept);
    }
    // Gives the text for the CanUse column, empty when material is not tied to orders. Without a
    // lot, or for source type PO, the stock is ChoiceFree; a lot whose order is in state 8 or 9 is
    // ChoiceCheck, and other lots are ChoiceTaken. Only ChoiceTaken makes leave() refuse.
    auto canUse = [&](const StockLotCandidate& c) {
        if (!byOrder)
            return QString();
        if (c.lotId == 0 || sourceType == QLatin1String("PO"))
            return QString::fromUtf8(ChoiceFree);
        const QString state = orderStates.value(c.lotSoLineId);
        return state == QLatin1String("8") || state == QLatin1String("9") ? QString::fromUtf8(ChoiceCheck)
                                                                          : QString::fromUtf8(ChoiceTaken);
    };

    candidates_.setColumns({QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("locLotCode"),
                            QStringLiteral("Qty_LotCanUse"), QStringLiteral("ItemClass"), QStringLiteral("CanUse"),
                            QStringLiteral("CREATION_DATE"), QStringLiteral("COMMENT"), QStringLiteral("current_Number"),
                            QStringLiteral("SoLineID"), QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("WAREHOUSE_AREA_CODE"),
                            QStringLiteral("inLineID")});
    for (const StockLotCandidate& c : rows) {
        const int at = candidates_.appendRow();
        const bool lot = c.lotId > 0;
        // The values go in by position, so this list must keep the order of the setColumns call
        // above. Rows without lot get nulls for the lot's code, class and date and zeros for its
        // numbers.
        const QVariantList values{c.locCode, lot ? QVariant(c.lotCode) : QVariant(), lot ? c.lotQty : 0.0,
                                  lot ? QVariant(c.itemClass) : QVariant(), canUse(c), lot ? c.lotCreated : QVariant(),
                                  comments.value(c.locCode), c.onHand, lot ? c.lotSoLineId : 0, c.whCode, c.areaCode, c.lotId};
        for (int column = 0; column < values.size(); ++column)
            candidates_.setValue(at, column, values[column]);
    }
    candidates_.mergeChangeLog();
}

double TDeliveryChoice::plannedFromLot(int lotLineId) const
{
    const int row = ChoiceFindRow(cdsLocLot_, QStringLiteral("inTLid"), lotLineId);
    return row < 0 ? 0 : cdsLocLot_.value(row, QStringLiteral("PlanOutQty")).toDouble();
}

// Counts what was planned from the location both with and without a lot, because leave() adds each
// taken quantity to the location as well.
double TDeliveryChoice::plannedFromLocation(const QString& code) const
{
    const int row = ChoiceFindRow(cdsLoc_, QStringLiteral("code"), code);
    return row < 0 ? 0 : cdsLoc_.value(row, QStringLiteral("PlanOutQty")).toDouble();
}

// What the line planned by its last hand choice goes back to its lot and location.
void TDeliveryChoice::releasePlan(const QVariant& lineId)
{
    const int row = ChoiceFindRow(cdsOutInID_, QStringLiteral("id"), lineId);
    if (row < 0)
        return;
    const double qty = cdsOutInID_.value(row, QStringLiteral("Qty")).toDouble();
    // The result is cut off at zero, since a negative total would make more stock look free than
    // there is. If the line had 30 of a lot total of 50, lot and location each go down by 30 and
    // the lot stands at 20.
    auto giveBack = [&](db::DataSet& buffer, const QString& column, const QVariant& key) {
        const int at = ChoiceFindRow(buffer, column, key);
        if (at >= 0)
            buffer.setValue(at, QStringLiteral("PlanOutQty"),
                            std::max(0.0, buffer.value(at, QStringLiteral("PlanOutQty")).toDouble() - qty));
    };
    const int lot = cdsOutInID_.value(row, QStringLiteral("InLid")).toInt();
    if (lot > 0)
        giveBack(cdsLocLot_, QStringLiteral("inTLid"), lot);
    giveBack(cdsLoc_, QStringLiteral("code"), cdsOutInID_.value(row, QStringLiteral("InLCode")));
    // The record goes too, otherwise a second release would give the same quantity back again.
    cdsOutInID_.deleteRow(row);
}

// Takes over a candidate for the line: refuse a taken lot, detect an unchanged choice, undo the
// line's old plan, work out the new quantity, write the line, and offer a split for what is
// missing. The early exits come before releasePlan(), so the earlier plan stands in those cases.
TDeliveryChoice::Result TDeliveryChoice::leave(int row, int choice)
{
    Result result;
    // The candidates belong to the entered row's item, so another row or an index outside them
    // returns a default Result and changes nothing.
    if (row != enteredRow_ || choice < 0 || choice >= candidates_.rowCount())
        return result;
    db::DataSet& lines = doc_.lines();
    auto pick = [&](const char* column) { return candidates_.value(choice, QString::fromLatin1(column)); };
    const QString location = pick("WAREHOUSE_AREA_LOCATION_CODE").toString().trimmed();
    const int lotId = pick("inLineID").toInt();

    if (dm_.IsSys201040On()) {
        // Set before loadSubstitutions(), which reads the order line through treeOrderLine(). The
        // lot tree is rebuilt even if the choice is then refused or unchanged, so it follows the
        // candidate just chosen.
        trees_->lotLine = pick("SoLineID").toInt();
        clearTree(Tree::Lot);
        setRoot(Tree::Lot, row);
        loadSubstitutions(Tree::Lot);
        if (pick("CanUse").toString().trimmed() == QString::fromUtf8(ChoiceTaken)) {
            ChoiceSetIf(lines, row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), enteredLocation_);
            ask_.Say(location + QLatin1Char(' ') + pick("locLotCode").toString().trimmed() + QStringLiteral("：")
                     + QString::fromUtf8(ChoiceTaken));
            result.outcome = Outcome::Refused;
            return result;
        }
    }
    if (location == enteredLocation_ && lotId == ChoiceLineValue(lines, row, QStringLiteral("intransLineID")).toInt()) {
        result.outcome = Outcome::Unchanged;
        result.taken = ChoiceLineValue(lines, row, QStringLiteral("Trans_QUANTITY")).toDouble();
        return result;
    }

    const QVariant lineId = ChoiceLineValue(lines, row, QStringLiteral("ID"));
    // Has to come before the totals are read. A line that planned 30 from a lot and now takes the
    // same location without lot would otherwise find its own 30 counted against the stock on hand.
    releasePlan(lineId);

    const double need = ChoiceLineValue(lines, row, QStringLiteral("QTY_NEEDED")).toDouble();
    const double lot = lotId > 0 ? pick("Qty_LotCanUse").toDouble() : 0;
    const double onHand = pick("current_Number").toDouble();

    int locRow = ChoiceFindRow(cdsLoc_, QStringLiteral("code"), location);
    // The on-hand quantity is stored at the first choice of a location and not replaced by later
    // ones, so the plans are measured against one figure.
    if (locRow < 0) {
        locRow = cdsLoc_.appendRow();
        cdsLoc_.setValue(locRow, QStringLiteral("code"), location);
        cdsLoc_.setValue(locRow, QStringLiteral("current_Number"), onHand);
        cdsLoc_.setValue(locRow, QStringLiteral("PlanOutQty"), 0.0);
    }
    double taken;
    if (lot > 0) {
        int lotRow = ChoiceFindRow(cdsLocLot_, QStringLiteral("inTLid"), lotId);
        if (lotRow < 0) {
            lotRow = cdsLocLot_.appendRow();
            cdsLocLot_.setValue(lotRow, QStringLiteral("inTLid"), lotId);
            cdsLocLot_.setValue(lotRow, QStringLiteral("Qty_LotCanUse"), lot);
            cdsLocLot_.setValue(lotRow, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), location);
            cdsLocLot_.setValue(lotRow, QStringLiteral("PlanOutQty"), 0.0);
        }
        // The lot as first chosen: later reads of the candidates do not reset its total.
        const double lotHeld = cdsLocLot_.value(lotRow, QStringLiteral("Qty_LotCanUse")).toDouble();
        const double planned = cdsLocLot_.value(lotRow, QStringLiteral("PlanOutQty")).toDouble();
        // Takes the need or what is left of the lot, whichever is less, but not below zero. With a
        // need of 40, a lot of 50 and 20 planned by other lines, 30 is taken and the lot's total
        // becomes 50.
        taken = std::max(0.0, std::min(need, lotHeld - planned));
        cdsLocLot_.setValue(lotRow, QStringLiteral("PlanOutQty"), planned + taken);
    } else {
        const double locHeld = cdsLoc_.value(locRow, QStringLiteral("current_Number")).toDouble();
        const double planned = cdsLoc_.value(locRow, QStringLiteral("PlanOutQty")).toDouble();
        taken = std::max(0.0, std::min(need, locHeld - planned));
    }
    // Done for both branches: 30 taken from a lot at a location holding 100 leaves 70 for a later
    // choice there without lot.
    cdsLoc_.setValue(locRow, QStringLiteral("PlanOutQty"), cdsLoc_.value(locRow, QStringLiteral("PlanOutQty")).toDouble() + taken);

    const QVariant orderLine = ChoiceLineValue(lines, row, QStringLiteral("SOURCE_LINE_ID"));
    if (ChoiceFindRow(cdsSOLine_, QStringLiteral("id"), orderLine) < 0) {
        const int at = cdsSOLine_.appendRow();
        cdsSOLine_.setValue(at, QStringLiteral("id"), orderLine);
        cdsSOLine_.setValue(at, QStringLiteral("outNum"), 0.0);
    }
    // What releasePlan() needs to undo this choice later; it is recorded even when nothing could
    // be taken.
    const int planRow = cdsOutInID_.appendRow();
    cdsOutInID_.setValue(planRow, QStringLiteral("id"), lineId);
    cdsOutInID_.setValue(planRow, QStringLiteral("InLid"), lotId);
    cdsOutInID_.setValue(planRow, QStringLiteral("InLCode"), location);
    cdsOutInID_.setValue(planRow, QStringLiteral("Qty"), taken);

    // Read before the lot's class overwrites it below, because a split-off line has to keep the
    // class the line had and not that of this lot.
    const QVariant classBefore = ChoiceLineValue(lines, row, QStringLiteral("ItemClass"));
    ChoiceSetIf(lines, row, QStringLiteral("Trans_Location_QUANTITY"), onHand);
    ChoiceSetIf(lines, row, QStringLiteral("Qty_LotCanUse"), lotId > 0 ? lot : onHand);
    ChoiceSetIf(lines, row, QStringLiteral("locLotCode"), lotId > 0 ? pick("locLotCode") : QVariant(QString()));
    ChoiceSetIf(lines, row, QStringLiteral("WAREHOUSE_CODE"), pick("WAREHOUSE_CODE").toString().trimmed());
    ChoiceSetIf(lines, row, QStringLiteral("WAREHOUSE_AREA_CODE"), pick("WAREHOUSE_AREA_CODE").toString().trimmed());
    ChoiceSetIf(lines, row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), location);
    ChoiceSetIf(lines, row, QStringLiteral("intransLineID"), lotId);
    ChoiceSetIf(lines, row, QStringLiteral("Trans_QUANTITY"), taken);
    // A location without lot keeps the class the order line asks for.
    if (lotId > 0)
        ChoiceSetIf(lines, row, QStringLiteral("ItemClass"), pick("ItemClass"));
    // The chosen location now counts as the entered one, so leaving the row again with the same
    // choice is compared against it.
    enteredLocation_ = location;

    result.outcome = Outcome::Applied;
    result.taken = taken;
    // With a need of 40 and 30 taken, agreeing adds a line for 10 and cuts this line's need to 30.
    // Declining leaves the need at 40 and the outcome at Applied.
    if (need - taken > ChoiceEpsilon
        && ask_.Ask(dm_.GetMsg(QString::fromLatin1(SoDeliveryOptionSection), QStringLiteral("MSG21")))) {
        result.newRow = addLine(row, need - taken, classBefore);
        // The rest of the need moves to the new line.
        ChoiceSetIf(lines, row, QStringLiteral("QTY_NEEDED"), taken);
        result.outcome = Outcome::Split;
    }
    return result;
}

// Appends a line for the quantity the first one could not cover. Location and lot are not copied,
// since the rest has to come from elsewhere, and no plan is recorded until the new line gets a
// hand choice of its own.
int TDeliveryChoice::addLine(int row, double rest, const QVariant& classBefore)
{
    db::DataSet& lines = doc_.lines();
    const int added = doc_.appendLine();
    for (const char* name : ChoiceSplitColumns) {
        const QString column = QString::fromLatin1(name);
        ChoiceSetIf(lines, added, column, ChoiceLineValue(lines, row, column));
    }
    ChoiceSetIf(lines, added, QStringLiteral("ItemClass"), classBefore);
    const int itemId = ChoiceLineValue(lines, row, QStringLiteral("ITEM_ID")).toInt();
    // SPECIFICATION and MAP_NO are read from the item record and not from the old line; if the
    // item cannot be opened, they stay as appendLine() left them.
    if (dm_.OpenItem(itemId)) {
        const db::DataSet& item = dm_.ItemRecord();
        ChoiceSetIf(lines, added, QStringLiteral("SPECIFICATION"), item.value(0, QStringLiteral("SPECIFICATION")));
        ChoiceSetIf(lines, added, QStringLiteral("MAP_NO"), item.value(0, QStringLiteral("MAP_NO")));
    }
    ChoiceSetIf(lines, added, QStringLiteral("QTY_NEEDED"), rest);
    ChoiceSetIf(lines, added, QStringLiteral("Trans_QUANTITY"), rest);
    ChoiceSetIf(lines, added, QStringLiteral("opState"), QStringLiteral("Y"));
    ChoiceSetIf(lines, added, QStringLiteral("Has_Change_Other"), QStringLiteral("N"));
    if (ChoiceLineValue(lines, added, QStringLiteral("CREATION_DATE")).isNull())
        ChoiceSetIf(lines, added, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    return added;
}

// --- Line details and trees ---------------------------------------------------------------------

QStandardItemModel& TDeliveryChoice::tree(Tree which)
{
    return which == Tree::Requirement ? trees_->requirement : trees_->lot;
}

const db::DataSet& TDeliveryChoice::substitutions(Tree which) const
{
    return which == Tree::Requirement ? trees_->requirementChanges : trees_->lotChanges;
}

int TDeliveryChoice::treeOrderLine(Tree which) const
{
    return which == Tree::Requirement ? trees_->requirementLine : trees_->lotLine;
}

void TDeliveryChoice::clearTree(Tree which)
{
    tree(which).clear();
    // The emptied table keeps the nine column names that loadSubstitutions() selects, so
    // nodeSelected() can search New_Item_id before anything is loaded. The order line ids are left
    // alone; callers set them.
    db::DataSet& changes = which == Tree::Requirement ? trees_->requirementChanges : trees_->lotChanges;
    changes.setColumns({QStringLiteral("SUB_ITEM_ID"), QStringLiteral("SUB_ITEM_CODE"), QStringLiteral("SUB_ITEM_NAME"),
                        QStringLiteral("Need_QUANTITY"), QStringLiteral("New_Item_id"), QStringLiteral("New_ITEM_CODE"),
                        QStringLiteral("New_ITEM_NAME"), QStringLiteral("NdChgeToNum"), QStringLiteral("TechComment")});
}

// The line's item as the only node of the tree.
void TDeliveryChoice::setRoot(Tree which, int row)
{
    const db::DataSet& lines = doc_.lines();
    const int itemId = ChoiceLineValue(lines, row, QStringLiteral("ITEM_ID")).toInt();
    // appendRow hands the node over to the model, which deletes it when cleared. State 1 is what
    // nodeSelected() tests before it loads sub-items, and it reads the item id back from
    // TreeSelectedIndexRole.
    auto* root = new QStandardItem(ChoiceLineText(lines, row, QStringLiteral("ITEM_CODE")) + QLatin1Char('_')
                                   + ChoiceLineText(lines, row, QStringLiteral("ITEM_NAME")));
    root->setEditable(false);
    root->setData(dm_.GetItemBomID2(itemId), TdmUpdata::TreeKeyRole);
    root->setData(1, TdmUpdata::TreeStateRole);
    root->setData(itemId, TdmUpdata::TreeSelectedIndexRole);
    tree(which).appendRow(root);
}

void TDeliveryChoice::loadSubstitutions(Tree which)
{
    // The tree's order line id has to be set before this call. The left joins keep a change even
    // if its item is not in inv_items.
    db::DataSet& changes = which == Tree::Requirement ? trees_->requirementChanges : trees_->lotChanges;
    // The codes and names as the item master has them now, those stored with the change else.
    changes.load(dm_.Data_01(),
                 QStringLiteral("SELECT c.SUB_ITEM_ID, COALESCE(si.CODE, c.SUB_ITEM_CODE) AS SUB_ITEM_CODE, "
                                "COALESCE(si.NAME, c.SUB_ITEM_NAME) AS SUB_ITEM_NAME, c.Need_QUANTITY, c.New_Item_id, "
                                "COALESCE(ni.CODE, c.New_ITEM_CODE) AS New_ITEM_CODE, COALESCE(ni.NAME, c.New_ITEM_NAME) "
                                "AS New_ITEM_NAME, c.NdChgeToNum, c.TechComment FROM OM_So_Lines_Item_Changes c "
                                "LEFT JOIN inv_items si ON si.ID = c.SUB_ITEM_ID LEFT JOIN inv_items ni ON ni.ID = c.New_Item_id "
                                "WHERE c.SOLINEID = ? ORDER BY c.ID"),
                 {treeOrderLine(which)});
}

// Shows the requirement tree of the line that became current and tells whether its goods may be
// moved to another choice. The lot tree stays empty until leave() fills it. False comes back only
// for a WIP or SC item with a usable quantity on the line and stock received for its own order
// line.
bool TDeliveryChoice::lineCurrent(int row)
{
    for (Tree which : {Tree::Requirement, Tree::Lot})
        clearTree(which);
    // Zeroed before the early return, so that treeOrderLine() does not go on reporting the
    // previous line's order.
    trees_->requirementLine = 0;
    trees_->lotLine = 0;
    if (!dm_.IsSys201040On())
        return true;
    const db::DataSet& lines = doc_.lines();
    trees_->requirementLine = ChoiceLineValue(lines, row, QStringLiteral("SOURCE_LINE_ID")).toInt();
    loadSubstitutions(Tree::Requirement);
    setRoot(Tree::Requirement, row);

    // Goods picked from the line's own production stay where they are.
    const int itemId = ChoiceLineValue(lines, row, QStringLiteral("ITEM_ID")).toInt();
    QString sourceType;
    dm_.GetItemSourceTypeOrPOByID(itemId, sourceType);
    if (!ChoiceMadeToOrder(sourceType.trimmed()) || !(ChoiceLineValue(lines, row, QStringLiteral("Qty_LotCanUse")).toDouble() > 0))
        return true;
    const double made =
        dm_.Data_01()
            .scalar(QStringLiteral("SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) FROM inv_material_transactions_Detail d "
                                   "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND %1 "
                                   "AND m.OPERATE_TYPE IN ('WIP', 'SC') WHERE d.ITEM_ID = ? AND d.SoLineID = ?")
                        .arg(PostedStockIn(QStringLiteral("m"))),
                    {itemId, trees_->requirementLine})
            .toDouble();
    // Cut down to thousandths first: 0.0004 counts as nothing and gives true, while 0.0015 becomes
    // 0.001 and gives false.
    return !(std::floor(made * 1000) / 1000 > 0);
}

// Returns the row in substitutions() whose New_Item_id is the node's item, or -1 when the index
// leads to no node or no substitution brought the item in.
int TDeliveryChoice::nodeSelected(Tree which, const QModelIndex& node)
{
    QStandardItemModel& model = tree(which);
    QStandardItem* item = node.isValid() ? model.itemFromIndex(node) : nullptr;
    if (!item)
        return -1;
    const int itemId = item->data(TdmUpdata::TreeSelectedIndexRole).toInt();
    // Sub-items are requested when a node is selected and not when the tree is built, and only for
    // source types WIP and SC.
    if (item->data(TdmUpdata::TreeStateRole).toInt() == 1) {
        QString sourceType;
        dm_.GetItemSourceTypeOrPOByID(itemId, sourceType);
        if (ChoiceMadeToOrder(sourceType.trimmed()))
            dm_.LoadSoSubItems(model, node, treeOrderLine(which));
    }
    return ChoiceFindRow(substitutions(which), QStringLiteral("New_Item_id"), itemId);
}

} // namespace tarn::sales
