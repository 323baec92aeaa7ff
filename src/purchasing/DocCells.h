// Small helpers the purchasing and subcontract stock documents share: DataSet cells by column
// name, the shortest text of a quantity, the stock-movement tables the documents live in, and
// storing a generated document. Named (not anonymous) so that unity builds see one definition.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include <QLocale>
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

// Text of a cell, trimmed.
inline QString CellText(const db::DataSet& d, int row, const char* column)
{
    return d.value(row, QString::fromLatin1(column)).toString().trimmed();
}

inline double CellNum(const db::DataSet& d, int row, const char* column)
{
    return d.value(row, QString::fromLatin1(column)).toDouble();
}

inline void SetCell(db::DataSet& d, int row, const char* column, const QVariant& v)
{
    d.setValue(row, QString::fromLatin1(column), v);
}

// A quantity as message text: no trailing zeros.
inline QString ShortestNumber(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

inline const QString StockDocMain = QStringLiteral("inv_material_transactions_main");
inline const QString StockDocDetail = QStringLiteral("inv_material_transactions_Detail");

// Header and lines of a stock-movement document; editable while 'NEW'.
inline ui::DocumentTables StockDocTables()
{
    ui::DocumentTables t;
    t.headerTable = StockDocMain;
    t.headerKey = QStringLiteral("ID");
    t.linesTable = StockDocDetail;
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.linesOrder = QStringLiteral("id");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.editableStates = {QStringLiteral("NEW")};
    return t;
}

// Stores a generated document (header and lines) in one transaction. The generation took the
// source document's lock (kind "PO" or "SC"): a database error releases it and is rethrown.
void StoreGenerated(TdmUpdata& dm, db::DataSet& header, db::DataSet& lines, const QString& lockKind, int lockedId);

// Writes a document's changed lines. A line the database refuses is named after its error
// (the item code between MSG28 and MSG29 of frmInv_InputRec) in the error rethrown.
void ApplyDocLines(TdmUpdata& dm, db::DataSet& lines);

// Deletes a stored document that was never submitted, with its lines and the barcodes of the
// lines given, in one transaction; a document submitted meanwhile keeps everything. Then frees
// the source document's lock (kind "PO" or "SC"; none when the kind is empty). True when the
// document was deleted.
bool DropUnsubmitted(TdmUpdata& dm, int docId, const QString& lockKind, int lockedId, const QList<int>& barcodeLines = {});

} // namespace tarn::purchasing
