// 订单录入 (menu code ORDERINPUT): the salesman's orders being entered ('NEW', 'REEDIT', types 1
// and 10) with the lines of the current order under them and their totals, red where a price
// is below cost plus the margin. "新建订单" and "编辑" open the entry form on the list's own
// order data object (TSoOrderDocs), which the entry form edits, so the list stays open
// underneath and refuses to close while the entry form exists. "关闭订单" closes an order by
// hand; "导入订单" imports orders from a workbook; a title click orders the list and points the
// search at that column. Showing the list runs the automatic release, closing it the purge and
// the work-list recount.
#pragma once
#include "platform/ui/ListForm.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/orders/TSoOrderDocs.h"
#include <QPointer>

class QCheckBox;
class QCloseEvent;
class QShowEvent;

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

// The order work asks and tells through the operator's message boxes.
class SoOrderDialogs final : public SoOrderQuestions {
public:
    explicit SoOrderDialogs(TdmUpdata& dm) : dm_(dm) {}
    bool Ask(const QString& text) override;
    void Say(const QString& text) override;

private:
    TdmUpdata& dm_;
};

class TSoOrderList_schedule : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "ORDERINPUT";
    static constexpr const char* ClassName = "TSoOrderList_schedule";
    static constexpr const char* Section = "SoOrderList_schedule";

    explicit TSoOrderList_schedule(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TSoOrderList_schedule() override;

    // The open list, whose orders the entry form edits; null when none is open.
    static TSoOrderList_schedule* Instance(TdmUpdata& dm);
    TSoOrderDocs& Orders() { return orders_; }

    // "新建订单", "编辑", "关闭订单" (the buttons call them; tests too).
    bool NewOrder();
    bool EditOrder();
    bool CloseOrder();
    // "导入订单": the import dialog, modally; after an import the list says MSG22 and closes.
    bool ImportOrders();
    // "取全部订单/只取个人订单".
    void SetAllOrders(bool all);
    // The entry form has closed: the grid, "新建订单" and the search work again, and the
    // orders and the current order's lines are read again.
    void EntryClosed();
    // The entry form built on the list's orders: it cannot outlive them, so it goes before the
    // list does, whichever of the two a teardown reaches first.
    void EntryOpened(QWidget* entry) { entry_ = entry; }
    // The column the search box searches (a title click chooses it) and its label.
    void ChooseSearchColumn(const QString& field);

    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnCloseOrder = nullptr;
    QToolButton* btnImport = nullptr;
    QToolButton* btnExit = nullptr;
    QCheckBox* chkAll = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString msg(const char* key) const;
    bool openEntry();
    void setEntering(bool entering);
    // The current order loaded with its lines: the footer and the red lines.
    void showOrder(int sourceRow);
    void readOrders(const QVariant& keepKey);

    TdmUpdata& dm_;
    SoOrderDialogs dialogs_;
    TSoOrderDocs orders_;
    QVariant shownKey_;
    QList<QVariant> redLines_;
    bool released_ = false;
    bool entering_ = false;   // an entry form works on the orders
    QPointer<QWidget> entry_;
};

} // namespace tarn::sales
