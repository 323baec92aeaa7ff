// The six reference values of order, schedule and stock lines (refValue11 ... refValue32):
// which of them a company uses and what they are called is configured in row 511001 of
// syscode_publish (float_value = how many are in use, charField1..6 = their titles).
// TdmUpdata::SetupRefValueColumns applies that row to a grid through RefValueGrid.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace tarn {

class TdmUpdata;
namespace ui { struct GridColumn; }

// What the set-up needs of a grid; the grid kit implements it over its grid class.
class RefValueGrid {
public:
    virtual ~RefValueGrid() = default;
    // Takes the field's column out of the shown columns; the dataset field stays. A column
    // that is not shown: nothing.
    virtual void removeColumn(const QString& field) = 0;
    // Sets the display label of the field and the title of its column.
    virtual void setTitle(const QString& field, const QString& title) = 0;
    // True when the grid's dataset has the field.
    virtual bool hasField(const QString& field) const = 0;
};

// The six fields, in the order of their titles.
inline const std::array<QString, 6>& RefValueFields()
{
    static const std::array<QString, 6> fields = {
        QStringLiteral("refValue11"), QStringLiteral("refValue12"), QStringLiteral("refValue21"),
        QStringLiteral("refValue22"), QStringLiteral("refValue31"), QStringLiteral("refValue32")};
    return fields;
}

// Layout n (0..6): the first n fields are titled with titles[0..n-1], the others removed.
// Any other n leaves the grid as it is. Throws db::DbError ("field not found") when a field
// to be titled is missing from the grid's dataset.
void ApplyRefValueLayout(RefValueGrid& grid, int layout, const QStringList& titles);

// Runs the read of the set-up and shows its error to the operator: false then (a kit form's
// guarded).
using RefValueGuard = std::function<bool(const std::function<void()>&)>;

// The set-up applied to the columns a grid is built with, for every grid that shows reference
// values: those not in use taken out, the others titled as the company calls them. A set-up
// that cannot be read is shown to the operator (through `guarded`; none: the data module's
// operator) and takes all six out, so that the grid opens with its other columns rather than
// with them under their field names, or not at all. False then.
bool ApplyRefValueSetUp(TdmUpdata& dm, QList<ui::GridColumn>& columns, const RefValueGuard& guarded = {});

// The reference values a company uses as number columns of a grid (editable or not), titled
// as it calls them; a read that fails gives no column (ApplyRefValueSetUp).
QList<ui::GridColumn> RefValueColumnsInUse(TdmUpdata& dm, bool editable, const RefValueGuard& guarded = {});

} // namespace tarn
