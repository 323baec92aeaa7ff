// The operator of the shared data module: what it is told while the module's connection holds a
// transaction goes out once that transaction has ended (committed or rolled back), in the order
// it was said, so that no message box keeps another client waiting on a row this one holds.
// A question cannot wait for its answer: it goes out at once, after what was held.
#pragma once
#include "platform/os/Operator.h"
#include <functional>
#include <vector>

namespace tarn {

class HeldMessages : public Operator {
public:
    // shown: where messages go out; inTransaction: whether they are held now.
    HeldMessages(Operator& shown, std::function<bool()> inTransaction);

    // What was held, out now (the transaction has ended).
    void sendHeld();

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

    Operator& shown_;
    std::function<bool()> inTransaction_;
    std::vector<Held> held_;
};

} // namespace tarn
