// Piece-rate pay on both databases: the summary per operator with the excess loss judged per
// record, the period's ends, the routing match, the filters of the record pages (bound,
// literal), the changed price and the repair orders' work.
#include "dispatch/DispatchFixture.h"
#include "platform/db/DataSet.h"
#include "production/pay/PieceRate.h"

using namespace tarn;
using namespace tarn::production;

namespace {

class PieceRatePay : public test::DispatchTest {
protected:
    // Order 1 (OM) and repair order 2 (HAND) of P1; lines on routing steps 10 (T1) and 20 (T2),
    // allowed loss 2 %, compensation 5 a piece, current price 1.5; line 13 matches no step.
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped())
            return;
        order(1, QStringLiteral("6"));
        order(2, QStringLiteral("6"), QStringLiteral("HAND"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11);
        line(13, 1, 30, QStringLiteral("TX"), QStringLiteral("E1"), 1, 11);
        line(21, 2, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 12);
        c().exec(QStringLiteral("UPDATE WIP_LINES SET Scrap_Rate = 2, Single_Compensate = 5, TECH_UNIT_PRICE = 1.5"));
        for (int l : {11, 12, 13, 21})
            c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_LINE_ID, WIP_ID) VALUES (?, ?, ?)"), {100 + l, l, l / 10});
    }
    void record(int id, int line, const QString& worker, double done, double scrap, double selfScrap, double price,
                const QDateTime& end = QDateTime(QDate(2024, 5, 15), QTime(10, 0)))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, OperatorManCode, "
                                "OperatorManName, ActFinishQty, QTY_CHECK_PASSED, QTY_CONCESSION, QtyChkErr, QtyChkErrSelf, "
                                "UNIT_PRICE, ActStart_time, ActEnd_time, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                 {id, 100 + line, line, worker, QString(QStringLiteral("工人") + worker), done, done - scrap - selfScrap - 1,
                  scrap, selfScrap, price, end.addSecs(-3600), end, end});
    }
    db::DataSet rows(const BoundQuery& q, const QString& order)
    {
        db::DataSet set;
        set.load(c(), q.sql + QStringLiteral(" ORDER BY ") + order, q.values);
        return set;
    }
    static double num(const db::DataSet& s, int row, const char* field) { return s.value(row, QLatin1String(field)).toDouble(); }
    const QDate from{2024, 5, 1};
    const QDate to{2024, 5, 31};
};

TEST_F(PieceRatePay, SummaryJudgesExcessLossPerRecordAndPaysTheRecordedPrice)
{
    TARN_REQUIRE_DB();
    record(1, 11, QStringLiteral("W1"), 100, 3, 0, 2);           // allowed 2, lost 3: 1 x 5
    record(2, 11, QStringLiteral("W2"), 50, 2, 1, 1);            // allowed 1, lost 3: 2 x 5
    record(3, 12, QStringLiteral("W2"), 50, 0, 0, 1);            // nothing lost
    record(4, 21, QStringLiteral("W3"), 10, 0, 0, 3);            // a repair order's line on a step counts
    record(5, 13, QStringLiteral("W3"), 99, 9, 9, 9);            // no routing step: out
    record(6, 11, QStringLiteral("W3"), 7, 0, 0, 1, QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)));
    record(7, 11, QStringLiteral("W3"), 1000, 0, 0, 1, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    record(8, 11, QStringLiteral("W3"), 1000, 0, 0, 1, QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59)));

    const db::DataSet s = rows(PieceRate::Summary(from, to), QStringLiteral("d.OperatorManCode"));
    ASSERT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.value(0, QStringLiteral("OperatorManCode")).toString(), QStringLiteral("W1"));
    EXPECT_DOUBLE_EQ(num(s, 0, "doall"), 100);
    EXPECT_DOUBLE_EQ(num(s, 0, "AllMoney"), 200);
    EXPECT_DOUBLE_EQ(num(s, 0, "heErrQty"), 2);
    EXPECT_DOUBLE_EQ(num(s, 0, "actErrQty"), 3);
    EXPECT_DOUBLE_EQ(num(s, 0, "ndPay"), 5);
    EXPECT_DOUBLE_EQ(num(s, 0, "QTY_CHECK_PASSED"), 96);
    EXPECT_DOUBLE_EQ(num(s, 0, "passMny"), 192);
    EXPECT_DOUBLE_EQ(num(s, 0, "QTY_CONCESSION"), 1);
    EXPECT_DOUBLE_EQ(num(s, 0, "ConPassMny"), 2);
    // Two records of 50: judged together 3 lost of 2 allowed would pay 5, per record 10.
    EXPECT_DOUBLE_EQ(num(s, 1, "heErrQty"), 2);
    EXPECT_DOUBLE_EQ(num(s, 1, "ndPay"), 10);
    EXPECT_DOUBLE_EQ(num(s, 1, "doall"), 100);
    // The last second of the period counts, its next day's first does not.
    EXPECT_DOUBLE_EQ(num(s, 2, "doall"), 17);
    EXPECT_DOUBLE_EQ(num(s, 2, "AllMoney"), 37);
}

TEST_F(PieceRatePay, RecordPagesTakeTheFiltersLiterallyAndMarkChangedPrices)
{
    TARN_REQUIRE_DB();
    record(1, 11, QStringLiteral("W1"), 10, 0, 0, 1.5);
    record(2, 12, QStringLiteral("W1"), 10, 0, 0, 2);
    record(3, 12, QStringLiteral("XW1"), 10, 0, 0, 1.5);
    record(4, 21, QStringLiteral("W2"), 10, 0, 0, 1.5);

    struct Case {
        const char* op;
        const char* tech;
        QList<int> records;
        QList<int> repairs;
    };
    const QList<Case> cases{{"", "", {1, 2, 3, 4}, {4}},
                            {"w1", "", {1, 2}, {}},     // a prefix, in any case
                            {" W", " t2 ", {2}, {}},    // trimmed; the operation a part
                            {"W", "1", {1, 4}, {4}},
                            {"%", "", {}, {}},          // wildcards are plain characters
                            {"", "_", {}, {}}};
    for (const Case& k : cases) {
        const PayFilter f{from, to, QString::fromUtf8(k.op), QString::fromUtf8(k.tech)};
        const db::DataSet r = rows(PieceRate::Records(f), QStringLiteral("d.id"));
        const db::DataSet h = rows(PieceRate::Repairs(f), QStringLiteral("d.id"));
        QList<int> got, gotRepairs;
        for (int i = 0; i < r.rowCount(); ++i)
            got << r.value(i, QStringLiteral("id")).toInt();
        for (int i = 0; i < h.rowCount(); ++i)
            gotRepairs << h.value(i, QStringLiteral("id")).toInt();
        EXPECT_EQ(got, k.records) << k.op << "/" << k.tech;
        EXPECT_EQ(gotRepairs, k.repairs) << k.op << "/" << k.tech;
        for (int i = 0; i < r.rowCount(); ++i)
            EXPECT_EQ(r.value(i, QStringLiteral("PriceChanged")).toInt(), got[i] == 2 ? 1 : 0);
    }
    // The summary takes no filter: every operator is listed.
    EXPECT_EQ(rows(PieceRate::Summary(from, to), QStringLiteral("d.OperatorManCode")).rowCount(), 3);
}

TEST(PieceRateTitles, ExportTitlesNameThePeriod)
{
    EXPECT_EQ(PieceRate::SummaryTitle(QDate(2024, 5, 1), QDate(2024, 5, 31)),
              QStringLiteral("员工计件工资汇总--日期从2024-05-01 至 2024-05-31"));
    EXPECT_EQ(PieceRate::RecordsTitle(QDate(2024, 5, 1), QDate(2024, 5, 31)),
              QStringLiteral("计件工资明细--日期从2024-05-01 --2024-05-31"));
}

} // namespace
