// Collection of readings on a fake clock: characteristics taken in turn up to at most 25
// samples, polled values taken after one unchanged interval (never a 0), counted samples
// judged by the count setting, refused input, and the INI settings with their defaults.
#include "platform/os/IniFile.h"
#include "quality/readings/ReadingCollector.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::quality;
using CollectorOutcome = ReadingCollector::Outcome;

namespace {

// Only these three fields are set; the others keep the defaults of ReadingRow. With measured true
// the number entered is stored as it is, with false it is turned into a verdict against the count
// setting.
ReadingRow CollectorRow(int spec, bool measured, int ask)
{
    ReadingRow r;
    r.specId = spec;
    r.measured = measured;
    r.askChkNum = ask;
    return r;
}

} // namespace

// The turn passes to the next row after each sample and skips a row that has enough. Row 0 asks
// for 30 but stops at 25, row 1 stops at 2, so the order is 0, 1, 0, 1 and then row 0 alone.
TEST(ReadingCollector, TakesCharacteristicsInTurnUpToTwentyFiveSamples)
{
    ReadingCollector c{ReadingSettings{}};
    int writes = 0, alerts = 0;
    // Called once for each sample taken, so the count ends at 25 + 2 = 27.
    c.onWrite = [&](const ReadingRow&) {
        ++writes;
        return true;
    };
    c.onFinished = [&] { ++alerts; };
    ASSERT_TRUE(c.Start({CollectorRow(1, true, 30), CollectorRow(2, true, 2)}));
    EXPECT_EQ(c.Current(), 0);
    EXPECT_EQ(c.Enter(QStringLiteral("1.5")), CollectorOutcome::Taken);
    EXPECT_EQ(c.Current(), 1);
    EXPECT_EQ(c.Enter(QStringLiteral("2")), CollectorOutcome::Taken);
    EXPECT_EQ(c.Current(), 0);
    // Current() is an index into Rows() from 0, while SampleNumber() counts from 1: row 0 holds
    // one sample, so the next is its second.
    EXPECT_EQ(c.SampleNumber(), 2);
    // The assertion also ends the loop: if an entry were refused, Collecting() could stay true and
    // the loop would never stop.
    while (c.Collecting())
        ASSERT_EQ(c.Enter(QStringLiteral("1.0")), CollectorOutcome::Taken);
    EXPECT_TRUE(c.Finished());
    EXPECT_EQ(c.Rows()[0].chkNum, 25);
    EXPECT_EQ(c.Rows()[1].chkNum, 2);
    EXPECT_EQ(writes, 27);
    EXPECT_EQ(alerts, 1);
    // Once finished, a valid number is ignored and not reported as an error. Starting again with
    // the same rows is refused because they carry their counts with them and need no more samples.
    EXPECT_EQ(c.Enter(QStringLiteral("1.0")), CollectorOutcome::Ignored);
    EXPECT_FALSE(c.Start(c.Rows()));
}

TEST(ReadingCollector, PolledValueTakenAfterOneUnchangedInterval)
{
    ReadingSettings s;
    // The sample time governs only the wait for a steady value. Until a value shows up the
    // collector asks to be polled every 1000 ms, then after 4 * 1000 = 4000 ms.
    s.sampleSeconds = 4;
    ReadingCollector c{s};
    ASSERT_TRUE(c.Start({CollectorRow(1, true, 3)}));
    EXPECT_EQ(c.IntervalMs(), 1000);
    EXPECT_EQ(c.Tick(QStringLiteral("   ")), CollectorOutcome::Ignored);
    // Two equal zeros in a row would pass as a steady value, so the second call shows that zero is
    // ignored however often it repeats.
    EXPECT_EQ(c.Tick(QStringLiteral("0")), CollectorOutcome::Ignored);
    EXPECT_EQ(c.Tick(QStringLiteral("0")), CollectorOutcome::Ignored);
    EXPECT_EQ(c.Rows()[0].chkNum, 0);
    EXPECT_EQ(c.Tick(QStringLiteral("2.5")), CollectorOutcome::Waiting);
    EXPECT_EQ(c.IntervalMs(), 4000);
    // A changed value starts the wait anew: 2.6 differs from 2.5 and only replaces it, and the
    // next 2.6 matches and is taken.
    EXPECT_EQ(c.Tick(QStringLiteral("2.6")), CollectorOutcome::Waiting);
    EXPECT_EQ(c.Tick(QStringLiteral("2.6")), CollectorOutcome::Taken);
    EXPECT_EQ(c.IntervalMs(), 1000);
    EXPECT_DOUBLE_EQ(c.Rows()[0].x[0], 2.6);
    // Text that is no number is refused on the first poll, without a wait, and the count stays at
    // 1.
    EXPECT_EQ(c.Tick(QStringLiteral("abc")), CollectorOutcome::NotNumber);
    EXPECT_EQ(c.Rows()[0].chkNum, 1);
}

TEST(ReadingCollector, RefusedInputStoresNothing)
{
    ReadingCollector c{ReadingSettings{}};
    int writes = 0;
    c.onWrite = [&](const ReadingRow&) {
        ++writes;
        return true;
    };
    ASSERT_TRUE(c.Start({CollectorRow(1, true, 3)}));
    EXPECT_EQ(c.Enter(QStringLiteral("abc")), CollectorOutcome::NotNumber);
    // A negative number has its own outcome, apart from text that cannot be read, and an empty
    // entry is ignored without an error.
    EXPECT_EQ(c.Enter(QStringLiteral("-1")), CollectorOutcome::Negative);
    EXPECT_EQ(c.Enter(QString()), CollectorOutcome::Ignored);
    // Typed or polled twice alike, what reads as NaN or infinity is no number.
    for (const char* typed : {"nan", "inf", "-inf", "1e999"}) {
        EXPECT_EQ(c.Enter(QString::fromLatin1(typed)), CollectorOutcome::NotNumber) << typed;
        // Polled twice because a steady value is taken on its second poll; one call could not show
        // that the repeat is refused too. 1e999 is well formed but exceeds the range of a double.
        EXPECT_EQ(c.Tick(QString::fromLatin1(typed)), CollectorOutcome::NotNumber) << typed;
        EXPECT_EQ(c.Tick(QString::fromLatin1(typed)), CollectorOutcome::NotNumber) << typed;
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(c.Rows()[0].chkNum, 0);
    EXPECT_EQ(ReadingCollector::NotNumberText(), QStringLiteral("检验值必须是数字"));
}

TEST(ReadingCollector, MeasuredExtremesStartFromTheFirstSample)
{
    ReadingCollector c{ReadingSettings{}};
    ASSERT_TRUE(c.Start({CollectorRow(1, true, 3)}));
    // A typed 0 counts as a sample, unlike a polled one. It must also hold as the minimum: if 0
    // meant "not set yet", xmin would end at 1.5.
    for (const char* v : {"0", "2.5", "1.5"})
        c.Enter(QString::fromLatin1(v));
    const ReadingRow& r = c.Rows()[0];
    EXPECT_DOUBLE_EQ(r.xmin, 0);
    EXPECT_DOUBLE_EQ(r.xmax, 2.5);
    EXPECT_DOUBLE_EQ(r.xsum, 4.0);
}

TEST(ReadingCollector, CountedSamplesJudgedByTheCountSetting)
{
    // The setting swaps the two verdicts. With a count setting of 9, entering 9 stores 2 and
    // entering 3 stores 1 when selFalse is true, and the reverse when it is false.
    for (const bool selFalse : {true, false}) {
        ReadingSettings s;
        s.countSet = 9;
        s.selFalse = selFalse;
        ReadingCollector c{s};
        ASSERT_TRUE(c.Start({CollectorRow(1, false, 2)}));
        c.Enter(QStringLiteral("9"));
        c.Enter(QStringLiteral("3"));
        const ReadingRow& r = c.Rows()[0];
        EXPECT_DOUBLE_EQ(r.x[0], selFalse ? 2 : 1) << selFalse;
        EXPECT_DOUBLE_EQ(r.x[1], selFalse ? 1 : 2) << selFalse;
        // The stored 1 and 2 are verdicts and not measurements, so they are not added to the sum.
        EXPECT_DOUBLE_EQ(r.xsum, 0);
    }
}

TEST(ReadingCollector, SettingsFromTheClientIni)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brisken.INI"));
    os::IniFile ini(path);
    // Zero is not accepted for either number: the sample time reads back as 3 and the count
    // setting as 9. The stored false for SELFALSE is kept.
    ini.writeInteger(QStringLiteral("CLIENT"), QStringLiteral("SAMPLE"), 0);
    ini.writeInteger(QStringLiteral("CLIENT"), QStringLiteral("COUNTSET"), 0);
    ini.writeBool(QStringLiteral("CLIENT"), QStringLiteral("SELFALSE"), false);
    ASSERT_TRUE(ini.save());
    ReadingSettings s = ReadingSettings::Read(os::IniFile(path));
    EXPECT_EQ(s.sampleSeconds, 3);
    EXPECT_EQ(s.countSet, 9);
    EXPECT_FALSE(s.selFalse);
    s.sampleSeconds = 5;
    s.countSet = 4;
    // The settings go through a second IniFile and are read by a third, so the values compared at
    // the end come from the saved file and not from memory.
    os::IniFile out(path);
    s.Write(out);
    ASSERT_TRUE(out.save());
    const ReadingSettings back = ReadingSettings::Read(os::IniFile(path));
    EXPECT_EQ(back.sampleSeconds, 5);
    EXPECT_EQ(back.countSet, 4);
    EXPECT_FALSE(back.selFalse);
}
