/*
 * Seeds the demo database with two subcontract orders stopped while material is still at the
 * subcontractor, and with receipts that wait for a review. AddDemoScReturn picks the vendors,
 * products and materials first, writes both closed orders and their material rows as plain SQL,
 * and then has ScStop hand the second order over. DemoReviewReceipt adds four one-line receipts
 * that reuse the chosen items, and the work counts are refreshed last. The comment text stored on
 * the order headers tells a later run that the step is done.
 */
#include "DemoScReturn.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "purchasing/subcontract/stop/ScStop.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarn {

namespace {

// Doubles as the marker of this step: both order headers carry it in COMMENTS, and AddDemoScReturn
// returns early when it finds exactly this text. Changing the wording would let the step run again
// on a database that already holds the orders.
const QString StopComment = QStringLiteral("外协终止，余料待退回");

// The demo's buyer agrees to what he hands over.
class HandingOperator : public QuietOperator {
public:
    bool confirm(const QString&, const QString& = {}) override { return true; }
};

// The id stays a QVariant because it is merely passed on from a query to an insert; DemoVendors
// tells parties apart by their code.
struct DemoParty {
    QVariant id;
    QString code;
    QString name;
};

// Two vendors of the kind's documents (subcontractors: of the subcontract orders), else of the
// vendor master.
QList<DemoParty> DemoVendors(db::Connection& c, const QString& sql)
{
    // Callers index the result with 0 and 1, so the function returns exactly two parties or
    // throws.
    QList<DemoParty> out;
    // Reads id, code and name by position, so both queries must select them in that order. Blank
    // codes are skipped, and so are codes already taken, which keeps a vendor found in the
    // documents from being added a second time from the master. The size is tested before next(),
    // so a full list reads no further row.
    auto add = [&out](db::Query& q) {
        while (out.size() < 2 && q.next()) {
            const QString code = q.value(1).toString().trimmed();
            if (!code.isEmpty() && std::none_of(out.begin(), out.end(), [&](const DemoParty& p) { return p.code == code; }))
                out << DemoParty{q.value(0), code, q.value(2).toString().trimmed()};
        }
    };
    db::Query q = c.query(sql);
    add(q);
    // Adds nothing when the documents gave two parties already; when they gave one, the first
    // master vendor with another code completes the pair.
    db::Query v = c.query(QStringLiteral("SELECT id, CODE, NAME FROM VENDOR_Detail ORDER BY CODE"));
    add(v);
    if (out.size() < 2)
        throw std::runtime_error("demo sc return: fewer than two vendors");
    return out;
}

// A stocked receipt awaiting the review with one line of the item.
void DemoReviewReceipt(TdmUpdata& dm, const QString& kind, const DemoParty& vendor, int itemId, double qty, double price,
                       double confirmedQty, const QDateTime& when)
{
    db::Connection& c = dm.Data_01();
    db::Query item = c.query(QStringLiteral("SELECT CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {itemId});
    if (!item.next())
        throw std::runtime_error("demo sc return: item missing");
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    // The kind is stored as OPERATE_TYPE, starts the document code (SC and 22 May 2024 give
    // SC-240522) and picks the document name; a kind other than PO is named as a subcontract
    // receipt.
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, INV_DOC_CODE, "
                          "OPERATE_DOC_CODE, OPERATE_DOC_NAME, Vendor_id, VENDOR_CODE, vendor_name, PlanPrtCode_cst, CREATION_DATE, "
                          "DOC_CREATED_DATE, CREATED_BY) VALUES (?, 'I', ?, '3', ?, ?, ?, ?, ?, ?, ?, ?, ?, 3)"),
           {doc, kind, dm.NextDocCode(53),
            QStringLiteral("%1-%2").arg(kind, when.toString(QStringLiteral("yyMMdd"))),
            kind == QLatin1String("PO") ? QStringLiteral("采购入库单") : QStringLiteral("外协入库单"), vendor.id, vendor.code,
            vendor.name, QStringLiteral("DN%1").arg(doc), when, when});
    // The price without tax is the price divided by 1.13, rounded to four decimals: 35 becomes
    // 30.9735 and 12.5 becomes 11.0619.
    const double notax = std::round(price / 1.13 * 10000) / 10000;
    // qty fills the received, accepted, needed and QTY_INV_AFFIRM quantities alike, while
    // confirmedQty goes into QTY_DEPT_AFFIRM alone. A qty of 50 with a confirmedQty of 48
    // therefore gives a line whose two confirmations differ by 2. The prices of both sides are the
    // same, so a difference can come from the quantity only.
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, "
                          "UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, QTY_NEEDED, ItemClass, Ven_Item_Pay_Unit, QTY_INV_AFFIRM, "
                          "QTY_DEPT_AFFIRM, Price_of_Unit, Price_Of_Unit_INV, Price_Of_Unit_INV_Notax, Price_Of_Unit_DEPT, "
                          "Price_Of_Unit_DEPT_Notax, Has_Change_Other, CREATION_DATE) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?, ?, ?, ?, ?, ?, ?, ?, 'Y', ?)"),
           {dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id")), doc, itemId, item.value(0),
            item.value(1), item.value(2), item.value(3), qty, qty, qty, item.value(3), qty, confirmedQty, price, price, notax, price,
            notax, when});
}

} // namespace

void AddDemoScReturn(db::Connection& conn)
{
    const DemoDays days(conn);
    // Checked before the module is set up, so a repeated run writes nothing.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE COMMENTS = ?"), {StopComment}).toInt() > 0)
        return;
    HandingOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 11, 15));
    SignInDemoOperator(dm, 3);
    db::Connection& c = dm.Data_01();

    const QList<DemoParty> subcontractors = DemoVendors(
        c, QStringLiteral("SELECT DISTINCT VENDOR_ID, VENDOR_CODE, VENDOR_NAME FROM SC_HEADERS_ALL WHERE VENDOR_CODE IS NOT NULL "
                          "ORDER BY VENDOR_CODE"));
    QList<int> products, materials;
    // One query serves both lists: the kind is bound twice, and for SC the second test is true at
    // once, so the stock price is required of the PO items only. Each list takes the two lowest
    // item ids at most.
    for (auto [list, kind] : {std::pair{&products, "SC"}, std::pair{&materials, "PO"}}) {
        // Materials with a stock price, so that their return can be booked.
        db::Query q = c.query(QStringLiteral("SELECT ID FROM inv_items WHERE ITEM_SOURCE_TYPE = ? AND (? = 'SC' OR "
                                             "COALESCE(INV_PRICE_UNIT, 0) > 0) ORDER BY ID"),
                              {QString::fromLatin1(kind), QString::fromLatin1(kind)});
        while (q.next() && list->size() < 2)
            *list << q.value(0).toInt();
    }
    // One product is enough, since both orders can share it through the fallback of value(); two
    // materials are required because they are indexed directly below.
    if (products.isEmpty() || materials.size() < 2)
        throw std::runtime_error("demo sc return: no subcontracted product or priced materials");

    // Two orders closed at 80 of 100 with material left at the subcontractor.
    QList<int> orders;
    // The orders are dated a day apart, at offsets -10 and -9, and numbered by month and position:
    // in May 2024 they are SCT240501 and SCT240502.
    for (int k = 0; k < 2; ++k) {
        const DemoParty& v = subcontractors[k];
        const int product = products.value(k, products.first());
        const int order = dm.GetNextID(QStringLiteral("SC_HEADERS_ALL"), QStringLiteral("id"));
        const QDateTime created = days.at(-10 + k, 9);
        c.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, COMMENTS, "
                              "CREATION_DATE, CREATED_BY) VALUES (?, ?, '11', ?, ?, ?, ?, ?, 3)"),
               {order,
                QStringLiteral("SCT%1%2%3").arg(created.date().toString(QStringLiteral("yyMM")), QStringLiteral("0"),
                                                QString::number(k + 1)),
                v.id, v.code, v.name, StopComment, created});
        const int line = dm.GetNextID(QStringLiteral("SC_LINE_ALL"), QStringLiteral("id"));
        c.exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY, "
                              "QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, CUR_STATE, CREATION_DATE) SELECT ?, ?, 1, ID, CODE, NAME, "
                              "UNIT_OF_ISSUE, 100, 100, 80, 80, 'NEW', ? FROM inv_items WHERE ID = ?"),
               {line, order, created, product});
        // Per product 2 of the first material and 1 of the second; 5 of the first topped up.
        const double per[] = {2, 1};
        // The quantities follow from 100 ordered and 80 received. The first material has 200
        // issued and 160 used, so 40 of the issue remain besides the 5 topped up; the second has
        // 100 issued and 80 used, so 20 remain. QTY_NdBack starts at 0 in both rows.
        for (int m = 0; m < 2; ++m) {
            const double issued = per[m] * 100, used = per[m] * 80;
            c.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, dept_id, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                  "SPECIFICATION, UNIT_CODE, NEED_QTY, QTY_ALLOTED, Qty_add, QTY_used, QTY_UsedInworkAdd, "
                                  "QTY_NdBack, backQty) SELECT ?, ?, -9, ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ?, ?, ?, ?, 0, 0, "
                                  "0 FROM inv_items WHERE ID = ?"),
                   {dm.GetNextID(QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id")), line, issued, issued,
                    m == 0 ? 5.0 : 0.0, used, materials[m]});
        }
        orders << order;
    }
    // The second handed to the warehouse, 3 of its first material lost in normal processing.
    purchasing::ScStop stop(dm);
    // Called before the loss is set and the order handed over; the first order is left out of all
    // three calls and so keeps state '11' as inserted.
    stop.FillNdBackOfOrder(orders[1]);
    // The lowest row id stands for the first material, because the loop above inserts that row
    // before the second one.
    const int lossRow = c.scalar(QStringLiteral("SELECT MIN(s.id) FROM WIP_SubItems_ALL s JOIN SC_LINE_ALL l ON l.id = s.WIP_ID "
                                                "WHERE l.HEADER_ID = ? AND ") + ScMaterialRows("s"),
                                 {orders[1]})
                             .toInt();
    stop.SetLoss(lossRow, 3);
    if (!stop.HandOver(orders[1]))
        throw std::runtime_error("demo sc return: the hand-over failed");

    // Receipts awaiting the review: subcontract ones of both subcontractors, purchase ones of
    // two vendors, one confirmed short so that it shows red.
    for (int k = 0; k < 2; ++k)
        DemoReviewReceipt(dm, QStringLiteral("SC"), subcontractors[k], products.value(k, products.first()), 20 + 10 * k, 35,
                          20 + 10 * k, days.at(k - 1, k == 0 ? 15 : 9));
    // The subcontract receipts just written are in state '3' too, but the test on OPERATE_TYPE
    // keeps their vendors out of this choice.
    const QList<DemoParty> vendors = DemoVendors(
        c, QStringLiteral("SELECT DISTINCT Vendor_id, VENDOR_CODE, vendor_name FROM inv_material_transactions_main WHERE "
                          "Transaction_type = 'I' AND OPERATE_TYPE = 'PO' AND CUR_STATE = '3' AND VENDOR_CODE IS NOT NULL ORDER BY VENDOR_CODE"));
    // Both lines receive 50 at 12.5; the first is confirmed at 48, the second in full.
    for (int k = 0; k < 2; ++k)
        DemoReviewReceipt(dm, QStringLiteral("PO"), vendors[k], materials[k], 50, 12.5, k == 0 ? 48 : 50,
                          days.at(0, 9, 30));
    // Comes last so that the recount meets the finished orders and receipts, which were largely
    // written by direct inserts.
    for (const char* code : {"POSTOPSC", "INVSCIN", "POINVINDOC", "POINVINSC"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
