#include "DemoPrices.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "sales/prices/TPricesInUse.h"

namespace tarn {

namespace {

// When the price lists were made.
QString PricesCreated(db::Connection& conn)
{
    return DemoDays(conn).stamp(-45, 9);
}

// The lists' numbers, customers and validity (the older list of C001 has expired), and the
// lines' copies of their items, as the price-list window writes them.
void DescribePriceLists(db::Connection& conn)
{
    // The code: the first day's digits and a number; the days count from the demo day.
    struct List { int id; int number; int from; int until; const char* comments; };
    const DemoDays days(conn);
    for (const List& l : {List{1, 1, -228, -46, nullptr}, List{2, 1, -45, 1324, "年度框架报价"},
                          List{3, 2, -45, 1140, "FOB Shanghai"}}) {
        const QDate from = days.date(l.from);
        static const char* const quarters[] = {"一", "二", "三", "四"};
        // The expired list is named after its quarter.
        const QString comments = l.comments ? U(l.comments)
                                            : QStringLiteral("%1年第%2季度报价")
                                                  .arg(from.year())
                                                  .arg(U(quarters[(from.month() - 1) / 3]));
        conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET CSTPRC_CODE = ?, ACTIVE_DATE = ?, INACTIVE_DATE = ?, "
                                 "COMMENTS = ?, IsExport = CASE WHEN Currency = '' THEN 'N' ELSE 'Y' END WHERE id = ?"),
                  {QStringLiteral("CP%1%2").arg(days.digits(l.from)).arg(l.number, 4, 10, QLatin1Char('0')),
                   days.stamp(l.from, 0), days.stamp(l.until, 0), comments, l.id});
    }
    conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET "
                             "CONSUMER_ID = (SELECT c.id FROM CONSUMER_Detail c WHERE c.CODE = CONSUMER_PRICE_MAIN.CONSUMER_CODE), "
                             "CONSUMER_NAME = (SELECT c.name FROM CONSUMER_Detail c WHERE c.CODE = CONSUMER_PRICE_MAIN.CONSUMER_CODE)"));
    conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_DETAIL SET "
                             "INV_ITEM_CODE = (SELECT i.CODE FROM inv_items i WHERE i.ID = CONSUMER_PRICE_DETAIL.INV_ITEM_ID), "
                             "INV_ITEM_NAME = (SELECT i.NAME FROM inv_items i WHERE i.ID = CONSUMER_PRICE_DETAIL.INV_ITEM_ID), "
                             "SPECIFICATION = (SELECT i.SPECIFICATION FROM inv_items i WHERE i.ID = CONSUMER_PRICE_DETAIL.INV_ITEM_ID), "
                             "UNIT_OF_ISSUE = (SELECT i.UNIT_OF_ISSUE FROM inv_items i WHERE i.ID = CONSUMER_PRICE_DETAIL.INV_ITEM_ID), "
                             "START_AUTO_LOT_NUMBER = 1, MIN_PACK_NUMBER = 1"));
    // The customer's own item names on the export list (its item codes are left blank, so
    // that every order line of the item finds the price).
    conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_DETAIL SET CST_ITEM_NAME = 'Drive unit ' || INV_ITEM_CODE WHERE MAIN_ID = 3"));
}

void AddCustomersAndPriceLists(db::Connection& conn)
{
    struct Customer { const char* code; const char* name; const char* report; };
    for (const Customer& c : {Customer{"C001", "江南机械制造有限公司", ""},
                              Customer{"C002", "Pacific Drives Inc.", "Fn_SongHuo_Export.rmf"}})
        if (!conn.scalar(QStringLiteral("SELECT 1 FROM CONSUMER_Detail WHERE CODE = ?"), {U(c.code)}).isValid())
            conn.exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, OrderInputDept, OrderAuditDept, "
                                     "OrderApproveDept, OrderConfirmDept, OrderPrintDept, report_songhuodan, "
                                     "CREATION_DATE, CREATED_BY) SELECT COALESCE(MAX(id), 0) + 1, ?, ?, '103', '103', "
                                     "'103', '104', '103', ?, ?, 1 FROM CONSUMER_Detail"),
                      {U(c.code), U(c.name), U(c.report), PricesCreated(conn)});
    // A home-currency list of C001 and a US-dollar list of C002 (no export tax, 13 % refund);
    // an older list of C001 that is no longer in force.
    conn.exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (id, CONSUMER_CODE, ACTIVE_STATUS, Currency, CREATION_DATE, "
                             "CREATED_BY) VALUES (1, 'C001', 'N', '', ?, 1), (2, 'C001', 'Y', '', ?, 1), "
                             "(3, 'C002', 'Y', 'USD', ?, 1)"),
              {DemoDays(conn).stamp(-228, 9), PricesCreated(conn), PricesCreated(conn)});
    struct Line {
        int id, list, item;
        double p1, lot2, p2, lot3, p3;
        double exportRate, refund;
    };
    const Line lines[] = {
        {1, 1, 1, 4400, 0, 0, 0, 0, 0, 0},
        {2, 2, 1, 4200, 10, 4100, 50, 3950, 0, 0},
        {3, 2, 2, 2600, 20, 2500, 100, 2420, 0, 0},
        {4, 3, 1, 620, 20, 600, 100, 585, 0, 13},
        {5, 3, 2, 385, 50, 372, 0, 0, 0, 13},
    };
    for (const Line& l : lines) {
        // Prices with tax: 13 % VAT at home, none on export.
        const double tax = l.list == 3 ? 1.0 : 1.13;
        conn.exec(QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (id, MAIN_ID, INV_ITEM_ID, CST_ITEM_CODE, LOT_NUM1, "
                                 "PRICE1_NoTax, PRICE1, LOT_NUM2, PRICE2_NoTax, PRICE2, LOT_NUM3, PRICE3_NoTax, PRICE3, "
                                 "Export_TaxRate, Export_TaxRate_Handback) VALUES (?, ?, ?, '', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {l.id, l.list, l.item, l.p1, l.p1 * tax, l.lot2, l.p2, l.p2 * tax, l.lot3, l.p3, l.p3 * tax,
                   l.exportRate, l.refund});
    }
    DescribePriceLists(conn);
    // Costs and export rates of the items (sold, so saleable), and their list prices with tax and breaks.
    struct Item { int id; double unitCost, materialCost, refund; double p1, name2, p2, name3, p3; };
    for (const Item& i : {Item{1, 3350, 2480, 13, 4900, 10, 4750, 50, 4600}, Item{2, 2050, 1520, 13, 3000, 20, 2900, 0, 0},
                          Item{3, 112, 64, 0, 180, 0, 0, 0, 0}, Item{4, 38.5, 38.5, 0, 45, 100, 43, 0, 0}}) {
        conn.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = ?, INV_PRICE_UNIT_MATERIAL = ?, "
                                 "Export_TaxRate = 0, Export_TaxRate_Handback = ?, SELL_ITEM_FLAG = 'Y' WHERE ID = ?"),
                  {i.unitCost, i.materialCost, i.refund, i.id});
        conn.exec(QStringLiteral("INSERT INTO inv_items_SELL_PRICE (ID, Inv_item_id, PRICE1, NAME2, PRICE2, NAME3, PRICE3, "
                                 "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                  {i.id, i.id, i.p1, i.name2, i.p2, i.name3, i.p3, PricesCreated(conn)});
    }
    // Credit limits: the newest change counts.
    struct Credit { int id; const char* code; int changed; double amount; }; // changed: days from the demo day
    const DemoDays days(conn);
    for (const Credit& c : {Credit{1, "C001", -135, 500000}, Credit{2, "C001", -31, 800000}, Credit{3, "C002", -76, 200000}})
        conn.exec(QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, Cge_DATE, CreditMoney) SELECT ?, id, ?, ? "
                                 "FROM CONSUMER_Detail WHERE CODE = ?"),
                  {c.id, days.stamp(c.changed, 9), c.amount, U(c.code)});
}

void AddExchangeRates(db::Connection& conn)
{
    // Home units for 100 foreign units, each day of the two weeks before the demo day.
    const DemoDays days(conn);
    int id = 0;
    for (int day = 2; day <= 15; ++day) {
        const QString date = days.stamp(day - 16, 0);
        conn.exec(QStringLiteral("INSERT INTO FnExchangerate_Day (id, MoneyCode, CREATION_DATE, RateDate, ForeignNum, "
                                 "LocalNum) VALUES (?, 'USD', ?, ?, 100, ?), (?, 'EUR', ?, ?, 100, ?)"),
                  {id + 1, date, date, 709.5 + 0.05 * day, id + 2, date, date, 768.0 - 0.1 * day});
        id += 2;
    }
    // Entered on the morning of the month's first day.
    const QDateTime lastMonth(days.monthStart(-1), QTime(8, 0)), thisMonth(days.monthStart(0), QTime(8, 0));
    const int ly = lastMonth.date().year(), lm = lastMonth.date().month();
    const int ty = thisMonth.date().year(), tm = thisMonth.date().month();
    conn.exec(QStringLiteral("INSERT INTO FnExchangerate (id, MoneyCode, CREATION_DATE, RateYear, RateMonth, StartForeignNum, "
                             "StartLocalNum) VALUES (1, 'USD', ?, ?, ?, 100, 708.9), (2, 'EUR', ?, ?, ?, 100, 772.4), "
                             "(3, 'USD', ?, ?, ?, 100, 710.2), (4, 'EUR', ?, ?, ?, 100, 767.1)"),
              {lastMonth, ly, lm, lastMonth, ly, lm, thisMonth, ty, tm, thisMonth, ty, tm}); // the rates of the month's first day
}

void AddVendorItems(db::Connection& conn)
{
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM VENDOR_Detail WHERE id = 2")).isValid())
        conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, OrderInputDept, OrderAuditDept, "
                                 "OrderApproveDept, OrderConfirmDept, OrderPrintDept) VALUES (2, 'V002', ?, '102', '102', "
                                 "'102', '104', '102')"),
                  {U("南方精密轴承厂")});
    // Bearings from two vendors (60 % and 40 %, the second sells boxes of 10), shafts from one.
    conn.exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, PRICE1, Ven_Item_PRICE, VenUnitChgeRate) "
                             "VALUES (1, 1, 4, 38.5, 38.5, 1), (2, 2, 4, 37.2, 3.72, 10), (3, 1, 3, 108, 108, 1)"));
    conn.exec(QStringLiteral("INSERT INTO inv_items_allot (ITEM_ID, VENDOR_ID, ALLOT_proportion) VALUES "
                             "(4, 1, 60), (4, 2, 40), (3, 1, 100)"));
}

void AddAccounts(db::Connection& conn)
{
    // Debit-side accounts (assets, costs) and credit-side ones (liabilities, revenue), with the
    // opening balance of the year and the turnover of each month from January to the demo day's.
    struct Account { int id; const char* code; const char* name; bool debitSide; double opening, debit, credit; };
    // Ids above the fixed top of the chart (1 to 6, one per class), each under its class.
    const Account accounts[] = {
        {11, "1001", "库存现金", true, 12000, 8000, 7500},
        {12, "1002", "银行存款", true, 1860000, 920000, 880000},
        {13, "1122", "应收账款", true, 436000, 610000, 575000},
        {14, "1403", "原材料", true, 528000, 340000, 352000},
        {15, "1405", "库存商品", true, 715000, 560000, 548000},
        {16, "2202", "应付账款", false, 389000, 330000, 345000},
        {17, "2221", "应交税费", false, 46000, 71000, 74500},
        {18, "6001", "主营业务收入", false, 0, 540000, 540000},
        {19, "6401", "主营业务成本", true, 0, 410000, 410000},
    };
    const QDate today = DemoDay(conn);
    for (const Account& a : accounts) {
        conn.exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, code, name, PARENT, KMXZ, CLASSNUM) SELECT ?, ?, ?, id, "
                                 "KMXZ, 2 FROM FS_finance_MAIN WHERE id = ?"),
                  {a.id, U(a.code), U(a.name), QString::fromLatin1(a.code).left(1).toInt()});
        double balance = a.opening;
        double ytdDebit = 0;
        double ytdCredit = 0;
        for (int month = 1; month <= today.month(); ++month) {
            // Turnover rises a little month by month.
            const double debit = a.debit * (0.9 + 0.05 * month);
            const double credit = a.credit * (0.9 + 0.05 * month);
            ytdDebit += debit;
            ytdCredit += credit;
            const double closing = a.debitSide ? balance + debit - credit : balance + credit - debit;
            conn.exec(QStringLiteral("INSERT INTO FS_finance_YEFSE (KM_ID, year, month, QCYE_J, QCYE_D, QMYE_J, QMYE_D, "
                                     "JFFS, DFFS, BNLJ_J, BNLJ_D) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {a.id, today.year(), month, a.debitSide ? balance : 0.0, a.debitSide ? 0.0 : balance,
                       a.debitSide ? closing : 0.0, a.debitSide ? 0.0 : closing, debit, credit, ytdDebit, ytdCredit});
            balance = closing;
        }
    }
    // The company's counter-account roles on these accounts: 10 material stock, 20 finished
    // goods, 30 payables, 40 receivables, 50 and 55 the bank, 60 revenue, 70 and 80 taxes.
    const int roles[][2] = {{10, 14}, {20, 15}, {30, 16}, {40, 13}, {50, 12}, {55, 12}, {60, 18}, {70, 17}, {80, 17}};
    for (const auto& r : roles)
        conn.exec(QStringLiteral("UPDATE FnAcFetch SET Km_id = ?, km_code = (SELECT code FROM FS_finance_MAIN WHERE id = ?), "
                                 "km_name = (SELECT name FROM FS_finance_MAIN WHERE id = ?) WHERE id = ?"),
                  {r[1], r[1], r[1], r[0]});
}

} // namespace

void AddDemoPrices(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_PRICE_MAIN")).toInt() > 0)
        return;
    db::Transaction tx(conn);
    AddCustomersAndPriceLists(conn);
    AddExchangeRates(conn);
    AddVendorItems(conn);
    AddAccounts(conn);
    // Keys taken as GetNextID would have taken them.
    const std::pair<const char*, const char*> keys[] = {
        {"CONSUMER_Detail", "id"},  {"CONSUMER_PRICE_MAIN", "id"}, {"CONSUMER_PRICE_DETAIL", "id"},
        {"inv_items_SELL_PRICE", "ID"}, {"CONSUMER_Credit", "id"}, {"FnExchangerate_Day", "id"},
        {"FnExchangerate", "id"},   {"VENDOR_Detail", "id"},       {"VENDOR_items", "ID"},
        {"FS_finance_MAIN", "id"},
    };
    ReserveDemoKeys(conn, keys);
    // The prices in use of both customers, as the price-list window leaves them.
    for (const char* code : {"C001", "C002"})
        sales::RebuildPricesInUse(conn, conn.scalar(QStringLiteral("SELECT id FROM CONSUMER_Detail WHERE CODE = ?"),
                                                    {U(code)}).toInt(), U(code));
    tx.commit();
}

} // namespace tarn
