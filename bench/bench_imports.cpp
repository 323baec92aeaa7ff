// The workbook imports against a bare INSERT of the same rows, in rows per second, in the same
// run on the same database:
// - the item import of 15,000 rows (codes given in A, as a workbook from another system
//   carries them) through the item master's data: every row checked, its code looked up, the
//   item made with the master's defaults and saved, all in one transaction (TItemLoadIn);
// - the engineering BOM import of 20,000 rows: 1,000 products of 12 components each, an
//   operation on the product and on seven components, blocks parted by an empty row, with the
//   check pass and the lookups (TEngBomLoadIn).
// The workbooks are written and read once before (the sheet reader has a benchmark of its own).
// After every round the tables must hold exactly the rows imported; anything else is a fault
// and ends the program with a failure.
//
// A run on SQLite (loaded machine): items about 6,500 rows/s against 65,000-140,000 bare, BOM
// rows about 20,000 rows/s against 185,000. The item import goes through the item master's save
// row by row (checks, defaults, the write of the changed row), so it stays well below a bare
// INSERT; its keys are reserved as one block.
#include "RefBench.h"
#include "ScriptedOperator.h"
#include "basedata/boms/TEngBomLoadIn.h"
#include "basedata/items/TItemLoadIn.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QTemporaryDir>

using namespace tarn;

namespace {

constexpr int ItemRows = 15000;
constexpr int Products = 1000;
constexpr int Components = 2000;
constexpr int ChildrenPerProduct = 12;
constexpr int ComponentOps = 7;
constexpr int RowsPerBlock = 1 + ChildrenPerProduct + ComponentOps; // 20
constexpr int BomNodes = Products * (1 + ChildrenPerProduct);
constexpr int BomOps = Products * (1 + ComponentOps);
constexpr int Category = 3;
long faults = 0;

std::unique_ptr<test::TestDb> database;
QTemporaryDir folder;

test::TestDb& Database()
{
    if (!database)
        database = std::make_unique<test::TestDb>();
    return *database;
}

sheet::Sheet Book(const QString& name, const std::function<void(sheet::WorkbookWriter&)>& fill)
{
    const QString path = folder.filePath(name);
    sheet::WorkbookWriter book;
    if (!book.open(path) || !book.addSheet())
        ++faults;
    fill(book);
    if (!book.close())
        ++faults;
    sheet::WorkbookReader reader;
    if (!reader.open(path))
        ++faults;
    return reader.sheet(0);
}

QString ItemCode(int i) { return QStringLiteral("IM%1").arg(i, 6, 10, QLatin1Char('0')); }
QString ProductCode(int k) { return QStringLiteral("P%1").arg(k, 5, 10, QLatin1Char('0')); }
QString ComponentCode(int j) { return QStringLiteral("C%1").arg(j, 5, 10, QLatin1Char('0')); }
QString ChildOf(int block, int j) { return ComponentCode((block * ChildrenPerProduct + j) % Components); }

const sheet::Sheet& ItemSheet()
{
    static const sheet::Sheet items = Book(QStringLiteral("items.xlsx"), [](sheet::WorkbookWriter& book) {
        for (int i = 0; i < ItemRows; ++i) {
            book.writeString(i + 1, 0, ItemCode(i));
            book.writeString(i + 1, 1, QStringLiteral("物料%1").arg(i));
            book.writeString(i + 1, 2, QStringLiteral("规格-%1").arg(i));
            book.writeString(i + 1, 3, QStringLiteral("DWG-%1").arg(i));
            book.writeString(i + 1, 4, QStringLiteral("导入的物料"));
            book.writeString(i + 1, 5, i % 3 == 0 ? QStringLiteral("WIP") : QStringLiteral("PO"));
            book.writeString(i + 1, 6, i % 2 ? QStringLiteral("Y") : QStringLiteral("N"));
        }
    });
    return items;
}

// Block k: the product with operation GX01, its 12 components (quantity 2), then an operation on
// 7 of them; an empty row after every block.
const sheet::Sheet& BomSheet()
{
    static const sheet::Sheet bom = Book(QStringLiteral("bom.xlsx"), [](sheet::WorkbookWriter& book) {
        int row = 1;
        for (int k = 0; k < Products; ++k) {
            book.writeString(row, 0, ProductCode(k));
            book.writeString(row, 5, QStringLiteral("GX01"));
            book.writeNumber(row, 7, 10);
            book.writeNumber(row, 8, 2);
            ++row;
            for (int j = 0; j < ChildrenPerProduct; ++j, ++row) {
                book.writeString(row, 2, ChildOf(k, j));
                book.writeNumber(row, 4, 2);
            }
            for (int j = 0; j < ComponentOps; ++j, ++row) {
                book.writeString(row, 0, ChildOf(k, j));
                book.writeString(row, 5, QStringLiteral("GX02"));
                book.writeNumber(row, 7, 5);
                book.writeNumber(row, 8, 1.5);
            }
            ++row; // the empty row between products
        }
    });
    return bom;
}

std::unique_ptr<TdmUpdata> Session(test::ScriptedOperator& op)
{
    auto dm = std::make_unique<TdmUpdata>(op, QDir::tempPath());
    dm->AttachConnection(Database().connect());
    TGlobalParams& gp = dm->GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetUserID(1);
    gp.SetLoginLogID(1);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    return dm;
}

void Prepare(db::Connection& conn)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    conn.exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) VALUES (1, 0, 'A_材料'), (2, 1, 'B_钢材'), "
                             "(3, 2, '03_圆钢')"));
    conn.exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, Man_PRICE, MAKE_PRICE, HourPrice, BASE_NUM, "
                             "QUANTITY) VALUES ('GX01', '装配', 'SEC/PCS', 6, 3, 50, 1, 60), "
                             "('GX02', '车削', 'SEC/PCS', 2, 1, 40, 2, 30)"));
}

// The products and components of the BOM workbook, apart from the imported items.
void BomItems(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE CODE = ?"), {ProductCode(0)}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    int id = 900000;
    for (int k = 0; k < Products; ++k)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                                 "VALUES (?, ?, ?, ?, 'WIP', 'PCS')"),
                  {++id, ProductCode(k), QStringLiteral("产品"), QStringLiteral("PS-%1").arg(k)});
    for (int j = 0; j < Components; ++j)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE) "
                                 "VALUES (?, ?, ?, ?, 'PO', 'PCS')"),
                  {++id, ComponentCode(j), QStringLiteral("零件"), QStringLiteral("CS-%1").arg(j)});
    tx.commit();
}

void ClearItems(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM inv_items WHERE CODE LIKE 'IM%'"));
    conn.exec(QStringLiteral("DELETE FROM ID_PUBLISH WHERE TABLENAME = 'inv_items'"));
}

void CheckItems(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT CODE) FROM inv_items WHERE CODE LIKE 'IM%'")).toInt() != ItemRows)
        ++faults;
}

void ClearBom(db::Connection& conn)
{
    bench::ClearTable(conn, QStringLiteral("inv_items_Technics"));
    bench::ClearTable(conn, QStringLiteral("BOM_BILL_OF_MATERIALS"));
}

void CheckBom(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")).toInt() != BomNodes
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")).toInt() != BomOps)
        ++faults;
}

void BM_ItemBareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = Database().connect();
    Prepare(*conn);
    const sheet::Sheet& sheet = ItemSheet();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearItems(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        for (int r = 1; r <= ItemRows; ++r)
            conn->exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, MAP_NO, DESCRIPTION, "
                                      "ITEM_SOURCE_TYPE, SELL_ITEM_FLAG, UNIT_OF_ISSUE, type_ID) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'PCS', ?)"),
                       {r, sheet.text(r, 0), sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 4),
                        sheet.text(r, 5), sheet.text(r, 6), Category});
        tx.commit();
        done += ItemRows;
        state.PauseTiming();
        CheckItems(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_ItemImport(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    auto dm = Session(op);
    Prepare(dm->Data_01());
    const sheet::Sheet& sheet = ItemSheet();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearItems(dm->Data_01());
        basedata::TItemMasterData master(*dm);
        master.SelectCategory(Category);
        master.SetChecksEnabled(false);
        state.ResumeTiming();
        basedata::TItemLoadIn import(*dm, master);
        const int made = import.Import(sheet, ItemRows + 1, QStringLiteral("PO"), QStringLiteral("PCS"));
        if (made != ItemRows)
            ++faults;
        else
            done += made;
        state.PauseTiming();
        CheckItems(dm->Data_01());
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The same nodes and operations as the import writes, inserted one by one.
void BM_BomBareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = Database().connect();
    Prepare(*conn);
    BomItems(*conn);
    const int rows = BomSheet().rowCount() - 1;
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearBom(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        int node = 0, op = 0;
        const auto insertNode = [&](int parent, const QString& code, int level) {
            conn->exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_CODE, NAME, "
                                      "CURRENT_LEVEL_CODE, COMPONENT_QUANTITY) VALUES (?, ?, ?, ?, ?, 2)"),
                       {++node, parent, code, QStringLiteral("零件"), level});
            return node;
        };
        const auto insertOp = [&](int nodeId, const QString& code) {
            conn->exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, SN_NUM, CODE, QUANTITY, "
                                      "TechFlowMinite) VALUES (?, ?, 10, ?, 120, 10)"),
                       {++op, nodeId, code});
        };
        for (int k = 0; k < Products; ++k) {
            const int root = insertNode(0, ProductCode(k), 0);
            insertOp(root, QStringLiteral("GX01"));
            for (int j = 0; j < ChildrenPerProduct; ++j) {
                const int child = insertNode(root, ChildOf(k, j), 1);
                if (j < ComponentOps)
                    insertOp(child, QStringLiteral("GX02"));
            }
        }
        tx.commit();
        done += rows;
        state.PauseTiming();
        CheckBom(*conn);
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_EngBomImport(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    test::ScriptedOperator op;
    auto dm = Session(op);
    Prepare(dm->Data_01());
    BomItems(dm->Data_01());
    const sheet::Sheet& sheet = BomSheet();
    const int rows = sheet.rowCount() - 1;
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearBom(dm->Data_01());
        state.ResumeTiming();
        basedata::TEngBomLoadIn import(*dm);
        if (import.Import(sheet, rows + 1, true) != BomNodes || import.OperationsMade() != BomOps)
            ++faults;
        else
            done += rows;
        state.PauseTiming();
        CheckBom(dm->Data_01());
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunProgram(
        argc, argv,
        {.runs = {{"BM_ItemBareInsert", BM_ItemBareInsert},
                  {"BM_ItemImport", BM_ItemImport},
                  {"BM_BomBareInsert", BM_BomBareInsert},
                  {"BM_EngBomImport", BM_EngBomImport}},
         .iterations = 2,
         .summary =
             [](const bench::KeptReporter& reporter) {
                 std::printf("item import of %d rows against a bare INSERT of the same rows (same database, same run):\n",
                             ItemRows);
                 bench::PrintRatio(reporter, "items", "BM_ItemImport", "BM_ItemBareInsert", 1, "rows_per_s");
                 std::printf("engineering BOM import of %d rows against a bare INSERT of the same nodes and operations:\n",
                             BomSheet().rowCount() - 1);
                 bench::PrintRatio(reporter, "BOM rows", "BM_EngBomImport", "BM_BomBareInsert", 1, "rows_per_s");
                 std::printf("faults: %ld\n", faults);
                 return faults;
             },
         .cleanup = [] { database.reset(); }});
}
