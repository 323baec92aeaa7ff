// The client's shared data module: created first, alive for the whole process. It owns the
// session holder, the shared database connection Data_01, the language handler and the local
// log, and offers the shared services (keys, codes, messages, logs ...), split over several
// source files by area.
#pragma once
// Included by most sources: it holds declarations only. A source that uses the global
// parameters or a data set includes their headers itself.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QItemSelectionModel;
class QModelIndex;
class QStandardItemModel;

namespace tarn {

class Operator;
class ShellServices;
class TGlobalParams;
class TLanguageFile;
namespace db { class Connection; struct ConnectionParams; class DataSet; }
namespace os { class IniFile; }
namespace ui { class LookupSource; }

class AllocationMove;
class HeldMessages;

class TdmUpdata {
public:
    // programDir: the folder of the program (syslog.ini, Multi_lang\, Report\).
    // The start key of the credential cipher comes from the settings store "Brisken".
    TdmUpdata(Operator& op, const QString& programDir);
    ~TdmUpdata();
    TdmUpdata(const TdmUpdata&) = delete;
    TdmUpdata& operator=(const TdmUpdata&) = delete;

    TGlobalParams& GlobalParams() { return *globalParams_; }
    const TGlobalParams& GlobalParams() const { return *globalParams_; }
    // Messages said while a transaction is open go out once it has ended; a question asked then
    // is refused (HeldMessages).
    Operator& Op() { return op_; }
    // How many messages were held back to be said after a transaction so far.
    int HeldSoFar() const;
    TLanguageFile& LanguageFile() { return *languageFile_; }
    const QString& ProgramDir() const { return programDir_; }

    // --- Database login -------------------------------------------------------------------
    // An alias names a company database; the login defines it (the name is the alias base
    // name followed by "_01").
    void DefineAlias(const QString& alias, const db::ConnectionParams& params);
    // Closes Data_01, points it at alias base + "_01" with exactly this user and password,
    // and connects: 0 when connected, -1 when not (nothing is shown).
    int SetDatabaseLogin(const QString& aliasBase, const QString& user, const QString& password);
    bool IsConnected() const { return data01_ != nullptr; }
    // The shared connection; throws db::DbError while it is not connected.
    db::Connection& Data_01();
    // Adopts an open connection as Data_01 (tests and the direct login path).
    void AttachConnection(std::unique_ptr<db::Connection> conn);

    // --- Messages --------------------------------------------------------------------------
    QString GetMsg(const QString& section, const QString& key) const;
    void ShowMsg(const QString& section, const QString& key);
    void ShowNoQuoteMsg();              // (dmUpdata, err024)
    void ShowMsg014();                  // (dmUpdata, MSG014)
    QString GetLangText(const QString& section, const QString& key) const;
    // The caption of every message box: the program title.
    static QString ProgramTitle();

    // --- Keys ------------------------------------------------------------------------------
    // The next key of a table, reserved in ID_PUBLISH; 0 when none could be reserved.
    int GetNextID(const QString& table, const QString& keyField);
    // The same on a connection of the caller's own (a worker of a long run): shows nothing,
    // so another thread may call it; 0 when none was reserved, and the caller says so on the
    // window's thread.
    int GetNextID(db::Connection& conn, const QString& table, const QString& keyField);
    // The largest reserved key of the table, else its largest key, else 0.
    int GetLastKey(const QString& table, const QString& keyField);
    // max(column) + 1 over the rows whose filter column equals value (1 when none).
    int NextNumberWhere(const QString& column, const QString& table, const QString& filterColumn,
                        int value);

    // --- Data sets -------------------------------------------------------------------------
    // Writes the pending changes of a data set to its table (rows found by keyColumns) when it
    // has any, inside the caller's transaction when one is open; they become the saved state.
    // True when something was written; throws db::DbError with nothing written.
    bool ApplyIfChanged(db::DataSet& rows, const QString& table, const QStringList& keyColumns);

    // --- Session time ----------------------------------------------------------------------
    // The session date-time (the server's time taken at login), never the computer's clock.
    QDateTime SessionNow() const;
    // "yyyy/MM/dd HH:mm:ss", the module's long date-time format.
    static QString FormatLongDateTime(const QDateTime& dt);

    os::IniFile& LocalLog() { return *localLog_; }

    // --- Shell services ----------------------------------------------------------------------
    // What the client shell does for the forms (shared/ShellServices.h): the main window's
    // services while it lives. Without a shell (tests, tools) a stand-in opens, prints and
    // exports nothing and answers false (TdmUpdata_Shell.cpp).
    void SetShell(ShellServices* shell) { shell_ = shell; }
    ShellServices& Shell() const;
    // Whether a form of the class is open (a window or a tab of the main window).
    bool FindFormInstance(const QString& className) const;

    // Each area below is implemented in TdmUpdata_<Area>.cpp.
    // BEGIN SysParams
    // Copies the system parameters of syscode_publish into GlobalParams(): after login and
    // whenever the settings form closes. Nothing is reset first, so a row deleted since the
    // last load keeps its value unless its id has a value of its own for a missing row. An
    // empty table only shows a message. A column that a rule needs and the table lacks ends
    // the load with db::DbError; the ids before it stay applied.
    void LoadSysParams();
    // The file server of drawings and documents (row 990020): false, and the arguments left
    // untouched, when the row is missing. The password comes deciphered (DecipherSysSecret).
    bool GetSysRow990020(QString& host, QString& user, QString& folder, QString& password);
    // Sales-order-specific material (parameter 201040).
    bool IsSys201040On() const;
    // Hides the reference-value columns that row 511001 does not use and titles the others
    // (RefValueColumns.h); throws db::DbError when a column to be titled has no field.
    void SetupRefValueColumns(class RefValueGrid& grid);
    // END SysParams

    // BEGIN Codes
    // Document codes: trimmed prefix + date + a counter that restarts each day, from the rule
    // row of the kind in tblcode_publish. Each call takes its counter under the rule row's
    // lock, so no two clients ever get the same code; a session date behind the rule row's
    // day goes on after that day's highest counter (tblcode_day) instead of restarting. "error"
    // (after the message) when the kind has no rule. The date is the session date; the year
    // has two digits when parameter 710001 is on.
    QString NextDocCode(int kind);
    QString NextDocCodeDated(int kind);
    // withDate off: prefix + a counter of its own that never restarts (tblcode_undated);
    // dateAsDayNumber: the date as its day number.
    QString NextDocCodeLong(int kind, bool withDate, bool dateAsDayNumber);
    // The same on a connection of the caller's own (a worker of a long run): shows nothing,
    // so another thread may call it; "error" when the kind has no rule, and the caller says so
    // on the window's thread ((dmUpdata, err012)).
    QString NextDocCode(db::Connection& conn, int kind);
    QString NextDocCodeLong(db::Connection& conn, int kind, bool withDate, bool dateAsDayNumber);
    // Batch codes: the rule of a kind (0), or -1 after the message when there is none; the
    // caller keeps its own counter and formats each code with FormatDocCode.
    int GetCodeRule(int kind, QString& prefix, int& width);
    // The same on a connection of the caller's own: shows nothing; -1 when there is no rule.
    int GetCodeRule(db::Connection& conn, int kind, QString& prefix, int& width);
    // Batch codes that no other code of the kind repeats: `count` counters of the day taken
    // from the rule row at once, as NextDocCode takes one; the caller formats `first`,
    // `first` + 1, ... with FormatDocCode (counter := first - 1). 0, or -1 when the kind has
    // no rule; shows nothing.
    int TakeDocCodes(db::Connection& conn, int kind, const QDate& day, int count, QString& prefix, int& width,
                     int& first);
    // code := the code of counter + 1 on `date`; counter is increased by 1. Touches no row.
    void FormatDocCode(const QString& prefix, int width, QString& code, const QDate& date, int& counter);
    // Gives back the code of a cancelled new document when it is still the last one issued:
    // result "0" (the counter goes back only when docKey is still the table's last key),
    // "-1" when it is not the last code, "error" when the kind has no rule; nothing set when
    // there is no session date or the database failed. Runs inside the caller's transaction
    // (as a savepoint) and never commits it. sayNoRule off: a missing rule is not said (a
    // give-back on the way out of a refused build, TakenDocCode).
    void GiveBackDocCode(int kind, int docKey, QString& result, const QString& keyColumn,
                         const QString& table, const QString& docCode, bool sayNoRule = true);
    // END Codes

    // BEGIN Logs
    // The session row in LoginLog: its new ID, or GetNextID's result when that is 0 or less.
    int BeginLoginLog(int userId, const QString& userName, int deptId);
    // Stamps the end of the session row; a failure is ignored.
    void EndLoginLog();
    // LoginLogDetail row "<text of code in OLD_INFO>_<detail>"; 0. Database errors reach the caller.
    int LogOperation(int code, const QString& detail);
    void LogOp1(const QString& detail);
    // LoginLogDetail row with exactly this text.
    void LogOperationText(const QString& text);
    // The same two on a connection of the caller's own (a worker of a long run), inside its
    // transaction; they show nothing, so another thread may call them.
    int LogOperation(db::Connection& conn, int code, const QString& detail);
    void LogOperationText(db::Connection& conn, const QString& text);
    // syslog.ini: value under key (empty key: "20100") in the section of the session
    // date-time; never fails.
    void WriteLocalLog(const QString& key, const QString& value);
    // Opens syslog.ini with the program associated with it.
    void OpenLocalLog();
    // Every ' and " replaced by "&".
    static QString ReplaceQuotes(const QString& text);
    // END Logs

    // BEGIN Generic
    // --- Statements --------------------------------------------------------------------------
    // ExecSql, ExecSqlTry, ExecSqlOk, DeleteFrom and CountRows take SQL text written by the
    // program itself. Callers never glue operator input, file content or any other outside
    // value into that text: such values go into `values`, bound in order to '?' placeholders.
    // A failure these services swallow leaves the caller's transaction usable.
    // Runs the statement; a failure throws db::DbError to the caller.
    void ExecSql(const QString& sql, const QVariantList& values = {});
    // 0, or -1 when the statement failed.
    int ExecSqlTry(const QString& sql, const QVariantList& values = {});
    // true, or false when the statement failed.
    bool ExecSqlOk(const QString& sql, const QVariantList& values = {});
    // UPDATE table SET field = value WHERE keyColumn = key. quoted: the value is text;
    // otherwise it must be a number or "null". 0, or -1 when a name is not an identifier,
    // the value is no number, or the statement failed (nothing is shown).
    int UpdateFieldWhere(const QString& table, const QString& keyColumn, const QString& value,
                         bool quoted, const QString& field, int key);
    // The same for every row of the table.
    int UpdateField(const QString& table, const QString& field, const QString& value, bool quoted);
    // DELETE FROM table WHERE field = value: 0, or -1 after (dmUpdata, err007).
    int DeleteWhere(const QString& table, const QString& field, int value);
    // tableAndWhere: a table name, optionally followed by "where ..." ('?' bound to values);
    // a failure (or a text that is not of that form) shows (dmUpdata, err007).
    void DeleteFrom(const QString& tableAndWhere, const QVariantList& values = {});
    int DeleteByID(const QString& table, int key);
    // DeleteByID, and for BOM_BILL_OF_MATERIALS the routing steps of the deleted node too, in
    // one transaction: 0, or -1 when a delete failed (then nothing is deleted).
    int DeleteRowWithRouting(const QString& table, int key);
    // CREATION_DATE := session date-time, CREATED_BY := operator key, on that row.
    void SetCreationFields(db::DataSet& dataSet, int row);
    // Raises qry_used of the work order's department stock of the item (rows with
    // dept_id >= 0) to the first row's qry_used + quantity, at most its item_quantity; every
    // matching row gets that value. The rows are locked while read; errors reach the caller.
    void AddDeptItemUse(int wipId, int itemId, double quantity);
    static void DoNothing() {}

    // --- Lookups and lists -------------------------------------------------------------------
    // 1 when the table (with its optional where clause, as for DeleteFrom) has no row, 0 when
    // it has rows, -1 after (dmUpdata, err008) when it could not be counted.
    int CountRows(const QString& tableAndWhere, const QVariantList& values = {});
    // The field of the first row whose keyColumn = key, as text by kind: 0 integer, 1 float,
    // 2 text, 3 date ("yyyy-MM-dd"). No row reads as 0, 0, "" and "". "-1" when the statement
    // failed or a name is not an identifier; any other kind leaves `out` unchanged.
    void LookupFieldText(const QString& table, const QString& keyColumn, QString& out, int kind,
                         const QString& field, int key);
    void LookupFieldText2(const QString& table, const QString& keyColumn, QString& out, int kind,
                          const QString& field, int key)
    {
        LookupFieldText(table, keyColumn, out, kind, field, key);
    }
    // True when a row of the table has this code (compared regardless of case) and either is
    // another row than ownKey or spells the code differently. Throws db::DbError on a failed
    // read or a table name that is not an identifier.
    bool IsCodeTaken(int ownKey, const QString& code, const QString& table);
    // Append the distinct place names of code category 42 / unit type names / unit names of
    // one unit type, sorted. Errors reach the caller.
    void ListStdItems42(QStringList& list);
    void ListUnitTypes(QStringList& list);
    void ListUnits(QStringList& list, int unitTypeId);
    // The cached item list (every inv_items row ordered by CODE), read on first use or when
    // reload is asked for.
    db::DataSet& OpenItemCodes(bool reload = false);

    // --- Dates and text ------------------------------------------------------------------------
    QDateTime Today() const;        // the session date-time
    QDate TodayDateOnly() const;
    QDate FirstOfMonth() const;     // of the session date
    static QDateTime StartOfDay(const QDateTime& dt);
    static QDateTime EndOfDay(const QDateTime& dt); // 23:59:59.999
    // "year-month-day" or, when the text has no '-', "year/month/day"; the day is the two
    // characters after the second separator; parts are trimmed. Invalid QDate when a part is
    // not a number or the date does not exist.
    static QDate ParseDate(const QString& text);
    // The integer before the first separator (the whole text when there is none; 0 when that
    // part is blank) and in `rest` what follows the separator. Throws std::invalid_argument
    // when the part is not a number.
    static int SplitFirstInt(const QString& text, const QString& separator, QString& rest);
    // The non-empty parts of a text delimited by `separator`, each once, in order of first
    // occurrence, joined with ','. "_12_34_12" gives "12,34"; "123_12" gives "123,12".
    static QString SplitList(const QString& text, QChar separator);

    // --- Category trees ------------------------------------------------------------------------
    // Trees are QStandardItemModels; each node keeps the key of its row in TreeKeyRole (the
    // image index of the original tree view), its state index and selected index in the
    // roles below.
    static constexpr int TreeKeyRole = Qt::UserRole;
    static constexpr int TreeStateRole = Qt::UserRole + 1;
    static constexpr int TreeSelectedIndexRole = Qt::UserRole + 2;
    // Fills one level of a category table (id, parentID, label): with topLevel the roots
    // (parentID 0, or a parent that does not exist), else the children of `selected`. An
    // empty table gets its first category "NEW_TYPE" with key 1. A failed read shows
    // (frm_ItemNewCreate, err06).
    void LoadItemTypeTree(QStandardItemModel& tree, const QModelIndex& selected, bool topLevel,
                          const QString& table);
    // Inserts (ID, PARENT, NAME) with a new key: the key, or -1 after (dmUpdata, err001) when
    // no key was reserved, (dmUpdata, err010) when the insert failed or (dmUpdata, err026)
    // when the name is longer than the column (then nothing is written).
    int InsertTreeNode(int parentKey, const QString& name, const QString& table);
    // Appends (ID, PARENT, NAME[, code]) with a new key to the data set (its columns read from
    // the table when it has none yet); the row waits in the data set's change log. The key, or
    // -1 after (dmUpdata, err009) / (dmUpdata, err010) / (dmUpdata, err026: a text longer than
    // its column).
    int AppendTreeRow(db::DataSet& dataSet, const QString& table, int parentKey, const QString& code,
                      const QString& name);
    // Adds a node next to the current one: position 1 or 2 a new last sibling, 3 a new first
    // child (at the top level when there is no current node). Style 0: state 1, selected
    // index 0; style 1: state 0, selected index 1. 0, or -1 for another position.
    int AddTreeNodeAt(QStandardItemModel& tree, QItemSelectionModel& selection, int key,
                      const QString& text, int style, int position);
    // Makes current the path of comma-separated keys: the root with the first key, then for
    // each further key the next node in tree order that has it, each time moving on to the
    // found node's first child. Children loaded by a slot on currentChanged are seen.
    void SelectTreeNodePath(QStandardItemModel& tree, QItemSelectionModel& selection,
                            const QString& keys);
private:
    std::shared_ptr<db::DataSet> cdsItem_Code_;
public:
    // END Generic

    // BEGIN Calendar
    // Weekday working flags, Monday to Sunday; "Y" (exactly) marks a working weekday.
    using WeekFlags = std::array<QString, 7>;
    // A dated exception of the calendar: type "+" is an extra working day, any other a day off.
    struct CalendarException {
        QDate date;
        QString type;
    };
    using CalendarExceptions = std::vector<CalendarException>;

    // The standard capacity calendar (IS_CRP_STD 'Y') that covers the session date-time; when
    // several do, the one with the highest ID. false (outputs untouched) when none does.
    bool LoadStdCalendar(WeekFlags& flags, int& deptId);
    // The exceptions of the top-level departments ordered by date, as the planning runs use them.
    CalendarExceptions LoadCalendarExceptions();
    // The same two on a connection of the caller's own (a worker of a long run).
    bool LoadStdCalendar(db::Connection& conn, WeekFlags& flags, int& deptId);
    CalendarExceptions LoadCalendarExceptions(db::Connection& conn);
    // The calendar days an older version kept as texts that name no day (SQLite), each named
    // "department 开始日期 \"12/20\"": the calendar or exception covers no day, and the forms
    // that plan say so (dmUpdata MSG_CalendarNoDay) rather than take it as missing unseen.
    static QStringList UnreadCalendarDays(db::Connection& conn);
    // The exceptions of a data set with the columns EXCEPTION_DATE and EXCEPTION_TYPE.
    static CalendarExceptions CalendarExceptionsFrom(const db::DataSet& dataSet);
    static bool IsWeekdayWorking(const WeekFlags& flags, const QDate& date);
    // The latest working day on or before the date: a working weekday unless the first
    // exception listed for that day is not "+"; another day only with a "+" exception of
    // that day. Dates more than 100 days before the session date are not examined and come
    // back unchanged; the search looks no further back than that window nor than 366 days,
    // and when it finds no working day there it returns the date unchanged (so counting
    // back over a calendar without working days moves by calendar days).
    QDate PrevWorkingDay(const WeekFlags& flags, const QDate& date, const CalendarExceptions& exceptions) const;
    // The date moved back by n working days (unchanged for n <= 0, working day or not).
    QDate SubtractWorkDays(const WeekFlags& flags, const QDate& date, int n,
                           const CalendarExceptions& exceptions) const;
    // END Calendar

    // BEGIN WorkList
    // To-do counters of the work list: Menu.WORK_NUM counts a function's work for every
    // department, Menu_dept.WORK_NUM per department. A function code matches Btn_lab without
    // regard to case (and trailing blanks); a blank code, or one without a Menu row, changes
    // nothing. Increments are single atomic statements, so concurrent clients never lose
    // one; a recount replaces a counter by the true count. Database errors reach the caller.
    // `count`: the work a pass added at once (raised in one statement; 0 or less: nothing).
    void IncMenuWorkNum(const QString& code, int count = 1);
    // The same on a connection of the caller's own (a worker of a long run).
    void IncMenuWorkNum(db::Connection& conn, const QString& code, int count = 1);
    // WORK_NUM := count, LAST_OP_BY := login name, LAST_OP_DATE := session date-time.
    void SetMenuWorkNum(const QString& code, int count);
    // +count on the department's row (stamped with the server time and the login name); a
    // department without a row gets one copied from the Menu row with that count and the
    // comment (dmUpdata, MSG059) + department code + (dmUpdata, MSG060).
    void IncDeptWorkNum(const QString& code, const QString& deptCode, int count = 1);
    // The same on a connection of the caller's own (a worker of a long run).
    void IncDeptWorkNum(db::Connection& conn, const QString& code, const QString& deptCode, int count = 1);
    // WORK_NUM := count on the department's row, stamped; a missing row is not created.
    void SetDeptWorkNum(const QString& code, const QString& deptCode, int count);
    // Recounts a function from the states of its documents. For a function with a department
    // count (of the operator's department) that count goes to Menu_dept; the global count goes
    // to Menu when there is no department count or it is 0; a global count of 0 also deletes
    // the Menu_dept rows of the code of every department. Unknown codes change nothing.
    // `canAdd`: the add right the calling form opened with (the subcontract flow steps count
    // per department only without it); no other count depends on it.
    void RecountWorkNum(const QString& code, bool canAdd = false);
    // True when the purchasing-plan and purchase-order functions have no work pending.
    bool SumPurchasingWork();
    // When Tarnsys_state row 4 asks for it: recounts every function of the menu, then clears
    // the request.
    void ResetWorkNumIfFlagged();
    // The work of the equipment dispatch (MESEQPWKSCH, compared trimmed and upper-cased):
    // the count of its recount rule, limited without the add right (`canAdd`: the operator's
    // on that function) to the routing lines whose EquipMngID is the operator or null; -1 for
    // any other code.
    int CountEquipmentWork(const QString& code, bool canAdd);
    // END WorkList

    // BEGIN Flows
    // The next step of a configurable approval flow: its letter, the state the document must
    // take and the code (menu code or function code) whose to-do counter the caller raises.
    struct FlowStep {
        QString letter;
        QString code;
        QString state;
        QString optionalSteps; // sales orders: the optional steps present, comma-separated
    };
    // Sales orders: the flow of parameter 201020 (charField1, read at each call, no default).
    FlowStep GetSoApprovalFlow(const QString& doneLetter);
    // Purchase ("ABCD" when blank), subcontract ("ABD") and work orders ("ACD"), with the
    // letter of the step just completed (empty: the first step). A next letter outside the
    // flow's letters shows (dmupdata, err019 / err020 / err021) and falls back to the
    // approval step.
    FlowStep NextPoState(const QString& doneLetter);
    FlowStep NextScState(const QString& doneLetter);
    FlowStep NextWipState(const QString& doneLetter);

    // Work-order, routing-line and component states, written unchanged; errors reach the caller.
    QString GetWipState(int wipId); // empty when there is no such work order
    void SetWipLinesState(int wipId, const QString& state);
    // Every component line except the subcontract material list (dept_id -9); nothing for id 0.
    void SetWipBackState(int wipId, const QString& state);
    // The state of a material-return request; level "2", "3", "4" also signs approval level
    // 1, 2, 3 with the operator's code, login name and the server time.
    void SetReturnApproval(int requestId, const QString& level, const QString& state);

    // Numbered system states (Tarnsys_state): curState of a row, 0 when it is missing; a
    // missing row is not created by the setter.
    int GetSysState(int id);
    void SetSysState(int id, int state);
    // Lowers the date from which finance balances must be rebuilt (row 2) to `date` when it
    // is earlier than the stored one.
    void SetPeriodDate(const QDateTime& date);
    // END Flows

    // BEGIN Media
    // Pictures: a JPEG file in the blob column of a two-column table (id, picture), shown in
    // a form's picture control (TPictureHolder, shared/PictureCodec.h). Table and column names
    // must be plain identifiers (db::DbError otherwise); database errors reach the caller.
    // The size limit in kilobytes: parameter 103001, or 103002 when that is 0.
    int PictureSizeLimitKb() const;
    // Stores the file under the key and shows it. Refused before anything is written: a file
    // of limit x 1024 bytes or more ((dmUpdata, err025) + (limit - 1) + "K"), a file that
    // cannot be read or is no JPEG picture ((dmUpdataMedia, err01)). A key that has a picture
    // already asks (dmUpdata, MSG64) before it is replaced. true when stored.
    bool SaveImageBlob(const QString& table, const QString& column, const QString& fileName, int key,
                       class TPictureHolder& picture);
    // Shows the stored picture: true when one was shown. An empty value clears the control;
    // a value of 2 bytes or fewer, or one that does not decode, leaves it as it was and marks
    // it unreadable (TPictureHolder::Unreadable).
    bool LoadImageBlob(const QString& table, const QString& column, class TPictureHolder& picture, int key);
    void DeleteImage(const QString& table, int key, class TPictureHolder& picture);
    // Operator 1 or the print right of the function: writes the picture to "tmpS.jpg" in the
    // report folder and opens it with its program. Nothing for an empty control. `canPrint`:
    // the print right the calling form opened with.
    void OpenImageExternally(const class TPictureHolder& picture, bool canPrint);
    // Clear the control and delete the operation / characteristic picture when no routing
    // row of the product or engineering BOM refers to it any longer.
    void DeleteTechImageIfUnused(int imageKey, class TPictureHolder& picture);
    void DeleteSpecialTechImageIfUnused(int imageKey, class TPictureHolder& picture);
    // ImageID of the row with that id; 0 when there is no row or no picture.
    int GetImageID(const QString& table, int rowKey);

    // The schedule of sales-order lines as a workbook: rows counted from 1 as in the sheet.
    // newBook starts a workbook (finishing one still open); the title goes into row `row`
    // over columns A to G. Then the line's row (code, name, unit, quantity, three dates as
    // text), and for each work order of the line its row and its operation rows. Returns
    // the last row written (the caller passes it back for the next line), 0 when no
    // workbook could be started. FinishOrderScheduleExport writes the file and opens it.
    int ExportOrderScheduleToExcel(int lineKey, int row, bool newBook, const QString& title, const QDateTime& date1,
                                   const QDateTime& date2, const QDateTime& date3, double quantity,
                                   const QString& itemCode, const QString& itemName, const QString& unit);
    // The file of the workbook being filled: set before the first line, else a file in the
    // temporary folder named after the session time.
    void SetOrderScheduleFile(const QString& path);
    // Writes the workbook and (open) opens it: its path, empty when there was none or it
    // could not be written (after the message).
    QString FinishOrderScheduleExport(bool open = true);

    // Local settings: the settings store of the client (registry key TarnClient) and section
    // FRMSTR of the client's INI file "Brisken.INI" in the program folder. Missing values
    // read as empty.
    void ReadRegSetting(const QString& name, QString& text);
    void WriteRegSetting(const QString& name, const QString& text);
    void ReadFormSetting(const QString& key, QString& text);
    void WriteFormSetting(const QString& key, const QString& text);

    // Help topics are HTML files in the folder "help" of the program folder, named after the
    // menu codes; the help keyword of the session chooses one, a blank keyword the
    // introduction. ShowHelp hands the topic to the help window the shell installed.
    QString HelpTopicPath() const;
    QString HelpTopicPath(const QString& keyword) const;
    void ShowHelp();
    // F1 (key code 112, or Qt's F1 key) shows the help.
    void HelpKeyDown(int key);

    // Copies the whole file into a new target file (replacing one that exists).
    bool CopyFile(const QString& source, const QString& target);
    // The "tada" of the system: the platform's sound, count times.
    void PlayTada(int count);
    // Initials of the pinyin of the text (shared/Pinyin.h): "参数" gives "SS".
    static QString GetPinyinInitials(const QString& text);

    // What the services above hand to the desktop (shared/TdmUpdataMedia.h).
    struct MediaHooks;
    MediaHooks& Media();
private:
    std::shared_ptr<MediaHooks> media_;
    struct OrderScheduleBook;
    std::shared_ptr<OrderScheduleBook> orderBook_;
public:
    // END Media

    // BEGIN Stock
    // Quantities on locations (inv_warehouse_LOCATION, addressed by CODE) and on stock-in lots
    // (Qty_LotCanUse of inv_material_transactions_Detail). Every change is one statement with
    // its limit in the WHERE clause, or runs under a row lock, inside the caller's
    // transaction; a service that answers -1 (or false) has written nothing and leaves the
    // caller's transaction usable. A statement of the location services (put, take, reserve,
    // move) that fails is undone and its db::DbError goes on to the caller: a lock timeout is
    // not a refusal. Stored quantities are rounded to 6 decimals, so that sums of postings
    // stay clean.
    // current_Number += quantity, DegreeQty too for a class other than "1", ITEM_ID and unit
    // set. 0, or -1 when the location does not exist, would fall below 0, or holds another
    // item (stock, incoming quantity or an open lot of a posted stock-in: LocationHolder).
    int PutItemOnLocation(const QString& location, int itemId, const QString& itemClass, const QString& unit,
                          double quantity);
    // The other item (code and name) a location holds against `itemId`; empty when none.
    QString LocationHolder(const QString& location, int itemId);
    // current_Number -= quantity; for a class other than "1" DegreeQty -= quantity, kept
    // between 0 and the new on-hand. -1 (nothing written) when the location holds less. A
    // location left below 0.00001 closes every stock-in lot on it (Qty_LotCanUse 0).
    int TakeFromLocation(const QString& location, const QString& itemClass, double quantity);
    // Takes up to `requested` from the lot: taken := what it gave (0 when it had nothing, and
    // then nothing is written). 0, or -1 (taken 0) when the lot cannot be read or written.
    int ConsumeLot(int lotLineId, double& taken, double requested);
    // Before a stock-in document is posted; the header data set holds the document at
    // headerRow. Drops lines with opState "N" or no quantity from `lines`; 0 to post, -1 after
    // a message (no id MSG019, not editable MSG020, two items on one location MSG023), -2 when
    // the document is gone (removed from `header`; headerRow moves to the prior row), -3 after
    // MSG021 (a line to post without location).
    int ValidateStockDoc(db::DataSet& header, int& headerRow, db::DataSet& lines);
    // Received stock waiting for inspection: Source_Input_num += quantity; current_Number stays.
    // Refused (-1) like PutItemOnLocation when the location holds another item.
    int ReserveLocationIn(const QString& location, int itemId, int sourceLineId, double quantity,
                          const QString& unit, const QString& sourceType);
    // An inspection result on the same location: on-hand and incoming move by the changes
    // (neither below 0), DegreeQty with the stock change for a class other than "1".
    void AddLocationStock(const QString& location, const QString& itemClass, double stockChange,
                          double incomingChange);
    // An inspection result moved to another location: both updates or neither. 0, or -1
    // (nothing written) when the target is missing or holds another item, as PutItemOnLocation.
    int MoveIncomingToStock(const QString& pendingLocation, const QString& targetLocation, double stockChange,
                            double incomingChange, int itemId, const QString& itemClass);
    // A location for an incoming item: that of its newest lot (where it was moved to, else
    // where it came in) that holds the item or is empty (only empty ones without parameter
    // 711001); an item never received gets FreeLocationForItem. `location` and `quantity` are
    // written only when a location was read.
    void SuggestLocations(int itemId, const QString& itemCode, QString& location, double& quantity);
    // Drops stock lines without quantity or location and documents left without lines, of
    // unsubmitted documents ('NEW') only: those of ownDocs (this session's) and those whose
    // source order's lock (InvDocTime) has lapsed or whose order is gone; a posted document or
    // another operator's document in progress keeps its lines. Clears the stock-count mark of
    // empty locations.
    void PurgeEmptyStockDocs(const QList<int>& ownDocs = {});
    // A copy of the lot line in the same document for `quantity` degraded goods (class "2").
    bool CopyStockLine(int lotLineId, double quantity);
    // The empty location that the item's code points to (class prefix + sequence), else empty.
    void FreeLocationForItem(const QString& itemCode, QString& location);
    // Whether the warehouse code is one of the operator's department (MSG017 without one).
    bool IsDeptWarehouse(const QString& warehouseCode);
    // Reads the item into ItemRecord(); true when it exists.
    bool OpenItem(int itemId);
    const db::DataSet& ItemRecord() const; // empty before the first OpenItem

    // Issue lots. What an issuing form asks for one component.
    struct PickRequest {
        int docId = 0;
        int sourceLineId = 0;
        double gateQty = 0;      // the order's issuable quantity; 0: one line without location
        double requested = 0;
        double allotted = 0;
        double needed = 0;
        QString engComment;
        double sourceLineQty = 0;
        QString planCode;
        int soLineId = 0;
        int itemId = 0;
    };
    // Appends one stock-out line per lot taken (locations without an open lot first) to
    // `lines`; false when the item does not exist (nothing appended).
    bool PickStockLots(const PickRequest& request, db::DataSet& lines);
    // Before a stock-out document is posted: 0 may post, -1 refused after a message, -3 no
    // line left (the header row removed). `complete`: every need issued, no line dropped.
    int ValidateIssueLots(db::DataSet& header, int headerRow, db::DataSet& lines, const QString& kind,
                          bool& complete);
    // Closes lots on locations that hold another item and lowers every open lot to its
    // quantity less what stock-out lines took from it. Set-based; errors reach the caller.
    void FixLotAvailability();
    // The same on a connection of the caller's own (a run's worker).
    static void FixLotAvailability(db::Connection& conn);

    // Supply records (INV_ITEMS_SUPPLY); errors reach the caller.
    void AddSupplyReceived(int itemId, int headerId, int lineId, const QString& kind, double quantity);
    void CloseSupplyAtReceived(int headerId, int lineId, const QString& kind);
    bool CountSupply(int itemId, int lineId, const QString& kind);
    // Drops the rows of orders that are not firmed or in work ("5", "6", "7").
    void PurgeClosedSupply();
    static void PurgeClosedSupply(db::Connection& conn);
private:
    std::shared_ptr<db::DataSet> qryItem_OneRecode_;
public:
    // END Stock

    // BEGIN Prices
    // Customer prices, credit and the price hold (TdmUpdata_Prices.cpp). Unknown items,
    // customers and currencies read as no rows: prices 0, rate 1, no hold.
    struct CustomerPrice {
        QString currency;              // of the customer's price list; empty: home currency
        double exportTaxRate = 0;      // of the price line; 1 stands for none
        double untaxedInListCurrency = 0;
        double untaxed = 0;            // in home currency
        double taxed = 0;
        double listPrice = 0;
        double unitCost = 0;
        double materialCost = 0;
    };
    // The price to propose for an item, customer and quantity: the customer's active price
    // lists (newest first; the first line of the item whose customer item code matches or is
    // blank), converted to home currency and taxed, else the customer's newest order line of
    // the item; the item's list price for the quantity. Quantity breaks: LOT_NUM<k> with
    // PRICE<k>_NoTax, k = 2 to 4, a break only when it lowers the price.
    double GetCustomerPriceCurrency(int itemId, const QString& customerCode, const QString& cstItemCode,
                                    double quantity, CustomerPrice& out);
    // The same without currency conversion (the currency output stays empty): breaks
    // LOT_NUM<k> with PRICE<k>_NoTax for k = 2 to 5, taxed with the VAT of parameter 201060.
    double GetCustomerPrice(int itemId, const QString& customerCode, const QString& cstItemCode, double quantity,
                            CustomerPrice& out);
    // amount x GetExchangeRate(currency), rounded to the price decimals (209010, ties to
    // even); a blank currency gives the amount unchanged.
    double ConvertToHomeCurrency(const QString& currency, double amount);
    // Home units per foreign unit: the daily rates of the newest day (parameter 800001 on) or
    // the period rates from the newest period; 1 when there is none or it is not usable.
    double GetExchangeRate(const QString& currency);
    // amount x (1 + Export_TaxRate / 100) of the item, with its two rates.
    double GetExportTaxRates(int itemId, double amount, double& exportTaxRate, double& handbackRate);
    // Whether an order line's untaxed price is below cost (parameter 201050 with its margin
    // percent): true holds the order.
    bool IsSalesPriceHeld(int itemId, const QString& currency, double unitCost, double materialCost,
                          const QString& materialOnly, double untaxedPrice);
    // The customer's credit limit (the CONSUMER_Credit row with the newest Cge_DATE, 0 when
    // none), with the open amount of this order (state "4"), of its released orders (state
    // "5") and its receivable balance (account of FnAcFetch row 40).
    double GetCustomerExposure(int customerId, int orderId, const QString& customerCode, double& thisOrder,
                               double& released, double& receivable);
    // Totals of an order's lines when the current line (a row of `lines`) has an id above 0:
    // false, and the outputs untouched, otherwise. The lines are only read, so the current
    // line stays where it was.
    struct OrderAmount {
        QString caption;       // "总金额"
        QString latestDate;    // latest REQUESTED_DATE_CUR, as date-time text
        QString taxedTotal;    // fixed point, 2 decimals
        QString untaxedTotal;
        QString currencyTotal;
    };
    bool SumOrderAmount(const db::DataSet& lines, int currentRow, OrderAmount& out);
    // Vendor prices weighted by the item's allotments, largest share first, up to 100 %.
    double GetAllotPrice(int itemId);
    // sum(share x VenUnitChgeRate x Ven_Item_PRICE) / sum(share); 0 without shares.
    double GetAverageVendorPrice(int itemId);
    // CHANGE_NUM of the unit over that of "PCS" (else of the unit of parameter 103060) in the
    // unit type; 0 when either is missing or the base is not above 0.
    double GetUnitFactor(const QString& unitType, const QString& unitName);
    // The customer's own delivery-note template (empty when none).
    void GetCustomerDeliveryReport(const QString& customerCode, QString& reportName);
    // END Prices

    // BEGIN Costs
    // Actual unit costs carried from orders onto their receipt lines and onward onto the
    // issue lines that consumed those receipts (TdmUpdata_Costs.cpp). Each order is costed in
    // a transaction of its own, or a savepoint of the caller's: false (after a log line) when
    // a statement failed, and then nothing of that order was written.
    [[nodiscard]] bool CostPoReceipt(int poHeaderId);
    [[nodiscard]] bool CostWipReceipt(int wipId);
    [[nodiscard]] bool CostScReceipt(int scHeaderId);
    // Cost totals per stock line in Trans_Lines_Cost, the thirteen elements in the order
    // material, subcontract, labour, overhead sum, then the nine overheads.
    using CostElements = std::array<double, 13>;
    void ClearLineCost(int stockLineId);                               // errors reach the caller
    bool InsertLineCost(int stockLineId, const CostElements& amounts); // false on failure
    bool MarkCostDone(int stockLineId);                                // false on failure or no line
    // For each row of `lines` (stock-in lines with id, Trans_QUANTITY not 0): every stock line
    // that consumed it gets its share of the line's totals and is marked done. Each line's
    // consumers are written under one savepoint; false at the first failure, which leaves
    // none of that line's consumers half written.
    bool RollUpLineCost(const db::DataSet& lines);
    double GetItemUnitPrice(int itemId);
    // END Costs

    // BEGIN Accounts
    // One figure of an account's monthly balance: "JC", "DC" opening, "JY", "DY" closing,
    // "JF", "DF" turnover, "NJ", "ND" year to date (debit, credit); 0 for another code or
    // a missing row.
    double GetAccountBalance(const QString& accountCode, const QString& figure, int year, int month);
    // The counter account of a voucher's lines: with exactly one debit line its account goes
    // onto the credit lines, with exactly one credit line onto the debit lines. Errors reach
    // the caller; both updates or neither.
    void SetCounterAccounts(int voucherId);
    // The finance data module (shared/TdmFinance.h), which the main window creates after
    // the login; Finance() throws db::DbError before that.
    void SetFinance(std::shared_ptr<class TdmFinance> finance) { finance_ = std::move(finance); }
    bool HasFinance() const { return finance_ != nullptr; }
    class TdmFinance& Finance();
private:
    std::shared_ptr<class TdmFinance> finance_;
public:
    // END Accounts

    // BEGIN Employees
    // The shared employee look-up qryEmploycode: code, name and id of every employee
    // (HR_Personal), ordered by code; read on first use or when reload is asked for. Errors
    // reach the caller.
    db::DataSet& qryEmploycode(bool reload = false);
private:
    std::shared_ptr<db::DataSet> qryEmploycode_;
public:
    // END Employees

    // BEGIN SellItems
    // The saleable items qryItem_sell, the lookup of the sales forms' item pickers: ID, NAME,
    // CODE, UNIT_OF_ISSUE, MAP_NO, SPECIFICATION, Export_TaxRate, INV_PRICE_UNIT,
    // INV_PRICE_UNIT_MATERIAL, Export_TaxRate_Handback and BOM_ID of the inv_items rows with
    // SELL_ITEM_FLAG 'Y', by code. Built once per connection and shared by every picker; each
    // search reads the table anew. Throws db::DbError while Data_01 is not connected.
    std::shared_ptr<ui::LookupSource> qryItem_sell();
private:
    std::shared_ptr<ui::LookupSource> qryItem_sell_;
    const db::Connection* qryItemSellConn_ = nullptr;
public:
    // END SellItems

    // BEGIN FlowLookups
    // Flow-department rights and small look-ups (TdmUpdata_Lookups.cpp). A missing row reads
    // as empty texts and zero numbers; database errors reach the caller.
    // The departments of a customer's (vendor's) flow step: "EDIT", "PREPARE", "AUDIT",
    // "APPROVE", "FIRM" or "RPTPRINT"; another action leaves `depts` as it was.
    void GetCustomerDeptRights(const QString& customerCode, const QString& action, QString& depts);
    void GetVendorDeptRights(const QString& vendorCode, const QString& action, QString& depts);
    // Appends every department code (distinct).
    void ListDeptCodes(QStringList& list);
    // The first department the operator controls in dept_Ctrl; empty when none.
    void GetControlledDept(const QString& operatorCode, QString& deptCode);
    // Appends the distinct names of the operators of a business type / the sales agents of the
    // sales orders (for a combo box's items).
    void ListOperatorsByType(QStringList& list, const QString& businessType);
    void ListSalesAgents(QStringList& items);
    // Whether the code begins with an item-type prefix of a warehouse the operator works on;
    // the prefixes are read once per session.
    bool IsOperatorItemType(const QString& code);
    // Whether the operator may handle the item: its operators (parameter 711095), else, with
    // parameter 711085, the operators of the warehouse named by the item's class prefix.
    // `names`: the operators' names up to the operator's own (all of them when not found).
    bool CheckItemOperator(const QString& itemCode, QString& names);
    // The item's operators only; `names` is written only when the operator is not among them.
    bool CheckItemOperatorByID(int itemId, QString& names);
    // ITEM_SOURCE_TYPE as stored (empty when the item is missing); the OrPO forms give "PO"
    // for an empty type or a missing item.
    void GetItemSourceTypeByID(int itemId, QString& type);
    void GetItemSourceTypeByCode(const QString& itemCode, QString& type);
    void GetItemSourceTypeOrPOByID(int itemId, QString& type);
    void GetItemSourceTypeOrPO(const QString& itemCode, QString& type);
    // The item's prices (0 when missing); true when its unit price is not 0.
    bool GetItemPrices(const QString& itemCode, double& unitPrice, double& materialPrice, double& labourPrice,
                       double& otherPrice, double& sellPrice);
    // Decimal places of the vendor's receipt prices (UnitPrice_ReceiveBit), 0 when missing.
    int GetVendorPriceRule(int vendorId);
    struct SoItemComment {
        double refValue11 = 0, refValue12 = 0, refValue21 = 0, refValue22 = 0, refValue31 = 0, refValue32 = 0;
        QString comment;
    };
    // The engineering comment of a component of a sales-order line (zeros and an empty text
    // without a row); with either id 0 `out` is left as it was.
    void GetSoItemComment(int soLineId, int itemId, SoItemComment& out);
    int GetWipIdOfLine(int wipLineId);            // MAIN_ID of the routing line, 0 when missing
    int GetEmployeeID(const QString& employeeCode); // HR_Personal.ID, 0 when missing
    // The department (id and code) that an equipment belongs to.
    void GetEquipmentDept(const QString& equipmentCode, int& deptId, QString& deptCode);
    // The HR department of the equipment, else (blank code) that of the process.
    void GetHrDept(const QString& techCode, const QString& equipmentCode, QString& deptCode, QString& deptName);
    // Labour and other cost of `time` in `timeUnit` ("MINUTE/PCS", "HOUR/PCS", else seconds)
    // on the process: its prices per its own time unit, divided by its QUANTITY and BASE_NUM
    // when above 1, rounded to 5 decimals (ties to even). Unknown process: 0 and 0.
    void GetTechnicsCost(const QString& techCode, const QString& timeUnit, double time, double& labour,
                         double& making);
    // The same service under the name the standard routings call it by.
    void GetTechnicsTime(const QString& techCode, const QString& timeUnit, double time, double& labour,
                         double& making)
    {
        GetTechnicsCost(techCode, timeUnit, time, labour, making);
    }
    // The cached process list (every BAS_Technics row ordered by code) of the process pickers,
    // read on first use or when reload is asked for (after the process master changed).
    db::DataSet& cdsTechCode(bool reload = false);
private:
    std::shared_ptr<db::DataSet> cdsTechCode_;
public:
private:
    std::shared_ptr<QStringList> operItemTypes_;
public:

    // Personal holdings of indirect materials (TdmUpdata_Holdings.cpp). A service answering
    // -1 has written nothing and leaves the caller's transaction usable.
    // Whether the request at mainRow of `main` is complete: approver and needed-by codes
    // filled, and every line of `lines` with an item code and a quantity of at least 0.01.
    // `lineRow` stops on the first incomplete line, else goes past the last.
    bool CheckIndRequest(const db::DataSet& main, int mainRow, const db::DataSet& lines, int& lineRow);
    // A holding of what an issue line gave the person (QUANTITY and QUANTITY_CUR = quantity):
    // 0, or -1 when no key was reserved or the insert failed.
    int AddPersonalItem(int itemId, const QString& itemCode, const QString& itemName, const QString& unitCode,
                        const QString& model, double unitPrice, double quantity, int docId, int lineId,
                        int empId);
    // QUANTITY_COMMITTED := quantity on a document line: 0, or -1 (no such line, or failed).
    int SetPersonalCommitted(int lineId, double quantity);
    // After a return or scrap document, inside the caller's transaction: every holding a line
    // of the document draws on (empContentsID) drops by what its lines committed, in one
    // statement that lowers no holding below 0. The number of holdings lowered (0 when no line
    // draws on one), or -1 when one of them holds less than asked: the caller rolls back.
    int RecalcPersonalItems(db::Connection& conn, int docId);
    // QUANTITY_CUR -= quantity on the holding, in one statement.
    void ReducePersonalCurrent(int holdingId, double quantity);
    // The same, only while the holding has that much (the test in the statement): 1, or 0 when
    // nothing was written (no such holding, or too little held).
    int ReducePersonalCurrentChecked(db::Connection& conn, int holdingId, double quantity);
    // Drops the operator's own drafts' lines without quantity or item name, then his drafts
    // left without lines; other operators' documents are never touched.
    void PurgeEmptyPersonalDocs(int operatorId);
    // A stock document with its lines, both or neither.
    void DeleteStockDoc(int docId);

    // Shop-floor totals and barcodes (TdmUpdata_ShopFloor.cpp). The completion records that
    // count are submitted (HasChanged 'Y') and need no inspection (NdTechCheck other than 'Y')
    // or passed it. Each recomputation locks what it rewrites first (a ticket line, then the
    // work order, then its routing lines), so concurrent reports are all counted; database
    // errors reach the caller.
    // The ticket line's totals; a line whose dispatched quantity is not finished is reopened
    // with its ticket. Then the routing line (RecalcWipLineDone).
    void SumOperationReports(int oporId, int wipLineId);
    // The routing line's totals from all its completion records; lines kept out of shop-floor
    // reporting (OUTMES 'Y' with parameter 512001 and without 512003) are left alone.
    void RecalcWipLineDone(int wipLineId);
    // The quantities that flow from operation to operation of a work order, stopping at an
    // operation whose required first article has not passed; FINISH_NUM := what came out.
    void RecalcWipLineFlow(int wipId);
    bool HasFirstArticleOK(int wipLineId);
    int CountInboundChecks(int orderLineId, int itemId, const QString& checkType, const QString& checkState);
    // The receipt lines (intransLineID) the item was issued from to the work order, comma
    // separated; `out` untouched when none.
    void ListInLinesOfItem(int wipId, int itemId, QString& out);
    // The receipt lines of the documents of a source, comma separated; untouched when none.
    void ListInLinesOfSource(int sourceHeaderId, const QString& operateType, QString& out);
    void DeleteLineBarcodes(int receiptLineId);
    // Whether the barcode was scanned on a receipt: `out` = item code + "_" + item name.
    bool FindBarcode(const QString& barcode, QString& out);
    bool CountFinishedBarcode(const QString& barcode);
    // 1 and the item code of the routing line when the barcode was finished on another work
    // order than wipId; 0 otherwise.
    int FindFinishedBarcodeItem(const QString& barcode, int wipId, QString& itemCode);
    // END FlowLookups

    // BEGIN Orders
    // Source-document locks (TdmUpdata_Locks.cpp): a stamp of the server time in InvDocTime
    // of the header row of a kind "WIP", "SC", "PO", "SO", "WIPR", "FEI" (compared exactly).
    // LockSourceDoc takes the lock with one conditional update, so of two clients asking at
    // once exactly one gets true: true when the row was free (no stamp, or a stamp at least
    // 60 minutes old by the server's clock); false when it is held, the row does not exist or
    // the kind is unknown (nothing written then). Database errors reach the caller, whose
    // transaction stays usable.
    bool LockSourceDoc(const QString& kind, int id);
    // Clears the stamp (also of a free row); an unknown kind changes nothing.
    void UnlockSourceDoc(const QString& kind, int id);

    // Order quantity bookkeeping (TdmUpdata_Orders.cpp). Each addition is one statement that
    // adds to the column, inside the caller's transaction; a service that fails leaves that
    // transaction usable (a savepoint). Services without a result let database errors reach
    // the caller; the others answer by their result and have then written nothing.
    // QTY_RECEIVED += q and QTY_ACCEPT += q of a purchase line / subcontract line / work order.
    void AddPoLineReceived(int poLineId, double quantity);
    void AddScReceived(int scLineId, double quantity);
    void AddWipReceived(int wipId, double quantity);
    // QTY_RECEIVED += received, QTY_ACCEPT += accepted; ACT_ACCEPT_DATE := server time when
    // accepted > 0.
    void AcceptPoLine(int poLineId, double received, double accepted);
    void AcceptScLine(int scLineId, double received, double accepted);
    void AcceptWipOrder(int wipId, double received, double accepted);
    // Closes an order whose receipts are complete: a purchase order when the quantity not yet
    // accepted is within the lines' receipt tolerance (costs rolled, STATUS_CODE '8', the
    // to-do counter of POINVINDOC raised); a subcontract order the same on the received
    // quantity (its open lines closed as CloseHeldScLines does, STATUS_CODE '8', its lines
    // NewCostIn 'Y', POINVINSC raised, costs rolled), only from '5' or '6' and never while
    // goods of it wait in inspection (ScPending.h); a
    // work order when received lies within 1 % of the plan (CUR_State '8', costs rolled). An
    // order without lines or an unknown id stays as it is. When the cost roll-up fails, the
    // state and counter changes are undone and db::DbError reaches the caller.
    void ClosePoIfReceived(int poHeaderId);
    void CloseScIfReceived(int scHeaderId);
    void CloseWipIfReceived(int wipId);
    // Subcontract lines accepted up to their quantity are finished ('4'), an open one ('NEW')
    // each with the release of what its material still held (one whose release fails stays
    // open): the lines of the order, or of every order for 0.
    void FinishAcceptedScLines(int scHeaderId = 0);

    // Components of work orders (own lines: dept_id not -9, a repair order's -3 line too) and
    // subcontract material lists (dept_id -9).
    int GetWipIssueDept(int wipId); // InvOutDeptid, 0 when missing
    // QTY_used := quantity on the order's rows of the item: the -9 rows for a negative
    // selector, the order's own rows otherwise.
    void SetWipItemUsed(int deptSelector, int itemId, int wipId, double quantity);
    // QTY_ALLOTED += q on the rows of the item and department (-9: a subcontract line's
    // material): 0, or -1 when the statement failed or found no such row (so that the posting
    // rolls back: nothing is issued that no row records).
    int AddWipDeptAllotted(int deptId, int wipId, int itemId, double quantity);
    // QTY_ALLOTED += q and QTY_used += q on the order's own rows (workOrderSide) or the -9 ones,
    // as part of a larger change (a receipt's back-flush): the order or line is taken into `move`
    // (locked and read before its rows change), which the caller settles once, lowering the
    // allocation by what the rows still held of it. False when the statement failed.
    bool AddWipAllottedUsed(AllocationMove& move, bool workOrderSide, int wipId, int itemId, double quantity);
    // backQty := q, Back_state := '8' on the -9 rows (selector -9) or the other rows.
    void SetWipBackQty(int deptSelector, int wipId, int itemId, double quantity);
    // A receipt of `received` on an order of `ordered` uses up each component line's share
    // (NEED_QTY x received / ordered), at most what was issued and not yet used; more
    // received than ordered also uses the surplus share of the department stock, at most its
    // item_quantity. An order quantity of 0 or less changes nothing. `issuingDept`: the order's
    // InvOutDeptid when the caller has read it.
    void RecalcWipItemUse(int wipId, double received, double ordered);
    void RecalcWipItemUse(int wipId, double received, double ordered, int issuingDept);
    // Subcontract material list: QTY_used := QTY_used + NEED_QTY x received / ordered, at
    // most QTY_ALLOTED.
    void RecalcScItemUse(int orderId, double received, double ordered);
    // A department-stock row with a new key: 0, or -1 when no key or the insert failed.
    int AddDeptItemContent(int deptId, int wipId, int itemId, int locSourceLineId, double itemQuantity,
                           double usedQuantity, const QString& locCode, const QString& locSourceType);
    // qry_used += q on the row: 0, or -1 when the row does not exist or the write failed.
    int AddDeptItemUsed(int deptItemId, double quantity);

    // SHIPPED_QUANTITY += q, TellSendQty -= q: 0, or -1 (after (dmUpdata, MSG012) when the
    // line does not exist).
    int AddSoShipped(int soLineId, double quantity);
    // In the morning run (session time before 10 o'clock, parameter 201065 on): sales orders
    // in '4' with a customer order code and a line due for the parameter's days go to '5'
    // with opState 'N'.
    void ReleaseDueSalesOrders();
    // Drops lines without quantity or item and headers without lines, sparing a header in
    // 'NEW' created on the session date (it is posted before its first line).
    void PurgeEmptySalesOrders();
    void PurgeEmptySoReturns();
    // The same kept to the returns of these keys (a submission's own), inside the caller's
    // transaction when one is open.
    void PurgeEmptySoReturns(const QList<int>& returnIds);
    int SetStockDocState(int stockDocId, int state); // 0, or -1 on failure
    // Closes ('8') a work order still holding its allocation ('4', '5') and gives that back,
    // claimed in one statement so that it is given back once, inside the caller's transaction:
    // true when this call took it (an order whose issue ended, '6', gave it back then). Throws
    // db::DbError when an item of it is missing.
    bool CloseHeldWipOrder(int wipId);
    // The same for the lines of a subcontract order still open ('NEW', '3'): each goes to '4',
    // its material rows closed, and gives back what they held, once. The number of lines closed.
    int CloseHeldScLines(int scHeaderId);
    int LastMrpID();                                   // 0 when there was no run
    // Stock documents without lines, closed work orders with nothing issued, routing lines
    // without their order.
    void PurgeOrphanWip();
    // Closed work orders with nothing issued and every work-order row left without its
    // parent; tickets of received, finished or closed orders are marked done.
    void PurgeOrphanWipRows();

    // ORDER_CODE of a new sales-order header (document code kind 21) in row `row`.
    void tblSoHeaderAfterInsert(db::DataSet& header, int row);
    // The schedule data module (shared/TdmSchdule.h), which the main window creates after the
    // login; Schdule() throws db::DbError before that.
    void SetSchdule(std::shared_ptr<class TdmSchdule> schdule) { schdule_ = std::move(schdule); }
    bool HasSchdule() const { return schdule_ != nullptr; }
    class TdmSchdule& Schdule();
private:
    std::shared_ptr<class TdmSchdule> schdule_;
public:
    // The planning data module (shared/Tdm_MRP.h), which the main window creates after the
    // login; Mrp() throws db::DbError before that.
    void SetMrp(std::shared_ptr<class Tdm_MRP> mrp) { mrp_ = std::move(mrp); }
    bool HasMrp() const { return mrp_ != nullptr; }
    class Tdm_MRP& Mrp();
private:
    std::shared_ptr<class Tdm_MRP> mrp_;
public:
    // END Orders

    // BEGIN Bom
    // --- Product BOM explosion (TdmUpdata_Bom.cpp) ------------------------------------------------
    // The quantity columns of a product BOM component row (BOM_BILL_OF_MATERIALS_PDT).
    struct BomQty {
        double componentQty = 0;  // COMPONENT_QUANTITY
        double planningFactor = 0; // PLANNING_FACTOR
        double yield = 0;          // COMPONENT_YIELD_FACTOR
        double productQty = 0;     // PRODUCT_QTY
        double related = 0;        // QUANTITY_RELATED
    };
    // The one component-quantity rule: parentQty x quantity x factor, divided by the yield when
    // it is above 0 and by PRODUCT_QTY when that is above 0 and off 1 by more than 0.001, plus
    // QUANTITY_RELATED once.
    static double ComponentQty(const BomQty& q, double parentQty = 1.0);
    // Whole components when parameter 711901 is 0: the smallest whole number not below q - 0.0001.
    static double WholeComponentQty(double q);
    // Raised by every explosion that meets a product BOM containing itself; path holds the item
    // codes from the first node down to the repeated one.
    class BomCycleError : public std::runtime_error {
    public:
        explicit BomCycleError(const QStringList& path);
        QStringList path;
    };

    int GetItemBomID(int itemId);  // inv_items.bom_id, 0 when the read fails
    int GetItemBomID2(int itemId); // the same, errors propagate
    // Quantity of the component per unit of the product (the rule); 0 when it is not a component
    // of the product's node.
    double GetBomLine(int productItemId, int componentItemId);
    // Item ids of every component below the node, depth first, a made component before its own.
    void ListBomChildren(int nodeId, QString& list);
    // Appends (id, Qty) per purchased component occurrence at every level, each quantity per one
    // unit of its own parent; the out list gets their item ids.
    void ExplodeBom(int nodeId, db::DataSet& rows, QString& list);
    // The columns of cdssubItem: FItemID, id, Qty, LOW_LEVEL_CODE, parent.
    static void SetupSubItemDataSet(db::DataSet& cdssubItem);
    // Appends every PO, WIP and SC component of every level to cdssubItem (FItemID the parent
    // item, parent the node), made components after their own components; quantities per unit
    // of the parent, whole numbers when 711901 is 0.
    void ExplodeBomForSo(int parentItemId, int nodeId, db::DataSet& cdssubItem, QString& list);
    // Quantity of the BOM row per unit of the product, with the sales-order line's item changes
    // applied on its way up (a change with Need_QUANTITY 0 is ignored).
    double GetBomLineWithChanges(int soLineId, int bomRowId);
    // Builds the sub-item tree of a sales-order line when it has none: the product row (BPID 0)
    // and everything below its node, in one transaction. False when it failed (nothing written).
    bool EnsureSoSubItems(int soLineId, int productItemId, double lineQty);
    // Inserts the sub-item rows below a node for quantity qty, in one transaction (a savepoint
    // inside the caller's): false when a change could not be read or an insert failed, and then
    // none of its rows stay.
    bool ExplodeSoSubItems(int soLineId, int nodeId, double qty);
    // One sub-item row with NdQty = PlanQty = qty; false when the insert failed.
    bool InsertSoSubItem(int soLineId, int parentNodeId, int itemNodeId, double qty, const QString& sourceType,
                         int itemId);
    // The same three on a connection of the caller's own (a worker of a long run), inside its
    // transaction; they show nothing, so another thread may call them.
    bool EnsureSoSubItems(db::Connection& conn, int soLineId, int productItemId, double lineQty);
    bool ExplodeSoSubItems(db::Connection& conn, int soLineId, int nodeId, double qty);
    bool InsertSoSubItem(db::Connection& conn, int soLineId, int parentNodeId, int itemNodeId, double qty,
                         const QString& sourceType, int itemId);
    // The line's change of the item under the node: the item becomes New_Item_id when above 0,
    // the quantity qty x NdChgeToNum / Need_QUANTITY when Need_QUANTITY is above 0. False only
    // when the change table cannot be read.
    bool ApplySoItemChange(int soLineId, int parentNodeId, double& qty, int& itemId);
    // Adds the sub-items of the selected node (TreeKeyRole: its node id, TreeSelectedIndexRole:
    // its item id) as children: "code_name", TreeKeyRole BomID, TreeStateRole 1 (not loaded),
    // TreeSelectedIndexRole Itemid; the node's state becomes 0. A failed read shows
    // (dmUpdata, err011) and adds nothing.
    void LoadSoSubItems(QStandardItemModel& tree, const QModelIndex& selected, int soLineId);
    // Whether a released order of the kind exists for the sales-order line and item; each call
    // reads the current rows.
    bool HasWipOrderForSoLine(int soLineId, int itemId);
    bool HasScOrderForSoLine(int soLineId, int itemId);
    bool HasPoOrderForSoLine(int soLineId, int itemId);
    struct SoLineSplit {
        QString released;  // comma-separated ids of the lines with a released order
        QString open;      // the others
        int firstReleased = 0;
        int lastOpen = 0;
    };
    // Splits comma-separated sales-order line ids by whether a released order of the kind
    // ("WIP", "SC", "PO") exists for the item.
    SoLineSplit SplitByKind(int itemId, const QString& lineIds, const QString& kind);
    // The same rule over released orders loaded once (a run's input): (item, line) pairs.
    using ReleasedLines = QSet<QPair<int, int>>;
    static ReleasedLines LoadReleasedLines(db::Connection& conn, const QString& kind);
    static SoLineSplit SplitByKind(const ReleasedLines& released, int itemId, const QString& lineIds);
    static SoLineSplit SplitLines(const QVector<int>& lines, const std::function<bool(int)>& released);
    // END Bom

    // BEGIN Setup: rules of the routing, sampling and transport-cost datasets and the data
    // work of the system settings (TdmUpdata_Setup.cpp).
    // A new routing step (inv_items_Technics): its key, creation date-time and creator.
    void tblItemTechAfterInsert(db::DataSet& steps, int row);
    // Before a step is written: a step whose CODE is blank after trimming is dropped from the
    // set instead of saved. Returns whether the row is kept.
    bool tblItemTechBeforePost(db::DataSet& steps, int row);
    // The description of a sampling-plan type (Qlt_Std_tbl2.TYPE), blanks and all; empty for
    // any other type.
    static QString qryCkTable2CTYPE(const QString& type);
    // Adds the missing (place, place) rows of BAS_ADDRESS_COST for the places of code category
    // 42 (compared regardless of case) in one statement; existing rows stay. Returns the rows added.
    int SyncAddressCost();
    // The tables the system settings edit, read by OpenSetupTables (shared/SetupTables.h).
    struct SetupTables;
    SetupTables& OpenSetupTables();
    // Drops the setup tables and adds the missing (place, place) rows.
    void CloseSetupTables();
    // "全部恢复为缺省设置": the settings form's own values of char_Value and float_value for
    // the ids present; no row added, charField1-6 untouched. Returns the rows written.
    int RestoreSysDefaults();
    // The maintenance actions. Each needs the edit right of the settings (`canEdit`), runs in
    // one transaction and, on a failing statement, rolls all of it back, shows the error and
    // returns false (nothing logged).
    // "1.清除历史 ID": the key reservations not above their table's largest key (ID column).
    bool ClearHistoryIds(bool canEdit);
    // "3.恢复MRP": frees the MRP run lock row 3201.
    bool FreeMrpLock(bool canEdit);
    // "恢复排产": work-order lines starting before 2009-07-08 or spanning more than 2 days get
    // now and now + 0.2 day; logged.
    bool RestoreSchedule(bool canEdit);
    // "更新助记码": pinyin initials into the empty namePy of items, customers and vendors.
    bool UpdateNamePy(bool canEdit);
    // The maintenance actions of one statement each.
    enum class SetupStatement {
        ExtendVendorEndDates, // "延长供应商截止日期": every vendor's END_DATE a year from now
        CancelWipInCheck,     // "4.取消WIP的入库检验"
        PauseClientUpgrade,   // "5.暂停客户端升级": clears the published client version
        FreeDeletedBomIds,    // "已删除产品可生成BOM": bom_id 0 where its product BOM is gone
        SetWipScUnitPcs,      // "设置WIP,SC的单位为PCS"
        FillPersonItemSpecs,  // "补充非生产物料的规格信息": blank model texts from the item
    };
    bool RunSetupStatement(bool canEdit, SetupStatement statement);
    // "删除所有业务数据！" and "删除所有数据！": operator 1 only; every step in one transaction,
    // tables the database does not hold skipped; logged as operation 10005.
    bool WipeBusinessData(bool canEdit);
    bool WipeAllData(bool canEdit);
    // "删除物料操作员！": every item's operators (inv_items_Op) go; operator 1 only, in one
    // transaction, logged as operation 10005.
    bool DeleteItemOperators(bool canEdit);
    // "工艺设备检查": false (and MSG10 shown) when a process has no equipment in use.
    bool CheckTechEquipment();
    // The template page's descriptions: every PRT_Report row with a blank DESCRIPTION whose
    // ReportName is one of the shipped templates (any letter case) gets that template's
    // description; others stay. One transaction; returns the rows changed.
    int FillReportDescriptions();
    // Parameter cells that hold a secret (990020 charField4, the file server's password): the
    // settings show them masked and store what is typed through EncipherSysSecret.
    static bool IsSecretSysField(int id, const QString& column);
    // The stored form of a secret parameter: marked and enciphered with the system's cipher
    // (the configured start key); empty stays empty. Four characters for three GBK bytes plus
    // a mark of two: a 50-character column holds a password of 36 bytes.
    QString EncipherSysSecret(const QString& clear) const;
    // The way back; a value without the mark was stored in clear (an older version) and is
    // returned as it stands.
    QString DecipherSysSecret(const QString& stored) const;
    // A maintenance action: without `canEdit` refused with MSG11; else `work` runs in one
    // transaction, and a failing statement rolls all of it back and is shown after MSG12.
    // True when it was done.
    bool RunSetupAction(bool canEdit, const std::function<void(db::Connection&)>& work);
private:
    bool RunWipe(bool canEdit, bool allData);
    std::unique_ptr<SetupTables> setupTables_;
public:
    // END Setup

private:
    std::unique_ptr<HeldMessages> heldOp_;
    Operator& op_;
    QString programDir_;
    std::unique_ptr<TGlobalParams> globalParams_;
    std::unique_ptr<TLanguageFile> languageFile_;
    std::unique_ptr<os::IniFile> localLog_;
    std::unique_ptr<db::Connection> data01_;
    QHash<QString, std::shared_ptr<db::ConnectionParams>> aliases_;
    ShellServices* shell_ = nullptr;
};

} // namespace tarn
