/*
 * Enters the vendor master, the vendor look-up and the hand-over in the form registry, each with a
 * factory that builds the form for a given data module and parent. The first two are found by menu
 * code, the hand-over by its class name alone.
 */
#include "purchasing/vendors/VendorForms.h"
#include "purchasing/vendors/TfrmPo_Vendor_New.h"
#include "purchasing/vendors/TfrmVenChange.h"
#include "purchasing/vendors/TfrmVendorInfo.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterVendorForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmPo_Vendor_New::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPo_Vendor_New::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPo_Vendor_New(dm, parent); },
                             FormHosting::Window));
    // No hosting is named here, so the look-up takes the default of FormOf, unlike the master.
    registry.Register(QString::fromLatin1(VendorInfoCode),
                      FormOf(QString::fromLatin1(VendorInfoClass),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmVendorInfo(dm, parent); }));
    // Opened by class from the vendor window, always as a window of its own.
    registry.RegisterClass(FormOf(QString::fromLatin1(VenChangeClass),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmVenChange(dm, parent); },
                                  FormHosting::Window));
}

} // namespace tarn::purchasing
