// The demo company's settings: transport costs between its places and the shipped report
// templates with their descriptions, added only once.
#include "DemoSetup.h"
#include "DmTest.h"
#include "platform/db/Query.h"

using namespace tarn;

namespace {

using DemoSetup = test::DmTest;

TEST_F(DemoSetup, CostsBetweenThePlacesAndDescribedTemplatesOnlyOnce)
{
    TARN_REQUIRE_DB();
    // Four of the demo's places; 天津 is not among them, so its links are left out.
    for (const char* place : {"深圳", "佛山", "上海", "苏州"})
        c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmnr) VALUES (42, ?)"), {QString::fromUtf8(place)});
    // The print control's table, made again here as an older database holds it; a template row of
    // a shipped document is there.
    c().exec(QStringLiteral("DROP TABLE PRT_Report"));
    c().exec(QStringLiteral("CREATE TABLE PRT_Report (ID INTEGER PRIMARY KEY, ReportName VARCHAR(30), "
                            "COMMENTS VARCHAR(100), DESCRIPTION VARCHAR(50), reportData %1)")
                 .arg(c().dialect().blobType()));
    c().exec(QStringLiteral("INSERT INTO PRT_Report (ID, ReportName) VALUES (500, 'om_songhuodan.rmf')"));

    // Rows of a query as "a/b/..." texts, sorted: the same on both databases whatever their collation.
    const auto texts = [this](const QString& sql) {
        QStringList out;
        for (db::Query q = c().query(sql); q.next();) {
            QStringList fields;
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char('/'));
        }
        out.sort();
        return out;
    };
    for (int run = 0; run < 2; ++run) {
        AddDemoSetup(c());
        EXPECT_EQ(texts(QStringLiteral("SELECT ADDRESS_START, ADDRESS_END, MOVE_COST, MOVEABLE FROM BAS_ADDRESS_COST "
                                      "WHERE ADDRESS_START <> ADDRESS_END")),
                  QStringList({QStringLiteral("上海/深圳/380/Y"), QStringLiteral("上海/苏州/45/Y"),
                               QStringLiteral("佛山/深圳/60/Y"), QStringLiteral("深圳/上海/380/Y"),
                               QStringLiteral("深圳/佛山/60/Y"), QStringLiteral("苏州/上海/45/Y")}))
            << run;
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST WHERE ADDRESS_START = ADDRESS_END")).toInt(), 4);
        EXPECT_EQ(texts(QStringLiteral("SELECT ReportName, DESCRIPTION FROM PRT_Report")),
                  QStringList({QStringLiteral("Fn_MingxiZhang.rmf/明细账"), QStringLiteral("Fn_PingZheng.rmf/凭证"),
                               QStringLiteral("Fn_PzHuiZhongBiao.rmf/凭证汇总表"), QStringLiteral("Fn_RiJiZhang.rmf/日记账"),
                               QStringLiteral("Fn_zhongzhang.rmf/总账"), QStringLiteral("InvDoc_In.rmf/例外入库单"),
                               QStringLiteral("InvDoc_InCHKBLKOut.rmf/检验后报废单"),
                               QStringLiteral("InvDoc_InCHKReWork.rmf/检验后返工单"),
                               QStringLiteral("InvDoc_Out.rmf/例外出库单"),
                               QStringLiteral("Inv_SC_LingLiaodan.rmf/外协领料单"), QStringLiteral("Inv_wip_LingLiaodan.rmf/生产领料单"),
                               QStringLiteral("MesDayWorkDoc.rmf/设备日加工计划"),
                               QStringLiteral("MesWorkDoc.rmf/派工单"),
                               QStringLiteral("Om_xiaoshoudingdan.rmf/销售订单"),
                               QStringLiteral("Po_caigoudingdan_tax.rmf/含税采购订单"),
                               QStringLiteral("Sc_waixiedingdan.rmf/外协订单"),
                               QStringLiteral("Sc_waixiedingdan_tax.rmf/外协订单含税"),
                               QStringLiteral("Sys_UserAuditList.rmf/用户登录记录"),
                               QStringLiteral("Wip_jiagonggongyibiao.rmf/加工工艺表"),
                               QStringLiteral("ck_RuKuJianYanBaoGao.rmf/入库检验报告"),
                               QStringLiteral("ck_RuKuJianYanDan.rmf/入库检验单"),
                               QStringLiteral("ck_TechJianYanDan.rmf/工序检验单"),
                               QStringLiteral("decl_baoguandan.rmf/海关报关单"),
                               QStringLiteral("decl_baoguandanOut.rmf/报关单让表"),
                               QStringLiteral("om_baojiadan.rmf/销售报价单"), QStringLiteral("om_shengchandingdan.rmf/生产订单"),
                               QStringLiteral("om_songhuodan.rmf/销售送货单"),
                               QStringLiteral("om_songhuodanCST.rmf/客户特定的送货单"),
                               QStringLiteral("om_songhuodanCST_OnCst.rmf/按客户汇总的送货单"),
                               QStringLiteral("wip_queliaobiao.rmf/缺料表")}))
            << run;
    }
    // The shipped template is stored as the print control imports it, under a reserved key.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT LENGTH(reportData) FROM PRT_Report WHERE ReportName = 'Sys_UserAuditList.rmf'")).toInt(), 100);
    EXPECT_GE(c().scalar(QStringLiteral("SELECT MAX(KEY_ID) FROM ID_PUBLISH WHERE TABLENAME = 'PRT_Report'")).toInt(),
              c().scalar(QStringLiteral("SELECT ID FROM PRT_Report WHERE ReportName = 'Sys_UserAuditList.rmf'")).toInt());
}

} // namespace
