// The monitors of fault reports (RS1020) and accidents (RS1040): the records created within
// the chosen days, every state, red while submitted and unhandled, blue once handled; the
// responsible person's handling, or the manager's request in the manager variants (MN7020,
// MN7040); beside them the history of the current record's resource, whatever the dates.
#pragma once
#include "platform/ui/ListForm.h"
#include "quality/maintenance/MaintenanceRecords.h"
#include "quality/maintenance/MonitorBars.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

inline constexpr char TroubleMonitorCode[] = "RS1020";
inline constexpr char TroubleManagerCode[] = "MN7020";
inline constexpr char AccidentMonitorCode[] = "RS1040";
inline constexpr char AccidentManagerCode[] = "MN7040";

class TRecordMonitorForm : public ui::ListForm {
    Q_OBJECT
public:
    ~TRecordMonitorForm() override;

    RecordMonitor& Monitor() { return monitor_; }
    // "查询": the records created within the dates whose resource code holds the text.
    void BitBtn1Click();
    // The handling chosen for the current record (with its note).
    bool wwDBComboBox4Exit();
    // The request chosen for the current record (with its note); the state stays.
    bool wwDBComboBox5Exit();
    void btnOutExcelClick();
    QVariant CurrentRecord() const;

    QLabel* Label3 = nullptr;
    QLineEdit* edtCode = nullptr;
    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QComboBox* wwDBComboBox4 = nullptr;
    QLineEdit* edtDutyComment = nullptr;
    QComboBox* wwDBComboBox5 = nullptr;
    QLineEdit* edtAskComment = nullptr;
    ui::GridView* gridHistory = nullptr;

protected:
    TRecordMonitorForm(TdmUpdata& dm, RecordKind kind, MonitorKind role, QWidget* parent);

    TdmUpdata& dm_;
    RecordMonitor monitor_;
    MonitorMarksBar marks_;

private:
    void ShowChoices();
    bool Marked(bool done);
};

class TfrmRS_TroubleAduit : public TRecordMonitorForm {
    Q_OBJECT
public:
    explicit TfrmRS_TroubleAduit(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    TfrmRS_TroubleAduit(TdmUpdata& dm, MonitorKind role, QWidget* parent);
};

class TfrmRS_TroubleAduit_MANAGE : public TfrmRS_TroubleAduit {
    Q_OBJECT
public:
    explicit TfrmRS_TroubleAduit_MANAGE(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmRS_AccidentAudit : public TRecordMonitorForm {
    Q_OBJECT
public:
    explicit TfrmRS_AccidentAudit(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    TfrmRS_AccidentAudit(TdmUpdata& dm, MonitorKind role, QWidget* parent);
};

class TfrmRS_AccidentAudit_Manage : public TfrmRS_AccidentAudit {
    Q_OBJECT
public:
    explicit TfrmRS_AccidentAudit_Manage(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::quality
