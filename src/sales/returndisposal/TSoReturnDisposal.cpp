/*
 * Holds the rules and the smaller writes of a return's disposition. CheckDisposal tests the values
 * shown and hands each line to CheckSplit, which knows nothing of the database. AddBackToOrderLine
 * and ReturnToEntry change the database, and both rely on a condition on the stored row rather
 * than on what the window shows.
 */
#include "sales/returndisposal/TSoReturnDisposal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::sales {

namespace {

// The approved returns of sales orders, in the order they were made.
ui::DocumentTables ReturnDisposalTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("OM_So_QUIT_Headers");
    t.linesTable = QStringLiteral("OM_So_QUIT_Lines");
    t.stateColumn = QStringLiteral("CURRENT_STATE");
    // The same state as in listWhere and as the starting state in ReturnToEntry; the three have to
    // change together.
    t.editableStates = {QStringLiteral("4")};
    t.listWhere = QStringLiteral("Transaction_type = 'I' AND OPERATE_TYPE = 'SO' AND CURRENT_STATE = '4'");
    return t;
}

constexpr double SplitTolerance = 0.0001;

} // namespace

SplitFault CheckSplit(const ReturnLineSplit& s)
{
    // Tested before the sum, since a negative part can hide in it: received 5, restock 6 and scrap
    // -1 add up but are refused.
    if (s.received < 0 || s.restock < 0 || s.degraded < 0 || s.rework < 0 || s.scrap < 0)
        return SplitFault::Negative;
    const double parts = s.restock + s.degraded + s.rework + s.scrap;
    // Doubles such as 0.1 + 0.2 and 0.3 differ slightly, hence the tolerance. Received 10 against
    // parts of 9.99 is a mismatch.
    return std::fabs(s.received - parts) <= SplitTolerance ? SplitFault::None : SplitFault::Mismatch;
}

TSoReturnDisposal::TSoReturnDisposal(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), ReturnDisposalTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("ID"))); }),
      dm_(dm)
{
}

QString TSoReturnDisposal::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(ReturnDisposalSection), QString::fromLatin1(key));
}

QString TSoReturnDisposal::CheckDisposal()
{
    if (key().isNull() || header().rowCount() == 0)
        return Msg("MSG01");
    // All three instructions are required, even when no line has a degraded, rework or scrap
    // quantity.
    for (const char* column : {"COMMENT_TO_DEGREE", "COMMENT_TO_WKSP", "COMMENT_TO_SCRAP"}) {
        if (header().value(0, QString::fromLatin1(column)).toString().trimmed().isEmpty())
            return Msg("MSG02");
    }
    const db::DataSet& l = lines();
    auto num = [&l](int row, const char* column) { return l.value(row, QString::fromLatin1(column)).toDouble(); };
    for (int row = 0; row < l.rowCount(); ++row) {
        const ReturnLineSplit split{num(row, "BACK_QUANTITY_ACT"), num(row, "QTY_INV_DIRECT"), num(row, "QTY_INV_DEGREE"),
                                    num(row, "QTY_TO_WKSP"), num(row, "QTY_SCRAP")};
        const QString item = l.value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
        // The first faulty line ends the check, and its item code leads the message.
        switch (CheckSplit(split)) {
        case SplitFault::Negative: return item + Msg("MSG18");
        case SplitFault::Mismatch: return item + Msg("MSG03");
        case SplitFault::None: break;
        }
    }
    return {};
}

bool TSoReturnDisposal::AddBackToOrderLine(int orderLineId, double quantity)
{
    // Relative, so that what other postings wrote meanwhile counts; the guard keeps the
    // returned quantity within what was shipped and not yet returned.
    const QString open = QStringLiteral("COALESCE(SHIPPED_QUANTITY, 0) - COALESCE(CANCELLED_QUANTITY, 0) - COALESCE(BACK_QUANTITY, 0)");
    QString sql = QStringLiteral("UPDATE OM_So_Lines SET BACK_QUANTITY = COALESCE(BACK_QUANTITY, 0) + CAST(? AS DOUBLE PRECISION)");
    QVariantList values{quantity};
    if (dm_.GlobalParams().GetSys201055()) {
        // In an UPDATE the right-hand side sees the old BACK_QUANTITY, so the quantity is added
        // here once more. Ordered 10, shipped 10, none cancelled or returned, and 3 coming back:
        // TellSendQty becomes 3.
        sql += QStringLiteral(", TellSendQty = COALESCE(ORDER_QUANTITY, 0) - COALESCE(CANCELLED_QUANTITY, 0) - "
                              "COALESCE(SHIPPED_QUANTITY, 0) + COALESCE(BACK_QUANTITY, 0) + CAST(? AS DOUBLE PRECISION)");
        values << quantity;
    }
    // Shipped 10, cancelled 1 and returned 4 leave 5 open: 5 is accepted and 5.5 matches no row. A
    // quantity of 0 or less skips the comparison.
    sql += QStringLiteral(" WHERE id = ? AND (CAST(? AS DOUBLE PRECISION) <= 0 OR %1 >= CAST(? AS DOUBLE PRECISION) - %2)")
               .arg(open, QString::number(SplitTolerance));
    values << orderLineId << quantity << quantity;
    return conn().exec(sql, values) == 1;
}

void TSoReturnDisposal::ReturnToEntry()
{
    // Moved first, so that the counter is not raised when moveState throws.
    moveState({QStringLiteral("4")}, QStringLiteral("NEW"));
    dm_.IncMenuWorkNum(QStringLiteral("OMRINPUT"));
}

} // namespace tarn::sales
