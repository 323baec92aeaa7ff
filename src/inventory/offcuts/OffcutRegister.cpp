/*
 * Keeps the offcut stock in ReMainder and writes a ReMTrans record in the same transaction as each
 * receipt or disposal that changes curQty. Receipts take two steps: SetEntry or AutoSplit puts an
 * entry on the work orders in WIP_Main, then CreateRecords moves the entries into the orders'
 * totals, the journal and the stock. OrderSelect decides which orders are open for all of these
 * but SetEntry. Rules that other clients could upset in between are tested inside the SQL
 * statements, and the number of changed rows tells whether they held.
 */
#include "inventory/offcuts/OffcutRegister.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>
#include <optional>

namespace tarn::inventory {

namespace {

const QString OffcutInUseText = QStringLiteral("已经使用，不能删除，也不能修改编码及单位！");
const QString OffcutTooMuchText = QStringLiteral("不能大于当前数量！");
const QString OffcutNotNumberText = QStringLiteral("必须输入数字");
// Quantities are kept to four decimals: what is below that is rounding, not stock.
constexpr double OffcutEpsilon = 0.00005;

// Gives no value for text that is not a finite number, so the callers can tell a wrong entry from
// a typed 0.
std::optional<double> OffcutNumber(const QString& text)
{
    bool ok = false;
    const double v = os::ReadFiniteNumber(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

OffcutRegister::OffcutRegister(TdmUpdata& dm) : dm_(dm)
{
}

db::DataSet OffcutRegister::List() const
{
    db::DataSet d;
    // The id settles the order of offcuts with equal or empty codes, which would otherwise be free
    // to change between reads.
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM ReMainder ORDER BY RemCode, id"));
    return d;
}

// Only items in inv_items count as use; work orders and journal records that name the offcut do
// not.
bool OffcutRegister::InUse(int id) const
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE RemainderId = ?"), {id}).toInt() > 0;
}

// Returns the new id, or 0 when none could be drawn. The quantity starts at 0 and not NULL,
// because curQty + ? on NULL would stay NULL.
int OffcutRegister::Add()
{
    const int id = dm_.GetNextID(QStringLiteral("ReMainder"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    db::Connection& c = dm_.Data_01();
    // The offcut and its log entry are committed together.
    db::Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO ReMainder (id, curQty) VALUES (?, 0)"), {id});
    dm_.LogOperation(c, 10003, QStringLiteral("新建边角料削"));
    tx.commit();
    return id;
}

// The texts are trimmed before they are stored, and the trimmed code and unit are the ones
// compared. For an offcut A1 in kg that an item names, a new name or position passes, while code
// A2 changes no row.
bool OffcutRegister::Save(int id, const QString& code, const QString& name, const QString& unit, const QString& position)
{
    db::Connection& c = dm_.Data_01();
    // One statement: an offcut an item names keeps its code and unit, also when an item
    // starts naming it while the row is edited.
    const int n = c.exec(QStringLiteral("UPDATE ReMainder SET RemCode = ?, RemName = ?, RemUnit = ?, Position = ? WHERE id = ? AND "
                                        "(NOT EXISTS (SELECT 1 FROM inv_items WHERE RemainderId = ?) OR (COALESCE(RemCode, '') = ? "
                                        "AND COALESCE(RemUnit, '') = ?))"),
                         {code.trimmed(), name.trimmed(), unit.trimmed(), position.trimmed(), id, id, code.trimmed(), unit.trimmed()});
    // No changed row has two causes: an item holds the offcut, which gets the message, or the id
    // does not exist, which just gives false.
    if (n == 0 && InUse(id)) {
        dm_.Op().showMessage(OffcutInUseText);
        return false;
    }
    return n > 0;
}

bool OffcutRegister::Delete(int id)
{
    if (id <= 0)
        return false;
    // The DELETE tests the use itself; asking InUse beforehand would leave a gap in which an item
    // could start naming the offcut.
    const int n = dm_.Data_01().exec(
        QStringLiteral("DELETE FROM ReMainder WHERE id = ? AND NOT EXISTS (SELECT 1 FROM inv_items WHERE RemainderId = ?)"), {id, id});
    if (n == 0 && InUse(id)) {
        dm_.Op().showMessage(OffcutInUseText);
        return false;
    }
    return n > 0;
}

// Asks for the quantity, then the money, and leaves the writing to the other Dispose. A cancelled
// dialog, a quantity of 0 or less and money below 0 end it without a message; money of 0 is
// accepted.
bool OffcutRegister::Dispose(int id)
{
    if (id <= 0)
        return false;
    Operator& op = dm_.Op();
    const auto qtyText = op.askCaptionedText(QStringLiteral("处理边角削废料"), QStringLiteral("请输入要处理的数量"), QStringLiteral("0"));
    if (!qtyText)
        return false;
    const auto qty = OffcutNumber(*qtyText);
    if (!qty) {
        op.showMessage(OffcutNotNumberText);
        return false;
    }
    if (*qty <= 0)
        return false;
    // An early look, so that nobody is asked for the money of a quantity that cannot go. The stock
    // may change while the second dialog is open, so the UPDATE in the other Dispose decides
    // again.
    const double current = dm_.Data_01().scalar(QStringLiteral("SELECT curQty FROM ReMainder WHERE id = ?"), {id}).toDouble();
    if (current - *qty < -OffcutEpsilon) {
        op.showMessage(OffcutTooMuchText);
        return false;
    }
    const auto moneyText =
        op.askCaptionedText(QStringLiteral("处理边角削废料"), QStringLiteral("请输入处理废料获得的金额"), QStringLiteral("0"));
    if (!moneyText)
        return false;
    const auto money = OffcutNumber(*moneyText);
    if (!money) {
        op.showMessage(OffcutNotNumberText);
        return false;
    }
    if (*money < 0)
        return false;
    return Dispose(id, *qty, *money);
}

bool OffcutRegister::Dispose(int id, double quantity, double money)
{
    // Written as a negation so that a NaN quantity is refused too: NaN > 0 is false.
    if (!(quantity > 0) || money < 0)
        return false;
    db::Connection& c = dm_.Data_01();
    // The tolerance lets a rounding remainder through: with 5 in stock, 5.00003 is accepted and
    // the CASE stores 0 instead of -0.00003, while 5.0001 changes no row and is refused.
    db::Transaction tx(c);
    // The register never goes below 0: the statement itself refuses, whatever was listed.
    if (c.exec(QStringLiteral("UPDATE ReMainder SET curQty = CASE WHEN curQty - ? < 0 THEN 0 ELSE curQty - ? END WHERE id = ? AND "
                              "curQty - ? >= ?"),
               {quantity, quantity, id, quantity, -OffcutEpsilon})
        != 1) {
        tx.rollback();
        dm_.Op().showMessage(OffcutTooMuchText);
        return false;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    // Code, name and unit are copied from the register, so the record keeps them as they were at
    // the disposal. SourceLineID is the offcut's own id here; for receipts it is the work order's.
    c.exec(QStringLiteral("INSERT INTO ReMTrans (id, RemCode, RemName, RemUnit, TransType, SourceType, SourceLineID, TransQty, "
                          "RemOutMoney, CREATED_BY, CREATED_BY_Name, CREATION_DATE) SELECT ?, RemCode, RemName, RemUnit, 'OUT', "
                          "'INV', id, ?, ?, ?, ?, %1 FROM ReMainder WHERE id = ?")
               .arg(c.dialect().now()),
           {dm_.GetNextID(QStringLiteral("ReMTrans"), QStringLiteral("id")), quantity, money, gp.GetUserID(), gp.GetUserName(), id});
    tx.commit();
    return true;
}

// Closes orders that have a collected quantity but no offcut to book it on. The last condition
// keeps orders already closed from being written again.
void OffcutRegister::Open()
{
    dm_.Data_01().exec(QStringLiteral("UPDATE WIP_Main SET RemderClosed = 'Y' WHERE RemderAct > 0 AND COALESCE(RemainderId, 0) = 0 "
                                      "AND COALESCE(RemderClosed, 'N') <> 'Y'"));
}

// The one definition of an open order, shared by list, split, total and recording: something was
// collected, part of it is not taken in yet, and the order is not closed. It has no final ORDER BY
// because EntryTotal uses it as a subquery; callers that need the sequence sort by rn.
QString OffcutRegister::OrderSelect(int offcutId, QVariantList& values) const
{
    values = {offcutId};
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY POR_RECEIVE_DATE, ID) AS rn, WIP_Main.* FROM WIP_Main WHERE RemderAct > 0 "
                          "AND RemderAct - COALESCE(RemderInTatal, 0) > 0 AND COALESCE(RemderClosed, 'N') <> 'Y' AND RemainderId = ?");
}

db::DataSet OffcutRegister::Orders(int offcutId) const
{
    QVariantList values;
    const QString sql = OrderSelect(offcutId, values);
    db::DataSet d;
    d.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY rn"), values);
    return d;
}

// Stores the entry only; stock and totals wait for CreateRecords. The isfinite test is needed
// because NaN < 0 is false.
bool OffcutRegister::SetEntry(int wipId, double quantity)
{
    if (quantity < 0 || !std::isfinite(quantity))
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_Main SET RemderInInv = ? WHERE ID = ?"), {quantity, wipId}) == 1;
}

// Fills the open orders from the earliest receive date on, each up to what it still has open,
// until the quantity is used up. 10 over orders open for 4, 3.5 and 6 gives entries of 4, 3.5 and
// 2.5 and a rest of 0.
bool OffcutRegister::AutoSplit(int offcutId, const QString& text, double& rest)
{
    // Set before any return, so the caller reads 0 after a refusal too.
    rest = 0;
    const auto total = OffcutNumber(text);
    if (!total) {
        dm_.Op().showMessage(QStringLiteral("请输入待入库的回收数量，数字值"));
        return false;
    }
    if (*total <= 0) {
        dm_.Op().showMessage(QStringLiteral("请输入待入库的回收数量，以便分摊到任务中"));
        return false;
    }
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The offcut's row lock first, as the records and disposals take it: a split and the
    // records of the same offcut run one after the other instead of locking its orders in
    // different orders (which deadlocks).
    c.exec(QStringLiteral("UPDATE ReMainder SET curQty = curQty WHERE id = ?"), {offcutId});
    // Read after the lock, so that the open quantities take in what a client ahead of this one has
    // recorded.
    const db::DataSet orders = Orders(offcutId);
    double r = *total;
    for (int i = 0; i < orders.rowCount() && r > 0; ++i) {
        const double open = CellNum(orders, i, "RemderAct") - CellNum(orders, i, "RemderInTatal");
        // The differences are rounded to four decimals: in doubles 0.3 - 0.1 comes out just below
        // 0.2, and such crumbs could give a further order an entry of almost nothing.
        const double entry = open >= r ? r : std::round(open * 10000) / 10000;
        r = open >= r ? 0 : std::round((r - open) * 10000) / 10000;
        c.exec(QStringLiteral("UPDATE WIP_Main SET RemderInInv = ?, opState = 'Y' WHERE ID = ?"), {entry, orders.value(i, QStringLiteral("ID"))});
    }
    tx.commit();
    rest = r;
    if (r > 0)
        dm_.Op().showMessage(QStringLiteral("尚余部分数量没有自动分担，请手工分担到具体的任务中！"));
    return true;
}

// The SUM of no rows is NULL, which COALESCE turns into 0.
double OffcutRegister::EntryTotal(int offcutId) const
{
    QVariantList values;
    const QString sql = OrderSelect(offcutId, values);
    return dm_.Data_01().scalar(QStringLiteral("SELECT COALESCE(SUM(RemderInInv), 0) FROM (%1) o").arg(sql), values).toDouble();
}

// Turns the entries into stock in one transaction and returns the number of orders recorded, 0
// also for an offcut that does not exist. The entries are set to 0 on the way, so a second run
// books nothing again.
int OffcutRegister::CreateRecords(int offcutId)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // The offcut's row lock: two clients recording at once add their sums one after the other.
    if (c.exec(QStringLiteral("UPDATE ReMainder SET curQty = curQty WHERE id = ?"), {offcutId}) != 1) {
        tx.rollback();
        return 0;
    }
    const db::DataSet orders = Orders(offcutId);
    const TGlobalParams& gp = dm_.GlobalParams();
    const QDateTime now = QDateTime::currentDateTime();
    int written = 0;
    double sum = 0;
    for (int i = 0; i < orders.rowCount(); ++i) {
        const double entry = CellNum(orders, i, "RemderInInv");
        if (!(entry > 0))
            continue;
        // The order closes once its total reaches RemderAsk: with 4 taken in, 6 asked and an entry
        // of 2.5, the new total of 6.5 closes it; with 10 asked, RemderClosed stays as it was. In
        // standard SQL the right-hand sides read the old values, so the comparison has to add the
        // entry itself.
        const QVariant wip = orders.value(i, QStringLiteral("ID"));
        // Taken only as it was read: an entry recorded meanwhile by another client is not
        // counted twice.
        if (c.exec(QStringLiteral("UPDATE WIP_Main SET RemderInTatal = COALESCE(RemderInTatal, 0) + ?, RemderInInv = 0, RemderClosed = "
                                  "CASE WHEN COALESCE(RemderInTatal, 0) + ? >= RemderAsk THEN 'Y' ELSE RemderClosed END WHERE ID = ? "
                                  "AND RemderInInv = ?"),
                   {entry, entry, wip, entry})
            != 1)
            continue;
        // Reached only when the update above hit its row, so the journal and the order's total
        // stay in step.
        c.exec(QStringLiteral("INSERT INTO ReMTrans (id, RemCode, RemName, RemUnit, TransType, SourceType, SourceLineID, TransQty, "
                              "CREATED_BY, CREATED_BY_Name, CREATION_DATE) SELECT ?, RemCode, RemName, RemUnit, 'IN', 'WIP', ?, ?, ?, "
                              "?, ? FROM ReMainder WHERE id = ?"),
               {dm_.GetNextID(QStringLiteral("ReMTrans"), QStringLiteral("id")), wip, entry, gp.GetUserID(), gp.GetUserName(), now,
                offcutId});
        sum += entry;
        ++written;
    }
    if (sum > 0)
        c.exec(QStringLiteral("UPDATE ReMainder SET curQty = curQty + ? WHERE id = ?"), {sum, offcutId});
    // Clears the marks AutoSplit set, on all orders of the offcut and not just the recorded ones.
    c.exec(QStringLiteral("UPDATE WIP_Main SET opState = NULL WHERE RemainderId = ? AND opState = 'Y'"), {offcutId});
    tx.commit();
    // Comes after the commit, so the count is made over the stored result.
    dm_.RecountWorkNum(QStringLiteral("INVREMIN"));
    return written;
}

// Placeholders and values have to stay in step, so the type is appended to both or to neither; a
// blank type means all movements. Both ends of the period are included.
QString OffcutRegister::JournalSelect(const QString& code, const QDateTime& from, const QDateTime& to, const QString& type,
                                      QVariantList& values) const
{
    QString sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY CREATION_DATE, id) AS rn, ReMTrans.* FROM ReMTrans WHERE RemCode = ? "
                                 "AND CREATION_DATE >= ? AND CREATION_DATE <= ?");
    values = {code.trimmed(), from, to};
    if (!type.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND TransType = ?");
        values << type.trimmed();
    }
    return sql;
}

db::DataSet OffcutRegister::Journal(const QString& code, const QDateTime& from, const QDateTime& to, const QString& type) const
{
    QVariantList values;
    const QString sql = JournalSelect(code, from, to, type, values);
    db::DataSet d;
    d.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY rn"), values);
    return d;
}

// current is the stock of now whatever the period, summed over all offcuts that share the code,
// which is why the code is bound twice. The other sums cover the period, and money counts OUT
// records only.
OffcutRegister::Totals OffcutRegister::JournalTotals(const QString& code, const QDateTime& from, const QDateTime& to) const
{
    Totals t;
    db::DataSet d;
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT (SELECT COALESCE(SUM(curQty), 0) FROM ReMainder WHERE RemCode = ?) AS cur, COALESCE(SUM(CASE WHEN "
                          "TransType = 'IN' THEN TransQty ELSE 0 END), 0) AS qin, COALESCE(SUM(CASE WHEN TransType = 'OUT' THEN "
                          "TransQty ELSE 0 END), 0) AS qout, COALESCE(SUM(CASE WHEN TransType = 'OUT' THEN RemOutMoney ELSE 0 END), "
                          "0) AS money FROM ReMTrans WHERE RemCode = ? AND CREATION_DATE >= ? AND CREATION_DATE <= ?"),
           {code.trimmed(), code.trimmed(), from, to});
    // An aggregate without GROUP BY returns one row even when the period has no records; the sums
    // are then 0.
    if (d.rowCount() > 0) {
        t.current = d.value(0, QStringLiteral("cur")).toDouble();
        t.in = d.value(0, QStringLiteral("qin")).toDouble();
        t.out = d.value(0, QStringLiteral("qout")).toDouble();
        t.money = d.value(0, QStringLiteral("money")).toDouble();
    }
    return t;
}

} // namespace tarn::inventory
