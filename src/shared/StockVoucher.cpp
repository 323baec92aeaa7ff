/*
 * Builds one accounting voucher in the finance module's buffers, a header row and its detail
 * lines, and then stores it in the database. A writer calls Begin, then Add for each line, then
 * Apply, and calls Abort when a step answers false. In between, the object keeps the buffer
 * positions of its rows, the lines whose account is still only a role, and running debit and
 * credit totals that Apply compares before it writes. The static functions at the end need no
 * voucher: they round money, choose the stock account and read item costs for the postings.
 */
#include "shared/StockVoucher.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlock.h"
#include "shared/KeyBlockReservation.h"
#include "shared/MoneyCents.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmFinance.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn {

StockVoucher::StockVoucher(TdmUpdata& dm, QString failSection, QString failKey)
    : dm_(dm), failSection_(std::move(failSection)), failKey_(std::move(failKey))
{
    // fin_ points either at the finance module dm already has, whose voucher buffers are then
    // shared with its other users, or at one created here and destroyed with this object. The rest
    // of the class uses fin_ alone and need not know which it is.
    if (dm.HasFinance()) {
        fin_ = &dm.Finance();
    } else {
        own_ = std::make_unique<TdmFinance>(dm);
        fin_ = own_.get();
    }
}

// Defined here, where TdmFinance is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
StockVoucher::~StockVoucher() = default;

bool StockVoucher::Begin(const QString& description, const QString& sourceType, const db::DataSet& header, int headerRow,
                         bool approved)
{
    // comment and monthEnd keep their defaults, so a voucher begun this way has no summary and is
    // dated the day before the session day.
    Header h;
    h.description = description;
    h.sourceType = sourceType;
    h.sourceId = header.value(headerRow, QStringLiteral("ID"));
    h.sourceDocCode = CellText(header, headerRow, "OPERATE_DOC_CODE");
    h.approved = approved;
    return Begin(h);
}

bool StockVoucher::Begin(const Header& h)
{
    // Without a caller's block the key is 0, which leads to GetNextID below, as does a block that
    // yields no positive key.
    mainId_ = headerKeys_ ? headerKeys_->Take(dm_.Data_01()) : 0;
    if (mainId_ <= 0)
        mainId_ = dm_.GetNextID(QStringLiteral("FS_finance_pz_Main"), QStringLiteral("ID"));
    // Leaves before the buffers are touched, so a failed key reservation does not clear what they
    // hold.
    if (mainId_ <= 0)
        return false;
    // A new voucher is appended to empty buffers: nothing is read for it.
    fin_->StartVoucherBuffers();
    // These lists hold row positions in the buffers just restarted, so positions from an earlier
    // voucher must go along with its totals.
    rows_.clear();
    roleRows_.clear();
    debit_ = credit_ = 0;
    approved_ = h.approved;
    const TGlobalParams& gp = dm_.GlobalParams();
    const QDate today = dm_.Today().date();
    created_ = QDateTime(today, QTime(0, 0));
    // Both dates are stored at midnight. With a session day of 1 May, an ordinary voucher is dated
    // 30 April and a month-end voucher 1 May, while created_ is 1 May for both.
    pzDate_ = QDateTime(h.monthEnd ? today : VoucherDate(today), QTime(0, 0));
    db::DataSet& m = fin_->cdsPzMain;
    mainRow_ = m.appendRow();
    m.setValue(mainRow_, QStringLiteral("id"), mainId_);
    m.setValue(mainRow_, QStringLiteral("pz_date"), pzDate_);
    m.setValue(mainRow_, QStringLiteral("affix_num"), h.monthEnd ? QString() : QStringLiteral("1"));
    m.setValue(mainRow_, QStringLiteral("CREATION_DATE"), created_);
    m.setValue(mainRow_, QStringLiteral("CREATED_BY"), gp.GetUserID());
    m.setValue(mainRow_, QStringLiteral("input_man"), gp.GetUserName());
    m.setValue(mainRow_, QStringLiteral("DESCRIPTION"), h.description);
    if (!h.comment.isEmpty())
        m.setValue(mainRow_, QStringLiteral("COMMENT"), h.comment);
    m.setValue(mainRow_, QStringLiteral("SourceType"), h.monthEnd ? QString() : h.sourceType);
    if (!h.monthEnd) {
        m.setValue(mainRow_, QStringLiteral("SourceID"), h.sourceId);
        m.setValue(mainRow_, QStringLiteral("sourceDocCode"), h.sourceDocCode);
    }
    // Unposted, the state is left to the table's default ('NEW').
    if (h.approved)
        m.setValue(mainRow_, QStringLiteral("pz_state"), QStringLiteral("APPROVED"));
    return true;
}

bool StockVoucher::Add(const Row& r)
{
    // The row is appended first because SetAccount writes into it. If the account is refused, the
    // row is deleted again before rows_ or the totals have changed, so the voucher stands as it
    // did before the call.
    db::DataSet& d = fin_->cdsPzDetail;
    const int row = d.appendRow();
    // A posting account above 0 takes precedence; the role in r.account is then ignored.
    if (r.accountId > 0) {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, code, name FROM FS_finance_MAIN WHERE id = ?"),
                                          {r.accountId});
        if (!q.next() || !SetAccount(row, q.value(0), q.value(1).toString().trimmed(), q.value(2).toString().trimmed())) {
            d.deleteRow(row);
            return false;
        }
    } else {
        // The roles' accounts are read together when the voucher is written.
        roleRows_.append({row, r.account});
    }
    // The line's key comes with the others' in one block when the voucher is written.
    rows_ << row;
    d.setValue(row, QStringLiteral("Main_id"), mainId_);
    d.setValue(row, QStringLiteral("CREATION_DATE"), created_);
    d.setValue(row, QStringLiteral("pz_date"), pzDate_);
    d.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    d.setValue(row, QStringLiteral("JF_MONEY"), r.debit);
    d.setValue(row, QStringLiteral("DF_MONEY"), r.credit);
    d.setValue(row, QStringLiteral("DESCRIPTION"), r.description);
    if (!r.comment.isEmpty())
        d.setValue(row, QStringLiteral("COMMENT"), r.comment);
    d.setValue(row, QStringLiteral("Itemcode"), r.itemCode);
    d.setValue(row, QStringLiteral("ItemQty"), r.itemQty);
    d.setValue(row, QStringLiteral("SoLineID"), r.soLineId);
    if (!r.deptType.isEmpty()) {
        d.setValue(row, QStringLiteral("DEPT_TYPE"), r.deptType);
        d.setValue(row, QStringLiteral("DEPT_CODE"), r.deptCode);
        d.setValue(row, QStringLiteral("DEPT_NAME"), r.deptName);
    }
    if (!r.foreignType.isEmpty()) {
        d.setValue(row, QStringLiteral("WBTYPE"), r.foreignType);
        d.setValue(row, QStringLiteral("WBJF_MONEY"), r.foreignDebit);
        d.setValue(row, QStringLiteral("WBDF_MONEY"), r.foreignCredit);
    }
    // Totals are summed as integers so that many lines add up without drift: 0.1 and 0.2 give
    // 100000 + 200000 = 300000, exactly the value of 0.3. Foreign amounts take no part in the
    // balance.
    debit_ += Millionths(r.debit);
    credit_ += Millionths(r.credit);
    return true;
}

bool StockVoucher::SetAccount(int row, const QVariant& kmId, const QString& code, const QString& name)
{
    db::DataSet& d = fin_->cdsPzDetail;
    // Checked before anything is set, so a refused account leaves the row unchanged. A null id
    // converts to 0 and is refused here too, which is how a role without a mapping row is caught.
    if (code.isEmpty() || kmId.toInt() <= 0)
        return false;
    d.setValue(row, QStringLiteral("KM_ID"), kmId);
    d.setValue(row, QStringLiteral("km_code"), code);
    d.setValue(row, QStringLiteral("km_name"), name);
    return true;
}

bool StockVoucher::ResolveRoles()
{
    if (roleRows_.isEmpty())
        return true;
    QVariantList roles;
    // Lines often share a role; each distinct role is bound once, and the placeholders below are
    // counted from this list.
    for (const auto& [row, role] : std::as_const(roleRows_))
        if (!roles.contains(role))
            roles << role;
    struct Account {
        QVariant kmId;
        QString code, name;
    };
    QHash<int, Account> accounts;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, Km_id, km_code, km_name FROM FnAcFetch WHERE id IN (%1)")
                                          .arg(QStringList(roles.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                                      roles);
    while (q.next())
        accounts.insert(q.value(0).toInt(), {q.value(1), q.value(2).toString().trimmed(), q.value(3).toString().trimmed()});
    for (const auto& [row, role] : std::as_const(roleRows_)) {
        // A role the query did not return yields a default Account with a null id and empty code,
        // which SetAccount refuses.
        const Account a = accounts.value(role);
        if (!SetAccount(row, a.kmId, a.code, a.name))
            return false;
    }
    // An empty list tells WriteLines that the accounts already stand in the buffer.
    roleRows_.clear();
    return true;
}

bool StockVoucher::Write()
{
    db::Connection& conn = dm_.Data_01();
    // With no lines, no key block is taken and the header alone is written.
    if (!rows_.isEmpty()) {
        const QString table = QStringLiteral("FS_finance_pz_Detail");
        int first = lineKeys_ ? lineKeys_->Take(conn, int(rows_.size())) : 0;
        if (first <= 0)
            first = ReserveKeyBlock(conn, table, QStringLiteral("ID"), int(rows_.size()));
        if (first <= 0)
            return false;
        // Keys follow the order of rows_: with first = 501, three lines get 501, 502 and 503.
        // WriteLines relies on this to get from a returned id back to its buffer row.
        for (int i = 0; i < rows_.size(); ++i)
            fin_->cdsPzDetail.setValue(rows_.at(i), QStringLiteral("id"), first + i);
        // A refusal here comes before the work list's counter, the voucher code and the header, so
        // none of them has been touched.
        if (!WriteLines(conn, first))
            return false;
    }
    // Every voucher writer updates the same two rows (the work list's counter and the voucher
    // code's counter) and holds them until its commit: they come last, so that other writers
    // wait on them only for this voucher's header.
    if (!approved_)
        dm_.IncMenuWorkNum(QStringLiteral("CredInput"));
    fin_->cdsPzMain.setValue(mainRow_, QStringLiteral("pz_code"), dm_.NextDocCode(81));
    fin_->cdsPzMain.WriteChanges(conn);
    return true;
}

bool StockVoucher::OneInsert() const
{
    // Counts every buffer column for every line, which is an upper bound, since WriteLines leaves
    // out columns that are empty throughout. With 30 columns, 33 lines make 990 values and fit; 34
    // make 1020 and do not. Apply and WriteLines both ask this and must get the same answer, so
    // rows_ must not change between them.
    return !rows_.isEmpty() && fin_->cdsPzDetail.columnCount() * rows_.size() <= 999;
}

bool StockVoucher::WriteLines(db::Connection& conn, int first)
{
    // The buffer holds this voucher's lines only (Begin emptied it). A line leaves unset only
    // columns without a default (comment, department, foreign amounts): naming them with NULL
    // stores what leaving them out would, and every line goes in one statement, which needs
    // no savepoint. The accounts of the roles are taken from the mapping by that statement
    // (no read of it before), and a role without an account takes the lines out again.
    const db::DataSet& d = fin_->cdsPzDetail;
    // On this path Apply has already run ResolveRoles, so the buffer holds every account.
    if (!OneInsert()) {
        fin_->cdsPzDetail.WriteChanges(conn);
        return true;
    }
    QHash<int, int> roleOf;
    for (const auto& [row, role] : std::as_const(roleRows_))
        roleOf.insert(row, role);
    // The two lists run in parallel: the position of a column's name selects its subquery, so
    // their order must stay the same.
    static const QStringList accountColumns{QStringLiteral("KM_ID"), QStringLiteral("km_code"), QStringLiteral("km_name")};
    static const QStringList accountValues{QStringLiteral("(SELECT Km_id FROM FnAcFetch WHERE id = ?)"),
                                           QStringLiteral("(SELECT TRIM(km_code) FROM FnAcFetch WHERE id = ?)"),
                                           QStringLiteral("(SELECT TRIM(km_name) FROM FnAcFetch WHERE id = ?)")};
    QList<int> used;
    for (int c = 0; c < d.columnCount(); ++c) {
        // On a line with a role the account cells are still null in the buffer, so these columns
        // are included by force; otherwise the subqueries would have no column to fill.
        bool any = !roleOf.isEmpty() && accountColumns.contains(d.columns().at(c), Qt::CaseInsensitive);
        for (qsizetype i = 0; i < rows_.size() && !any; ++i)
            any = !d.value(rows_.at(i), c).isNull();
        if (any)
            used << c;
    }
    QStringList names, tuples;
    QVariantList values;
    for (int c : std::as_const(used))
        names << d.columns().at(c);
    for (int r : std::as_const(rows_)) {
        QStringList marks;
        const auto role = roleOf.constFind(r);
        for (int c : std::as_const(used)) {
            qsizetype account = -1;
            for (qsizetype k = 0; k < accountColumns.size() && account < 0; ++k)
                if (accountColumns.at(k).compare(d.columns().at(c), Qt::CaseInsensitive) == 0)
                    account = k;
            // Each mark takes exactly one value, in the same order. A line on role 10 therefore
            // binds 10 three times, once for each account column, while a line with a given
            // account binds its buffer cells.
            if (role != roleOf.constEnd() && account >= 0) {
                marks << accountValues.at(account);
                values << *role;
            } else {
                marks << QStringLiteral("?");
                values << d.value(r, c);
            }
        }
        tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    const QString insert = QStringLiteral("INSERT INTO FS_finance_pz_Detail (%1) VALUES %2")
                               .arg(names.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
    if (roleOf.isEmpty()) {
        conn.exec(insert, values);
        return true;
    }
    bool refused = false;
    {
        db::Query q = conn.query(insert + QStringLiteral(" RETURNING id, KM_ID, km_code, km_name"), values);
        while (q.next()) {
            // The id gives the line, whatever order the rows come back in: with first = 501, id
            // 503 is rows_.at(2). An id outside the block gives -1, which is no row of roleOf and
            // is skipped.
            const int row = rows_.value(q.value(0).toInt() - first, -1);
            if (!roleOf.contains(row))
                continue;
            // Copies the stored account back into the buffer, so that the buffer matches the
            // table. After the first refusal no further account is set.
            refused = refused || !SetAccount(row, q.value(1), q.value(2).toString().trimmed(), q.value(3).toString().trimmed());
        }
    }
    if (refused) {
        // The range excludes its end: first = 501 with three lines removes 501 to 503. Inside a
        // caller's transaction Apply only answers false and rolls nothing back, so the lines have
        // to be deleted here.
        conn.exec(QStringLiteral("DELETE FROM FS_finance_pz_Detail WHERE id >= ? AND id < ?"),
                  {first, first + int(rows_.size())});
        return false;
    }
    roleRows_.clear();
    return true;
}

bool StockVoucher::Apply()
{
    // mainRow_ is -1 before Begin and after a successful Apply or a Discard, so a voucher cannot
    // be written twice.
    if (mainRow_ < 0 || !IsBalanced(debit_, credit_))
        return false;
    db::Connection& conn = dm_.Data_01();
    // A voucher too large for one INSERT resolves its roles before the length checks, so the
    // account codes and names filled in are checked as well.
    try {
        // Every refusal comes before the first write, so that a refused voucher leaves no row
        // (the roles' accounts written with the lines are looked at as they go in).
        if ((!OneInsert() && !ResolveRoles()) || conn.columnFacts().firstTooLong(fin_->cdsPzMain.Table(), fin_->cdsPzMain)
            || conn.columnFacts().firstTooLong(fin_->cdsPzDetail.Table(), fin_->cdsPzDetail))
            return false;
        if (conn.transactionDepth() > 0) {
            // Inside the caller's transaction (a posting) a failed write fails the posting,
            // which rolls back whole: a savepoint of the voucher's own would protect nothing.
            if (!Write())
                return false;
        } else {
            db::Transaction tx(conn);
            if (!Write())
                return false;
            tx.commit();
        }
    } catch (const db::DbError&) {
        // The unwinding has already destroyed tx, so a depth above 0 belongs to the caller's
        // transaction. The rows are discarded before the rethrow because the exception passes over
        // the caller's own call of Abort.
        if (conn.transactionDepth() > 0) {
            Discard();
            throw;
        }
        return false;
    }
    fin_->cdsPzMain.Settle();
    fin_->cdsPzDetail.Settle();
    // Written: the rows stay in the buffers as applied rows.
    rows_.clear();
    // With no header row and no lines on record, a later Abort takes nothing out of the buffers.
    // VoucherId still answers the key.
    mainRow_ = -1;
    return true;
}

qint64 StockVoucher::Millionths(double amount)
{
    // llround rounds to the nearest millionth, halves away from zero, so 0.1 becomes 100000
    // although the double is not exactly 0.1.
    return qint64(std::llround(amount * 1e6));
}

bool StockVoucher::IsBalanced(qint64 debitMillionths, qint64 creditMillionths)
{
    // 100 millionths are 0.0001: 10.0001 against 10 differs by 100 and passes, while a difference
    // of 101 either way is refused.
    const qint64 diff = debitMillionths - creditMillionths;
    return diff <= 100 && diff >= -100;
}

bool StockVoucher::Abort()
{
    // The buffers are cleared before the message, so the failed voucher is already gone while it
    // is shown. The constant false lets a caller return the result of Abort directly.
    Discard();
    dm_.ShowMsg(failSection_, failKey_);
    return false;
}

void StockVoucher::Discard()
{
    db::DataSet& d = fin_->cdsPzDetail;
    // Goes from the last row to the first, so that a deletion does not shift the positions still
    // to be deleted; Add appends, which keeps rows_ ascending.
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (rows_.at(i) < d.rowCount())
            d.deleteRow(rows_.at(i));
    rows_.clear();
    if (mainRow_ >= 0 && mainRow_ < fin_->cdsPzMain.rowCount())
        fin_->cdsPzMain.deleteRow(mainRow_);
    mainRow_ = -1;
    roleRows_.clear();
}

double StockVoucher::Cents(double amount)
{
    // Dividing whole cents once gives the double nearest to the amount: 1234 cents become 12.34.
    return double(MoneyCents(amount)) / 100.0;
}

int StockVoucher::StockAccount(const QString& sourceType)
{
    // Blanks and case do not matter, so ' wip ' counts as WIP. An empty type falls through to
    // StockPurchased.
    const QString t = sourceType.trimmed().toUpper();
    if (t == QLatin1String("WIP"))
        return StockMade;
    if (t == QLatin1String("SC"))
        return StockSubcontracted;
    return StockPurchased;
}

StockVoucher::ItemCost StockVoucher::CostOf(TdmUpdata& dm, const QString& itemCode)
{
    // One statement for both: a posting asks it for every line.
    ItemCost c;
    db::Query q = dm.Data_01().query(QStringLiteral("SELECT ITEM_SOURCE_TYPE, INV_PRICE_UNIT FROM inv_items WHERE CODE = ? "
                                                    "ORDER BY ID LIMIT 1"),
                                     {itemCode});
    // An unknown item keeps price 0 and gets source type PO below, so it looks the same as a known
    // item without price or type.
    if (q.next()) {
        c.sourceType = q.value(0).toString().trimmed();
        c.price = q.value(1).toDouble();
    }
    if (c.sourceType.isEmpty())
        c.sourceType = QStringLiteral("PO");
    return c;
}

StockVoucher::ItemCosts StockVoucher::CostsOf(TdmUpdata& dm, const db::DataSet& lines, bool anyCase)
{
    QVariantList codes;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = CellText(lines, r, "ITEM_CODE");
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    ItemCosts costs;
    // In slices, within every database's limit of bound values; the lowest ID of a code
    // wins, as in CostOf.
    constexpr qsizetype Slice = 500;
    // 1200 different codes are read as 500, 500 and 200. Without any codes the loop does not run
    // and the result is empty.
    for (qsizetype first = 0; first < codes.size(); first += Slice) {
        const QVariantList slice = codes.mid(first, Slice);
        db::Query q = dm.Data_01().query(
            QStringLiteral("SELECT CODE, ITEM_SOURCE_TYPE, INV_PRICE_UNIT FROM inv_items WHERE %1 IN (%2) ORDER BY ID DESC")
                .arg(anyCase ? QStringLiteral("LOWER(CODE)") : QStringLiteral("CODE"),
                     QStringList(slice.size(), anyCase ? QStringLiteral("LOWER(?)") : QStringLiteral("?")).join(QLatin1Char(','))),
            slice);
        while (q.next()) {
            ItemCost c;
            c.sourceType = q.value(1).toString().trimmed();
            c.price = q.value(2).toDouble();
            if (c.sourceType.isEmpty())
                c.sourceType = QStringLiteral("PO");
            // insert replaces an earlier entry, and the rows come with descending ID: for a code
            // with IDs 7 and 3, the row of 7 goes in first and the row of 3 takes its place.
            costs.insert(q.value(0).toString().trimmed(), c);
        }
    }
    return costs;
}

StockVoucher::ItemCost StockVoucher::CostIn(const ItemCosts& costs, TdmUpdata& dm, const QString& itemCode)
{
    const auto it = costs.constFind(itemCode);
    // The result of a single read is not added to costs, so a missing code is queried again at
    // each call.
    return it != costs.constEnd() ? *it : CostOf(dm, itemCode);
}

bool StockVoucher::ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines, const QString& section, const QString& key)
{
    return ConfirmZeroPrices(dm, lines, CostsOf(dm, lines), section, key);
}

bool StockVoucher::ConfirmZeroPrices(TdmUpdata& dm, const db::DataSet& lines, const ItemCosts& costs, const QString& section,
                                     const QString& key)
{
    for (int r = 0; r < lines.rowCount(); ++r) {
        // An item that is not found has price 0 and is asked about as well. An item on two lines
        // is asked about twice, and the first refusal ends the questions.
        if (CostIn(costs, dm, CellText(lines, r, "ITEM_CODE")).price != 0)
            continue;
        if (!dm.Op().confirm(CellText(lines, r, "ITEM_CODE") + QLatin1Char(' ') + dm.GetMsg(section, key)))
            return false;
    }
    return true;
}

} // namespace tarn
