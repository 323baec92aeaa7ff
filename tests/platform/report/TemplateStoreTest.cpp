// Templates kept in PRT_Report and in the report folder, on both databases; a database data set
// printed through the grid layout.
#include "ReportFixtures.h"
#include "TestDb.h"
#include "platform/db/DataSet.h"
#include "platform/report/DbDataset.h"
#include "platform/report/GridTemplate.h"
#include "platform/report/TemplateStore.h"
#include <QTemporaryDir>

using namespace tarn;
using namespace tarn::report;

namespace {

class ReportStore : public tarn::test::DbTest {
protected:
    void SetUp() override
    {
        tarn::test::DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked again
        // before the connection is used.
        if (IsSkipped())
            return;
        TARN_REQUIRE_DB();
        // The table may already exist in the database under test, and creating it twice would
        // fail.
        if (!conn->tableExists(QStringLiteral("PRT_Report")))
            conn->execScript(QStringLiteral("CREATE TABLE PRT_Report (ID INTEGER PRIMARY KEY, ReportName VARCHAR(30), "
                                            "COMMENTS VARCHAR(100), DESCRIPTION VARCHAR(50), reportData BLOB);"));
    }
};

TEST_F(ReportStore, TemplateBlobByName)
{
    report::GridColumn no;
    no.field = QStringLiteral("no");
    no.caption = QStringLiteral("序号");
    Template t = MakeGridTemplate(QStringLiteral("物料清单"), QStringLiteral("Lines"), {no});
    // 0 is the answer for an unknown name, so no stored report may use it as its ID.
    EXPECT_EQ(FindReportID(*conn, QStringLiteral("Om_xiaoshoudingdan.rmf")), 0);
    InsertReport(*conn, 7, QStringLiteral("Om_xiaoshoudingdan.rmf"), QStringLiteral("admin"), t.toBytes());
    InsertReport(*conn, 8, QStringLiteral("empty.rmf"), QStringLiteral("admin"), QByteArray());
    EXPECT_EQ(FindReportID(*conn, QStringLiteral("Om_xiaoshoudingdan.rmf")), 7);

    auto back = Template::fromBytes(ReadReportData(*conn, 7));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    // A row made before anything was designed holds an empty template.
    back = Template::fromBytes(ReadReportData(*conn, FindReportID(*conn, QStringLiteral("empty.rmf"))));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEmpty());
    // A missing row reads as empty bytes, just like a row with an empty blob; the two can't be
    // told apart from this result.
    EXPECT_TRUE(ReadReportData(*conn, 99).isEmpty());

    // Dropping a band makes the second blob differ from the first, so the comparison shows that
    // the row was really overwritten.
    t.bands.pop_back();
    EXPECT_TRUE(WriteReportData(*conn, 7, t.toBytes()));
    EXPECT_EQ(*Template::fromBytes(ReadReportData(*conn, 7)), t);
    // Writing to an ID without a row reports false.
    EXPECT_FALSE(WriteReportData(*conn, 99, t.toBytes()));
}

TEST_F(ReportStore, TemplateFilesInTheReportFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("\\"); // kept with a trailing backslash
    // The trailing backslash must not end up in the path, which is expected with a forward slash.
    EXPECT_EQ(ReportFilePath(folder, QStringLiteral("a.rmf")), dir.filePath(QStringLiteral("a.rmf")));
    // A report name has to be a plain file name. Both kinds of slash are refused, even for a
    // subfolder inside the report folder, and the refusal is an empty path.
    for (const char* bad : {"", "../a.rmf", "sub/a.rmf", "..\\a.rmf", ".."})
        EXPECT_TRUE(ReportFilePath(folder, QString::fromUtf8(bad)).isEmpty()) << bad;

    QString error;
    EXPECT_FALSE(ReadReportFile(folder, QStringLiteral("missing.rmf"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Writing applies the same name rule as ReportFilePath.
    EXPECT_FALSE(WriteReportFile(folder, QStringLiteral("../x.rmf"), "x", &error));
    const QByteArray blob = Template().toBytes();
    ASSERT_TRUE(WriteReportFile(folder, QStringLiteral("销售.rmf"), blob, &error)) << error.toStdString();
    EXPECT_EQ(ReadReportFile(folder, QStringLiteral("销售.rmf")).value_or(QByteArray()), blob);
}

TEST_F(ReportStore, DatabaseRowsPrintThroughTheGridLayout)
{
    conn->execScript(QStringLiteral("CREATE TABLE rp_items (id INTEGER PRIMARY KEY, name VARCHAR(20), qty DOUBLE PRECISION);"));
    // Quantities run from 0.5 to 15 in halves, which doubles hold exactly. Their sum is 465 * 0.5
    // = 232.5, the total expected below.
    for (int i = 1; i <= 30; ++i)
        conn->exec(QStringLiteral("INSERT INTO rp_items (id, name, qty) VALUES (?, ?, ?)"),
                   {i, QStringLiteral("物料%1").arg(i), i * 0.5});
    db::DataSet rows;
    rows.load(*conn, QStringLiteral("SELECT id, name, qty FROM rp_items ORDER BY id"));
    DbDataset items(rows);
    DataSource data;
    data.addDataset(QStringLiteral("Items"), items);

    auto columns = GridColumnsOf(items);
    ASSERT_EQ(columns.size(), 3u);
    // The numeric column qty is aligned right without being told so.
    EXPECT_EQ(columns[2].align, HAlign::Right);
    Template t = MakeGridTemplate(QStringLiteral("物料"), QStringLiteral("Items"), columns);
    // The formula writes QTY where the query selects qty, so the two spellings must meet.
    t.bands.push_back(fixtures::MakeBand(BandType::Summary, 6, {fixtures::TextObject(QStringLiteral("合计 [SUM(Items.QTY)]"))}));
    EXPECT_TRUE(Validate(t, data).empty());
    const QStringList texts = fixtures::AllTexts(Prepare(t, data));
    EXPECT_TRUE(texts.contains(QStringLiteral("物料30")));
    // The summary was added as the last band of the template, yet the page number line still comes
    // after it on the page.
    EXPECT_EQ(texts.last(), QStringLiteral("第 1 页 / 共 1 页"));
    EXPECT_TRUE(texts.contains(QStringLiteral("合计 232.5")));
}

} // namespace
