// The work of the delivery-note forms without a widget: the submitted sales stock-outs to print
// one by one (TfrmOmOrderPrt1) or per customer (TfrmPlanPrt_cstom), the printed ones to print
// again (TfrmPlanPrintSdDoc_re), the template of a customer's note, the rows a note prints, and
// the passing on of printed stock-outs to the sales confirmation ('3' -> '32').
//
// Every date, customer code and print code is bound. A pass-on changes only documents still in
// '3', in one transaction; the customer note draws its print code, stamps it, reads the rows it
// prints and passes the stamped documents on in one transaction, so that two operators printing
// the same customer never both pass one document on, and the note holds exactly the documents
// it passed on.
#pragma once
#include "platform/db/DataSet.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::sales {

inline constexpr char DocNoteCode[] = "PLANORDERPRT";
inline constexpr char DocNoteClass[] = "TfrmOmOrderPrt1";
inline constexpr char DocNoteSection[] = "frmOmOrderPrt1";
inline constexpr char CstNoteCode[] = "PLANPRTCST";
inline constexpr char CstNoteClass[] = "TfrmPlanPrt_cstom";
inline constexpr char CstNoteSection[] = "frmPlanPrt_cstom";
inline constexpr char NoteReprintCode[] = "PLNPRTSDRE";
inline constexpr char NoteReprintClass[] = "TfrmPlanPrintSdDoc_re";
// The work list of the next step, the sales confirmation.
inline constexpr char NoteNextCounter[] = "OMINVOUTDA";
// The standard templates: per document (with customer item codes when 201035 is on) and per customer.
inline constexpr char DocNoteTemplate[] = "om_songhuodan.rmf";
inline constexpr char DocNoteCstTemplate[] = "om_songhuodanCST.rmf";
inline constexpr char CstNoteTemplate[] = "om_songhuodanCST_OnCst.rmf";
// The document-code kind of the customer delivery-note numbers.
inline constexpr int NotePrintCodeKind = 3010;

enum class NoteKind { Document, Customer };

// The days of the lists, from the start of the first day to the end of the last.
struct NotePeriod {
    QDateTime begin;   // the first day at 00:00
    QDateTime end;     // the day after the last at 00:00, not included
    static NotePeriod Of(const QDate& from, const QDate& to);
    // The boxes' first days: the session date - 3 and + 2 days.
    static QPair<QDate, QDate> Initial(const QDate& today) { return {today.addDays(-3), today.addDays(2)}; }
};

// One SELECT without ORDER BY and its bound values.
struct NoteStatement {
    QString select;
    QVariantList values;
};

// The template a note prints with; `notice` is what the operator is told when the customer's
// own template was missing ("  " + name + "  " + MSG05), else empty.
struct NoteTemplate {
    QString name;
    QString notice;
};

// What printing a customer's note did: its print code, the rows printed and the documents
// passed on (0: none was left in '3', nothing written).
struct CustomerNote {
    QString printCode;
    db::DataSet rows;
    int documents = 0;
};

class TDeliveryNotes {
public:
    explicit TDeliveryNotes(TdmUpdata& dm);

    // --- Templates --------------------------------------------------------------------------
    // The customer's own template (CONSUMER_Detail.report_songhuodan, trimmed) when it is a
    // bare file name stored as a template or present in the report folder; else the standard
    // one of the kind, with the notice when the customer named one.
    NoteTemplate TemplateFor(const QString& customerCode, NoteKind kind) const;
    // No separator, no "..", not blank.
    static bool IsBareFileName(const QString& name);

    // --- Lists (key: the column named) --------------------------------------------------------
    // The customers as "code__name" (only those printing in `dept` when it is given).
    QStringList CustomerChoices(const QString& dept) const;
    // The code of a customer box's text (before "__"; blank: every customer).
    static QString CustomerOfChoice(const QString& text);
    // Submitted stock-outs ('3') created strictly after the start, of a customer (blank: all)
    // and of a printing department (blank: any); key ID.
    static NoteStatement DocumentsToPrint(const NotePeriod& period, const QString& customer, const QString& dept);
    // The customers with submitted stock-outs created in the period; key VENDOR_CODE.
    static NoteStatement CustomersToPrint(const NotePeriod& period);
    // The lines of a document: '?' the document's ID; key id.
    static QString DocumentLinesSelect();
    // The lines of a customer's submitted stock-outs of a period: '?' the customer, the start
    // and the end (CustomerLinesValues); key id.
    static QString CustomerLinesSelect();
    static QVariantList CustomerLinesValues(const QVariant& customer, const NotePeriod& period);
    // Reprint: the customer notes of stock-outs created in the period, any state; key PlanPrtCode_cst.
    static NoteStatement PrintedCustomerNotes(const NotePeriod& period);
    // The lines of the stock-outs of a print code: '?' the code; key id.
    static QString PrintCodeLinesSelect();
    // Reprint: stock-outs without print code of a customer (blank: all) created strictly after
    // the start, any state; before the first query of the page (`queried` false) every
    // stock-out with a print code. Key ID.
    static NoteStatement UnnumberedDocuments(const NotePeriod& period, const QString& customer, bool queried);

    // --- What a note prints -------------------------------------------------------------------
    // One stock-out (reprint: with PlanPrtCode_cst and LINE_NUMBER, without GiveOrderName).
    db::DataSet DocumentNoteRows(const QVariant& document, bool reprint) const;
    // The ticked lines of a customer's stock-outs of a print code (reprint: without the lots).
    db::DataSet CustomerNoteRows(const QString& customer, const QString& printCode, bool reprint) const;

    // --- Passing on ----------------------------------------------------------------------------
    // Writes the print code into the customer's stock-outs in '3' created in the period, on the
    // caller's connection (inside its transaction); the documents stamped.
    static int StampPrintCode(db::Connection& conn, const QString& customer, const QString& printCode,
                              const QDateTime& end, const QDateTime& begin);
    // Draws a print code (kind 3010), stamps it, reads the note's rows and passes the stamped
    // documents on to '32', in one transaction; then raises the confirmation's work list once.
    // Throws db::DbError (nothing written) when a statement fails or no code rule exists.
    CustomerNote PrintCustomerNote(const QString& customer, const NotePeriod& period);
    // "完成提交": every stock-out in '3' ticked printed (of the department when given) moves to
    // '32' in one transaction; then the confirmation's work list is raised for each document
    // moved, per its customer's confirmation departments. The documents moved.
    int PassOnTicked(const QString& dept);

    // The department a list is held to: the operator's, when parameter 200001 is on and the
    // operator has no advanced right; else blank.
    QString PrintDeptFilter(bool canAdd) const;

private:
    void RaiseConfirmation(const QString& customer);

    TdmUpdata& dm_;
};

} // namespace tarn::sales
