// A receipt inspection: the request that receiving wrote (Qlt_Check_inWH) as the header, its
// characteristic readings (Qlt_Check_inWH_detail) as the lines, and the submission that turns
// the pending goods into first-class or degraded stock, or takes them off the books, settles
// the received line, the order line and the expected supply, and writes the rework and
// rejected lots. No widget: the entry page and the tests drive it alike.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::quality {

class InwhInspection : public ui::TableDocument {
public:
    enum class Submitted {
        Done,      // posted and committed
        Refused,   // a message said why; nothing written
        Cancelled, // the operator answered No
        Failed     // rolled back after a database error (shown); nothing written
    };

    // The quantities of one submission and what follows from them.
    struct Split {
        double sent = 0, degraded = 0, rework = 0, scrap = 0, lostInCheck = 0;
        double rejected() const { return rework + scrap; }
        double accepted() const { return sent - rejected() - lostInCheck; }
        double good() const { return accepted() - degraded; }
        double lotTotal() const { return sent - accepted(); }
        double passPercent() const { return sent > 0 ? (sent - rejected()) * 100 / sent : 0; }
        // Every quantity non-negative, something sent and the parts within it.
        bool valid() const;
    };

    explicit InwhInspection(TdmUpdata& dm);

    // The open requests, oldest key first (the entry page walks them).
    static QString OpenRequestsWhere() { return QStringLiteral("check_state = 'NEW'"); }

    Split SplitOf();
    // Copies the characteristic of the request's item with this code (inv_items_special_inv)
    // into a reading row: false when the item has none of that code, and the row then stands
    // for no characteristic (its code and copied values emptied).
    bool ChooseCharacteristic(int row, const QString& code);
    // The codes of the request's item's characteristics, by number.
    QStringList CharacteristicCodes();
    // The item's characteristics to choose a reading's code from ('?': the item; no ORDER BY).
    static QString CharacteristicChoicesSelect();
    // The refusal of a reading row: one with a sample and no characteristic code (MSG21, the
    // row's number), or one whose code is not one of the item's characteristics (MSG20); empty
    // when every row is right. A row with neither code nor sample is no reading.
    QString ReadingRefusal();
    // A save of the request refuses what the submission refuses of its readings.
    QString validate() override;
    // Removes the reading rows that hold nothing: no characteristic, no sample, no serial number,
    // no note and no tick of a good piece (a stored one is deleted with the next save); the
    // number removed.
    int DropEmptyReadings();
    // Saves the request and its readings, the rows that hold nothing left out.
    void save() override;
    // The inspectors (BAS_DUTY_PERPON '质检员') and the items of a code list category (DMXM).
    QStringList Inspectors();
    QStringList CodeList(const QString& category);

    // The search column of a clicked title of the request list, its label and the local
    // setting it leaves (empty: none).
    struct SearchColumn {
        QString column;
        QString label;
        QString setting;
    };
    SearchColumn SearchColumnOf(const QString& field) const;
    // The open requests with their item's specification and mnemonic, those whose search
    // column (that of the title `field`) holds the text when it is not blank (bound).
    struct Statement {
        QString sql;
        QVariantList values;
    };
    Statement OpenRequests(const QString& field, const QString& text);
    // The target-location picker: the warehouses, the areas of one, and the locations of an
    // area that hold the request's item (quantity: on hand + pending, where either is above 0)
    // with the empty ones (quantity 0), largest first. An area list without a warehouse
    // (MSG14) or a location list without an area (MSG12) is refused empty after its message.
    db::DataSet TargetWarehouses();
    db::DataSet TargetAreas(int warehouseId);
    db::DataSet TargetLocations(int areaId);
    // Takes a location of the list as the target: one that holds goods (1e-5 or more) is
    // refused with (frmInv_In_Po, MSG20) and the target cleared, unless 711001 lets goods join.
    bool ChooseTarget(const QString& warehouse, const QString& area, const QString& location, double quantity);

    // The request with its item and every characteristic of the item, for the sheet.
    db::DataSet SheetRows(int requestId);

    // Posts the request shown, its readings without the rows that hold nothing (MSG02 is asked
    // when no row names a characteristic or holds a sample). Checks first (each with its
    // message, nothing written), then one transaction for every write; a target location that
    // holds another item by then refuses the goods in it (err027 of dmUpdata naming that item,
    // nothing written, the target cleared). The counters, the order closes and the log follow
    // the commit, and a close that fails then is shown while the inspection stays posted.
    Submitted Submit();

    // The text of the last failure shown, for the caller's log.
    const QString& LastFailure() const { return failure_; }

private:
    QString Msg(const char* key) const;
    void ShowMsg(const char* key) const;
    QString Text(const char* column);
    bool TargetRefused();
    void PostUnpassed(const QString& kind, int sourceHeader, int sourceLine, double sent, int lineId, int requestId);
    // The passed part of a posting: written, refused by a target that holds another item, or
    // failed (the degraded copy).
    enum class Posted { Done, TargetTaken, Failed };
    Posted PostPassed(const QString& kind, int sourceLine, double rate, int lineId, int requestId, const Split& q,
                      bool moved);
    void RefuseTakenTarget(double quantity);
    void WriteLot(bool rework, double quantity);
    void FollowUp(const QString& kind, bool passed, bool reachedThreshold, const Split& q, int sourceHeader,
                  int sourceLine);

    TdmUpdata& dm_;
    QString failure_;
};

} // namespace tarn::quality
