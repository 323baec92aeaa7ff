// The hand choice of a stock-out line's location and lot on the delivery's document page, and
// the two component trees beside the lines ("物料要求明细" and "当前选择批次的相关信息").
//
// The delivery form calls it from the location cell of its lines grid: entering the cell
// reads the candidates of the line's item, leaving it with a candidate chosen applies that
// candidate to the line. While a document is prepared the object keeps running totals of
// what the hand choices planned from each lot and location (the buffers cdsLocLot, cdsLoc,
// cdsSOLine, cdsOutInID), so that two lines choosing the same lot never plan more than it
// holds; the automatic picking of the generation does not enter them. A line that chooses
// again first gives back what it planned before; choosing what the line already holds does
// nothing. A lot that cannot cover the line gives what it has left and, when the operator
// agrees ("MSG21" of frmFi_Option), a new line takes the rest.
//
// The buffers are in memory only: reset() empties them after each generation and after a
// submission. Nothing here writes to the database; the lines change in the document's data
// set and are saved with the document.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QVariant>
#include <memory>

class QModelIndex;
class QStandardItemModel;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DocumentData; }

namespace tarn::sales {

class SoOrderQuestions;

// What a made-to-order lot may be given to (parameter 201040, column CanUse of the candidates).
inline constexpr char ChoiceFree[] = "可以选择";
inline constexpr char ChoiceCheck[] = "可以选择_请核对";
inline constexpr char ChoiceTaken[] = "订单占用不可挪用";

class TDeliveryChoice {
public:
    // `doc`: the delivery document whose lines() are chosen for (the form's data object); new
    // lines of a split come from its appendLine(). `questions`: where the short-lot question
    // and the refusal go (the delivery's own). All must outlive this object.
    TDeliveryChoice(TdmUpdata& dm, ui::DocumentData& doc, SoOrderQuestions& questions);
    ~TDeliveryChoice();
    TDeliveryChoice(const TDeliveryChoice&) = delete;
    TDeliveryChoice& operator=(const TDeliveryChoice&) = delete;

    // Empties the buffers (after a generation, after a submission) and the trees.
    void reset();

    // --- The location cell ------------------------------------------------------------------
    // Entering the cell of line `row`: remembers the line's location code and reads the
    // candidates of its item, those of the picking (StockLotCandidates) for every order line:
    // one row per location holding it (current_Number > 0) and per open stock-in lot on that
    // location (Qty_LotCanUse > 0), a location without open lot first, then the lots by
    // ItemClass. Columns: WAREHOUSE_AREA_LOCATION_CODE, locLotCode,
    // Qty_LotCanUse (0 without lot), ItemClass, CanUse, CREATION_DATE, COMMENT, current_Number,
    // SoLineID, and for the choice WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, inLineID (0 without lot).
    // With parameter 201040 on only lots made for an order line count as lots and CanUse says
    // whether each may be given (ChoiceFree, ChoiceCheck, ChoiceTaken; ChoiceFree for a location
    // without lot); without it CanUse is empty and every row may be chosen. Throws db::DbError.
    const db::DataSet& enter(int row);
    const db::DataSet& candidates() const { return candidates_; }

    enum class Outcome {
        Applied,    // the line took the candidate (quantity `taken`, maybe 0)
        Split,      // applied, and a new line (`newRow`) needs the rest
        Unchanged,  // the line already held this location and lot: nothing done
        Refused,    // ChoiceTaken: the line got back the location it had on entering
        NoChoice,   // no candidate chosen (or the cell was not entered): nothing done
    };
    struct Result {
        Outcome outcome = Outcome::NoChoice;
        double taken = 0;
        int newRow = -1;
    };
    // Leaving the cell of line `row` with candidate `choice` (a row of candidates(); -1: none).
    // The line's earlier hand choice is given back to the buffers first; then the line takes
    // from the lot the smaller of its need (QTY_NEEDED) and the lot's unplanned rest, or from a
    // location without lot the smaller of its need and what the location has unplanned. The
    // line gets the location, warehouse, area, lot, its class and both quantities held. When it
    // took less than its need the operator is asked "MSG21" (frmFi_Option): yes adds a line for
    // the rest (same order line, item and prices, ticked, no location) and the need of the
    // chosen line becomes what it took. With 201040 on the tree "当前选择批次的相关信息" turns
    // to the order line the lot was made for. Throws db::DbError (the split's new key).
    Result leave(int row, int choice);

    // --- Line details -------------------------------------------------------------------------
    // Line `row` became current: both trees are cleared; with 201040 on the tree "物料要求明细"
    // gets the line's item as its root and its order line's substitutions are read. Returns
    // whether the location cell may be chosen: not for an item made to order ('WIP', 'SC')
    // whose line holds a lot while goods made for its order line are in stock. Throws db::DbError.
    bool lineCurrent(int row);

    // --- Component trees (parameter 201040) -----------------------------------------------------
    enum class Tree { Requirement, Lot };   // "物料要求明细" (tv1), "当前选择批次的相关信息" (TV2)
    // Nodes: "code_name", TdmUpdata::TreeKeyRole the item's bill (BOM id), TreeSelectedIndexRole
    // the item id, TreeStateRole 1 until its components were added.
    QStandardItemModel& tree(Tree which);
    // The order line's substitutions (OM_So_Lines_Item_Changes with the item codes and names):
    // SUB_ITEM_CODE "子件编码", SUB_ITEM_NAME "子件名称", Need_QUANTITY "构成数量", New_ITEM_CODE
    // "新子件编码", New_ITEM_NAME "新子件名称", NdChgeToNum "新构成数量", TechComment "客户特殊要求",
    // New_Item_id.
    const db::DataSet& substitutions(Tree which) const;
    // The order line a tree works on (0: none).
    int treeOrderLine(Tree which) const;
    // A node was selected: an item made to order ('WIP', 'SC') not yet expanded gets, once, the
    // components recorded for its order line (TdmUpdata::LoadSoSubItems). Returns the row of
    // substitutions(which) whose New_Item_id is the node's item, -1 when none.
    int nodeSelected(Tree which, const QModelIndex& node);

    // --- Buffers (read by tests and by the form's checks) ------------------------------------------
    // cdsLocLot: inTLid, Qty_LotCanUse, WAREHOUSE_AREA_LOCATION_CODE, PlanOutQty.
    const db::DataSet& cdsLocLot() const { return cdsLocLot_; }
    // cdsLoc: code, current_Number, PlanOutQty.
    const db::DataSet& cdsLoc() const { return cdsLoc_; }
    // cdsSOLine: id, outNum.
    const db::DataSet& cdsSOLine() const { return cdsSOLine_; }
    // cdsOutInID: id (stock-out line), InLid (lot), InLCode (location), Qty (what it planned).
    const db::DataSet& cdsOutInID() const { return cdsOutInID_; }
    // What the hand choices planned from a lot / from a location (0 when untouched).
    double plannedFromLot(int lotLineId) const;
    double plannedFromLocation(const QString& code) const;

private:
    struct Trees;
    void releasePlan(const QVariant& lineId);
    int addLine(int row, double rest, const QVariant& classBefore);
    void clearTree(Tree which);
    void setRoot(Tree which, int row);
    void loadSubstitutions(Tree which);

    void readCandidates(int itemId);

    TdmUpdata& dm_;
    ui::DocumentData& doc_;
    SoOrderQuestions& ask_;
    db::DataSet candidates_;
    int enteredRow_ = -1;
    QString enteredLocation_;
    db::DataSet cdsLocLot_;
    db::DataSet cdsLoc_;
    db::DataSet cdsSOLine_;
    db::DataSet cdsOutInID_;
    std::unique_ptr<Trees> trees_;
};

} // namespace tarn::sales
