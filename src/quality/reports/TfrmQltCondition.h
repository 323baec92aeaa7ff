// "条件": the conditions on the details of a report page, one per column shown: a text found
// anywhere in the column, a value of a choice, or a range of numbers or of days (either end
// open). The chosen conditions are bound to the page's statement, never written into it.
#pragma once
#include "platform/ui/BoundConditions.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/TfmForm.h"
#include <QMap>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tarn::quality {

struct ReportCondition {
    QString field;
    QString text;       // a text column: found anywhere; a choice: the value stored
    QVariant from, to;  // a number column: numbers; a date column: days (null: open)
};
using ReportConditions = QList<ReportCondition>;

// The conditions on the columns of `alias` (only columns of `columns`, by their kind).
ui::BoundConditions BindReportConditions(const QList<ui::GridColumn>& columns, const ReportConditions& conditions,
                                         const QString& alias);

class TfrmQltCondition : public TfdForm {
    Q_OBJECT
public:
    // `maxLength`: the characters a text column holds (0: any).
    TfrmQltCondition(const QList<ui::GridColumn>& columns, const ReportConditions& current,
                     const std::function<int(const QString& field)>& maxLength, QWidget* parent = nullptr);
    ~TfrmQltCondition() override;

    // What the inputs hold.
    ReportConditions conditions() const;
    // "清除": every input empty.
    void btnClearClick();

    // The inputs of a column (null where the kind has none).
    QLineEdit* textInput(const QString& field) const { return texts_.value(field); }
    QComboBox* choiceInput(const QString& field) const { return choices_.value(field); }
    QLineEdit* numberFrom(const QString& field) const { return numbers_.value(field).first; }
    QLineEdit* numberTo(const QString& field) const { return numbers_.value(field).second; }
    QDateEdit* dayFrom(const QString& field) const { return days_.value(field).first; }
    QDateEdit* dayTo(const QString& field) const { return days_.value(field).second; }

private:
    QList<ui::GridColumn> columns_;
    QMap<QString, QLineEdit*> texts_;
    QMap<QString, QComboBox*> choices_;
    QMap<QString, QPair<QLineEdit*, QLineEdit*>> numbers_;
    QMap<QString, QPair<QDateEdit*, QDateEdit*>> days_;
};

} // namespace tarn::quality
