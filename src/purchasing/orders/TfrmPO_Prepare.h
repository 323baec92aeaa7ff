// "定单准备" (POPREPARE): the orders in preparation of the latest run and the manual ones above,
// the current order's lines below. The buyer edits the lines (ordered quantity, delivery date,
// remarks), enters manual orders ("新建手工采购订单") and passes the ticked orders on in the
// approval flow ("继续采购流程处理"). The audit, approval and confirmation lists build on it
// with their own states, buttons and menu code.
#pragma once
#include "platform/ui/ListForm.h"
#include "purchasing/orders/PoPrepare.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class PictureBox; }

namespace tarn::purchasing {

class TfrmPoNewOrder;

class TfrmPO_Prepare : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPO_Prepare";
    // What a list of orders built on this one shows and edits.
    struct Setup {
        const char* objectName;
        const char* title;
        const char* menuCode; // recounted when the form closes
        QStringList states;   // the states listed
        QStringList headerFields; // the header cells edited (written with the step)
        QStringList lineFields;   // the line cells edited (written at once)
        bool deptScoped = true;   // the list keeps to the operator's department (400001)
        // The list's SELECT (alias h, key ID) in place of the states' one.
        std::function<QPair<QString, QVariantList>(db::Connection&)> listQuery{};
        QList<ui::GridColumn> moreHeaderColumns{};
        QList<ui::GridColumn> moreLineColumns{};
        std::function<void(db::Connection&)> beforeList{}; // runs before the list is first read
    };

    static constexpr const char* MenuCode = "POPREPARE";

    explicit TfrmPO_Prepare(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPO_Prepare() override;

    // "继续采购流程处理": the orders moved (-1 when the step failed or did not run).
    int btn_OKClick();
    // "新建手工采购订单": the dialog of a new manual order (null when it did not open).
    TfrmPoNewOrder* btnNewOrderClick();
    TfrmPoNewOrder* NewOrderDialog() const { return newOrder_; }
    // The current order's totals in the lines' totals row ("采购金额").
    void ShowLineTotals();
    void N1Click();
    void N3Click();
    bool insertAllowed() const { return insertAllowed_; }

    QToolButton* btn_OK = nullptr;
    QToolButton* btnNewOrder = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QAction* N1 = nullptr;
    QAction* N3 = nullptr;
    ui::PictureBox* Image1 = nullptr;

protected:
    TfrmPO_Prepare(TdmUpdata& dm, const Setup& setup, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    TdmUpdata& dm() const { return dm_; }
    // The step button's work ("继续采购流程处理" here).
    virtual void okPressed() { btn_OKClick(); }
    // The colour of a line cell in every order list.
    static QColor LineColor(const QString& field);
    PoPrepare& prepare() { return prepare_; }

private:
    void build(const Setup& setup);
    void lineChanged();
    void showImage();
    QString currentItemCode();

    TdmUpdata& dm_;
    QString menuCode_;
    PoPrepare prepare_;
    PoPrepare::HeaderEdits headerEdits_;
    PoPrepare::LineEdits lineEdits_;
    std::unique_ptr<TPictureHolder> picture_;
    QPointer<TfrmPoNewOrder> newOrder_;
    bool insertAllowed_ = false;
};

} // namespace tarn::purchasing
