// Workbooks written by a test and read back with WorkbookReader: write() fills a new workbook in
// a temporary folder and answers its first sheet; read() answers the first sheet of a file.
#pragma once
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tarn::test {

class SheetRoundTrip {
public:
    sheet::Sheet write(const std::function<void(sheet::WorkbookWriter&)>& fill)
    {
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        sheet::WorkbookWriter book;
        EXPECT_TRUE(book.open(path) && book.addSheet());
        fill(book);
        EXPECT_TRUE(book.close()) << book.errorString().toStdString();
        return read(path);
    }
    sheet::Sheet read(const QString& path)
    {
        reader = std::make_unique<sheet::WorkbookReader>();
        EXPECT_TRUE(reader->open(path)) << reader->errorString().toStdString();
        return reader->sheet(0);
    }

    std::unique_ptr<sheet::WorkbookReader> reader;
    QTemporaryDir dir;
};

} // namespace tarn::test
