/*
 * Sets up a header-only money document on top of ui::TableDocument, with the differences between
 * payments and receipts supplied by Kind. A new header starts in state 1 with zero amounts;
 * submit() checks it, lets the base class move it on, and then raises the counter of the next work
 * list.
 */
#include "finance/MoneyDocument.h"
#include "platform/db/DbError.h"
#include "shared/StockDocs.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

// The base is built from kind.table before `kind` is moved into kind_, so the base arguments must
// use the parameter, not the member. The key function refers to `dm`, which must outlive the
// document.
MoneyDocument::MoneyDocument(TdmUpdata& dm, Kind kind)
    : ui::TableDocument(dm.Data_01(),
                        ui::DocumentTables{.headerTable = kind.table,
                                           .headerKey = QStringLiteral("id"),
                                           // The document has no lines: the lines shown are none.
                                           .linesTable = kind.table,
                                           .linesKey = QStringLiteral("id"),
                                           .linesHeaderKey = QStringLiteral("id"),
                                           .linesOrder = QStringLiteral("id"),
                                           .stateColumn = QStringLiteral("curState"),
                                           .editableStates = {QStringLiteral("1")},
                                           .submittedState = QStringLiteral("2"),
                                           .listWhere = QStringLiteral("curState = 1"),
                                           .listValues = {},
                                           .linesWhere = QStringLiteral("1 = 0"),
                                           .linesValues = {}},
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("id"))); }),
      dm_(dm),
      kind_(std::move(kind))
{
}

void MoneyDocument::initHeader(int row)
{
    TableDocument::initHeader(row);
    header().setValue(row, kind_.codeField, dm_.NextDocCodeDated(kind_.codeKind));
    header().setValue(row, QStringLiteral("curState"), 1);
    header().setValue(row, QStringLiteral("Money"), 0);
    header().setValue(row, QStringLiteral("HaveUsedMoney"), 0);
}

void MoneyDocument::submit()
{
    db::DataSet& h = header();
    if (h.rowCount() == 0)
        return;
    // Checks row 0, the document's single header. An empty key means no objection; otherwise the
    // throw comes before any change of state.
    const QString fault = kind_.fault(h.value(0, kind_.partyField).toInt(), CellNum(h, 0, "Money"), CellNum(h, 0, "HaveUsedMoney"));
    if (!fault.isEmpty())
        throw db::DbError(dm_.GetMsg(kind_.faultSection, fault));
    TableDocument::submit();
    // Comes last, so a failed submission does not raise the counter.
    dm_.IncMenuWorkNum(kind_.nextMenu);
}

} // namespace tarn::finance
