// The data work of the customer master (TfrmOm_Consumer_New): the category tree of
// CONSUMER_type_New read level by level with the shared tree rules, the customers of the chosen
// category or of a search, new customers with their defaults, the save rules (code and name
// required, the code free, the pinyin initials), the deletion guard, the salesman's claim on a
// customer, the invoice currency held to the one of the customer's orders, the currency written
// into the customer's price lists, and the category commands. No widget in here; every message
// and question goes through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TreeGridForm.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tarn {

class TdmUpdata;

namespace sales {

class TCustomerMasterData : public ui::TreeGridData {
public:
    static constexpr const char* Section = "frmOm_Consumer_New";
    static constexpr const char* TreeSection = "frmtv_Consumer";
    // The category commands speak with the item master's texts.
    static constexpr const char* CategorySection = "frm_ItemNewCreate";
    static constexpr const char* Table = "CONSUMER_Detail";
    static constexpr const char* TypeTable = "CONSUMER_type_New";
    // The deepest level a category may get a child at (roots are level 0).
    static constexpr int DeepestParentLevel = 4;

    struct Category {
        int id = 0;
        int parentId = 0;
        QString label;
    };
    // What moving onto a customer means for an operator without the add right.
    enum class Ownership {
        Shown,   // the operator's own, or an operator with the add right
        Claimed, // had no salesman: now the operator's
        Hidden,  // another salesman's: the pages are hidden
    };
    // The columns the list tab searches.
    static const QStringList& SearchColumns();

    explicit TCustomerMasterData(TdmUpdata& dm);

    // --- The tree (TreeGridData) -----------------------------------------------------------
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return customers_; }
    // A root category also lists the customers without a category (null or 0); a deeper one
    // only its own. A null key: every customer.
    void loadRows(const QVariant& nodeKey) override;
    // Needs the edit right: the customers go into the category (their rows saved).
    bool moveRows(const QVariantList& rowKeys, const QVariant& toNode) override;

    std::optional<Category> CategoryOf(int id);
    // 0 for a root (a category whose parent is gone counts as one); -1 when it does not exist.
    int Level(int id);

    // Chooses a category and reads its customers.
    void SelectCategory(int id);
    int CurrentCategory() const { return category_; }

    // --- Categories ------------------------------------------------------------------------
    // The parent of a new sibling (MSG13 without a category) / child (MSG11 below level 4).
    std::optional<int> SiblingParent(int id);
    std::optional<int> ChildParent(int id);
    // A new category under parentId: its id, or 0 when the label is blank or already used
    // among the parent's children (MSG09 for a sibling, MSG11 for a child).
    int NewCategory(int parentId, const QString& label, bool child);
    bool RenameCategory(int id, const QString& label);
    // Refused without a category (MSG13) or when the tree shows children under it (MSG14).
    // Its customers go to the parent (0 for a root) and the row goes, in one transaction.
    bool DeleteCategory(int id, bool showsChildren);

    // --- Customers -------------------------------------------------------------------------
    // A new customer: its row with key, PARENT -1 and, in a chosen category, the category, the
    // creation stamp and the operator as salesman (upper case).
    int NewCustomer();
    // Code and name required (refused without a message), the code free (MSG03), NamePy from
    // the name; written at once. The import suspends the checks.
    bool Post(int row);
    // Asks MSG10; a customer with a sales order is refused (MSG01); else logged (10005) and
    // deleted at once. True when the row went.
    bool DeleteCustomer(int row);
    // The ownership rule for an operator without the add right (claims are written at once).
    Ownership EnterCustomer(int row);
    // Leaving the currency: when the customer's orders carry a currency, MSG05 + it + MSG06 is
    // shown and the row's INVOICECURRENCE set back to it. True when it was set back.
    bool CurrencyLeft(int row);
    // "更新结算货币": after MSG36 the customer's price lists take its currency (and its export
    // flag where the lists have one), then MSG07. The lists changed, -1 when not asked for.
    int WriteCurrencyToPriceLists(int row);
    // The list tab: the customers whose name, code or salesman contains the text (bound); an
    // empty text does nothing (false).
    bool Search(const QString& text);
    // The customer of a to-do alone.
    void LoadCustomer(qint64 id);
    int RowOfCustomer(qint64 id) const;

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
    db::DataSet customers_;
    int category_ = 0;
    bool checks_ = true;
};

} // namespace sales
} // namespace tarn
