// Source-document locks: while one operator builds a stock document from a purchase,
// subcontract, work or sales order, a material-return request or an indirect-material
// document, the source header carries the server time in InvDocTime. A lock left behind
// expires 60 minutes after it was taken, as the operators are told.
#include "shared/TdmUpdata.h"
#include "platform/db/Connection.h"
#include "shared/OrderStatements.h"
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShared)

namespace tarn {

namespace {

// The header table of a source-document kind; empty for an unknown kind.
QString LockTable(const QString& kind)
{
    static const QHash<QString, QString> tables{
        {QStringLiteral("WIP"), QStringLiteral("WIP_Main")},
        {QStringLiteral("SC"), QStringLiteral("SC_HEADERS_ALL")},
        {QStringLiteral("PO"), QStringLiteral("PO_HEADERS_ALL")},
        {QStringLiteral("SO"), QStringLiteral("OM_So_Headers")},
        {QStringLiteral("WIPR"), QStringLiteral("WIP_subitem_back_main")},
        {QStringLiteral("FEI"), QStringLiteral("person_item_transactions_main")},
    };
    const QString table = tables.value(kind);
    if (table.isEmpty())
        qCWarning(lcShared).noquote() << "source-document lock: unknown kind" << kind;
    return table;
}

} // namespace

bool TdmUpdata::LockSourceDoc(const QString& kind, int id)
{
    const QString table = LockTable(kind);
    if (table.isEmpty())
        return false;
    db::Connection& conn = Data_01();
    const db::Dialect& d = conn.dialect();
    // Free: no stamp, or one at least 60 minutes old. Test and stamp are one statement, so a
    // second client waits for the first and then finds the fresh stamp.
    const QString sql = QStringLiteral("UPDATE %1 SET InvDocTime = %2 WHERE id = ? AND (InvDocTime IS NULL OR %3 >= 60)")
                            .arg(table, d.now(), d.diffMinutes(QStringLiteral("InvDocTime"), d.now()));
    return orders::ExecGuarded(conn, sql, {id}) == 1;
}

void TdmUpdata::UnlockSourceDoc(const QString& kind, int id)
{
    const QString table = LockTable(kind);
    if (table.isEmpty())
        return;
    db::Connection& conn = Data_01();
    orders::ExecGuarded(conn, QStringLiteral("UPDATE %1 SET InvDocTime = NULL WHERE id = ?").arg(table), {id});
}

} // namespace tarn
