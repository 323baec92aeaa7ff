// "监控点质量趋势报告" (QLTSTATANLY): the inspected readings of a period narrowed by item,
// operation, equipment, operator and characteristic, their control charts (mean chart and
// range, deviation or moving-range chart, by the characteristic's sample size) and the
// process capability figures.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/readings/SpcReadings.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }

namespace tarn::quality {

class TfrmQlt_Rpt_StatD : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QLTSTATANLY";
    static constexpr const char* ClassName = "TfrmQlt_Rpt_StatD";
    TfrmQlt_Rpt_StatD(TdmUpdata& dm, QWidget* parent = nullptr);

    // The entry of other forms (the lot trace, the nonconforming desks): item, operation and
    // characteristic chosen, then "查询".
    void ShowCharacteristic(const QString& itemCode, const QString& techCode, int specId);

    void btnQueryClick();
    void btnExportClick();
    SpcFilter Filter() const;
    const SpcResult& Result() const { return result_; }
    bool Computed() const { return computed_; }

    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QLineEdit* edtItem = nullptr;
    QLineEdit* edtTech = nullptr;
    QLineEdit* edtEquip = nullptr;
    QLineEdit* edtOperator = nullptr;
    QComboBox* cbSpec = nullptr;
    QToolButton* btnQuery = nullptr;
    QToolButton* btnExport = nullptr;
    QWidget* chartPage = nullptr;
    QWidget* upperChart = nullptr;
    QWidget* lowerChart = nullptr;
    QPlainTextEdit* summaryPanel = nullptr;
    QPlainTextEdit* capabilityPanel = nullptr;
    QPlainTextEdit* explanationPanel = nullptr;

private:
    void fillCharacteristics();
    void compute();
    void drawCharts();
    void writePanels();
    TdmUpdata& dm_;
    SpcResult result_;
    bool computed_ = false;
    QString factorMessage_;
};

void RegisterSpcForms(FormRegistry& registry);

} // namespace tarn::quality
