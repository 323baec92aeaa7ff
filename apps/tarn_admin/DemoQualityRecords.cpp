/*
 * Fills the quality system's record tables with sample texts for the quality department, the
 * machining shop, a lathe, one of its processes and an item. The entries are written down as plain
 * tables of columns and texts, and AddQltDemoEntry posts them one at a time through
 * quality::TQualityRecords. What the owner key refers to changes with the group: a department, a
 * machine, a process or an item. All posts share one module, which must be attached, loaded and
 * opened for editing before the first of them.
 */
#include "DemoQualityRecords.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoModule.h"
#include "quality/records/QualityRecords.h"
#include <QDir>

namespace tarn {

namespace {

// One record to be posted, without its owner. The pointers refer to string literals, so an entry
// can be copied freely and owns no text.
struct QltDemoEntry {
    const char* table;
    QList<QPair<const char*, const char*>> values; // column, text (a count or ratio as digits)
    int startDays;                                 // START_DATE: the demo day plus this
};

// One entry of a table for the owner, posted through the record pages' data.
void AddQltDemoEntry(TdmUpdata& dm, const DemoDays& days, qint64 owner, const QString& ownerText, const QltDemoEntry& e)
{
    // The table is looked up by name among the known record tables; an unknown name gives null and
    // the entry is passed over without a message.
    const quality::RecordTable* table = quality::FindRecordTable(QString::fromLatin1(e.table));
    if (!table)
        return;
    quality::TQualityRecords records(dm, *table);
    // The owner is set before Open, so that the rows opened and the one inserted belong to it.
    records.SetOwner(owner, ownerText);
    records.Open();
    const int row = records.insertRow();
    // A negative row means that no row was inserted, so there is nothing to fill or post.
    if (row < 0)
        return;
    // Column names are plain Latin letters, but the texts are Chinese and have to be read as
    // UTF-8; read as Latin-1 they would come out garbled.
    for (const auto& [column, text] : e.values)
        records.Rows().setValue(row, QString::fromLatin1(column), QString::fromUtf8(text));
    records.Rows().setValue(row, QStringLiteral("START_DATE"), days.at(e.startDays, 0));
    records.Rows().setValue(row, QStringLiteral("COMMENT"), QStringLiteral("体系文件第二版"));
    // Posting comes last, once the start date and the comment are in the row along with the
    // entry's own values.
    records.postRow(row);
}

} // namespace

void AddDemoQualityRecords(db::Connection& conn)
{
    // Only the table of quality aims is asked, for all the groups below. It is the first one
    // written, so a single row in it keeps the whole step from running again.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MQM_01_quality_aim")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // The module works thirty days before the demo day. The entries' start dates are counted from
    // the demo day instead, so they may lie before or after this date.
    AttachDemoModule(dm, conn, days.at(-30, 9));
    dm.LoadSysParams();
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& c = dm.Data_01();
    // Gives the department's label as code, underscore and name, for code 105 a text beginning
    // with "105_". An unknown key gives an empty text, and the entries are still posted with it.
    const auto nodeText = [&c](int dept) {
        db::DataSet d;
        d.load(c, QStringLiteral("SELECT CODE, NAME FROM dept WHERE ID = ?"), {dept});
        return d.rowCount() == 0 ? QString()
                                 : d.value(0, QStringLiteral("CODE")).toString() + QLatin1Char('_') + d.value(0, QStringLiteral("NAME")).toString();
    };

    // The quality department (105) and the machining shop.
    const int quality = 6;
    // Five entries for the department's key 6. Their start dates run from 120 to 30 days before
    // the demo day.
    const QltDemoEntry qualityEntries[] = {
        {"MQM_01_quality_aim",
         {{"QUALITY_POLICY", "质量第一，顾客满意"}, {"QUALITY_AIM", "出厂合格率99.5%"}, {"customer_complain", "每季度不超过2起"},
          {"badness_in_wip", "工序不良率低于0.8%"}, {"badness_in_po", "来料不良率低于1%"}, {"who_answer_for", "品质部经理"},
          {"what_time_reach", "本年度末"}, {"what_basis", "月度品质报表"}, {"how_do_it", "首件检验、巡检与供应商辅导"}},
         -120},
        {"MQM_02_DUTY_purview",
         {{"dept_function", "来料、过程和成品检验"}, {"QUALITY_DUTY", "判定批次合格与否，跟踪不合格处理"}, {"QUALITY_purview", "停线、拒收"}},
         -120},
        {"MQM_03_file_manager",
         {{"file_name", "进货检验规程"}, {"file_prepare", "品质部"}, {"file_check", "技术部"}, {"file_authorite", "总经理"},
          {"file_time_limit", "三年"}, {"file_provide", "品质部、采购部、仓储部"}},
         -90},
        {"MQM_04_record", {{"manage_object", "检验记录"}, {"manage_method", "按月装订，保存三年"}}, -90},
        {"MQM_15_defend_method", {{"badness_name", "外圆尺寸超差"}, {"op_method", "隔离、全检"}, {"defend_method", "增加首件和巡检频次"}}, -30},
    };
    for (const QltDemoEntry& e : qualityEntries)
        AddQltDemoEntry(dm, days, quality, nodeText(quality), e);
    // The counts before and after the abnormality are digits in text form, as the value pairs hold
    // nothing but text. Its start at day -10 is the latest of all the entries.
    const QltDemoEntry shopEntries[] = {
        {"MQM_08_MAN", {{"operator_chgr", "新员工上岗"}, {"infom_path", "班组长通知品质部"}, {"author_path", "培训合格后车间主任认可"},
                        {"treat_with_method", "首批产品全检"}}, -60},
        {"MQM_08_equip", {{"equip_chge", "更换主轴轴承"}, {"infom_path", "设备科通知车间"}, {"author_path", "试切合格"},
                          {"treat_with_method", "首件三坐标检测"}}, -45},
        {"MQM_10_abnormal_manager",
         {{"abnormity", "批量尺寸偏大"}, {"obj_num_before", "120"}, {"obj_num_after", "0"}, {"task_method", "停机、隔离"},
          {"tools_used", "千分尺"}, {"things_consider", "追溯上一次合格检验后的产品"}, {"project_affirm", "刀具磨损"}},
         -10},
    };
    for (const QltDemoEntry& e : shopEntries)
        AddQltDemoEntry(dm, days, Machining, nodeText(Machining), e);

    // The first lathe of the machining shop and its first process.
    const qint64 lathe = c.scalar(QStringLiteral("SELECT MIN(ID) FROM WIP_EQUIPMENT WHERE DEPT_ID = ?"), {Machining}).toLongLong();
    // MIN(ID) is NULL for a shop without equipment and becomes 0, in which case both the machine
    // and the process entries are left out.
    if (lathe > 0) {
        const QltDemoEntry machineEntries[] = {
            {"MQM_22_equip_manager", {{"weakness", "主轴温升"}, {"pos_easy_change", "刀架定位"}, {"pos_not_firm", "尾座"},
                                      {"maintain_method", "每班清理，每周加油"}}, -60},
            {"MQM_23_equip_check", {{"check_prj_daily", "油位、气压"}, {"check_prj_interval", "主轴精度"}, {"check_frequency", "每季度"},
                                    {"abnormity_method", "停机报修"}}, -60},
        };
        // The owner is the machine's key, while the text beside it stays that of the shop.
        for (const QltDemoEntry& e : machineEntries)
            AddQltDemoEntry(dm, days, lathe, nodeText(Machining), e);
        // scalar takes the first value of the ordered result, so this is the process with the
        // lowest code and, among equal codes, the lowest key. Without a process the value turns
        // into 0.
        const qint64 process = c.scalar(QStringLiteral("SELECT id FROM WIP_EQUIPMENT_Technics WHERE Equip_id = ? ORDER BY CODE, id"),
                                        {lathe}).toLongLong();
        if (process > 0) {
            const QltDemoEntry processEntries[] = {
                {"MQM_19_task_instructor", {{"task_sequence", "装夹、粗车、精车、检测"}, {"work_condition", "转速800转，进给0.2"},
                                            {"work_method", "按图纸加工"}, {"material_manage", "毛坯去毛刺后上机"},
                                            {"work_equip", "三爪卡盘"}, {"check_equip", "外径千分尺"}}, -60},
                {"MQM_26_work_level", {{"manage_level", "首件检验加巡检"}, {"how_to_better", "引入SPC控制外径"}}, -20},
            };
            // Here too the owner changes, to the process, and the text remains the shop's.
            for (const QltDemoEntry& e : processEntries)
                AddQltDemoEntry(dm, days, process, nodeText(Machining), e);
        }
    }

    // The first item by code, as the item window opens on it.
    db::DataSet item;
    // The key as second sort column settles the order between items with the same code.
    item.load(c, QStringLiteral("SELECT ID, CODE FROM inv_items ORDER BY CODE, ID"));
    if (item.rowCount() > 0) {
        const qint64 id = item.value(0, QStringLiteral("ID")).toLongLong();
        const QString code = item.value(0, QStringLiteral("CODE")).toString();
        const QltDemoEntry itemEntries[] = {
            {"MQM_21_reuse_manager", {{"reuse_material", "本厂回收料"}, {"mix_rate", "0.2"}, {"mix_method", "与新料按比例混合"}}, -90},
            {"MQM_24_longtime_inWarehouse", {{"judge_standard", "入库超过一年"}, {"manage_method", "单独标识存放"},
                                             {"recheck_regulate", "出库前重新检验"}}, -90},
            {"MQM_25_bad_pdt_identify", {{"bad_pdt_identify", "外观划伤、尺寸超差"}, {"half_pdt_identify", "黄色标签"},
                                         {"spilth_identify", "红色周转箱"}, {"design_change_pdt_identify", "加贴变更号"},
                                         {"special_buy_pdt", "特采单随货"}}, -90},
        };
        // For an item the owner's text is its bare code, not a code and name as for the
        // departments.
        for (const QltDemoEntry& e : itemEntries)
            AddQltDemoEntry(dm, days, id, code, e);
    }
}

} // namespace tarn
