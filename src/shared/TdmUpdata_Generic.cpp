// Generic statements, lookups, pick lists, date and text helpers and the category trees that
// the forms of every subsystem share.
#include "shared/TdmUpdata.h"
#include "platform/os/FiniteNumber.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/FieldSizes.h"
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <algorithm>
#include <stdexcept>

// Builds short SQL statements from table and column names plus bound values, and turns their
// outcome into the return codes, messages or texts that forms work with. Calls wrapped in
// db::TryStatement report failure as -1, false or a ShowMsg text; statements run directly on the
// connection leave an error to the caller. The tree functions link database keys to nodes through
// TreeKeyRole: loading stores the key there, and selecting by path searches for it. The item list
// is kept in a member and shared between calls until a reload.
Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

const QString DmUpdata = QStringLiteral("dmUpdata");

// "TABLE" or "TABLE where ...": the statement text that DeleteFrom and CountRows complete. The
// text comes from our own code; the check keeps it to one table and one statement.
bool IsTableWithWhere(const QString& text)
{
    // After the table name only white space or a WHERE part may follow, so "A where id = ?" passes
    // while "A, B" and "A join B" do not. The dot option lets the WHERE part run over several
    // lines.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(?:\\s+where\\b.*)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = form.match(text);
    // A semicolon is refused anywhere, even inside a quoted literal, so a value containing one has
    // to be passed as a bound value.
    return m.hasMatch() && db::IsIdentifier(m.captured(1)) && !text.contains(QLatin1Char(';'));
}

// The value of an unquoted assignment: a number or NULL; nothing else is accepted.
std::optional<QVariant> UnquotedValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    // Whole numbers are tried first because a double would round large ones: 9007199254740993
    // keeps its last digit only as a qlonglong. A text such as "1.5" fails here and goes on to the
    // floating-point read.
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double number = os::ReadFiniteNumber(t, &ok);
    if (ok)
        return QVariant(number);
    return std::nullopt;
}

// Returns 0 when the statement ran and -1 otherwise. The number of changed rows is not looked at,
// so an update that matches no row also gives 0.
int UpdateValue(db::Connection& conn, const QString& sql, const QString& value, bool quoted,
                QVariantList tail)
{
    QVariantList values;
    if (quoted) {
        values << value;
    } else {
        const auto v = UnquotedValue(value);
        if (!v) {
            qCWarning(lcShared) << "update: not a number:" << value;
            return -1;
        }
        values << *v;
    }
    // The new value comes first and the key values after it, matching the order of the
    // placeholders in SET and then WHERE.
    values << tail;
    return db::TryStatement(conn, [&] { conn.exec(sql, values); }) ? 0 : -1;
}

// DELETE FROM table WHERE field = value; false when a name is not an identifier or it failed.
bool DeleteRows(db::Connection& conn, const QString& table, const QString& field, int value)
{
    // The names are checked before they become part of the SQL text. True means that the statement
    // ran; a value that matches no row still counts as success.
    return db::IsIdentifier(table) && db::IsIdentifier(field)
           && db::TryStatement(conn, [&] {
                  conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, field), {value});
              });
}

// Kind 0 gives a whole number, 1 a decimal number, 2 the text as it is and any other kind a date.
// Null becomes "0" for both number kinds and an empty string for the rest.
QString FieldText(const QVariant& v, int kind)
{
    switch (kind) {
    case 0:
        return QString::number(v.isNull() ? 0 : v.toLongLong());
    case 1:
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3". From 1e15
        // upwards this format switches to exponent notation.
        return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'g', 15);
    case 2:
        return v.isNull() ? QString() : v.toString();
    default: {
        const QDateTime dt = db::ToDateTime(v);
        return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    }
}

// A null result stands for "nothing is selected"; callers test for it before using the item.
QStandardItem* ItemAt(QStandardItemModel& tree, const QModelIndex& index)
{
    return index.isValid() ? tree.itemFromIndex(index) : nullptr;
}

// The next node in tree order (first child, else next sibling, else an ancestor's next sibling).
QStandardItem* NextInTreeOrder(QStandardItemModel& tree, QStandardItem* node)
{
    if (node->rowCount() > 0)
        return node->child(0);
    // Climbs until some level has a later sibling. With roots A and B and a child A1 under A, A
    // leads to A1, A1 climbs to A and gives B, and B gives null.
    for (QStandardItem* n = node; n; n = n->parent()) {
        // Qt returns a null parent for a top-level item, so the invisible root has to stand in for
        // it; otherwise the roots would have no siblings.
        QStandardItem* parent = n->parent() ? n->parent() : tree.invisibleRootItem();
        if (n->row() + 1 < parent->rowCount())
            return parent->child(n->row() + 1);
    }
    return nullptr;
}

// Stays on the node's own level and gives null after the last sibling, without climbing as
// NextInTreeOrder does.
QStandardItem* NextSibling(QStandardItemModel& tree, QStandardItem* node)
{
    QStandardItem* parent = node->parent() ? node->parent() : tree.invisibleRootItem();
    return node->row() + 1 < parent->rowCount() ? parent->child(node->row() + 1) : nullptr;
}

} // namespace

// --- Statements ------------------------------------------------------------------------------

void TdmUpdata::ExecSql(const QString& sql, const QVariantList& values)
{
    // Nothing is caught here: a failing statement reaches the caller, unlike in ExecSqlTry and
    // ExecSqlOk.
    Data_01().exec(sql, values);
}

int TdmUpdata::ExecSqlTry(const QString& sql, const QVariantList& values)
{
    return ExecSqlOk(sql, values) ? 0 : -1;
}

// The error text goes to the log only and no message is shown, so the caller decides what the user
// gets to see.
bool TdmUpdata::ExecSqlOk(const QString& sql, const QVariantList& values)
{
    db::Connection& conn = Data_01();
    QString error;
    const bool ok = db::TryStatement(conn, [&] { conn.exec(sql, values); }, &error);
    if (!ok)
        qCWarning(lcShared) << "statement failed:" << error;
    return ok;
}

// Mind the argument order: the second name is the key column of the WHERE part, and the column
// being written comes near the end. Swapped names would still pass the identifier checks.
int TdmUpdata::UpdateFieldWhere(const QString& table, const QString& keyColumn, const QString& value,
                                bool quoted, const QString& field, int key)
{
    if (!db::IsIdentifier(table) || !db::IsIdentifier(keyColumn) || !db::IsIdentifier(field))
        return -1;
    return UpdateValue(Data_01(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, field, keyColumn),
                       value, quoted, {key});
}

// There is no WHERE part, so the value is written to every row of the table.
int TdmUpdata::UpdateField(const QString& table, const QString& field, const QString& value, bool quoted)
{
    if (!db::IsIdentifier(table) || !db::IsIdentifier(field))
        return -1;
    return UpdateValue(Data_01(), QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, field), value, quoted, {});
}

int TdmUpdata::DeleteWhere(const QString& table, const QString& field, int value)
{
    if (DeleteRows(Data_01(), table, field, value))
        return 0;
    // The same message covers a refused name and a failed delete.
    ShowMsg(DmUpdata, QStringLiteral("err007"));
    return -1;
}

void TdmUpdata::DeleteFrom(const QString& tableAndWhere, const QVariantList& values)
{
    db::Connection& conn = Data_01();
    // Text without a WHERE part passes the check too and empties the whole table. The outcome is
    // reported by the message alone, as nothing is returned.
    const bool ok = IsTableWithWhere(tableAndWhere)
                    && db::TryStatement(conn, [&] {
                           conn.exec(QStringLiteral("DELETE FROM ") + tableAndWhere.trimmed(), values);
                       });
    if (!ok)
        ShowMsg(DmUpdata, QStringLiteral("err007"));
}

int TdmUpdata::DeleteByID(const QString& table, int key)
{
    return DeleteWhere(table, QStringLiteral("ID"), key);
}

int TdmUpdata::DeleteRowWithRouting(const QString& table, int key)
{
    db::Connection& conn = Data_01();
    bool nodeDeleted = false, done = false;
    {
        // Both deletes belong to one transaction. If the second one fails, the commit is skipped
        // and the first is not kept either.
        db::Transaction tx(conn);
        nodeDeleted = DeleteRows(conn, table, QStringLiteral("ID"), key);
        // Only BOM_BILL_OF_MATERIALS, in any letter case, has rows in inv_items_Technics to remove
        // as well; for other tables the first delete is enough.
        done = nodeDeleted
                         && (table.compare(QLatin1String("BOM_BILL_OF_MATERIALS"), Qt::CaseInsensitive) != 0
                             || DeleteRows(conn, QStringLiteral("inv_items_Technics"), QStringLiteral("Inv_item_id"), key));
        if (done)
            tx.commit();
    } // the message waits until the transaction is over
    // This message is tied to the first delete; a failed second one is told to the caller by -1
    // alone.
    if (!nodeDeleted)
        ShowMsg(DmUpdata, QStringLiteral("err007"));
    return done ? 0 : -1;
}

void TdmUpdata::SetCreationFields(db::DataSet& dataSet, int row)
{
    dataSet.setValue(row, QStringLiteral("CREATION_DATE"), SessionNow());
    dataSet.setValue(row, QStringLiteral("CREATED_BY"), GlobalParams().GetUserID());
}

void TdmUpdata::AddDeptItemUse(int wipId, int itemId, double quantity)
{
    db::Connection& conn = Data_01();
    // Read and update share this filter, so the update is limited by the same conditions as the
    // row that was read. Its two placeholders take wipId and itemId in that order.
    const QString filter = QStringLiteral(" WHERE wip_id = ? AND inv_item_id = ? AND dept_id >= 0");
    db::Transaction tx(conn);
    // Read and write under a row lock, so that two clients do not lose each other's use.
    double newUsed = 0;
    {
        // The inner block ends the query before the update runs on the same connection. Without a
        // matching row the function leaves with nothing written.
        db::Query q = conn.query(QStringLiteral("SELECT qry_used, item_quantity FROM WIP_DEPT_ITEMS_content")
                                     + filter + QStringLiteral(" ORDER BY id") + conn.dialect().forUpdate(),
                                 {wipId, itemId});
        if (!q.next())
            return;
        // The use is capped at the item quantity: with 8 used out of 10, adding 5 stores 10, not
        // 13. There is no lower limit for a negative quantity.
        newUsed = std::min(q.number(QStringLiteral("qry_used")) + quantity, q.number(QStringLiteral("item_quantity")));
    }
    conn.exec(QStringLiteral("UPDATE WIP_DEPT_ITEMS_content SET qry_used = ?") + filter, {newUsed, wipId, itemId});
    tx.commit();
}

// --- Lookups and lists ---------------------------------------------------------------------------

int TdmUpdata::CountRows(const QString& tableAndWhere, const QVariantList& values)
{
    db::Connection& conn = Data_01();
    qlonglong count = 0;
    const bool ok = IsTableWithWhere(tableAndWhere)
                    && db::TryStatement(conn, [&] {
                           count = conn.scalar(QStringLiteral("SELECT COUNT(*) AS sumA FROM ") + tableAndWhere.trimmed(),
                                               values).toLongLong();
                       });
    if (!ok) {
        ShowMsg(DmUpdata, QStringLiteral("err008"));
        return -1;
    }
    // The result is a flag and not the count: 1 when no row matches, 0 when there is at least one,
    // so three rows give 0. As a failure gives -1, callers have to compare with the exact value
    // instead of testing for non-zero.
    return count == 0 ? 1 : 0;
}

void TdmUpdata::LookupFieldText(const QString& table, const QString& keyColumn, QString& out, int kind,
                                const QString& field, int key)
{
    // "-1" marks a refused name or a failed read. A stored -1 looks the same to the caller.
    if (!db::IsIdentifier(table) || !db::IsIdentifier(keyColumn) || !db::IsIdentifier(field)) {
        out = QStringLiteral("-1");
        return;
    }
    db::Connection& conn = Data_01();
    QVariant value;
    const bool ok = db::TryStatement(conn, [&] {
        value = conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, table, keyColumn), {key});
    });
    if (!ok) {
        out = QStringLiteral("-1");
        return;
    }
    // With a kind outside 0 to 3 the output keeps the value it had before the call.
    if (kind >= 0 && kind <= 3)
        out = FieldText(value, kind);
}

bool TdmUpdata::IsCodeTaken(int ownKey, const QString& code, const QString& table)
{
    db::CheckIdentifier(table);
    // The codes compare without regard to case, as the company database always did.
    db::Query q = Data_01().query(QStringLiteral("SELECT id, code FROM %1 WHERE UPPER(code) = UPPER(?)").arg(table),
                                  {code});
    while (q.next()) {
        // A match is passed over only when it is the caller's own row with exactly the same
        // spelling. If row 7 holds "AB1", asking for "ab1" with own key 7 gives true.
        if (q.integer(QStringLiteral("id")) != ownKey || q.text(QStringLiteral("code")) != code)
            return true;
    }
    return false;
}

// Names are appended and the list is not cleared, so a caller that refills a list must empty it
// first. The same holds for the two list functions that follow.
void TdmUpdata::ListStdItems42(QStringList& list)
{
    db::Query q = Data_01().query(
        QStringLiteral("SELECT DISTINCT Xmnr FROM DMXM WHERE Main_id = 42 AND Xmnr IS NOT NULL ORDER BY Xmnr"));
    while (q.next())
        list << q.value(0).toString();
}

void TdmUpdata::ListUnitTypes(QStringList& list)
{
    db::Query q = Data_01().query(
        QStringLiteral("SELECT DISTINCT NAME FROM BAS_UNIT_TYPE WHERE NAME IS NOT NULL ORDER BY NAME"));
    while (q.next())
        list << q.value(0).toString();
}

void TdmUpdata::ListUnits(QStringList& list, int unitTypeId)
{
    db::Query q = Data_01().query(
        QStringLiteral("SELECT DISTINCT NAME FROM BAS_UNIT_DETAIL WHERE Main_ID = ? AND NAME IS NOT NULL ORDER BY NAME"),
        {unitTypeId});
    while (q.next())
        list << q.value(0).toString();
}

db::DataSet& TdmUpdata::OpenItemCodes(bool reload)
{
    // The new set is filled before it replaces the old one, so a load that throws leaves the
    // current list in place. After a reload, callers should fetch the reference again, since an
    // earlier one belongs to the replaced set.
    if (!cdsItem_Code_ || reload) {
        auto items = std::make_shared<db::DataSet>();
        items->load(Data_01(), QStringLiteral("SELECT * FROM inv_items ORDER BY CODE"));
        cdsItem_Code_ = std::move(items);
    }
    return *cdsItem_Code_;
}

// --- Dates and text ------------------------------------------------------------------------------

QDateTime TdmUpdata::Today() const
{
    // Carries the time of day as well; TodayDateOnly gives the bare date.
    return SessionNow();
}

QDate TdmUpdata::TodayDateOnly() const
{
    return SessionNow().date();
}

QDate TdmUpdata::FirstOfMonth() const
{
    const QDate d = TodayDateOnly();
    return QDate(d.year(), d.month(), 1);
}

QDateTime TdmUpdata::StartOfDay(const QDateTime& dt)
{
    return QDateTime(dt.date(), QTime(0, 0));
}

// Gives the last millisecond of the day, so that together with StartOfDay it bounds an inclusive
// range. Both build their result in local time, whatever time zone dt carries.
QDateTime TdmUpdata::EndOfDay(const QDateTime& dt)
{
    return QDateTime(dt.date(), QTime(23, 59, 59, 999));
}

QDate TdmUpdata::ParseDate(const QString& text)
{
    // One dash anywhere makes the dash the separator; otherwise it is the slash. The order is
    // year, month, day, and fewer than two separators give a null date.
    const QChar sep = text.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/');
    const qsizetype first = text.indexOf(sep);
    const qsizetype second = first < 0 ? -1 : text.indexOf(sep, first + 1);
    if (second < 0)
        return {};
    bool okY = false, okM = false, okD = false;
    const int y = text.left(first).trimmed().toInt(&okY);
    const int m = text.mid(first + 1, second - first - 1).trimmed().toInt(&okM);
    // Two characters are enough for the day and cut off a time that follows: "2024-3-5 14:30"
    // yields "5 ", which is trimmed to 5.
    const int d = text.mid(second + 1, 2).trimmed().toInt(&okD);
    if (!okY || !okM || !okD)
        return {};
    return QDate(y, m, d); // invalid when the day does not exist
}

int TdmUpdata::SplitFirstInt(const QString& text, const QString& separator, QString& rest)
{
    // An empty separator means that the whole text is the number; searching for it would match at
    // position 0 and split nothing off.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    const QString part = (at < 0 ? text : text.left(at)).trimmed();
    // The number part was copied before this write, so a caller may pass one string as both text
    // and rest and call again until it is empty: "12,34,56" gives 12 and leaves "34,56".
    rest = at < 0 ? QString() : text.mid(at + separator.size());
    // An empty part counts as 0, so ",5" gives 0 and leaves "5". Other text that is not an integer
    // throws, after rest has been set.
    if (part.isEmpty())
        return 0;
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("not an integer: " + part.toStdString());
    return value;
}

QString TdmUpdata::SplitList(const QString& text, QChar separator)
{
    // Exact membership: "12" is not taken for present because "123" is.
    QStringList parts;
    // Empty parts are dropped and the first occurrence sets the order: "12;123;;12" split at a
    // semicolon becomes "12,123". Parts are not trimmed, so " 12" and "12" both stay. The result
    // is joined with commas whatever the input separator was.
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts))
        if (!parts.contains(part))
            parts << part;
    return parts.join(QLatin1Char(','));
}

// --- Category trees ------------------------------------------------------------------------------

void TdmUpdata::LoadItemTypeTree(QStandardItemModel& tree, const QModelIndex& selected, bool topLevel,
                                 const QString& table)
{
    const QString section = QStringLiteral("frm_ItemNewCreate");
    if (!db::IsIdentifier(table)) {
        ShowMsg(section, QStringLiteral("err06"));
        return;
    }
    // Stays null for the top level, where the nodes go under the invisible root.
    QStandardItem* parent = nullptr;
    if (!topLevel) {
        parent = ItemAt(tree, selected);
        if (!parent)
            return; // nothing selected: nothing to expand
    }
    db::Connection& conn = Data_01();
    struct Row { int id; QString label; };
    // Rows are collected first and nodes are made only after the database work has succeeded, so a
    // failed read leaves the tree as it was.
    std::vector<Row> rows;
    auto read = [&](const QString& where, const QVariantList& values) {
        // The reader can run twice in one call, so what the first pass left has to go.
        rows.clear();
        db::Query q = conn.query(QStringLiteral("SELECT id, label FROM %1 WHERE %2 ORDER BY label").arg(table, where),
                                 values);
        while (q.next())
            rows.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("label"))});
    };
    const bool ok = db::TryStatement(conn, [&] {
        if (topLevel) // orphans count as top level
            read(QStringLiteral("parentID = 0 OR parentID NOT IN (SELECT id FROM %1)").arg(table), {});
        else
            read(QStringLiteral("parentID = ?"), {parent->data(TreeKeyRole).toInt()});
        // An empty top level gets a starter row with id 1, which is then read back, so the user
        // has a node to begin with. An empty branch below a node is normal and stays empty.
        if (rows.empty() && topLevel) {
            conn.exec(QStringLiteral("INSERT INTO %1 (id, parentID, label, CREATED_BY, CREATION_DATE) "
                                     "VALUES (1, 0, 'NEW_TYPE', 0, %2)").arg(table, conn.dialect().now()));
            read(QStringLiteral("parentID = 0"), {});
        }
    });
    if (!ok) {
        ShowMsg(section, QStringLiteral("err06"));
        return;
    }
    QStandardItem* under = parent ? parent : tree.invisibleRootItem();
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row without a label is shown only when it comes first in the sorted result.
        if (i > 0 && rows[i].label.isEmpty())
            continue;
        auto* node = new QStandardItem(rows[i].label);
        node->setData(rows[i].id, TreeKeyRole);
        node->setData(0, TreeStateRole);
        // The tree takes ownership of the node. Children already present are not removed, so
        // loading the same branch twice would show them twice.
        under->appendRow(node);
    }
}

int TdmUpdata::InsertTreeNode(int parentKey, const QString& name, const QString& table)
{
    // A name longer than its column is refused (after the message) before a key is taken.
    if (db::IsIdentifier(table) && !CheckFieldSizes(*this, table, {{QStringLiteral("NAME"), name}}))
        return -1;
    const int key = GetNextID(table, QStringLiteral("ID"));
    // Key 0 means that no key could be obtained. Callers therefore get either a non-zero key or
    // -1.
    if (key == 0) {
        ShowMsg(DmUpdata, QStringLiteral("err001"));
        return -1;
    }
    db::Connection& conn = Data_01();
    const bool ok = db::TryStatement(conn, [&] {
        conn.exec(QStringLiteral("INSERT INTO %1 (ID, PARENT, NAME) VALUES (?, ?, ?)").arg(table),
                  {key, parentKey, name});
    });
    if (!ok) {
        ShowMsg(DmUpdata, QStringLiteral("err010"));
        return -1;
    }
    return key;
}

// Adds the row to the caller's data set, where InsertTreeNode runs an INSERT at once. Returns the
// new key, or -1 after a failure.
int TdmUpdata::AppendTreeRow(db::DataSet& dataSet, const QString& table, int parentKey, const QString& code,
                             const QString& name)
{
    if (db::IsIdentifier(table)
        && !CheckFieldSizes(*this, table, {{QStringLiteral("NAME"), name}, {QStringLiteral("code"), code}}))
        return -1;
    const int key = GetNextID(table, QStringLiteral("ID"));
    if (key == 0) {
        ShowMsg(DmUpdata, QStringLiteral("err009"));
        return -1;
    }
    db::Connection& conn = Data_01();
    // Stays -1 until a row has been appended, which tells the failure branch whether there is one
    // to take back.
    int row = -1;
    const bool ok = db::TryStatement(conn, [&] {
        if (dataSet.columnCount() == 0) // not open yet: take the table's columns
            dataSet.load(conn, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        row = dataSet.appendRow();
        dataSet.setValue(row, QStringLiteral("ID"), key);
        dataSet.setValue(row, QStringLiteral("PARENT"), parentKey);
        dataSet.setValue(row, QStringLiteral("NAME"), name);
        // Without a code the column is left alone instead of being set to an empty string.
        if (!code.isEmpty())
            dataSet.setValue(row, QStringLiteral("code"), code);
    });
    if (!ok) {
        if (row >= 0)
            dataSet.deleteRow(row); // an appended row just goes
        ShowMsg(DmUpdata, QStringLiteral("err010"));
        return -1;
    }
    return key;
}

int TdmUpdata::AddTreeNodeAt(QStandardItemModel& tree, QItemSelectionModel& selection, int key, const QString& text,
                             int style, int position)
{
    QStandardItem* current = ItemAt(tree, selection.currentIndex());
    auto* node = new QStandardItem(text);
    node->setData(key, TreeKeyRole);
    // Styles 0 and 1 set the two roles to opposite values; any other style leaves both unset.
    if (style == 0) {
        node->setData(1, TreeStateRole);
        node->setData(0, TreeSelectedIndexRole);
    } else if (style == 1) {
        node->setData(0, TreeStateRole);
        node->setData(1, TreeSelectedIndexRole);
    }
    // Positions 1 and 2 both append after the last sibling of the current node, or at the top
    // level when nothing is current. Position 3 makes the new node the first child of the current
    // one.
    if (position == 1 || position == 2) {
        QStandardItem* parent = current && current->parent() ? current->parent() : tree.invisibleRootItem();
        parent->appendRow(node);
    } else if (position == 3) {
        (current ? current : tree.invisibleRootItem())->insertRow(0, node);
    } else {
        // The node has not been given to the tree yet, so it must be freed here.
        delete node;
        return -1;
    }
    return 0;
}

void TdmUpdata::SelectTreeNodePath(QStandardItemModel& tree, QItemSelectionModel& selection, const QString& keys)
{
    QStandardItem* node = tree.invisibleRootItem()->child(0);
    if (!node)
        return;
    auto select = [&](QStandardItem* n) {
        selection.setCurrentIndex(n->index(), QItemSelectionModel::ClearAndSelect);
    };
    select(node);
    // Selecting a node may load its children (a slot on currentChanged), so each step asks for
    // the first child only after the node was made current.
    auto selectWithFirstChild = [&](QStandardItem* n) -> QStandardItem* {
        select(n);
        if (QStandardItem* child = n->child(0)) {
            select(child);
            return child;
        }
        // On a leaf the search for the next key starts at the leaf itself.
        return n;
    };
    // For "5,9" the root with key 5 is made current, then its first child, and the search for 9
    // starts from that child. After the last key the current node is again the first child, if
    // there is one.
    const QStringList parts = keys.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int key = parts[i].trimmed().toInt(&ok);
        // A part that is not a number ends the walk, and the node reached so far stays selected.
        if (!ok)
            return;
        QStandardItem* found = node;
        if (i == 0) { // among the roots
            while (found && found->data(TreeKeyRole).toInt() != key)
                found = NextSibling(tree, found);
        } else {
            // Siblings are tried first. After the last one the search goes on in tree order, into
            // its children or to an ancestor's next sibling. Each step moves forward, so the loop
            // ends.
            while (found && found->data(TreeKeyRole).toInt() != key) {
                QStandardItem* sibling = NextSibling(tree, found);
                found = sibling ? sibling : NextInTreeOrder(tree, found);
            }
        }
        // An unknown key also leaves the selection where the previous step put it.
        if (!found)
            return;
        node = selectWithFirstChild(found);
    }
}

} // namespace tarn
