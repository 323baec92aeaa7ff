// The columns of an import sheet by their letters, as the operator sees them in the workbook.
#pragma once

namespace tarn::basedata {

enum SheetColumn { A, B, C, D, E, F, G, H, I, J, K, L };

} // namespace tarn::basedata
