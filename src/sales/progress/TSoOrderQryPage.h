// Page "订单查询" of the order progress window: approved and released orders of a period found
// by the text of the column whose title was clicked last, their lines under them, and the
// production order sheet printed order after order.
#pragma once
#include "sales/progress/TSoOrderProgress.h"
#include "sales/queries/TQueryListForm.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TSoOrderQryPage : public TQueryListForm {
    Q_OBJECT
public:
    TSoOrderQryPage(TdmUpdata& dm, TSoOrderProgress& data, ui::FormContext ctx, QWidget* parent = nullptr);

    // "查询": false when the search was refused (over the Internet without a text).
    bool btnQryClick();
    // A click on an order title: that column is searched, the label before the text names it.
    void Grid1TitleButtonClick(const QString& column);
    // The hint of the order grid follows the current cell: the state column explains the states.
    void Grid1CellChanged(int column);
    // "打印生产订单": the current order marked printed and its sheet shown; the next order of the
    // list becomes current. False without an order or when it failed.
    bool btnPrintClick();
    // "修改报表格式".
    void btnPrnDesignClick();

    QVariant currentOrder() const;
    // The current order line's ID (null: none).
    QVariant currentLine() const;
    const QString& searchColumn() const { return searchColumn_; }
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrnDesign = nullptr;
    QToolButton* BitBtn4 = nullptr;   // "查看进度信息", connected by the window

private:
    QString msg(const char* key) const;

    TdmUpdata& dm_;
    TSoOrderProgress& data_;
    QString searchColumn_ = QStringLiteral("ORDER_CODE");
};

} // namespace tarn::sales
