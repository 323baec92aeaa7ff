// The data of the ledger form (Tfrmtv_fs_finaceNew): the chart's tree read level by level and,
// for the chosen account, its row of the chart, its monthly, currency and daily balances and
// its detail ledger (the rows of the form's grid).
#pragma once
#include "finance/accounts/TChartOfAccounts.h"
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class TLedgerData : public ui::TreeGridData {
public:
    explicit TLedgerData(TdmUpdata& dm) : dm_(dm), chart_(dm) {}

    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    // The detail ledger of the chosen account (RunDetail fills it).
    db::DataSet& rows() override { return detail_; }
    QVariant rowKey(int row) override { return detail_.value(row, QStringLiteral("id")); }
    // Chooses the account: its chart row, monthly and currency balances, the days of its last
    // month; the detail ledger is emptied until RunDetail.
    void loadRows(const QVariant& nodeKey) override;

    TChartOfAccounts& Chart() { return chart_; }
    int Account() const { return account_; }
    // An account without sub-accounts: the one kind that takes lines.
    bool IsPosting() const { return posting_; }

    db::DataSet& AccountRow() { return accountRow_; }
    db::DataSet& Months() { return months_; }
    db::DataSet& Currencies() { return currencies_; }
    db::DataSet& Days() { return days_; }
    // The daily balances of the month of that monthly row (none for -1).
    void LoadDays(int monthRow);
    // Running balances brought up to date, then the posted lines of the filter.
    void RunDetail(const TChartOfAccounts::DetailFilter& filter);
    // Writes the chart row's edits (state, level, comment, outside code) with their stamps.
    bool SaveAccount();

private:
    TdmUpdata& dm_;
    TChartOfAccounts chart_;
    int account_ = 0;
    bool posting_ = false;
    db::DataSet accountRow_;
    db::DataSet months_;
    db::DataSet currencies_;
    db::DataSet days_;
    db::DataSet detail_;
};

} // namespace tarn::finance
