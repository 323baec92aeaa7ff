// Page "项目进度及材料消耗情况" of the order progress window: the first BOM level of an order
// line's product as the tree tv1, grown one level per click on a made node, and beside it the
// pages of the clicked node, each shown only when it applies: the work orders made for the line
// with their operations ("制造加工信息") and components ("制造件材料消耗信息"), or the purchase
// ("采购信息") or subcontract ("外协信息") orders serving the line, with their lines.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"
#include "sales/progress/TSoOrderProgress.h"
#include <QVariant>
#include <vector>

class QTabWidget;

namespace tarn::ui {
class CategoryTreeView;
class DataSetModel;
class GridView;
} // namespace tarn::ui

namespace tarn::sales {

// A read-only grid of the page over rows it holds.
struct ProgressGrid {
    ui::GridView* grid = nullptr;
    ui::DataSetModel* model = nullptr;
    db::DataSet rows;
    void show(db::DataSet shown);
    // The value of a field in the current row (null: no row).
    QVariant current(const QString& field) const;
};

class TSoProgressPage : public ui::KitForm {
    Q_OBJECT
public:
    TSoProgressPage(TSoOrderProgress& data, ui::FormContext ctx, QWidget* parent = nullptr);

    // The tree of an order line anew: its root with the first-level components under it. An
    // empty line clears the tree and the pages.
    void showLine(const QVariant& orderLine);
    // A click on a node: its pages shown, a made node not expanded yet gets its components.
    void tv1Click(const QModelIndex& index);

    ui::CategoryTreeView* tv1 = nullptr;
    QTabWidget* pages = nullptr;
    QWidget* tsWip = nullptr;        // 制造加工信息
    QWidget* tsPo = nullptr;         // 采购信息
    QWidget* tsSc = nullptr;         // 外协信息
    QWidget* tsWipItems = nullptr;   // 制造件材料消耗信息
    ProgressGrid wip, wipLines, wipItems, po, poLines, sc, scLines;

    bool pageShown(QWidget* page) const;
    const QVariant& line() const { return line_; }

private:
    struct TreeNode {
        ProgressNode node;
        bool expanded = false;
    };
    void addNode(const QModelIndex& parent, const ProgressNode& node, bool expanded);
    void addComponents(const QModelIndex& parent, TreeNode& node, bool firstLevel);
    void showOnly(std::initializer_list<QWidget*> shown);

    TSoOrderProgress& data_;
    QVariant line_;
    std::vector<TreeNode> nodes_;   // a tree node's key is its place here
};

} // namespace tarn::sales
