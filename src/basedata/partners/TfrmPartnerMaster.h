// The shape the customer and the vendor master windows share: on the left the category tree
// tv1 over the partner grid Grid1 and its navigator, and the tab "列表查询" with its search box
// and list; on the right pgCtrl with the partner's page (the code box, the currency picker,
// "导入" and the row in an inspector) and the follow-up pages each side adds. The tree's pop-up
// and category commands, the search, the tab change, the code, the currency and the import are
// the same on both sides; what a row means (a new one, its deletion, its follow-up pages) each
// side gives through the hooks below.
#pragma once
#include "basedata/partners/TPartnerMasterData.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/TreeGridForm.h"
#include <optional>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class LookupCombo; class RowNavigator; }

namespace tarn::basedata {

// The captions of the left pane.
struct TPartnerMasterTexts {
    QString code;       // "客户编码"
    QString name;       // "客户名称"
    QString holder;     // the responsible operator: "业务员"
    QString treeTab;    // "客户类别"
    QString searchHint; // the search box's placeholder
};

// The partner's page on the right.
struct TPartnerPageTexts {
    QString caption;         // its tab: "客户信息"
    QString objectName;      // the page ("tsConsumer")
    QString inspectorName;   // its inspector ("cvpConsum")
    QString codeLabel;       // "客户编码："
    QString currencyLabel;   // "选择结算货币"
    QString currencyTip;     // the currency picker's tool tip (may be empty)
    QString importCaption;   // BitBtn1: "导入数据"
    bool fullPage = false;   // the long page (system parameter): the currency picker shows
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
    void edtCodeExit();                    // a typed code goes into the row
    void lkpLMnyTypeExit();                // the invoice currency left
    void BitBtn1Click();                   // the import into the chosen category

    ui::CategoryTreeView* tv1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::GridView* Grid1 = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr;
    QLineEdit* edtSch = nullptr;
    QPushButton* btnSch = nullptr;
    ui::GridView* gridSch = nullptr;
    QTabWidget* pgCtrl = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *tv1NewBig = nullptr, *tv1NewMid = nullptr, *N1 = nullptr;
    QLineEdit* edtCode = nullptr;
    ui::LookupCombo* lkpLMnyType = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    TfrmPartnerMaster(TdmUpdata& dm, TPartnerMasterData& data, QWidget* parent);
    // Builds the left pane and pgCtrl (empty); called by the side's constructor.
    void BuildLeft(const TPartnerMasterTexts& texts);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Another category: what is pending is written, its partners read.
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Partners were dragged into another category: the list is read again.
    void reloadRows() override;
    // Builds the partner's page (code box, currency picker, BitBtn1, the inspector over `rows`)
    // and adds it to pgCtrl; a side adds its own buttons to PartnerBar().
    ui::RowInspector* BuildPartnerPage(const TPartnerPageTexts& texts, const QList<ui::InspectorRow>& rows);
    QHBoxLayout* PartnerBar() const { return partnerBar_; }
    // Lays out the window and builds the tree's pop-up (the category commands and the
    // handover `handoverCaption`, the action returned), the drag and drop and the rights.
    QAction* SetUpForm(const QString& handoverCaption, const QString& categoryMime);
    // A follow-up page on pgCtrl: named, its tab added, its layout kept.
    template <class Page>
    Page* AddFollowUpPage(const char* objectName, const QString& caption)
    {
        auto* page = new Page(dm_, pgCtrl);
        AddPage(page, objectName, caption);
        return page;
    }
    // The flow departments' rows (EditInfoDept … OrderPrintDept) pick from the department codes.
    void FillDeptPickLists();
    // Reads the tree and the first partners; `page` is the right side's first page.
    void ShowFirst(QWidget* page);
    // Reads the search list again and moves the navigator to the row.
    void ShowPartners(int row);
    // A to-do's partner alone, after what is pending was written.
    void ShowPartner(qint64 id);
    // Writes the pending row and what the pages hold; false when something was refused.
    bool PostPending();
    // The close rule, and what the pages hold: a refusal keeps the form open.
    bool mayClose() override;

    // --- What each side gives --------------------------------------------------------------
    virtual int NewPartnerRow() = 0;
    virtual bool DeletePartnerRow(int row) = 0;
    // Another partner (0: none or one not yet saved) for the follow-up pages.
    virtual void ShowFollowUp(qint64 partnerId) = 0;
    virtual bool PagesSaved() = 0;

    TdmUpdata& dm_;
    ui::DataSetModel* schModel_ = nullptr;

private:
    void AddPage(QWidget* page, const char* objectName, const QString& caption);
    void RowEntered(int row);
    void ShowCode(int row);
    void FieldEdited(const QString& field);

    std::optional<QString> AskLabel(const QString& prompt, const QString& initial);
    void NewCategoryUnder(std::optional<int> parent, const QString& prompt, bool child);

    TPartnerMasterData& partners_;
    ui::RowInspector* inspector_ = nullptr;
    QHBoxLayout* partnerBar_ = nullptr;
    qint64 shownPartner_ = -1;
};

} // namespace tarn::basedata
