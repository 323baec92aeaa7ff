// The entry dialog of an extra-material request: the requesting person, the item and its
// work order, the reason, the rework operations to add ("返回工序（增加）") and the component
// quantities to add ("增加物料"). "保存退出" checks and stores the draft, "提交审批" also
// submits it, "取消" drops what was entered. Closing the window (its close button, Escape) with
// something entered asks to save it as "保存退出" does; no stays. With nothing entered it closes.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/TfmForm.h"
#include "production/extra/ExtraMaterial.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; class LookupCombo; }

namespace tarn::production {

class TfrmWipItemAddInput : public TfdForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmWipItemAddInput";

    // `requestId` 0: a new request.
    TfrmWipItemAddInput(TdmUpdata& dm, int requestId, QWidget* parent = nullptr);
    ~TfrmWipItemAddInput() override;

    // As the lookups choose them.
    void choosePerson(int id, const QString& code, const QString& name);
    void chooseItem(const QString& itemCode);
    bool chooseOrder(int wipId);
    // A line appended for a process or a component (MSG05/MSG06 without item or order); its row.
    int addOperation(const QString& techCode);
    int addItem(int itemId);
    void deleteOperation(int row);
    void deleteItem(int row);
    // "保存退出" / "提交审批": false when refused (said why) or not stored.
    bool BitBtn3Click();
    bool BitBtn4Click();
    // "取消": after the confirmation, nothing is stored.
    void btnCloseClick();

    // Something entered since the dialog opened (a cell still being typed counts).
    bool hasTypedWork() const;

    const ExtraRequest& request() const { return request_; }
    db::DataSet& operations() { return ops_; }
    db::DataSet& items() { return items_; }

    ui::LookupCombo* dblcNeedBy = nullptr;
    ui::LookupCombo* lkcbItemcode = nullptr;
    ui::LookupCombo* lkpWipcode = nullptr;
    ui::LookupCombo* lkpTech = nullptr;
    ui::LookupCombo* lkpSubItem = nullptr;
    QLineEdit* dbeText = nullptr;
    QCheckBox* chk_AllItem = nullptr;
    QLabel* lbl_cap = nullptr;
    QTabWidget* pages = nullptr;
    ui::GridView* gridTech = nullptr;
    ui::GridView* gridItems = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* btnClose = nullptr;

signals:
    void requestSaved(int id);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool typedWork() const override { return hasTypedWork(); }
    // Escape closes as the close button does: the close asks about the work itself.
    bool escapeAgreed() override { return true; }

private:
    // Checks and stores (and submits); false when refused (said why) or not stored.
    bool store(bool submit);
    bool save(bool submit);
    // What the operator entered, as one text to compare.
    QString entered() const;
    bool orderChosen();
    void reloadOrders();
    void reloadSubItems();
    void showRequest();
    void say(const char* key);

    TdmUpdata& dm_;
    ExtraMaterial em_;
    ExtraRequest request_;
    db::DataSet ops_;
    db::DataSet items_;
    ui::DataSetModel* opsModel_ = nullptr;
    ui::DataSetModel* itemsModel_ = nullptr;
    bool closing_ = false;
    QString opened_;   // entered() as the dialog opened
};

} // namespace tarn::production
