// The vendor picker above the subcontract lines lists (issue and receipt): "lkcpcode", a code
// lookup that may stay empty, listing the vendors vendorSql selects (ID, CODE, NAME) when
// there is a connection.
#pragma once
#include <QString>

namespace tarn { class Operator; }
namespace tarn::db { class Connection; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

ui::LookupCombo* NewScVendorLookup(db::Connection* conn, Operator& op, const QString& vendorSql);

} // namespace tarn::purchasing
