/*
 * Sets up the partner handover window for customers by passing the base class the customer kind
 * and the captions.
 */
#include "sales/customers/TfrmCstChange.h"
#include "sales/customers/CustomerKind.h"

namespace tarn::sales {

TfrmCstChange::TfrmCstChange(TdmUpdata& dm, QWidget* parent)
    : TfrmPartnerChange(dm, CustomerKind(),
                        {CstChangeClass, QStringLiteral("客户转移"), QStringLiteral("原业务员"), QStringLiteral("新业务员")},
                        parent)
{
}

} // namespace tarn::sales
