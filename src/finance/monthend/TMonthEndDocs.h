// The definitions month end works from, as documents of the form kit: the transfer rules
// (FS_MonthEnd_Chge with their source accounts) and the fixed monthly vouchers
// (FS_ASSET_Depreciation with their lines). Lines need a saved definition; a definition that
// still has lines is not deleted; a fixed voucher is saved only when it balances.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/LookupSource.h"
#include <memory>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class TMonthEndDocs : public ui::TableDocument {
public:
    enum class Kind { Rules, Fixed };
    TMonthEndDocs(TdmUpdata& dm, Kind kind);

    Kind kind() const { return kind_; }
    QVariantList documentKeys() override;
    // Refused (db::DbError with the form's text) while no definition is saved.
    int appendLine() override;
    // Refused while the definition has lines.
    void remove() override;
    // Rules: a target account and an account and side on every line; fixed vouchers: an
    // account on every line and debit equal to credit within half a cent.
    QString validate() override;

    // The posting accounts (no sub-accounts) for the account look-ups.
    static std::shared_ptr<ui::LookupSource> PostingAccounts(TdmUpdata& dm);
    // The rule's target account (header) or a line's account takes the chart's row.
    bool TakeTarget(const QVariant& accountId);
    bool TakeLineAccount(int row, const QVariant& accountId);
    // Fixed vouchers: the definitions left without lines are deleted (the window closes).
    void DropEmpty();

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    QString Msg(const QString& key) const;
    TdmUpdata& dm_;
    Kind kind_;
};

} // namespace tarn::finance
