/*
 * Loads what belongs to one chosen account into separate buffers and feeds the tree from the
 * chart. loadRows sets the account that the other methods work on, so it has to run before
 * LoadDays, RunDetail or SaveAccount can do anything useful.
 */
#include "finance/accounts/TLedgerData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

std::vector<ui::CategoryNode> TLedgerData::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> nodes;
    // A null key asks for the root nodes, which the chart stores under parent 0.
    for (const TChartOfAccounts::Node& n : chart_.Children(parentKey.isNull() ? 0 : parentKey.toInt()))
        nodes.push_back({n.id, n.Text()});
    return nodes;
}

void TLedgerData::loadRows(const QVariant& nodeKey)
{
    db::Connection& c = dm_.Data_01();
    account_ = nodeKey.isNull() ? 0 : nodeKey.toInt();
    posting_ = account_ > 0 && !chart_.HasChildren(account_);
    accountRow_.load(c, QStringLiteral("SELECT * FROM FS_finance_MAIN WHERE id = ?"), {account_});
    months_.load(c, QStringLiteral("SELECT * FROM FS_finance_YEFSE WHERE KM_ID = ? ORDER BY year, month"), {account_});
    currencies_.load(c, QStringLiteral("SELECT * FROM FS_finance_YEFSE_MNY WHERE KM_ID = ? ORDER BY year, month, Currency"),
                     {account_});
    // Months are sorted ascending, so the last row is the latest; with no months the index is -1,
    // and LoadDays then asks for year 0 and month 0.
    LoadDays(months_.rowCount() - 1);
    // Runs the ledger's own query for account 0 with empty dates, which clears the rows but keeps
    // the columns. The blank filter texts leave three placeholders, matching the three values.
    detail_.load(c, chart_.DetailSql({QDate(1, 1, 1), QDate(1, 1, 1), {}, {}}), {0, QDateTime(), QDateTime()});
}

void TLedgerData::LoadDays(int monthRow)
{
    int year = 0, month = 0;
    if (monthRow >= 0 && monthRow < months_.rowCount()) {
        year = months_.value(monthRow, QStringLiteral("year")).toInt();
        month = months_.value(monthRow, QStringLiteral("month")).toInt();
    }
    days_.load(dm_.Data_01(),
               QStringLiteral("SELECT * FROM FS_finance_YEFSE_Day WHERE KM_ID = ? AND year = ? AND month = ? "
                              "ORDER BY year, month, day"),
               {account_, year, month});
}

void TLedgerData::RunDetail(const TChartOfAccounts::DetailFilter& filter)
{
    // The query reads the stored YE_J and YE_D, so they must be updated before it runs.
    chart_.UpdateRunningBalances();
    detail_.load(dm_.Data_01(), chart_.DetailSql(filter), chart_.DetailValues(account_, filter));
}

bool TLedgerData::SaveAccount()
{
    // No account row, or one without pending edits, counts as saved and gets no new stamp.
    if (accountRow_.rowCount() == 0 || !basedata::IsPending(accountRow_, 0))
        return true;
    basedata::StampRow(dm_, accountRow_, 0);
    return basedata::SaveAtOnce(dm_, accountRow_, QStringLiteral("FS_finance_MAIN"), {QStringLiteral("id")});
}

} // namespace tarn::finance
