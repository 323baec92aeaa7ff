// Pause and resume of firmed work orders: a pause records where the unfinished parts wait
// and after which operation, takes the equipment off the order's operations and hides the
// order from issue, receipt and dispatch; a resume shows it again and keeps the records.
// Each step is one transaction and moves an order only from the pause state it expects.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Dialect; }

namespace tarn::production {

struct PauseRow {
    int lineId = 0;        // the operation line last completed
    double quantity = 0;
    QString putPosition;   // required
    QString description;   // empty: the operation line's
};

class WipPause {
public:
    static constexpr const char* Section = "frmWIPSTSTP";
    enum class List { Active, Paused, Query };

    explicit WipPause(TdmUpdata& dm) : dm_(dm) {}

    // The column a clicked title of the order grid searches in (the item code for any other).
    static QString SearchColumn(const QString& clickedField);
    // The key of (frmWIPSTSTP) that labels the search bar for the column.
    static const char* SearchLabelKey(const QString& column);
    // The orders of a list, narrowed to those whose column contains the text when it is not
    // blank (the column is one of SearchColumn's).
    static QPair<QString, QVariantList> ListQuery(const db::Dialect& dialect, List list, const QString& column,
                                                  const QString& text);

    // "保存": MSG03 without a row, MSG04 when a row has no place; else the order paused, its
    // operations without equipment, the rows stored (copied from their operation lines) and
    // WIPSTGOON raised: MSG05. MSG06 when the order is no longer an active firmed order.
    QString Pause(int wipId, const QList<PauseRow>& rows);
    // "解除暂停信息": the order active again (rows and cleared equipment stay); false when it
    // was not paused.
    bool Resume(int wipId);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
