// Fixture of the finance tests: a session on 1 March 2024, the work-list counters of the voucher
// functions, a chart with posting accounts under the fixed top (ids 1 to 6) and the company's
// role rows pointing at them.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Prepares the same small set of books for each finance test and gives it short helpers for
// reading and seeding them. SetUp builds on DmTest's session, then stores accounts, role rows and
// menu counters in that order, as the roles copy from the accounts. The helpers work through the
// same connection, and voucher() writes its rows directly, without the voucher classes and their
// checks.
class FinanceTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip inside DmTest::SetUp only returns from that function, so it is asked for here
        // before dm is used.
        if (IsSkipped())
            return;
        SetSessionTime(*dm, QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("会计甲"));
        dm->GlobalParams().SetCanEdit(true);
        const struct { int id, parent; const char* code; const char* name; } accounts[] = {
            {11, 1, "1002", "银行存款"}, {12, 1, "1403", "原材料"}, {13, 2, "2202", "应付账款"}, {14, 6, "6001", "主营业务收入"},
        };
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) VALUES (?, ?, ?, ?, '1')"),
                     {a.id, a.parent, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        // Each pair is a role row and its account: {10, 12} gives role 10 the code 1403 and the
        // name 原材料. The accounts must be stored first, or the subqueries yield null.
        const int roles[][2] = {{10, 12}, {30, 13}, {50, 11}, {60, 14}};
        for (const auto& r : roles)
            c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = (SELECT code FROM FS_finance_MAIN WHERE id = ?), "
                                    "km_name = (SELECT name FROM FS_finance_MAIN WHERE id = ?) WHERE id = ?"),
                     {r[1], r[1], r[1], r[0]});
        // Btn_lab holds the code that work() searches by, and the counters start at 0.
        for (const char* code : {"CredInput", "CredAudit", "CredAudit1", "CredAudit2", "CredAudit3"})
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    }
    // A null or missing value reads as 0 here, so a test can't tell an absent row from a stored
    // zero.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    double number(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toString().trimmed(); }
    int work(const QString& code)
    {
        return count(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {code});
    }
    // A voucher of `state` dated `day` with lines (account, debit, credit).
    struct VLine {
        int account;
        double debit, credit;
    };
    int voucher(const QString& state, const QDate& day, const QList<VLine>& lines)
    {
        const int id = ++voucherKey_ * 100;
        c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Main (id, pz_code, pz_date, pz_state) VALUES (?, ?, ?, ?)"),
                 {id, QStringLiteral("PZ%1").arg(id), QDateTime(day, QTime(0, 0)), state});
        int n = 0;
        // The account's code and name are copied by the SELECT, so an unknown account id adds no
        // line and raises no error.
        for (const VLine& l : lines)
            c().exec(QStringLiteral("INSERT INTO FS_finance_pz_Detail (id, Main_id, KM_ID, km_code, km_name, pz_date, "
                                    "JF_MONEY, DF_MONEY) SELECT ?, ?, id, code, name, ?, ?, ? FROM FS_finance_MAIN "
                                    "WHERE id = ?"),
                     {id + ++n, id, QDateTime(day, QTime(0, 0)), l.debit, l.credit, l.account});
        return id;
    }

private:
    // GoogleTest makes a new fixture object for each test, so the numbering starts again at 100.
    int voucherKey_ = 0;
};

} // namespace tarn::test
