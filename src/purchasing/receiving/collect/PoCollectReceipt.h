// A collective receipt: one delivery of one item spread over several open purchase-order
// lines of one vendor. The operator lists the vendor's open lines of the item due by a date,
// selects the lines the delivery covers, computes what may be received, and generates one
// receipt with a single line, held in memory until it is submitted. Submission stores the
// receipt, puts the goods on their location and allocates the quantity over the selected
// lines, earliest due first, in one transaction. Goods received here have already passed
// inspection. Messages and questions go through the data module's operator; no widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "shared/TakenDocCode.h"
#include <optional>
#include <QDate>
#include <QList>
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class PoCollectReceipt : public ui::TableDocument {
public:
    enum class Generated { Done, Refused, Stopped };
    enum class Submitted { Done, Refused, Failed };

    struct Totals {
        double ordered = 0, received = 0, collectible = 0, price = 0, priceNotax = 0;
    };

    explicit PoCollectReceipt(TdmUpdata& dm);

    // What each selected line takes of a delivery q, the lines in due order with their open
    // quantities; unselected lines take nothing. Beyond the collectible quantity the first
    // open selected line takes the excess.
    static QList<double> Allocate(const QList<double>& open, const QList<bool>& selected, double q);

    // Vendors with an open line of the item in an order firmed or released for receipt
    // (VENDOR_ID, VENDOR_code, VENDOR_name); a message and no rows without an item code.
    db::DataSet Vendors(const QString& itemCode);
    // Lists the vendor's open lines of the item due by the date (opState the tick); false
    // after a message without a vendor.
    bool ListLines(const QString& itemCode, int vendorId, const QDate& dueBy);
    db::DataSet& OrderLines() { return orderLines_; }
    // The lines listed, one SELECT without order (values: item code, the day after the date,
    // vendor id); listed by due date.
    static QString OpenLinesSelect();
    void Select(int row, bool on);
    // Ticks exactly the lines of these ids.
    void SelectKeys(const QVariantList& ids);
    void SelectAll(bool on);
    // Totals of the selected lines; false after a message when nothing is listed. `canCreate`:
    // whether the operator may receive the item (the operator checks 711095 / 711085).
    bool Compute(Totals& totals, bool& canCreate);
    const Totals& LastTotals() const { return totals_; }
    // Builds the receipt for the entered quantity (text as typed). Refused: a message before
    // anything was built; Stopped: an unsubmitted receipt holds the item, the query stays
    // locked until the form closes.
    Generated Generate(const QString& entered);

    // Locations in the areas named by the item-code prefix, empty or holding the item (all
    // locations when none fits the prefix).
    db::DataSet LocationChoices();
    // An empty location takes lot '1'; an occupied one only with 711001 (MSG20, cleared).
    bool SetLocation(const QString& location);
    Submitted Submit();
    // Drops the document from the form.
    void Cancel();

    bool HasDocument() const { return hasDocument_; }
    double Entered() const { return entered_; }
    db::DataSet& Header() { return header(); }
    db::DataSet& Lines() { return lines(); }
    QVariantList documentKeys() override { return {}; }
    // The generated document is already in memory: a form's 新建 shows it as it is.
    void createNew() override;
    void submit() override { Submit(); }
    void remove() override { Cancel(); }
    bool isSubmittable() const override { return hasDocument_; }
    bool isEditable() const override { return hasDocument_; }

private:
    QString Msg(const char* key) const;
    void Say(const QString& text);

    TdmUpdata& dm_;
    db::DataSet orderLines_;
    Totals totals_;
    QString itemCode_;
    double entered_ = 0;
    bool hasDocument_ = false;
    // The code of the document made here, held until it is posted or cancelled.
    std::optional<TakenDocCode> code_;
};

} // namespace tarn::purchasing
