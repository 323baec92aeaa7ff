// The shared stock-in and stock-out postings write a document's locations and lots in a few
// statements: lines sharing a location or lot add up as one line after the other would, and a
// refused line is named as before with nothing changed. On both databases.
#include "StockFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/StockDocs.h"

using namespace tarn;

namespace {

class StockPostings : public test::StockTest {
protected:
    struct Line {
        int item;
        const char* location;
        double qty;
        const char* itemClass = "1";
        int lot = 0;
    };
    db::DataSet Lines(const std::vector<Line>& spec)
    {
        db::DataSet lines;
        lines.load(c(), QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
        int id = 5000;
        for (const Line& l : spec) {
            const int r = lines.appendRow();
            SetCell(lines, r, "id", ++id);
            SetCell(lines, r, "ITEM_ID", l.item);
            SetCell(lines, r, "ITEM_CODE", QStringLiteral("C%1").arg(l.item));
            SetCell(lines, r, "WAREHOUSE_AREA_LOCATION_CODE", QString::fromLatin1(l.location));
            SetCell(lines, r, "Trans_QUANTITY", l.qty);
            SetCell(lines, r, "ItemClass", QString::fromLatin1(l.itemClass));
            SetCell(lines, r, "UNIT_OF_ISSUE", QStringLiteral("PCS"));
            SetCell(lines, r, "intransLineID", l.lot);
        }
        return lines;
    }
    // Every location's and lot's quantities, to compare before and after.
    QString Snapshot()
    {
        QStringList all;
        db::Query q = c().query(QStringLiteral("SELECT CODE, ITEM_ID, current_Number, DegreeQty, Source_Input_num FROM "
                                               "inv_warehouse_LOCATION ORDER BY CODE"));
        while (q.next())
            all << QStringLiteral("%1:%2:%3:%4:%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                     q.value(3).toString(), q.value(4).toString());
        db::Query lots = c().query(QStringLiteral("SELECT id, Qty_LotCanUse FROM inv_material_transactions_Detail ORDER BY id"));
        while (lots.next())
            all << lots.value(0).toString() + QLatin1Char('=') + lots.value(1).toString();
        return all.join(QLatin1Char(' '));
    }
};

// A document's lines taken together leave each location as the primitives, line after line,
// leave a twin location: on-hand, degraded part, item and incoming goods.
TEST_F(StockPostings, LinesOnOneLocationAddUpAsLineAfterLine)
{
    struct Case {
        const char* name;
        double onHand, degree;
        std::vector<std::pair<const char*, double>> takes; // class, quantity
    };
    const Case outs[] = {
        {"two first-class lines", 10, 3, {{"1", 4}, {"1", 5}}},
        {"first class, then degraded above the rest", 10, 4, {{"1", 7}, {"2", 2}}},
        {"degraded, then first class, then degraded", 20, 12, {{"2", 3}, {"1", 10}, {"3", 2}}},
        {"degraded beyond DegreeQty", 10, 2, {{"2", 1.5}, {"REDO", 1.5}}},
        {"emptied by the last line", 6, 6, {{"2", 2.5}, {"2", 3.5}}},
    };
    for (const Case& k : outs) {
        SCOPED_TRACE(k.name);
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        location(QStringLiteral("R1"), 7, k.onHand, k.degree);
        location(QStringLiteral("S1"), 7, k.onHand, k.degree);
        const int lot = line(doc(QStringLiteral("I")), 7, QStringLiteral("S1"), k.onHand, k.onHand);
        std::vector<Line> spec;
        for (const auto& [itemClass, q] : k.takes) {
            ASSERT_EQ(dm->TakeFromLocation(QStringLiteral("R1"), QString::fromLatin1(itemClass), q), 0);
            spec.push_back({7, "S1", q, itemClass});
        }
        db::DataSet lines = Lines(spec);
        QString failure;
        ASSERT_TRUE(PostStockOut(*dm, lines, failure)) << qPrintable(failure);
        for (const char* column : {"current_Number", "DegreeQty"})
            EXPECT_NEAR(locValue(QStringLiteral("S1"), QString::fromLatin1(column)),
                        locValue(QStringLiteral("R1"), QString::fromLatin1(column)), 1e-9)
                << column;
        EXPECT_EQ(lotOpen(lot), locValue(QStringLiteral("S1"), QStringLiteral("current_Number")) < 0.00001 ? 0 : k.onHand);
    }

    // In: put lines of two classes and incoming lines on one location.
    c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
    location(QStringLiteral("R2"), 0, 1.5, 0.5);
    location(QStringLiteral("S2"), 0, 1.5, 0.5);
    ASSERT_EQ(dm->PutItemOnLocation(QStringLiteral("R2"), 9, QStringLiteral("1"), QStringLiteral("PCS"), 0.1), 0);
    ASSERT_EQ(dm->ReserveLocationIn(QStringLiteral("R2"), 9, 5002, 4, QStringLiteral("PCS"), QStringLiteral("PO")), 0);
    ASSERT_EQ(dm->PutItemOnLocation(QStringLiteral("R2"), 9, QStringLiteral("2"), QStringLiteral("PCS"), 0.2), 0);
    ASSERT_EQ(dm->ReserveLocationIn(QStringLiteral("R2"), 9, 5004, 3, QStringLiteral("PCS"), QStringLiteral("PO")), 0);
    db::DataSet in = Lines({{9, "S2", 0.1}, {9, "S2", 4}, {9, "S2", 0.2, "2"}, {9, "S2", 3}});
    QString failure;
    StockInOptions options;
    options.incoming = [](int r) { return r % 2 == 1; };
    options.incomingKind = QStringLiteral("PO");
    ASSERT_TRUE(PostStockIn(*dm, in, failure, options)) << qPrintable(failure);
    for (const char* column : {"ITEM_ID", "current_Number", "DegreeQty", "Source_Input_num", "Source_doc_lineID"})
        EXPECT_EQ(locValue(QStringLiteral("S2"), QString::fromLatin1(column)), locValue(QStringLiteral("R2"), QString::fromLatin1(column)))
            << column;
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SOURCE_TYPE FROM inv_warehouse_LOCATION WHERE CODE = 'S2'")).toString().trimmed(),
              QStringLiteral("PO"));
    EXPECT_EQ(locValue(QStringLiteral("S2"), QStringLiteral("current_Number")), 1.8);
    EXPECT_DOUBLE_EQ(CellNum(in, 0, "Qty_LotCanUse"), 0.1);
    EXPECT_DOUBLE_EQ(CellNum(in, 2, "QTY_ACCEPT"), 0.2);
    EXPECT_TRUE(in.value(1, QStringLiteral("Qty_LotCanUse")).isNull());
}

// Lines of one document on the same lot take from it one after the other: a later line finds
// what the earlier ones left, is cut to it, or is refused when an earlier line emptied it.
TEST_F(StockPostings, LinesOnOneLotTakeWhatTheEarlierLeft)
{
    location(QStringLiteral("L1"), 7, 8);
    location(QStringLiteral("L2"), 7, 5);
    const int in = doc(QStringLiteral("I"));
    const int lot = line(in, 7, QStringLiteral("L1"), 5, 5);
    const int other = line(in, 7, QStringLiteral("L1"), 3, 3);
    const int lot2 = line(in, 7, QStringLiteral("L2"), 5, 5);
    db::DataSet lines = Lines({{7, "L1", 3, "1", lot}, {7, "L1", 4, "1", lot}});
    QList<StockOutCut> cuts;
    QString failure;
    {
        db::Transaction tx(c());
        ASSERT_TRUE(PostStockOut(*dm, lines, failure, &cuts)) << qPrintable(failure);
        tx.commit();
    }
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].row, 1);
    EXPECT_DOUBLE_EQ(cuts[0].quantity, 2);
    EXPECT_DOUBLE_EQ(CellNum(lines, 1, "Trans_QUANTITY"), 2);
    EXPECT_EQ(lotOpen(lot), 0);
    EXPECT_EQ(lotOpen(other), 3);
    EXPECT_EQ(locValue(QStringLiteral("L1"), QStringLiteral("current_Number")), 3);

    // The first line empties the location and so its lots: the second finds its lot closed.
    const QString before = Snapshot();
    db::DataSet emptied = Lines({{7, "L2", 5, "1", lot2}, {7, "L2", 1, "1", lot2}});
    {
        db::Transaction tx(c());
        EXPECT_FALSE(PostStockOut(*dm, emptied, failure));
        tx.commit();
    }
    EXPECT_TRUE(failure.startsWith(QStringLiteral("C7 (2): "))) << qPrintable(failure);
    EXPECT_TRUE(failure.contains(QStringLiteral("已无可用数量"))) << qPrintable(failure);
    EXPECT_EQ(Snapshot(), before);
}

// A refusal on the third of five lines names that line as the line-by-line posting did and,
// inside the caller's transaction, leaves every location and lot as it was.
TEST_F(StockPostings, ARefusedThirdLineOfFiveChangesNothing)
{
    for (const char* code : {"L1", "L2", "L3", "L4", "L5"})
        location(QString::fromLatin1(code), 7, 10);
    location(QStringLiteral("X3"), 8, 2);
    const int in = doc(QStringLiteral("I"));
    QList<int> lots;
    for (const char* code : {"L1", "L2", "L3", "L4", "L5"})
        lots << line(in, 7, QString::fromLatin1(code), 10, 10);
    const QString before = Snapshot();
    QString failure;

    db::DataSet out = Lines({{7, "L1", 1, "1", lots[0]}, {7, "L2", 2, "1", lots[1]}, {7, "L3", 11},
                             {7, "L4", 4, "1", lots[3]}, {7, "L5", 5, "1", lots[4]}});
    {
        db::Transaction tx(c());
        EXPECT_FALSE(PostStockOut(*dm, out, failure));
        tx.commit();
    }
    EXPECT_EQ(failure, QStringLiteral("C7 (3): 库位 L3 数量不足"));
    EXPECT_EQ(Snapshot(), before);

    // In: the third line's location holds another item.
    db::DataSet put = Lines({{7, "L1", 1}, {7, "L2", 2}, {7, "X3", 3}, {7, "L4", 4}, {7, "L5", 5}});
    int refused = -1;
    StockInOptions inOptions;
    inOptions.refusedRow = &refused;
    {
        db::Transaction tx(c());
        EXPECT_FALSE(PostStockIn(*dm, put, failure, inOptions));
        tx.commit();
    }
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(failure, msg(QStringLiteral("dmUpdata"), QStringLiteral("err027"))
                           .arg(QStringLiteral("C7 (3)"), QStringLiteral("X3"), QStringLiteral("#8")));
    EXPECT_EQ(Snapshot(), before);

    // Two items for one empty location in one document: the second line is refused.
    location(QStringLiteral("E1"));
    const QString empty = Snapshot();
    db::DataSet two = Lines({{7, "E1", 1}, {8, "E1", 2}});
    EXPECT_FALSE(PostStockIn(*dm, two, failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("C8 (2)"))) << qPrintable(failure);
    EXPECT_EQ(Snapshot(), empty);
}

} // namespace
