// The cost queries: 物料成本查询 (FNCSTITEM) an item's received documents against standard and
// estimate, 订单毛利查询 (FNCSTGAIN) sales profit per item, and 订单成本 (FINSOCOST) the cost
// composition of a sales-order line through the lots it delivered. Read only; the statements
// live in CostQueries.
#pragma once
#include "finance/costs/CostQueries.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "platform/ui/TreeGridForm.h"
#include <QHash>

class QComboBox;
class QLabel;
class QDateTimeEdit;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

// The period and item-code inputs the two item queries share, with "查询" and "退出".
struct CostQueryInputs {
    QDateTimeEdit* dtpFrom = nullptr;
    QDateTimeEdit* dtpTo = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QToolButton* btnQuery = nullptr;
    QToolButton* btnExit = nullptr;
};

class TfrmCostItemQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNCSTITEM";
    static constexpr const char* ClassName = "TfrmCostItemQry";

    explicit TfrmCostItemQry(TdmUpdata& dm, QWidget* parent = nullptr);
    // "查询": false (said) without an item code.
    bool BitBtn1Click();
    int lastYear() const { return lastYear_; }
    const QList<CostElement>& standardRows() const { return standard_; }
    const QList<CostElement>& estimateRows() const { return estimate_; }

    CostQueryInputs inputs;
    ui::GridView* gridStd = nullptr;
    ui::GridView* gridEstimate = nullptr;
    ui::GridView* gridWipOwn = nullptr;
    ui::GridView* gridScOwn = nullptr;
    QWidget* tsStd = nullptr;
    QWidget* tsEstimate = nullptr;

private:
    void showRow(int sourceRow);
    int tabOf(QWidget* grid) const;
    TdmUpdata& dm_;
    int lastYear_ = 0;
    QList<CostElement> standard_, estimate_;
    db::DataSet stdRows_, estimateRows_;
    ui::DataSetModel* stdModel_ = nullptr;
    ui::DataSetModel* estimateModel_ = nullptr;
};

class TfrmCostOmQry : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNCSTGAIN";
    static constexpr const char* ClassName = "TfrmCostOmQry";

    explicit TfrmCostOmQry(TdmUpdata& dm, QWidget* parent = nullptr);
    bool BitBtn1Click();
    CostQueryInputs inputs;

private:
    TdmUpdata& dm_;
};

// "确定已销售项目": the sales orders of a period and their shipped lines.
class TSoOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TSoOrdersPage(TdmUpdata& dm, ui::FormContext ctx);
    void BitBtn1Click();
    // Customers and salesmen of the orders dated in the period.
    void fillChoices();
    // The shipped line the composition is asked for (0: none).
    int currentLine() const;

    QDateTimeEdit* dtpFrom = nullptr;
    QDateTimeEdit* dtpTo = nullptr;
    QComboBox* cbCustomer = nullptr;
    QComboBox* cbSalesman = nullptr;
    QToolButton* btnCompose = nullptr;

private:
    TdmUpdata& dm_;
};

// The tree of a sales-order line: its delivered lots, and under a made or subcontracted lot the
// lots its order was issued, read when the node is first chosen.
class TSoCostTreeData : public ui::TreeGridData {
public:
    explicit TSoCostTreeData(db::Connection& conn) : conn_(conn) {}
    void setLine(int soLine);
    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return components_; }
    void loadRows(const QVariant& nodeKey) override;
    QVariant rowKey(int row) override { return components_.value(row, QStringLiteral("id")); }

    const CostQueries::Producer& producer() const { return producer_; }
    bool nodeWithoutItem() const { return noItem_; }
    db::DataSet components_, operations_;

private:
    db::Connection& conn_;
    int soLine_ = 0;
    QHash<int, QString> texts_;       // node key (stock-out line) -> its text
    CostQueries::Producer producer_;
    bool noItem_ = false;
};

class TSoCostTreePage : public ui::TreeGridForm {
    Q_OBJECT
public:
    TSoCostTreePage(TdmUpdata& dm, ui::FormContext ctx);
    void showLine(int soLine);
    TSoCostTreeData& treeData() { return data_; }
    QTabWidget* pagesBox = nullptr;
    ui::GridView* gridOperations = nullptr;
    QLabel* lblSubcontract = nullptr;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TdmUpdata& dm_;
    TSoCostTreeData data_;
    ui::DataSetModel* operationsModel_ = nullptr;
};

class TfrmSoItemCost : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FINSOCOST";
    static constexpr const char* ClassName = "TfrmSoItemCost";

    explicit TfrmSoItemCost(TdmUpdata& dm, QWidget* parent = nullptr);
    // "查看构成信息" on the current shipped line.
    bool btnComposeClick();

    TSoOrdersPage* orders = nullptr;
    TSoCostTreePage* tree = nullptr;
};

} // namespace tarn::finance
