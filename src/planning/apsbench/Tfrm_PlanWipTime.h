// "APS排程" (WIPPLAN): the planner's scheduling workbench. Four numbered steps: refresh the
// manufacturing requisitions, run the finite scheduling, query the proposals up to a cut-off,
// release the ticked ones. Between query and release the planner corrects a proposal (issuing
// department, work-order code, texts) and its operation lines (equipment, quantity, dates,
// description, deletion), sees them as a Gantt chart, looks at an equipment's load, and follows
// the sales-order lines with their proposals and component changes.
#pragma once
#include "planning/apsbench/ApsBenchData.h"
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/LongRun.h"

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GanttView; class GridView; class LookupCombo; class LookupSource; }

namespace tarn::planning {

class ApsRun;
class CellColourModel;
class Tdm_APS;
class TfrmWip_TechQry;

class Tfrm_PlanWipTime : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "Tfrm_PlanWipTime";
    static constexpr const char* MenuCode = "WIPPLAN";
    static constexpr const char* Section = "frm_PlanWipTime";

    explicit Tfrm_PlanWipTime(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_PlanWipTime() override;

    void btnGetNdClick();
    bool btnScheduleClick();
    void btnQryClick();
    void btnSendClick();
    void btnPrintClick();
    void btnOutClick();
    void chkSelectClick();
    void N1Click();
    void N3Click();
    void PageControl1Change();
    void pCtrl_OlInfoChange();
    void ckbox_WipingClick();

    bool queried() const { return queried_; }
    QDateTime defaultCutOff() const { return defaultCutOff_; }
    db::DataSet& requisitions() { return res_; }
    db::DataSet& proposals() { return wipMain_; }
    db::DataSet& proposalLines() { return wipLine_; }
    db::DataSet& lineChanges() { return changes_; }
    CellColourModel* proposalModel() const { return mainModel_; }
    CellColourModel* lineModel() const { return lineModel_; }
    // Makes a proposal / an operation line current (its row in the data set).
    void showProposal(int row);
    void showLine(int row);

    QPushButton* btnGetNd = nullptr;
    QPushButton* btnSchedule = nullptr;
    QPushButton* btnQry = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnOut = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QRadioButton* rdo_readyall = nullptr;
    QRadioButton* rdo_part = nullptr;
    QRadioButton* rdo_all = nullptr;
    QCheckBox* ckb_havesub = nullptr;
    QCheckBox* chkSelect = nullptr;
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QLineEdit* edtItemCode = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* pCtrl_OlInfo = nullptr;
    ui::GridView* wwDBGrid2 = nullptr;
    ui::GridView* wwDBGrid3 = nullptr;
    ui::GridView* Grid2 = nullptr;
    ui::GridView* Grid3 = nullptr;
    ui::GridView* gridChanges = nullptr;
    ui::LookupCombo* lkpDept = nullptr;
    QLineEdit* edtWipCode = nullptr;
    ui::LookupCombo* lkpEquip = nullptr;
    QDateTimeEdit* dateStart = nullptr;
    QDateTimeEdit* dateEnd = nullptr;
    ui::GanttView* DBChart1 = nullptr;
    QTreeWidget* tv_schdule = nullptr;
    QCheckBox* ckbox_Wiping = nullptr;
    QMenu* PopupMenu1 = nullptr;

signals:
    // The scheduling run committed; the proposals page is shown.
    void scheduleEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    QWidget* BuildRequisitionPage();
    QWidget* BuildResultPage();
    void cdsWipResAfterScroll();
    void cdsWipMainAfterScroll();
    void loadRequisitions();
    void loadProposals(int keepId = 0);
    void loadLines(int keepId = 0);
    void drawLineGantt();
    void buildTree();
    void treeItemChosen(QTreeWidgetItem* item);
    void proposalEdited(int row, const QString& field);
    void lineEdited(int row, const QString& field);
    void deptChosen();
    void wipCodeLeft();
    void equipChosen();
    void startLeft();
    void endLeft();
    void applySelection(bool tell);
    bool tell(const BenchResult& r);
    int currentProposalId() const;
    int currentLineId() const;
    int currentProposalRow() const;
    int currentLineRow() const;
    void updateButtons();
    QString Msg(const char* key, const char* fallback) const;

    TdmUpdata& dm_;
    ApsBenchData data_;
    std::unique_ptr<Tdm_APS> aps_;
    std::unique_ptr<ApsRun> run_;
    db::DataSet res_, resLines_, wipMain_, wipLine_, changes_;
    ui::DataSetModel* resModel_ = nullptr;
    ui::DataSetModel* resLineModel_ = nullptr;
    CellColourModel* mainModel_ = nullptr;
    CellColourModel* lineModel_ = nullptr;
    ui::DataSetModel* changesModel_ = nullptr;
    std::shared_ptr<ui::LookupSource> equipSource_;
    QDateTime cutOffEnd_;
    QDateTime defaultCutOff_;
    bool queried_ = false;
    bool releaseAllowed_ = false;
    bool loading_ = false;
    QString wipCodeAtEntry_;
};

} // namespace tarn::planning
