/*
 * Keeps the register of resources with its category tree, the characteristics and spare parts of
 * each resource, and the inspections made from those characteristics. An inspection sheet copies
 * the characteristics of its resource into lines, takes readings and a result, and is submitted in
 * one transaction; the monitor then lists sheets, writes handlings and requests, and works out the
 * trend of a characteristic from the stored readings. Edits are held in data sets and saved by ID,
 * and refusals are mostly shown through MaintenanceService. Ready must succeed before a sheet can
 * be filled, and Load must name a resource before rows can be appended.
 */
#include "quality/maintenance/MaintenanceService.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QStandardItemModel>
#include <map>

namespace tarn::quality {

namespace {

const QString MaintKey = QStringLiteral("ID");

// Guards the methods that take a row number from a grid; -1, as for no current row, fails here as
// well as a row past the end.
bool MaintRowExists(const db::DataSet& rows, int row)
{
    return row >= 0 && row < rows.rowCount();
}

QString MaintText(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toString();
}

// A single quote in a resource's code or name, or in a characteristic's description, makes the
// post fail with a message.
bool MaintHasQuote(const QString& text)
{
    return text.contains(QLatin1Char('\''));
}

// Gives "?,?,?" for 3 and an empty text for 0. An empty IN list is not valid SQL, so both callers
// test for an empty list first.
QString MaintPlaceholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

// --- Messages -------------------------------------------------------------------------------

QString MaintenanceService::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void MaintenanceService::Show(const char* section, const char* key) const
{
    ShowText(Msg(section, key));
}

void MaintenanceService::ShowText(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// Types count from 1 while the array counts from 0: 4 gives "小时" and 8 gives "年". Anything outside
// 1 to 8 gives an empty text rather than reading past the array.
QString MaintenanceService::IntervalName(int type)
{
    static const char* const names[] = {"毫秒", "秒", "分", "小时", "天", "周", "月", "年"};
    return type >= 1 && type <= 8 ? QString::fromUtf8(names[type - 1]) : QString();
}

// The same two codes that InspectionMonitor::Code returns for the duty and the manager role; they
// have to be changed together.
void MaintenanceService::RecountInspections()
{
    dm_.RecountWorkNum(QStringLiteral("RS1010"));
    dm_.RecountWorkNum(QStringLiteral("MN7010"));
}

// --- The register -------------------------------------------------------------------------

ResourceRegister::ResourceRegister(TdmUpdata& dm) : dm_(dm), canEdit_(LoadedRights(dm).canEdit), service_(dm) {}

std::vector<ui::CategoryNode> ResourceRegister::childNodes(const QVariant& parentKey)
{
    // The shared tree loader works on a node model: one level is read into a scratch one.
    QStandardItemModel level;
    QStandardItem* under = level.invisibleRootItem();
    // The scratch item stands for the parent. It must be in the model before index() is called,
    // because an item outside a model has no valid index. For a null key the invisible root is
    // used, and its invalid index means the top level.
    if (!parentKey.isNull()) {
        under = new QStandardItem;
        under->setData(parentKey.toInt(), TdmUpdata::TreeKeyRole);
        level.appendRow(under);
    }
    dm_.LoadItemTypeTree(level, under->index(), parentKey.isNull(), QStringLiteral("RESOURCE_type"));
    std::vector<ui::CategoryNode> out;
    for (int i = 0; i < under->rowCount(); ++i)
        out.push_back({under->child(i)->data(TdmUpdata::TreeKeyRole), under->child(i)->text()});
    return out;
}

void ResourceRegister::loadRows(const QVariant& nodeKey)
{
    db::Connection& conn = dm_.Data_01();
    // Without a category the whole register is shown, including resources that belong to none.
    if (nodeKey.isNull() || nodeKey.toInt() <= 0) {
        rows_.load(conn, QStringLiteral("SELECT * FROM TECHRESOURCE ORDER BY CODE, ID"));
        return;
    }
    const int id = nodeKey.toInt();
    // A top category also lists the resources with no category (NULL or 0), so these appear under
    // every top category instead of being out of reach. Level gives -1 for an unknown id, which
    // takes the plain branch.
    if (Level(id) == 0)
        rows_.load(conn, QStringLiteral("SELECT * FROM TECHRESOURCE WHERE type_id = ? OR type_id IS NULL OR type_id = 0 "
                                        "ORDER BY CODE, ID"),
                   {id});
    else
        rows_.load(conn, QStringLiteral("SELECT * FROM TECHRESOURCE WHERE type_id = ? ORDER BY CODE, ID"), {id});
}

bool ResourceRegister::moveRows(const QVariantList& rowKeys, const QVariant& toNode)
{
    const int target = toNode.toInt();
    if (!canEdit_ || target <= 0 || rowKeys.isEmpty() || !CategoryOf(target))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int moved = 0;
    // Rows already in the target are left out by the condition, so only real moves are counted: of
    // three rows with one already there, moved is 2. The NULL test is needed because NULL <> ? is
    // not true in SQL, and uncategorised rows would never move.
    for (const QVariant& key : rowKeys)
        moved += conn.exec(QStringLiteral("UPDATE TECHRESOURCE SET type_id = ? WHERE ID = ? AND (type_id IS NULL OR type_id <> ?)"),
                           {target, key, target});
    tx.commit();
    return moved > 0;
}

std::optional<ResourceRegister::Category> ResourceRegister::CategoryOf(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, parentID FROM RESOURCE_type WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return Category{q.integer(QStringLiteral("id")), q.integer(QStringLiteral("parentID"))};
}

int ResourceRegister::ParentOrRoot(const Category& c)
{
    // A category whose parent is gone is a root.
    return c.parentId > 0 && CategoryOf(c.parentId) ? c.parentId : 0;
}

// Counts the steps up to the top: 0 for a top category, 2 for one whose parent has a parent, -1
// when the id does not exist. A category whose parent is gone ends the walk and counts as level 0,
// in line with ParentOrRoot.
int ResourceRegister::Level(int id)
{
    int level = -1;
    QList<int> seen;
    // The ids passed so far stop the walk if the parents form a ring. With 4 under 9 and 9 under 4
    // it counts both once and ends at level 1 instead of looping for ever.
    for (auto c = CategoryOf(id); c && !seen.contains(c->id); c = c->parentId > 0 ? CategoryOf(c->parentId) : std::nullopt) {
        seen << c->id;
        ++level;
    }
    return level;
}

// The category is remembered as well as shown: AppendResource gives it to new rows, and Delete
// calls this again to reload the same list.
void ResourceRegister::SelectCategory(int id)
{
    category_ = id;
    loadRows(id > 0 ? QVariant(id) : QVariant());
}

// Returns the parent under which a sibling of the category would go. 0 is a valid answer, the top
// level, so callers must test whether there is a value and not whether it is zero.
std::optional<int> ResourceRegister::SiblingParent(int id)
{
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        service_.Show(CategorySection, "MSG13");
        return std::nullopt;
    }
    return ParentOrRoot(*c);
}

std::optional<int> ResourceRegister::ChildParent(int id)
{
    if (id <= 0 || !CategoryOf(id))
        return std::nullopt;
    // Limits the depth of the tree: a category deeper than DeepestParentLevel takes no children,
    // and the operator is told. A missing category is refused above without a message.
    if (Level(id) > DeepestParentLevel) {
        service_.Show(CategorySection, "MSG11");
        return std::nullopt;
    }
    return id;
}

// Labels need to differ only among categories with the same parent. exceptId leaves out the
// category being renamed, which would otherwise clash with its own label.
bool ResourceRegister::LabelUsed(int parentId, const QString& label, int exceptId)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type WHERE parentID = ? AND Label = ? AND id <> ?"),
                       {parentId, label, exceptId})
               .toInt()
        > 0;
}

// Returns the new id, or 0 when refused. The label is tested before an id is drawn, so a duplicate
// uses none up. A parentId of 0 makes a top category.
int ResourceRegister::NewCategory(int parentId, const QString& label)
{
    if (!canEdit_ || label.trimmed().isEmpty())
        return 0;
    if (LabelUsed(parentId, label)) {
        service_.Show(CategorySection, "MSG09");
        return 0;
    }
    const int id = dm_.GetNextID(QStringLiteral("RESOURCE_type"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    dm_.Data_01().exec(QStringLiteral("INSERT INTO RESOURCE_type (id, Label, parentID, CREATED_BY, CREATION_DATE) VALUES (?, ?, ?, ?, ?)"),
                       {id, label, parentId, dm_.GlobalParams().GetUserID(), dm_.SessionNow()});
    return id;
}

bool ResourceRegister::RenameCategory(int id, const QString& label)
{
    if (!canEdit_ || id <= 0 || label.trimmed().isEmpty())
        return false;
    const auto c = CategoryOf(id);
    if (!c)
        return false;
    // The siblings keep their labels apart, as a new category does.
    if (LabelUsed(c->parentId, label, id)) {
        service_.Show(CategorySection, "MSG09");
        return false;
    }
    return dm_.Data_01().exec(QStringLiteral("UPDATE RESOURCE_type SET Label = ? WHERE id = ?"), {label, id}) > 0;
}

// Only a category without children can go. Its resources are not deleted but move up one step:
// those of a category under 3 get type_id 3, those of a top category get 0 and are then listed
// under every top category by loadRows.
bool ResourceRegister::DeleteCategory(int id, bool showsChildren)
{
    if (!canEdit_)
        return false;
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        service_.Show(CategorySection, "MSG13");
        return false;
    }
    // Children not yet read by the tree count too: they would be left under nothing.
    if (showsChildren
        || dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type WHERE parentID = ?"), {id}).toInt() > 0) {
        service_.Show(CategorySection, "MSG14");
        return false;
    }
    const int parent = ParentOrRoot(*c);
    db::Connection& conn = dm_.Data_01();
    // The move and the delete belong together; with only one of them stored, resources could point
    // to a category that is gone.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE TECHRESOURCE SET type_id = ? WHERE type_id = ?"), {parent, id});
    conn.exec(QStringLiteral("DELETE FROM RESOURCE_type WHERE id = ?"), {id});
    tx.commit();
    return true;
}

// The row exists only in the data set until Post saves it. Returns its row number, or -1 when no
// id could be drawn. With no category chosen type_id stays unset, and loadRows then lists the
// resource under the top categories.
int ResourceRegister::AppendResource()
{
    const int id = dm_.GetNextID(QStringLiteral("TECHRESOURCE"), QStringLiteral("id"));
    if (id <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, MaintKey, id);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("UseState"), QStringLiteral("1"));
    if (category_ > 0)
        rows_.setValue(row, QStringLiteral("type_id"), category_);
    return row;
}

// Looks at the stored code, not the typed one. A stored resource without a code stays editable
// while its first code is being typed, and is closed once that code has been saved.
bool ResourceRegister::CodeEditable(int row) const
{
    if (!MaintRowExists(rows_, row))
        return false;
    return rows_.rowState(row) == db::DataSet::RowState::Inserted
        || rows_.originalValue(row, rows_.columnIndex(QStringLiteral("CODE"))).toString().trimmed().isEmpty();
}

// True also when there is nothing to save, so a caller may go on after leaving an unchanged row.
// False means that the row was refused or the save failed, and the typed values are still in it.
bool ResourceRegister::Post(int row)
{
    if (!MaintRowExists(rows_, row) || !basedata::IsPending(rows_, row))
        return true;
    // A stored code stays: the inspection and fault records show the resource by it.
    if (rows_.rowState(row) != db::DataSet::RowState::Inserted) {
        const QVariant stored = rows_.originalValue(row, rows_.columnIndex(QStringLiteral("CODE")));
        if (!stored.toString().trimmed().isEmpty())
            rows_.setValue(row, QStringLiteral("CODE"), stored);
    }
    // Read after the stored code has been put back, so the checks below see the code that will be
    // saved and not the one typed over it.
    const QString code = MaintText(rows_, row, "CODE");
    if (code.trimmed().isEmpty())
        return false;
    if (dm_.IsCodeTaken(rows_.value(row, MaintKey).toInt(), code, QStringLiteral("TECHRESOURCE"))) {
        service_.Show("frm_ItemNewCreate", "MSG01");
        return false;
    }
    if (MaintHasQuote(MaintText(rows_, row, "NAME"))) {
        service_.Show(Section, "MSG03");
        return false;
    }
    if (MaintHasQuote(code)) {
        service_.Show(Section, "MSG04");
        return false;
    }
    // The stamp has to be set before the save to be stored with the row.
    basedata::StampRow(dm_, rows_, row);
    return basedata::SaveAtOnce(dm_, rows_, QStringLiteral("TECHRESOURCE"), {MaintKey});
}

bool ResourceRegister::Delete(int row)
{
    if (!MaintRowExists(rows_, row))
        return false;
    // A row that was never saved has nothing in the table, so it is just taken out of the list,
    // with no check and no log entry.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted) {
        rows_.deleteRow(row);
        return true;
    }
    if (MaintText(rows_, row, "Has_Change_Other").trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0) {
        service_.Show(Section, "MSG01");
        return false;
    }
    // Taken before the row is deleted, because the log text written during the save still needs
    // it.
    const QString code = MaintText(rows_, row, "CODE").trimmed();
    rows_.deleteRow(row);
    const bool gone = basedata::SaveAtOnce(dm_, rows_, QStringLiteral("TECHRESOURCE"), {MaintKey}, {}, [&] {
        dm_.LogOperation(dm_.Data_01(), 10005, service_.Msg(Section, "MSG02") + code);
    });
    // The row has already left the list although the table still holds it. Loading the category
    // again brings it back.
    if (!gone)
        SelectCategory(category_);
    return gone;
}

// Copies the item's data into the row and leaves saving to Post. An unknown item returns false and
// changes nothing.
bool ResourceRegister::SetItem(int row, int itemId)
{
    if (!MaintRowExists(rows_, row))
        return false;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {itemId});
    if (!q.next())
        return false;
    rows_.setValue(row, QStringLiteral("Item_id"), itemId);
    rows_.setValue(row, QStringLiteral("Item_code"), q.text(QStringLiteral("CODE")));
    rows_.setValue(row, QStringLiteral("Item_Name"), q.text(QStringLiteral("NAME")));
    rows_.setValue(row, QStringLiteral("UNIT_OF_ISSUE"), q.text(QStringLiteral("UNIT_OF_ISSUE")));
    // Specification and map number are replaced only when the item has them, so values typed for
    // the resource survive an item without. Code, name and unit above are taken over even when
    // blank.
    for (const char* column : {"SPECIFICATION", "MAP_NO"}) {
        const QString value = q.text(QString::fromLatin1(column));
        if (!value.trimmed().isEmpty())
            rows_.setValue(row, QString::fromLatin1(column), value);
    }
    return true;
}

// Sets the department's id and name as a pair, so the two cannot disagree; an unknown department
// leaves both as they were. Post does the saving.
bool ResourceRegister::SetDept(int row, int deptId)
{
    if (!MaintRowExists(rows_, row))
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, NAME FROM dept WHERE ID = ?"), {deptId});
    if (!q.next())
        return false;
    rows_.setValue(row, QStringLiteral("DEPT_ID"), deptId);
    rows_.setValue(row, QStringLiteral("DEPT_NAME"), q.text(QStringLiteral("NAME")));
    return true;
}

// --- The resource search ------------------------------------------------------------------

QString ResourceSearch::TitleClicked(const QString& field)
{
    // The keys are in upper case to match the title whatever its spelling. "model" gives the
    // column "Model" and the label MSG16; a title not listed here falls back to CODE with MSG15.
    static const std::map<QString, const char*> labels{
        {QStringLiteral("NAME"), "MSG14"}, {QStringLiteral("SPECIFICATION"), "MSG03"}, {QStringLiteral("MODEL"), "MSG16"}};
    const auto it = labels.find(field.toUpper());
    column_ = it == labels.end() ? QStringLiteral("CODE") : (field.toUpper() == QStringLiteral("MODEL") ? QStringLiteral("Model") : it->first);
    return dm_.GetMsg(QStringLiteral("frmFindItemCode"), QString::fromLatin1(it == labels.end() ? "MSG15" : it->second));
}

// Numbers the hits in FOUND_AT, which Run then sorts by. With byPosition an early match comes
// first: for "AB", the code "AB10" (position 1) stands before "XAB" (position 2). Otherwise the
// order is by code. An empty text finds the whole register.
ResourceSearch::Query ResourceSearch::Find(const QString& text, bool byPosition) const
{
    if (text.isEmpty())
        return {QStringLiteral("SELECT t.*, ROW_NUMBER() OVER (ORDER BY t.CODE, t.ID) AS FOUND_AT FROM TECHRESOURCE t"), {}};
    const QString found = dm_.Data_01().dialect().textPosition(QStringLiteral("t.") + ui::CheckFieldName(column_), QStringLiteral("?"));
    const QString order = byPosition ? found + QStringLiteral(", t.CODE, t.ID") : QStringLiteral("t.CODE, t.ID");
    QVariantList values;
    // When ordering by position the search expression occurs twice, in the window's ORDER BY and
    // in WHERE, so the text has to be bound twice.
    if (byPosition)
        values << text;
    values << text;
    return {QStringLiteral("SELECT t.*, ROW_NUMBER() OVER (ORDER BY %1) AS FOUND_AT FROM TECHRESOURCE t WHERE %2 > 0").arg(order, found),
            values};
}

void ResourceSearch::Run(const QString& text, bool byPosition)
{
    const Query q = Find(text, byPosition);
    rows_.load(dm_.Data_01(), q.select + QStringLiteral(" ORDER BY FOUND_AT"), q.values);
}

// Returns 0 for a row that does not exist, a value that InspectionSheet::Ready and
// MaintenanceRecord::Create refuse as no resource.
int ResourceSearch::ResourceAt(int row) const
{
    return MaintRowExists(rows_, row) ? rows_.value(row, MaintKey).toInt() : 0;
}

// --- Rows of a resource -------------------------------------------------------------------

ResourceRows::ResourceRows(TdmUpdata& dm, QString table, QString resourceColumn, QString order)
    : dm_(dm), service_(dm), table_(std::move(table)), resourceColumn_(std::move(resourceColumn)), order_(std::move(order))
{
}

bool ResourceRows::ApplyPending()
{
    if (!rows_.hasChanges())
        return true;
    return basedata::SaveAtOnce(dm_, rows_, table_, {MaintKey});
}

// What was typed for the previous resource is saved first. If that fails, the old resource and its
// rows stay as they are, so no entry is lost by moving to another resource.
bool ResourceRows::Load(int resourceId)
{
    if (!ApplyPending())
        return false;
    resource_ = resourceId;
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3").arg(table_, resourceColumn_, order_),
               {resourceId});
    return true;
}

// The row number is only checked; the save takes the whole data set with its pending changes.
bool ResourceRows::Post(int row)
{
    if (!MaintRowExists(rows_, row))
        return false;
    return ApplyPending();
}

// Saves first, then removes the rows that were appended but left empty. made_ is not reset by
// Load, so it covers the rows of every resource visited since the last clean-up.
void ResourceRows::Close()
{
    ApplyPending();
    if (made_.isEmpty())
        return;
    // Only the rows this form made: another operator may be filling in one of theirs.
    QVariantList keys;
    for (int id : made_)
        keys << id;
    // The brackets around the empty condition matter. The one for characteristics contains an OR,
    // and without them the delete would also reach blank rows outside the ID list.
    dm_.Data_01().exec(QStringLiteral("DELETE FROM %1 WHERE ID IN (%2) AND (%3)").arg(table_, MaintPlaceholders(keys.size()), EmptyCondition()),
                       keys);
    made_.clear();
}

ResourceCharacteristics::ResourceCharacteristics(TdmUpdata& dm)
    : ResourceRows(dm, QStringLiteral("RESOURCE_special"), QStringLiteral("ResourceID"), QStringLiteral("ID"))
{
}

// Appends a row for the loaded resource and notes its id in made_, so that Close can remove it if
// no characteristic is chosen. Returns -1 without a message when no resource is loaded or no id
// was drawn.
int ResourceCharacteristics::Append()
{
    if (resource_ <= 0)
        return -1;
    const int id = dm_.GetNextID(table_, QStringLiteral("id"));
    if (id <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, MaintKey, id);
    rows_.setValue(row, QStringLiteral("ResourceID"), resource_);
    rows_.setValue(row, QStringLiteral("IntervalType"), dm_.GlobalParams().GetSys152001Type());
    made_ << id;
    return row;
}

db::DataSet ResourceCharacteristics::Definitions()
{
    db::DataSet defs;
    defs.load(dm_.Data_01(), QStringLiteral("SELECT * FROM BAS_Check_special ORDER BY CODE"));
    return defs;
}

// Copies the definition into the row, limits included, so the resource keeps its own values when
// the definition changes. The row is posted at once. False can therefore also mean that the post
// was refused, for instance for a quote in the copied description; the values are in the row then.
bool ResourceCharacteristics::ChooseDefinition(int row, const QString& code)
{
    if (!MaintRowExists(rows_, row))
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, DESCRIPTION "
                                                     "FROM BAS_Check_special WHERE CODE = ?"),
                                      {code});
    if (!q.next())
        return false;
    rows_.setValue(row, QStringLiteral("special_CODE"), q.value(QStringLiteral("CODE")));
    rows_.setValue(row, QStringLiteral("special_NAME"), q.value(QStringLiteral("NAME")));
    rows_.setValue(row, QStringLiteral("UNIT_NAME"), q.value(QStringLiteral("UNIT_NAME")));
    for (const char* column : {"STD_VALUE", "LEFT_VALUE", "RIGHT_VALUE", "DESCRIPTION"})
        rows_.setValue(row, QString::fromLatin1(column), q.value(QString::fromLatin1(column)));
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    return Post(row);
}

bool ResourceCharacteristics::Post(int row)
{
    if (!MaintRowExists(rows_, row))
        return false;
    if (MaintHasQuote(MaintText(rows_, row, "DESCRIPTION"))) {
        dm_.ShowNoQuoteMsg();
        return false;
    }
    return ResourceRows::Post(row);
}

// A characteristic without a code counts as never chosen, even if other fields were filled in.
QString ResourceCharacteristics::EmptyCondition() const
{
    return QStringLiteral("special_CODE IS NULL OR TRIM(special_CODE) = ''");
}

ResourceSpareParts::ResourceSpareParts(TdmUpdata& dm)
    : ResourceRows(dm, QStringLiteral("ResourceSparePart"), QStringLiteral("Resource_id"), QStringLiteral("CREATION_DATE DESC, ID DESC"))
{
}

// Unlike characteristics, a missing resource is reported to the operator here. The new id goes
// into made_, so Close can remove the row if it stays empty.
int ResourceSpareParts::Append()
{
    if (resource_ <= 0) {
        service_.Show("frmRS_Maintain", "MSG07");
        return -1;
    }
    const int id = dm_.GetNextID(table_, QStringLiteral("id"));
    if (id <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, MaintKey, id);
    rows_.setValue(row, QStringLiteral("Resource_id"), resource_);
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    made_ << id;
    return row;
}

// Both code and name must be blank for a row to be removed, so a part entered by name alone is
// kept. COALESCE makes NULL count as blank too.
QString ResourceSpareParts::EmptyCondition() const
{
    return QStringLiteral("COALESCE(TRIM(Item_code), '') = '' AND COALESCE(TRIM(Item_Name), '') = ''");
}

// --- The inspection sheet -----------------------------------------------------------------

namespace {

// Describes the sheet to the shared document class: header and lines tables, the column that links
// them, and the states. A sheet can be edited while "NEW"; "1" is the state Submit writes.
ui::DocumentTables SheetTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("RESOURCECheck");
    t.linesTable = QStringLiteral("ResourceCheck_detail");
    t.linesHeaderKey = QStringLiteral("MAIN_ID");
    t.stateColumn = QStringLiteral("check_state");
    t.editableStates = {QStringLiteral("NEW")};
    t.submittedState = QStringLiteral("1");
    // The entry page shows only the sheet it made.
    t.listWhere = QStringLiteral("1 = 0");
    return t;
}

} // namespace

InspectionSheet::InspectionSheet(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), SheetTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("id"))); }),
      dm_(dm), service_(dm)
{
    clear();
}

// CHECK_TIME is the time by which the monitor filters and sorts sheets. The base runs first, so
// the values set here are the ones that stand.
void InspectionSheet::initHeader(int row)
{
    ui::TableDocument::initHeader(row);
    header().setValue(row, QStringLiteral("check_state"), QStringLiteral("NEW"));
    header().setValue(row, QStringLiteral("CHECK_TIME"), dm_.SessionNow());
    header().setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    header().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
}

// The five readings start at 0, which TrendOf takes as not taken. A reading left untouched
// therefore does not pull the mean down.
void InspectionSheet::initLine(int row)
{
    ui::TableDocument::initLine(row);
    for (const char* v : {"VALUE1", "VALUE2", "VALUE3", "VALUE4", "VALUE5"})
        lines().setValue(row, QString::fromLatin1(v), 0.0);
    lines().setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    lines().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
}

// Checks that a sheet can be made and loads the characteristics that createNew will copy. ready_
// is cleared first, so after a refusal no earlier resource is left for createNew to use.
bool InspectionSheet::Ready(int resourceId)
{
    ready_ = 0;
    if (resourceId <= 0) {
        service_.Show(Section, "MSG01");
        return false;
    }
    specials_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM RESOURCE_special WHERE ResourceID = ? ORDER BY ID"), {resourceId});
    if (specials_.rowCount() == 0) {
        service_.Show(Section, "MSG02");
        return false;
    }
    ready_ = resourceId;
    return true;
}

bool InspectionSheet::Create(int resourceId)
{
    if (!Ready(resourceId))
        return false;
    createNew();
    return true;
}

void InspectionSheet::createNew()
{
    ui::TableDocument::createNew();
    // Without a successful Ready before it, only the plain new document of the base is made: no
    // resource, no code and no lines.
    if (ready_ <= 0)
        return;
    // The code is taken now: a cancelled sheet uses it up.
    db::DataSet& h = header();
    h.setValue(0, QStringLiteral("Resource_id"), ready_);
    h.setValue(0, QStringLiteral("CODE_CHECK"), dm_.NextDocCode(1501));
    // Each characteristic becomes one line with its own copy of the name, unit and limits, so
    // later changes to the characteristic do not alter the sheet. RSSpecial_id keeps the link that
    // Submit needs to stamp the check time.
    for (int s = 0; s < specials_.rowCount(); ++s) {
        const int r = appendLine();
        lines().setValue(r, QStringLiteral("RSSpecial_id"), specials_.value(s, MaintKey));
        lines().setValue(r, QStringLiteral("CODE"), specials_.value(s, QStringLiteral("special_CODE")));
        lines().setValue(r, QStringLiteral("NAME"), specials_.value(s, QStringLiteral("special_NAME")));
        for (const char* column : {"UNIT_NAME", "DESCRIPTION", "STD_VALUE", "LEFT_VALUE", "RIGHT_VALUE"})
            lines().setValue(r, QString::fromLatin1(column), specials_.value(s, QString::fromLatin1(column)));
    }
    // Used up by this sheet: the next one needs Ready again, with freshly loaded characteristics.
    ready_ = 0;
    open_ = true;
}

// A result is required. "NG" also needs the defect text and the handling method, asked for in that
// order, while any other result passes without them. With no sheet there is nothing to complain
// about, so the text is empty.
QString InspectionSheet::validate()
{
    if (header().rowCount() == 0)
        return {};
    const QString result = MaintText(header(), 0, "CHECK_RESULT").trimmed();
    if (result.isEmpty())
        return service_.Msg(Section, "MSG03");
    if (result == QStringLiteral("NG")) {
        if (MaintText(header(), 0, "bug_comment").trimmed().isEmpty())
            return service_.Msg(Section, "MSG04");
        if (MaintText(header(), 0, "treat_with_method_comment").trimmed().isEmpty())
            return service_.Msg(Section, "MSG05");
    }
    return {};
}

bool InspectionSheet::Submit()
{
    if (!open_ || header().rowCount() == 0)
        return false;
    if (const QString why = validate(); !why.isEmpty()) {
        service_.ShowText(why);
        return false;
    }
    // The ids of the characteristics are gathered from the lines, which still hold them at this
    // point; after the save the sheet is cleared.
    QVariantList specials;
    for (int r = 0; r < lines().rowCount(); ++r)
        specials << lines().value(r, QStringLiteral("RSSpecial_id"));
    // Kept so that a failed save can put it back. The new state must be in the header before
    // save(), which stores it with the rest of the sheet.
    const QVariant stateBefore = header().value(0, QStringLiteral("check_state"));
    header().setValue(0, QStringLiteral("check_state"), QStringLiteral("1"));
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        // The check time of the characteristics and the sheet are stored in one transaction, so a
        // characteristic is never marked as checked by a sheet that was not saved. A sheet without
        // lines skips the update, as its IN list would be empty.
        if (!specials.isEmpty()) {
            // The time goes first because its placeholder stands before those of the IN list.
            QVariantList values{dm_.SessionNow()};
            values << specials;
            conn.exec(QStringLiteral("UPDATE RESOURCE_special SET CheckTime = ? WHERE ID IN (%1)").arg(MaintPlaceholders(specials.size())),
                      values);
        }
        save();
        tx.commit();
    } catch (const db::DbError& e) {
        // Nothing stored: the sheet stays as entered, to be submitted again.
        header().setValue(0, QStringLiteral("check_state"), stateBefore);
        service_.ShowText(e.message());
        return false;
    }
    open_ = false;
    clear();
    // Counted after the commit, when the tables hold the submitted sheet.
    service_.RecountInspections();
    return true;
}

void InspectionSheet::Cancel()
{
    cancelChanges();
    clear();
    open_ = false;
}

// --- The inspection monitor ---------------------------------------------------------------

QStringList InspectionEdits::Fields() const
{
    // The order is relied on: writeValue and Mark take the first entry as the type and the second
    // as the comment.
    return kind_ == MonitorKind::Duty ? QStringList{QStringLiteral("DutyMoniType"), QStringLiteral("DutyMoniComment")}
                                      : QStringList{QStringLiteral("AuditAskType"), QStringLiteral("AuditAskComment")};
}

void InspectionEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    const QStringList fields = Fields();
    if (field.compare(fields.at(0), Qt::CaseInsensitive) == 0) {
        // A handling type also moves the sheet to state '2' and notes the login name. A request
        // notes name and time but leaves the state alone, so a requested sheet still counts as not
        // handled.
        if (kind_ == MonitorKind::Duty)
            conn.exec(QStringLiteral("UPDATE RESOURCECheck SET DutyMoniType = ?, check_state = '2', DutyMoniOp = ? WHERE ID = ?"),
                      {value, dm_.GlobalParams().GetUserName(), key});
        else
            conn.exec(QStringLiteral("UPDATE RESOURCECheck SET AuditAskType = ?, AuditAskOp = ?, AuditAskTime = ? WHERE ID = ?"),
                      {value, dm_.GlobalParams().GetUserName(), dm_.SessionNow(), key});
        return;
    }
    if (field.compare(fields.at(1), Qt::CaseInsensitive) == 0) {
        // The column name comes from the fixed list and not from the caller's spelling, as it
        // becomes part of the SQL.
        conn.exec(QStringLiteral("UPDATE RESOURCECheck SET %1 = ? WHERE ID = ?").arg(fields.at(1)), {value, key});
        return;
    }
    throw db::DbError(QStringLiteral("The inspection monitor does not write %1").arg(field));
}

// Does no write for a whole selection and reports zero rows.
int InspectionEdits::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0;
}

InspectionMonitor::InspectionMonitor(TdmUpdata& dm, MonitorKind kind) : dm_(dm), kind_(kind), edits_(dm, kind) {}

QString InspectionMonitor::Code() const
{
    return kind_ == MonitorKind::Duty ? QStringLiteral("RS1010") : QStringLiteral("MN7010");
}

namespace {

// CODE and NAME are those of the resource; the sheet's own columns follow through b.*. The queries
// below and NewestFirst depend on the aliases a and b.
const QString SheetSelect =
    QStringLiteral("SELECT a.CODE, a.NAME, b.* FROM TECHRESOURCE a JOIN RESOURCECheck b ON a.ID = b.Resource_id ");
const QString NewestFirst = QStringLiteral(" ORDER BY b.CHECK_TIME DESC, b.id DESC");

} // namespace

// Lists every failed sheet regardless of date, handled ones included; RowColour tells the two
// apart.
InspectionMonitor::Query InspectionMonitor::FailedQuery() const
{
    return {SheetSelect + QStringLiteral("WHERE b.CHECK_RESULT = 'NG'"), {}};
}

InspectionMonitor::Query InspectionMonitor::SearchQuery(const QDate& from, const QDate& to, const QString& text) const
{
    // The end day is whole: up to its last millisecond.
    Query q{SheetSelect + QStringLiteral("WHERE b.CHECK_TIME > ? AND b.CHECK_TIME <= ?"),
            {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59, 999))}};
    if (!text.isEmpty()) {
        // The text is looked for in the column last chosen by a title click, anywhere in the
        // value. Its value has to follow the two dates, in the order of the placeholders.
        q.select += QStringLiteral(" AND ")
            + dm_.Data_01().dialect().textPosition(QStringLiteral("a.") + ui::CheckFieldName(column_), QStringLiteral("?"))
            + QStringLiteral(" > 0");
        q.values << text;
    }
    return q;
}

void InspectionMonitor::OpenFailed()
{
    const Query q = FailedQuery();
    sheets_.load(dm_.Data_01(), q.select + NewestFirst, q.values);
}

void InspectionMonitor::Search(const QDate& from, const QDate& to, const QString& text)
{
    const Query q = SearchQuery(from, to, text);
    sheets_.load(dm_.Data_01(), q.select + NewestFirst, q.values);
}

// A click on NAME searches by name; a click on any other title goes back to CODE. The next Search
// uses the column set here.
QString InspectionMonitor::TitleClicked(const QString& field)
{
    const bool byName = field.compare(QStringLiteral("NAME"), Qt::CaseInsensitive) == 0;
    column_ = byName ? QStringLiteral("NAME") : QStringLiteral("CODE");
    return dm_.GetMsg(QStringLiteral("frmFindItemCode"), byName ? QStringLiteral("MSG17") : QStringLiteral("MSG18"));
}

// Only failed sheets are coloured: "NG" without a handling is red, with one blue. A sheet with
// another result keeps the default colour even if it has been handled.
InspectionMonitor::Colour InspectionMonitor::RowColour(const QString& result, const QString& handling)
{
    if (result.trimmed() != QStringLiteral("NG"))
        return Colour::Default;
    return handling.trimmed().isEmpty() ? Colour::Red : Colour::Blue;
}

InspectionMonitor::Colour InspectionMonitor::ColourOf(int row) const
{
    if (!MaintRowExists(sheets_, row))
        return Colour::Default;
    return RowColour(MaintText(sheets_, row, "CHECK_RESULT"), MaintText(sheets_, row, "DutyMoniType"));
}

void InspectionMonitor::LoadReadings(int row)
{
    // With no valid row the id 0 is used, which finds nothing, as keys are above 0. The readings
    // of the previous sheet are cleared that way.
    const QVariant id = MaintRowExists(sheets_, row) ? sheets_.value(row, QStringLiteral("id")) : QVariant(0);
    readings_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM ResourceCheck_detail WHERE MAIN_ID = ? ORDER BY ID"), {id});
}

bool InspectionMonitor::Mark(MonitorKind kind, const QVariant& id, const QString& type, const QString& comment)
{
    // Each monitor writes its own pair of columns only.
    if (kind_ != kind)
        return false;
    const QStringList fields = edits_.Fields();
    db::Connection& conn = dm_.Data_01();
    // Type and comment are stored together or not at all.
    db::Transaction tx(conn);
    edits_.writeValue(conn, id, fields.at(0), type);
    edits_.writeValue(conn, id, fields.at(1), comment);
    tx.commit();
    return true;
}

bool InspectionMonitor::Handle(const QVariant& id, const QString& type, const QString& comment)
{
    return Mark(MonitorKind::Duty, id, type, comment);
}

bool InspectionMonitor::Request(const QVariant& id, const QString& type, const QString& comment)
{
    return Mark(MonitorKind::Manager, id, type, comment);
}

// Writes to the table first and only then repeats the same values in the shown row, so the list
// and its colour are right without a reload.
bool InspectionMonitor::SetHandling(int row, const QString& type, const QString& comment)
{
    if (!MaintRowExists(sheets_, row) || !Handle(sheets_.value(row, QStringLiteral("id")), type, comment))
        return false;
    sheets_.setValue(row, QStringLiteral("DutyMoniType"), type);
    sheets_.setValue(row, QStringLiteral("DutyMoniComment"), comment);
    sheets_.setValue(row, QStringLiteral("check_state"), QStringLiteral("2"));
    sheets_.setValue(row, QStringLiteral("DutyMoniOp"), dm_.GlobalParams().GetUserName());
    // The values are already stored. Merging the change log keeps them from counting as pending
    // edits of the list.
    sheets_.mergeChangeLog();
    return true;
}

// Works like SetHandling but leaves check_state as it is, since a request does not settle the
// sheet.
bool InspectionMonitor::SetRequest(int row, const QString& type, const QString& comment)
{
    if (!MaintRowExists(sheets_, row) || !Request(sheets_.value(row, QStringLiteral("id")), type, comment))
        return false;
    sheets_.setValue(row, QStringLiteral("AuditAskType"), type);
    sheets_.setValue(row, QStringLiteral("AuditAskComment"), comment);
    sheets_.setValue(row, QStringLiteral("AuditAskOp"), dm_.GlobalParams().GetUserName());
    sheets_.setValue(row, QStringLiteral("AuditAskTime"), dm_.SessionNow());
    sheets_.mergeChangeLog();
    return true;
}

// Takes the code and the limits from the reading and the resource from its sheet, so both rows
// must belong together: LoadReadings has to have been called for sheetRow.
std::optional<InspectionMonitor::Trend> InspectionMonitor::TrendOf(int readingRow, int sheetRow)
{
    if (!MaintRowExists(readings_, readingRow) || !MaintRowExists(sheets_, sheetRow))
        return std::nullopt;
    return TrendOf(MaintText(readings_, readingRow, "CODE"), readings_.value(readingRow, QStringLiteral("STD_VALUE")).toDouble(),
                   readings_.value(readingRow, QStringLiteral("LEFT_VALUE")).toDouble(),
                   readings_.value(readingRow, QStringLiteral("RIGHT_VALUE")).toDouble(),
                   sheets_.value(sheetRow, QStringLiteral("Resource_id")));
}

InspectionMonitor::Trend InspectionMonitor::TrendOf(const QString& code, double standard, double left, double right,
                                                    const QVariant& resourceId)
{
    Trend t;
    t.code = code;
    t.standard = standard;
    // The left and right values are distances from the standard, not limits in themselves. A
    // standard of 10 with left 0.2 and right 0.3 gives a band from 9.8 to 10.3.
    t.upper = standard + right;
    t.lower = standard - left;
    // A group's point is the mean of its readings that were taken (non-null, non-zero).
    QStringList sums, counts;
    // Builds one sum and one count over the five reading columns. Readings of 10, 12, 0, NULL and
    // 0 give a total of 22 and a count of 2, so the point is 11. COALESCE is needed because a
    // single NULL would make the whole sum NULL.
    for (int i = 1; i <= 5; ++i) {
        const QString v = QStringLiteral("d.VALUE%1").arg(i);
        sums << QStringLiteral("COALESCE(%1, 0)").arg(v);
        counts << QStringLiteral("CASE WHEN %1 IS NULL OR %1 = 0 THEN 0 ELSE 1 END").arg(v);
    }
    // Lines of the same characteristic and resource with the same creation time fall into one
    // group and give one point, in order of time.
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT d.CREATION_DATE AS AT_TIME, SUM(%1) AS TOTAL, SUM(%2) AS TAKEN FROM ResourceCheck_detail d "
                       "JOIN RESOURCECheck m ON m.id = d.MAIN_ID WHERE d.CODE = ? AND m.Resource_id = ? "
                       "GROUP BY d.CODE, d.CREATION_DATE ORDER BY d.CREATION_DATE")
            .arg(sums.join(QLatin1Char('+')), counts.join(QLatin1Char('+'))),
        {code, resourceId});
    while (q.next()) {
        const double taken = q.value(QStringLiteral("TAKEN")).toDouble();
        // A group without a single reading gives 0 instead of a division by zero, and still
        // appears as a point.
        t.points.push_back({q.value(QStringLiteral("AT_TIME")).toDateTime(),
                            taken > 0 ? q.value(QStringLiteral("TOTAL")).toDouble() / taken : 0.0});
    }
    return t;
}

// Only the list of this monitor's own role is recounted, whereas submitting a sheet recounts both.
void InspectionMonitor::Close()
{
    dm_.RecountWorkNum(Code());
}

} // namespace tarn::quality
