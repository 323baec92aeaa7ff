/*
 * Prepares data for exchanging vouchers with outside finance software. It first gives the master
 * data outside codes, then makes vouchers through VoucherEntry and posts them through VoucherFlow,
 * both working on a module signed in as the demo accountant. On an SQLite company file it ends by
 * building a companion database beside it and storing that file's name in a parameter. The outside
 * codes must come first, since the companion's account map is read from them.
 */
#include "DemoVoucherExchange.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/export/CompanionImport.h"
#include "finance/vouchers/VoucherEntry.h"
#include "finance/vouchers/VoucherFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace tarn {

void AddDemoVoucherExchange(db::Connection& conn)
{
    // The prefix must stay the same as the start of both voucher comments below, or the step would
    // not recognise its own vouchers.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE COMMENT LIKE ?"), {QStringLiteral("演示导出凭证%")})
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 11));
    SignInDemoAccountant(dm);
    // From here on the statements go through the connection of dm, the module that entry and flow
    // are built on too.
    db::Connection& c = dm.Data_01();

    // Outside codes: the posting accounts keep theirs, partners and departments get a letter.
    c.exec(QStringLiteral("UPDATE FS_finance_MAIN SET OutKmCode = code WHERE id NOT IN (SELECT PARENT FROM FS_finance_MAIN "
                          "WHERE PARENT IS NOT NULL)"));
    // V001 becomes GV001. The dollar is set as invoice currency for all vendors with a code, so it
    // also holds for the one picked below for the dollar payments.
    c.exec(QStringLiteral("UPDATE VENDOR_Detail SET OutKmCode = 'G' || CODE, INVOICECURRENCE = 'USD' WHERE CODE IS NOT NULL"));
    c.exec(QStringLiteral("UPDATE CONSUMER_Detail SET OutKmCode = 'K' || CODE WHERE CODE IS NOT NULL"));
    c.exec(QStringLiteral("UPDATE HR_dept SET OutKmCode = 'B' || CODE WHERE CODE IS NOT NULL"));
    c.exec(QStringLiteral("UPDATE FnMoneyType SET OutMoneyCode = MoneyCode WHERE OutMoneyCode IS NULL"));
    c.exec(QStringLiteral("UPDATE syscode_publish SET charField1 = '演示帐套' WHERE id = 801060"));

    const auto account = [&c](const char* code) {
        return c.scalar(QStringLiteral("SELECT id FROM FS_finance_MAIN WHERE code = ?"), {QString::fromLatin1(code)}).toInt();
    };
    const QString vendor = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM VENDOR_Detail")).toString().trimmed();
    const QString dept = c.scalar(QStringLiteral("SELECT MIN(CODE) FROM HR_dept")).toString().trimmed();
    finance::VoucherEntry entry(dm);
    finance::VoucherFlow flow(dm);
    // Two months before the demo day's, two vouchers each: a dollar payment to a vendor and an
    // office expense of a department.
    for (int back = 2; back >= 1; --back) {
        // Counting from the first of the month keeps addMonths from shortening a day such as the
        // 31st, and it crosses the year: for a demo day in January, back = 2 gives November.
        const QDate month = QDate(days.day().year(), days.day().month(), 1).addMonths(-back);
        for (int k = 0; k < 2; ++k) {
            const bool dollars = k == 0;
            const int id = entry.NewVoucher();
            if (id <= 0)
                throw std::runtime_error("the demo export voucher could not be made");
            // The dollar voucher falls on the 10th and the office expense on the 15th.
            const QDateTime day(month.addDays(9 + 5 * k), QTime(0, 0));
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Main SET COMMENT = ?, affix_num2 = 1, pz_date = ? WHERE id = ?"),
                   {QString::fromUtf8(dollars ? "演示导出凭证：支付美元货款" : "演示导出凭证：部门办公费"), day, id});
            // AddLine returns a message, empty on success, and hands back the new line's id
            // through the pointer; the updates below need both ids.
            int debit = 0, credit = 0;
            if (!entry.AddLine(id, account(dollars ? "2202" : "660201"), &debit).isEmpty()
                || !entry.AddLine(id, account("100201"), &credit).isEmpty())
                throw std::runtime_error("the demo export voucher lines were refused");
            // For back = 2 this is 1000 dollars at 7.12, or 7120, and 600 for the office expense;
            // for back = 1 it is 3560 and 300.
            const double amount = dollars ? finance::VoucherEntry::Local(500 * back, 7.12) : 300.0 * back;
            // The type tells what DEPT_CODE refers to: 1 goes with the vendor, 3 with the
            // department. The description is read from the voucher's COMMENT, which therefore had
            // to be set before.
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET JF_MONEY = ?, DEPT_TYPE = ?, DEPT_CODE = ?, pz_date = ?, "
                                  "DESCRIPTION = (SELECT COMMENT FROM FS_finance_pz_Main WHERE id = ?) WHERE id = ?"),
                   {amount, QString::fromLatin1(dollars ? "1" : "3"), dollars ? vendor : dept, day, id, debit});
            if (dollars)
                c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET WBTYPE = 'USD', HL = 7.12, WBJF_MONEY = ?, WBSL = ? "
                                      "WHERE id = ?"),
                       {500.0 * back, 500.0 * back, debit});
            // The credit line takes the same amount as the debit line, so the voucher balances.
            c.exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DF_MONEY = ?, pz_date = ?, DESCRIPTION = (SELECT COMMENT FROM "
                                  "FS_finance_pz_Main WHERE id = ?) WHERE id = ?"),
                   {amount, day, id, credit});
            // The voucher passes through APPROVE on its way to APPROVED; the second move is tried
            // only if the first succeeded.
            if (flow.Move(id, QStringLiteral("NEW"), QStringLiteral("APPROVE")) != finance::VoucherFlow::Result::Moved
                || flow.Move(id, QStringLiteral("APPROVE"), QStringLiteral("APPROVED")) != finance::VoucherFlow::Result::Moved)
                throw std::runtime_error("the demo export voucher could not be posted");
        }
    }

    // The companion finance database: a file beside the company file (a server's databases
    // are the administrator's to make).
    if (c.params().kind != db::Kind::SQLite || c.params().path.isEmpty())
        return;
    // A company file demo.db gives demo_cw.db in the same folder. Only the last suffix is dropped,
    // so a.b.db gives a.b_cw.db.
    const QFileInfo company(c.params().path);
    const QString name = company.completeBaseName() + QStringLiteral("_cw.db");
    const QString path = company.dir().filePath(name);
    // A file left from an earlier company database of this name would otherwise be opened with its
    // old tables and rows.
    QFile::remove(path);
    db::ConnectionParams fp = c.params();
    fp.path = path;
    auto fn = db::Connection::open(fp);
    finance::CompanionImport::CreateCompanionTables(*fn);
    // The open period is the month before the demo day's, the one holding the back = 1 vouchers.
    // Year and month both come from this date, so January leads to December of the year before.
    const QDate open = QDate(days.day().year(), days.day().month(), 1).addMonths(-1);
    fn->exec(QStringLiteral("INSERT INTO ztInfo (qykjnf, kjnf, kjyf, bz3) VALUES (2020, ?, ?, 0)"), {open.year(), open.month()});
    // Maps each account that has an outside code: account 2202 is entered as item C2202 with
    // erpKmCode 2202.
    db::Query a = c.query(QStringLiteral("SELECT code FROM FS_finance_MAIN WHERE OutKmCode IS NOT NULL ORDER BY code"));
    while (a.next())
        fn->exec(QStringLiteral("INSERT INTO iteminfo (itembm, erpKmCode) VALUES (?, ?)"),
                 {QString(QStringLiteral("C") + a.text(QStringLiteral("code")).trimmed()), a.text(QStringLiteral("code")).trimmed()});
    // Stores the file name without its folder, and only once the companion is filled.
    c.exec(QStringLiteral("UPDATE syscode_publish SET charField1 = ? WHERE id = 801070"), {name});
}

} // namespace tarn
