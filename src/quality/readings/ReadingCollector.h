// Collection of an inspected report's readings, characteristic after characteristic in turn:
// the samples typed (Enter) or polled from an instrument's input, the judgement of counted
// samples, and the end of collection once every characteristic has its required samples.
// Plain state: the program's timer calls Tick after IntervalMs; each changed reading row is
// handed to the writer at once.
#pragma once
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace tarn::os {
class IniFile;
}

namespace tarn::quality {

// The collection settings of the client's INI file (section CLIENT).
struct ReadingSettings {
    int sampleSeconds = 3; // a polled value stays unchanged this long before it is taken
    int countSet = 9;      // the count the judgement of counted samples compares with
    bool selFalse = true;  // true: countSet means non-conforming
    static ReadingSettings Read(const os::IniFile& ini);
    void Write(os::IniFile& ini) const;
};

// One characteristic of the report with its reading row.
struct ReadingRow {
    int id = 0;           // the stored row's key: a collection writes onto this row only
    int specId = 0;
    bool measured = true; // TYPE 1; otherwise counted
    int askChkNum = 0;
    int chkNum = 0;
    std::array<double, 25> x{};
    double xmax = 0, xmin = 0, xsum = 0;
    int required() const { return askChkNum < 25 ? askChkNum : 25; }
    bool complete() const { return chkNum >= required(); }
};

class ReadingCollector {
public:
    // NotWritten: the writer refused the sample; the collection has stopped with the row as
    // it was before it.
    enum class Outcome { Ignored, Waiting, Taken, NotNumber, Negative, NotWritten };

    explicit ReadingCollector(const ReadingSettings& settings) : settings_(settings) {}

    // Starts collecting the rows (the first incomplete characteristic becomes current);
    // false, and nothing starts, when every row is already complete or there is none.
    bool Start(std::vector<ReadingRow> rows);
    // Back to idle with the rows kept (re-inspection clears them through Start).
    void Stop();

    bool Collecting() const { return collecting_; }
    bool Finished() const { return finished_; }
    const std::vector<ReadingRow>& Rows() const { return rows_; }
    int Current() const { return current_; }            // index into Rows(), -1 when none
    int SampleNumber() const;                            // the next sample of the current row
    int IntervalMs() const { return intervalMs_; }       // until the next Tick

    // The inspector pressed Enter with the text in the current input.
    Outcome Enter(const QString& text);
    // The timer elapsed: the instrument's text is taken once it stays the same over one
    // interval; blank text and 0 are never taken.
    Outcome Tick(const QString& text);

    // Called with the changed row after each reading (write it at once); false when it was not
    // written, which stops the collection.
    std::function<bool(const ReadingRow&)> onWrite;
    // Called once when the last required sample is taken (the alert).
    std::function<void()> onFinished;

    static QString NotNumberText() { return QStringLiteral("检验值必须是数字"); }
    static QString NegativeText() { return QStringLiteral("检验值不可能是负数！请认真检测"); }

private:
    Outcome Record(const QString& text);
    void Advance();

    ReadingSettings settings_;
    std::vector<ReadingRow> rows_;
    int current_ = -1;
    bool collecting_ = false;
    bool finished_ = false;
    double lastPolled_ = 0;
    int intervalMs_ = 1000;
};

} // namespace tarn::quality
