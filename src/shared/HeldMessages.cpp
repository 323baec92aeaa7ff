/*
 * Stands between the program and the operator that shows the boxes, and holds statements back
 * while a transaction is open. Statements pass through say and questions through readyToAsk; both
 * test for a transaction first and empty the queue before anything new goes out, which keeps the
 * order. sendHeld makes no such test itself, so its outside caller must call it only after the
 * transaction has ended.
 */
#include "shared/HeldMessages.h"
#include "platform/db/Transaction.h"
#include "platform/os/ProgramFault.h"
#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcHeld, "tarn.shared.held", QtWarningMsg)

namespace tarn {

// `shown` is kept by reference and must outlive this object. Without an inTransaction function
// nothing is held or refused.
HeldMessages::HeldMessages(Operator& shown, std::function<bool()> inTransaction,
                           std::function<QString(const QString&)> refusal)
    : shown_(shown), inTransaction_(std::move(inTransaction)), refusal_(std::move(refusal))
{
}

void HeldMessages::sendHeld()
{
    // A message box shown here may run a handler that says something again: taken first.
    while (!held_.empty()) {
        // Copied, as erase destroys the element. Say A and B are held: A is removed and shown, and
        // if a handler run by its box says C, the inner call shows B and then C. Back here the
        // queue is empty and the loop ends, so nothing appears twice.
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
        // Sending does not lower this count, so comparing it before and after a piece of work
        // tells whether any message was held meanwhile.
        ++heldSoFar_;
        return;
    }
    sendHeld();
    if (error)
        shown_.showError(text, caption);
    else
        shown_.showMessage(text, caption);
}

// Each question calls this before it reaches shown_, so a throw means the operator never sees the
// box. `kind` appears only in the fault report; the exception carries the refusal text or, without
// a refusal function, the question itself.
void HeldMessages::readyToAsk(const char* kind, const QString& question)
{
    if (inTransaction_ && inTransaction_()) {
        ReportProgramFault(QStringLiteral("%1 asked while a transaction was open: %2").arg(QLatin1String(kind), question));
        throw db::AskedInTransaction(refusal_ ? refusal_(question) : question);
    }
    sendHeld();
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
    readyToAsk("confirm", text);
    return shown_.confirm(text, caption);
}

int HeldMessages::choose(const QString& text, const QStringList& options, const QString& caption)
{
    readyToAsk("choose", text);
    return shown_.choose(text, options, caption);
}

std::optional<QString> HeldMessages::askText(const QString& prompt, const QString& initial, bool password, int maxLength)
{
    readyToAsk("askText", prompt);
    return shown_.askText(prompt, initial, password, maxLength);
}

std::optional<QString> HeldMessages::askFile(const QString& caption, const QString& filter, bool save, const QString& proposed)
{
    // A file dialog has no prompt, so its caption stands for the question in the report and the
    // refusal.
    readyToAsk("askFile", caption);
    return shown_.askFile(caption, filter, save, proposed);
}

std::optional<Operator::FileToWrite> HeldMessages::askFileToWrite(const QString& caption, const QString& filter,
                                                                  const QString& proposed)
{
    readyToAsk("askFileToWrite", caption);
    return shown_.askFileToWrite(caption, filter, proposed);
}

std::optional<QString> HeldMessages::askCaptionedText(const QString& caption, const QString& prompt, const QString& initial,
                                                      int maxLength)
{
    readyToAsk("askCaptionedText", prompt);
    return shown_.askCaptionedText(caption, prompt, initial, maxLength);
}

} // namespace tarn
