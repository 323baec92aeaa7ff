// The component substitutions a customer asks for on one sales-order line
// (OM_So_Lines_Item_Changes): the line's product tree read a level at a time with the
// quantities of its explosion, the rows of the line, and the work on them — a row added for a
// component, the substitute chosen from the component's interchange group (ItemChgeDetail),
// the new quantity and the customer's requirement, the delete with its log. Every change is
// written at once, in one transaction. Rows change only while the line is OP_STATE 'NEW' and
// parameter 201040 is on. Questions and messages go through SoOrderQuestions; no widget here.
#pragma once
#include "platform/db/DataSet.h"
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
} // namespace tarn

namespace tarn::sales {

class SoOrderQuestions;

// A node of the product tree with everything a substitution row takes from it; the row never
// parses the node's text, so codes holding '_' are safe.
struct SubstitutionNode {
    bool isRoot = false;
    int bomNode = 0;          // the root: the item's BOM_ID; a component: its product-BOM row ID
    // The node its own components hang under: the item's BOM_ID when it has one (a made part
    // used in several products has one node), else the row itself.
    int childNode = 0;
    int itemId = 0;
    QString itemCode;
    QString itemName;
    int parentItemId = 0;     // components only
    QString parentCode;
    int parentBomNode = 0;
    double quantity = 0;      // per parent, from the explosion (0 when it has no row for it)

    // Root: code_name; a component: code_quantity_name.
    QString text() const;
    // The node as one value (a tree key) and back.
    QVariant toVariant() const;
    static SubstitutionNode fromVariant(const QVariant& value);
};

// The order line the rows belong to, as the entry form shows it.
struct SubstitutionLine {
    int lineId = 0;           // 0: no line
    int itemId = 0;
    QString itemCode;
    QString opState;          // of the line shown; a stored line's own state is read again
    QString customerCode;
};

class TSoLineSubstitutions {
public:
    static constexpr const char* Section = "frmOm_OrderInput";
    static constexpr int LogCode = 1;
    static inline const QString RootRefusal = QStringLiteral("不能更改产成品");
    static inline const QString BranchRefusal = QStringLiteral("产品分支不能被替代！");
    static inline const QString NegativeRefusal = QStringLiteral("构成数量不能小于零！");
    static inline const QString NoComponentRefusal = QStringLiteral("请在左侧先选择需要替代的物料，然后再试！");
    static inline const QString DeleteQuestion =
        QStringLiteral("若该订单已经进行MRP计划，则删除替代设置会产生呆滞物料！确定要删除吗？");

    // Neither is owned; `conn` is the one the rows are read and written on.
    TSoLineSubstitutions(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions);

    // The line shown: its rows are read again and the tree is dropped. Throws db::DbError.
    void SetLine(const SubstitutionLine& line);
    const SubstitutionLine& Line() const { return line_; }
    // The rows of the line (key ID), in the order they were added.
    db::DataSet& Rows() { return rows_; }
    // The row of a component (SUB_ITEM_ID), -1 when it has none.
    int RowOf(int subItemId) const;
    // Rows may be added and changed: parameter 201040 on, a line, in OP_STATE 'NEW'.
    bool Editable();

    // "提取子项目": the root of the line's item and the explosion of its quantities. False
    // without line or parameter, or with MSG23 when the item has no product BOM. A line past
    // 'NEW' gets its tree with MSG24 and stays read-only.
    bool BuildTree();
    const std::optional<SubstitutionNode>& Root() const { return root_; }
    // The components of a node in the product BOM (by code with parameter 104135, else as
    // entered); quantities from the explosion. Throws db::DbError.
    std::vector<SubstitutionNode> Children(const SubstitutionNode& node);
    // Whether the node has components (a product branch). Throws db::DbError.
    bool HasChildren(const SubstitutionNode& node);

    // "增加" for a node: the index of its new row, or of the row it has already; -1 when
    // refused (said) or the write failed (said).
    int Add(const SubstitutionNode& node);
    // The interchange group (ItemChgeDetail.Mid) offered for a row while `selected` is the node
    // chosen in the tree: -1 after the refusal for a row of another component; 0 (nothing
    // offered) for the line's own item and, after the refusal, for a product branch.
    int AlternativeGroup(int row, const SubstitutionNode* selected);
    // The substitutes offered for a row while `selected` is the node chosen in the tree: ID,
    // CODE, NAME, UNIT_OF_ISSUE, LOW_LEVEL_CODE of the component's interchange group. Empty,
    // after the refusal, for a row of another component or a product branch.
    db::DataSet Alternatives(int row, const SubstitutionNode* selected);
    // Leaving the New_ITEM_CODE cell with a substitute chosen: it is copied into the row
    // (USE_STATE 'N'), its low-level code raised to the component's when lower, and the row
    // written. False when refused (said) or it is not one of the offered items.
    bool ChooseSubstitute(int row, const SubstitutionNode* selected, int newItemId);
    // A row edited in the grid (NdChgeToNum, TechComment) is posted: checked and written at
    // once. A refusal is said and the row gets its stored values back.
    bool Post(int row);
    // "删除": the question, then the row deleted and logged in one transaction. False when
    // declined, refused or failed.
    bool Delete(int row);

private:
    QString Msg(const char* section, const char* key) const;
    bool Refuse(const QString& text);
    bool LineStillNew();
    int ItemLowLevel(int itemId);
    // Writes the rows' changes and `more` in one transaction; on failure says so and drops the
    // changes not written.
    bool Write(const std::function<void(db::Connection&)>& more = {});
    double ExplodedQty(int parentNode, int itemId) const;

    TdmUpdata& dm_;
    db::Connection& conn_;
    SoOrderQuestions& ask_;
    SubstitutionLine line_;
    db::DataSet rows_;
    db::DataSet explosion_;
    std::optional<SubstitutionNode> root_;
};

} // namespace tarn::sales
