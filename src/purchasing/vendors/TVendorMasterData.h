// The data work of the vendor master (TfrmPo_Vendor_New): the category tree of
// VENDOR_type_New read level by level with the shared tree rules, the vendors of the chosen
// category or of a search, new vendors with their defaults, the save rules (code and name
// required, the code free, the pinyin initials), the deletion guard, the buyer's claim on a
// vendor, the invoice currency held to the one of the vendor's order lines, the vendors about
// to expire, and the category commands. No widget in here; every message and question goes
// through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tarn {

class TdmUpdata;

namespace purchasing {

class TVendorMasterData : public ui::TreeGridData {
public:
    static constexpr const char* Section = "frmPo_Vendor_New";
    // The category commands speak with the item master's texts.
    static constexpr const char* CategorySection = "frm_ItemNewCreate";
    static constexpr const char* Table = "VENDOR_Detail";
    static constexpr const char* TypeTable = "VENDOR_type_New";
    // The deepest level a category may get a child at (roots are level 0).
    static constexpr int DeepestParentLevel = 4;

    struct Category {
        int id = 0;
        int parentId = 0;
        QString label;
    };
    // What moving onto a vendor means for an operator without the add right.
    enum class Ownership {
        Shown,   // the operator's own, or an operator with the add right
        Claimed, // had no buyer: now the operator's
        Hidden,  // another buyer's: the pages are hidden
    };
    // The columns the list tab searches.
    static const QStringList& SearchColumns();

    explicit TVendorMasterData(TdmUpdata& dm);

    // --- The tree (TreeGridData) -----------------------------------------------------------
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return vendors_; }
    // A root category also lists the vendors without a category (null or 0); a deeper one
    // only its own. A null key: every vendor.
    void loadRows(const QVariant& nodeKey) override;
    // Needs the edit right: the vendors go into the category (their rows saved).
    bool moveRows(const QVariantList& rowKeys, const QVariant& toNode) override;

    std::optional<Category> CategoryOf(int id);
    // 0 for a root (a category whose parent is gone counts as one); -1 when it does not exist.
    int Level(int id);

    // Chooses a category and reads its vendors.
    void SelectCategory(int id);
    int CurrentCategory() const { return category_; }

    // --- Categories (each needs the edit right) -----------------------------------------
    // The parent of a new sibling (MSG13 without a category) / child (MSG11 below level 4).
    std::optional<int> SiblingParent(int id);
    std::optional<int> ChildParent(int id);
    // A new category under parentId: its id, or 0 when the label is blank or already used
    // among the parent's children (MSG09 for a sibling, MSG11 for a child).
    int NewCategory(int parentId, const QString& label, bool child);
    bool RenameCategory(int id, const QString& label);
    // Refused without a category (MSG13) or when the tree shows children under it (MSG14).
    // Its vendors go to the parent (0 for a root) and the row goes, in one transaction.
    bool DeleteCategory(int id, bool showsChildren);

    // --- Vendors -------------------------------------------------------------------------
    // How many days before its END_DATE a vendor is shown in red.
    static constexpr int ExpiryWarningDays = 10;

    // A new vendor: its row with key, PARENT -1, END_DATE the session date + 600 days, the
    // creation stamp and the chosen category.
    int NewVendor();
    // Code and name required (refused without a message), the code free (MSG03), NamePy from
    // the name; written at once. The import suspends the checks.
    bool Post(int row);
    // Asks MSG08; a vendor named by a purchase or a subcontract order is refused (MSG01); else
    // logged (10005) and deleted at once. True when the row went.
    bool DeleteVendor(int row);
    // The ownership rule for an operator without the add right (claims are written at once).
    Ownership EnterVendor(int row);
    // Leaving the currency: when lines of the vendor's purchase orders carry a currency, MSG05
    // is shown and the row's INVOICECURRENCE set back to it. True when it was set back.
    bool CurrencyLeft(int row);
    // The vendor ends (END_DATE) before the session date + ExpiryWarningDays.
    bool Expiring(int row) const;
    // The list tab: the vendors whose name, code or buyer contains the text (bound); an
    // empty text does nothing (false).
    bool Search(const QString& text);
    // The vendor of a to-do alone.
    void LoadVendor(qint64 id);
    int RowOfVendor(qint64 id) const;

    // The distinct department codes (the flow departments' pick list).
    QStringList DeptCodes();

    void SetChecksEnabled(bool on) { checks_ = on; }
    bool ChecksEnabled() const { return checks_; }
    QString Msg(const QString& key) const;
    // A text of the category commands' section.
    QString CategoryMsg(const char* key) const;

private:
    void Show(const QString& text) const;
    bool LabelUsed(int parentId, const QString& label);

    TdmUpdata& dm_;
    db::DataSet vendors_;
    int category_ = 0;
    bool checks_ = true;
};

} // namespace purchasing
} // namespace tarn
