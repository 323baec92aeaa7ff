// Purchase quotas (inv_items_allot) without a widget: the vendors valid for an item, a quota
// of a chosen vendor, and the clean-up "清除过期分配，并自动设置供应商". A vendor is valid for
// an item when it has a price-list row for the item and its END_DATE is after the database
// server's time.
#pragma once
#include <QString>
#include <QVariantList>

namespace tarn::db { class Connection; }
namespace tarn::ui { class RunContext; }

namespace tarn::purchasing::PurchaseQuotas {

constexpr const char* Section = "frmVenItem_codeBase1";

// The items the quota form lists at first: those bought or subcontracted (ITEM_SOURCE_TYPE
// null, 'PO' or 'SC'), as a statement of ID, CODE, NAME.
QString PurchasedItemsSql();

// The vendors valid for an item at a time: id, CODE, name, DESCRIPTION, by code; bound
// values: the time, the item.
QString ValidVendorsSql();

// A quota of the vendor for the item at 100 %, the vendor's code and name copied.
void AddQuota(db::Connection& conn, int itemId, int vendorId, const QString& login, int loginId);

struct CleanupResult {
    int deleted = 0;  // quotas of vendors no longer valid
    int added = 0;    // items given their first valid vendor
    int whole = 0;    // single quotas set to 100 %
    int renamed = 0;  // quotas at 100 % whose vendor code and name were refreshed
};

// The clean-up over the items that `itemIds` (a statement of item IDs with its values)
// selects, in one transaction: quotas of vendors not valid for the item are deleted; an item
// left without quota gets its valid vendor of the lowest code at 100 %; a single quota
// becomes 100 %; a quota at 100 % takes the vendor's current code and name. A cancel (ctx)
// throws and changes nothing.
CleanupResult Cleanup(db::Connection& conn, const QString& itemIds, const QVariantList& values,
                      const QString& login, int loginId, ui::RunContext* ctx = nullptr);

} // namespace tarn::purchasing::PurchaseQuotas
