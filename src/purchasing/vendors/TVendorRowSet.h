// One list of rows that hang off the vendor shown in the vendor window (its credit records,
// contact persons, contact log, to-dos), walked by a navigator.
//
// The list follows one vendor at a time (SetVendor): the pending change of the vendor
// left is written first (a refused one is dropped after its message), then the new vendor's
// rows are read. Rows are saved one at a time, each written to the database at once in one
// transaction with what goes with it. A list may lock rows (older entries that may no longer
// be changed): a locked row takes no change.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/NavigatorRows.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TVendorRowSet : public ui::DataSetRows {
public:
    ~TVendorRowSet() override;

    // The vendor shown (below 1: none, no rows). Writes the pending change first.
    void SetVendor(qint64 vendorId);
    qint64 Vendor() const { return vendorId_; }
    // Reads the rows of the vendor shown again.
    virtual void Load();
    db::DataSet& Rows() { return rows_; }
    const QString& Table() const { return table_; }

    // Writes the pending change, if any; false (the operator told why) when it was refused
    // or failed, the change still pending.
    bool PostPending();
    // The row takes no change (its stored creation date lies too many days from the session date).
    virtual bool Locked(int row) const { (void)row; return false; }

    int insertRow() override;
    bool postRow(int row) override;
    bool deleteRow(int row) override;
    void cancelChanges() override { rows_.cancelUpdates(); }

    // How many days from the session date an entry stays open to changes.
    static constexpr int OpenDays = 3;

protected:
    TVendorRowSet(TdmUpdata& dm, QString table, QStringList keyColumns);
    // The statement that reads the vendor's rows, its one value being the vendor's ID.
    virtual QString LoadSql() const = 0;
    virtual QVariantList LoadValues() const { return {vendorId_}; }
    // Fills a new row (appended, empty); false drops it.
    virtual bool FillNew(int row) = 0;
    // Before the row is written, inside the transaction: false refuses the save (`refusal`
    // names the message key of the section, shown after the rollback).
    virtual bool CheckSave(int row, QString& refusal) { (void)row; (void)refusal; return true; }
    // After the row was written, inside the same transaction.
    virtual void AlsoWrite(int row) { (void)row; }
    // After the transaction has committed.
    virtual void Saved(int row) { (void)row; }
    // The message section of the refusals.
    virtual QString Section() const;

    // A new row's key (GetNextID of the table), its vendor in `vendorColumn`, CREATION_DATE
    // the session date and CREATED_BY `creator`; false when no key could be reserved.
    bool FillKeyAndStamp(int row, const QString& vendorColumn, const QVariant& creator);
    // The date lies more than OpenDays calendar days from the session date (either way).
    bool OutsideOpenDays(const QVariant& when) const;
    // The stored (original) value of a row's column.
    QVariant Stored(int row, const QString& column) const;

    TdmUpdata& dm_;
    db::DataSet rows_;

private:
    QString table_;
    QStringList keys_;
    qint64 vendorId_ = 0;
};

} // namespace tarn::purchasing
