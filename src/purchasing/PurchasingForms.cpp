/*
 * Passes one FormRegistry through the registration function of each purchasing area in turn, from
 * the vendors to the stop forms, so that a single call enters the whole subsystem; it keeps no
 * state of its own.
 */
#include "purchasing/PurchasingForms.h"
#include "purchasing/orders/OrderForms.h"
#include "purchasing/orders/flow/FlowForms.h"
#include "purchasing/queries/QueryForms.h"
#include "purchasing/receiving/ReceivingForms.h"
#include "purchasing/receiving/collect/Tfrm_Po_Collect_In.h"
#include "purchasing/review/TfrmInv_inDoc_POAudit.h"
#include "purchasing/returns/ReturnForms.h"
#include "purchasing/subcontract/SubcontractForms.h"
#include "purchasing/subcontract/issue/ScIssueForms.h"
#include "purchasing/subcontract/stop/TfrmINVSCIN.h"
#include "purchasing/vendors/VendorForms.h"
#include "purchasing/vendors/VendorPriceForms.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

void RegisterForms(FormRegistry& registry)
{
    // Each form of the subsystem is registered here as it is built.
    RegisterVendorForms(registry);
    RegisterVendorPriceForms(registry);
    // Hands over factories for its two forms. Building a form needs a data module and a parent
    // widget, and neither is at hand at this point.
    RegisterOrderMakingForms(registry);
    RegisterSubcontractForms(registry);
    RegisterOrderFlowForms(registry);
    RegisterReceivingForms(registry);
    RegisterQueryForms(registry);
    RegisterCollectForms(registry);
    RegisterReturnForms(registry);
    RegisterScIssueForms(registry);
    RegisterReviewForms(registry);
    RegisterStopForms(registry);
}

} // namespace tarn::purchasing
