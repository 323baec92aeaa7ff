/*
 * Loads the operator rows into rows_ for one department, for all of them or for one equipment, and
 * writes their changes back. Open comes first: it reads the edit right and both choosers. Insert
 * and lkpPersonExit change rows in memory, and Post checks and writes them. A change of department
 * or equipment runs WritePending before Reload, because Reload fills rows_ anew from the table.
 * Mode picks the query in Reload and also decides which checks and stamps Post applies.
 */
#include "basedata/equipment/TDeptOpData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {
const QStringList OpKey{QStringLiteral("id")};
}

TDeptOpData::TDeptOpData(TdmUpdata& dm, Mode mode) : dm_(dm), mode_(mode)
{
    // The base class is constructed before rows_, so it gets the pointer in the body, once the
    // member exists.
    setDataSet(&rows_);
}

QString TDeptOpData::DuplicateText()
{
    return QStringLiteral("若同一员工操作不同设备，请联系软件提供商修改设备员工表，去掉唯一索引！");
}

QString TDeptOpData::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

void TDeptOpData::Open()
{
    // Set ahead of the queries, so the edit right is already known if one of them throws.
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    employees_.load(dm_.Data_01(), QStringLiteral("SELECT code, name, SubGroup FROM HR_Personal ORDER BY code"));
    equipments_.load(dm_.Data_01(), QStringLiteral("SELECT id, code, name FROM WIP_EQUIPMENT ORDER BY code"));
    Reload();
}

void TDeptOpData::Reload()
{
    db::Connection& conn = dm_.Data_01();
    // equipId_ is bound twice, first as a guard. With 7 the query gives the operators of equipment
    // 7 and those with a NULL EquipID; with 0 the guard "0 > 0" fails and even the unassigned ones
    // stay out.
    if (mode_ == Mode::Equipment)
        // No equipment: no operators.
        rows_.load(conn,
                   QStringLiteral("SELECT * FROM WIP_EQUIPMENT_OPERATOR WHERE ? > 0 AND (EquipID IS NULL OR EquipID = ?) "
                                  "ORDER BY CODE"),
                   {equipId_, equipId_});
    else if (showAll_)
        rows_.load(conn, QStringLiteral("SELECT * FROM WIP_EQUIPMENT_OPERATOR ORDER BY CODE"));
    else
        rows_.load(conn, QStringLiteral("SELECT * FROM WIP_EQUIPMENT_OPERATOR WHERE DEPT_ID = ? ORDER BY CODE"), {deptId_});
}

void TDeptOpData::tvDeptChange(int deptId)
{
    WritePending();
    deptId_ = deptId;
    showAll_ = false;
    Reload();
}

void TDeptOpData::ckb_allClick(bool all)
{
    // With no department selected and the box already off, the list would not change, so no query
    // is run.
    if (deptId_ == 0 && !all && !showAll_)
        return;
    WritePending();
    showAll_ = all;
    Reload();
}

void TDeptOpData::SetEquipment(qint64 equipId, qint64 deptId)
{
    // Written while the old equipment's rows are still in rows_; the ids set below apply to the
    // next Reload and Insert.
    WritePending();
    equipId_ = equipId;
    deptId_ = int(deptId);
    Reload();
}

int TDeptOpData::Insert()
{
    if (mode_ == Mode::Equipment && equipId_ <= 0)
        return -1;
    if (deptId_ <= 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG05"));
        return -1;
    }
    // The key is reserved before the row is appended, so a failure here leaves no half-filled row
    // in the list.
    const int key = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("id"), key);
    rows_.setValue(row, QStringLiteral("DEPT_ID"), deptId_);
    if (mode_ == Mode::Equipment) {
        // Code and name are copied into the operator row beside the id. If the equipment has been
        // deleted meanwhile, the row carries its EquipID alone.
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT code, name FROM WIP_EQUIPMENT WHERE id = ?"), {equipId_});
        rows_.setValue(row, QStringLiteral("EquipID"), equipId_);
        if (q.next()) {
            rows_.setValue(row, QStringLiteral("Equipcode"), q.value(0));
            rows_.setValue(row, QStringLiteral("EquipName"), q.value(1));
        }
    }
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    dm_.LogOperation(10003, msg("MSG04"));
    return row;
}

bool TDeptOpData::Post(int row)
{
    // A row without changes counts as saved, so callers need not test for that themselves.
    if (!IsPending(rows_, row))
        return true;
    if (mode_ == Mode::Department
        && HasQuote(rows_, row, {QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("Use_State"),
                                 QStringLiteral("DESCRIPTION")})) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    const QString code = rows_.value(row, QStringLiteral("CODE")).toString().trimmed();
    if (code.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return false;
    }
    // Only Department mode stamps the last change; a save in Equipment mode leaves these three
    // columns as they are.
    if (mode_ == Mode::Department) {
        rows_.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
        rows_.setValue(row, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
        rows_.setValue(row, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
    }
    db::Connection& conn = dm_.Data_01();
    // The row's own id is left out, so saving operator 12 again under his code is no duplicate,
    // while the same code on row 15 is. It runs before the write and again after a failed one, to
    // tell a duplicate that came in between from other errors.
    const auto taken = [&] {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = ? AND id <> ?"),
                           {code, rows_.value(row, QStringLiteral("id"))})
                   .toInt()
               > 0;
    };
    QString error;
    const SaveResult result = ApplyAtOnce(dm_, rows_, QString::fromLatin1(Table), OpKey, [&] { return !taken(); },
                                          [&] { dm_.LogOperation(conn, 10004, msg("MSG03") + code); }, &error);
    if (result == SaveResult::Saved)
        return true;
    // The unique index has the last word; asking first keeps the database's error text away
    // from the operator in the usual case.
    if (result == SaveResult::Refused || taken())
        dm_.Op().showMessage(DuplicateText(), TdmUpdata::ProgramTitle());
    else
        ShowWriteFailed(dm_, QString::fromLatin1(Table), error);
    return false;
}

// Goes through the checks of Post in the same order but returns the text instead of showing it;
// empty means no objection. A check added to Post belongs here too, or a close would not hold on
// it.
QString TDeptOpData::postRefusal(int row) const
{
    if (!IsPending(rows_, row))
        return {};
    if (mode_ == Mode::Department
        && HasQuote(rows_, row, {QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("Use_State"),
                                 QStringLiteral("DESCRIPTION")}))
        return dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err024"));
    const QString code = rows_.value(row, QStringLiteral("CODE")).toString().trimmed();
    if (code.isEmpty())
        return dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
    try {
        if (dm_.Data_01()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = ? AND id <> ?"),
                        {code, rows_.value(row, QStringLiteral("id"))})
                .toInt()
            > 0)
            return DuplicateText();
    } catch (const db::DbError& e) {
        // A check that could not run counts as a refusal, with the database's message as its
        // reason.
        return e.message();
    }
    return {};
}

bool TDeptOpData::Delete(int row)
{
    if (row < 0 || row >= rows_.rowCount())
        return false;
    // An inserted row has not reached the table yet, so dropping it from memory is enough.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted) {
        rows_.deleteRow(row);
        return true;
    }
    rows_.deleteRow(row);
    if (!SaveAtOnce(dm_, rows_, QString::fromLatin1(Table), OpKey)) {
        // The row is already marked deleted in memory; reading the list again brings it back as
        // the table has it.
        Reload();
        return false;
    }
    return true;
}

void TDeptOpData::Cancel()
{
    rows_.cancelUpdates();
}

bool TDeptOpData::WritePending()
{
    // A negative index means nothing is pending, which counts as success.
    const int row = PendingRow(rows_);
    return row < 0 || Post(row);
}

bool TDeptOpData::lkpPersonExit(int row, const QString& code)
{
    // Searches the list read by Open with an exact, case-sensitive comparison. The row is only
    // filled, not posted; an unknown code leaves it untouched.
    for (int e = 0; e < employees_.rowCount(); ++e) {
        if (employees_.value(e, QStringLiteral("code")).toString() != code)
            continue;
        rows_.setValue(row, QStringLiteral("CODE"), code);
        rows_.setValue(row, QStringLiteral("NAME"), employees_.value(e, QStringLiteral("name")));
        rows_.setValue(row, QStringLiteral("InClase"), employees_.value(e, QStringLiteral("SubGroup")));
        return true;
    }
    return false;
}

bool TDeptOpData::lkpcEquipExit(int row, qint64 equipId)
{
    for (int e = 0; e < equipments_.rowCount(); ++e) {
        if (equipments_.value(e, QStringLiteral("id")).toLongLong() != equipId)
            continue;
        rows_.setValue(row, QStringLiteral("EquipID"), equipId);
        rows_.setValue(row, QStringLiteral("Equipcode"), equipments_.value(e, QStringLiteral("code")));
        rows_.setValue(row, QStringLiteral("EquipName"), equipments_.value(e, QStringLiteral("name")));
        // The result is that of the save, so false can mean an unknown equipment or a row that
        // Post refused with the new values already in it.
        return Post(row);
    }
    return false;
}

void TDeptOpData::Grid1StartDrag(int row)
{
    // The id is kept rather than the row index, since a reload before the drop can change the
    // order. An index outside the list gives 0, no drag.
    dragOperatorId_ = row >= 0 && row < rows_.rowCount() ? rows_.value(row, QStringLiteral("id")).toLongLong() : 0;
}

// Moves the operator with a direct UPDATE, not through rows_. Its condition does the test: an
// operator of department 3 dropped on 3 matches no row and gives false. NULL is asked for
// separately because in SQL "NULL <> 3" is not true.
bool TDeptOpData::tvDeptDragDrop(int deptId)
{
    const qint64 id = dragOperatorId_;
    // Cleared before any check, so one drag is used up by one drop, refused or not.
    dragOperatorId_ = 0;
    if (id == 0 || deptId <= 0)
        return false;
    if (!canEdit_) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG06"));
        return false;
    }
    // A pending edit has to be in the table first, because the Reload after the move replaces the
    // rows in memory.
    if (!WritePending())
        return false;
    // Nothing happens to an operator gone meanwhile or already in that department.
    if (dm_.Data_01().exec(QStringLiteral("UPDATE WIP_EQUIPMENT_OPERATOR SET DEPT_ID = ? "
                                          "WHERE id = ? AND (DEPT_ID IS NULL OR DEPT_ID <> ?)"),
                           {deptId, id, deptId})
        == 0)
        return false;
    // With one department shown, the moved operator drops out of the list here.
    Reload();
    return true;
}

void TDeptOpData::FormClose()
{
    WritePending();
}

} // namespace tarn::basedata
