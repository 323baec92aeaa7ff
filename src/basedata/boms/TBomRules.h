// The rules every editor of the two BOMs keeps on a row it posts, and the cycle check of the
// product BOM. The engineering BOM rows (BOM_BILL_OF_MATERIALS) get their defaults when they are
// made, are refused with a quote in a text, have their quantities brought into range and are
// written at once; product BOM rows (BOM_BILL_OF_MATERIALS_PDT) the same range rules, their write
// and a log line; the categories of products and items are written at once. No widget in here:
// every message and question goes through the data module's operator.
#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tarn {

class TdmUpdata;
namespace db { class Connection; class DataSet; }

namespace basedata {

class TBomRules {
public:
    explicit TBomRules(TdmUpdata& dm);

    // --- Engineering BOM rows ---------------------------------------------------------------
    // A new row: yield, base quantity, planning factor and component quantity 1.
    static void BomDetailAfterInsert(db::DataSet& rows, int row);
    // The checks of a post in their order: a quote in one of the text columns refuses it
    // ((dmUpdata, err024)); quantities out of range are shown and set to 1; an edited row without
    // creator asks (dmUpdata, MSG65) for the operator to be taken as it, unless 104130 is on.
    // False when refused (nothing changed).
    bool BomDetailBeforePost(db::DataSet& rows, int row);
    // The checks and the write of the data set's pending rows; false when refused. A failing
    // write throws db::DbError with nothing written.
    bool PostBomDetail(db::DataSet& rows, int row);

    // --- Product BOM rows -------------------------------------------------------------------
    // The range rules only.
    void PdtDetailBeforePost(db::DataSet& rows, int row);
    // The range rules, the write and the log line 10004 "修改产品BOM中 <code> 的参数", in one
    // transaction.
    void PostPdtDetail(db::DataSet& rows, int row);
    // "Yes" while the row is in use: started and never stopped, or started again after its stop.
    // Day numbers (day 1 = 31 December 1899); 0 for an empty date.
    static QString BomBreakDown(double startUse, double stopUse);
    // The same of a row's START_USE_DATE and STOP_USE_DATE (a null date counts as 0).
    static QString BomBreakDown(const db::DataSet& rows, int row);
    // The product categories (BOM_BILL_OF_MATERIALS_MAIN_PDT) and item categories
    // (inv_items_type_New) written after a post or a delete.
    void ApplyPdtMain(db::DataSet& rows);
    void ApplyItemMain(db::DataSet& rows);

    // --- The cycle check --------------------------------------------------------------------
    // Walks the product BOM below a node depth first: every component (Ptype 1) whose code is
    // already on the path is shown as "编码:<code>递归调用!" and sets the cycle flag of the
    // session (BomEditFlag); made components are walked through their item's BOM node. The path
    // holds the item codes above the node (the caller passes the top item's code, or nothing)
    // and is as passed on return. Each node's components are read once and a sub-assembly
    // already walked is not walked again. False when a cycle was found at any depth.
    bool CheckBomRecursion(int nodeId, QStringList& path);
    // The same walk on any connection (a worker's): each cycle found is handed to `loop` with
    // its code instead of being shown.
    static bool CheckBomRecursionOn(db::Connection& conn, int nodeId, QStringList& path,
                                    const std::function<void(const QString&)>& loop);
    // The number of component rows read by the last check.
    int NodesRead() const { return nodesRead_; }

    // The quantity rules as a table: the column, its fixed message and whether a value passes.
    struct RangeRule {
        const char* column;
        const char* message;
        bool (*valid)(double);
    };
    static const QVector<RangeRule>& RangeRules();

private:
    void ApplyRangeRules(db::DataSet& rows, int row);

    TdmUpdata& dm_;
    int nodesRead_ = 0;
};

} // namespace basedata
} // namespace tarn
