// The capture of scanned codes on both databases: the polls of a scripted stream of scanner
// text, codes stored once across lines and orders, the numbers of an order line across its
// stock-outs, clearing a line and the count the delivery's submission asks for.
#include "BarcodeFixture.h"
#include "sales/barcodes/TSoBarcodeCapture.h"
#include <atomic>
#include <thread>
#include <vector>

using namespace tarn;
using namespace tarn::sales;

namespace {

using Capture = test::BarcodeTest;

// One letter per poll: I idle, T typing, D duplicate, S stored, N not stored, F full.
char Letter(TSoBarcodePoll::Outcome outcome)
{
    return "ITDSNF"[outcome];
}

struct PollCase {
    const char* name;
    double quantity;
    QStringList texts;    // what the input box reads at each poll
    const char* outcomes;
    QStringList stored;
};

TEST_F(Capture, TakesACodeOnlyWhenTwoPollsInARowReadTheSameText)
{
    const QString tooLong(TSoBarcodeCapture::CodeWidth + 1, QLatin1Char('9'));
    const PollCase cases[] = {
        {"typed in two parts", 3, {"69012", "6901234567892", "6901234567892"}, "TTS", {"6901234567892"}},
        {"empty box, then a code", 3, {"", "  ", "A1", "A1"}, "IITS", {"A1"}},
        {"blanks around the code", 3, {" A1 ", "A1"}, "TS", {"A1"}},
        {"changing at every poll", 3, {"A", "B", "A", "B"}, "TTTT", {}},
        {"two codes", 3, {"A1", "A1", "A2", "A2"}, "TSTS", {"A1", "A2"}},
        {"the same unit twice", 3, {"A1", "A1", "A1", "A1"}, "TSTD", {"A1"}},
        {"the quantity reached", 2, {"A1", "A1", "A2", "A2", "A3", "A3"}, "TSTFFF", {"A1", "A2"}},
        {"a code longer than the column", 3, {tooLong, tooLong}, "TN", {}},
    };
    for (const PollCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines_BarCode"));
        TSoBarcodeCapture capture(c());
        capture.setLine({.transLineId = 101, .soLineId = 11, .quantity = pc.quantity, .ticked = true});
        ASSERT_TRUE(capture.start());
        std::string outcomes;
        for (const QString& text : pc.texts)
            outcomes += Letter(capture.poll(text).outcome);
        EXPECT_EQ(outcomes, pc.outcomes);
        EXPECT_EQ(Codes(11, 101), pc.stored);
        EXPECT_EQ(capture.count(), pc.stored.size());
    }
}

TEST_F(Capture, APollTellsThePageWhatToShow)
{
    TSoBarcodeCapture capture(c());
    capture.setLine({.transLineId = 101, .soLineId = 11, .quantity = 1, .ticked = true});
    capture.start();

    const TSoBarcodePoll typing = capture.poll(QStringLiteral("A1"));
    EXPECT_TRUE(typing.setsStatus);   // a new text clears the status
    EXPECT_TRUE(typing.status.isEmpty());
    EXPECT_FALSE(typing.clearInput);

    const TSoBarcodePoll full = capture.poll(QStringLiteral("A1"));
    EXPECT_EQ(full.outcome, TSoBarcodePoll::Full);
    EXPECT_EQ(full.status, QStringLiteral("当前产品已经达到要求的数量"));
    EXPECT_TRUE(full.stop && full.clearInput && full.tried);
    EXPECT_FALSE(capture.scanning());
}

TEST_F(Capture, ACodeIsStoredOnceOnAnyLineOrOrder)
{
    TSoBarcodeCapture first(c());
    first.setLine({.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = true});
    ASSERT_TRUE(first.SaveBarCode(QStringLiteral("X-1")));

    for (const TSoBarcodeLine& other : {TSoBarcodeLine{.transLineId = 102, .soLineId = 12, .quantity = 2, .ticked = true},
                                        TSoBarcodeLine{.transLineId = 301, .soLineId = 31, .quantity = 1, .ticked = true}}) {
        SCOPED_TRACE(other.transLineId);
        TSoBarcodeCapture capture(c());
        capture.setLine(other);
        capture.start();
        capture.poll(QStringLiteral("X-1"));
        const TSoBarcodePoll twice = capture.poll(QStringLiteral("X-1"));
        EXPECT_EQ(twice.outcome, TSoBarcodePoll::Duplicate);
        EXPECT_EQ(twice.status, QStringLiteral("条码已存在，若同批商品条码相同，只需扫描一次"));
        EXPECT_TRUE(twice.clearInput);
        // Stored meanwhile by another scanner: the unique code refuses it all the same.
        EXPECT_FALSE(capture.SaveBarCode(QStringLiteral("X-1")));
        EXPECT_EQ(capture.count(), 0);
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_BarCode")).toInt(), 1);
}

TEST_F(Capture, NumbersRunOnAcrossTheStockOutsOfAnOrderLine)
{
    TSoBarcodeCapture capture(c());
    capture.setLine({.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = true});
    capture.SaveBarCode(QStringLiteral("A1"));
    capture.SaveBarCode(QStringLiteral("A2"));
    capture.setLine({.transLineId = 102, .soLineId = 12, .quantity = 2, .ticked = true});
    capture.SaveBarCode(QStringLiteral("B1"));
    // The second stock-out of order line 11 goes on from 2; its count is its own.
    capture.setLine({.transLineId = 201, .soLineId = 11, .quantity = 2, .ticked = true});
    EXPECT_EQ(capture.count(), 0);
    capture.SaveBarCode(QStringLiteral("A3"));
    EXPECT_EQ(capture.count(), 1);

    EXPECT_EQ(Numbers(11), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Numbers(12), (QList<int>{1}));
    EXPECT_EQ(Codes(11, 201), (QStringList{QStringLiteral("A3")}));
    // After the last code of the line is cleared, the next takes the number after the highest left.
    TSoBarcodeCapture::ClearCodes(c(), 11, 201);
    capture.SaveBarCode(QStringLiteral("A4"));
    EXPECT_EQ(Numbers(11), (QList<int>{1, 2, 3}));
}

TEST_F(Capture, ClearingALineLeavesTheOtherStockOutsCodes)
{
    TSoBarcodeCapture capture(c());
    capture.setLine({.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = true});
    capture.SaveBarCode(QStringLiteral("A1"));
    capture.SaveBarCode(QStringLiteral("A2"));
    capture.setLine({.transLineId = 201, .soLineId = 11, .quantity = 2, .ticked = true});
    capture.SaveBarCode(QStringLiteral("A3"));
    const auto count = TSoBarcodeCapture::CountFunction(c());
    EXPECT_EQ(count(101), 2);
    EXPECT_EQ(count(201), 1);
    EXPECT_EQ(count(102), 0);
    EXPECT_EQ(count(999), 0);   // no such stock-out line

    capture.setLine({.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = true});
    capture.clearLine();
    EXPECT_EQ(capture.count(), 0);
    EXPECT_EQ(count(101), 0);
    EXPECT_EQ(count(201), 1);
    // A cleared code may be scanned again.
    EXPECT_TRUE(capture.SaveBarCode(QStringLiteral("A1")));
}

TEST_F(Capture, StartsOnlyOnATickedLineWithAQuantity)
{
    const struct { const char* name; TSoBarcodeLine line; bool starts; } cases[] = {
        {"no line", {}, false},
        {"unticked", {.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = false}, false},
        {"quantity 0", {.transLineId = 101, .soLineId = 11, .quantity = 0, .ticked = true}, false},
        {"ticked with a quantity", {.transLineId = 101, .soLineId = 11, .quantity = 3, .ticked = true}, true},
    };
    for (const auto& sc : cases) {
        SCOPED_TRACE(sc.name);
        TSoBarcodeCapture capture(c());
        capture.setLine(sc.line);
        EXPECT_EQ(capture.start(), sc.starts);
        EXPECT_EQ(capture.scanning(), sc.starts);
    }
}

// Four scanners on stock-outs of one order line at once, each on a connection of its own: every
// code stored, numbered 1 to 101 without a gap or a repeat; the one code they all scan is
// stored once.
TEST_F(Capture, ScannersAtOnceNeverShareANumberOrACode)
{
    constexpr int Scanners = 4, Codes = 25;
    std::atomic<int> stored{0}, sharedStored{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Scanners; ++t)
        threads.emplace_back([&, t] {
            std::unique_ptr<db::Connection> own = db->connect();
            TSoBarcodeCapture capture(*own);
            capture.setLine({.transLineId = 500 + t, .soLineId = 11, .quantity = 100, .ticked = true});
            for (int i = 0; i < Codes; ++i) {
                if (capture.SaveBarCode(QStringLiteral("T%1-%2").arg(t).arg(i)))
                    ++stored;
                if (i == Codes / 2 && capture.SaveBarCode(QStringLiteral("SHARED")))
                    ++sharedStored;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(stored, Scanners * Codes);
    EXPECT_EQ(sharedStored, 1);
    QList<int> expected;
    for (int n = 1; n <= Scanners * Codes + 1; ++n)
        expected << n;
    EXPECT_EQ(Numbers(11), expected);
}

} // namespace
