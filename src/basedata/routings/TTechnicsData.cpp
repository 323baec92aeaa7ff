/*
 * Keeps the list of processes in memory, saves edits to it, and later carries a process's code,
 * name, costs and subcontract terms into the tables that repeat them. Open must come first: it
 * reads the edit right and fills tech_, which the row methods index into. Postable checks a row,
 * Post writes it through Apply, and Delete asks UseCount before a saved code goes. Saving a
 * changed code does not move code_OLD, so the copies can still be found under it until
 * UpdateProcess rewrites them. Postable, Post, Delete and AutoUpdate show database errors and
 * return false.
 */
#include "basedata/routings/TTechnicsData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <optional>
#include <utility>
#include <vector>

namespace tarn::basedata {

namespace {

const QString TechnicsDm = QStringLiteral("dmUpdata");

// The tables whose rows count as uses of a process, in the order they are counted.
const char* const UseTables[] = {"BOM_PDT_items_Technics", "inv_items_Technics", "WIP_EQUIPMENT_Technics"};

// The tables that copy a process's unit, in the order the unit guard tries them, with the
// message shown and the text shown when that message is blank.
struct UnitUse {
    const char* table;
    const char* key;
    // UTF-8 bytes, so SetUnit decodes it with fromUtf8; fromLatin1, which does for the ASCII table
    // and key, would garble it.
    const char* fallback;
};
const UnitUse UnitUses[] = {
    {"BAS_STD_Technics_DETAIL", "MSG04", "已经在标准工艺中使用了此工艺，不能修改单位了！"},
    {"BOM_PDT_items_Technics", "MSG05", "已经在产品BOM工艺中使用了此工艺，不能修改单位了！"},
    {"inv_items_Technics", "MSG06", "已经在工程BOM工艺中使用了此工艺，不能修改单位了！"},
    {"WIP_EQUIPMENT_Technics", "MSG07", "已经在设备工艺中使用了此工艺，不能修改单位了！"},
};

// The routings that carry costs and subcontract terms of a process.
const char* const RoutingTables[] = {"inv_items_Technics", "BOM_PDT_items_Technics"};

// Code -> "code name" of a code list read by the statement, after a blank choice.
QList<QPair<QString, QString>> CodeChoices(db::Connection& conn, const QString& sql)
{
    QList<QPair<QString, QString>> choices{{QString(), QString()}};
    // Columns are read by position: the statement must select the code first and the name second.
    // Code D1 with name Paint gives the pair D1, "D1 Paint".
    for (db::Query q = conn.query(sql); q.next();)
        choices.append({q.value(0).toString(), q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()});
    return choices;
}

// The code and its old code as the two values of "CODE IN (?, ?)".
QVariantList CodePair(const QString& code, const QString& oldCode)
{
    // Without an old code the code is given twice, so both placeholders still get a value. Code B2
    // with old code A1 gives B2, A1; without one it gives B2, B2.
    return {code, oldCode.isEmpty() ? code : oldCode};
}

} // namespace

TTechnicsData::TTechnicsData(TdmUpdata& dm) : dm_(dm) {}

void TTechnicsData::Open()
{
    // Read once here; until then canEdit_ is false, and Insert, Postable and Delete refuse.
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    Reload();
    StartupSnapshot();
}

void TTechnicsData::Reload()
{
    tech_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BAS_Technics ORDER BY CODE"));
}

QString TTechnicsData::Text(int row, const char* column) const
{
    return tech_.value(row, QString::fromLatin1(column)).toString();
}

// Scans the loaded list, so it also sees codes typed but not yet saved. Ignoring case agrees with
// the duplicate check in Postable.
int TTechnicsData::FindCode(const QString& code) const
{
    for (int r = 0; r < tech_.rowCount(); ++r)
        if (Text(r, "CODE").compare(code, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// Saving does not check names for duplicates, so several rows may share one; the first in list
// order is returned.
int TTechnicsData::FindName(const QString& name) const
{
    for (int r = 0; r < tech_.rowCount(); ++r)
        if (Text(r, "NAME").compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void TTechnicsData::StartupSnapshot()
{
    // The first row stands for the whole table: the snapshot is taken only if that row has a code
    // but no old code.
    if (tech_.rowCount() == 0 || Text(0, "CODE").trimmed().isEmpty() || !Text(0, "code_OLD").isEmpty())
        return;
    // Having no WHERE, this covers every process: its present code, name and prices become the
    // state the next automatic update starts from.
    dm_.Data_01().exec(QStringLiteral("UPDATE BAS_Technics SET Man_PRICE_OLD = Man_PRICE, MAKE_PRICE_OLD = MAKE_PRICE, "
                                      "HourPrice_OLD = HourPrice, code_OLD = CODE, name_OLD = NAME"));
    // The UPDATE went past the loaded list, whose _OLD columns are stale until it is read again.
    Reload();
    usedProcessChanged_ = false;
}

// The new row exists only in the list until Post writes it, and Post refuses it while its code or
// name is blank.
int TTechnicsData::Insert()
{
    if (!canEdit_)
        return -1;
    const int row = tech_.appendRow();
    tech_.setValue(row, QStringLiteral("UNIT_NAME"), QString::fromLatin1(DefaultUnit));
    tech_.setValue(row, QStringLiteral("WIP_SameNum"), 1.0);
    dm_.LogOperation(10051, dm_.GetMsg(TechnicsDm, QStringLiteral("MSG058")) + Text(row, "CODE"));
    return row;
}

// Writes the pending changes of the whole list, not of one row. The change log is merged only
// after the write succeeded; if applyUpdates throws, the merge is skipped.
void TTechnicsData::Apply()
{
    tech_.applyUpdates(dm_.Data_01(), QString::fromLatin1(Table), {QStringLiteral("CODE")});
    tech_.mergeChangeLog();
}

void TTechnicsData::Cancel()
{
    tech_.cancelUpdates();
}

bool TTechnicsData::Postable(int row, QString* why)
{
    if (!canEdit_ || row < 0 || row >= tech_.rowCount())
        return false;
    // An unedited row passes without any check, even if its stored name is blank.
    if (tech_.rowState(row) == db::DataSet::RowState::Unchanged)
        return true;
    // Gives the refusal to a caller that passed why, otherwise straight to the operator. A missing
    // edit right or a bad row index has already returned false by now, without any text.
    const auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        else
            dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
        return false;
    };
    const QString code = Text(row, "CODE");
    if (code.trimmed().isEmpty() || Text(row, "NAME").trimmed().isEmpty())
        return refuse(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
    try {
        // Counts other processes whose code equals this one apart from letter case. The stored
        // code leaves out the row itself: changing A1 to a1 finds only its own row and passes,
        // while changing B2 to a1 finds A1 and is refused. The table is queried, not the list, so
        // codes saved elsewhere since loading count too.
        const int taken = dm_.Data_01()
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE LOWER(CODE) = LOWER(?) AND CODE <> ?"),
                                      {code, StoredCode(row)})
                              .toInt();
        if (taken > 0) {
            QString text = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG08"));
            if (text.isEmpty())
                text = QStringLiteral("该工序编码已经存在（不区分大小写），请换一个编码！");
            return refuse(text + code);
        }
    } catch (const db::DbError& e) {
        // A failed query is shown even when why was given, and why is left as it was.
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

// The code the database knows the row by, which differs from the cell while a new code is typed
// but unsaved. For a new row, a bound null would make CODE <> ? true for no row, and Postable
// would miss every duplicate.
QString TTechnicsData::StoredCode(int row) const
{
    // A new row's code is "" (bound as a text, never as null).
    if (tech_.rowState(row) == db::DataSet::RowState::Inserted)
        return QStringLiteral("");
    return tech_.originalValue(row, tech_.columnIndex(QStringLiteral("CODE"))).toString();
}

bool TTechnicsData::Post(int row)
{
    if (!Postable(row))
        return false;
    if (tech_.rowState(row) == db::DataSet::RowState::Unchanged)
        return true;
    // Both are taken before Apply, since after its merge they no longer tell what the row was.
    const bool inserted = tech_.rowState(row) == db::DataSet::RowState::Inserted;
    const QString stored = StoredCode(row);
    try {
        // The count uses the stored code because the copies do not know a newly typed one. The
        // flag is raised only once Apply has succeeded.
        const bool used = !inserted && UseCount(stored, Text(row, "code_OLD")) > 0;
        Apply();
        if (used)
            usedProcessChanged_ = true;
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

int TTechnicsData::UseCount(const QString& code, const QString& oldCode)
{
    // Stops at the first table with a hit: with 0 product rows and 3 engineering rows it returns 3
    // and does not ask the equipment. The result shows whether there is a use; it is not a total.
    for (const char* table : UseTables) {
        const int n = dm_.Data_01()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE IN (?, ?)").arg(QLatin1String(table)),
                                  CodePair(code, oldCode))
                          .toInt();
        if (n > 0)
            return n;
    }
    return 0;
}

bool TTechnicsData::Delete(int row)
{
    if (!canEdit_ || row < 0 || row >= tech_.rowCount())
        return false;
    const bool inserted = tech_.rowState(row) == db::DataSet::RowState::Inserted;
    // For a saved row the stored code counts, so that an unsaved retyping in the cell cannot hide
    // the uses of the process.
    const QString code = inserted ? Text(row, "CODE")
                                  : tech_.originalValue(row, tech_.columnIndex(QStringLiteral("CODE"))).toString();
    db::Connection& conn = dm_.Data_01();
    try {
        if (code.trimmed().isEmpty() || inserted) {
            tech_.deleteRow(row);
            Apply();
            return true;
        }
        const QString oldCode = Text(row, "code_OLD");
        if (UseCount(code, oldCode) > 0) {
            dm_.ShowMsg(TechnicsDm, QStringLiteral("MSG016"));
            dm_.LogOperation(10053, dm_.GetMsg(TechnicsDm, QStringLiteral("MSG055")) + code + dm_.GetMsg(TechnicsDm, QStringLiteral("MSG056")));
            return false;
        }
        // The process, its log and the standard-routing rows left without a process go together.
        db::Transaction tx(conn);
        dm_.LogOperation(conn, 10053, dm_.GetMsg(TechnicsDm, QStringLiteral("MSG057")) + code);
        tech_.deleteRow(row);
        tech_.applyUpdates(conn, QString::fromLatin1(Table), {QStringLiteral("CODE")});
        // Must follow the delete of the process: while its row exists, the NOT IN test would spare
        // these rows. The test also protects a code that another process has taken over: if this
        // one had old code A1 and a different process is now A1, the A1 rows stay.
        conn.exec(QStringLiteral("DELETE FROM BAS_STD_Technics_DETAIL WHERE CODE IN (?, ?) "
                                 "AND CODE NOT IN (SELECT CODE FROM BAS_Technics)"),
                  CodePair(code, oldCode));
        tx.commit();
        // Merged only after the commit; until then cancelUpdates can still bring the deleted row
        // back.
        tech_.mergeChangeLog();
    } catch (const db::DbError& e) {
        // Drops any other unsaved edits of the list too. The transaction object is already
        // destroyed here, so it is not held while the message waits.
        tech_.cancelUpdates();
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

bool TTechnicsData::SetUnit(int row, const QString& unit)
{
    if (row < 0 || row >= tech_.rowCount())
        return false;
    const QVariantList codes = CodePair(Text(row, "CODE"), Text(row, "code_OLD"));
    // The first table with rows for this process decides; after a match the later tables are not
    // asked. With sec/pcs in the standard routings, SEC/PCS is accepted, whereas PCS puts SEC/PCS
    // back into the row and returns false.
    for (const UnitUse& use : UnitUses) {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT DISTINCT UNIT_NAME FROM %1 WHERE CODE IN (?, ?) ORDER BY UNIT_NAME").arg(QLatin1String(use.table)),
            codes);
        if (!q.next())
            continue;
        // Only the copy's unit is raised to upper case, so the unit passed in has to be in upper
        // case to match.
        const QString used = q.value(0).toString().toUpper();
        if (used == unit)
            break;
        tech_.setValue(row, QStringLiteral("UNIT_NAME"), used);
        QString text = dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(use.key));
        if (text.isEmpty())
            text = QString::fromUtf8(use.fallback);
        dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
        return false;
    }
    if (Text(row, "UNIT_NAME") != unit)
        tech_.setValue(row, QStringLiteral("UNIT_NAME"), unit);
    return true;
}

QList<QPair<QString, QString>> TTechnicsData::DeptChoices()
{
    return CodeChoices(dm_.Data_01(), QStringLiteral("SELECT CODE, NAME FROM HR_dept ORDER BY CODE"));
}

QList<QPair<QString, QString>> TTechnicsData::VendorChoices()
{
    return CodeChoices(dm_.Data_01(), QStringLiteral("SELECT CODE, name FROM VENDOR_Detail ORDER BY CODE"));
}

void TTechnicsData::SetDept(int row, const QString& deptCode)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT NAME FROM HR_dept WHERE CODE = ?"), {deptCode});
    // An unknown code is kept with an empty name. Unlike SetVendor, this does not save the row.
    tech_.setValue(row, QStringLiteral("dept_code"), deptCode);
    tech_.setValue(row, QStringLiteral("dept_name"), q.next() ? q.value(0).toString() : QString());
}

bool TTechnicsData::SetVendor(int row, const QString& vendorCode)
{
    int id = 0;
    QString code, name;
    if (!vendorCode.trimmed().isEmpty()) {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, CODE, name FROM VENDOR_Detail WHERE CODE = ?"), {vendorCode});
        // An unknown code leaves before any cell is set, so the row keeps its former vendor
        // complete.
        if (!q.next())
            return false;
        id = q.value(0).toInt();
        code = q.value(1).toString();
        name = q.value(2).toString();
    }
    tech_.setValue(row, QStringLiteral("VendorID"), id);
    tech_.setValue(row, QStringLiteral("VendorCode"), code);
    tech_.setValue(row, QStringLiteral("VendorName"), name);
    // If Post refuses, the vendor stays in the row as an unsaved change.
    return Post(row);
}

void TTechnicsData::LoadEquipment(const QString& code)
{
    equipment_.load(dm_.Data_01(),
                    QStringLiteral("SELECT a.CODE, a.NAME, a.Use_State, b.QUANTITY, b.AllotNum, a.DESCRIPTION "
                                   "FROM WIP_EQUIPMENT a JOIN WIP_EQUIPMENT_Technics b ON a.ID = b.Equip_id "
                                   "WHERE b.CODE = ? ORDER BY a.CODE"),
                    {code});
}

// Rewrites the copies of one process from its stored row, finding them by code_OLD. It works only
// on conn, so a worker can run it without touching the list. Costs and terms go first, while the
// routing rows still carry the old code. One transaction covers it all: if code_OLD moved on
// without the copies, the next run could not find them.
void TTechnicsData::UpdateProcess(db::Connection& conn, const QString& code, bool writeCosts)
{
    db::Query p = conn.query(QStringLiteral("SELECT * FROM BAS_Technics WHERE CODE = ?"), {code});
    if (!p.next())
        return;
    const QString name = p.value(QStringLiteral("NAME")).toString();
    const QString oldCode = p.value(QStringLiteral("code_OLD")).toString();
    db::Transaction tx(conn);
    if (oldCode.isEmpty()) {
        // A process without copies yet: only the snapshot of its code and name.
        conn.exec(QStringLiteral("UPDATE BAS_Technics SET code_OLD = CODE, name_OLD = NAME WHERE CODE = ?"), {code});
        tx.commit();
        return;
    }
    // Labour and other cost of one piece per second of processing.
    double labourRate = p.number(QStringLiteral("Man_PRICE"));
    double otherRate = p.number(QStringLiteral("MAKE_PRICE"));
    // Both divisors apply in turn, and one of 1 or less is ignored, which also rules out a
    // division by zero. Man_PRICE 12 and MAKE_PRICE 6 with QUANTITY 3 and BASE_NUM 2 give 2 and 1
    // per second.
    for (const char* divisor : {"QUANTITY", "BASE_NUM"}) {
        if (const double d = p.number(QString::fromLatin1(divisor)); d > 1) {
            labourRate /= d;
            otherRate /= d;
        }
    }
    const double hourPrice = p.number(QStringLiteral("HourPrice"));
    const double taxUnitPrice = p.number(QStringLiteral("taxUnitPrice"));
    bool costed = false;
    for (const char* t : RoutingTables) {
        const QString table = QLatin1String(t);
        if (writeCosts && labourRate > 0) {
            // The rows of one processing time and one needHour get the same costs: one
            // statement for each such group.
            std::vector<std::pair<double, std::optional<double>>> groups;
            // The groups are collected first because the loop after this updates the same table.
            db::Query g = conn.query(QStringLiteral("SELECT DISTINCT QUANTITY, needHour FROM %1 WHERE CODE = ? AND QUANTITY > 0").arg(table),
                                     {oldCode});
            while (g.next()) {
                const QVariant need = g.value(1);
                groups.emplace_back(g.value(0).toDouble(), need.isNull() ? std::nullopt : std::optional<double>(need.toDouble()));
            }
            for (const auto& [time, need] : groups) {
                const double labour = RoundTo(labourRate * time, 3);
                const double other = RoundTo(otherRate * time, 3);
                // A labour cost that rounds to nothing leaves the group's old costs in place.
                if (labour <= 0)
                    continue;
                // The selling price is the quote by hours, but not below cost. With rates 2 and 1,
                // a time of 5 costs 10 + 5 = 15; needHour 0.5 at an hour price of 40 quotes 20, so
                // 20 is taken, while a missing needHour quotes 0 and gives 15.
                const double quoted = need.value_or(0) * hourPrice;
                const double sell = quoted >= labour + other ? quoted : labour + other;
                QVariantList values{labour, other, hourPrice, sell, oldCode, time};
                // In SQL an = never matches a null, so rows without needHour need their own
                // condition and one value fewer.
                QString where = QStringLiteral("CODE = ? AND QUANTITY = ? AND needHour IS NULL");
                if (need) {
                    where = QStringLiteral("CODE = ? AND QUANTITY = ? AND needHour = ?");
                    values << *need;
                }
                conn.exec(QStringLiteral("UPDATE %1 SET UNIT_PRICE = ?, MAKE_PRICE = ?, HourPrice = ?, SellPrice = ? WHERE %2")
                              .arg(table, where),
                          values);
                costed = true;
            }
        }
        // Raises the price but does not lower it: a copy at 1.2 goes up to a process price of 1.5
        // and takes MinHours and SingleMinute along, a copy at 2.0 keeps all three. This does not
        // depend on writeCosts.
        conn.exec(QStringLiteral("UPDATE %1 SET taxUnitPrice = ?, MinHours = ?, SingleMinute = ? "
                                 "WHERE CODE = ? AND COALESCE(taxUnitPrice, 0) < ?")
                      .arg(table),
                  {taxUnitPrice, p.number(QStringLiteral("MinHours")), p.number(QStringLiteral("SingleMinute")), oldCode,
                   taxUnitPrice});
        // Must stay the last update of the loop: after a change of code, this table's rows no
        // longer answer to oldCode.
        conn.exec(QStringLiteral("UPDATE %1 SET CODE = ?, NAME = ?, VendorID = ?, VendorCode = ?, VendorName = ? WHERE CODE = ?")
                      .arg(table),
                  {code, name, p.value(QStringLiteral("VendorID")).toInt(), p.value(QStringLiteral("VendorCode")),
                   p.value(QStringLiteral("VendorName")), oldCode});
    }
    // The price snapshot moves only if some group was costed; code and name move regardless. The
    // updates below still use oldCode, which was read at the start.
    conn.exec(QStringLiteral("UPDATE BAS_Technics SET %1code_OLD = CODE, name_OLD = NAME WHERE CODE = ?")
                  .arg(costed ? QStringLiteral("Man_PRICE_OLD = Man_PRICE, MAKE_PRICE_OLD = MAKE_PRICE, HourPrice_OLD = HourPrice, ")
                              : QString()),
              {code});
    conn.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET CODE = ?, NAME = ? WHERE CODE = ?"), {code, name, oldCode});
    conn.exec(QStringLiteral("UPDATE WIP_LINES SET TechCODE = ?, TechNAME = ? WHERE TechCODE = ?"), {code, name, oldCode});
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR SET TechCODE = ?, TechNAME = ? WHERE TechCODE = ?"), {code, name, oldCode});
    conn.exec(QStringLiteral("UPDATE BAS_STD_Technics_DETAIL SET CODE = ?, NAME = ? WHERE CODE = ?"), {code, name, oldCode});
    tx.commit();
}

QStringList TTechnicsData::BeginAutoUpdate()
{
    usedProcessChanged_ = false;
    updated_ = 0;
    QStringList codes;
    // New rows are left out because the table does not have them yet. The stored code is listed,
    // not an unsaved retyping, since UpdateProcess looks it up in BAS_Technics.
    for (int r = 0; r < tech_.rowCount(); ++r)
        if (tech_.rowState(r) != db::DataSet::RowState::Inserted && !Text(r, "CODE").isEmpty())
            codes << tech_.originalValue(r, tech_.columnIndex(QStringLiteral("CODE"))).toString();
    return codes;
}

// UpdateProcess writes past the loaded list, so the list is read again, after a failed run as
// well.
void TTechnicsData::EndAutoUpdate(int updated)
{
    updated_ = updated;
    Reload();
    dm_.cdsTechCode(true);
}

bool TTechnicsData::AutoUpdate()
{
    const QStringList codes = BeginAutoUpdate();
    const bool writeCosts = dm_.GlobalParams().GetSys104170();
    int updated = 0;
    QString error;
    try {
        // All processes or none.
        db::Transaction tx(dm_.Data_01());
        for (const QString& code : codes) {
            // Opens its own transaction inside the outer one; the first error ends the loop.
            UpdateProcess(dm_.Data_01(), code, writeCosts);
            ++updated;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        error = e.message();
        // Processes counted before the error do not stay updated, so the count goes back to none.
        updated = 0;
    }
    // Shown once the transaction has gone: the database is free while the message is up.
    if (!error.isEmpty())
        dm_.Op().showError(error, TdmUpdata::ProgramTitle());
    EndAutoUpdate(updated);
    return error.isEmpty();
}

} // namespace tarn::basedata
