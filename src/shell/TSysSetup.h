// The data work of the system settings (Tfrm_sysSetup): the parameter, numbering-rule and
// transport-cost rows, each written as soon as it is saved; the template descriptions, written
// when the form closes; restoring a template from the report folder; and the maintenance
// actions with their questions and messages. No widget: the form binds its grids to the data
// sets here and calls these for its buttons.
#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tarn {

class TdmUpdata;
namespace db { class DataSet; }
namespace ui { class LongRun; }

class TSysSetup {
public:
    // The message section of the form.
    static constexpr char Section[] = "frm_sysSetup";
    // The bounds of the two spin editors: a parameter's number, a rule's suffix length.
    static constexpr int MinFloatValue = 0;
    static constexpr int MaxFloatValue = 999;
    static constexpr int MinCodeLen = 2;
    static constexpr int MaxCodeLen = 9;
    // What the parameter grid shows for a secret that is set.
    static constexpr char SecretMask[] = "******";

    // The maintenance buttons of page "系统日常维护", in the order they stand there.
    enum class Action {
        ClearHistoryIds,      // "1.清除历史 ID"
        PurgeOrphanWip,       // "2.清除无数据单据"
        FreeMrpLock,          // "3.恢复MRP"
        ExtendVendorEndDates, // "延长供应商截止日期"
        CancelWipInCheck,     // "4.取消WIP的入库检验"
        PauseClientUpgrade,   // "5.暂停客户端升级"
        FreeDeletedBomIds,    // "已删除产品可生成BOM"
        SetWipScUnitPcs,      // "设置WIP,SC的单位为PCS"
        FillPersonItemSpecs,  // "补充非生产物料的规格信息"
        UpdateNamePy,         // "更新助记码"
        DeleteItemOperators,  // "删除物料操作员！"
        WipeBusinessData,     // "删除所有业务数据！"
        WipeAllData,          // "删除所有数据！"
        RestoreSchedule,      // "恢复排产"
    };

    explicit TSysSetup(TdmUpdata& dm);
    ~TSysSetup();
    TSysSetup(const TSysSetup&) = delete;
    TSysSetup& operator=(const TSysSetup&) = delete;

    // Opens the shared setup tables and reads the parameters; the rights are the operator's
    // at this moment (the edit right of the function, the operator id).
    void Open();
    // Closes the setup tables (adding the missing (place, place) rows), reloads the system
    // parameters into the running client and writes the pending template descriptions.
    // Each step runs even when an earlier one failed; the failures are shown.
    void Close();
    bool IsOpen() const { return open_; }

    bool CanEdit() const { return canEdit_; }
    // The three wipes are the administrator's (operator ID 1).
    bool CanWipe() const { return userId_ == 1; }

    db::DataSet& Params() { return *params_; }
    // The numbering rules and the transport costs: the shared setup tables, while open.
    db::DataSet& Rules() { return *rules_; }
    db::DataSet& Addresses() { return *addresses_; }
    const db::DataSet& Addresses() const { return *addresses_; }
    db::DataSet& Templates() { return *templates_; }
    // The places of code category 42: the pick list of both place columns.
    const QStringList& Places() const { return places_; }

    // Writes the edited parameter row at once: its number within 0 to 999, its texts within
    // their columns. A refused or failed write is shown and the row goes back to what is stored.
    bool PostParam(int row);
    bool PostRule(int row);
    // A new transport-cost row (not written until both places are chosen); -1 without the edit right.
    int InsertAddress();
    // Whether both places of the row are chosen.
    bool AddressComplete(int row) const;
    // Writes the row once both places are chosen (true, nothing written, before that). Places
    // outside the pick list, a pair already there, a failing write: shown, and the row goes
    // back to what is stored (a new one goes).
    bool PostAddress(int row);
    // A new row left with a place missing is dropped, after the message; true when it was one.
    bool DropIncompleteAddress(int row);
    // Deletes the row at once.
    bool DeleteAddress(int row);

    // The secret parameter cells (the file server's password) are shown masked and stored
    // enciphered.
    bool IsSecret(int row, const QString& column) const;
    QString ShownSecret(int row, const QString& column) const;
    void SetSecret(int row, const QString& column, const QString& clear);

    // "全部恢复为缺省设置": the form's own values for the ids present; the grid is read again.
    bool RestoreDefaults();

    // Reads the template list; the first time the blank descriptions of the shipped templates
    // are filled first.
    void LoadTemplates();
    bool TemplatesLoaded() const { return templatesLoaded_; }
    // Writes the description edits of the template list.
    bool WriteTemplateDescriptions();
    // "从磁盘文件恢复报表": asks, imports the file of the row's name from the report folder in
    // place of the stored template, logs, reads the list again and says so. A file missing from
    // the folder, or one the import refuses, leaves the stored template as it is.
    bool RestoreTemplate(int row);

    // A maintenance button: its questions, the action, its message. false when declined,
    // refused or failed. Given a long run, the long ones (the wipes, "删除物料操作员！",
    // "更新助记码") go on its worker in one transaction, with a step per table and "取消";
    // true then when it has started, and a failure is shown after its rollback.
    bool Run(Action action, ui::LongRun* run = nullptr);
    static bool IsLong(Action action);
    // "工艺设备检查".
    bool CheckTechEquipment();

private:
    QString Msg(const char* key) const;
    bool Refused(bool allowed);
    // What posting the row comes to without writing: true when it holds no change, false
    // (after the message, the change put back) without the edit right; nothing when it is
    // to be written.
    std::optional<bool> Unwritable(db::DataSet& rows, int row);
    bool Write(db::DataSet& rows, const QString& table, const QStringList& keys, int row);
    void Stamp(db::DataSet& rows, int row);
    void LoadParams();
    bool RestoreTemplateRow(int id, const QString& name);

    TdmUpdata& dm_;
    std::unique_ptr<db::DataSet> params_;
    std::unique_ptr<db::DataSet> templates_;
    db::DataSet* rules_ = nullptr;
    db::DataSet* addresses_ = nullptr;
    QStringList places_;
    bool open_ = false;
    bool canEdit_ = false;
    int userId_ = 0;
    bool templatesLoaded_ = false;
};

} // namespace tarn
