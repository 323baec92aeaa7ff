// 币种及汇率 (menu code FNBRATE): the currencies on the left, the chosen currency's rates on the
// right, fixed monthly rates ("固定汇率") or floating daily rates ("浮动汇率") as parameter
// 800001 says; every post is saved at once. The data work is TRatesData's.
#pragma once
#include "finance/currency/TRatesData.h"
#include "platform/ui/KitForm.h"

class QCloseEvent;
class QLabel;
class QTabWidget;
class QToolButton;

namespace tarn {
class TdmUpdata;
}
namespace tarn::ui {
class DataSetModel;
class GridView;
class RowNavigator;
} // namespace tarn::ui

namespace tarn::finance {

class TfrmFNBRATE : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNBRATE";
    static constexpr const char* ClassName = "TfrmFNBRATE";

    explicit TfrmFNBRATE(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFNBRATE() override;

    TRatesData& Data() { return data_; }

    ui::GridView* gridMoney = nullptr;
    ui::GridView* gridRate = nullptr;    // fixed monthly rates
    ui::GridView* gridRateDay = nullptr; // floating daily rates
    ui::RowNavigator* navMoney = nullptr;
    ui::RowNavigator* navRate = nullptr;
    ui::RowNavigator* navRateDay = nullptr;
    QToolButton* BitBtn2 = nullptr; // "关闭"
    QTabWidget* pgRates = nullptr;
    QWidget* tsFixed = nullptr;
    QWidget* tsFloating = nullptr;
    QLabel* lblStart = nullptr;

protected:
    // After the close rule saved the rows its navigators hold (a refusal keeps the form open).
    void whenClosing() override;

private:
    TRatesData data_;
    ui::DataSetModel* moneyModel_ = nullptr;
    ui::DataSetModel* rateModel_ = nullptr;
    ui::DataSetModel* dayModel_ = nullptr;
};

// 接口科目设置 (menu code FNBFETCH): the fixed counter-account roles with the posting account of
// each, chosen by code; no role is added. The data work is TAcFetchData's.
class TfrmFnBFetch : public ui::KitForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNBFETCH";
    static constexpr const char* ClassName = "TfrmFnBFetch";

    explicit TfrmFnBFetch(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFnBFetch() override;

    TAcFetchData& Data() { return data_; }
    // The account of a code for the role of a row, as the look-up's choice sets it.
    bool ChooseAccount(int row, const QString& code);

    ui::GridView* gridFetch = nullptr;
    ui::RowNavigator* navFetch = nullptr;
    QToolButton* BitBtn7 = nullptr; // "退出"

private:
    TAcFetchData data_;
    ui::DataSetModel* model_ = nullptr;
};

} // namespace tarn::finance
