// What the messaging page and the work-group window build alike: a read-only grid of rows,
// and a step whose database error is shown to the operator.
#pragma once
#include <QStringList>
#include <functional>

class QTableWidget;
class QWidget;

namespace tarn {

class TdmUpdata;

// A grid of whole rows, one selected at a time, not editable, without row numbers.
QTableWidget* NewImGrid(QWidget* parent, const char* name, const QStringList& captions);
// Runs the step; a database error goes to the operator as a message: false then.
bool ImGuarded(TdmUpdata& dm, const std::function<void()>& step);

} // namespace tarn
