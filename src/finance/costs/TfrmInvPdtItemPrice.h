// 产品单价维护 (menu code FINPDTPRICE): the items' planned costs and yearly standard costs, each
// as a query page and a run page. The runs go on the window's long run (progress and "取消")
// and write in one transaction (PlannedCost.h).
#pragma once
#include "finance/costs/PlannedCost.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

// "计划成本查询": the items and their four planned costs, searched by the column whose title
// was clicked last.
class TPlannedCostQuery : public ui::ListForm {
    Q_OBJECT
public:
    TPlannedCostQuery(TdmUpdata& dm, ui::FormContext ctx);
    void BitBtn2Click();
    // A title click: that column becomes the search column and the input's label follows.
    void Grid1TitleButtonClick(const QString& field);
    const QString& searchField() const { return field_; }

    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* btnOut = nullptr;

private:
    TdmUpdata& dm_;
    QString field_ = QStringLiteral("CODE");
};

// "计划成本计算".
class TPlannedCostRunPage : public ui::KitForm {
    Q_OBJECT
public:
    TPlannedCostRunPage(TdmUpdata& dm, ui::FormContext ctx);
    PlannedCostRun::Options options() const;
    // "计算": the factors checked here, then the run on the worker; false when refused or busy.
    bool BitBtn1Click();

    QLineEdit* edtFactor = nullptr;
    QCheckBox* cbAllot = nullptr;
    QRadioButton* rbMonth = nullptr;
    QRadioButton* rbQuarter = nullptr;
    QRadioButton* rbYear = nullptr;
    QRadioButton* rbHighest = nullptr;
    QRadioButton* rbMaterial = nullptr;
    QRadioButton* rbByFactor = nullptr;
    QRadioButton* rbFull = nullptr;
    QLineEdit* edtCostFactor = nullptr;
    QToolButton* BitBtn1 = nullptr;

private:
    TdmUpdata& dm_;
    PlannedCostRun::Method method_;
};

// "标准成本查询".
class TStandardCostQuery : public ui::ListForm {
    Q_OBJECT
public:
    TStandardCostQuery(TdmUpdata& dm, ui::FormContext ctx);
    bool BitBtn5Click();
    QLineEdit* edtItemCode = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* BitBtn7 = nullptr;
};

// "标准成本计算".
class TStandardCostRunPage : public ui::KitForm {
    Q_OBJECT
public:
    TStandardCostRunPage(TdmUpdata& dm, ui::FormContext ctx);
    bool BitBtn4Click();
    QLabel* lblMinutes = nullptr;
    QToolButton* BitBtn4 = nullptr;

private:
    TdmUpdata& dm_;
};

class TfrmInvPdtItemPrice : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FINPDTPRICE";
    static constexpr const char* ClassName = "TfrmInvPdtItemPrice";

    explicit TfrmInvPdtItemPrice(TdmUpdata& dm, QWidget* parent = nullptr);

    TPlannedCostQuery* plannedQuery = nullptr;
    TPlannedCostRunPage* plannedRun = nullptr;
    TStandardCostQuery* standardQuery = nullptr;
    TStandardCostRunPage* standardRun = nullptr;
};

} // namespace tarn::finance
