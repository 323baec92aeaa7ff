// Vouchers of the companion finance program's open period copied into its voucher table: the
// period read, accounts mapped (the unmapped named once, nothing written), numbers after the
// period's highest or from 1 on the 20th, counter accounts and rates per row, vouchers imported
// once or again by the switch, a changed period or an uninitialised program refused, and the
// form with its ticks kept in the window; the companion program started beside the client, the
// main window minimised until it ends, also after the form went, and a program that cannot start.
#include "FinanceFixture.h"
#include "KitFixture.h"
#include "NotCompanyFiles.h"
#include "OpenedForm.h"
#include "finance/export/CompanionImport.h"
#include "finance/export/CompanionProgram.h"
#include "finance/export/TfrmCredIMPCW.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "shared/TdmFinance.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tarn;
using finance::CompanionImport;

namespace {

class CompanionImportTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        if (IsSkipped())
            return;
        fn = std::make_unique<TdmFinance>(*dm);
        const db::ConnectionParams& p = c().params();
        QString name = p.database;
        if (p.kind == db::Kind::SQLite) {
            companion = QFileInfo(p.path).dir().filePath(QFileInfo(p.path).completeBaseName() + QStringLiteral("_cw.db"));
            QFile::remove(companion);
            db::ConnectionParams fp = p;
            fp.path = companion;
            CompanionImport::CreateCompanionTables(*db::Connection::open(fp));
            name = QFileInfo(companion).fileName();
        } else {
            CompanionImport::CreateCompanionTables(c());
        }
        dm->GlobalParams().SetSys801070(name);
        ASSERT_TRUE(fn->ConnectFinanceDb());
        cw().exec(QStringLiteral("INSERT INTO ztInfo (qykjnf, kjnf, kjyf, bz3) VALUES (2020, 2024, 3, 0)"));
        cw().exec(QStringLiteral("INSERT INTO iteminfo (itembm, erpKmCode) VALUES ('F1403', '1403'), ('F2202', '2202'), "
                                 "('1002', NULL)"));
    }
    void TearDown() override
    {
        fn.reset();
        if (!companion.isEmpty())
            QFile::remove(companion);
        FinanceTest::TearDown();
    }
    db::Connection& cw() { return fn->ADOConn_FN(); }
    CompanionImport imp() { return CompanionImport(*dm, *fn); }
    CompanionImport::Result run(const QList<int>& ids, const std::function<bool(const QString&)>& confirm = {})
    {
        CompanionImport i = imp();
        const CompanionImport::Period p = i.Open();
        return i.Import(p, ids, confirm ? confirm : [](const QString&) { return true; });
    }
    int rows(const QString& where = QStringLiteral("1 = 1"))
    {
        return cw().scalar(QStringLiteral("SELECT COUNT(*) FROM account WHERE ") + where).toInt();
    }
    std::unique_ptr<TdmFinance> fn;
    QString companion;
};

TEST_F(CompanionImportTest, RowsPerLineWithNumbersCounterAccountsAndRates)
{
    CompanionImport::Period p = imp().Open();
    ASSERT_TRUE(p.connected);
    EXPECT_TRUE(p.initialised);
    EXPECT_EQ(p.year * 100 + p.month, 202403);
    // Not posted: the list is not held to a state.
    const int a = voucher(QStringLiteral("NEW"), QDate(2024, 3, 5), {{12, 30, 0}, {13, 0, 10}, {11, 0, 20}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 4, 1), {{12, 1, 0}, {13, 0, 1}});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET WBJF_MONEY = 5, HL = 6 WHERE id = ?"), {a + 1});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET HL = 6, DESCRIPTION = '付款' WHERE id = ?"), {a + 2});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET affix_num2 = 3 WHERE id = ?"), {a});
    ASSERT_EQ(imp().Vouchers(p), QList<int>{a});

    QString asked;
    const CompanionImport::Result r = run({a}, [&](const QString& q) { asked = q; return true; });
    EXPECT_EQ(asked, QString::fromUtf8(CompanionImport::ConfirmText));
    EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(CompanionImport::DoneText)});
    EXPECT_EQ(r.imported, 1);
    // An empty period: number 1 on the 20th; the debit row's counter account is the credit side's
    // last account, the credit rows' the debit account.
    const QDateTime twentieth(QDate(2024, 3, 20), QTime(0, 0));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(cw().scalar(QStringLiteral("SELECT COUNT(*) FROM account WHERE pzbh = 1 AND rq = ? AND kjnf = 2024 AND kjyf = 3 "
                                         "AND total = 30 AND linecount = 3 AND fjs = 3 AND zd = '管理员' AND pzly = 'sys_erp'"),
                          {twentieth}).toInt(), 3);
    const auto row = [&](int n) {
        db::Query q = cw().query(QStringLiteral("SELECT itembm, dfkm, hl, wbjf, pzzy FROM account WHERE pzfl = ?"), {n});
        q.next();
        return QStringLiteral("%1/%2/%3/%4/%5").arg(q.text(QStringLiteral("itembm")).trimmed(), q.text(QStringLiteral("dfkm")).trimmed())
            .arg(q.number(QStringLiteral("hl"))).arg(q.number(QStringLiteral("wbjf"))).arg(q.text(QStringLiteral("pzzy")));
    };
    EXPECT_EQ(row(1), QStringLiteral("F1403/1002/6/5/"));
    EXPECT_EQ(row(2), QStringLiteral("F2202/1403/0/0/付款"));
    EXPECT_EQ(row(3), QStringLiteral("1002/1403/0/0/"));
    EXPECT_EQ(count(QStringLiteral("SELECT PzOutTarnCwNum FROM FS_finance_pz_Main WHERE id = ?"), {a}), 1);

    // Once only: skipped, said before the completion.
    CompanionImport::Result again = run({a});
    EXPECT_EQ(again.messages, (QStringList{QString::fromUtf8(CompanionImport::SkippedText), QString::fromUtf8(CompanionImport::DoneText)}));
    EXPECT_EQ(rows(), 3);
    // Again by the switch: the next number, dated as the period's highest voucher.
    cw().exec(QStringLiteral("UPDATE ztInfo SET bz3 = 1"));
    cw().exec(QStringLiteral("UPDATE account SET rq = ?"), {QDateTime(QDate(2024, 3, 28), QTime(0, 0))});
    again = run({a});
    EXPECT_EQ(again.imported, 1);
    EXPECT_EQ(rows(QStringLiteral("pzbh = 2")), 3);
    EXPECT_EQ(cw().scalar(QStringLiteral("SELECT COUNT(*) FROM account WHERE pzbh = 2 AND rq = ?"),
                          {QDateTime(QDate(2024, 3, 28), QTime(0, 0))}).toInt(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT PzOutTarnCwNum FROM FS_finance_pz_Main WHERE id = ?"), {a}), 2);
}

TEST_F(CompanionImportTest, RefusalsWriteNothing)
{
    const int a = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 5), {{14, 10, 0}, {14, 0, 10}, {12, 0, 0}});
    // Two lines of one unmapped account: named once.
    CompanionImport::Result r = run({a});
    EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(CompanionImport::UnmappedHead) + QStringLiteral(",6001")
                                      + QString::fromUtf8(CompanionImport::UnmappedTail)});
    cw().exec(QStringLiteral("INSERT INTO iteminfo (itembm, erpKmCode) VALUES ('F6001', '6001')"));
    // A no, and a period changed meanwhile.
    r = run({a}, [](const QString&) { return false; });
    EXPECT_TRUE(r.messages.isEmpty());
    r = run({a}, [this](const QString&) {
        cw().exec(QStringLiteral("UPDATE ztInfo SET kjyf = 4"));
        return true;
    });
    EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(CompanionImport::PeriodChangedText)});
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE PzOutTarnCwNum > 0")), 0);
    // An uninitialised program: refused, the form closes.
    cw().exec(QStringLiteral("UPDATE ztInfo SET kjyf = 3, qykjnf = 1900"));
    r = run({a});
    EXPECT_EQ(r.messages, QStringList{QString::fromUtf8(CompanionImport::NotInitialisedRunText)});
    EXPECT_TRUE(r.closeForm);
    EXPECT_EQ(rows(), 0);
    // No companion named: not connected.
    dm->GlobalParams().SetSys801070(QString());
    TdmFinance other(*dm);
    EXPECT_FALSE(CompanionImport(*dm, other).Open().connected);
}

TEST_F(CompanionImportTest, ADatabaseWithoutTheCompanionsTablesIsRefusedAndLeftAsItWas)
{
    EXPECT_EQ(TdmFinance::CompanionTables().size(), 3);
    for (const QString& t : TdmFinance::CompanionTables())
        EXPECT_TRUE(cw().tableExists(t)) << t.toStdString();
    const auto refused = [this](const QString& name, const QString& named) {
        SCOPED_TRACE(name.toStdString());
        dm->GlobalParams().SetSys801070(name);
        EXPECT_FALSE(imp().Open().connected);
        EXPECT_FALSE(fn->IsFinanceDbConnected());
        EXPECT_TRUE(fn->FinanceDbError().contains(named)) << fn->FinanceDbError().toStdString();
        // The form says which database and why, and closes.
        op.clear();
        test::OpenedForm<finance::TfrmCredIMPCW> form(*dm);
        EXPECT_TRUE(form.closing());
        EXPECT_TRUE(op.lastText().startsWith(QString::fromUtf8(CompanionImport::NotConnectedText)));
        EXPECT_TRUE(op.lastText().contains(named)) << op.lastText().toStdString();
    };
    if (c().params().kind == db::Kind::PostgreSQL) {
        // The company database itself, once the companion's tables are gone: nothing is made.
        fn.reset();
        for (const QString& t : TdmFinance::CompanionTables())
            c().exec(QStringLiteral("DROP TABLE ") + t);
        fn = std::make_unique<TdmFinance>(*dm);
        refused(c().params().database, QStringLiteral("no table ztInfo"));
        for (const QString& t : TdmFinance::CompanionTables())
            EXPECT_FALSE(c().tableExists(t)) << t.toStdString();
        return;
    }
    // Another program's SQLite file, an empty file and a text file named by mistake beside the
    // company file keep every byte.
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    const test::NotCompanyFiles files(made.path());
    const QFileInfo company(c().params().path);
    for (const auto& [source, why] : {std::pair{files.other, "no table ztInfo"}, std::pair{files.empty, "no table ztInfo"},
                                      std::pair{files.text, "not a database"}}) {
        const QString name = company.completeBaseName() + QStringLiteral("_") + QFileInfo(source).fileName();
        const QString path = company.dir().filePath(name);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(source, path));
        const QByteArray before = test::FileBytes(path);
        refused(name, path);
        EXPECT_TRUE(fn->FinanceDbError().contains(QString::fromLatin1(why))) << fn->FinanceDbError().toStdString();
        test::ExpectFileUnchanged(path, before);
        QFile::remove(path);
    }
}

TEST_F(CompanionImportTest, TheFormTicksInTheWindowAndImports)
{
    const int a = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 5), {{12, 10, 0}, {13, 0, 10}});
    const int b = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 6), {{12, 20, 0}, {11, 0, 20}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 2, 6), {{12, 20, 0}, {11, 0, 20}});
    {
        test::OpenedForm<finance::TfrmCredIMPCW> form(*dm);
        EXPECT_FALSE(form.closing());
        EXPECT_EQ(form.lbl_Nian->text() + form.lbl_yue->text(), QStringLiteral("20243"));
        form.btnSerchClick();
        ASSERT_EQ(form.listRows()->rowCount(), 2);
        form.BitBtn2Click();
        EXPECT_EQ(form.keysTickedInWindow(QStringLiteral("charField5")), (QVariantList{a, b}));
        form.btnReturnClick();
        EXPECT_TRUE(form.keysTickedInWindow(QStringLiteral("charField5")).isEmpty());
        form.BitBtn2Click();
        op.clear();
        op.answerConfirm(true);
        EXPECT_TRUE(form.btnPrintClick());
        EXPECT_EQ(op.lastText(), QString::fromUtf8(CompanionImport::DoneText));
    }
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(rows(QStringLiteral("pzbh = 2")), 2);
    // Ticks never reach the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE charField5 = 'Y'")), 0);

    // Without a companion database the form says so and closes.
    dm->GlobalParams().SetSys801070(QString());
    op.clear();
    test::OpenedForm<finance::TfrmCredIMPCW> none(*dm);
    EXPECT_TRUE(none.closing());
    EXPECT_EQ(op.lastText(), QString::fromUtf8(CompanionImport::NotConnectedText));
}

TEST_F(CompanionImportTest, TheMainWindowStepsAsideWhileTheCompanionRuns)
{
    FormRegistry forms;
    test::FakeShell shell(*dm, forms);
    dm->SetShell(&shell);
    os::SettingsStore settings(QStringLiteral("TarnClient"));
    const auto setProgram = [&settings](const QString& program) {
        settings.setValue(QStringLiteral("Finance"), QStringLiteral("CompanionProgram"), program);
    };

    // A program that runs and ends: the window steps aside and comes back, though the form that
    // started it is gone by then.
    setProgram(QStringLiteral("/bin/true"));
    auto* form = new test::OpenedForm<finance::TfrmCredIMPCW>(*dm);
    finance::CompanionProgram* run = form->openCompanion();
    ASSERT_NE(run, nullptr);
    QSignalSpy ended(run, &finance::CompanionProgram::ended);
    QSignalSpy gone(run, &QObject::destroyed);
    delete form;
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(ended.first().first().toBool(), true);
    EXPECT_EQ(shell.windowSteps, QStringList({QStringLiteral("minimised"), QStringLiteral("restored")}));
    if (gone.isEmpty()) {
        EXPECT_TRUE(gone.wait(60000));
    }

    // A program that is not there: the window stays, the operator is told which and why.
    shell.windowSteps.clear();
    const QString missing = QStringLiteral("/nonexistent/tarn-companion-finance");
    setProgram(missing);
    op.clear();
    test::OpenedForm<finance::TfrmCredIMPCW> other(*dm);
    run = other.openCompanion();
    ASSERT_NE(run, nullptr);
    QSignalSpy refused(run, &finance::CompanionProgram::ended);
    ASSERT_TRUE(refused.wait(60000));
    EXPECT_EQ(refused.first().first().toBool(), false);
    EXPECT_TRUE(shell.windowSteps.isEmpty());
    EXPECT_TRUE(op.lastText().contains(missing)) << op.lastText().toStdString();
    EXPECT_FALSE(other.closing());

    // None set: said at once, nothing started.
    settings.remove(QStringLiteral("Finance"), QStringLiteral("CompanionProgram"));
    EXPECT_EQ(other.openCompanion(), nullptr);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmCredIMPCW"), QStringLiteral("MSG05")));
    dm->SetShell(nullptr);
}

} // namespace
