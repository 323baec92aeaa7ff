// The close question of a page that shows a generated document (a declaration made from an
// order, a check sheet, a fault report): only the page's own button submits it, so closing asks
// whether to drop it, never whether to save it.
#pragma once
#include "platform/os/Operator.h"
#include "platform/ui/KitForm.h"

namespace tarn::ui {

// Closing `form` would drop its generated document not yet submitted: asks whether to drop it
// (FormKit MSG13). True: it may go (yes, or the operator agreed to lose the work as the program
// ends); false: the form keeps it.
inline bool MayDropGenerated(KitForm& form)
{
    return form.dropsWorkOnClose()
           || form.op().confirm(form.kitMessage(QStringLiteral("MSG13"),
                                                QStringLiteral("生成的单据尚未提交，关闭将放弃它。放弃并关闭吗？")));
}

} // namespace tarn::ui
