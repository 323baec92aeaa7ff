// The data of the equipment window (Tfrmtv_DeptEquip) without a widget: the equipment of the
// selected department (cdsEquip, WIP_EQUIPMENT) and the processes of the current equipment
// (cdsEquTech, WIP_EQUIPMENT_Technics), with their defaults, value checks and logs; the moves
// between departments, the code synchronisation, the equipment import and the capacity run.
//
// An equipment row is written at once when it is posted or deleted; so is a process row. The
// process rows whose equipment code was copied after an equipment's code changed are written
// with the next write of the process list (change of equipment or department, or closing).
// The capacity run, the code synchronisation, the import and the moves need the edit right.
#pragma once
#include "platform/db/DataSet.h"
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class RunContext; }

namespace tarn::basedata {

// One workbook row of the equipment import: columns A to D, trimmed.
struct TEquipImportRow {
    int sheetRow = 0;
    QString code;
    QString name;
    QString description;
    QString vendor;
};

// What the import did with a row.
struct TEquipImportResult {
    enum Kind { Imported, Exists, Repeated };
    int sheetRow = 0;
    QString code;
    Kind kind = Imported;
};

// The rows of an equipment import checked and ready for the write (TDeptEquipData::PlanImport).
struct TEquipImportPlan {
    QStringList columns; // id first
    struct Row {
        TEquipImportRow line;
        QVariantList values; // all but id
        std::function<void(db::Connection&)> created, imported; // its two log lines
    };
    std::vector<Row> rows;
    QSet<QString> listed; // the codes of the department's list
};

// What the write came to: each row, or nothing written with the error.
struct TEquipImportOutcome {
    std::vector<TEquipImportResult> results;
    QString error;
};

class TDeptEquipData {
public:
    static constexpr const char* Section = "frmtv_DeptEquip";
    static constexpr const char* Table = "WIP_EQUIPMENT";
    static constexpr const char* TechTable = "WIP_EQUIPMENT_Technics";

    explicit TDeptEquipData(TdmUpdata& dm);

    // FormCreate: the edit right, the look-up lists (processes, HR departments, managers) and
    // the lists, empty until a department is chosen.
    void Open();
    bool CanEdit() const { return canEdit_; }
    TdmUpdata& Dm() const { return dm_; }

    db::DataSet& cdsEquip() { return equip_; }
    db::DataSet& cdsEquTech() { return tech_; }
    db::DataSet& Processes() { return processes_; }
    // (code, name) of the HR departments; (id, name) of the managers (Detail, BUSINESS_TYPE '7').
    const QList<QPair<QString, QString>>& HrDepts() const { return hrDepts_; }
    const QList<QPair<int, QString>>& Managers() const { return managers_; }

    // tvDeptChange: pending changes written, the equipment of the department by code, the
    // whole list unticked.
    void SelectDept(int deptId);
    int CurDeptID() const { return curDeptId_; }
    // ckb_allClick: every department's equipment, or the selected department's again.
    void ShowAll(bool all);
    bool AllShown() const { return all_; }
    // cdsEquipAfterScroll: pending process changes written, then the processes of the
    // equipment of that row (none for -1 or an empty list).
    void ScrollTo(int equipRow);
    int CurrentEquipRow() const { return equipRow_; }
    qint64 CurrentEquipID() const;

    // cdsEquipAfterInsert: key, the selected department, creation stamps; logged (MSG01).
    // -1 without the edit right or when no key could be reserved.
    int InsertEquip();
    // cdsEquipBeforePost / AfterPost: a quote in a text column (the shared quote message) or a
    // code another equipment has (MSG09) is refused; otherwise stamped and written. Then the
    // loaded process rows of the equipment take its code, and the change is logged (MSG03).
    bool PostEquip(int row);
    // cdsEquipBeforeDelete / AfterDelete: an equipment with processes stays, without a message.
    bool DeleteEquip(int row);
    void CancelEquip();
    // lkpHrDeptExit, lkpcmbMgnNameExit.
    void SetHrDept(int row, const QString& code);
    bool SetManager(int row, int managerId);

    // cdsEquTechBeforeInsert / AfterInsert: refused without a current equipment; key, the
    // equipment, creation stamps, coefficient 1, allotment 100; logged (MSG02).
    int InsertTech();
    // wwDBLookupCombo5Exit: the process's code, name and unit, lot size 1, and the hourly cost:
    // the process cost of one hour (TdmUpdata::GetTechnicsCost). false for an unknown code.
    bool ChooseProcess(int row, const QString& code);
    // cdsEquTechBeforePost / AfterPost: a quote in code or remark is refused; coefficient <= 0
    // becomes 1, cost < 0 becomes 0, preparation < 0 becomes 10, each with its message, and
    // an allotment <= 0 becomes 100 silently; stamped, written, logged (MSG04 to MSG06).
    bool PostTech(int row);
    bool DeleteTech(int row);
    void CancelTech();
    // Writes pending process changes (the copied equipment codes); false when it failed.
    bool FlushTech();

    // tvDeptDragDrop: the equipment goes to another department, its calendar to be resolved
    // again (calendarid 0); a drop on its own department changes nothing. true when moved.
    bool MoveEquip(qint64 equipId, int deptId);
    // SpeedButton1Click: after the question, every process row takes its equipment's code, in
    // one transaction; "更新完毕！". true when run.
    bool SyncCodes();
    // N1Click: benchmark rows 1; every other row with history in the window of parameter 1048
    // takes its new coefficient, in one transaction; then MSG07. The number of rows recomputed
    // (benchmark rows not counted); -1 when refused or failed.
    int ComputeCapacity();

    // The import's check pass: a blank code or name anywhere ("设备编码及名称不能为空，请修改后
    // 再导入"), a quote in any cell (the shared quote message). true when every row passed.
    bool CheckImport(const std::vector<TEquipImportRow>& rows);
    // The import pass in three steps. PlanImport, on the window's thread: the rows as new
    // equipment of the selected department with the defaults and stamps of InsertEquip and
    // the save checks (texts held to their columns); nothing, with the message shown, when
    // refused. WriteImport, on `conn` (a worker's) in one transaction: each row whose code is
    // neither in WIP_EQUIPMENT nor in the list (nor brought in by an earlier row) is written,
    // the keys as one block, with its logs; a failure is in the outcome after the rollback, a
    // cancel (ctx) throws and writes nothing. TakeImport, on the window's thread: the list read
    // again and a failure shown; true when written.
    std::optional<TEquipImportPlan> PlanImport(const std::vector<TEquipImportRow>& rows);
    static TEquipImportOutcome WriteImport(db::Connection& conn, const TEquipImportPlan& plan,
                                           ui::RunContext* ctx = nullptr);
    bool TakeImport(const TEquipImportOutcome& outcome);
    // The three in place. Empty and false when refused or failed (nothing written).
    bool ImportRows(const std::vector<TEquipImportRow>& rows, std::vector<TEquipImportResult>& results);

    // FormClose: pending process and equipment changes written.
    void CloseForm();

private:
    void LoadEquip();
    void LoadTech();
    bool NeedEdit();
    // The save checks and stamps of an equipment row; false (after the message) when refused.
    bool PrepareEquip(int row);
    bool CodeTaken(int row);
    void Stamp(db::DataSet& rows, int row);
    QString Msg(const char* key) const;

    TdmUpdata& dm_;
    db::DataSet equip_;
    db::DataSet tech_;
    db::DataSet processes_;
    QList<QPair<QString, QString>> hrDepts_;
    QList<QPair<int, QString>> managers_;
    int curDeptId_ = 0;
    int equipRow_ = -1;
    qint64 techOf_ = 0;
    bool all_ = false;
    bool canEdit_ = false;
};

} // namespace tarn::basedata
