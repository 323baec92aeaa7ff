// What the two count windows share: their sheets as documents of a header table and a lines
// table walked newest first or in order, a button of the window's own in any state, and the
// lines typed into directly while the sheet is open.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/RowInspector.h"
#include <functional>

class QToolButton;

namespace tarn::inventory {

// Sheets of a count: keys as `keys` gives them, open while Has_Change_Other is 'N'.
class CountSheets : public ui::TableDocument {
public:
    CountSheets(db::Connection& conn, ui::DocumentTables tables, std::function<QVariantList()> keys)
        : ui::TableDocument(conn, std::move(tables), [](const QString&) { return QVariant(); }), keys_(std::move(keys))
    {
    }
    QVariantList documentKeys() override { return keys_(); }

private:
    std::function<QVariantList()> keys_;
};

// The tables of a count: the sheet's key column, the lines' table.
ui::DocumentTables CountSheetTables(const QString& sheetTable, const QString& sheetKey, const QString& linesTable,
                                    const QString& linesOrder);

// A button of the window, named; the window decides when it is enabled (actionAllowed).
ui::DocumentAction AddCountAction(ui::DocumentForm& form, const char* name, const char* text, std::function<void()> run);

// A row of the sheet's header shown only.
inline ui::InspectorRow ReadOnlyRow(ui::InspectorRow row)
{
    row.readOnly = true;
    return row;
}

} // namespace tarn::inventory
