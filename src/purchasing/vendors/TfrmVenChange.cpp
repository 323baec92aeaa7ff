/*
 * Sets up the shared partner-change window for vendors: it passes on the vendor kind, the window's
 * class name and its captions.
 */
#include "purchasing/vendors/TfrmVenChange.h"
#include "purchasing/vendors/VendorKind.h"

namespace tarn::purchasing {

TfrmVenChange::TfrmVenChange(TdmUpdata& dm, QWidget* parent)
    : TfrmPartnerChange(dm, VendorKind(),
                        {VenChangeClass, QStringLiteral("责任转移"), QStringLiteral("原责任职员"), QStringLiteral("新责任职员")},
                        parent)
{
}

} // namespace tarn::purchasing
