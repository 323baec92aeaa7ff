// An operator for tests: records everything shown and answers questions from a script.
#pragma once
#include "platform/db/TransactionEnd.h"
#include "platform/os/Operator.h"
#include <QStringList>
#include <deque>
#include <functional>
#include <variant>

namespace tarn::test {

class ScriptedOperator : public Operator {
public:
    // inTransaction: shown while a transaction was open (watchTransactions).
    struct Shown { QString kind; QString text; QString caption; bool inTransaction = false; };

    // Notes for everything shown whether `open` said a transaction was open then; one that was
    // fails the test. By default: whether any connection of the thread holds one (the program's
    // operator refuses a question then and holds a message, so one reaching here went round it).
    void watchTransactions(std::function<bool()> open) { transactionOpen_ = std::move(open); }

    // Answers are taken in order; a question with no scripted answer gets the cautious one
    // (no, cancel, nothing) and is recorded all the same.
    void answerConfirm(bool yes) { answers_.push_back(yes); }
    void answerChoose(int index) { answers_.push_back(index); }
    // A text, or nothing for a cancelled question (askText and askFile).
    void answerText(std::optional<QString> text) { answers_.push_back(TextAnswer{text.has_value(), text.value_or(QString())}); }
    // A file to write, chosen under that entry of the filter (askFileToWrite); askFileToWrite
    // answered by answerText takes the first entry.
    void answerFileToWrite(const QString& path, const QString& filter) { answers_.push_back(TextAnswer{true, path, filter}); }

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;              // the texts shown, in order
    QString lastText() const;
    // The maxLength of every text question, in order.
    const QList<int>& askTextLimits() const { return askTextLimits_; }
    // The proposed name of every file question, in order.
    const QStringList& proposedFiles() const { return proposedFiles_; }
    void clear() { shown_.clear(); answers_.clear(); askTextLimits_.clear(); proposedFiles_.clear(); }
    // Called with each thing shown once it is recorded (the script still answers): a form test
    // shows it in a real modal box there, so that an event loop runs where the desktop's would.
    std::function<void(const Shown&)> alsoShow;

    void showMessage(const QString& text, const QString& caption = {}) override;
    void showError(const QString& text, const QString& caption = {}) override;
    bool confirm(const QString& text, const QString& caption = {}) override;
    int choose(const QString& text, const QStringList& options, const QString& caption = {}) override;
    // The scripted text is answered as it stands, also when it is longer than maxLength, so
    // that a test can show what a service does with a text no dialog would let through.
    std::optional<QString> askText(const QString& prompt, const QString& initial = {},
                                   bool password = false, int maxLength = 0) override;
    std::optional<QString> askFile(const QString& caption, const QString& filter, bool save,
                                   const QString& proposed = {}) override;
    // Recorded as askFile.
    std::optional<FileToWrite> askFileToWrite(const QString& caption, const QString& filter,
                                              const QString& proposed = {}) override;
    // Recorded as askText, with its caption.
    std::optional<QString> askCaptionedText(const QString& caption, const QString& prompt,
                                            const QString& initial = {}, int maxLength = 0) override;

private:
    struct TextAnswer { bool given = false; QString text; QString filter{}; };
    using Answer = std::variant<bool, int, TextAnswer>;
    std::optional<QString> takeText();
    template <class T> std::optional<T> take();
    void record(const char* kind, const QString& text, const QString& caption);
    std::vector<Shown> shown_;
    std::function<bool()> transactionOpen_ = [] { return db::OpenTransactions() > 0; };
    QList<int> askTextLimits_;
    QStringList proposedFiles_;
    std::deque<Answer> answers_;
};

} // namespace tarn::test
