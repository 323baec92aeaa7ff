// The shape the customer and the vendor master windows share: on the left the category tree
// tv1 over the partner grid Grid1 and its navigator, and the tab "列表查询" with its search box
// and list; on the right pgCtrl, which each side fills with its pages. The tree's category
// commands, the search and the tab change are the same on both sides; what a row means (a new
// one, its deletion, entering it, its pages) each side gives through the hooks below.
#pragma once
#include "basedata/partners/TPartnerMasterData.h"
#include "platform/ui/TreeGridForm.h"
#include <optional>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class RowNavigator; }

namespace tarn::basedata {

// The captions of the left pane.
struct TPartnerMasterTexts {
    QString code;       // "客户编码"
    QString name;       // "客户名称"
    QString holder;     // the responsible operator: "业务员"
    QString treeTab;    // "客户类别"
    QString searchHint; // the search box's placeholder
};

class TfrmPartnerMaster : public ui::TreeGridForm {
    Q_OBJECT
public:
    ~TfrmPartnerMaster() override;

    int CurrentRow() const;
    int CurrentCategory() const;

    // Handlers (tests call them as a click would).
    void tv1NewBigClick();                 // "新建同级类别"
    void tv1NewMidClick();                 // "新建子类别"
    void N1Click();                        // "删除类别"
    void tv1Edited(const QString& label);  // the chosen category renamed (F2 asks for the label)
    void btnSchClick();                    // "查询" of the list tab
    void edtSchDblClick();                 // the operator's login name into the search box
    void PageControl1Change();             // back on the tree tab: every partner again

    ui::CategoryTreeView* tv1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QLineEdit* edtSch = nullptr;
    QPushButton* btnSch = nullptr;
    ui::GridView* gridSch = nullptr;
    QTabWidget* pgCtrl = nullptr;

protected:
    TfrmPartnerMaster(TdmUpdata& dm, TPartnerMasterData& data, QWidget* parent);
    // Builds the left pane and pgCtrl (empty); called by the side's constructor.
    void BuildLeft(const TPartnerMasterTexts& texts);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Another category: what is pending is written, its partners read.
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Partners were dragged into another category: the list is read again.
    void reloadRows() override;
    // Reads the search list again and moves the navigator to the row.
    void ShowPartners(int row);
    // Writes the pending row and what the pages hold; false when something was refused.
    bool PostPending();

    // --- What each side gives --------------------------------------------------------------
    virtual int NewPartnerRow() = 0;
    virtual bool DeletePartnerRow(int row) = 0;
    // The row inspector's pending edit goes into the row.
    virtual void CommitInspector() = 0;
    virtual void RowEntered(int row) = 0;
    virtual bool PagesSaved() = 0;
    virtual void ShowCode(int row) = 0;

    TdmUpdata& dm_;
    ui::DataSetModel* schModel_ = nullptr;

private:
    std::optional<QString> AskLabel(const QString& prompt, const QString& initial);
    void NewCategoryUnder(std::optional<int> parent, const QString& prompt, bool child);

    TPartnerMasterData& partners_;
};

} // namespace tarn::basedata
