// The incoming-quality monitors and the inspection query on both databases: the pass rate of
// each type, the deliverer and text filters, the colours, the desk's edits with their stamps,
// the trend of a characteristic; which inspections and reports the query's pages find and the
// completion readings it shows.
#include "ReportsFixture.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ListEdits.h"
#include "quality/inspectionqry/CheckQueries.h"
#include "quality/monitors/IncomingMonitor.h"

using namespace tarn;
using namespace tarn::quality;

namespace {

// Checks the data side of the monitors and the inspection query without opening a window. A test
// writes its rows through the fixture, asks a builder for a statement, and runs that statement's
// select as a subquery with its own bound values, so the expectations cover the SQL as the
// database evaluates it. Edits go through the desk object and are read back from the inspection
// table. The exception is the colour rule, a plain function tested without a database.
class MonitorData : public test::ReportsTest {
protected:
    MonitorFilter march() const { return {QDate(2024, 3, 1), QDate(2024, 3, 31)}; }
    // Wraps the monitor's select, which must therefore expose PassNum and ID, and sorts the worst
    // rate first with ties by ID. Both texts are put in by one arg call, so a percent sign
    // followed by a digit inside the select is not taken for a placeholder. The wrapper adds no
    // parameter of its own, so the statement's values still match by position.
    QStringList listed(const MonitorVariant& v, const MonitorFilter& f, const QString& columns = QStringLiteral("ID"))
    {
        const MonitorStatement s = MonitorList(c(), v, f);
        return rows(QStringLiteral("SELECT %1 FROM (%2) x ORDER BY PassNum, ID").arg(columns, s.select), s.values);
    }
    static MonitorVariant of(ReceiptKind kind, bool manager = false) { return {kind, manager}; }
};

TEST_F(MonitorData, PassRateByTypeWorstFirstAndNothingSampledIsZero)
{
    TARN_REQUIRE_DB();
    // One defect in a sample of three leaves 2 passed, or 66.67 percent; the 100 pieces sent play
    // no part in the rate.
    inspection({.id = 1, .sampled = 3, .rework = 1});
    inspection({.id = 2, .sampled = 0});
    inspection({.id = 3, .type = QStringLiteral("SC"), .sampled = 3, .scrap = 1});
    inspection({.id = 4, .type = QStringLiteral("WIP"), .sampled = 3, .rework = 1});
    // Midnight of 1 April is the first moment after the period, so this row must stay out and the
    // purchase list has two rows.
    inspection({.id = 5, .time = QDateTime(QDate(2024, 4, 1), QTime(0, 0))});

    const QStringList po = listed(of(ReceiptKind::Purchase), march(), QStringLiteral("ID, passQty, PassNum"));
    ASSERT_EQ(po.size(), 2);
    EXPECT_EQ(po.at(0), QStringLiteral("2/0/0"));
    // The purchase rate comes rounded to two decimals; a prefix is compared because trailing
    // digits may follow. The other two types are checked below against the unrounded 200/3.
    EXPECT_TRUE(po.at(1).startsWith(QStringLiteral("1/2/66.67"))) << po.at(1).toStdString();
    for (ReceiptKind kind : {ReceiptKind::Subcontract, ReceiptKind::Production}) {
        const MonitorStatement s = MonitorList(c(), of(kind), march());
        EXPECT_NEAR(c().scalar(QStringLiteral("SELECT PassNum FROM (%1) x").arg(s.select), s.values).toDouble(), 200.0 / 3.0, 1e-9);
    }
}

TEST_F(MonitorData, DelivererEntryOrTypedCodeAndSearchTextFilter)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1});
    inspection({.id = 2, .vendor = QStringLiteral("V02")});
    inspection({.id = 3, .item = QStringLiteral("B'02")});
    // The list entry (code, two underscores, name), the bare code and a code with blanks around it
    // must all select vendor V01, which rows 1 and 3 have.
    for (const char* entry : {"V01__甲", "V01", " V01 "}) {
        MonitorFilter f = march();
        f.deliverer = QString::fromUtf8(entry);
        EXPECT_EQ(listed(of(ReceiptKind::Purchase), f), (QStringList{QStringLiteral("1"), QStringLiteral("3")})) << entry;
    }
    MonitorFilter f = march();
    // The quote is part of the item code B'02, so the text must reach the database as data; a
    // fragment of the code is enough to match.
    f.searchText = QStringLiteral("B'0");
    EXPECT_EQ(listed(of(ReceiptKind::Purchase), f), QStringList{QStringLiteral("3")});
    f.searchColumn = QStringLiteral("INV_ITEM_NAME; DROP TABLE x");
    // MonitorList refuses a column it does not know, whereas MonitorSearchColumnOf below ignores
    // case and falls back to the item code.
    EXPECT_THROW(MonitorList(c(), of(ReceiptKind::Purchase), f), db::DbError);
    EXPECT_EQ(MonitorSearchColumnOf(QStringLiteral("map_no")), QStringLiteral("MAP_NO"));
    EXPECT_EQ(MonitorSearchColumnOf(QStringLiteral("PassNum")), QStringLiteral("INV_ITEM_CODE"));

    // The production monitor filters by item instead.
    inspection({.id = 4, .type = QStringLiteral("WIP"), .item = QStringLiteral("C03")});
    inspection({.id = 5, .type = QStringLiteral("WIP")});
    f = march();
    f.itemCode = QStringLiteral("C03__螺栓");
    // Row 4 carries item code C03, so it would drop out if this text were also applied to that
    // code.
    f.searchText = QStringLiteral("A01");
    EXPECT_EQ(listed(of(ReceiptKind::Production), f), QStringList{QStringLiteral("4")});
    // Entries are distinct, sorted and limited to the monitor's own type: B'02 was received by
    // purchase and is missing here, and V01 appears once below although several inspections have
    // it.
    EXPECT_EQ(MonitorItems(c(), of(ReceiptKind::Production)), (QStringList{QStringLiteral("A01__螺栓"), QStringLiteral("C03__螺栓")}));
    EXPECT_EQ(MonitorDeliverers(c(), of(ReceiptKind::Purchase)), (QStringList{QStringLiteral("V01__甲"), QStringLiteral("V02__乙")}));
}

// The limit itself is not below the limit, so 90 against 90 has no colour (an invalid QColor).
// Handling that is just a blank counts as not handled, and 89.99 stays red.
TEST(MonitorColours, BelowTheLimitRedUntilHandledThenBlue)
{
    struct Case {
        double rate;
        const char* handling;
        QColor colour;
    };
    for (const Case& c : {Case{0, "", QColor(Qt::red)}, Case{89.99, " ", QColor(Qt::red)}, Case{89.99, "2", QColor(Qt::blue)},
                          Case{90, "", QColor()}, Case{100, "", QColor()}})
        EXPECT_EQ(MonitorRowColour(c.rate, 90, QString::fromLatin1(c.handling)), c.colour) << c.rate << c.handling;
}

TEST_F(MonitorData, HandlingStampsTheOperatorAndADemandOpensTheRowAgain)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1, .sampled = 3, .rework = 2});
    MonitorEdits desk(of(ReceiptKind::Purchase), QStringLiteral("qc1"));
    desk.writeValue(c(), 1, QStringLiteral("DutyMoniType"), QStringLiteral("6"));
    desk.writeValue(c(), 1, QStringLiteral("DutyMoniComment"), QStringLiteral("退回'供应商"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DutyMoniType, DutyMoniComment, DutyMoniOp, COALESCE(AuditAskType, '-') FROM Qlt_Check_inWH")),
              QStringList{QStringLiteral("6/退回'供应商/qc1/-")});
    const QDateTime stamped = db::ToDateTime(c().scalar(QStringLiteral("SELECT DutyMoniTime FROM Qlt_Check_inWH")));
    // The stamp follows the real clock, not the fixture's session time in March 2024. Fourteen
    // hours of slack absorb a database that writes its time in another zone.
    EXPECT_LT(std::abs(stamped.secsTo(QDateTime::currentDateTime())), 3600 * 14);
    // The department may not write the manager's columns, nor any other.
    for (const char* field : {"AuditAskType", "NUM_CHECK", "CHECK_RESULT"})
        EXPECT_THROW(desk.writeValue(c(), 1, QString::fromLatin1(field), QStringLiteral("1")), db::DbError) << field;
    // A comment of 101 characters is refused, not cut to fit.
    EXPECT_THROW(desk.writeValue(c(), 1, QStringLiteral("DutyMoniComment"), QString(101, QLatin1Char('x'))), db::DbError);

    MonitorEdits manager(of(ReceiptKind::Purchase, true), QStringLiteral("boss"));
    manager.writeValue(c(), 1, QStringLiteral("AuditAskType"), QStringLiteral("2"));
    // The manager's demand empties DutyMoniType, shown as empty text and not '-', but leaves qc1
    // in DutyMoniOp. With 1 of 3 passed the rate is about 33, so the emptied handling turns the
    // row red again below.
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(DutyMoniType, '-'), AuditAskType, AuditAskOp, DutyMoniOp FROM Qlt_Check_inWH")),
              QStringList{QStringLiteral("/2/boss/qc1")});
    EXPECT_FALSE(c().scalar(QStringLiteral("SELECT AuditAskTime FROM Qlt_Check_inWH")).isNull());
    const MonitorStatement s = MonitorList(c(), of(ReceiptKind::Purchase), march());
    const double rate = c().scalar(QStringLiteral("SELECT PassNum FROM (%1) x").arg(s.select), s.values).toDouble();
    EXPECT_EQ(MonitorRowColour(rate, 90, c().scalar(QStringLiteral("SELECT DutyMoniType FROM Qlt_Check_inWH")).toString()),
              QColor(Qt::red));
}

// The monitor names its operator whole: a login name of the full 50 characters, none of them ASCII.
TEST_F(MonitorData, HandlingKeepsAFullLoginName)
{
    TARN_REQUIRE_DB();
    // Fifty characters take 150 bytes in UTF-8, so a limit counted in bytes would show. The last
    // character differs from the rest, which makes a lost ending visible.
    const QString name = QString(49, u'张') + QStringLiteral("三");
    inspection({.id = 1, .sampled = 3, .rework = 2});
    MonitorEdits(of(ReceiptKind::Purchase), name).writeValue(c(), 1, QStringLiteral("DutyMoniType"), QStringLiteral("6"));
    MonitorEdits(of(ReceiptKind::Purchase, true), name).writeValue(c(), 1, QStringLiteral("AuditAskType"), QStringLiteral("2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DutyMoniOp, AuditAskOp FROM Qlt_Check_inWH")), QStringList{name + u'/' + name});
}

// Readings of a day are pooled before the mean is taken: 5 March has 10, 12 and 14, giving 36 / 3
// = 12, where a mean of the two inspections' means would give 12.5. The fixture's filling zeros
// must not count, or the day would come to 3.6. On 7 March NULL and zeros drop out and leave 8.
// The 99 belongs to another characteristic.
TEST_F(MonitorData, TrendMeansTheNonZeroReadingsOfACharacteristicPerDay)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1});
    inspection({.id = 2, .time = QDateTime(QDate(2024, 3, 5), QTime(15, 0))});
    inspection({.id = 3, .time = QDateTime(QDate(2024, 3, 6), QTime(9, 0))});
    inspection({.id = 4, .time = QDateTime(QDate(2024, 3, 7), QTime(9, 0))});
    reading(11, 1, QStringLiteral("WJ"), {10, 12});
    reading(12, 2, QStringLiteral("WJ"), {14});
    reading(13, 2, QStringLiteral("NJ"), {99});
    reading(14, 3, QStringLiteral("WJ"), {10, 12});
    reading(15, 4, QStringLiteral("WJ"), {QVariant(), 8, 0, 0, 0});
    const QList<ReadingPoint> points = MonitorTrend(c(), of(ReceiptKind::Purchase), march(), QStringLiteral("WJ"));
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points.at(0).day, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(points.at(0).mean, 12);
    EXPECT_DOUBLE_EQ(points.at(1).mean, 11);
    EXPECT_DOUBLE_EQ(points.at(2).mean, 8);
    EXPECT_TRUE(MonitorTrend(c(), of(ReceiptKind::Purchase), march(), QStringLiteral("XX")).isEmpty());
    EXPECT_TRUE(MonitorTrend(c(), of(ReceiptKind::Purchase), march(), {}).isEmpty());
}

TEST_F(MonitorData, QueryFindsDoneInspectionsByVendorAndTextTogether)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1, .rework = 2});
    inspection({.id = 2, .vendor = QStringLiteral("V02")});
    inspection({.id = 3, .item = QStringLiteral("B02")});
    inspection({.id = 4, .time = QDateTime()});
    // The last day counts in full: the inspections are at 9:00 on 5 March, the end date. Row 4 has
    // no time and is not found.
    const QDate from(2024, 3, 1), to(2024, 3, 5);
    auto found = [&](const QString& vendor, const QString& column, const QString& text) {
        const CheckStatement s = ReceiptChecks(c(), from, to, vendor, column, text);
        return rows(QStringLiteral("SELECT ID, acceptQty FROM (%1) x ORDER BY ID").arg(s.select), s.values);
    };
    // An empty vendor, column and text filter nothing. Row 1 accepts 100 sent less 2 for rework,
    // so 98.
    EXPECT_EQ(found({}, {}, {}), (QStringList{QStringLiteral("1/98"), QStringLiteral("2/100"), QStringLiteral("3/100")}));
    // Both filters must hold: V01 leaves rows 1 and 3, and A0 then removes item B02. The next line
    // shows that a fragment of the vendor code is enough too.
    EXPECT_EQ(found(QStringLiteral(" V01 "), QStringLiteral("INV_ITEM_CODE"), QStringLiteral("A0")), QStringList{QStringLiteral("1/98")});
    EXPECT_EQ(found(QStringLiteral("V0"), QStringLiteral("DOC_CODE_CHECK"), QStringLiteral("CK3")), QStringList{QStringLiteral("3/100")});
    // An unknown column searches the item code.
    EXPECT_EQ(ReceiptSearchOf(QStringLiteral("x; DROP TABLE y")).column, QStringLiteral("INV_ITEM_CODE"));
    EXPECT_EQ(ReceiptSearchOf(QStringLiteral("mrp_plan_code")).key, QStringLiteral("MSG13"));
}

TEST_F(MonitorData, CompletionPageAndItsReadingsFromTheCompletionInspection)
{
    TARN_REQUIRE_DB();
    report({.id = 1});
    report({.id = 2, .needsCheck = QStringLiteral("")});
    report({.id = 3, .needsCheck = QString()});
    report({.id = 4, .tech = QStringLiteral("T20"), .needsCheck = QStringLiteral("N")});
    // Both ends equal the reports' own time, so a row is found just when the two bounds are
    // inclusive.
    const QDateTime from(QDate(2024, 3, 5), QTime(9, 0)), to(QDate(2024, 3, 5), QTime(9, 0));
    auto found = [&](bool all, const QString& column, const QString& text) {
        const CheckStatement s = CompletionChecks(c(), from, to, all, {}, column, text);
        return rows(QStringLiteral("SELECT ID FROM (%1) x ORDER BY ID").arg(s.select), s.values);
    };
    EXPECT_EQ(found(false, {}, {}), QStringList{QStringLiteral("1")});
    // Any flag but 'Y' is an operation without inspection ('N': a routing box ticked and cleared).
    EXPECT_EQ(found(true, {}, {}), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(found(true, QStringLiteral("OperatorManName"), QStringLiteral("李")), QStringList{});

    // The readings view shows what the completion inspection took, with its characteristic.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, special_CODE, special_NAME, STD_VALUE, LEFT_VALUE, "
                            "RIGHT_VALUE) VALUES (9, 'WJ', '外径', 20, 0.05, 0.1)"));
    c().exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, Tech_spec_ID, chkDate, X1, X2, X8, X9, chkNum) "
                            "VALUES (5, 1, 9, ?, 20.01, 19.99, 20.02, 30, 4)"),
             {QDateTime(QDate(2024, 3, 5), QTime(10, 0))});
    // X1 comes out as ACT_VALUE, X2 and X8 as VALUE2 and VALUE8. X3 was not written, so VALUE3 is
    // NULL and shows as -1. The three last columns are empty text; NULL would have shown as '-'.
    EXPECT_EQ(rows(QStringLiteral("SELECT Check_special_code, Check_special_NAME, STD_VALUE, ACT_VALUE, VALUE2, COALESCE(VALUE3, -1), "
                                  "VALUE8, PdtNo, DutyMoniType, COMMENT FROM (%1) x").arg(CompletionReadings()),
                   {1}),
              QStringList{QStringLiteral("WJ/外径/20/20.01/19.99/-1/20.02///")});
    // The width between the limits is the sum of the two tolerances, 0.05 + 0.1, and does not
    // depend on the readings, which spread from 19.99 to 30.
    EXPECT_NEAR(c().scalar(QStringLiteral("SELECT MAX_VALUE - MIN_VALUE FROM Qlt_Check_TechFNCH WHERE Main_id = 1")).toDouble(), 0.15, 1e-9);
    EXPECT_EQ(db::ToDateTime(c().scalar(QStringLiteral("SELECT chkDate FROM Qlt_Check_TechFNCH"))),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // A view is no table: the settings' wipes pass it by.
    EXPECT_FALSE(c().tableExists(QStringLiteral("Qlt_Check_TechFNCH")));
}

// Two characteristics read on inspection 1 give two rows. An inspection without readings gives
// none, not one row with blank readings.
TEST_F(MonitorData, ReceiptReportHasARowPerReading)
{
    TARN_REQUIRE_DB();
    inspection({.id = 1});
    inspection({.id = 2});
    reading(11, 1, QStringLiteral("WJ"), {10});
    reading(12, 1, QStringLiteral("NJ"), {5});
    EXPECT_EQ(ReceiptReportRows(c(), 1).rowCount(), 2);
    EXPECT_EQ(ReceiptReportRows(c(), 2).rowCount(), 0);
}

} // namespace
