// The log of the application server: its category, and the log file every message of the
// program goes to.
#pragma once
#include <QLoggingCategory>
#include <QString>
#include <memory>

namespace tarn {
Q_DECLARE_LOGGING_CATEGORY(lcServer)

struct TLogSettings {
    QString file;                       // the log file; empty: standard error only
    qint64 maxBytes = qint64(10) << 20; // a file that reaches this size is set aside
    int keep = 5;                       // files set aside that are kept: file.1 (newest) .. file.<keep>
};

// A log file that is appended to, never overwritten: a new start goes on where the last one
// stopped. When a line would take the file past maxBytes, the file is set aside as file.1
// (file.1 becomes file.2, and so on; the oldest beyond `keep` is deleted) and a new one
// begins. Usable from any thread.
class TRotatingLog {
public:
    explicit TRotatingLog(TLogSettings settings);
    ~TRotatingLog();
    // False when the file cannot be opened (the reason in `error`).
    bool open(QString* error = nullptr);
    void write(const QString& line);
    // Whether a full file is set aside (on by default). A process that may not be the only
    // one writing the file (a second start, about to be refused) only appends.
    void setRotating(bool on);
    const TLogSettings& settings() const { return settings_; }
private:
    void rotate();
    struct Impl;
    std::unique_ptr<Impl> d_;
    TLogSettings settings_;
};

// While it lives, every message of the program (all categories) goes to standard error and
// to the log file of `settings`, each line with its time and level. The file's problems are
// reported on standard error; the messages still go there.
class TServerLog {
public:
    explicit TServerLog(const TLogSettings& settings);
    ~TServerLog();
    TRotatingLog& file() { return *log_; }
    // Closes the file at the end of the program: later messages go to standard error only,
    // and file() is gone.
    void close();
    TServerLog(const TServerLog&) = delete;
    TServerLog& operator=(const TServerLog&) = delete;
private:
    std::shared_ptr<TRotatingLog> log_;
    QtMessageHandler previous_;
};

} // namespace tarn
