// "供应商采购金额" (POVENMNY1Q): a vendor's confirmed order lines of a period, its amount, and
// its daily quantities and amounts, with the trend as a line chart; without a vendor one row
// with the total of every vendor.
#pragma once
#include "purchasing/queries/TPriceAnalysisForm.h"

namespace tarn::purchasing {

class TfrmPoVenMny1Q : public TPriceAnalysisForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPoVenMny1Q";
    static constexpr const char* MenuCode = "POVENMNY1Q";

    explicit TfrmPoVenMny1Q(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnOKClick();

    ui::GridView* Grid1 = nullptr;   // 采购项目明细
    ui::GridView* Grid2 = nullptr;   // 采购总金额
    ui::GridView* Grid3 = nullptr;   // 采购趋势
    QChartView* DBChart1 = nullptr;  // 趋势图

private:
    void drawTrend();
};

class TfrmPOVENITMQ : public TPriceAnalysisForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPOVENITMQ";
    static constexpr const char* MenuCode = "POVENITMQ";

    explicit TfrmPOVENITMQ(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnOKClick();

    ui::GridView* Grid1 = nullptr;   // 采购项目明细
    ui::GridView* Grid2 = nullptr;   // 采购总金额 per item
    QChartView* DBChart1 = nullptr;  // 金额分布

private:
    void drawShare();
};

class TfrmPoItemPriceDetail : public TPriceAnalysisForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPoItemPriceDetail";
    static constexpr const char* MenuCode = "POITMPRCQ";

    explicit TfrmPoItemPriceDetail(TdmUpdata& dm, QWidget* parent = nullptr);

    void btnOKClick();
    // The vendor's items of the period: false (said) without a vendor.
    bool wwDBLookupCombo1Enter();

    sales::TRefillingBox* wwDBLookupCombo1 = nullptr;
    ui::GridView* Grid1 = nullptr;   // 单价总趋势
    ui::GridView* Grid2 = nullptr;   // 单价及数量明细
    QChartView* DBChart1 = nullptr;  // 趋势图

private:
    void drawTrend();
};

} // namespace tarn::purchasing
