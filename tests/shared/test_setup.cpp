// The rules of the routing, sampling and transport-cost datasets and the data work of the
// system settings (restoring the parameter defaults, the maintenance actions), on both databases.
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <tuple>

using namespace tarn;

namespace {

// A TIMESTAMP as read: a date-time, or SQLite's text form.
QDateTime Timestamp(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class Setup : public test::DmTest {
protected:
    QVariant one(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return one(sql, values).toInt(); }
    QString msg10() const { return msg(QStringLiteral("frm_sysSetup"), QStringLiteral("MSG10")); }
};

TEST_F(Setup, RoutingStepGetsKeyAndCreatorAndIsDroppedWithoutCode)
{
    dm->GlobalParams().SetUserID(7);
    db::DataSet steps;
    steps.load(c(), QStringLiteral("SELECT * FROM inv_items_Technics WHERE 1 = 0"));
    const int kept = steps.appendRow();
    dm->tblItemTechAfterInsert(steps, kept);
    steps.setValue(kept, QStringLiteral("CODE"), QStringLiteral("T01"));
    const int blank = steps.appendRow();
    dm->tblItemTechAfterInsert(steps, blank);
    steps.setValue(blank, QStringLiteral("CODE"), QStringLiteral("   "));
    EXPECT_GT(steps.value(kept, QStringLiteral("ID")).toInt(), 0);
    EXPECT_NE(steps.value(kept, QStringLiteral("ID")), steps.value(blank, QStringLiteral("ID")));
    EXPECT_EQ(steps.value(kept, QStringLiteral("CREATED_BY")).toInt(), 7);
    EXPECT_FALSE(steps.value(kept, QStringLiteral("CREATION_DATE")).isNull());

    EXPECT_FALSE(dm->tblItemTechBeforePost(steps, blank));
    EXPECT_TRUE(dm->tblItemTechBeforePost(steps, kept));
    steps.applyUpdates(c(), QStringLiteral("inv_items_Technics"), {QStringLiteral("ID")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT CODE FROM inv_items_Technics")).toString(), QStringLiteral("T01"));
}

TEST(SetupSampling, TypeDescriptionsKeepTheirBlanks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1A", "Attributes sampling plans, Sample size"},
        {"2VN", "Variables sampling plans,Sample size "},
        {"3VK", "Variables sampling plans, k values "},
        {"4VF", "Variables sampling plans, F values"},
        {"5CI", "Continuous Sampling, Screening phase: i 值"},
        {"CF", "Continuous Sampling, Sampling phase: F 值"},
        {"2vn", ""},
        {"", ""},
    };
    for (auto [type, text] : cases)
        EXPECT_EQ(TdmUpdata::qryCkTable2CTYPE(QString::fromUtf8(type)), QString::fromUtf8(text)) << type;
}

TEST_F(Setup, ClosingAddsEachMissingPlaceRowOnce)
{
    for (const char* place : {"一车间", "Dock", "DOCK", "仓库"})
        c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmnr) VALUES (42, ?)"), {QString::fromUtf8(place)});
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmnr) VALUES (41, 'Elsewhere')"));
    // An existing row in another letter case stands for the place and keeps its cost.
    c().exec(QStringLiteral("INSERT INTO BAS_ADDRESS_COST (ADDRESS_START, ADDRESS_END, MOVE_COST) VALUES ('dock', 'Dock', 3)"));

    dm->OpenSetupTables();
    dm->CloseSetupTables();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST")), 3);
    for (const char* place : {"一车间", "仓库"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_ADDRESS_COST WHERE ADDRESS_START = ? AND ADDRESS_END = ?"),
                        {QString::fromUtf8(place), QString::fromUtf8(place)}), 1) << place;
    EXPECT_EQ(one(QStringLiteral("SELECT MOVE_COST FROM BAS_ADDRESS_COST WHERE ADDRESS_START = 'dock'")).toDouble(), 3.0);

    EXPECT_EQ(dm->SyncAddressCost(), 0);
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmnr) VALUES (42, 'Gate')"));
    EXPECT_EQ(dm->SyncAddressCost(), 1);
}

TEST_F(Setup, RestoringDefaultsChangesOnlyThePresentIds)
{
    c().exec(QStringLiteral("DELETE FROM syscode_publish"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, float_value, charField1, charField6) "
                            "VALUES (103001, 'N', 7, 'a', 'f')"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, float_value) VALUES (201060, 'Y', 3)"));
    c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, float_value) VALUES (555555, 'Y', 3)"));

    EXPECT_EQ(dm->RestoreSysDefaults(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM syscode_publish")), 3);
    struct Expect { int id; const char* ch; double num; };
    for (auto e : {Expect{103001, "Y", 100}, Expect{201060, "", 17}, Expect{555555, "Y", 3}}) {
        db::Query q = c().query(QStringLiteral("SELECT char_Value, float_value FROM syscode_publish WHERE id = ?"), {e.id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QLatin1String(e.ch)) << e.id;
        EXPECT_EQ(q.value(1).toDouble(), e.num) << e.id;
    }
    EXPECT_EQ(one(QStringLiteral("SELECT charField1 || charField6 FROM syscode_publish WHERE id = 103001")).toString(),
              QStringLiteral("af"));
}

TEST_F(Setup, ActionsNeedTheEditRightAndReportFailures)
{
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 1 WHERE id = 3201"));
    EXPECT_FALSE(dm->FreeMrpLock(false));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frm_sysSetup"), QStringLiteral("MSG11")));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3201")), 1);

    // Another client's MRP run holds the lock: it is freed anyway.
    EXPECT_TRUE(dm->FreeMrpLock(true));
    EXPECT_EQ(count(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 3201")), 8);

    c().exec(QStringLiteral("DROP TABLE Tarnsys_state"));
    op.clear();
    EXPECT_FALSE(dm->FreeMrpLock(true));
    ASSERT_EQ(op.texts().size(), 1);
    EXPECT_TRUE(op.lastText().startsWith(msg(QStringLiteral("frm_sysSetup"), QStringLiteral("MSG12"))));
}

TEST_F(Setup, ClearingHistoryIdsKeepsKeysAboveTheTablesLargest)
{
    c().exec(QStringLiteral("DELETE FROM ID_PUBLISH"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, CODE) VALUES (5, 'T')"));
    for (auto [table, key] : {std::pair{"inv_items_Technics", 3}, {"inv_items_Technics", 5},
                              {"inv_items_Technics", 7}, {"NoSuchTable", 1}, {"bad name", 1}})
        c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES (?, ?)"),
                 {QString::fromLatin1(table), key});
    EXPECT_TRUE(dm->ClearHistoryIds(true));
    QStringList left;
    db::Query q = c().query(QStringLiteral("SELECT TABLENAME, KEY_ID FROM ID_PUBLISH ORDER BY TABLENAME, KEY_ID"));
    while (q.next())
        left << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    EXPECT_EQ(left, (QStringList{QStringLiteral("NoSuchTable:1"), QStringLiteral("bad name:1"),
                                 QStringLiteral("inv_items_Technics:7")}));
}

TEST_F(Setup, RestoringTheScheduleMovesOldAndLongLines)
{
    struct Line { int id; const char* start; const char* end; bool moved; };
    const Line lines[] = {
        {1, "2009-07-07 10:00:00", "2009-07-07 12:00:00", true},  // before 8 July 2009
        {2, "2020-01-01 08:00:00", "2020-01-04 08:00:00", true},  // spans 3 days
        {3, "2020-01-01 08:00:00", "2020-01-03 08:00:00", false}, // 2 days
        {4, "2009-07-08 00:00:00", "2009-07-08 06:00:00", false},
    };
    for (const Line& l : lines)
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, DATE_PLAN_START, DATE_PLAN_END) VALUES (?, ?, ?)"),
                 {l.id, QDateTime::fromString(QLatin1String(l.start), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  QDateTime::fromString(QLatin1String(l.end), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    // A failing log rolls the moves back.
    c().exec(QStringLiteral("ALTER TABLE LoginLogDetail RENAME TO LoginLogDetail_off"));
    EXPECT_FALSE(dm->RestoreSchedule(true));
    EXPECT_TRUE(op.lastText().startsWith(msg(QStringLiteral("frm_sysSetup"), QStringLiteral("MSG12"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES WHERE DATE_PLAN_START > ?"),
                    {QDateTime(QDate(2021, 1, 1), QTime(0, 0))}), 0);
    c().exec(QStringLiteral("ALTER TABLE LoginLogDetail_off RENAME TO LoginLogDetail"));

    EXPECT_TRUE(dm->RestoreSchedule(true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QStringLiteral("%执行恢复排产操作%")}), 1);
    for (const Line& l : lines) {
        db::Query q = c().query(QStringLiteral("SELECT DATE_PLAN_START, DATE_PLAN_END FROM WIP_LINES WHERE ID = ?"), {l.id});
        ASSERT_TRUE(q.next());
        const QDateTime start = Timestamp(q.value(0)), end = Timestamp(q.value(1));
        EXPECT_EQ(start.date().year() >= 2026, l.moved) << l.id;
        if (l.moved) {
            EXPECT_NEAR(start.secsTo(end), 0.2 * 86400, 1) << l.id;
        }
    }
}

TEST_F(Setup, NamePyFillsOnlyEmptyInitials)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, NAME, NamePy) VALUES (1, ' 齿轮 ', NULL)"));
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, NAME, NamePy) VALUES (2, '齿轮', 'KEEP')"));
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, NAME, NamePy) VALUES (3, '轴''s', ' ')"));
    EXPECT_TRUE(dm->UpdateNamePy(true));
    db::Query q = c().query(QStringLiteral("SELECT NamePy FROM inv_items ORDER BY ID"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    EXPECT_EQ(got, (QStringList{TdmUpdata::GetPinyinInitials(QStringLiteral("齿轮")), QStringLiteral("KEEP"),
                                TdmUpdata::GetPinyinInitials(QStringLiteral("轴's"))}));
}

TEST_F(Setup, SingleStatementActions)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, SPECIFICATION, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                            "VALUES (1, 'M8''x20', 'WIP', 'KG')"));
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, SPECIFICATION, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                            "VALUES (2, 'S2', 'PO', 'KG')"));
    for (auto [id, item, spec] : {std::tuple{1, 1, ""}, {2, 1, "own"}, {3, 2, " "}, {4, 99, ""}})
        c().exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, SPECIFICATION) VALUES (?, ?, ?)"),
                 {id, item, QString::fromLatin1(spec)});
    EXPECT_TRUE(dm->RunSetupStatement(true, TdmUpdata::SetupStatement::FillPersonItemSpecs));
    EXPECT_TRUE(dm->RunSetupStatement(true, TdmUpdata::SetupStatement::SetWipScUnitPcs));
    QStringList specs;
    db::Query q = c().query(QStringLiteral("SELECT SPECIFICATION FROM person_item_contents ORDER BY id"));
    while (q.next())
        specs << q.value(0).toString();
    EXPECT_EQ(specs, (QStringList{QStringLiteral("M8'x20"), QStringLiteral("own"), QStringLiteral("S2"), QString()}));
    EXPECT_EQ(one(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_items WHERE ID = 1")).toString(), QStringLiteral("PCS"));
    EXPECT_EQ(one(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_items WHERE ID = 2")).toString(), QStringLiteral("KG"));
    EXPECT_FALSE(dm->RunSetupStatement(false, TdmUpdata::SetupStatement::PauseClientUpgrade));
    EXPECT_EQ(one(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = 9901")).toString(), QStringLiteral("1.0.0"));
}

TEST_F(Setup, WipesAreTheAdministratorsAndKeepWhatTheyShould)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, NAME, MRP_CUR_STOCK_NUM) VALUES (1, 'a', 5)"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID) VALUES (1)"));
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('T1', 'a')"));
    dm->GlobalParams().SetUserID(2);
    EXPECT_FALSE(dm->WipeAllData(true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")), 1);

    dm->GlobalParams().SetUserID(1);
    EXPECT_FALSE(dm->WipeBusinessData(false));
    EXPECT_TRUE(dm->WipeBusinessData(true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT MRP_CUR_STOCK_NUM FROM inv_items WHERE ID = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QStringLiteral("%删除全部业务数据%")}), 1);

    EXPECT_TRUE(dm->WipeAllData(true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM syscode_publish")), 0);
}

TEST_F(Setup, TechEquipmentCheckNamesProcessesWithoutEquipmentInUse)
{
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('T1', 'a')"));
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES ('T2', 'b')"));
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, CODE, Use_State) VALUES (1, 'T1', 'INUSE')"));
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, CODE, Use_State) VALUES (2, 'T2', 'NOUSE')"));
    EXPECT_FALSE(dm->CheckTechEquipment());
    EXPECT_EQ(op.lastText(), msg10());
    op.clear();
    c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET Use_State = 'INUSE' WHERE id = 2"));
    EXPECT_TRUE(dm->CheckTechEquipment());
    EXPECT_TRUE(op.texts().isEmpty());
}

TEST_F(Setup, TemplateDescriptionsFillOnlyBlankRowsOfTheShippedNames)
{
    struct Row { int id; const char* name; const char* description; const char* expected; };
    const Row rows[] = {
        {1, "om_xiaoshoudingdan.RMF", nullptr, "销售订单"},    // any letter case, NULL
        {2, "Fn_Pingzheng.rmf", "  ", "凭证"},                 // blank
        {3, "po_caigoudingdan.rmf", "我的采购单", "我的采购单"}, // typed by hand
        {4, "mine.rmf", nullptr, ""},                          // not a shipped template
        {5, "SC_Lingliaobiao.rmf", "", "外协领料单"},
    };
    // The print control's table comes with the shell; without it nothing is filled.
    c().exec(QStringLiteral("DROP TABLE PRT_Report"));
    EXPECT_EQ(dm->FillReportDescriptions(), 0);
    c().exec(QStringLiteral("CREATE TABLE PRT_Report (ID INTEGER PRIMARY KEY, ReportName VARCHAR(30), "
                            "COMMENTS VARCHAR(100), DESCRIPTION VARCHAR(50))"));
    for (const Row& r : rows)
        c().exec(QStringLiteral("INSERT INTO PRT_Report (ID, ReportName, DESCRIPTION) VALUES (?, ?, ?)"),
                 {r.id, QString::fromUtf8(r.name),
                  r.description ? QVariant(QString::fromUtf8(r.description)) : QVariant()});
    EXPECT_EQ(dm->FillReportDescriptions(), 3);
    for (const Row& r : rows)
        EXPECT_EQ(one(QStringLiteral("SELECT DESCRIPTION FROM PRT_Report WHERE ID = ?"), {r.id}).toString(),
                  QString::fromUtf8(r.expected)) << r.name;
    EXPECT_EQ(dm->FillReportDescriptions(), 0);
}

TEST(SetupSecrets, OnlyTheFileServerPasswordIsSecret)
{
    const std::tuple<int, const char*, bool> cases[] = {
        {990020, "charField4", true}, {990020, "CHARFIELD4", true}, {990020, "charField3", false},
        {990030, "charField4", false}, {990020, "char_Value", false},
    };
    for (auto [id, column, secret] : cases)
        EXPECT_EQ(TdmUpdata::IsSecretSysField(id, QLatin1String(column)), secret) << id << column;
}

TEST_F(Setup, FileServerPasswordIsStoredEncipheredAndOlderClearValuesStillRead)
{
    const QString password = QStringLiteral("密码 p@ss'1");
    const QString stored = dm->EncipherSysSecret(password);
    EXPECT_FALSE(stored.contains(QStringLiteral("p@ss")));
    EXPECT_NE(stored, password);
    EXPECT_TRUE(dm->EncipherSysSecret(QString()).isEmpty());
    EXPECT_LE(dm->EncipherSysSecret(QString(36, QLatin1Char('x'))).size(), 50);

    // Enciphered as the settings store it, in clear as an older version left it, and empty.
    for (const auto& [value, expected] : {std::pair{stored, password}, {QStringLiteral("oldclear"), QStringLiteral("oldclear")},
                                             {QString(), QString()}}) {
        c().exec(QStringLiteral("DELETE FROM syscode_publish WHERE id = 990020"));
        c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, charField1, charField4) VALUES (990020, 'Y', 'h', ?)"),
                 {value});
        QString host, user, folder, got = QStringLiteral("unchanged");
        ASSERT_TRUE(dm->GetSysRow990020(host, user, folder, got));
        EXPECT_EQ(got, expected);
    }
}

} // namespace
