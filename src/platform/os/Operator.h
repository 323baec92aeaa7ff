// The one interface through which logic asks or tells the operator anything.
// The client answers it with dialogs, headless programs with their log, tests with a
// scripted stand-in that records what was shown.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {

class Operator {
public:
    virtual ~Operator() = default;
    // A plain message box without icon, with an OK button; waits until it is closed.
    virtual void showMessage(const QString& text, const QString& caption = {}) = 0;
    // A warning or error box; by default the same as a plain message.
    virtual void showError(const QString& text, const QString& caption = {}) { showMessage(text, caption); }
    // A yes/no question; true for yes.
    virtual bool confirm(const QString& text, const QString& caption = {}) = 0;
    // One of several answers: the index chosen, or -1 when the operator cancels.
    virtual int choose(const QString& text, const QStringList& options, const QString& caption = {}) = 0;
    // A line of text; nothing when cancelled. maxLength: the most characters the operator can
    // type (the size of the column the answer goes into; 0 for any number).
    virtual std::optional<QString> askText(const QString& prompt, const QString& initial = {},
                                           bool password = false, int maxLength = 0) = 0;
    // A file name to open (save = false) or to write; nothing when cancelled. proposed: the
    // name the dialog starts with (a bare name or a path), empty for none.
    virtual std::optional<QString> askFile(const QString& caption, const QString& filter,
                                           bool save, const QString& proposed = {}) = 0;
    // A file to write and the entry of `filter` (entries separated by ";;") chosen for it,
    // which decides the format of a name typed without a suffix; nothing when cancelled. An
    // operator who has no choice of filter answers the first entry.
    struct FileToWrite {
        QString path;
        QString filter;
    };
    virtual std::optional<FileToWrite> askFileToWrite(const QString& caption, const QString& filter,
                                                      const QString& proposed = {})
    {
        const std::optional<QString> path = askFile(caption, filter, true, proposed);
        if (!path)
            return std::nullopt;
        return FileToWrite{*path, filter.section(QStringLiteral(";;"), 0, 0)};
    }
    // askText under a caption of its own (the title of the input box); an operator without
    // captions asks the prompt alone.
    virtual std::optional<QString> askCaptionedText(const QString& caption, const QString& prompt,
                                                    const QString& initial = {}, int maxLength = 0)
    {
        (void)caption;
        return askText(prompt, initial, false, maxLength);
    }
};

// For programs without a screen: messages go to the log, questions get the cautious answer
// (no, cancel, nothing). A caption is the title of a window, which a log line has not: the
// line holds the text alone.
class LogOperator : public Operator {
public:
    LogOperator() = default;
    void showMessage(const QString& text, const QString& caption = {}) override;
    void showError(const QString& text, const QString& caption = {}) override;
    bool confirm(const QString& text, const QString& caption = {}) override;
    int choose(const QString& text, const QStringList& options, const QString& caption = {}) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {},
                                   bool password = false, int maxLength = 0) override;
    std::optional<QString> askFile(const QString& caption, const QString& filter, bool save,
                                   const QString& proposed = {}) override;

protected:
    // quiet: everything goes to debug lines (TARN_LOG=debug).
    explicit LogOperator(bool quiet) : quiet_(quiet) {}
    void log(bool warning, const QString& line) const;

private:
    bool quiet_ = false;
};

// The scripted operator of a tool that runs the windows' logic without a window (the demo
// company, the screenshot programs): cautious answers as LogOperator, but what it is shown is
// no news for the tool's output and stays in debug lines (TARN_LOG=debug).
class QuietOperator : public LogOperator {
public:
    QuietOperator() : LogOperator(true) {}
};

} // namespace tarn
