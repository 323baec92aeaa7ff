// Released orders with their customer, items, locations and stock-in lots, inserted as each
// test needs them, and a delivery data object whose questions are answered by script.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <deque>
#include <memory>

namespace tarn::test {

// Answers yes/no questions in order (no when none is left) and records what was said.
class DeliveryScript : public sales::SoOrderQuestions {
public:
    // Taken from the front, one per question: {true, false} answers yes to the first, no to the
    // second, and no to every later one.
    std::deque<bool> answers;
    QStringList asked;
    QStringList said;
    // The text is recorded before the answers are looked at, so a question without a scripted
    // answer still shows up in asked.
    bool Ask(const QString& text) override
    {
        asked << text;
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    // A message uses up no answer, so messages between two questions don't shift the script.
    void Say(const QString& text) override { said << text; }
};

// One OM_So_Lines row for AddLine. The defaults describe a line of order 1 for 10 pieces of item
// 1, with nothing shipped, cancelled, returned or arranged, so a test names only what differs, and
// the id.
struct DeliveryLine {
    int id = 0;
    int order = 1;
    int item = 1;
    double ordered = 10;
    double shipped = 0;
    double cancelled = 0;
    double back = 0;
    double tell = 0;
};

// A test builds its stock and orders with the Add methods, which insert plain rows without
// checking that they fit together, then calls Generate and compares the result through PickedLines
// and the query helpers. Order, line, location and lot ids are chosen by the test.
class DeliveryDataTest : public DmTest {
public:
    void SetUp() override
    {
        DmTest::SetUp();
        // The base set-up may skip the test; nothing below runs then, and docs stays null.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetUserName(QStringLiteral("ADMIN"));
        dm->GlobalParams().SetUserID(1);
        dm->GlobalParams().SetCanEdit(true);
        // A fixed session time keeps lot dates, which AddLot counts back from it, the same on any
        // day the tests run.
        session = QDateTime(QDate(2026, 5, 12), QTime(9, 30));
        SetSessionTime(*dm, session);
        c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE, name, PAY_TIME_LONG, OrderPrintDept) "
                                "VALUES (1, 'C01', '华东机电', 30, 'D01')"));
        // AddLine knows just these two items: an item other than 1 gets the code and name of item
        // 2.
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE) "
                                "VALUES (1, 'P-100', '轴承座', 'φ40', '个', 'PO'), (2, 'W-200', '减速机', 'R5', '台', 'WIP')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', '成品库')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE, NAME) VALUES (1, 1, 'A1', '一区')"));
        // The receipt the lots belong to.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, CUR_STATE, "
                                "VENDOR_CODE) VALUES (900, 'I', 'WIP', '5', 'V01')"));
        docs = std::make_unique<sales::TSoDeliveryDocs>(*dm, c(), script);
    }

    void AddOrder(int id, const char* state = "5")
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, "
                                "ORDER_TYPE, CURRENT_STATE, PURCHASE_ORDER_CODE, SHIP_METHOD_CODE) "
                                "VALUES (?, ?, 1, 'C01', '华东机电', 1, ?, ?, '汽运')"),
                 {id, OrderCode(id), QString::fromLatin1(state), QStringLiteral("PO-%1").arg(id)});
    }
    // Pads the id to four digits: 7 gives SO260007. A longer id is not cut, so 12345 gives
    // SO2612345.
    static QString OrderCode(int id) { return QStringLiteral("SO26%1").arg(id, 4, 10, QLatin1Char('0')); }
    void AddLine(const DeliveryLine& l)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                                "ORDER_QUANTITY, SHIPPED_QUANTITY, CANCELLED_QUANTITY, BACK_QUANTITY, TellSendQty, "
                                "UNIT_PRICE, UNIT_PRICE_NoTax, CstAddedInfo, SHIP_CODE_SO, ItemClass) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 11.7, 10, 'PLAN-7', 'F-88', '1')"),
                 {l.id, l.order, l.item, l.item == 1 ? QStringLiteral("P-100") : QStringLiteral("W-200"),
                  l.item == 1 ? QStringLiteral("轴承座") : QStringLiteral("减速机"), l.ordered, l.shipped, l.cancelled,
                  l.back, l.tell});
    }
    // A location holding `quantity` of the item.
    void AddLocation(int id, int item, double quantity)
    {
        // The quantity on the location and the open quantities of its lots are separate values;
        // AddLot does not raise this one, so a test sets both to agree.
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, ITEM_ID, current_Number) "
                                "VALUES (?, 1, 1, ?, ?, ?)"),
                 {id, Loc(id), item, quantity});
    }
    // Lots refer to their location by this code, not by its ID, so AddLocation and AddLot both
    // build it here.
    static QString Loc(int id) { return QStringLiteral("L-%1").arg(id); }
    // An open lot of the receipt on a location, with its unit cost.
    void AddLot(int id, int item, int location, double open, const char* itemClass = "1", int soLine = 0,
                double cost = 4.5)
    {
        // A higher id means an older lot: with the session on 12 May, lot 1 dates from 11 May and
        // lot 3 from 9 May. The open quantity is also the received one, so nothing has been taken
        // from the lot yet.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, Qty_LotCanUse, "
                                "Trans_QUANTITY, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, ItemClass, SoLineID, "
                                "CREATION_DATE, Price_Of_Unit_INV_Notax, ManPrice_Unit) "
                                "VALUES (?, 900, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1.25)"),
                 {id, item, open, open, Loc(location), QStringLiteral("LOT-%1").arg(id), QString::fromLatin1(itemClass),
                  soLine, session.addDays(-id), cost});
    }

    // A null result reads as 0 here; use Value where the two must be told apart.
    double Num(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toDouble(); }
    QVariant Value(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values); }
    // An order counts as locked while its InvDocTime is filled, whatever the time in it.
    bool Locked(int order) { return !Value(QStringLiteral("SELECT InvDocTime FROM OM_So_Headers WHERE ID = ?"), {order}).isNull(); }
    QString OrderState(int order)
    {
        return Value(QStringLiteral("SELECT CURRENT_STATE FROM OM_So_Headers WHERE ID = ?"), {order}).toString().trimmed();
    }
    // Counts only documents still in state NEW; one that has moved on drops out.
    int NewDocs(int order)
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE SOURCE_HEADER_ID = ? "
                                    "AND CUR_STATE = 'NEW'"),
                     {order})
            .toInt();
    }
    // The lines generated: (quantity, lot, location) in order.
    struct Picked {
        double qty;
        int lot;
        QString location;
        int soLine;
        // Lets a whole vector of picks be compared at once. Quantities must match exactly, without
        // tolerance.
        bool operator==(const Picked&) const = default;
    };
    // Reads the rows docs holds, not the table, and keeps their order, so an expected list must
    // name the picks in the same sequence.
    std::vector<Picked> PickedLines()
    {
        std::vector<Picked> out;
        db::DataSet& l = docs->lines();
        for (int row = 0; row < l.rowCount(); ++row)
            out.push_back({l.value(row, QStringLiteral("Trans_QUANTITY")).toDouble(),
                           l.value(row, QStringLiteral("intransLineID")).toInt(),
                           l.value(row, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString(),
                           l.value(row, QStringLiteral("SoLineID")).toInt()});
        return out;
    }
    // Generates for the order and shows the document it made.
    sales::TSoDeliveryDocs::Generated Generate(int order)
    {
        return docs->Generate(order);
    }

    QDateTime session;
    DeliveryScript script;
    // Declared after script, so it is destroyed before the script it was built with.
    std::unique_ptr<sales::TSoDeliveryDocs> docs;
};

} // namespace tarn::test
