// The walks and searches of the traces on both databases: a delivered unit found by its
// barcode (only the own customer's for a customer operator) and traced back to a purchased lot,
// a received lot followed forward to what its consumer received, readings and dossiers found by
// a serial, dossiers found back from a component serial, and the documents of lines.
#include "TraceFixture.h"
#include "platform/db/Dialect.h"
#include "quality/traces/LotTrace.h"
#include "quality/traces/SerialTrace.h"

using namespace tarn;
using namespace tarn::quality;

namespace {

class TraceData : public test::TraceTest {
protected:
    QStringList rows(const BoundSelect& s, const QString& order = {}) { return cells(s.sql + order, s.values); }
};

TEST_F(TraceData, DeliveriesFoundByBarcodeAndBoundTexts)
{
    TARN_REQUIRE_DB();
    LotTrace t(c());
    EXPECT_EQ(t.DeliveryLineOfBarcode(QStringLiteral("NONE")), 0);
    EXPECT_EQ(t.DeliveryLineOfBarcode(QStringLiteral(" BC-1 ")), 41);
    DeliverySearch s;
    EXPECT_EQ(rows(t.Deliveries(s, {}), LotTrace::DeliveriesOrder()), (QStringList{QStringLiteral("41"), QStringLiteral("51")}));
    // A barcode searches only its delivery line, whatever the other boxes say.
    s.customer = QStringLiteral("C2");
    EXPECT_EQ(rows(t.Deliveries(s, {}, 41)), QStringList{QStringLiteral("41")});
    // A customer operator sees only the own deliveries, also by barcode.
    EXPECT_EQ(rows(t.Deliveries(s, QStringLiteral("C2"), 41)), QStringList{});
    EXPECT_EQ(rows(t.Deliveries(DeliverySearch{}, QStringLiteral("C2"))), QStringList{QStringLiteral("51")});
    const struct {
        DeliverySearch search;
        QStringList found;
    } cases[] = {
        {{.customerOrder = QStringLiteral("K'%")}, {QStringLiteral("41")}}, // quote and '%' literally
        {{.customerOrder = QStringLiteral("K%2")}, {}}, // not a wildcard
        {{.lot = QStringLiteral("LOT")}, {QStringLiteral("41")}},
        {{.orderCode = QStringLiteral("SO-71")}, {QStringLiteral("51")}},
        {{.itemName = QStringLiteral("电")}, {QStringLiteral("41"), QStringLiteral("51")}},
        {{.useDates = true, .from = QDate(2024, 3, 2), .to = QDate(2024, 3, 5)}, {QStringLiteral("51")}},
        {{.useDates = true, .from = QDate(2024, 3, 1), .to = QDate(2024, 3, 4)}, {QStringLiteral("41")}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(rows(t.Deliveries(k.search, {}), LotTrace::DeliveriesOrder()), k.found) << k.found.join(',').toStdString();
}

// An order an older version left with no day, or (SQLite) with one kept as a text that names
// none ("12/20") or a day in another form ("2024-03-1", inside March as a text), lies in no
// period: the search by dates leaves its deliveries out, the search without dates finds them.
TEST_F(TraceData, AnOrderWhoseDayIsNoneOrAKeptTextLiesInNoPeriod)
{
    TARN_REQUIRE_DB();
    LotTrace t(c());
    const DeliverySearch march{.useDates = true, .from = QDate(2024, 3, 1), .to = QDate(2024, 4, 1)};
    QStringList kept{QString()};
    if (c().dialect().isSQLite())
        kept << QStringLiteral("12/20") << QStringLiteral("2024-03-1");
    for (const QString& day : kept) {
        SCOPED_TRACE(day.toStdString());
        c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = ? WHERE ID = 700"), {day.isNull() ? QVariant() : QVariant(day)});
        EXPECT_EQ(rows(t.Deliveries(march, {}), LotTrace::DeliveriesOrder()), QStringList{QStringLiteral("51")});
        EXPECT_EQ(rows(t.Deliveries(DeliverySearch{}, {}), LotTrace::DeliveriesOrder()),
                  (QStringList{QStringLiteral("41"), QStringLiteral("51")}));
    }
}

TEST_F(TraceData, BackwardFromADeliveryToThePurchasedLot)
{
    TARN_REQUIRE_DB();
    LotTrace t(c());
    EXPECT_EQ(t.DeliveriesOfOrderLine(701), (QList<TraceLine>{{41, QStringLiteral("P-1__电机")}}));
    const ConsumedLot product = t.LotOf(41);
    EXPECT_EQ(product.lineId, 31);
    EXPECT_EQ(product.kind, QStringLiteral("WIP"));
    EXPECT_EQ(product.sourceLine, 10);
    EXPECT_EQ(product.testId, 0);
    // A work-order lot lists the material issued to that order.
    EXPECT_EQ(t.BackwardChildren(41), (QList<TraceLine>{{21, QStringLiteral("C-2__转子")}}));
    // A purchased lot is a leaf showing its order line and inspection.
    const ConsumedLot bought = t.LotOf(21);
    EXPECT_EQ(bought.kind, QStringLiteral("PO"));
    EXPECT_EQ(bought.sourceLine, 501);
    EXPECT_EQ(bought.testId, 900);
    EXPECT_TRUE(t.BackwardChildren(21).isEmpty());
    // A lot on another location is not the one consumed.
    run("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = 'L9' WHERE id = 11");
    EXPECT_EQ(t.LotOf(21).lineId, 0);
    EXPECT_TRUE(t.BackwardChildren(99999).isEmpty());
}

TEST_F(TraceData, ForwardFromAReceivedLotToWhatItsConsumerReceived)
{
    TARN_REQUIRE_DB();
    LotTrace t(c());
    EXPECT_EQ(t.LinesOfDocument(QStringLiteral(" RK-PO1 "), {}), (QList<TraceLine>{{11, QStringLiteral("RK-PO1__C-2")}}));
    EXPECT_TRUE(t.LinesOfDocument(QStringLiteral("RK-PO1"), QStringLiteral("P-1")).isEmpty());
    EXPECT_TRUE(t.LinesOfDocument(QStringLiteral("RK-PO1' OR '1'='1"), {}).isEmpty());
    EXPECT_EQ(t.ConsumersOf(11), (QList<TraceLine>{{21, QStringLiteral("LL-1__C-2")}}));
    EXPECT_EQ(t.ReceiptsOfConsumer(21), (QList<TraceLine>{{31, QStringLiteral("RK-W1__P-1")}}));
    EXPECT_EQ(t.ConsumersOf(31), (QList<TraceLine>{{41, QStringLiteral("FH-1__P-1")}, {51, QStringLiteral("FH-2__P-1")}}));
}

TEST_F(TraceData, SerialFindsReadingsAndDossiers)
{
    TARN_REQUIRE_DB();
    SerialSearch s;
    EXPECT_TRUE(s.isEmpty());
    s.serial = QStringLiteral("SN-7");
    EXPECT_EQ(rows(SerialTrace::ReceiptReadings(s), SerialTrace::ReceiptReadingsOrder()), QStringList{QStringLiteral("9001")});
    EXPECT_EQ(rows(SerialTrace::FirstArticleReadings(s), SerialTrace::FirstArticleReadingsOrder()), QStringList{QStringLiteral("8001")});
    EXPECT_EQ(rows(SerialTrace::Dossiers(s)), QStringList{QStringLiteral("1")});
    const struct {
        SerialSearch search;
        QStringList receipt, first, dossiers;
    } cases[] = {
        {{.text = QStringLiteral("Y2"), .column = SerialColumn::Specification}, {}, {QStringLiteral("8001"), QStringLiteral("8011")}, {QStringLiteral("1"), QStringLiteral("2")}},
        {{.text = QStringLiteral("C-2"), .column = SerialColumn::ItemCode}, {QStringLiteral("9002"), QStringLiteral("9001")}, {}, {}},
        {{.text = QStringLiteral("B-2"), .column = SerialColumn::BodyCode}, {QStringLiteral("9002"), QStringLiteral("9001")}, {}, {QStringLiteral("2")}},
        {{.plan = QStringLiteral("MP")}, {QStringLiteral("9002"), QStringLiteral("9001")}, {}, {}},
        {{.plan = QStringLiteral("WO-1")}, {}, {QStringLiteral("8001"), QStringLiteral("8011")}, {QStringLiteral("1")}},
        {{.serial = QStringLiteral("'%")}, {}, {}, {}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(rows(SerialTrace::ReceiptReadings(k.search), SerialTrace::ReceiptReadingsOrder()), k.receipt);
        EXPECT_EQ(rows(SerialTrace::FirstArticleReadings(k.search), SerialTrace::FirstArticleReadingsOrder()), k.first);
        EXPECT_EQ(rows(SerialTrace::Dossiers(k.search)), k.dossiers);
    }
    EXPECT_EQ(SerialTrace::ReadingColumns(QStringLiteral("VALUE1"), 3),
              (QStringList{QStringLiteral("VALUE1"), QStringLiteral("VALUE2"), QStringLiteral("VALUE3")}));
    EXPECT_EQ(SerialTrace::ReadingColumns(QStringLiteral("ACT_VALUE"), 0).size(), 8);
}

TEST_F(TraceData, ComponentSerialAndDocumentsOfLines)
{
    TARN_REQUIRE_DB();
    // A component serial in two dossiers gives two rows, each with its dossier.
    const BoundSelect shared = SerialTrace::Components(QStringLiteral("CS-1"), QStringLiteral("ItemSN"));
    EXPECT_EQ(cells(QStringLiteral("SELECT x.MainID FROM (%1) x ORDER BY x.MainID").arg(shared.sql), shared.values),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(rows(SerialTrace::Components(QStringLiteral("CS-2"), QStringLiteral("bogus column"))), QStringList{QStringLiteral("22")});
    SerialTrace t(c());
    EXPECT_EQ(t.FirstReceiptLineOfWorkOrder(10), 31);
    EXPECT_EQ(t.FirstReceiptLineOfWorkOrder(99), 0) << "a dossier whose work order has no receipt";
    EXPECT_EQ(SerialTrace::IdList(QStringLiteral("41, x,31,41,")), (QList<qint64>{41, 31}));
    EXPECT_EQ(rows(SerialTrace::DocumentsOfLines({41, 31}), QStringLiteral(" ORDER BY ID")), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(rows(SerialTrace::DocumentsConsuming({31}), QStringLiteral(" ORDER BY ID")), (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(rows(SerialTrace::DocumentsOfLines({})), QStringList{});
}

} // namespace
