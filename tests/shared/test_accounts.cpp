// Account balances, counter accounts and the finance data module, on both databases.
#include "DmTest.h"
#include "platform/db/Transaction.h"
#include "shared/TdmFinance.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tarn;

namespace {

class Accounts : public test::DmTest {};

// Reads a balance by account code, two-letter figure, year and month, and expects 0 where the
// figure, the period or the account is unknown.
TEST_F(Accounts, BalanceFigures)
{
    // Accounts 1 to 6 are the fixed top of the chart.
    c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name) VALUES (11, '1001', 'Cash'), (12, '1002', 'Bank')"));
    // The eight amounts differ within a row and between the rows, so a figure taken from a wrong
    // column, month or account shows up as a wrong number.
    c().exec(QStringLiteral("INSERT INTO FS_finance_YEFSE (KM_ID, year, month, QCYE_J, QCYE_D, QMYE_J, QMYE_D, JFFS, "
                            "DFFS, BNLJ_J, BNLJ_D) VALUES (11, 2024, 5, 1, 2, 3, 4, 5, 6, 7, 8), "
                            "(11, 2024, 4, 10, 20, 30, 40, 50, 60, 70, 80), (12, 2024, 5, 11, 12, 13, 14, 15, 16, 17, 18)"));
    // The values follow the column order of the insert: JC is QCYE_J with 1, ND is BNLJ_D with 8.
    // XX is no figure, and jc shows that the codes are case-sensitive.
    const struct { const char* figure; double value; } cases[] = {
        {"JC", 1}, {"DC", 2}, {"JY", 3}, {"DY", 4}, {"JF", 5}, {"DF", 6}, {"NJ", 7}, {"ND", 8}, {"XX", 0}, {"jc", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.figure);
        EXPECT_EQ(dm->GetAccountBalance(QStringLiteral("1001"), QString::fromLatin1(k.figure), 2024, 5), k.value);
    }
    // The same account one month earlier has 30 in QMYE_J, where May has 3.
    EXPECT_EQ(dm->GetAccountBalance(QStringLiteral("1001"), QStringLiteral("JY"), 2024, 4), 30);
    EXPECT_EQ(dm->GetAccountBalance(QStringLiteral("1002"), QStringLiteral("ND"), 2024, 5), 18);
    // June has no row for the account. The balance is 0 and is not carried over from May.
    EXPECT_EQ(dm->GetAccountBalance(QStringLiteral("1001"), QStringLiteral("JY"), 2024, 6), 0);
    EXPECT_EQ(dm->GetAccountBalance(QStringLiteral("9999"), QStringLiteral("JY"), 2024, 5), 0);
}

// A voucher line gets a counter account when the other side of its voucher consists of a single
// line; otherwise its counter fields stay empty.
TEST_F(Accounts, CounterAccounts)
{
    struct Line {
        int id, voucher;
        const char* code;
        double debit, credit;
    };
    // The lines of each voucher balance: 300 against 100 + 150 + 50, 80 against 80, and 20 against
    // 20.
    const Line lines[] = {
        // One debit against three credits.
        {1, 1, "1122", 300, 0}, {2, 1, "6001", 0, 100}, {3, 1, "6002", 0, 150}, {4, 1, "2221", 0, 50},
        // One against one.
        {5, 2, "1002", 80, 0}, {6, 2, "1122", 0, 80},
        // Two against two.
        {7, 3, "1001", 10, 0}, {8, 3, "1002", 10, 0}, {9, 3, "6001", 0, 10}, {10, 3, "6002", 0, 10},
    };
    for (const Line& l : lines)
        c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, km_code, km_name, JF_MONEY, DF_MONEY) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {l.id, l.voucher, QString::fromLatin1(l.code), QString(QStringLiteral("name ") + QString::fromLatin1(l.code)),
                  l.debit, l.credit});
    // Voucher 99 has no lines, and the call must get through that without throwing.
    for (int voucher : {1, 2, 3, 99})
        dm->SetCounterAccounts(voucher);
    // In voucher 1 the three credits point to the debit 1122, but the debit has three candidates
    // and gets none. Voucher 2 points both ways, and voucher 3 is ambiguous on both sides.
    const struct { int id; const char* counter; } expected[] = {
        {1, ""}, {2, "1122"}, {3, "1122"}, {4, "1122"}, {5, "1122"}, {6, "1002"},
        {7, ""}, {8, ""},     {9, ""},     {10, ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        const QString code = c().scalar(QStringLiteral("SELECT DuiFangkm_Code FROM FS_finance_pz_Detail WHERE id = ?"),
                                        {e.id})
                                 .toString();
        EXPECT_EQ(code, QString::fromLatin1(e.counter));
        const QString name = c().scalar(QStringLiteral("SELECT DuiFangkm_Name FROM FS_finance_pz_Detail WHERE id = ?"),
                                        {e.id})
                                 .toString();
        // The name must come from the same line as the code. Without a code, a NULL and an empty
        // name both pass, because Qt compares a null and an empty QString as equal.
        EXPECT_EQ(name, code.isEmpty() ? QString() : QStringLiteral("name ") + code);
    }
}

// Runs a TdmFinance on the test's data module. companionName() prepares a second database for the
// tests that connect to one, and TearDown removes its file.
class Finance : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        finance = std::make_unique<TdmFinance>(*dm);
    }
    void TearDown() override
    {
        // The module was built on *dm and may have the companion file open, so it goes before the
        // file is deleted and before the base class tears down. GoogleTest also runs TearDown
        // after a skipped SetUp; the pointer and the file name are then both empty.
        finance.reset();
        if (!companion.isEmpty())
            QFile::remove(companion);
        DmTest::TearDown();
    }
    // A companion database the connection can reach by name.
    // A database holding the companion's tables (it is connected only then).
    QString companionName()
    {
        const db::ConnectionParams& p = c().params();
        const auto tables = [](db::Connection& conn) {
            for (const QString& t : TdmFinance::CompanionTables())
                conn.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(t));
        };
        // On PostgreSQL the company database serves as its own companion: the tables are added to
        // it and its own name is returned.
        if (p.kind == db::Kind::PostgreSQL) {
            tables(c());
            return p.database;
        }
        // On SQLite the companion lies beside the company file: demo.db gives demo_fn.db. The
        // member is set before the file is opened, so TearDown removes it even if a later
        // statement throws.
        companion = QFileInfo(p.path).dir().filePath(QFileInfo(p.path).completeBaseName() + QStringLiteral("_fn.db"));
        db::ConnectionParams fp = p;
        fp.path = companion;
        auto fn = db::Connection::open(fp);
        // A new SQLite file is empty, so the voucher table that CompanionDatabase queries has to
        // be created as well.
        fn->exec(QStringLiteral("CREATE TABLE FS_finance_pz_Main (id INTEGER)"));
        tables(*fn);
        // The bare file name is returned because ConnectFinanceDb() refuses names with a path.
        return QFileInfo(companion).fileName();
    }
    std::unique_ptr<TdmFinance> finance;
    QString companion;
};

TEST_F(Finance, VoucherBuffersOpenEmptyAndApplyWhatIsAppended)
{
    // Fills 3000 vouchers, even ids NEW and odd ids APPROVE, so a buffer that loaded stored rows
    // on opening would not have a row count of 0.
    c().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO FS_finance_pz_Main (id, pz_state) SELECT i, CASE WHEN i % 2 = 0 THEN 'NEW' "
                            "ELSE 'APPROVE' END FROM n"));
    c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, km_code) VALUES (1, 1, '1001')"));
    finance->OpenPzMain();
    finance->OpenPzDetail();
    EXPECT_EQ(finance->cdsPzMain.rowCount(), 0);
    EXPECT_EQ(finance->cdsPzDetail.rowCount(), 0);

    const int h = finance->cdsPzMain.appendRow();
    finance->cdsPzMain.setValue(h, QStringLiteral("id"), 5001);
    finance->cdsPzMain.setValue(h, QStringLiteral("pz_state"), QStringLiteral("NEW"));
    for (int i = 0; i < 2; ++i) {
        const int l = finance->cdsPzDetail.appendRow();
        finance->cdsPzDetail.setValue(l, QStringLiteral("id"), 7001 + i);
        finance->cdsPzDetail.setValue(l, QStringLiteral("Main_id"), 5001);
        finance->cdsPzDetail.setValue(l, QStringLiteral("JF_MONEY"), i == 0 ? 10.0 : 0.0);
        finance->cdsPzDetail.setValue(l, QStringLiteral("DF_MONEY"), i == 0 ? 0.0 : 10.0);
    }
    finance->ApplyVouchers();
    // Applying must also clear the pending state, or the next ApplyVouchers() would send the same
    // rows again.
    EXPECT_FALSE(finance->cdsPzMain.hasChanges());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = 5001")).toInt(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = 5001")).toString(),
              QStringLiteral("NEW"));
    finance->ApplyVouchers(); // nothing pending: nothing happens

    // Beside the six top accounts (codes 1 to 6) and the 18 roles the company starts with.
    c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code) VALUES (12, '1002'), (11, '1001')"));
    c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = 11 WHERE id = 40"));
    finance->OpenFins();
    finance->OpenKmFetch();
    finance->OpenPzDetailTable();
    ASSERT_EQ(finance->cdsFins.rowCount(), 8);
    // The order is by code as text: 1, 1001, 1002, 2 and so on. 1001 was inserted last and has id
    // 11, so neither insertion order nor id order would put it at index 1.
    EXPECT_EQ(finance->cdsFins.value(1, QStringLiteral("code")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(finance->qryKM_fetch.rowCount(), 18);
    // One line came from the SQL insert above and two from ApplyVouchers().
    EXPECT_EQ(finance->tblfs_PZDetail_.rowCount(), 3);
}

// Follows the companion connection through its states: never connected, connected, kept after a
// blank name, and dropped after a name that cannot be opened.
TEST_F(Finance, CompanionDatabase)
{
    TGlobalParams& gp = dm->GlobalParams();
    EXPECT_THROW(finance->ADOConn_FN(), db::DbError);
    gp.SetSys801070(QStringLiteral("   "));
    EXPECT_FALSE(finance->ConnectFinanceDb());

    gp.SetSys801070(companionName());
    ASSERT_TRUE(finance->ConnectFinanceDb());
    // The companion's voucher table exists but has no rows, so the query runs and finds nothing.
    EXPECT_FALSE(finance->qryTempFn(QStringLiteral("SELECT id FROM FS_finance_pz_Main WHERE id = ?"), {1}).next());

    // A blank name answers false and leaves the open connection alone.
    gp.SetSys801070(QString());
    EXPECT_FALSE(finance->ConnectFinanceDb());
    EXPECT_TRUE(finance->IsFinanceDbConnected());

    // A database that is not there: false, and nothing is created.
    gp.SetSys801070(QStringLiteral("tarn_no_such_fn_db"));
    EXPECT_FALSE(finance->ConnectFinanceDb());
    // Unlike a blank name, a name that fails to open also ends the earlier connection, so later
    // queries cannot run against the previous companion.
    EXPECT_FALSE(finance->IsFinanceDbConnected());
    if (c().params().kind == db::Kind::SQLite) {
        // SQLite by default creates a missing file when it opens one, so a mistyped name could
        // leave an empty database behind.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(c().params().path).dir().filePath(QStringLiteral("tarn_no_such_fn_db"))));
        // Only a plain file name beside the company file.
        for (const char* name : {"../x.db", "/tmp/x.db", "..", "sub\\x.db"}) {
            gp.SetSys801070(QString::fromLatin1(name));
            EXPECT_FALSE(finance->ConnectFinanceDb()) << name;
        }
    }
}

TEST_F(Finance, TheMainWindowsModuleIsReachedThroughTheDataModule)
{
    // The module made in SetUp was never handed to dm, so dm has none until SetFinance().
    EXPECT_FALSE(dm->HasFinance());
    EXPECT_THROW(dm->Finance(), db::DbError);
    dm->SetFinance(std::make_shared<TdmFinance>(*dm));
    dm->Finance().OpenPzMain();
    EXPECT_TRUE(dm->Finance().cdsPzMain.IsOpen());
}

} // namespace
