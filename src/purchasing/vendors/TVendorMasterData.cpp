#include "purchasing/vendors/TVendorMasterData.h"
#include "basedata/MasterRows.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QStandardItemModel>

namespace tarn::purchasing {

namespace {

const QString VendorKey = QStringLiteral("ID");
constexpr int ValidDays = 600; // a new vendor is valid this long

QString VendorText(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toString();
}

bool VendorRowExists(const db::DataSet& rows, int row)
{
    return row >= 0 && row < rows.rowCount();
}

} // namespace

const QStringList& TVendorMasterData::SearchColumns()
{
    static const QStringList columns{QStringLiteral("NAME"), QStringLiteral("CODE"), QStringLiteral("belong_to_op")};
    return columns;
}

TVendorMasterData::TVendorMasterData(TdmUpdata& dm) : dm_(dm) {}

QString TVendorMasterData::Msg(const QString& key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), key);
}

QString TVendorMasterData::CategoryMsg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(CategorySection), QString::fromLatin1(key));
}

void TVendorMasterData::Show(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// --- The tree -------------------------------------------------------------------------------

std::vector<ui::CategoryNode> TVendorMasterData::childNodes(const QVariant& parentKey)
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
    dm_.LoadItemTypeTree(level, under->index(), parentKey.isNull(), QString::fromLatin1(TypeTable));
    std::vector<ui::CategoryNode> out;
    for (int i = 0; i < under->rowCount(); ++i)
        out.push_back({under->child(i)->data(TdmUpdata::TreeKeyRole), under->child(i)->text()});
    return out;
}

void TVendorMasterData::loadRows(const QVariant& nodeKey)
{
    db::Connection& conn = dm_.Data_01();
    if (nodeKey.isNull() || nodeKey.toInt() <= 0) {
        vendors_.load(conn, QStringLiteral("SELECT * FROM VENDOR_Detail ORDER BY CODE, ID"));
        return;
    }
    const int id = nodeKey.toInt();
    if (Level(id) == 0)
        vendors_.load(conn, QStringLiteral("SELECT * FROM VENDOR_Detail WHERE type_ID = ? OR type_ID IS NULL OR type_ID = 0 "
                                             "ORDER BY CODE, ID"),
                        {id});
    else
        vendors_.load(conn, QStringLiteral("SELECT * FROM VENDOR_Detail WHERE type_ID = ? ORDER BY CODE, ID"), {id});
}

bool TVendorMasterData::moveRows(const QVariantList& rowKeys, const QVariant& toNode)
{
    const int target = toNode.toInt();
    if (!dm_.GlobalParams().GetCanEdit() || target <= 0 || rowKeys.isEmpty() || !CategoryOf(target))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int moved = 0;
    for (const QVariant& key : rowKeys)
        moved += conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET type_ID = ?, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? "
                                          "WHERE ID = ? AND (type_ID IS NULL OR type_ID <> ?)"),
                           {target, dm_.SessionNow(), dm_.GlobalParams().GetUserID(), key, target});
    tx.commit();
    return moved > 0;
}

std::optional<TVendorMasterData::Category> TVendorMasterData::CategoryOf(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, parentID, label FROM VENDOR_type_New WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return Category{q.integer(QStringLiteral("id")), q.integer(QStringLiteral("parentID")), q.text(QStringLiteral("label"))};
}

int TVendorMasterData::Level(int id)
{
    // Up to the root; a missing parent ends the walk as a root does, a loop ends it too.
    int level = -1;
    QList<int> seen;
    for (auto c = CategoryOf(id); c && !seen.contains(c->id); c = c->parentId > 0 ? CategoryOf(c->parentId) : std::nullopt) {
        seen << c->id;
        ++level;
    }
    return level;
}

void TVendorMasterData::SelectCategory(int id)
{
    category_ = id;
    loadRows(id > 0 ? QVariant(id) : QVariant());
}

// --- Categories -------------------------------------------------------------------------------

std::optional<int> TVendorMasterData::SiblingParent(int id)
{
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(CategoryMsg("MSG13"));
        return std::nullopt;
    }
    // A category whose parent is gone is a root: its sibling is one too.
    return c->parentId > 0 && CategoryOf(c->parentId) ? c->parentId : 0;
}

std::optional<int> TVendorMasterData::ChildParent(int id)
{
    if (id <= 0 || !CategoryOf(id))
        return std::nullopt;
    if (Level(id) > DeepestParentLevel) {
        Show(CategoryMsg("MSG11"));
        return std::nullopt;
    }
    return id;
}

bool TVendorMasterData::LabelUsed(int parentId, const QString& label)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_type_New WHERE parentID = ? AND label = ?"), {parentId, label})
               .toInt()
        > 0;
}

int TVendorMasterData::NewCategory(int parentId, const QString& label, bool child)
{
    // Categories change with the edit right only, whatever window asks.
    if (!dm_.GlobalParams().GetCanEdit() || label.trimmed().isEmpty())
        return 0;
    if (LabelUsed(parentId, label)) {
        Show(CategoryMsg(child ? "MSG11" : "MSG09"));
        return 0;
    }
    const int id = dm_.GetNextID(QString::fromLatin1(TypeTable), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    dm_.Data_01().exec(QStringLiteral("INSERT INTO VENDOR_type_New (id, label, parentID, CREATED_BY, CREATION_DATE) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {id, label, parentId, dm_.GlobalParams().GetUserID(), dm_.SessionNow()});
    return id;
}

bool TVendorMasterData::RenameCategory(int id, const QString& label)
{
    if (!dm_.GlobalParams().GetCanEdit() || id <= 0 || label.trimmed().isEmpty())
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE VENDOR_type_New SET label = ? WHERE id = ?"), {label, id}) > 0;
}

bool TVendorMasterData::DeleteCategory(int id, bool showsChildren)
{
    if (!dm_.GlobalParams().GetCanEdit())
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
    const int parent = c->parentId > 0 && CategoryOf(c->parentId) ? c->parentId : 0;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET type_ID = ? WHERE type_ID = ?"), {parent, id});
    conn.exec(QStringLiteral("DELETE FROM VENDOR_type_New WHERE id = ?"), {id});
    tx.commit();
    return true;
}

// --- Vendors --------------------------------------------------------------------------------

int TVendorMasterData::NewVendor()
{
    const int id = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("ID"));
    if (id <= 0)
        return -1;
    const TGlobalParams& gp = dm_.GlobalParams();
    const QDateTime today(dm_.SessionNow().date(), QTime(0, 0));
    const int row = vendors_.appendRow();
    vendors_.setValue(row, VendorKey, id);
    vendors_.setValue(row, QStringLiteral("PARENT"), -1);
    vendors_.setValue(row, QStringLiteral("END_DATE"), today.addDays(ValidDays));
    vendors_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    vendors_.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
    if (category_ > 0)
        vendors_.setValue(row, QStringLiteral("type_ID"), category_);
    return row;
}

bool TVendorMasterData::Post(int row)
{
    if (!basedata::IsPending(vendors_, row))
        return true;
    // A stored code stays: orders name the vendor by it.
    if (vendors_.rowState(row) != db::DataSet::RowState::Inserted) {
        const QVariant storedCode = vendors_.originalValue(row, vendors_.columnIndex(QStringLiteral("CODE")));
        if (!storedCode.toString().trimmed().isEmpty())
            vendors_.setValue(row, QStringLiteral("CODE"), storedCode);
    }
    const QString code = VendorText(vendors_, row, "CODE").trimmed();
    if (checks_) {
        if (code.isEmpty() || VendorText(vendors_, row, "NAME").trimmed().isEmpty())
            return false;
        if (dm_.IsCodeTaken(vendors_.value(row, VendorKey).toInt(), VendorText(vendors_, row, "CODE"), QString::fromLatin1(Table))) {
            Show(Msg(QStringLiteral("MSG03")));
            return false;
        }
        const int pySize = dm_.Data_01().columnFacts().maxLength(QString::fromLatin1(Table), QStringLiteral("NamePy"));
        const QString py = TdmUpdata::GetPinyinInitials(VendorText(vendors_, row, "NAME"));
        vendors_.setValue(row, QStringLiteral("NamePy"), pySize > 0 ? py.left(pySize) : py);
    }
    basedata::StampRow(dm_, vendors_, row);
    return basedata::SaveAtOnce(dm_, vendors_, QString::fromLatin1(Table), {VendorKey});
}

bool TVendorMasterData::DeleteVendor(int row)
{
    if (!VendorRowExists(vendors_, row))
        return false;
    if (!dm_.Op().confirm(Msg(QStringLiteral("MSG08")), TdmUpdata::ProgramTitle()))
        return false;
    if (vendors_.rowState(row) == db::DataSet::RowState::Inserted) {
        vendors_.deleteRow(row);
        return true;
    }
    // Purchase and subcontract orders name their vendor by its stored code: either kind keeps it.
    db::Connection& conn = dm_.Data_01();
    const QVariant storedCode = vendors_.originalValue(row, vendors_.columnIndex(QStringLiteral("CODE")));
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE VENDOR_CODE = ?"), {storedCode}).toInt() > 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE VENDOR_CODE = ?"), {storedCode}).toInt() > 0) {
        Show(Msg(QStringLiteral("MSG01")));
        return false;
    }
    // Written at once: a deletion kept for later would be lost to the next reload.
    const QString code = VendorText(vendors_, row, "CODE").trimmed();
    vendors_.deleteRow(row);
    const bool gone = basedata::SaveAtOnce(dm_, vendors_, QString::fromLatin1(Table), {VendorKey}, {}, [&] {
        dm_.LogOperation(10005, Msg(QStringLiteral("MSG02")) + code);
    });
    if (!gone)
        loadRows(category_ > 0 ? QVariant(category_) : QVariant());
    return gone;
}

TVendorMasterData::Ownership TVendorMasterData::EnterVendor(int row)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (gp.GetCanAdd() || !VendorRowExists(vendors_, row))
        return Ownership::Shown;
    const QString owner = VendorText(vendors_, row, "belong_to_op").trimmed();
    const QString me = gp.GetUserName();
    if (!owner.isEmpty())
        return owner.compare(me.trimmed(), Qt::CaseInsensitive) == 0 ? Ownership::Shown : Ownership::Hidden;
    if (vendors_.rowState(row) == db::DataSet::RowState::Inserted)
        return Ownership::Shown;
    // Unowned: the operator claims it, in the database at once and in the row as stored.
    const QString claimed = me.toUpper();
    dm_.Data_01().exec(QStringLiteral("UPDATE VENDOR_Detail SET belong_to_op = ? WHERE ID = ?"),
                       {claimed, vendors_.value(row, VendorKey)});
    const bool pending = basedata::IsPending(vendors_, row);
    vendors_.setValue(row, QStringLiteral("belong_to_op"), claimed);
    if (!pending)
        vendors_.mergeChangeLog();
    return Ownership::Claimed;
}

bool TVendorMasterData::CurrencyLeft(int row)
{
    if (!VendorRowExists(vendors_, row))
        return false;
    db::Connection& conn = dm_.Data_01();
    // Order lines keep their currency once the purchase orders have one.
    if (!conn.columnFacts().column(QStringLiteral("PO_LINE_ALL"), QStringLiteral("Currency")))
        return false;
    db::Query q = conn.query(
        QStringLiteral("SELECT DISTINCT l.Currency FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID "
                       "WHERE h.VENDOR_CODE = ? AND l.Currency IS NOT NULL AND l.Currency <> '' ORDER BY l.Currency"),
        {VendorText(vendors_, row, "CODE")});
    if (!q.next())
        return false;
    const QString used = q.text(QStringLiteral("Currency")).trimmed();
    if (used.isEmpty() || VendorText(vendors_, row, "INVOICECURRENCE").trimmed() == used)
        return false;
    Show(Msg(QStringLiteral("MSG05")));
    vendors_.setValue(row, QStringLiteral("INVOICECURRENCE"), used);
    return true;
}

bool TVendorMasterData::Expiring(int row) const
{
    if (!VendorRowExists(vendors_, row))
        return false;
    const QDateTime end = db::ToDateTime(vendors_.value(row, QStringLiteral("END_DATE")));
    return end.isValid() && end.date() < dm_.SessionNow().date().addDays(ExpiryWarningDays);
}

bool TVendorMasterData::Search(const QString& text)
{
    if (text.isEmpty())
        return false;
    ui::BoundConditions found;
    found.contains(SearchColumns(), text);
    vendors_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM VENDOR_Detail") + found.where() + QStringLiteral(" ORDER BY CODE, ID"),
                    found.values());
    return true;
}

void TVendorMasterData::LoadVendor(qint64 id)
{
    vendors_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM VENDOR_Detail WHERE ID = ?"), {id});
}

int TVendorMasterData::RowOfVendor(qint64 id) const
{
    for (int row = 0; row < vendors_.rowCount(); ++row)
        if (vendors_.value(row, VendorKey).toLongLong() == id)
            return row;
    return -1;
}

QStringList TVendorMasterData::DeptCodes()
{
    QStringList codes;
    dm_.ListDeptCodes(codes);
    return codes;
}

} // namespace tarn::purchasing
