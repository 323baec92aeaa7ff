// The workshop balance queries: "车间物料查询" (DEPTITEMQRY) on the department tree, with the
// department's unconsumed lines ("部门物料"), the lines of one item ("历史记录查询") and the
// later use of the surplus holdings of the history row ("使用情况"), "输出" exporting the tab
// shown; and "任务令余料查询" (WIPRMQRY), the unconsumed lines of closed orders by workshop,
// searched in the column whose title was clicked.
#pragma once
#include "basedata/personnel/Tfrmtv_DeptOnly.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ListForm.h"

class QLineEdit;
class QPushButton;

namespace tarn { class FormRegistry; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::production {

class Tfrmtv_deptItemQry : public basedata::Tfrmtv_DeptOnly {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "DEPTITEMQRY";
    explicit Tfrmtv_deptItemQry(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_deptItemQry() override;

    // "查询" of the history tab; false with a blank item code or no department.
    bool btnQry2Click();
    // The usage of the current history row (the tab "使用情况" shows it).
    void loadUsage();
    // "输出": the grid of the tab shown and its title.
    QString BitBtn1Click();

    db::DataSet& balance() { return balance_; }
    db::DataSet& history() { return history_; }
    db::DataSet& usage() { return usage_; }
    ui::GridView* gridBalance = nullptr;
    ui::GridView* gridHistory = nullptr;
    ui::GridView* gridUsage = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QPushButton* btnQry2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void tvDeptChange(const QModelIndex& node) override;

private:
    ui::GridView* addGrid(QWidget* page, const char* name, ui::DataSetModel* model);
    QString deptText() const;

    db::DataSet balance_, history_, usage_;
    ui::DataSetModel* balanceModel_ = nullptr;
    ui::DataSetModel* historyModel_ = nullptr;
    ui::DataSetModel* usageModel_ = nullptr;
};

class TfrmWipRM_qry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "WIPRMQRY";
    explicit TfrmWipRM_qry(TdmUpdata& dm, QWidget* parent = nullptr);

    // A title clicked: the search column and its label.
    void Grid1TitleButtonClick(const QString& field);
    const QString& searchField() const { return searchField_; }

private:
    TdmUpdata& dm_;
    QString searchField_;
};

void RegisterWorkshopBalanceForms(FormRegistry& registry);

} // namespace tarn::production
