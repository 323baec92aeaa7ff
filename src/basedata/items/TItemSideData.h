// The records that hang off an item besides its row, without a widget: its receipt-inspection
// characteristics (inv_items_special_inv), its warehouse operators (inv_items_Op), its picture
// (inv_items_Image), its colour (inv_items.itemColor) and its export tax rates, pushed into the
// customer price lines (CONSUMER_PRICE_DETAIL). The interchange groups are TItemInterchangeData's
// and the attachment TItemAttachment's.
//
// One object serves one item at a time (SetItem). Rows are edited in the data sets and saved
// one at a time; a refusal or a failure shows why and leaves the row unsaved.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::basedata {

class TItemSideData {
public:
    static constexpr const char* Section = "frm_ItemNewCreate";
    // The inspection levels a characteristic takes ("检验级别").
    static const QStringList& CheckLevels();

    explicit TItemSideData(TdmUpdata& dm);

    // The item shown (0: none). Pending inspection and operator rows of the previous item are
    // written first (a refused row is dropped after its message); the lists of the new item
    // are read by LoadInspection and LoadOperators.
    void SetItem(qint64 itemId);
    qint64 Item() const { return itemId_; }

    // --- Inspection characteristics ------------------------------------------------------
    db::DataSet& Inspection() { return inspection_; }
    void LoadInspection();
    // The ck_Num of the last characteristic when the item was shown, advanced by each new row.
    int LastCkNum() const { return lastCkNum_; }
    // A new row: its key, the item, the operator, the session date and ck_Num = last + 1;
    // -1 without an item or a key.
    int InsertInspection();
    // Copies the standard characteristic of that code (BAS_Check_special) into the row, with
    // the item's inspection level; false when there is no such standard (the row unchanged).
    bool ChooseCheckSpecial(int row, const QString& code);
    bool PostInspection(int row);
    bool DeleteInspection(int row);
    void CancelInspection() { inspection_.cancelUpdates(); }
    // Writes every pending inspection row (on leaving the item and when the form closes).
    bool PostPendingInspection();

    // --- Warehouse operators -------------------------------------------------------------
    db::DataSet& Operators() { return operators_; }
    void LoadOperators();
    // A new row for the item shown (-1 without one): key, item, creation date and creator.
    int InsertOperator();
    // Sets the operator (a Detail row with BUSINESS_TYPE '6') and the update stamp; false when
    // the key is no such operator.
    bool ChooseOperator(int row, qint64 detailId);
    bool PostOperator(int row);
    bool DeleteOperator(int row);
    void CancelOperators() { operators_.cancelUpdates(); }
    // The lookup of the operators: ID, CODE, NAME of Detail with BUSINESS_TYPE '6'.
    static QString OperatorLookupSql();
    static QString CheckSpecialLookupSql();

    // --- Picture and colour ----------------------------------------------------------------
    // Asks for a ".jpg" file and stores it (TdmUpdata::SaveImageBlob); false when cancelled
    // or refused, or without an item.
    bool ImportPicture(TPictureHolder& picture);
    bool LoadPicture(TPictureHolder& picture);
    void DeletePicture(TPictureHolder& picture);
    // itemColor of the item shown (0 when none or no item).
    int ItemColor();
    // Writes itemColor (0 clears it); false without an item.
    bool SetItemColor(int color);

    // --- Export tax rates -------------------------------------------------------------------
    // Leaving the editor of Export_TaxRate or Export_TaxRate_Handback: both rates go into the
    // item's lines of the foreign-currency price lists (Currency not empty). Returns the lines
    // changed.
    static int ExportRatesEdited(TdmUpdata& dm, qint64 itemId, double rate, double refundRate);
    // The item's stored rates into its lines of every price list; the lines changed, -1 when
    // the item does not exist.
    static int UpdateExportRatesAllLists(TdmUpdata& dm, qint64 itemId);

private:
    bool Post(db::DataSet& rows, const QString& table, int row);
    bool Delete(db::DataSet& rows, const QString& table, int row);
    bool PostPending(db::DataSet& rows, const QString& table);

    TdmUpdata& dm_;
    qint64 itemId_ = 0;
    int lastCkNum_ = 0;
    db::DataSet inspection_;
    db::DataSet operators_;
};

} // namespace tarn::basedata
