// The long write runs of base data on the reference company (bench/refcompany), each against a
// plain baseline of the same rows in the same run on the same database, and the longest time
// each held its write transaction (SQLite's one write lock: other connections wait up to 15 s):
// - the item import of 15,000 rows (codes given in A, as a workbook from another system
//   carries them): every row checked, the codes stored read once, the items made in memory
//   with the item master's defaults and save stamps, their keys as one block, written by
//   multi-row statements in one transaction (TItemLoadIn), against a bare multi-row INSERT of
//   the same rows and columns (BulkInsert, the rows made beforehand);
// - the engineering BOM import of 20,000 rows: 1,000 products of 12 components each, an
//   operation on the product and on seven components, blocks parted by an empty row, with the
//   lookups over the company's items, the check pass and the tree built in memory
//   (TEngBomLoadIn), against the same bare INSERT of its nodes and operations;
// - the BOM check ("BOM正确性检查") of an engineering structure of 2,000 nodes as its writing
//   walk runs it, against a bare UPDATE of the same operations;
// - the product BOM generation ("生成产品BOM") of that structure, against a bare INSERT ... SELECT
//   of the same product rows and operations;
// - the maintenance wipes ("删除所有业务数据！", "删除所有数据！") of the company, each rolled back,
//   against plain DELETEs of the tables they empty.
// Every round checks what it wrote; anything else is a fault and ends the program with a
// failure. The imports and the generation time their transaction from the first write to the
// commit; the check and the wipes from the transaction's start (an upper bound of the lock).
//
// One run of scripts/bench.sh (machine loaded to 30 by other builds; wall-clock ratios swing):
// items 16,100 rows/s against 27,200 bare on SQLite (0.59), 9,600 against 10,400 on PostgreSQL
// (0.92); BOM rows 16,600 against 63,300 on SQLite (0.26; 0.45 by CPU time), 11,700 against
// 24,200 on PostgreSQL (0.48). Longest write transactions on SQLite: item import 629 ms, BOM
// import 801 ms, check 522 ms, generation 340 ms, wipes 2,056 ms.
#include "RefBench.h"
#include "RefEngineeringBom.h"
#include "ScriptedOperator.h"
#include "basedata/boms/TBomCheck.h"
#include "basedata/boms/TBomGenerate.h"
#include "basedata/boms/TEngBomLoadIn.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/items/TItemLoadIn.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "shared/SetupRuns.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

using namespace tarn;

namespace {

constexpr int ItemRows = 15000;
constexpr int Products = 1000;
constexpr int Components = 2000;
constexpr int ChildrenPerProduct = 12;
constexpr int ComponentOps = 7;
constexpr int BomNodes = Products * (1 + ChildrenPerProduct);
constexpr int BomOps = Products * (1 + ComponentOps);
// Categories of the imported items, beside the company's own.
constexpr int Category = 990003;
constexpr int FirstBomItem = 9000000;
// The engineering structure of the check and the generation.
constexpr int StructureNodes = 2000;
constexpr int StructureBranching = 8;
constexpr int StructureOps = 5;

// The longest write transaction of each run, in ms.
std::map<std::string, qint64> longestLock;
void NoteLock(const char* run, qint64 ms)
{
    qint64& longest = longestLock[run];
    longest = std::max(longest, ms);
}

QTemporaryDir folder;

sheet::Sheet Book(const QString& name, const std::function<void(sheet::WorkbookWriter&)>& fill)
{
    const QString path = folder.filePath(name);
    sheet::WorkbookWriter book;
    if (!book.open(path) || !book.addSheet())
        bench::Fault("workbook", path);
    fill(book);
    if (!book.close())
        bench::Fault("workbook", path);
    sheet::WorkbookReader reader;
    if (!reader.open(path))
        bench::Fault("workbook", path);
    return reader.sheet(0);
}

QString ItemCode(int i) { return QStringLiteral("IM%1").arg(i, 6, 10, QLatin1Char('0')); }
QString ProductCode(int k) { return QStringLiteral("EP%1").arg(k, 5, 10, QLatin1Char('0')); }
QString ComponentCode(int j) { return QStringLiteral("EC%1").arg(j, 5, 10, QLatin1Char('0')); }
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

// A session of the administrator on the company; none when the run has no database.
std::unique_ptr<bench::RefSession> Session(benchmark::State& state)
{
    if (!bench::DatabaseAvailable(state))
        return nullptr;
    auto session = std::make_unique<bench::RefSession>();
    TGlobalParams& gp = session->dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetUserID(1);
    gp.SetLoginLogID(1);
    gp.SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(9, 0))));
    return session;
}

// What the imports need beside the company: their category, two processes, the products and
// components of the BOM workbook. Once per program.
void Prepare(db::Connection& conn)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) VALUES (990001, 0, 'A_材料'), "
                             "(990002, 990001, 'B_钢材'), (990003, 990002, '03_圆钢')"));
    conn.exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, Man_PRICE, MAKE_PRICE, HourPrice, BASE_NUM, "
                             "QUANTITY) VALUES ('GX01', '装配', 'SEC/PCS', 6, 3, 50, 1, 60), "
                             "('GX02', '车削', 'SEC/PCS', 2, 1, 40, 2, 30)"));
    conn.exec(bench::Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, SPECIFICATION, ITEM_SOURCE_TYPE, "
                                                "UNIT_OF_ISSUE) SELECT ? + n, CASE WHEN n <= ? THEN 'EP' ELSE 'EC' END || "
                                                "SUBSTR(CAST(100000 + CASE WHEN n <= ? THEN n - 1 ELSE n - 1 - ? END "
                                                "AS VARCHAR(8)), 2), CASE WHEN n <= ? THEN '产品' ELSE '零件' END, "
                                                "'ES-' || n, CASE WHEN n <= ? THEN 'WIP' ELSE 'PO' END, 'PCS' FROM s"),
              {Products + Components, FirstBomItem, Products, Products, Products, Products, Products});
    tx.commit();
}

// The largest key of a table: what a round writes lies above it.
int Mark(db::Connection& conn, const char* table)
{
    return conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(QString::fromLatin1(table))).toInt();
}

void ClearItems(db::Connection& conn)
{
    conn.exec(QStringLiteral("DELETE FROM inv_items WHERE CODE LIKE 'IM%'"));
}

void CheckItems(db::Connection& conn)
{
    const int n = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT CODE) FROM inv_items WHERE CODE LIKE 'IM%'")).toInt();
    if (n != ItemRows)
        bench::Fault("items", QStringLiteral("%1 items imported of %2").arg(n).arg(ItemRows));
}

// The nodes and operations above the marks taken before a round.
struct BomMarks {
    int nodes = 0, operations = 0;
};
BomMarks MarkBom(db::Connection& conn)
{
    return {Mark(conn, "BOM_BILL_OF_MATERIALS"), Mark(conn, "inv_items_Technics")};
}

void ClearBom(db::Connection& conn, const BomMarks& m)
{
    conn.exec(QStringLiteral("DELETE FROM inv_items_Technics WHERE ID > ?"), {m.operations});
    conn.exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS WHERE ID > ?"), {m.nodes});
}

void CheckBom(db::Connection& conn, const BomMarks& m)
{
    const int nodes = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID > ?"), {m.nodes}).toInt();
    const int ops = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE ID > ?"), {m.operations}).toInt();
    if (nodes != BomNodes || ops != BomOps)
        bench::Fault("BOM rows", QStringLiteral("%1 nodes, %2 operations").arg(nodes).arg(ops));
}

// The columns the item import writes, and the rows of the sheet with the values it gives them.
const QStringList ItemColumns{QStringLiteral("ID"), QStringLiteral("PARENT"), QStringLiteral("UNIT_OF_ISSUE"),
                              QStringLiteral("VenUnitChgeRate"), QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY"),
                              QStringLiteral("FULL_LEAD_TIME"), QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("type_ID"),
                              QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("LAST_UPDATE_DATE"),
                              QStringLiteral("LAST_LOGIN_ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                              QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"), QStringLiteral("DESCRIPTION"),
                              QStringLiteral("SELL_ITEM_FLAG")};

std::vector<QVariantList> ItemValues(const sheet::Sheet& sheet, int firstKey)
{
    const QDateTime now(QDate(2024, 5, 20), QTime(9, 0));
    std::vector<QVariantList> rows;
    for (int r = 1; r <= ItemRows; ++r)
        rows.push_back({firstKey + r, -1, QStringLiteral("PCS"), 1.0, now, 1, 1, sheet.text(r, 5), Category, 1, now, 1,
                        sheet.text(r, 0), sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 4),
                        sheet.text(r, 6) == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N")});
    return rows;
}

void BM_ItemBareInsert(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    db::Connection& conn = session->dm.Data_01();
    Prepare(conn);
    const std::vector<QVariantList> rows = ItemValues(ItemSheet(), 20000000);
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearItems(conn);
        state.ResumeTiming();
        db::Transaction tx(conn);
        basedata::BulkInsert insert(conn, QStringLiteral("inv_items"), ItemColumns);
        for (const QVariantList& row : rows)
            insert.add(row);
        insert.flush();
        tx.commit();
        done += ItemRows;
        state.PauseTiming();
        CheckItems(conn);
        state.ResumeTiming();
    }
    ClearItems(conn);
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_ItemImport(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    TdmUpdata& dm = session->dm;
    Prepare(dm.Data_01());
    const sheet::Sheet& sheet = ItemSheet();
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearItems(dm.Data_01());
        basedata::TItemMasterData master(dm);
        master.SelectCategory(Category);
        master.SetChecksEnabled(false);
        state.ResumeTiming();
        basedata::TItemLoadIn import(dm, master);
        const int made = import.Import(sheet, ItemRows + 1, QStringLiteral("PO"), QStringLiteral("PCS"));
        if (made != ItemRows)
            bench::Fault("item import", QStringLiteral("%1 made: %2").arg(made).arg(session->op.lastText()));
        else
            done += made;
        NoteLock("item import", import.LockMs());
        state.PauseTiming();
        CheckItems(dm.Data_01());
        state.ResumeTiming();
    }
    ClearItems(dm.Data_01());
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The same nodes and operations with the same columns as the import writes, by the same
// multi-row statements.
void BM_BomBareInsert(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    db::Connection& conn = session->dm.Data_01();
    Prepare(conn);
    const int rows = BomSheet().rowCount() - 1;
    const QDateTime now(QDate(2024, 5, 20), QTime(9, 0));
    const BomMarks marks = MarkBom(conn);
    std::vector<QVariantList> nodes, ops;
    {
        int node = 0, op = 0;
        const auto addNode = [&](int parent, const QString& code, int level) {
            ++node;
            nodes.push_back({marks.nodes + node, parent > 0 ? marks.nodes + parent : 0, FirstBomItem + node, code,
                             QStringLiteral("零件"), QString(), QString(), QStringLiteral("ES"), QString(), level, 2.0, 1, 1, 1,
                             now, 1});
            return node;
        };
        const auto addOp = [&](int nodeId, const QString& code) {
            ops.push_back({marks.operations + ++op, marks.nodes + nodeId, 1, now, 10, code, QStringLiteral("车削"),
                           QStringLiteral("SEC/PCS"), QString(), 10.0, 120.0, 1.0, 0.5, 40.0, 1.5});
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
        ClearBom(conn, marks);
        state.ResumeTiming();
        db::Transaction tx(conn);
        for (const auto& [table, columns, values] :
             {std::tuple{QStringLiteral("BOM_BILL_OF_MATERIALS"), &nodeColumns, &nodes},
              std::tuple{QStringLiteral("inv_items_Technics"), &opColumns, &ops}}) {
            basedata::BulkInsert insert(conn, table, *columns);
            for (const QVariantList& row : *values)
                insert.add(row);
            insert.flush();
        }
        tx.commit();
        done += rows;
        state.PauseTiming();
        CheckBom(conn, marks);
        state.ResumeTiming();
    }
    ClearBom(conn, marks);
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_EngBomImport(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    TdmUpdata& dm = session->dm;
    db::Connection& conn = dm.Data_01();
    Prepare(conn);
    const sheet::Sheet& sheet = BomSheet();
    const int rows = sheet.rowCount() - 1;
    const BomMarks marks = MarkBom(conn);
    long done = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearBom(conn, marks);
        state.ResumeTiming();
        basedata::TEngBomLoadIn import(dm);
        const std::optional<basedata::TEngBomImportPlan> plan = import.Prepare(sheet, rows + 1, true);
        const basedata::TEngBomImportResult result = basedata::TEngBomLoadIn::Run(conn, *plan);
        if (result.refused || result.made != BomNodes || result.operations != BomOps)
            bench::Fault("BOM import", QStringLiteral("refused %1, %2 nodes, %3 operations")
                                           .arg(result.refused)
                                           .arg(result.made)
                                           .arg(result.operations));
        else
            done += rows;
        NoteLock("engineering BOM import", result.lockMs);
        state.PauseTiming();
        CheckBom(conn, marks);
        state.ResumeTiming();
    }
    ClearBom(conn, marks);
    state.counters["rows_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

// The engineering structure of the check and the generation, once per program.
const bench::RefEngineeringBom& Structure(db::Connection& conn)
{
    static const bench::RefEngineeringBom s = [&conn] {
        bench::RefEngineeringBom out = bench::MakeRefEngineeringBom(conn, StructureNodes, StructureBranching, StructureOps);
        if (out.top == 0)
            bench::Fault("structure", QStringLiteral("too few made items"));
        return out;
    }();
    return s;
}

// The costs before each operation, as the check writes them, in one plain statement.
void BM_CheckBareUpdate(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    db::Connection& conn = session->dm.Data_01();
    const bench::RefEngineeringBom& s = Structure(conn);
    long rows = 0;
    for (auto _ : state) {
        db::Transaction tx(conn);
        rows += conn.exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE_Tatal_Before = UNIT_PRICE, "
                                         "MAKE_PRICE_Tatal_Before = MAKE_PRICE, Single_Compensate = UNIT_PRICE + MAKE_PRICE, "
                                         "QUANTITY = CASE WHEN COALESCE(QUANTITY, 0) = 0 THEN 1 ELSE QUANTITY END "
                                         "WHERE ID >= ? AND ID < ?"),
                          {s.firstOperation, s.firstOperation + s.operations});
        tx.commit();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The writing walk of the check, in one transaction as on the worker.
void BM_BomCheck(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    TdmUpdata& dm = session->dm;
    db::Connection& conn = dm.Data_01();
    const bench::RefEngineeringBom& s = Structure(conn);
    basedata::TBomCheck check(dm);
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conn.exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE_Tatal_Before = NULL, MAKE_PRICE_Tatal_Before = NULL, "
                                 "Single_Compensate = NULL, QUANTITY = 0 WHERE ID >= ? AND ID < ?"),
                  {s.firstOperation, s.firstOperation + s.operations});
        state.ResumeTiming();
        QElapsedTimer lock;
        lock.start();
        db::Transaction tx(conn);
        check.Start();
        dm.GlobalParams().SetBomEditFlag(false);
        if (!check.CheckBom(s.top) || check.Faulted() || check.FNotReady)
            bench::Fault("check", session->op.lastText());
        tx.commit();
        NoteLock("BOM check", lock.elapsed());
        rows += s.operations;
    }
    const int written = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE ID >= ? AND ID < ? "
                                                   "AND QUANTITY = 1 AND Single_Compensate IS NOT NULL"),
                                    {s.firstOperation, s.firstOperation + s.operations})
                            .toInt();
    if (written != s.operations)
        bench::Fault("check", QStringLiteral("%1 operations costed of %2").arg(written).arg(s.operations));
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_GenerateBareInsert(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    db::Connection& conn = session->dm.Data_01();
    const bench::RefEngineeringBom& s = Structure(conn);
    const int offset = 50000000;
    long rows = 0;
    for (auto _ : state) {
        db::Transaction tx(conn);
        rows += conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, "
                                         "COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY, TechCODE) "
                                         "SELECT ID + ?, PARENT + ?, 1, NAME, INV_ITEM_ID, COMPONENT_QUANTITY, "
                                         "COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY, TechCODE "
                                         "FROM BOM_BILL_OF_MATERIALS WHERE ID >= ? AND ID < ?"),
                          {offset, offset, s.top, s.top + s.nodes});
        rows += conn.exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, "
                                         "UNIT_NAME, UNIT_PRICE, MAKE_PRICE, QUANTITY) SELECT ID + ?, Inv_item_id + ?, 0, "
                                         "SN_NUM, CODE, NAME, UNIT_NAME, UNIT_PRICE, MAKE_PRICE, QUANTITY "
                                         "FROM inv_items_Technics WHERE ID >= ? AND ID < ?"),
                          {offset, offset, s.firstOperation, s.firstOperation + s.operations});
        tx.commit();
        state.PauseTiming();
        conn.exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics WHERE id >= ?"), {offset});
        conn.exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID >= ?"), {offset});
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The write of the product BOM as the worker runs it, committed; the rows are removed again
// outside the timing.
void BM_BomGenerate(benchmark::State& state)
{
    auto session = Session(state);
    if (!session)
        return;
    TdmUpdata& dm = session->dm;
    db::Connection& conn = dm.Data_01();
    const bench::RefEngineeringBom& s = Structure(conn);
    basedata::TBomCheck check(dm);
    basedata::TBomGenerate generate(dm, check);
    const basedata::TBomGenerate::Stamps stamps = generate.TakeStamps();
    const int rowMark = Mark(conn, "BOM_BILL_OF_MATERIALS_PDT");
    const int opMark = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM BOM_PDT_items_Technics")).toInt();
    long rows = 0;
    for (auto _ : state) {
        QElapsedTimer lock;
        lock.start();
        QString failKey;
        if (!basedata::TBomGenerate::WriteProductBom(conn, stamps, s.topItem, s.top, nullptr, &failKey))
            bench::Fault("generation", failKey);
        NoteLock("product BOM generation", lock.elapsed());
        state.PauseTiming();
        const int nodes = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID > ?"), {rowMark}).toInt();
        const int ops = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics WHERE id > ?"), {opMark}).toInt();
        if (nodes != s.nodes || ops != s.operations)
            bench::Fault("generation", QStringLiteral("%1 product rows, %2 operations").arg(nodes).arg(ops));
        rows += nodes + ops;
        conn.exec(QStringLiteral("DELETE FROM BOM_PDT_items_Technics WHERE id > ?"), {opMark});
        conn.exec(QStringLiteral("DELETE FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID > ?"), {rowMark});
        conn.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = 0 WHERE ID = ?"), {s.topItem});
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The company's tables and their rows.
std::map<QString, qint64> TableRows(db::Connection& conn)
{
    std::map<QString, qint64> rows;
    QStringList tables;
    {
        db::Query q = conn.query(conn.dialect().isSQLite()
                                     ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                      "AND name NOT LIKE 'sqlite_%'")
                                     : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                      "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"));
        while (q.next())
            tables << q.value(0).toString();
    }
    for (const QString& table : tables)
        rows[table] = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
    return rows;
}

// The tables a wipe empties of the rows they held (found by one wipe rolled back), and the
// rows they held.
struct WipeTables {
    QStringList tables;
    qint64 rows = 0;
};
const WipeTables& TablesWiped(TdmUpdata& dm, bool allData)
{
    static std::map<bool, WipeTables> found;
    auto it = found.find(allData);
    if (it != found.end())
        return it->second;
    db::Connection& conn = dm.Data_01();
    const std::map<QString, qint64> before = TableRows(conn);
    WipeTables wiped;
    {
        db::Transaction tx(conn);
        SetupRun run = WipeRun(dm, allData);
        run.work(conn, [](int) {});
        for (const auto& [table, rows] : TableRows(conn))
            if (rows == 0 && before.at(table) > 0) {
                wiped.tables << table;
                wiped.rows += before.at(table);
            }
        tx.rollback();
    }
    if (TableRows(conn) != before)
        bench::Fault("wipe", QStringLiteral("the rollback left other rows"));
    return found.emplace(allData, wiped).first->second;
}

void PlainDeletes(benchmark::State& state, bool allData)
{
    auto session = Session(state);
    if (!session)
        return;
    db::Connection& conn = session->dm.Data_01();
    const WipeTables& wiped = TablesWiped(session->dm, allData);
    long rows = 0;
    for (auto _ : state) {
        db::Transaction tx(conn);
        for (const QString& table : wiped.tables)
            rows += conn.exec(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        tx.rollback();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The wipe's work as its run does it on the worker, rolled back so that the company stays.
void Wipe(benchmark::State& state, bool allData)
{
    auto session = Session(state);
    if (!session)
        return;
    TdmUpdata& dm = session->dm;
    db::Connection& conn = dm.Data_01();
    const WipeTables& wiped = TablesWiped(dm, allData);
    const SetupRun run = WipeRun(dm, allData);
    long rows = 0;
    for (auto _ : state) {
        QElapsedTimer lock;
        lock.start();
        db::Transaction tx(conn);
        run.work(conn, [](int) {});
        NoteLock(allData ? "wipe of all data" : "wipe of the business data", lock.elapsed());
        state.PauseTiming();
        for (const QString& table : wiped.tables)
            if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong() != 0)
                bench::Fault("wipe", table + QStringLiteral(" not emptied"));
        state.ResumeTiming();
        tx.rollback();
        rows += wiped.rows;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_BusinessPlainDelete(benchmark::State& state) { PlainDeletes(state, false); }
void BM_BusinessWipe(benchmark::State& state) { Wipe(state, false); }
void BM_AllPlainDelete(benchmark::State& state) { PlainDeletes(state, true); }
void BM_AllWipe(benchmark::State& state) { Wipe(state, true); }

} // namespace

int main(int argc, char** argv)
{
    return bench::RunRefProgram(
        argc, argv,
        {.runs = {{"BM_ItemBareInsert", BM_ItemBareInsert},
                  {"BM_ItemImport", BM_ItemImport},
                  {"BM_BomBareInsert", BM_BomBareInsert},
                  {"BM_EngBomImport", BM_EngBomImport},
                  {"BM_CheckBareUpdate", BM_CheckBareUpdate},
                  {"BM_BomCheck", BM_BomCheck},
                  {"BM_GenerateBareInsert", BM_GenerateBareInsert},
                  {"BM_BomGenerate", BM_BomGenerate},
                  {"BM_BusinessPlainDelete", BM_BusinessPlainDelete},
                  {"BM_BusinessWipe", BM_BusinessWipe},
                  {"BM_AllPlainDelete", BM_AllPlainDelete},
                  {"BM_AllWipe", BM_AllWipe}},
         .iterations = 2,
         .summary =
             [](const bench::KeptReporter& reporter) {
                 std::printf("long write runs on the reference company against a plain baseline of the same rows "
                             "(same database, same run), in rows per second:\n");
                 bench::PrintRatio(reporter, "item import", "BM_ItemImport", "BM_ItemBareInsert", 1, "rows_per_s");
                 bench::PrintRatio(reporter, "engineering BOM import", "BM_EngBomImport", "BM_BomBareInsert", 1, "rows_per_s");
                 bench::PrintRatio(reporter, "BOM check", "BM_BomCheck", "BM_CheckBareUpdate", 1, "rows_per_s");
                 bench::PrintRatio(reporter, "product BOM generation", "BM_BomGenerate", "BM_GenerateBareInsert", 1,
                                   "rows_per_s");
                 bench::PrintRatio(reporter, "wipe of the business data", "BM_BusinessWipe", "BM_BusinessPlainDelete", 1,
                                   "rows_per_s");
                 bench::PrintRatio(reporter, "wipe of all data", "BM_AllWipe", "BM_AllPlainDelete", 1, "rows_per_s");
                 std::printf("longest write transaction (other connections wait up to 15,000 ms):\n");
                 for (const auto& [run, ms] : longestLock)
                     std::printf("  %s: %lld ms\n", run.c_str(), static_cast<long long>(ms));
                 std::printf("faults: %ld\n", bench::FaultCount());
                 return 0L;
             }});
}
