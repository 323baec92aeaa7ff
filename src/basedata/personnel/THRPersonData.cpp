/*
 * Keeps a list of employees in memory, collects edits, deletions and log entries there, and writes
 * them together on Save. Open and Search each set a statement with its values, and Load runs that
 * pair, which is also how Discard returns to the stored state. Delete only marks the row and
 * queues its side effects in deletedCodes_ and logs_; Save carries them out with the row changes,
 * and both queues are emptied after a save or a load. A smaller query class reads the same table
 * without editing it.
 */
#include "basedata/personnel/THRPersonData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FieldSizes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

// Both classes build their statements from these two parts with the condition in between, so each
// added part has to start with a blank.
const QString Employees = QStringLiteral("SELECT * FROM HR_Personal");
const QString ByCode = QStringLiteral(" ORDER BY CODE, ID");

// The list is built on the first call and then reused. CaptionOf searches it without regard to
// case, so a column spelled "code" also finds the entry "CODE".
const QList<QPair<QString, QString>>& PersonCaptions()
{
    static const QList<QPair<QString, QString>> captions = {
        {QStringLiteral("CODE"), QStringLiteral("工号")},
        {QStringLiteral("NAME"), QStringLiteral("姓名")},
        {QStringLiteral("English_NAME"), QStringLiteral("英文名称")},
        {QStringLiteral("SEX_TYPE"), QStringLiteral("性别")},
        {QStringLiteral("birthday"), QStringLiteral("出生日期")},
        {QStringLiteral("native_place"), QStringLiteral("籍贯")},
        {QStringLiteral("ID_card"), QStringLiteral("身份证号")},
        {QStringLiteral("edu_level"), QStringLiteral("学历")},
        {QStringLiteral("finish_school"), QStringLiteral("毕业学校")},
        {QStringLiteral("finish_science"), QStringLiteral("毕业科系")},
        {QStringLiteral("finish_time"), QStringLiteral("毕业时间")},
        {QStringLiteral("finish_study"), QStringLiteral("毕业否")},
        {QStringLiteral("introduce_People"), QStringLiteral("入职介绍人")},
        {QStringLiteral("connect_People"), QStringLiteral("联系人")},
        {QStringLiteral("connect_relation"), QStringLiteral("与联系人的关系")},
        {QStringLiteral("connect_telephone"), QStringLiteral("联系人电话")},
        {QStringLiteral("connect_address"), QStringLiteral("联系人地址")},
        {QStringLiteral("TELEPHONE"), QStringLiteral("办公电话")},
        {QStringLiteral("HOME_PHONE"), QStringLiteral("家庭电话")},
        {QStringLiteral("MOBIL_PHONE"), QStringLiteral("移动电话")},
        {QStringLiteral("EMAIL"), QStringLiteral("电子邮件")},
        {QStringLiteral("Com_address"), QStringLiteral("通讯地址")},
        {QStringLiteral("ID_Card_address"), QStringLiteral("户籍地址")},
        {QStringLiteral("blood_type"), QStringLiteral("血型")},
        {QStringLiteral("marriage"), QStringLiteral("已经结婚")},
        {QStringLiteral("nationality"), QStringLiteral("是否本国")},
        {QStringLiteral("military_service"), QStringLiteral("是否兵役过")},
        {QStringLiteral("Dept"), QStringLiteral("部门")},
        {QStringLiteral("SubDept"), QStringLiteral("分部门")},
        {QStringLiteral("SubGroup"), QStringLiteral("小组")},
        {QStringLiteral("Position"), QStringLiteral("职位")},
        {QStringLiteral("Job_title"), QStringLiteral("职称")},
        {QStringLiteral("job_level"), QStringLiteral("级别")},
        {QStringLiteral("Job_type"), QStringLiteral("雇佣性质")},
        {QStringLiteral("Job_Test"), QStringLiteral("是否是试用")},
        {QStringLiteral("Job_Join_date"), QStringLiteral("就职日期")},
        {QStringLiteral("Job_state"), QStringLiteral("工作状态")},
        {QStringLiteral("leaveDate"), QStringLiteral("离职日期")},
        {QStringLiteral("leaveReason"), QStringLiteral("离职原因")},
        {QStringLiteral("Check_type"), QStringLiteral("考核种类")},
        {QStringLiteral("Training"), QStringLiteral("培训")},
        {QStringLiteral("Certificate"), QStringLiteral("证书")},
        {QStringLiteral("Card"), QStringLiteral("工卡位")},
        {QStringLiteral("Shoe"), QStringLiteral("鞋柜")},
        {QStringLiteral("Dormitory"), QStringLiteral("宿舍")},
        {QStringLiteral("Bed"), QStringLiteral("床号")},
        {QStringLiteral("OutKmCode"), QStringLiteral("外部财务系统核算编号")},
    };
    return captions;
}

} // namespace

THRPersonData::THRPersonData(TdmUpdata& dm) : dm_(dm) {}

QString THRPersonData::CaptionOf(const QString& column)
{
    for (const auto& [name, caption] : PersonCaptions())
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return caption;
    return {};
}

int THRPersonData::TypeListOf(const QString& column)
{
    // The position in this array plus one is the typeID of the list: "SubGroup" is at index 2 and
    // gives 3. Reordering the names would attach columns to the wrong lists, and a new name also
    // needs the loop bound raised.
    static const char* const lists[] = {"edu_level", "SubDept", "SubGroup", "Position", "job_level", "Dormitory"};
    for (int i = 0; i < 6; ++i)
        if (column.compare(QLatin1String(lists[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void THRPersonData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    canAdd_ = dm_.GlobalParams().GetCanAdd();
    // The statement and its values are stored, not just run, so that Discard can repeat exactly
    // the selection the operator last saw.
    sql_ = Employees + QStringLiteral(" WHERE Job_state = ?") + ByCode;
    values_ = {QStringLiteral("1")};
    Load();
}

void THRPersonData::Load()
{
    list_.load(dm_.Data_01(), sql_, values_);
    // The queued deletions and logs belong to the rows just replaced; left in place, the next save
    // would delete operator rows of employees who are still in the list.
    deletedCodes_.clear();
    logs_.clear();
}

bool THRPersonData::Search(const QString& name, bool withLeavers)
{
    // The blank test comes before sql_ and values_ are touched, so a refused search keeps the
    // current list and its unsaved changes. A search that goes through ends in Load, which drops
    // them; HasChanges can be asked beforehand.
    if (name.trimmed().isEmpty()) {
        dm_.Op().showMessage(dm_.GetMsg(QStringLiteral("frmFNRINVIN"), QStringLiteral("MSG10")) + QString::fromUtf8(NameCaption),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    ui::BoundConditions where;
    where.contains({QStringLiteral("NAME")}, name);
    if (!withLeavers)
        where.equals(QStringLiteral("Job_state"), QStringLiteral("1"));
    // The placeholders in the text and the values come from the same builder, so these two members
    // must be replaced together.
    sql_ = Employees + where.where() + ByCode;
    values_ = where.values();
    Load();
    return true;
}

int THRPersonData::New(int key)
{
    if (!canEdit_ && !canAdd_)
        return -1;
    // A key passed by the caller is used as it is; only zero or a negative one leads to a
    // reservation here. The test that follows catches a reservation that failed, before any row is
    // appended.
    if (key <= 0)
        key = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = list_.appendRow();
    list_.setValue(row, QStringLiteral("ID"), key);
    // A new employee is employed: without a state he would be missing from every list of
    // the staff (this one included) until someone set it.
    list_.setValue(row, QStringLiteral("Job_state"), QStringLiteral("1"));
    return row;
}

bool THRPersonData::HasChanges() const
{
    // A waiting log alone counts as a change: after LogWithSave the list may be untouched, yet
    // Save still has something to write.
    return list_.hasChanges() || !logs_.isEmpty();
}

bool THRPersonData::Save()
{
    if (!HasChanges())
        return true;
    if (!canEdit_ && !canAdd_)
        return false;
    // Runs before the transaction starts, so a text that is too long costs no database work and
    // leaves both queues as they are.
    if (!CheckFieldSizes(dm_, QString::fromLatin1(Table), list_, CaptionOf))
        return false;
    QString error;
    // The callback joins the operator rows and the logs to the write of the list, so an employee
    // is not deleted without them. It uses the queues as they stand and does not empty them.
    const SaveResult result = ApplyAtOnce(dm_, list_, QString::fromLatin1(Table), {QStringLiteral("ID")}, {}, [this] {
        for (const QString& code : std::as_const(deletedCodes_))
            dm_.Data_01().exec(QStringLiteral("DELETE FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = ?"), {code});
        for (const auto& [code, detail] : std::as_const(logs_))
            dm_.LogOperation(code, detail);
    }, &error);
    // On this path the queues stay filled, so a second Save tries the same deletions and logs
    // again.
    if (result != SaveResult::Saved) {
        ShowWriteFailed(dm_, QString::fromLatin1(Table), error);
        return false;
    }
    deletedCodes_.clear();
    logs_.clear();
    return true;
}

void THRPersonData::Discard()
{
    Load();
}

bool THRPersonData::Delete(int row)
{
    // Only the add right is tested here; the edit right alone does not allow a deletion.
    if (!canAdd_ || row < 0 || row >= list_.rowCount())
        return false;
    if (!dm_.Op().confirm(QStringLiteral("确定删除当前员工信息?将同时删除基础信息中的员工信息!"), TdmUpdata::ProgramTitle()))
        return false;
    if (list_.rowState(row) == db::DataSet::RowState::Inserted) {
        list_.deleteRow(row); // never saved: nothing else to delete
        return true;
    }
    const QVariant id = list_.value(row, QStringLiteral("ID"));
    // Counts the items with a quantity above zero; rows used up to 0 do not hold the deletion
    // back.
    const int held = dm_.Data_01()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_contents WHERE empID = ? AND QUANTITY_CUR > 0"), {id})
                         .toInt();
    if (held > 0) {
        dm_.Op().showMessage(QStringLiteral("当前员工名下含有非生产物料，请退库或移交他人后再删除！"), TdmUpdata::ProgramTitle());
        return false;
    }
    // The operator rows carry the number as it is stored.
    const int code = list_.columnIndex(QStringLiteral("CODE"));
    // If the number was changed from 100 to 200 but not saved, the operator rows are still stored
    // under 100, and the current value would miss them.
    const QString storedCode = list_.originalValue(row, code).toString();
    // An employee stored without a number adds nothing to the queue, so no delete is run for an
    // empty CODE.
    if (!storedCode.isEmpty())
        deletedCodes_ << storedCode;
    // The name is read for the log while the row is still in the list, so this has to come before
    // deleteRow.
    logs_.append({10005, QStringLiteral("删除人力资源员工信息,员工名称:") + list_.value(row, QStringLiteral("NAME")).toString()});
    list_.deleteRow(row);
    return true;
}

void THRPersonData::LogWithSave(int code, const QString& detail)
{
    logs_.append({code, detail});
}

QList<QPair<QString, QString>> THRPersonData::DeptChoices()
{
    QList<QPair<QString, QString>> choices;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME FROM HR_dept WHERE CODE IS NOT NULL ORDER BY CODE"));
    while (q.next()) {
        // The SQL leaves out null codes, but a code of blanks only shows up after trimming and is
        // skipped below, since it could not serve as a stored value.
        const QString code = q.value(0).toString().trimmed();
        if (!code.isEmpty())
            choices.append({code, code + QLatin1Char(' ') + q.value(1).toString().trimmed()});
    }
    return choices;
}

QList<QPair<QString, QString>> THRPersonData::OpenTypeList(int typeId)
{
    QList<QPair<QString, QString>> choices;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, COMMENTS FROM HR_TypeInfo WHERE typeID = ? ORDER BY CODE"),
                                      {typeId});
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        const QString comments = q.value(1).toString().trimmed();
        // Code "01" with comment "Day" is shown as "01 Day"; without a comment the code stands
        // alone, with no trailing blank. The stored value is the trimmed code in both cases.
        choices.append({code, comments.isEmpty() ? code : code + QLatin1Char(' ') + comments});
    }
    return choices;
}

THRQueryData::THRQueryData(TdmUpdata& dm) : dm_(dm) {}

void THRQueryData::Open()
{
    // The condition matches no row, but the result still brings the columns, so a grid can be set
    // up before the first search.
    rows_.load(dm_.Data_01(), Employees + QStringLiteral(" WHERE 1 = 0"));
}

void THRQueryData::Query(const QString& name)
{
    ui::BoundConditions where;
    where.contains({QStringLiteral("NAME")}, name);
    // Unlike Search there is no condition on Job_state, and the statement is not kept, since
    // nothing here reads it again.
    rows_.load(dm_.Data_01(), Employees + where.where() + ByCode, where.values());
}

} // namespace tarn::basedata
