// The rules of equipment maintenance, without a widget: the resource register under its
// category tree, the resource search the maintenance forms share, the characteristics and
// spare parts of a resource, the inspection sheet with its readings, and the inspection
// monitor's handling, request and trend. Every message goes through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/TreeGridForm.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }

namespace tarn::quality {

// The messages and shared checks of the maintenance forms.
class MaintenanceService {
public:
    explicit MaintenanceService(TdmUpdata& dm) : dm_(dm) {}
    QString Msg(const char* section, const char* key) const;
    void Show(const char* section, const char* key) const;
    void ShowText(const QString& text) const;
    // The unit name of an inspection interval type (1 "毫秒" .. 8 "年"); empty for others.
    static QString IntervalName(int type);
    // The work lists the inspection monitors count.
    void RecountInspections();
    TdmUpdata& dm() { return dm_; }

private:
    TdmUpdata& dm_;
};

// --- The register -------------------------------------------------------------------------

class ResourceRegister : public ui::TreeGridData {
public:
    static constexpr const char* CategorySection = "frm_ItemNewCreate";
    static constexpr const char* Section = "frmRS_Info";
    // The deepest level a category may get a child at (roots are level 0): six levels in all.
    static constexpr int DeepestParentLevel = 4;

    explicit ResourceRegister(TdmUpdata& dm);

    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override;
    db::DataSet& rows() override { return rows_; }
    // A root lists its own and the uncategorised resources; below, only its own.
    void loadRows(const QVariant& nodeKey) override;
    // Needs the edit right; the resources go into the category at once.
    bool moveRows(const QVariantList& rowKeys, const QVariant& toNode) override;

    int Level(int id);
    void SelectCategory(int id);
    int CurrentCategory() const { return category_; }

    std::optional<int> SiblingParent(int id);
    std::optional<int> ChildParent(int id);
    // The new category's id; 0 when blank or its label is used among the parent's children.
    int NewCategory(int parentId, const QString& label);
    // Refused (MSG09) when a sibling has the label.
    bool RenameCategory(int id, const QString& label);
    // Its resources go one level up and the row goes, in one transaction.
    bool DeleteCategory(int id, bool showsChildren);

    // A new resource row: its key, the session time and the current category; -1 without a key.
    int AppendResource();
    // The save rules; written at once. A stored code is kept.
    bool Post(int row);
    // Refused when in use elsewhere; logged (10005) and deleted in one transaction.
    bool Delete(int row);
    // The item master row / department chosen into the resource row.
    bool SetItem(int row, int itemId);
    bool SetDept(int row, int deptId);
    // The code may be typed only while the row has no stored one.
    bool CodeEditable(int row) const;

    MaintenanceService& service() { return service_; }

private:
    struct Category { int id = 0; int parentId = 0; };
    std::optional<Category> CategoryOf(int id);
    bool LabelUsed(int parentId, const QString& label, int exceptId = 0);
    int ParentOrRoot(const Category& c);

    TdmUpdata& dm_;
    // The edit right of the form's function as it opened (the register is built with it).
    bool canEdit_ = false;
    MaintenanceService service_;
    db::DataSet rows_;
    int category_ = 0;
};

// --- The resource search ------------------------------------------------------------------

class ResourceSearch {
public:
    explicit ResourceSearch(TdmUpdata& dm) : dm_(dm) {}
    db::DataSet& rows() { return rows_; }
    const QString& Column() const { return column_; }
    // A grid title clicked: NAME, SPECIFICATION or Model become the search column, any other
    // CODE. Returns the label text for the search box.
    QString TitleClicked(const QString& field);
    // The resources whose column contains the text (bound), earliest match first when
    // `byPosition`, else by code; all resources by code without a text. Their order is the
    // key column FOUND_AT (a list's query has no ORDER BY of its own).
    struct Query {
        QString select;
        QVariantList values;
    };
    Query Find(const QString& text, bool byPosition) const;
    void Run(const QString& text, bool byPosition = false);
    // The current resource's key, 0 when none.
    int ResourceAt(int row) const;

private:
    TdmUpdata& dm_;
    db::DataSet rows_;
    QString column_ = QStringLiteral("CODE");
};

// --- Characteristics and spare parts --------------------------------------------------------

// Rows of one table that hang on the current resource, each post written at once. The rows a
// form appended and left empty are removed when it closes.
class ResourceRows {
public:
    ResourceRows(TdmUpdata& dm, QString table, QString resourceColumn, QString order);
    virtual ~ResourceRows() = default;
    db::DataSet& rows() { return rows_; }
    int Resource() const { return resource_; }
    // Writes what is pending, then reads the resource's rows. False when the write failed.
    bool Load(int resourceId);
    // Writes what is pending (deletions too); false when it failed (told).
    bool ApplyPending();
    // A new row with its key and resource; -1 when refused.
    virtual int Append() = 0;
    virtual bool Post(int row);
    // Applies what is pending and removes the empty rows this form made.
    void Close();

protected:
    virtual QString EmptyCondition() const = 0;
    TdmUpdata& dm_;
    MaintenanceService service_;
    db::DataSet rows_;
    QString table_, resourceColumn_, order_;
    int resource_ = 0;
    QList<int> made_;
};

class ResourceCharacteristics : public ResourceRows {
public:
    explicit ResourceCharacteristics(TdmUpdata& dm);
    // Refused silently without a resource; IntervalType from system parameter 152001.
    int Append() override;
    // Copies the definition of the code, stamps and posts the row.
    bool ChooseDefinition(int row, const QString& code);
    // A description with a quote is refused (the shared no-quote message).
    bool Post(int row) override;
    // The definitions to choose from, by code.
    db::DataSet Definitions();

protected:
    QString EmptyCondition() const override;
};

class ResourceSpareParts : public ResourceRows {
public:
    explicit ResourceSpareParts(TdmUpdata& dm);
    // Without a resource: (frmRS_Maintain, MSG07).
    int Append() override;

protected:
    QString EmptyCondition() const override;
};

// --- The inspection sheet -----------------------------------------------------------------

class InspectionSheet : public ui::TableDocument {
public:
    static constexpr const char* Section = "frmRS_CheckInput";
    explicit InspectionSheet(TdmUpdata& dm);
    // A new sheet in memory for the resource, one reading per characteristic; its code is
    // taken at once. False with MSG01 (no resource) or MSG02 (no characteristics).
    bool Create(int resourceId);
    // The checks of Create; a resource that passes them is the one the next createNew
    // builds the sheet for (the entry form's new document).
    bool Ready(int resourceId);
    void createNew() override;
    bool IsOpen() const { return open_; }
    bool IsReady() const { return ready_ > 0; }
    QString validate() override;
    // The result rules, then the sheet, its readings and the characteristics' CheckTime in one
    // transaction; the monitors' counters recounted. False when refused or failed (told).
    bool Submit();
    // Drops the sheet; its code stays used.
    void Cancel();

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
    MaintenanceService service_;
    db::DataSet specials_;
    int ready_ = 0;
    bool open_ = false;
};

// --- The inspection monitor ---------------------------------------------------------------

enum class MonitorKind {
    Duty,    // the responsible person's handling (RS1010)
    Manager, // the manager's request (MN7010)
};

// The one fixed update of a monitor row: its kind's columns only, by ID.
class InspectionEdits : public ui::ListEdits {
public:
    InspectionEdits(TdmUpdata& dm, MonitorKind kind) : dm_(dm), kind_(kind) {}
    QString table() const override { return QStringLiteral("RESOURCECheck"); }
    QStringList Fields() const;
    // The handling type also sets state '2' and the login name; the request type the login
    // name and the session time. Throws db::DbError for another column.
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    // Rows are handled one at a time.
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    TdmUpdata& dm_;
    MonitorKind kind_;
};

class InspectionMonitor {
public:
    enum class Colour { Default, Red, Blue };
    struct TrendPoint {
        QDateTime at;
        double value = 0;
    };
    struct Trend {
        QString code;
        double standard = 0, upper = 0, lower = 0;
        std::vector<TrendPoint> points;
    };

    InspectionMonitor(TdmUpdata& dm, MonitorKind kind);
    MonitorKind Kind() const { return kind_; }
    QString Code() const;
    db::DataSet& sheets() { return sheets_; }
    db::DataSet& readings() { return readings_; }
    InspectionEdits& edits() { return edits_; }
    // The statements of the lists, without ORDER BY (newest first: by CHECK_TIME and id, both
    // descending); `id` is their key.
    struct Query {
        QString select;
        QVariantList values;
    };
    Query FailedQuery() const;
    Query SearchQuery(const QDate& from, const QDate& to, const QString& text) const;
    // The failed sheets, newest first.
    void OpenFailed();
    // Sheets of both results from `from` 00:00 to the end of `to`, the text in the column.
    void Search(const QDate& from, const QDate& to, const QString& text);
    QString TitleClicked(const QString& field);
    const QString& Column() const { return column_; }
    static Colour RowColour(const QString& result, const QString& handling);
    Colour ColourOf(int row) const;
    // The readings of the sheet in row.
    void LoadReadings(int row);
    // A handling / a request for the sheet of row, written at once (its columns only).
    bool SetHandling(int row, const QString& type, const QString& comment);
    bool SetRequest(int row, const QString& type, const QString& comment);
    // The same for a sheet by its id (one transaction); false for the other kind's columns.
    bool Handle(const QVariant& id, const QString& type, const QString& comment);
    bool Request(const QVariant& id, const QString& type, const QString& comment);
    // The trend of the characteristic of a reading row on its sheet's resource.
    std::optional<Trend> TrendOf(int readingRow, int sheetRow);
    // The trend of a characteristic code on a resource, with the limits of a reading.
    Trend TrendOf(const QString& code, double standard, double left, double right, const QVariant& resourceId);
    void Close();

private:
    bool Mark(MonitorKind kind, const QVariant& id, const QString& type, const QString& comment);

    TdmUpdata& dm_;
    MonitorKind kind_;
    InspectionEdits edits_;
    db::DataSet sheets_;
    db::DataSet readings_;
    QString column_ = QStringLiteral("CODE");
};

} // namespace tarn::quality
