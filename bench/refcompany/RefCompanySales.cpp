// The reference company's customers and sales orders, as the sales benchmarks see them:
// customers routed through the sales, audit and approval departments, with a credit limit each
// (and a category where the customer categories exist); orders of both entry types whose lines
// spread over every order state, with what was shipped, told to ship and cancelled as far as
// each state has come. A program that does not link sales has no such tables, and gets none.
#include "RefCompany.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "sales/SoStates.h"
#include <QStringList>

namespace tarn::bench {

namespace {

// Key ranges, above those of the stock, work and purchase orders.
constexpr int SalesDeptKeyBase = 2500000;
constexpr int CustomerTypeKeyBase = 2510000;
constexpr int CustomerKeyBase = 2520000;
constexpr int CreditKeyBase = 2540000;
constexpr int SoHeaderKeyBase = 2600000;
constexpr int SoLineKeyBase = 26000000;

// The sales departments (customer n belongs to department (n - 1) % SalesDepts + 1), the audit
// and the approval department.
constexpr int SalesDepts = 4;
const QString AuditDept = QStringLiteral("XSSH");
const QString ApproveDept = QStringLiteral("ZJB");
const QString SalesDeptCode = QStringLiteral("'XS0' || CAST(%1 AS VARCHAR(2))");
// Customer categories: regions, each with its sub-regions.
constexpr int Regions = 5;
constexpr int SubRegionsPerRegion = 4;

// Order h takes state SoFlowStates[h % 11]: a CASE over the order number.
QString StateOfOrder(const QString& n)
{
    QString sql = QStringLiteral("CASE %1 %% %2").arg(n).arg(sales::SoFlowStates.size());
    for (int i = 0; i < sales::SoFlowStates.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(sales::SoFlowStates[i]);
    return Pct(sql + QStringLiteral(" END"));
}

// "'a', 'b'" for an IN list of states.
QString StateList(const QStringList& states)
{
    return QLatin1Char('\'') + states.join(QStringLiteral("', '")) + QLatin1Char('\'');
}

} // namespace

QString RefCompanySize::SalesProblem() const
{
    if (customers < 0 || soLines < 0)
        return QStringLiteral("customers and sales-order lines cannot be negative (%1, %2)").arg(customers).arg(soLines);
    if (soLines > 0 && customers < 1)
        return QStringLiteral("sales orders need at least one customer (customers = %1)").arg(customers);
    if (soLines > 0 && soLinesPerOrder < 1)
        return QStringLiteral("an order has at least one line (soLinesPerOrder = %1)").arg(soLinesPerOrder);
    return {};
}

void RefCompany::Customers()
{
    if (!conn_.tableExists(QStringLiteral("CONSUMER_Detail")) || size_.customers < 1)
        return;
    conn_.exec(Numbers() + QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) SELECT %1 + n, 1, %2, "
                                          "'销售' || CAST(n AS VARCHAR(2)) || '部' FROM s")
                               .arg(SalesDeptKeyBase)
                               .arg(SalesDeptCode.arg(QStringLiteral("n"))),
               {SalesDepts});
    conn_.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (?, 1, ?, '销售审核部'), (?, 1, ?, '总经理室')"),
               {SalesDeptKeyBase + SalesDepts + 1, AuditDept, SalesDeptKeyBase + SalesDepts + 2, ApproveDept});

    // The category tree, where the customer master has one: sub-region g lies in region
    // (g - 1) / SubRegionsPerRegion + 1; customer n in sub-region (n - 1) % (all sub-regions) + 1.
    const int subRegions = Regions * SubRegionsPerRegion;
    QString type = QStringLiteral("NULL");
    if (conn_.tableExists(QStringLiteral("CONSUMER_type_New"))) {
        conn_.exec(Numbers() + QStringLiteral("INSERT INTO CONSUMER_type_New (id, parentID, label) "
                                              "SELECT %1 + n, 0, '区域' || CAST(n AS VARCHAR(4)) FROM s")
                                   .arg(CustomerTypeKeyBase),
                   {Regions});
        conn_.exec(Numbers() + QStringLiteral("INSERT INTO CONSUMER_type_New (id, parentID, label) "
                                              "SELECT %1 + n, %2 + (n - 1) / %3 + 1, '片区' || CAST(n AS VARCHAR(4)) FROM s")
                                   .arg(CustomerTypeKeyBase + Regions)
                                   .arg(CustomerTypeKeyBase)
                                   .arg(SubRegionsPerRegion),
                   {subRegions});
        type = Pct(QStringLiteral("%1 + (n - 1) %% %2 + 1").arg(CustomerTypeKeyBase + Regions).arg(subRegions));
    }
    // Customer n: code KH + five digits, its sales department edits, enters, confirms and
    // prints its orders; every one goes through the same audit and approval departments.
    const QString dept = SalesDeptCode.arg(Pct(QStringLiteral("((n - 1) %% %1 + 1)").arg(SalesDepts)));
    conn_.exec(Numbers() + QStringLiteral(
                               "INSERT INTO CONSUMER_Detail (id, CODE, name, namePy, type_ID, SITE, TELEPHONE, FAX, "
                               "EditInfoDept, OrderInputDept, OrderAuditDept, OrderApproveDept, OrderConfirmDept, "
                               "OrderPrintDept, CREATION_DATE, CREATED_BY) "
                               "SELECT %1 + n, 'KH' || %2, '客户' || CAST(n AS VARCHAR(8)) || '有限公司', "
                               "'KH' || CAST(n AS VARCHAR(8)), %3, '工业园' || CAST(n AS VARCHAR(8)) || '号', "
                               "'0571-' || %4, '0571-' || %4, %5, %5, ?, ?, %5, %5, '2023-06-01 08:00:00', 1 FROM s")
                               .arg(CustomerKeyBase)
                               .arg(Padded(QStringLiteral("n"), 5), type, Padded(QStringLiteral("n"), 7), dept),
               {size_.customers, AuditDept, ApproveDept});
    // One credit limit each, as the credit exposure of submission and release reads it.
    conn_.exec(Numbers() + Pct(QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, Cge_DATE, CreditMoney) "
                                              "SELECT %1 + n, %2 + n, '2023-06-01 08:00:00', 100000 + (n %% 20) * 10000 "
                                              "FROM s"))
                               .arg(CreditKeyBase)
                               .arg(CustomerKeyBase),
               {size_.customers});
}

void RefCompany::SalesOrders()
{
    // Customers() wrote size_.customers customers (at least one where there are lines).
    if (!conn_.tableExists(QStringLiteral("OM_So_Lines")) || size_.soLines < 1)
        return;
    using namespace sales;
    const db::Dialect& sql = conn_.dialect();
    const int per = size_.soLinesPerOrder;
    const int orders = (size_.soLines + per - 1) / per;
    const int states = int(SoFlowStates.size());
    // Order h: state h % 11; every fourth order that is not past approval (or was closed from
    // entry) a sales forecast, the others standard orders; its customer (h * 7) % customers + 1,
    // ordered on one of 120 days.
    QStringList forecastable;
    for (int i = 0; i < states; ++i)
        if (SoFlowStates[i] != SoStateReleased && SoFlowStates[i] != SoStateFinished)
            forecastable << QString::number(i);
    const QString forecast = Pct(QStringLiteral("(CASE WHEN n %% 4 = 0 AND n %% %1 IN (%2) THEN %3 ELSE %4 END)")
                                     .arg(states)
                                     .arg(forecastable.join(QStringLiteral(", ")))
                                     .arg(SoTypeForecast)
                                     .arg(SoTypeStandard));
    const QString ordered = sql.addDays(QStringLiteral("'2024-01-02 00:00:00'"), Pct(QStringLiteral("x.n %% 120")));
    const QString next = sql.addDays(ordered, QStringLiteral("1"));
    const QString submitted = StateList(SoFlowStates.mid(2));
    const QString audited = StateList({SoStateApprove, SoStatePriceHeld, SoStateApproved, SoStateReleased, SoStateFinished});
    const QString approved = StateList({SoStateApproved, SoStateReleased, SoStateFinished});
    conn_.exec(Numbers() + QStringLiteral(
        "INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, "
        "CSTNamePy, PURCHASE_ORDER_CODE, SITE_SHIP_TO, SITE_INVOICE_TO, SalesAgentName, COMMENT, CURRENT_STATE, opState, "
        "EditDept, Audit1_code, Audit1_Name, Audit1_date, Audit2_code, Audit2_Name, Audit2_date, hadPrinted, CreditMoney, "
        "cstState, CREATION_DATE, CREATED_BY) "
        "SELECT %1 + x.n, 'SO' || %2, x.t, %3, c.id, c.CODE, c.name, c.namePy, "
        "CASE WHEN x.t = %4 THEN 'PO' || CAST(x.n AS VARCHAR(8)) ELSE NULL END, c.SITE, c.SITE, "
        "'业务员' || CAST(x.n %% 12 + 1 AS VARCHAR(4)), '正常订单', x.st, '%5', "
        "CASE x.st WHEN '%6' THEN c.OrderAuditDept WHEN '%7' THEN c.OrderApproveDept ELSE c.OrderInputDept END, "
        "CASE WHEN x.st IN (%8) THEN 'SH01' END, CASE WHEN x.st IN (%8) THEN '审核员' END, "
        "CASE WHEN x.st IN (%8) THEN %9 END, "
        "CASE WHEN x.st IN (%10) THEN 'ZJ01' END, CASE WHEN x.st IN (%10) THEN '总经理' END, "
        "CASE WHEN x.st IN (%10) THEN %9 END, "
        "CASE WHEN x.st IN ('%11', '%12') THEN 'Y' ELSE 'N' END, "
        "CASE WHEN x.st IN (%13) THEN (SELECT MAX(r.CreditMoney) FROM CONSUMER_Credit r WHERE r.consum_ID = c.id) END, "
        "CASE WHEN x.st IN (%13) THEN '0' END, %3, 1 "
        "FROM (SELECT n, %14 AS st, %15 AS t FROM s) x "
        "JOIN CONSUMER_Detail c ON c.id = %16 + (x.n * 7) %% %17 + 1")
                                 .arg(SoHeaderKeyBase)
                                 .arg(Padded(QStringLiteral("x.n"), 6), ordered)
                                 .arg(SoTypeStandard)
                                 .arg(SoUnticked, SoStateAudit, SoStateApprove, audited, next, approved, SoStateReleased,
                                      SoStateFinished, submitted)
                                 .arg(StateOfOrder(QStringLiteral("n")), forecast)
                                 .arg(CustomerKeyBase)
                                 .arg(size_.customers)
                                 .replace(QStringLiteral("%%"), QStringLiteral("%")),
               {orders});

    // Line k of order (k - 1) / per + 1: an item, 10 to 99 pieces at the item's price plus a
    // margin, wanted two to six weeks after the order. Planning has taken the lines of approved
    // orders; a released order has shipped half of every other line and been told to ship
    // the rest; a finished one shipped all, a piece of every third line cancelled; an order
    // closed by hand cancelled what it had not shipped.
    const QString entry = StateList({SoStateNew, SoStateReedit, SoStateAudit, SoStatePlanReview, SoStateTechComment,
                                     SoStateApprove, SoStatePriceHeld});
    const QString planned = StateList({SoStateApproved, SoStateReleased, SoStateFinished});
    const QString price = QStringLiteral("(i.INV_PRICE * 1.35)");
    const QString shipped = Pct(QStringLiteral(
        "(CASE WHEN h.CURRENT_STATE = '%1' AND x.n %% 2 = 0 THEN x.q / 2 "
        "WHEN h.CURRENT_STATE = '%2' THEN x.q - x.cut "
        "WHEN h.CURRENT_STATE = '%3' AND x.n %% 2 = 0 THEN x.q / 2 ELSE 0 END)")
                                    .arg(SoStateReleased, SoStateFinished, SoStateClosed));
    const QString cancelled = Pct(QStringLiteral(
        "(CASE WHEN h.CURRENT_STATE = '%1' THEN x.cut WHEN h.CURRENT_STATE = '%2' AND x.n %% 2 = 0 THEN x.q / 2 "
        "WHEN h.CURRENT_STATE = '%2' THEN x.q ELSE 0 END)")
                                      .arg(SoStateFinished, SoStateClosed));
    const QString told = QStringLiteral("(CASE WHEN h.CURRENT_STATE = '%1' THEN x.q ELSE 0 END)").arg(SoStateReleased);
    const QString requested = sql.addDays(QStringLiteral("h.DATE_ORDERED"), Pct(QStringLiteral("14 + x.n %% 29")));
    conn_.exec(Numbers() + Pct(QStringLiteral(
        "INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, ORDER_TYPE, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
        "SPECIFICATION, UNIT_CODE, cstItemCode, ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, TellSendQty, "
        "UNIT_PRICE, UNIT_PRICE_NoTax, PdtUnitPrice, ItemUnitCost, ItemUnit_MaterialCost, SOLine_TYPE_IS_LLJG, ItemClass, "
        "REQUESTED_DATE_CUR, SendHour, CUR_STATE, OP_STATE, NeedPlan, SHIP_METHOD_SO, CREATION_DATE, CREATED_BY) "
        "SELECT %1 + x.n, h.ID, (x.n - 1) %% %2 + 1, h.ORDER_TYPE, i.ID, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, "
        "'C-' || i.CODE, x.q, %3, %4, %5, %6, %6 / 1.13, %6, i.INV_PRICE_UNIT, 0, 'N', '1', %7, 8, "
        "CASE WHEN h.CURRENT_STATE = '%8' THEN '%9' WHEN h.CURRENT_STATE IN (%10) THEN '%11' ELSE '%12' END, "
        "CASE WHEN h.CURRENT_STATE IN (%13) THEN '%14' ELSE '%15' END, "
        "CASE WHEN h.ORDER_TYPE = %16 THEN 'Y' ELSE 'N' END, '汽运', h.CREATION_DATE, 1 "
        "FROM (SELECT n, 10 + (n * 37) %% 90 AS q, CASE WHEN n %% 3 = 0 THEN 1 ELSE 0 END AS cut FROM s) x "
        "JOIN OM_So_Headers h ON h.ID = %17 + (x.n - 1) / %2 + 1 "
        "JOIN inv_items i ON i.ID = (x.n * 53) %% %18 + 1"))
                               .arg(SoLineKeyBase)
                               .arg(per)
                               .arg(shipped, cancelled, told, price, requested, SoStateClosed, SoLineClosed)
                               .arg(planned, SoLinePlanned, SoLineNew, entry, SoLineOpNew, SoLineOpPlanned)
                               .arg(SoTypeForecast)
                               .arg(SoHeaderKeyBase)
                               .arg(size_.items),
               {size_.soLines});
    // The amount of each submitted order, as its submission took it.
    conn_.exec(QStringLiteral("UPDATE OM_So_Headers SET OrderMoney = (SELECT SUM(l.UNIT_PRICE * l.ORDER_QUANTITY) "
                              "FROM OM_So_Lines l WHERE l.HEADER_ID = OM_So_Headers.ID) WHERE ID > ? AND CURRENT_STATE IN (%1)")
                   .arg(submitted),
               {SoHeaderKeyBase});
}

} // namespace tarn::bench
