// The personnel import (Tfrm_Hr_loadIn) without a widget: the rows 2 to the last row of the
// first worksheet, columns A to H as trimmed texts, all checked in memory on the window's
// thread before any is written (Validate, Plan), then written on a long run's worker in one
// transaction (Write): the numbers stored read once, the keys as one block, multi-row
// statements, and the import's log.
//
// Columns: A employee number (code, not blank, not twice), B name (not blank), C sex ("1" or
// "0" written, anything else left empty), D native place, E identity card, F school, G field
// of study, H office telephone (each written when not blank). A number already in
// HR_Personal skips its row silently.
#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class RunContext; }

namespace tarn::basedata {

// The employees checked and ready for the write.
struct THrImportPlan {
    QStringList columns; // ID first
    struct Row {
        int sheetRow = 0;
        QString code;
        QVariantList values; // all but ID
    };
    std::vector<Row> rows;
    std::function<void(db::Connection&)> log; // the import's log line
};

// What the write came to: the employees added, or nothing written with noKeys or error set.
struct THrImportResult {
    int added = 0;
    bool noKeys = false;
    QString error;
};

struct THrImportRow {
    int sheetRow = 0;              // as the workbook counts (2 is the first data row)
    std::array<QString, 8> cells;  // A to H, trimmed
};

class THrLoadIn {
public:
    static constexpr const char* Section = "frm_Hr_loadIn";

    explicit THrLoadIn(TdmUpdata& dm);

    // Rows 2 to lastRow (none when lastRow is below 2); cells beyond the sheet read as empty.
    static std::vector<THrImportRow> ReadRows(const sheet::Sheet& sheet, int lastRow);

    // The validation pass: stops at the first row that breaks a rule, with its message, in
    // this order: A empty, B empty, B with a quote (frmItem_LoadIn, MSG07), C, D, E, then F, G
    // or H with a quote, and a number that an earlier row already brings in
    // (frm_Hr_loadIn, MSG02). true when every row passed.
    bool Validate(const std::vector<THrImportRow>& rows);
    // The rows of a validated workbook as new employees (employed, Job_state '1'), their
    // texts held to their columns: nothing, with the message shown, when one is longer.
    std::optional<THrImportPlan> Plan(const std::vector<THrImportRow>& rows);
    // The import pass on `conn` (a worker's) in one transaction: every row whose number is not
    // in HR_Personal then is written, with the log when any is. A failure is in the result
    // after the rollback; a cancel (ctx) throws and writes nothing.
    static THrImportResult Write(db::Connection& conn, const THrImportPlan& plan, ui::RunContext* ctx = nullptr);
    // Its message on the window's thread: (dmUpdata, err009) or the write failure; true when
    // the result is a success.
    bool Report(const THrImportResult& result);

private:
    // The numbers of the rows that are in HR_Personal already.
    QSet<QString> KnownCodes(const std::vector<THrImportRow>& rows);

    TdmUpdata& dm_;
};

} // namespace tarn::basedata
