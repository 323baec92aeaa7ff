// The purchasing review of stocked receipts (state '3') before finance: the documents of one
// kind (purchase 'PO' or subcontract 'SC') in the reviewer's department scope, their lines with
// the confirmed quantity and prices, and the confirmation that passes a document on ('4').
// Every value reaches SQL bound; the scope and the kind are the statements' own.
#pragma once
#include "platform/ui/ListEdits.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::purchasing {

class ReceiptReview : public ui::ListEdits {
public:
    enum class Kind { Purchase, Subcontract };
    enum class Confirmed { Done, NoDocument, LineRefused, Gone };

    // A statement and its bound values.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    // The footers of a document's lines.
    struct Totals {
        double amount = 0;        // quantity x warehouse price without tax
        double amountTax = 0;     // quantity x warehouse price with tax
        double confirmed = 0;     // QTY_DEPT_AFFIRM x Price_Of_Unit_DEPT_Notax
        double confirmedTax = 0;  // QTY_DEPT_AFFIRM x Price_Of_Unit_DEPT
    };

    // Built while its form opens: it keeps the edit and add rights of that opening.
    ReceiptReview(TdmUpdata& dm, Kind kind);

    Kind kind() const { return kind_; }
    // The form's message section and menu code, and the documents' OPERATE_TYPE.
    QString Section() const;
    QString MenuCode() const;
    QString OperateType() const;

    // The department condition over the header alias m: an operator without the add right and
    // with a department keeps to documents of that department or of none. At opening it
    // applies only when parameter 400001 is 'Y' in the table.
    Statement Scope(bool atOpening) const;
    // "code__name" of every vendor with documents under review (opening scope).
    QStringList VendorChoices() const;
    // The code of a choice: the text before the first "__", else the trimmed text.
    static QString VendorCodeOf(const QString& choice);

    // The documents under review (key ID), of one vendor when `vendorCode` is not empty.
    Statement Documents(const QString& vendorCode, bool atOpening) const;
    // The lines of a document ('?' = the document, key id).
    QString LinesOfDocument() const;
    // Every line of the vendor's documents under review (key id); none without a vendor.
    Statement AllLines(const QString& vendorCode) const;
    Totals LineTotals(int docId) const;
    // Whether a line is drawn red.
    bool LineRed(double deptQty, double invQty, const QString& itemClass, bool allLinesPage) const;

    // Passes one document on ('3' -> '4'), refused by a line ticked 'N'; raises FNPIINADT.
    // Messages MSG02 / MSG03 of the section.
    Confirmed Confirm(int docId);
    // Passes on, in one statement, every document of the vendor and scope that has no line
    // 'N'; needs the edit right (refused with FormKit MSG_NoRight). The count (0 after a
    // message when refused).
    int ConfirmAll(const QString& vendorCode);
    // Ticks ('Y') or unticks ('N') every line of a document.
    int TickDocument(int docId, bool ticked);
    // The first document of `docKeys` (in the order shown) holding a line of the item: its
    // key and the line's, or an invalid pair.
    QPair<QVariant, QVariant> FindItem(const QVariantList& docKeys, const QString& itemCode) const;

    // The line columns the reviewer edits.
    QStringList EditableColumns() const;

    // ListEdits over the lines: an edit of a review column stamps the reviewer's name and the
    // session date; lines of a document no longer under review are not written.
    QString table() const override;
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    QString UnderReview() const; // header conditions over alias m, '?' = OPERATE_TYPE

    TdmUpdata& dm_;
    Kind kind_;
    bool canEdit_ = false;
    bool canAdd_ = false;
};

} // namespace tarn::purchasing
