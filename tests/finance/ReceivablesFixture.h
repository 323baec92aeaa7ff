// Fixture of the receivables tests, over the payables one (roles, voucher totals): the
// receivable, output-tax and exchange accounts, the work-list codes, customers "C01" (home
// currency), "C02" (invoicing in USD) and "XC01", and builders of deliveries, statements and
// receipts.
#pragma once
#include "PayablesFixture.h"

namespace tarn::test {

// Extends the payables fixture with what the receivables tests need: further accounts and roles,
// menu codes, three customers, and builders for deliveries, statements and receipts. The base
// SetUp runs first, because the deliveries use its item P1 and the new roles are assigned through
// its role(). As there, rows are inserted directly with ids chosen by the test, and customer ids
// index a code list. Amounts can carry a foreign currency beside the home one, and column() reads
// a statement's lines back for comparison.
class ReceivablesTest : public PayablesTest {
protected:
    void SetUp() override
    {
        PayablesTest::SetUp();
        // The base may have skipped the test, which does not end this function by itself.
        if (IsSkipped())
            return;
        const struct { int id, parent; const char* code; const char* name; } accounts[] = {
            {18, 1, "1122", "应收账款"}, {19, 2, "222102", "销项税额"}, {20, 6, "6603", "汇兑损益"},
        };
        // Inserted before the roles are assigned, since role() copies code and name from these
        // rows.
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) VALUES (?, ?, ?, ?, '1')"),
                     {a.id, a.parent, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        // Role 40 gets account 18, role 70 account 19 and role 600 account 20.
        for (const auto& r : {std::pair{40, 18}, std::pair{70, 19}, std::pair{600, 20}})
            role(r.first, r.second);
        // The payables fixture already adds FNRINVIN, so only the remaining codes are added.
        // Deleting first avoids a second row for a code.
        for (const char* code : {"FNRINVADT", "FNRREVIN", "FNRREVTOGL"}) {
            c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = ?"), {QString::fromLatin1(code)});
            c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                    "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                     {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
        }
        // The first and third customers both lack a currency, but in different ways: one is NULL,
        // the other a blank. Code that tests for only one of the two forms will treat them
        // differently.
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, INVOICECURRENCE) VALUES (1, 'C01', '甲客户', NULL), "
                                "(2, 'C02', '乙客户', 'USD'), (3, 'XC01', '丙客户', ' ')"));
        dm->GlobalParams().SetSys201060(13);
    }
    // The last two members have defaults, so a home-currency line needs only the first five
    // values.
    struct Delivered {
        int id;
        double qty, price, noTax, rate;
        const char* currency = "";
        double currencyPrice = 0;
    };
    // A sales delivery of the customer (1..3) in `state` with its lines of item P1.
    void delivery(int id, int customer, const QDateTime& date, const QList<Delivered>& lines, const char* state = "5")
    {
        // Entry 0 is a filler so that customer ids start at 1; the customer must be within 1..3.
        static const char* codes[] = {"", "C01", "C02", "XC01"};
        // Type SO with transaction O makes it a sales delivery. The payment term is fixed at 30,
        // and the codes follow the id: delivery 7 is SO7, DL7 and CPO7.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, OPERATE_TYPE, Transaction_type, CUR_STATE, "
                                "DOC_CREATED_DATE, CREATION_DATE, OPERATE_DOC_CODE, INV_DOC_CODE, VENDOR_CODE, vendor_name, "
                                "Vendor_id, PAY_TIME_LONG, WipOutDocCode) VALUES (?, 'SO', 'O', ?, ?, ?, ?, ?, ?, ?, ?, 30, ?)"),
                 {id, QString::fromLatin1(state), date, date, QStringLiteral("SO%1").arg(id), QStringLiteral("DL%1").arg(id),
                  QString::fromLatin1(codes[customer]), QStringLiteral("客户%1").arg(customer), customer,
                  QStringLiteral("CPO%1").arg(id)});
        for (const Delivered& l : lines)
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                    "QTY_FIN_AFFIRM, Price_Of_Unit_FIN, Price_Of_Unit_FIN_Notax, OutTaxRate, Currency, "
                                    "CurrencyPrice_NoTax, intransLineID) VALUES (?, ?, 1, 'P1', '螺栓', ?, ?, ?, ?, ?, ?, ?)"),
                     {l.id, id, l.qty, l.price, l.noTax, l.rate, QString::fromLatin1(l.currency), l.currencyPrice, l.id * 10});
    }
    // A statement of the customer created at `when`, with lines of (home amount, amount in
    // the currency), in `state`.
    int arStatement(int id, int customer, const QDateTime& when, const QList<std::pair<double, double>>& owed, int state = 3)
    {
        // The customer's code and name are placeholders here; only CustomerID links the statement
        // to a customer of the fixture.
        c().exec(QStringLiteral("INSERT INTO FnArInvoice (id, InvCode, curState, CustomerID, CustomerCode, CustomerName, "
                                "CREATION_DATE) VALUES (?, ?, ?, ?, 'C', '客户', ?)"),
                 {id, QStringLiteral("ARI%1").arg(id), state, customer, when});
        int n = 0;
        // Quantity is 1, so Price is the home amount owed. A non-zero second amount makes the line
        // USD: {720, 100} owes 720 at home and 100 USD, while {50, 0} has no currency. Ids are
        // statement id times ten plus the line number, so statement 5 has 51, 52 and so on, which
        // leaves room for ten lines.
        for (const auto& o : owed)
            c().exec(QStringLiteral("INSERT INTO FnArInvoiceDetail (id, MainID, Line, SendQty, Price, currencyMoney, "
                                    "RevCurrencyMoney, RecMoney, RateChgedMoney, Currency) VALUES (?, ?, ?, 1, ?, ?, 0, 0, 0, ?)"),
                     {id * 10 + ++n, id, n, o.first, o.second, o.second != 0 ? QStringLiteral("USD") : QString()});
        return id;
    }
    int receipt(int id, int customer, double money, const char* currency = "", double rate = 0)
    {
        // Stored in state 2 with nothing used yet. By default it has no currency and rate 0, as a
        // home-currency receipt.
        c().exec(QStringLiteral("INSERT INTO FnReceipt (id, RecCode, curState, CustomerID, CustomerCode, CustomerName, Money, "
                                "Currency, OutTaxRate, HaveUsedMoney, ChgeDefMny) VALUES (?, ?, 2, ?, 'C', '客户', ?, ?, ?, 0, 0)"),
                 {id, QStringLiteral("REC%1").arg(id), customer, money, QString::fromLatin1(currency), rate});
        return id;
    }
    QList<double> column(const QString& field, int statementId)
    {
        // The field name is put into the text because a column cannot be bound. Ordering by Line
        // returns the values in the order in which arStatement() was given the amounts.
        QList<double> out;
        db::Query q = c().query(QStringLiteral("SELECT %1 FROM FnArInvoiceDetail WHERE MainID = ? ORDER BY Line").arg(field),
                                {statementId});
        while (q.next())
            out << q.value(0).toDouble();
        return out;
    }
};

} // namespace tarn::test
