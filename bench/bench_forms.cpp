// The form bases on the reference company's stock-in documents (1,500 documents of 100 lots
// each), each against plain SELECTs of the same rows in the same run on the same database:
//
//   BM_OpenDocument    a stock-in document opened on the document form: the form built (tool
//                      bar, header inspector, lines grid), the navigator's keys read, the header
//                      and its 100 lots read, the grid laid out and shown
//   BM_PlainDocument   the document's header and its lots read by two SELECTs
//   BM_ListWithLots    the list of stock-in documents opened with its lots as a detail grid,
//                      then moved along ten rows: the first page of the list, and the lots of
//                      each row it stops on
//   BM_PlainListLots   the first page of the documents and the lots of the same ten, by SELECTs
//
// A document or a detail that shows the wrong number of lots is a fault and fails the program.
#include "RefBench.h"
#include "platform/db/Query.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridSettings.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include <QApplication>
#include <QHash>

using namespace tarn;
using bench::Fault;
using bench::ReadAll;
using ui::GridColumn;

namespace {

constexpr int LotsPerDocument = 100;
constexpr int RowsWalked = 10;
// The stock-in documents of lots (the receipts of work and purchase orders have a line each).
const QString StockInWhere = QStringLiteral("Transaction_type = 'I' AND INV_DOC_CODE LIKE 'RK%'");
const QString DocumentsQuery = QStringLiteral(
    "SELECT ID, INV_DOC_CODE, OPERATE_TYPE, CUR_STATE, CREATION_DATE FROM inv_material_transactions_main WHERE ")
    + StockInWhere;
const QString LotsQuery = QStringLiteral(
    "SELECT id, ITEM_CODE, ITEM_NAME, WAREHOUSE_CODE, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, Trans_QUANTITY, "
    "Qty_LotCanUse, ItemClass FROM inv_material_transactions_Detail WHERE doc_ID = ?");

class MemorySettings : public ui::FormSettingsStore {
public:
    QString readFormSetting(const QString& key) const override { return values_.value(key); }
    void writeFormSetting(const QString& key, const QString& value) override { values_.insert(key, value); }

private:
    QHash<QString, QString> values_;
};

ui::FormContext Context(db::Connection& conn)
{
    static auto settings = std::make_shared<MemorySettings>();
    ui::FormContext ctx;
    ctx.conn = &conn;
    ctx.settings = settings;
    ctx.operatorName = QStringLiteral("zhang");
    ctx.rights = {true, false, true};
    return ctx;
}

ui::DocumentTables StockInTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("inv_material_transactions_main");
    t.linesTable = QStringLiteral("inv_material_transactions_Detail");
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.submittedState = QStringLiteral("8");
    t.listWhere = StockInWhere;
    return t;
}

QList<GridColumn> LotColumns()
{
    return {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
            GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
            GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批号")),
            GridColumn::text(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量")),
            GridColumn::text(QStringLiteral("Qty_LotCanUse"), QStringLiteral("可用数量")),
            GridColumn::choice(QStringLiteral("ItemClass"), QStringLiteral("品质"),
                               {{QStringLiteral("1"), QStringLiteral("一级")}, {QStringLiteral("2"), QStringLiteral("二级")}})};
}

// The document opened: one in the middle of the list.
QVariant OpenedKey(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT MIN(ID) + COUNT(*) / 2 FROM inv_material_transactions_main WHERE ")
                       + StockInWhere);
}

void CheckLots(const char* what, int lots)
{
    if (lots != LotsPerDocument)
        Fault(what, QStringLiteral("%1 lots, %2 expected").arg(lots).arg(LotsPerDocument));
}

void BM_OpenDocument(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QVariant key = OpenedKey(*conn);
    long opened = 0;
    for (auto _ : state) {
        ui::TableDocument data(*conn, StockInTables(), [](const QString&) { return QVariant(); });
        ui::DocumentForm form(Context(*conn), data);
        form.setWindowTitle(QStringLiteral("物资进库单据"));
        form.setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"), true),
                            ui::InspectorRow::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("入库类型"), true),
                            ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("录入时间"))});
        form.setLineColumns(LotColumns());
        form.setStateTexts({{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("8"), QStringLiteral("已入库")}});
        form.showDocument(key);
        form.resize(1100, 700);
        form.show();
        QApplication::processEvents();
        CheckLots("document", form.linesModel()->rowCount());
        ++opened;
    }
    state.counters["documents_per_s"] = benchmark::Counter(double(opened), benchmark::Counter::kIsRate);
}

void BM_PlainDocument(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    const QVariant key = OpenedKey(*conn);
    long opened = 0;
    for (auto _ : state) {
        ReadAll(*conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ID = ?"), {key});
        CheckLots("plain document",
                  ReadAll(*conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ? ORDER BY id"),
                          {key}));
        ++opened;
    }
    state.counters["documents_per_s"] = benchmark::Counter(double(opened), benchmark::Counter::kIsRate);
}

void BM_ListWithLots(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long walked = 0;
    for (auto _ : state) {
        ui::ListForm form(Context(*conn));
        form.setWindowTitle(QStringLiteral("入库单据列表"));
        form.setColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号")),
                         GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("入库类型")),
                         GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态")),
                         GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("录入时间"))});
        form.setListQuery(DocumentsQuery, {}, QStringLiteral("ID"));
        form.setDetail(LotColumns(), LotsQuery, QStringLiteral("id"));
        form.runQuery();
        form.resize(1100, 700);
        form.show();
        QApplication::processEvents();
        QAbstractItemModel* rows = form.grid()->model();
        for (int r = 0; r < RowsWalked; ++r) {
            form.grid()->setCurrentIndex(rows->index(r, 0));
            QApplication::processEvents();
            CheckLots("detail", form.detailModel()->rowCount());
        }
        walked += RowsWalked;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(walked), benchmark::Counter::kIsRate);
}

void BM_PlainListLots(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = bench::RefDatabase::Get().db().connect();
    long walked = 0;
    for (auto _ : state) {
        db::Query q = conn->query(DocumentsQuery + QStringLiteral(" ORDER BY ID LIMIT ?"),
                                  {ui::PagedQueryModel::DefaultPageSize});
        QVariantList keys;
        while (q.next())
            keys << q.value(0);
        for (int r = 0; r < RowsWalked && r < keys.size(); ++r)
            CheckLots("plain detail", ReadAll(*conn, LotsQuery + QStringLiteral(" ORDER BY id LIMIT ?"),
                                              {keys.at(r), ui::PagedQueryModel::DefaultPageSize}));
        walked += RowsWalked;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(walked), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_PlainDocument", BM_PlainDocument},
                  {"BM_OpenDocument", BM_OpenDocument},
                  {"BM_PlainListLots", BM_PlainListLots},
                  {"BM_ListWithLots", BM_ListWithLots}},
         .summary = bench::RatioSummary(
             "form bases on stock-in documents against SELECTs of the same rows (same database, same run)",
             {{"document with its 100 lots opened", "BM_OpenDocument", "BM_PlainDocument", "documents_per_s"},
              {"list with lots as detail, 10 rows walked", "BM_ListWithLots", "BM_PlainListLots", "rows_per_s"}})});
}
