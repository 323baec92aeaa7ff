#include "sales/customers/TCustomerMasterData.h"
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

namespace tarn::sales {

namespace {

const QString ConsumerKey = QStringLiteral("ID");

QString ConsumerText(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toString();
}

bool ConsumerRowExists(const db::DataSet& rows, int row)
{
    return row >= 0 && row < rows.rowCount();
}

} // namespace

const QStringList& TCustomerMasterData::SearchColumns()
{
    static const QStringList columns{QStringLiteral("NAME"), QStringLiteral("CODE"), QStringLiteral("belong_to_op")};
    return columns;
}

TCustomerMasterData::TCustomerMasterData(TdmUpdata& dm) : dm_(dm) {}

QString TCustomerMasterData::Msg(const QString& key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), key);
}

QString TCustomerMasterData::CategoryMsg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(CategorySection), QString::fromLatin1(key));
}

void TCustomerMasterData::Show(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// --- The tree -------------------------------------------------------------------------------

std::vector<ui::CategoryNode> TCustomerMasterData::childNodes(const QVariant& parentKey)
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

void TCustomerMasterData::loadRows(const QVariant& nodeKey)
{
    db::Connection& conn = dm_.Data_01();
    if (nodeKey.isNull() || nodeKey.toInt() <= 0) {
        customers_.load(conn, QStringLiteral("SELECT * FROM CONSUMER_Detail ORDER BY CODE, ID"));
        return;
    }
    const int id = nodeKey.toInt();
    if (Level(id) == 0)
        customers_.load(conn, QStringLiteral("SELECT * FROM CONSUMER_Detail WHERE type_ID = ? OR type_ID IS NULL OR type_ID = 0 "
                                             "ORDER BY CODE, ID"),
                        {id});
    else
        customers_.load(conn, QStringLiteral("SELECT * FROM CONSUMER_Detail WHERE type_ID = ? ORDER BY CODE, ID"), {id});
}

bool TCustomerMasterData::moveRows(const QVariantList& rowKeys, const QVariant& toNode)
{
    const int target = toNode.toInt();
    if (!dm_.GlobalParams().GetCanEdit() || target <= 0 || rowKeys.isEmpty() || !CategoryOf(target))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    int moved = 0;
    for (const QVariant& key : rowKeys)
        moved += conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET type_ID = ?, LAST_UPDATE_DATE = ?, LAST_UPDATED_BY = ? "
                                          "WHERE ID = ? AND (type_ID IS NULL OR type_ID <> ?)"),
                           {target, dm_.SessionNow(), dm_.GlobalParams().GetUserID(), key, target});
    tx.commit();
    return moved > 0;
}

std::optional<TCustomerMasterData::Category> TCustomerMasterData::CategoryOf(int id)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, parentID, label FROM CONSUMER_type_New WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return Category{q.integer(QStringLiteral("id")), q.integer(QStringLiteral("parentID")), q.text(QStringLiteral("label"))};
}

int TCustomerMasterData::Level(int id)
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

void TCustomerMasterData::SelectCategory(int id)
{
    category_ = id;
    loadRows(id > 0 ? QVariant(id) : QVariant());
}

// --- Categories -------------------------------------------------------------------------------

std::optional<int> TCustomerMasterData::SiblingParent(int id)
{
    const auto c = id > 0 ? CategoryOf(id) : std::nullopt;
    if (!c) {
        Show(CategoryMsg("MSG13"));
        return std::nullopt;
    }
    // A category whose parent is gone is a root: its sibling is one too.
    return c->parentId > 0 && CategoryOf(c->parentId) ? c->parentId : 0;
}

std::optional<int> TCustomerMasterData::ChildParent(int id)
{
    if (id <= 0 || !CategoryOf(id))
        return std::nullopt;
    if (Level(id) > DeepestParentLevel) {
        Show(CategoryMsg("MSG11"));
        return std::nullopt;
    }
    return id;
}

bool TCustomerMasterData::LabelUsed(int parentId, const QString& label)
{
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_type_New WHERE parentID = ? AND label = ?"), {parentId, label})
               .toInt()
        > 0;
}

int TCustomerMasterData::NewCategory(int parentId, const QString& label, bool child)
{
    if (label.trimmed().isEmpty())
        return 0;
    if (LabelUsed(parentId, label)) {
        Show(CategoryMsg(child ? "MSG11" : "MSG09"));
        return 0;
    }
    const int id = dm_.GetNextID(QString::fromLatin1(TypeTable), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    dm_.Data_01().exec(QStringLiteral("INSERT INTO CONSUMER_type_New (id, label, parentID, CREATED_BY, CREATION_DATE) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {id, label, parentId, dm_.GlobalParams().GetUserID(), dm_.SessionNow()});
    return id;
}

bool TCustomerMasterData::RenameCategory(int id, const QString& label)
{
    if (id <= 0 || label.trimmed().isEmpty())
        return false;
    return dm_.Data_01().exec(QStringLiteral("UPDATE CONSUMER_type_New SET label = ? WHERE id = ?"), {label, id}) > 0;
}

bool TCustomerMasterData::DeleteCategory(int id, bool showsChildren)
{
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
    conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET type_ID = ? WHERE type_ID = ?"), {parent, id});
    conn.exec(QStringLiteral("DELETE FROM CONSUMER_type_New WHERE id = ?"), {id});
    tx.commit();
    return true;
}

// --- Customers --------------------------------------------------------------------------------

int TCustomerMasterData::NewCustomer()
{
    const int id = dm_.GetNextID(QString::fromLatin1(Table), QStringLiteral("ID"));
    if (id <= 0)
        return -1;
    const int row = customers_.appendRow();
    customers_.setValue(row, ConsumerKey, id);
    customers_.setValue(row, QStringLiteral("PARENT"), -1);
    if (category_ > 0) {
        const TGlobalParams& gp = dm_.GlobalParams();
        customers_.setValue(row, QStringLiteral("type_ID"), category_);
        customers_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
        customers_.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
        customers_.setValue(row, QStringLiteral("belong_to_op"), gp.GetUserName().toUpper());
    }
    return row;
}

bool TCustomerMasterData::Post(int row)
{
    if (!basedata::IsPending(customers_, row))
        return true;
    // A stored code stays: orders name the customer by it.
    if (customers_.rowState(row) != db::DataSet::RowState::Inserted) {
        const QVariant storedCode = customers_.originalValue(row, customers_.columnIndex(QStringLiteral("CODE")));
        if (!storedCode.toString().trimmed().isEmpty())
            customers_.setValue(row, QStringLiteral("CODE"), storedCode);
    }
    const QString code = ConsumerText(customers_, row, "CODE").trimmed();
    if (checks_) {
        if (code.isEmpty() || ConsumerText(customers_, row, "NAME").trimmed().isEmpty())
            return false;
        if (dm_.IsCodeTaken(customers_.value(row, ConsumerKey).toInt(), ConsumerText(customers_, row, "CODE"), QString::fromLatin1(Table))) {
            Show(Msg(QStringLiteral("MSG03")));
            return false;
        }
        const int pySize = dm_.Data_01().columnFacts().maxLength(QString::fromLatin1(Table), QStringLiteral("NamePy"));
        const QString py = TdmUpdata::GetPinyinInitials(ConsumerText(customers_, row, "NAME"));
        customers_.setValue(row, QStringLiteral("NamePy"), pySize > 0 ? py.left(pySize) : py);
    }
    basedata::StampRow(dm_, customers_, row);
    return basedata::SaveAtOnce(dm_, customers_, QString::fromLatin1(Table), {ConsumerKey});
}

bool TCustomerMasterData::DeleteCustomer(int row)
{
    if (!ConsumerRowExists(customers_, row))
        return false;
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(TreeSection), QStringLiteral("MSG10")), TdmUpdata::ProgramTitle()))
        return false;
    if (customers_.rowState(row) == db::DataSet::RowState::Inserted) {
        customers_.deleteRow(row);
        return true;
    }
    // Orders name their customer by code as well as by key.
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CUSTOMER_CODE = ?"),
                    {ConsumerText(customers_, row, "CODE")})
            .toInt()
        > 0) {
        Show(Msg(QStringLiteral("MSG01")));
        return false;
    }
    // Written at once: a deletion kept for later would be lost to the next reload.
    const QString code = ConsumerText(customers_, row, "CODE").trimmed();
    customers_.deleteRow(row);
    const bool gone = basedata::SaveAtOnce(dm_, customers_, QString::fromLatin1(Table), {ConsumerKey}, {}, [&] {
        dm_.LogOperation(10005, Msg(QStringLiteral("MSG02")) + code);
    });
    if (!gone)
        loadRows(category_ > 0 ? QVariant(category_) : QVariant());
    return gone;
}

TCustomerMasterData::Ownership TCustomerMasterData::EnterCustomer(int row)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (gp.GetCanAdd() || !ConsumerRowExists(customers_, row))
        return Ownership::Shown;
    const QString owner = ConsumerText(customers_, row, "belong_to_op").trimmed();
    const QString me = gp.GetUserName();
    if (!owner.isEmpty())
        return owner.compare(me.trimmed(), Qt::CaseInsensitive) == 0 ? Ownership::Shown : Ownership::Hidden;
    if (customers_.rowState(row) == db::DataSet::RowState::Inserted)
        return Ownership::Shown;
    // Unowned: the operator claims it, in the database at once and in the row as stored.
    const QString claimed = me.toUpper();
    dm_.Data_01().exec(QStringLiteral("UPDATE CONSUMER_Detail SET belong_to_op = ? WHERE ID = ?"),
                       {claimed, customers_.value(row, ConsumerKey)});
    const bool pending = basedata::IsPending(customers_, row);
    customers_.setValue(row, QStringLiteral("belong_to_op"), claimed);
    if (!pending)
        customers_.mergeChangeLog();
    return Ownership::Claimed;
}

bool TCustomerMasterData::CurrencyLeft(int row)
{
    if (!ConsumerRowExists(customers_, row))
        return false;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT l.Currency FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                       "WHERE h.CUSTOMER_CODE = ? AND l.Currency IS NOT NULL AND l.Currency <> '' ORDER BY l.Currency"),
        {ConsumerText(customers_, row, "CODE")});
    if (!q.next())
        return false;
    const QString used = q.text(QStringLiteral("Currency")).trimmed();
    if (used.isEmpty() || ConsumerText(customers_, row, "INVOICECURRENCE").trimmed() == used)
        return false;
    Show(Msg(QStringLiteral("MSG05")) + used + Msg(QStringLiteral("MSG06")));
    customers_.setValue(row, QStringLiteral("INVOICECURRENCE"), used);
    return true;
}

int TCustomerMasterData::WriteCurrencyToPriceLists(int row)
{
    if (!dm_.Op().confirm(CategoryMsg("MSG36"), TdmUpdata::ProgramTitle()))
        return -1;
    if (!ConsumerRowExists(customers_, row) || ConsumerText(customers_, row, "CODE").trimmed().isEmpty())
        return -1;
    // The price lists name their customer by code; the export flag goes along where the lists
    // keep one.
    db::Connection& conn = dm_.Data_01();
    const QString currency = ConsumerText(customers_, row, "INVOICECURRENCE").trimmed();
    const QString code = ConsumerText(customers_, row, "CODE").trimmed();
    int changed = 0;
    if (conn.columnFacts().column(QStringLiteral("CONSUMER_PRICE_MAIN"), QStringLiteral("IsExport")))
        changed = conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET Currency = ?, IsExport = ? WHERE CONSUMER_CODE = ?"),
                            {currency, ConsumerText(customers_, row, "IsExport"), code});
    else
        changed = conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET Currency = ? WHERE CONSUMER_CODE = ?"),
                            {currency, code});
    Show(Msg(QStringLiteral("MSG07")));
    return changed;
}

bool TCustomerMasterData::Search(const QString& text)
{
    if (text.isEmpty())
        return false;
    ui::BoundConditions found;
    found.contains(SearchColumns(), text);
    customers_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM CONSUMER_Detail") + found.where() + QStringLiteral(" ORDER BY CODE, ID"),
                    found.values());
    return true;
}

void TCustomerMasterData::LoadCustomer(qint64 id)
{
    customers_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM CONSUMER_Detail WHERE ID = ?"), {id});
}

int TCustomerMasterData::RowOfCustomer(qint64 id) const
{
    for (int row = 0; row < customers_.rowCount(); ++row)
        if (customers_.value(row, ConsumerKey).toLongLong() == id)
            return row;
    return -1;
}

QStringList TCustomerMasterData::DeptCodes()
{
    QStringList codes;
    dm_.ListDeptCodes(codes);
    return codes;
}

} // namespace tarn::sales
