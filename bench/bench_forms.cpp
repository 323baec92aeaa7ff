// Opening a document form with 200 lines, on the database TARN_TEST_DB names (sqlite, the
// default, or pg with TARN_TEST_PG). Goal: a median under 200 ms on the embedded database.
//
// One opening is what the operator waits for: the form built (tool bar, header inspector,
// lines grid), the navigator's keys read, the document's header and its 200 lines read, the
// grid's layout restored and its columns measured, and the window shown and laid out.
//
//   BM_OpenDocument200   the whole opening, offscreen
//   BM_LoadDocument200   the header and the 200 lines read, without a window
#include "BenchDatabase.h"
#include "TestDb.h"
#include "platform/db/Connection.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridSettings.h"
#include <QApplication>
#include <QHash>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tarn;

namespace {

constexpr int Documents = 500;
constexpr int Lines = 200;
constexpr int OpenedDocument = 250;
constexpr double GoalMs = 200;

std::unique_ptr<test::TestDb> database;
std::unique_ptr<db::Connection> conn;

class MemorySettings : public ui::FormSettingsStore {
public:
    QString readFormSetting(const QString& key) const override { return values_.value(key); }
    void writeFormSetting(const QString& key, const QString& value) override { values_.insert(key, value); }

private:
    QHash<QString, QString> values_;
};

// Stock documents shaped as the client's: a header of a dozen columns, lines of twenty.
bool Prepare()
{
    if (!bench::DatabaseConfigured())
        return false;
    database = std::make_unique<test::TestDb>();
    conn = database->connect();
    conn->exec(QStringLiteral(
        "CREATE TABLE bench_doc (ID INTEGER PRIMARY KEY, INV_DOC_CODE VARCHAR(30), OPERATE_DOC_NAME VARCHAR(50), "
        "OPERATE_DOC_CODE VARCHAR(30), VENDOR_CODE VARCHAR(30), VENDOR_NAME VARCHAR(100), COMMENTS VARCHAR(200), "
        "CUR_STATE VARCHAR(10), DOC_DATE TIMESTAMP, CREATION_DATE TIMESTAMP, CREATED_BY INTEGER, "
        "LAST_UPDATE_DATE TIMESTAMP, LAST_UPDATED_BY INTEGER)"));
    conn->exec(QStringLiteral(
        "CREATE TABLE bench_line (ID INTEGER PRIMARY KEY, HEADER_ID INTEGER, LINE_NO INTEGER, ITEM_ID INTEGER, "
        "ITEM_CODE VARCHAR(30), ITEM_NAME VARCHAR(100), SPECIFICATION VARCHAR(200), MAP_NO VARCHAR(50), "
        "UNIT_OF_ISSUE VARCHAR(20), QTY DOUBLE PRECISION, PRICE DOUBLE PRECISION, AMOUNT DOUBLE PRECISION, "
        "WAREHOUSE_CODE VARCHAR(20), LOCATION_CODE VARCHAR(30), LOT_CODE VARCHAR(30), ITEM_CLASS VARCHAR(2), "
        "EXPIRY_DATE TIMESTAMP, OP_STATE VARCHAR(1), DESCRIPTION VARCHAR(200), CREATION_DATE TIMESTAMP)"));
    conn->exec(QStringLiteral("CREATE INDEX IX_bench_line_header ON bench_line (HEADER_ID)"));
    const QDateTime when(QDate(2024, 5, 20), QTime(9, 30));
    conn->exec(QStringLiteral(
                   "INSERT INTO bench_doc (ID, INV_DOC_CODE, OPERATE_DOC_NAME, OPERATE_DOC_CODE, VENDOR_CODE, VENDOR_NAME, "
                   "COMMENTS, CUR_STATE, DOC_DATE, CREATION_DATE, CREATED_BY) "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "SELECT i, 'IN240520' || CAST(i AS VARCHAR(10)), '其他入库', 'D-' || CAST(i AS VARCHAR(10)), "
                   "'V0101', '华东机械制造有限公司', '月末盘盈入库', 'NEW', ?, ?, 1 FROM n"),
               {Documents, when, when});
    // The opened document has 200 lines, every other one 3.
    conn->exec(QStringLiteral(
                   "INSERT INTO bench_line (ID, HEADER_ID, LINE_NO, ITEM_ID, ITEM_CODE, ITEM_NAME, SPECIFICATION, MAP_NO, "
                   "UNIT_OF_ISSUE, QTY, PRICE, AMOUNT, WAREHOUSE_CODE, LOCATION_CODE, LOT_CODE, ITEM_CLASS, EXPIRY_DATE, "
                   "OP_STATE, DESCRIPTION, CREATION_DATE) "
                   "WITH RECURSIVE d(h) AS (SELECT 1 UNION ALL SELECT h + 1 FROM d WHERE h < ?), "
                   "l(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM l WHERE k < ?) "
                   "SELECT h * 1000 + k, h, k, k, 'M-' || CAST(k AS VARCHAR(10)), '液压油缸密封圈组件 ' || CAST(k AS VARCHAR(10)), "
                   "'NBR 80x95 耐油', 'TH-2024-' || CAST(k AS VARCHAR(10)), '个', k * 1.5, 4.6, k * 1.5 * 4.6, 'W01', "
                   "'A-01-' || CAST(k % 40 AS VARCHAR(10)), 'L240520', '1', ?, 'Y', '', ? "
                   "FROM d, l WHERE k <= CASE WHEN h = ? THEN ? ELSE 3 END"),
               {Documents, Lines, when.addYears(1), when, OpenedDocument, Lines});
    return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM bench_line WHERE HEADER_ID = ?"), {OpenedDocument}).toInt()
           == Lines;
}

ui::DocumentTables Tables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("bench_doc");
    t.linesTable = QStringLiteral("bench_line");
    t.linesOrder = QStringLiteral("LINE_NO");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.submittedState = QStringLiteral("8");
    return t;
}

ui::TableDocument::KeySource NoKeys()
{
    return [](const QString&) { return QVariant(); };
}

MemorySettings settings;
std::shared_ptr<ui::FormSettingsStore> Settings()
{
    return std::shared_ptr<ui::FormSettingsStore>(&settings, [](ui::FormSettingsStore*) {});
}

// One opening; the number of lines shown.
int OpenDocument()
{
    ui::FormContext ctx;
    ctx.conn = conn.get();
    ctx.settings = Settings();
    ctx.operatorName = QStringLiteral("zhang");
    ctx.rights = {true, false, true};
    ui::TableDocument data(*conn, Tables(), NoKeys());
    ui::DocumentForm form(ctx, data);
    form.setWindowTitle(QStringLiteral("物资进库单据"));
    using ui::GridColumn;
    using ui::InspectorRow;
    form.setHeaderRows({InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"), true),
                        InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称")),
                        InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("单据编号")),
                        InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("请求部门")),
                        InspectorRow::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("部门名称"), true),
                        InspectorRow::date(QStringLiteral("DOC_DATE"), QStringLiteral("制单日期")),
                        InspectorRow::text(QStringLiteral("COMMENTS"), QStringLiteral("摘要")),
                        InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("录入时间"))});
    form.setLineColumns({GridColumn::text(QStringLiteral("LINE_NO"), QStringLiteral("行号")),
                         GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"), true),
                         GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                         GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                         GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                         GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                         GridColumn::text(QStringLiteral("QTY"), QStringLiteral("数量"), true),
                         GridColumn::text(QStringLiteral("PRICE"), QStringLiteral("单价"), true),
                         GridColumn::text(QStringLiteral("AMOUNT"), QStringLiteral("金额")),
                         GridColumn::text(QStringLiteral("LOCATION_CODE"), QStringLiteral("库位"), true),
                         GridColumn::text(QStringLiteral("LOT_CODE"), QStringLiteral("批号")),
                         GridColumn::choice(QStringLiteral("ITEM_CLASS"), QStringLiteral("品质"),
                                            {{QStringLiteral("1"), QStringLiteral("一级")}, {QStringLiteral("2"), QStringLiteral("二级")}}),
                         GridColumn::date(QStringLiteral("EXPIRY_DATE"), QStringLiteral("有效期")),
                         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)});
    form.setStateTexts({{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("8"), QStringLiteral("已入库")}});
    form.showDocument(OpenedDocument);
    form.resize(1100, 700);
    form.show();
    QApplication::processEvents();
    return form.linesModel()->rowCount();
}

int LoadDocument()
{
    ui::TableDocument data(*conn, Tables(), NoKeys());
    data.load(OpenedDocument);
    return data.lines().rowCount();
}

template <class F>
void Run(benchmark::State& state, F f)
{
    if (!conn) {
        state.SkipWithError("no database (TARN_TEST_PG is not set)");
        return;
    }
    for (auto _ : state) {
        const int n = f();
        if (n != Lines)
            state.SkipWithError("wrong number of lines");
        benchmark::DoNotOptimize(n);
    }
    state.counters["lines"] = Lines;
}

void BM_OpenDocument200(benchmark::State& state) { Run(state, OpenDocument); }
void BM_LoadDocument200(benchmark::State& state) { Run(state, LoadDocument); }

BENCHMARK(BM_OpenDocument200)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadDocument200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool ready = Prepare();
    bench::NoteDatabase();
    benchmark::RunSpecifiedBenchmarks();
    if (ready) {
        OpenDocument(); // the first opening also loads fonts and styles: not counted
        const double open = bench::MedianMs(OpenDocument, 15);
        std::printf("document form with %d lines: median opening %.1f ms (goal < %.0f ms on the embedded database), "
                    "reading alone %.1f ms\n",
                    Lines, open, GoalMs, bench::MedianMs(LoadDocument, 15));
    }
    conn.reset();
    database.reset();
    test::DropTemplates();
    benchmark::Shutdown();
    return 0;
}
