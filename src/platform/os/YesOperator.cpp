/*
 * Logs each question's text and answers true, ignoring the caption.
 */
#include "platform/os/YesOperator.h"

namespace tarn {

bool YesOperator::confirm(const QString& text, const QString&)
{
    log(false, QStringLiteral("answered yes: ") + text);
    return true;
}

} // namespace tarn
