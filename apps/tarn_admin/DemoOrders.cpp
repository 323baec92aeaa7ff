/*
 * Enters three sales orders through one order data object, in the sequence of the entry form, and
 * marks the last as sent back by the audit. The customers and both items are checked first, so a
 * missing one stops the step before an order is begun. The orders stand in a local table whose
 * lines point to item codes held in the same function. Each pass starts a new document, fills the
 * header and the lines, and saves; the audit's mark is then written by SQL to the saved row.
 */
#include "DemoOrders.h"
#include "DemoDay.h"
#include "DemoAnswers.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "sales/orders/TSoOrderDocs.h"
#include <QDir>

namespace tarn {

namespace {

struct DemoOrderLine {
    // Borrowed text: whoever builds the line keeps the string alive.
    const char* item;
    double quantity;
    int daysAhead; // requested date after the session date
    const char* remark;
};

struct DemoOrder {
    const char* customer;
    QString customerOrder;
    QString comment;
    bool sentBack; // returned by the audit for changes
    // An initializer_list refers to its elements without owning them, so a copy of a DemoOrder
    // must not outlive the table it was written in.
    std::initializer_list<DemoOrderLine> lines;
};

} // namespace

void AddDemoOrders(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE LIKE 'DEMO-SO-%'")).toInt() > 0)
        return;
    const auto idOf = [&conn](const QString& sql, const QString& code) {
        // Gives 0 when no row has the code, which the check below treats as missing.
        return conn.scalar(sql, {code}).toInt();
    };
    const QString customerSql = QStringLiteral("SELECT id FROM CONSUMER_Detail WHERE CODE = ?");
    if (idOf(customerSql, QStringLiteral("C001")) <= 0 || idOf(customerSql, QStringLiteral("C002")) <= 0)
        return;
    QStringList codes;
    for (int id : {1, 2}) {
        // The items are fixed by ID, but the form takes codes, so the codes are looked up. An item
        // that is not for sale counts as missing.
        const QString code =
            conn.scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ? AND SELL_ITEM_FLAG = 'Y'"), {id}).toString();
        if (code.isEmpty())
            return;
        codes << code;
    }
    // The order table keeps raw pointers into these two arrays, so they must live as long as it
    // does.
    const QByteArray first = codes.at(0).toUtf8(), second = codes.at(1).toUtf8();

    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // Requested dates count from this session day: 21 days ahead is 18 days after the demo day.
    AttachDemoModule(dm, conn, days.at(-3, 10));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("zhangsan"));
    dm.GlobalParams().SetLoginLogID(1);
    // The demo orders its items whether or not their bills are in yet.
    dm.GlobalParams().SetSys201105(true);
    DemoYesAnswers answers;
    sales::TSoOrderDocs docs(dm, dm.Data_01(), answers, true);

    // The customers' order numbers carry the day they ordered.
    const QString ordered = days.digits(-3, QStringLiteral("MMdd")), earlier = days.digits(-6, QStringLiteral("MMdd"));
    // The third order's number carries an earlier day than the others, though all three are
    // entered in the same session.
    const DemoOrder orders[] = {
        {"C001", QStringLiteral("DEMO-SO-%1-01").arg(ordered),
         QStringLiteral("%1月份首批").arg(days.monthStart(1).month()), false,
         {{first.constData(), 12, 21, "木箱包装"}, {second.constData(), 30, 28, ""}}},
        {"C002", QStringLiteral("DEMO-SO-%1-02").arg(ordered), QStringLiteral("Export, sea freight"), false,
         {{first.constData(), 40, 35, ""}}},
        {"C001", QStringLiteral("DEMO-SO-%1-03").arg(earlier), QStringLiteral("补单"), true,
         {{second.constData(), 120, 14, "分两批送货"}}},
    };
    for (const DemoOrder& o : orders) {
        // The data object is reused, so each order has to begin with a fresh document.
        docs.createNew();
        docs.SetNewOrderMode(true);
        docs.CustomerChosen(idOf(customerSql, U(o.customer)));
        db::DataSet& h = docs.header();
        h.setValue(0, QStringLiteral("PURCHASE_ORDER_CODE"), o.customerOrder);
        h.setValue(0, QStringLiteral("COMMENT"), o.comment);
        for (const DemoOrderLine& l : o.lines) {
            const int row = docs.appendLine();
            docs.ItemEntered(row);
            docs.ItemLeft(row, U(l.item));
            docs.lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"),
                                  TdmUpdata::StartOfDay(dm.SessionNow()).addDays(l.daysAhead));
            docs.lines().setValue(row, QStringLiteral("DESCRIPTION"), U(l.remark));
            docs.QuantityEntered(row);
            docs.lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), l.quantity);
            docs.QuantityLeft(row);
        }
        // A refused order is passed over and the next one is still tried.
        if (!docs.SaveOrder())
            continue;
        // Possible only after the save, since key() must name a stored order.
        if (o.sentBack)
            conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = 'REEDIT', hadEdited = 'Y', AuditComment = ? "
                                     "WHERE ID = ?"),
                      {U("请将交期提前一周后重新提交"), docs.key()});
    }
}

} // namespace tarn
