// The credit history of a customer (CONSUMER_Credit, one row per change of its credit): the
// grade (A..E) and the amount granted. The limit the order flow applies is CreditMoney of the
// row with the newest Cge_DATE (TdmUpdata::GetCustomerExposure); the grade of a row saved after
// a row was added here is copied into the customer's CREDIT_DEGREE.
#pragma once
#include "sales/customers/TCustomerRowSet.h"
#include <functional>

namespace tarn::sales {

class TCustomerCreditData : public TCustomerRowSet {
public:
    // The grades a credit row takes.
    static const QStringList& Grades();

    explicit TCustomerCreditData(TdmUpdata& dm);

    // A row dated (Cge_DATE as stored) more than three days from the session date.
    bool Locked(int row) const override;
    // Called after a grade was copied into the customer's row (customer, grade).
    std::function<void(qint64, const QString&)> onGradeCopied;

protected:
    QString LoadSql() const override;
    // Key, customer, session date, operator ID; logs the new credit setting (10003).
    bool FillNew(int row) override;
    void AlsoWrite(int row) override;
    void Saved(int row) override;
    QString Section() const override { return QStringLiteral("frmtv_Consumer"); }

private:
    bool added_ = false;   // a row was added while the window is open
    QString copiedGrade_;  // the grade written by the last save, if one was
};

} // namespace tarn::sales
