/*
 * Fills the form registry with the purchasing query windows, pairing a menu code and class name
 * with a factory that builds the window from the data module and a parent.
 */
#include "purchasing/queries/QueryForms.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "purchasing/queries/TfrmPOINVQRY.h"
#include "purchasing/queries/TfrmPOORDQRY.h"
#include "purchasing/queries/TfrmPoVenMny1Q.h"
#include "purchasing/queries/TfrmScMaterialQry.h"
#include "shared/FormRegistry.h"

namespace tarn::purchasing {

namespace {

// Form supplies MenuCode, ClassName and the constructor. A subclass that declared no codes of its
// own would inherit its base's and register under those.
template <class Form>
void Add(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Form::MenuCode),
                      FormOf(QString::fromLatin1(Form::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new Form(dm, parent); }));
}

} // namespace

void RegisterQueryForms(FormRegistry& registry)
{
    Add<TfrmItemPoPrice>(registry);
    Add<TfrmPOORDQRY>(registry);
    Add<TfrmSCORDQRY>(registry);
    Add<TfrmPOINVQRY>(registry);
    Add<TfrmScInvQry>(registry);
    Add<TfrmPoVenMny1Q>(registry);
    Add<TfrmPOVENITMQ>(registry);
    Add<TfrmPoItemPriceDetail>(registry);
    Add<TfrmScSubItemBkQry>(registry);
    Add<TfrmSCQRYSUB>(registry);
}

} // namespace tarn::purchasing
