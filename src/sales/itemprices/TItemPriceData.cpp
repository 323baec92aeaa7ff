/*
 * Keeps a list of saleable items, the current one among them and that item's price rows. FindItems
 * fills the items, ScrollItem picks one and LoadPrices reads its prices; InsertPrice adds a row
 * that PostPrice writes. prices_ is reloaded on each change of item, so a pending row has to be
 * posted first, and a refused post stops the change. itemRow_ links the two sets and must be set
 * before LoadPrices is called.
 */
#include "sales/itemprices/TItemPriceData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FieldSizes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

const QList<QPair<QString, QString>>& TItemPriceData::PriceCaptions()
{
    // The numbers in the field names do not match those in the captions: NAME2 and PRICE2 are 批量1,
    // NAME5 and PRICE5 are 代理1. PostPrice uses the same list to name fields in its size check.
    static const QList<QPair<QString, QString>> captions = {
        {QStringLiteral("PRICE1"), QStringLiteral("零售价格")},
        {QStringLiteral("NAME2"), QStringLiteral("批量1")},   {QStringLiteral("PRICE2"), QStringLiteral("批量1价格")},
        {QStringLiteral("NAME3"), QStringLiteral("批量2")},   {QStringLiteral("PRICE3"), QStringLiteral("批量2价格")},
        {QStringLiteral("NAME4"), QStringLiteral("批量3")},   {QStringLiteral("PRICE4"), QStringLiteral("批量3价格")},
        {QStringLiteral("NAME5"), QStringLiteral("代理1")},   {QStringLiteral("PRICE5"), QStringLiteral("代理1价格")},
        {QStringLiteral("NAME6"), QStringLiteral("代理2")},   {QStringLiteral("PRICE6"), QStringLiteral("代理2价格")},
        {QStringLiteral("NAME7"), QStringLiteral("代理3")},   {QStringLiteral("PRICE7"), QStringLiteral("代理3价格")},
        {QStringLiteral("NAME8"), QStringLiteral("总代理")},  {QStringLiteral("PRICE8"), QStringLiteral("总代理价格")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")},
        {QStringLiteral("CREATION_DATE"), QStringLiteral("设置时间")},
    };
    return captions;
}

TItemPriceData::TItemPriceData(TdmUpdata& dm) : dm_(dm) {}

void TItemPriceData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    // Reads no rows but gives the set its columns before the first search.
    items_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE 1 = 0"));
    itemRow_ = -1;
    LoadPrices();
}

bool TItemPriceData::FindItems(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        dm_.ShowMsg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG03"));
        return false;
    }
    // Comes after the blank-text test, so a search that is turned away does not write the pending
    // row.
    if (const int pending = basedata::PendingRow(prices_); pending >= 0 && !PostPrice(pending))
        return false;
    ui::BoundConditions found;
    found.equals(QStringLiteral("SELL_ITEM_FLAG"), QStringLiteral("Y")).contains({QStringLiteral("CODE")}, text);
    items_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items") + found.where() + QStringLiteral(" ORDER BY CODE, ID"),
                found.values());
    // The old index would point into the new list; no item is current until ScrollItem is called.
    itemRow_ = -1;
    LoadPrices();
    return true;
}

bool TItemPriceData::ScrollItem(int row)
{
    if (const int pending = basedata::PendingRow(prices_); pending >= 0 && !PostPrice(pending))
        return false;
    // A row outside the list counts as no item, so CurrentItemId never reads past the items.
    itemRow_ = row >= 0 && row < items_.rowCount() ? row : -1;
    LoadPrices();
    return true;
}

// Gives 0 when no item is current, and LoadPrices then binds that 0.
int TItemPriceData::CurrentItemId() const
{
    return itemRow_ < 0 ? 0 : items_.value(itemRow_, QStringLiteral("ID")).toInt();
}

void TItemPriceData::LoadPrices()
{
    prices_.load(dm_.Data_01(),
                 QStringLiteral("SELECT * FROM inv_items_SELL_PRICE WHERE Inv_item_id = ? "
                                "ORDER BY CREATION_DATE DESC, ID DESC"),
                 {CurrentItemId()});
}

int TItemPriceData::InsertPrice()
{
    if (!canEdit_ || itemRow_ < 0)
        return -1;
    if (const int pending = basedata::PendingRow(prices_); pending >= 0 && !PostPrice(pending))
        return -1;
    // The key is fetched before the row is appended, so a failure leaves no row without a key
    // behind.
    const int id = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("ID"));
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int row = prices_.appendRow();
    prices_.setValue(row, QStringLiteral("ID"), id);
    prices_.setValue(row, QStringLiteral("Inv_item_id"), CurrentItemId());
    dm_.SetCreationFields(prices_, row);
    return row;
}

// A row that is not pending counts as posted and gives true, even without the edit right. The size
// check runs before the save, so a value it rejects does not reach the database and the row stays
// pending.
bool TItemPriceData::PostPrice(int row)
{
    if (!basedata::IsPending(prices_, row))
        return true;
    if (!canEdit_)
        return false;
    if (!CheckFieldSizes(dm_, QString::fromLatin1(Table), prices_, basedata::CaptionsOf(PriceCaptions())))
        return false;
    return basedata::SaveAtOnce(dm_, prices_, QString::fromLatin1(Table), {QStringLiteral("ID")});
}

void TItemPriceData::CancelPrices()
{
    prices_.cancelUpdates();
}

void TItemPriceData::CloseForm()
{
    // When the save is refused the changes are dropped, so closing is not held up.
    if (const int pending = basedata::PendingRow(prices_); pending >= 0 && !PostPrice(pending))
        prices_.cancelUpdates();
}

} // namespace tarn::sales
