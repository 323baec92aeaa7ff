#include "platform/os/Operator.h"
#include "platform/os/OsLog.h"

namespace tarn::os {
Q_LOGGING_CATEGORY(lcOs, "tarn.os")
}

namespace tarn {
using os::lcOs;

namespace {
QString Titled(const QString& caption, const QString& text)
{
    return caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
}
} // namespace

void LogOperator::showMessage(const QString& text, const QString& caption)
{
    qCInfo(lcOs).noquote() << Titled(caption, text);
}

void LogOperator::showError(const QString& text, const QString& caption)
{
    qCWarning(lcOs).noquote() << Titled(caption, text);
}

bool LogOperator::confirm(const QString& text, const QString& caption)
{
    qCInfo(lcOs).noquote() << "answered no:" << Titled(caption, text);
    return false;
}

int LogOperator::choose(const QString& text, const QStringList& options, const QString& caption)
{
    qCInfo(lcOs).noquote() << "cancelled choice:" << Titled(caption, text) << options;
    return -1;
}

std::optional<QString> LogOperator::askText(const QString& prompt, const QString&, bool, int)
{
    // The initial text is not logged: it may be a password.
    qCInfo(lcOs).noquote() << "cancelled input:" << prompt;
    return std::nullopt;
}

std::optional<QString> LogOperator::askFile(const QString& caption, const QString& filter, bool save)
{
    qCInfo(lcOs).noquote() << (save ? "cancelled save file:" : "cancelled open file:") << caption
                           << filter;
    return std::nullopt;
}

} // namespace tarn
