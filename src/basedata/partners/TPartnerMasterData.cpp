/*
 * Serves the partner master window: it feeds the category tree, loads partners into rows_, and
 * checks and writes changes to both. Loading by category, search or single id replaces the content
 * of rows_, so row numbers hold only until the next load. Category changes and moves go straight
 * to the database, while partner edits wait in rows_ until Post() writes them. category_ remembers
 * the last selection for the reload after a failed deletion. The TPartnerKind supplies the table
 * names and the message section, so the same code serves each kind of partner.
 */
#include "basedata/partners/TPartnerMasterData.h"
#include "basedata/MasterRows.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QStandardItemModel>

namespace tarn::basedata {

namespace {

const QString PartnerKey = QStringLiteral("ID");

QString PartnerText(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toString();
}

bool PartnerRowExists(const db::DataSet& rows, int row)
{
    return row >= 0 && row < rows.rowCount();
}

} // namespace

const QStringList& TPartnerMasterData::SearchColumns()
{
    static const QStringList columns{QStringLiteral("NAME"), QStringLiteral("CODE"), QStringLiteral("belong_to_op")};
    return columns;
}

// The rights are read once here; a later change of them does not reach this object.
TPartnerMasterData::TPartnerMasterData(TdmUpdata& dm, const TPartnerKind& kind)
    : dm_(dm), rights_(LoadedRights(dm)), kind_(kind)
{
}

QString TPartnerMasterData::Msg(const QString& key) const
{
    return dm_.GetMsg(kind_.masterSection, key);
}

// Category messages come from a section of their own, not from the kind's masterSection that Msg()
// reads.
QString TPartnerMasterData::CategoryMsg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(CategorySection), QString::fromLatin1(key));
}

void TPartnerMasterData::Show(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// --- The tree -------------------------------------------------------------------------------

std::vector<ui::CategoryNode> TPartnerMasterData::childNodes(const QVariant& parentKey)
{
    // The shared tree rules (roots include orphans, an empty table gets its first category, a
    // failed read is told) work on a node model: one level is read into a scratch one.
    QStandardItemModel level;
    QStandardItem* under = level.invisibleRootItem();
    if (!parentKey.isNull()) {
        under = new QStandardItem;
        under->setData(parentKey.toInt(), TdmUpdata::TreeKeyRole);
        level.appendRow(under);
    }
    dm_.LoadItemTypeTree(level, under->index(), parentKey.isNull(), kind_.typeTable);
    // Keys and labels are copied out because the scratch model ends with this call.
    std::vector<ui::CategoryNode> out;
    for (int i = 0; i < under->rowCount(); ++i)
        out.push_back({under->child(i)->data(TdmUpdata::TreeKeyRole), under->child(i)->text()});
    return out;
}

void TPartnerMasterData::loadRows(const QVariant& nodeKey)
{
    db::Connection& conn = dm_.Data_01();
    // No category, or an id of 0 or less, means all partners.
    if (nodeKey.isNull() || nodeKey.toInt() <= 0) {
        rows_.load(conn, QStringLiteral("SELECT * FROM %1 ORDER BY CODE, ID").arg(kind_.masterTable));
        return;
    }
    const int id = nodeKey.toInt();
    // A root also shows the partners without a category, so with several roots they appear under
    // each of them. An id that no longer exists has level -1 and takes the plain branch.
    if (Level(id) == 0)
        rows_.load(conn, QStringLiteral("SELECT * FROM %1 WHERE type_ID = ? OR type_ID IS NULL OR type_ID = 0 ORDER BY CODE, ID")
                            .arg(kind_.masterTable),
                        {id});
    else
        rows_.load(conn, QStringLiteral("SELECT * FROM %1 WHERE type_ID = ? ORDER BY CODE, ID").arg(kind_.masterTable), {id});
}

// Returns true only if at least one partner changed category. The table is updated but rows_ is
// not, so the rows shown are old until the next load.
bool TPartnerMasterData::moveRows(const QVariantList& rowKeys, const QVariant& toNode)
{
    const int target = toNode.toInt();
    if (!rights_.canEdit || target <= 0 || rowKeys.isEmpty() || !CategoryOf(target))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int moved = 0;
    // Partners already in the target are left out, which keeps their last-update stamp and the
    // count right. The NULL test is needed because NULL <> ? is never true in SQL.
    for (const QVariant& key : rowKeys)
        moved += conn.exec(QStringLiteral("UPDATE %1 SET type_ID = ?, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? "
                                          "WHERE ID = ? AND (type_ID IS NULL OR type_ID <> ?)")
                               .arg(kind_.masterTable),
                           {target, dm_.SessionNow(), dm_.GlobalParams().GetUserID(), key, target});
    tx.commit();
    return moved > 0;
}

std::optional<TPartnerMasterData::Category> TPartnerMasterData::CategoryOf(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, parentID, label FROM %1 WHERE id = ?").arg(kind_.typeTable), {id});
    if (!q.next())
        return std::nullopt;
    return Category{q.integer(QStringLiteral("id")), q.integer(QStringLiteral("parentID")), q.text(QStringLiteral("label"))};
}

// Counts the steps up to the root: a root is 0, its child 1, a grandchild 2, and an unknown id -1.
int TPartnerMasterData::Level(int id)
{
    // Up to the root; a missing parent ends the walk as a root does, a loop ends it too.
    int level = -1;
    // Without this list, two categories naming each other as parent would keep the walk going
    // forever.
    QList<int> seen;
    for (auto c = CategoryOf(id); c && !seen.contains(c->id); c = c->parentId > 0 ? CategoryOf(c->parentId) : std::nullopt) {
        seen << c->id;
        ++level;
    }
    return level;
}

// loadRows() itself leaves category_ alone; only a selection made here is what DeletePartner()
// goes back to.
void TPartnerMasterData::SelectCategory(int id)
{
    category_ = id;
    loadRows(id > 0 ? QVariant(id) : QVariant());
}

// --- Categories -------------------------------------------------------------------------------

std::optional<int> TPartnerMasterData::SiblingParent(int id)
{
    if (!CategoriesAllowed())
        return false;
    // Nothing chosen and a category that has since been deleted end alike, with MSG13.
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(CategoryMsg("MSG13"));
        return std::nullopt;
    }
    // A category whose parent is gone is a root: its sibling is one too.
    return c->parentId > 0 && CategoryOf(c->parentId) ? c->parentId : 0;
}

// A parent may stand at DeepestParentLevel at most, so a new category lies no more than one level
// below that. An unknown id gives nothing and shows no message.
std::optional<int> TPartnerMasterData::ChildParent(int id)
{
    if (id <= 0 || !CategoryOf(id))
        return std::nullopt;
    if (Level(id) > DeepestParentLevel) {
        Show(CategoryMsg("MSG11"));
        return std::nullopt;
    }
    return id;
}

// Only children of the same parent are compared; the same label may stand under another one.
bool TPartnerMasterData::LabelUsed(int parentId, const QString& label)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE parentID = ? AND label = ?").arg(kind_.typeTable), {parentId, label})
               .toInt()
        > 0;
}

// Returns the new id, or 0 when nothing was inserted. A parentId of 0 makes a root. The label is
// stored as given, since trimming serves the blank test only.
int TPartnerMasterData::NewCategory(int parentId, const QString& label, bool child)
{
    if (!CategoriesAllowed() || label.trimmed().isEmpty())
        return 0;
    if (LabelUsed(parentId, label)) {
        Show(CategoryMsg(child ? "MSG11" : "MSG09"));
        return 0;
    }
    const int id = dm_.GetNextID(kind_.typeTable, QStringLiteral("id"));
    if (id <= 0)
        return 0;
    dm_.Data_01().exec(QStringLiteral("INSERT INTO %1 (id, label, parentID, CREATED_BY, CREATION_DATE) VALUES (?, ?, ?, ?, ?)")
                           .arg(kind_.typeTable),
                       {id, label, parentId, dm_.GlobalParams().GetUserID(), dm_.SessionNow()});
    return id;
}

bool TPartnerMasterData::RenameCategory(int id, const QString& label)
{
    if (!CategoriesAllowed() || id <= 0 || label.trimmed().isEmpty())
        return false;
    // True only when the statement reports a changed row, so a category deleted meanwhile gives
    // false.
    return dm_.Data_01().exec(QStringLiteral("UPDATE %1 SET label = ? WHERE id = ?").arg(kind_.typeTable), {label, id}) > 0;
}

// The caller says through showsChildren whether the category has children; the table is not asked.
bool TPartnerMasterData::DeleteCategory(int id, bool showsChildren)
{
    if (!CategoriesAllowed())
        return false;
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(CategoryMsg("MSG13"));
        return false;
    }
    if (showsChildren) {
        Show(CategoryMsg("MSG14"));
        return false;
    }
    // The partners move up one level. Deleting category 7 under 3 gives them type_ID 3; if 7 is a
    // root they get 0, which loadRows() shows under the roots.
    const int parent = c->parentId > 0 && CategoryOf(c->parentId) ? c->parentId : 0;
    db::Connection& conn = dm_.Data_01();
    // Both statements share one transaction, so no partner is left pointing at a deleted category
    // if the second one fails.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE %1 SET type_ID = ? WHERE type_ID = ?").arg(kind_.masterTable), {parent, id});
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(kind_.typeTable), {id});
    tx.commit();
    return true;
}

// --- Partners ---------------------------------------------------------------------------------

bool TPartnerMasterData::CategoriesAllowed() const
{
    return !kind_.categoriesNeedEditRight || rights_.canEdit;
}

// Adds the row in memory only; Post() writes it. The id is fetched first, so a failure returns -1
// and leaves no half-filled row behind.
int TPartnerMasterData::AppendPartner()
{
    const int id = dm_.GetNextID(kind_.masterTable, QStringLiteral("ID"));
    if (id <= 0)
        return -1;
    const int row = rows_.appendRow();
    rows_.setValue(row, PartnerKey, id);
    rows_.setValue(row, QStringLiteral("PARENT"), -1);
    return row;
}

// Returns true once the partner is gone. The operator is asked before inUse runs, so a refused
// question costs no lookup.
bool TPartnerMasterData::DeletePartner(int row, const QString& question, const std::function<bool(int row)>& inUse)
{
    if (!PartnerRowExists(rows_, row))
        return false;
    if (!dm_.Op().confirm(question, TdmUpdata::ProgramTitle()))
        return false;
    // A row that was never saved has nothing in the database, so neither the use check nor the log
    // entry applies.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted) {
        rows_.deleteRow(row);
        return true;
    }
    if (inUse(row)) {
        Show(Msg(QStringLiteral("MSG01")));
        return false;
    }
    // Written at once: a deletion kept for later would be lost to the next reload.
    const QString code = PartnerText(rows_, row, "CODE").trimmed();
    // The code was copied beforehand because the log text needs it after the row is gone.
    rows_.deleteRow(row);
    const bool gone = SaveAtOnce(dm_, rows_, kind_.masterTable, {PartnerKey}, {}, [&] {
        dm_.LogOperation(10005, Msg(QStringLiteral("MSG02")) + code);
    });
    // The row has already left rows_, so a failed save reads the list again to bring it back. The
    // selected category is loaded, even if a search result was shown before.
    if (!gone)
        loadRows(category_ > 0 ? QVariant(category_) : QVariant());
    return gone;
}

// Puts the currency back to the one already in use and returns true if it had to. With used "USD"
// and "EUR" in the row, the message appears and the row returns to "USD"; an empty used allows any
// currency.
bool TPartnerMasterData::HoldCurrency(int row, const QString& used, const QString& message)
{
    if (used.isEmpty() || PartnerText(rows_, row, "INVOICECURRENCE").trimmed() == used)
        return false;
    Show(message);
    rows_.setValue(row, QStringLiteral("INVOICECURRENCE"), used);
    return true;
}

QString TPartnerMasterData::Text(int row, const char* column) const
{
    return PartnerText(rows_, row, column);
}

bool TPartnerMasterData::RowExists(int row) const
{
    return PartnerRowExists(rows_, row);
}

// Returns true when the row is stored or had nothing to store. False leaves the edits in the row
// for correction.
bool TPartnerMasterData::Post(int row)
{
    if (!IsPending(rows_, row))
        return true;
    // A stored code stays: orders name the partner by it.
    if (rows_.rowState(row) != db::DataSet::RowState::Inserted) {
        // A code that was stored blank may still be filled in; any other is put back without a
        // message. This must precede the checks below so that they test the code that will be
        // written.
        const QVariant storedCode = rows_.originalValue(row, rows_.columnIndex(QStringLiteral("CODE")));
        if (!storedCode.toString().trimmed().isEmpty())
            rows_.setValue(row, QStringLiteral("CODE"), storedCode);
    }
    const QString code = PartnerText(rows_, row, "CODE").trimmed();
    // With checks_ off, blank and taken codes pass and NamePy is not renewed, but the row is still
    // stamped and saved.
    if (checks_) {
        // A missing code or name refuses without a message.
        if (code.isEmpty() || PartnerText(rows_, row, "NAME").trimmed().isEmpty())
            return false;
        if (dm_.IsCodeTaken(rows_.value(row, PartnerKey).toInt(), PartnerText(rows_, row, "CODE"), kind_.masterTable)) {
            Show(Msg(QStringLiteral("MSG03")));
            return false;
        }
        const int pySize = dm_.Data_01().columnFacts().maxLength(kind_.masterTable, QStringLiteral("NamePy"));
        const QString py = TdmUpdata::GetPinyinInitials(PartnerText(rows_, row, "NAME"));
        // The initials are cut to the column: with a size of 4, "ABCDEF" becomes "ABCD". A size of
        // 0 or less means no limit is known, and nothing is cut.
        rows_.setValue(row, QStringLiteral("NamePy"), pySize > 0 ? py.left(pySize) : py);
    }
    // Stamped only after the checks, so a refused row keeps its old stamp.
    StampRow(dm_, rows_, row);
    return SaveAtOnce(dm_, rows_, kind_.masterTable, {PartnerKey});
}

// Decides whether the operator may see the partner. Those with the add right see every one; others
// see their own, and claim an unowned one merely by entering it.
TPartnerMasterData::Ownership TPartnerMasterData::EnterPartner(int row)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (rights_.canAdd || !PartnerRowExists(rows_, row))
        return Ownership::Shown;
    const QString owner = PartnerText(rows_, row, "belong_to_op").trimmed();
    const QString me = gp.GetUserName();
    // Case is ignored because a claim below stores the name in capitals: "li" must still match
    // "LI".
    if (!owner.isEmpty())
        return owner.compare(me.trimmed(), Qt::CaseInsensitive) == 0 ? Ownership::Shown : Ownership::Hidden;
    // An unsaved row has no record to claim yet.
    if (rows_.rowState(row) == db::DataSet::RowState::Inserted)
        return Ownership::Shown;
    // Unowned: the operator claims it, in the database at once and in the row as stored.
    const QString claimed = me.toUpper();
    dm_.Data_01().exec(QStringLiteral("UPDATE %1 SET belong_to_op = ? WHERE ID = ?").arg(kind_.masterTable),
                       {claimed, rows_.value(row, PartnerKey)});
    // Must be read before setValue(), which itself makes the row pending. The merge marks the
    // claim as already stored; on a row with earlier edits it would mark those as stored too, and
    // they would never be written.
    const bool pending = IsPending(rows_, row);
    rows_.setValue(row, QStringLiteral("belong_to_op"), claimed);
    if (!pending)
        rows_.mergeChangeLog();
    return Ownership::Claimed;
}

// Searches the whole table, whatever category is selected, and leaves category_ as it is. Empty
// text returns false and keeps the present rows.
bool TPartnerMasterData::Search(const QString& text)
{
    if (text.isEmpty())
        return false;
    ui::BoundConditions found;
    found.contains(SearchColumns(), text);
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM %1").arg(kind_.masterTable) + found.where() + QStringLiteral(" ORDER BY CODE, ID"),
                    found.values());
    return true;
}

// Leaves rows_ with one row, or none if the id is unknown.
void TPartnerMasterData::LoadPartner(qint64 id)
{
    rows_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(kind_.masterTable), {id});
}

// Looks only among the loaded rows, so -1 does not mean that the partner is missing from the
// table.
int TPartnerMasterData::RowOfPartner(qint64 id) const
{
    for (int row = 0; row < rows_.rowCount(); ++row)
        if (rows_.value(row, PartnerKey).toLongLong() == id)
            return row;
    return -1;
}

QStringList TPartnerMasterData::DeptCodes()
{
    QStringList codes;
    dm_.ListDeptCodes(codes);
    return codes;
}

} // namespace tarn::basedata
