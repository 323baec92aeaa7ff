// The data of the standard code lists (TfrmStandard), without a widget: the categories (DMLB,
// which this form does not change) and the items of the chosen category (cdsDMList, DMXM).
// An item code is unique within its category: a save that would repeat one is refused. Every
// save and delete is applied at once; a refused save shows why and leaves the row as typed.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TStandardData {
public:
    // The message section of the form.
    static constexpr const char* Section = "frmStandard";
    // The key of "no category" (the root of the tree).
    static constexpr int NoCategory = -1;

    struct Category {
        int id = 0;
        QString name;
    };

    explicit TStandardData(TdmUpdata& dm);

    // Reads the categories in key order (all but the one named "Dmlb") and the edit right of
    // the function; no category is chosen.
    void Open();
    bool CanEdit() const { return canEdit_; }
    const std::vector<Category>& Categories() const { return categories_; }

    // Chooses a category (NoCategory: none, no items) and reads its items. The pending item is
    // saved first: false, and nothing changes, when that save is refused.
    bool SelectCategory(int categoryId);
    int CurrentCategory() const { return categoryId_; }

    db::DataSet& Items() { return items_; }

    // A new item of the chosen category (its row, -1 when refused or none is chosen); the
    // pending item is saved first.
    int InsertItem();
    // Saves the row: a blank code is refused (frmStandard, MSG12), so is a code the category
    // has already (frmStandard, MSG13). The code is kept without surrounding blanks.
    bool PostItem(int row);
    // Deletes the item after asking (frmStandard, MSG14); an unsaved row just goes.
    bool DeleteItem(int row);
    void CancelItemEdits();

    // Closing: saves the pending item (a refused one is dropped after its message), then
    // deletes the items whose category name no longer exists and the items without a code. A
    // failure of these deletes is logged, not shown.
    void CloseForm();

private:
    QString CategoryName(int categoryId) const;
    void LoadItems();
    bool CodeTaken(int row) const;

    TdmUpdata& dm_;
    std::vector<Category> categories_;
    db::DataSet items_;
    int categoryId_ = NoCategory;
    bool canEdit_ = false;
};

} // namespace tarn::basedata
