// Voucher entry on both databases: new headers and lines, submission checks and what a
// submission lowers, line rates, deletion and the clean-up of line-less headers.
#include "FinanceFixture.h"
#include "finance/vouchers/VoucherEntry.h"
#include "finance/vouchers/VoucherFlow.h"

using namespace tarn;
using tarn::finance::VoucherEntry;

namespace {

// Drives VoucherEntry and reads the tables back with SQL, so both the returned value and the
// stored rows are checked. Calls such as AddLine, Submit and LineRate answer with a message key,
// where an empty string means success. Tests that need a finished voucher seed it through the
// fixture's voucher(), whose lines take the ids directly after the header: id + 1, then id + 2.
// Accounts 12 (code 1403) and 13 (code 2202) serve as the posting accounts throughout.
class VoucherEntryTest : public test::FinanceTest {
protected:
    // Midnight matters: the date columns are compared as full date-times, so a stored time of day
    // would make the comparison fail.
    QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
    QString key(const char* k) { return QString::fromLatin1(k); }
};

TEST_F(VoucherEntryTest, NewHeaderAndLinesCarryTheirCopiesAndStamps)
{
    VoucherEntry e(*dm);
    const int id = e.NewVoucher();
    ASSERT_GT(id, 0);
    db::Query h = c().query(QStringLiteral("SELECT pz_state, pz_date, affix_num, input_man, CREATED_BY, pz_code FROM "
                                           "FS_finance_pz_Main WHERE id = ?"),
                            {id});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.text(QStringLiteral("pz_state")), QStringLiteral("NEW"));
    EXPECT_EQ(h.dateTime(QStringLiteral("pz_date")), day(2024, 3, 1));
    EXPECT_EQ(h.text(QStringLiteral("affix_num")), QStringLiteral("0"));
    EXPECT_EQ(h.text(QStringLiteral("input_man")), QStringLiteral("会计甲"));
    EXPECT_EQ(h.integer(QStringLiteral("CREATED_BY")), 7);
    const QString code = h.text(QStringLiteral("pz_code"));
    // The header text is set before a line is added because AddLine copies it into the line's
    // DESCRIPTION, which is checked below.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET COMMENT = '付货款' WHERE id = ?"), {id});

    // A top account with sub-accounts, an unknown voucher and a posting account.
    EXPECT_EQ(e.AddLine(id, 1), key("MSG16"));
    // The account is valid here, so the refusal can come only from the voucher id that does not
    // exist.
    EXPECT_EQ(e.AddLine(id + 999, 12), key("MSG09"));
    int line = 0;
    EXPECT_EQ(e.AddLine(id, 12, &line), QString());
    db::Query l = c().query(QStringLiteral("SELECT km_code, km_name, DESCRIPTION, pz_code, pz_date, CREATED_BY FROM "
                                           "FS_finance_pz_Detail WHERE id = ? AND Main_id = ?"),
                            {line, id});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.text(QStringLiteral("km_code")) + l.text(QStringLiteral("km_name")), QStringLiteral("1403原材料"));
    EXPECT_EQ(l.text(QStringLiteral("DESCRIPTION")), QStringLiteral("付货款"));
    EXPECT_EQ(l.text(QStringLiteral("pz_code")), code);
    EXPECT_EQ(l.dateTime(QStringLiteral("pz_date")), day(2024, 3, 1));
    EXPECT_EQ(l.integer(QStringLiteral("CREATED_BY")), 7);

    // A typed code finds posting accounts only; any other leaves the line without account.
    e.SetLineAccount(line, QStringLiteral(" 2202 "));
    EXPECT_EQ(text(QStringLiteral("SELECT km_name FROM FS_finance_pz_Detail WHERE id = ?"), {line}), QStringLiteral("应付账款"));
    EXPECT_EQ(count(QStringLiteral("SELECT KM_ID FROM FS_finance_pz_Detail WHERE id = ?"), {line}), 13);
    // Code 1 is the account with sub-accounts, so the lookup finds no posting account. The name
    // and KM_ID of the earlier choice must both be cleared, or the line would still point at 2202.
    e.SetLineAccount(line, QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("SELECT km_name FROM FS_finance_pz_Detail WHERE id = ?"), {line}), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT KM_ID FROM FS_finance_pz_Detail WHERE id = ?"), {line}), 0);
    // Four equals the calls that changed data: NewVoucher, the accepted AddLine and the two
    // SetLineAccount calls. The two refused AddLine calls do not add to it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 4);
}

TEST_F(VoucherEntryTest, SubmitChecksEveryLineAndTheBalance)
{
    // An empty km blanks the second line's account name, while any other value keeps the name it
    // has. credit stands against a fixed debit of 100, and an empty refusal means the submission
    // must succeed.
    struct Case { const char* name; const char* desc; const char* km; double wbjf, wbdf; const char* wb; double credit; const char* refusal; };
    // The tolerance lies between the two balance cases: a difference of 0.00005 passes and 0.0002
    // is refused. Apart from the credit, each refused row breaks a single rule, so the expected
    // key identifies the check that fired.
    const Case cases[] = {
        {"empty summary", "", "x", 0, 0, "", 100, "MSG07"},
        {"no account name", "付款", "", 0, 0, "", 100, "MSG14"},
        {"foreign without currency", "付款", "x", 12, 0, "", 100, "MSG15"},
        {"foreign zero needs none", "付款", "x", 0, 0, "", 100, ""},
        {"within the tolerance", "付款", "x", 0, 0, "", 100.00005, ""},
        {"beyond the tolerance", "付款", "x", 0, 0, "", 100.0002, "MSG08"},
        {"foreign with currency", "付款", "x", 0, 13.9, "USD", 100, ""},
    };
    VoucherEntry e(*dm);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int id = voucher(QStringLiteral("NEW"), QDate(2024, 3, 3), {{12, 100, 0}, {13, 0, k.credit}});
        // Both lines get a summary first, so that a failing case can be traced to the second line,
        // which the next statement changes.
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DESCRIPTION = '付款' WHERE Main_id = ?"), {id});
        // Only the second line, id + 2, takes the values of the case. This also shows that the
        // checks go past the first line.
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DESCRIPTION = ?, km_name = CASE WHEN ? = '' THEN '' "
                                "ELSE km_name END, WBJF_MONEY = ?, WBDF_MONEY = ?, WBTYPE = ? WHERE id = ?"),
                 {QString::fromUtf8(k.desc), QString::fromLatin1(k.km), k.wbjf, k.wbdf, QString::fromLatin1(k.wb), id + 2});
        EXPECT_EQ(e.Submit(id), QString::fromLatin1(k.refusal));
        // A refused submission must leave the state at NEW; only an accepted one moves it to
        // APPROVE.
        EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id}),
                  QString::fromLatin1(*k.refusal ? "NEW" : "APPROVE"));
    }
    // A voucher without lines stays; one submitted meanwhile is not submitted twice.
    const int empty = voucher(QStringLiteral("NEW"), QDate(2024, 3, 3), {});
    // Debit and credit are both zero here, yet the voucher is refused, with the same key as an
    // unbalanced one.
    EXPECT_EQ(e.Submit(empty), key("MSG08"));
    const int gone = voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 3), {{12, 1, 0}, {13, 0, 1}});
    EXPECT_EQ(e.Submit(gone), key(VoucherEntry::LostKey));
}

TEST_F(VoucherEntryTest, SubmitLowersTheChangeDatesAndThePeriodAndRaisesTheAudit)
{
    // The period row starts without a date, so the value compared at the end can come only from
    // the update below and the submission.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tarnsys_state WHERE id = 2 AND dateInfo IS NULL")), 1);
    // Only account 12 gets a date, later than the voucher's 3 March, so it can be lowered. Account
    // 13 keeps NULL for the contrast checked below.
    c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = ? WHERE id = 12"), {day(2024, 3, 10)});
    c().exec(QStringLiteral("UPDATE Tarnsys_state SET dateInfo = ? WHERE id = 2"), {day(2024, 3, 10)});
    // REEDIT is a second state from which a voucher can be submitted, besides NEW.
    const int id = voucher(QStringLiteral("REEDIT"), QDate(2024, 3, 3), {{12, 50, 0}, {13, 0, 50}});
    // Without a summary on the lines, Submit would stop at MSG07 and nothing would be lowered.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DESCRIPTION = '领料'"));
    const int before = work(QStringLiteral("CredAudit"));
    ASSERT_EQ(VoucherEntry(*dm).Submit(id), QString());
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 12"))),
              day(2024, 3, 3));
    // Lowering applies only to a date that is already there: NULL stays NULL and does not become 3
    // March.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE id = 13 AND PZChangeDate IS NULL")), 1);
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT dateInfo FROM Tarnsys_state WHERE id = 2"))),
              day(2024, 3, 3));
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id}), QStringLiteral("APPROVE"));
    // The audit figure is compared with its earlier value, so the test does not depend on what the
    // fixture has already counted.
    EXPECT_EQ(work(QStringLiteral("CredAudit")), before + 1);
}

TEST_F(VoucherEntryTest, LineRateTakesTheLatestRowAndItsDecimals)
{
    VoucherEntry e(*dm);
    double rate = -1;
    // No rate row exists yet, which gives MSG19.
    EXPECT_EQ(e.LineRate(QStringLiteral("USD"), &rate), key("MSG19"));
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, RateYear, RateMonth, StartForeignNum, StartLocalNum) "
                            "VALUES (1, 'USD', 2020, 5, 100, 720)"));
    // The session now stands in June 2024, and the row of May 2020 still answers: the latest row
    // is taken without needing one for the current month.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    ASSERT_EQ(e.LineRate(QStringLiteral("USD"), &rate), QString());
    // The rate is local over foreign: 720 / 100 = 7.2. Local then multiplies, 123.45 * 7.2 =
    // 888.84.
    EXPECT_DOUBLE_EQ(rate, 7.2);
    EXPECT_DOUBLE_EQ(VoucherEntry::Local(123.45, rate), 888.84);
    // 2 decimals by the parameter; a zero foreign figure leaves the rate as it was.
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, RateYear, RateMonth, StartForeignNum, StartLocalNum) "
                            "VALUES (2, 'USD', 2021, 1, 3, 20)"));
    // January 2021 beats May 2020, so the year ranks before the month. 20 / 3 = 6.666... becomes
    // 6.67 at two decimals.
    dm->GlobalParams().SetSys800001Value(2);
    ASSERT_EQ(e.LineRate(QStringLiteral("USD"), &rate), QString());
    EXPECT_DOUBLE_EQ(rate, 6.67);
    c().exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, RateYear, RateMonth, StartForeignNum, StartLocalNum) "
                            "VALUES (3, 'USD', 2021, 2, 0, 20)"));
    // The newest row has a foreign figure of 0, which cannot be divided by. The call reports MSG20
    // and does not fall back to the older row.
    EXPECT_EQ(e.LineRate(QStringLiteral("USD"), &rate), key("MSG20"));
    EXPECT_DOUBLE_EQ(rate, 6.67);
    // Floating rates read the daily rows only.
    dm->GlobalParams().SetSys800001On(true);
    // Three monthly rows exist, but none is used in this mode, so the missing daily row gives
    // MSG18.
    EXPECT_EQ(e.LineRate(QStringLiteral("USD"), &rate), key("MSG18"));
    // The row with the higher id carries the older date, so 7.1 proves that the choice goes by
    // RateDate and not by id.
    c().exec(QStringLiteral("INSERT INTO FnExchangerate_Day (id, MoneyCode, RateDate, ForeignNum, LocalNum) VALUES "
                            "(1, 'USD', ?, 1, 7.1), (2, 'USD', ?, 1, 7.3)"),
             {day(2024, 5, 31), day(2023, 1, 1)});
    ASSERT_EQ(e.LineRate(QStringLiteral("USD"), &rate), QString());
    EXPECT_DOUBLE_EQ(rate, 7.1);
}

TEST_F(VoucherEntryTest, UnitsComeFromTheKindMapOnly)
{
    // M2 is inserted before M1, so finding M1 first in the result shows that the list is ordered
    // by code.
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (1, 'M2', '钢板'), (2, 'M1', '螺栓')"));
    VoucherEntry e(*dm);
    const auto items = e.UnitCodes(QStringLiteral("5"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first + items[0].second, QStringLiteral("M1螺栓"));
    // A table name passed in place of a kind finds nothing, although inv_items exists and has
    // rows. Kind 6, which has no entry in the map, also gives an empty list.
    EXPECT_TRUE(e.UnitCodes(QStringLiteral("inv_items")).isEmpty());
    EXPECT_TRUE(e.UnitCodes(QStringLiteral("6")).isEmpty());
    EXPECT_EQ(VoucherEntry::UnitTable(QStringLiteral("3")), QStringLiteral("HR_dept"));
}

TEST_F(VoucherEntryTest, DeleteMarksTheAccountsAndLogsSystemVouchers)
{
    // Both accounts start at 10 March, so a fall to 3 March shows which deletion reached which
    // account.
    c().exec(QStringLiteral("UPDATE FS_finance_MAIN SET PZChangeDate = ? WHERE id IN (12, 13)"), {day(2024, 3, 10)});
    VoucherEntry e(*dm);
    const int a = voucher(QStringLiteral("NEW"), QDate(2024, 3, 3), {{12, 5, 0}, {13, 0, 5}});
    // One line by itself: only its account is marked.
    ASSERT_TRUE(e.DeleteLine(a + 1));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 12"))),
              day(2024, 3, 3));
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 13"))),
              day(2024, 3, 10));
    // Starts as true so that the false expected below must have been written by DeleteVoucher.
    bool system = true;
    ASSERT_EQ(e.DeleteVoucher(a, &system), QString());
    EXPECT_FALSE(system);
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT PZChangeDate FROM FS_finance_MAIN WHERE id = 13"))),
              day(2024, 3, 3));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {a}), 0);

    const int s = voucher(QStringLiteral("NEW"), QDate(2024, 3, 3), {{12, 5, 0}, {13, 0, 5}});
    // A voucher with a source type and a source document code is reported as a system voucher and
    // leaves a log entry naming both.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET SourceType = '3', sourceDocCode = 'AR-9' WHERE id = ?"), {s});
    ASSERT_EQ(e.DeleteVoucher(s, &system), QString());
    EXPECT_TRUE(system);
    // The pattern has a wildcard only at the front, so the logged text may begin with anything but
    // must end with the source type, the second message text and AR-9.
    const QString logged = QStringLiteral("%") + msg(QStringLiteral("frmfi_PZExp"), QStringLiteral("MSG22"))
                           + QStringLiteral("3") + msg(QStringLiteral("frmfi_PZExp"), QStringLiteral("MSG23"))
                           + QStringLiteral("AR-9");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {logged}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ?"), {s}), 0);

    // A voucher submitted meanwhile keeps its lines.
    const int t = voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 3), {{12, 5, 0}, {13, 0, 5}});
    EXPECT_EQ(e.DeleteVoucher(t), key(VoucherEntry::LostKey));
    // Both lines must survive the refusal, so a lost voucher is never left as a header stripped of
    // its lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ?"), {t}), 2);
}

TEST_F(VoucherEntryTest, ClosingDropsOnlyOwnLinelessHeaders)
{
    VoucherEntry e(*dm);
    const int mine = e.NewVoucher();
    const int used = e.NewVoucher();
    ASSERT_EQ(e.AddLine(used, 12), QString());
    // The user is switched only while the third header is created, which makes it belong to user
    // 8. Switching back to 7 makes it foreign to the clean-up below.
    dm->GlobalParams().SetUserID(8);
    const int theirs = e.NewVoucher();
    dm->GlobalParams().SetUserID(7);
    // All three ids are passed, so the method itself must do the filtering: used stays because it
    // has a line, theirs because another user created it.
    e.DropEmptyHeaders({mine, used, theirs});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {mine}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id IN (?, ?)"), {used, theirs}), 2);
}

} // namespace
