// Files that are not a company database, for tests that a refused opening leaves them byte for
// byte as they were.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarn::test {

// Made in `folder`: a text file (notes.txt), a SQLite database of other tables in WAL mode, as
// another program keeps it (other.db), and an empty file (empty.db); `missing` is a
// file in a folder that is not there (no/such/folder/x.db).
struct NotCompanyFiles {
    explicit NotCompanyFiles(const QString& folder);
    QString missing, text, other, empty;
    // missing, text, other, empty.
    QStringList all() const { return {missing, text, other, empty}; }
};

// The bytes of a file, empty when it is not there.
QByteArray FileBytes(const QString& path);
// The file is byte for byte as before, and SQLite left nothing beside it.
void ExpectFileUnchanged(const QString& path, const QByteArray& before);

} // namespace tarn::test
