// The quality-record windows driven offscreen on both databases: opened by their menu codes;
// the department window's tabs and pages follow the chosen department, entries are made
// through the editor and the navigator and nothing before a department is chosen; without the
// edit right only browsing; the equipment window shows its quality tabs only with an
// equipment and its process pages follow the process chosen; the item window follows the item.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "RecordsFixture.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "quality/QualityForms.h"
#include "quality/records/QualityRecordForms.h"
#include "quality/records/TRecordPage.h"
#include "shared/FormRegistry.h"
#include <QTabWidget>

using namespace tarn;
using namespace tarn::quality;

namespace {

class RecordForms : public test::RecordsTest {
protected:
    QStringList tabs(QTabWidget* w, bool visibleOnly = false)
    {
        QStringList out;
        for (int i = 0; i < w->count(); ++i)
            if (!visibleOnly || w->isTabVisible(i))
                out << w->tabText(i);
        return out;
    }
    // A new entry typed into the editor and posted by the navigator.
    void enter(TRecordPage* page, const char* field, const QString& text)
    {
        page->Navigator->Insert();
        ASSERT_TRUE(page->Inspector->setFieldText(QString::fromLatin1(field), text));
        ASSERT_TRUE(page->Navigator->Post());
    }
};

TEST_F(RecordForms, EveryFormOpensByItsMenuCode)
{
    TARN_REQUIRE_DB();
    FormRegistry registry;
    RegisterForms(registry);
    const struct { const char* code; const char* cls; } entries[] = {
        {"DEPTQLT", "TfrmQlt_All"}, {"QLTEQUIT", "Tfrmtv_DeptEquip_qlt"}, {"QLTITEM", "TfrmSerach_CodeBaseQltItems"}};
    for (const auto& e : entries) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(e.code));
        ASSERT_NE(entry, nullptr) << e.code;
        EXPECT_EQ(entry->className, QString::fromLatin1(e.cls)) << e.code;
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        ASSERT_NE(form, nullptr) << e.code;
        form->show();
    }
}

TEST_F(RecordForms, TheDepartmentPagesFollowTheChosenDepartment)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmQlt_All> form(*dm);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("品质管理--全体系统"));
    EXPECT_EQ(tabs(form.PageControl1), (QStringList{QStringLiteral("目标与责任"), QStringLiteral("品质管理"), QStringLiteral("4M管理"),
                                                     QStringLiteral("异常管理"), QStringLiteral("预防与量产")}));
    EXPECT_EQ(tabs(form.TabPages().at(2)).size(), 5);
    EXPECT_EQ(form.Pages().size(), 21);
    // The first table of each tab is open; the others open when their page is chosen.
    EXPECT_TRUE(form.Page(QStringLiteral("MQM_08_MAN"))->IsOpen());
    TRecordPage* files = form.Page(QStringLiteral("MQM_03_file_manager"));
    EXPECT_FALSE(files->IsOpen());
    form.TabPages().at(0)->setCurrentIndex(2);
    EXPECT_TRUE(files->IsOpen());
    // Choosing another tab shows its first page.
    form.PageControl1->setCurrentIndex(1);
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(form.TabPages().at(0)->currentIndex(), 0);

    // Before a department is chosen nothing is entered.
    TRecordPage* aims = form.Page(QStringLiteral("MQM_01_quality_aim"));
    aims->Navigator->Insert();
    EXPECT_EQ(aims->Model->rowCount(), 0);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("QltRecords"), QStringLiteral("MSG01")));

    ASSERT_TRUE(form.SelectDept(3));
    enter(aims, "QUALITY_AIM", QStringLiteral("客户投诉为零"));
    enter(files, "file_name", QStringLiteral("检验规程"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_01_quality_aim WHERE MAIN_ID = 3 AND QUALITY_AIM = ?"),
                    {QStringLiteral("客户投诉为零")}),
              1);
    // The editor shows the stamps of the entry, read-only.
    EXPECT_EQ(aims->Inspector->fieldText(QStringLiteral("CREATED_BY")), QStringLiteral("7"));
    EXPECT_FALSE(aims->Inspector->setFieldText(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("1")));
    // A count refuses a text that is no number, and nothing changes.
    TRecordPage* abnormal = form.Page(QStringLiteral("MQM_10_abnormal_manager"));
    abnormal->Navigator->Insert();
    EXPECT_FALSE(abnormal->Inspector->setFieldText(QStringLiteral("obj_num_before"), QStringLiteral("十二")));
    abnormal->Navigator->Cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_10_abnormal_manager")), 0);

    // Another department: every opened page shows its entries, without reopening.
    ASSERT_TRUE(form.SelectDept(4));
    EXPECT_EQ(aims->Model->rowCount(), 0);
    EXPECT_EQ(files->Model->rowCount(), 0);
    ASSERT_TRUE(form.SelectDept(3));
    EXPECT_EQ(aims->Model->rowCount(), 1);
    EXPECT_EQ(files->Model->rowCount(), 1);
    EXPECT_EQ(aims->Inspector->fieldText(QStringLiteral("QUALITY_AIM")), QStringLiteral("客户投诉为零"));
}

TEST_F(RecordForms, WithoutTheEditRightThePagesOnlyShow)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO MQM_04_record (ID, MAIN_ID, manage_object) VALUES (1, 3, '检验记录')"));
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmQlt_All> form(*dm);
    form.show();
    ASSERT_TRUE(form.SelectDept(3));
    TRecordPage* records = form.Page(QStringLiteral("MQM_04_record"));
    ASSERT_EQ(records->Model->rowCount(), 1);
    EXPECT_EQ(records->Inspector->fieldText(QStringLiteral("manage_object")), QStringLiteral("检验记录"));
    for (TRecordPage* page : form.Pages()) {
        EXPECT_FALSE(page->Navigator->isEnabled());
        EXPECT_TRUE(page->Inspector->isReadOnly());
    }
    EXPECT_FALSE(records->Inspector->setFieldText(QStringLiteral("manage_object"), QStringLiteral("改了")));
}

TEST_F(RecordForms, TheEquipmentTabsShowWithAnEquipmentAndFollowTheProcessChosen)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<Tfrmtv_DeptEquip_qlt> form(*dm);
    form.show();
    const QStringList all{QStringLiteral("设备信息"), QStringLiteral("工艺指导书"), QStringLiteral("工艺的实施"),
                          QStringLiteral("设备管理"), QStringLiteral("设备检测"), QStringLiteral("工序控制改进")};
    EXPECT_EQ(tabs(form.PageControl1), all);
    EXPECT_EQ(tabs(form.PageControl1, true), QStringList{QStringLiteral("设备信息")});
    ASSERT_TRUE(form.SelectDept(3)); // no equipment
    EXPECT_EQ(tabs(form.PageControl1, true), QStringList{QStringLiteral("设备信息")});
    ASSERT_TRUE(form.SelectDept(4));
    EXPECT_EQ(tabs(form.PageControl1, true), all);
    EXPECT_EQ(form.Data().CurrentEquipID(), 41);
    EXPECT_EQ(form.CurrentProcessID(), 411);

    // Entries of the second process, then of the equipment.
    form.Grid2->setCurrentSourceRow(1);
    EXPECT_EQ(form.CurrentProcessID(), 412);
    form.PageControl1->setCurrentIndex(5);
    TRecordPage* level = form.Page(QStringLiteral("MQM_26_work_level"));
    ASSERT_TRUE(level->IsOpen());
    enter(level, "manage_level", QStringLiteral("首件检验"));
    EXPECT_EQ(count(QStringLiteral("SELECT MAIN_ID FROM MQM_26_work_level")), 412);
    form.PageControl1->setCurrentIndex(3);
    enter(form.Page(QStringLiteral("MQM_22_equip_manager")), "weakness", QStringLiteral("主轴"));
    EXPECT_EQ(count(QStringLiteral("SELECT MAIN_ID FROM MQM_22_equip_manager")), 41);
    EXPECT_EQ(logged(QStringLiteral("D04_机加车间") + msg(QStringLiteral("frmtv_DeptEquip_qlt"), QStringLiteral("MSG06"))), 1);

    // The first process lists none of them; another equipment lists neither.
    form.Grid2->setCurrentSourceRow(0);
    EXPECT_EQ(level->Model->rowCount(), 0);
    form.Grid2->setCurrentSourceRow(1);
    EXPECT_EQ(level->Model->rowCount(), 1);
    form.PageControl1->setCurrentIndex(0);
    form.Grid1->setCurrentSourceRow(1);
    EXPECT_EQ(form.Data().CurrentEquipID(), 42);
    EXPECT_EQ(form.CurrentProcessID(), 0);
    EXPECT_EQ(level->Model->rowCount(), 0);
    EXPECT_EQ(form.Page(QStringLiteral("MQM_22_equip_manager"))->Model->rowCount(), 0);
    // Without a process nothing is entered on a process page.
    level->Navigator->Insert();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("QltRecords"), QStringLiteral("MSG03")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MQM_26_work_level")), 1);
}

TEST_F(RecordForms, TheItemPagesFollowTheItem)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO MQM_21_reuse_manager (ID, MAIN_ID, reuse_material, mix_rate) VALUES (1, 2, '回料', 0.2)"));
    test::OpenedForm<TfrmSerach_CodeBaseQltItems> form(*dm);
    form.show();
    EXPECT_EQ(tabs(form.PageControl1), (QStringList{QStringLiteral("Item基本信息"), QStringLiteral("再生材料"), QStringLiteral("长期库存"),
                                                     QStringLiteral("不良品识别")}));
    ASSERT_EQ(form.CurrentItemID(), 1);
    EXPECT_EQ(form.ItemInfo->fieldText(QStringLiteral("CODE")), QStringLiteral("A-100"));
    EXPECT_EQ(form.ItemInfo->fieldText(QStringLiteral("ENG_ITEM_FLAG")), QStringLiteral("是"));
    EXPECT_EQ(form.ItemInfo->fieldText(QStringLiteral("ITEM_TYPE")), QStringLiteral("成品"));
    TRecordPage* reuse = form.Page(QStringLiteral("MQM_21_reuse_manager"));
    TRecordPage* bad = form.Page(QStringLiteral("MQM_25_bad_pdt_identify"));
    EXPECT_EQ(reuse->Model->rowCount(), 0);
    enter(bad, "bad_pdt_identify", QStringLiteral("外观划伤"));
    enter(form.Page(QStringLiteral("MQM_24_longtime_inWarehouse")), "judge_standard", QStringLiteral("超过一年"));

    form.Grid1->setCurrentSourceRow(1);
    EXPECT_EQ(form.ItemInfo->fieldText(QStringLiteral("CODE")), QStringLiteral("B-200"));
    EXPECT_EQ(reuse->Model->rowCount(), 1);
    EXPECT_EQ(bad->Model->rowCount(), 0);
    EXPECT_EQ(form.Page(QStringLiteral("MQM_24_longtime_inWarehouse"))->Model->rowCount(), 0);
    form.Grid1->setCurrentSourceRow(0);
    EXPECT_EQ(bad->Model->rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT MAIN_ID FROM MQM_25_bad_pdt_identify")), 1);
}

} // namespace
