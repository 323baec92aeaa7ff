// The lower panel of sales-order entry: the product tree of the current order line with
// "提取子项目" at the left, the page "替代项目" with the line's substitution rows, "增加" and
// "删除" at the right. A tree node is read when it is first chosen; choosing one puts the grid
// on its row. The new component's code is chosen from the component's interchange group; the
// new quantity and the customer's requirement are typed. Every change is written at once
// (TSoLineSubstitutions).
#pragma once
#include "sales/orders/TSoLineSubstitutions.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include <QWidget>
#include <memory>
#include <optional>

class QModelIndex;
class QTabWidget;
class QToolButton;

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class CategoryTreeView;
class CategoryTreeModel;
class DataSetModel;
class GridCellWatch;
class GridView;
class LookupDelegate;
class LookupSource;
} // namespace tarn::ui

namespace tarn::sales {

class TSoSubstitutionPanel : public QWidget {
    Q_OBJECT
public:
    TSoSubstitutionPanel(TdmUpdata& dm, db::Connection& conn, QWidget* parent = nullptr);
    ~TSoSubstitutionPanel() override;

    TSoLineSubstitutions& Data() { return data_; }

    // The entry's current line (lineId 0: none): its rows are read, the tree emptied.
    void ShowLine(const SubstitutionLine& line);
    // "提取子项目", "增加", "删除" (the buttons call them; tests too).
    bool BuildTree();
    bool AddRow();
    bool DeleteRow();
    // Chooses a tree node (read on its first choice) and puts the grid on its row.
    void SelectNode(const QModelIndex& index);
    // The node chosen in the tree.
    std::optional<SubstitutionNode> SelectedNode() const;
    // The substitutes the New_ITEM_CODE cell offers (bound to the group when it is entered).
    ui::LookupSource* substituteSource() const { return substitutes_.get(); }

    ui::CategoryTreeView* tree = nullptr;
    QToolButton* btnExtract = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnDelete = nullptr;
    QTabWidget* tabs = nullptr;
    ui::GridView* grid = nullptr;
    ui::DataSetModel* gridModel = nullptr;
    ui::LookupDelegate* substitutePicker = nullptr;

private:
    void buildTree();
    void buildGrid();
    void cellEntered(int row, const QString& field);
    void rowEdited(int row, const QString& field);
    void substituteChosen(int row, const QVariant& itemId);
    // The buttons and the grid follow the line's state; the grid is read again.
    void refresh(int keepRow);
    // Runs database work; a failure is shown.
    bool guard(const std::function<void()>& work);

    TdmUpdata& dm_;
    SoOrderDialogs dialogs_;
    TSoLineSubstitutions data_;
    ui::CategoryTreeModel* treeModel_ = nullptr;
    ui::GridCellWatch* cells_ = nullptr;
    std::shared_ptr<ui::LookupSource> substitutes_;
    bool editable_ = false;
};

} // namespace tarn::sales
