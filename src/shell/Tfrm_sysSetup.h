// The system settings "系统参数" (menu code SYSSETUP): a window of its own, centred, freed on
// close. Pages: the system parameters, the numbering rules (with "输出"), the transport costs
// between places, the maintenance buttons, the report-template descriptions with the restore
// of a template from the report folder, and the data check. Rows edited in the three grids
// are written at once; the template descriptions when the form closes, which also reloads the
// system parameters into the running client. TSysSetup does the data work.
#pragma once
#include "platform/ui/KitForm.h"
#include "platform/ui/RowNavigator.h"
#include "shell/TSysSetup.h"
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tarn {

class TdmUpdata;
namespace ui { class DataSetModel; class GridView; }

inline constexpr char MenuCodeSysSetup[] = "SYSSETUP";

class Tfrm_sysSetup : public ui::KitForm {
    Q_OBJECT
public:
    explicit Tfrm_sysSetup(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrm_sysSetup() override;

    TSysSetup& Setup() { return *setup_; }

    void PageControl1Change(int index);
    void N1Click();
    void btnOutClick();
    void cdsSysAfterPost(int row);
    void cdsBMGZAfterPost(int row);
    void cdsAddressAfterPost(int row);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void btnNamePyUpdateClick();
    void btnDelItemOPClick();
    void btnDel_SoClick();
    void btnDelAll_infoClick();
    void BitBtn13Click();
    void BitBtn12Click();
    void BitBtn3Click();
    void BitBtn11Click();

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // 系统运行参数
    QWidget* TabSheet2 = nullptr; // 单据编码规则
    QWidget* TabSheet3 = nullptr; // 地点权值
    QWidget* TabSheet4 = nullptr; // 系统日常维护
    QWidget* TabSheet5 = nullptr; // 报表模板维护
    QWidget* TabSheet6 = nullptr; // 系统数据检查
    QTabWidget* PageControl2 = nullptr; // 地址邻接表
    ui::GridView* gridSys = nullptr;
    ui::GridView* gridBmgz = nullptr;
    ui::GridView* gridAddress = nullptr;
    ui::GridView* gridReport = nullptr;
    ui::DataSetModel* sysModel = nullptr;
    ui::DataSetModel* bmgzModel = nullptr;
    ui::DataSetModel* addressModel = nullptr;
    ui::DataSetModel* reportModel = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    ui::RowNavigator* DBNavigator1 = nullptr; // pages 0 and 1: moves only
    ui::RowNavigator* DBNavigator2 = nullptr; // the transport costs: moves, insert and delete
    QPushButton* btnOut = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* btnNamePyUpdate = nullptr;
    QPushButton* btnDelItemOP = nullptr;
    QPushButton* btnDel_So = nullptr;
    QPushButton* btnDelAll_info = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn11 = nullptr;

protected:
    // A run still going holds the close (FormKit MSG06).
    bool holdsClose(QString* why = nullptr) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RunLong(TSysSetup::Action action);
    void FormCreate();
    void FormClose();
    void BuildParamPage();
    void BuildRulePage();
    void BuildAddressPage();
    void BuildMaintenancePage();
    void BuildTemplatePage();
    ui::GridView* NewGrid(QWidget* parent, const char* name, ui::DataSetModel* model);
    void AddressRowChanged(int from);
    // The whole row of the model changed outside it (written, or put back).
    static void RowChanged(ui::DataSetModel& model, int row);

    TdmUpdata& dm_;
    std::unique_ptr<TSysSetup> setup_;
    // The navigators' rows; each is written as it is edited, so none waits to be saved.
    ui::DataSetRows paramRows_;
    ui::DataSetRows ruleRows_;
    ui::DataSetRows addressRows_;
};

// The form as the dispatcher opens it: a window of its own, centred, freed on close.
QWidget* CreateSysSetupForm(TdmUpdata& dm, QWidget* parent = nullptr);

} // namespace tarn
