/*
 * Makes paths that hold no company database (an absent one, plain text, a foreign SQLite database,
 * a zero-byte file) and checks that a file is left untouched: FileBytes is taken beforehand and
 * handed to ExpectFileUnchanged afterwards.
 */
#include "NotCompanyFiles.h"
#include "platform/db/Connection.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tarn::test {

NotCompanyFiles::NotCompanyFiles(const QString& folder)
    : missing(QDir(folder).filePath(QStringLiteral("no/such/folder/x.db"))),
      text(QDir(folder).filePath(QStringLiteral("notes.txt"))),
      other(QDir(folder).filePath(QStringLiteral("other.db"))),
      empty(QDir(folder).filePath(QStringLiteral("empty.db")))
{
    QFile notes(text);
    EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
    // 11 bytes repeated 200 times give 2200, well past SQLite's 100-byte header, so the file is
    // not merely too short to be a database.
    notes.write(QByteArray("# Tarn ERP\n").repeated(200));
    notes.close();
    QFile nothing(empty);
    EXPECT_TRUE(nothing.open(QIODevice::WriteOnly));
    nothing.close();
    db::ConnectionParams params;
    params.path = other;
    auto c = db::Connection::open(params);
    c->exec(QStringLiteral("CREATE TABLE notes (id INTEGER)"));
    c->exec(QStringLiteral("INSERT INTO notes VALUES (1)"));
    // Left in WAL mode, as a program that keeps its database so leaves it.
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// A file that cannot be opened gives the same empty result as a zero-byte one.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ExpectFileUnchanged(const QString& path, const QByteArray& before)
{
    EXPECT_EQ(FileBytes(path), before) << path.toStdString();
    // SQLite can create side files even when a WAL database is only read, with the main file's
    // bytes unchanged.
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(beside))) << path.toStdString() << beside;
}

} // namespace tarn::test
