// The vouchers of one entry or audit list as documents of the form kit: headers of the
// list's states with their lines. New headers and lines get their keys, copies and stamps;
// submission and deletion go through VoucherEntry, so the checks, the marks of the accounts
// and the logs are the ones of the service; every saved line re-marks its account.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QList>
#include <QStringList>

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class TVoucherDocs : public ui::TableDocument {
public:
    // `states`: the states listed; `entry`: vouchers can be made, edited and submitted.
    TVoucherDocs(TdmUpdata& dm, const QStringList& states, bool entry);

    // Submits through VoucherEntry; a refusal throws db::DbError with the message's text.
    void submit() override;
    // Deletes through VoucherEntry (lines first, accounts marked, system vouchers logged).
    void remove() override;
    // Saves, logs and re-marks the accounts of the lines, and of those the lines left, in one
    // transaction; a voucher another operator has moved out of the list meanwhile is refused.
    void save() override;
    // Headers this list created in this run (closing drops those left without lines).
    const QList<int>& Created() const { return created_; }

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
    bool entry_;
    QStringList states_;
    QList<int> created_;
};

} // namespace tarn::finance
