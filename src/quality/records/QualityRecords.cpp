/*
 * Describes the record tables as data and gives them one row model, TQualityRecords, that reads,
 * adds, posts and deletes entries. This works because the tables share the columns the code relies
 * on: ID as key and MAIN_ID for the owner. A model is given its owner by SetOwner and read by
 * Open; from then on a new owner causes a new read. insertRow only prepares an entry that postRow
 * stores, while deleteRow stores its change at once. Both write a text to the operation log, made
 * from the owner's text and the message keys in the table's entry.
 */
#include "quality/records/QualityRecords.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::quality {

namespace {

using RecKind = RecordField::Kind;

} // namespace

// An entry gives the outer tab, the page caption, the table, the owner kind, the message keys for
// posting and deleting, and the fields. The order is the display order, and entries of one tab
// must stay together because TfrmQlt_All starts a new tab at each change of caption. The two keys
// follow no fixed pattern: the first table posts with MSG01 and deletes with MSG02, the fourth
// posts with MSG08 and deletes with MSG07.
const QList<RecordTable>& DeptRecordTables()
{
    static const QList<RecordTable> tables{
        {"目标与责任", "品质方针和目标", "MQM_01_quality_aim", RecordOwner::Department, "MSG01", "MSG02",
         {{"QUALITY_POLICY", "质量方针", RecKind::Text},
          {"QUALITY_AIM", "质量目标", RecKind::Text},
          {"customer_complain", "顾客投诉", RecKind::Text},
          {"badness_in_wip", "工序内不良", RecKind::Text},
          {"badness_in_po", "外购不良", RecKind::Text},
          {"who_answer_for", "谁负责", RecKind::Text},
          {"what_time_reach", "何时达到", RecKind::Text},
          {"what_basis", "根据什么", RecKind::Text},
          {"how_do_it", "如何做", RecKind::Text}}},
        {"目标与责任", "责任与权限", "MQM_02_DUTY_purview", RecordOwner::Department, "MSG03", "MSG04",
         {{"dept_function", "部门职能", RecKind::Text},
          {"QUALITY_DUTY", "部门责任", RecKind::Text},
          {"QUALITY_purview", "部门权限", RecKind::Text}}},
        {"目标与责任", "品质文件", "MQM_03_file_manager", RecordOwner::Department, "MSG05", "MSG06",
         {{"file_name", "文件名称", RecKind::Text},
          {"file_prepare", "文件编制", RecKind::Text},
          {"file_check", "文件审查", RecKind::Text},
          {"file_authorite", "文件认可", RecKind::Text},
          {"file_time_limit", "管理期限", RecKind::Text},
          {"file_provide", "发放范围", RecKind::Text}}},
        {"品质管理", "记录管理", "MQM_04_record", RecordOwner::Department, "MSG08", "MSG07",
         {{"manage_object", "管理对象", RecKind::Text},
          {"manage_method", "管理方法", RecKind::Text}}},
        {"品质管理", "内部监察", "MQM_05_in_supervise", RecordOwner::Department, "MSG10", "MSG09",
         {{"supervise_object", "监察对象名称", RecKind::Text},
          {"check_frequency", "监察频度", RecKind::Text},
          {"correct_method", "纠正方法", RecKind::Text}}},
        {"品质管理", "项目管理", "MQM_06_manager_prj", RecordOwner::Department, "MSG12", "MSG11",
         {{"manage_project", "项目名称", RecKind::Text},
          {"manage_method", "管理方法", RecKind::Text}}},
        {"品质管理", "品质改善", "MQM_07_quality_improve", RecordOwner::Department, "MSG42", "MSG13",
         {{"improve_method", "改善方法", RecKind::Text},
          {"descrition", "描述", RecKind::Text},
          {"method_limit", "方法限制", RecKind::Text}}},
        {"4M管理", "人员变更", "MQM_08_MAN", RecordOwner::Department, "MSG15", "MSG14",
         {{"operator_chgr", "操作人员变更", RecKind::Text},
          {"infom_path", "传递途径", RecKind::Text},
          {"author_path", "认可途径", RecKind::Text},
          {"treat_with_method", "处理方法", RecKind::Text}}},
        {"4M管理", "设备变更", "MQM_08_equip", RecordOwner::Department, "MSG17", "MSG16",
         {{"equip_chge", "设备变更", RecKind::Text},
          {"infom_path", "传递途径", RecKind::Text},
          {"author_path", "认可途径", RecKind::Text},
          {"treat_with_method", "处理方法", RecKind::Text}}},
        {"4M管理", "材料变更", "MQM_08_material", RecordOwner::Department, "MSG19", "MSG18",
         {{"material_chgr", "材料变更", RecKind::Text},
          {"infom_path", "传递途径", RecKind::Text},
          {"author_path", "认可途径", RecKind::Text},
          {"treat_with_method", "处理方法", RecKind::Text}}},
        {"4M管理", "方法变更", "MQM_08_method", RecordOwner::Department, "MSG21", "MSG20",
         {{"technique_chgr", "方法变更", RecKind::Text},
          {"infom_path", "传递途径", RecKind::Text},
          {"author_path", "认可途径", RecKind::Text},
          {"treat_with_method", "处理方法", RecKind::Text},
          {"recognise_method_m", "批量识别方法", RecKind::Text},
          {"recognise_method_t", "变更测试方法", RecKind::Text}}},
        {"4M管理", "变更品的品质确认", "MQM_08_chge_affirm", RecordOwner::Department, "MSG23", "MSG22",
         {{"chge_info", "变更内容", RecKind::Text},
          {"check_prj", "检测项目", RecKind::Text},
          {"check_time", "检测期间", RecKind::Text},
          {"lot_num", "批量数", RecKind::Count},
          {"judge_of", "实施评价", RecKind::Text},
          {"first_lot_dept", "首批担当", RecKind::Text},
          {"scene_judge_of", "现场评价", RecKind::Text},
          {"problem_point", "问题点", RecKind::Text},
          {"improve_method", "改善方法", RecKind::Text}}},
        {"异常管理", "异常发生", "MQM_10_abnormal_manager", RecordOwner::Department, "MSG25", "MSG24",
         {{"abnormity", "异常描述", RecKind::Text},
          {"obj_num_before", "发生前对象个数", RecKind::Count},
          {"obj_num_after", "发生后对象个数", RecKind::Count},
          {"task_method", "作业方法", RecKind::Text},
          {"tools_used", "使用的工具", RecKind::Text},
          {"things_consider", "作业时考虑的事情", RecKind::Text},
          {"project_affirm", "确认项目", RecKind::Text}}},
        {"异常管理", "作业中断", "MQM_10_task_break", RecordOwner::Department, "MSG27", "MSG26",
         {{"task_name", "作业名称", RecKind::Text},
          {"operate_mathod", "中断处理方法", RecKind::Text}}},
        {"异常管理", "工序准备试验品", "MQM_10_pdt_test", RecordOwner::Department, "MSG29", "MSG28",
         {{"task_name", "作业名称", RecKind::Text},
          {"put_place", "放置位置", RecKind::Text},
          {"identify_mathod", "识别方法", RecKind::Text}}},
        {"异常管理", "零部件落下", "MQM_10_pdt_down", RecordOwner::Department, "MSG31", "MSG30",
         {{"pdt_name", "零部件名称", RecKind::Text},
          {"ConTRoL_method", "控制方法", RecKind::Text},
          {"control_man", "处理人员", RecKind::Text}}},
        {"异常管理", "紧急加工", "MQM_10_urgency_manager", RecordOwner::Department, "MSG33", "MSG32",
         {{"urgency_define", "紧急加工的定义", RecKind::Text},
          {"check_info", "监视内容", RecKind::Text},
          {"tools_uses", "工具使用", RecKind::Text},
          {"task_state", "作业状态", RecKind::Text},
          {"check_num", "检查个数", RecKind::Count},
          {"check_frequency", "检查频率", RecKind::Text},
          {"identify", "识别", RecKind::Text}}},
        {"预防与量产", "预防处置", "MQM_15_defend_method", RecordOwner::Department, "MSG35", "MSG34",
         {{"badness_name", "不良内容", RecKind::Text},
          {"op_method", "处理规定", RecKind::Text},
          {"defend_method", "预防措施", RecKind::Text}}},
        {"预防与量产", "外协管理", "MQM_15_ven_control", RecordOwner::Department, "MSG37", "MSG36",
         {{"vendor_name", "供应商", RecKind::Text},
          {"badness_info", "不良内容", RecKind::Text},
          {"ConTRoL_method", "处理及预防措施", RecKind::Text}}},
        {"预防与量产", "量产评价/准备", "MQM_15_lot_prepare", RecordOwner::Department, "MSG39", "MSG38",
         {{"pdt_name", "产品名称", RecKind::Text},
          {"plan_info", "准备计划", RecKind::Text},
          {"check_equipment", "测量仪器准备情况", RecKind::Text},
          {"other_info", "其他需要检查的信息", RecKind::Text}}},
        {"预防与量产", "量产评价/工序能力", "MQM_15_quality_ability", RecordOwner::Department, "MSG41", "MSG40",
         {{"task_name", "工序名称", RecKind::Text},
          {"quality_info", "品质保证能力", RecKind::Text},
          {"problem_find", "发现的问题", RecKind::Text}}},
    };
    return tables;
}

// Tab and page caption are equal here, as each table has a tab of its own and RecTabs uses only
// the tab caption. Process and equipment tables are mixed in display order; the owner kind of the
// entry decides which ID the form passes, so a wrong kind would file entries under an unrelated
// ID.
const QList<RecordTable>& EquipRecordTables()
{
    static const QList<RecordTable> tables{
        {"工艺指导书", "工艺指导书", "MQM_19_task_instructor", RecordOwner::Process, "MSG02", "MSG01",
         {{"task_sequence", "工作顺序", RecKind::Text},
          {"work_condition", "加工条件", RecKind::Text},
          {"work_method", "加工方法", RecKind::Text},
          {"material_manage", "材料，零件管理要点", RecKind::Text},
          {"work_equip", "工装夹具", RecKind::Text},
          {"check_equip", "检测仪器", RecKind::Text}}},
        {"工艺的实施", "工艺的实施", "MQM_20_task_implement", RecordOwner::Process, "MSG04", "MSG03",
         {{"actualize_info", "实施要点", RecKind::Text}}},
        {"设备管理", "设备管理", "MQM_22_equip_manager", RecordOwner::Equipment, "MSG06", "MSG05",
         {{"weakness", "设备弱点", RecKind::Text},
          {"pos_easy_change", "易变化部分", RecKind::Text},
          {"pos_not_firm", "不稳定部分", RecKind::Text},
          {"maintain_method", "维护方法", RecKind::Text}}},
        {"设备检测", "设备检测", "MQM_23_equip_check", RecordOwner::Equipment, "MSG08", "MSG07",
         {{"check_prj_daily", "日常检测项目", RecKind::Text},
          {"check_prj_interval", "定期检测项目", RecKind::Text},
          {"check_frequency", "检修频率", RecKind::Text},
          {"abnormity_method", "异常处理方法", RecKind::Text}}},
        {"工序控制改进", "工序控制改进", "MQM_26_work_level", RecordOwner::Process, "MSG10", "MSG09",
         {{"manage_level", "当前管理水平", RecKind::Text},
          {"how_to_better", "如何改进管理水平", RecKind::Text}}},
    };
    return tables;
}

// The last table has an empty delete key. DeleteText then returns an empty text and deleteRow
// writes no log entry for it; any other table needs a real key here.
const QList<RecordTable>& ItemRecordTables()
{
    static const QList<RecordTable> tables{
        {"再生材料", "再生材料", "MQM_21_reuse_manager", RecordOwner::Item, "MSG02", "MSG01",
         {{"reuse_material", "再生材料名称", RecKind::Text},
          {"mix_rate", "最高混合比率", RecKind::Ratio},
          {"mix_method", "混合方法", RecKind::Text}}},
        {"长期库存", "长期库存", "MQM_24_longtime_inWarehouse", RecordOwner::Item, "MSG04", "MSG03",
         {{"judge_standard", "判断标准", RecKind::Text},
          {"manage_method", "管理方法", RecKind::Text},
          {"recheck_regulate", "再检规定", RecKind::Text}}},
        {"不良品识别", "不良品识别", "MQM_25_bad_pdt_identify", RecordOwner::Item, "MSG06", "",
         {{"bad_pdt_identify", "不良品的判断标准", RecKind::Text},
          {"half_pdt_identify", "半成品识别", RecKind::Text},
          {"spilth_identify", "多余零件识别", RecKind::Text},
          {"design_change_pdt_identify", "设计变更品识别", RecKind::Text},
          {"special_buy_pdt", "特采品识别", RecKind::Text}}},
    };
    return tables;
}

// Searches the departments' list first, then equipment and items, ignoring case, and returns the
// first match or null. The pointer leads into a static list, so it stays valid while the program
// runs and must not be deleted.
const RecordTable* FindRecordTable(const QString& table)
{
    for (const QList<RecordTable>* list : {&DeptRecordTables(), &EquipRecordTables(), &ItemRecordTables()})
        for (const RecordTable& t : *list)
            if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

// A message key has a meaning only within its section: MSG01 belongs to posting for
// MQM_01_quality_aim but to deleting for MQM_19_task_instructor. Equipment and process tables
// share one section, so their keys must differ from each other; they use MSG01 to MSG10 once each.
QString RecordSection(RecordOwner owner)
{
    switch (owner) {
    case RecordOwner::Department:
        return QStringLiteral("frmQlt_All");
    case RecordOwner::Equipment:
    case RecordOwner::Process:
        return QStringLiteral("frmtv_DeptEquip_qlt");
    case RecordOwner::Item:
        break;
    }
    return QStringLiteral("frmtv_Item_QLT");
}

// The right to edit is read when the object is built, and insertRow, postRow and deleteRow each
// test this stored value.
TQualityRecords::TQualityRecords(TdmUpdata& dm, const RecordTable& table)
    : ui::DataSetRows(&rows_), dm_(dm), table_(table), canEdit_(dm.GlobalParams().GetCanEdit())
{
}

void TQualityRecords::Open()
{
    // The flag is set before the read, so after a failed read the table still counts as open and
    // the next change of owner reads again. Each call reads anew.
    open_ = true;
    Reload();
}

void TQualityRecords::SetOwner(qint64 ownerId, const QString& ownerText)
{
    // The text is taken over even if the ID is the same, because the log texts use it and an owner
    // may have been renamed. The column count tells whether anything was read yet. With
    // SetOwner(12) before Open, 12 is only remembered; Open reads for 12, a second SetOwner(12)
    // returns here, and SetOwner(15) reads again.
    ownerText_ = ownerText;
    if (ownerId == ownerId_ && rows_.columnCount() > 0)
        return;
    ownerId_ = ownerId;
    if (open_)
        Reload();
}

void TQualityRecords::Reload()
{
    // A table name cannot be a bound parameter, so it is put into the statement, while the owner's
    // ID is bound. Without an owner the query still runs and supplies the columns; insertRow
    // creates no entries for such an ID.
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM %1 WHERE MAIN_ID = ? ORDER BY ID").arg(TableName()), {ownerId_});
}

QString TQualityRecords::PostText() const
{
    const QString message = dm_.GetMsg(RecordSection(table_.owner), QString::fromLatin1(table_.postKey));
    // This table's log text starts with a word for the item: the owner text A-100 gives "项目 A-100"
    // followed by the message. The name is compared exactly, so a change of spelling in
    // ItemRecordTables has to be made here as well.
    if (TableName() == QLatin1String("MQM_25_bad_pdt_identify"))
        return QStringLiteral("项目 ") + ownerText_ + message;
    return ownerText_ + message;
}

QString TQualityRecords::DeleteText() const
{
    // An empty text tells deleteRow to log nothing. The test comes first, so no message is looked
    // up for an empty key.
    if (*table_.deleteKey == '\0')
        return {};
    const QString message = dm_.GetMsg(RecordSection(table_.owner), QString::fromLatin1(table_.deleteKey));
    // Two tables have a prefix of their own: a space for this one, and a message from the section
    // LogMes for MQM_08_method. Both names must match the entries in DeptRecordTables exactly.
    if (TableName() == QLatin1String("MQM_02_DUTY_purview"))
        return QLatin1Char(' ') + ownerText_ + message;
    if (TableName() == QLatin1String("MQM_08_method"))
        return dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG11")) + ownerText_ + message;
    return ownerText_ + message;
}

void TQualityRecords::Show(const char* key) const
{
    // The key is looked up under Section, not under the section RecordSection gives for the log
    // texts, so the same key can stand for another message there.
    dm_.ShowMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

int TQualityRecords::insertRow()
{
    if (!canEdit_)
        return -1;
    // Entries are found again only through MAIN_ID, so an insert without an owner is refused with
    // a message for the kind of owner to choose. Like every refusal in this method it returns -1,
    // which callers must test before using the row.
    if (ownerId_ <= 0) {
        switch (table_.owner) {
        case RecordOwner::Department:
            Show("MSG01");
            break;
        case RecordOwner::Equipment:
            Show("MSG02");
            break;
        case RecordOwner::Process:
            Show("MSG03");
            break;
        case RecordOwner::Item:
            Show("MSG04");
            break;
        }
        return -1;
    }
    // The read brings the columns that the setValue calls below need, so a table not opened yet is
    // read before a row is appended.
    if (!open_)
        Open();
    // The ID is fetched before the row is appended, so a failure leaves no half-filled row behind.
    const int id = dm_.GetNextID(TableName(), QStringLiteral("ID"));
    if (id <= 0) {
        Show("MSG05");
        return -1;
    }
    const int row = rows_.appendRow();
    rows_.setValue(row, QStringLiteral("ID"), id);
    // This is the column Reload selects by; without it the stored entry would not be listed for
    // its owner again. The row exists only in memory until postRow saves it.
    rows_.setValue(row, QStringLiteral("MAIN_ID"), ownerId_);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    return row;
}

bool TQualityRecords::postRow(int row)
{
    // This test comes before the one for the right to edit, so leaving an unchanged row succeeds
    // for a user who may only read.
    if (!basedata::IsPending(rows_, row))
        return true;
    if (!canEdit_)
        return false;
    basedata::StampRow(dm_, rows_, row);
    // The text is made before saving and the log call is handed over as a function, so SaveAtOnce
    // determines when it runs. Posting is logged under 10004, deleting under 10005.
    const QString text = PostText();
    return basedata::SaveAtOnce(dm_, rows_, TableName(), {QStringLiteral("ID")}, {},
                                [&] { dm_.LogOperation(dm_.Data_01(), 10004, text); });
}

bool TQualityRecords::deleteRow(int row)
{
    if (!canEdit_ || row < 0 || row >= rows_.rowCount())
        return false;
    // An entry that was never stored is only taken out of memory: there is nothing to delete in
    // the database and nothing to log.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted) {
        rows_.deleteRow(row);
        return true;
    }
    const QString text = DeleteText();
    rows_.deleteRow(row);
    const bool deleted = basedata::SaveAtOnce(dm_, rows_, TableName(), {QStringLiteral("ID")}, {}, [&] {
        // The text is empty for MQM_25_bad_pdt_identify, which has no delete key; its entries are
        // deleted without a log entry.
        if (!text.isEmpty())
            dm_.LogOperation(dm_.Data_01(), 10005, text);
    });
    if (!deleted)
        rows_.cancelUpdates(); // the entry is listed again as it is stored
    return deleted;
}

void TQualityRecords::cancelChanges()
{
    // The call names no row: it is addressed to the data set as a whole, not just to the entry
    // being edited.
    rows_.cancelUpdates();
}

} // namespace tarn::quality
