/*
 * Takes readings one sample at a time, typed or polled, and spreads them over the characteristics
 * in turn. Start picks the first incomplete row; Enter and Tick both end in Record, which judges
 * and stores the sample, hands the row to onWrite and lets Advance choose the next row. The
 * current index points to an incomplete row while collecting and is -1 otherwise. Settings come
 * from the client's INI file and are cut to their upper bounds when read.
 */
#include "ReadingCollector.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/IniFile.h"

namespace tarn::quality {

namespace {
const QString kReadingIniSection = QStringLiteral("CLIENT");
}

ReadingSettings ReadingSettings::Read(const os::IniFile& ini)
{
    ReadingSettings s;
    // Zero or less leaves the default (the controls' ranges start above it).
    const int sample = ini.readInteger(kReadingIniSection, QStringLiteral("SAMPLE"), s.sampleSeconds);
    if (sample > 0)
        s.sampleSeconds = qMin(sample, 10);
    const int count = ini.readInteger(kReadingIniSection, QStringLiteral("COUNTSET"), s.countSet);
    if (count > 0)
        s.countSet = qMin(count, 9);
    s.selFalse = ini.readBool(kReadingIniSection, QStringLiteral("SELFALSE"), s.selFalse);
    return s;
}

void ReadingSettings::Write(os::IniFile& ini) const
{
    ini.writeInteger(kReadingIniSection, QStringLiteral("SAMPLE"), sampleSeconds);
    ini.writeInteger(kReadingIniSection, QStringLiteral("COUNTSET"), countSet);
    ini.writeBool(kReadingIniSection, QStringLiteral("SELFALSE"), selFalse);
}

bool ReadingCollector::Start(std::vector<ReadingRow> rows)
{
    rows_ = std::move(rows);
    finished_ = false;
    lastPolled_ = 0;
    intervalMs_ = 1000;
    current_ = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (!rows_[static_cast<size_t>(i)].complete()) {
            current_ = i;
            break;
        }
    collecting_ = current_ >= 0;
    return collecting_;
}

void ReadingCollector::Stop()
{
    collecting_ = false;
    current_ = -1;
    lastPolled_ = 0;
    intervalMs_ = 1000;
}

int ReadingCollector::SampleNumber() const
{
    return current_ < 0 ? 0 : rows_[static_cast<size_t>(current_)].chkNum + 1;
}

ReadingCollector::Outcome ReadingCollector::Enter(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Outcome::Ignored;
    return Record(text);
}

ReadingCollector::Outcome ReadingCollector::Tick(const QString& text)
{
    if (!collecting_)
        return Outcome::Ignored;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Outcome::Ignored;
    bool ok = false;
    const double v = os::ReadFiniteNumber(t, &ok);
    if (!ok)
        return Outcome::NotNumber;
    // Zero can't be a pending value, which is why lastPolled_ uses 0 for "nothing seen yet".
    if (v == 0)
        return Outcome::Ignored;
    // With sampleSeconds 3, a first 5.2 is remembered and the next Tick is due after 3000 ms; a
    // second 5.2 is then recorded, while 5.3 would start the wait again.
    if (lastPolled_ == 0 || lastPolled_ != v) {
        lastPolled_ = v;
        intervalMs_ = settings_.sampleSeconds * 1000;
        return Outcome::Waiting;
    }
    // Cleared before Record, so a value still standing on the input has to be seen twice again
    // before it counts for the next row.
    lastPolled_ = 0;
    intervalMs_ = 1000;
    return Record(t);
}

ReadingCollector::Outcome ReadingCollector::Record(const QString& text)
{
    if (!collecting_ || current_ < 0)
        return Outcome::Ignored;
    bool ok = false;
    const double v = os::ReadFiniteNumber(text, &ok);
    if (!ok)
        return Outcome::NotNumber;
    if (v < 0)
        return Outcome::Negative;
    ReadingRow& r = rows_[static_cast<size_t>(current_)];
    // Kept whole, because a refused write must undo the count, the extremes and the sum together.
    const ReadingRow before = r;
    // The current row is incomplete and required() is at most 25, so k - 1 stays inside x.
    const int k = r.chkNum + 1;
    if (r.measured) {
        // The extremes start from the first sample, so a first reading of 0 counts.
        r.xmax = k == 1 ? v : qMax(r.xmax, v);
        r.xmin = k == 1 ? v : qMin(r.xmin, v);
        r.xsum += v;
        r.x[static_cast<size_t>(k - 1)] = v;
    } else {
        // 1 is a conforming piece, 2 a non-conforming one.
        const bool equal = static_cast<int>(v) == settings_.countSet && v == static_cast<int>(v);
        // With countSet 9 and selFalse true, 9 gives 2 and 4 gives 1; with selFalse false the
        // codes swap. 9.5 doesn't equal 9.
        r.x[static_cast<size_t>(k - 1)] = (equal == settings_.selFalse) ? 2 : 1;
    }
    r.chkNum = k;
    if (onWrite && !onWrite(r)) {
        // Not stored: nothing counts as taken, and the collection ends here.
        r = before;
        Stop();
        return Outcome::NotWritten;
    }
    Advance();
    return Outcome::Taken;
}

void ReadingCollector::Advance()
{
    const int count = static_cast<int>(rows_.size());
    // The last step comes back to the current row itself. Rows needing 1, 3 and 1 samples are
    // visited 0, 1, 2, 1, 1.
    for (int step = 1; step <= count; ++step) {
        const int i = (current_ + step) % count;
        if (!rows_[static_cast<size_t>(i)].complete()) {
            current_ = i;
            return;
        }
    }
    current_ = -1;
    collecting_ = false;
    // The state is final before onFinished runs, so the handler already sees Finished() true.
    finished_ = true;
    intervalMs_ = 1000;
    if (onFinished)
        onFinished();
}

} // namespace tarn::quality
