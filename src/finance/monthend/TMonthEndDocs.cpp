/*
 * Edits the definitions that MonthEnd turns into vouchers, as a header with lines on top of
 * ui::TableDocument. The kind, given at construction, picks the tables, the message group and the
 * checks: carry-forward rules need a target account, fixed vouchers need equal debit and credit
 * sums. New headers and lines get their defaults in initHeader and initLine, accounts are copied
 * in from the chart by TakeTarget and TakeLineAccount, and validate answers with a message or an
 * empty string.
 */
#include "finance/monthend/TMonthEndDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::finance {

namespace {

ui::DocumentTables MonthEndTables(TMonthEndDocs::Kind kind)
{
    ui::DocumentTables t;
    const bool rules = kind == TMonthEndDocs::Kind::Rules;
    t.headerTable = rules ? QStringLiteral("FS_MonthEnd_Chge") : QStringLiteral("FS_ASSET_Depreciation");
    t.linesTable = rules ? QStringLiteral("FS_MonthEnd_Chge_Detail") : QStringLiteral("FS_ASSET_Depreciation_Detail");
    t.linesHeaderKey = QStringLiteral("Main_ID");
    t.linesOrder = rules ? QStringLiteral("km_code, ID") : QStringLiteral("ID");
    return t;
}

} // namespace

// The key function keeps a reference to dm, so dm has to outlive the document.
TMonthEndDocs::TMonthEndDocs(TdmUpdata& dm, Kind kind)
    : ui::TableDocument(dm.Data_01(), MonthEndTables(kind),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), kind_(kind)
{
}

QString TMonthEndDocs::Msg(const QString& key) const
{
    return dm_.GetMsg(kind_ == Kind::Rules ? QStringLiteral("frmFNBAUTOCHGE") : QStringLiteral("frmFNBASSET"), key);
}

QVariantList TMonthEndDocs::documentKeys()
{
    QVariantList keys;
    db::Query q = conn().query(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(tables().headerTable));
    while (q.next())
        keys << q.value(0);
    return keys;
}

// Lines refer to their header by its ID, so a header without a key cannot take any.
int TMonthEndDocs::appendLine()
{
    if (header().rowCount() == 0 || header().value(0, QStringLiteral("ID")).toInt() < 1)
        throw db::DbError(Msg(QStringLiteral("MSG_NoDefinition")));
    return ui::TableDocument::appendLine();
}

// Looks at the loaded lines and at the stored ones: lines added but not saved, or removed from the
// loaded set but still in the table, both block the removal.
void TMonthEndDocs::remove()
{
    if (lines().rowCount() > 0
        || conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Main_ID = ?").arg(tables().linesTable), {key()}).toInt() > 0)
        throw db::DbError(dm_.GetMsg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG09")));
    ui::TableDocument::remove();
}

QString TMonthEndDocs::validate()
{
    if (header().rowCount() == 0)
        return {};
    if (kind_ == Kind::Rules && header().value(0, QStringLiteral("InKM_ID")).toInt() <= 0)
        return Msg(QStringLiteral("MSG_NoTarget"));
    double debit = 0, credit = 0;
    for (int r = 0; r < lines().rowCount(); ++r) {
        if (lines().value(r, QStringLiteral("KM_ID")).toInt() <= 0)
            return Msg(QStringLiteral("MSG_NoAccount"));
        // Rules have no amounts to compare here: theirs come from the balances at month end, where
        // the target line takes the difference.
        if (kind_ == Kind::Fixed) {
            debit += lines().value(r, QStringLiteral("JF_MONEY")).toDouble();
            credit += lines().value(r, QStringLiteral("DF_MONEY")).toDouble();
        }
    }
    if (kind_ == Kind::Fixed && std::fabs(debit - credit) >= 0.005)
        return Msg(QStringLiteral("MSG_Unbalanced")).arg(debit, 0, 'f', 2).arg(credit, 0, 'f', 2);
    return {};
}

// The balance rebuild takes turnover from accounts without children only, so just those are
// offered.
std::shared_ptr<ui::LookupSource> TMonthEndDocs::PostingAccounts(TdmUpdata& dm)
{
    return std::make_shared<ui::LookupSource>(
        dm.Data_01(), QStringLiteral("SELECT id AS ID, code AS CODE, name AS NAME FROM FS_finance_MAIN m "
                                     "WHERE NOT EXISTS (SELECT 1 FROM FS_finance_MAIN c WHERE c.PARENT = m.id)"));
}

bool TMonthEndDocs::TakeTarget(const QVariant& accountId)
{
    db::Query q = conn().query(QStringLiteral("SELECT id, code, name FROM FS_finance_MAIN WHERE id = ?"), {accountId});
    if (header().rowCount() == 0 || !q.next())
        return false;
    header().setValue(0, QStringLiteral("InKM_ID"), q.value(0));
    header().setValue(0, QStringLiteral("Inkm_code"), q.value(1).toString().trimmed());
    header().setValue(0, QStringLiteral("Inkm_name"), q.value(2).toString().trimmed());
    return true;
}

// Nothing is changed when the account is not in the chart or the row is out of range.
bool TMonthEndDocs::TakeLineAccount(int row, const QVariant& accountId)
{
    db::Query q = conn().query(QStringLiteral("SELECT id, code, name FROM FS_finance_MAIN WHERE id = ?"), {accountId});
    if (row < 0 || row >= lines().rowCount() || !q.next())
        return false;
    lines().setValue(row, QStringLiteral("KM_ID"), q.value(0));
    lines().setValue(row, QStringLiteral("km_code"), q.value(1).toString().trimmed());
    lines().setValue(row, QStringLiteral("km_name"), q.value(2).toString().trimmed());
    return true;
}

// Removes each fixed definition without stored lines, not just the one that is open.
void TMonthEndDocs::DropEmpty()
{
    if (kind_ == Kind::Fixed)
        conn().exec(QStringLiteral("DELETE FROM FS_ASSET_Depreciation WHERE NOT EXISTS "
                                   "(SELECT 1 FROM FS_ASSET_Depreciation_Detail d WHERE d.Main_ID = FS_ASSET_Depreciation.ID)"));
}

void TMonthEndDocs::initHeader(int row)
{
    header().setValue(row, QStringLiteral("opstate"), QStringLiteral("Y"));
    if (kind_ == Kind::Fixed) {
        header().setValue(row, QStringLiteral("typeName"), QStringLiteral("自动生成"));
        // Generation stops in the month of this date: a definition made on 10 May gets 9 June and
        // so generates in May only, unless the date is moved.
        header().setValue(row, QStringLiteral("stopDate"), QDateTime(dm_.Today().date().addDays(30), QTime(0, 0)));
    }
}

void TMonthEndDocs::initLine(int row)
{
    lines().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    lines().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // J makes GetMonthEndBalance read debit minus credit and puts the carry-forward line on the
    // credit side.
    if (kind_ == Kind::Rules)
        lines().setValue(row, QStringLiteral("KmQmYeType"), QStringLiteral("J"));
    else
        lines().setValue(row, QStringLiteral("COMMENT"), header().value(0, QStringLiteral("COMMENT")));
}

} // namespace tarn::finance
