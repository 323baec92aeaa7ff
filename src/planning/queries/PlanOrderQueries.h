// What the planners' purchase and subcontract order queries read: the orders of a period (those
// still in preparation or approval only of the session's MRP run), searched by a column chosen
// with a click on its title, their lines, the stock receipts of a line, and the rows printed.
// Every typed text is a bound value; the column searched comes only from the title map.
#pragma once
#include "planning/inquiry/ItemInquiry.h"
#include <QDate>

namespace tarn::planning {

class TPlanOrderQuery {
public:
    enum class Kind { Purchase, Subcontract };

    // The column a title click chooses and the key of the label's text (section
    // frmPlan_Poqry).
    struct SearchColumn {
        QString field;
        QString key;
    };
    static SearchColumn OfHeaderTitle(const QString& field);
    static SearchColumn OfLineTitle(const QString& field);
    static QString DefaultColumn() { return QStringLiteral("VENDOR_CODE"); }
    // True for the columns searched in the lines (one row per matching line).
    static bool SearchesLines(const QString& column);

    struct Search {
        int runId = 0;          // the session's MRP run
        QDate from;             // firmed from this day
        QDate to;               // to the end of this day
        QString text;           // blank: no text condition
        QString column;         // a column of the title maps
    };
    // The orders of a search, numbered RN in their order (by vendor code, or by item code and
    // line when a line column is searched with a text; then one row per matching line, with
    // the line's LINE_ID, ITEM_CODE and ITEM_NAME).
    static BoundQuery Orders(Kind kind, const Search& search);
    // The statement of the list before the first search: no rows.
    static BoundQuery Nothing(Kind kind);
    // The lines of an order ('?' = its ID).
    static QString LinesSelect(Kind kind);
    // The stock receipts of a line ('?' = the line's id).
    static QString ReceiptsSelect(Kind kind);

    // The rows a purchase order prints: the header with each line and the vendor.
    static BoundQuery PurchasePrintRows(int orderId);
    // A subcontract order's header with its vendor, and its lines.
    static BoundQuery SubcontractPrintHeader(int orderId);
    static BoundQuery SubcontractPrintLines(int orderId);
    // The subcontract template of an order: the plain one when its Print_Order_tax is 'Y' (trimmed, as the confirmation form reads it).
    static QString SubcontractTemplate(const QVariant& printOrderTax);

    static constexpr const char* PurchaseTemplate = "Po_caigoudingdan_tax.rmf";
    static constexpr const char* ScTemplate = "Sc_waixiedingdan.rmf";
    static constexpr const char* ScTemplateTax = "Sc_waixiedingdan_tax.rmf";
};

} // namespace tarn::planning
