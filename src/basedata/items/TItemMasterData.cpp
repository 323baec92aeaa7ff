/*
 * Reads the category tree and the items of one category, and carries edits of those items from
 * memory to the database. The tree is queried afresh on each call, while the items live in one row
 * set, items_, which loadRows fills and the item methods edit in place. category_ and inserting_
 * join the two: SelectCategory sets both, NewItem files into category_ and raises inserting_, and
 * a Post that writes lowers it again. A new or changed row stays in memory until Post writes it in
 * a transaction, whereas category work and moves of items write at once. Copy takes a snapshot
 * that CopyAs then turns into new rows.
 */
#include "basedata/items/TItemMasterData.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "basedata/items/ItemRowRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QSet>

namespace tarn::basedata {

namespace {

// The ITEM_SOURCE_TYPE of a made item; CheckRow and WarnUnschedulable look at the unit of an item
// only when it has this type.
const QString Wip = QStringLiteral("WIP");

QString RowText(const db::DataSet& rows, int row, const char* column)
{
    // A null cell comes back as empty text, so callers test for blank without a separate null
    // check.
    return rows.value(row, QString::fromLatin1(column)).toString();
}

// The item master's own refusals of a quote character.
constexpr basedata::ItemQuoteRule MasterQuoteRules[] = {
    {"NAME", "MSG18"}, {"CODE", "MSG19"}, {"DESCRIPTION", "MSG20"}, {"SPECIFICATION", "MSG21"},
    {"ITEM_VERTION", "MSG22"}, {"MAP_NO", "MSG23"}, {"COMMENTS", "MSG24"},
};

// The columns whose change goes into both BOMs.
constexpr const char* BomColumns[] = {"NAME", "SPECIFICATION", "MAP_NO"};

} // namespace

TItemMasterData::TItemMasterData(TdmUpdata& dm) : dm_(dm) {}

QString TItemMasterData::Msg(const QString& key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), key);
}

void TItemMasterData::Show(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

TItemCodeRule TItemMasterData::CodeRule() const
{
    // The rule is built from the parameters on each call and not kept, so there is no stored copy
    // to refresh when they change.
    return TItemCodeRule::FromParams(dm_.GlobalParams());
}

// --- The tree -------------------------------------------------------------------------------

std::vector<ui::CategoryNode> TItemMasterData::childNodes(const QVariant& parentKey)
{
    // One level per call: the tree asks again for the children of each node. A null key stands for
    // the root, stored as parentID 0. The id as second sort key keeps equal labels in a steady
    // order.
    std::vector<ui::CategoryNode> out;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT id, Label FROM inv_items_type_New WHERE parentID = ? ORDER BY Label, id"),
        {parentKey.isNull() ? 0 : parentKey.toInt()});
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("Label"))});
    return out;
}

void TItemMasterData::loadRows(const QVariant& nodeKey)
{
    db::Connection& conn = dm_.Data_01();
    // Items without a usable category would otherwise be unreachable. type_ID IS NULL needs its
    // own test, because NULL NOT IN (...) is not true in SQL and such rows would drop out.
    if (nodeKey.isNull()) {
        items_.load(conn, QStringLiteral("SELECT * FROM inv_items WHERE type_ID IS NULL OR type_ID NOT IN "
                                         "(SELECT id FROM inv_items_type_New) ORDER BY CODE"));
        return;
    }
    const int id = nodeKey.toInt();
    const auto category = CategoryOf(id);
    // Only a category that exists with parent 0 also lists the unfiled items. An id that is not in
    // the table falls to the plain query below.
    if (category && category->parentId == 0)
        items_.load(conn, QStringLiteral("SELECT * FROM inv_items WHERE type_ID = ? OR type_ID IS NULL OR type_ID = 0 "
                                         "ORDER BY CODE"),
                    {id});
    else
        items_.load(conn, QStringLiteral("SELECT * FROM inv_items WHERE type_ID = ? ORDER BY CODE"), {id});
}

std::optional<TItemMasterData::Category> TItemMasterData::CategoryOf(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, parentID, Label FROM inv_items_type_New WHERE id = ?"),
                                      {id});
    // An empty result is the sign for a missing category that Chain, SiblingParent, ChildParent
    // and DeleteCategory build on.
    if (!q.next())
        return std::nullopt;
    return Category{q.integer(QStringLiteral("id")), q.integer(QStringLiteral("parentID")),
                    q.text(QStringLiteral("Label"))};
}

QList<TItemMasterData::Category> TItemMasterData::Chain(int id)
{
    // Walks upwards with one query per level and prepends, so the result reads from the top down.
    // With 9 under 5 under 1, Chain(9) visits 9, 5, 1 and returns 1, 5, 9. The set of seen ids
    // ends the walk if parents form a ring, which would otherwise loop for ever.
    QList<Category> chain;
    QSet<int> seen;
    for (auto c = CategoryOf(id); c && !seen.contains(c->id);
         c = c->parentId > 0 ? CategoryOf(c->parentId) : std::nullopt) {
        seen.insert(c->id);
        chain.prepend(*c);
    }
    return chain;
}

int TItemMasterData::Level(int id)
{
    // The length of the chain less one: 1, 5, 9 gives 2, a third-level category, and an empty
    // chain gives -1. A category whose parent row is missing has a chain of one and so counts as
    // level 0.
    return int(Chain(id).size()) - 1;
}

QStringList TItemMasterData::LabelsTopDown(int id)
{
    QStringList labels;
    for (const Category& c : Chain(id))
        labels << c.label;
    return labels;
}

bool TItemMasterData::HasChildren(int id)
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_type_New WHERE parentID = ?"), {id}).toInt() > 0;
}

int TItemMasterData::ItemCount(int id)
{
    // Counts the items filed directly in this category; those of its subcategories are not
    // included.
    return dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE type_ID = ?"), {id}).toInt();
}

void TItemMasterData::SelectCategory(int id)
{
    // Rows still pending in items_ are not posted here, so a caller that wants to keep them posts
    // first. An id of 0 or less is passed on as a null key and shows the items without an existing
    // category.
    inserting_ = false;
    category_ = id;
    loadRows(id > 0 ? QVariant(id) : QVariant());
}

bool TItemMasterData::moveRows(const QVariantList& rowKeys, const QVariant& toNode)
{
    const int target = toNode.toInt();
    // Items are filed only in third-level categories without children.
    if (target <= 0 || Level(target) != 2 || HasChildren(target) || rowKeys.isEmpty())
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int moved = 0;
    // The condition on type_ID leaves out items that are already in the target, so they do not
    // count as moved: of three items with one already there, moved becomes 2. If all of them are
    // there, the result is false although nothing failed. NULL needs its own test because NULL <>
    // ? is not true. items_ itself is not changed, so the grid shows the move after the next load.
    for (const QVariant& key : rowKeys)
        moved += conn.exec(QStringLiteral("UPDATE inv_items SET type_ID = ? WHERE ID = ? AND (type_ID IS NULL OR type_ID <> ?)"),
                           {target, key, target});
    tx.commit();
    return moved > 0;
}

bool TItemMasterData::moveNode(const QVariant& node, const QVariant& toParent)
{
    return MoveCategory(node.toInt(), toParent.toInt());
}

// --- Categories ---------------------------------------------------------------------------

std::optional<int> TItemMasterData::SiblingParent(int id)
{
    // The optional is needed because 0 is a valid answer: the sibling of a top-level category has
    // parent 0, which NewCategory takes as top level.
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(Msg(QStringLiteral("MSG13")));
        return std::nullopt;
    }
    return c->parentId;
}

std::optional<int> TItemMasterData::ChildParent(int id)
{
    // The parent of a new child is the category itself, so the id comes back unchanged once it is
    // known to exist and not to lie too deep.
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(Msg(QStringLiteral("MSG13")));
        return std::nullopt;
    }
    if (Level(id) > 4) {
        Show(Msg(QStringLiteral("MSG11")));
        return std::nullopt;
    }
    return id;
}

int TItemMasterData::NewCategory(int parentId, const QString& label)
{
    // Trimming serves the blank test alone; the label is compared and stored as it was given. A
    // blank label and a failed key both return 0 without a message, and only the duplicate label
    // shows one.
    if (label.trimmed().isEmpty())
        return 0;
    db::Connection& conn = dm_.Data_01();
    // The same label may exist under another parent, since the count is limited to this one.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items_type_New WHERE parentID = ? AND Label = ?"),
                    {parentId, label})
            .toInt()
        > 0) {
        Show(Msg(QStringLiteral("MSG09")));
        return 0;
    }
    const int id = dm_.GetNextID(QStringLiteral("inv_items_type_New"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    conn.exec(QStringLiteral("INSERT INTO inv_items_type_New (id, Label, parentID, CREATED_BY, CREATION_DATE) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {id, label, parentId, dm_.GlobalParams().GetUserID(), dm_.SessionNow()});
    return id;
}

bool TItemMasterData::RenameCategory(int id, const QString& label)
{
    // False covers both a refused argument and an id that no row has, as the update then touches
    // nothing.
    if (id <= 0 || label.trimmed().isEmpty())
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE inv_items_type_New SET Label = ? WHERE id = ?"), {label, id}) > 0;
}

bool TItemMasterData::DeleteCategory(int id)
{
    // The tests run from the category outwards, existence first, then subcategories, then items,
    // and the first that fails shows its message and ends the call.
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(Msg(QStringLiteral("MSG13")));
        return false;
    }
    if (HasChildren(id)) {
        Show(Msg(QStringLiteral("MSG14")));
        return false;
    }
    if (ItemCount(id) > 0) {
        Show(QStringLiteral("此类别中已经包含物料信息，不能删除！"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // ItemCount was 0 just before, so this usually changes nothing. It catches items that were
    // filed here after that count, which would otherwise keep a type_ID without a category.
    conn.exec(QStringLiteral("UPDATE inv_items SET type_ID = ? WHERE type_ID = ?"), {c->parentId, id});
    conn.exec(QStringLiteral("DELETE FROM inv_items_type_New WHERE id = ?"), {id});
    tx.commit();
    // A deleted category must not stay chosen, or new items would be filed under an id that is
    // gone. items_ is not read again here; that is left to the caller.
    if (category_ == id)
        category_ = 0;
    return true;
}

bool TItemMasterData::CategoriesMovable()
{
    // The schedule lines are counted only when the parameter is on, because && stops at the first
    // false.
    return dm_.GlobalParams().GetSys103010()
           && dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS")).toInt() == 0;
}

bool TItemMasterData::MoveCategory(int id, int targetId)
{
    // Levels count from 0, so only 1 and 2 may move. A top-level category, one at level 3 or
    // deeper and a missing one (-1) get the same message. CategoriesMovable is not asked here; the
    // caller does that beforehand.
    const int level = Level(id);
    if (level <= 0 || level >= 3) {
        Show(QStringLiteral("不能拖动物料大类！"));
        return false;
    }
    // The two levels have different obstacles: a second-level category is held by its
    // subcategories, a third-level one by its items.
    if (level == 1 && HasChildren(id)) {
        Show(QStringLiteral("已经建立了子类别，不能拖动了！"));
        return false;
    }
    if (level == 2 && ItemCount(id) > 0) {
        Show(QStringLiteral("该类别已经含有物料数据，不能拖动了！"));
        return false;
    }
    // The target lies exactly one level above; it cannot be the category or below it, since
    // those are not above it.
    if (targetId <= 0 || targetId == id || Level(targetId) != level - 1)
        return false;
    // Only parentID changes. The items refer to categories by id, so their rows need no update,
    // and a category at level 2 stays at level 2 because its new parent is at level 1.
    dm_.Data_01().exec(QStringLiteral("UPDATE inv_items_type_New SET parentID = ? WHERE id = ?"), {targetId, id});
    return true;
}

std::optional<int> TItemMasterData::CheckLabels()
{
    // The rule is read once, so the whole walk measures with the same lengths. The walk starts at
    // parent 0 and follows children, so a category whose parent row is missing is not reached. It
    // stops at the first fault and returns that id, which lets the caller show the place.
    const TItemCodeRule rule = CodeRule();
    // Depth first, in the order of the tree.
    std::function<std::optional<int>(int, int)> visit = [&](int parentId, int level) -> std::optional<int> {
        for (const ui::CategoryNode& node : childNodes(parentId == 0 ? QVariant() : QVariant(parentId))) {
            const int id = node.key.toInt();
            const int required = rule.RequiredLength(level);
            // A negative length means the rule has no such level. A third-level category with
            // children is reported itself, before its children are visited and before its own code
            // is measured.
            if (required < 0 || (level == 2 && HasChildren(id))) {
                Show(QStringLiteral("物料类别最多3层！"));
                return id;
            }
            // Only the code part of the label is measured. With 2 required, a code part of 3
            // characters stops here and the message names 2.
            if (TItemCodeRule::CodePart(node.text).size() != required) {
                Show(QStringLiteral("类别编号的长度不正确，应该为") + QString::number(required) + QStringLiteral(" 位"));
                return id;
            }
            // A fault found further down is handed up unchanged through every level, so one
            // message is shown in all.
            if (auto fault = visit(id, level + 1))
                return fault;
        }
        return std::nullopt;
    };
    return visit(0, 0);
}

// --- Items ------------------------------------------------------------------------------

bool TItemMasterData::TakesNewItems()
{
    // Level counts from 0, so 2 is the third level; a deeper category without children passes as
    // well.
    return category_ > 0 && !HasChildren(category_) && Level(category_) >= 2;
}

// The values come as a list and not straight into a row so that NewItem and a bulk import start
// from the same defaults. category_ is read at the time of the call, so the category has to be
// chosen first.
QList<QPair<QString, QVariant>> TItemMasterData::NewItemDefaults() const
{
    const TGlobalParams& p = dm_.GlobalParams();
    QList<QPair<QString, QVariant>> values{
        {QStringLiteral("PARENT"), -1},
        {QStringLiteral("UNIT_OF_ISSUE"), PcsUnit},
        {QStringLiteral("VenUnitChgeRate"), 1.0},
        {QStringLiteral("CREATION_DATE"), dm_.SessionNow()},
        {QStringLiteral("CREATED_BY"), p.GetUserID()},
        {QStringLiteral("FULL_LEAD_TIME"), p.GetSys103050() >= 1 ? p.GetSys103050() : 1},
    };
    // Without the parameter the column is left out of the list and keeps whatever the row set or
    // the database gives it.
    if (p.GetSys103040())
        values.append({QStringLiteral("WareHouse_In_Check"), QStringLiteral("Y")});
    values.append({QStringLiteral("ITEM_SOURCE_TYPE"), p.GetSys103045SourceType()});
    values.append({QStringLiteral("type_ID"), category_});
    return values;
}

int TItemMasterData::NewItem(int id)
{
    // The category is tested before a key is reserved, so a refused item uses up no key. The
    // refusal also lowers inserting_.
    if (!TakesNewItems()) {
        Show(Msg(QStringLiteral("MSG27")));
        inserting_ = false;
        return -1;
    }
    if (id <= 0)
        id = dm_.GetNextID(ItemsTable, QStringLiteral("id"));
    if (id <= 0)
        return -1;
    // The row exists only in items_ until Post writes it. The defaults follow the ID and would
    // overwrite values set earlier, so a caller sets its own values after this call, as CopyAs
    // does.
    const int row = items_.appendRow();
    items_.setValue(row, QStringLiteral("ID"), id);
    for (const auto& [column, value] : NewItemDefaults())
        items_.setValue(row, column, value);
    inserting_ = true;
    return row;
}

std::optional<QString> TItemMasterData::CodePrefix()
{
    if (category_ <= 0)
        return std::nullopt;
    // The labels go in from the top level down, as the rule builds the prefix from them in that
    // order.
    return CodeRule().Prefix(LabelsTopDown(category_));
}

QString TItemMasterData::ProposeCode(int row, const QString& typed)
{
    // A code is proposed only for a row that is new by both signs, the flag and its own row state,
    // so the code of a saved item is never replaced by leaving the field blank.
    if (!typed.trimmed().isEmpty() || !inserting_ || category_ <= 0 || row < 0 || row >= items_.rowCount()
        || items_.rowState(row) != db::DataSet::RowState::Inserted)
        return typed;
    const auto prefix = CodePrefix();
    if (!prefix)
        return typed;
    // Three outcomes: no prefix returns the typed text, an empty prefix returns empty text without
    // touching CODE, and a usable prefix returns the next code and writes it into the row if there
    // is one.
    const QString code = prefix->isEmpty() ? QString() : CodeRule().NextCode(dm_.Data_01(), *prefix);
    if (!code.isEmpty())
        items_.setValue(row, QStringLiteral("CODE"), code);
    return code;
}

bool TItemMasterData::WipUnitSchedulable(int row)
{
    const QString unit = RowText(items_, row, "UNIT_OF_ISSUE").trimmed();
    const QString schedUnit = dm_.GlobalParams().GetSys103060Text().trimmed();
    // A blank parameter must not count as a match, or an item with a blank unit would pass as
    // schedulable. Any other unit passes if it has a factor other than 0.
    if (unit == PcsUnit || (!schedUnit.isEmpty() && unit == schedUnit))
        return true;
    return dm_.GetUnitFactor(RowText(items_, row, "UNIT_OF_ISSUE_TYPE").trimmed(), unit) != 0;
}

// Another item has the code, in any letter case.
bool TItemMasterData::CodeTaken(const QString& code, const QVariant& id)
{
    // The item's own ID is left out, so saving an item with its code unchanged is no duplicate.
    // Post asks again after a failed write to tell a duplicate code from other errors.
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE LOWER(CODE) = LOWER(?) AND ID <> ?"), {code, id})
               .toInt()
           > 0;
}

bool TItemMasterData::CheckRow(int row)
{
    // The first check that fails shows its message and ends the call, so the operator sees one
    // fault at a time.
    const QString code = RowText(items_, row, "CODE").trimmed();
    if (code.isEmpty() || RowText(items_, row, "NAME").trimmed().isEmpty()) {
        Show(Msg(QStringLiteral("MSG17")));
        return false;
    }
    if (CodeTaken(RowText(items_, row, "CODE"), items_.value(row, QStringLiteral("ID")))) {
        Show(Msg(QStringLiteral("MSG01")));
        return false;
    }
    // No message is shown here, because the check receives the data module and the message keys of
    // the rules above.
    if (!CheckItemQuotes(dm_, items_, row, QString::fromLatin1(Section), MasterQuoteRules))
        return false;
    // The unit is binding for made items alone. WarnUnschedulable tests the same condition at the
    // time of the edit but lets the operator go on; here the save is refused.
    if (RowText(items_, row, "ITEM_SOURCE_TYPE").trimmed() == Wip && !WipUnitSchedulable(row)) {
        Show(QStringLiteral("制造件的单位可以是PCS,或类似") + dm_.GlobalParams().GetSys103060Text() + QStringLiteral(",请修改"));
        return false;
    }
    return true;
}

void TItemMasterData::CopyNamesToBoms(int row)
{
    // A new item has no stored values to compare with, so only a changed row is copied. This has
    // to run before the row set is applied, while the row still holds its old values.
    if (items_.rowState(row) != db::DataSet::RowState::Modified)
        return;
    db::Connection& conn = dm_.Data_01();
    // The BOM rows still refer to the stored ID, so the original value is used and not the current
    // one.
    const QVariant id = items_.originalValue(row, items_.columnIndex(QStringLiteral("ID")));
    for (const char* column : BomColumns) {
        const int col = items_.columnIndex(QString::fromLatin1(column));
        const QVariant now = items_.value(row, col);
        // A value that was cleared is not carried over: the BOMs keep the old text. The comparison
        // is made on text, so a mere change of type does not count as a change.
        if (IsBlank(now) || now.toString() == items_.originalValue(row, col).toString())
            continue;
        for (const char* table : {"BOM_BILL_OF_MATERIALS", "BOM_BILL_OF_MATERIALS_PDT"})
            conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE INV_ITEM_ID = ?")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(column)),
                      {now, id});
    }
}

bool TItemMasterData::Post(int row)
{
    // A row without changes counts as saved, so callers may post on every change of row.
    if (!IsPending(items_, row))
        return true;
    NormaliseItemNumbers(dm_, items_, row); // the editors hand over texts
    // With the checks off, the row gets no validation, no new initials and no log entry, but it is
    // still normalised, stamped, copied to the BOMs and written.
    if (checks_) {
        if (!CheckRow(row))
            return false;
        items_.setValue(row, QStringLiteral("NamePy"),
                        TdmUpdata::GetPinyinInitials(RowText(items_, row, "NAME")).left(30));
    }
    // The stamp comes after the checks, so a row they refuse keeps its audit columns.
    StampRow(dm_, items_, row);
    const QString code = RowText(items_, row, "CODE").trimmed();
    db::Connection& conn = dm_.Data_01();
    try {
        // The transaction lives inside the try block and is gone before the handler runs, so the
        // query and the message there do not happen within it. After a failure the row stays
        // pending and inserting_ keeps its value, and the operator can correct the row and post
        // again.
        db::Transaction tx(conn);
        CopyNamesToBoms(row);
        if (checks_)
            dm_.LogOperation(10004, dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG13")) + code);
        dm_.ApplyIfChanged(items_, ItemsTable, IdKey);
        tx.commit();
    } catch (const db::DbError& e) {
        // Another client saved the same code meanwhile: the unique index said no.
        if (CodeTaken(code, items_.value(row, QStringLiteral("ID"))))
            Show(Msg(QStringLiteral("MSG01")));
        else
            ShowWriteFailed(dm_, ItemsTable, e.message());
        return false;
    }
    inserting_ = false;
    return true;
}

bool TItemMasterData::DeleteItem(int row)
{
    if (row < 0 || row >= items_.rowCount())
        return false;
    // A row that was never saved is dropped from memory alone; there is nothing to delete or log
    // in the database.
    if (items_.rowState(row) == db::DataSet::RowState::Inserted) {
        items_.deleteRow(row);
        inserting_ = false;
        return true;
    }
    if (RowText(items_, row, "Has_Change_Other").trimmed() == QLatin1String("Y")) {
        Show(Msg(QStringLiteral("MSG02")));
        return false;
    }
    // The code is read before deleteRow, as the log entry needs it and the row is gone afterwards.
    const QString code = RowText(items_, row, "CODE").trimmed();
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        dm_.LogOperation(10005, dm_.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG33")) + code);
        items_.deleteRow(row);
        dm_.ApplyIfChanged(items_, ItemsTable, IdKey);
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, ItemsTable, e.message());
        // The row has already left items_ although the database refused, so the list is read again
        // to bring it back.
        loadRows(category_ > 0 ? QVariant(category_) : QVariant());
        return false;
    }
    return true;
}

bool TItemMasterData::MapNoChanged(int row, const QString& oldValue)
{
    // A new item has no saved drawing number to protect, so the change stands without a question.
    if (row < 0 || row >= items_.rowCount() || items_.rowState(row) == db::DataSet::RowState::Inserted)
        return true;
    return KeepMapNoChange(dm_, items_, row, oldValue,
                           {QString::fromLatin1(Section), QStringLiteral("MSG34"), QStringLiteral("MSG25"), false});
}

// A made item whose unit is not "PCS" and has no factor to it cannot be scheduled: warned, not
// refused.
void TItemMasterData::WarnUnschedulable(int row)
{
    if (RowText(items_, row, "ITEM_SOURCE_TYPE").trimmed() != Wip || RowText(items_, row, "UNIT_OF_ISSUE").trimmed() == PcsUnit
        || WipUnitSchedulable(row))
        return;
    QString text = QStringLiteral("此产品若参与排产，则其单位需要设置为PCS");
    // The alternative unit is named only when its parameter is on; otherwise the message speaks of
    // PCS alone.
    if (dm_.GlobalParams().GetSys103060On())
        text += QStringLiteral(",或") + dm_.GlobalParams().GetSys103060Text();
    Show(text + QStringLiteral(",否则可能没办法定义工序，进行排产,请修改！"));
}

void TItemMasterData::UnitChanged(int row)
{
    if (row < 0 || row >= items_.rowCount())
        return;
    // The change is logged at the moment of the edit, not with Post, so the entry exists before
    // the row is saved. The warning does not stop it.
    const QString unit = RowText(items_, row, "UNIT_OF_ISSUE").trimmed();
    WarnUnschedulable(row);
    dm_.LogOperation(10004, QStringLiteral("修改物料 ") + RowText(items_, row, "CODE").trimmed() + QStringLiteral(" 的单位为：") + unit);
}

void TItemMasterData::SourceChanged(int row)
{
    if (row < 0 || row >= items_.rowCount())
        return;
    const QString source = RowText(items_, row, "ITEM_SOURCE_TYPE").trimmed();
    WarnUnschedulable(row);
    dm_.LogOperation(10004, QStringLiteral("修改物料 ") + RowText(items_, row, "CODE").trimmed() + QStringLiteral(" 的来源类别为：") + source);
}

bool TItemMasterData::Copy(int row)
{
    // An unsaved item is refused as a source, since its values may still be incomplete.
    if (inserting_) {
        Show(QStringLiteral("只能复制已经保存数据（新物料数据完整后，换一下行自动保存！）"));
        return false;
    }
    if (category_ <= 0) {
        Show(Msg(QStringLiteral("MSG13")));
        return false;
    }
    if (row < 0 || row >= items_.rowCount()) {
        Show(QStringLiteral("请选择要复制的物料"));
        return false;
    }
    // The values are copied out and not referred to by row, so the snapshot outlasts a reload or a
    // change of category. The counter starts again at 1 for each source, and a value above 0 is
    // what marks a source as present.
    source_ = {RowText(items_, row, "NAME").trimmed(), RowText(items_, row, "SPECIFICATION").trimmed(),
               RowText(items_, row, "MAP_NO").trimmed(), RowText(items_, row, "DESCRIPTION").trimmed(),
               RowText(items_, row, "UNIT_OF_ISSUE").trimmed(), RowText(items_, row, "UNIT_OF_ISSUE_TYPE").trimmed()};
    copyCounter_ = 1;
    return true;
}

int TItemMasterData::CopyAs(const QString& sourceType)
{
    if (copyCounter_ <= 0)
        return -1;
    // The copy goes into the category chosen now, which may differ from that of the source. If
    // NewItem refuses, the counter is not used up.
    const int row = NewItem();
    if (row < 0)
        return -1;
    ProposeCode(row, QString());
    // For a source named "Bolt" the first copy is "Bolt_1" and the second "Bolt_2". Model, drawing
    // number and description get the same suffix, but a blank one stays as it is and does not
    // become "_1".
    const QString suffix = QLatin1Char('_') + QString::number(copyCounter_);
    items_.setValue(row, QStringLiteral("NAME"), QString(source_.name + suffix));
    auto copied = [&](const char* column, const QString& value) {
        if (!value.isEmpty())
            items_.setValue(row, QString::fromLatin1(column), QString(value + suffix));
    };
    copied("SPECIFICATION", source_.model);
    copied("MAP_NO", source_.mapNo);
    copied("DESCRIPTION", source_.description);
    // Source type and unit are set after NewItem because its defaults have filled these columns
    // already.
    items_.setValue(row, QStringLiteral("ITEM_SOURCE_TYPE"), sourceType);
    items_.setValue(row, QStringLiteral("UNIT_OF_ISSUE"), source_.unit);
    items_.setValue(row, QStringLiteral("UNIT_OF_ISSUE_TYPE"), source_.unitType);
    ++copyCounter_;
    return row;
}

bool TItemMasterData::SetRemainder(int row, int remainderId)
{
    if (row < 0 || row >= items_.rowCount())
        return false;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, RemCode, RemUnit FROM ReMainder WHERE id = ?"), {remainderId});
    if (!q.next())
        return false;
    // Code and unit are copied into the row beside the id, so a later change in ReMainder does not
    // reach this item. Post writes them.
    items_.setValue(row, QStringLiteral("RemainderId"), q.integer(QStringLiteral("id")));
    items_.setValue(row, QStringLiteral("RemainderCode"), q.text(QStringLiteral("RemCode")));
    items_.setValue(row, QStringLiteral("RemainderUnit"), q.text(QStringLiteral("RemUnit")));
    return true;
}

void TItemMasterData::SetScrapItem(int row, const QString& code)
{
    if (row >= 0 && row < items_.rowCount())
        items_.setValue(row, QStringLiteral("ItemCode_Scrap"), code);
}

std::optional<TItemMasterData::Found> TItemMasterData::FindCode(const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty()) {
        Show(dm_.GetMsg(QStringLiteral("frmBomBase"), QStringLiteral("MSG19")));
        return std::nullopt;
    }
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, type_ID FROM inv_items WHERE CODE = ?"), {code});
    if (!q.next()) {
        Show(Msg(QStringLiteral("MSG26")));
        return std::nullopt;
    }
    Found found;
    found.itemId = q.value(QStringLiteral("ID")).toLongLong();
    const int typeId = q.integer(QStringLiteral("type_ID"));
    // The chain is given from the top down, so a tree that loads level by level can be opened in
    // that order. The list is also empty when type_ID names a category that no longer exists.
    if (typeId > 0)
        for (const Category& c : Chain(typeId))
            found.categories << c.id;
    return found;
}

int TItemMasterData::RowOfItem(qint64 itemId) const
{
    // Looks through the loaded rows only, so after FindCode the item's category has to be loaded
    // first; otherwise the result is -1.
    for (int row = 0; row < items_.rowCount(); ++row)
        if (items_.value(row, QStringLiteral("ID")).toLongLong() == itemId)
            return row;
    return -1;
}

} // namespace tarn::basedata
