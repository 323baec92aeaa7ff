// Subcontract lines ready for receipt on the reference company, with a structure whose short
// component has to be found seven orders down: the line's material (one component, half of
// what the BOM uses, one piece issued) and, for the same sales-order line, a work order of
// each sub-assembly level whose own component is unissued, the last level a bought item with
// the most stock (its lots). A receipt of two pieces therefore borrows one piece through every
// level and takes it from a stock lot at the bottom.
#pragma once
#include <QString>
#include <QVariantList>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefScReceiptLines {
    QVariantList lines;   // subcontract line IDs, each the only line of its order in '6'
    int boughtItem = 0;   // the item at the bottom of the structure
    int depth = 0;        // orders a shortage passes through: the line and its work orders
    double perReceipt = 2;
    QString location;     // an empty location of the product's own
};

// `lines` lines over `depth` - 1 sub-assembly levels (work orders per line and level). Call
// after RefCompany::Generate. One transaction, set-based.
RefScReceiptLines AddScReceiptLines(db::Connection& conn, int lines, int depth);

} // namespace tarn::bench
