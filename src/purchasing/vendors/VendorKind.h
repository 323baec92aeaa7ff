// The vendor as a trading partner (basedata/partners): its tables, message keys and rules.
#pragma once
#include "basedata/partners/TPartnerKind.h"

namespace tarn::purchasing {

const basedata::TPartnerKind& VendorKind();

} // namespace tarn::purchasing
