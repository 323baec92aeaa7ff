/*
 * Builds a vendor picker that can be left empty and gets its two-column list only when a
 * connection is given.
 */
#include "purchasing/subcontract/ScVendorLookup.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"

namespace tarn::purchasing {

ui::LookupCombo* NewScVendorLookup(db::Connection* conn, Operator& op, const QString& vendorSql)
{
    // Created without a parent, so the caller must place it in a widget or take ownership.
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(QStringLiteral("lkcpcode"));
    combo->setMinimumWidth(220);
    combo->setAllowEmpty(true);
    combo->setOperator(&op);
    if (conn)
        combo->setSource(std::make_shared<ui::LookupSource>(*conn, vendorSql),
                         {{QStringLiteral("CODE"), QStringLiteral("供商编码")}, {QStringLiteral("NAME"), QStringLiteral("供商名称")}});
    return combo;
}

} // namespace tarn::purchasing
