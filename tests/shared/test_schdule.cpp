// The schedule data module: defaults of new rows, the sales order posted at once, the
// quantity a sales-order line can ship, and the component lines of a request's work order.
#include "OrdersFixture.h"
#include "shared/TdmSchdule.h"

using namespace tarn;

namespace {

class Schdule : public test::OrdersTest {
protected:
    void SetUp() override
    {
        test::OrdersTest::SetUp();
        if (IsSkipped())
            return;
        schdule = std::make_unique<TdmSchdule>(*dm);
    }
    std::unique_ptr<TdmSchdule> schdule;
};

TEST_F(Schdule, ANewSalesOrderIsPostedAtOnceWithItsCodeAndState)
{
    TSchduleTable& h = schdule->tblSoHeader_;
    const int row = h.Insert(c());
    ASSERT_GE(row, 0);
    const int id = h.value(row, QStringLiteral("ID")).toInt();
    EXPECT_GT(id, 0);
    EXPECT_FALSE(h.hasChanges());
    db::Query q = c().query(QStringLiteral("SELECT * FROM OM_So_Headers WHERE ID = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.text(QStringLiteral("ORDER_CODE")).startsWith(QStringLiteral("SO")));
    EXPECT_EQ(q.text(QStringLiteral("CURRENT_STATE")), "NEW");
    EXPECT_EQ(q.integer(QStringLiteral("ORDER_TYPE")), 1);
    EXPECT_EQ(q.integer(QStringLiteral("CREATED_BY")), 7);
    EXPECT_EQ(q.text(QStringLiteral("SalesAgentName")), "zhang");
    EXPECT_EQ(q.dateTime(QStringLiteral("DATE_ORDERED")), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    // Created at the session's date-time, ordered on its day.
    EXPECT_EQ(q.dateTime(QStringLiteral("CREATION_DATE")), dm->SessionNow());

    // Its lines belong to it and wait for the form to post them; they are in entry and take
    // the header's ship method and the default send hour.
    dm->GlobalParams().SetSys201080Value(18);
    h.setValue(row, QStringLiteral("SHIP_METHOD_CODE"), QStringLiteral("空运"));
    TSchduleTable& l = schdule->tblSoLines_;
    l.Open(c(), id);
    const int line = l.Insert(c());
    EXPECT_EQ(l.value(line, QStringLiteral("HEADER_ID")).toInt(), id);
    EXPECT_EQ(l.value(line, QStringLiteral("CUR_STATE")).toString(), "NEW");
    EXPECT_EQ(l.value(line, QStringLiteral("OP_STATE")).toString(), "NEW");
    EXPECT_EQ(l.value(line, QStringLiteral("SHIP_METHOD_SO")).toString(), QStringLiteral("空运"));
    EXPECT_EQ(l.value(line, QStringLiteral("SendHour")).toInt(), 18);
    EXPECT_GT(l.value(line, QStringLiteral("ID")).toInt(), 0);
    l.Post(c());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ?"), {id}), 1);
}

TEST_F(Schdule, ASalesOrderWithoutACodeRuleIsNotPosted)
{
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 21"));
    EXPECT_EQ(schdule->tblSoHeader_.Insert(c()), -1);
    EXPECT_EQ(schdule->tblSoHeader_.rowCount(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers")), 0);
}

TEST_F(Schdule, CanOutQtyIsTheOpenQuantityUpToTheStockRoundedDown)
{
    struct Case {
        const char* name;
        QList<double> locations;
        double canOut;
    };
    const Case cases[] = {
        {"stock below the open 6", {4.56789}, 4.567},
        {"stock above the open 6", {12, 8}, 6},
        {"no stock", {}, 0},
        {"negative locations do not count", {-3, 2.5}, 2.5},
        {"exact thousandths stay", {4.567}, 4.567},
    };
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, CANCELLED_QUANTITY, "
                            "SHIPPED_QUANTITY) VALUES (1, 1, 5, 10, 1, 3)"));
    TSchduleTable& l = schdule->tblSoLines_;
    l.Open(c(), 1);
    ASSERT_EQ(l.rowCount(), 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        int n = 0;
        for (double q : k.locations) {
            ++n;
            c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) VALUES (?, ?, 5, ?)"),
                     {n, QStringLiteral("L%1").arg(n), q});
        }
        EXPECT_DOUBLE_EQ(schdule->CanOutQty(0), k.canOut);
    }
}

TEST_F(Schdule, LinesAreFilteredOnlyWhenAFormAsks)
{
    c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, OP_STATE) VALUES (1, 1, 'NEW'), (2, 1, 'OLD'), (3, 2, 'NEW')"));
    TSchduleTable& l = schdule->tblSoLines_;
    l.Open(c(), 1);
    EXPECT_EQ(l.rowCount(), 2);
    l.SetFiltered(true);
    l.Open(c(), 1);
    EXPECT_EQ(l.rowCount(), 1);
}

TEST_F(Schdule, IndirectMaterialDocumentsAndRequestsGetTheirDefaults)
{
    TSchduleTable& m = schdule->tblIndMain;
    const int row = m.Insert(c());
    EXPECT_EQ(m.value(row, QStringLiteral("CUR_STATE")).toString(), "1");
    EXPECT_EQ(m.value(row, QStringLiteral("CREATED_byCode")).toString(), "E007");
    EXPECT_EQ(m.value(row, QStringLiteral("CREATED_byName")).toString(), "zhang");
    EXPECT_EQ(m.value(row, QStringLiteral("CREATED_BY")).toInt(), 7);
    m.Post(c());

    TSchduleTable& d = schdule->tblIndDetail;
    d.Open(c(), m.value(row, QStringLiteral("ID")).toInt());
    const int line = d.Insert(c());
    EXPECT_EQ(d.value(line, QStringLiteral("NEED_DATE")).toDateTime(), QDateTime(QDate(2024, 5, 13), QTime(9, 15)))
        << "a week after the session";
    EXPECT_EQ(d.value(line, QStringLiteral("empid")).toInt(), 7);
    EXPECT_EQ(d.value(line, QStringLiteral("HEADER_ID")), m.value(row, QStringLiteral("ID")));
    d.Post(c());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail")), 1);

    TSchduleTable& r = schdule->tblWipItemAddMain;
    const int request = r.Insert(c());
    EXPECT_EQ(r.value(request, QStringLiteral("Request_man")).toString(), "zhang");
    EXPECT_EQ(r.value(request, QStringLiteral("CUR_STATE")).toString(), "1");

    EXPECT_THROW(schdule->tblWipItemAddDetail.SetTableName(QStringLiteral("x; DROP TABLE y")), db::DbError);
    schdule->tblWipItemAddDetail.SetTableName(QStringLiteral("WIP_item_change_detail"));
    const int detail = schdule->tblWipItemAddDetail.Insert(c());
    EXPECT_GT(schdule->tblWipItemAddDetail.value(detail, QStringLiteral("ID")).toInt(), 0);
}

TEST_F(Schdule, TheCurrentRequestShowsItsWorkOrdersComponentLines)
{
    c().exec(QStringLiteral("INSERT INTO WIP_item_change_main (ID, WIP_ID) VALUES (1, 4), (2, 5)"));
    subItem(1, 4, 10, 2, 1, 0, 0);
    subItem(2, 4, 11, -9, 1, 0, 0);
    subItem(3, 4, 12, 0, 1, 0, 0);
    subItem(4, 5, 13, 2, 1, 0, 0);
    TSchduleTable& r = schdule->tblWipItemAddMain;
    r.Open(c());
    schdule->tblWipItemAddMainAfterScroll(0);
    EXPECT_EQ(schdule->qryWipSubItems.rowCount(), 2);
    schdule->tblWipItemAddMainAfterScroll(1);
    EXPECT_EQ(schdule->qryWipSubItems.rowCount(), 1);
    schdule->tblWipItemAddMainAfterScroll(-1);
    EXPECT_EQ(schdule->qryWipSubItems.rowCount(), 0);
}

} // namespace
