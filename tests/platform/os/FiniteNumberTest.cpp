// The one reading of a typed or imported number: what Qt reads as NaN or infinity is refused
// like any other text that is no number, and a refusal gives 0, never the value read.
#include "platform/os/FiniteNumber.h"
#include <QDateTime>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using tarn::os::ReadFiniteNumber;

TEST(FiniteNumber, ReadsNumbersAndRefusesWhatIsNoFiniteNumber)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QVariant typed;
        bool ok;
        double value;
    } cases[] = {
        {QStringLiteral("12.5"), true, 12.5},
        {QStringLiteral(" -3 "), true, -3},
        {QStringLiteral("1.5E3"), true, 1500},
        {QStringLiteral("12,345.6"), true, 12345.6}, // thousands as the kit's cells take them
        {QStringLiteral("1e-999"), false, 0},        // below the smallest number: no number either
        {QStringLiteral("nan"), false, 0},
        {QStringLiteral("NaN"), false, 0},
        {QStringLiteral("inf"), false, 0},
        {QStringLiteral("-inf"), false, 0},
        {QStringLiteral("+INF"), false, 0},
        {QStringLiteral("1e999"), false, 0},
        {QStringLiteral("-1e999"), false, 0},
        {QStringLiteral("十"), false, 0},
        {QStringLiteral("1,2,3"), false, 0},
        {QString(), false, 0},
        {QStringLiteral("  "), false, 0},
        {QVariant(), false, 0},
        {QVariant(7.25), true, 7.25},
        {QVariant(42), true, 42},
        {QVariant(std::nan("")), false, 0},
        {QVariant(inf), false, 0},
        {QVariant(-inf), false, 0},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), false, 0},
    };
    for (const auto& t : cases) {
        bool ok = !t.ok;
        const double v = ReadFiniteNumber(t.typed, &ok);
        EXPECT_EQ(ok, t.ok) << t.typed.toString().toStdString();
        EXPECT_EQ(v, t.value) << t.typed.toString().toStdString();
    }
    EXPECT_EQ(ReadFiniteNumber(QStringLiteral("inf")), 0.0) << "without ok, a refusal still gives 0";
}
