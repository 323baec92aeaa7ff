/*
 * Writes and checks the vouchers being prepared, on the dm_ connection: headers in
 * FS_finance_pz_Main, lines in FS_finance_pz_Detail. A header is inserted first, then lines that
 * copy its code, date and comment, and Submit checks the lines before VoucherFlow moves the
 * voucher to APPROVE. Steps that can be refused return a message key, and an empty string means
 * success. Adding, changing or deleting lines also pulls back PZChangeDate on the accounts
 * concerned, so that date is state shared by vouchers booking on the same account.
 */
#include "finance/vouchers/VoucherEntry.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QStringList>
#include <cmath>

namespace tarn::finance {
namespace {

QString EntryKey(const char* key)
{
    return QString::fromLatin1(key);
}

// The auxiliary unit kinds and their tables; the table name never comes from the operator.
struct UnitKind {
    // Compared as text with the trimmed kind passed in, so "1" matches " 1 " but not "01".
    const char* kind;
    const char* table;
};
// UnitTable and UnitSelect both read this list, so a kind added here reaches the single lookups
// and the combined select together. Each table must have CODE and NAME columns.
const UnitKind UnitKinds[] = {
    {"1", "VENDOR_Detail"}, {"2", "CONSUMER_Detail"}, {"3", "HR_dept"}, {"4", "HR_Personal"}, {"5", "inv_items"},
};

} // namespace

// Returns the id of the new header, or 0 when no id could be had, in which case nothing is
// inserted or logged.
int VoucherEntry::NewVoucher()
{
    const int id = dm_.GetNextID(QStringLiteral("FS_finance_pz_Main"), QStringLiteral("ID"));
    if (id <= 0)
        return 0;
    const QString code = dm_.NextDocCode(81);
    const TGlobalParams& p = dm_.GlobalParams();
    // The voucher date is today at midnight, while CREATION_DATE takes dm_.Today(). pz_state is
    // not set here, yet Submit and DeleteVoucher accept the voucher only if its stored state is
    // NEW or REEDIT.
    dm_.Data_01().exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, affix_num, CREATION_DATE, "
                                      "CREATED_BY, input_man) VALUES (?, ?, ?, '0', ?, ?, ?)"),
                       {id, code, QDateTime(dm_.TodayDateOnly(), QTime(0, 0)), dm_.Today(), p.GetUserID(),
                        p.GetUserName()});
    dm_.LogOperation(10003, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
    return id;
}

// Adds a line with both amounts at zero. Returns MSG09 when the header is gone or no id could be
// had, and MSG16 when the account can't be booked on. lineId may be null and is written only on
// success.
QString VoucherEntry::AddLine(int mainId, int accountId, int* lineId)
{
    db::Connection& c = dm_.Data_01();
    db::Query h = c.query(QStringLiteral("SELECT pz_code, pz_date, COMMENT FROM FS_finance_pz_Main WHERE id = ?"), {mainId});
    if (!h.next())
        return EntryKey("MSG09");
    // Only an account without children qualifies: one that is another's PARENT gives no row, just
    // like an id that doesn't exist.
    db::Query a = c.query(QStringLiteral("SELECT code, name FROM FS_finance_MAIN m WHERE id = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM FS_finance_MAIN s WHERE s.PARENT = m.id)"),
                          {accountId});
    if (!a.next())
        return EntryKey("MSG16");
    const int id = dm_.GetNextID(QStringLiteral("FS_finance_pz_Detail"), QStringLiteral("ID"));
    if (id <= 0)
        return EntryKey("MSG09");
    c.exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, DESCRIPTION, "
                          "CREATION_DATE, pz_code, pz_date, CREATED_BY, JF_MONEY, DF_MONEY) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
           {id, mainId, accountId, a.text(QStringLiteral("code")), a.text(QStringLiteral("name")),
            h.text(QStringLiteral("COMMENT")), dm_.Today(), h.text(QStringLiteral("pz_code")),
            h.value(QStringLiteral("pz_date")), dm_.GlobalParams().GetUserID()});
    dm_.LogOperation(10003, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG03")));
    // Has to follow the insert, because the account and the voucher date are found through the
    // stored line.
    LowerChangeDate(id);
    if (lineId)
        *lineId = id;
    return {};
}

// Takes a typed code, which needn't exist. An unknown code, or one of an account with children, is
// still stored, with an empty name and KM_ID 0; Submit later stops on that empty name with MSG14.
// The line's description is replaced by the header's comment either way.
void VoucherEntry::SetLineAccount(int lineId, const QString& code)
{
    db::Connection& c = dm_.Data_01();
    db::Query a = c.query(QStringLiteral("SELECT id, name FROM FS_finance_MAIN m WHERE code = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM FS_finance_MAIN s WHERE s.PARENT = m.id)"),
                          {code.trimmed()});
    const bool found = a.next();
    // The account the line leaves is re-marked as well as the one it takes.
    LowerChangeDate(lineId);
    c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET km_code = ?, km_name = ?, KM_ID = ?, DESCRIPTION = "
                          "(SELECT m.COMMENT FROM FS_finance_pz_Main m WHERE m.id = FS_finance_pz_Detail.Main_id), "
                          "LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? WHERE id = ?"),
           {code.trimmed(), found ? a.text(QStringLiteral("name")) : QString(),
            found ? a.integer(QStringLiteral("id")) : 0, dm_.Today(), dm_.GlobalParams().GetUserID(), lineId});
    dm_.LogOperation(10004, dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG04")));
    // The line now points to the new account, so the same call marks a different row than before
    // the update. With KM_ID 0 it changes nothing.
    LowerChangeDate(lineId);
}

void VoucherEntry::LineChanged(int lineId)
{
    LowerChangeDate(lineId);
}

// Sets the account's PZChangeDate to the voucher date when that is earlier. Marked 10 May, a
// voucher of 3 May moves it to 3 May, and one of 20 May leaves it. A null mark fails the
// comparison, and id > 0 leaves out lines without an account. The line must still exist when this
// runs.
void VoucherEntry::LowerChangeDate(int lineId)
{
    // Only ever earlier; an account never marked stays unmarked.
    dm_.Data_01().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = (SELECT m.pz_date FROM "
                                      "FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON m.id = d.Main_id WHERE "
                                      "d.id = ?) WHERE id = (SELECT KM_ID FROM FS_finance_pz_Detail WHERE id = ?) "
                                      "AND id > 0 AND PZChangeDate > (SELECT m.pz_date FROM FS_finance_pz_Detail d "
                                      "JOIN FS_finance_pz_Main m ON m.id = d.Main_id WHERE d.id = ?)"),
                       {lineId, lineId, lineId});
}

bool VoucherEntry::DeleteLine(int lineId)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // Marked before the delete, since afterwards the line no longer leads to its account. The
    // transaction keeps mark and delete together.
    LowerChangeDate(lineId);
    const bool gone = c.exec(QStringLiteral("DELETE FROM FS_finance_pz_Detail WHERE id = ?"), {lineId}) > 0;
    tx.commit();
    return gone;
}

// Returns an empty string for an unknown kind; UnitCodes and UnitName test for that before
// building SQL, as a table name can't be bound as a parameter.
QString VoucherEntry::UnitTable(const QString& kind)
{
    for (const UnitKind& k : UnitKinds)
        if (kind.trimmed() == QLatin1String(k.kind))
            return QString::fromLatin1(k.table);
    return {};
}

QList<QPair<QString, QString>> VoucherEntry::UnitCodes(const QString& kind)
{
    QList<QPair<QString, QString>> units;
    const QString table = UnitTable(kind);
    if (table.isEmpty())
        return units;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME FROM %1 ORDER BY CODE").arg(table), {});
    while (q.next())
        units.append({q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME"))});
    return units;
}

// Builds one select over all the kinds, its first part reading SELECT '1' AS KIND, CODE AS ID,
// CODE, NAME FROM VENDOR_Detail. ID repeats CODE, so the same ID can occur under two kinds and a
// unit is identified only by KIND and ID together.
QString VoucherEntry::UnitSelect()
{
    QStringList parts;
    for (const UnitKind& k : UnitKinds)
        parts << QStringLiteral("SELECT '%1' AS KIND, CODE AS ID, CODE, NAME FROM %2")
                     .arg(QLatin1String(k.kind), QLatin1String(k.table));
    return QStringLiteral("SELECT u.KIND, u.ID, u.CODE, u.NAME FROM (%1) u").arg(parts.join(QStringLiteral(" UNION ALL ")));
}

QString VoucherEntry::UnitName(const QString& kind, const QString& code)
{
    const QString table = UnitTable(kind);
    if (table.isEmpty())
        return {};
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT NAME FROM %1 WHERE CODE = ?").arg(table), {code.trimmed()})
        .toString();
}

// Finds the latest rate as local units per foreign unit, from the daily or the monthly table
// depending on the system setting. On a returned key, rate is left untouched.
QString VoucherEntry::LineRate(const QString& money, double* rate)
{
    const bool daily = dm_.GlobalParams().GetSys800001On();
    const QString sql = daily ? QStringLiteral("SELECT ForeignNum, LocalNum FROM FnExchangerate_Day WHERE MoneyCode = ? "
                                               "ORDER BY RateDate DESC, id DESC")
                              : QStringLiteral("SELECT StartForeignNum, StartLocalNum FROM FnExchangerate WHERE "
                                               "MoneyCode = ? ORDER BY RateYear DESC, RateMonth DESC, id DESC");
    db::Query q = dm_.Data_01().query(sql, {money.trimmed()});
    if (!q.next())
        return EntryKey(daily ? "MSG18" : "MSG19");
    const double foreign = q.number(QString::fromLatin1(daily ? "ForeignNum" : "StartForeignNum"));
    const double local = q.number(QString::fromLatin1(daily ? "LocalNum" : "StartLocalNum"));
    // Stops a division by zero or a non-finite quotient from becoming a rate.
    if (foreign == 0 || !std::isfinite(local / foreign))
        return EntryKey("MSG20");
    int decimals = dm_.GlobalParams().GetSys800001Value();
    if (decimals <= 0)
        decimals = 6;
    *rate = RoundTo(local / foreign, decimals);
    return {};
}

// Rounded to 2 decimals: 12.5 at 7.1235 is 89.04375, booked as 89.04.
double VoucherEntry::Local(double foreign, double rate)
{
    return RoundTo(foreign * rate, 2);
}

// Lines are checked in id order and the first failure decides the key. A foreign amount on either
// side needs a currency in WBTYPE. MSG08 stands both for a voucher without lines and for an
// unbalanced one.
QString VoucherEntry::Submit(int id)
{
    db::Connection& c = dm_.Data_01();
    const QString state =
        c.scalar(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id}).toString().trimmed();
    if (state != QLatin1String("NEW") && state != QLatin1String("REEDIT"))
        return EntryKey(LostKey);
    db::Query q = c.query(QStringLiteral("SELECT DESCRIPTION, km_name, WBJF_MONEY, WBDF_MONEY, WBTYPE FROM "
                                         "FS_finance_pz_Detail WHERE Main_id = ? ORDER BY id"),
                          {id});
    bool any = false;
    while (q.next()) {
        any = true;
        if (q.text(QStringLiteral("DESCRIPTION")).trimmed().isEmpty())
            return EntryKey("MSG07");
        if (q.text(QStringLiteral("km_name")).trimmed().isEmpty())
            return EntryKey("MSG14");
        if ((q.number(QStringLiteral("WBJF_MONEY")) != 0 || q.number(QStringLiteral("WBDF_MONEY")) != 0)
            && q.text(QStringLiteral("WBTYPE")).trimmed().isEmpty())
            return EntryKey("MSG15");
    }
    if (!any)
        return EntryKey("MSG08");
    // The state read above is passed as the starting state of the move; results other than Moved
    // and Unbalanced are reported with LostKey.
    switch (VoucherFlow(dm_).Move(id, state, QStringLiteral("APPROVE"))) {
    case VoucherFlow::Result::Moved:
        return {};
    case VoucherFlow::Result::Unbalanced:
        return EntryKey("MSG08");
    default:
        return EntryKey(LostKey);
    }
}

// Deletes a voucher still in NEW or REEDIT together with its lines. system may be null; it is set
// only on success, and is true when the header named a SourceType.
QString VoucherEntry::DeleteVoucher(int id, bool* system)
{
    db::Connection& c = dm_.Data_01();
    db::Query h = c.query(QStringLiteral("SELECT SourceType, sourceDocCode FROM FS_finance_pz_Main WHERE id = ? AND "
                                         "pz_state IN ('NEW', 'REEDIT')"),
                          {id});
    if (!h.next())
        return EntryKey(LostKey);
    const QString source = h.text(QStringLiteral("SourceType")).trimmed();
    const QString doc = h.text(QStringLiteral("sourceDocCode")).trimmed();
    db::Transaction tx(c);
    // Does for all accounts of the voucher what LowerChangeDate does for one line, and must come
    // before the lines are deleted because it finds the accounts through them.
    c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = (SELECT pz_date FROM FS_finance_pz_Main WHERE "
                          "id = ?) WHERE id IN (SELECT KM_ID FROM FS_finance_pz_Detail WHERE Main_id = ? AND KM_ID > 0) "
                          "AND PZChangeDate > (SELECT pz_date FROM FS_finance_pz_Main WHERE id = ?)"),
           {id, id, id});
    c.exec(QStringLiteral("DELETE FROM FS_finance_pz_Detail WHERE Main_id = ?"), {id});
    // Submitted meanwhile by someone else: nothing of it goes.
    if (c.exec(QStringLiteral("DELETE FROM FS_finance_pz_Main WHERE id = ? AND pz_state IN ('NEW', 'REEDIT')"), {id})
        == 0)
        return EntryKey(LostKey);
    const QString sec = QString::fromLatin1(Section);
    if (!source.isEmpty()) {
        const QString a = dm_.GetMsg(sec, QStringLiteral("MSG22"));
        const QString b = dm_.GetMsg(sec, QStringLiteral("MSG23"));
        // Logged on the same connection before the commit, so the entry stands or falls with the
        // deletion. The local log is written only after the commit.
        dm_.LogOperation(c, 10005, a + source + b + doc);
        tx.commit();
        dm_.WriteLocalLog(a + b, doc);
    } else {
        tx.commit();
    }
    if (system)
        *system = !source.isEmpty();
    return {};
}

// Goes through the given ids and removes a header only if the current user created it and it has
// no lines, so an id that was filled or already deleted is passed over.
void VoucherEntry::DropEmptyHeaders(const QList<int>& created)
{
    db::Connection& c = dm_.Data_01();
    for (int id : created)
        c.exec(QStringLiteral("DELETE FROM FS_finance_pz_Main WHERE id = ? AND CREATED_BY = ? AND NOT EXISTS "
                              "(SELECT 1 FROM FS_finance_pz_Detail d WHERE d.Main_id = FS_finance_pz_Main.id)"),
               {id, dm_.GlobalParams().GetUserID()});
}

// Returns the debit sum and then the credit sum. COALESCE turns the null sums of a voucher without
// lines into 0.
QPair<double, double> VoucherEntry::Totals(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT COALESCE(SUM(JF_MONEY), 0) AS jf, COALESCE(SUM(DF_MONEY), 0) "
                                                     "AS df FROM FS_finance_pz_Detail WHERE Main_id = ?"),
                                      {id});
    if (!q.next())
        return {0, 0};
    return {q.number(QStringLiteral("jf")), q.number(QStringLiteral("df"))};
}

} // namespace tarn::finance
