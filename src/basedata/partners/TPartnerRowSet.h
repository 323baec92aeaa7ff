// One list of rows that hang off the trading partner (customer or vendor) shown in its master
// window (credit records, contacts, contact log, to-dos, ...), walked by a navigator. The sales
// and the purchasing side each describe their partner by a TPartnerKind and give the list the
// names their callers know (SetCustomer, SetVendor).
//
// The list follows one partner at a time (SetPartner): the pending change of the partner left
// is written first (a refused one is dropped after its message), then the new partner's rows
// are read. Rows are saved one at a time, each written to the database at once in one
// transaction with what goes with it. A list may lock rows (older entries that may no longer
// be changed): a locked row takes no change.
#pragma once
#include "basedata/partners/TPartnerKind.h"
#include "platform/db/DataSet.h"
#include "platform/ui/NavigatorRows.h"
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TPartnerRowSet : public ui::DataSetRows {
public:
    ~TPartnerRowSet() override;

    // The partner shown (below 1: none, no rows). Writes the pending change first.
    void SetPartner(qint64 partnerId);
    qint64 Partner() const { return partnerId_; }
    // Reads the rows of the partner shown again.
    virtual void Load();
    db::DataSet& Rows() { return rows_; }
    const QString& Table() const { return table_; }
    const TPartnerKind& Kind() const { return kind_; }

    // Writes the pending change, if any; false (the operator told why) when it was refused
    // or failed, the change still pending.
    bool PostPending();
    // The row takes no change (its stored date lies too far from the session date).
    virtual bool Locked(int row) const { (void)row; return false; }

    int insertRow() override;
    bool postRow(int row) override;
    bool deleteRow(int row) override;
    void cancelChanges() override { rows_.cancelUpdates(); }

    // How many days from the session date an entry stays open to changes.
    static constexpr int OpenDays = 3;

protected:
    TPartnerRowSet(TdmUpdata& dm, const TPartnerKind& kind, QString table, QStringList keyColumns);
    // The statement that reads the partner's rows, its one value being the partner's ID.
    virtual QString LoadSql() const = 0;
    virtual QVariantList LoadValues() const { return {partnerId_}; }
    // Fills a new row (appended, empty); false drops it.
    virtual bool FillNew(int row) = 0;
    // Before the row is written, inside the transaction: false refuses the save (`refusal`
    // names the message key of the section, shown after the rollback).
    virtual bool CheckSave(int row, QString& refusal) { (void)row; (void)refusal; return true; }
    // After the row was written, inside the same transaction.
    virtual void AlsoWrite(int row) { (void)row; }
    // After the transaction has committed.
    virtual void Saved(int row) { (void)row; }
    // The message section of the refusals (the kind's, unless a list has its own).
    virtual QString Section() const { return kind_.rowSection; }

    // A new row's key (GetNextID of the table), its partner in `partnerColumn`, CREATION_DATE
    // the session date and CREATED_BY `creator`; false when no key could be reserved.
    bool FillKeyAndStamp(int row, const QString& partnerColumn, const QVariant& creator);
    // The date lies more than OpenDays from the session date (either way), counted as the
    // kind says (elapsed time or calendar days).
    bool OutsideOpenDays(const QVariant& when) const;
    // The stored (original) value of a row's column.
    QVariant Stored(int row, const QString& column) const;

    TdmUpdata& dm_;
    db::DataSet rows_;

private:
    const TPartnerKind& kind_;
    QString table_;
    QStringList keys_;
    qint64 partnerId_ = 0;
};

} // namespace tarn::basedata
