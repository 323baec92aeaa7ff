// The data work of the item master (Tfrm_ItemNewCreate): the category tree of inv_items_type_New
// read level by level, the items of the chosen category, new items with their defaults and code
// proposal, the checks and the write of a saved item (audit columns, pinyin initials, its name
// copied into both BOMs, the operation log, one transaction), copies, category work and moves,
// and the label check. No widget in here; every message and question goes through the data
// module's operator.
#pragma once
#include "basedata/items/TItemCodeRule.h"
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tarn {

class TdmUpdata;

namespace basedata {

class TItemMasterData : public ui::TreeGridData {
public:
    static constexpr const char* Section = "frm_ItemNewCreate";

    struct Category {
        int id = 0;
        int parentId = 0;
        QString label;
    };
    // What "复制" remembers of an item.
    struct CopySource {
        QString name, model, mapNo, description, unit, unitType;
    };
    // The chain of categories down to an item found by its code.
    struct Found {
        qint64 itemId = 0;
        QList<int> categories; // from the top down; empty for an item without a category
    };

    explicit TItemMasterData(TdmUpdata& dm);

    // --- The tree (TreeGridData) -----------------------------------------------------------
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return items_; }
    // A category's items (a top-level one also shows the items without a category); a null
    // key: the items whose category does not exist.
    void loadRows(const QVariant& nodeKey) override;
    bool moveRows(const QVariantList& rowKeys, const QVariant& toNode) override;
    bool moveNode(const QVariant& node, const QVariant& toParent) override;

    std::optional<Category> CategoryOf(int id);
    // The category and the ones above it, from the top down (the walk ends at a missing parent
    // or at a category met twice); empty when it does not exist.
    QList<Category> Chain(int id);
    // 0 for a top-level category; -1 when it does not exist.
    int Level(int id);
    bool HasChildren(int id);
    int ItemCount(int id);
    // The labels from the top-level category down to this one.
    QStringList LabelsTopDown(int id);

    // Chooses a category: clears the inserting flag and reads its items.
    void SelectCategory(int id);
    int CurrentCategory() const { return category_; }
    bool Inserting() const { return inserting_; }

    // --- Categories ------------------------------------------------------------------------
    // A new category under parentId (0: top level): its id, or 0 when refused (MSG09: the
    // label exists under the parent) or the label is blank.
    int NewCategory(int parentId, const QString& label);
    // The parent a new sibling / child of the category gets; refused with MSG13 without a
    // category and with MSG11 for a child below level 4.
    std::optional<int> SiblingParent(int id);
    std::optional<int> ChildParent(int id);
    bool RenameCategory(int id, const QString& label);
    // Refused: no category (MSG13), children (MSG14), items. Items of the category move to the
    // parent and the row goes, in one transaction.
    bool DeleteCategory(int id);
    // Categories may be moved when parameter 103010 is on and no schedule line exists.
    bool CategoriesMovable();
    // Moves a second-level category under another top-level one, or a third-level one without
    // items under another second-level one. False after the message when refused.
    bool MoveCategory(int id, int targetId);
    // The label check: the first category whose code part has the wrong length (or that lies
    // below the third level) after its message; nothing when every label is right.
    std::optional<int> CheckLabels();

    // --- Items ----------------------------------------------------------------------------
    // A new item in the chosen category with its defaults: its row, or -1 after MSG27 when the
    // category is not a third-level one without children.
    // `id`: a key the caller reserved already (an import reserves its keys as a block); 0 reserves one.
    int NewItem(int id = 0);
    // The columns a new item of the chosen category starts with (all but ID), as NewItem
    // sets them; an import gives them to the rows it writes in bulk.
    QList<QPair<QString, QVariant>> NewItemDefaults() const;
    // The prefix the code rule proposes for a new item of the chosen category; nothing when
    // the rule proposes no code there.
    std::optional<QString> CodePrefix();
    // Whether new items may go into the chosen category (a third-level one without children).
    bool TakesNewItems();
    // The code proposed for the new item of `row` when `typed` is blank (it is written into
    // CODE too); `typed` unchanged otherwise, and for a saved item.
    QString ProposeCode(int row, const QString& typed);
    // The checks (when enabled), the audit columns, the pinyin initials, the name copy into both
    // BOMs and the log, written in one transaction. False after the message when refused.
    bool Post(int row);
    // Refused with MSG02 for an item in use. True when the row went.
    bool DeleteItem(int row);
    // Leaving the drawing number of a saved item: false (the old value back in the row) when
    // the operator says no to the change or the number is in use (103036).
    bool MapNoChanged(int row, const QString& oldValue);
    // The unit or the source type was changed: warns when a made item's unit cannot be
    // scheduled and logs the change.
    void UnitChanged(int row);
    void SourceChanged(int row);

    // "复制": remembers the item; false after the message when refused.
    bool Copy(int row);
    bool HasCopySource() const { return copyCounter_ > 0; }
    // "复制为制造件" ("WIP"), "复制为外协品" ("SC"), "复制为采购物料" ("PO"): a new item named after
    // the source with the counter; its row or -1.
    int CopyAs(const QString& sourceType);

    // The offcut of an item (ReMainder.id) and its scrap item (an item code).
    bool SetRemainder(int row, int remainderId);
    void SetScrapItem(int row, const QString& code);

    // "查找": an item by its exact code; nothing after the message when the text is blank
    // (frmBomBase MSG19) or no item has it (MSG26).
    std::optional<Found> FindCode(const QString& text);
    int RowOfItem(qint64 itemId) const;

    // The import switches the checks and the save log off while it runs.
    void SetChecksEnabled(bool on) { checks_ = on; }
    bool ChecksEnabled() const { return checks_; }

    TItemCodeRule CodeRule() const;
    QString Msg(const QString& key) const;

private:
    void Show(const QString& text) const;
    bool CodeTaken(const QString& code, const QVariant& id);
    bool CheckRow(int row);
    void CopyNamesToBoms(int row);
    bool WipUnitSchedulable(int row);
    void WarnUnschedulable(int row);

    TdmUpdata& dm_;
    db::DataSet items_;
    int category_ = 0;
    bool inserting_ = false;
    bool checks_ = true;
    int copyCounter_ = 0;
    CopySource source_;
};

} // namespace basedata
} // namespace tarn
