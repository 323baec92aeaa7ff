// "订单停止及关闭" (ORDERSTOP): approved and released orders found by the column whose title the
// operator last clicked, the lines of the current order under them, and beside the list the
// work orders and the item changes of the current line. The current order can be closed by
// hand, sent back to its input department for editing, saved as an order template and printed.
// Without the advanced right the operator finds only the orders he is the salesperson of.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "sales/stop/TSoStopData.h"

class QCheckBox;
class QComboBox;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TfrmSoStop : public ui::ListForm {
    Q_OBJECT
public:
    explicit TfrmSoStop(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSoStop() override;

    // "查询": the orders of the search box and the salesperson box.
    void dpbtnFindClick();
    // A click on a list title: that column is searched, the label names it.
    void Grid1TitleButtonClick(const QString& field);
    const QString& searchColumn() const { return search_.column; }
    // "关闭订单！": asks twice, then closes the current order by hand.
    void SpeedButton1Click();
    // "返回修改": sends the current order back to its input department with a copy of its lines.
    void btnChgeClick();
    // "当前订单内容存为模板": asks for a code and saves the lines shown as an order template.
    void btnModalCopyClick();
    // "查看产品信息" of the lines' pop-up menu: the item search on the current line's item.
    void N3Click();
    void btnPrintClick();
    void btnPrnDesignClick();

    // The colour of a line of the current order (invalid: none).
    QColor lineColour(int lineRow) const;
    QColor workOrderColour(int row) const;

    QCheckBox* openOnlyBox() const { return openOnly_; }
    QComboBox* salesAgentBox() const { return agents_; }
    ui::GridView* workOrdersGrid() const { return workOrders_; }
    ui::GridView* itemChangesGrid() const { return changes_; }
    QToolButton* closeButton() const { return close_; }
    QToolButton* returnButton() const { return return_; }
    QToolButton* templateButton() const { return template_; }
    QToolButton* orderPrintButton() const { return orderPrint_; }
    QToolButton* designButton() const { return design_; }
    // The key of the current order (null: none).
    QVariant currentOrder() const;

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString msg(const char* key) const;
    void readLines();
    // The current order when the operator may change it and it has lines shown; else null,
    // the message of `emptyKey` shown where it has none.
    QVariant orderWithLines(const char* emptyKey);
    // The current line of the current order (-1: none) and its key.
    int currentLine() const;
    void showWorkOrders();
    void showItemChanges();

    TdmUpdata& dm_;
    TSoStopData data_;
    ui::TableListEdits headerEdits_{QStringLiteral("OM_So_Headers"), QStringLiteral("ID")};
    ui::TableListEdits lineEdits_{QStringLiteral("OM_So_Lines"), QStringLiteral("id")};
    SoStopSearch search_;
    bool searched_ = false;
    QList<ui::GridColumn> lineColumns_;

    QCheckBox* openOnly_ = nullptr;
    QComboBox* agents_ = nullptr;
    db::DataSet workOrderRows_;
    ui::DataSetModel* workOrderModel_ = nullptr;
    ui::GridView* workOrders_ = nullptr;
    QDateTime workOrdersLineRequested_;
    QDateTime workOrdersLineChangedEnd_;
    db::DataSet changeRows_;
    ui::DataSetModel* changeModel_ = nullptr;
    ui::GridView* changes_ = nullptr;

    QToolButton* close_ = nullptr;
    QToolButton* return_ = nullptr;
    QToolButton* template_ = nullptr;
    QToolButton* orderPrint_ = nullptr;
    QToolButton* design_ = nullptr;
};

} // namespace tarn::sales
