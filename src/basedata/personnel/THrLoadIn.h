// The personnel import (Tfrm_Hr_loadIn) without a widget: the rows 2 to the last row of the
// first worksheet, columns A to H as trimmed texts, checked all before any is taken, then
// added to the employee list of the open employee form, which writes them at its save in one
// transaction.
//
// Columns: A employee number (code, not blank, not twice), B name (not blank), C sex ("1" or
// "0" written, anything else left empty), D native place, E identity card, F school, G field
// of study, H office telephone (each written when not blank). A number already in
// HR_Personal skips its row silently.
#pragma once
#include <QSet>
#include <QString>
#include <array>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }

namespace tarn::basedata {

class THRPersonData;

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
    // The import pass: every row whose number is not in HR_Personal becomes a new employee
    // of the list (keys reserved as one block), and the import's log waits for the save.
    // The number added; -1 when no key could be reserved (after (dmUpdata, err009); rows
    // already added stay in the list, for the caller to drop).
    int AddRows(const std::vector<THrImportRow>& rows, THRPersonData& list);

private:
    // The numbers of the rows that are in HR_Personal already.
    QSet<QString> KnownCodes(const std::vector<THrImportRow>& rows);

    TdmUpdata& dm_;
};

} // namespace tarn::basedata
