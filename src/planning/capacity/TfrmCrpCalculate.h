// 能力需求计划 (menu codes CRPPLAN and TECHPLAN): per process the hours its equipment offer in a
// date window against the hours open work orders occupy and the manufacturing requirements
// need; below, the requirements and operations of the selected process, which can be sent out
// to subcontractors whole or by operation; the load chart; the new processing demands, their
// take-over into requirements and the constraints between requirements. Without the edit right
// the form shows the load of the stored times and changes nothing. The data work is TCrpData's.
#pragma once
#include "planning/capacity/TCrpData.h"
#include "platform/db/DataSet.h"
#include "platform/ui/KitForm.h"
#include <QList>

class QCheckBox;
class QChartView;
class QCloseEvent;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class DataSetModel; class GridView; }

namespace tarn::planning {

class TfrmCrpCalculate : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CRPPLAN";
    static constexpr const char* TechMenuCode = "TECHPLAN";
    static constexpr const char* ClassName = "TfrmCrpCalculate";

    explicit TfrmCrpCalculate(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmCrpCalculate() override;

    TCrpData& Data() { return data_; }
    const QList<TechLoad>& Techs() const { return techs_; }

    // The buttons' work (the buttons defer to them; tests call them). The calculation and the
    // take-over start a long run (true: started).
    bool btnCalculateClick();
    void cdsTechAfterScroll();
    void cdsWipItemsAfterScroll();
    void PageControl1Change();
    void BitBtn3Click();       // 设置为外协
    void BitBtn4Click();       // 取消外协
    void BitBtn6Click();       // 删除加工件
    void Grid4Enter();
    void dbedtSendOutClick();  // toggles the selected operation
    void btnTechOutClick();    // 设置当前工序为外协加工
    void btnNoOutClick();      // 取消外协 (operation)
    void btnSetOutTClick();    // by importance
    bool btnToFuHeClick();     // 提取加工任务
    void btnConnectClick();    // 2.建立约束信息 (the take-over runs it itself)
    void spbtnInsertClick();   // the import dialog
    void SpeedButton1Click();  // adds the selected possible constraint
    void SpeedButton2Click();  // deletes the selected constraint
    void SpeedButton3Click();  // exports the demands
    void SpeedButton4Click();  // 删除所有负荷
    void DrawLoadChart();
    // Reloads the requirement and demand lists as they are stored.
    void ReloadRequisitions();

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLineEdit* edtHours = nullptr;
    QCheckBox* ckbWorkDays = nullptr;
    QPushButton* btnCalculate = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    ui::GridView* wwDBGrid1 = nullptr;   // processes
    ui::GridView* gridWipItems = nullptr;
    ui::GridView* gridWipLine = nullptr;
    ui::GridView* Grid4 = nullptr;       // sent out whole
    ui::GridView* gridWltechAll = nullptr;
    ui::GridView* gridNewWip = nullptr;
    ui::GridView* wwDBGrid5 = nullptr;   // possible constraints
    ui::GridView* wwDBGrid6 = nullptr;   // current constraints
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* btnTechOut = nullptr;
    QPushButton* btnNoOut = nullptr;
    QPushButton* dbedtSendOut = nullptr;
    QLineEdit* wwDBEdit1 = nullptr;      // 外协加工小时
    QLineEdit* edtHour = nullptr;
    QPushButton* btnSetOutT = nullptr;
    QPushButton* btnToFuHe = nullptr;
    QToolButton* spbtnInsert = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QCheckBox* chkLoadInType = nullptr;
    QCheckBox* ckbRep = nullptr;
    QChartView* ChartCRP = nullptr;
    QPushButton* btnChartExport = nullptr;

    db::DataSet& cdsTech() { return cdsTech_; }
    db::DataSet& cdsWipItems() { return cdsWipItems_; }
    db::DataSet& cdsWipLine() { return cdsWipLine_; }
    db::DataSet& cdsNewWip() { return cdsNewWip_; }
    db::DataSet& cdsSubNd() { return cdsSubNd_; }
    db::DataSet& qrySubAll() { return qrySubAll_; }
    db::DataSet& qryWltechAll() { return qryWltechAll_; }
    db::DataSet& cdaWipToSc() { return cdaWipToSc_; }

protected:
    // A run still going holds the close (FormKit MSG06).
    bool holdsClose(QString* why = nullptr) override;
    // FormClose: the work list of TECHPLAN and WIPPLAN recounted.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    QWidget* BuildLoadPage();
    QWidget* BuildChartPage();
    QWidget* BuildNewDemandPage();
    bool CanWrite(bool tell = true);
    void FillTechRows();
    void RecalcProcesses(const QStringList& codes);
    int CurrentTechRow() const;
    QString CurrentTech() const;
    int CurrentRequirement() const;
    int CurrentLine() const;
    void LoadLinesOf(int requirement);
    void LoadWltech();
    void ShowSelectedLine();
    QString Msg(const char* section, const char* key, const char* fallback) const;
    bool SendOutReminder(bool itemLevel);

    TdmUpdata& dm_;
    TCrpData data_;
    QList<TechLoad> techs_;
    double windowHours_ = 0;
    bool ready_ = false; // the page signals wait until every page is built
    bool itemReminder_ = true;
    bool lineReminder_ = true;
    db::DataSet cdsTech_, cdsWipItems_, cdsWipLine_, cdsNewWip_, cdsSubNd_, qrySubAll_, qryWltechAll_, cdaWipToSc_;
    ui::DataSetModel* techModel_ = nullptr;
    ui::DataSetModel* wipItemsModel_ = nullptr;
    ui::DataSetModel* wipLineModel_ = nullptr;
    ui::DataSetModel* newWipModel_ = nullptr;
    ui::DataSetModel* subNdModel_ = nullptr;
    ui::DataSetModel* subAllModel_ = nullptr;
    ui::DataSetModel* wltechModel_ = nullptr;
    ui::DataSetModel* wipToScModel_ = nullptr;
};

} // namespace tarn::planning
