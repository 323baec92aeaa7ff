// The planning review and the engineering comment of sales orders.
#pragma once

namespace tarn {
class FormRegistry;
}

namespace tarn::sales {

void RegisterReviewForms(FormRegistry& registry);

} // namespace tarn::sales
