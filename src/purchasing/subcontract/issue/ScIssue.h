// Material issue to subcontractors: the open lines of firmed subcontract orders ('5', line
// NEW), their material lists (WIP_SubItems_ALL rows with dept_id -9) and how many finished
// units the stock on hand can cover (the kit quantity); for a line a stock-out document
// (OPERATE_TYPE 'SC', state NEW) whose lines take the outstanding material from stock lots,
// corrected by the operator and submitted in one transaction: stock leaves locations and lots,
// the material rows' issued quantity grows, the items' MRP-allocated quantity falls, the
// voucher is written and the line closes ('3') once everything is issued. No widgets here;
// messages and questions go through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/KitStatement.h"
#include "shared/StockDocData.h"
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class ScIssue : public StockDocData {
public:
    static constexpr const char* Section = "frmInv_out_SC";
    static constexpr const char* WipSection = "frmInv_out_Wip";

    enum class Result { Done, Refused, Failed, Dropped };
    // Columns the open-line search box may search.
    static const QStringList& SearchColumns();

    explicit ScIssue(TdmUpdata& dm);

    // Kit quantities of the open lines (all of them, or those listed) by line id, in one
    // grouped statement; a line without outstanding material has none (0).
    // The grouped statement of the kit quantities (ORDER_ID the line, KIT) of the open lines that meet
    // `lineCondition` (over w.WIP_ID, values bound by the caller); a list joins it.
    static QString KitSelect(TdmUpdata& dm, const QString& lineCondition = {});
    // What the kit statement counts for these orders.
    static KitSource KitSourceOf();
    static QHash<int, double> KitQuantities(TdmUpdata& dm, const QList<int>& lineIds = {});
    double KitQuantity(int lineId);

    // The open lines (orders in '5', lines NEW) by vendor and item; with a search text, the
    // lines whose column (one of SearchColumns, else ITEM_CODE) contains it. CanOutQty filled.
    db::DataSet OpenLines(const QString& searchColumn = {}, const QString& text = {});
    // The statement of the open lines (without order) and the search condition appended to it
    // (its value added to `values`; empty for an empty text).
    static QString OpenLinesSelect(TdmUpdata& dm);
    static QString SearchCondition(const QString& searchColumn, const QString& text, QVariantList& values);
    // The line's material rows with the item's stock on hand (Qty_canUse).
    db::DataSet Materials(int lineId);
    // Whether the line still has material to issue; a line with none is marked issued ('3').
    bool CheckOutstanding(int lineId);
    // An issued material row (QTY_ALLOTED > 0) cannot be deleted (MSG22), nor one of a line
    // no longer open (ended or issued by another client) or with a generated document not yet
    // submitted (MSG08): false then. The quantity it had allocated to the item is freed with
    // it. The line is held while the row goes, as when adding or ending.
    bool DeleteMaterial(int materialId);
    // Adds a material row to the line: the item by code, the quantity to send (above 0). An
    // unknown item or a line no longer open (MSG20), one the line has already (MSG21), no
    // quantity (MSG22) or a line with a generated document not yet submitted (MSG08) is
    // refused; the item's MRP-allocated quantity grows by it, as at confirmation. The line is
    // held while the row is added: two clients adding one item add one row.
    Result AddMaterial(int lineId, const QString& itemCode, double quantity);
    // With sales-order material (201040) the location of a document line stays as generated
    // when its item is made ('WIP' or 'SC'), it carries a lot quantity and the document was
    // generated with a positive kit quantity.
    bool LocationLocked(int row);

    // Builds and stores the issue document of the line (see the steps in the source); the
    // order is locked until it is submitted or cancelled.
    Result Generate(int lineId);

    // Lot choice of a document line: the item's locations with stock and their open lots.
    db::DataSet LotChoices(int row);
    // Takes a choice for the line. Refused (the line as it was) for a lot another sales order
    // holds, or without a vendor on the document (MSG28). A lot short of the need asks MSG11:
    // Yes appends a line for the rest, to be given its own lot.
    Result ChooseLot(int row, const db::DataSet& choices, int choiceRow);
    // The choice rows of an item (columns above; with 201040 CanUse says whether a lot held for
    // a sales order may be taken), and a choice applied to line `row` of a document's lines
    // (refused, false, for a lot another sales order holds; the split line asked with MSG11).
    static db::DataSet ItemLotChoices(TdmUpdata& dm, int itemId);
    // The same rows as one SELECT (the item bound to its '?', no ORDER BY), for a drop-down.
    static QString ItemLotChoicesSelect(TdmUpdata& dm);
    static bool ApplyLotChoice(TdmUpdata& dm, db::DataSet& lines, int docId, int row, const db::DataSet& choices,
                               int choiceRow);
    // The quantity of a line; with parameter 712075 never above QTY_NEEDED (set back, with the
    // message, and false).
    bool SetQuantity(int row, double quantity);
    // The line takes material already at the vendor's department (MSG12 when there is none).
    bool UseDeptMaterial(int row);

    // Posts the document shown (see the steps in the source).
    Result Submit();
    // Every line set to 0 and submitted: the document goes and the order is unlocked.
    Result Cancel();
    // Ends the issue of the line with material still outstanding. After the questions the
    // line is taken and its material rows read under its hold: a row added or deleted by
    // another client meanwhile is released as it stands now, once.
    Result EndLine(int lineId);
    // Closing: empty documents purged, this session's unsubmitted documents and those whose
    // order lock lapsed discarded, orders without a NEW line to '6'. False (nothing done, the
    // message shown) while a generated document waits for submission or cancel.
    bool Close();

    int LineId() const { return lineId_; }
    double GeneratedKit() const { return generatedKit_; }
    bool CanClose() const { return !pending_; }
    // The navigator walks the line's unsubmitted documents, or every unsubmitted issue
    // document when `all` (the add right's list).
    void ShowAll(bool all) { showAll_ = all; }
    void LoadDocument(int docId);
    void Forget();

    QVariantList documentKeys() override;
    void submit() override { Submit(); }
    void remove() override { Cancel(); }
    bool isSubmittable() const override { return docId_ != 0; }

private:
    QString Msg(const char* section, const char* key) const;
    void Show(const char* section, const char* key);
    void Say(const QString& text);
    bool Post(db::DataSet& header, db::DataSet& lines, QString& failure);
    // The line has a generated issue document not yet submitted (its material rows stand).
    bool LineHasUnsubmittedIssue(int lineId);
    bool MaterialRowExists(int lineId, int itemId);
    // Holds the line (orders in '5', line NEW) until the caller's transaction ends: false
    // when it is no longer open. Adding, deleting, ending and generating take it first.
    bool HoldOpenLine(int lineId);

    TdmUpdata& dm_;
    int lineId_ = 0;
    int orderId_ = 0;
    double generatedKit_ = 0;
    bool pending_ = false;   // a generated document not yet submitted or cancelled
    bool showAll_ = false;
    QSet<int> ownDocs_;      // documents generated in this session
};

} // namespace tarn::purchasing
