// Opening the item purchase-price query from another window: by class through the shell, then
// its entry called by name, so a client (or a test) with another form under that class works
// the same way.
#pragma once
#include <QString>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { struct FormContext; }

namespace tarn::purchasing {

inline constexpr const char* ItemPoPriceClass = "TfrmItemPoPrice";
inline constexpr const char* ItemPoPriceEntry = "ShowItemPrices";

// Shows the prices of the item for orders of the kind ("PO" or "SC"); false when the client
// has no such form (the shell says so in its status bar). The window takes the rights and
// function code of its opener's context.
bool ShowItemPoPrices(TdmUpdata& dm, const ui::FormContext& opener, const QString& caption, const QString& itemCode,
                      const QString& kind);

} // namespace tarn::purchasing
