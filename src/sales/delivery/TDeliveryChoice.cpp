// The hand choice of a delivery line's location and lot, with the running totals of what the
// hand choices planned, and the component trees of the document page.
#include "sales/delivery/TDeliveryChoice.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DocumentData.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QStandardItemModel>
#include <cmath>

namespace tarn::sales {

namespace {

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

void ChoiceSetIf(db::DataSet& rows, int row, const QString& column, const QVariant& value)
{
    if (rows.columnIndex(column) >= 0)
        rows.setValue(row, column, value);
}

// The row of the buffer whose column holds the value (keys and codes, compared as text; the
// database gives whole numbers in more than one type), -1 when none.
int ChoiceFindRow(const db::DataSet& buffer, const QString& column, const QVariant& value)
{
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
    "SHIP_MONEY_ACT", "Material_Source_type", "refValue11", "refValue12", "refValue13", "refValue14",
    "refValue15", "refValue16", "refValue21", "refValue22", "refValue23", "refValue24", "refValue25",
    "refValue26", "refValue31", "refValue32",
};

} // namespace

struct TDeliveryChoice::Trees {
    QStandardItemModel requirement;
    QStandardItemModel lot;
    db::DataSet requirementChanges;
    db::DataSet lotChanges;
    int requirementLine = 0;
    int lotLine = 0;
};

TDeliveryChoice::TDeliveryChoice(TdmUpdata& dm, ui::DocumentData& doc)
    : dm_(dm), doc_(doc), trees_(std::make_unique<Trees>())
{
    reset();
}

TDeliveryChoice::~TDeliveryChoice() = default;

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

const db::DataSet& TDeliveryChoice::enter(int row)
{
    const db::DataSet& lines = doc_.lines();
    enteredRow_ = row;
    enteredLocation_ = ChoiceLineText(lines, row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"));
    const int itemId = ChoiceLineValue(lines, row, QStringLiteral("ITEM_ID")).toInt();

    // With sales-order-specific material only lots made for an order line are lots, and each
    // says whether it may go to another order.
    QString canUse = QStringLiteral("''");
    QString orderJoin;
    if (dm_.IsSys201040On()) {
        QString sourceType;
        dm_.GetItemSourceTypeOrPOByID(itemId, sourceType);
        orderJoin = QStringLiteral("JOIN OM_So_Lines sl ON sl.ID = d.SoLineID JOIN OM_So_Headers h ON h.ID = sl.HEADER_ID ");
        canUse = sourceType.trimmed() == QLatin1String("PO")
                     ? QStringLiteral("'%1'").arg(QString::fromUtf8(ChoiceFree))
                     : QStringLiteral("CASE WHEN lot.ID IS NULL THEN '%1' WHEN lot.ORDER_STATE IN ('8', '9') THEN '%2' "
                                      "ELSE '%3' END")
                           .arg(QString::fromUtf8(ChoiceFree), QString::fromUtf8(ChoiceCheck),
                                QString::fromUtf8(ChoiceTaken));
    }
    const QString orderState = orderJoin.isEmpty() ? QStringLiteral("''") : QStringLiteral("TRIM(h.CURRENT_STATE)");
    candidates_.load(
        dm_.Data_01(),
        QStringLiteral(
            "SELECT l.CODE AS WAREHOUSE_AREA_LOCATION_CODE, lot.locLotCode, COALESCE(lot.Qty_LotCanUse, 0) AS Qty_LotCanUse, "
            "lot.ItemClass, %1 AS CanUse, lot.CREATION_DATE, l.COMMENT, l.current_Number, lot.SoLineID, "
            "w.CODE AS WAREHOUSE_CODE, a.CODE AS WAREHOUSE_AREA_CODE, COALESCE(lot.ID, 0) AS inLineID "
            "FROM inv_warehouse_LOCATION l "
            "LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID "
            "LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
            "LEFT JOIN (SELECT d.ID, d.WAREHOUSE_AREA_LOCATION_CODE, d.locLotCode, d.Qty_LotCanUse, d.ItemClass, "
            "d.CREATION_DATE, d.SoLineID, %2 AS ORDER_STATE FROM inv_material_transactions_Detail d "
            "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' %3"
            "WHERE d.ITEM_ID = ? AND d.Qty_LotCanUse > 0) lot ON lot.WAREHOUSE_AREA_LOCATION_CODE = l.CODE "
            "WHERE l.ITEM_ID = ? AND l.current_Number > 0 "
            "ORDER BY CASE WHEN lot.ID IS NULL THEN 0 ELSE 1 END, lot.ItemClass, lot.CREATION_DATE, lot.ID, l.CODE")
            .arg(canUse, orderState, orderJoin),
        {itemId, itemId});
    return candidates_;
}

double TDeliveryChoice::plannedFromLot(int lotLineId) const
{
    const int row = ChoiceFindRow(cdsLocLot_, QStringLiteral("inTLid"), lotLineId);
    return row < 0 ? 0 : cdsLocLot_.value(row, QStringLiteral("PlanOutQty")).toDouble();
}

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
    cdsOutInID_.deleteRow(row);
}

TDeliveryChoice::Result TDeliveryChoice::leave(int row, int choice)
{
    Result result;
    if (row != enteredRow_ || choice < 0 || choice >= candidates_.rowCount())
        return result;
    db::DataSet& lines = doc_.lines();
    auto pick = [&](const char* column) { return candidates_.value(choice, QString::fromLatin1(column)); };
    const QString location = pick("WAREHOUSE_AREA_LOCATION_CODE").toString().trimmed();
    const int lotId = pick("inLineID").toInt();

    if (dm_.IsSys201040On()) {
        trees_->lotLine = pick("SoLineID").toInt();
        clearTree(Tree::Lot);
        setRoot(Tree::Lot, row);
        loadSubstitutions(Tree::Lot);
        if (pick("CanUse").toString().trimmed() == QString::fromUtf8(ChoiceTaken)) {
            ChoiceSetIf(lines, row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), enteredLocation_);
            dm_.Op().showMessage(location + QLatin1Char(' ') + pick("locLotCode").toString().trimmed() + QStringLiteral("：")
                                     + QString::fromUtf8(ChoiceTaken),
                                 TdmUpdata::ProgramTitle());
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
    releasePlan(lineId);

    const double need = ChoiceLineValue(lines, row, QStringLiteral("QTY_NEEDED")).toDouble();
    const double lot = lotId > 0 ? pick("Qty_LotCanUse").toDouble() : 0;
    const double onHand = pick("current_Number").toDouble();

    int locRow = ChoiceFindRow(cdsLoc_, QStringLiteral("code"), location);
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
        taken = std::max(0.0, std::min(need, lotHeld - planned));
        cdsLocLot_.setValue(lotRow, QStringLiteral("PlanOutQty"), planned + taken);
    } else {
        const double locHeld = cdsLoc_.value(locRow, QStringLiteral("current_Number")).toDouble();
        const double planned = cdsLoc_.value(locRow, QStringLiteral("PlanOutQty")).toDouble();
        taken = std::max(0.0, std::min(need, locHeld - planned));
    }
    cdsLoc_.setValue(locRow, QStringLiteral("PlanOutQty"), cdsLoc_.value(locRow, QStringLiteral("PlanOutQty")).toDouble() + taken);

    const QVariant orderLine = ChoiceLineValue(lines, row, QStringLiteral("SOURCE_LINE_ID"));
    if (ChoiceFindRow(cdsSOLine_, QStringLiteral("id"), orderLine) < 0) {
        const int at = cdsSOLine_.appendRow();
        cdsSOLine_.setValue(at, QStringLiteral("id"), orderLine);
        cdsSOLine_.setValue(at, QStringLiteral("outNum"), 0.0);
    }
    const int planRow = cdsOutInID_.appendRow();
    cdsOutInID_.setValue(planRow, QStringLiteral("id"), lineId);
    cdsOutInID_.setValue(planRow, QStringLiteral("InLid"), lotId);
    cdsOutInID_.setValue(planRow, QStringLiteral("InLCode"), location);
    cdsOutInID_.setValue(planRow, QStringLiteral("Qty"), taken);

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
    enteredLocation_ = location;

    result.outcome = Outcome::Applied;
    result.taken = taken;
    if (need - taken > ChoiceEpsilon
        && dm_.Op().confirm(dm_.GetMsg(QStringLiteral("frmFi_Option"), QStringLiteral("MSG21")), TdmUpdata::ProgramTitle())) {
        result.newRow = addLine(row, need - taken, classBefore);
        // The rest of the need moves to the new line.
        ChoiceSetIf(lines, row, QStringLiteral("QTY_NEEDED"), taken);
        result.outcome = Outcome::Split;
    }
    return result;
}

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

bool TDeliveryChoice::lineCurrent(int row)
{
    for (Tree which : {Tree::Requirement, Tree::Lot})
        clearTree(which);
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
                                   "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID AND m.Transaction_type = 'I' "
                                   "AND m.OPERATE_TYPE IN ('WIP', 'SC') WHERE d.ITEM_ID = ? AND d.SoLineID = ?"),
                    {itemId, trees_->requirementLine})
            .toDouble();
    return !(std::floor(made * 1000) / 1000 > 0);
}

int TDeliveryChoice::nodeSelected(Tree which, const QModelIndex& node)
{
    QStandardItemModel& model = tree(which);
    QStandardItem* item = node.isValid() ? model.itemFromIndex(node) : nullptr;
    if (!item)
        return -1;
    const int itemId = item->data(TdmUpdata::TreeSelectedIndexRole).toInt();
    if (item->data(TdmUpdata::TreeStateRole).toInt() == 1) {
        QString sourceType;
        dm_.GetItemSourceTypeOrPOByID(itemId, sourceType);
        if (ChoiceMadeToOrder(sourceType.trimmed()))
            dm_.LoadSoSubItems(model, node, treeOrderLine(which));
    }
    return ChoiceFindRow(substitutions(which), QStringLiteral("New_Item_id"), itemId);
}

} // namespace tarn::sales
