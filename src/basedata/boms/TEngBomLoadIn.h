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
// run (MSG02); the import pass writes every node and operation in one transaction.
#pragma once
#include "basedata/imports/ImportResultCopy.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }

namespace tarn::basedata {

struct TEngBomRow {
    int sheetRow = 0;             // as the workbook counts (2 is the first data row)
    std::array<QString, 9> cells; // A to I, trimmed
};

class TEngBomLoadIn {
public:
    static constexpr const char* Section = "frmEngBomLondIn";
    static constexpr const char* Imported = "已导入";

    explicit TEngBomLoadIn(TdmUpdata& dm);

    static std::vector<TEngBomRow> ReadRows(const sheet::Sheet& sheet, int lastRow);

    // The lookups cdsItem_Code (every item) and cdsTechCode (every process).
    void OpenLookups();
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
    std::optional<Node> FindNode(const QString& code, int root) const;
    const Node* BlockNode(int id) const;
    int InsertNode(int parent, const QString& code, double quantity, int level);
    bool AppendOperation(int node, const Tech& tech, double seconds, double minutes);

    TdmUpdata& dm_;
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
