// The operator of the shared data module: what it is told while a connection of the program's
// thread holds a transaction goes out once no transaction is open any more (committed or rolled
// back), in the order it was said, so that no message box keeps another client waiting on a row
// this one holds. A question cannot be held, as the work waits for its answer: asked while a
// transaction is open it is a fault of the program, reported (ReportProgramFault) and refused
// by throwing db::AskedInTransaction, which rolls the work back; the operator is told so after.
// Asked outside a transaction, it goes out after what was held.
#pragma once
#include "platform/os/Operator.h"
#include <functional>
#include <vector>

namespace tarn {

class HeldMessages : public Operator {
public:
    // shown: where messages go out; inTransaction: whether they are held now; refusal: the text
    // the operator is told for a question refused (the question's text given).
    HeldMessages(Operator& shown, std::function<bool()> inTransaction,
                 std::function<QString(const QString& question)> refusal = {});

    // What was held, out now (the transaction has ended).
    void sendHeld();
    // How many messages were held back so far (said while a transaction was open).
    int heldSoFar() const { return heldSoFar_; }

    void showMessage(const QString& text, const QString& caption = {}) override;
    void showError(const QString& text, const QString& caption = {}) override;
    bool confirm(const QString& text, const QString& caption = {}) override;
    int choose(const QString& text, const QStringList& options, const QString& caption = {}) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}, bool password = false,
                                   int maxLength = 0) override;
    std::optional<QString> askFile(const QString& caption, const QString& filter, bool save,
                                   const QString& proposed = {}) override;
    std::optional<FileToWrite> askFileToWrite(const QString& caption, const QString& filter,
                                              const QString& proposed = {}) override;
    std::optional<QString> askCaptionedText(const QString& caption, const QString& prompt, const QString& initial = {},
                                            int maxLength = 0) override;

private:
    struct Held {
        bool error = false;
        QString text;
        QString caption;
    };
    void say(bool error, const QString& text, const QString& caption);
    // Throws db::AskedInTransaction while a transaction is open; otherwise sends what was held.
    void readyToAsk(const char* kind, const QString& question);

    Operator& shown_;
    std::function<bool()> inTransaction_;
    std::function<QString(const QString&)> refusal_;
    std::vector<Held> held_;
    int heldSoFar_ = 0;
};

} // namespace tarn
