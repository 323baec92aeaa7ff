/*
 * Feeds a tree of departments one level per call: childNodes turns the node's key into a parent
 * ID, and LoadDeptLevel runs one query and builds the nodes. Nothing is cached, so asking for a
 * level again reads the database again.
 */
#include "basedata/personnel/TDeptTreeData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"
#include <QLoggingCategory>

namespace tarn::basedata {

namespace {
Q_LOGGING_CATEGORY(lcDeptTree, "tarn.basedata")
}

TDeptTreeData::TDeptTreeData(TdmUpdata& dm) : dm_(dm) {}

int TDeptTreeData::IsTableEmpty()
{
    return dm_.CountRows(treeTable_);
}

std::vector<ui::CategoryNode> TDeptTreeData::LoadDeptLevel(int parentId)
{
    ++levelReads_;
    std::vector<ui::CategoryNode> nodes;
    try {
        // A table name cannot be bound as a parameter, so it passes CheckIdentifier before joining
        // the text.
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, code, name FROM ") + db::CheckIdentifier(treeTable_)
                                              + QStringLiteral(" WHERE PARENT = ? ORDER BY code, ID"),
                                          {parentId});
        while (q.next())
            nodes.push_back({q.value(0).toInt(), q.value(1).toString() + QLatin1Char('_') + q.value(2).toString()});
    } catch (const db::DbError& e) {
        qCWarning(lcDeptTree) << "departments under" << parentId << "not read:" << e.message();
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        // Nodes gathered before the error are dropped, so a half-read level never passes for a
        // whole one.
        return {};
    }
    return nodes;
}

std::vector<ui::CategoryNode> TDeptTreeData::childNodes(const QVariant& parentKey)
{
    return LoadDeptLevel(parentKey.isNull() ? 0 : parentKey.toInt());
}

} // namespace tarn::basedata
