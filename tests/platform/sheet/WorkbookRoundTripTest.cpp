// Workbooks written by WorkbookWriter and read back by WorkbookReader.
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarn::sheet;

namespace {

// Each test runs on a fresh fixture object, so it gets its own temporary folder, which
// QTemporaryDir deletes with its contents afterwards. That lets the tests share the default name
// book.xlsx without meeting each other's files.
class WorkbookRoundTrip : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("book.xlsx")) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// A workbook holds a time as a fraction of a day. 14:30:15 is 52215 of 86400 seconds, which has no
// exact binary form, so the equality checks on this value hold only if reading rounds back to the
// whole second.
const QDateTime Due(QDate(2024, 3, 5), QTime(14, 30, 15));

TEST_F(WorkbookRoundTrip, SheetsTextsNumbersDatesAndGaps)
{
    // A cell holds at most 32767 characters. This text is longer on purpose: writing it succeeds,
    // and reading gives its first 32767 characters.
    const QString longText = QString(40000, QChar(u'长'));
    {
        WorkbookWriter book;
        ASSERT_TRUE(book.open(path())) << book.errorString().toStdString();
        ASSERT_TRUE(book.addSheet(QStringLiteral("订单进度")));
        // The arguments are first row, first column, last row, last column, so the title spans A1
        // to G1 and its text sits in the first cell.
        EXPECT_TRUE(book.mergeCells(0, 0, 0, 6, QStringLiteral("生产计划跟踪表"), true));
        EXPECT_TRUE(book.writeTitleRow(1, {QStringLiteral("物料编码"), QStringLiteral("名称"),
                                           QStringLiteral("数量"), QStringLiteral("交期")}));
        EXPECT_TRUE(book.setColumnWidth(0, 1, 20));
        EXPECT_TRUE(book.writeString(2, 0, QStringLiteral("A-001")));
        EXPECT_TRUE(book.writeString(2, 1, QStringLiteral("螺栓 M8×20\t\"引号\"\n第二行")));
        EXPECT_TRUE(book.writeNumber(2, 2, 1250));
        EXPECT_TRUE(book.writeDateTime(2, 3, Due));
        // A leap day, written without a time. It reads back as a QDateTime at midnight, while its
        // text shows the date alone.
        EXPECT_TRUE(book.writeDate(2, 4, QDate(2024, 2, 29)));
        // row 3 stays empty; row 4 has gaps
        EXPECT_TRUE(book.writeNumber(4, 0, -0.125, QStringLiteral("0.00")));
        // Too large for plain digits: the text form read back switches to an exponent, 1e+20.
        EXPECT_TRUE(book.writeNumber(4, 2, 1e20));
        EXPECT_TRUE(book.writeBool(4, 5, true));
        EXPECT_TRUE(book.writeString(4, 6, QString())); // nothing written
        EXPECT_TRUE(book.writeString(5, 0, longText));
        // XML 1.0 does not allow these two control characters in text, so they come back only if
        // writer and reader agree on an escape for them.
        EXPECT_TRUE(book.writeString(5, 1, QStringLiteral("控制符\x01\x1f结束")));

        // A newly added sheet becomes the current one, so the next write lands in Sheet2 and
        // leaves the first sheet alone.
        ASSERT_TRUE(book.addSheet(QStringLiteral("Sheet2")));
        // The sum is 0.30000000000000004 as a double. Its text must still read 0.3, without the
        // rounding noise.
        EXPECT_TRUE(book.writeNumber(0, 0, 0.1 + 0.2));
        EXPECT_TRUE(book.addSheet()); // default name
        // Sheets can be revisited in any order before close(). Row 6 is added to the first sheet
        // after two others were created, and it becomes that sheet's last row.
        EXPECT_TRUE(book.setCurrentSheet(0));
        EXPECT_TRUE(book.writeString(6, 0, QStringLiteral("回到第一页")));
        EXPECT_FALSE(book.open(path(QStringLiteral("other.xlsx")))); // one at a time, this one unharmed
        ASSERT_TRUE(book.close()) << book.errorString().toStdString();
    }

    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path())) << reader.errorString().toStdString();
    EXPECT_EQ(reader.sheetNames(), (QStringList{QStringLiteral("订单进度"), QStringLiteral("Sheet2"),
                                                 QStringLiteral("Sheet3")}));
    const Sheet s = reader.sheet(0);
    ASSERT_TRUE(s.isValid());
    EXPECT_EQ(s.name(), QStringLiteral("订单进度"));
    // The count runs from row 0 to the last row with a value, so the empty row 3 is included: rows
    // 0 to 6 make 7.
    EXPECT_EQ(s.rowCount(), 7);
    EXPECT_EQ(s.columnCount(), 6); // F holds the last value; the merge blanks to G do not count
    EXPECT_EQ(s.cell(0, 0), QVariant(QStringLiteral("生产计划跟踪表")));
    EXPECT_EQ(s.text(1, 3), QStringLiteral("交期"));
    EXPECT_EQ(s.cell(2, 1), QVariant(QStringLiteral("螺栓 M8×20\t\"引号\"\n第二行")));
    // Numbers come back as double whatever was passed in, hence 1250.0 here, while the text form
    // drops the needless decimals.
    EXPECT_EQ(s.cell(2, 2), QVariant(1250.0));
    EXPECT_EQ(s.text(2, 2), QStringLiteral("1250"));
    EXPECT_EQ(s.cell(2, 3), QVariant(Due));
    EXPECT_EQ(s.text(2, 3), QStringLiteral("2024-03-05 14:30:15"));
    EXPECT_EQ(s.cell(2, 4), QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("2024-02-29"));
    for (int col = 0; col < 7; ++col)
        EXPECT_TRUE(s.cell(3, col).isNull()) << col;
    EXPECT_EQ(s.cell(4, 0), QVariant(-0.125));
    // The text follows the stored value and not the cell's number format, since 0.00 would have
    // left two decimals.
    EXPECT_EQ(s.text(4, 0), QStringLiteral("-0.125"));
    EXPECT_TRUE(s.cell(4, 1).isNull());
    EXPECT_EQ(s.text(4, 1), QString());
    EXPECT_EQ(s.text(4, 2), QStringLiteral("1e+20"));
    EXPECT_EQ(s.cell(4, 5), QVariant(true));
    EXPECT_EQ(s.text(4, 5), QStringLiteral("TRUE"));
    EXPECT_TRUE(s.cell(4, 6).isNull());
    EXPECT_EQ(s.text(5, 0), longText.left(32767));
    EXPECT_EQ(s.text(5, 1), QStringLiteral("控制符\x01\x1f结束"));
    EXPECT_EQ(s.text(6, 0), QStringLiteral("回到第一页"));
    // Positions outside the sheet, negative ones included, give a null value just as empty cells
    // do, so a caller can scan past the end.
    EXPECT_TRUE(s.cell(100, 0).isNull());
    EXPECT_TRUE(s.cell(-1, 0).isNull());

    // Sheets are found by name without regard to case: SHEET2 finds Sheet2.
    const Sheet second = reader.sheet(QStringLiteral("SHEET2"));
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.text(0, 0), QStringLiteral("0.3"));
    const Sheet third = reader.sheet(2);
    ASSERT_TRUE(third.isValid());
    // A sheet without cells is still valid. Only its counts are zero, which sets it apart from a
    // sheet that was not found.
    EXPECT_EQ(third.rowCount(), 0);
    EXPECT_EQ(third.columnCount(), 0);

    // Three sheets have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(reader.sheet(3).isValid());
    EXPECT_FALSE(reader.errorString().isEmpty());
    EXPECT_FALSE(reader.sheet(QStringLiteral("没有")).isValid());
}

TEST_F(WorkbookRoundTrip, FiveThousandRows)
{
    constexpr int Rows = 5000;
    // Row i holds this date plus i days: row 1 is 26 December 2023 and row 5000 is 2 September
    // 2037, so the dates cross year ends and several leap days.
    const QDate first(2023, 12, 25);
    {
        WorkbookWriter book;
        ASSERT_TRUE(book.open(path()));
        ASSERT_TRUE(book.addSheet(QStringLiteral("明细")));
        book.writeTitleRow(0, {QStringLiteral("编码"), QStringLiteral("序号"), QStringLiteral("日期"),
                               QStringLiteral("金额")});
        // The results of the single writes are not checked here, because close() returns false
        // once a write has been refused.
        for (int i = 1; i <= Rows; ++i) {
            book.writeString(i, 0, QStringLiteral("物料%1").arg(i));
            book.writeNumber(i, 1, i);
            book.writeDate(i, 2, first.addDays(i));
            if (i % 7 != 0) // gaps
                book.writeNumber(i, 3, i * 0.01);
        }
        ASSERT_TRUE(book.close()) << book.errorString().toStdString();
    }
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path()));
    const Sheet s = reader.sheet(0);
    ASSERT_EQ(s.rowCount(), Rows + 1);
    ASSERT_EQ(s.columnCount(), 4);
    for (int i = 1; i <= Rows; ++i) {
        // ASSERT stops at the first row that differs, where EXPECT could report thousands of rows.
        // The streamed i names the row.
        ASSERT_EQ(s.text(i, 0), QStringLiteral("物料%1").arg(i)) << i;
        ASSERT_EQ(s.cell(i, 1), QVariant(double(i))) << i;
        ASSERT_EQ(s.cell(i, 2).toDateTime().date(), first.addDays(i)) << i;
        if (i % 7 == 0)
            ASSERT_TRUE(s.cell(i, 3).isNull()) << i;
        else
            ASSERT_DOUBLE_EQ(s.cell(i, 3).toDouble(), i * 0.01) << i;
    }
}

// One writer goes through all the refusals, which also shows that a refused call leaves it usable:
// it opens after two failed attempts and still takes valid sheets and cells later.
TEST_F(WorkbookRoundTrip, RefusesWhatAWorkbookCannotHold)
{
    WorkbookWriter book;
    EXPECT_FALSE(book.addSheet(QStringLiteral("x"))); // nothing open
    EXPECT_FALSE(book.open(dir_.filePath(QStringLiteral("no/such/folder/book.xlsx"))));
    EXPECT_FALSE(book.errorString().isEmpty());
    EXPECT_FALSE(book.open(QString()));

    ASSERT_TRUE(book.open(path()));
    // 31 characters is the longest sheet name allowed. One more makes the first of the bad names
    // below.
    const QString longest = QString(31, QChar(u'表'));
    EXPECT_TRUE(book.addSheet(longest)) << book.errorString().toStdString();
    EXPECT_TRUE(book.addSheet(QStringLiteral("Data")));
    // In turn: 32 characters, a name that differs from Data only in case, three names with
    // forbidden characters, and one that begins and ends with an apostrophe.
    const QStringList badNames = {longest + QStringLiteral("表"), QStringLiteral("DATA"), QStringLiteral("a/b"),
                                  QStringLiteral("a[1]"), QStringLiteral("问?"), QStringLiteral("'x'")};
    for (const QString& name : badNames) {
        EXPECT_FALSE(book.addSheet(name)) << name.toStdString();
        EXPECT_FALSE(book.errorString().isEmpty());
    }
    EXPECT_FALSE(book.setCurrentSheet(2));
    // Rows and columns count from 0, so the last valid ones are 1048575 and 16383. Both calls go
    // one past the end.
    EXPECT_FALSE(book.writeString(1048576, 0, QStringLiteral("x")));
    EXPECT_FALSE(book.writeString(0, 16384, QStringLiteral("x")));
    EXPECT_FALSE(book.writeNumber(0, -1, 1));
    EXPECT_FALSE(book.writeNumber(0, 0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(book.writeNumber(0, 0, std::numeric_limits<double>::infinity()));
    // Dates are counted in days from 30 December 1899, so this one would fall before the start of
    // the count.
    EXPECT_FALSE(book.writeDate(0, 0, QDate(1899, 1, 1)));
    EXPECT_FALSE(book.writeDate(0, 0, QDate()));
    // The last column, 1, lies before the first, 3.
    EXPECT_FALSE(book.mergeCells(0, 3, 0, 1));
    EXPECT_FALSE(book.setColumnWidth(0, 1, -2));
    // The refused setCurrentSheet(2) left Data current, so this text lands in the second sheet,
    // where the reader finds it below.
    EXPECT_TRUE(book.writeString(0, 0, QStringLiteral("写入的")));

    // The file is written, but close() says that it is incomplete.
    EXPECT_FALSE(book.close());
    EXPECT_TRUE(book.errorString().contains(QStringLiteral("incompletely")))
        << book.errorString().toStdString();
    // The writer lets go of the book even when close() returns false.
    EXPECT_FALSE(book.isOpen());
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path()));
    EXPECT_EQ(reader.sheetNames(), (QStringList{longest, QStringLiteral("Data")}));
    EXPECT_EQ(reader.sheet(1).text(0, 0), QStringLiteral("写入的"));
}

// The folder disappears between open() and close(). Opening and writing have already succeeded by
// then, so close() is the call that has to report the loss.
TEST_F(WorkbookRoundTrip, CloseTellsWhenTheFileCannotBeWritten)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("gone")));
    WorkbookWriter book;
    ASSERT_TRUE(book.open(dir_.filePath(QStringLiteral("gone/book.xlsx"))));
    EXPECT_TRUE(book.writeString(0, 0, QStringLiteral("x")));
    ASSERT_TRUE(QDir(dir_.filePath(QStringLiteral("gone"))).removeRecursively());
    EXPECT_FALSE(book.close());
    EXPECT_TRUE(book.errorString().contains(QStringLiteral("not written"))) << book.errorString().toStdString();
    EXPECT_FALSE(book.isOpen());
}

// Without close(), the writer's destructor must finish the file by the end of the block. Without
// addSheet(), the first write creates a sheet named Sheet1.
TEST_F(WorkbookRoundTrip, WritesOnDestructionAndAddsTheFirstSheetItself)
{
    {
        WorkbookWriter book;
        ASSERT_TRUE(book.open(path(QStringLiteral("未关闭.xlsx"))));
        EXPECT_TRUE(book.writeValue(0, 0, QVariant(QStringLiteral("无需 addSheet"))));
    }
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path(QStringLiteral("未关闭.xlsx")))) << reader.errorString().toStdString();
    EXPECT_EQ(reader.sheetNames(), QStringList{QStringLiteral("Sheet1")});
    EXPECT_EQ(reader.sheet(0).text(0, 0), QStringLiteral("无需 addSheet"));
}

TEST_F(WorkbookRoundTrip, WriteValueKeepsTypes)
{
    // Value i goes to column i of row 0. The large integer is below 2^53, so it passes through a
    // double without losing a digit.
    const QVariant values[] = {
        QVariant(QStringLiteral("文本")), QVariant(42), QVariant(qint64(1234567890123)), QVariant(2.5),
        QVariant(false), QVariant(QDate(2024, 1, 31)), QVariant(Due), QVariant(QTime(8, 15)), QVariant(),
    };
    {
        WorkbookWriter book;
        ASSERT_TRUE(book.open(path()));
        for (int i = 0; i < int(std::size(values)); ++i)
            EXPECT_TRUE(book.writeValue(0, i, values[i])) << i;
        ASSERT_TRUE(book.close()) << book.errorString().toStdString();
    }
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path()));
    const Sheet s = reader.sheet(0);
    EXPECT_EQ(s.cell(0, 0), values[0]);
    EXPECT_EQ(s.cell(0, 1), QVariant(42.0));
    EXPECT_EQ(s.text(0, 2), QStringLiteral("1234567890123"));
    EXPECT_EQ(s.cell(0, 3), QVariant(2.5));
    EXPECT_EQ(s.cell(0, 4), QVariant(false));
    EXPECT_EQ(s.cell(0, 5), QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    EXPECT_EQ(s.cell(0, 6), QVariant(Due));
    // A time alone is a fraction of day zero: 08:15 is 0.34375, which reads back as that time on
    // 30 December 1899. The text form leaves the date out.
    EXPECT_EQ(s.cell(0, 7), QVariant(QDateTime(QDate(1899, 12, 30), QTime(8, 15))));
    EXPECT_EQ(s.text(0, 7), QStringLiteral("08:15:00"));
    EXPECT_TRUE(s.cell(0, 8).isNull());
    // Writing the null value at index 8 succeeds but creates no cell, so nine values give eight
    // columns.
    EXPECT_EQ(s.columnCount(), 8);
}

} // namespace
