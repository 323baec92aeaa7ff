// Resolution of non-conforming completion reports: quality staff send the whole quantity to
// rework or submit the case to the quality manager; the manager accepts the inspection
// result, sends everything to rework, or scraps everything. Each resolution moves the report
// from the state its desk lists in one conditional statement, so a report another desk has
// resolved meanwhile is left alone, and a resolved report counts in the totals again.
#pragma once
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::quality {

class NonconformingReports {
public:
    enum class Desk { Staff, Manager }; // QTECHCTRL lists 'UNPASS', QTECHCTRLA 'UP'
    enum class Outcome { Done, Declined, Refused, Gone };

    NonconformingReports(TdmUpdata& dm, Desk desk) : dm_(dm), desk_(desk) {}

    // The desk's list (reports joined to their ticket lines), with an optional search text
    // in the item code or name.
    QString ListSql(const QString& search, QVariantList& values) const;
    QString State() const { return desk_ == Desk::Staff ? QStringLiteral("UNPASS") : QStringLiteral("UP"); }
    bool CanEdit() const;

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

private:
    struct Line { int opor = 0, line = 0; };
    Line LineOf(int reportId);
    TdmUpdata& dm_;
    Desk desk_;
};

} // namespace tarn::quality
