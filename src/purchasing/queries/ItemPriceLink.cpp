/*
 * Opens the item price window through the shell, then hands it the item and order kind by a call
 * resolved at run time; the result is true only when the form exists and that call went through.
 */
#include "purchasing/queries/ItemPriceLink.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QMetaObject>
#include <QWidget>
#include <string_view>

namespace tarn::purchasing {

// A mismatch between the class text in the header and the form's own name stops the build here.
static_assert(std::string_view(ItemPoPriceClass) == TfrmItemPoPrice::ClassName);

bool ShowItemPoPrices(TdmUpdata& dm, const ui::FormContext& opener, const QString& caption, const QString& itemCode,
                      const QString& kind)
{
    const QString cls = QString::fromLatin1(ItemPoPriceClass);
    ShowFormWithRights(dm, opener, cls, caption);
    QWidget* form = dm.Shell().FormInstance(cls);
    return form && QMetaObject::invokeMethod(form, ItemPoPriceEntry, Q_ARG(QString, itemCode), Q_ARG(QString, kind));
}

} // namespace tarn::purchasing
