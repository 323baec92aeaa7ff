// The data work of a trading partner's master window that customers and vendors share: the
// category tree of the kind's type table read level by level with the shared tree rules, the
// partners of the chosen category or of a search, the save rules (code and name required, the
// code free, the pinyin initials), the deletion with its guard, the responsible operator's claim
// on a partner, and the category commands. Each side adds its own defaults and rules. No widget
// in here; every message and question goes through the data module's operator.
#pragma once
#include "basedata/partners/TPartnerKind.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FormContext.h"
#include "platform/ui/TreeGridForm.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::basedata {

class TPartnerMasterData : public ui::TreeGridData {
public:
    // The category commands speak with the item master's texts.
    static constexpr const char* CategorySection = "frm_ItemNewCreate";
    // The deepest level a category may get a child at (roots are level 0).
    static constexpr int DeepestParentLevel = 4;

    struct Category {
        int id = 0;
        int parentId = 0;
        QString label;
    };
    // What moving onto a partner means for an operator without the add right.
    enum class Ownership {
        Shown,   // the operator's own, or an operator with the add right
        Claimed, // had no responsible operator: now the operator's
        Hidden,  // another operator's: the pages are hidden
    };
    // The columns the list tab searches.
    static const QStringList& SearchColumns();

    TPartnerMasterData(TdmUpdata& dm, const TPartnerKind& kind);
    // The rights of the form's function: those loaded as the form (and this object with it)
    // opened; moving, categories and the claim of a partner follow them, never those of a
    // function opened since.
    void SetRights(const ui::FormRights& rights) { rights_ = rights; }

    // The kind's category table.
    const QString& CategoryTable() const { return kind_.typeTable; }
    // The kind's master table.
    const QString& MasterTable() const { return kind_.masterTable; }

    // --- The tree (TreeGridData) -----------------------------------------------------------
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return rows_; }
    // A root category also lists the partners without a category (null or 0); a deeper one
    // only its own. A null key: every partner.
    void loadRows(const QVariant& nodeKey) override;
    // Needs the edit right: the partners go into the category (their rows saved).
    bool moveRows(const QVariantList& rowKeys, const QVariant& toNode) override;

    std::optional<Category> CategoryOf(int id);
    // 0 for a root (a category whose parent is gone counts as one); -1 when it does not exist.
    int Level(int id);

    // Chooses a category and reads its partners.
    void SelectCategory(int id);
    int CurrentCategory() const { return category_; }

    // --- Categories (with the edit right where the kind asks for it) ----------------------
    // The parent of a new sibling (MSG13 without a category) / child (MSG11 below level 4).
    std::optional<int> SiblingParent(int id);
    std::optional<int> ChildParent(int id);
    // A new category under parentId: its id, or 0 when the label is blank or already used
    // among the parent's children (MSG09 for a sibling, MSG11 for a child).
    int NewCategory(int parentId, const QString& label, bool child);
    bool RenameCategory(int id, const QString& label);
    // Refused without a category (MSG13) or when the tree shows children under it (MSG14).
    // Its partners go to the parent (0 for a root) and the row goes, in one transaction.
    bool DeleteCategory(int id, bool showsChildren);

    // --- Partners --------------------------------------------------------------------------
    // Code and name required (refused without a message), the code free (MSG03), NamePy from
    // the name; written at once. The import suspends the checks.
    bool Post(int row);
    // The ownership rule for an operator without the add right (claims are written at once).
    Ownership EnterPartner(int row);
    // The list tab: the partners whose name, code or responsible operator contains the text
    // (bound); an empty text does nothing (false).
    bool Search(const QString& text);
    // The partner of a to-do alone.
    void LoadPartner(qint64 id);
    int RowOfPartner(qint64 id) const;

    // The invoice currency left: each side's rule on the currency its orders use. True when
    // the row's currency was set back.
    virtual bool CurrencyLeft(int row) { (void)row; return false; }

    // The distinct department codes (the flow departments' pick list).
    QStringList DeptCodes();

    void SetChecksEnabled(bool on) { checks_ = on; }
    bool ChecksEnabled() const { return checks_; }
    QString Msg(const QString& key) const;
    // A text of the category commands' section.
    QString CategoryMsg(const char* key) const;

protected:
    // A new partner's row with its key and PARENT -1; -1 when no key could be reserved.
    int AppendPartner();
    // Asks `question`; a partner that `inUse` finds named elsewhere is refused (MSG01); else
    // logged (10005, MSG02 + code) and deleted at once. True when the row went.
    bool DeletePartner(int row, const QString& question, const std::function<bool(int row)>& inUse);
    // The currency `used` by the partner's orders stays its invoice currency: a row that has
    // another one is told `message` and set back. True when it was set back.
    bool HoldCurrency(int row, const QString& used, const QString& message);
    QString Text(int row, const char* column) const;
    bool RowExists(int row) const;
    void Show(const QString& text) const;

    TdmUpdata& dm_;
    ui::FormRights rights_;
    db::DataSet rows_;
    int category_ = 0;

private:
    bool LabelUsed(int parentId, const QString& label);
    bool CategoriesAllowed() const;

    const TPartnerKind& kind_;
    bool checks_ = true;
};

} // namespace tarn::basedata
