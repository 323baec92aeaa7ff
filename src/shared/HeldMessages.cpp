#include "shared/HeldMessages.h"
#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcHeld, "tarn.shared.held", QtWarningMsg)

namespace tarn {

HeldMessages::HeldMessages(Operator& shown, std::function<bool()> inTransaction)
    : shown_(shown), inTransaction_(std::move(inTransaction))
{
}

void HeldMessages::sendHeld()
{
    // A message box shown here may run a handler that says something again: taken first.
    while (!held_.empty()) {
        const Held h = held_.front();
        held_.erase(held_.begin());
        if (h.error)
            shown_.showError(h.text, h.caption);
        else
            shown_.showMessage(h.text, h.caption);
    }
}

void HeldMessages::say(bool error, const QString& text, const QString& caption)
{
    if (inTransaction_ && inTransaction_()) {
        qCDebug(lcHeld).noquote() << "held until the transaction ends:" << text;
        held_.push_back({error, text, caption});
        return;
    }
    sendHeld();
    if (error)
        shown_.showError(text, caption);
    else
        shown_.showMessage(text, caption);
}

void HeldMessages::showMessage(const QString& text, const QString& caption)
{
    say(false, text, caption);
}

void HeldMessages::showError(const QString& text, const QString& caption)
{
    say(true, text, caption);
}

bool HeldMessages::confirm(const QString& text, const QString& caption)
{
    sendHeld();
    return shown_.confirm(text, caption);
}

int HeldMessages::choose(const QString& text, const QStringList& options, const QString& caption)
{
    sendHeld();
    return shown_.choose(text, options, caption);
}

std::optional<QString> HeldMessages::askText(const QString& prompt, const QString& initial, bool password, int maxLength)
{
    sendHeld();
    return shown_.askText(prompt, initial, password, maxLength);
}

std::optional<QString> HeldMessages::askFile(const QString& caption, const QString& filter, bool save, const QString& proposed)
{
    sendHeld();
    return shown_.askFile(caption, filter, save, proposed);
}

std::optional<Operator::FileToWrite> HeldMessages::askFileToWrite(const QString& caption, const QString& filter,
                                                                  const QString& proposed)
{
    sendHeld();
    return shown_.askFileToWrite(caption, filter, proposed);
}

std::optional<QString> HeldMessages::askCaptionedText(const QString& caption, const QString& prompt, const QString& initial,
                                                      int maxLength)
{
    sendHeld();
    return shown_.askCaptionedText(caption, prompt, initial, maxLength);
}

} // namespace tarn
