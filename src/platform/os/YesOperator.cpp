#include "platform/os/YesOperator.h"
#include "platform/os/OsLog.h"

namespace tarn {

void YesOperator::showMessage(const QString& text, const QString& caption)
{
    qCDebug(os::lcOs).noquote() << "shown:" << caption << text;
}

void YesOperator::showError(const QString& text, const QString& caption)
{
    qCDebug(os::lcOs).noquote() << "shown as an error:" << caption << text;
}

bool YesOperator::confirm(const QString& text, const QString& caption)
{
    qCDebug(os::lcOs).noquote() << "answered yes:" << caption << text;
    return true;
}

} // namespace tarn
