// Fixture of the payables tests: counter accounts of every payable role, the work-list codes,
// three suppliers ("0100" taxed 17%, "A10" untaxed, "B20"), a bought, a subcontracted and an
// unpriced subcontracted item, and builders of stock documents, statements and payments.
#pragma once
#include "FinanceFixture.h"
#include "finance/ListedDocs.h"
#include "finance/payables/Payables.h"
#include "platform/db/Query.h"
#include <cmath>

namespace tarn::test {

// Builds the database state the payables tests start from and gives them shortcuts to create
// further records and read results back. SetUp runs once per test, on top of the base fixture, and
// adds accounts, roles, menu codes, suppliers and items. The builders then insert rows directly
// with SQL, so a test picks ids and states itself and no program logic runs on the way in. The ids
// tie the pieces together: supplier ids index the code list used for stock documents, and roles
// point at account ids. The readers sum posted voucher lines, either by source or by the account a
// role currently names.
class PayablesTest : public FinanceTest {
protected:
    // As the window lists the receipts (查询) and the statement takes them (生成结账单).
    bool listAndTake(finance::PayableStatement& s, const QDate& from, const QDate& to, const QString& vendorCode)
    {
        // A new set for each call, so one listing inherits nothing from an earlier one.
        finance::ListedDocSet kept;
        return s.Take(finance::PayableStatement::ListReceipts(*dm, kept, from, to, vendorCode));
    }
    void SetUp() override
    {
        FinanceTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again here before the database is touched.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserCode(QStringLiteral("K1"));
        // Ids are fixed because the role table below refers to them. The parents 1 and 2 belong to
        // the chart's fixed top.
        const struct { int id, parent; const char* code; const char* name; } accounts[] = {
            {15, 1, "1408", "委托加工物资"}, {16, 2, "2221", "应交税费"}, {17, 1, "1402", "在途物资"},
        };
        // The accounts must be in place before role() is called, since it copies their code and
        // name by id.
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) VALUES (?, ?, ?, ?, '1')"),
                     {a.id, a.parent, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        // Pairs of role id and account id: role 25 gets account 15 and with it code 1408. Role 55
        // uses account 11, which is not inserted here and must already exist.
        for (const auto& r : {std::pair{25, 15}, std::pair{80, 16}, std::pair{210, 17}, std::pair{55, 11}})
            role(r.first, r.second);
        // Deleting first leaves exactly one row per code, with WORK_NUM at 0, whether or not the
        // database already had one.
        for (const char* code : {"FNPINVIN", "FNPINVADT", "FNPREVTOGL", "FNRINVIN"}) {
            c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)});
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
        }
        // The ids 1, 2 and 3 must stay in step with the codes array in doc(), which finds the code
        // by supplier id.
        c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, TAXVALUE) VALUES (1, '0100', '甲厂', 17), "
                                "(2, 'A10', '乙厂', 0), (3, 'B20', '丙厂', 17)"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL) "
                                "VALUES (1, 'P1', '螺栓', 'PO', 2, 0), (2, 'S1', '外协件', 'SC', 9, 4), "
                                "(3, 'S0', '无价外协件', 'SC', 0, 0)"));
    }
    void role(int id, int account)
    {
        // Km_id, code and name are written together so that they agree. The account is bound three
        // times and the role id last. This is only an update: an unknown role id changes nothing,
        // and an unknown account id leaves code and name null.
        c().exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = (SELECT code FROM FS_finance_MAIN WHERE id = ?), "
                                "km_name = (SELECT name FROM FS_finance_MAIN WHERE id = ?) WHERE id = ?"),
                 {account, account, account, id});
    }
    // One line of a stock document. The id is stored as given, so the test must keep it unique
    // across documents; noTax is the unit price without tax.
    struct Line {
        int id;
        const char* item;
        double qty, price, noTax;
    };
    // A stock document of the supplier (vendor id 1..3) with its lines.
    void doc(int id, int vendor, const char* opType, const char* txType, const char* state, const QDateTime& date,
             const QList<Line>& lines, int payDays = 30)
    {
        // Indexed by supplier id, with an empty entry at 0 so that ids start at 1. The supplier
        // must be within 1..3.
        static const char* codes[] = {"", "0100", "A10", "B20"};
        // The document codes derive from the id, so a test can predict them: document 7 is PO7,
        // RV7 and SN7. The one date fills both date columns.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, CUR_STATE, "
                                "DOC_CREATED_DATE, CREATION_DATE, OPERATE_DOC_CODE, INV_DOC_CODE, VENDOR_CODE, vendor_name, "
                                "Vendor_id, PAY_TIME_LONG, PlanPrtCode_cst) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(opType), QString::fromLatin1(txType), QString::fromLatin1(state), date, date,
                  QStringLiteral("PO%1").arg(id), QStringLiteral("RV%1").arg(id), QString::fromLatin1(codes[vendor]),
                  QStringLiteral("厂%1").arg(vendor), vendor, payDays, QStringLiteral("SN%1").arg(id)});
        // The same quantity goes into the finance, department and transaction columns, and the
        // same pair of prices into the finance, department and stock columns. A test that needs
        // them to differ has to update the row afterwards.
        for (const Line& l : lines)
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_CODE, ITEM_NAME, "
                                    "QTY_FIN_AFFIRM, QTY_DEPT_AFFIRM, Trans_QUANTITY, Price_Of_Unit_FIN, "
                                    "Price_Of_Unit_FIN_Notax, Price_Of_Unit_DEPT, Price_Of_Unit_DEPT_Notax, "
                                    "Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, SoLineID) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     {l.id, id, QString::fromLatin1(l.item), QString::fromLatin1(l.item), l.qty, l.qty, l.qty, l.price,
                      l.noTax, l.price, l.noTax, l.price, l.noTax});
    }
    // A transferred statement of the supplier created at `when` with lines owing the amounts.
    int statement(int id, int vendor, const QDateTime& when, const QList<double>& owed, int state = 3)
    {
        // The default state 3 is the transferred one; pass another to build a statement at a
        // different stage.
        c().exec(QStringLiteral("INSERT INTO FnApInvoice (id, InvCode, curState, SupplierID, CREATION_DATE) VALUES (?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("API%1").arg(id), state, vendor, when});
        int n = 0;
        // Each line has quantity 1 and nothing paid, so its price is the amount owed. Braced
        // values are evaluated left to right, so n is already raised when it is stored as the line
        // number: statement 4 with two amounts gets ids 41 and 42. An eleventh line would take the
        // id of the next statement's first line.
        for (double d : owed)
            c().exec(QStringLiteral("INSERT INTO FnApInvoiceDetail (id, MainID, Line, QcevQty, Price, Pay) VALUES (?, ?, ?, 1, ?, 0)"),
                     {id * 10 + ++n, id, n, d});
        return id;
    }
    int payment(int id, int vendor, double money, double used = 0, const char* changed = "N")
    {
        // The state is fixed at 2. Passing `used` makes a payment that is already partly spent,
        // without any statement being settled.
        c().exec(QStringLiteral("INSERT INTO FnApPay1 (id, PayCode, curState, SupplierID, SupplierCode, SupplierName, Money, "
                                "HaveUsedMoney, HaveChgeGL) VALUES (?, ?, 2, ?, 'S', '厂', ?, ?, ?)"),
                 {id, QStringLiteral("PAY%1").arg(id), vendor, money, used, QString::fromLatin1(changed)});
        return id;
    }
    // Debit and credit totals in cents of the vouchers of a source.
    std::pair<qint64, qint64> voucherTotals(const QString& sourceType, int sourceId)
    {
        // COALESCE over an aggregate without grouping yields one row even when no voucher matches,
        // so a source without vouchers gives 0 and 0.
        db::Query q = c().query(QStringLiteral("SELECT COALESCE(SUM(d.JF_MONEY), 0), COALESCE(SUM(d.DF_MONEY), 0) "
                                               "FROM FS_finance_pz_Detail d JOIN FS_finance_pz_Main m ON m.id = d.Main_id "
                                               "WHERE m.SourceType = ? AND m.SourceID = ?"),
                                {sourceType, sourceId});
        q.next();
        // Rounded to whole cents so that tests can compare exactly: a sum read as
        // 0.30000000000000004 becomes 30.
        return {std::llround(q.value(0).toDouble() * 100), std::llround(q.value(1).toDouble() * 100)};
    }
    double rolePosting(int role, const char* side)
    {
        // The side is a column name, JF_MONEY or DF_MONEY, and is put into the text because a
        // placeholder cannot stand for a column. The sum covers all vouchers on the role's
        // account, so two roles sharing an account return the same figure.
        return number(QStringLiteral("SELECT COALESCE(SUM(d.%1), 0) FROM FS_finance_pz_Detail d JOIN FnAcFetch f ON "
                                     "f.Km_id = d.KM_ID WHERE f.id = ?")
                          .arg(QString::fromLatin1(side)),
                      {role});
    }
    // A fixed moment instead of the clock, so dates derived from it are the same on every run.
    const QDateTime day{QDate(2024, 2, 10), QTime(10, 0)};
};

} // namespace tarn::test
