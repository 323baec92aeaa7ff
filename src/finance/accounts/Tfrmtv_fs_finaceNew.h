// 会计科目及帐簿 (menu code CREDENCE): the chart of accounts as a tree (tv1) and, for the chosen
// account, the pages "科目信息", "月余额发生额", "月外币情况", "日余额发生额" and "科目明细帐". With the
// edit right the tree's pop-up keeps the chart (new sub-account, rename, delete of unused
// accounts); without it there is no pop-up and everything only shows. The data work is
// TLedgerData's.
#pragma once
#include "finance/accounts/TLedgerData.h"
#include "platform/ui/TreeGridForm.h"

class QAction;
class QDateEdit;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class RowInspector;
}

namespace tarn::finance {

class TfrmFinPrintCred;

class Tfrmtv_fs_finaceNew : public ui::TreeGridForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "CREDENCE";
    static constexpr const char* ClassName = "Tfrmtv_fs_finaceNew";

    explicit Tfrmtv_fs_finaceNew(TdmUpdata& dm, QWidget* parent = nullptr);
    ~Tfrmtv_fs_finaceNew() override;

    TLedgerData& Data() { return data_; }

    // The pop-up's actions (N1Click, N2Click, N5Click) on the chosen account.
    void N1Click();
    void N2Click();
    void N5Click();
    // Month end, with the edit right: 1_自动生成记帐凭证 (N8Click: the fixed monthly vouchers,
    // then the form closes), 2_更新余额发生额 (N4Click: after a confirmation, the balances
    // rebuilt with the carry-forward vouchers, then the form closes), 3_更新凭证编号 (N31Click).
    // Each returns whether it ran to its end.
    bool N8Click();
    bool N4Click(bool ask = true);
    bool N31Click();
    // 查询 (btnOKClick): the detail ledger of the dates and filters.
    void btnOKClick();
    // 输出: the detail ledger to the export dialog, titled with the account and the dates.
    void BitBtn1Click();
    QString ExportTitle() const;
    // 重新计算余额 (N12Click): the account's running balances from its first line.
    void N12Click();
    // 查看原始单据 (menuSourceClick) for a detail line.
    void menuSourceClick(int row);
    // The page shown is read again (pgCtrlChange).
    void pgCtrlChange();
    // 查询原始凭证: the voucher print list of a month (to the first day of the next).
    TfrmFinPrintCred* ShowMonthVouchers(int year, int month);
    // 查询记帐凭证 (N10Click): the print list of a detail line's day, on its voucher.
    TfrmFinPrintCred* N10Click(int row);

    ui::CategoryTreeView* tv1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N8 = nullptr;  // 1_自动生成记帐凭证
    QAction* N4 = nullptr;  // 2_更新余额发生额
    QAction* N31 = nullptr; // 3_更新凭证编号
    QAction* N1 = nullptr;  // 新建会计科目
    QAction* N2 = nullptr;  // 修改科目名称
    QAction* N5 = nullptr;  // 删除未用科目
    QTabWidget* pgCtrl = nullptr;
    QWidget* tsInfo = nullptr;
    QWidget* tsMonth = nullptr;
    QWidget* tsMoney = nullptr;
    QWidget* tsDay = nullptr;
    QWidget* tsDetail = nullptr;
    ui::RowInspector* inspAccount = nullptr;
    ui::GridView* gridMonth = nullptr;
    ui::GridView* gridMoney = nullptr;
    ui::GridView* gridDay = nullptr;
    ui::GridView* gridDetail = nullptr;
    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QLineEdit* edtDept = nullptr;
    QLineEdit* edtItem = nullptr;
    QToolButton* btnOK = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr; // 退出
    QMenu* PopupDetail = nullptr;

protected:
    void currentNodeChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void FormCreate();
    TfrmFinPrintCred* OpenVoucherPrint(const QDate& from, const QDate& to);
    void ShowRefusal(const ChartRefusal& r);
    ui::GridView* NewGrid(QWidget* page, const char* name, ui::DataSetModel*& model, db::DataSet& rows,
                          QList<ui::GridColumn> columns);

    TdmUpdata& dm_;
    TLedgerData data_;
    ui::DataSetModel* monthModel_ = nullptr;
    ui::DataSetModel* moneyModel_ = nullptr;
    ui::DataSetModel* dayModel_ = nullptr;
    bool canEdit_ = false;
};

} // namespace tarn::finance
