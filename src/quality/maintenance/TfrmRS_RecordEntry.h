// Entry of the maintenance records of a resource: page "资源列表" finds the resources with the
// records of the current one under them and makes a record (fault report, repair order or
// accident); the entry page is the new record in an inspector, ended by "提交" or "取消".
// The repair-order list is also where an order's state is set (RS1030), and where a manager
// adds a request (MN7030, without the entry page).
#pragma once
#include "platform/ui/PageHolder.h"
#include "quality/maintenance/MaintenanceRecords.h"
#include "quality/maintenance/ResourceLists.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class RowInspector; }

namespace tarn::quality {

inline constexpr char TroubleEntryCode[] = "RS2020";
inline constexpr char MaintainEntryCode[] = "RS1030";
inline constexpr char MaintainManagerCode[] = "MN7030";
inline constexpr char AccidentEntryCode[] = "RS2030";

// The entry page: the new record, "提交" and "取消".
class TRecordEntryPage : public ui::KitForm {
    Q_OBJECT
public:
    TRecordEntryPage(MaintenanceRecord& record, const QList<ui::InspectorRow>& rows, ui::FormContext ctx,
                     QWidget* parent = nullptr);
    ui::RowInspector* inspector() const { return inspector_; }
    // Shows the record being entered (none: every editor empty).
    void ShowRecord();
    // A further button after "取消".
    void AddButton(QPushButton* button);
    // The resource the record is for, above the record.
    void ShowResource(const QString& text);
    // A record made and not yet stored (a fault or accident report; a repair order is stored
    // when made): closing asks whether to drop it (FormKit MSG13), a yes drops it, a no keeps
    // it; only "提交" stores it.
    bool hasUnsavedWork() override;
    bool mayClose() override;
    // A generated record not yet submitted: the close asks whether to drop it.
    bool asksOnClose() override;

    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;

private:
    MaintenanceRecord& record_;
    ui::RowInspector* inspector_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QLabel* resource_ = nullptr;
};

class TRecordEntry : public ui::PageHolder {
    Q_OBJECT
public:
    ~TRecordEntry() override;

    TResourceSearchList* Resources() const { return resources_; }
    TRecordEntryPage* EntryPage() const { return entryPage_; }
    MaintenanceRecord& Record() { return record_; }
    QToolButton* CreateButton() const { return create_; }

    // The create button: a record of the current resource on the entry page.
    bool BitBtn1Click();
    // "提交" / "取消" of the entry page.
    bool BitBtn4Click();
    void BitBtn5Click();

protected:
    TRecordEntry(TdmUpdata& dm, RecordKind kind, MonitorKind role, QWidget* parent);

    TdmUpdata& dm_;
    MaintenanceRecord record_;
    RecordEdits edits_;
    TResourceSearchList* resources_ = nullptr;
    TRecordEntryPage* entryPage_ = nullptr;
    QToolButton* create_ = nullptr;

private:
    void Finished();
};

class TfrmRS_TroubleNew : public TRecordEntry {
    Q_OBJECT
public:
    explicit TfrmRS_TroubleNew(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmRS_Maintain : public TRecordEntry {
    Q_OBJECT
public:
    explicit TfrmRS_Maintain(TdmUpdata& dm, QWidget* parent = nullptr);

protected:
    TfrmRS_Maintain(TdmUpdata& dm, MonitorKind role, QWidget* parent);
};

class TfrmRS_Maintain_Manage : public TfrmRS_Maintain {
    Q_OBJECT
public:
    explicit TfrmRS_Maintain_Manage(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmRS_AccidentNew : public TRecordEntry {
    Q_OBJECT
public:
    explicit TfrmRS_AccidentNew(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::quality
