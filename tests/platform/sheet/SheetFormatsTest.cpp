// Cell references, Excel serial dates and the date test of number formats.
#include "platform/sheet/CellRef.h"
#include "platform/sheet/ExcelDate.h"
#include "platform/sheet/NumberFormat.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace tarn::sheet;

TEST(CellRef, ParsesAndNamesCells)
{
    struct Case { const char16_t* ref; int row; int col; };
    // Column letters count in base 26 with digits 1 to 26 and no zero. AA is 1*26+1 = 27, index
    // 26; AZ is 26+26 = 52, index 51; XFD is 24*676+6*26+4 = 16384, index 16383. The last entry is
    // the bottom right cell of a sheet.
    const Case cases[] = {
        {u"A1", 0, 0}, {u"B3", 2, 1}, {u"Z9", 8, 25}, {u"AA10", 9, 26}, {u"AZ1", 0, 51},
        {u"XFD1048576", 1048575, 16383},
    };
    for (const Case& c : cases) {
        int row = -1, col = -1;
        EXPECT_TRUE(ParseCellRef(QStringView(c.ref), &row, &col)) << QString::fromUtf16(c.ref).toStdString();
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        // The way back must give the same upper-case spelling without dollar signs.
        EXPECT_EQ(CellRefName(c.row, c.col), QString::fromUtf16(c.ref));
    }
    int row = 0, col = 0;
    // Dollar signs and lower case are accepted on input, as in references copied from formulas.
    EXPECT_TRUE(ParseCellRef(u"$c$7", &row, &col));
    EXPECT_EQ(row, 6);
    EXPECT_EQ(col, 2);

    // XFE1 lies one column past the last and A1048577 one row past it. A01 is refused for its
    // leading zero, though its number would be in range.
    for (const char16_t* bad : {u"", u"A", u"1", u"A0", u"A01", u"XFE1", u"A1048577", u"A1B", u"甲1", u"A-1"}) {
        // The odd starting value shows whether a refused reference wrote to the row.
        row = col = -7;
        EXPECT_FALSE(ParseCellRef(QStringView(bad), &row, &col)) << QString::fromUtf16(bad).toStdString();
        EXPECT_EQ(row, -7);
    }
    // Column indexes run from 0 to 16383, so 16384 is the first without a name.
    EXPECT_EQ(ColumnName(16384), QString());
    EXPECT_EQ(CellRefName(-1, 0), QString());
}

TEST(ExcelDate, FollowsTheLeapYearQuirkOf1900)
{
    struct Case { double serial; QDateTime dt; };
    // The serial jumps from 59 to 61 between two neighbouring days because Excel counts a 29
    // February 1900. As a result 1 to 59 count from 1899-12-31 and 61 onward from 1899-12-30. The
    // fraction is the part of the day: 0.6041666667 * 24 is 14.5, or 14:30.
    const Case cases[] = {
        {1, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {59, QDateTime(QDate(1900, 2, 28), QTime(0, 0))},
        {61, QDateTime(QDate(1900, 3, 1), QTime(0, 0))},
        {45356, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {45356.6041666667, QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {0.75, QDateTime(QDate(1899, 12, 30), QTime(18, 0))}, // a time of day
        {2958465, QDateTime(QDate(9999, 12, 31), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        const auto dt = FromExcelSerial(c.serial);
        ASSERT_TRUE(dt.has_value()) << c.serial;
        EXPECT_EQ(*dt, c.dt) << c.serial;
        const auto back = ToExcelSerial(c.dt);
        ASSERT_TRUE(back.has_value()) << c.serial;
        // A billionth of a day is under a tenth of a millisecond, enough to absorb the rounded
        // fraction in the table.
        EXPECT_NEAR(*back, c.serial, 1e-9) << c.serial;
    }
    // The 1900-02-29 that never was, and a time that rounds up to the next midnight.
    EXPECT_EQ(*FromExcelSerial(60), QDateTime(QDate(1900, 2, 28), QTime(0, 0)));
    // The serial is about 9 microseconds short of midnight, so the rounded time must carry into
    // the date.
    EXPECT_EQ(*FromExcelSerial(45356.9999999999), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));

    // 2958466 is the day after 9999-12-31. NaN compares false with both limits, so it needs a test
    // that does not rely on being too small or too large.
    for (double bad : {-1.0, 2958466.0, 1e300, std::nan("")})
        EXPECT_FALSE(FromExcelSerial(bad).has_value()) << bad;
    // This day falls between 1899-12-30, which stands for a bare time of day, and serial 1, so no
    // number belongs to it.
    EXPECT_FALSE(ToExcelSerial(QDateTime(QDate(1899, 12, 31), QTime(0, 0))).has_value());
    EXPECT_FALSE(ToExcelSerial(QDateTime(QDate(1850, 1, 1), QTime(0, 0))).has_value());
    EXPECT_FALSE(ToExcelSerial(QDateTime()).has_value());
}

TEST(ExcelDate, Reads1904Workbooks)
{
    EXPECT_EQ(*FromExcelSerial(0, true), QDateTime(QDate(1904, 1, 1), QTime(0, 0)));
    // The same day is 45356 in the 1900 system, 1462 more. Mixing up the two systems shifts dates
    // by four years and a day.
    EXPECT_EQ(*FromExcelSerial(43894.5, true), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(*ToExcelSerial(QDateTime(QDate(2024, 3, 5), QTime(12, 0)), true), 43894.5);
    EXPECT_FALSE(ToExcelSerial(QDateTime(QDate(1903, 12, 31), QTime(0, 0)), true).has_value());
}

TEST(NumberFormat, TellsDatesFromNumbers)
{
    struct Case { const char16_t* code; DateKind kind; };
    // Letters count only outside quotes, escapes and brackets: "days", \d and [Red] make no date.
    // Brackets around h or m are the exception, as they mean elapsed time. An m is a month by
    // itself or beside y and d, but minutes next to h or s, so mmm-yy is a date and mm:ss a time.
    const Case cases[] = {
        {u"General", DateKind::None},
        {u"0.00", DateKind::None},
        {u"#,##0.00_);[Red](#,##0.00)", DateKind::None},
        {u"0.00E+00", DateKind::None},
        {u"0.0 \"days\"", DateKind::None},
        {u"[DBNum1][$-804]G/通用格式", DateKind::None},
        {u"\\d0", DateKind::None},
        {u"yyyy-mm-dd", DateKind::Date},
        {u"yyyy\"年\"m\"月\"d\"日\";@", DateKind::Date},
        {u"[$-804]yyyy/m", DateKind::Date},
        {u"mmm-yy", DateKind::Date},
        {u"DD/MM/YYYY", DateKind::Date},
        {u"h:mm", DateKind::Time},
        {u"mm:ss", DateKind::Time},
        {u"[h]:mm", DateKind::Time},
        {u"[mm]", DateKind::Time},
        {u"h\"时\"mm\"分\"", DateKind::Time},
        {u"yyyy-mm-dd hh:mm:ss", DateKind::DateTime},
        {u"m/d/yy h:mm AM/PM", DateKind::DateTime},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFormatCode(QString::fromUtf16(c.code)), c.kind)
            << QString::fromUtf16(c.code).toStdString();

    struct Builtin { int id; DateKind kind; };
    // Built-in formats are known by id alone, with no code in the file to examine. Neighbours can
    // differ, as 31 is a date and 32 a time, and 58 and 59 check the upper edge of the date ids.
    const Builtin builtins[] = {
        {0, DateKind::None},  {2, DateKind::None}, {9, DateKind::None},      {14, DateKind::Date},
        {17, DateKind::Date}, {20, DateKind::Time}, {22, DateKind::DateTime}, {31, DateKind::Date},
        {32, DateKind::Time}, {46, DateKind::Time}, {49, DateKind::None},     {58, DateKind::Date},
        {59, DateKind::None},
    };
    for (const Builtin& b : builtins)
        EXPECT_EQ(ClassifyBuiltinFormat(b.id), b.kind) << b.id;
}
