// The system-parameter holder, the load of syscode_publish into it, the single-row readers and
// the reference-value columns, on both databases.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "shared/RefValueColumns.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QMap>
#include <QSet>
#include <functional>

using namespace tarn;

namespace {

// Compared in full with the shown text in the empty-table test, so a change of wording in the load
// has to be repeated here.
const QString BadSettings = QStringLiteral("系统设置参数不正确，请与软件供应商联系！");

// --- The holder before any load ---------------------------------------------------------------

TEST(SysParamHolder, StartsEmptyAndAccessorsWithRulesStoreAsDocumented)
{
    TGlobalParams p;
    EXPECT_EQ(p.GetLoginLogID(), 0);
    EXPECT_FALSE(p.IsLoggedIn());
    EXPECT_EQ(p.GetSys103001(), 0);
    EXPECT_EQ(p.GetSys302001(), 0); // the defaults for missing rows come from the load only
    EXPECT_FALSE(p.GetLotRequiredWip());
    EXPECT_TRUE(p.GetSys613001Text().isEmpty());
    // The keyword is empty only until the setter has run. SetSys152001(0) below already gives DAY,
    // so an untouched holder differs from one that was given type 0.
    EXPECT_EQ(p.GetSys152001(), QString());
    EXPECT_EQ(p.GetSys103045SourceType(), QStringLiteral("PO"));

    p.SetUiLanguage(QStringLiteral("big5"));
    EXPECT_EQ(p.GetUiLanguage(), QStringLiteral("BIG5"));

    // Hours 0 to 23 are stored as given and anything outside becomes 21. The pairs sit on both
    // sides of each bound: -1 and 0, 23 and 24.
    for (auto [hour, stored] : {std::pair{24, 21}, {-1, 21}, {0, 0}, {23, 23}}) {
        p.SetSys302002Value(hour);
        EXPECT_EQ(p.GetSys302002Value(), stored) << hour;
    }
    // The comparison is case-sensitive, so the mix of HOUR and month is part of the expected
    // result. Types without a keyword of their own, here 9 and 0, fall back to DAY, while
    // GetSys152001Type still returns the raw number.
    const std::pair<int, const char*> units[] = {{4, "HOUR"}, {5, "DAY"}, {6, "WEEK"}, {7, "month"},
                                                 {8, "year"}, {9, "DAY"}, {0, "DAY"}};
    for (auto [type, keyword] : units) {
        p.SetSys152001(type);
        EXPECT_EQ(p.GetSys152001Type(), type);
        EXPECT_EQ(p.GetSys152001(), QLatin1String(keyword)) << type;
    }
    // Only 1 and 2 have a source of their own. The others tried here, 3 and -1, give PO, the same
    // answer as the untouched holder above.
    for (auto [n, source] : {std::pair{1, "SC"}, {2, "WIP"}, {3, "PO"}, {-1, "PO"}}) {
        p.SetSys103045(n);
        EXPECT_EQ(p.GetSys103045SourceType(), QLatin1String(source)) << n;
    }
}

// --- Loading ----------------------------------------------------------------------------------

struct Row {
    // The tests fill this struct by position, as in {103001, "Y", 250}, so the member order is
    // fixed by all those brace lists. The defaults let a row stop after the text value.
    int id;
    QString ch;
    double num = 0;
    QStringList fields = {}; // charField1 ...
    QString tag = {};
};

// Fixture for the tests that need a database. They write syscode_publish through c(), let dm load
// it, read the result through p(), and look in op for messages shown to the user.
class SysParams : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so any set-up added
        // here has to stay behind this check.
        if (IsSkipped())
            return;
    }
    // Returns the very holder that the load fills, not a copy. Assigning to it, as RulesOfTheIds
    // does, resets the state for the next load.
    TGlobalParams& p() { return dm->GlobalParams(); }

    // Replaces the table by these rows and a filler row of an id nobody reads, so that the
    // table is never empty.
    void setRows(const std::vector<Row>& rows)
    {
        c().exec(QStringLiteral("DELETE FROM syscode_publish"));
        // A table without rows is a case of its own: the load shows a message and changes nothing.
        // With this row in place, an empty list tests missing ids instead.
        c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value) VALUES (1, 'N')"));
        for (const Row& r : rows) {
            // The order follows the column list of the INSERT below, where sysTag comes before the
            // charFields, unlike in Row. Swapping two values here would put text into the wrong
            // column without any compile error.
            QVariantList values{r.id, r.ch, r.num, r.tag};
            // value(i) gives an empty string past the end of the list, so a short list still fills
            // all six charField placeholders.
            for (int i = 0; i < 6; ++i)
                values << r.fields.value(i);
            c().exec(QStringLiteral("INSERT INTO syscode_publish (id, char_Value, float_value, sysTag, charField1, "
                                    "charField2, charField3, charField4, charField5, charField6) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
        }
    }
    // The holder is not reset first. Two loads in a row therefore show what the second one keeps
    // from the first.
    void load(const std::vector<Row>& rows)
    {
        setRows(rows);
        dm->LoadSysParams();
    }

};

using Getter = std::function<QVariant(const TGlobalParams&)>;
// Pastes the name into a getter call, so GET(Sys55) calls GetSys55(). Wrapping the result in
// QVariant lets flags, numbers and texts share one table of cases.
#define GET(Name) [](const TGlobalParams& p) { return QVariant::fromValue(p.Get##Name()); }

struct Case {
    const char* name;
    std::vector<Row> before; // loaded first when not empty
    std::vector<Row> rows;
    Getter get;
    QVariant expected;
};

// Ids react to a missing row in different ways, and the cases pin which one applies. 103001 keeps
// its earlier 50, 302640 goes off, 103045 goes to 0, and 202020 takes the default 72. Where an
// earlier value matters, the case loads it through its before rows.
TEST_F(SysParams, RulesOfTheIds)
{
    TARN_REQUIRE_DB();
    // The captions for 201115. The case with N passes them as well, so its empty result comes from
    // the flag and not from missing texts.
    const QStringList six{QStringLiteral("箱1"), QStringLiteral("箱2"), QStringLiteral("箱3"),
                          QStringLiteral("箱4"), QStringLiteral("箱5"), QStringLiteral("箱6")};
    // Some numbers traced. With C in 103027 the code length is 103027 + 103028 + 103029 = 1 + 1 +
    // 2 = 4 and the prefix is the first two, 2. Without C, 103027 is left out: 2 + 3 = 5. With
    // 103030 off, the new 4 and 4 are ignored and 5 stays. 302630 is held one below 302001, so 200
    // becomes 99. 401010 is a power of ten, 2 giving 100 and 6 giving 1000000, but 0 gives 0, and
    // 7 or -1 give 10000.
    const Case cases[] = {
        // switches and numbers
        {"lower-case y is off", {}, {{201040, "y"}}, GET(Sys201040), false},
        {"Y is on", {}, {{201040, "Y"}}, GET(Sys201040), true},
        {"Y with trailing blanks is on", {}, {{201040, "Y  "}}, GET(Sys201040), true},
        {"Y with a leading blank is off", {}, {{201040, " Y"}}, GET(Sys201040), false},
        {"missing flag keeps", {{201040, "Y"}}, {}, GET(Sys201040), true},
        {"number ties to even 2.5", {}, {{201001, "", 2.5}}, GET(Sys201001), 2},
        {"number ties to even 3.5", {}, {{201001, "", 3.5}}, GET(Sys201001), 4},
        {"number up 3.01", {}, {{201060, "", 3.01}}, GET(Sys201060), 4},
        {"text without trailing blanks", {}, {{401020, "", 0, {QStringLiteral("AB  ")}}}, GET(Sys401020Text), "AB"},
        {"55 is only switched on", {{55, "Y"}}, {{55, "N"}}, GET(Sys55), true},
        // pictures
        {"103001 Y 250", {}, {{103001, "Y", 250}}, GET(Sys103001), 100},
        {"103001 N 250", {{103001, "Y", 50}}, {{103001, "N", 250}}, GET(Sys103001), 0},
        {"103001 missing keeps", {{103001, "Y", 50}}, {}, GET(Sys103001), 50},
        {"103002 Y 200", {}, {{103002, "Y", 200}}, GET(Sys103002), 150},
        // item-code lengths
        {"103031 7", {}, {{103031, "", 7}}, GET(Sys103031), 4},
        {"103031 3", {}, {{103031, "", 3}}, GET(Sys103031), 3},
        {"103031 0", {}, {{103031, "", 0}}, GET(Sys103031), 2},
        {"103031 -5", {}, {{103031, "", -5}}, GET(Sys103031), 2},
        {"103027 C is three-label mode", {}, {{103027, "", 1, {QStringLiteral(" C ")}}}, GET(Sys103027On), false},
        {"three-label prefix X+Y", {},
         {{103027, "", 1, {QStringLiteral("C")}}, {103028, "", 1}, {103029, "", 2}, {103030, "Y"}},
         GET(ItemCodePrefixLength), 2},
        {"three-label length X+Y+Z", {},
         {{103027, "", 1, {QStringLiteral("C")}}, {103028, "", 1}, {103029, "", 2}, {103030, "Y"}},
         GET(ItemCodeLength), 4},
        {"two-label length Y+Z", {},
         {{103027, "", 1}, {103028, "", 2}, {103029, "", 3}, {103030, "Y"}}, GET(ItemCodeLength), 5},
        {"103030 off keeps the lengths",
         {{103027, "", 1}, {103028, "", 2}, {103029, "", 3}, {103030, "Y"}},
         {{103027, "", 1}, {103028, "", 4}, {103029, "", 4}, {103030, "N"}}, GET(ItemCodeLength), 5},
        {"103045 missing gives 0", {{103045, "", 2}}, {}, GET(Sys103045), 0},
        {"103060 on", {}, {{103060, "Y", 0, {QStringLiteral("KG")}}}, GET(Sys103060Text), "KG"},
        {"103060 off empties", {{103060, "Y", 0, {QStringLiteral("KG")}}}, {{103060, "N", 0, {QStringLiteral("KG")}}},
         GET(Sys103060Text), ""},
        {"104018 value whatever the flag", {}, {{104018, "N", 6}}, GET(Sys104018Value), 6},
        {"104165 missing", {}, {}, GET(Sys104165), 15},
        {"152001 7", {}, {{152001, "", 7}}, GET(Sys152001), "month"},
        // sales
        {"201004 0.2", {}, {{201004, "", 0.2}}, GET(Sys201004), 1},
        {"201004 1.5", {}, {{201004, "", 1.5}}, GET(Sys201004), 0},
        {"201045 on rounds up", {}, {{201045, "Y", 2.1}}, GET(Sys201045Value), 3},
        {"201045 off keeps the value", {{201045, "Y", 5}}, {{201045, "N", 9}}, GET(Sys201045Value), 5},
        {"201045 off switches off", {{201045, "Y", 5}}, {{201045, "N", 9}}, GET(Sys201045On), false},
        {"201080 30", {}, {{201080, "", 30}}, GET(Sys201080Value), 6},
        {"201080 25", {}, {{201080, "", 25}}, GET(Sys201080Value), 1},
        {"201080 missing value", {{201080, "Y", 3}}, {}, GET(Sys201080Value), 15},
        {"201080 missing keeps the flag", {{201080, "Y", 3}}, {}, GET(Sys201080On), true},
        {"201100 value whatever the flag", {}, {{201100, "N", 30}}, GET(Sys201100Value), 30},
        {"201115 N switches on", {{201115, "Y", 0, six}}, {{201115, "N", 0, six}}, GET(Sys201115On), true},
        {"201115 N empties the captions", {{201115, "Y", 0, six}}, {{201115, "N", 0, six}}, GET(Sys201115Text1), ""},
        {"201115 Y sixth caption", {}, {{201115, "Y", 0, six}}, GET(Sys201115Text6), "箱6"},
        {"201120 flag", {}, {{201120, "Y", 45}}, GET(Sys201120), true},
        {"201120 value", {}, {{201120, "N", 45}}, GET(Sys201120Value), 45},
        {"202020 missing", {}, {}, GET(Sys202020), 72},
        // planning and scheduling
        {"302001 missing", {}, {}, GET(Sys302001), 100},
        {"302630 capped below 302001", {}, {{302001, "", 100}, {302630, "", 200}}, GET(Sys302630), 99},
        {"302630 with 302001 missing", {}, {{302630, "", 200}}, GET(Sys302630), 99},
        {"302630 both missing", {{302630, "", 3}}, {}, GET(Sys302630), 7},
        {"302002 Y 30", {}, {{302002, "Y", 30}}, GET(Sys302002Value), 21},
        {"302002 Y 0", {}, {{302002, "Y", 0}}, GET(Sys302002Value), 0},
        {"302002 off keeps the hour", {{302002, "Y", 8}}, {{302002, "N", 5}}, GET(Sys302002Value), 8},
        {"302640 missing switches off", {{302640, "Y"}}, {}, GET(Sys302640), false},
        {"302645 Y", {}, {{302645, "Y", 2.4}}, GET(Sys302645), 2.0},
        {"302645 missing", {{302645, "Y", 2}}, {}, GET(Sys302645), 0.0},
        {"302650 missing", {}, {}, GET(Sys302650), true},
        {"302650 N", {}, {{302650, "N"}}, GET(Sys302650), true},
        {"303001 N", {}, {{303001, "N", 8}}, GET(Sys303001), 3},
        {"303001 Y", {}, {{303001, "Y", 8}}, GET(Sys303001), 8},
        // purchasing
        {"401010 0", {}, {{401010, "", 0}}, GET(Sys401010), 0},
        {"401010 2", {}, {{401010, "", 2}}, GET(Sys401010), 100},
        {"401010 6", {}, {{401010, "", 6}}, GET(Sys401010), 1000000},
        {"401010 7", {}, {{401010, "", 7}}, GET(Sys401010), 10000},
        {"401010 -1", {}, {{401010, "", -1}}, GET(Sys401010), 10000},
        // quality
        {"613005 missing value", {}, {}, GET(Sys613005Value), 5},
        {"613010 N 7", {}, {{613010, "N", 7}}, GET(Sys613010Value), 7},
        {"613001 version whatever the flag", {}, {{613001, "N", 0, {}, QStringLiteral("1.0.0")}},
         GET(Sys613001Text), "1.0.0"},
        // inventory
        {"711901 6", {}, {{711901, "", 6}}, GET(Sys711901), 3},
        {"711901 5", {}, {{711901, "", 5}}, GET(Sys711901), 5},
        {"712075 missing: issues pick a lot", {}, {}, GET(LotRequiredWip), true},
        {"712075 missing: subcontract issues", {}, {}, GET(LotRequiredSc), true},
        {"712075 N: deliveries", {}, {{712075, "N"}}, GET(LotRequiredSo), true},
        {"712075 N: other stock-outs", {}, {{712075, "N"}}, GET(LotRequiredOther), true},
        {"712075 N flag", {{712075, "Y"}}, {{712075, "N"}}, GET(Sys712075), false},
        {"7121 missing", {}, {}, GET(Sys7121), true},
        {"103010 missing", {}, {}, GET(Sys103010), true},
        // finance
        {"800001 value up whatever the flag", {}, {{800001, "N", 2.2}}, GET(Sys800001Value), 3},
        {"801060 blanks keep the name", {{801060, "", 0, {QStringLiteral("帐套A")}}},
         {{801060, "", 0, {QStringLiteral("   ")}}}, GET(Sys801060), "帐套A"},
        {"801060 leading blanks stay", {}, {{801060, "", 0, {QStringLiteral(" 帐套B")}}}, GET(Sys801060), " 帐套B"},
        {"801070 empty keeps the name", {{801070, "", 0, {QStringLiteral("fin")}}}, {{801070, ""}}, GET(Sys801070),
         "fin"},
        // system
        {"990030 on with its port", {}, {{990030, "Y", 0, {{}, QStringLiteral("9000")}}}, GET(ImPort), 9000},
        {"990030 off", {{990030, "Y", 0, {{}, QStringLiteral("9000")}}}, {{990030, "N"}}, GET(ImEnabled), false},
    };
    for (const Case& k : cases) {
        // Many ids keep their value when their row is missing, so without a new holder a result
        // could leak in from the case before.
        p() = TGlobalParams();
        // Loading an empty list would not be neutral, because missing rows already set defaults
        // such as 100 for 302001. Cases without before rows start from the bare holder.
        if (!k.before.empty())
            load(k.before);
        load(k.rows);
        // Both sides are compared as text. A flag reads true or false, so a flag getter needs a
        // bool as its expected value and 1 would not match, while 2.0 and 2 both read 2.
        EXPECT_EQ(k.get(p()).toString().toStdString(), k.expected.toString().toStdString()) << k.name;
    }
    // Checked once for the whole table: neither missing rows nor out-of-range values are reported
    // to the user.
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(SysParams, ImPortThatIsNoNumberIsReportedAndTheLoadGoesOn)
{
    TARN_REQUIRE_DB();
    // Puts a known port in place, so that the check after the second load can tell a kept 9000
    // from a port set to 0.
    load({{990030, "Y", 0, {{}, QStringLiteral("9000")}}});
    ASSERT_EQ(p().GetImPort(), 9000);
    // The port is read from charField2, which is empty here. The row 990035 is there to show that
    // the load went on after the message, since its flag is off until then.
    load({{990030, "Y", 0, {{}, QString()}}, {990035, "Y"}});
    ASSERT_EQ(op.shown().size(), 1u);
    // The expected text is fetched by its key rather than written out, so both sides could be
    // empty if the key were unknown. The next check rules that out.
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err023")));
    EXPECT_FALSE(op.lastText().isEmpty());
    // The flag of the row is taken over even though its port could not be read.
    EXPECT_TRUE(p().GetImEnabled());
    EXPECT_EQ(p().GetImPort(), 9000);
    EXPECT_TRUE(p().GetSys990035());
}

TEST_F(SysParams, EmptyTableShowsTheFixedMessageOnceAndChangesNothing)
{
    TARN_REQUIRE_DB();
    load({{103001, "Y", 50}});
    // This value and the next are chosen so that a normal load would overwrite them: with their
    // rows missing it sets 302630 to 7 and the lot flag to true. If they survive, the load stopped
    // before applying any default.
    p().SetSys302630(3);
    p().SetLotRequiredWip(false);
    // Deletes directly, because setRows would put its filler row back.
    c().exec(QStringLiteral("DELETE FROM syscode_publish"));
    dm->LoadSysParams();
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.lastText(), BadSettings);
    EXPECT_EQ(p().GetSys103001(), 50);
    EXPECT_EQ(p().GetSys302630(), 3);
    EXPECT_FALSE(p().GetLotRequiredWip());
}

TEST_F(SysParams, MissingColumnEndsTheLoadAtItsId)
{
    TARN_REQUIRE_DB();
    // One id before the failing one, the failing one itself and one after it, so that the checks
    // can locate where the load stopped.
    setRows({{103001, "Y", 50}, {613001, "Y"}, {990035, "Y"}});
    // The text of 613001 comes from sysTag, so its read is the one that fails.
    c().exec(QStringLiteral("ALTER TABLE syscode_publish DROP COLUMN sysTag"));
    // The error reaches the caller, and the holder is not rolled back: values read before the
    // failure stay, so it is left half loaded.
    EXPECT_THROW(dm->LoadSysParams(), db::DbError);
    EXPECT_EQ(p().GetSys103001(), 50);  // before 613001
    EXPECT_FALSE(p().GetSys990035());   // after it
}

TEST_F(SysParams, NewCompanyDatabaseLoadsQuietlyWithTheDefaults)
{
    TARN_REQUIRE_DB();
    // There is no setRows here, so the load reads the table as the fixture hands it over. The
    // expected values below depend on those rows as well as on the rules of the load.
    dm->LoadSysParams();
    EXPECT_TRUE(op.shown().empty()) << op.lastText().toStdString();
    const TGlobalParams& g = p();
    EXPECT_EQ(g.GetSys103001(), 100);
    EXPECT_TRUE(g.GetSys103010());
    EXPECT_EQ(g.GetItemCodePrefixLength(), 2);
    EXPECT_EQ(g.GetItemCodeLength(), 4);
    EXPECT_EQ(g.GetSys103031(), 4);
    EXPECT_EQ(g.GetSys103045SourceType(), QStringLiteral("PO"));
    EXPECT_EQ(g.GetSys152001(), QStringLiteral("DAY"));
    EXPECT_EQ(g.GetSys201080Value(), 15);
    EXPECT_EQ(g.GetSys202020(), 72);
    EXPECT_EQ(g.GetSys302001(), 100);
    EXPECT_EQ(g.GetSys302630(), 7);
    EXPECT_EQ(g.GetSys302020(), 5);
    EXPECT_FALSE(g.GetSys302640());
    EXPECT_EQ(g.GetSys401010(), 10000);
    EXPECT_EQ(g.GetSys401020Text(), QStringLiteral("ABCD"));
    EXPECT_EQ(g.GetSys402001Text(), QStringLiteral("ABD"));
    EXPECT_EQ(g.GetSys511005Text(), QStringLiteral("ACD"));
    EXPECT_EQ(g.GetSys613001Text(), QStringLiteral("1.0.0"));
    EXPECT_EQ(g.GetSys613005Value(), 5);
    EXPECT_EQ(g.GetSys990005Text(), QStringLiteral("CNY"));
    EXPECT_TRUE(g.GetLotRequiredOther());
    EXPECT_TRUE(g.GetSys7121());
    EXPECT_FALSE(g.GetImEnabled());
    EXPECT_FALSE(dm->IsSys201040On());
}

TEST_F(SysParams, Sys201040)
{
    TARN_REQUIRE_DB();
    load({{201040, "Y"}});
    EXPECT_TRUE(dm->IsSys201040On());
    // A row with N switches the flag off, whereas a missing row would keep the Y loaded before.
    load({{201040, "N"}});
    EXPECT_FALSE(dm->IsSys201040On());
}

TEST_F(SysParams, FileServerRow990020)
{
    TARN_REQUIRE_DB();
    // Recognizable starting values, so that the first check can prove that a missing row returns
    // false and leaves all four arguments untouched.
    QString host = QStringLiteral("h0"), user = QStringLiteral("u0"), folder = QStringLiteral("f0"),
            password = QStringLiteral("p0");
    setRows({});
    EXPECT_FALSE(dm->GetSysRow990020(host, user, folder, password));
    EXPECT_EQ(QStringList({host, user, folder, password}),
              QStringList({QStringLiteral("h0"), QStringLiteral("u0"), QStringLiteral("f0"), QStringLiteral("p0")}));

    // charField1 to charField4 map to host, user, folder and password in that order. The trailing
    // blanks on the host must be gone in the result. No load is run first, since the call finds
    // the row by itself.
    setRows({{990020, "Y", 0, {QStringLiteral("files.local  "), QStringLiteral("drawings"),
                               QStringLiteral("/bom"), QStringLiteral("secret")}}});
    EXPECT_TRUE(dm->GetSysRow990020(host, user, folder, password));
    EXPECT_EQ(QStringList({host, user, folder, password}),
              QStringList({QStringLiteral("files.local"), QStringLiteral("drawings"), QStringLiteral("/bom"),
                           QStringLiteral("secret")}));
}

// --- Reference-value columns ------------------------------------------------------------------

class FakeGrid : public RefValueGrid {
public:
    FakeGrid()
    {
        // Starts with every reference-value field present. A test takes one out to imitate a
        // dataset that lacks it.
        for (const QString& f : RefValueFields())
            fields.insert(f);
    }
    // Only records the call. The field stays in fields, so hasField still answers true for a
    // removed column.
    void removeColumn(const QString& field) override { removed << field; }
    void setTitle(const QString& field, const QString& title) override { titles.insert(field, title); }
    bool hasField(const QString& field) const override { return fields.contains(field); }

    QSet<QString> fields;
    QStringList removed;
    QMap<QString, QString> titles;
};

TEST_F(SysParams, ReferenceValueColumnsFollowRow511001)
{
    TARN_REQUIRE_DB();
    const QStringList t{QStringLiteral("长"), QStringLiteral("宽"), QStringLiteral("高"),
                        QStringLiteral("重"), QStringLiteral("厚"), QStringLiteral("色号")};
    // The order matters: title i belongs to field i, and a layout of n keeps the first n fields
    // and removes the rest.
    const QStringList all{QStringLiteral("refValue11"), QStringLiteral("refValue12"), QStringLiteral("refValue21"),
                          QStringLiteral("refValue22"), QStringLiteral("refValue31"), QStringLiteral("refValue32")};
    struct RefCase {
        const char* name;
        // An absent row and a layout of 0 have separate cases although both hide everything,
        // because they reach that result from different data.
        std::optional<double> layout; // nothing: no row 511001
        QStringList removed;
        int titled;                   // the first n fields get t1..tn
    };
    // For 2.6 the layout rounds to 3, so refValue11, refValue12 and refValue21 get the first three
    // titles and all.mid(3) lists the three removed. Outside 0 to 6 nothing is removed and nothing
    // is titled, which differs from 0, where all six go.
    const RefCase cases[] = {
        {"layout 0 hides all", 0.0, all, 0},
        {"layout 2.6 reads as 3", 2.6, all.mid(3), 3},
        {"layout 6 shows all", 6.0, {}, 6},
        {"no row hides all", std::nullopt, all, 0},
        {"layout 7 changes nothing", 7.0, {}, 0},
        {"layout -1 changes nothing", -1.0, {}, 0},
    };
    for (const RefCase& k : cases) {
        if (k.layout)
            setRows({{511001, "", *k.layout, t}});
        else
            setRows({});
        // A new grid for each case, since the fake collects its calls and would otherwise carry
        // them over.
        FakeGrid grid;
        dm->SetupRefValueColumns(grid);
        // Compares lists, so the columns must also be removed in field order.
        EXPECT_EQ(grid.removed, k.removed) << k.name;
        QMap<QString, QString> titled;
        for (int i = 0; i < k.titled; ++i)
            titled.insert(all[i], t[i]);
        // Comparing the whole map also catches a title set on a column that should have none.
        EXPECT_EQ(grid.titles, titled) << k.name;
    }
}

TEST_F(SysParams, ReferenceValueFieldMissingOnlyMattersWhenItIsTitled)
{
    TARN_REQUIRE_DB();
    // Layout 2 titles refValue11 and refValue12 and removes the other four.
    setRows({{511001, "", 2, {QStringLiteral("长"), QStringLiteral("宽")}}});
    FakeGrid withoutLast;
    // refValue32 is among the columns to be removed, so its absence does no harm and the titles
    // are still set.
    withoutLast.fields.remove(QStringLiteral("refValue32"));
    EXPECT_NO_THROW(dm->SetupRefValueColumns(withoutLast));
    EXPECT_EQ(withoutLast.titles.value(QStringLiteral("refValue12")), QStringLiteral("宽"));

    FakeGrid withoutSecond;
    // refValue12 is due to get the second title, so here the missing field ends the call with a
    // DbError.
    withoutSecond.fields.remove(QStringLiteral("refValue12"));
    EXPECT_THROW(dm->SetupRefValueColumns(withoutSecond), db::DbError);
}

} // namespace
