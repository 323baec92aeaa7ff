// Workbooks for the import tests: a title row and the given rows of texts, written as a
// spreadsheet program would, and the cells of a workbook read back.
#pragma once
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace tarn::test {

using BookRows = QList<QStringList>; // columns A, B ... of rows 2, 3 ...

inline void WriteBook(const QString& path, const BookRows& rows)
{
    sheet::WorkbookWriter book;
    EXPECT_TRUE(book.open(path) && book.addSheet(QStringLiteral("导入")));
    book.writeTitleRow(0, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows[r].size(); ++col)
            book.writeString(r + 1, col, rows[r][col]);
    EXPECT_TRUE(book.close()) << book.errorString().toStdString();
}

inline sheet::Sheet ReadBook(const QString& path)
{
    sheet::WorkbookReader reader;
    EXPECT_TRUE(reader.open(path)) << reader.errorString().toStdString();
    return reader.sheet(0);
}

} // namespace tarn::test
