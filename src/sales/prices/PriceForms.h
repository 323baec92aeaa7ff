// The registrations of the price lists' forms.
#pragma once

namespace tarn {
class FormRegistry;
namespace sales {
void RegisterPriceForms(FormRegistry& registry);
}
} // namespace tarn
