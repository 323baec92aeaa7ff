// The work of the stop window (TfrmSoStop) without a widget: the approved and released orders
// found by the column searched, the lines of an order, the work orders and item changes of a
// line, and what the window does to the current order: close it by hand, send it back to its
// input department with a copy of its lines, save its lines as an order template, and the rows
// of its print. Every text typed by the operator is bound; the column searched comes only from
// the window's own list.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/BoundConditions.h"
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr char SoStopCode[] = "ORDERSTOP";
inline constexpr char SoStopClass[] = "TfrmSoStop";
inline constexpr char SoStopSection[] = "frmSoStop";
// The band template of the order print, one name for print and design.
inline constexpr char SoStopTemplate[] = "Om_xiaoshoudingdan.rmf";
// The work-list function raised when an order goes back to its input department.
inline constexpr char SoStopReturnCounter[] = "OrderInput";

// What the operator searches: the column (see SearchColumnOf), the text and the salesperson
// (empty: every salesperson).
struct SoStopSearch {
    QString column = QStringLiteral("ORDER_CODE");
    QString text;
    QString salesAgent;
};

class TSoStopData {
public:
    explicit TSoStopData(TdmUpdata& dm);

    // The column a click on a title makes the column searched, and the key (section
    // frmSoStop) of the label that names it; any other title gives ORDER_CODE with MSG01.
    static QPair<QString, QString> SearchColumnOf(const QString& title);

    // The orders in '4' or '5' that the search finds (one SELECT without ORDER BY, key ID).
    // A search by order type needs a whole number: false, and nothing to run, otherwise.
    static bool OrdersStatement(const SoStopSearch& search, QString* select, QVariantList* values);
    // The lines of an order: one SELECT without ORDER BY whose '?' is the order's key; with
    // `openOnly` the lines not shipped beyond their quantity.
    static QString LinesSelect(bool openOnly);
    static QString WorkOrdersSelect();     // '?': the line's id, by line and planned start
    static QString ItemChangesSelect();    // '?': the line's id

    // The colour of an order line: red when its requested date is before the session date, blue
    // instead for a forecast (order type 10) requested before the session date + 3 days; none
    // (invalid) otherwise.
    static QColor LineColour(int orderType, const QDateTime& requested, const QDate& today);
    // The colour of a work order of a line: red when the line was requested before the work
    // order's planned end or before the line's changed end, or when the session date is past the
    // planned end with less received than ordered.
    static QColor WorkOrderColour(const QDateTime& lineRequested, const QDateTime& lineChangedEnd,
                                  const QDateTime& planEnd, double ordered, double received, const QDate& today);

    // Closes the order by hand ('9', tick 'N') while it is still in '4' or '5' and logs 20060
    // with the order code. False when the order has left those states (nothing written).
    // Throws db::DbError.
    bool CloseOrder(const QVariant& orderId);

    // Sends the order back for editing in one transaction: the lines shown (`openOnly` as the
    // lines select) are copied into OM_So_Lines_BACK, and the order goes to 'REEDIT' with the
    // customer's input department as EditDept, hadEdited 'Y' and hadPrinted emptied, only while
    // it is still in '4' or '5'. Then the input department's OrderInput counter is raised, the
    // global one when the customer has no department (or no customer row). False when the
    // order had left those states (nothing written); throws db::DbError, nothing written.
    bool ReturnForEdit(const QVariant& orderId, bool openOnly);

    // Saves the lines shown as a new order template in one transaction: the code as typed, the
    // name "来源于： " + order code, the operator as its author; the lines numbered 10, 20, 30 ...
    // in their order with the item's drawing number and 规格 (empty when the item has
    // none). Returns the template's key; throws db::DbError, nothing written.
    QVariant SaveAsTemplate(const QVariant& orderId, bool openOnly, const QString& code);

    // The rows of the order's print: the header, its customer and one row per line.
    db::DataSet PrintRows(const QVariant& orderId);

    // The order's lines shown, with `openOnly` as the lines select.
    int LineCount(const QVariant& orderId, bool openOnly);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::sales
