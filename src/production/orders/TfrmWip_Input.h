// The dialog of a new manual work order ("新建(维修)任务令"): the item (its routing gives the
// operations), the quantity, dates and remark, and the operations with their hours. Ticked
// "返修任务令(选)" the order repairs the item (HAND); cleared before the item is chosen it is
// an additional order (ADD). "保存" checks and stores it, ticked and ready to submit; closing
// the window (its close button) saves as "保存" does, and only "取消" drops the order. Escape
// over an order entered asks first (MSG06) whether to save it so.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TfmForm.h"
#include "production/orders/WipOrders.h"
#include <memory>

class QCheckBox;
class QCloseEvent;
class QPushButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class LookupCombo; class LookupDelegate; class RowInspector; }

namespace tarn::production {

class TfrmWip_Input : public TfdForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWip_Input";

    // `canAdd`: the advanced right of the list that opens it, as its function opened.
    TfrmWip_Input(TdmUpdata& dm, bool canAdd, QWidget* parent = nullptr);
    ~TfrmWip_Input() override;

    // The item chosen (as from klp_itemcode): header texts and the routing's operations.
    void chooseItem(int itemId);
    // An operation line appended (the navigator's insert); its row.
    int addLine();
    void deleteLine(int row);
    // "保存": what is still typed ended, checked and stored; false when refused (a message said
    // why) or not stored: the dialog stays.
    bool save();
    // "取消": nothing is stored.
    void cancel();
    int savedId() const { return savedId_; }

    const ManualOrder& order() const { return order_; }
    ui::RowInspector* inspector() const { return inspector_; }
    db::DataSet& lines() { return lines_; }

    ui::LookupCombo* klp_itemcode = nullptr;
    QCheckBox* ckbType = nullptr;
    ui::GridView* Grid3 = nullptr;
    ui::LookupDelegate* techLookup = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

signals:
    void orderSaved(int id);

protected:
    // The window's close is its save: refused by its checks, the dialog stays with their word.
    void closeEvent(QCloseEvent* event) override;
    // An item chosen, a line or a header value entered.
    bool typedWork() const override;
    // Escape saves as the close does once the operator agreed (MSG06).
    bool escapeAgreed() override;

private:
    bool store();
    void showHeader();
    void readHeader();
    void fillLines();
    void processChosen(int row, const QVariantList& values);

    TdmUpdata& dm_;
    WipPrepare prepare_;
    ManualOrder order_;
    db::DataSet header_;
    db::DataSet lines_;
    std::unique_ptr<ui::DataSetModel> headerModel_;
    ui::DataSetModel* linesModel_ = nullptr;
    ui::RowInspector* inspector_ = nullptr;
    QVariantList openedHeader_;   // the header as shown when the dialog opened
    int savedId_ = 0;
    bool finished_ = false;   // saved or cancelled: the dialog may go
};

} // namespace tarn::production
