#include "ExampleDocumentOptions.h"

namespace tarn::example {

} // namespace tarn::example
