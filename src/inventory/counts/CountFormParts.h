// What the two count windows share: their sheets as documents of a header table and a lines
// table walked in the window's order, typed into directly while open ('N'), the buttons
// "新建盘点", the window's export, "处理完，更正库存", "删除盘点" and "退出", and the clean-up
// of the count when the window closes.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/RowInspector.h"
#include <functional>

namespace tarn { class TdmUpdata; }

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

// A row of the sheet's header shown only.
inline ui::InspectorRow ReadOnlyRow(ui::InspectorRow row)
{
    row.readOnly = true;
    return row;
}

class CountSheetForm : public ui::DocumentForm {
    Q_OBJECT
public:
    ~CountSheetForm() override;
    // The sheet shown (0: none).
    int currentSheet() const;
    // "删除盘点": an open sheet goes with its lines, the newest left is shown.
    bool btnDeleteClick();
    void btnExitClick() { close(); }
    // The questions before the close say the counts are saved, or, where the clean-up removes
    // the sheet, that they go with it.
    QString keptOnClose() override;

protected:
    // Once the close is agreed (the typed counts saved by the base rule): the count's clean-up, once.
    void whenClosing() override;

    struct CountWork {
        QString sheetTable, sheetKey, linesTable, linesOrder;
        std::function<QVariantList()> keys;    // the sheets in the window's order
        std::function<bool(int sheet)> remove; // deletes an open sheet (or says why not)
        std::function<void()> cleanup;         // when the window closes
        // What the close does with the counts typed into the sheet when its clean-up removes
        // them (empty: they are saved, FormKit MSG16).
        std::function<QString(int sheet)> clearedOnClose{};
    };
    CountSheetForm(TdmUpdata& dm, CountWork work, QWidget* parent);

    // The buttons, the export one named and titled by the window; the first sheet is shown.
    void addCountButtons(const char* exportName, const char* exportText, std::function<void()> make,
                         std::function<void()> exportRun, std::function<void()> correct);
    bool actionAllowed(ui::DocumentAction action) const override;
    // Before a new sheet: the typed counts saved; false when that was refused.
    bool leaveForNewSheet();
    // The sheet as stored now, shown (and typed into while open).
    void showSheet(int sheet);

    TdmUpdata& dm_;
    CountSheets sheets_;

private:
    void keepEditing();

    CountWork work_;
    ui::DocumentAction new_{}, out_{}, correct_{}, delete_{}, exit_{};
    bool cleaned_ = false;
};

} // namespace tarn::inventory
