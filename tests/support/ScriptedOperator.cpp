/*
 * Answers the program's questions from one queue shared by yes/no, choice and text answers, so a
 * script lists them in the order the questions come. Each call is recorded before its answer is
 * taken, which lets the alsoShow callback run while that answer is still queued. Messages and
 * errors are recorded too but use up no answer.
 */
#include "ScriptedOperator.h"
#include <gtest/gtest.h>

namespace tarn::test {

// An answer of another type stays at the front: with 2 queued for a choice, a confirm gets false
// and the 2 still waits for the next choose.
template <class T> std::optional<T> ScriptedOperator::take()
{
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front()))
        return std::nullopt;
    T value = std::get<T>(answers_.front());
    answers_.pop_front();
    return value;
}

std::optional<QString> ScriptedOperator::takeText()
{
    // A scripted cancel is used up as well, since take pops it before given is read.
    const auto answer = take<TextAnswer>();
    if (!answer || !answer->given)
        return std::nullopt;
    return answer->text;
}

void ScriptedOperator::record(const char* kind, const QString& text, const QString& caption)
{
    // An empty function turns the check off; calling it unguarded would throw.
    const bool inTransaction = transactionOpen_ && transactionOpen_();
    if (inTransaction)
        ADD_FAILURE() << kind << " while a transaction was open: " << text.toStdString();
    shown_.push_back({QString::fromLatin1(kind), text, caption, inTransaction});
    if (alsoShow)
        alsoShow(shown_.back());
}

QStringList ScriptedOperator::texts() const
{
    QStringList list;
    for (const auto& s : shown_)
        list << s.text;
    return list;
}

QString ScriptedOperator::lastText() const
{
    return shown_.empty() ? QString() : shown_.back().text;
}

void ScriptedOperator::showMessage(const QString& text, const QString& caption)
{
    record("message", text, caption);
}

void ScriptedOperator::showError(const QString& text, const QString& caption)
{
    record("error", text, caption);
}

bool ScriptedOperator::confirm(const QString& text, const QString& caption)
{
    record("confirm", text, caption);
    return take<bool>().value_or(false);
}

int ScriptedOperator::choose(const QString& text, const QStringList&, const QString& caption)
{
    record("choose", text, caption);
    return take<int>().value_or(-1);
}

std::optional<QString> ScriptedOperator::askText(const QString& prompt, const QString& initial, bool, int maxLength)
{
    return askCaptionedText({}, prompt, initial, maxLength);
}

std::optional<QString> ScriptedOperator::askCaptionedText(const QString& caption, const QString& prompt, const QString&,
                                                          int maxLength)
{
    record("askText", prompt, caption);
    askTextLimits_ << maxLength;
    return takeText();
}

std::optional<QString> ScriptedOperator::askFile(const QString& caption, const QString&, bool, const QString& proposed)
{
    record("askFile", caption, {});
    proposedFiles_ << proposed;
    return takeText();
}

std::optional<Operator::FileToWrite> ScriptedOperator::askFileToWrite(const QString& caption, const QString& filter,
                                                                      const QString& proposed)
{
    record("askFile", caption, {});
    proposedFiles_ << proposed;
    const auto answer = take<TextAnswer>();
    if (!answer || !answer->given)
        return std::nullopt;
    // Without a scripted filter the part before the first ";;" is returned: "A (*.a);;B (*.b)"
    // gives "A (*.a)".
    return FileToWrite{answer->text, answer->filter.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : answer->filter};
}

} // namespace tarn::test
