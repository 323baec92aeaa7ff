// Work-list counters: increments (also from many connections at once), the recount rules of
// the function codes, the start-up recount and the equipment dispatch count, on both databases.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <latch>
#include <map>

using namespace tarn;

namespace {

// Serves as the session's today and as the LAST_OP_DATE a set counter must carry. It has hours,
// minutes and seconds, so a stamp that kept just the date would fail the comparison.
const QDateTime WorkListTime(QDate(2024, 5, 6), QTime(10, 15, 30));

// Every function code that has a recount rule.
const char* const AllCodes[] = {
    "TECHOMCMT", "ORDERINPUT", "ORDERAUDIT", "ORDERAPROVE", "OMPLAN", "ORDERSEND", "OMINVOUTDA", "PLANSOADT",
    "PLANORDERPRT", "PLANPRTCST", "OMRINPUT", "OMRAUDIT", "OMRAPROVE", "CHKSOQUIT", "OMRINVINDA", "INVOUTSLOR",
    "SOITEMQT", "SOITEMQTD", "SORSCRAPIN", "OMSOCTRL", "PLANCTRL", "CTRLSOPRICE", "PLANMAKE", "MRPPLAN",
    "TECHPLAN", "WIPPLAN", "PRPLAN", "SCPLAN", "POAUDIT", "SCAUDIT", "POPREPARE", "POAPPROVE", "POAPPROVE2",
    "POFIRM", "CTRLPOQTY", "POININFO", "POINVINDOC", "POINVINSC", "POOUTINFO", "POOUTAUDIT", "INVITEMQT",
    "POINVOUTDOC", "VENDOR", "WIPADPO", "WIPADSC", "WIPADWIP", "SCPREPARE", "SCAPPROVE", "SCFIRM", "POSTOPSC",
    "INVSCIN", "POCTRL", "SCCTRL", "INVINPO", "INVINSO", "INVOUTSO", "FNPIINADT", "FNPORADT", "FNPINVIN",
    "FNPNOPAYQRY", "WIPPREPARE", "WIPSORADD", "WIPAPPROVE", "WIPFIRM", "WIPCTRL", "WIPSTGOON", "INVINWIP",
    "INVOUTWIP", "WIPITMBKASK", "INVREMIN", "INVINWIPRM", "WIPTECHFQ", "WIPFSTRQ", "TECHCHECK", "WIPITEMADD",
    "WIPITMADAD1", "WIPITMADAD2", "WIPITMADAD3", "WIPITMBKAD1", "WIPITMBKAD2", "WIPITMBKAD3", "INVINWIPBK",
    "MESEQPWKSCH", "MESWKING", "MESWKFNSHIN", "INVINSPLT", "INVCHKREWK", "INVCHKOUT", "INWHCHECK", "WIPTECHFC",
    "WIPFSTCTL", "CHKPDTFST", "CHKWIPFST", "TECHFNSHCK", "QTECHCTRL", "QTECHCTRLA", "QINPOCTRL", "QINSCCTRL",
    "QINWIPCTRL", "PDTINDOC", "PDTFCHK", "PDTCCHK", "INVOUTFEI", "INVINFEI", "INVFEIBF", "INDAPPLY", "INDAAUDIT1",
    "INDAAUDIT2", "INDRETRUN", "INDRAUDIT1", "INDRAUDIT2", "INDRINCEPT", "CREDINPUT", "CREDAUDIT", "CREDAUDIT1",
    "CREDAUDIT2", "CREDAUDIT3", "FNPINVADT", "FNRINVADT", "FNPREVIN", "FNPREVTOGL", "FNRREVIN", "FNRREVTOGL",
    "FINOUTDADT", "FINORRDADT", "FNRINVIN", "FNRNOPAYQRY", "RS1010", "MN7010", "RS1020", "MN7020", "RS1030",
    "MN7030", "RS1040", "MN7040",
};

// Menu holds the global counter of a function code in WORK_NUM, and Menu_dept holds one counter
// per code and department. The tests seed both through menu() and deptRow(), call dm, and read the
// result back with plain SQL, so a wrong lookup in dm cannot hide itself. Tests start with POFIRM
// at 3 and WIPAPPROVE and WIPFIRM at 9, and with a session of operator zhang, id 7, department D1.
class WorkList : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so without the check the
        // code below would go on to use a database that was not set up.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("DELETE FROM Menu")); // these tests bring their own menu rows
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserName(QStringLiteral("zhang"));
        gp.SetUserID(7);
        gp.SetDeptCode(QStringLiteral("D1"));
        // The session keeps its date as a day number. The counter stamp is later read back as a
        // date and time and compared with WorkListTime, so the time of day has to survive this
        // conversion.
        gp.SetToday(db::ToDayNumber(WorkListTime));
        menu(QStringLiteral("401050"), QStringLiteral("POFIRM"), 3);
        menu(QStringLiteral("501020"), QStringLiteral("WIPAPPROVE"), 9);
        menu(QStringLiteral("501030"), QStringLiteral("WIPFIRM"), 9);
    }
    // The menu number also fills px_bh, and its first two characters fill lx: 401050 gives lx 40.
    // Without a count the default QVariant binds as NULL, which is how a test gets a counter that
    // was never set. The fixed texts main, sub and note let a test tell which columns are copied
    // to a department row.
    void menu(const QString& bh, const QString& code, QVariant count = {})
    {
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES (?, ?, ?, ?, ?, 'main', 'sub', 'note', ?)"),
                 {bh, QString(QStringLiteral("功能") + code), bh.left(2), bh, code, count});
    }
    void deptRow(const QString& code, const QString& dept, int count)
    {
        // The values are bound in column order, department first and code second, the reverse of
        // the parameters. MC and BH get a dummy x because the recounts are checked by code and
        // department.
        c().exec(QStringLiteral("INSERT INTO Menu_dept (MC, BH, deptCode, Btn_lab, WORK_NUM) VALUES ('x', 'x', ?, ?, ?)"),
                 {dept, code, count});
    }
    QVariant menuCount(const QString& code)
    {
        // The comparison is literal, so the code has to be given just as the row stores it, unlike
        // the codes passed to dm, which may differ in case and trailing blanks.
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {code});
    }
    // deptCode -> WORK_NUM of the code's department rows.
    std::map<QString, int> deptCounts(const QString& code)
    {
        // Keyed by department, so two rows for the same department would show as one. A test that
        // must rule out extra rows counts them in the table as well.
        std::map<QString, int> rows;
        db::Query q = c().query(QStringLiteral("SELECT deptCode, WORK_NUM FROM Menu_dept WHERE Btn_lab = ?"), {code});
        while (q.next())
            rows[q.text(QStringLiteral("deptCode"))] = q.integer(QStringLiteral("WORK_NUM"));
        return rows;
    }
    // Both counter tables as text, to see that nothing changed.
    QString snapshot()
    {
        QString text;
        // The fixed order makes two snapshots comparable as text. LAST_OP_BY is included so that
        // writing the same number again still shows when it stamps a row that had no operator.
        // NULL and an empty text look alike here.
        for (const char* sql : {"SELECT bh, WORK_NUM, LAST_OP_BY FROM Menu ORDER BY bh",
                                "SELECT Btn_lab, deptCode, WORK_NUM, LAST_OP_BY FROM Menu_dept ORDER BY Btn_lab, deptCode"}) {
            db::Query q = c().query(QString::fromLatin1(sql));
            while (q.next()) {
                for (int i = 0; i < q.columnCount(); ++i)
                    text += q.value(i).toString() + u'|';
                text += u'\n';
            }
        }
        return text;
    }
    void exec(std::initializer_list<const char*> statements)
    {
        for (const char* sql : statements)
            c().exec(QString::fromLatin1(sql));
    }
};

TEST_F(WorkList, MenuCounterIncrementsAndSets)
{
    menu(QStringLiteral("401060"), QStringLiteral("CTRLPOQTY")); // WORK_NUM null
    // The NULL counter is taken as 0, and both spellings must find the same row, so two calls give
    // 2. The later raise by 3 and the one by 0 bring it to 5.
    dm->IncMenuWorkNum(QStringLiteral("CtrlPoQty"));
    dm->IncMenuWorkNum(QStringLiteral("CTRLPOQTY "));
    EXPECT_EQ(menuCount(QStringLiteral("CTRLPOQTY")).toInt(), 2);
    // The work of a pass over several documents, raised at once.
    dm->IncMenuWorkNum(QStringLiteral("CTRLPOQTY"), 3);
    dm->IncMenuWorkNum(QStringLiteral("CTRLPOQTY"), 0);
    EXPECT_EQ(menuCount(QStringLiteral("CTRLPOQTY")).toInt(), 5);
    dm->IncMenuWorkNum(QStringLiteral("POFIRM"));
    EXPECT_EQ(menuCount(QStringLiteral("POFIRM")).toInt(), 4);
    // The increment leaves the stamp alone.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT LAST_OP_BY FROM Menu WHERE bh = '401050'")).isNull());

    // A code without a Menu row and a blank code are ignored without an error. They neither change
    // a counter nor create a row.
    const QString before = snapshot();
    dm->IncMenuWorkNum(QStringLiteral("NOSUCH"));
    dm->IncMenuWorkNum(QStringLiteral(" "));
    dm->SetMenuWorkNum(QString(), 5);
    EXPECT_EQ(snapshot(), before);

    // Setting replaces the number, 4 becoming 11, and stamps operator and time, where the
    // increment above left the stamp NULL.
    dm->SetMenuWorkNum(QStringLiteral("pofirm"), 11);
    db::Query q = c().query(QStringLiteral("SELECT WORK_NUM, LAST_OP_BY, LAST_OP_DATE FROM Menu WHERE bh = '401050'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("WORK_NUM")), 11);
    EXPECT_EQ(q.text(QStringLiteral("LAST_OP_BY")), QStringLiteral("zhang"));
    EXPECT_EQ(q.dateTime(QStringLiteral("LAST_OP_DATE")), WorkListTime);
}

// Every posting raises a counter: its lookup by code, regardless of case and trailing blanks,
// is served by an index of that very expression, also on a database that gets the index as
// an upgrade over counter rows already there.
TEST_F(WorkList, CounterLookupIsIndexedAlsoAfterAnUpgrade)
{
    db::SchemaStep step;
    // The step is found by its file name, and the assert then pins its number. It stands before
    // the DROP INDEX so that a renamed or renumbered step ends the test before the schema is
    // touched.
    for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
        if (s.resource.endsWith(QLatin1String("006_menu_code_index.sql")))
            step = s;
    ASSERT_EQ(step.number, 6);
    // Takes the database back to the state before step 6. Both halves are needed: the index must
    // be gone so it can be built again, and the version row must be gone so the installer sees the
    // step as not yet done. The other steps stay recorded, which is why upgrade() must return 1.
    c().exec(QStringLiteral("DROP INDEX IX_Menu_Btn_lab_key"));
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {step.module, step.number});
    // Both rows exist before the index is built. The first differs from the code in case and
    // trailing blanks and must be found, going from 1 to 3. The second merely begins with the code
    // and must stay at 1.
    menu(QStringLiteral("401060"), QStringLiteral("ctrlPoQty  "), 1);
    menu(QStringLiteral("401070"), QStringLiteral("CTRLPOQTYX"), 1);
    db::SchemaInstaller installer(c());
    EXPECT_EQ(installer.upgrade(), 1);
    dm->IncMenuWorkNum(QStringLiteral("CtrlPoQty "), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE bh = '401060'")).toInt(), 3);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE bh = '401070'")).toInt(), 1);

    // The plan is asked for this literal statement, so the check does not follow the method by
    // itself. If the lookup expression in the method or in the index changes, this text has to
    // change with it.
    const QString update = QStringLiteral("UPDATE Menu SET WORK_NUM = COALESCE(WORK_NUM, 0) + 1 "
                                          "WHERE UPPER(RTRIM(Btn_lab)) = UPPER(RTRIM('CtrlPoQty'))");
    QString plan;
    // SET LOCAL lasts until the end of the transaction and has no effect outside one, so the
    // transaction has to be open before the setting and stay open until the plan is read. EXPLAIN
    // by itself does not run the update, so the counters keep their values.
    db::Transaction tx(c());
    const bool sqlite = c().params().kind == db::Kind::SQLite;
    if (!sqlite)
        c().exec(QStringLiteral("SET LOCAL enable_seqscan = off")); // a table this small is scanned otherwise
    // Not prepared: PostgreSQL prepares no EXPLAIN.
    QSqlQuery q(c().qdb());
    ASSERT_TRUE(q.exec((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + update));
    // SQLite gives the index name in one of several columns and PostgreSQL somewhere in its lines
    // of text, so the whole result is joined and searched. The search ignores case because
    // PostgreSQL folds unquoted names to lower case.
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            plan += q.value(i).toString() + u'\n';
    EXPECT_TRUE(plan.contains(QLatin1String("ix_menu_btn_lab_key"), Qt::CaseInsensitive)) << plan.toStdString();
}

TEST_F(WorkList, DepartmentCounterIsCreatedOnFirstIncrement)
{
    // No department row exists yet, so the Menu row of the code is the template: number, name,
    // main and sub menu are copied and the count starts at 1. The Menu comment, note, is not
    // copied; a text naming the department takes its place.
    dm->IncDeptWorkNum(QStringLiteral("PoFirm"), QStringLiteral("D5"));
    db::Query q = c().query(QStringLiteral("SELECT * FROM Menu_dept"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("Btn_lab")), QStringLiteral("POFIRM")); // as the Menu row spells it
    EXPECT_EQ(q.text(QStringLiteral("deptCode")), QStringLiteral("D5"));
    EXPECT_EQ(q.text(QStringLiteral("BH")), QStringLiteral("401050"));
    EXPECT_EQ(q.text(QStringLiteral("MC")), QStringLiteral("功能POFIRM"));
    EXPECT_EQ(q.text(QStringLiteral("MENU_MAIN")), QStringLiteral("main"));
    EXPECT_EQ(q.text(QStringLiteral("MENU_SUB")), QStringLiteral("sub"));
    EXPECT_EQ(q.integer(QStringLiteral("WORK_NUM")), 1);
    const QString comment = dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG059")) + QStringLiteral("D5")
        + dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG060"));
    EXPECT_EQ(q.text(QStringLiteral("COMMENT")), comment);
    // D5 alone is two characters, so a longer text proves that at least one of the two messages
    // was really found in the language file.
    EXPECT_GT(comment.size(), 2);
    EXPECT_TRUE(q.value(QStringLiteral("LAST_OP_BY")).isNull());
    EXPECT_FALSE(q.next());

    // D5 has its row now and goes from 1 to 2, while D6 gets a new one. Raising an existing
    // department row stamps the operator; creating it left the stamp NULL.
    dm->IncDeptWorkNum(QStringLiteral("POFIRM"), QStringLiteral("D5"));
    dm->IncDeptWorkNum(QStringLiteral("POFIRM"), QStringLiteral("D6"));
    EXPECT_EQ(deptCounts(QStringLiteral("POFIRM")), (std::map<QString, int>{{QStringLiteral("D5"), 2}, {QStringLiteral("D6"), 1}}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT LAST_OP_BY FROM Menu_dept WHERE deptCode = 'D5'")).toString(),
              QStringLiteral("zhang"));
    EXPECT_EQ(menuCount(QStringLiteral("POFIRM")).toInt(), 3); // the global counter is not touched
    // Several at once: a new row starts with them, a row there adds them.
    dm->IncDeptWorkNum(QStringLiteral("POFIRM"), QStringLiteral("D6"), 3);
    dm->IncDeptWorkNum(QStringLiteral("POFIRM"), QStringLiteral("D8"), 2);
    // A raise by 0 must not create an empty row, so D9 is missing from the expected map, while D6
    // goes from 1 to 4 and D8 starts at 2.
    dm->IncDeptWorkNum(QStringLiteral("POFIRM"), QStringLiteral("D9"), 0);
    EXPECT_EQ(deptCounts(QStringLiteral("POFIRM")),
              (std::map<QString, int>{{QStringLiteral("D5"), 2}, {QStringLiteral("D6"), 4}, {QStringLiteral("D8"), 2}}));
    // Leaves D5 and D6, so the row count of 2 at the end proves that neither NOSUCH nor D7 added a
    // row.
    c().exec(QStringLiteral("DELETE FROM Menu_dept WHERE deptCode = 'D8'"));

    // Without a Menu row there is nothing to copy; setting a missing row creates none.
    dm->IncDeptWorkNum(QStringLiteral("NOSUCH"), QStringLiteral("D5"));
    dm->SetDeptWorkNum(QStringLiteral("POFIRM"), QStringLiteral("D7"), 4);
    dm->SetDeptWorkNum(QStringLiteral("pofirm"), QStringLiteral("D6"), 8);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM Menu_dept")).toInt(), 2);
    EXPECT_EQ(deptCounts(QStringLiteral("POFIRM"))[QStringLiteral("D6")], 8);
}

TEST_F(WorkList, ConcurrentIncrementsAllCount)
{
    constexpr int Clients = 16;
    // Holds the threads back until all 16 have their connection, so that the increments really
    // overlap. Its count must equal the number of threads, or the waiting would not end.
    std::latch start(Clients);
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < Clients; ++t) {
        // The lambda captures locals of the test by reference, which holds because the threads are
        // waited for before these go out of scope. A Qt database connection may be used only in
        // the thread that made it, so each thread connects for itself.
        threads.emplace_back(QThread::create([&] {
            test::ScriptedOperator threadOp;
            TdmUpdata client(threadOp, QDir::tempPath());
            client.AttachConnection(db->connect());
            start.arrive_and_wait();
            try {
                client.IncMenuWorkNum(QStringLiteral("WIPFIRM"));
                // No row for D9 exists at the start, so the threads also compete to create it. The
                // result must still be one row that counts 16, not several rows or a lost
                // increment.
                client.IncDeptWorkNum(QStringLiteral("WIPFIRM"), QStringLiteral("D9"));
            } catch (const db::DbError& e) {
                // The exception has to be caught here, since one that leaves a thread function
                // ends the whole program. The counter is atomic because several threads may raise
                // it.
                ++failures;
                ADD_FAILURE() << e.message().toStdString();
            }
        }));
        threads.back()->start();
    }
    for (auto& th : threads)
        th->wait();
    EXPECT_EQ(failures, 0);
    // The fixture starts WIPFIRM at 9, so 16 increments must give 25. A read followed by a
    // separate write would lose some of them.
    EXPECT_EQ(menuCount(QStringLiteral("WIPFIRM")).toInt(), 9 + Clients);
    EXPECT_EQ(deptCounts(QStringLiteral("WIPFIRM")), (std::map<QString, int>{{QStringLiteral("D9"), Clients}}));
}

// Two work orders awaiting approval with one routing line each in department D1 (plus a
// line of D2), and one order awaiting firming.
class Recount : public WorkList {
protected:
    void SetUp() override
    {
        WorkList::SetUp();
        if (IsSkipped())
            return;
        // Routing lines name their department by id while the counters use its code, so dept links
        // the two. In state 3, D1 has lines of two orders, D2 of one and D3 of none. The global
        // count is 2 although these orders have three lines, so orders are counted there and not
        // lines.
        exec({"INSERT INTO dept (ID, PARENT, CODE) VALUES (11, 0, 'D1'), (12, 0, 'D2'), (13, 0, 'D3')",
              "INSERT INTO WIP_Main (id, CUR_State) VALUES (1, '3'), (2, '3'), (3, '4')",
              "INSERT INTO WIP_LINES (ID, MAIN_ID, dept_id) VALUES (1, 1, 11), (2, 2, 11), (3, 2, 12), (4, 3, 11)"});
        // The starting numbers differ from the true counts of 2, 1 and 0, so a row that was
        // recounted can be told from one left alone. The WIPFIRM row shows whether a recount
        // reaches into another code.
        deptRow(QStringLiteral("WIPAPPROVE"), QStringLiteral("D1"), 5);
        deptRow(QStringLiteral("WIPAPPROVE"), QStringLiteral("D2"), 7);
        deptRow(QStringLiteral("WIPAPPROVE"), QStringLiteral("D3"), 4);
        deptRow(QStringLiteral("WIPFIRM"), QStringLiteral("D3"), 6);
    }
};

TEST_F(Recount, DepartmentAndGlobalCounters)
{
    using Rows = std::map<QString, int>;
    struct Case {
        const char* name;
        const char* dept;
        bool ordersApproved; // the two orders have left the approval
        int menu;
        Rows rows;
    };
    const Case cases[] = {
        {"lines of the department: its count, Menu as it was", "D1", false, 9,
         {{QStringLiteral("D1"), 2}, {QStringLiteral("D2"), 7}, {QStringLiteral("D3"), 4}}},
        {"no lines of the department: 0 there, Menu the global count", "D3", false, 2,
         {{QStringLiteral("D1"), 5}, {QStringLiteral("D2"), 7}, {QStringLiteral("D3"), 0}}},
        {"global count 0: every department row of the code goes", "D1", true, 0, {}},
    };
    for (const Case& k : cases) {
        // The cases share one set of rows, so the counters are put back before each. The D3 update
        // names the code because the WIPFIRM row of D3 must keep its 6. The case with approved
        // orders has to stay last: neither its change to the orders nor the removal of the
        // department rows is undone here.
        exec({"UPDATE Menu SET WORK_NUM = 9 WHERE Btn_lab = 'WIPAPPROVE'",
              "UPDATE Menu_dept SET WORK_NUM = 5 WHERE deptCode = 'D1'",
              "UPDATE Menu_dept SET WORK_NUM = 4 WHERE deptCode = 'D3' AND Btn_lab = 'WIPAPPROVE'"});
        if (k.ordersApproved)
            exec({"UPDATE WIP_Main SET CUR_State = '4' WHERE CUR_State = '3'"});
        dm->GlobalParams().SetDeptCode(QString::fromLatin1(k.dept));
        dm->RecountWorkNum(QStringLiteral("WIPApprove"));
        EXPECT_EQ(menuCount(QStringLiteral("WIPAPPROVE")).toInt(), k.menu) << k.name;
        EXPECT_EQ(deptCounts(QStringLiteral("WIPAPPROVE")), k.rows) << k.name;
        EXPECT_EQ(deptCounts(QStringLiteral("WIPFIRM")), (Rows{{QStringLiteral("D3"), 6}})) << k.name;
    }
}

TEST_F(Recount, UnknownOrBlankCodesChangeNothing)
{
    // This code has counter rows but no recount rule. Its numbers must stay at 3 and 2, not fall
    // to 0 as if nothing had been found.
    menu(QStringLiteral("509999"), QStringLiteral("NOSUCH"), 3);
    deptRow(QStringLiteral("NOSUCH"), QStringLiteral("D1"), 2);
    const QString before = snapshot();
    for (const char* code : {"NOSUCH", "", "   "})
        dm->RecountWorkNum(QString::fromLatin1(code));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Recount, EveryRuleCountsOnAnEmptyCompany)
{
    // With the orders gone the rules find nothing to count. The counters start at 99, so a 0
    // together with the operator's stamp proves that the rule ran on this database and wrote its
    // result. A rule missing for one of the codes would leave the 99.
    exec({"DELETE FROM Menu", "DELETE FROM Menu_dept", "DELETE FROM WIP_Main", "DELETE FROM WIP_LINES"});
    int bh = 100000;
    for (const char* code : AllCodes)
        menu(QString::number(++bh), QString::fromLatin1(code), 99);
    for (const char* code : AllCodes) {
        dm->RecountWorkNum(QString::fromLatin1(code).toLower());
        db::Query q = c().query(QStringLiteral("SELECT WORK_NUM, LAST_OP_BY FROM Menu WHERE Btn_lab = ?"),
                                {QString::fromLatin1(code)});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << code;
        EXPECT_EQ(q.text(QStringLiteral("LAST_OP_BY")), QStringLiteral("zhang")) << code;
    }
}

// A few rules whose conditions are easy to get wrong, each with rows on both sides of them.
TEST_F(WorkList, RuleConditions)
{
    dm->GlobalParams().SetSys613030(90);
    const QString now = c().dialect().now();
    // Returns an SQL expression, not a value, which is put unquoted into the statements. The dates
    // thus follow the clock of the database, the same one on both sides of a comparison made
    // there.
    auto daysAgo = [&](int n) { return c().dialect().addDays(now, QString::number(-n)); };
    struct Case {
        const char* code;
        // Several setups hold a mark once as NULL and once as an empty text, as both must mean no
        // mark. In WIPADSC the replies NULL and empty count, which gives 2; the answered line, the
        // one whose change is in state 4 and those whose item source is not SC stay out.
        QStringList setup;
        int expected;
    };
    const Case cases[] = {
        {"ORDERSEND",
         {QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_TYPE, CURRENT_STATE) VALUES (1, 1, '4'), (2, 1, '4'), "
                         "(3, 1, '4'), (4, 2, '4'), (5, 1, '5')"),
          // open and due in 2 days' past; open but 10 days overdue; shipped in full
          QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, "
                         "REQUESTED_DATE_CUR) VALUES (1, 1, 10, 4, 0, %1), (2, 2, 10, 0, 0, %2), (3, 3, 10, 6, 4, %1), "
                         "(4, 4, 10, 0, 0, %1), (5, 5, 10, 0, 0, %1), (6, 1, 5, 0, 0, %1)")
              .arg(daysAgo(2), daysAgo(10))},
         1},
        {"WIPPLAN",
         {QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (id) VALUES (1), (2), (3)"),
          QStringLiteral("INSERT INTO WIP_Main (id, WIP_ResID, CUR_State) VALUES (1, 1, '5'), (2, 2, '8'), (3, NULL, '01')")},
         3},
        {"QINPOCTRL",
         {QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID) VALUES (1, 1), (2, 1), (3, 1), (4, 1)"),
          QStringLiteral("INSERT INTO Qlt_Check_inWH (id, trans_Line_id, CHECK_TYPE, NUM_CHECK, NUM_ReWork, NUM_blank_out) "
                         "VALUES (1, 1, 'PO', 0, 0, 0), (2, 2, 'PO', 100, 5, 0), (3, 3, 'PO', 100, 0, 20), "
                         "(4, 4, 'SC', 100, 50, 0)")},
         2},
        {"TECHFNSHCK",
         {QStringLiteral("INSERT INTO WIP_TECH_OPOR (id) VALUES (1)"),
          QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, HaveChecked, HasChanged, NdTechCheck) VALUES "
                         "(1, 1, NULL, 'Y', 'Y'), (2, 1, '', 'Y', ''), (3, 1, 'Y', 'Y', 'Y'), (4, 1, NULL, 'N', 'Y')")},
         1},
        {"VENDOR",
         {QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, END_DATE) VALUES (1, 'V1', %1), (2, 'V2', %1), (3, 'V3', %2)")
              .arg(daysAgo(40), daysAgo(10)),
          QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID) VALUES (5, 1), (6, 3)")},
         1},
        {"WIPADSC",
         {QStringLiteral("INSERT INTO inv_items (ID, ITEM_SOURCE_TYPE) VALUES (1, 'SC'), (2, 'PO'), (3, NULL)"),
          QStringLiteral("INSERT INTO WIP_item_change_main (ID, CUR_STATE) VALUES (1, '6'), (2, '4')"),
          QStringLiteral("INSERT INTO WIP_item_change_detail (ID, Main_id, ITEM_ID, OpReply) VALUES (1, 1, 1, NULL), "
                         "(2, 1, 1, ''), (3, 1, 1, 'done'), (4, 2, 1, NULL), (5, 1, 2, NULL), (6, 1, 3, NULL)")},
         2},
        // A fresh line has no return mark (null) and is free to be returned.
        {"WIPITMBKASK",
         {QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (1, '8'), (2, '5')"),
          QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, QTY_ALLOTED, QTY_used, backQty, "
                         "Back_state) VALUES (1, 1, 1, 0, 5, 1, 0, NULL), (2, 1, 2, 0, 5, 1, 0, ''), (3, 1, 3, 0, 5, 1, 0, '2'), "
                         "(4, 1, 4, -9, 5, 1, 0, NULL), (5, 2, 5, 0, 5, 1, 0, NULL), (6, 1, 6, 0, 5, 5, 0, NULL)")},
         2},
    };
    int bh = 700000;
    for (const Case& k : cases) {
        const QString code = QString::fromLatin1(k.code);
        menu(QString::number(++bh), code, 99);
        for (const QString& sql : k.setup)
            c().exec(sql);
        dm->RecountWorkNum(code);
        EXPECT_EQ(menuCount(code).toInt(), k.expected) << k.code;
        // Several setups insert WIP_Main rows with the same ids, so these must go before the next
        // case. The other tables are filled by one case each and stay, because the QINPOCTRL and
        // TECHFNSHCK rows are counted again after the loop.
        exec({"DELETE FROM WIP_Main"});
    }
    // The pass-rate threshold is parameter 613030: at 96 the 95% line counts as well.
    dm->GlobalParams().SetSys613030(96);
    dm->RecountWorkNum(QStringLiteral("QINPOCTRL"));
    EXPECT_EQ(menuCount(QStringLiteral("QINPOCTRL")).toInt(), 3);
    // With parameter 613015 a report needs no inspection flag to wait for its check.
    dm->GlobalParams().SetSys613015(true);
    // The report with an empty inspection flag now counts too, giving 2. The one already checked
    // and the one without a change still stay out.
    dm->RecountWorkNum(QStringLiteral("TECHFNSHCK"));
    EXPECT_EQ(menuCount(QStringLiteral("TECHFNSHCK")).toInt(), 2);
}

TEST_F(Recount, FlowDepartmentsOfCustomersAndVendors)
{
    menu(QStringLiteral("201030"), QStringLiteral("ORDERAUDIT"), 99);
    menu(QStringLiteral("403030"), QStringLiteral("SCPREPARE"), 99);
    deptRow(QStringLiteral("ORDERAUDIT"), QStringLiteral("D1"), 9);
    deptRow(QStringLiteral("SCPREPARE"), QStringLiteral("D1"), 9);
    // The department fields of customers and vendors hold lists as text, and a code is looked for
    // inside them. D1 is found in D1,D2 and also in XD1, but not in D2 or in NULL.
    exec({"INSERT INTO CONSUMER_Detail (id, CODE, OrderAuditDept) VALUES (1, 'C1', 'D1,D2'), (2, 'C2', 'D2'), (3, 'C3', NULL)",
          "INSERT INTO OM_So_Headers (ID, CUSTOMER_CODE, CURRENT_STATE) VALUES (1, 'C1', '2'), (2, 'C1', '2'), "
          "(3, 'C2', '2'), (4, 'C3', '2'), (5, 'C1', '3')",
          "INSERT INTO MRP_MAIN (ID) VALUES (1), (2)",
          "INSERT INTO VENDOR_Detail (id, CODE, OrderInputDept) VALUES (1, 'V1', 'XD1'), (2, 'V2', 'D2')",
          "INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, STATUS_CODE, MRP_ID) VALUES (1, 'V1', 'PREPARE', 2), "
          "(2, 'V2', 'PREPARE', 2), (3, 'V1', 'PREPARE', 1)"});

    dm->RecountWorkNum(QStringLiteral("OrderAudit"));
    // Orders 1 and 2 of customer C1 are in state 2 and name D1. Order 5 is C1's too but already in
    // state 3. As the department has work, its row is written and Menu keeps its 99.
    EXPECT_EQ(deptCounts(QStringLiteral("ORDERAUDIT"))[QStringLiteral("D1")], 2);
    EXPECT_EQ(menuCount(QStringLiteral("ORDERAUDIT")).toInt(), 99);

    // Subcontract orders count per department only with parameter 400001 and without the add
    // right; a department code inside another code matches as well.
    // The add right is the caller's form's, not the session's (another function opened since).
    dm->GlobalParams().SetSys400001(true);
    // The session is given the opposite of the argument in both calls, so the results show that
    // the argument decides. With the right, the global 2 goes to Menu: orders 1 and 2, while order
    // 3 belongs to MRP_MAIN 1 and not to the higher id 2. Without it, order 1 of vendor V1 counts
    // for D1.
    dm->GlobalParams().SetCanAdd(false);
    dm->RecountWorkNum(QStringLiteral("SCPREPARE"), true);
    EXPECT_EQ(menuCount(QStringLiteral("SCPREPARE")).toInt(), 2);
    EXPECT_EQ(deptCounts(QStringLiteral("SCPREPARE"))[QStringLiteral("D1")], 9);
    dm->GlobalParams().SetCanAdd(true);
    // The first recount left 2 in Menu. Putting 99 back makes it visible that the second one
    // writes just the department row.
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 99"));
    dm->RecountWorkNum(QStringLiteral("SCPREPARE"), false);
    EXPECT_EQ(deptCounts(QStringLiteral("SCPREPARE"))[QStringLiteral("D1")], 1);
    EXPECT_EQ(menuCount(QStringLiteral("SCPREPARE")).toInt(), 99);

    // A blank department code belongs to no flow step.
    dm->GlobalParams().SetDeptCode(QString());
    // An empty text is contained in any list, so a plain search would match wherever a list
    // exists. The global count is expected instead: the four orders in state 2, including the one
    // whose customer has no list.
    dm->RecountWorkNum(QStringLiteral("ORDERAUDIT"));
    EXPECT_EQ(menuCount(QStringLiteral("ORDERAUDIT")).toInt(), 4);
}

TEST_F(Recount, IndirectMaterialsCountTheOperatorsOwnDocuments)
{
    menu(QStringLiteral("801010"), QStringLiteral("INDAPPLY"), 99);
    deptRow(QStringLiteral("INDAPPLY"), QStringLiteral("D1"), 9);
    exec({"INSERT INTO person_item_transactions_main (ID, CUR_STATE, Transaction_type, CREATED_BY) VALUES "
          "(1, '1', 'O', 7), (2, '1', 'O', 8), (3, '1', 'I', 7), (4, '2', 'O', 7)"});
    dm->RecountWorkNum(QStringLiteral("INDAPPLY"));
    EXPECT_EQ(deptCounts(QStringLiteral("INDAPPLY"))[QStringLiteral("D1")], 1);
    EXPECT_EQ(menuCount(QStringLiteral("INDAPPLY")).toInt(), 99);
    // Operator 9 has no documents, so the department row becomes 0 and Menu takes the count over
    // all operators, documents 1 and 2.
    dm->GlobalParams().SetUserID(9);
    dm->RecountWorkNum(QStringLiteral("INDAPPLY"));
    EXPECT_EQ(deptCounts(QStringLiteral("INDAPPLY"))[QStringLiteral("D1")], 0);
    EXPECT_EQ(menuCount(QStringLiteral("INDAPPLY")).toInt(), 2);
}

TEST_F(Recount, StartUpRecountOnlyWhenFlagged)
{
    menu(QStringLiteral("50"), QStringLiteral("WIPCTRL"), 42); // a branch row is not recounted
    c().exec(QStringLiteral("INSERT INTO Tarnsys_state (id, curState) VALUES (4, 0)"));
    const QString before = snapshot();
    dm->ResetWorkNumIfFlagged();
    EXPECT_EQ(snapshot(), before);

    dm->SetSysState(4, 1);
    // A department with work of its own would leave Menu as it was. With D3 the recounts fall
    // through to the global numbers: two orders in state 3, one in state 4 and no purchase orders.
    dm->GlobalParams().SetDeptCode(QStringLiteral("D3")); // no routing lines of its own
    dm->ResetWorkNumIfFlagged();
    // The recount clears its own flag, so the next start leaves the counters alone until the flag
    // is set again.
    EXPECT_EQ(dm->GetSysState(4), 0);
    EXPECT_EQ(deptCounts(QStringLiteral("WIPAPPROVE"))[QStringLiteral("D3")], 0);
    EXPECT_EQ(menuCount(QStringLiteral("WIPAPPROVE")).toInt(), 2);
    EXPECT_EQ(menuCount(QStringLiteral("WIPFIRM")).toInt(), 1);
    EXPECT_EQ(menuCount(QStringLiteral("POFIRM")).toInt(), 0);
    EXPECT_EQ(menuCount(QStringLiteral("WIPCTRL")).toInt(), 42);
}

TEST_F(WorkList, PurchasingWorkPending)
{
    // Counted by function code whatever the menu number; other functions' work does not count.
    c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = 'POFIRM'"));
    const char* codes[][2] = {{"130201", "PRPLAN"},     {"140201", "POAUDIT"},   {"140202", "POPREPARE"},
                              {"140203", "POAPPROVE"},  {"140204", "POApprove2"}, {"140205", "POFIRM"},
                              {"401010", "SCPREPARE"}};
    for (const auto& m : codes)
        menu(QString::fromLatin1(m[0]), QString::fromLatin1(m[1]), 0);
    c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 5 WHERE bh = '401010'"));
    // The result reads the other way round from the name: true means that none of these functions
    // has work waiting. SCPREPARE stands at 5 here and must not matter.
    EXPECT_TRUE(dm->SumPurchasingWork());
    for (const auto& m : codes) {
        if (QString::fromLatin1(m[0]) == u"401010")
            continue;
        // One counter at a time is raised and put back to 0, so a code missing from the sum fails
        // under its own name. POApprove2 is stored in mixed case and must be found as well.
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 1 WHERE bh = ?"), {QString::fromLatin1(m[0])});
        EXPECT_FALSE(dm->SumPurchasingWork()) << m[1];
        c().exec(QStringLiteral("UPDATE Menu SET WORK_NUM = 0 WHERE bh = ?"), {QString::fromLatin1(m[0])});
    }
    EXPECT_TRUE(dm->SumPurchasingWork());
}

TEST_F(WorkList, EquipmentDispatchWork)
{
    exec({"INSERT INTO WIP_Main (id, CUR_State, StopState) VALUES (1, '5', NULL), (2, '6', 'Y'), (3, '4', NULL)",
          // open lines: own, another operator's, unassigned, never dispatched; then a finished
          // line, a line of a stopped order and one of an order not yet firmed
          "INSERT INTO WIP_LINES (ID, MAIN_ID, QTY_PLAN, QTY_HAVE_SCHDULED, EquipMngID) VALUES "
          "(1, 1, 10, 4, 7), (2, 1, 10, 0, 8), (3, 1, 5, 0, NULL), (4, 1, 5, NULL, 8), "
          "(5, 1, 10, 10, 7), (6, 2, 10, 0, 7), (7, 3, 10, 0, 7)"});
    // -1 says that the code is not an equipment function, which keeps it apart from a real count
    // of 0.
    EXPECT_EQ(dm->CountEquipmentWork(QStringLiteral("WIPAPPROVE"), true), -1);
    // The add right given, whatever the session holds.
    dm->GlobalParams().SetCanAdd(false);
    EXPECT_EQ(dm->CountEquipmentWork(QStringLiteral(" meseqpwksch "), true), 4);
    dm->GlobalParams().SetCanAdd(true);
    // Without the right, operator 7 sees the line assigned to them and the unassigned one, so 2
    // remain.
    EXPECT_EQ(dm->CountEquipmentWork(QStringLiteral("MESEQPWKSCH"), false), 2);
}

} // namespace
