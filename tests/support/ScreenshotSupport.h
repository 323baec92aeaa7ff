// Helpers of the programs that render the screenshots in docs/screenshots.
#pragma once
#include "platform/os/Operator.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarn::test {

// Answers every question with yes, so that the window closes and ends its session.
class YesOperator : public LogOperator {
public:
    bool confirm(const QString&, const QString&) override { return true; }
};

// Copies a folder with everything below it (the program folder's resources).
inline bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isDir() ? !CopyFolder(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

// Lets queued events (layouts, deferred slots) run before a window is grabbed.
inline void Settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

} // namespace tarn::test
