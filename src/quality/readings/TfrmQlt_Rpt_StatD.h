// "监控点质量趋势报告" (QLTSTATANLY): the inspected readings of a period for one product's
// operation and characteristic, picked in turn (product, operation, then equipment,
// characteristic and person, each listing what has readings in the period), listed with their
// samples; the control charts of measured readings (mean chart and range, deviation or
// moving-range chart, by the characteristic's sample size) and the process capability figures.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/readings/SpcReadings.h"
#include <QMap>
#include <QVariantList>
#include <optional>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class LookupCombo; class LookupSource; }

namespace tarn::quality {

class TfrmQlt_Rpt_StatD : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLTSTATANLY";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_StatD";
    TfrmQlt_Rpt_StatD(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmQlt_Rpt_StatD() override;

    // The entry of other forms (the lot trace, the nonconforming desks): product, operation
    // and characteristic chosen, then "查询" on the list.
    void ShowCharacteristic(const QString& itemCode, const QString& techCode, int specId);

    // "查询": false when refused (a selection missing) or failed.
    bool btnQueryClick();
    void btnExportClick();
    SpcFilter Filter() const;
    const SpcResult& Result() const { return result_; }
    bool Computed() const { return computed_; }
    // A result figure of the analysis page by its field name (edtK, edtRBar, edtCpk ...).
    QString figure(const QString& name) const;

    static QString NoSelectionText() { return QStringLiteral("产品及检验的内容不能为空！"); }
    static QString NoCharacteristicText()
    {
        return QStringLiteral("请依次选择产品、工序及检验项目(特征)，若检验项目为空则说明没有设置！因无数据无法查询");
    }
    static QString NoReadingsText() { return QStringLiteral("请先查询工序检验的结果数据！"); }
    static QString CountedText() { return QStringLiteral("很抱歉，暂未提供计数检测的控制图！若有需要请与软件开发商联系"); }

    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    ui::LookupCombo* lkpProduct = nullptr;
    ui::LookupCombo* lkpTech = nullptr;
    ui::LookupCombo* lkpEquip = nullptr;
    ui::LookupCombo* lkpSpec = nullptr;
    ui::LookupCombo* lkpPerson = nullptr;
    QToolButton* btnQuery = nullptr;
    QToolButton* btnExport = nullptr;
    QToolButton* btnExit = nullptr;
    // The second tab "工序（制程）能力分析（SPC）": the chart page and the capability page.
    QTabWidget* analysisPage = nullptr;
    QWidget* chartPage = nullptr;
    QWidget* capabilityPage = nullptr;
    QWidget* upperChart = nullptr;
    QWidget* lowerChart = nullptr;
    QPlainTextEdit* explanationPanel = nullptr;

private:
    void buildPickers();
    void buildAnalysis();
    void windowChanged();
    void productChosen();
    void techChosen();
    void compute();
    void analysisShown();
    void selectionChanged();
    // The analysis of the selection as the pickers stand; entered: the tab was turned to.
    void showAnalysis(bool entered);
    void backToList();
    void clearFigures();
    void drawCharts();
    void writeFigures();
    // The list's statement of a selection (its values into listValues_).
    QString listSql(const SpcFilter& f);
    TdmUpdata& dm_;
    std::shared_ptr<ui::LookupSource> products_, techs_, equips_, specs_, persons_;
    QMap<QString, QLineEdit*> figures_;
    SpcResult result_;
    int type_ = -1;         // characteristic type of the rows listed (-1: none)
    bool computed_ = false;
    int selected_ = 0;      // reading rows of the selection computed
    std::optional<SpcFilter> computedFor_;
    QVariantList listValues_;
    QString factorMessage_;
};

void RegisterSpcForms(FormRegistry& registry);

} // namespace tarn::quality
