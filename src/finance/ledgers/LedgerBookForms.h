// The ledger books, read-only: the voucher summary (FNRTCRTGTH), the general ledger
// (FNRTTALOUT), the detailed ledger (FNRTDTLOUT) and the account journal (FNRTDAYOUT) print
// through their band templates; the monthly balance lists (FNRTMNYE), the multi-column ledger
// (FNRTMLTCOL) and the line query by account and unit (FINKINDQRY) show grids and export them.
#pragma once
#include "finance/ledgers/LedgerBooks.h"
#include "platform/ui/ListForm.h"
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::db { class DataSet; }
namespace tarn::ui { class DataSetModel; class GridView; class LookupCombo; }

namespace tarn::finance {

// The account list of the account reports: "查询所有科目" fills it for the chosen range, a
// double click copies an account's code into "科目编码：", and a report needs a listed code.
class AccountList : public QWidget {
    Q_OBJECT
public:
    explicit AccountList(QWidget* parent = nullptr);
    ~AccountList() override;

    QLineEdit* codeEdit() const { return code_; }
    ui::GridView* grid() const { return grid_; }
    void load(db::Connection& conn, const LedgerQuery& q);
    int count() const;
    bool contains(const QString& code) const;
    // Copies the code of a listed row into the code field.
    void choose(int row);

private:
    QLineEdit* code_;
    ui::GridView* grid_;
    ui::DataSetModel* model_;
    std::unique_ptr<db::DataSet> rows_;
};

// What the seven books share: the range pickers, the optional account list, the heading of a
// printed book, the template designer and "返回".
class TLedgerBookForm : public ui::ListForm {
    Q_OBJECT
public:
    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QToolButton* btnDesign = nullptr;
    AccountList* accountList() const { return accounts_; }

protected:
    TLedgerBookForm(TdmUpdata& dm, const char* objectName, const QString& caption, QWidget* parent);
    void addRange(const QDate& from, const QDate& to);
    // "查询所有科目", the list beside the grid and "科目编码：", filled by `read` for the range.
    void addAccountList(std::function<LedgerQuery()> read);
    // The designer of a band template; `allowed` a condition of the form's own.
    void addDesign(const QString& caption, const QString& templateName, std::function<bool()> allowed = {});
    void addReturn();
    // The list shows a statement's rows (key RN).
    void showRows(const LedgerQuery& q);
    BookHeading heading() const;
    // The code typed when the list holds it; otherwise says ("frmFNRTTALOUT", key) and is empty.
    QString chosenCode(const char* blankKey, const char* missingKey);
    void printBook(const db::DataSet& master, const db::DataSet& detail, const QString& templateName);
    QDate from() const;
    QDate to() const;
    TdmUpdata& dm_;

private:
    AccountList* accounts_ = nullptr;
};

class TfrmFNRTCRTGTH : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRTCRTGTH";
    static constexpr const char* ClassName = "TfrmFNRTCRTGTH";
    static constexpr const char* Template = "Fn_PzHuiZhongBiao.rmf";
    explicit TfrmFNRTCRTGTH(TdmUpdata& dm, QWidget* parent = nullptr);
    // "生成凭证汇总表": shows the accounts' totals and prints the summary.
    bool BitBtn1Click();
};

class TfrmFNRTTALOUT : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRTTALOUT";
    static constexpr const char* ClassName = "TfrmFNRTTALOUT";
    static constexpr const char* Template = "Fn_zhongzhang.rmf";
    explicit TfrmFNRTTALOUT(TdmUpdata& dm, QWidget* parent = nullptr);
    // "输出科目总帐".
    bool BitBtn1Click();
};

class TfrmFNRTDTLOUT : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRTDTLOUT";
    static constexpr const char* ClassName = "TfrmFNRTDTLOUT";
    static constexpr const char* Template = "Fn_MingxiZhang.rmf";
    explicit TfrmFNRTDTLOUT(TdmUpdata& dm, QWidget* parent = nullptr);
    QLineEdit* edtUnit = nullptr;
    // "检索数据": the posted lines of the account's months in the grid.
    bool BitBtn1Click();
    // "打印": the last retrieval.
    bool btnPrintClick();

private:
    struct Retrieval {
        QString code, unit;
        QDate from, to;
    };
    std::optional<Retrieval> last_;
};

class TfrmFNRTDAYOUT : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRTDAYOUT";
    static constexpr const char* ClassName = "TfrmFNRTDAYOUT";
    static constexpr const char* Template = "Fn_RiJiZhang.rmf";
    explicit TfrmFNRTDAYOUT(TdmUpdata& dm, QWidget* parent = nullptr);
    // "输出科目日记帐".
    bool BitBtn1Click();
};

class TfrmFNRTMNYE : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRTMNYE";
    static constexpr const char* ClassName = "TfrmFNRTMNYE";
    explicit TfrmFNRTMNYE(TdmUpdata& dm, QWidget* parent = nullptr);
    QDateEdit* dtpMonth = nullptr;
    QCheckBox* chkUsed = nullptr;
    // "查询": both pages for the month.
    void BitBtn1Click();
};

class TfrmFNRTMLTCOL : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRTMLTCOL";
    static constexpr const char* ClassName = "TfrmFNRTMLTCOL";
    explicit TfrmFNRTMLTCOL(TdmUpdata& dm, QWidget* parent = nullptr);
    ui::LookupCombo* cbbAccount = nullptr;
    QComboBox* cbbSide = nullptr;
    // "查询": one column per sub-account with lines in the range.
    bool BitBtn1Click();
    // The sub-accounts of the last query, in column order.
    const QList<int>& subAccounts() const { return subAccounts_; }

private:
    QList<int> subAccounts_;
};

class TfrmFin_KmkindQry : public TLedgerBookForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FINKINDQRY";
    static constexpr const char* ClassName = "TfrmFin_KmkindQry";
    static constexpr const char* Section = "frmFin_KmkindQry";
    explicit TfrmFin_KmkindQry(TdmUpdata& dm, QWidget* parent = nullptr);
    QComboBox* cbbAccount = nullptr;
    QComboBox* cbbKind = nullptr;
    QComboBox* cbbUnit = nullptr;
    ui::GridView* totalsGrid() const { return totals_; }
    // Leaving the account box fills the kinds; leaving the kind box the units.
    void AccountLeft();
    void KindLeft();
    bool BitBtn1Click();
    // "输出": the page shown, with its title.
    void SpeedButton1Click();

private:
    ui::GridView* totals_ = nullptr;
};

void RegisterLedgerBookForms(FormRegistry& registry);

} // namespace tarn::finance
