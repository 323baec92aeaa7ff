// The demo company as `tarn_admin create-demo` makes it on a day: its documents, runs and plans
// lie around that day, so that the forms' default ranges (the session's date) find them, and
// they move by exactly the days between two demo days; its data holds together; each person of
// the README's table sees the branches it promises.
#include "DemoTool.h"
#include "MainFixture.h"
#include "OpenedForm.h"
#include "planning/capacity/TCrpData.h"
#include "planning/monitor/TfrmOmSoCtrl.h"
#include "production/completion/Completion.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "sales/queries/TOrderQueries.h"
#include "shared/PasswordHash.h"
#include "shared/TGlobalParams.h"
#include "shared/TLanguageFile.h"
#include "shell/TImData.h"
#include "shell/TMenuRights.h"
#include "shell/TMenuTree.h"
#include "shell/TWorkList.h"
#include <QProcess>

using namespace tarn;

namespace {

// The demo made by the tool into `target`, with the clock pinned at `time` (11:30 unless
// given) of `day` (the computer's clock when `day` is invalid); the tool's error output, empty
// when it succeeded.
QString MakeDemo(const db::ConnectionParams& target, const QDate& day, const QTime& time = QTime(11, 30))
{
    return test::MakeDemoWithTool(QStringLiteral(TARN_ADMIN_PATH), target, day, time);
}

// "key time" lines of the rows of a statement's key and time, by key, the time moved by `shift`
// days.
std::string TimesOf(db::Connection& conn, const QString& sql, qint64 shift = 0)
{
    QMap<qint64, QDateTime> times;
    db::Query q = conn.query(sql);
    while (q.next())
        times.insert(q.value(0).toLongLong(), db::ToDateTime(q.value(1)).addDays(shift));
    QStringList rows;
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        rows << QStringLiteral("%1 %2").arg(it.key()).arg(it.value().toString(Qt::ISODate));
    return rows.join(u'\n').toStdString();
}

// No date after `made` in `conn`'s demo but for what lies ahead; no operation reports more than
// it plans, each has one open ticket at most, a customer has one name on its orders, and
// assemblies lie in stock as whole pieces.
void ExpectNothingAfter(db::Connection& conn, const QDateTime& made)
{
    // Dates of what is to come, by column or table and column (upper case).
    static const QSet<QString> ahead = {
        // Plans and schedules.
        QStringLiteral("PLAN_DATE"), QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END"),
        QStringLiteral("DATE_PLAN_END_BOM"), QStringLiteral("PERIODS_DATE"), QStringLiteral("PERIODS_TIME"),
        QStringLiteral("POSITIVE_START"), QStringLiteral("POSITIVE_END"), QStringLiteral("SCHEDUSTARTTIME"),
        QStringLiteral("SCHEDUFINISHTIME"), QStringLiteral("EXCEPTION_DATE"), QStringLiteral("NDDATE"),
        QStringLiteral("OM_SCHEDULE_ITEMS.SCHEDULE_DATE"), QStringLiteral("MPS_MAIN_PLAN_ITEMS.SCHEDULE_DATE"),
        QStringLiteral("MRP_WIP_REQ_DEPEND.ACTBEGINDATE"), QStringLiteral("MRP_WIP_REQ_DEPEND.ACTENDDATE"),
        QStringLiteral("TODO_DATE"),
        // Promises, requirements and dues.
        QStringLiteral("PROMISE_DATE"), QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("DATE_REQUESTED_CURRENT"),
        QStringLiteral("ASKED_DATE"), QStringLiteral("REQUIREMENT_DATE"), QStringLiteral("NEED_DATE"),
        QStringLiteral("NEED_BY_DATE"), QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("POR_RECEIVE_TIME"),
        QStringLiteral("MRP_POR_DATE"), QStringLiteral("CHANGE_TO_DATE"), QStringLiteral("NDPAYDATE"),
        QStringLiteral("INV_ITEMS_SUPPLY.RECEIPT_DATE"),
        // Validity and periods.
        QStringLiteral("END_DATE"), QStringLiteral("INACTIVE_DATE"), QStringLiteral("STOPDATE"),
        QStringLiteral("SHAREEDATE"), QStringLiteral("DATECANBEUSEDTO"),
        // A month's balances are dated the 20th of their month.
        QStringLiteral("FS_FINANCE_YEFSE.CREATION_DATE"),
    };
    const QString tables = conn.dialect().isSQLite()
                               ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
                               : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                                "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
    QStringList names;
    for (db::Query q = conn.query(tables); q.next();)
        names << q.value(0).toString();
    int columns = 0;
    QStringList later;
    for (const QString& table : names) {
        if (!db::IsIdentifier(table))
            continue;
        for (const db::ColumnFact& column : conn.columnFacts().columns(table)) {
            const QString name = column.name.toUpper();
            if (!column.type.contains(QLatin1String("TIMESTAMP")) || ahead.contains(name)
                || ahead.contains(table.toUpper() + QLatin1Char('.') + name))
                continue;
            ++columns;
            db::Query q = conn.query(QStringLiteral("SELECT COUNT(*), MAX(%2) FROM %1 WHERE %2 > ?").arg(table, column.name), {made});
            if (q.next() && q.value(0).toInt() > 0)
                later << QStringLiteral("%1.%2: %3 rows, up to %4")
                             .arg(table, column.name)
                             .arg(q.value(0).toInt())
                             .arg(db::ToDateTime(q.value(1)).toString(Qt::ISODate));
        }
    }
    EXPECT_GT(columns, 100);
    EXPECT_EQ(later.join(u'\n').toStdString(), std::string());

    // No operation reports more than it plans, each has one open ticket at most, a customer
    // has one name on its orders, and assemblies lie in stock as whole pieces.
    const auto rows = [&conn](const char* sql) {
        QStringList found;
        for (db::Query q = conn.query(QString::fromUtf8(sql)); q.next();)
            found << q.value(0).toString();
        return found.join(u' ').toStdString();
    };
    EXPECT_EQ(rows("SELECT l.ID FROM WIP_LINES l JOIN WIP_TECH_OPOR_Detail d ON d.WIP_LINE_ID = l.ID GROUP BY l.ID, l.QTY_PLAN "
                   "HAVING SUM(d.ActFinishQty) > COALESCE(l.QTY_PLAN, 0) + 0.001"),
              std::string());
    EXPECT_EQ(rows("SELECT WIP_LINE_ID FROM WIP_TECH_OPOR WHERE COALESCE(HasChanged, 'N') <> 'Y' GROUP BY WIP_LINE_ID "
                   "HAVING COUNT(*) > 1"),
              std::string());
    EXPECT_EQ(rows("SELECT h.ORDER_CODE FROM OM_So_Headers h JOIN CONSUMER_Detail c ON c.CODE = h.CUSTOMER_CODE "
                   "WHERE COALESCE(h.CUSTOMER_NAME, '') <> c.name"),
              std::string());
    EXPECT_EQ(rows("SELECT i.CODE FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
                   "WHERE i.UNIT_OF_ISSUE = 'PCS' AND l.current_Number <> ROUND(l.current_Number)"),
              std::string());
}

// The pictures' day, on which the demo is made at 11:30 once per program: the tests that look
// at it take copies.
QDate PicturesDay()
{
    return {2024, 5, 16};
}

const test::KeptDemo& PicturesDemo()
{
    static const test::KeptDemo made =
        test::MakeKeptDemo([](const db::ConnectionParams& target) { return MakeDemo(target, PicturesDay()); });
    return made;
}

class DemoDated : public test::MainTest {
protected:
    // The tool's error output when it made the pictures' demo, empty when it succeeded.
    static QString PicturesDemoError() { return PicturesDemo().error; }
    static std::unique_ptr<test::TestDb> CopyOfPicturesDemo()
    {
        return std::make_unique<test::TestDb>(PicturesDemo().params);
    }
    // The fixture's module and connection moved to a copy of the pictures' demo.
    void UsePicturesDemo()
    {
        auto copy = CopyOfPicturesDemo();
        dm->AttachConnection(copy->connect());
        conn.reset(); // opens again on the copy when used
        db = std::move(copy);
    }

    // The module of another database, as the login leaves it on `day`.
    std::unique_ptr<TdmUpdata> ModuleOf(const test::TestDb& other, const QDate& day)
    {
        auto module = std::make_unique<TdmUpdata>(op, programDir());
        module->AttachConnection(other.connect());
        module->LanguageFile().SetMessageFile(test::SourcePath(QStringLiteral("resources/Multi_lang/GB2312/sys_Message.ini")));
        Session(*module, day);
        return module;
    }
    static void Session(TdmUpdata& module, const QDate& day)
    {
        module.LoadSysParams();
        test::SetSessionTime(module, QDateTime(day, QTime(11, 30)));
        module.GlobalParams().SetUserID(1);
        module.GlobalParams().SetUserName(QStringLiteral("admin"));
        module.GlobalParams().SetCanEdit(true);
    }

    // What a newcomer's first look at the demo day finds: approved order lines and customer
    // orders of the last 30 days, a sales follow-up line that is not red, and hours the
    // capacity window needs and offers.
    static void ExpectFullDefaultViews(TdmUpdata& module, const QDate& day)
    {
        db::Connection& conn = module.Data_01();
        const auto count = [&conn](const sales::QueryStatement& s) {
            return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + s.select + QStringLiteral(") q"), s.values).toInt();
        };
        sales::ApprovedLinesFilter approved;
        approved.from = day.addDays(-30);
        approved.to = day;
        EXPECT_GT(count(sales::ApprovedLines(conn.dialect(), approved)), 0) << day.toString(Qt::ISODate).toStdString();
        EXPECT_GT(count(sales::ConsumerOrders(conn.dialect(), {day.addDays(-30), day, QString()})), 0);

        test::OpenedForm<planning::TfrmOmSoCtrl> monitor(module);
        const QVariantList keys = monitor.keysShown();
        EXPECT_FALSE(keys.isEmpty());
        int calm = 0;
        for (const QVariant& key : keys)
            if (monitor.cellColour(monitor.rowOfKey(key), QStringLiteral("REQUESTED_DATE_CUR")) != QColor(Qt::red))
                ++calm;
        EXPECT_GT(calm, 0) << keys.size() << " lines, every one red";

        planning::TCrpData crp(module);
        const TGlobalParams& gp = module.GlobalParams();
        const QDate last = day.addDays(30);
        const double window = planning::TCrpData::WindowHours(day, last, planning::TCrpData::DaysPerWeek(true, gp.GetSys201025()),
                                                              planning::TCrpData::HoursPerDay(gp.GetSys201026()));
        QList<planning::TechLoad> techs = crp.Processes(conn);
        crp.CalcAllLoads(conn, techs, day, last, window);
        double need = 0, offered = 0;
        for (const planning::TechLoad& t : techs) {
            need += t.needHours;
            offered += t.allHours;
        }
        EXPECT_GT(need, 0);
        EXPECT_GT(offered, 0);
    }
};

TEST_F(DemoDated, DocumentsFollowTheDayTheDemoIsMadeOn)
{
    TARN_REQUIRE_DB();
    // The pictures' day, and a Tuesday at the end of another year: the month and year in the
    // codes change, and Saturday's overtime stays on a Saturday.
    const QDate pictures = PicturesDay(), later(2025, 12, 30);
    ASSERT_EQ(PicturesDemoError(), QString());
    const auto first = CopyOfPicturesDemo();
    ASSERT_EQ(MakeDemo(db->params(), later), QString());
    auto early = ModuleOf(*first, pictures);
    db::Connection& a = early->Data_01();
    Session(*dm, later);
    db::Connection& b = c();

    const qint64 shift = pictures.daysTo(later);
    // Documents the demo dates itself (the monthly purchase history and the lines whose dates
    // the promise estimate takes from the work calendar aside).
    const QStringList dated = {
        QStringLiteral("SELECT ID, DATE_ORDERED FROM OM_So_Headers"),
        QStringLiteral("SELECT id, CREATION_DATE FROM SC_HEADERS_ALL"),
        QStringLiteral("SELECT id, POR_RECEIVE_DATE FROM SC_LINE_ALL WHERE POR_RECEIVE_DATE IS NOT NULL"),
        QStringLiteral("SELECT id, CREATION_DATE FROM PO_HEADERS_ALL WHERE COALESCE(COMMENTS, '') <> '历史采购订单'"),
        QStringLiteral("SELECT ID, START_TIME FROM LoginLog"),
        QStringLiteral("SELECT ID, MRP_DATE FROM MRP_MAIN"),
        QStringLiteral("SELECT id, SCHEDULE_DATE FROM OM_SCHEDULE_MAIN"),
        QStringLiteral("SELECT ID, CREATION_DATE FROM MPS_MAIN_PLAN"),
    };
    for (const QString& sql : dated) {
        const std::string moved = TimesOf(a, sql, shift);
        EXPECT_FALSE(moved.empty()) << sql.toStdString();
        EXPECT_EQ(moved, TimesOf(b, sql)) << sql.toStdString();
    }
    // The codes carry the day's digits: nothing of May 2024 is left on the later day.
    for (const char* sql : {"SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE '%2405%' OR "
                            "PURCHASE_ORDER_CODE LIKE '%2405%' OR PURCHASE_ORDER_CODE LIKE '%-05__-%'",
                            "SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE PO_CODE LIKE '%2405%'",
                            "SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE PO_CODE LIKE '%2405%'",
                            "SELECT COUNT(*) FROM inv_material_transactions_main WHERE INV_DOC_CODE LIKE '%2405%' "
                            "OR OPERATE_DOC_CODE LIKE '%2405%'",
                            "SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE '%2405%'"}) {
        EXPECT_GT(a.scalar(QLatin1String(sql)).toInt(), 0) << sql;
        EXPECT_EQ(b.scalar(QLatin1String(sql)).toInt(), 0) << sql;
    }
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ORDER_CODE LIKE 'SOFH2512%'")).toInt(), 6);
    // The machining shop's Saturday of overtime.
    const QDateTime overtime = db::ToDateTime(b.scalar(
        QStringLiteral("SELECT EXCEPTION_DATE FROM WIP_CALENDAR_EXCEPTIONS WHERE EXCEPTION_TYPE = '+'")));
    EXPECT_EQ(overtime.date().dayOfWeek(), int(Qt::Saturday));
    EXPECT_GE(later.daysTo(overtime.date()), 9);

    ExpectFullDefaultViews(*early, pictures);
    ExpectFullDefaultViews(*dm, later);
}

// What a newcomer opening the demo's windows would not believe: tickets without their product,
// a negative quantity proposed, an item nobody who logs in may issue, a vendor of two names,
// rows stamped after the demo was made, cash below nothing.
TEST_F(DemoDated, TheDemosDataHoldsTogether)
{
    TARN_REQUIRE_DB();
    const QDate day = PicturesDay();
    ASSERT_EQ(PicturesDemoError(), QString());
    UsePicturesDemo();
    Session(*dm, day);
    const QDateTime made(day, QTime(11, 30));
    const auto count = [this](const char* sql, const QVariantList& values = {}) {
        return c().scalar(QString::fromUtf8(sql), values).toInt();
    };

    // The open tickets of the work board name their product, order and operation.
    EXPECT_GT(count("SELECT COUNT(*) FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID "
                    "WHERE a.UPDATE_TO_NEXT = 'N' AND COALESCE(b.HasChanged, 'N') = 'N'"),
              10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM WIP_TECH_OPOR b JOIN WIP_TECH_OPOR_MAIN a ON a.id = b.MAIN_ID JOIN WIP_LINES l "
                    "ON l.ID = b.WIP_LINE_ID WHERE a.UPDATE_TO_NEXT = 'N' AND (COALESCE(b.INV_ITEN_CODE, '') = '' "
                    "OR COALESCE(b.WIP_CODE, '') = '' OR COALESCE(b.TechCODE, '') = '')"),
              0);
    // Completion: every open line may still process something and has its machine's workers;
    // a new record proposes what it may.
    production::Completion completion(*dm);
    const QList<QVariantMap> lines = completion.ListTicketLines({});
    ASSERT_FALSE(lines.isEmpty());
    for (const QVariantMap& line : lines) {
        const int opor = line.value(QStringLiteral("id")).toInt();
        EXPECT_GE(line.value(QStringLiteral("candoqty")).toDouble(), 0) << opor;
        EXPECT_FALSE(completion.Operators(line.value(QStringLiteral("equipid")).toInt()).isEmpty()) << opor;
    }
    // Every item's operator may log in, and the keeper issues the work orders.
    EXPECT_GT(count("SELECT COUNT(*) FROM inv_items_Op"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_items_Op o LEFT JOIN Detail d ON d.ID = o.Op_id WHERE COALESCE(d.IsOperator, 'N') "
                    "<> 'Y'"),
              0);
    // One vendor, one name, and the receipts finance reviews name theirs and their date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main m JOIN VENDOR_Detail v ON v.CODE = m.VENDOR_CODE "
                    "WHERE m.OPERATE_TYPE IN ('PO', 'SC') AND COALESCE(m.vendor_name, '') <> v.name"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PO_HEADERS_ALL h JOIN VENDOR_Detail v ON v.CODE = h.VENDOR_CODE "
                    "WHERE COALESCE(h.VENDOR_NAME, v.name) <> v.name"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE IN ('PO', 'SC') AND Transaction_type = "
                    "'I' AND CUR_STATE = '4' AND (COALESCE(VENDOR_CODE, '') = '' OR CREATION_DATE IS NULL)"),
              0);
    // Every work order of the product dossiers has its code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM WIP_Main WHERE CUR_State IN ('5', '6', '7', '8', '9') AND COALESCE(WIP_CODE, '') = ''"), 0);
    // Nothing is stamped after the demo was made (11:30).
    for (const char* sql : {"SELECT COUNT(*) FROM Qlt_Check_inWH WHERE CREATION_DATE > ?",
                            "SELECT COUNT(*) FROM inv_material_transactions_main WHERE CREATION_DATE > ? OR DOC_CREATED_DATE > ?",
                            "SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE CREATION_DATE > ?",
                            "SELECT COUNT(*) FROM FS_finance_pz_Main WHERE CREATION_DATE > ?",
                            "SELECT COUNT(*) FROM WIP_Main WHERE CREATION_DATE > ? OR LAST_UPDATE_DATE > ?",
                            "SELECT COUNT(*) FROM Menu WHERE LAST_OP_DATE > ?"})
        EXPECT_EQ(count(sql, QString::fromUtf8(sql).count(u'?') == 2 ? QVariantList{made, made} : QVariantList{made}), 0) << sql;
    // The cash account holds money.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT SUM(COALESCE(JF_MONEY, 0) - COALESCE(DF_MONEY, 0)) FROM FS_finance_pz_Detail "
                                        "WHERE km_code = '1001'"))
                  .toDouble(),
              0);
    // What the demo shows of its rarer paths: sales-order-specific material, an overhead row for each target, a
    // supplier payment transferred with its voucher.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 201040")).toString().trimmed(),
              QStringLiteral("Y"));
    EXPECT_GT(count("SELECT COUNT(*) FROM WIP_Main m JOIN OM_So_Lines_Item_Changes r ON r.SOLINEID = m.SOURCE_LINE_id "
                    "WHERE m.CUR_State = '5'"),
              0);
    for (const char* target : {"ndWIP", "ndSC", "ndPO"})
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM CostShareList WHERE %1 = 'Y'").arg(QLatin1String(target))).toInt(),
                  1)
            << target;
    EXPECT_EQ(count("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE SourceType = '2'"), 1);
}

// The demo records nothing after the moment it was made (11:30 of the pictures' day, and early
// in the morning, before most of the day's steps would have happened): every date column of
// every table holds no later value, but for the columns that plan, promise, require or limit
// something, which may lie ahead.
TEST_F(DemoDated, NothingIsDatedAfterTheMomentItWasMade)
{
    TARN_REQUIRE_DB();
    const QDate day = PicturesDay();
    ASSERT_EQ(PicturesDemoError(), QString());
    UsePicturesDemo();
    ExpectNothingAfter(c(), QDateTime(day, QTime(11, 30)));
    test::TestDb morning;
    const QDateTime early(day, QTime(7, 45));
    ASSERT_EQ(MakeDemo(morning.params(), day, early.time()), QString());
    const std::unique_ptr<db::Connection> other = morning.connect();
    ExpectNothingAfter(*other, early);
}

TEST_F(DemoDated, EachPersonSeesWhatTheReadmeSays)
{
    TARN_REQUIRE_DB();
    ASSERT_EQ(MakeDemo(db->params(), QDate()), QString()); // made today
    const QDate today = c().serverNow().date();
    const auto branchOf = [this](const char* code) { return BhOf(QString::fromLatin1(code)).left(2); };
    const QString production = branchOf("WIPPREPARE"), purchasing = branchOf("POPREPARE"),
                  maintenance = branchOf("RS2010");
    const auto roots = [this](int id) {
        LoginAs(id);
        const TGlobalParams& gp = dm->GlobalParams();
        TMenuTreeBuilder tree(c(), gp.GetUserName(), id, TMenuRights(c()).DeptChain(gp.GetDeptID()));
        QStringList bhs;
        for (const MenuNode& n : tree.Roots())
            bhs << n.bh;
        return bhs;
    };
    const auto workList = [this](int id) {
        LoginAs(id);
        TWorkList list(*dm);
        list.Build();
        QStringList codes;
        for (const WorkListEntry& e : list.Entries())
            codes << e.code;
        return codes;
    };
    const auto password = [this](const char* name) {
        return c().scalar(QStringLiteral("SELECT Password FROM Detail WHERE NAME = ?"), {QLatin1String(name)}).toString();
    };

    // admin/admin: every branch.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("admin"), password("admin")));
    EXPECT_EQ(roots(1).size(), c().scalar(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE LENGTH(bh) = 2")).toInt());
    for (const char* name : {"zhangsan", "lisi", "zhaoliu"})
        EXPECT_TRUE(VerifyPassword(QStringLiteral("1234"), password(name))) << name;

    // zhangsan, 生产部: the production branch, its open work orders, lisi's messages of the day.
    const QStringList zhangsan = roots(2);
    EXPECT_TRUE(zhangsan.contains(production));
    EXPECT_FALSE(zhangsan.contains(purchasing) || zhangsan.contains(maintenance));
    EXPECT_TRUE(workList(2).contains(QStringLiteral("WIPPREPARE")));
    EXPECT_FALSE(TImData(c()).Conversation(2, 3, today).isEmpty());

    // lisi, 采购部: purchasing and subcontracting, an order to prepare.
    const QStringList lisi = roots(3);
    EXPECT_TRUE(lisi.contains(purchasing));
    EXPECT_FALSE(lisi.contains(production));
    EXPECT_TRUE(workList(3).contains(QStringLiteral("POPREPARE")));

    // zhaoliu, 机加车间: what 生产部 sees and the workshop's equipment maintenance.
    const QStringList zhaoliu = roots(5);
    EXPECT_TRUE(zhaoliu.contains(production));
    ASSERT_TRUE(zhaoliu.contains(maintenance));
    LoginAs(5);
    TMenuTreeBuilder tree(c(), QStringLiteral("zhaoliu"), 5, TMenuRights(c()).DeptChain(8));
    QStringList functions;
    for (const MenuRow& r : tree.UserMenu(maintenance))
        functions << r.btnLab.trimmed().toUpper();
    EXPECT_TRUE(functions.contains(QStringLiteral("RS2010"))) << functions.join(u' ').toStdString();

    // wangwu, 仓储部: the inventory branch, the work-order issue with the edit right.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("1234"), password("wangwu")));
    const QStringList wangwu = roots(4);
    EXPECT_TRUE(wangwu.contains(branchOf("INVINDOC")));
    EXPECT_TRUE(wangwu.contains(production));
    EXPECT_FALSE(wangwu.contains(purchasing) && !wangwu.contains(branchOf("INVOUTSO")));
    LoginAs(4);
    EXPECT_TRUE(TMenuRights(c()).Load(QStringLiteral("wangwu"), 4, 5, BhOf(QStringLiteral("INVOUTWIP"))).canEdit);

    // 委外需求分配 has the plan's suggestions to convert.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM SC_Requisition_ALL WHERE UPDATE_TO_NEXT = 'N' "
                                        "AND MRP_MAIN_ID = (SELECT MAX(ID) FROM MRP_MAIN)"))
                  .toInt(),
              0);
}

} // namespace
