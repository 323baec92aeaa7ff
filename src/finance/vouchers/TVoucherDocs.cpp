/*
 * Supplies the voucher tables, default values and saving rules to the generic document class, for
 * entry and audit lists alike. A list is defined by its voucher states, which decide what is
 * listed, what may be edited and whether a stored voucher may still be saved. save does its own
 * locking, stamping, logging and account marking around the base class's save, all in one
 * transaction. submit and remove hand the work to VoucherEntry, where an empty text means success
 * and any other text is a message key that is thrown as an error.
 */
#include "finance/vouchers/TVoucherDocs.h"
#include "finance/vouchers/VoucherEntry.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {
namespace {

// Builds the list's filter with one placeholder for each state, so NEW and REEDIT give "pz_state
// IN (?,?)" with the values bound in the same order.
ui::DocumentTables VoucherTables(const QStringList& states, bool entry)
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("FS_finance_pz_Main");
    t.linesTable = QStringLiteral("FS_finance_pz_Detail");
    t.linesHeaderKey = QStringLiteral("Main_id");
    t.stateColumn = QStringLiteral("pz_state");
    // Auditors edit the vouchers of their list in place; they move them by their own actions.
    t.editableStates = states;
    // An audit list gets an empty submitted state; its vouchers move on through the audit forms'
    // own steps.
    t.submittedState = entry ? QStringLiteral("APPROVE") : QString();
    QStringList marks;
    for (const QString& s : states) {
        marks << QStringLiteral("?");
        t.listValues << s;
    }
    t.listWhere = QStringLiteral("pz_state IN (%1)").arg(marks.join(QLatin1Char(',')));
    return t;
}

QString VoucherSection()
{
    return QString::fromLatin1(VoucherEntry::Section);
}

} // namespace

// The key function is given to the base class before dm_ is set, so it captures the parameter dm.
// It holds a reference: dm must outlive the document.
TVoucherDocs::TVoucherDocs(TdmUpdata& dm, const QStringList& states, bool entry)
    : ui::TableDocument(dm.Data_01(), VoucherTables(states, entry),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), entry_(entry), states_(states)
{
}

void TVoucherDocs::initHeader(int row)
{
    const TGlobalParams& p = dm_.GlobalParams();
    header().setValue(row, QStringLiteral("pz_code"), dm_.NextDocCode(81));
    // The time is set to midnight, so date ranges that compare with midnight place the voucher on
    // its day.
    header().setValue(row, QStringLiteral("pz_date"), QDateTime(dm_.TodayDateOnly(), QTime(0, 0)));
    header().setValue(row, QStringLiteral("affix_num"), QStringLiteral("0"));
    header().setValue(row, QStringLiteral("pz_state"), QStringLiteral("NEW"));
    header().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    header().setValue(row, QStringLiteral("CREATED_BY"), p.GetUserID());
    header().setValue(row, QStringLiteral("input_man"), p.GetUserName());
}

void TVoucherDocs::initLine(int row)
{
    lines().setValue(row, QStringLiteral("CREATION_DATE"), dm_.Today());
    lines().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    if (header().rowCount() > 0) {
        // The line keeps its own copies of the voucher's code, date and comment, taken from the
        // header as it stands when the line is added.
        lines().setValue(row, QStringLiteral("pz_code"), header().value(0, QStringLiteral("pz_code")));
        lines().setValue(row, QStringLiteral("pz_date"), header().value(0, QStringLiteral("pz_date")));
        lines().setValue(row, QStringLiteral("DESCRIPTION"), header().value(0, QStringLiteral("COMMENT")));
    }
    lines().setValue(row, QStringLiteral("JF_MONEY"), 0.0);
    lines().setValue(row, QStringLiteral("DF_MONEY"), 0.0);
}

void TVoucherDocs::save()
{
    // Decided before the base class saves, because the key is read as a valid id afterwards and
    // would no longer tell a new voucher from a stored one.
    const bool isNew = !key().isValid() || key().isNull();
    if (header().rowCount() == 0)
        return;
    header().setValue(0, QStringLiteral("LAST_UPDATE_DATE"), dm_.Today());
    header().setValue(0, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
    header().setValue(0, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    db::Connection& c = conn();
    db::Transaction tx(c);
    QVariantList left; // the accounts the stored lines are on
    // Starts as the date on screen and is moved back below if the stored date is earlier. A
    // voucher moved from 5 March to 20 March marks its accounts from 5 March, since both days'
    // balances change.
    QDateTime from = db::ToDateTime(header().value(0, QStringLiteral("pz_date")));
    if (!isNew) {
        // Locks the voucher while it is still in this list: one that another operator has
        // moved meanwhile (submitted, posted, sent back) keeps what that operator saw.
        QVariantList values{key()};
        for (const QString& s : states_)
            values << s;
        if (c.exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = pz_state WHERE id = ? AND pz_state IN (%1)")
                       .arg(db::Placeholders(states_.size())),
                   values)
            == 0)
            throw db::DbError(dm_.GetMsg(VoucherSection(), QString::fromLatin1(VoucherEntry::LostKey)));
        const QDateTime stored =
            db::ToDateTime(c.scalar(QStringLiteral("SELECT pz_date FROM FS_finance_pz_Main WHERE id = ?"), {key()}));
        if (stored.isValid() && (!from.isValid() || stored < from))
            from = stored;
        // Read before the save overwrites the lines: an account that a line is moved away from
        // could not be found afterwards.
        db::Query q = c.query(QStringLiteral("SELECT DISTINCT KM_ID FROM FS_finance_pz_Detail WHERE Main_id = ? AND KM_ID > 0"),
                              {key()});
        while (q.next())
            left << q.integer(QStringLiteral("KM_ID"));
    }
    // Changed lines carry who changed them; each new or changed line is logged.
    QList<bool> lineLogs; // true: a new line
    // The row states are noted here, ahead of the save, and the log entries are written after it,
    // so an entry follows the change it tells of.
    for (int r = 0; r < lines().rowCount(); ++r) {
        const db::DataSet::RowState st = lines().rowState(r);
        if (st == db::DataSet::RowState::Unchanged)
            continue;
        lines().setValue(r, QStringLiteral("LAST_UPDATE_DATE"), dm_.Today());
        lines().setValue(r, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
        lines().setValue(r, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
        lineLogs << (st == db::DataSet::RowState::Inserted);
    }
    ui::TableDocument::save();
    const int id = key().toInt();
    dm_.LogOperation(c, isNew ? 10003 : 10004,
                     dm_.GetMsg(VoucherSection(), QString::fromLatin1(isNew ? "MSG01" : "MSG02")));
    for (bool added : lineLogs)
        dm_.LogOperation(c, added ? 10003 : 10004,
                         dm_.GetMsg(VoucherSection(), QString::fromLatin1(added ? "MSG03" : "MSG04")));
    // Every account the voucher's lines are on, or were on before, is marked from the
    // voucher's earlier date: entry and audit alike.
    if (from.isValid()) {
        QVariantList values{from, id};
        // The values follow the order of the question marks: new date, voucher id, former
        // accounts, date to compare. With former accounts 12 and 15 that is from, id, 12, 15,
        // from.
        values << left << from;
        const QString also = left.isEmpty() ? QString() : QStringLiteral(" OR id IN (%1)").arg(db::Placeholders(left.size()));
        // The mark only moves back: an account already marked from an earlier date keeps it. The
        // test on id leaves out lines without an account, whose KM_ID is 0.
        c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = ? WHERE (id IN (SELECT KM_ID FROM "
                              "FS_finance_pz_Detail WHERE Main_id = ?)%1) AND id > 0 AND PZChangeDate > ?")
                   .arg(also),
               values);
    }
    tx.commit();
    // Noted after the commit, so a voucher whose save failed is not listed among the created ones.
    // The entry form reads this list when it closes.
    if (isNew && id > 0)
        created_ << id;
}

void TVoucherDocs::submit()
{
    if (!entry_)
        return;
    const QString refusal = VoucherEntry(dm_).Submit(key().toInt());
    if (!refusal.isEmpty())
        throw db::DbError(dm_.GetMsg(VoucherSection(), refusal));
    // Submission changes the stored voucher behind this document, so it is read again to show the
    // new state.
    load(key());
}

void TVoucherDocs::remove()
{
    // A system voucher is asked about a second time: its source will not write it again.
    const bool system = header().rowCount() > 0
                        && !header().value(0, QStringLiteral("SourceType")).toString().trimmed().isEmpty();
    // Saying no is thrown as an error, so the caller does not take the voucher for deleted.
    // Nothing has been changed at this point.
    if (system && !dm_.Op().confirm(dm_.GetMsg(VoucherSection(), QStringLiteral("MSG21")), TdmUpdata::ProgramTitle()))
        throw db::DbError(dm_.GetMsg(VoucherSection(), QStringLiteral("MSG25")));
    const QString refusal = VoucherEntry(dm_).DeleteVoucher(key().toInt());
    if (!refusal.isEmpty())
        throw db::DbError(dm_.GetMsg(VoucherSection(), refusal));
    // Reached only when the deletion went through; a refusal leaves the document on screen.
    clear();
}

} // namespace tarn::finance
