// Small documents and categories for the tests of the form bases (and their pictures):
//   kit_doc (ID, DOC_CODE, DOC_DATE, NOTE(10), CUR_STATE) and kit_line (ID, HEADER_ID, ITEM_CODE
//   not null, QTY) for DocumentForm and ListForm; kit_cat (ID, PARENT, NAME) and kit_item (ID,
//   CAT_ID, CODE, NAME) for TreeGridForm; a fake of the services that records what the forms
//   asked, and grid layouts kept in memory.
#pragma once
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/FormContext.h"
#include "platform/ui/GridSettings.h"
#include "platform/ui/TreeGridForm.h"
#include <QAbstractItemModel>
#include <QHash>
#include <QTableView>
#include <functional>
#include <vector>

namespace tarn::test {

// Keeps form settings in a plain hash. Forms handed the same object read back what the others
// wrote, and everything goes with the object. A key that was not written reads as a null string,
// which is what QHash::value gives for a missing entry.
class MemorySettings : public ui::FormSettingsStore {
public:
    QString readFormSetting(const QString& key) const override { return values.value(key); }
    void writeFormSetting(const QString& key, const QString& value) override { values.insert(key, value); }
    QHash<QString, QString> values;
};

class FakeServices : public ui::FormServices {
public:
    // A count of -1 means no such data set was passed. A detail set without rows gives 0, so the
    // two cases stay apart.
    struct Print { QString name; int masterRows = -1; int detailRows = -1; };
    // The grid pointer is borrowed and good for comparing with a grid that still lives. The row
    // count is taken at the moment of the call and does not follow later changes.
    struct Export { QString title; const QTableView* grid = nullptr; int rows = -1; };

    void printReport(const db::DataSet& master, const db::DataSet* detail, const QString& name) override
    {
        prints.push_back({name, master.rowCount(), detail ? detail->rowCount() : -1});
    }
    void printGrid(const QAbstractItemModel& grid, const QString& title) override
    {
        // A printed grid lands in the same list as the reports, its title in the name field, so
        // the order of calls across both kinds is kept.
        prints.push_back({title, grid.rowCount(), -1});
    }
    void exportGrid(const QTableView& grid, const QString& title) override
    {
        // The grid must have its model by now, since the rows are counted through it.
        exports.push_back({title, &grid, grid.model()->rowCount()});
    }
    QWidget* openForm(const QString& className) override
    {
        // The name is noted before the hook is asked, so a request counts even with no hook set,
        // when the caller gets nullptr.
        opened << className;
        return open ? open(className) : nullptr;
    }

    std::vector<Print> prints;
    std::vector<Export> exports;
    QStringList opened;
    std::function<QWidget*(const QString&)> open;
};

// Needs a database without these two tables, since the plain CREATE fails on a table that exists.
// Call it before AddDocument.
inline void MakeDocuments(db::Connection& conn)
{
    conn.exec(QStringLiteral("CREATE TABLE kit_doc (ID INTEGER PRIMARY KEY, DOC_CODE VARCHAR(20), DOC_DATE TIMESTAMP, "
                             "NOTE VARCHAR(10), CUR_STATE VARCHAR(10))"));
    conn.exec(QStringLiteral("CREATE TABLE kit_line (ID INTEGER PRIMARY KEY, HEADER_ID INTEGER, "
                             "ITEM_CODE VARCHAR(20) NOT NULL, QTY DOUBLE PRECISION)"));
}

// A document with `lines` lines; its lines take the keys id * 1000 + 1 ...
inline void AddDocument(db::Connection& conn, int id, const QString& state, int lines = 2)
{
    // Document 7 becomes DOC0007, dated 2024-05-08, with the note "note 7". The day is id % 28 +
    // 1, so it stays within 1 to 28 and the date is valid for any id from 0 up.
    conn.exec(QStringLiteral("INSERT INTO kit_doc (ID, DOC_CODE, DOC_DATE, NOTE, CUR_STATE) VALUES (?, ?, ?, ?, ?)"),
              {id, QStringLiteral("DOC%1").arg(id, 4, 10, QLatin1Char('0')), QDateTime(QDate(2024, 5, id % 28 + 1), QTime(0, 0)),
               QStringLiteral("note %1").arg(id), state});
    for (int l = 1; l <= lines; ++l)
        conn.exec(QStringLiteral("INSERT INTO kit_line (ID, HEADER_ID, ITEM_CODE, QTY) VALUES (?, ?, ?, ?)"),
                  {id * 1000 + l, id, QStringLiteral("P-%1").arg(l, 3, 10, QLatin1Char('0')), double(l * 10)});
}

inline ui::DocumentTables KitTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("kit_doc");
    t.linesTable = QStringLiteral("kit_line");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.submittedState = QStringLiteral("SENT");
    return t;
}

// Keys for new rows: the table's largest key, counted on from there.
inline ui::TableDocument::KeySource KitKeys(db::Connection& conn)
{
    // The counters sit behind a shared pointer so that copies of the returned function count on
    // together. With a hash of its own, each copy would hand out the same keys again. The
    // connection is held by reference and must outlive every copy.
    auto next = std::make_shared<QHash<QString, qint64>>();
    return [&conn, next](const QString& table) -> QVariant {
        qint64& n = (*next)[table];
        // Zero marks a table not asked for yet. Its largest key is read once and 100 is added:
        // with 2002 as the largest the first new key is 2103, and in an empty table it is 101.
        // After that the database is not asked again, so rows inserted by other means later go
        // unnoticed.
        if (n == 0)
            n = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toLongLong() + 100;
        return ++n;
    };
}

inline void MakeCategories(db::Connection& conn)
{
    conn.exec(QStringLiteral("CREATE TABLE kit_cat (ID INTEGER PRIMARY KEY, PARENT INTEGER, NAME VARCHAR(30))"));
    conn.exec(QStringLiteral("CREATE TABLE kit_item (ID INTEGER PRIMARY KEY, CAT_ID INTEGER, CODE VARCHAR(20), NAME VARCHAR(30))"));
    // Parent 0 marks a root, and no category has that id. The tree is three levels deep along 1,
    // 11, 111.
    const struct { int id; int parent; const char* name; } cats[] = {
        {1, 0, "原材料"}, {2, 0, "半成品"}, {3, 0, "成品"}, {11, 1, "钢材"}, {12, 1, "标准件"}, {111, 11, "板材"},
        {112, 11, "管材"}, {21, 2, "焊接件"}, {31, 3, "液压缸"},
    };
    for (const auto& c : cats)
        conn.exec(QStringLiteral("INSERT INTO kit_cat VALUES (?, ?, ?)"), {c.id, c.parent, QString::fromUtf8(c.name)});
    // Category 11 has both items and child categories, so loading it shows that the items of 111
    // are not mixed in.
    const struct { int id; int cat; const char* code; const char* name; } items[] = {
        {1, 11, "M-0101", "Q235 钢板 8mm"}, {2, 11, "M-0102", "Q345 钢板 12mm"}, {3, 12, "M-0201", "螺栓 M12x60"},
        {4, 12, "M-0202", "弹簧垫圈 12"}, {5, 111, "M-0111", "冷轧板 2mm"}, {6, 21, "W-1001", "电机座焊接件"},
        {7, 31, "P-3001", "液压油缸总成 HC-80"},
    };
    for (const auto& i : items)
        conn.exec(QStringLiteral("INSERT INTO kit_item VALUES (?, ?, ?, ?)"),
                  {i.id, i.cat, QString::fromUtf8(i.code), QString::fromUtf8(i.name)});
}

// The categories and their items, as a master-data form would keep them.
class KitCategories : public ui::TreeGridData {
public:
    explicit KitCategories(db::Connection& conn) : conn_(conn) {}

    std::vector<ui::CategoryNode> childNodes(const QVariant& parentKey) override
    {
        // Counted and noted before the query runs, so loads matches the length of the loaded list.
        ++loads;
        loaded << parentKey;
        std::vector<ui::CategoryNode> nodes;
        // A null parent asks for the roots, stored with PARENT 0. One level is read per call, and
        // a leaf gives an empty list.
        db::Query q = conn_.query(QStringLiteral("SELECT ID, NAME FROM kit_cat WHERE PARENT = ? ORDER BY ID"),
                                  {parentKey.isNull() ? 0 : parentKey.toInt()});
        while (q.next())
            nodes.push_back({q.value(0), q.value(1).toString()});
        return nodes;
    }
    db::DataSet& rows() override { return rows_; }
    void loadRows(const QVariant& nodeKey) override
    {
        // A null node is looked up as -1, which no item of the fixture has, so the rows come back
        // empty. The same data set is refilled, so the reference from rows() stays good.
        rows_.load(conn_, QStringLiteral("SELECT ID, CODE, NAME, CAT_ID FROM kit_item WHERE CAT_ID = ? ORDER BY CODE"),
                   {nodeKey.isNull() ? -1 : nodeKey.toInt()});
    }
    bool moveRows(const QVariantList& keys, const QVariant& toNode) override
    {
        QStringList marks;
        for (int i = 0; i < keys.size(); ++i)
            marks << QStringLiteral("?");
        // Two keys give IN (?,?). The target is bound first because SET stands before IN. One
        // moved row is enough for true, even if other keys match nothing. The loaded rows are not
        // read again here.
        return conn_.exec(QStringLiteral("UPDATE kit_item SET CAT_ID = ? WHERE ID IN (%1)").arg(marks.join(QLatin1Char(','))),
                          QVariantList{toNode} + keys)
               > 0;
    }
    bool moveNode(const QVariant& node, const QVariant& toParent) override
    {
        // The categories below come along unchanged, since they refer to their parent by key. An
        // unknown node updates no row and gives false.
        return conn_.exec(QStringLiteral("UPDATE kit_cat SET PARENT = ? WHERE ID = ?"), {toParent, node}) == 1;
    }

    int loads = 0;
    QVariantList loaded; // the parents whose children were read, in order

private:
    db::Connection& conn_;
    db::DataSet rows_;
};

} // namespace tarn::test
