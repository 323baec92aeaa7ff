// The written records of the quality system, without a widget: 29 tables of entries (a quality
// aim, a duty, a controlled document, a change rule, a work instruction, ...) that differ only
// in their descriptive columns and in what owns their rows (MAIN_ID: a department, an
// equipment, a process of an equipment or an item). One TQualityRecords keeps the rows of one
// table for the owner chosen on its form; each post or delete is written at once together with
// its operation log, in one transaction.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/NavigatorRows.h"
#include <QList>
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

enum class RecordOwner { Department, Equipment, Process, Item };

struct RecordField {
    enum class Kind { Text, Count, Ratio };
    const char* field;
    const char* caption;
    Kind kind = Kind::Text;
};

// One table: where its form shows it (tab and page), its owner, its columns, and the message
// keys of its log texts (an empty delete key: a delete is not logged).
struct RecordTable {
    const char* tab;
    const char* page;
    const char* table;
    RecordOwner owner;
    const char* postKey;
    const char* deleteKey;
    QList<RecordField> fields;
};

// The tables of the department form (21, in the order of their tabs and pages), of the
// equipment form (5) and of the item form (3).
const QList<RecordTable>& DeptRecordTables();
const QList<RecordTable>& EquipRecordTables();
const QList<RecordTable>& ItemRecordTables();
// The table of that name among the 29; null when there is none.
const RecordTable* FindRecordTable(const QString& table);
// The message section of the log texts of an owner's form.
QString RecordSection(RecordOwner owner);

class TQualityRecords : public ui::DataSetRows {
public:
    // The messages of the record pages themselves (an owner to choose first, ...).
    static constexpr const char* Section = "QltRecords";

    TQualityRecords(TdmUpdata& dm, const RecordTable& table);

    const RecordTable& Table() const { return table_; }
    QString TableName() const { return QString::fromLatin1(table_.table); }
    db::DataSet& Rows() { return rows_; }
    bool CanEdit() const { return canEdit_; }

    // The rows are read from now on (the page was shown): the current owner's at once.
    void Open();
    bool IsOpen() const { return open_; }
    // Another owner (0: none): its key and the text its log entries begin with (the
    // department node's text, the item's code). Changes not yet saved are dropped; an open
    // table reads the owner's rows. A read that fails throws db::DbError.
    void SetOwner(qint64 ownerId, const QString& ownerText);
    qint64 OwnerID() const { return ownerId_; }
    // Reads the owner's rows again.
    void Reload();

    // The log texts of a post and of a delete (empty: no log entry).
    QString PostText() const;
    QString DeleteText() const;

    // A new entry of the owner with its key and creation stamps; -1 without the edit right,
    // without an owner (told) or without a key.
    int insertRow() override;
    // Stamps the row and writes it with its log entry (10004); false when not written (told).
    bool postRow(int row) override;
    // Deletes the entry with its log entry (10005, none for the bad-product rules); false when
    // refused or not written (told).
    bool deleteRow(int row) override;
    void cancelChanges() override;

private:
    void Show(const char* key) const;

    TdmUpdata& dm_;
    const RecordTable& table_;
    db::DataSet rows_;
    qint64 ownerId_ = 0;
    QString ownerText_;
    bool open_ = false;
    bool canEdit_ = false;
};

} // namespace tarn::quality
