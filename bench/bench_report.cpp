// Report rendering: a 1,000-row order list (title, column captions, groups with sums, page
// footer with page totals) prepared and written to PDF, in pages per second. The second
// variant prints a Code 128 barcode on every row.
#include "BenchReporter.h"
#include "platform/report/DataSource.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include <QApplication>
#include <QBuffer>
#include <benchmark/benchmark.h>

using namespace tarn::report;

namespace {

// With 50 rows to a category, 1000 rows give 20 categories, 类别01 to 类别20.
constexpr int Rows = 1000;

std::shared_ptr<TableData> OrderLines()
{
    // These narrow literals are read back with fromUtf8 below, so they must be compiled as UTF-8
    // or the item names come out garbled.
    static const char* names[] = {"六角螺栓 M8×30", "平垫圈 φ8", "弹簧垫圈", "法兰螺母 M8", "深沟球轴承 6204",
                                  "齿轮箱盖板", "主轴套筒", "液压缸密封圈"};
    // The template's fields, expressions and groupBy refer to these column names as text, so a
    // rename here must be repeated in OrderList; appendRow below gives its values in this same
    // order.
    auto t = std::make_shared<TableData>(QStringList{QStringLiteral("Category"), QStringLiteral("ItemCode"),
                                                     QStringLiteral("ItemName"), QStringLiteral("Qty"),
                                                     QStringLiteral("Price"), QStringLiteral("DueDate")});
    // Every value depends on i alone, so each run renders the same data. For i = 999: category 20,
    // code A100999, the eighth name, quantity 999 % 37 + 1 = 1, price 1.25 + 95 * 0.75 = 72.50,
    // due 2024-01-10.
    for (int i = 0; i < Rows; ++i)
        t->appendRow({QStringLiteral("类别%1").arg(i / 50 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("A%1").arg(100000 + i), QString::fromUtf8(names[i % 8]), double(i % 37 + 1),
                      1.25 + (i % 113) * 0.75, QDate(2024, 1, 1).addDays(i % 90)});
    return t;
}

// Leaves y and all styling at their defaults; callers set what differs, as the barcode does with
// its y.
ReportObject Object(ObjectType type, const QString& text, double x, double w, double h)
{
    ReportObject o;
    o.type = type;
    o.text = text;
    o.x = x;
    o.w = w;
    o.h = h;
    return o;
}

Template OrderList(bool barcodes)
{
    Template t;
    t.name = QStringLiteral("订单明细");
    Band title;
    title.type = BandType::Title;
    title.height = 16;
    ReportObject heading = Object(ObjectType::Text, QStringLiteral("[公司] 订单明细表"), 0, 190, 12);
    heading.font.size = 16;
    heading.font.bold = true;
    heading.align = HAlign::Center;
    title.objects.push_back(heading);

    // The arrays from here to xs and ws run in parallel, one entry per column, and the loop below
    // counts to a literal 6, so a new column needs an entry in each of them and a new bound.
    const QString captions[] = {QStringLiteral("物料编码"), QStringLiteral("物料名称"), QStringLiteral("交期"),
                                QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")};
    const QString fields[] = {QStringLiteral("ItemCode"), QStringLiteral("ItemName"), QStringLiteral("DueDate"),
                              QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Qty*Price")};
    const QString formats[] = {{}, {}, QStringLiteral("yyyy-MM-dd"), QStringLiteral("#,##0"),
                               QStringLiteral("#,##0.00"), QStringLiteral("#,##0.00")};
    // Each x is the previous x plus its width, and the last column ends at 160 + 30 = 190, the
    // width of the title and the page footer text.
    const double xs[] = {0, 25, 80, 105, 130, 160}, ws[] = {25, 55, 25, 25, 30, 30};
    Band header;
    header.type = BandType::PageHeader;
    header.height = 7;
    Band data;
    data.type = BandType::MasterData;
    // The barcode variant doubles the row: the fields take the upper 6 and the barcode, placed at
    // y = 6, the lower 6.
    data.height = barcodes ? 12 : 6;
    // Caption and field of a column are built in one pass from the same x and width, which keeps
    // the header aligned with the data.
    for (int i = 0; i < 6; ++i) {
        ReportObject c = Object(ObjectType::Text, captions[i], xs[i], ws[i], 7);
        c.frame = FrameAll;
        c.font.bold = true;
        c.align = HAlign::Center;
        c.background = QColor(230, 230, 230);
        header.objects.push_back(c);
        ReportObject f = Object(ObjectType::Field, fields[i], xs[i], ws[i], 6);
        f.frame = FrameAll;
        f.lineWidth = 0.1;
        f.format = formats[i];
        // Columns 3 to 5 are the numeric ones: quantity, price and amount.
        if (i >= 3)
            f.align = HAlign::Right;
        data.objects.push_back(f);
    }
    if (barcodes) {
        // Takes the x and width of the item name column, so it sits directly under the name.
        ReportObject code = Object(ObjectType::Barcode, QStringLiteral("[ItemCode]"), 25, 55, 6);
        code.symbology = QStringLiteral("code128");
        code.showText = false;
        code.y = 6;
        data.objects.push_back(code);
    }
    Band groupHeader;
    groupHeader.type = BandType::GroupHeader;
    groupHeader.groupBy = QStringLiteral("Category");
    groupHeader.height = 7;
    groupHeader.objects.push_back(Object(ObjectType::Text, QStringLiteral("类别：[Category]"), 0, 100, 7));
    Band groupFooter;
    groupFooter.type = BandType::GroupFooter;
    groupFooter.height = 7;
    // Sums the same Qty*Price expression that the amount column prints; 100 + 90 = 190 puts its
    // right edge on that column's.
    ReportObject subtotal = Object(ObjectType::Text, QStringLiteral("小计：[SUM(Qty*Price)]"), 100, 90, 7);
    subtotal.align = HAlign::Right;
    subtotal.format = QStringLiteral("#,##0.00");
    groupFooter.objects.push_back(subtotal);
    Band summary;
    summary.type = BandType::Summary;
    summary.height = 8;
    ReportObject total = Object(ObjectType::Text, QStringLiteral("合计金额：[SUM(Qty*Price)]"), 100, 90, 7);
    total.align = HAlign::Right;
    total.format = QStringLiteral("#,##0.00");
    summary.objects.push_back(total);
    Band footer;
    footer.type = BandType::PageFooter;
    footer.height = 8;
    ReportObject pages = Object(ObjectType::Text, QStringLiteral("第 [PAGE#] 页 / 共 [TOTALPAGES] 页"), 0, 190, 6);
    pages.align = HAlign::Center;
    footer.objects.push_back(pages);
    // The bands are copied here, so a change to a local band after this line would not reach the
    // template.
    t.bands = {title, header, groupHeader, data, groupFooter, summary, footer};
    return t;
}

const DataSource& Data()
{
    // Built on the first call and shared by both benchmarks from then on.
    static DataSource data = [] {
        DataSource d;
        d.addDataset(QStringLiteral("Lines"), OrderLines());
        // The name must match the [公司] placeholder in the title text.
        d.setVariable(QStringLiteral("公司"), QStringLiteral("塔恩机械"));
        return d;
    }();
    return data;
}

void BM_ReportToPdf(benchmark::State& state)
{
    // Built before the loop, so the timing leaves out making the template.
    const Template t = OrderList(state.range(0) != 0);
    double pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const PreparedReport r = Prepare(t, Data());
        // A fresh array per iteration makes its size that of one document; declared before the
        // buffer that writes into it, it also outlives that buffer.
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        if (!WritePdf(r, buffer)) {
            state.SkipWithError("PDF not written");
            return;
        }
        // Pages add up over all iterations for the rate, while bytes keeps only the latest
        // document's size.
        pages += r.pageCount();
        bytes = pdf.size();
    }
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["pages"] = pages / double(state.iterations());
    state.counters["pdf_kb"] = double(bytes) / 1024;
}
BENCHMARK(BM_ReportToPdf)->ArgName("barcodes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout and evaluation alone, without painting.
void BM_ReportPrepare(benchmark::State& state)
{
    // The same template as the barcodes:0 run above, so the gap between the two is the cost of
    // writing the PDF.
    const Template t = OrderList(false);
    double pages = 0;
    for (auto _ : state) {
        const PreparedReport r = Prepare(t, Data());
        pages += r.pageCount();
        // Keeps the compiler from discarding the prepared pages, which nothing else reads.
        benchmark::DoNotOptimize(r.pages.data());
    }
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportPrepare)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed;
    // offscreen lets the program run without a display, and a value already set in the environment
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts and painting need the GUI application
    benchmark::Initialize(&argc, argv);
    tarn::bench::CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.status(0);
}
