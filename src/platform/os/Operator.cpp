/*
 * Answers each operator request without waiting for anyone: one line goes to the tarn.os category
 * through log, then the caller gets the refusing or cancelled result. Only showError asks for
 * warning level.
 */
#include "platform/os/Operator.h"
#include "platform/os/OsLog.h"

namespace tarn::os {
Q_LOGGING_CATEGORY(lcOs, "tarn.os")
}

namespace tarn {
using os::lcOs;

void LogOperator::log(bool warning, const QString& line) const
{
    // quiet_ is tested first, so it lowers warnings to debug lines too.
    if (quiet_)
        qCDebug(lcOs).noquote() << line;
    else if (warning)
        qCWarning(lcOs).noquote() << line;
    else
        qCInfo(lcOs).noquote() << line;
}

void LogOperator::showMessage(const QString& text, const QString&)
{
    log(false, text);
}

void LogOperator::showError(const QString& text, const QString&)
{
    log(true, text);
}

bool LogOperator::confirm(const QString& text, const QString&)
{
    log(false, QStringLiteral("answered no: ") + text);
    return false;
}

int LogOperator::choose(const QString& text, const QStringList& options, const QString&)
{
    // Both values go into one arg call: chained calls would also put the options into a "%2" that
    // happens to stand in text.
    log(false, QStringLiteral("cancelled choice: %1 (%2)").arg(text, options.join(QStringLiteral(", "))));
    return -1;
}

std::optional<QString> LogOperator::askText(const QString& prompt, const QString&, bool, int)
{
    // The initial text is not logged: it may be a password.
    log(false, QStringLiteral("cancelled input: ") + prompt);
    return std::nullopt;
}

std::optional<QString> LogOperator::askFile(const QString& caption, const QString& filter, bool save, const QString&)
{
    log(false, (save ? QStringLiteral("cancelled save file: %1 %2") : QStringLiteral("cancelled open file: %1 %2"))
                   .arg(caption, filter));
    return std::nullopt;
}

} // namespace tarn
