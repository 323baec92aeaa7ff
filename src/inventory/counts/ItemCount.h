// Stock count by item: a sheet lists every location holding one item with its quantity at the
// time of the count; the storekeeper types the counted quantities and the correction sets the
// locations to them in one transaction, with the count-difference voucher (origin 36) when
// parameter 801055 is on. A corrected sheet ('Y') is neither corrected again nor deleted. No
// widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class ItemCount {
public:
    static constexpr const char* Section = "frmInv_ChkItem";
    static constexpr const char* CountSection = "frmInv_CheckOp";
    enum class Corrected { Done, Refused, Failed };

    explicit ItemCount(TdmUpdata& dm) : dm_(dm) {}

    db::DataSet Sheets();
    db::DataSet Lines(int sheetId);

    // A sheet of the item (code as typed): one line per location holding it. The sheet's key, 0
    // when the item is on no location (MSG04) or the read failed (MSG03); nothing is written
    // then.
    int NewSheet(const QString& itemCode);
    // Saves the typed counts and remarks of an open sheet's lines.
    void SaveLines(db::DataSet& lines);
    // Sets every location whose counted quantity differs from its book quantity by more than
    // 0.001 to the counted quantity (a location emptied since the count takes the item back
    // with source type 'INV_CHECK'), marks the lines and the sheet, and writes the voucher; one
    // transaction, and the typed lines are saved in it. Refused: a corrected sheet (MSG05), a
    // negative count (MSG06), the confirmation (MSG07, which lists the locations whose stock
    // moved since the count) declined, a location that holds another item's stock, incoming
    // goods or open lot meanwhile (err027 of dmUpdata naming it; all rolled back). Failed: a
    // missing location or a database error (MSG08), all rolled back. A voucher that cannot be written (MSG18 of frmInvWipSubItemBK_in) leaves
    // the correction standing.
    Corrected Correct(int sheetId, db::DataSet& lines);
    // The count-difference voucher of a corrected sheet inside the caller's transaction: true
    // when written; false when there was no changed line or it failed (after its message).
    bool WriteCountVoucher(int sheetId);
    // Deletes an open sheet with its lines; a corrected one only gets MSG04 of frmInv_CheckOp.
    bool DeleteSheet(int sheetId);
    // When the form closes: lines of corrected by-location sheets whose count equals the book.
    void CloseCleanup();

private:
    QString Msg(const char* section, const char* key) const;
    TdmUpdata& dm_;
};

} // namespace tarn::inventory
