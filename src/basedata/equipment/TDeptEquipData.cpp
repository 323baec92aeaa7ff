/*
 * Holds two linked lists, the equipment of a department and the processes of the current
 * equipment, and writes their changes to WIP_EQUIPMENT and WIP_EQUIPMENT_Technics. Loading runs as
 * a chain: LoadEquip ends in ScrollTo, which flushes the old process rows, sets the current row
 * and calls LoadTech. Open must come first, since it reads the edit right and the lookup lists the
 * edits rely on. Row edits stay in memory until they are posted or flushed. Moving equipment,
 * copying codes, recomputing capacity and importing write straight to the database and reload the
 * affected list afterwards.
 */
#include "basedata/equipment/TDeptEquipData.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/SetupRuns.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <QSet>

namespace tarn::basedata {

namespace {

// Also the code column of the process rows and of the process list, so it is used with equip_,
// tech_ and processes_ alike.
const QString EquipCode = QStringLiteral("CODE");

// The text columns of an equipment that may not hold a quote.
const QStringList EquipTexts{QStringLiteral("CODE"),       QStringLiteral("NAME"),        QStringLiteral("DESCRIPTION"),
                             QStringLiteral("EQUIP_TYPE"), QStringLiteral("VENDOR_INFO"), QStringLiteral("Use_State"),
                             QStringLiteral("PRODUCT_LINE_CODE")};
const QStringList TechTexts{QStringLiteral("CODE"), QStringLiteral("DESCRIPTION")};

// Used by the size check of an edited row (PrepareEquip) and of an import line (PlanImport), so
// both name a column the same way.
const auto EquipCaption = CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("唯一编码")},
                                      {QStringLiteral("NAME"), QStringLiteral("名称")},
                                      {QStringLiteral("PRODUCT_LINE_CODE"), QStringLiteral("流水线")},
                                      {QStringLiteral("DESCRIPTION"), QStringLiteral("描述")},
                                      {QStringLiteral("VENDOR_INFO"), QStringLiteral("供应商信息")}});
const auto TechCaption = CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("编码")},
                                     {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")}});

// The server's date (midnight) as the database reads it.
QDate ServerDate(db::Connection& conn)
{
    // The driver decides the type of the result: a date with time, a plain date or text. For text
    // the first ten characters count, so "2024-03-05 00:00:00" gives 5 March 2024; text in another
    // form gives an invalid date.
    const QVariant v = conn.scalar(QStringLiteral("SELECT ") + conn.dialect().dateOnly(conn.dialect().now()));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Writes the changes of the rows at once; when that fails they are dropped and the operator
// is told.
bool WriteOrDrop(TdmUpdata& dm, db::DataSet& rows, const QString& table, const QString& key)
{
    if (SaveAtOnce(dm, rows, table, {key}))
        return true;
    rows.cancelUpdates();
    return false;
}

} // namespace

TDeptEquipData::TDeptEquipData(TdmUpdata& dm) : dm_(dm) {}

QString TDeptEquipData::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// The right to edit is read here and kept, so a change of it shows after the next Open. The
// department and the all mark are reset before LoadEquip because that method chooses its query by
// them.
void TDeptEquipData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    db::Connection& conn = dm_.Data_01();
    processes_.load(conn, QStringLiteral("SELECT * FROM BAS_Technics ORDER BY CODE"));
    // Both lookup lists are emptied before they are filled, so a second Open does not double their
    // entries.
    hrDepts_.clear();
    for (db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM HR_dept ORDER BY CODE")); q.next();)
        hrDepts_.append({q.value(0).toString(), q.value(1).toString()});
    managers_.clear();
    for (db::Query q = conn.query(QStringLiteral("SELECT ID, NAME, CODE FROM Detail WHERE BUSINESS_TYPE = '7' ORDER BY CODE"));
         q.next();)
        managers_.append({q.value(0).toInt(), q.value(1).toString()});
    curDeptId_ = 0;
    all_ = false;
    LoadEquip();
}

// Replaces the equipment rows by the view in force, the whole table or one department. It does not
// post a pending equipment row itself; SelectDept does that beforehand. The current row goes back
// to the first one, so a caller that wants to keep its place must remember the index and scroll
// again, as MoveEquip does.
void TDeptEquipData::LoadEquip()
{
    db::Connection& conn = dm_.Data_01();
    if (all_)
        equip_.load(conn, QStringLiteral("SELECT * FROM WIP_EQUIPMENT ORDER BY CODE"));
    else
        equip_.load(conn, QStringLiteral("SELECT * FROM WIP_EQUIPMENT WHERE DEPT_ID = ? ORDER BY CODE"), {curDeptId_});
    ScrollTo(equip_.rowCount() > 0 ? 0 : -1);
}

// Reads by techOf_, not by the current row, so ScrollTo has to set techOf_ first. Without a
// current equipment techOf_ is 0 and the list is read for that id.
void TDeptEquipData::LoadTech()
{
    tech_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_EQUIPMENT_Technics WHERE Equip_id = ? ORDER BY CODE"),
               {techOf_});
}

// Gives 0 for no equipment, which the callers test for. The upper bound matters because equipRow_
// is a plain index and can point past the end once rows have gone from the list.
qint64 TDeptEquipData::CurrentEquipID() const
{
    if (equipRow_ < 0 || equipRow_ >= equip_.rowCount())
        return 0;
    return equip_.value(equipRow_, IdColumn).toLongLong();
}

// Pending work is saved while the old lists are still loaded: process rows first, then the
// equipment row. An equipment row that PostEquip refuses is dropped, so the change of department
// goes ahead in either case.
void TDeptEquipData::SelectDept(int deptId)
{
    FlushTech();
    if (const int pending = PendingRow(equip_); pending >= 0 && !PostEquip(pending))
        equip_.cancelUpdates();
    curDeptId_ = deptId;
    all_ = false;
    LoadEquip();
}

// Without a department, switching to the whole list is ignored. The department is kept while all
// equipment is shown, so switching back returns to its list.
void TDeptEquipData::ShowAll(bool all)
{
    if (curDeptId_ == 0 && all)
        return;
    FlushTech();
    all_ = all;
    LoadEquip();
}

// The flush has to come first, while tech_ still holds the rows of the previous equipment; after
// LoadTech they would be gone. An index outside the list becomes -1, no equipment. techOf_ records
// whose processes are loaded, which PostEquip and DeleteEquip compare with the row they work on.
void TDeptEquipData::ScrollTo(int equipRow)
{
    FlushTech();
    equipRow_ = equipRow >= 0 && equipRow < equip_.rowCount() ? equipRow : -1;
    techOf_ = CurrentEquipID();
    LoadTech();
}

// The check with a message, for the actions on stored data: move, code copy, capacity and import.
// The row edits test canEdit_ themselves and fail silently.
bool TDeptEquipData::NeedEdit()
{
    if (canEdit_)
        return true;
    dm_.Op().showMessage(Msg("MSG08"), TdmUpdata::ProgramTitle());
    return false;
}

// Works on both lists, since the equipment and process tables name these three columns alike.
void TDeptEquipData::Stamp(db::DataSet& rows, int row)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    rows.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    rows.setValue(row, QStringLiteral("LAST_UPDATED_BY"), gp.GetUserID());
    rows.setValue(row, QStringLiteral("LAST_LOGIN_ID"), gp.GetLoginLogID());
}

// The key is fetched before the row is appended, so a failure leaves no half-made row behind. The
// row exists in memory until PostEquip writes it, but its creation is logged here already. Returns
// the row index, or -1.
int TDeptEquipData::InsertEquip()
{
    if (!canEdit_)
        return -1;
    const int id = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("id"));
    if (id <= 0)
        return -1;
    const int row = equip_.appendRow();
    equip_.setValue(row, IdColumn, id);
    equip_.setValue(row, QStringLiteral("DEPT_ID"), curDeptId_);
    equip_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    equip_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    dm_.LogOperation(10003, Msg("MSG01"));
    return row;
}

// The row's own ID is left out, so saving an equipment again does not collide with itself. A null
// code is not looked up and counts as free, so several equipments may lack a code.
bool TDeptEquipData::CodeTaken(int row)
{
    const QVariant code = equip_.value(row, EquipCode);
    if (code.isNull())
        return false;
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE CODE = ? AND ID <> ?"),
                       {code.toString(), equip_.value(row, IdColumn).toLongLong()})
               .toInt()
           > 0;
}

// The stamps are set before the size check, so a row refused for its size already carries them.
bool TDeptEquipData::PrepareEquip(int row)
{
    if (HasQuote(equip_, row, EquipTexts)) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    Stamp(equip_, row);
    return CheckFieldSizes(dm_, QString::fromLatin1(Table), equip_, EquipCaption);
}

// A row without changes counts as success, which lets callers post without asking first. The
// duplicate check and the log entry are handed to ApplyAtOnce as callbacks. After a failure
// nothing is cancelled here: the caller decides, and SelectDept and CloseForm drop the changes.
bool TDeptEquipData::PostEquip(int row)
{
    if (!IsPending(equip_, row))
        return true;
    if (!canEdit_ || !PrepareEquip(row))
        return false;
    const QString code = equip_.value(row, EquipCode).toString();
    QString error;
    const SaveResult result = ApplyAtOnce(dm_, equip_, QString::fromLatin1(Table), {IdColumn}, [&] { return !CodeTaken(row); },
                                          [&] { dm_.LogOperation(10004, Msg("MSG03") + code); }, &error);
    if (result != SaveResult::Saved) {
        // A code taken by someone else between the check and the write fails on the index.
        if (result == SaveResult::Refused || CodeTaken(row))
            dm_.Op().showMessage(Msg("MSG09") + code, TdmUpdata::ProgramTitle());
        else
            ShowWriteFailed(dm_, QString::fromLatin1(Table), error);
        return false;
    }
    // The loaded processes of this equipment follow its code (written with the process list).
    if (techOf_ == equip_.value(row, IdColumn).toLongLong())
        for (int r = 0; r < tech_.rowCount(); ++r)
            if (tech_.value(r, QStringLiteral("Equip_CODE")).toString() != code)
                tech_.setValue(r, QStringLiteral("Equip_CODE"), code);
    return true;
}

// An equipment that still has processes is kept, and the refusal shows no message. A row in state
// Inserted was not stored yet, so the process check is skipped for it.
bool TDeptEquipData::DeleteEquip(int row)
{
    if (!canEdit_ || row < 0 || row >= equip_.rowCount())
        return false;
    const qint64 id = equip_.value(row, IdColumn).toLongLong();
    if (equip_.rowState(row) != db::DataSet::RowState::Inserted) {
        // The loaded list is asked first because it may hold a new process row that is not stored
        // yet and that the count in the database would miss.
        const bool hasTech = (techOf_ == id && tech_.rowCount() > 0)
                             || dm_.Data_01()
                                        .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_id = ?"), {id})
                                        .toInt()
                                    > 0;
        if (hasTech)
            return false;
    }
    equip_.deleteRow(row);
    if (!WriteOrDrop(dm_, equip_, QString::fromLatin1(Table), IdColumn))
        return false;
    // The row that moved up takes the place of the deleted one. Deleting row 4 of five leaves four
    // rows, so min(4, 3) selects row 3; an emptied list gives -1. The scroll also replaces the
    // process list, which may still be that of the deleted equipment.
    ScrollTo(std::min(row, equip_.rowCount() - 1));
    return true;
}

void TDeptEquipData::CancelEquip()
{
    equip_.cancelUpdates();
}

// A code missing from the list read by Open is still kept, but its name is set to null so that no
// name of an earlier department stays beside it. The change waits for PostEquip.
void TDeptEquipData::SetHrDept(int row, const QString& code)
{
    if (row < 0 || row >= equip_.rowCount())
        return;
    equip_.setValue(row, QStringLiteral("HrDeptCode"), code);
    for (const auto& [c, name] : hrDepts_)
        if (c == code) {
            equip_.setValue(row, QStringLiteral("HrDeptName"), name);
            return;
        }
    equip_.setValue(row, QStringLiteral("HrDeptName"), QVariant());
}

// Unlike the department, an id outside the loaded managers changes nothing and returns false, and
// a valid choice is posted at once together with the row's other edits.
bool TDeptEquipData::SetManager(int row, int managerId)
{
    if (row < 0 || row >= equip_.rowCount())
        return false;
    for (const auto& [id, name] : managers_)
        if (id == managerId) {
            equip_.setValue(row, QStringLiteral("MngID"), id);
            equip_.setValue(row, QStringLiteral("MngName"), name);
            return PostEquip(row);
        }
    return false;
}

// Needs a current equipment, whose id and code the new row copies. QUANTITY 1 and AllotNum 100 are
// the same defaults that PostTech falls back to. The row is stored later, by PostTech or by a
// flush.
int TDeptEquipData::InsertTech()
{
    const qint64 equipId = CurrentEquipID();
    if (!canEdit_ || equipId == 0)
        return -1;
    const int id = dm_.GetNextID(QString::fromLatin1(TechTable), QStringLiteral("id"));
    if (id <= 0)
        return -1;
    const int row = tech_.appendRow();
    tech_.setValue(row, QStringLiteral("id"), id);
    tech_.setValue(row, QStringLiteral("Equip_id"), equipId);
    tech_.setValue(row, QStringLiteral("Equip_CODE"), equip_.value(equipRow_, EquipCode));
    tech_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    tech_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    tech_.setValue(row, QStringLiteral("QUANTITY"), 1.0);
    tech_.setValue(row, QStringLiteral("AllotNum"), 100.0);
    dm_.LogOperation(10003, Msg("MSG02"));
    return row;
}

// Copies the process's name and unit into the row and sets its hourly cost to labour plus making
// cost, overwriting what was typed there. A code not in the list read by Open leaves the row
// unchanged and returns false.
bool TDeptEquipData::ChooseProcess(int row, const QString& code)
{
    if (CurrentEquipID() == 0 || row < 0 || row >= tech_.rowCount())
        return false;
    for (int p = 0; p < processes_.rowCount(); ++p) {
        if (processes_.value(p, EquipCode).toString() != code)
            continue;
        tech_.setValue(row, EquipCode, code);
        tech_.setValue(row, QStringLiteral("NAME"), processes_.value(p, QStringLiteral("NAME")));
        tech_.setValue(row, QStringLiteral("UNIT_NAME"), processes_.value(p, QStringLiteral("UNIT_NAME")));
        tech_.setValue(row, QStringLiteral("LOTQTY"), 1.0);
        // The process's prices hold for QUANTITY seconds (minutes, hours) of its unit: an hour
        // costs what the shared process cost gives for one hour, not the prices x 3600.
        double labour = 0, making = 0;
        dm_.GetTechnicsCost(code, QStringLiteral("HOUR/PCS"), 1, labour, making);
        tech_.setValue(row, QStringLiteral("UNITHOUR_COST"), labour + making);
        return true;
    }
    return false;
}

// Text and numbers are treated differently: a quote or an oversized text refuses the row, while a
// number out of range is corrected and the save goes on. The correction comes before the log text
// is built, so the log shows the QUANTITY that is written.
bool TDeptEquipData::PostTech(int row)
{
    if (!IsPending(tech_, row))
        return true;
    if (!canEdit_)
        return false;
    if (HasQuote(tech_, row, TechTexts)) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    // Values out of range take their defaults; each but the allotment says so.
    struct Rule {
        const char* column;
        bool (*wrong)(double);
        double fallback;
        const char* text;
    };
    // An empty cell reads as 0 here. So an empty QUANTITY becomes 1 and an empty AllotNum becomes
    // 100, while an empty cost or preparation time passes, because those two rules reject negative
    // values. A PrepareTime of -5 becomes 10.
    static const Rule Rules[] = {
        {"QUANTITY", [](double v) { return v <= 0; }, 1, "能力系数不能小于或等于0！已修改为缺省值1"},
        {"UNITHOUR_COST", [](double v) { return v < 0; }, 0, "小时成本不能小于0！已修改为0"},
        {"PrepareTime", [](double v) { return v < 0; }, 10, "准备时间不能小于0！已修改为缺省值10分钟"},
        {"AllotNum", [](double v) { return v <= 0; }, 100, nullptr},
    };
    for (const Rule& rule : Rules) {
        const QString column = QString::fromLatin1(rule.column);
        if (!rule.wrong(tech_.value(row, column).toDouble()))
            continue;
        if (rule.text)
            dm_.Op().showMessage(QString::fromUtf8(rule.text), TdmUpdata::ProgramTitle());
        tech_.setValue(row, column, rule.fallback);
    }
    Stamp(tech_, row);
    if (!CheckFieldSizes(dm_, QString::fromLatin1(TechTable), tech_, TechCaption))
        return false;
    const QString text = Msg("MSG04") + Msg("MSG05") + tech_.value(row, EquipCode).toString() + Msg("MSG06")
                         + QString::number(tech_.value(row, QStringLiteral("QUANTITY")).toDouble());
    return SaveAtOnce(dm_, tech_, QString::fromLatin1(TechTable), {QStringLiteral("id")}, {},
                      [&] { dm_.LogOperation(10004, text); });
}

// The removal is written at once; when that fails, WriteOrDrop cancels the pending changes of the
// process list, the removal included.
bool TDeptEquipData::DeleteTech(int row)
{
    if (!canEdit_ || row < 0 || row >= tech_.rowCount())
        return false;
    tech_.deleteRow(row);
    return WriteOrDrop(dm_, tech_, QString::fromLatin1(TechTable), QStringLiteral("id"));
}

void TDeptEquipData::CancelTech()
{
    tech_.cancelUpdates();
}

// Run before the process list is replaced or its table is changed in bulk. The pending rows are
// written as they stand, including an Equip_CODE that PostEquip copied into them. False means the
// changes were dropped after a failed write; the callers here go on either way.
bool TDeptEquipData::FlushTech()
{
    if (!tech_.hasChanges())
        return true;
    if (const int pending = PendingRow(tech_); pending >= 0 && tech_.rowState(pending) == db::DataSet::RowState::Inserted
                                               && tech_.value(pending, EquipCode).isNull()) {
        // A process row never filled in: nothing to keep.
        tech_.cancelUpdates();
        return true;
    }
    return WriteOrDrop(dm_, tech_, QString::fromLatin1(TechTable), QStringLiteral("id"));
}

// Updates the database directly, not through equip_. The calendarid is set to 0 in the same
// statement, so the calendar held under the old department does not move along. An equipment
// already in the target department matches no row, and the result is false without a message.
bool TDeptEquipData::MoveEquip(qint64 equipId, int deptId)
{
    if (equipId == 0 || deptId == 0 || !NeedEdit())
        return false;
    FlushTech();
    int moved = 0;
    try {
        // The IS NULL part is needed because in SQL a comparison of NULL with a value is not true:
        // without it an equipment that has no department could not be moved.
        moved = dm_.Data_01().exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET DEPT_ID = ?, calendarid = 0 "
                                                  "WHERE ID = ? AND (DEPT_ID IS NULL OR DEPT_ID <> ?)"),
                                   {deptId, equipId, deptId});
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, QString::fromLatin1(Table), e.message());
        return false;
    }
    if (moved > 0) {
        // LoadEquip puts the current row back to the first, so the index is remembered before it.
        // In the department view the moved equipment leaves the list: from row 2 of three, two
        // rows remain and min(2, 1) selects row 1.
        const int row = equipRow_;
        LoadEquip();
        ScrollTo(std::min(row, equip_.rowCount() - 1));
    }
    return moved > 0;
}

// PostEquip carries a changed code into the loaded process rows alone; this brings the whole
// process table in line, matched by Equip_id. Pending process rows are flushed before the update,
// and the list is read again after it so that it shows the new codes.
bool TDeptEquipData::SyncCodes()
{
    if (!NeedEdit())
        return false;
    if (!dm_.Op().confirm(QStringLiteral("只有修改设备编码后，才需要执行此操作！确定要执行吗？"), TdmUpdata::ProgramTitle()))
        return false;
    FlushTech();
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        // The EXISTS condition leaves process rows without an equipment untouched; for them the
        // inner SELECT would give NULL and wipe out the stored code.
        conn.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET Equip_CODE = "
                                 "(SELECT e.CODE FROM WIP_EQUIPMENT e WHERE e.ID = WIP_EQUIPMENT_Technics.Equip_id) "
                                 "WHERE EXISTS (SELECT 1 FROM WIP_EQUIPMENT e WHERE e.ID = WIP_EQUIPMENT_Technics.Equip_id)"));
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, QString::fromLatin1(TechTable), e.message());
        return false;
    }
    LoadTech();
    dm_.Op().showMessage(QStringLiteral("更新完毕！"), TdmUpdata::ProgramTitle());
    return true;
}

// Recomputes the capacity coefficient QUANTITY from reported work. Returns how many coefficients
// were recomputed, possibly 0, or -1 when refused or failed. The rows reset to 1 are not part of
// that number.
int TDeptEquipData::ComputeCapacity()
{
    if (!NeedEdit())
        return -1;
    FlushTech();
    db::Connection& conn = dm_.Data_01();
    int recomputed = 0;
    // Today counts as one of the N days, hence 1 - N: with N = 30 and a server date of 31 March
    // the period starts on 2 March.
    try {
        // Lines planned to start on one of the last N days (or later), N = parameter 1048.
        const QDate from = ServerDate(conn).addDays(1 - qint64(dm_.GlobalParams().GetSys1048()));
        db::Transaction tx(conn);
        // The default processes stay fixed at 1; the query below takes those marked 'N' or not
        // marked, so the two groups do not overlap.
        conn.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET QUANTITY = 1 WHERE DEFAULT_TECH_EQUEIP = 'Y'"));
        // The new values are collected first and written after the loop, so the table is not
        // updated while the query is still reading from it.
        std::vector<std::pair<qint64, double>> values;
        // The inner query sums the lines of the period by equipment code and process code. The
        // join is by code, not by id, so a process row with an outdated Equip_CODE finds no sums.
        // A process without matching lines does not appear and keeps its coefficient. COALESCE
        // keeps one missing quantity from turning the whole finished sum into NULL.
        db::Query q = conn.query(
            QStringLiteral(
                "SELECT t.id, t.QUANTITY, s.hours, s.planned, s.finished, s.used FROM WIP_EQUIPMENT_Technics t "
                "JOIN (SELECT a.Equip_CODE, a.TechCODE, SUM(a.TIME_NEED_IN_HOUR) AS hours, SUM(a.QTY_PLAN) AS planned, "
                "SUM(COALESCE(b.QTY_SEND_CHECK, 0) + COALESCE(b.QtyChkErrSelf, 0) + COALESCE(b.QtyChkErr, 0)) AS finished, "
                "SUM(b.actUsedMinite) AS used "
                "FROM WIP_LINES a JOIN WIP_TECH_OPOR b ON b.WIP_LINE_ID = a.ID "
                "WHERE %1 AND b.actUsedMinite > 0 AND a.TIME_NEED_IN_HOUR > 0 "
                "GROUP BY a.Equip_CODE, a.TechCODE) s ON s.Equip_CODE = t.Equip_CODE AND s.TechCODE = t.CODE "
                "WHERE (t.DEFAULT_TECH_EQUEIP = 'N' OR t.DEFAULT_TECH_EQUEIP IS NULL)")
                .arg(db::StoredDayMeets(conn.dialect(), QStringLiteral("a.DATE_PLAN_START"), QStringLiteral(">= ?"))),
            {from.startOfDay()});
        while (q.next()) {
            const double hours = q.value(2).toDouble();
            const double planned = q.value(3).toDouble();
            const double finished = q.value(4).toDouble();
            const double used = q.value(5).toDouble();
            // Keeps the divisions below from a zero divisor; a sum that is NULL reads as 0 and is
            // skipped as well, leaving the stored coefficient as it was.
            if (hours <= 0 || planned <= 0 || finished <= 0 || used <= 0)
                continue;
            // Planned minutes per piece were already divided by the coefficient in force when
            // the lines were scheduled: the coefficient grows as the actual minutes per piece
            // fall below the planned ones.
            const double value = q.value(1).toDouble() * (hours * 60 / planned) / (used / finished);
            // Example: coefficient 2, 10 hours for 200 planned pieces is 3 minutes each; 400
            // minutes used for 160 finished pieces is 2.5 each. 2 x 3 / 2.5 gives 2.4, stored to
            // four decimals.
            values.emplace_back(q.value(0).toLongLong(), RoundTo(value, 4));
        }
        for (const auto& [id, value] : values)
            conn.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET QUANTITY = ? WHERE id = ?"), {value, id});
        tx.commit();
        recomputed = int(values.size());
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, QString::fromLatin1(TechTable), e.message());
        return -1;
    }
    LoadTech();
    dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG07"));
    return recomputed;
}

bool TDeptEquipData::CheckImport(const std::vector<TEquipImportRow>& rows)
{
    for (const TEquipImportRow& row : rows)
        if (row.code.isEmpty() || row.name.isEmpty()) {
            dm_.Op().showMessage(QStringLiteral("设备编码及名称不能为空，请修改后再导入"), TdmUpdata::ProgramTitle());
            return false;
        }
    for (const TEquipImportRow& row : rows)
        for (const QString* cell : {&row.code, &row.name, &row.description, &row.vendor})
            if (cell->contains(QLatin1Char('\''))) {
                dm_.ShowNoQuoteMsg();
                return false;
            }
    return true;
}

// Gathers what the import needs from the session and the loaded list, and shows the messages, so
// that WriteImport can work from the plan alone. Nothing is planned without the edit right,
// without a department, when the pending equipment row is refused, or when one line has a text
// that fails the size check.
std::optional<TEquipImportPlan> TDeptEquipData::PlanImport(const std::vector<TEquipImportRow>& rows)
{
    if (!NeedEdit() || curDeptId_ <= 0)
        return std::nullopt;
    if (const int pending = PendingRow(equip_); pending >= 0 && !PostEquip(pending))
        return std::nullopt;
    const TGlobalParams& gp = dm_.GlobalParams();
    const QDateTime now = dm_.SessionNow();
    TEquipImportPlan plan;
    // The order must match the values of each planned row: the key comes first and is added by
    // WriteImport, then the ten values follow as listed below. A column added here needs its value
    // at the same place there.
    plan.columns = QStringList{IdColumn,
                               QStringLiteral("DEPT_ID"),
                               QStringLiteral("CREATION_DATE"),
                               QStringLiteral("CREATED_BY"),
                               EquipCode,
                               QStringLiteral("NAME"),
                               QStringLiteral("DESCRIPTION"),
                               QStringLiteral("VENDOR_INFO"),
                               QStringLiteral("LAST_UPDATE_DATE"),
                               QStringLiteral("LAST_UPDATED_BY"),
                               QStringLiteral("LAST_LOGIN_ID")};
    for (int r = 0; r < equip_.rowCount(); ++r)
        plan.listed.insert(equip_.value(r, EquipCode).toString());
    const QString created = Msg("MSG01");
    const QString imported = Msg("MSG03");
    for (const TEquipImportRow& line : rows) {
        const QList<QPair<QString, QVariant>> texts{{EquipCode, line.code},
                                                    {QStringLiteral("NAME"), line.name},
                                                    {QStringLiteral("DESCRIPTION"), line.description},
                                                    {QStringLiteral("VENDOR_INFO"), line.vendor}};
        if (!CheckFieldSizes(dm_, QString::fromLatin1(Table), texts, EquipCaption))
            return std::nullopt;
        // The log entries are prepared now but run later, by WriteImport on its own connection,
        // for the lines that are really added.
        plan.rows.push_back({line,
                             {curDeptId_, now, gp.GetUserID(), line.code, line.name, line.description, line.vendor, now,
                              gp.GetUserID(), gp.GetLoginLogID()},
                             LogOperationLater(dm_, 10003, created),
                             LogOperationLater(dm_, 10004, imported + line.code)});
    }
    return plan;
}

// Uses the connection, the plan and the run context, and none of the object's lists. The insert
// and its log entries share one transaction: a database error undoes the import as a whole and is
// returned as text, not shown. Codes that exist already are no error; their lines are skipped and
// reported in the results.
TEquipImportOutcome TDeptEquipData::WriteImport(db::Connection& conn, const TEquipImportPlan& plan, ui::RunContext* ctx)
{
    TEquipImportOutcome outcome;
    RunStep(ctx, 0, qint64(plan.rows.size()));
    try {
        db::Transaction tx(conn);
        // The codes stored already, read once for the whole workbook.
        QSet<QString> stored;
        for (db::Query q = conn.query(QStringLiteral("SELECT CODE FROM WIP_EQUIPMENT WHERE CODE IS NOT NULL")); q.next();)
            stored.insert(q.value(0).toString());
        QSet<QString> listed = plan.listed;
        // Pointers into plan.rows, which stays unchanged for the whole call, so the values need no
        // copy.
        std::vector<const TEquipImportPlan::Row*> added;
        for (const TEquipImportPlan::Row& row : plan.rows) {
            TEquipImportResult result{row.line.sheetRow, row.line.code, TEquipImportResult::Imported};
            // The list is asked before the stored codes, since a listed code is usually stored
            // too. With A1 on the list and B1 stored elsewhere, the lines A1, B1, C1, C1 give
            // Repeated, Exists, Imported, Repeated; the second C1 is caught because an accepted
            // code joins the listed ones.
            if (listed.contains(row.line.code))
                result.kind = TEquipImportResult::Repeated;
            else if (stored.contains(row.line.code))
                result.kind = TEquipImportResult::Exists;
            outcome.results.push_back(result);
            if (result.kind != TEquipImportResult::Imported)
                continue;
            listed.insert(row.line.code);
            added.push_back(&row);
        }
        if (!added.empty()) {
            // One reservation covers all added lines, and the keys are counted up from its first:
            // three lines from 41 get 41, 42 and 43. A failed reservation is thrown as a database
            // error so that it ends in the same handler as a failed write.
            int key = ReserveKeyBlock(conn, QString::fromLatin1(Table), QStringLiteral("id"), int(added.size()));
            if (key <= 0)
                throw db::DbError(QStringLiteral("no key for WIP_EQUIPMENT"));
            BulkInsert insert(conn, QString::fromLatin1(Table), plan.columns);
            insert.onWritten([&](qint64 written) { RunStep(ctx, written, qint64(added.size())); });
            for (const TEquipImportPlan::Row* row : added)
                insert.add(QVariantList{key++} + row->values);
            // Rows still waiting in the bulk insert are written before the log entries that report
            // them.
            insert.flush();
            for (const TEquipImportPlan::Row* row : added) {
                row->created(conn);
                row->imported(conn);
            }
        }
        tx.commit();
    } catch (const db::DbError& e) {
        // The results gathered so far call lines Imported that were not stored, so they are
        // emptied and the error text stands alone.
        outcome.results.clear();
        outcome.error = e.message();
    }
    return outcome;
}

// The list is read again after a failure too, and then the error is shown. An empty error text is
// the sign of success.
bool TDeptEquipData::TakeImport(const TEquipImportOutcome& outcome)
{
    LoadEquip();
    if (outcome.error.isEmpty())
        return true;
    ShowWriteFailed(dm_, QString::fromLatin1(Table), outcome.error);
    return false;
}

// Plan, write and take in one go on the form's own connection, without progress. The results stay
// empty unless the import was written.
bool TDeptEquipData::ImportRows(const std::vector<TEquipImportRow>& rows, std::vector<TEquipImportResult>& results)
{
    results.clear();
    const std::optional<TEquipImportPlan> plan = PlanImport(rows);
    if (!plan)
        return false;
    TEquipImportOutcome outcome = WriteImport(dm_.Data_01(), *plan);
    if (!TakeImport(outcome))
        return false;
    results = std::move(outcome.results);
    return true;
}

// Saves in the same order as SelectDept, processes before the equipment row; a refused equipment
// row is dropped, so it does not hold up the closing.
void TDeptEquipData::CloseForm()
{
    FlushTech();
    if (const int pending = PendingRow(equip_); pending >= 0 && !PostEquip(pending))
        equip_.cancelUpdates();
}

} // namespace tarn::basedata
