// The sales-order import (TfrmOrderLot_LoadIn) without a widget. Rows 2 to the last row of the
// first worksheet, columns A to N, become order lines: rows of one customer (A) and customer
// order number (B) make one order, the item (F) names the line within it.
//
// Check: every row before anything is written; the first row that breaks a rule stops it.
// Write: on the worker of a long run, through an order data object of its own on the worker's
// connection (so the new-row defaults, the line checks and the logs of the order list apply),
// one transaction per row: a row either lands whole or leaves nothing. Each row gets an outcome
// (the text written into column O). An order is changed only while it is in entry or in an
// approval step and every one of its lines is still in entry; an item missing from the item
// master, an unknown or ended customer and a shipped line skip the row.
#pragma once
#include "basedata/imports/ImportResultCopy.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class RunContext; }

namespace tarn::sales {

// The columns of the sheet, by their letters.
enum SoImportColumn {
    SoCustomer, SoOrderNo, SoOrderDate, SoSalesman, SoPlanNo, SoItem, SoItemName, SoQuantity,
    SoUntaxedPrice, SoTaxedPrice, SoDeliveryDate, SoCstItemCode, SoCstItemName, SoRemark,
    SoImportColumns // column O: the outcome
};

struct TSoImportRow {
    int sheetRow = 0; // as the workbook counts (2 is the first data row)
    std::array<QString, SoImportColumns> cells;
    const QString& at(SoImportColumn column) const { return cells[column]; }
};

// A refused check: the row and the message key (SoOrderList_schedule).
struct TSoImportRefusal {
    int sheetRow = 0;
    const char* key = "";
};

// Everything the write needs, taken on the window's thread.
struct TSoImportPlan {
    std::vector<TSoImportRow> rows;
    QDateTime sessionNow;
    QString operatorName;
    bool canEdit = false;
    // Outcomes, from the message file.
    QString customerMissing, lineShipped, lineUpdated, lineAdded, itemMissing, orderLocked;
    QString tooLong; // (dmUpdata, err026): %1 the column, %2 its size, %3 the text's
};

struct TSoImportOutcome {
    int sheetRow = 0;
    QString customer, orderNo, item, text;
    bool written = false;
};

// Filled by the worker row by row; read on the window's thread once the run has ended, also
// after a cancel or a failure (the rows before it are in).
struct TSoImportResult {
    std::vector<TSoImportOutcome> outcomes;
    int written = 0;
    bool stateReset = false; // an order was taken back from an approval step
    basedata::ImportCells Cells() const;
};

class TSoOrderImport {
public:
    static constexpr const char* Section = "SoOrderList_schedule";
    // An order the import may change: in entry or in an approval step.
    static const QStringList& ChangeableStates();

    static std::vector<TSoImportRow> ReadRows(const sheet::Sheet& sheet, int lastRow);
    // Rows given as their cells A, B ... (trimmed), as rows 2, 3 ... of a sheet.
    static std::vector<TSoImportRow> RowsOf(const QList<QStringList>& cells);
    // The checking pass: the first row with a blank A or B (MSG17), a blank F, H, I, J or K
    // (MSG18), a quantity or price that is no number or below 0, or a delivery date that cannot
    // be read or lies before 1927-05-18 (MSG19).
    static std::optional<TSoImportRefusal> Check(const std::vector<TSoImportRow>& rows);
    // A number of H, I or J: nothing when it is none or below 0.
    static std::optional<double> SheetAmount(const QString& text);
    // The order date of a new order: C, else (unreadable, more than 2000 days before the
    // session date) the session date.
    static QDate OrderDate(const QString& text, const QDate& sessionDate);

    // The plan of the rows on the window's thread (messages, session, right).
    static TSoImportPlan Plan(TdmUpdata& dm, std::vector<TSoImportRow> rows, bool canEdit);
    // The writing pass on `conn`; the outcome of each row goes into `result` as it is done.
    // A cancel (ctx) ends it after the rows done (the current one leaves nothing); a database
    // error throws with the rows before it kept.
    static void Write(TdmUpdata& dm, db::Connection& conn, const TSoImportPlan& plan, TSoImportResult& result,
                      ui::RunContext* ctx = nullptr);
};

} // namespace tarn::sales
