// The customer as a trading partner (basedata/partners): its tables, message keys and rules.
#pragma once
#include "basedata/partners/TPartnerKind.h"

namespace tarn::sales {

const basedata::TPartnerKind& CustomerKind();

} // namespace tarn::sales
