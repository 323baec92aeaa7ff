// The data of the list-price window (TfrmOM_ItemPrice_Code), without a widget: the saleable
// items found by a part of their code (cdsItem, whole inv_items rows) and the list-price rows
// of the current item (cdsPrice, inv_items_SELL_PRICE), newest first, so that the row in force
// stands on top. Every row is its own setting: a new row gets its key, date and creator even
// when nothing else is typed, and is written when it is posted.
#pragma once
#include "platform/db/DataSet.h"
#include <QList>
#include <QPair>
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TItemPriceData {
public:
    static constexpr const char* Table = "inv_items_SELL_PRICE";

    // The columns of a list-price row the operator sees, with their captions, in the window's order.
    static const QList<QPair<QString, QString>>& PriceCaptions();

    explicit TItemPriceData(TdmUpdata& dm);

    // The edit right of the function; no item listed yet.
    void Open();
    bool CanEdit() const { return canEdit_; }

    db::DataSet& Items() { return items_; }
    db::DataSet& Prices() { return prices_; }

    // btnFindClick: the saleable items whose code holds the text, by code. A blank text says
    // (frmQlt_CheckQry, MSG03) and keeps the items listed: false then. A pending price row is
    // saved first (false, nothing changes, when refused).
    bool FindItems(const QString& text);
    // cdsItemAfterScroll: the pending price row is saved, then the item of that row becomes
    // current and its prices are read (-1: none). False, nothing changes, when the save is refused.
    bool ScrollItem(int row);
    int CurrentItemRow() const { return itemRow_; }
    int CurrentItemId() const;

    // cdsPriceAfterInsert: a new row of the current item with its key, the session time and
    // the operator; -1 without an item or the edit right.
    int InsertPrice();
    // cdsPriceAfterPost: writes the row at once.
    bool PostPrice(int row);
    void CancelPrices();
    // Closing: the pending row is saved (a refusal has said why; the row is dropped).
    void CloseForm();

private:
    void LoadPrices();

    TdmUpdata& dm_;
    db::DataSet items_;
    db::DataSet prices_;
    int itemRow_ = -1;
    bool canEdit_ = false;
};

} // namespace tarn::sales
