// The engineering BOM import (TfrmEngBomLondIn) without a widget. Each block of rows of the
// first worksheet builds one product: its first row names the product (a new top-level node),
// the following rows hang children under nodes already placed in the block and append routing
// operations to them; a row with A, C and F empty ends a block.
//
// Columns: A parent item (code, or model text; empty: the parent of the row above), C child
// item, E child quantity (below 1 or no number: 1), F process code or name, G process name,
// H preparation minutes (negative or no number: 30), I standard time, in seconds or in minutes
// (negative: 1; no number: 1 second). J, K and L take the marks of the run and "已导入".
//
// A check pass marks every row naming an unknown item or process and then refuses the whole
// run (MSG02); the import pass builds every node and operation in memory (the items' codes
// and models and the processes read once, the other columns of the items named after the
// pass), takes their keys as two blocks and writes them by multi-row statements in one
// transaction. Run (the lookups, both passes and the write) goes on the
// worker of a long run; its messages are the caller's, after the transaction has ended.
#pragma once
#include "basedata/imports/ImportResultCopy.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class RunContext; }

namespace tarn::basedata {

struct TEngBomRow {
    int sheetRow = 0;             // as the workbook counts (2 is the first data row)
    std::array<QString, 9> cells; // A to I, trimmed
};

// What the worker needs of a run, taken on the window's thread.
struct TEngBomImportPlan {
    std::vector<TEngBomRow> rows;
    bool minutes = true;
    QVariant userId, now;
    QString noKeys; // the message when no keys could be reserved
};

struct TEngBomImportResult {
    bool refused = false; // the check pass found unknown items or processes (MSG02)
    int made = 0;         // nodes
    int operations = 0;
    ImportCells written;  // the marks for the workbook (also of a refused run)
    qint64 lockMs = 0;    // from the first write to the commit
};

class TEngBomLoadIn {
public:
    static constexpr const char* Section = "frmEngBomLondIn";
    static constexpr const char* Imported = "已导入";

    explicit TEngBomLoadIn(TdmUpdata& dm);

    static std::vector<TEngBomRow> ReadRows(const sheet::Sheet& sheet, int lastRow);
    // The plan of rows 2 to lastRow; nothing after MSG01 when lastRow is below 2.
    std::optional<TEngBomImportPlan> Prepare(const sheet::Sheet& sheet, int lastRow, bool minutes);
    // On `conn` (the worker's): the lookups, the check pass and, when it passed, the import pass
    // and the write in one transaction. A failure or a cancel (ctx) throws; nothing stays.
    static TEngBomImportResult Run(db::Connection& conn, const TEngBomImportPlan& plan, ui::RunContext* ctx = nullptr);

    // The lookups cdsItem_Code (every item) and cdsTechCode (every process).
    void OpenLookups(db::Connection& conn);
    // The check pass: marks in J, K, L of every row with an unknown item or process; true when
    // there is none (the marks stay in Written() otherwise).
    bool Check(const std::vector<TEngBomRow>& rows);
    // Check and import of rows 2 to lastRow, standard times given in minutes or in seconds. The
    // nodes made; -1 after MSG01 (lastRow below 2), MSG02 (unknown items or processes; the
    // marks are in Written()) or a failed write (nothing of the run stays).
    int Import(const sheet::Sheet& sheet, int lastRow, bool minutes);
    int OperationsMade() const { return operations_; }
    const ImportCells& Written() const { return written_; }

private:
    TEngBomLoadIn() = default; // a run on the worker, without the data module

    struct Item {
        int id = 0;
        QString code, name, version, description, model, mapNo;
    };
    struct Tech {
        QString code, name, unit, description;
        double manPrice = 0, makePrice = 0, hourPrice = 0, baseNum = 1, quantity = 0;
    };
    // A node placed in the current block; a block's tree holds only the nodes of its rows.
    struct Node {
        int id = 0;
        int parent = 0;
        int level = 0;
        QString code;
    };

    const Item* FindItem(const QString& codeOrSpec) const;
    const Tech* FindTech(const QString& f, const QString& g) const;
    void Mark(int sheetRow, int column, const QString& text);
    int ImportRows(const std::vector<TEngBomRow>& rows, bool minutes);
    // The name, version, description and drawing number of the items the nodes name.
    void ReadItemDetails(db::Connection& conn);
    std::optional<Node> FindNode(const QString& code, int root) const;
    const Node* BlockNode(int id) const;
    // A node or operation is kept in memory under a number of the run (1, 2, ...); the write
    // gives them their keys.
    int InsertNode(int parent, const QString& code, double quantity, int level);
    bool AppendOperation(int node, const Tech& tech, double seconds, double minutes);
    void WriteRows(db::Connection& conn, const QString& noKeys, ui::RunContext* ctx);

    TdmUpdata* dm_ = nullptr;
    const TEngBomImportPlan* plan_ = nullptr;
    // Kept as the lookups' rows they name, made into statement values only as they are written.
    struct EngBomNodeRow {
        int id, parent;
        const Item* item;
        int level;
        double quantity;
    };
    struct EngBomOperationRow {
        int node;
        const Tech* tech;
        int sn;
        double minutes, seconds, labour, making;
    };
    std::vector<EngBomNodeRow> nodeRows_;
    std::vector<EngBomOperationRow> opRows_;
    std::vector<Item> items_;
    QHash<QString, int> itemByCode_, itemBySpec_;
    std::vector<Tech> techs_;
    QHash<QString, int> techByCode_, techByName_;
    std::vector<Node> block_;       // in the order placed
    QHash<int, int> blockIndex_;    // node id -> index in block_
    ImportCells written_;
    int operations_ = 0;
    int lastOpNode_ = 0;
    int lastSn_ = 0;
};

} // namespace tarn::basedata
