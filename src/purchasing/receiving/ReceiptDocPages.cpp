// The receipt page base for the purchase and the subcontract receipts.
#include "shared/ReceiptDocPageImpl.h"
#include "purchasing/receiving/PoReceipt.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"

namespace tarn {

template class ReceiptDocPage<purchasing::PoReceipt>;
template class ReceiptDocPage<purchasing::ScReceipt>;

} // namespace tarn
