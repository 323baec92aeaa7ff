// Creates a new company database and upgrades an existing one.
//
// Each subsystem keeps its DDL and seed rows as numbered steps, src/<subsystem>/schema/NNN_*.sql,
// embedded as resources under :/schema/<order>_<library>/. A new database gets every step, in the
// order of building; an existing one gets the steps it has not had yet. Nothing is dropped.
// A step named NNN_<name>.postgres.sql runs on PostgreSQL only, NNN_<name>.sqlite.sql on SQLite only.
// A step named NNN_<name>.dates.sql is no script but a list of date columns, "TABLE COLUMN" a line
// ("--" comments): on SQLite each text kept there that names a day as the grid reads a typed day
// gets the stored form (an empty text NULL where the column takes it), any other text stays as it
// is; PostgreSQL, whose columns are typed, records the step without running it. A step that
// reads another module's tables names them on a line "-- needs: TABLE TABLE": where one is
// missing (programs without that module), it is recorded without running. A landed step is
// never edited: a faster form of one is a new step of the same folder that names it on a line
// "-- replaces: NNN"; an upgrade that has both to run records the earlier without running it.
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

// What a typed-dates step left as it was in one column: the texts that name no day, and the
// days another row of a unique key already held in the stored form.
struct KeptDayTexts {
    QString table, column;
    int noDay = 0;
    int taken = 0;
    QStringList examples; // the first few texts that name no day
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
    // The columns in which the last upgrade's typed-dates steps kept texts (also logged).
    const QList<KeptDayTexts>& keptDayTexts() const { return kept_; }
private:
    void ensureVersionTable();
    void checkUniqueIndexes(const QList<SchemaStep>& pending);
    Connection& conn_;
    QList<KeptDayTexts> kept_;
};

} // namespace tarn::db
