/*
 * Joins the order search and the progress tree in one window over a single shared query object.
 * The button on the orders page passes the current line to the tree and switches pages, while
 * moving to another order or line clears the tree.
 */
#include "sales/progress/TfrmSO_Order_Qry.h"
#include "platform/ui/GridView.h"
#include "sales/progress/TSoOrderProgress.h"
#include "sales/progress/TSoOrderQryPage.h"
#include "sales/progress/TSoProgressPage.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QToolButton>

namespace tarn::sales {

TfrmSO_Order_Qry::TfrmSO_Order_Qry(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), data_(std::make_unique<TSoOrderProgress>(dm.Data_01()))
{
    setObjectName(QStringLiteral("frmSO_Order_Qry"));
    setWindowTitle(QStringLiteral("订单查询"));
    orders_ = new TSoOrderQryPage(dm, *data_, context());
    progress_ = new TSoProgressPage(*data_, context());
    addPage(orders_, QStringLiteral("订单查询"));
    addPage(progress_, QStringLiteral("项目进度及材料消耗情况"));
    connect(orders_->BitBtn4, &QToolButton::clicked, this, &TfrmSO_Order_Qry::BitBtn4Click);
    orders_->addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    // Another order line leaves the tree of the one shown.
    connect(orders_->detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The comparison keeps the tree when the current row changes but still stands for the line
        // shown.
        if (progress_->line() != orders_->currentLine())
            progress_->showLine(QVariant());
    });
    connect(orders_, &ui::ListForm::currentRowChanged, this, [this] { progress_->showLine(QVariant()); });
    resize(1100, 700);
}

TfrmSO_Order_Qry::~TfrmSO_Order_Qry()
{
    // Both pages hold a reference to the object in data_, and members are destroyed before the
    // base class deletes child widgets, so the pages go first.
    delete progress_;
    delete orders_;
}

void TfrmSO_Order_Qry::BitBtn4Click()
{
    const QVariant line = orders_->currentLine();
    if (line.isNull())
        return;
    progress_->showLine(line);
    showPage(progress_);
}

} // namespace tarn::sales
