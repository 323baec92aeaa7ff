#include "ExamplePages.h"

namespace tarn::example {

} // namespace tarn::example
