#pragma once

namespace tarn::example {

} // namespace tarn::example
