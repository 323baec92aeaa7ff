// Resolution of non-conforming completion reports: quality staff send the whole quantity to
// rework or submit the case to the quality manager; the manager accepts the inspection
// result, sends everything to rework, or scraps everything. Each resolution moves the report
// from the state its desk lists in one conditional statement, so a report another desk has
// resolved meanwhile is left alone, and a resolved report counts in the totals again.
// The desk's editable columns are written through the same object, one value at a time.
#pragma once
#include "platform/ui/ListEdits.h"
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::quality {

class NonconformingReports : public ui::ListEdits {
public:
    enum class Desk { Staff, Manager }; // QTECHCTRL lists 'UNPASS', QTECHCTRLA 'UP'
    enum class Outcome { Done, Declined, Refused, Gone };

    // Built as its form opens: it keeps the edit right of that opening.
    NonconformingReports(TdmUpdata& dm, Desk desk);

    // The desk's list (reports joined to their ticket lines), with an optional search text
    // in the item code or name.
    QString ListSql(const QString& search, QVariantList& values) const;
    QString State() const { return desk_ == Desk::Staff ? QStringLiteral("UNPASS") : QStringLiteral("UP"); }
    // The condition that the report `alias` waits on this desk; its values are appended.
    QString OnDesk(const QString& alias, QVariantList& values) const;
    bool CanEdit() const;
    // A message of the desks' section.
    QString Message(const char* key) const;

    // "当前工作全部返工！": passed and concession join the rework.
    Outcome ReworkAll(int reportId);
    // "提交质量主管" (staff).
    Outcome Submit(int reportId);
    // "接受检验结果" (manager).
    Outcome Accept(int reportId);
    // "当前工作全部报废" (manager): only when the three scraps add up to the processed quantity.
    Outcome ScrapAll(int reportId);

    // Recounts the desk's work lists (when the form closes).
    void Recount();

    // The columns the desk edits: the staff correct the split, the processed quantity, the
    // fine and the inspector's entries; the manager the scraps, the fine and those entries.
    QStringList EditableFields() const;
    // One value of a report still on the desk, with the edit right; a quantity or a fine below
    // 0, a column the desk does not edit or a report resolved meanwhile is refused (db::DbError
    // with the message's text) and nothing is written. A blank quantity is 0.
    QString table() const override { return QStringLiteral("WIP_TECH_OPOR_Detail"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    // Rows are changed one at a time.
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    struct Line { int opor = 0, line = 0; };
    Line LineOf(int reportId);
    TdmUpdata& dm_;
    Desk desk_;
    bool canEdit_ = false;
};

} // namespace tarn::quality
