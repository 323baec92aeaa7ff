// The maintenance records of a resource: fault reports, repair orders and accidents. One kind
// description holds what sets them apart (table, code column and kind, required texts with
// their messages, the work lists recounted); the entry record, the monitor and the writes of
// the grids work from it. Every message goes through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/ListEdits.h"
#include "quality/maintenance/MaintenanceService.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

enum class RecordKind { Trouble, Maintain, Accident };

struct RecordKindInfo {
    struct Required {
        const char* column;
        const char* key;
    };
    RecordKind kind;
    const char* table;
    const char* codeColumn;
    int codeKind;
    const char* section;
    const char* noResourceKey;
    std::vector<Required> required;
    // The work lists that count the kind's submitted records.
    const char* monitorCode;
    const char* managerCode;
    // Repair orders are written as soon as they are made: a cancel leaves them "NEW".
    bool storedAtCreate;
    // The columns the responsible person writes in the monitor (faults and accidents), the
    // handling chooser's pair among them.
    QStringList dutyColumns;
    // The columns the manager's variant writes.
    QStringList managerColumns;
};

const RecordKindInfo& KindInfo(RecordKind kind);

// The states of a record and the codes of the choosers, as the grids show them.
QList<QPair<QString, QString>> RecordStates();
QList<QPair<QString, QString>> HandlingChoices();
QList<QPair<QString, QString>> RequestChoices(RecordKind kind);

// The record being entered: made for a resource, filled on the entry page, then submitted or
// cancelled.
class MaintenanceRecord {
public:
    MaintenanceRecord(TdmUpdata& dm, RecordKind kind);
    const RecordKindInfo& Info() const { return info_; }
    db::DataSet& record() { return record_; }
    bool IsOpen() const { return open_; }
    // A new record of the resource with its key, code, state "NEW", creation time and
    // creator; a repair order is stored at once. False with the kind's message without a
    // resource.
    bool Create(int resourceId);
    // The message of the first required text left empty; empty when none.
    QString validate() const;
    // The required texts, then state "1" written by ID; the kind's work lists recounted.
    // False when refused or failed (told); the record stays open then.
    bool Submit();
    // A fault or accident is dropped; a repair order keeps what was typed and stays "NEW".
    void Cancel();

private:
    bool Write();

    TdmUpdata& dm_;
    const RecordKindInfo& info_;
    MaintenanceService service_;
    db::DataSet record_;
    bool open_ = false;
};

// The writes of a record grid: only the columns of the kind and role, by ID. The handling type
// also sets state '2', the login name and the session time; the request type the login name and
// the session time, the state left as it is. A repair order's state is set as chosen.
class RecordEdits : public ui::ListEdits {
public:
    RecordEdits(TdmUpdata& dm, RecordKind kind, MonitorKind role);
    QString table() const override;
    QStringList Fields() const;
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    // Rows are changed one at a time.
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    TdmUpdata& dm_;
    const RecordKindInfo& info_;
    MonitorKind role_;
};

// The monitor of faults or accidents: the records created within the chosen days, every
// state, and all records of a resource.
class RecordMonitor {
public:
    enum class Colour { Default, Red, Blue };
    struct Query {
        QString select;
        QVariantList values;
    };
    RecordMonitor(TdmUpdata& dm, RecordKind kind, MonitorKind role);
    const RecordKindInfo& Info() const { return info_; }
    MonitorKind Role() const { return role_; }
    QString Code() const;
    RecordEdits& edits() { return edits_; }
    // Without ORDER BY (newest first: CREATION_DATE and ID descending); `ID` is their key.
    Query SearchQuery(const QDate& from, const QDate& to, const QString& text) const;
    Query HistoryQuery() const;
    static QString NewestFirst();
    // A submitted record without a handling is red, a handled one blue.
    static Colour RowColour(const QString& state, const QString& handling);
    // A handling / a request for a record by its ID, in one transaction; false for the other
    // role's columns.
    bool Handle(const QVariant& id, const QString& type, const QString& comment);
    bool Request(const QVariant& id, const QString& type, const QString& comment);
    // The work lists of the kind follow what was handled.
    void Close();

private:
    bool Mark(MonitorKind role, const QVariant& id, const QString& type, const QString& comment);

    TdmUpdata& dm_;
    const RecordKindInfo& info_;
    MonitorKind role_;
    RecordEdits edits_;
};

} // namespace tarn::quality
