#include "ExampleListOptions.h"

namespace tarn::example {

} // namespace tarn::example
