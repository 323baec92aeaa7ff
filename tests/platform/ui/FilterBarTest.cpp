// The filter bar and its bound conditions on both databases: texts with quotes, '%' and '_'
// found literally, whole days of a date range, states, and the date presets.
#include "TestDb.h"
#include "platform/db/Query.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/FilterBar.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tarn;
using ui::BoundConditions;
using ui::DatePreset;

namespace {

// Builds filter conditions, runs them as real SQL over a six-row table and compares the IDs that
// come back. The fixture fills the table, and its Ids helper turns one set of conditions into a
// sorted list of matching rows. The first tests build conditions directly, the next reads them
// from the bar widget after setting its date, state and text. The last test needs no database and
// checks only the date arithmetic behind the presets.
class FilterTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before conn is used.
        if (IsSkipped())
            return;
        conn->exec(QStringLiteral("CREATE TABLE f_docs (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(50), "
                                  "STATE VARCHAR(10), MADE TIMESTAMP)"));
        // Each row is bait for one mistake: quote, percent sign, underscore, backslash and
        // exclamation mark appear in one row each. Rows 5 and 1 lie one second apart around the
        // start of March, rows 3 and 4 around its end.
        const struct { int id; const char* code; const char* name; const char* state; const char* made; } docs[] = {
            {1, "SO-001", "O'Neil 公司", "NEW", "2024-03-01 00:00:00"},
            {2, "SO-002", "百分之50%折扣", "NEW", "2024-03-15 12:00:00"},
            {3, "SO_003", "下划线_客户", "AUDIT", "2024-03-31 23:59:59"},
            {4, "SO-004", "普通客户", "AUDIT", "2024-04-01 00:00:00"},
            {5, "SO-005", "反斜杠\\客户", "NEW", "2024-02-29 23:59:59"},
            {6, "SO!006", "感叹号!客户", "NEW", "2024-03-10 08:00:00"},
        };
        // Bound values carry the quote and the backslash into the table unchanged, without any SQL
        // escaping here.
        for (const auto& d : docs)
            conn->exec(QStringLiteral("INSERT INTO f_docs VALUES (?, ?, ?, ?, ?)"),
                       {d.id, QString::fromUtf8(d.code), QString::fromUtf8(d.name), QString::fromUtf8(d.state),
                        QDateTime::fromString(QString::fromUtf8(d.made), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }

    // where() is put straight behind the table name, so it has to bring its own leading space and
    // keyword, and must still leave a valid statement when there are no conditions. The fixed
    // order makes the list comparable with the expected one.
    QList<int> Ids(const BoundConditions& c)
    {
        QList<int> ids;
        db::Query q(*conn, QStringLiteral("SELECT ID FROM f_docs") + c.where() + QStringLiteral(" ORDER BY ID"), c.values());
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
};

TEST_F(FilterTest, TextWithQuotesPercentAndUnderscoreIsFoundLiterally)
{
    // Taken as wildcards, "%" and "_" would find all six rows. "so-00" also shows that case is
    // ignored, and it leaves out SO_003 and SO!006 because their third character is no hyphen.
    const struct { const char* text; QList<int> ids; } cases[] = {
        {"o'neil", {1}},
        {"'", {1}},
        {"%", {2}},
        {"50%", {2}},
        {"_", {3}},        // not "any one character"
        {"SO_", {3}},
        {"\\", {5}},
        {"!", {6}},        // the escape character itself
        {"so-00", {1, 2, 4, 5}},
        {"客户", {3, 4, 5, 6}},
        {"  ", {1, 2, 3, 4, 5, 6}},   // blank: no condition
        {"'; DROP TABLE f_docs; --", {}},
    };
    for (const auto& c : cases) {
        BoundConditions cond;
        cond.contains({QStringLiteral("CODE"), QStringLiteral("NAME")}, QString::fromUtf8(c.text));
        EXPECT_EQ(Ids(cond), c.ids) << c.text;
    }
    BoundConditions prefix;
    // As a pattern "so_" would fit all six codes; read literally and without regard to case it
    // fits only SO_003.
    prefix.startsWith(QStringLiteral("CODE"), QStringLiteral("so_"));
    EXPECT_EQ(Ids(prefix), (QList<int>{3}));
    // A column name becomes part of the SQL text and cannot be bound like a value, so an
    // expression or a name in three parts must be refused with an exception.
    EXPECT_THROW(BoundConditions().equals(QStringLiteral("CODE = CODE OR 1"), 1), db::DbError);
    EXPECT_THROW(BoundConditions().contains({QStringLiteral("a.b.c")}, QStringLiteral("x")), db::DbError);
}

TEST_F(FilterTest, DateRangesTakeWholeDaysAndCombineWithState)
{
    const QDate march1(2024, 3, 1);
    const QDate march31(2024, 3, 31);
    // A null QDate leaves that side of the range open, and two null dates give no restriction at
    // all.
    const struct { QDate from; QDate to; QList<int> ids; } cases[] = {
        {march1, march31, {1, 2, 3, 6}},       // the last second of the 31st is in, April 1st 00:00 is not
        {march1, march1, {1}},
        {QDate(2024, 3, 15), QDate(), {2, 3, 4}},
        {QDate(), QDate(2024, 2, 29), {5}},
        {QDate(), QDate(), {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        BoundConditions cond;
        cond.dateRange(QStringLiteral("MADE"), c.from, c.to);
        EXPECT_EQ(Ids(cond), c.ids) << c.from.toString().toStdString() << " " << c.to.toString().toStdString();
    }
    BoundConditions cond;
    // March alone gives 1, 2, 3 and 6; the state NEW takes away row 3.
    cond.dateRange(QStringLiteral("MADE"), march1, march31).equals(QStringLiteral("STATE"), QStringLiteral("NEW"));
    EXPECT_EQ(Ids(cond), (QList<int>{1, 2, 6}));
    // Further calls narrow the same object: of 2, 6 and 9 the first two are among 1, 2 and 6, and
    // 9 does not exist.
    cond.oneOf(QStringLiteral("ID"), {2, 6, 9});
    EXPECT_EQ(Ids(cond), (QList<int>{2, 6}));
    // An empty list matches no row. This differs from blank text, which adds no condition.
    cond.oneOf(QStringLiteral("ID"), {});
    EXPECT_EQ(Ids(cond), QList<int>{});
    EXPECT_TRUE(cond.andSql().startsWith(QStringLiteral(" AND (")));
}

TEST_F(FilterTest, TheBarBuildsTheConditionsOfWhatIsChosen)
{
    ui::FilterBar bar;
    bar.setDateField(QStringLiteral("MADE"), QStringLiteral("下单日期"));
    bar.setStateField(QStringLiteral("STATE"), {{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                {QStringLiteral("AUDIT"), QStringLiteral("已审核")}});
    bar.setTextFields({QStringLiteral("CODE"), QStringLiteral("NAME")});
    // The presets count from this date and not from the machine's clock, so the expected rows do
    // not depend on the day the test runs.
    bar.setSessionDate(QDate(2024, 3, 20));
    bar.setPreset(DatePreset::ThisMonth);
    bar.show();
    EXPECT_EQ(bar.dateFrom(), QDate(2024, 3, 1));
    EXPECT_EQ(bar.dateTo(), QDate(2024, 3, 31));
    EXPECT_EQ(Ids(bar.conditions()), (QList<int>{1, 2, 3, 6}));

    // The month stays in force: AUDIT alone would give 3 and 4, but row 4 is dated April 1st.
    bar.setState(QStringLiteral("AUDIT"));
    EXPECT_EQ(Ids(bar.conditions()), (QList<int>{3}));
    bar.setState({});
    bar.setText(QStringLiteral("_"));
    EXPECT_EQ(Ids(bar.conditions()), (QList<int>{3}));

    bar.setText({});
    bar.setPreset(DatePreset::All);
    EXPECT_EQ(Ids(bar.conditions()).size(), 6);
    // Counted from March 20th this is February 1st to 29th, where only row 5 lies.
    bar.setPreset(DatePreset::LastMonth);
    EXPECT_EQ(Ids(bar.conditions()), (QList<int>{5}));
    // Dates set by hand no longer belong to a preset, so the bar has to report Custom.
    bar.setDateRange(QDate(2024, 3, 31), QDate(2024, 4, 1));
    EXPECT_EQ(bar.preset(), DatePreset::Custom);
    EXPECT_EQ(Ids(bar.conditions()), (QList<int>{3, 4}));

    int asked = 0;
    QObject::connect(&bar, &ui::FilterBar::queryRequested, [&] { ++asked; });
    QTest::mouseClick(bar.queryButton(), Qt::LeftButton);
    // Enter in the text field must ask just as the button does, and each of the two only once.
    QTest::keyClick(bar.findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_EQ(asked, 2);
}

TEST(DatePresets, PeriodsAroundTheSessionDate)
{
    const QDate wed(2024, 1, 3);   // a Wednesday in the first week of a leap year
    // Both ends of a range belong to it and weeks start on Monday. The second LastMonth case
    // starts from March 31st, a day February lacks, and must still give the whole of February.
    const struct { DatePreset preset; QDate today; QDate from; QDate to; } cases[] = {
        {DatePreset::Today, wed, wed, wed},
        {DatePreset::Yesterday, wed, QDate(2024, 1, 2), QDate(2024, 1, 2)},
        {DatePreset::ThisWeek, wed, QDate(2024, 1, 1), QDate(2024, 1, 7)},
        {DatePreset::ThisWeek, QDate(2024, 1, 7), QDate(2024, 1, 1), QDate(2024, 1, 7)},   // Sunday ends the week
        {DatePreset::LastWeek, wed, QDate(2023, 12, 25), QDate(2023, 12, 31)},
        {DatePreset::ThisMonth, QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {DatePreset::LastMonth, wed, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {DatePreset::LastMonth, QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {DatePreset::ThisQuarter, QDate(2024, 8, 15), QDate(2024, 7, 1), QDate(2024, 9, 30)},
        {DatePreset::ThisYear, wed, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {DatePreset::LastYear, wed, QDate(2023, 1, 1), QDate(2023, 12, 31)},
        {DatePreset::All, wed, QDate(), QDate()},
    };
    for (const auto& c : cases) {
        const auto range = ui::DatePresetRange(c.preset, c.today);
        EXPECT_EQ(range.first, c.from) << ui::DatePresetCaption(c.preset).toStdString();
        EXPECT_EQ(range.second, c.to) << ui::DatePresetCaption(c.preset).toStdString();
    }
}

} // namespace
