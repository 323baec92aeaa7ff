// The workbook imports against a bare multi-row INSERT of the same rows and columns, in rows per
// second, in the same run on the same database:
// - the item import of 15,000 rows (codes given in A, as a workbook from another system
//   carries them): every row checked, the codes stored read once, the items made in memory
//   with the item master's defaults and save stamps, their keys as one block, written by
//   multi-row statements in one transaction (TItemLoadIn);
// - the engineering BOM import of 20,000 rows: 1,000 products of 12 components each, an
//   operation on the product and on seven components, blocks parted by an empty row, with the
//   lookups, the check pass and the tree built in memory (TEngBomLoadIn).
// The bare INSERTs write the same columns with the same multi-row statements (BulkInsert), the
// rows made beforehand. The workbooks are written and read once before (the sheet reader has a
// benchmark of its own). After every round the tables must hold exactly the rows imported;
// anything else is a fault and ends the program with a failure. The summary also gives the
// longest time an import held its write transaction (SQLite's one write lock), from its first
// write to its commit: other connections wait up to 15 s for it.
//
// One run (loaded machine): items 64,900 rows/s against 81,300 bare on SQLite (0.80), 25,900
// against 32,500 on PostgreSQL (0.80); BOM rows 54,000 against 153,600 on SQLite (0.35), 21,700
// against 48,800 on PostgreSQL (0.45): reading the workbook's cells, the lookups and the check
// pass weigh against a bare INSERT of rows made beforehand. Longest write transaction 220 ms
// on SQLite.
#include "RefBench.h"
#include "ScriptedOperator.h"
#include "basedata/boms/TEngBomLoadIn.h"
#include "basedata/imports/BulkInsert.h"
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
#include <algorithm>
#include <optional>
#include <tuple>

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
qint64 longestLockMs = 0; // of the imports, from the first write to the commit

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

// The columns the item import writes, and the rows of the sheet with the values it gives them.
const QStringList ItemColumns{QStringLiteral("ID"), QStringLiteral("PARENT"), QStringLiteral("UNIT_OF_ISSUE"),
                              QStringLiteral("VenUnitChgeRate"), QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY"),
                              QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("type_ID"),
                              QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("LAST_UPDATE_DATE"),
                              QStringLiteral("LAST_LOGIN_ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                              QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"), QStringLiteral("DESCRIPTION"),
                              QStringLiteral("SELL_ITEM_FLAG")};

std::vector<QVariantList> ItemValues(const sheet::Sheet& sheet)
{
    const QDateTime now(QDate(2024, 5, 20), QTime(9, 0));
    std::vector<QVariantList> rows;
    for (int r = 1; r <= ItemRows; ++r)
        rows.push_back({r, -1, QStringLiteral("PCS"), 1.0, now, 1, 1, sheet.text(r, 5), Category, 1, now, 1,
                        sheet.text(r, 0), sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 4),
                        sheet.text(r, 6) == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N")});
    return rows;
}

void BM_ItemBareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = Database().connect();
    Prepare(*conn);
    const std::vector<QVariantList> rows = ItemValues(ItemSheet());
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearItems(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        basedata::BulkInsert insert(*conn, QStringLiteral("inv_items"), ItemColumns);
        for (const QVariantList& row : rows)
            insert.add(row);
        insert.flush();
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
        longestLockMs = std::max(longestLockMs, import.LockMs());
        state.PauseTiming();
        CheckItems(dm->Data_01());
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The same nodes and operations with the same columns as the import writes, by the same
// multi-row statements.
void BM_BomBareInsert(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return;
    auto conn = Database().connect();
    Prepare(*conn);
    BomItems(*conn);
    const int rows = BomSheet().rowCount() - 1;
    const QDateTime now(QDate(2024, 5, 20), QTime(9, 0));
    std::vector<QVariantList> nodes, ops;
    {
        int node = 0, op = 0;
        const auto addNode = [&](int parent, const QString& code, int level) {
            nodes.push_back({++node, parent, 900000 + node, code, QStringLiteral("零件"), QString(), QString(),
                             QStringLiteral("CS"), QString(), level, 2.0, 1, 1, 1, now, 1});
            return node;
        };
        const auto addOp = [&](int nodeId, const QString& code) {
            ops.push_back({++op, nodeId, 1, now, 10, code, QStringLiteral("车削"), QStringLiteral("SEC/PCS"), QString(), 10.0,
                           120.0, 1.0, 0.5, 40.0, 1.5});
        };
        for (int k = 0; k < Products; ++k) {
            const int root = addNode(0, ProductCode(k), 0);
            addOp(root, QStringLiteral("GX01"));
            for (int j = 0; j < ChildrenPerProduct; ++j) {
                const int child = addNode(root, ChildOf(k, j), 1);
                if (j < ComponentOps)
                    addOp(child, QStringLiteral("GX02"));
            }
        }
    }
    const QStringList nodeColumns{QStringLiteral("ID"), QStringLiteral("PARENT"), QStringLiteral("INV_ITEM_ID"),
                                  QStringLiteral("INV_ITEM_CODE"), QStringLiteral("NAME"), QStringLiteral("INV_ITEM_VERTION"),
                                  QStringLiteral("ASSEMBLY_COMMENT"), QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"),
                                  QStringLiteral("CURRENT_LEVEL_CODE"), QStringLiteral("COMPONENT_QUANTITY"),
                                  QStringLiteral("COMPONENT_YIELD_FACTOR"), QStringLiteral("PRODUCT_QTY"),
                                  QStringLiteral("PLANNING_FACTOR"), QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY")};
    const QStringList opColumns{QStringLiteral("ID"), QStringLiteral("Inv_item_id"), QStringLiteral("CREATED_BY"),
                                QStringLiteral("CREATION_DATE"), QStringLiteral("SN_NUM"), QStringLiteral("CODE"),
                                QStringLiteral("NAME"), QStringLiteral("UNIT_NAME"), QStringLiteral("DESCRIPTION"),
                                QStringLiteral("TechFlowMinite"), QStringLiteral("QUANTITY"), QStringLiteral("UNIT_PRICE"),
                                QStringLiteral("MAKE_PRICE"), QStringLiteral("HourPrice"), QStringLiteral("SellPrice")};
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearBom(*conn);
        state.ResumeTiming();
        db::Transaction tx(*conn);
        for (const auto& [table, columns, values] :
             {std::tuple{QStringLiteral("BOM_BILL_OF_MATERIALS"), &nodeColumns, &nodes},
              std::tuple{QStringLiteral("inv_items_Technics"), &opColumns, &ops}}) {
            basedata::BulkInsert insert(*conn, table, *columns);
            for (const QVariantList& row : *values)
                insert.add(row);
            insert.flush();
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
        const std::optional<basedata::TEngBomImportPlan> plan = import.Prepare(sheet, rows + 1, true);
        const basedata::TEngBomImportResult result = basedata::TEngBomLoadIn::Run(dm->Data_01(), *plan);
        if (result.refused || result.made != BomNodes || result.operations != BomOps)
            ++faults;
        else
            done += rows;
        longestLockMs = std::max(longestLockMs, result.lockMs);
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
                 std::printf("item import of %d rows against a bare multi-row INSERT of the same rows and columns "
                             "(same database, same run):\n",
                             ItemRows);
                 bench::PrintRatio(reporter, "items", "BM_ItemImport", "BM_ItemBareInsert", 1, "rows_per_s");
                 std::printf("engineering BOM import of %d rows against a bare multi-row INSERT of the same nodes and "
                             "operations:\n",
                             BomSheet().rowCount() - 1);
                 bench::PrintRatio(reporter, "BOM rows", "BM_EngBomImport", "BM_BomBareInsert", 1, "rows_per_s");
                 std::printf("longest write transaction of an import (first write to commit): %lld ms\n",
                             static_cast<long long>(longestLockMs));
                 std::printf("faults: %ld\n", faults);
                 return faults;
             },
         .cleanup = [] { database.reset(); }});
}
