/*
 * Edits two database tables through one shared base that holds the data set, the edit right and
 * the write path. Open reads the right first and then the rows. From there an insert, a post or a
 * list change first settles the row still pending, so one row at most waits for the database. Post
 * and Delete of both classes end in Write, which checks the column sizes, applies the changes and
 * reports a failure. The subclasses add how a row gets its key, what makes it valid and whether a
 * deletion is confirmed.
 */
#include "basedata/personnel/THRCodesData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"

namespace tarn::basedata {

// --- What both lists share --------------------------------------------------------------------

THRRowsData::THRRowsData(TdmUpdata& dm, const char* table, QStringList keyColumns,
                         std::function<QString(const QString&)> caption)
    : dm_(dm), table_(QString::fromLatin1(table)), keyColumns_(std::move(keyColumns)), caption_(std::move(caption))
{
    setDataSet(&rows_);
}

void THRRowsData::ReadRights()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
}

void THRRowsData::Cancel()
{
    rows_.cancelUpdates();
}

void THRRowsData::CloseForm()
{
    // Without the edit right nothing is posted or cancelled here; with it, a row that Post refuses
    // is cancelled, so closing cannot be blocked.
    if (canEdit_ && !PostPending())
        rows_.cancelUpdates();
}

bool THRRowsData::PostPending()
{
    // A negative index means no row is pending, which counts as success; otherwise the subclass's
    // Post decides.
    const int pending = PendingRow(rows_);
    return pending < 0 || Post(pending);
}

bool THRRowsData::Write(const std::function<bool()>& check, const std::function<void()>& refused)
{
    // The sizes are checked before the database is touched, so a text that is too long leaves the
    // row pending for correction.
    if (!canEdit_ || !CheckFieldSizes(dm_, table_, rows_, caption_))
        return false;
    QString error;
    switch (ApplyAtOnce(dm_, rows_, table_, keyColumns_, check, {}, &error)) {
    case SaveResult::Saved:
        return true;
    case SaveResult::Refused:
        if (refused)
            refused();
        return false;
    case SaveResult::Failed:
        // Leaves the switch for the second check below, which tells a refusal from a real write
        // error.
        break;
    }
    // What the check refuses may have come in between the check and the write.
    if (check && !check()) {
        if (refused)
            refused();
        return false;
    }
    ShowWriteFailed(dm_, table_, error);
    return false;
}

bool THRRowsData::DeleteAtOnce(int row)
{
    // An inserted row exists only in memory, so removing it needs no write and leaves any other
    // pending row alone.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted) {
        rows_.deleteRow(row);
        return true;
    }
    const int pending = PendingRow(rows_);
    // With row 5 edited and row 2 to be deleted, row 5 is posted first, and if that is refused row
    // 2 stays. Edits pending on the deleted row itself are not saved, as they go with it.
    if (pending >= 0 && pending != row && !Post(pending))
        return false;
    rows_.deleteRow(row);
    if (Write())
        return true;
    // The database still has the row, so the deletion is undone in memory to keep the list in step
    // with it.
    rows_.cancelUpdates();
    return false;
}

// --- HR departments ---------------------------------------------------------------------------

THRDeptData::THRDeptData(TdmUpdata& dm)
    : THRRowsData(dm, Table, {QStringLiteral("ID")},
                  CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("部门编号")},
                              {QStringLiteral("NAME"), QStringLiteral("部门名称")},
                              {QStringLiteral("DEPT_DEGREE"), QStringLiteral("级别")},
                              {QStringLiteral("DEPT_MANAGER"), QStringLiteral("管理人员")},
                              {QStringLiteral("DEPT_assistant"), QStringLiteral("部门文员")},
                              {QStringLiteral("OutKmCode"), QStringLiteral("外部财务系统核算编号")},
                              {QStringLiteral("DEPT_FUNCTION"), QStringLiteral("部门职责")},
                              {QStringLiteral("COMMENTS"), QStringLiteral("说明")},
                              {QStringLiteral("DEPT_PLACE"), QStringLiteral("地点")}}))
{
}

void THRDeptData::Open()
{
    ReadRights();
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM HR_dept ORDER BY CODE, ID"));
}

int THRDeptData::Insert()
{
    if (!canEdit_ || !PostPending())
        return -1;
    // The key is reserved before the row is appended, so a failed reservation leaves no row
    // without an ID in the list.
    const int key = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("ID"), key);
    return row;
}

bool THRDeptData::Post(int row)
{
    return !IsPending(rows_, row) || Write();
}

bool THRDeptData::Delete(int row)
{
    if (!canEdit_ || row < 0 || row >= rows_.rowCount())
        return false;
    // The question is asked only for a stored row, because the state is tested first and
    // short-circuits the confirmation.
    if (rows_.rowState(row) != db::DataSet::RowState::Inserted
        && !dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")), TdmUpdata::ProgramTitle()))
        return false;
    return DeleteAtOnce(row);
}

// --- HR code lists ----------------------------------------------------------------------------

THRCodesData::THRCodesData(TdmUpdata& dm)
    : THRRowsData(dm, Table, {QStringLiteral("typeID"), QStringLiteral("CODE")},
                  CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("代码")}, {QStringLiteral("COMMENTS"), QStringLiteral("说明")}}))
{
}

void THRCodesData::Open()
{
    ReadRights();
    typeId_ = 1;
    Load();
}

void THRCodesData::Load()
{
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM HR_TypeInfo WHERE typeID = ? ORDER BY CODE"), {typeId_});
}

bool THRCodesData::SelectList(int typeId)
{
    if (typeId < 1 || typeId > ListCount)
        return false;
    // Load replaces the rows, so a change not yet written must be saved first; on a refusal
    // typeId_ and the rows stay as they were.
    if (canEdit_ && !PostPending())
        return false;
    typeId_ = typeId;
    Load();
    return true;
}

int THRCodesData::Insert()
{
    if (!canEdit_ || !PostPending())
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("typeID"), typeId_);
    return row;
}

bool THRCodesData::CodeTaken(int row) const
{
    const int code = rows_.columnIndex(QStringLiteral("CODE"));
    // A stored row whose code was not edited would count itself: changing only COMMENTS of code 03
    // would find one row and be refused as a duplicate.
    if (rows_.rowState(row) == db::DataSet::RowState::Modified && rows_.value(row, code) == rows_.originalValue(row, code))
        return false;
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM HR_TypeInfo WHERE typeID = ? AND CODE = ?"),
                       {rows_.value(row, QStringLiteral("typeID")), rows_.value(row, code)})
               .toInt()
           > 0;
}

bool THRCodesData::Post(int row)
{
    if (!IsPending(rows_, row))
        return true;
    if (!canEdit_)
        return false;
    const QString code = rows_.value(row, QStringLiteral("CODE")).toString().trimmed();
    if (code.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return false;
    }
    // The trimmed code goes back into the row before the write, so that CodeTaken compares the
    // same text that is stored: " A1 " is tested and saved as "A1".
    if (rows_.value(row, QStringLiteral("CODE")).toString() != code)
        rows_.setValue(row, QStringLiteral("CODE"), code);
    // Write may call this check twice, in the transaction and again after a failed write; either
    // way a taken code ends in the same message.
    return Write([this, row] { return !CodeTaken(row); },
                 [this] { dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02")); });
}

bool THRCodesData::Delete(int row)
{
    if (!canEdit_ || row < 0 || row >= rows_.rowCount())
        return false;
    // DeleteAtOnce calls Write without a check, so the uniqueness test does not run for the
    // deletion itself.
    return DeleteAtOnce(row);
}

} // namespace tarn::basedata
