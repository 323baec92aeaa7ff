/*
 * Fills the client's form registry with the sales forms by passing one registry reference through
 * a registration function per business area, one after another. No registry or form is kept here;
 * what each area registers is decided in its own function.
 */
#include "sales/SalesForms.h"
#include "sales/audit/AuditForms.h"
#include "sales/confirm/ConfirmForms.h"
#include "sales/customers/CustomerForms.h"
#include "sales/customers/CustomerLookupForms.h"
#include "sales/delivery/DeliveryForms.h"
#include "sales/itemprices/ItemPriceForms.h"
#include "sales/orders/OrderForms.h"
#include "sales/orderimport/OrderImportForms.h"
#include "sales/notes/NoteForms.h"
#include "sales/prices/PriceForms.h"
#include "sales/progress/ProgressForms.h"
#include "sales/returnstockin/ReturnStockInForms.h"
#include "sales/review/ReviewForms.h"
#include "sales/returns/ReturnForms.h"
#include "sales/release/ReleaseForms.h"
#include "sales/returndisposal/ReturnDisposalForms.h"
#include "sales/stop/StopForms.h"
#include "sales/shipments/ShipmentForms.h"
#include "sales/queries/QueryForms.h"
#include "sales/templates/TemplateForms.h"
#include "shared/FormRegistry.h"

namespace tarn::sales {

// A new sales area needs its header included above and its call added here. Nothing is caught
// between the calls, so an exception from one area reaches the caller and leaves the areas after
// it unregistered, while the earlier ones stay in the registry.
void RegisterForms(FormRegistry& registry)
{
    // Each business area registers its forms in a function of its own.
    RegisterCustomerForms(registry);
    RegisterCustomerLookupForms(registry);
    RegisterPriceForms(registry);
    RegisterItemPriceForms(registry);
    RegisterTemplateForms(registry);
    RegisterReviewForms(registry);
    RegisterReleaseForms(registry);
    RegisterStopForms(registry);
    RegisterQueryForms(registry);
    RegisterAuditForms(registry);
    RegisterOrderForms(registry);
    RegisterDeliveryForms(registry);
    RegisterConfirmForms(registry);
    RegisterNoteForms(registry);
    RegisterShipmentForms(registry);
    RegisterProgressForms(registry);
    RegisterReturnDisposalForms(registry);
    RegisterReturnForms(registry);
    RegisterOrderImportForms(registry);
    RegisterReturnStockInForms(registry);
}

} // namespace tarn::sales
