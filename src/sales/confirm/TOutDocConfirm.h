// The sales confirmation of delivered stock-outs: the customer's sales stock-outs whose delivery
// note is printed (state '32'), their lines as sales confirms them (quantity and prices as sold,
// freight, the tick DEPT_AFFIRM: 'N' holds a line back, anything else counts as confirmed), and
// the step to '4', where finance takes them over (work list FINOUTDADT).
//
// With parameter 200001 on, an operator without the advanced right who has a department sees
// only the documents of that department (EditDept) or of none. Every confirmation writes its
// line edits and the state in one transaction and moves only documents still in '32'.
#pragma once
#include "platform/ui/DocumentData.h"
#include "platform/ui/ListEdits.h"
#include <QPair>
#include <QStringList>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr char OutDocConfirmCode[] = "OMINVOUTDA";
inline constexpr char OutDocConfirmClass[] = "TfrmInv_OutDoc_OMAudit_New";
inline constexpr char OutDocConfirmNextCode[] = "FINOUTDADT";

// Why a confirmation of one document did not run (nothing was changed).
enum class ConfirmRefusal {
    None,            // confirmed
    NoDocument,      // none shown
    NoFreightCode,   // parameter 202005: the current line has no freight number
    UnconfirmedLine, // a line is ticked off ('N')
};

// The footer of the lines: price times the quantity sent, summed over the document's lines.
struct ConfirmLineTotals {
    double currencyNoTax = 0; // CurrencyPrice_NoTax
    double costNoTax = 0;     // Price_Of_Unit_INV_Notax
    double price = 0;         // Price_of_Unit
};

class TOutDocConfirm : public ui::TableDocument {
public:
    explicit TOutDocConfirm(TdmUpdata& dm);

    // The department every list keeps to; empty: none.
    const QString& Dept() const { return dept_; }

    // The customers with documents waiting, "code__name", by code.
    QStringList CustomerItems();
    // The customer code of such an item (the text before "__"), trimmed.
    static QString CustomerOfItem(const QString& item);
    // The documents listed: the customer's (blank: every customer's, as at the start).
    void SetCustomer(const QString& code) { customer_ = code.trimmed(); }
    const QString& Customer() const { return customer_; }

    // The customer's waiting documents, by key.
    QVariantList documentKeys() override;
    // Reads a document; a line never ticked nor unticked shows ticked, as it counts.
    void load(const QVariant& key) override;

    // Confirms the document shown (its line edits too) to '4' and raises FINOUTDADT;
    // `currentLine` is the row of lines() the operator stands on (-1: none). Throws
    // db::DbError when the document has left '32' or a line was ticked off meanwhile.
    ConfirmRefusal ConfirmShown(int currentLine);
    // "全选" / "全不选" on every line of the document shown: in the lines held for 保存 while
    // `editing`, else in one statement (only while the document is still in '32').
    void TickShownLines(bool ticked, bool editing);
    // The next document after `after` (by key) with a line of exactly this item code, and
    // that line; a null document when none.
    QPair<QVariant, QVariant> FindItem(const QString& itemCode, const QVariant& after);
    ConfirmLineTotals LineTotals() const;
    // The remark (DESCRIPTION) of the order line a stock-out line delivers.
    QString OrderLineRemark(const QVariant& orderLineId);

    // Every line of the customer's waiting documents, keyed by the line's ID, and its values.
    QString BulkLinesSelect() const;
    QVariantList BulkLinesValues() const;
    // Every waiting sales stock-out (of any customer, within the department) without a line
    // ticked off goes to '4' with opState 'N', by one statement; returns how many. Runs on the
    // caller's connection and transaction.
    int ConfirmFullyTicked(db::Connection& conn) const;

private:
    // The condition of the waiting documents of `m` (the department's), with its values.
    QString WaitingWhere(const QString& alias, QVariantList& values) const;

    TdmUpdata& dm_;
    QString dept_;
    QString customer_;
};

// The bulk page's line edits: written only into lines of documents still waiting, else the
// write (and the transaction around it) fails.
class TConfirmLineEdits : public ui::ListEdits {
public:
    QString table() const override;
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;
};

} // namespace tarn::sales
