// Layout and evaluation: page breaks, page bands on every page, groups with their sums,
// total pages, master and detail data, and the checks of a template against its data.
#include "ReportFixtures.h"
#include "platform/report/GridTemplate.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace tarn::report;
using namespace tarn::report::fixtures;

namespace {

Template PagedList()
{
    Template t;
    t.bands.push_back(MakeBand(BandType::Title, 15, {TextObject(QStringLiteral("清单"))}));
    t.bands.push_back(MakeBand(BandType::PageHeader, 8, {TextObject(QStringLiteral("页眉"))}));
    t.bands.push_back(MakeBand(BandType::MasterData, 6, {FieldObject(QStringLiteral("no"))}));
    t.bands.push_back(
        MakeBand(BandType::PageFooter, 8, {TextObject(QStringLiteral("第[PAGE#]页/共[TOTALPAGES]页"))}));
    return t;
}

double FirstY(const PreparedPage& page, const QString& text)
{
    for (const PreparedItem& item : page.items)
        if (item.text == text)
            return item.object.y;
    return -1;
}

Template SmallPage(double height)
{
    Template t;
    t.page.size = QStringLiteral("Custom");
    t.page.width = 100;
    t.page.height = height;
    t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 5;
    return t;
}

Band Group(BandType type, const QString& groupBy, const QString& text)
{
    Band b = MakeBand(type, 6, {TextObject(text)});
    b.groupBy = groupBy;
    return b;
}

std::shared_ptr<TableData> Regions()
{
    auto t = std::make_shared<TableData>(QStringList{QStringLiteral("region"), QStringLiteral("city"),
                                                     QStringLiteral("amount")});
    t->appendRow({QStringLiteral("华东"), QStringLiteral("上海"), 1});
    t->appendRow({QStringLiteral("华东"), QStringLiteral("上海"), 2});
    t->appendRow({QStringLiteral("华东"), QStringLiteral("杭州"), 3});
    t->appendRow({QStringLiteral("华北"), QStringLiteral("杭州"), 4}); // same city, new region: new group
    return t;
}

} // namespace

TEST(ReportEngine, BreaksPagesWithHeaderAndFooterOnEveryPage)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(100));
    const PreparedReport r = Prepare(PagedList(), data);

    // A4, 10 mm margins, footer 8: bands end by 279 mm. Page 1 holds the title (15) and
    // header (8) and 41 rows of 6 mm, page 2 the header and 43 rows, page 3 the rest.
    ASSERT_EQ(r.pageCount(), 3);
    const int firstRow[] = {1, 42, 85};
    const int lastRow[] = {41, 84, 100};
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = PageTexts(r.pages[p]);
        SCOPED_TRACE(p);
        EXPECT_EQ(texts.count(QStringLiteral("页眉")), 1);
        EXPECT_EQ(texts.count(QStringLiteral("清单")), p == 0 ? 1 : 0);
        EXPECT_EQ(texts.last(), QStringLiteral("第%1页/共3页").arg(p + 1));
        EXPECT_DOUBLE_EQ(FirstY(r.pages[p], texts.last()), 279);
        EXPECT_DOUBLE_EQ(FirstY(r.pages[p], QStringLiteral("页眉")), p == 0 ? 25 : 10);
        EXPECT_TRUE(texts.contains(QString::number(firstRow[p])));
        EXPECT_TRUE(texts.contains(QString::number(lastRow[p])));
        EXPECT_FALSE(texts.contains(QString::number(lastRow[p] + 1)));
        for (const PreparedItem& item : r.pages[p].items) {
            if (item.object.type == ObjectType::Field) {
                EXPECT_LE(item.object.y + 6, 279 + 1e-9);
            }
        }
    }
    // Objects keep their place in the band, moved by the margins.
    EXPECT_DOUBLE_EQ(r.pages[0].items.front().object.x, 10);
    EXPECT_DOUBLE_EQ(r.pages[0].items.front().object.y, 10);
}

TEST(ReportEngine, GroupsPrintHeadersFootersAndSums)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(5, 3)); // cat A A A B B, qty 1..5
    Template t;
    t.bands.push_back(Group(BandType::GroupHeader, QStringLiteral("[cat]"), QStringLiteral("组 [cat]")));
    t.bands.push_back(MakeBand(BandType::MasterData, 6, {FieldObject(QStringLiteral("qty"))}));
    t.bands.push_back(Group(BandType::GroupFooter, {}, QStringLiteral("小计 [SUM(qty)] 行数 [COUNT()]")));
    t.bands.push_back(MakeBand(BandType::Summary, 6,
                               {TextObject(QStringLiteral("合计 [SUM(Lines.qty)] 平均 [AVG(qty)] 最大 [MAX(qty)] "
                                                          "最小 [MIN(qty)]"))}));
    EXPECT_EQ(AllTexts(Prepare(t, data)),
              (QStringList{QStringLiteral("组 A"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("小计 6 行数 3"), QStringLiteral("组 B"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("小计 9 行数 2"),
                           QStringLiteral("合计 15 平均 3 最大 5 最小 1")}));
}

TEST(ReportEngine, NestedGroupsCloseInnerFirstAndRestartOnOuterChange)
{
    const QStringList expected{QStringLiteral("华东"), QStringLiteral("上海"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("市 3"), QStringLiteral("杭州"), QStringLiteral("3"), QStringLiteral("市 3"),
                               QStringLiteral("区 6"), QStringLiteral("华北"), QStringLiteral("杭州"), QStringLiteral("4"),
                               QStringLiteral("市 4"), QStringLiteral("区 4")};
    DataSource data;
    data.addDataset(QStringLiteral("Sales"), Regions());
    // Footers matched by position (inner listed first) and by their grouping expression.
    for (bool byExpression : {false, true}) {
        SCOPED_TRACE(byExpression);
        Template t;
        t.bands.push_back(Group(BandType::GroupHeader, QStringLiteral("region"), QStringLiteral("[region]")));
        t.bands.push_back(Group(BandType::GroupHeader, QStringLiteral("city"), QStringLiteral("[city]")));
        t.bands.push_back(MakeBand(BandType::MasterData, 6, {FieldObject(QStringLiteral("amount"))}));
        Band cityFooter = Group(BandType::GroupFooter, byExpression ? QStringLiteral("[city]") : QString(),
                                QStringLiteral("市 [SUM(amount)]"));
        Band regionFooter = Group(BandType::GroupFooter, byExpression ? QStringLiteral("region") : QString(),
                                  QStringLiteral("区 [SUM(amount)]"));
        if (byExpression) {
            t.bands.push_back(regionFooter);
            t.bands.push_back(cityFooter);
        } else {
            t.bands.push_back(cityFooter);
            t.bands.push_back(regionFooter);
        }
        EXPECT_EQ(AllTexts(Prepare(t, data)), expected);
    }
}

TEST(ReportEngine, GroupHeaderStaysWithItsFirstRowAndCanStartNewPages)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(9, 7)); // A x7, B x2
    Template t = SmallPage(100); // bands end by 95 mm
    t.bands.push_back(Group(BandType::GroupHeader, QStringLiteral("cat"), QStringLiteral("组 [cat]")));
    t.bands[0].height = 10;
    t.bands.push_back(MakeBand(BandType::MasterData, 10, {FieldObject(QStringLiteral("no"))}));
    // A's header and seven rows end at 85; B's header alone would fit (95) but not with its row.
    PreparedReport r = Prepare(t, data);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(PageTexts(r.pages[0]).last(), QStringLiteral("7"));
    EXPECT_EQ(PageTexts(r.pages[1]).first(), QStringLiteral("组 B"));

    // Every group on a page of its own; the title stays with the first group.
    DataSource three;
    three.addDataset(QStringLiteral("Lines"), LinesData(3, 1));
    t.bands[0].newPage = true;
    t.bands.insert(t.bands.begin(), MakeBand(BandType::Title, 10, {TextObject(QStringLiteral("标题"))}));
    r = Prepare(t, three);
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_EQ(PageTexts(r.pages[0]), (QStringList{QStringLiteral("标题"), QStringLiteral("组 A"), QStringLiteral("1")}));
    EXPECT_EQ(PageTexts(r.pages[2]), (QStringList{QStringLiteral("组 C"), QStringLiteral("3")}));
}

TEST(ReportEngine, PageBandsSumTheirPageAndDataBandsRunningTotals)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(7));
    Template t = SmallPage(50); // 5 mm margins, footer 8: three 10 mm rows per page
    t.bands.push_back(MakeBand(BandType::PageHeader, 0, {TextObject(QStringLiteral("首行 [no]"))}));
    t.bands.push_back(MakeBand(BandType::MasterData, 10, {TextObject(QStringLiteral("[qty] 累计 [SUM(qty)]"))}));
    t.bands.push_back(MakeBand(BandType::PageFooter, 8, {TextObject(QStringLiteral("本页 [SUM(qty)] [COUNT()]行"))}));
    const PreparedReport r = Prepare(t, data);
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_EQ(PageTexts(r.pages[0]), (QStringList{QStringLiteral("首行 1"), QStringLiteral("1 累计 1"),
                                                  QStringLiteral("2 累计 3"), QStringLiteral("3 累计 6"),
                                                  QStringLiteral("本页 6 3行")}));
    EXPECT_EQ(PageTexts(r.pages[1]).first(), QStringLiteral("首行 4"));
    EXPECT_EQ(PageTexts(r.pages[1]).last(), QStringLiteral("本页 15 3行"));
    EXPECT_EQ(PageTexts(r.pages[2]), (QStringList{QStringLiteral("首行 7"), QStringLiteral("7 累计 28"),
                                                  QStringLiteral("本页 7 1行")}));
}

TEST(ReportEngine, MasterFieldsVariablesAndDateBesideDetailRows)
{
    auto main = std::make_shared<TableData>(QStringList{QStringLiteral("BillNo"), QStringLiteral("customer")});
    main->appendRow({QStringLiteral("SO-001"), QStringLiteral("上海塔恩")});
    auto detail = std::make_shared<TableData>(QStringList{QStringLiteral("item"), QStringLiteral("qty")});
    detail->appendRow({QStringLiteral("螺栓"), 10});
    detail->appendRow({QStringLiteral("螺母"), 20.5});
    DataSource data;
    data.addDataset(QStringLiteral("Main"), main);
    data.addDataset(QStringLiteral("Detail"), detail);
    data.setVariable(QStringLiteral("公司"), QStringLiteral("塔恩机械"));
    data.setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));

    Template t;
    t.variables[QStringLiteral("公司")] = QStringLiteral("默认公司"); // the data source's value wins
    t.variables[QStringLiteral("税率")] = 0.13;
    t.bands.push_back(MakeBand(BandType::Title, 10,
                               {TextObject(QStringLiteral("[Main.BillNo] [customer] [公司] [税率] [DATE] [TIME]"))}));
    t.bands.push_back(MakeBand(BandType::MasterData, 6, {TextObject(QStringLiteral("[LINE#]. [item] [qty]"))},
                               QStringLiteral("detail")));
    t.bands.push_back(MakeBand(BandType::Summary, 6,
                               {TextObject(QStringLiteral("[COUNT(Detail)]项 [SUM(Detail.qty)] [COUNT(Main)]"))}));
    EXPECT_EQ(AllTexts(Prepare(t, data)),
              (QStringList{QStringLiteral("SO-001 上海塔恩 塔恩机械 0.13 2024-03-05 10:00:00"),
                           QStringLiteral("1. 螺栓 10"), QStringLiteral("2. 螺母 20.5"), QStringLiteral("2项 30.5 1")}));
}

TEST(ReportEngine, EmptyTemplateAndEmptyDataGiveOnePage)
{
    DataSource none;
    PreparedReport r = Prepare(Template(), none);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(r.pages[0].items.empty());

    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(0));
    Template t;
    t.bands.push_back(MakeBand(BandType::Title, 10, {TextObject(QStringLiteral("标题"))}));
    t.bands.push_back(MakeBand(BandType::MasterData, 6, {FieldObject(QStringLiteral("qty"))}));
    t.bands.push_back(MakeBand(BandType::Summary, 6, {TextObject(QStringLiteral("合计 [SUM(qty)] [COUNT()] [AVG(qty)]"))}));
    r = Prepare(t, data);
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(PageTexts(r.pages[0]), (QStringList{QStringLiteral("标题"), QStringLiteral("合计 0 0 ")}));

    t.bands[1].dataset = QStringLiteral("Missing"); // prints no rows rather than failing
    EXPECT_EQ(Prepare(t, data).pageCount(), 1);
}

TEST(ReportEngine, ValidateNamesWhatWouldPrintWrong)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(3));
    Template t;
    t.bands.push_back(Group(BandType::GroupFooter, {}, QStringLiteral("无头")));                    // 0: orphan
    t.bands.push_back(MakeBand(BandType::Title, 10,
                               {TextObject(QStringLiteral("[PAGE#] [TOTALPAGES] [DATE] [Lines.price] [COUNT(Lines)] "
                                                          "[SUM(Lines.qty)] [qty*price]"))})); // 1: clean
    Band groupNoExpr = Group(BandType::GroupHeader, {}, QStringLiteral("[cat]"));                 // 2
    t.bands.push_back(groupNoExpr);
    ReportObject code;
    code.type = ObjectType::Barcode;
    code.symbology = QStringLiteral("foo");
    code.text = QStringLiteral("[no]");
    t.bands.push_back(MakeBand(BandType::MasterData, 6,
                               {FieldObject(QStringLiteral("qty")), FieldObject(QStringLiteral("nosuch")),
                                TextObject(QStringLiteral("[qty +]")), code, TextObject(QStringLiteral("[Lines.zzz]"))},
                               QStringLiteral("Lines")));                                          // 3
    t.bands.push_back(MakeBand(BandType::Summary, 6, {}, QStringLiteral("Missing")));            // 4

    QStringList found;
    for (const Problem& p : Validate(t, data))
        found << QStringLiteral("%1/%2 %3").arg(p.band).arg(p.object).arg(p.message);
    EXPECT_EQ(found, (QStringList{QStringLiteral("0/-1 分组尾没有对应的分组头"),
                                  QStringLiteral("2/-1 分组头没有分组表达式"),
                                  QStringLiteral("3/1 未知名称“nosuch”"),
                                  QStringLiteral("3/2 表达式“qty +”有误：表达式不完整"),
                                  QStringLiteral("3/3 未知条码类型“foo”"),
                                  QStringLiteral("3/4 未知名称“Lines.zzz”"),
                                  QStringLiteral("4/-1 数据集“Missing”不存在")}));
    EXPECT_EQ(Validate(t, data)[2].toString(), QStringLiteral("栏 4 对象 2：未知名称“nosuch”"));
    EXPECT_TRUE(Validate(PagedList(), data).empty());
}

TEST(ReportEngine, PreparedReportSavesAndOpensAgain)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(50));
    Template t = PagedList();
    ReportObject logo;
    logo.type = ObjectType::Image;
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    data.setVariable(QStringLiteral("logo"), img);
    logo.text = QStringLiteral("logo");
    t.bands[0].objects.push_back(logo);
    const PreparedReport r = Prepare(t, data);
    const auto back = PreparedReport::fromBytes(r.toBytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pageCount(), r.pageCount());
    EXPECT_EQ(AllTexts(*back), AllTexts(r));
    EXPECT_EQ(back->pages[0].items[1].image.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_FALSE(PreparedReport::fromBytes("{}"));
}

TEST(ReportEngine, GridTemplateTabulatesADataset)
{
    DataSource data;
    auto lines = LinesData(100);
    data.addDataset(QStringLiteral("Lines"), lines);
    auto columns = GridColumnsOf(*lines);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].align, HAlign::Right); // numbers
    EXPECT_EQ(columns[1].align, HAlign::Left);
    columns[3].caption = QStringLiteral("单价");
    columns[3].format = QStringLiteral("0.00");
    for (GridColumn& c : columns)
        c.width = 100; // far wider than the page: narrowed to fit
    const Template t = MakeGridTemplate(QStringLiteral("明细表"), QStringLiteral("Lines"), columns);
    double right = 0;
    for (const ReportObject& ob : t.bands[2].objects)
        right = qMax(right, ob.x + ob.w);
    EXPECT_NEAR(right, 190, 1e-9);

    const PreparedReport r = Prepare(t, data);
    ASSERT_GT(r.pageCount(), 1);
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = PageTexts(r.pages[p]);
        EXPECT_TRUE(texts.contains(QStringLiteral("单价"))) << p;
        EXPECT_EQ(texts.last(), QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(r.pageCount()));
    }
    EXPECT_TRUE(PageTexts(r.pages[0]).contains(QStringLiteral("1.50")));
    EXPECT_TRUE(Validate(t, data).empty());
}
