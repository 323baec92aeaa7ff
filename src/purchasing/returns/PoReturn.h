// A purchase return: goods received against a purchase order go back to the vendor through
// four steps. Purchasing prepares the return from the order ('NEW', held in memory until it is
// submitted) and submits it ('1'); the audit agrees ('2') or sends it back ('NEW'); the
// warehouse issues it from a location and lot ('3', negative quantities, one transaction);
// purchasing confirms quantities and prices ('4') for finance. State moves are conditional
// updates: a return another operator moved meanwhile is left alone. No widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/FormContext.h"
#include "purchasing/receiving/PoReceipt.h"
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class PoReturn : public ui::TableDocument {
public:
    static constexpr const char* Section = "frmPO_Out_Po";

    enum class Result { Done, Refused, Failed };
    // Where a return's order list searches the box text.
    enum class SearchColumn { OrderCode, VendorCode, Mnemonic, VendorName };

    // `rights`: those of the form's function as it opened (its context's rights).
    PoReturn(TdmUpdata& dm, const ui::FormRights& rights);

    // Orders with a line accepted above 0, the box text (when not empty) occurring in the column.
    db::DataSet Orders(SearchColumn column, const QString& text);
    // The order's lines with the item's stock over all locations (CanOutqty, cut to 3 decimals).
    db::DataSet OrderLines(int orderId);

    // Preparation. Builds the return of the order in memory, a line per received line.
    Result Generate(int orderId);
    // The order's unsubmitted returns (sent back by the audit); the first is shown.
    void LoadStored(int orderId);
    // The return quantity of a line: above the received quantity it is set back (MSG10), and
    // false.
    bool SetQuantity(int row, double quantity);
    // Unticked and empty lines go; the rest must lie between 0 and the received quantity.
    // Done: stored in '1'; Refused: a message, nothing changed (also MSG06 for a stored return
    // another client submitted meanwhile); without a line left the return is gone (MSG08).
    Result Submit();
    // The barcodes of a return line (711020), stored at once by the receipt's rules (711023
    // refuses one already used); those of a line dropped at submission go with it. Only while
    // the return is the operator's: generated and not yet stored, or stored unsubmitted
    // ('NEW', held while the code is written); else MSG06 and nothing is written (Left, false).
    PoReceipt::Barcode AddBarcode(int row, const QString& code);
    bool DeleteBarcode(int row, const QString& code);
    QStringList Barcodes(int row);

    // Audit of submitted returns: the ticked ones still in '1' move; both need the edit right
    // (refused with FormKit MSG_NoRight).
    // The number moved (0 after MSG01 of the audit section).
    int Agree(const QVariantList& ids);
    int SendBack(const QVariantList& ids);

    // Warehouse issue of an agreed return ('2').
    // The item's locations with stock, each with an open purchase lot of the vendor stored on
    // it when there is one (lot line id, open rest, lot date), by lot date.
    static db::DataSet IssueChoices(TdmUpdata& dm, int itemId, int vendorId);
    db::DataSet IssueChoices(int row);
    // Sets the line's location and lot (0: none) from a choice; the quantity is cut to the
    // lot's open rest (0 without a lot).
    void SetIssueLocation(int row, const QString& location, double locationQty, int lotId, double lotRest);
    // Issues the return shown (ticked: its opState 'Y') in one transaction; any refusal rolls
    // it all back and names the line. Needs the edit right (refused with FormKit MSG_NoRight).
    Result Issue();

    // Purchasing confirmation: stores the lines shown and moves the ticked returns in '3' to '4';
    // needs the edit right (refused with FormKit MSG_NoRight).
    int Confirm(const QVariantList& ids);

    // The returns in a state, oldest first (the lists of the audit, issue and confirmation).
    static db::DataSet Returns(TdmUpdata& dm, const QString& state);

    // The documents walked are every return in this state (empty: the order's unsubmitted ones).
    void ListState(const QString& state) { listState_ = state; }

    bool HasDocument() const { return hasDocument_; }
    // The order of the return shown.
    int OrderId() const { return orderId_; }
    db::DataSet& Header() { return header(); }
    db::DataSet& Lines() { return lines(); }
    void Forget();

    QVariantList documentKeys() override;
    // A generated return is already in memory: a form's 新建 shows it as it is.
    void createNew() override;
    void submit() override { Submit(); }
    // Changes typed into a stored return are written only while it is unsubmitted (held
    // meanwhile); else refused with MSG06 as a failed save.
    void save() override;
    // The return shown is still the operator's (generated, or stored and unsubmitted).
    bool IsUnsubmitted();
    bool isSubmittable() const override { return hasDocument_; }

private:
    QString Msg(const char* section, const char* key) const;
    void Show(const char* section, const char* key);
    int Move(const QVariantList& ids, const QString& from, const QString& to);
    // The return shown is still the operator's: generated in memory, or stored in 'NEW' (then
    // held until the caller's transaction ends).
    bool HoldUnsubmitted();

    TdmUpdata& dm_;
    ui::FormRights rights_;
    int orderId_ = 0;
    QString listState_;
    bool hasDocument_ = false;
};

} // namespace tarn::purchasing
