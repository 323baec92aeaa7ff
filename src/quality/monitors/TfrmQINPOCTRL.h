// The incoming-quality monitors (QINPOCTRL, QINSCCTRL, QINWIPCTRL) and their managers' variants
// (…A): the inspections of a period, worst pass rate first; the department records its
// handling ("相关部门处理"), the manager a demand ("相关主管") that opens the row again. Rows
// below the limit are red until handled, then blue. Beside the list the readings of the
// inspection, the order it came from and the trend of its first characteristic. Edits are
// held until the next query or closing; closing recounts the department's work list.
#pragma once
#include "platform/db/DataSet.h"
#include "quality/monitors/IncomingMonitor.h"
#include "quality/reports/TQualityListForm.h"

class QChartView;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tarn { class FormRegistry; }

namespace tarn::quality {

class TIncomingMonitor : public TQualityListForm {
    Q_OBJECT
public:
    TIncomingMonitor(TdmUpdata& dm, MonitorVariant variant, QWidget* parent);

    const MonitorVariant& variant() const { return variant_; }
    MonitorFilter filter() const;
    int limit() const;
    // "查询": writes the held edits, then lists the inspections of the filter.
    bool btnQueryClick();
    // "输出".
    void btnExportClick();
    // A title click: the column searched and its label (not on the production monitor).
    void titleClick(const QString& field);
    const QString& searchColumn() const { return searchColumn_; }
    QColor rowColour(int sourceRow) const;
    // The trend of the current inspection's first characteristic.
    void showTrend(int sourceRow);

    QComboBox* cbDeliverer = nullptr;   // "供应商：" / "责任别："
    QComboBox* cbItem = nullptr;        // production: "项目："
    QLineEdit* edtSearch = nullptr;     // "项目编码："
    QToolButton* btnReturn = nullptr;
    ui::GridView* gridReadings = nullptr;
    ui::GridView* gridSource = nullptr;
    QWidget* trendPage = nullptr;
    QChartView* chtTrend = nullptr;
    ui::GridView* gridTrend = nullptr;
    const db::DataSet& trendRows() const { return trendRows_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<ui::GridColumn> listColumns() const;

    MonitorVariant variant_;
    MonitorEdits edits_;
    QString searchColumn_ = QStringLiteral("INV_ITEM_CODE");
    db::DataSet trendRows_;
    ui::DataSetModel* trendModel_ = nullptr;
};

class TfrmQINPOCTRL : public TIncomingMonitor {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QINPOCTRL";
    static constexpr const char* ClassName = "TfrmQINPOCTRL";
    TfrmQINPOCTRL(TdmUpdata& dm, QWidget* parent = nullptr) : TIncomingMonitor(dm, {ReceiptKind::Purchase, false}, parent) {}

protected:
    TfrmQINPOCTRL(TdmUpdata& dm, bool manager, QWidget* parent) : TIncomingMonitor(dm, {ReceiptKind::Purchase, manager}, parent) {}
};

class TfrmQINPOCTRL_A : public TfrmQINPOCTRL {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QINPOCTRLA";
    static constexpr const char* ClassName = "TfrmQINPOCTRL_A";
    TfrmQINPOCTRL_A(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmQINPOCTRL(dm, true, parent) {}
};

class TfrmQINSCCTRL : public TIncomingMonitor {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QINSCCTRL";
    static constexpr const char* ClassName = "TfrmQINSCCTRL";
    TfrmQINSCCTRL(TdmUpdata& dm, QWidget* parent = nullptr) : TIncomingMonitor(dm, {ReceiptKind::Subcontract, false}, parent) {}

protected:
    TfrmQINSCCTRL(TdmUpdata& dm, bool manager, QWidget* parent) : TIncomingMonitor(dm, {ReceiptKind::Subcontract, manager}, parent) {}
};

class TfrmQINSCCTRL_A : public TfrmQINSCCTRL {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QINSCCTRLA";
    static constexpr const char* ClassName = "TfrmQINSCCTRL_A";
    TfrmQINSCCTRL_A(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmQINSCCTRL(dm, true, parent) {}
};

class TfrmQINWIPCTRL : public TIncomingMonitor {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QINWIPCTRL";
    static constexpr const char* ClassName = "TfrmQINWIPCTRL";
    TfrmQINWIPCTRL(TdmUpdata& dm, QWidget* parent = nullptr) : TIncomingMonitor(dm, {ReceiptKind::Production, false}, parent) {}

protected:
    TfrmQINWIPCTRL(TdmUpdata& dm, bool manager, QWidget* parent) : TIncomingMonitor(dm, {ReceiptKind::Production, manager}, parent) {}
};

class TfrmQINWIPCTRL_A : public TfrmQINWIPCTRL {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "QINWIPCTRLA";
    static constexpr const char* ClassName = "TfrmQINWIPCTRL_A";
    TfrmQINWIPCTRL_A(TdmUpdata& dm, QWidget* parent = nullptr) : TfrmQINWIPCTRL(dm, true, parent) {}
};

void RegisterMonitorForms(FormRegistry& registry);

} // namespace tarn::quality
