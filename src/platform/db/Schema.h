// Creates a new company database and upgrades an existing one.
//
// Each subsystem keeps its DDL and seed rows as numbered steps, src/<subsystem>/schema/NNN_*.sql,
// embedded as resources under :/schema/<order>_<library>/. A new database gets every step, in the
// order of building; an existing one gets the steps it has not had yet. Nothing is dropped.
// A step named NNN_<name>.postgres.sql runs on PostgreSQL only, NNN_<name>.sqlite.sql on SQLite only.
#pragma once
#include <QString>
#include <QStringList>

namespace tarn::db {

class Connection;

struct SchemaStep {
    QString module;   // e.g. "01_tarn_shared"
    int number = 0;   // the NNN of the file name
    QString resource; // the resource path of the file
};

class SchemaInstaller {
public:
    explicit SchemaInstaller(Connection& conn);
    // Every step of every linked module, in order.
    static QList<SchemaStep> availableSteps();
    // Applies the missing steps, each in its own transaction; returns how many ran. Before
    // the first, the unique indexes the missing steps create are checked against the stored
    // rows: when rows clash, DbError names the table and the codes and nothing is applied.
    int upgrade();
    bool isInstalled(const SchemaStep& step);
private:
    void ensureVersionTable();
    void checkUniqueIndexes(const QList<SchemaStep>& pending);
    Connection& conn_;
};

} // namespace tarn::db
